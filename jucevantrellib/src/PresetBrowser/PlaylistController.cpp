#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "PresetBrowser/CatalogueChange.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "basictools/PathTools.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/logger/LogHandler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr const char* kConcertFileName = "plugin.concert.xml";
constexpr const char* kLegacyPlaylistFileName = "plugin.playlist.xml";

std::mutex& PathsMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A concert file that may be set aside when it does not parse: a regular
// file, not a link, a folder or a device that merely stands in its place.
// Whether the folder of a playlist copy (<playlist>/<10 hex digits>) with
// its file is in the folder of some playlist, the recorded one or another.
bool CopyLivesOn(const std::string& recorded)
{
    std::string base = PlaylistController::GetPlaylistFolder();
    while (base.size() > 1 && base.back() == '/')
    {
        base.pop_back();
    }
    if (recorded.empty() || base.empty())
    {
        return false;
    }
    const fs::path inside = fs::path(recorded).lexically_normal().lexically_relative(fs::path(base));
    if (inside.empty() || *inside.begin() == ".." || *inside.begin() == ".")
    {
        return false;
    }
    fs::path rest;
    for (auto part = std::next(inside.begin()); part != inside.end(); ++part)
    {
        rest /= *part;
    }
    std::error_code error;
    if (rest.empty())
    {
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(base, error))
    {
        std::error_code entryError;
        if (entry.is_directory(entryError) && fs::exists(fs::symlink_status(entry.path() / rest, entryError)))
        {
            return true;
        }
    }
    return false;
}

// The same sound's identity: a copy and its preset share their names.
bool IsSameSound(const PresetDataId& a, const PresetDataId& b)
{
    return a.mPack == b.mPack && a.mName == b.mName && a.mInstrumentId == b.mInstrumentId &&
           (a.mPlaylistPreset != 0) == (b.mPlaylistPreset != 0);
}

bool IsDamagedCandidate(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fs::symlink_status(path, error));
}

