#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "PresetBrowser/CatalogueChange.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
// The path of a bundle preset as the bundle's playlist entries name it.
std::string BundlePath(const PresetDataId& id)
{
    return GetPresetFilePath(id, GetInstrumentFullName(static_cast<uint32_t>(id.mInstrumentId)));
}

// The paths by which a bundle's playlist entries name its own presets.
std::vector<std::string> BundlePresetPaths(const std::vector<PresetData>& presets)
{
    std::vector<std::string> paths;
    paths.reserve(presets.size());
    for (const PresetData& preset : presets)
    {
        paths.push_back(BundlePath(preset.mId));
    }
    return paths;
}

} // namespace

void PlaylistController::ImportPlaylists(std::vector<PresetData>& presets, const SPlaylists& playlists)
{
    mImportedPlaylists.clear();
    mImportedPresetPaths.clear();
    mImportedPlaylistFailures.clear();
    std::vector<SPlaylistInfo> prepared;
    for (const SPlaylistInfo& playlist : playlists.mPlaylists)
    {
        // A bundle's names become folder names.
        if (!IsAllowedPlaylistName(playlist.mName))
        {
            CLog::GetInstance()->Log("gui", 3, "[Playlist] Ignored playlist ", playlist.mName);
        }
        // Its entries fill the slots in order: a longer playlist would come
        // in cut, so it does not come in.
        else if (FitsInSlots(playlist.mName, playlist.mPresets.size(), "importing it"))
        {
            prepared.push_back(playlist);
        }
    }
    if (prepared.empty() || !PrepareImportedPlaylists(presets, prepared))
    {
        return;
    }
    // A playlist that cannot be created takes no entries; it undid its own
    // folder and row.
    std::vector<SPlaylistInfo> created;
    for (const SPlaylistInfo& playlist : prepared)
    {
        const PlaylistFailures failures = CreateOrRenamePlaylist(playlist.mName, playlist.mIndex, false);
        if (failures.empty() && PlaylistKey(playlist.mIndex) >= 0)
        {
            created.push_back(playlist);
            continue;
        }
        std::string text = "playlist " + playlist.mName + ":";
        for (const std::string& failure : failures)
        {
            text += " " + failure;
        }
        mImportedPlaylistFailures.push_back(failures.empty() ? text + " not created" : text);
    }
    if (created.empty())
    {
        Refresh();
        return;
    }
    mImportedPlaylists = std::move(created);
    mImportedPresetPaths = BundlePresetPaths(presets);
    PlaceImportedEntries(nullptr);
    // The numbers are closed up only after the rest is placed, which goes by them.
    Refresh();
    SaveToFile(false);
    const std::string unsaved = ConcertWriteFailure("playlists not imported");
    if (unsaved.empty())
    {
        return;
    }
    // The concert file keeps the old state: so do the tables.
    for (const SPlaylistInfo& playlist : mImportedPlaylists)
    {
        for (const PlaylistSummary& summary : ListPlaylists())
        {
            if (summary.mName == playlist.mName)
            {
                UndoCreatedPlaylist(summary.mName, summary.mIndex);
            }
        }
        mImportedPlaylistFailures.push_back("playlist " + playlist.mName + ": " + unsaved);
    }
    mImportedPlaylists.clear();
    mImportedPresetPaths.clear();
    Refresh();
}

void PlaylistController::PlaceImportedEntries(const std::vector<PresetData>* stored)
{
    // Entry paths are relative to the catalogue's preset root; an entry that
    // names no stored preset leaves its slot empty.
    const std::string root =
        mOwner != nullptr ? mOwner->GetModel().GetDatabasePath() : GetPresetsRootFolder();
    for (const SPlaylistInfo& playlist : mImportedPlaylists)
    {
        for (std::size_t slot = 0; slot < playlist.mPresets.size(); ++slot)
        {
            const std::string& entry = playlist.mPresets[slot].mPath;
            const auto own = std::find(mImportedPresetPaths.begin(), mImportedPresetPaths.end(), entry);
            std::string path;
            if (own != mImportedPresetPaths.end())
            {
                if (stored == nullptr)
                {
                    continue;
                }
                const auto index = static_cast<std::size_t>(own - mImportedPresetPaths.begin());
                path = FindStoredPresetPath((*stored)[index].mId);
            }
            else
            {
                if (stored != nullptr)
                {
                    continue;
                }
                const fs::path joined = (fs::path(root) / fs::path(entry).relative_path()).lexically_normal();
                if (!root.empty() && IsPathInside(joined, fs::path(root).lexically_normal()))
                {
                    path = joined.string();
                }
            }
            if (path.empty())
            {
                CLog::GetInstance()->Log("preset", 4, "[Playlist] Preset ", entry,
                                         " not found on filesystem for playlist ", playlist.mName);
                continue;
            }
            PlacePresetsInSlots({path}, playlist.mIndex, static_cast<int32_t>(slot), false);
        }
    }
}

