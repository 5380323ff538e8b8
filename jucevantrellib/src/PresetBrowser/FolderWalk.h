#pragma once

// The file-system steps of the preset scan's walk: none throws, and each
// says why it failed, so one folder or entry that cannot be read costs only
// itself.
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace Vantrel::JuceVantrelLib
{

// What lies at a path: whether the path itself is a link and, through it,
// what it leads to. mError is the errno of the status that failed (ENOENT
// for a link to nothing).
struct SPathKind
{
    bool mLink = false;
    mode_t mMode = 0;
    uint64_t mDevice = 0;
    uint64_t mInode = 0;
    std::time_t mTime = 0;
    uint64_t mSize = 0;
    int mError = 0;
    std::pair<uint64_t, uint64_t> Id() const { return {mDevice, mInode}; }
};
SPathKind KindOf(const std::string& path);

// The names in a folder. False with reason when it could not be listed
// whole; names then holds what was listed before the failure.
bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& reason);

// The catalogue's own files (db.db3 and every file beside it), the featured
// lists, the seed manifest and the files kept aside under a dated name lie
// in the tree beside presets and are never taken for one.
bool IsProductFileName(const std::string& name);

// Whether real (canonical) lies exactly depth components below root
// (canonical).
bool IsFolderAtDepth(const std::filesystem::path& real, const std::filesystem::path& root,
                     std::ptrdiff_t depth);

// Every pack folder of an instrument folder that a path without links
// leads to, into pass.mDirect.
void AddDirectPackFolders(const std::string& instrument, SScanPass& pass);

} // namespace Vantrel::JuceVantrelLib
