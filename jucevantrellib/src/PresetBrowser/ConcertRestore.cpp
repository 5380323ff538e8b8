/*
 * Rebuilds one list of playlists from three sources: the playlists read from the catalogue, a
 * backup file, and the folders of preset copies on disk. The sources are taken in that order and
 * the first one to bring a name keeps it, except that a longer backup copy replaces the presets.
 * MergedPlaylists keeps names and numbers distinct while the result grows, and the result is
 * sorted by number at the end. The damaged-file helper and the folder lock stand apart from the
 * merge.
 */
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

// Accepts exactly ten lowercase hex digits: "00ff12ab9c" passes, "00FF12AB9C" and a name of nine
// digits do not.
bool IsCopyFolderName(const std::string& name)
{
    constexpr std::size_t kCopyFolderNameLength = 10;
    return name.size() == kCopyFolderNameLength &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

namespace
{

bool IsRealFolder(const fs::path& path)
{
    // symlink_status does not follow links, so a link to a folder is refused and a scan stays
    // inside the playlist folder. A path that cannot be read gives false as well.
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// The preset copies of one playlist's folder:
// <folder>/<10 hex>/User/<pack>/<file>, regular files only, in path order.
std::vector<std::string> PresetCopiesIn(const fs::path& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& copy : fs::directory_iterator(folder, error))
    {
        // The path is built before the checks but nothing is read through it until the copy folder
        // and its User folder have both passed.
        const fs::path user = copy.path() / "User";
        if (!IsCopyFolderName(copy.path().filename().string()) || !IsRealFolder(copy.path()) ||
            !IsRealFolder(user))
        {
            continue;
        }
        for (const fs::directory_entry& pack : fs::directory_iterator(user, error))
        {
            if (!IsRealFolder(pack.path()))
            {
                continue;
            }
            for (const fs::directory_entry& file : fs::directory_iterator(pack.path(), error))
            {
                std::error_code statusError;
                if (fs::is_regular_file(fs::symlink_status(file.path(), statusError)))
                {
                    files.push_back(file.path().lexically_normal().string());
                }
            }
        }
    }
    // Directory order is unspecified; sorting gives the presets the same positions on each
    // restore.
    std::sort(files.begin(), files.end());
    return files;
}

// Adds playlists to the result while keeping each number unique and within 0 to kMaxPlaylists - 1.
// It writes into the caller's SConcertSources, which has to outlive it.
class MergedPlaylists
{
public:
    explicit MergedPlaylists(SConcertSources& out) : mOut(out) {}

    bool Has(const std::string& name) const { return mNames.count(name) != 0; }

    // The name is not checked here: callers ask Has or Find first. False means that no number was
    // free, and the result is then unchanged.
    bool Add(SPlaylistInfo playlist, const char* source)
    {
        if (mNumbers.count(playlist.mIndex) != 0 || playlist.mIndex < 0 ||
            playlist.mIndex >= static_cast<int32_t>(kMaxPlaylists))
        {
            // A taken or out-of-range number is replaced by the lowest free one: with 0, 1 and 3
            // in use, a second playlist numbered 1 becomes 2.
            int32_t free = 0;
            while (free < static_cast<int32_t>(kMaxPlaylists) && mNumbers.count(free) != 0)
            {
                ++free;
            }
            if (free == static_cast<int32_t>(kMaxPlaylists))
            {
                CLog::GetInstance()->Log("gui", 4, "[Playlist] No free number for the playlist ",
                                         playlist.mName, " of ", source, ": it is not restored");
                return false;
            }
            playlist.mIndex = free;
        }
        mNames.insert(playlist.mName);
        mNumbers.insert(playlist.mIndex);
        mOut.mPlaylists.push_back(std::move(playlist));
        return true;
    }

    // The pointer leads into the result vector, so the next Add may invalidate it.
    SPlaylistInfo* Find(const std::string& name)
    {
        for (SPlaylistInfo& playlist : mOut.mPlaylists)
        {
            if (playlist.mName == name)
            {
                return &playlist;
            }
        }
        return nullptr;
    }

private:
    SConcertSources& mOut;
    std::set<std::string> mNames;
    std::set<int32_t> mNumbers;
};
} // namespace

// Returns the path the file now has, or an empty string when it could not be moved; the reason is
// then in the log.
std::string SetDamagedFileAside(const std::string& path)
{
    std::string reason;
    const std::string aside = KeepDamagedFileAside(path, reason);
    if (aside.empty())
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] Could not set the damaged file ", path,
                                 " aside: ", reason);
    }
    return aside;
}