void PlaylistController::PlaceImportedPresets(const std::vector<PresetData>& stored)
{
    // The list is the one ImportPlaylists saw, renamed in place by the store.
    if (!mImportedPlaylists.empty() && stored.size() == mImportedPresetPaths.size())
    {
        PlaceImportedEntries(&stored);
        ReportFailures("Playlists not renumbered", NormalizePlaylistIndices());
        SaveToFile(false);
    }
    mImportedPlaylists.clear();
    mImportedPresetPaths.clear();
}

std::string PlaylistController::FindStoredPresetPath(const PresetDataId& id)
{
    SqlText select(
        "SELECT pi.file_path FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack WHERE pi.name = ");
    select.Text(id.mName) << " AND pi.instrument_key = ";
    select.Int(id.mInstrumentId) << " AND p.factory = ";
    select.Int(id.mFactory ? 1 : 0) << " AND p.name = ";
    select.Text(id.mPack);
    std::string path;
    mDatabase.executeToString(select, path);
    return path;
}

bool PlaylistController::PrepareImportedPlaylists(std::vector<PresetData>& presets,
                                                  std::vector<SPlaylistInfo>& playlists)
{
    if (playlists.empty())
    {
        return true;
    }
    std::set<int32_t> used;
    for (const PlaylistSummary& summary : ListPlaylists())
    {
        used.insert(summary.mIndex);
    }
    std::vector<int32_t> free;
    for (int32_t idx = 0; idx < static_cast<int32_t>(kMaxPlaylists); ++idx)
    {
        if (used.count(idx) == 0)
        {
            free.push_back(idx);
        }
    }
    if (free.size() < playlists.size())
    {
        CLog::GetInstance()->Log("gui", 4, "[Import Playlist] Not enough space to import playlist");
        playlists.clear();
        presets.clear();
        return false;
    }
    for (std::size_t i = 0; i < playlists.size(); ++i)
    {
        playlists[i].mIndex = free[i];
    }
    for (PresetData& preset : presets)
    {
        if (FindStoredPresetPath(preset.mId).empty())
        {
            continue;
        }
        const std::string oldPath = BundlePath(preset.mId);
        const std::string oldName = preset.mId.mName;
        for (int number = 1;; ++number)
        {
            preset.mId.mName = oldName + "_" + std::to_string(number);
            if (FindStoredPresetPath(preset.mId).empty())
            {
                break;
            }
        }
        const std::string newPath = BundlePath(preset.mId);
        for (SPlaylistInfo& playlist : playlists)
        {
            for (SPresetInfo& entry : playlist.mPresets)
            {
                if (entry.mPath == oldPath)
                {
                    entry.mPath = newPath;
                }
            }
        }
    }
    return true;
}

