// Playlist archives: the whole playlist folder zipped under one top folder,
// and the checked import of such an archive from another user.

#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "PresetBrowser/CatalogueChange.h"
#include "PresetBrowser/FileCopy.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "ziptool/FolderArchive.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"
#include "basictools/logger/LogHandler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
// Export names the archive's top folder after the target file, and import looks for this ending on
// that folder, in upper or lower case. The file's own name is not tested.
const std::string kArchiveExtension = ".svplaylist";
// PlaylistController.cpp has its own constant with the same text for the concert file it writes.
// Both must stay equal, or an import finds no concert file in an exported folder.
const std::string kConcertFileName = "plugin.concert.xml";

// Level 3 is used where the work goes on, such as a folder that could not be removed, and level 4
// where an import is refused or no working folder can be made.
template <typename... Values> void LogArchive(int level, const Values&... values)
{
    CLog::GetInstance()->Log("playlist", level, values...);
}

// GetPlaylistFolder ends in "/", and the parent_path of "User/Playlist/" is "User/Playlist"
// itself. With the slash left on, the export would put its staging copy inside the folder it is
// copying. A lone "/" is kept, and empty text stays empty.
std::string WithoutTrailingSeparator(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
    {
        folder.pop_back();
    }
    return folder;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix)
{
    // Without this check the iterator arithmetic below would start before the beginning of a
    // shorter text.
    if (text.size() < suffix.size())
    {
        return false;
    }
    // For "Set.SVPLAYLIST" (14 characters) and the 11 of ".svplaylist" the comparison starts at
    // index 3. The casts matter because tolower is undefined for a negative char, which bytes
    // outside ASCII can be.
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// symlink_status does not follow links, so a link whose target is gone still counts as something
// in the way. Asking about the target would report that name as free.
bool Exists(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return fs::exists(status) || fs::is_symlink(status);
}

// Runs from a destructor, so it uses the error_code form of remove_all and logs a failure instead
// of throwing. A path that does not exist is no error and logs nothing.
void RemoveTree(const fs::path& path)
{
    std::error_code error;
    fs::remove_all(path, error);
    if (error)
    {
        LogArchive(3, "Could not remove ", path.string(), ": ", error.message());
    }
}

// A new, empty hidden folder in the parent, named so that it is none of the
// folders there: a playlist may have any name, so no fixed name is ours to
// clear. Empty when none can be created.
fs::path MakeFreshFolder(const fs::path& parent, const std::string& prefix)
{
    // A name that is taken costs one attempt and another suffix is tried. The limit ends the loop
    // where no attempt can succeed, as in a parent that is missing or read-only.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const fs::path folder = parent / (prefix + MakeRandomSuffix());
        std::error_code error;
        // create_directory returns false for a folder that already exists. One that appears
        // between the two tests is therefore not taken for ours, which matters because the caller
        // later deletes the whole tree.
        if (!Exists(folder) && fs::create_directory(folder, error) && !error)
        {
            return folder;
        }
    }
    LogArchive(4, "Could not create a working folder in ", parent.string());
    return fs::path();
}

// Removes the folder when it goes out of scope, whatever happened before.
class RemovedOnExit
{
public:
    explicit RemovedOnExit(fs::path path) : mPath(std::move(path)) {}
    ~RemovedOnExit() { RemoveTree(mPath); }
    // A copy would remove the folder as soon as either object ended, while the other still relied
    // on it.
    RemovedOnExit(const RemovedOnExit&) = delete;
    RemovedOnExit& operator=(const RemovedOnExit&) = delete;

private:
    fs::path mPath;
};

// An entry path of an archived concert file: relative, every component a
// plain name, so that it stays inside its playlist's folder.
bool IsPlainRelativePath(const std::string& path)
{
    // Joining an absolute path to a folder with "/" replaces the folder instead of extending it,
    // so a leading slash has to be refused here.
    if (path.empty() || path.front() == '/')
    {
        return false;
    }
    std::size_t start = 0;
    // "ab/cd" gives "ab" (0 to 2), then "cd" from 3, where no further slash is found and the loop
    // ends. The "<=" lets "ab/" reach a last round with start at 3, so the empty part after the
    // slash is put to IsSafeName too.
    while (start <= path.size())
    {
        const std::size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!IsSafeName(part))
        {
            return false;
        }
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    return true;
}