// The bytes of a concert file; false when there is none or it cannot be
// read whole (too large, not a regular file).
bool ReadConcertBytes(const std::string& path, std::string& bytes)
{
    bytes.clear();
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error) ||
        fs::file_size(path, error) > kMaxPlaylistFileSize || error)
    {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

std::string PlaylistController::sPlaylistConfFile;

std::string PlaylistController::GetUserFolder()
{
    const std::string data = UserFolders::GetProgramDataFolder();
    return data.empty() ? std::string() : data + UserFolders::kMakerFolder + "/Corvana/User/";
}

std::string PlaylistController::GetPlaylistFolder()
{
    const std::string user = GetUserFolder();
    return user.empty() ? std::string() : user + "Playlist/";
}

void PlaylistController::InitPaths()
{
    const std::string folder = GetPlaylistFolder();
    if (folder.empty())
    {
        LogError("description", "Resources Folder not yet defined");
    }
    else if (!UserFolders::CreateFolders(folder))
    {
        CLog::GetInstance()->Log("init", 4, "Could not create the playlist folder ", folder);
    }
    const std::string file = folder.empty() ? std::string() : folder + kConcertFileName;
    std::lock_guard<std::mutex> lock(PathsMutex());
    // Both components run this, possibly on two threads: the text is written
    // only when it changes, so readers of the settled path never race.
    if (sPlaylistConfFile != file)
    {
        sPlaylistConfFile = file;
    }
}

std::string PlaylistController::GetPlaylistConfFile()
{
    std::lock_guard<std::mutex> lock(PathsMutex());
    return sPlaylistConfFile;
}

PlaylistController::PlaylistController(const std::string& databasePath, PresetBrowserController* owner)
    : mDatabase(databasePath, 1000, Database::eOpenCheck::kCatalogue), mOwner(owner)
{
    // InitPaths made the folder at start-up; without a per-user folder every
    // playlist file and folder operation refuses.
    if (GetPlaylistFolder().empty())
    {
        LogError("description", "Resources Folder not yet defined");
    }
}

PlaylistController::~PlaylistController()
{
    SaveToFileOnClose(true);
}

uint32_t PlaylistController::InstrumentId() const
{
    return mOwner != nullptr ? mOwner->GetOwnInstrumentId() : static_cast<uint32_t>(GetThisInstrumentId());
}

SPlaylistEntry PlaylistController::GetEditedPlaylistEntry() const
{
    return GetSelectedEntry();
}

void PlaylistController::Refresh()
{
    if (mSelecting)
    {
        return;
    }
    // The live entry is found again by its playlist's name and its path.
    const SPlace place = mHeldPlace ? *mHeldPlace : PlaceOfRows();
    Clear();
    std::vector<SPlaylistInfo> playlists;
    std::vector<int64_t> keys;
    SqlText select("SELECT key_id, name, idx FROM Playlists WHERE instrument_id=");
    select.Int(InstrumentId()) << " ORDER BY idx ASC, key_id ASC";
    mDatabase.executeRows(select,
                          [&](const SqlRow& row)
                          {
                              SPlaylistInfo playlist;
                              playlist.mName = row.String(1);
                              playlist.mIndex = static_cast<int32_t>(row.Key(2));
                              playlists.push_back(std::move(playlist));
                              keys.push_back(row.Key(0));
                              return 0;
                          });
    std::vector<SPlaylistRow> rows;
    for (std::size_t i = 0; i < playlists.size(); ++i)
    {
        SqlText entries(
            "SELECT pp.preset_key, pp.idx, pi.file_path, pi.name FROM Preset_Playlists pp LEFT JOIN "
            "Preset_Id pi ON pi.key_id = pp.preset_key WHERE pp.playlist_key=");
        entries.Int(keys[i]) << " AND pp.preset_key <> -1 ORDER BY pp.idx ASC, pp.key_id ASC";
        std::vector<SPlaylistRow> entryRows;
        mDatabase.executeRows(entries,
                              [&](const SqlRow& row)
                              {
                                  // Empty slots and entries whose preset row is gone are not rows.
                                  if (row.String(2).empty() || row.String(3).empty())
                                  {
                                      return 0;
                                  }
                                  SPlaylistRow entry;
                                  entry.mPresetKey = row.IsNull(0) ? -1 : row.Key(0);
                                  entry.mPosition = static_cast<int32_t>(entryRows.size());
                                  entry.mFilePath = row.String(2);
                                  SPresetInfo info;
                                  info.mIndex = static_cast<int32_t>(row.Key(1));
                                  info.mPath = entry.mFilePath;
                                  info.mName = row.String(3);
                                  playlists[i].mPresets.push_back(std::move(info));
                                  entryRows.push_back(std::move(entry));
                                  return 0;
                              });
        SPlaylistRow playlistRow;
        playlistRow.mIsPlaylist = true;
        playlistRow.mPlaylistIndex = static_cast<int32_t>(i);
        playlistRow.mName = playlists[i].mName;
        playlistRow.mPresets = playlists[i].mPresets;
        rows.push_back(std::move(playlistRow));
        for (SPlaylistRow& entry : entryRows)
        {
            entry.mPlaylistIndex = static_cast<int32_t>(i);
            rows.push_back(std::move(entry));
        }
    }
    mPlaylists = std::move(playlists);
    mRows = std::move(rows);
    if (mHeldPlace)
    {
        mBrowsedEntry = place.mBrowsedPath.empty()
                            ? PlaylistRowIndex(GetPlaylistPosition(place.mBrowsedPlaylist))
                            : FindEntryRow(place.mBrowsedPlaylist, place.mBrowsedPath);
        mCurrentPlaylist = GetPlaylistPosition(place.mCurrentPlaylist);
    }
    if (mBrowsedEntry >= static_cast<int32_t>(mRows.size()))
    {
        mBrowsedEntry = -1;
    }
    if (mCurrentPlaylist >= static_cast<int32_t>(mPlaylists.size()))
    {
        mCurrentPlaylist = -1;
    }
    if (mListView != nullptr)
    {
        mListView->ResetPendingPlaylistIndex();
        mListView->RebuildRows();
        mListView->RestoreExpandedState();
    }
    if (mLivePanel != nullptr)
    {
        mLivePanel->Rebuild();
    }
    // The entry's preset is loaded already: reloading it from its file would
    // drop its unsaved edits, so the selection is only shown again.
    ApplySelection(FindEntryRow(place.mPlaylist, place.mPath), false);
}

PlaylistController::SPlace PlaylistController::PlaceOfRows() const
{
    SPlace place;
    const auto named = [this](int32_t row, std::string& playlist, std::string& path)
    {
        const int32_t playlistRow = IsRow(row) ? PlaylistRowOf(row) : -1;
        if (playlistRow >= 0)
        {
            playlist = mRows[static_cast<std::size_t>(playlistRow)].mName;
            path = playlistRow == row ? std::string() : mRows[static_cast<std::size_t>(row)].mFilePath;
        }
    };
    if (mCurrentEntry >= 1 && IsPresetRow(mCurrentEntry))
    {
        named(mCurrentEntry, place.mPlaylist, place.mPath);
    }
    named(mBrowsedEntry, place.mBrowsedPlaylist, place.mBrowsedPath);
    if (mCurrentPlaylist >= 0 && static_cast<std::size_t>(mCurrentPlaylist) < mPlaylists.size())
    {
        place.mCurrentPlaylist = mPlaylists[static_cast<std::size_t>(mCurrentPlaylist)].mName;
    }
    return place;
}

void PlaylistController::Clear()
{
    mPlaylists.clear();
    mRows.clear();
    if (mListView != nullptr)
    {
        mListView->ClearRows();
    }
    if (mLivePanel != nullptr)
    {
        mLivePanel->ClearBlocks();
    }
}

bool PlaylistController::ResetPlaylists(std::string* failure)
{
    const std::string change = "The playlists were not removed";
    // Refused before anything changes: the rows, the live entry and the
    // concert file stay the concert's.
    const std::string refusal = CatalogueChangeRefusal(mDatabase);
    if (!refusal.empty())
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] ", change, ": ", refusal);
        if (failure != nullptr)
        {
            *failure = refusal;
        }
        return false;
    }
    LiveEntryHold hold(*this);
    Clear();
    SaveToFile(false);
    // The rows go with the file's playlists or not at all: emptied tables
    // beside a file that still lists them would bring them back at the
    // next read of it (the editor opening again).
    CatalogueChange reset(mDatabase);
    PlaylistFailures failures;
    std::string reason;
    if (!reset.Ok())
    {
        failures.push_back(CatalogueFailure(change, mDatabase, reset.Result()));
        if (DatabaseResult::IsBusy(reset.Result()))
        {
            reason = kCatalogueBusyTryAgain;
        }
    }
    else
    {
        const int64_t writes = mConcertWrites;
        DeleteAllPlaylists();
        SaveConcertThenCommit(reset, change, true, failures);
        if (!failures.empty())
        {
            RollBackWithConcert(reset, true, writes, failures);
        }
    }
    Refresh();
    std::string lines;
    for (const std::string& line : failures)
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] ", line);
        lines += (lines.empty() ? "" : "; ") + line;
    }
    if (failure != nullptr)
    {
        *failure = failures.empty() ? std::string() : reason.empty() ? lines : reason;
    }
    if (failures.empty())
    {
        ConcertReplaced(false);
    }
    return failures.empty();
}

