#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Bounds of an archive that comes from outside; tests lower them.
struct SArchiveLimits
{
    uint64_t mMaxEntries = 20000;
    uint64_t mMaxEntryBytes = 256ull << 20;
    uint64_t mMaxTotalBytes = 1ull << 30;
};

SArchiveLimits GetArchiveLimits();
void SetArchiveLimits(const SArchiveLimits& limits);

// Packs the folder's content, deflated at the highest level, into a ZIP file
// at zipPath (replaced). With a top name every entry lies under that folder
// (which is an entry too); without one the entries start with the folder's
// own content. Symbolic links are left out with a warning: an archive made
// for sharing never carries the file a link points to. Entries come in
// path order; with a fixed time (seconds since 1970) every entry carries it,
// so that a generator writes the same bytes every time. False, with the
// reason in error, when the archive cannot be written.
bool WriteFolderArchive(const std::string& zipPath, const std::string& folder, const std::string& topName,
                        std::string& error, int64_t fixedTime = -1);

// Accepts an archive only when no entry name is absolute, has a ".."
// component, a backslash or a NUL, no entry is a symbolic link, every entry
// lies under one top folder whose name ends with topSuffix and is listed in
// the central directory (a truncated file is refused), and the entry count
// and sizes stay within the limits. A refusal logs one line naming the
// rule. The top folder's name is returned in topFolder.
bool CheckArchive(const std::string& path, const std::string& topSuffix, std::string& topFolder);

// Extracts a checked archive below the destination folder, counting the bytes
// actually inflated against the limits; stops and answers false (logged) at
// the first entry that exceeds them or fails.
bool ExtractArchive(const std::string& path, const std::string& destination);

// The rules of an archive whose entries lie under a few named top folders
// (a store pack: "Presets", "Samples", "Shared").
struct SArchiveRules
{
    std::vector<std::string> mTopFolders;
    uint64_t mMaxEntries = 65536;
    uint64_t mMaxTotalBytes = 4ull << 30;
    uint64_t mMaxNameBytes = 1024;
};

// Accepts an archive only when every entry lies under one of the top
// folders, no name is absolute, has a ".." component, a backslash, a NUL or
// a drive letter, or is longer than the limit, no entry is a link, the local
// and central records state the same size, and the count and the stated
// total stay within the limits. A refusal logs one line and gives the rule
// in error.
bool CheckArchive(const std::string& path, const SArchiveRules& rules, std::string& error);

// Extracts an archive that CheckArchive accepted with the same rules below
// the destination folder. Every entry must inflate to exactly its stated
// size and the bytes written stay within the total. progress hears the bytes
// written so far and stops the extraction by answering false. False (logged,
// with the reason in error) at the first entry that breaks a rule or fails;
// what was written stays for the caller to remove.
bool ExtractArchive(const std::string& path, const std::string& destination, const SArchiveRules& rules,
                    const std::function<bool(uint64_t)>& progress, std::string& error);

} // namespace Vantrel::WrapperLib