// One playlist of an archive once every check passed: its name in the
// archive, the name it takes here, the number it is created with and the
// identities of its entries' presets.
struct SCheckedPlaylist
{
    SPlaylistInfo mInfo;
    std::string mNewName;
    int32_t mNumber = 0;
    // Runs parallel to mInfo.mPresets: the identity at i belongs to the preset at i. The import
    // reads both with one index, so neither may be sorted or filtered alone.
    std::vector<PresetDataId> mIds;
};

// Every playlist of an archive checked before anything is written: its
// name, folder and entries' presets, the free name and number it gets here
// (taken names and numbers are the playlists already here). False, logged,
// at the first that fails.
bool CheckArchivedPlaylists(const std::string& archivePath, const fs::path& root,
                            const fs::path& playlistFolder, const std::vector<SPlaylistInfo>& playlists,
                            std::set<std::string> takenNames, std::set<int32_t> usedNumbers,
                            std::vector<SCheckedPlaylist>& checked)
{
    // Never goes back, because each number handed out is also marked as used. With 0, 1 and 3 in
    // use, two archived playlists get 2 and 4.
    int32_t nextNumber = 0;
    for (const SPlaylistInfo& playlist : playlists)
    {
        if (!IsAllowedPlaylistName(playlist.mName))
        {
            LogArchive(4, "Refused archive ", archivePath, ": playlist name ", playlist.mName);
            return false;
        }
        const fs::path playlistRoot = root / playlist.mName;
        // The folder inside the archive is found by the playlist's name, so the name has to pass
        // the check above before it is joined to a path.
        if (!IsFolderInside(playlistRoot.string(), root.string()))
        {
            LogArchive(4, "Refused archive ", archivePath, ": no folder for playlist ", playlist.mName);
            return false;
        }
        SCheckedPlaylist entry;
        entry.mInfo = playlist;
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            // The number is later passed on as the slot the preset goes into, so it must lie
            // between 0 and kPlaylistSlots - 1.
            if (preset.mIndex < 0 || preset.mIndex >= static_cast<int32_t>(kPlaylistSlots))
            {
                LogArchive(4, "Refused archive ", archivePath, ": entry ", preset.mPath, " of playlist ",
                           playlist.mName, " is numbered ", preset.mIndex, ", past the playlist's ",
                           kPlaylistSlots, " slots");
                return false;
            }
            const fs::path file = playlistRoot / preset.mPath;
            // The order counts: the path's text is checked first, and only a plain relative one is
            // looked up on disk.
            if (!IsPlainRelativePath(preset.mPath) ||
                !IsAcceptedPresetFile(file.string(), playlistRoot.string(), std::string()))
            {
                LogArchive(4, "Refused archive ", archivePath, ": entry ", preset.mPath, " of playlist ",
                           playlist.mName);
                return false;
            }
            std::string bytes;
            std::string reason;
            PresetData data;
            try
            {
                // Each preset is read and parsed in full here, so a damaged one refuses the
                // archive before any playlist is created. A failed read is thrown so that it
                // shares the log line of a failed parse.
                if (ReadPresetFileBytes(file.string(), bytes, &reason) != EPresetFileRead::kRead)
                {
                    throw std::runtime_error(reason);
                }
                std::istringstream stream(bytes);
                ReadPresetArchive(data, stream);
            }
            catch (const std::exception& readError)
            {
                LogArchive(4, "Refused archive ", archivePath, ": preset ", preset.mPath, " of playlist ",
                           playlist.mName, " cannot be read (", readError.what(), ")");
                return false;
            }
            entry.mIds.push_back(data.mId);
        }
        // The name of a folder or playlist already here gets the first free
        // "_<n>" suffix.
        const auto isTaken = [&](const std::string& name)
        { return takenNames.count(name) != 0 || Exists(playlistFolder / name); };
        // The suffix counts from 0: with "Live" and "Live_0" taken, the playlist becomes "Live_1".
        // A folder on disk blocks a name even when the catalogue has no playlist for it, since the
        // later rename needs a free target.
        entry.mNewName = playlist.mName;
        for (int number = 0; isTaken(entry.mNewName); ++number)
        {
            entry.mNewName = playlist.mName + "_" + std::to_string(number);
        }
        // Only the archived name was checked so far. One that got a suffix is a new name and has
        // to pass the same rule.
        if (!IsAllowedPlaylistName(entry.mNewName))
        {
            LogArchive(4, "Refused archive ", archivePath, ": playlist name ", entry.mNewName);
            return false;
        }
        // Two playlists of one archive must not end up with the same name either. The sets are
        // this function's own copies, so the caller's data is not touched.
        takenNames.insert(entry.mNewName);
        while (usedNumbers.count(nextNumber) != 0)
        {
            ++nextNumber;
        }
        // Numbers run from 0 to kMaxPlaylists - 1. One playlist too many refuses the whole
        // archive, not just the rest of it.
        if (nextNumber >= static_cast<int32_t>(kMaxPlaylists))
        {
            LogArchive(4, "Refused archive ", archivePath, ": not enough room for its playlists");
            return false;
        }
        entry.mNumber = nextNumber;
        usedNumbers.insert(nextNumber);
        checked.push_back(std::move(entry));
    }
    return true;
}
} // namespace