void PlaylistController::ConcertReplaced(bool sameConcert)
{
    mHeldPlace.reset();
    if (sameConcert)
    {
        // The reload found the live entry, the browsed entry and the chosen
        // playlist again in the concert's own copies: nothing of the place
        // became untrue, and an edit of the live copy is saved into it.
        ShowBrowsedEntry();
        return;
    }
    IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr;
    if (manager != nullptr && manager->mPresetState.mPreset.mId.mPlaylistPreset != 0)
    {
        // The player left that concert: its Save, or not, was asked before.
        mKeptOutSound = manager->mPresetState.mPreset.mId;
    }
    LeaveConcertBefore();
}

void PlaylistController::ConcertChangedElsewhere()
{
    {
        // The rows are the other instance's concert's; the chosen playlist
        // and the browsed entry are found in them by name.
        LiveEntryHold hold(*this);
        Refresh();
    }
    CLog::GetInstance()->Log(
        "gui", 2, "[Playlist] Another instance made another concert current: no entry of it is live");
    LeaveConcertBefore();
}

void PlaylistController::LeaveConcertBefore()
{
    // The entry found again by playlist name and file is the new concert's
    // copy, while the concert before's sound plays.
    ApplySelection(-1, false);
    ShowBrowsedEntry();
    IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr;
    const std::string folder = GetPlaylistFolder();
    if (manager == nullptr || folder.empty() || manager->GetRecordedPresetFile().empty() ||
        !IsPathStrictlyInside(fs::path(manager->GetRecordedPresetFile()).lexically_normal(),
                              fs::path(folder).lexically_normal()))
    {
        return;
    }
    // Saved in place, the sound of the concert before (and its edit) would
    // go into the new concert's copy at that path, and with the next
    // concert save into its archive.
    CLog::GetInstance()->Log("gui", 2, "[Playlist] The loaded playlist copy ",
                             manager->GetRecordedPresetFile(),
                             " was the concert before's: it is no entry's preset any more");
    manager->SetLoadedPresetFile(std::string());
    manager->PostPresetMessage(IPresetManager::kCurrentPresetChanged);
}

void PlaylistController::FollowConcert()
{
    if (IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr)
    {
        manager->FollowConcert();
    }
}

std::string PlaylistController::SaveModifiedPlaylistPreset()
{
    IPresetBrowserView* window = mOwner != nullptr ? mOwner->GetBrowserView() : nullptr;
    IPresetManager* manager = window != nullptr ? window->GetPresetManager() : nullptr;
    if (manager == nullptr || !manager->mPresetState.mModified ||
        manager->GetCurrentEditedPreset().mPlaylistPreset == 0)
    {
        return std::string();
    }
    const std::string edited = "the edited playlist preset " + manager->GetCurrentEditedPreset().mName;
    if (!IsPresetRow(mCurrentEntry))
    {
        if (mKeptOutSound && IsSameSound(*mKeptOutSound, manager->mPresetState.mPreset.mId))
        {
            // Left playing from the concert before when this instance
            // loaded this one (or started it): no entry of this concert.
            CLog::GetInstance()->Log("gui", 2, "[Playlist] ", edited,
                                     " plays on from the concert before: the concert is saved without it");
            return std::string();
        }
        // One whose folder lives on in a playlist (renamed or moved where
        // this window did not follow) is no entry's either, yet a playlist's.
        const std::string loaded = manager->GetLoadedPresetFile();
        if (loaded.empty() ? CopyLivesOn(manager->GetRecordedPresetFile()) : IsPlaylistEntryFile(loaded))
        {
            return edited + " has no playlist entry to be saved in";
        }
        // A copy whose entry was removed, whose playlist was deleted, that a
        // Revert did not bring back, or the concert before's copy that
        // another instance replaced: the edit has nowhere to go.
        return edited +
               " is in no playlist of this concert: save it under a name or load another preset, then save "
               "the concert";
    }
    if (mPresetSaver == nullptr || mOwner->GetPresetToolbar() == nullptr)
    {
        return edited + " cannot be saved without the preset bar";
    }
    mPresetSaver->SavePreset(false, 0);
    // A stored save installs the preset, which is then no longer modified.
    if (!manager->mPresetState.mModified)
    {
        return std::string();
    }
    const std::string& reason = manager->GetLastSaveFailure();
    return edited + " was not saved" + (reason.empty() ? std::string() : ": " + reason);
}

bool PlaylistController::IsPlaylistEntryFile(const std::string& path)
{
    const int64_t key = path.empty() ? -1 : PresetKeyOfPath(path);
    if (key < 0)
    {
        return false;
    }
    SqlText select("SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key = ");
    select.Int(key);
    std::string count;
    // A catalogue that cannot tell keeps the copy counted in.
    return mDatabase.executeToString(select, count) != DatabaseResult::kOk ||
           (!count.empty() && count != "0");
}

