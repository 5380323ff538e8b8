#pragma once

#include <filesystem>

namespace Vantrel
{

// True when every component of root begins path (a root written with a
// trailing separator included). Purely lexical: callers normalise or
// canonicalise both sides first.
bool IsPathInside(const std::filesystem::path& path, const std::filesystem::path& root);

} // namespace Vantrel
