#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "PresetBrowser/CatalogueChange.h"
#include "PresetBrowser/FileCopy.h"
#include "PresetBrowser/RowReaders.h"
#include "basictools/xml_tools/XMLWriter.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/XMLTools.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{

// The loaded preset, when it is the renamed entry's, takes the new name and
// stays that file's: the entry stays current and Save writes it.
void FollowRenamedEntry(PresetBrowserController* owner, const std::string& from, const std::string& to,
                        const std::string& name)
{
    if (IPresetManager* manager = owner != nullptr ? owner->GetPresetManager() : nullptr)
    {
        manager->RenameLoadedPreset(from, to, name);
    }
}
constexpr std::size_t kMaxEntryNameLength = 32;
const std::string kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

bool IsAllowedEntryName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxEntryNameLength &&
           name.find_first_not_of(kNameCharacters) == std::string::npos && IsSafeName(name);
}

std::string PlaylistFolderOf(const std::vector<SPlaylistInfo>& playlists, int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= playlists.size())
    {
        return std::string();
    }
    const std::string base = PlaylistController::GetPlaylistFolder();
    return base.empty() ? std::string() : base + playlists[static_cast<std::size_t>(position)].mName;
}
// The concert file's element of the entry with the file oldPath in the
// playlist's folder; null when none, malformed set when an element lacks
// what every one has.
WrapperLib::XmlNode* FindEntryElement(WrapperLib::XmlDocument& document, const std::string& playlist,
                                      const std::string& folder, const std::string& oldPath, bool& malformed)
{
    WrapperLib::XmlNode* root = document.first_node("rootnode");
    for (WrapperLib::XmlNode* node = root != nullptr ? root->first_node("playlist") : nullptr;
         node != nullptr; node = node->next_sibling("playlist"))
    {
        const auto* name = node->first_attribute("name");
        if (name == nullptr)
        {
            malformed = true;
            return nullptr;
        }
        if (std::string(name->value(), name->value_size()) != playlist)
        {
            continue;
        }
        for (WrapperLib::XmlNode* preset = node->first_node("preset"); preset != nullptr;
             preset = preset->next_sibling("preset"))
        {
            if (preset->first_attribute("name") == nullptr || preset->first_attribute("path") == nullptr ||
                preset->first_attribute("index") == nullptr)
            {
                malformed = true;
                return nullptr;
            }
            const std::string path = preset->first_attribute("path")->value();
            if ((fs::path(folder + "/" + path).lexically_normal()) == fs::path(oldPath).lexically_normal())
            {
                return preset;
            }
        }
    }
    return nullptr;
}
} // namespace

void PlaylistController::FollowRenamedPlaylist(const std::string& oldName, const std::string& name,
                                               const std::string& from, const std::string& to, bool loaded)
{
    const auto moved = [&](std::string& path)
    {
        const std::string prefix = from + "/";
        if (!from.empty() && path.compare(0, prefix.size(), prefix) == 0)
        {
            path = to + "/" + path.substr(prefix.size());
        }
    };
    // The rows as the catalogue now holds them: the refresh finds the live
    // entry again under the new name and file.
    bool inside = false;
    for (SPlaylistRow& row : mRows)
    {
        if (row.mIsPlaylist)
        {
            inside = row.mName == oldName;
            if (inside)
            {
                row.mName = name;
                for (SPresetInfo& preset : row.mPresets)
                {
                    moved(preset.mPath);
                }
            }
        }
        else if (inside)
        {
            moved(row.mFilePath);
        }
    }
    for (SPlaylistInfo& playlist : mPlaylists)
    {
        if (playlist.mName == oldName)
        {
            playlist.mName = name;
            for (SPresetInfo& preset : playlist.mPresets)
            {
                moved(preset.mPath);
            }
        }
    }
    // The loaded copy stays the loaded preset, in its new folder.
    IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr;
    if (manager != nullptr && loaded && !from.empty())
    {
        manager->MoveLoadedPresetFolder(from, to);
    }
}

