#include "PresetBrowser/PlaylistController.h"

#include "PresetBrowser/PlaylistFiles.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetBrowser/PresetBrowserViews.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetUtils.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "basictools/logger/LogHandler.h"

#include <filesystem>
#include <mutex>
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
    : mDatabase(databasePath, 1000), mOwner(owner)
{
}

PlaylistController::~PlaylistController()
{
    SaveToFile(true);
}

uint32_t PlaylistController::InstrumentId() const
{
    return mOwner != nullptr ? mOwner->GetOwnInstrumentId() : static_cast<uint32_t>(GetThisInstrumentId());
}

SPlaylistEntry PlaylistController::GetEditedPlaylistEntry() const
{
    return GetSelectedEntry();
}

void PlaylistController::ImportPlaylists(std::vector<PresetData>& presets, const SPlaylists& playlists)
{
    SPlaylists prepared;
    for (const SPlaylistInfo& playlist : playlists.mPlaylists)
    {
        // A bundle's names become folder names.
        if (IsAllowedPlaylistName(playlist.mName))
        {
            prepared.mPlaylists.push_back(playlist);
        }
        else
        {
            CLog::GetInstance()->Log("gui", 3, "[Playlist] Ignored playlist ", playlist.mName);
        }
    }
    if (PrepareImportedPlaylists(presets, prepared.mPlaylists))
    {
        AddPlaylists(prepared);
    }
}