// Copies the playlist folder to a staging folder beside it, zips that copy under one top folder
// and renames the result into place. The archive path should end in ".svplaylist", as its file
// name becomes the top folder that import tests for that ending.
bool PlaylistController::ExportPlaylists(const std::string& archivePath)
{
    const std::string folder = WithoutTrailingSeparator(GetPlaylistFolder());
    if (folder.empty() || archivePath.empty())
    {
        LogError("internal", "Failed to Export playlists: no playlist folder or no archive path");
        return false;
    }
    const fs::path source(folder);
    const fs::path staging = source.parent_path() / "PlaylistExport";
    // A copy left by an interrupted export is ours and only stale.
    if (Exists(staging))
    {
        LogArchive(3, "Removing the stale export folder ", staging.string());
        RemoveTree(staging);
    }
    // Set up before the folder is created, so that a copy that stops halfway is removed on the
    // early returns too.
    RemovedOnExit removeStaging(staging);
    std::error_code error;
    fs::create_directories(staging, error);
    // If the folder cannot be created, nothing is copied and error holds the cause. If error is
    // empty in the message below, it was the copy that fell short.
    if (error || !CopyFolderContentsCompletely(folder, staging.string()))
    {
        LogError("internal", "Failed to Export playlists: " + folder + " cannot be copied:" +
                                 (error ? error.message() : std::string("an item was not copied")));
        return false;
    }
    // Written beside the target and renamed over it: a failed export keeps
    // the file that was there.
    const fs::path target(archivePath);
    const std::string topName = target.filename().string();
    // For "Set.svplaylist" this is ".Set.svplaylist.tmp-" and a random suffix. It has to be in the
    // target's own folder, because a rename does not work across file systems.
    const fs::path temporary = target.parent_path() / ("." + topName + ".tmp-" + MakeRandomSuffix());
    std::string reason;
    if (!WrapperLib::WriteFolderArchive(temporary.string(), staging.string(), topName, reason))
    {
        fs::remove(temporary, error);
        LogError("internal", "Failed to Export playlists: " + reason);
        return false;
    }
    fs::rename(temporary, target, error);
    if (error)
    {
        // A second error_code keeps the rename's error intact for the message below.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        LogError("internal",
                 "Failed to Export playlists: " + archivePath + " cannot be written:" + error.message());
        return false;
    }
    return true;
}