PlaylistFailures PlaylistController::MovePlaylist(const std::string& name, int32_t oldIdx, int32_t newIdx,
                                                  bool refresh)
{
    const std::string change = "Playlist " + name + " not moved";
    // The numbers are read under the write lock that changes them: another
    // instance cannot make or move a playlist in between.
    CatalogueChange stored(mDatabase);
    // The others shift only around the playlist the list showed.
    if (PlaylistKeyOf(oldIdx, name) < 0)
    {
        TellPlaylistsChangedElsewhere();
        return {};
    }
    PlaylistKeyIndexList shifted;
    const auto remember = [&](int32_t idx, RowCallback reader)
    {
        SqlText select("SELECT key_id, idx FROM Playlists WHERE instrument_id = ");
        select.Int(InstrumentId()) << " AND idx = ";
        select.Int(idx);
        mDatabase.execute(select, reader, &shifted);
    };
    if (oldIdx < newIdx)
    {
        for (int32_t i = newIdx; i > oldIdx; --i)
        {
            remember(i, ReadPlaylistShiftDownRow);
        }
    }
    else
    {
        for (int32_t i = newIdx; i < oldIdx; ++i)
        {
            remember(i, ReadPlaylistShiftUpRow);
        }
    }
    SqlText renumber("UPDATE Playlists SET idx = ");
    renumber.Int(newIdx) << " WHERE instrument_id = ";
    renumber.Int(InstrumentId()) << " AND idx = ";
    renumber.Int(oldIdx) << " AND name = ";
    renumber.Text(name);
    stored.Run(renumber);
    for (const auto& [key, idx] : shifted)
    {
        SqlText update("UPDATE Playlists SET idx = ");
        update.Int(idx) << " WHERE instrument_id = ";
        update.Int(InstrumentId()) << " AND key_id = ";
        update.Text(key);
        stored.Run(update);
    }
    PlaylistFailures failures;
    if (!stored.Ok())
    {
        failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
    }
    const int64_t writes = mConcertWrites;
    // The file and the tables agree, or neither changes.
    SaveConcertThenCommit(stored, change, refresh, failures);
    if (!failures.empty())
    {
        RollBackWithConcert(stored, refresh, writes, failures);
    }
    return failures;
}

