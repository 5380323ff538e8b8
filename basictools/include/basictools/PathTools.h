#pragma once

#include <filesystem>
#include <string>

namespace Vantrel
{

// True when every component of root begins path (a root written with a
// trailing separator included). Purely lexical: callers normalise or
// canonicalise both sides first.
bool IsPathInside(const std::filesystem::path& path, const std::filesystem::path& root);

// Inside and not the root itself (a trailing separator alone does not count).
bool IsPathStrictlyInside(const std::filesystem::path& path, const std::filesystem::path& root);

// Twelve random hexadecimal digits for the names of temporary files and
// folders, drawn from a generator seeded with 64 bits of the system's entropy.
std::string MakeRandomSuffix();

// Renames a file that could not be read, unchanged, to path + ".damaged-" +
// its UTC time ("20261229T130500Z"), "-1", "-2", ... appended when that name
// is taken, so what the user had stays on the disk beside its replacement.
// The new path, or empty with reason set when it could not be renamed.
std::string KeepDamagedFileAside(const std::string& path, std::string& reason);
// Whether a file name ends as KeepDamagedFileAside names the files it keeps.
bool IsDamagedFileAsideName(const std::string& name);

} // namespace Vantrel