void PlaylistController::Refresh()
{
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
    std::vector<int64_t> entryKeys;
    for (std::size_t i = 0; i < playlists.size(); ++i)
    {
        SqlText entries("SELECT pp.preset_key, pp.idx, pi.file_path, pi.name FROM Preset_Playlists pp LEFT JOIN "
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
    if (mCurrentEntry >= static_cast<int32_t>(mRows.size()))
    {
        mCurrentEntry = -1;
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
        mListView->RebuildRows();
    }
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
    const std::string conf = GetPlaylistConfFile();
    return ParseConcertFile(playlists, path.empty() ? conf : path, conf);
}

void PlaylistController::BackupPlaylistFile()
{
    BackupConcertFile(GetPlaylistConfFile());
}

std::vector<PlaylistSummary> PlaylistController::ListPlaylists()
{
    SqlText select(
        "SELECT pl.idx, pl.name, COUNT(NULLIF(pi.file_path, '')) FROM Preset_Playlists pp INNER JOIN "
        "Playlists pl ON pp.playlist_key = pl.key_id LEFT OUTER JOIN Preset_Id pi ON pi.key_id = "
        "pp.preset_key WHERE pl.instrument_id = ");
    select.Int(InstrumentId()) << " GROUP BY pl.idx ORDER BY pl.idx ASC";
    std::vector<PlaylistSummary> summaries;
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
    return summaries;
}

std::vector<PlaylistEntry> PlaylistController::GetPlaylistEntries(int32_t index)
{
    SqlText select(
        "SELECT pp.idx, pi.name, pi.file_path FROM Preset_Playlists pp INNER JOIN Playlists pl ON "
        "pp.playlist_key = pl.key_id LEFT OUTER JOIN Preset_Id pi ON pi.key_id = pp.preset_key WHERE "
        "pl.instrument_id = ");
    select.Int(InstrumentId()) << " AND pl.idx = ";
    select.Int(index) << " AND pp.preset_key <> -1 ORDER BY pp.idx ASC";
    std::vector<PlaylistEntry> entries;
    mDatabase.executeRows(
        select,
        [&entries](const SqlRow& row)
        {
            entries.push_back({static_cast<int32_t>(row.Key(0)), row.String(2), row.String(1)});
            return 0;
        });
    return entries;
}

bool PlaylistController::SaveToFile(bool storeCurrentIndex)
{
    const std::string path = GetPlaylistConfFile();
    if (path.empty())
    {
        CLog::GetInstance()->Log("gui", 4, "SaveToFile",
                                 " Cannot save playlist to file because sPlaylistConfFile is empty");
        return false;
    }
    const int32_t stored = ReadConcertCurrentIndex(path);
    std::vector<SPlaylistInfo> playlists;
    for (const PlaylistSummary& summary : ListPlaylists())
    {
        SPlaylistInfo playlist;
        playlist.mIndex = summary.mIndex;
        playlist.mName = summary.mName;
        for (const PlaylistEntry& entry : GetPlaylistEntries(summary.mIndex))
        {
            playlist.mPresets.push_back({entry.mSlot, entry.mPath, entry.mName});
        }
        playlists.push_back(std::move(playlist));
    }
    return WriteConcertFile(path, playlists, GetPlaylistFolder(), storeCurrentIndex ? mCurrentEntry : stored);
}

void PlaylistController::LoadPlaylistFile(bool resolvePaths)
{
    const std::string folder = GetPlaylistFolder();
    if (!folder.empty() && !UserFolders::CreateFolders(folder))
    {
        CLog::GetInstance()->Log("init", 4, "Could not create the playlist folder ", folder);
    }
    std::vector<SPlaylistInfo> playlists;
    if (!ParseFromFile(playlists, ""))
    {
        CLog::GetInstance()->Log("init", 4, "Failed to parse playlist file.");
        return;
    }
    DeleteAllPlaylists();
    LoadFromFileIntoDB(playlists, resolvePaths, false);
    NormalizePlaylistIndices();
    Refresh();
}

void PlaylistController::ClearModel()
{
    mPlaylists.clear();
    mRows.clear();
    mCurrentEntry = -1;
    mBrowsedEntry = -1;
    mCurrentPlaylist = -1;
}

void PlaylistController::ClearAll()
{
    ClearModel();
    if (mDatabase.IsLoaded())
    {
        DeleteInstrumentPlaylists();
    }
    // The concert file now lists no playlist.
    SaveToFile(false);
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

void PlaylistController::DeleteInstrumentPlaylists()
{
    DatabaseTransaction transaction(mDatabase);
    if (!transaction.HasBegun())
    {
        CLog::GetInstance()->Log("database", 4, "DeleteInstrumentPlaylists: no transaction");
        return;
    }
    SqlText entries("DELETE FROM Preset_Playlists WHERE playlist_key IN (SELECT key_id FROM Playlists WHERE "
                    "instrument_id=");
    entries.Int(InstrumentId()) << ")";
    SqlText lists("DELETE FROM Playlists WHERE instrument_id=");
    lists.Int(InstrumentId());
    if (mDatabase.execute(entries) == 0 && mDatabase.execute(lists) == 0)
    {
        transaction.Commit();
    }
}

int32_t PlaylistController::AddPlaylists(const SPlaylists& playlists)
{
    if (!mDatabase.IsLoaded() || playlists.mPlaylists.empty())
    {
        return 0;
    }
    int32_t added = 0;
    {
        DatabaseTransaction transaction(mDatabase);
        if (!transaction.HasBegun())
        {
            CLog::GetInstance()->Log("database", 4, "AddPlaylists: no transaction");
            return 0;
        }
        SqlText last("SELECT COALESCE(MAX(idx), -1) FROM Playlists WHERE instrument_id=");
        last.Int(InstrumentId());
        int64_t index = mDatabase.executeToKey(last);
        bool failed = false;
        for (const SPlaylistInfo& playlist : playlists.mPlaylists)
        {
            SqlText insert("INSERT INTO Playlists (name, idx, instrument_id, factory) VALUES (");
            insert.Text(playlist.mName) << ", ";
            insert.Int(++index) << ", ";
            insert.Int(InstrumentId()) << ", 0)";
            if (mDatabase.execute(insert) != 0)
            {
                failed = true;
                break;
            }
            const int64_t playlistKey = mDatabase.executeToKey("SELECT last_insert_rowid()");
            int64_t position = 0;
            for (const SPresetInfo& preset : playlist.mPresets)
            {
                SqlText find("SELECT key_id FROM Preset_Id WHERE file_path=");
                find.Text(preset.mPath);
                int64_t presetKey = -1;
                mDatabase.executeRows(find,
                                      [&presetKey](const SqlRow& row)
                                      {
                                          presetKey = row.Key(0);
                                          return 0;
                                      });
                if (presetKey == -1)
                {
                    // Kept as an empty entry: the playlist keeps its length.
                    CLog::GetInstance()->Log("database", 3,
                                             "AddPlaylists: preset not in the catalogue: ", preset.mPath);
                }
                SqlText entry("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (");
                entry.Int(presetKey) << ", ";
                entry.Int(playlistKey) << ", ";
                entry.Int(position++) << ")";
                if (mDatabase.execute(entry) != 0)
                {
                    failed = true;
                    break;
                }
            }
            if (failed)
            {
                break;
            }
            ++added;
        }
        if (failed)
        {
            return 0;
        }
        transaction.Commit();
    }
    SaveToFile(false);
    return added;
}

bool PlaylistController::ImportLegacyPlaylistFile()
{
    const std::string user = GetUserFolder();
    if (user.empty())
    {
        return true;
    }
    std::string path = user + kLegacyPlaylistFileName;
    if (!IsRegularFile(path))
    {
        path = user + "User/" + kLegacyPlaylistFileName;
        if (!IsRegularFile(path))
        {
            return true;
        }
    }
    SPlaylists playlists;
    if (ParseFromFileLegacy(playlists, path))
    {
        DeleteInstrumentPlaylists();
        const int32_t added = AddPlaylists(playlists);
        std::error_code error;
        fs::remove(path, error);
        if (error)
        {
            CLog::GetInstance()->Log("init", 3, "Could not remove the old playlist file ", path);
        }
        if (added == 0)
        {
            return false;
        }
    }
    Refresh();
    return true;
}

void PlaylistController::SelectPreset(int32_t row)
{
    if (mSelecting || row < -1 || row >= static_cast<int32_t>(mRows.size()))
    {
        return;
    }
    mSelecting = true;
    if (row >= 0 && !mRows[static_cast<std::size_t>(row)].mIsPlaylist)
    {
        if (mOwner != nullptr)
        {
            mOwner->LoadPresetFile(0, mRows[static_cast<std::size_t>(row)].mFilePath, false);
        }
        mCurrentEntry = row;
    }
    else if (row == -1)
    {
        // A load from elsewhere: no entry is current any more.
        mCurrentEntry = -1;
    }
    mSelectedRow = row;
    if (mLivePanel != nullptr)
    {
        mLivePanel->SelectPreset(row);
    }
    if (mListView != nullptr)
    {
        mListView->SelectRow(row);
    }
    IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr;
    if (manager != nullptr)
    {
        manager->SelectLiveEntry(false, row);
    }
    mSelecting = false;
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
    mBrowsedEntry = -1;
    mCurrentPlaylist = -1;
}

} // namespace Vantrel::JuceVantrelLib