PlaylistFailures PlaylistController::MoveEntryRow(int32_t source, int32_t target)
{
    const int32_t sourcePlaylist = GetPlaylistOfRow(source);
    int32_t targetPlaylist = GetPlaylistOfRow(target);
    if (target >= 0 && target == PlaylistRowIndex(targetPlaylist))
    {
        --targetPlaylist;
    }
    // A target past the rows is the end of the last playlist, the entry's own
    // one included; there is no playlist after it to move the entry into.
    if (target >= static_cast<int32_t>(mRows.size()) &&
        targetPlaylist == static_cast<int32_t>(mPlaylists.size()))
    {
        --targetPlaylist;
    }
    if (sourcePlaylist < 0 || targetPlaylist < 0 || ShownPlaylistKey(sourcePlaylist) < 0 ||
        (targetPlaylist != sourcePlaylist && ShownPlaylistKey(targetPlaylist) < 0))
    {
        return {};
    }
    const auto rows = static_cast<int32_t>(mRows.size());
    const std::string entryPath =
        source >= 0 && source < rows ? mRows[static_cast<std::size_t>(source)].mFilePath : std::string();
    const std::string change = "Preset " + entryPath + " not moved";
    // Both playlists' slots and the copy's row together, or none.
    const int64_t writes = mConcertWrites;
    CatalogueChange stored(mDatabase);
    if (!stored.Ok())
    {
        Refresh();
        return {CatalogueFailure(change, mDatabase, stored.Result())};
    }
    // The entries are written back from the rows: another instance may have
    // renamed, added or removed one since they were read, which writing them
    // would undo.
    if (!ShownEntriesStored(sourcePlaylist) ||
        (targetPlaylist != sourcePlaylist && !ShownEntriesStored(targetPlaylist)))
    {
        stored.Rollback();
        TellPlaylistsChangedElsewhere();
        return {};
    }
    // The rows are reordered before the change is kept: refused, the
    // refreshes find the live entry by what it was, not by its row.
    LiveEntryHold hold(*this);
    PlaylistFailures failures;
    const auto collect = [&](const PlaylistFailures& more)
    {
        for (const std::string& failure : more)
        {
            failures.push_back(change + ": " + failure);
        }
    };
    bool moved = true;
    // The copy's folder in both places until the change is kept.
    std::string oldCopyFolder;
    std::string newCopyFolder;
    if (sourcePlaylist == targetPlaylist)
    {
        if (source >= 0 && source < rows && source != target)
        {
            const SPlaylistRow row = mRows[static_cast<std::size_t>(source)];
            mRows.erase(mRows.begin() + source);
            const int32_t at = source > target ? target : target - 1;
            mRows.insert(mRows.begin() + std::min<int32_t>(at, static_cast<int32_t>(mRows.size())), row);
        }
        collect(RewritePlaylistEntries(sourcePlaylist));
    }
    else if (source >= 0 && source < rows && !mRows[static_cast<std::size_t>(source)].mIsPlaylist)
    {
        // A full target refuses the entry before the source lets it go.
        const int32_t targetRow = PlaylistRowIndex(targetPlaylist);
        const int32_t afterTarget = PlaylistRowIndex(targetPlaylist + 1);
        const int32_t targetEntries = (afterTarget >= 0 ? afterTarget : rows) - targetRow - 1;
        if (targetRow >= 0 &&
            !FitsInSlots(mRows[static_cast<std::size_t>(targetRow)].mName,
                         static_cast<std::size_t>(targetEntries) + 1, "moving an entry into it"))
        {
            return {change + ": the playlist " + mRows[static_cast<std::size_t>(targetRow)].mName +
                    " is full"};
        }
        SPlaylistRow row = mRows[static_cast<std::size_t>(source)];
        mRows.erase(mRows.begin() + source);
        // The concert file is written once, with the entry in its new
        // playlist: a stop between two writes would lose it from both.
        collect(RewritePlaylistEntries(sourcePlaylist, false));
        int32_t at = source < target ? target - 1 : target;
        if (at >= static_cast<int32_t>(mRows.size()))
        {
            at = static_cast<int32_t>(mRows.size());
        }
        const std::string oldPrefix = PlaylistFolderOf(mPlaylists, sourcePlaylist) + "/";
        const std::string newFolder = PlaylistFolderOf(mPlaylists, targetPlaylist);
        const std::string newPrefix = newFolder + "/";
        if (failures.empty() && oldPrefix.size() > 1 && newFolder.size() > 0 &&
            row.mFilePath.rfind(oldPrefix, 0) == 0)
        {
            const fs::path copyFolder = fs::path(row.mFilePath).parent_path().parent_path().parent_path();
            const std::string newPath = newPrefix + row.mFilePath.substr(oldPrefix.size());
            if (IsFolderInside(copyFolder.string(), GetPlaylistFolder()) &&
                !GetPlaylistFolder(mPlaylists[static_cast<std::size_t>(targetPlaylist)].mName).empty() &&
                CopyPathRecursively(copyFolder.string(), newFolder))
            {
                oldCopyFolder = copyFolder.string();
                newCopyFolder = newPrefix + copyFolder.filename().string();
                SqlText update("UPDATE Preset_Id SET file_path = ");
                update.Text(newPath) << " WHERE file_path = ";
                update.Text(row.mFilePath);
                if (!stored.Run(update))
                {
                    failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
                }
                row.mFilePath = newPath;
            }
            else
            {
                // The copy stays where it was, and so does its entry.
                moved = false;
                std::error_code error;
                const std::string partial = newPrefix + copyFolder.filename().string();
                failures.push_back(change + ": " + copyFolder.string() + " could not be copied to " +
                                   newFolder + " (" + WriteReason(newFolder) + ")");
                fs::remove_all(partial, error);
                if (error)
                {
                    failures.NotUndone("The copy " + partial + " made by the change stays (" +
                                       error.message() + ")");
                }
            }
        }
        if (moved && failures.empty())
        {
            const int32_t playlistRow = PlaylistRowIndex(targetPlaylist);
            row.mPosition = at - playlistRow;
            row.mPlaylistIndex = targetPlaylist;
            mRows.insert(mRows.begin() + at, row);
            collect(RewritePlaylistEntries(targetPlaylist));
        }
    }
    if (failures.empty() && !stored.Commit())
    {
        failures.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
    }
    std::error_code error;
    if (!failures.empty())
    {
        // Back as it was: the copy in its old folder, the tables, the rows
        // and the file.
        if (!newCopyFolder.empty())
        {
            fs::remove_all(newCopyFolder, error);
            if (error)
            {
                failures.NotUndone("The copy " + newCopyFolder + " made by the change stays (" +
                                   error.message() + ")");
            }
        }
        RollBackWithConcert(stored, true, writes, failures);
        return failures;
    }
    if (!oldCopyFolder.empty())
    {
        // The loaded copy stays the loaded preset, in the other playlist.
        if (IPresetManager* manager = mOwner != nullptr ? mOwner->GetPresetManager() : nullptr)
        {
            manager->MoveLoadedPresetFolder(oldCopyFolder, newCopyFolder);
        }
        fs::remove_all(oldCopyFolder, error);
        if (error)
        {
            CLog::GetInstance()->Log("gui", 3, "[Playlist] The moved copy's old folder ", oldCopyFolder,
                                     " stays: ", error.message());
        }
    }
    // Kept: the live entry follows its row, into the other playlist too.
    hold.Release();
    if (moved && mCurrentEntry >= 0)
    {
        if (mCurrentEntry == source)
        {
            mCurrentEntry = source < target ? target - 1 : target;
        }
        else if (source < mCurrentEntry && mCurrentEntry < target)
        {
            --mCurrentEntry;
        }
        else if (target <= mCurrentEntry && mCurrentEntry < source)
        {
            ++mCurrentEntry;
        }
    }
    Refresh();
    return {};
}