std::string PlaylistController::GetLegacyPlaylistFilePath()
{
    const std::string user = GetUserFolder();
    return user.empty() ? std::string() : user + kLegacyPlaylistFileName;
}

std::string PlaylistController::GetLegacyPlaylistFileAltPath()
{
    const std::string user = GetUserFolder();
    return user.empty() ? std::string() : user + "User/" + kLegacyPlaylistFileName;
}

bool PlaylistController::ParseFromFile(std::vector<SPlaylistInfo>& playlists, const std::string& path)
{
    return ParseConcertFile(playlists, path.empty() ? GetPlaylistConfFile() : path);
}

void PlaylistController::BackupPlaylistFile()
{
    BackupConcertFile(GetPlaylistConfFile());
}

std::vector<PlaylistSummary> PlaylistController::ListPlaylists(bool* read)
{
    SqlText select(
        "SELECT pl.idx, pl.name, COUNT(NULLIF(pi.file_path, '')) FROM Preset_Playlists pp INNER JOIN "
        "Playlists pl ON pp.playlist_key = pl.key_id LEFT OUTER JOIN Preset_Id pi ON pi.key_id = "
        "pp.preset_key WHERE pl.instrument_id = ");
    select.Int(InstrumentId()) << " GROUP BY pl.idx ORDER BY pl.idx ASC";
    std::vector<PlaylistSummary> summaries;
    const int result =
        mDatabase.executeRows(select,
                              [&summaries](const SqlRow& row)
                              {
                                  if (row.Count() >= 3)
                                  {
                                      summaries.push_back({row.String(1), static_cast<int32_t>(row.Key(0)),
                                                           static_cast<int32_t>(row.Key(2))});
                                  }
                                  return 0;
                              });
    if (read != nullptr)
    {
        *read = result == DatabaseResult::kOk;
    }
    return summaries;
}

std::vector<PlaylistEntry> PlaylistController::GetPlaylistEntries(int32_t index, bool* read)
{
    SqlText select(
        "SELECT pp.idx, pi.name, pi.file_path FROM Preset_Playlists pp INNER JOIN Playlists pl ON "
        "pp.playlist_key = pl.key_id LEFT OUTER JOIN Preset_Id pi ON pi.key_id = pp.preset_key WHERE "
        "pl.instrument_id = ");
    select.Int(InstrumentId()) << " AND pl.idx = ";
    select.Int(index) << " AND pp.preset_key <> -1 ORDER BY pp.idx ASC";
    std::vector<PlaylistEntry> entries;
    const int result = mDatabase.executeRows(
        select,
        [&entries](const SqlRow& row)
        {
            entries.push_back({static_cast<int32_t>(row.Key(0)), row.String(2), row.String(1)});
            return 0;
        });
    if (read != nullptr)
    {
        *read = result == DatabaseResult::kOk;
    }
    return entries;
}

bool PlaylistController::SaveToFile(bool storeCurrentIndex)
{
    // Called after a change or for a save the user asked for: from now on
    // the tables hold what the user means.
    mTablesTrusted = true;
    return WriteConcert(storeCurrentIndex);
}

bool PlaylistController::SaveToFileOnClose(bool storeCurrentIndex)
{
    const std::string path = GetPlaylistConfFile();
    std::error_code error;
    if (!mTablesTrusted && !path.empty() && fs::exists(fs::symlink_status(path, error)))
    {
        // The tables were neither read from the file nor changed here (a
        // catalogue just rebuilt, say): the file is what the user has.
        CLog::GetInstance()->Log("gui", 2, "[Playlist] The concert file is kept as it is: ", path);
        return true;
    }
    return WriteConcert(storeCurrentIndex);
}

bool PlaylistController::ReadTablePlaylists(std::vector<SPlaylistInfo>& playlists)
{
    playlists.clear();
    if (mDatabase.IsKnownDamaged())
    {
        return false;
    }
    bool read = true;
    for (const PlaylistSummary& summary : ListPlaylists(&read))
    {
        SPlaylistInfo playlist;
        playlist.mIndex = summary.mIndex;
        playlist.mName = summary.mName;
        bool entriesRead = true;
        for (const PlaylistEntry& entry : GetPlaylistEntries(summary.mIndex, &entriesRead))
        {
            playlist.mPresets.push_back({entry.mSlot, entry.mPath, entry.mName});
        }
        read = read && entriesRead;
        playlists.push_back(std::move(playlist));
    }
    return read && !mDatabase.IsKnownDamaged();
}