// The outer layer of an import: it turns exceptions into a false return and keeps
// mLastArchiveFailure filled for the caller. The text is cleared first, so a reason from an
// earlier import cannot be shown for this one.
bool PlaylistController::ImportPlaylists(const std::string& archivePath)
{
    mLastArchiveFailure.clear();
    try
    {
        const bool imported = ImportPlaylistArchive(archivePath);
        // Covers a refusal that returned false without giving a reason of its own.
        if (!imported && mLastArchiveFailure.empty())
        {
            mLastArchiveFailure = "it is not a playlist archive this version can take in";
        }
        return imported;
    }
    catch (const std::exception& error)
    {
        LogError("internal", "Failed to import playlists from " + archivePath + ": " + error.what());
        mLastArchiveFailure = error.what();
    }
    catch (...)
    {
        LogError("internal", "Failed to import playlists from " + archivePath);
        mLastArchiveFailure = "an unknown error";
    }
    return false;
}

// By name: the numbers may have been closed up meanwhile. What cannot be
// taken back is named.
PlaylistFailures PlaylistController::TakeBackImport(const std::vector<std::string>& created,
                                                    const std::vector<fs::path>& placed, int64_t writes)
{
    PlaylistFailures left;
    for (const std::string& name : created)
    {
        // ListPlaylists returns a list of its own, read again for each name, so deleting playlists
        // inside the loop does not disturb the iteration.
        for (const PlaylistSummary& summary : ListPlaylists())
        {
            // The one the import made, by its number and name together.
            const int64_t key = summary.mName == name ? PlaylistKeyOf(summary.mIndex, name) : -1;
            // Playlists of another name were given -1 above and are skipped here.
            if (key >= 0)
            {
                for (const std::string& line : DeleteStoredPlaylist(key, name, false))
                {
                    left.NotUndone(line);
                }
            }
        }
    }
    for (const fs::path& path : placed)
    {
        // The copies' rows go with their folder.
        SqlText rows("DELETE FROM Preset_Id WHERE instr(file_path, ");
        // "= 1" means the path starts with the folder. The added "/" keeps the rows of "Live_0/"
        // when "Live" is taken back. LIKE would not do, since "_" and "%" in a name are wildcards
        // there.
        rows.Text(path.string() + "/") << ") = 1";
        const int result = mDatabase.execute(rows);
        // A failure here is only noted: the folder below is still removed, so one problem does not
        // leave the rest of the import behind.
        if (result != DatabaseResult::kOk)
        {
            left.NotUndone(CatalogueFailure("the presets of " + path.string(), mDatabase, result) +
                           ": their rows stay");
        }
        std::error_code error;
        fs::remove_all(path, error);
        if (error)
        {
            left.NotUndone("the folder " + path.string() + " stays (" + error.message() + ")");
        }
    }
    Refresh();
    RestoreConcertAfterRollback(writes, left);
    return left;
}