bool PlaylistController::RenamePreset(int32_t position, int32_t slot, const std::string& newName,
                                      PlaylistFailures* failures)
{
    if (position < 0 || slot < 0 || !IsAllowedEntryName(newName) ||
        static_cast<std::size_t>(position) >= mPlaylists.size())
    {
        return false;
    }
    const std::string playlist = mPlaylists[static_cast<std::size_t>(position)].mName;
    const int32_t playlistRow = PlaylistRowIndex(position);
    const int32_t entryRow = playlistRow + slot + 1;
    if (playlistRow < 0 || entryRow >= static_cast<int32_t>(mRows.size()) ||
        mRows[static_cast<std::size_t>(entryRow)].mIsPlaylist || ShownPlaylistKey(position) < 0)
    {
        return false;
    }
    const std::string oldPath = mRows[static_cast<std::size_t>(entryRow)].mFilePath;
    const std::string folder = PlaylistFolderOf(mPlaylists, position);
    const std::string conf = GetPlaylistConfFile();
    const std::string change = "Preset " + oldPath + " not renamed to " + newName;
    const auto fail = [failures](const std::string& line)
    {
        if (failures != nullptr)
        {
            failures->push_back(line);
        }
        return false;
    };
    if (folder.empty() || conf.empty())
    {
        return fail(change + ": there is no concert file to write (no per-user folder)");
    }

    // Read, changed and written under the catalogue's write lock and then
    // the folder lock, in the order every concert write takes them: what
    // another instance wrote meanwhile stays.
    CatalogueChange stored(mDatabase);
    if (!stored.Ok())
    {
        return fail(CatalogueFailure(change, mDatabase, stored.Result()));
    }
    std::optional<ConcertFileLock> lock(std::in_place, GetPlaylistFolder());

    // The concert file's element of the entry.
    const std::string unread = change + ": the concert file " + conf + " does not read";
    WrapperLib::XmlDocument document;
    std::string buffer;
    try
    {
        std::error_code error;
        if (fs::file_size(conf, error) > kMaxPlaylistFileSize || error ||
            !ReadXMLFile(conf, document, buffer, false))
        {
            return fail(unread);
        }
    }
    catch (const std::exception&)
    {
        return fail(unread);
    }
    bool malformed = false;
    WrapperLib::XmlNode* element = FindEntryElement(document, playlist, folder, oldPath, malformed);
    if (malformed)
    {
        return fail(unread);
    }
    if (element == nullptr)
    {
        return fail(change + ": the concert file " + conf + " does not hold it");
    }
    const std::string storedPath = element->first_attribute("path")->value();
    const std::string index = element->first_attribute("index")->value();
    const std::size_t slash = storedPath.rfind('/');
    const std::string newRelative =
        (slash == std::string::npos ? std::string() : storedPath.substr(0, slash + 1)) + newName;
    const std::string newPath = fs::path(folder + "/" + newRelative).lexically_normal().string();
    if (!IsFolderInside(fs::path(newPath).parent_path().string(), folder) &&
        fs::path(newPath).parent_path() != fs::path(folder).lexically_normal())
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] Renamed preset outside its playlist: ", newPath);
        return false;
    }

    // Another entry's file may share the folder (a playlist from an archive
    // or a concert file): it is never written over.
    const bool samePath = fs::path(newPath) == fs::path(oldPath).lexically_normal();
    std::error_code status;
    const fs::file_status target = fs::symlink_status(newPath, status);
    if (!samePath && fs::exists(target))
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] Target preset file already exists: ", newPath);
        return fail(change + ": " + newPath + ": a preset file of that name already exists");
    }

    // The new file first: when it cannot be written nothing else changes.
    PresetData preset;
    if (!ReadPresetFile(oldPath, preset, false, false))
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] Cannot read renamed preset ", oldPath);
        return fail(change + ": it could not be read");
    }
    const PresetData original = preset;
    preset.mId.mName = newName;
    preset.mId.mPlaylistPreset = 1;
    preset.mId.mFactory = true;
    std::string reason;
    if (!WritePresetFile(newPath, preset, reason))
    {
        CLog::GetInstance()->Log("gui", 4, "[Playlist] Cannot write renamed preset ", newPath);
        return fail(change + ": the file " + newPath + " could not be written (" + reason + ")");
    }
    // The row and the concert file's element together, then the row kept:
    // what fails takes the file, the row and the concert file back.
    PlaylistFailures lines;
    SqlText update("UPDATE Preset_Id SET name = ");
    update.Text(newName) << ", file_path = ";
    update.Text(newPath) << " WHERE file_path = ";
    update.Text(oldPath);
    if (!stored.Run(update))
    {
        lines.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
    }
    bool saved = false;
    if (lines.empty())
    {
        element->remove_attribute(element->first_attribute("path"));
        element->remove_attribute(element->first_attribute("name"));
        element->remove_attribute(element->first_attribute("index"));
        WrapperLib::AddAttribute(&document, element, "name", newName.c_str());
        WrapperLib::AddAttribute(&document, element, "path", newRelative.c_str());
        WrapperLib::AddAttribute(&document, element, "index", index.c_str());
        try
        {
            saved = WrapperLib::SaveXMLDocument(conf, &document);
        }
        catch (const std::exception&)
        {
            saved = false;
        }
        if (!saved)
        {
            lines.push_back(change + ": the concert file " + conf + " could not be written (" +
                            WriteReason(GetPlaylistFolder()) + ")");
        }
    }
    if (lines.empty() && !stored.Commit())
    {
        lines.push_back(CatalogueFailure(change, mDatabase, stored.Result()));
    }
    if (!lines.empty())
    {
        std::error_code error;
        if (samePath)
        {
            std::string why;
            if (!WritePresetFile(oldPath, original, why))
            {
                lines.NotUndone("The file " + oldPath + " keeps the name " + newName + " (" + why + ")");
            }
        }
        else if (fs::remove(newPath, error), error)
        {
            lines.NotUndone("The file " + newPath + " made by the change stays (" + error.message() + ")");
        }
        stored.Rollback();
        if (saved)
        {
            std::ifstream written(conf, std::ios::binary);
            mSyncedBytes.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
        }
        // The write takes the catalogue's lock and then the folder's, as
        // every other does.
        lock.reset();
        if (saved && !SaveToFile(false))
        {
            lines.NotUndone("The concert file still holds the change, the catalogue does not, until the "
                            "playlists are saved again: " +
                            mConcertFailure);
        }
        if (failures != nullptr)
        {
            *failures += lines;
        }
        return false;
    }
    // This instance's own file now: a later write keeps no backup of it.
    std::ifstream written(conf, std::ios::binary);
    mSyncedBytes.assign(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>());
    lock.reset();
    // Found again by its new file, and still the loaded preset when it was.
    mRows[static_cast<std::size_t>(entryRow)].mFilePath = newPath;
    FollowRenamedEntry(mOwner, oldPath, newPath, newName);
    Refresh();
    SelectPreset(mCurrentEntry);
    if (!samePath)
    {
        mRenameCleanup.Start(oldPath);
    }
    return true;
}

