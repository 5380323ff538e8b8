#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A playlist is named by its stored number and its name together: another
// instance on the same catalogue may have deleted, renamed or renumbered
// the playlists since the rows were read, and a number alone would then
// name another playlist.

void PlaylistController::TellPlaylistsChangedElsewhere()
{
    CLog::GetInstance()->Log("gui", 3,
                             "[Playlist] The playlists were changed elsewhere: nothing was changed, the list "
                             "is read again");
    Refresh();
    if (mListView != nullptr)
    {
        NoticeInListView("Action canceled",
                         "The playlists were changed elsewhere, so nothing was changed. The "
                         "list now shows them as they are.");
    }
}

int64_t PlaylistController::ShownPlaylistKey(int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= mPlaylists.size())
    {
        return -1;
    }
    const SPlaylistInfo& shown = mPlaylists[static_cast<std::size_t>(position)];
    const int64_t key = PlaylistKeyOf(shown.mIndex, shown.mName);
    if (key < 0)
    {
        TellPlaylistsChangedElsewhere();
    }
    return key;
}

bool PlaylistController::ShownEntriesStored(int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= mPlaylists.size())
    {
        return false;
    }
    const SPlaylistInfo& playlist = mPlaylists[static_cast<std::size_t>(position)];
    const int64_t key = PlaylistKeyOf(playlist.mIndex, playlist.mName);
    const int32_t playlistRow = PlaylistRowIndex(position);
    if (key < 0 || playlistRow < 0)
    {
        return false;
    }
    std::vector<std::string> shown;
    for (auto i = static_cast<std::size_t>(playlistRow) + 1; i < mRows.size() && !mRows[i].mIsPlaylist; ++i)
    {
        shown.push_back(mRows[i].mFilePath);
    }
    // As the rows are read: entries without a catalogued file are no rows.
    SqlText select(
        "SELECT pi.file_path, pi.name FROM Preset_Playlists pp LEFT JOIN Preset_Id pi ON pi.key_id = "
        "pp.preset_key WHERE pp.playlist_key = ");
    select.Int(key) << " AND pp.preset_key <> -1 ORDER BY pp.idx ASC, pp.key_id ASC";
    std::vector<std::string> stored;
    const int result = mDatabase.executeRows(select,
                                             [&stored](const SqlRow& row)
                                             {
                                                 if (!row.String(0).empty() && !row.String(1).empty())
                                                 {
                                                     stored.push_back(row.String(0));
                                                 }
                                                 return 0;
                                             });
    return result == DatabaseResult::kOk && stored == shown;
}

int64_t PlaylistController::ShownPlaylistKeyOfNumber(int32_t idx)
{
    if (mPlaylists.empty())
    {
        return PlaylistKey(idx);
    }
    const auto shown = std::find_if(mPlaylists.begin(), mPlaylists.end(),
                                    [idx](const SPlaylistInfo& playlist) { return playlist.mIndex == idx; });
    if (shown == mPlaylists.end())
    {
        // A number the rows do not show names no playlist the user chose.
        if (PlaylistKey(idx) >= 0)
        {
            TellPlaylistsChangedElsewhere();
        }
        return -1;
    }
    return ShownPlaylistKey(static_cast<int32_t>(shown - mPlaylists.begin()));
}

int32_t PlaylistController::GetPlaylistNumber(int32_t position) const
{
    return position >= 0 && static_cast<std::size_t>(position) < mPlaylists.size()
               ? mPlaylists[static_cast<std::size_t>(position)].mIndex
               : -1;
}

int32_t PlaylistController::GetNewPlaylistNumber() const
{
    // With gaps in the numbers the count may be a shown playlist's number.
    auto number = static_cast<int32_t>(mPlaylists.size());
    for (int32_t free = 0; IsNumberShown(number); ++free)
    {
        number = free;
    }
    return number;
}

bool PlaylistController::IsNumberShown(int32_t idx) const
{
    return std::any_of(mPlaylists.begin(), mPlaylists.end(),
                       [idx](const SPlaylistInfo& playlist) { return playlist.mIndex == idx; });
}

int32_t PlaylistController::GetPlaylistPosition(const std::string& name) const
{
    const auto shown =
        std::find_if(mPlaylists.begin(), mPlaylists.end(),
                     [&name](const SPlaylistInfo& playlist) { return playlist.mName == name; });
    return shown == mPlaylists.end() ? -1 : static_cast<int32_t>(shown - mPlaylists.begin());
}

bool PlaylistController::RefusePlaylistName(const std::string& name)
{
    if (!IsAllowedPlaylistName(name))
    {
        CLog::GetInstance()->Log("gui", 3, "[Playlist] Playlist name not allowed: ", name);
        ShowListMessage("Action canceled", "Playlist name not allowed");
        return true;
    }
    SqlText same("SELECT key_id FROM Playlists WHERE instrument_id = ");
    same.Int(InstrumentId()) << " AND name = ";
    same.Text(name);
    if (mDatabase.executeToKey(same) != 0)
    {
        ShowListMessage("Action canceled", "Playlists names must be unique");
        return true;
    }
    return false;
}

bool PlaylistController::IsStillNamed(int64_t key, const std::string& oldName, const std::string& name)
{
    SqlText current("SELECT name FROM Playlists WHERE key_id = ");
    current.Int(key);
    std::string stored;
    mDatabase.executeToString(current, stored);
    SqlText same("SELECT key_id FROM Playlists WHERE instrument_id = ");
    same.Int(InstrumentId()) << " AND name = ";
    same.Text(name);
    return stored == oldName && mDatabase.executeToKey(same) == 0;
}

bool PlaylistController::DeleteShownPlaylist(int32_t position, PlaylistFailures& failures)
{
    if (position < 0 || static_cast<std::size_t>(position) >= mPlaylists.size())
    {
        return false;
    }
    const std::string name = mPlaylists[static_cast<std::size_t>(position)].mName;
    const int64_t key = ShownPlaylistKey(position);
    if (key < 0)
    {
        return false;
    }
    failures = DeleteStoredPlaylist(key, name, true);
    return failures.empty();
}

PlaylistFailures PlaylistController::RenameShownPlaylist(int32_t position, const std::string& name)
{
    if (position < 0 || static_cast<std::size_t>(position) >= mPlaylists.size() || name.empty())
    {
        return {};
    }
    const std::string oldName = mPlaylists[static_cast<std::size_t>(position)].mName;
    const int64_t key = ShownPlaylistKey(position);
    if (key < 0 || RefusePlaylistName(name))
    {
        return {};
    }
    const PlaylistFailures failures = RenameStoredPlaylist(key, oldName, name, true);
    Refresh();
    return failures;
}

} // namespace Vantrel::JuceVantrelLib