// Works in three stages: check and unpack into a hidden folder, copy and rename the playlist
// folders into place, then catalogue them and save the concert file. Up to the staging folder a
// refusal simply returns; from the first copy on, failures are thrown so that one handler takes
// everything back.
bool PlaylistController::ImportPlaylistArchive(const std::string& archivePath)
{
    std::error_code error;
    if (archivePath.empty() || !fs::exists(fs::status(archivePath, error)))
    {
        mLastArchiveFailure = error ? error.message() : std::string("no such file");
        return false;
    }
    const std::string folder = WithoutTrailingSeparator(GetPlaylistFolder());
    if (folder.empty())
    {
        LogError("internal", "Failed to import playlists: no playlist folder");
        mLastArchiveFailure = "there is no playlist folder";
        return false;
    }
    const fs::path playlistFolder(folder);
    const fs::path archive = fs::canonical(archivePath, error);
    if (error)
    {
        mLastArchiveFailure = error.message();
        return false;
    }

    // Every check comes before anything in the playlist folder changes.
    std::string top;
    if (!WrapperLib::CheckArchive(archive.string(), std::string(), top))
    {
        mLastArchiveFailure = "the archive is damaged or not an archive";
        return false;
    }
    // The archive's file may have been renamed since it was written; its one
    // top folder still carries the name it had.
    if (!EndsWithNoCase(top, kArchiveExtension))
    {
        LogArchive(4, "Refused archive ", archivePath, ": top folder ", top, " is not a playlist archive");
        mLastArchiveFailure = "it holds no playlist archive";
        return false;
    }
    // A folder of this import alone: nothing an earlier one left is mixed in,
    // and nothing of this one stays.
    fs::create_directories(playlistFolder, error);
    // A playlist folder that could not be created is noticed here, as no working folder can be
    // made in it.
    const fs::path extraction = MakeFreshFolder(playlistFolder, ".extract-");
    if (extraction.empty())
    {
        mLastArchiveFailure = folder + " cannot be written (" + WriteReason(folder) + ")";
        return false;
    }
    RemovedOnExit removeExtraction(extraction);
    if (!WrapperLib::ExtractArchive(archive.string(), extraction.string()))
    {
        // A folder that still takes writes leaves the archive itself at fault.
        const std::string why = WriteReason(extraction.string());
        // Compares with the exact wording WriteReason gives when it finds no particular cause. If
        // that text changes there, it must change here, or a damaged archive is reported as a
        // folder problem.
        mLastArchiveFailure = why == "it could not be written"
                                  ? std::string("the archive is damaged")
                                  : "it cannot be unpacked into " + folder + " (" + why + ")";
        return false;
    }
    const fs::path root = extraction / top;
    const fs::path concert = root / kConcertFileName;
    // The status is taken without following links, so a concert file that is itself a link is
    // refused.
    if (!IsFolderInside(root.string(), extraction.string()) ||
        !fs::is_regular_file(fs::symlink_status(concert, error)))
    {
        LogArchive(4, "Refused archive ", archivePath, ": no ", kConcertFileName, " in ", top);
        mLastArchiveFailure = std::string("it holds no ") + kConcertFileName;
        return false;
    }
    std::vector<SPlaylistInfo> playlists;
    if (!ParseConcertFile(playlists, concert.string()))
    {
        mLastArchiveFailure = std::string("its ") + kConcertFileName + " is damaged";
        return false;
    }
    // The parse keeps 128 entries a playlist: a longer one would come in cut.
    const auto overlong = FindOverlongPlaylists(concert.string());
    if (!overlong.empty())
    {
        LogArchive(4, "Refused archive ", archivePath, ": the playlist ", overlong.front().first, " holds ",
                   overlong.front().second, " entries, more than ", kPlaylistSlots);
        mLastArchiveFailure = "the playlist " + overlong.front().first + " holds more than " +
                              std::to_string(kPlaylistSlots) + " entries";
        return false;
    }

    std::set<std::string> takenNames;
    for (const PlaylistSummary& summary : ListPlaylists())
    {
        takenNames.insert(summary.mName);
    }
    std::set<int32_t> usedNumbers;
    for (const PlaylistSummary& summary : ListPlaylists())
    {
        usedNumbers.insert(summary.mIndex);
    }
    std::vector<SCheckedPlaylist> checked;
    // From here on each playlist has its final name and number. Nothing that takes up names or
    // numbers may come between this and the steps that use them.
    if (!CheckArchivedPlaylists(archivePath, root, playlistFolder, playlists, std::move(takenNames),
                                std::move(usedNumbers), checked))
    {
        mLastArchiveFailure = "its playlists cannot be taken in (the log names which)";
        return false;
    }

    // Copied into a staging folder first, then renamed into place; a failure
    // takes back what was placed so far.
    const fs::path staging = MakeFreshFolder(playlistFolder, ".import-");
    if (staging.empty())
    {
        mLastArchiveFailure = folder + " cannot be written (" + WriteReason(folder) + ")";
        return false;
    }
    RemovedOnExit removeStaging(staging);
    std::vector<fs::path> placed;
    std::vector<std::string> created;
    // WriteConcert raises this count each time it has written the file. The value from before the
    // first change is what the rollback is given.
    const int64_t writes = mConcertWrites;
    // Appends to mLastArchiveFailure, so the reason has to be set before this is called; otherwise
    // the later assignment would wipe out the lines about what could not be undone.
    const auto undo = [&]()
    {
        for (const std::string& line : TakeBackImport(created, placed, writes))
        {
            mLastArchiveFailure += "; " + line;
        }
    };
    try
    {
        // All folders are copied before the first one is moved. A full disk therefore shows while
        // no playlist folder has appeared under its final name.
        for (const SCheckedPlaylist& playlist : checked)
        {
            const fs::path copy = staging / playlist.mNewName;
            fs::create_directories(copy);
            // The source goes by the name in the archive, the copy by the name the playlist gets
            // here; the two differ when a suffix was added.
            if (!CopyFolderContentsCompletely((root / playlist.mInfo.mName).string(), copy.string()))
            {
                throw std::runtime_error("the folder of playlist " + playlist.mInfo.mName +
                                         " cannot be copied");
            }
        }
        for (const SCheckedPlaylist& playlist : checked)
        {
            const fs::path target = playlistFolder / playlist.mNewName;
            fs::rename(staging / playlist.mNewName, target);
            // Noted straight after its own rename. If the next rename throws, the rollback removes
            // just the folders this import placed.
            placed.push_back(target);
        }
        // Cataloguing follows the moves because the rows hold the presets' final paths.
        for (const SCheckedPlaylist& playlist : checked)
        {
            const PlaylistFailures made = CreateOrRenamePlaylist(playlist.mNewName, playlist.mNumber, false);
            if (!made.empty() || PlaylistKey(playlist.mNumber) < 0)
            {
                throw std::runtime_error("playlist " + playlist.mNewName + " cannot be created" +
                                         (made.empty() ? std::string() : " (" + made.front() + ")"));
            }
            // Noted before its presets are added, so a failure at one of them takes this playlist
            // back as well.
            created.push_back(playlist.mNewName);
            const fs::path base = playlistFolder / playlist.mNewName;
            for (std::size_t i = 0; i < playlist.mInfo.mPresets.size(); ++i)
            {
                const SPresetInfo& preset = playlist.mInfo.mPresets[i];
                const std::string path = (base / preset.mPath).string();
                // A copy, changed below to mark a playlist's preset; the identity read from the
                // archive stays as it was.
                PresetDataId id = playlist.mIds[i];
                id.mPlaylistPreset = 1;
                id.mFactory = true;
                // Catalogued hidden, as every playlist copy is.
                if (mOwner != nullptr)
                {
                    mOwner->addPresetFromFile(id, path, 0, true, true);
                }
                PlacePresetsInSlots({path}, playlist.mNumber, preset.mIndex, false);
            }
            // Each entry in the catalogue, or the playlist is not taken in.
            SqlText count("SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key <> -1 AND playlist_key = ");
            count.Int(PlaylistKey(playlist.mNumber));
            std::string entries;
            mDatabase.executeToString(count, entries);
            // Compared as text: three presets need "3". If the query yields nothing, the text
            // stays empty and differs even from the "0" of an empty playlist. Rows with preset_key
            // -1 are empty slots and are left out of the count.
            if (entries != std::to_string(playlist.mInfo.mPresets.size()))
            {
                throw std::runtime_error("the presets of playlist " + playlist.mNewName +
                                         " could not be catalogued in " + mDatabase.GetPath());
            }
        }
        const PlaylistFailures normalized = NormalizePlaylistIndices();
        Refresh();
        // The concert file is saved once, after all playlists are in, and not at all if the
        // renumbering failed. A failed save counts as a failed import and undoes everything.
        if (!normalized.empty() || !SaveToFile(false))
        {
            throw std::runtime_error(normalized.empty() ? ConcertWriteFailure("playlists not imported")
                                                        : normalized.front());
        }
    }
    catch (const std::exception& failure)
    {
        LogError("internal", std::string("Failed to import playlist: ") + failure.what());
        mLastArchiveFailure = failure.what();
        undo();
        return false;
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