bool PlaylistController::WriteConcert(bool storeCurrentIndex)
{
    mConcertFailure.clear();
    const std::string path = GetPlaylistConfFile();
    if (path.empty())
    {
        CLog::GetInstance()->Log("gui", 4, "SaveToFile",
                                 " Cannot save playlist to file because sPlaylistConfFile is empty");
        mConcertFailure = "there is no concert file to write (no per-user folder)";
        return false;
    }
    // The tables are read and the file written under the catalogue's write
    // lock, which a change of another instance holds until it has written
    // the file and committed: its change is neither left out nor written
    // over with what it replaced. A change of this instance holds it already.
    std::optional<CatalogueChange> reading;
    if (!mDatabase.InTransaction())
    {
        reading.emplace(mDatabase);
        if (DatabaseResult::IsBusy(reading->Result()))
        {
            CLog::GetInstance()->Log(
                "gui", 4, "[Playlist] The catalogue is busy: the concert file is kept as it is: ", path);
            mConcertFailure =
                "the concert file " + path + " was not written: " + CatalogueReason(reading->Result());
            return false;
        }
    }
    std::vector<SPlaylistInfo> playlists;
    if (!ReadTablePlaylists(playlists))
    {
        // Written from what did not read, the file would lose playlists the
        // tables still hold, or hold them all along the file.
        CLog::GetInstance()->Log("gui", 4,
                                 "[Playlist] The playlists do not read from the catalogue: the concert file "
                                 "is kept as it is: ",
                                 path);
        mConcertFailure = "the concert file " + path + " was not written: the playlists do not read from " +
                          "the catalogue " + mDatabase.GetPath();
        return false;
    }
    std::string before;
    std::vector<SPlaylistInfo> onFile;
    if (IsDamagedCandidate(path) && !ParseConcertFile(onFile, path) && !RestoreDamagedConcert(false))
    {
        mConcertFailure = "the concert file " + path + " does not read and could not be restored";
        return false;
    }
    ConcertFileLock lock(GetPlaylistFolder());
    if (mConcertWriteObserver)
    {
        mConcertWriteObserver();
    }
    const bool existed = ReadConcertBytes(path, before);
    if (existed)
    {
        // The tables keep 128 entries a playlist: written from them, a longer
        // playlist of the file would lose the rest for good.
        const auto overlong = FindOverlongPlaylists(path);
        if (!overlong.empty())
        {
            CLog::GetInstance()->Log("gui", 4,
                                     "[Playlist] The concert file is kept as it is, and changes to the "
                                     "playlists are not saved: the playlist ",
                                     overlong.front().first, " holds ", overlong.front().second,
                                     " entries, more than ", kPlaylistSlots, ": ", path);
            mConcertFailure = "the concert file " + path + " was not written: its playlist " +
                              overlong.front().first + " holds " + std::to_string(overlong.front().second) +
                              " entries, more than " + std::to_string(kPlaylistSlots);
            return false;
        }
    }
    // A file that is not the one this instance last read or wrote may be
    // another instance's or the user's own: its old bytes stay in ".bck".
    if (existed && before != mSyncedBytes)
    {
        BackupConcertFile(path);
    }
    const int32_t stored = ReadConcertCurrentIndex(path);
    std::set<std::string> names;
    std::set<int32_t> numbers;
    for (const SPlaylistInfo& playlist : playlists)
    {
        names.insert(playlist.mName);
        numbers.insert(playlist.mIndex);
    }
    std::set<std::string> ownNames = names;
    // A playlist of the file that this instance never saw was written by
    // another instance or by hand: it stays. One it saw and no longer has
    // was deleted or renamed.
    if (existed && ParseConcertFile(onFile, path))
    {
        for (SPlaylistInfo& playlist : onFile)
        {
            if (names.count(playlist.mName) != 0 || mSyncedNames.count(playlist.mName) != 0)
            {
                continue;
            }
            if (numbers.count(playlist.mIndex) != 0)
            {
                int32_t free = 0;
                while (free < static_cast<int32_t>(kMaxPlaylists) && numbers.count(free) != 0)
                {
                    ++free;
                }
                if (free == static_cast<int32_t>(kMaxPlaylists))
                {
                    CLog::GetInstance()->Log("gui", 4, "[Playlist] No free number for the playlist ",
                                             playlist.mName, " of ", path, ": it stays in ", path, ".bck");
                    BackupConcertFile(path);
                    continue;
                }
                playlist.mIndex = free;
            }
            names.insert(playlist.mName);
            numbers.insert(playlist.mIndex);
            playlists.push_back(std::move(playlist));
        }
        std::sort(playlists.begin(), playlists.end(),
                  [](const SPlaylistInfo& a, const SPlaylistInfo& b) { return a.mIndex < b.mIndex; });
    }
    if (!WriteConcertFile(path, playlists, GetPlaylistFolder(), storeCurrentIndex ? mCurrentEntry : stored))
    {
        mConcertFailure =
            "the concert file " + path + " could not be written (" + WriteReason(GetPlaylistFolder()) + ")";
        return false;
    }
    ++mConcertWrites;
    ReadConcertBytes(path, mSyncedBytes);
    // Only the tables' own: a kept playlist is not this instance's to drop.
    mSyncedNames = std::move(ownNames);
    return true;
}

