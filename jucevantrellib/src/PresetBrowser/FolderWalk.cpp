/*
 * Classifies paths with lstat and stat, lists folders with an error-code iterator, and combines
 * the two to collect the identities of the pack folders two levels below an instrument folder.
 * File-system failures come back as an errno or a reason text. The name and depth checks work on
 * text alone and do not touch the disk.
 */
#include "PresetBrowser/FolderWalk.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/PathTools.h"

#include <cerrno>
#include <iterator>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

SPathKind KindOf(const std::string& path)
{
    SPathKind kind;
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
    {
        kind.mError = errno;
        return kind;
    }
    if (S_ISLNK(info.st_mode))
    {
        kind.mLink = true;
        // Overwrites info with the target's status, so the fields below describe what the link
        // leads to. A dangling link returns with mLink set and the other status fields still zero.
        if (::stat(path.c_str(), &info) != 0)
        {
            kind.mError = errno;
            return kind;
        }
    }
    kind.mMode = info.st_mode;
    kind.mDevice = static_cast<uint64_t>(info.st_dev);
    kind.mInode = static_cast<uint64_t>(info.st_ino);
    kind.mTime = info.st_mtime;
    kind.mSize = static_cast<uint64_t>(info.st_size);
    return kind;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string& reason)
{
    names.clear();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    // The error is tested first because a failed step also leaves the end iterator, which alone
    // would look like a complete listing.
    for (; !error && it != fs::directory_iterator(); it.increment(error))
    {
        names.push_back(it->path().filename().string());
    }
    if (error)
    {
        reason = error.message();
        return false;
    }
    return true;
}

bool IsProductFileName(const std::string& name)
{
    static const std::string kCatalogue = "db.db3";
    // "db.db3-wal" and "db.db3.old" match, "db.db30" does not.
    if (name.compare(0, kCatalogue.size(), kCatalogue) == 0 &&
        (name.size() == kCatalogue.size() || name[kCatalogue.size()] == '-' ||
         name[kCatalogue.size()] == '.'))
    {
        return true;
    }
    return name == "presets.featured.xml" || name == kSeedManifestName || IsDamagedFileAsideName(name);
}

bool IsFolderAtDepth(const fs::path& real, const fs::path& root, std::ptrdiff_t depth)
{
    const fs::path relative = real.lexically_relative(root);
    // The root itself gives "." and a path outside it starts with "..". For root /a, /a/b/c gives
    // b/c, which is depth 2.
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".")
    {
        return false;
    }
    return std::distance(relative.begin(), relative.end()) == depth;
}

void AddDirectPackFolders(const std::string& instrument, SScanPass& pass)
{
    std::vector<std::string> levels;
    std::vector<std::string> packs;
    std::string reason;
    // A failed listing is not fatal: names gathered before the failure are still walked.
    ListFolder(instrument, levels, reason);
    for (const std::string& level : levels)
    {
        const std::string levelPath = instrument + "/" + level;
        const SPathKind kind = KindOf(levelPath);
        if (kind.mError != 0 || kind.mLink || !S_ISDIR(kind.mMode))
        {
            continue;
        }
        ListFolder(levelPath, packs, reason);
        for (const std::string& pack : packs)
        {
            const SPathKind packKind = KindOf(levelPath + "/" + pack);
            if (packKind.mError == 0 && !packKind.mLink && S_ISDIR(packKind.mMode))
            {
                pass.mDirect.insert(packKind.Id());
            }
        }
    }
}

} // namespace Vantrel::JuceVantrelLib
