/*
 * Moves through a flat list of rows in which each playlist's own row is followed by its entries.
 * mCurrentEntry is the position in play and mBrowsedEntry the one merely highlighted, with -1
 * meaning none. Selecting methods call FollowConcert before they read positions and go through
 * SelectPreset. Browsing methods only move the highlight and show it with ShowBrowsedEntry, until
 * LoadBrowsedEntry selects the browsed row.
 */
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

namespace Vantrel::JuceVantrelLib
{

// Takes 64 bits so that sums such as start + 1 + entry can be checked before they are narrowed to
// a row number.
bool PlaylistController::IsRow(int64_t row) const
{
    return row >= 0 && row < static_cast<int64_t>(mRows.size());
}

bool PlaylistController::IsPresetRow(int64_t row) const
{
    return IsRow(row) && !mRows[static_cast<std::size_t>(row)].mIsPlaylist;
}

int32_t PlaylistController::PlaylistRowOf(int32_t row) const
{
    return PlaylistRowIndex(GetPlaylistOfRow(row));
}

int32_t PlaylistController::LastPlaylistRow() const
{
    return mPlaylists.empty() ? -1 : PlaylistRowIndex(static_cast<int32_t>(mPlaylists.size()) - 1);
}

void PlaylistController::ScrollToRow(int32_t row)
{
    // Stands for the current entry; with no current entry nothing scrolls.
    if (row == -1)
    {
        row = mCurrentEntry;
        if (row == -1)
        {
            return;
        }
    }
    if (!IsRow(row))
    {
        return;
    }
    if (mListView != nullptr && mListView->HasRowComponent(row))
    {
        // A list 400 high with rows of 20 gives a border of 400 / 4 = 100.
        const int32_t rowHeight = mListView->GetRowHeight(row);
        // A row of no height gives no border rather than a division by zero.
        const int32_t border =
            rowHeight > 0 ? static_cast<int32_t>(mListView->GetHeight() / (rowHeight * 0.2)) : 0;
        mListView->AutoScroll(0, mListView->GetRowTop(row), border, 10000);
    }
    if (mLivePanel != nullptr)
    {
        mLivePanel->ScrollToPreset(row);
    }
}

void PlaylistController::SelectNextEntry()
{
    FollowConcert();
    // A tried preset row takes precedence over the current entry, so repeated steps continue from
    // the last attempt.
    int32_t current = IsPresetRow(mTriedEntry) ? mTriedEntry : mCurrentEntry;
    while (current < static_cast<int32_t>(mRows.size()) - 1)
    {
        if (IsPresetRow(current + 1))
        {
            SelectPreset(current + 1);
            return;
        }
        // Steps over a playlist's own row and takes mCurrentEntry along. With playlist rows at 0
        // and 2 and current entry 1, the position moves to 2 and row 3 is then selected.
        mCurrentEntry = ++current;
    }
}

void PlaylistController::SelectPreviousEntry()
{
    FollowConcert();
    int32_t current = IsPresetRow(mTriedEntry) ? mTriedEntry : mCurrentEntry;
    // Mirrors SelectNextEntry. From the first entry below row 0 it moves onto that playlist row
    // and selects nothing.
    while (current > 0 && IsRow(current))
    {
        if (IsPresetRow(current - 1))
        {
            SelectPreset(current - 1);
            return;
        }
        mCurrentEntry = --current;
    }
}

void PlaylistController::SelectNextPlaylist()
{
    FollowConcert();
    const int32_t current = mCurrentEntry;
    const int32_t last = LastPlaylistRow();
    // With no current entry, or from the last playlist, the step wraps to row 1, the first row
    // after the first playlist's own.
    if (mRows.size() >= 2 && (current == -1 || (last >= 0 && current >= last)))
    {
        SelectPreset(1);
        return;
    }
    const int32_t playlist = GetPlaylistOfRow(current);
    if (playlist >= static_cast<int32_t>(mPlaylists.size()))
    {
        return;
    }
    const int32_t next = PlaylistRowIndex(playlist + 1);
    // The row after a playlist's own row is its first entry.
    SelectPreset(next >= 0 ? next + 1 : 0);
}

void PlaylistController::SelectPreviousPlaylist()
{
    FollowConcert();
    const int32_t current = mCurrentEntry;
    if (current == -1)
    {
        SelectPreset(0);
        return;
    }
    const int32_t playlist = GetPlaylistOfRow(current);
    // From the first playlist the step wraps to the last one.
    if (playlist == 0)
    {
        const int32_t last = LastPlaylistRow();
        if (last >= 0)
        {
            SelectPreset(last + 1);
        }
        return;
    }
    const int32_t previous = playlist > 0 ? PlaylistRowIndex(playlist - 1) : -1;
    SelectPreset(previous >= 0 ? previous + 1 : 0);
}

bool PlaylistController::SelectPlaylist(int32_t playlist)
{
    FollowConcert();
    if (playlist < 0 || playlist >= static_cast<int32_t>(mPlaylists.size()))
    {
        return false;
    }
    mCurrentPlaylist = playlist;
    return true;
}

// The entry counts from 0 within mCurrentPlaylist, so entry 0 of a playlist whose own row is 4 is
// row 5. The playlist is opened and scrolled into view even if that row does not exist, and the
// result is then still true.
bool PlaylistController::SelectEntryOfCurrentPlaylist(int32_t entry)
{
    FollowConcert();
    if (entry < 0 || mCurrentPlaylist < 0 || mCurrentPlaylist >= static_cast<int32_t>(mPlaylists.size()))
    {
        return false;
    }
    const int32_t start = PlaylistRowIndex(mCurrentPlaylist);
    const int64_t row = static_cast<int64_t>(start) + 1 + entry;
    if (start >= 0 && IsRow(row))
    {
        SelectPreset(static_cast<int32_t>(row));
    }
    if (mListView != nullptr)
    {
        if (!mListView->IsPlaylistOpen(mCurrentPlaylist))
        {
            mListView->OpenPlaylist(mCurrentPlaylist);
        }
        if (start >= 0 && mListView->HasRowComponent(start))
        {
            const int32_t rowHeight = mListView->GetRowHeight(start);
            const int32_t border =
                rowHeight > 0 ? static_cast<int32_t>(mListView->GetHeight() / (rowHeight * 0.2)) : 0;
            mListView->AutoScroll(0, mListView->GetRowTop(start), border, 10000);
        }
    }
    if (mLivePanel != nullptr && start >= 0)
    {
        mLivePanel->ScrollToPreset(start);
    }
    return true;
}

// Unlike SelectEntryOfCurrentPlaylist, this counts from 1 and uses the playlist that holds the
// current entry, not mCurrentPlaylist.
bool PlaylistController::SelectNthEntryOfCurrentPlaylist(int32_t entry)
{
    FollowConcert();
    if (entry <= 0 || mRows.empty() || mCurrentEntry == -1)
    {
        return false;
    }
    const int32_t start = PlaylistRowOf(mCurrentEntry);
    if (start < 0)
    {
        return false;
    }
    int32_t entries = 0;
    // Counts the entries up to the next playlist row, so a number too large is refused rather than
    // reaching into the next playlist. With the playlist row at 4 and three entries, entry 3 is
    // row 7 and entry 4 fails.
    while (IsPresetRow(static_cast<int64_t>(start) + 1 + entries))
    {
        ++entries;
    }
    const int64_t row = static_cast<int64_t>(start) + entry;
    if (entries < entry || !IsPresetRow(row))
    {
        return false;
    }
    SelectPreset(static_cast<int32_t>(row));
    return true;
}

void PlaylistController::ShowBrowsedEntry()
{
    if (mListView != nullptr)
    {
        // The old highlight is known only to the list view, so it must be removed before the new
        // row is recorded there.
        const int32_t highlighted = mListView->GetHighlightedRow();
        if (highlighted >= 0)
        {
            mListView->UnhighlightRow(highlighted);
        }
        if (mBrowsedEntry != -1)
        {
            mListView->HighlightRow(mBrowsedEntry);
        }
        mListView->SetHighlightedRow(mBrowsedEntry);
    }
    if (mLivePanel != nullptr)
    {
        mLivePanel->SelectPreset(mBrowsedEntry);
    }
}

// Row -1 clears the highlight, and other rows outside the model are ignored. With
// stepOffPlaylistRows a playlist row passes the highlight to the row after it, unless it is the
// last row.
void PlaylistController::SetBrowsedEntry(int32_t row, bool stepOffPlaylistRows)
{
    if (row < -1 || row >= static_cast<int32_t>(mRows.size()))
    {
        return;
    }
    mBrowsedEntry = row;
    if (stepOffPlaylistRows && row >= 0 && row < static_cast<int32_t>(mRows.size()) - 1 &&
        mRows[static_cast<std::size_t>(row)].mIsPlaylist)
    {
        mBrowsedEntry = row + 1;
    }
    ShowBrowsedEntry();
}

void PlaylistController::BrowseNextEntry()
{
    const int32_t next = mBrowsedEntry + 1;
    SetBrowsedEntry(next, true);
    if (IsRow(next))
    {
        // Scrolls to the row directly after the old one, even if the highlight has stepped past it
        // because it belongs to a playlist.
        ScrollToRow(next);
    }
}

void PlaylistController::BrowsePreviousEntry()
{
    const int32_t browsed = mBrowsedEntry;
    if (browsed < 0)
    {
        return;
    }
    int32_t target = browsed - 1;
    if (IsRow(target) && mRows[static_cast<std::size_t>(target)].mIsPlaylist)
    {
        // Skips the playlist row above a first entry: from row 5 with the playlist row at 4, the
        // target is 3. From row 1 the target is -1, which clears the highlight.
        target = browsed - 2;
    }
    mBrowsedEntry = target;
    ShowBrowsedEntry();
    if (IsRow(target))
    {
        ScrollToRow(target);
    }
}

void PlaylistController::BrowseToPlaylistRow(int32_t row, bool stepOntoEntry)
{
    // An empty playlist has no entry behind its row, so the highlight then stays on the playlist
    // row.
    if (row != -1 && stepOntoEntry && IsPresetRow(row + 1))
    {
        ++row;
    }
    mBrowsedEntry = row;
    ShowBrowsedEntry();
}

void PlaylistController::BrowseNextPlaylist(bool stepOntoEntry)
{
    const int32_t last = LastPlaylistRow();
    if (mRows.empty() || (last >= 0 && mBrowsedEntry >= last))
    {
        return;
    }
    const std::string name = GetBrowsedPlaylistName();
    int32_t found = -1;
    for (int32_t r = mBrowsedEntry + 1; r < static_cast<int32_t>(mRows.size()); ++r)
    {
        const SPlaylistRow& row = mRows[static_cast<std::size_t>(r)];
        // Playlists are told apart by name, so a following one with the same name is passed over.
        // If none is found, -1 clears the highlight.
        if (row.mIsPlaylist && row.mName != name)
        {
            found = r;
            break;
        }
    }
    BrowseToPlaylistRow(found, stepOntoEntry);
}

void PlaylistController::BrowsePreviousPlaylist(bool stepOntoEntry)
{
    if (mBrowsedEntry <= 0 || !IsRow(mBrowsedEntry))
    {
        return;
    }
    const std::string name = GetBrowsedPlaylistName();
    int32_t found = -1;
    // The search meets the row of the browsed playlist first and passes it because the name is the
    // same, so it ends at an earlier playlist.
    for (int32_t r = mBrowsedEntry - 1; r >= 0; --r)
    {
        const SPlaylistRow& row = mRows[static_cast<std::size_t>(r)];
        if (row.mIsPlaylist && row.mName != name)
        {
            found = r;
            break;
        }
    }
    BrowseToPlaylistRow(found, stepOntoEntry);
}

void PlaylistController::LoadBrowsedEntry()
{
    FollowConcert();
    // A browsed playlist row, or no browsed row, loads nothing.
    if (IsPresetRow(mBrowsedEntry))
    {
        SelectPreset(mBrowsedEntry);
    }
}

std::string PlaylistController::GetBrowsedPlaylistName() const
{
    if (mBrowsedEntry == -1)
    {
        return {};
    }
    const int32_t start = PlaylistRowOf(mBrowsedEntry);
    return start < 0 ? std::string() : mRows[static_cast<std::size_t>(start)].mName;
}

std::string PlaylistController::GetHighlightedRowText() const
{
    if (mListView == nullptr)
    {
        return {};
    }
    const int32_t highlighted = mListView->GetHighlightedRow();
    return highlighted < 0 ? std::string() : mListView->GetRowText(highlighted);
}

// Returns the playlist name and the file name of the current entry. Both are empty without a valid
// current row.
std::pair<std::string, std::string> PlaylistController::GetCurrentEntryTexts() const
{
    if (!IsRow(mCurrentEntry))
    {
        return {};
    }
    const int32_t start = PlaylistRowOf(mCurrentEntry);
    if (start < 0)
    {
        return {};
    }
    const SPlaylistRow& current = mRows[static_cast<std::size_t>(mCurrentEntry)];
    std::pair<std::string, std::string> texts{mRows[static_cast<std::size_t>(start)].mName, {}};
    if (!current.mIsPlaylist && current.mPosition == -2)
    {
        texts.second = "No preset";
        return texts;
    }
    // mPosition counts from 0 behind the playlist row, hence the added 1. A current playlist row
    // points to itself, fails the next check and leaves the second text empty.
    const int64_t row = current.mIsPlaylist ? start : static_cast<int64_t>(start) + current.mPosition + 1;
    if (IsPresetRow(row))
    {
        const std::string& path = mRows[static_cast<std::size_t>(row)].mFilePath;
        const auto slash = path.rfind('/');
        // Keeps what follows the last slash: "Keys/Soft.x" gives "Soft.x".
        texts.second = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return texts;
}

std::pair<std::string, std::string> PlaylistController::GetCurrentPlaylistTexts() const
{
    if (!IsRow(mCurrentEntry))
    {
        return {"Playlist", "No Playlist"};
    }
    const int32_t start = PlaylistRowOf(mCurrentEntry);
    return {"Playlist", start < 0 ? std::string() : mRows[static_cast<std::size_t>(start)].mName};
}

bool PlaylistController::IsBrowsedEntryPlaylistRow() const
{
    return IsRow(mBrowsedEntry) && mRows[static_cast<std::size_t>(mBrowsedEntry)].mIsPlaylist;
}

// Gives -1 when the selected row is out of range or belongs to a playlist.
int64_t PlaylistController::GetSelectedPresetKey() const
{
    if (!IsPresetRow(mSelectedRow))
    {
        return -1;
    }
    return mRows[static_cast<std::size_t>(mSelectedRow)].mPresetKey;
}

} // namespace Vantrel::JuceVantrelLib