bool PlaylistController::RestoreDamagedConcert(bool projectReload)
{
    const std::string folder = GetPlaylistFolder();
    const std::string path = GetPlaylistConfFile();
    ConcertFileLock lock(folder);
    std::vector<SPlaylistInfo> read;
    if (path.empty() || !IsDamagedCandidate(path) || ParseConcertFile(read, path))
    {
        // Another instance restored it meanwhile: that file is the one this
        // instance reads, not one whose bytes ".bck" must keep.
        ReadConcertBytes(path, mSyncedBytes);
        mSyncedNames.clear();
        return true;
    }
    const std::string backup = path + ".bck";
    const bool backupKept = IsRegularFile(backup);
    std::vector<SPlaylistInfo> tables;
    const bool tablesRead = !projectReload && ReadTablePlaylists(tables);
    const std::string aside = SetDamagedFileAside(path);
    if (aside.empty())
    {
        NoticeInListView("Playlists", "The concert file " + path +
                                          " cannot be read and cannot be set aside. It was left as it is, "
                                          "and playlist changes are not saved until it is moved away.");
        return false;
    }
    SConcertSources sources;
    if (!projectReload || backupKept)
    {
        sources = MergeConcertSources(tablesRead ? tables : std::vector<SPlaylistInfo>(), backup, folder);
    }
    CLog::GetInstance()->Log("gui", 4, "[Playlist] The concert file does not read: kept as ", aside, "; ",
                             sources.mFromTables, " playlists restored from the catalogue, ",
                             sources.mFromBackup, " from ", backup, ", ", sources.mFromFolders,
                             " from their folders");
    if (!WriteConcertFile(path, sources.mPlaylists, folder, -1))
    {
        NoticeInListView("Playlists", "The concert file could not be read and was kept as " + aside +
                                          ". A new one could not be written.");
        return false;
    }
    // The backup stays the last good copy the user had, not this rebuilt one.
    ReadConcertBytes(path, mSyncedBytes);
    mSyncedNames.clear();
    std::string text = "The concert file could not be read. It was kept as " + aside + ".\n";
    if (sources.mPlaylists.empty())
    {
        text += projectReload && !backupKept
                    ? "This concert has no backup of its playlists: none could be restored."
                    : "No copy of its playlists was found: none could be restored.";
    }
    else
    {
        text += std::to_string(sources.mPlaylists.size()) + " playlists were restored";
        text += projectReload ? " from the concert's backup." : " from the catalogue and the backup.";
        if (sources.mFromFolders != 0)
        {
            text += "\n" + std::to_string(sources.mFromFolders) +
                    " came back from their folders only: their presets are in name order.";
        }
    }
    NoticeInListView("Playlists restored", text);
    return true;
}

void PlaylistController::NoticeInListView(const std::string& title, const std::string& text)
{
    mPendingNotices.emplace_back(title, text);
    DeliverPendingNotice();
}

void PlaylistController::DeliverPendingNotice()
{
    // One at a time: the next waits until the popup is free again.
    if (mListView != nullptr && !mPendingNotices.empty() &&
        mListView->ShowNotice(mPendingNotices.front().first, mPendingNotices.front().second))
    {
        mPendingNotices.erase(mPendingNotices.begin());
        DeliverPendingNotice();
    }
}

void PlaylistController::SetListView(IPlaylistListView* view)
{
    mListView = view;
    DeliverPendingNotice();
}

void PlaylistController::LoadPlaylistFile(bool resolvePaths)
{
    LoadConcert(resolvePaths, false);
}

std::string PlaylistController::ReloadProjectPlaylistFile()
{
    return LoadConcert(true, true);
}

std::string PlaylistController::CheckPlaylistsReplaceable()
{
    return CatalogueChangeRefusal(mDatabase);
}

std::string PlaylistController::LoadConcert(bool resolvePaths, bool projectReload)
{
    const std::string folder = GetPlaylistFolder();
    if (!folder.empty() && !UserFolders::CreateFolders(folder))
    {
        CLog::GetInstance()->Log("init", 4, "Could not create the playlist folder ", folder);
    }
    const std::string path = GetPlaylistConfFile();
    // The tables are emptied and filled again in one change, under the
    // catalogue's write lock and then the folder's (the order every concert
    // write takes them in): another instance never reads them half loaded,
    // and never writes the file from them.
    // Refused before the copies get their rows: each would wait for the
    // lock in vain.
    const std::string refusal = CatalogueChangeRefusal(mDatabase);
    if (!refusal.empty())
    {
        CLog::GetInstance()->Log("init", 4, "[Playlist] The concert file ", path,
                                 " is not loaded: ", refusal);
        NotLoaded(projectReload);
        return refusal;
    }
    AddConcertCopyRows(resolvePaths);
    // A reload emptying the rows and then refused keeps the live entry.
    LiveEntryHold hold(*this);
    CatalogueChange loading(mDatabase);
    if (DatabaseResult::IsBusy(loading.Result()))
    {
        CLog::GetInstance()->Log("init", 4, "[Playlist] The catalogue is busy: the concert file ", path,
                                 " is not loaded: ", CatalogueReason(loading.Result()));
        NotLoaded(projectReload);
        return kCatalogueBusyTryAgain;
    }
    ConcertFileLock lock(folder);
    std::vector<SPlaylistInfo> playlists;
    std::string bytes;
    const bool present = ReadConcertBytes(path, bytes);
    bool parsed = ParseFromFile(playlists, "");
    if (!parsed && IsDamagedCandidate(path))
    {
        parsed = RestoreDamagedConcert(projectReload) && ParseFromFile(playlists, "");
        bytes.clear();
        ReadConcertBytes(path, bytes);
    }
    if (!parsed)
    {
        std::error_code error;
        if (!path.empty() && fs::symlink_status(path, error).type() == fs::file_type::not_found)
        {
            // A first start: no concert yet, nothing damaged.
            CLog::GetInstance()->Log("init", 1, "No concert file yet: ", path);
        }
        else
        {
            CLog::GetInstance()->Log("init", 4, "Failed to parse playlist file.");
        }
        if (present)
        {
            NotLoaded(projectReload);
            return "its concert file " + path + " does not read";
        }
        if (!projectReload)
        {
            NotLoaded(false);
            return std::string();
        }
        // A concert without a concert file (the shipped demo) is one of no
        // playlists: the tables of the concert before go as well, or the
        // next write would store them under its name.
        CLog::GetInstance()->Log("init", 2, "[Playlist] The concert has no concert file: no playlist loaded");
    }
    // Loading writes the file again: one that is not this instance's own
    // keeps its bytes in ".bck".
    if (present && bytes != mSyncedBytes)
    {
        BackupConcertFile(path);
    }
    const std::string syncedBefore = mSyncedBytes;
    mSyncedBytes = bytes;
    if (projectReload)
    {
        // The rows of the concert before go only now that its playlists do.
        Clear();
    }
    DeleteAllPlaylists();
    if (mLoadObserver)
    {
        mLoadObserver();
    }
    LoadFromFileIntoDB(playlists, resolvePaths, false);
    NormalizePlaylistIndices();
    // Tables that every write failed to fill (a damaged catalogue) are not
    // what the user has: closing must not write them over the file.
    std::vector<SPlaylistInfo> stored;
    bool complete = ReadTablePlaylists(stored);
    if (!loading.Commit())
    {
        const std::string reason =
            DatabaseResult::IsBusy(loading.Result())
                ? std::string(kCatalogueBusyTryAgain)
                : CatalogueFailure("its playlists were not loaded", mDatabase, loading.Result());
        CLog::GetInstance()->Log("init", 4, "[Playlist] The playlists of the concert file ", path,
                                 " are not loaded: ", CatalogueReason(loading.Result()));
        loading.Rollback();
        mSyncedBytes = syncedBefore;
        NotLoaded(projectReload);
        if (projectReload)
        {
            // The tables hold the concert before again; so do the rows.
            Refresh();
        }
        return reason;
    }
    Refresh();
    // Only a playlist the tables took counts as one this instance holds: a
    // later write drops from the file only those it removed itself.
    mSyncedNames.clear();
    for (const SPlaylistInfo& playlist : playlists)
    {
        const bool taken = std::any_of(stored.begin(), stored.end(),
                                       [&](const SPlaylistInfo& s) { return s.mName == playlist.mName; });
        complete = complete && taken;
        if (taken)
        {
            mSyncedNames.insert(playlist.mName);
        }
    }
    mTablesTrusted = complete;
    return std::string();
}