int32_t PlaylistController::ImportLegacyPlaylists(const std::vector<SPlaylistInfo>& playlists,
                                                  std::string* failure)
{
    const std::string change = "The older playlists were not taken over";
    const int64_t writes = mConcertWrites;
    // One change for the new concert, the stored playlists going and the
    // older ones coming: what fails takes all of it back.
    CatalogueChange whole(mDatabase);
    // The stored playlists' entries: never taken back with the import's.
    std::vector<SPlaylistInfo> stored;
    ReadTablePlaylists(stored);
    std::set<std::string> storedEntries;
    for (const SPlaylistInfo& playlist : stored)
    {
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            storedEntries.insert(preset.mPath);
        }
    }
    PlaylistFailures failures;
    if (!whole.Ok())
    {
        failures.push_back(DatabaseResult::IsBusy(whole.Result())
                               ? std::string(kCatalogueBusyTryAgain)
                               : CatalogueFailure(change, mDatabase, whole.Result()));
    }
    else if (mConcertPanel != nullptr)
    {
        mConcertPanel->EmitNewProject();
    }
    const std::string root = GetPresetsRootFolder();
    std::vector<std::string> madeFolders;
    int32_t processed = 0;
    if (failures.empty())
    {
        DeleteAllPlaylists();
    }
    for (const SPlaylistInfo& playlist : playlists)
    {
        if (!failures.empty())
        {
            break;
        }
        std::error_code error;
        // Only a folder of an allowed name is the playlist's own, inside the
        // playlist folder.
        const std::string base = GetPlaylistFolder();
        const std::string folder =
            base.empty() || !IsAllowedPlaylistName(playlist.mName) ? std::string() : base + playlist.mName;
        const bool existed = folder.empty() || fs::exists(fs::symlink_status(folder, error));
        failures += CreateOrRenamePlaylist(playlist.mName, playlist.mIndex, true);
        if (!existed && fs::exists(fs::symlink_status(folder, error)))
        {
            madeFolders.push_back(folder);
        }
        std::vector<std::string> paths;
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            // The older file's paths are relative to the preset root, joined
            // as text; one that climbs out is never copied.
            const std::string path = root + preset.mPath;
            if (IsAcceptedPresetFile(path, std::string(), root))
            {
                paths.push_back(path);
            }
            else
            {
                CLog::GetInstance()->Log("preset", 4, "[Playlist] Preset ", path,
                                         " not found on filesystem for playlist ", playlist.mName);
            }
        }
        // The copies go to the playlist's position in the rows.
        int32_t position = -1;
        for (std::size_t i = 0; i < mPlaylists.size(); ++i)
        {
            if (mPlaylists[i].mIndex == playlist.mIndex && mPlaylists[i].mName == playlist.mName)
            {
                position = static_cast<int32_t>(i);
            }
        }
        if (failures.empty())
        {
            failures += AppendPresetsToPlaylist(paths, position, false);
        }
        ++processed;
    }
    if (failures.empty())
    {
        WriteConcertFor(change, failures);
    }
    if (failures.empty() && !whole.Commit())
    {
        failures.push_back(CatalogueFailure(change, mDatabase, whole.Result()));
    }
    if (!failures.empty())
    {
        // The copies made so far are the entries of the tables now that
        // were no stored playlist's.
        std::vector<std::string> copies;
        for (const PlaylistSummary& summary : ListPlaylists())
        {
            for (const PlaylistEntry& entry : GetPlaylistEntries(summary.mIndex))
            {
                if (storedEntries.count(entry.mPath) == 0)
                {
                    copies.push_back(entry.mPath);
                }
            }
        }
        whole.Rollback();
        for (const std::string& copy : copies)
        {
            // Rolled back, a copy of the import has no row: one that has is
            // another's.
            if (PresetKeyOfPath(copy) >= 0)
            {
                continue;
            }
            std::string reason;
            if (!DiscardCopy(copy, &reason))
            {
                failures.NotUndone("Preset " + copy + " not taken back: " + reason);
            }
        }
        for (const std::string& folder : madeFolders)
        {
            std::error_code error;
            fs::remove_all(folder, error);
            if (error)
            {
                failures.NotUndone("The folder " + folder + " made by the change stays (" + error.message() +
                                   ")");
            }
        }
        Refresh();
        RestoreConcertAfterRollback(writes, failures);
        std::string lines;
        for (const std::string& line : failures)
        {
            CLog::GetInstance()->Log("gui", 4, "[Playlist] ", line);
            lines += (lines.empty() ? "" : "; ") + line;
        }
        if (failure != nullptr)
        {
            *failure = lines;
        }
        return 0;
    }
    if (mConcertPanel != nullptr && processed > 0)
    {
        mConcertPanel->SaveProjectAsName("Sonvista 3 Playlists");
    }
    return processed;
}

} // namespace Vantrel::JuceVantrelLib