SPlaylistEntry PlaylistController::GetSelectedEntry() const
{
    SPlaylistEntry entry;
    if (mCurrentEntry < 0 || mCurrentEntry >= static_cast<int32_t>(mRows.size()) ||
        mRows[static_cast<std::size_t>(mCurrentEntry)].mIsPlaylist)
    {
        return entry;
    }
    const SPlaylistRow& row = mRows[static_cast<std::size_t>(mCurrentEntry)];
    entry.mNumber = row.mPosition;
    entry.mPath = row.mFilePath;
    const int32_t position = GetPlaylistOfRow(mCurrentEntry);
    if (position >= 0 && static_cast<std::size_t>(position) < mPlaylists.size())
    {
        for (const SPresetInfo& preset : mPlaylists[static_cast<std::size_t>(position)].mPresets)
        {
            if (preset.mPath == row.mFilePath)
            {
                entry.mName = preset.mName;
                break;
            }
        }
    }
    return entry;
}

PlaylistFailures PlaylistController::RemoveSelectedEntry()
{
    const SPlaylistEntry entry = GetSelectedEntry();
    const int32_t position = GetPlaylistOfRow(mCurrentEntry);
    if (entry.mPath.empty() || position < 0 || static_cast<std::size_t>(position) >= mPlaylists.size())
    {
        return {};
    }
    return RemovePresetFromPlaylist(entry.mPath, mPlaylists[static_cast<std::size_t>(position)].mIndex);
}

bool PlaylistController::RenameSelectedEntry(const std::string& name, PlaylistFailures* failures)
{
    if (mCurrentEntry < 0 || mCurrentEntry >= static_cast<int32_t>(mRows.size()))
    {
        // A copy left playing from the concert before, or whose entry is
        // gone: nothing of this concert is named, and the player is told.
        if (failures != nullptr)
        {
            failures->push_back("Not renamed to " + name +
                                ": the preset playing is no entry of a playlist of this concert");
        }
        return false;
    }
    const bool entry = !mRows[static_cast<std::size_t>(mCurrentEntry)].mIsPlaylist;
    return RenamePreset(GetPlaylistOfRow(mCurrentEntry),
                        entry ? mRows[static_cast<std::size_t>(mCurrentEntry)].mPosition : -1, name,
                        failures);
}

} // namespace Vantrel::JuceVantrelLib