void PlaylistController::AddConcertCopyRows(bool resolvePaths)
{
    // The preset browser writes a copy's row on a connection of its own,
    // which would wait for the write lock the load holds: the copies the
    // file names get their rows before.
    std::vector<SPlaylistInfo> playlists;
    if (mOwner == nullptr || !ParseFromFile(playlists, ""))
    {
        return;
    }
    const std::string base = GetPlaylistFolder();
    const std::string presetRoot = mOwner->GetModel().GetDatabasePath();
    for (const SPlaylistInfo& playlist : playlists)
    {
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            const auto resolved =
                resolvePaths ? ResolveConcertPresetPath(base, playlist.mName, preset.mPath, presetRoot)
                             : std::optional<std::string>(preset.mPath);
            if (resolved)
            {
                RowOfPlaylistFile(*resolved, presetRoot);
            }
        }
    }
}

void PlaylistController::NotLoaded(bool projectReload)
{
    // A concert's reload that did not take leaves the tables and rows the
    // concert's before, whose folder the caller puts back: they stay as
    // trusted as they were.
    if (projectReload)
    {
        return;
    }
    // The panel shows what the tables hold; as they were not read from the
    // file, closing leaves the file alone, and no write drops a playlist
    // of the file for not being in them.
    mTablesTrusted = false;
    mSyncedNames.clear();
    Refresh();
}

bool PlaylistController::ParseFromFileLegacy(SPlaylists& playlists, const std::string& path)
{
    if (mLegacyParser)
    {
        return mLegacyParser(playlists, path);
    }
    return ParseLegacyPlaylistFile(playlists.mPlaylists, path);
}

PlaylistController::ELegacyImport PlaylistController::ImportLegacyPlaylistFile()
{
    const std::string user = GetUserFolder();
    if (user.empty())
    {
        return ELegacyImport::kDone;
    }
    std::string path = user + kLegacyPlaylistFileName;
    if (!IsRegularFile(path))
    {
        path = user + "User/" + kLegacyPlaylistFileName;
        if (!IsRegularFile(path))
        {
            return ELegacyImport::kDone;
        }
    }
    SPlaylists playlists;
    if (!ParseFromFileLegacy(playlists, path))
    {
        // Left in place: nothing was taken from it.
        return ELegacyImport::kDone;
    }
    // Another window holding the catalogue would refuse every playlist; a
    // disk that refuses a copy or the concert file takes the import back:
    // the file stays for a later start instead of going with nothing taken
    // from it.
    std::string failure = CatalogueChangeRefusal(mDatabase);
    const int32_t processed = failure.empty() ? ImportLegacyPlaylists(playlists.mPlaylists, &failure) : 0;
    if (!failure.empty())
    {
        CLog::GetInstance()->Log("init", 4, "[Playlist] The old playlist file ", path,
                                 " is kept for the next start: ", failure);
        NoticeInListView("Playlists", "The playlists of the older playlist file " + path +
                                          " could not be taken over: " + failure +
                                          ".\nThe file is kept: they are taken over at a later start.");
        return ELegacyImport::kKept;
    }
    std::error_code error;
    fs::remove(path, error);
    if (error)
    {
        CLog::GetInstance()->Log("init", 3, "Could not remove the old playlist file ", path);
    }
    if (processed == 0)
    {
        return ELegacyImport::kEmpty;
    }
    Refresh();
    return ELegacyImport::kDone;
}