SConcertSources MergeConcertSources(const std::vector<SPlaylistInfo>& tables, const std::string& backupPath,
                                    const std::string& playlistFolder)
{
    SConcertSources out;
    MergedPlaylists merged(out);
    for (const SPlaylistInfo& playlist : tables)
    {
        if (!merged.Has(playlist.mName) && merged.Add(playlist, "the catalogue"))
        {
            ++out.mFromTables;
        }
    }
    std::vector<SPlaylistInfo> backup;
    if (!backupPath.empty() && ParseWholeConcertFile(backup, backupPath))
    {
        for (SPlaylistInfo& playlist : backup)
        {
            SPlaylistInfo* same = merged.Find(playlist.mName);
            if (same != nullptr)
            {
                // The tables keep kPlaylistSlots entries: the backup's longer
                // copy is the whole playlist.
                if (playlist.mPresets.size() > kPlaylistSlots)
                {
                    same->mPresets = std::move(playlist.mPresets);
                }
                continue;
            }
            if (merged.Add(std::move(playlist), backupPath.c_str()))
            {
                ++out.mFromBackup;
            }
        }
    }
    std::vector<std::string> folders;
    std::error_code error;
    // Both opening and advancing report through the error code, so an unreadable folder ends the
    // scan instead of throwing. An empty folder name starts at the end iterator and scans nothing.
    for (fs::directory_iterator it = playlistFolder.empty() ? fs::directory_iterator()
                                                            : fs::directory_iterator(playlistFolder, error);
         !error && it != fs::directory_iterator(); it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (IsRealFolder(it->path()) && IsAllowedPlaylistName(name) && !merged.Has(name))
        {
            folders.push_back(name);
        }
    }
    // Sorted because the order decides which playlist gets the lower free number.
    std::sort(folders.begin(), folders.end());
    for (const std::string& name : folders)
    {
        const std::vector<std::string> files = PresetCopiesIn(fs::path(playlistFolder) / name);
        if (files.empty())
        {
            continue;
        }
        SPlaylistInfo playlist;
        // A folder carries no number of its own; Add keeps 0 if it is free and picks the next free
        // one otherwise.
        playlist.mIndex = 0;
        playlist.mName = name;
        for (const std::string& file : files)
        {
            playlist.mPresets.push_back(
                {static_cast<int32_t>(playlist.mPresets.size()), file, fs::path(file).filename().string()});
        }
        if (merged.Add(std::move(playlist), playlistFolder.c_str()))
        {
            ++out.mFromFolders;
        }
    }
    // Add has made the numbers unique, so this order does not depend on which source a playlist
    // came from.
    std::stable_sort(out.mPlaylists.begin(), out.mPlaylists.end(),
                     [](const SPlaylistInfo& a, const SPlaylistInfo& b) { return a.mIndex < b.mIndex; });
    return out;
}

// The lock is taken by mLock's constructor and belongs to this object, so the object has to live
// for as long as the playlist files are being worked on.
ConcertFileLock::ConcertFileLock(const std::string& playlistFolder)
    : mLock(playlistFolder, "gui", "[Playlist] The playlist folder cannot be locked")
{
}

ConcertFileLock::~ConcertFileLock() = default;

} // namespace Vantrel::JuceVantrelLib