bool PlaylistController::SelectPreset(int32_t row)
{
    return ApplySelection(row, true);
}

bool PlaylistController::ApplySelection(int32_t row, bool load)
{
    if (mSelecting || row < -1 || row >= static_cast<int32_t>(mRows.size()))
    {
        return false;
    }
    // The views' reactions run inside: a selection they make is refused.
    struct SBusy
    {
        bool& mFlag;
        explicit SBusy(bool& flag) : mFlag(flag) { mFlag = true; }
        ~SBusy() { mFlag = false; }
    } busy(mSelecting);
    if (row >= 0 && !mRows[static_cast<std::size_t>(row)].mIsPlaylist)
    {
        const int32_t before = mCurrentEntry;
        mCurrentEntry = row;
        mTriedEntry = -1;
        const bool asked = load && mOwner != nullptr &&
                           mOwner->LoadPresetFile(0, mRows[static_cast<std::size_t>(row)].mFilePath, false);
        // Without a preset manager nothing is ever loaded or refused.
        if (load && mOwner != nullptr && mOwner->GetPresetManager() != nullptr &&
            (!asked || mOwner->GetLastLoadResult() != IPresetLoader::kLoadPending))
        {
            // Refused: the entry whose preset stays loaded is still the
            // current one; the steps go on from the refused one.
            mCurrentEntry = EntryOfLoadedPreset(before);
            mTriedEntry = row;
            row = mCurrentEntry;
        }
    }
    else if (row == -1)
    {
        mCurrentEntry = -1;
        mTriedEntry = -1;
    }
    if (IsPresetRow(mCurrentEntry))
    {
        // An entry plays: the sound left from the concert before is gone.
        mKeptOutSound.reset();
    }
    mSelectedRow = row;
    ScrollToRow(row);
    if (mLivePanel != nullptr)
    {
        mLivePanel->SetCurrentEntry(row);
        IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr;
        if (manager != nullptr)
        {
            manager->SelectLiveEntry(false, row);
        }
    }
    if (mListView != nullptr)
    {
        mListView->SetLastActive(row, true);
    }
    return true;
}

int32_t PlaylistController::EntryOfLoadedPreset(int32_t preferred) const
{
    IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr;
    const std::string loaded = manager != nullptr ? manager->GetLoadedPresetFile() : std::string();
    if (loaded.empty())
    {
        return -1;
    }
    auto holds = [&loaded](const SPlaylistRow& row)
    {
        std::error_code error;
        return !row.mIsPlaylist && !row.mFilePath.empty() &&
               (row.mFilePath == loaded || fs::equivalent(row.mFilePath, loaded, error));
    };
    if (IsPresetRow(preferred) && holds(mRows[static_cast<std::size_t>(preferred)]))
    {
        return preferred;
    }
    const auto found = std::find_if(mRows.begin(), mRows.end(), holds);
    return found == mRows.end() ? -1 : static_cast<int32_t>(found - mRows.begin());
}

int32_t PlaylistController::FindEntryRow(const std::string& playlist, const std::string& path) const
{
    if (playlist.empty() || path.empty())
    {
        return -1;
    }
    bool inside = false;
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].mIsPlaylist)
        {
            inside = mRows[i].mName == playlist;
        }
        else if (inside && mRows[i].mFilePath == path)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void PlaylistController::ReselectEntry(const std::string& playlist, const std::string& path)
{
    SelectPreset(FindEntryRow(playlist, path));
}

PlaylistEntry PlaylistController::GetEntry(int32_t position, int32_t entry) const
{
    const int32_t playlistRow = position >= 0 ? PlaylistRowIndex(position) : -1;
    if (playlistRow < 0 || entry < 0 || !IsPresetRow(static_cast<int64_t>(playlistRow) + entry + 1))
    {
        return {};
    }
    const SPlaylistRow& row = mRows[static_cast<std::size_t>(playlistRow + entry + 1)];
    PlaylistEntry found{row.mPosition, row.mFilePath, std::string()};
    if (static_cast<std::size_t>(position) < mPlaylists.size())
    {
        for (const SPresetInfo& preset : mPlaylists[static_cast<std::size_t>(position)].mPresets)
        {
            if (preset.mPath == row.mFilePath)
            {
                found.mSlot = preset.mIndex;
                found.mName = preset.mName;
                break;
            }
        }
    }
    return found;
}

void PlaylistController::SetRowsForTesting(std::vector<SPlaylistRow> rows)
{
    mRows = std::move(rows);
    mPlaylists.clear();
    for (const SPlaylistRow& row : mRows)
    {
        if (row.mIsPlaylist)
        {
            SPlaylistInfo playlist;
            playlist.mIndex = static_cast<int32_t>(mPlaylists.size());
            playlist.mName = row.mName;
            playlist.mPresets = row.mPresets;
            mPlaylists.push_back(std::move(playlist));
        }
    }
    mCurrentEntry = -1;
    mTriedEntry = -1;
    mBrowsedEntry = -1;
    mCurrentPlaylist = -1;
}

} // namespace Vantrel::JuceVantrelLib
