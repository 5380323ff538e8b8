/*
 * Turns hardware steps and presses into browsing of filters or, in live mode, of playlists.
 * Outside live mode the category buttons and the names of the enabled filter families are
 * flattened into one ordered item list, which is rebuilt for each action. The focus is not stored
 * with that list: it is read back from the category flags, the family highlights or the browsed
 * playlist entry. BrowseFilter moves the focus, ValidateFilter applies the focused item and
 * refreshes the results, and the text methods format what the display shows. Live mode is handled
 * apart in most of these paths and goes to the playlist controller.
 */
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "jucevantrellib/Preset/IPresetManager.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// The families that take one name at a time from the hardware: variations,
// types and packs.
bool IsSingleNameKind(int32_t kind)
{
    return kind == 2 || kind == 3 || kind == 5;
}

int32_t ClampedPosition(int64_t position, std::size_t count)
{
    // The count must be at least 1, since std::clamp needs an upper bound that is not below the
    // lower one. With 5 items, position 12 becomes 4 and -3 becomes 0. The 64-bit input lets a
    // focus and a large step be added without overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(position, 0, static_cast<int64_t>(count) - 1));
}
} // namespace

// Live playlist mode.

void PresetBrowserController::SetLiveMode(bool on)
{
    if (on)
    {
        // Slot 0 stands for the whole preset, so live mode does not start with one part still
        // targeted.
        SetHotswapSlot(0);
    }
    mLiveMode = on;
    if (on)
    {
        // Row -1 asks for the current entry, and nothing scrolls when there is none.
        mPlaylistController->ScrollToRow(-1);
        // Moves on to a playlist entry only if the edited preset carries no playlist preset, so
        // one that does is left in place.
        if (mPresetManager == nullptr || mPresetManager->GetCurrentEditedPreset().mPlaylistPreset == 0)
        {
            mPlaylistController->SelectNextEntry();
        }
        mFilterMode = false;
        if (mPresetManager != nullptr)
        {
            mPresetManager->SetLiveValue(1.0f);
        }
    }
    if (mBrowserView != nullptr)
    {
        if (on)
        {
            mBrowserView->OnLiveStarted();
        }
        else
        {
            mBrowserView->OnLiveStopped();
        }
    }
}

// Makes a playlist current, and SelectPlaylistPresetViaCC then counts its entry from that
// playlist. The two calls are meant to come in this order.
bool PresetBrowserController::SelectPlaylist(int32_t playlist)
{
    RequestPopulation();
    return mPlaylistController->SelectPlaylist(playlist);
}

// The entry counts from 0 within the current playlist. An empty row model is refused before
// anything is selected.
bool PresetBrowserController::SelectPlaylistPresetViaCC(int32_t entry)
{
    RequestPopulation();
    if (mPlaylistController->GetRowModel().empty())
    {
        return false;
    }
    return mPlaylistController->SelectEntryOfCurrentPlaylist(entry);
}

void PresetBrowserController::SelectLivePlaylistEntry(int32_t row)
{
    mPlaylistController->SelectPreset(row);
}

// Modes and the item list.

SHardwareDisplayRecord PresetBrowserController::ActivateFilterMode()
{
    EnsureResults();
    if (mLiveMode)
    {
        mFilterMode = true;
        return {mPlaylistController->GetHighlightedRowText(), mPlaylistController->GetBrowsedPlaylistName(),
                false};
    }
    if (mFilterMode)
    {
        return SelectLastFilterItem();
    }
    mFilterMode = true;
    return BrowseFilter(0);
}

IPresetBrowserController::DisplayLines PresetBrowserController::ActivatePresetMode()
{
    // Cleared in live mode too, where the flag decides whether GetCurrentDisplayText shows the
    // playlist or its entry.
    mFilterMode = false;
    if (mLiveMode)
    {
        return mPlaylistController->GetCurrentEntryTexts();
    }
    return BrowsePreset(0);
}

// The order of this table is the order in which the families follow the category sections on the
// hardware. The kind numbers tell groups apart when stepping and must agree with IsSingleNameKind.
// A disabled family adds no items.
std::vector<std::pair<SmartFilledController*, int32_t>> PresetBrowserController::GetFilterControllers()
{
    std::vector<std::pair<SmartFilledController*, int32_t>> families;
    for (const auto& [family, kind] : std::initializer_list<std::pair<SmartFilledController*, int32_t>>{
             {&mVariations, 2}, {&mTypes, 3}, {&mCharacteristics, 4}, {&mPacks, 5}})
    {
        if (family->IsEnabled())
        {
            families.emplace_back(family, kind);
        }
    }
    return families;
}

std::vector<SHardwareItem> PresetBrowserController::GetFilterSections()
{
    std::vector<SHardwareItem> items;
    for (SCategoryEntry& entry : mCategoryEntries)
    {
        if (entry.mAvailable)
        {
            SHardwareItem item;
            // Points into mCategoryEntries, so an item must not be kept across a change that moves
            // those entries.
            item.mCategory = &entry;
            // The entry with id 0 gets a kind of its own and so forms a separate group for
            // SelectNextFilterGroup and SelectPreviousFilterGroup.
            item.mKind = entry.mId == 0 ? 0 : 1;
            items.push_back(item);
        }
    }
    return items;
}

// Lists only rows that have a component and are visible. mIndex holds the row number in the full
// model, which differs from the item's place in this list once rows are hidden. Without a list
// view the result is empty.
std::vector<SHardwareItem> PresetBrowserController::GetLivePlaylistItems()
{
    std::vector<SHardwareItem> items;
    IPlaylistListView* view = mPlaylistController->GetListView();
    if (view == nullptr)
    {
        return items;
    }
    const int32_t rows = static_cast<int32_t>(mPlaylistController->GetRowModel().size());
    for (int32_t row = 0; row < rows; ++row)
    {
        if (view->HasRowComponent(row) && view->IsRowVisible(row))
        {
            SHardwareItem item;
            item.mPlaylist = mPlaylistController.get();
            item.mIndex = row;
            item.mKind = 8;
            items.push_back(item);
        }
    }
    return items;
}

// Builds the list every navigation method works on: visible playlist rows in live mode, otherwise
// category sections followed by filter names. With allNames each family gives all its names,
// without it only the browsable ones. focused is a position in the returned list and is 0 when
// nothing has the focus, even if the list is empty, so callers must check for that before
// indexing.
std::vector<SHardwareItem> PresetBrowserController::BuildHardwareItems(bool allNames, int32_t& focused)
{
    focused = 0;
    std::vector<SHardwareItem> items;
    if (mLiveMode)
    {
        items = GetLivePlaylistItems();
        if (mPlaylistController->GetListView() != nullptr)
        {
            for (std::size_t i = 0; i < items.size(); ++i)
            {
                // Translates a row number into a list position. With rows 0, 3 and 4 visible and
                // row 3 browsed, focused becomes 1.
                if (items[i].mIndex == mPlaylistController->GetBrowsedEntry())
                {
                    focused = static_cast<int32_t>(i);
                }
            }
        }
        return items;
    }
    items = GetFilterSections();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        if (items[i].mCategory != nullptr && items[i].mCategory->mHardwareFocus)
        {
            focused = static_cast<int32_t>(i);
        }
    }
    for (const auto& [family, kind] : GetFilterControllers())
    {
        std::vector<int32_t> indices;
        if (allNames)
        {
            for (std::size_t i = 0; i < family->GetNames().size(); ++i)
            {
                indices.push_back(static_cast<int32_t>(i));
            }
        }
        else
        {
            indices = family->GetBrowsableIndices();
        }
        const int32_t highlighted = family->GetHighlightedIndex();
        for (int32_t index : indices)
        {
            // The highlighted name may be missing from the browsable indices, so the first one at
            // or after it takes the focus: highlight 4 among 1, 3 and 6 focuses 6. Testing focused
            // against 0 keeps the first match and lets a focused category beyond position 0 win.
            if (highlighted >= 0 && focused == 0 && index >= highlighted)
            {
                focused = static_cast<int32_t>(items.size());
            }
            SHardwareItem item;
            item.mFamily = family;
            item.mIndex = index;
            item.mKind = kind;
            items.push_back(item);
        }
    }
    return items;
}

// Exactly which pointer of the item is set decides how focus is shown, tested in the order family,
// category, playlist. The focus is written to the owner of the item, where BuildHardwareItems
// finds it on the next call.
void PresetBrowserController::FocusHardwareItem(const SHardwareItem& item)
{
    if (item.mFamily != nullptr)
    {
        item.mFamily->SetHighlightedIndex(item.mIndex);
    }
    else if (item.mCategory != nullptr)
    {
        // Set even without a button, so the focus can be found again when no view exists.
        item.mCategory->mHardwareFocus = true;
        if (ICategoryButton* button = item.mCategory->mButton)
        {
            button->SetHoverLook(true);
            button->SendMouseEnter();
            button->Repaint();
        }
    }
    else if (item.mPlaylist != nullptr)
    {
        // SetBrowsedEntry takes -1 as a request to clear, so the range check makes sure that
        // focusing sets a real row. Passing false lets a playlist's own row be browsed rather than
        // skipped.
        if (item.mIndex >= 0 && item.mIndex < static_cast<int32_t>(item.mPlaylist->GetRowModel().size()))
        {
            item.mPlaylist->SetBrowsedEntry(item.mIndex, false);
        }
        item.mPlaylist->ScrollToRow(item.mIndex);
    }
}

// For a family or a playlist this clears the one highlight of the whole owner, whatever index the
// item holds. It must therefore run before the new item is focused, or it would wipe the new
// highlight as well.
void PresetBrowserController::UnfocusHardwareItem(const SHardwareItem& item)
{
    if (item.mFamily != nullptr)
    {
        item.mFamily->SetHighlightedIndex(-1);
    }
    else if (item.mCategory != nullptr)
    {
        item.mCategory->mHardwareFocus = false;
        if (ICategoryButton* button = item.mCategory->mButton)
        {
            button->SetHoverLook(false);
            button->SendMouseExit();
            button->Repaint();
        }
    }
    else if (item.mPlaylist != nullptr)
    {
        item.mPlaylist->SetBrowsedEntry(-1, false);
    }
}

// Performs the press on the item itself. For a category other than id 0 only the hover look
// changes here; ValidateFilter then makes the switch through SetInstrumentCategory.
void PresetBrowserController::ActivateHardwareItem(const SHardwareItem& item)
{
    if (item.mFamily != nullptr)
    {
        item.mFamily->ToggleHighlightedName();
    }
    else if (item.mCategory != nullptr)
    {
        if (ICategoryButton* button = item.mCategory->mButton)
        {
            if (item.mCategory->mId == 0)
            {
                // Switching off and on again leaves this button on whatever state it had, so
                // pressing it twice does not turn it off.
                button->SetToggleState(false);
                button->SetToggleState(true);
            }
            button->SetHoverLook(false);
            button->Repaint();
        }
    }
    else if (item.mPlaylist != nullptr)
    {
        item.mPlaylist->SelectPreset(item.mIndex);
    }
}

// Families alone have an active state, so categories and playlists pass through unchanged.
void PresetBrowserController::SetHardwareItemActive(const SHardwareItem& item, bool active)
{
    if (item.mFamily != nullptr)
    {
        item.mFamily->SetActive(active);
    }
}

// A family's value comes from its highlighted index and not from the item's own index. The item
// has to be focused before the call if its own name is to be shown.
SHardwareDisplayRecord PresetBrowserController::GetHardwareItemDisplay(const SHardwareItem& item)
{
    SHardwareDisplayRecord record;
    if (item.mFamily != nullptr)
    {
        const SmartFilledController& family = *item.mFamily;
        record.mTitle = family.GetTitle();
        const int32_t index = family.GetHighlightedIndex();
        // Without a valid highlight the record keeps the family title, with an empty value and no
        // mark.
        if (index >= 0 && static_cast<std::size_t>(index) < family.GetNames().size())
        {
            record.mValue = family.GetNames()[static_cast<std::size_t>(index)];
            record.mMarked = family.IsSelected(record.mValue);
        }
    }
    else if (item.mCategory != nullptr)
    {
        record.mTitle = item.mCategory->mTitle;
        record.mValue = item.mCategory->mValue;
        record.mMarked = item.mCategory->mButton != nullptr && item.mCategory->mButton->GetToggleState();
    }
    else if (item.mPlaylist != nullptr)
    {
        PlaylistController& playlists = *item.mPlaylist;
        // On a playlist's own row the name is the value under a fixed title. On an entry the name
        // moves up to the title and the entry text becomes the value.
        if (playlists.IsBrowsedEntryPlaylistRow())
        {
            record.mTitle = "Playlist";
            IPlaylistListView* view = playlists.GetListView();
            if (view != nullptr && view->HasRowComponent(view->GetHighlightedRow()))
            {
                record.mValue = playlists.GetBrowsedPlaylistName();
            }
        }
        else
        {
            record.mTitle = playlists.GetBrowsedPlaylistName();
            record.mValue = playlists.GetHighlightedRowText();
        }
        record.mMarked = playlists.GetBrowsedEntry() == playlists.GetCurrentEntry();
    }
    return record;
}

// Gives the top of the item as its own view reports it, or 0 when that view or row is missing. A
// playlist item yields the top of the whole list, not of its row.
int32_t PresetBrowserController::GetHardwareItemOffset(const SHardwareItem& item) const
{
    if (item.mFamily != nullptr)
    {
        const IFilterFamilyView* view = item.mFamily->GetComponent();
        return view != nullptr && view->HasRow(item.mIndex) ? view->GetRowTop(item.mIndex) : 0;
    }
    if (item.mCategory != nullptr)
    {
        return item.mCategory->mButton != nullptr ? item.mCategory->mButton->GetTop() : 0;
    }
    const IPlaylistListView* view = item.mPlaylist != nullptr ? item.mPlaylist->GetListView() : nullptr;
    return view != nullptr ? view->GetTop() : 0;
}

int32_t PresetBrowserController::GetHardwareItemHeight(const SHardwareItem& item) const
{
    if (item.mFamily != nullptr)
    {
        const IFilterFamilyView* view = item.mFamily->GetComponent();
        // The cast drops the fraction: a row height of 18 at zoom 1.25 is 22.5 and gives 22.
        return view != nullptr ? static_cast<int32_t>(view->GetRowHeight() * view->GetZoomFactor()) : 0;
    }
    if (item.mCategory != nullptr)
    {
        return item.mCategory->mButton != nullptr ? item.mCategory->mButton->GetHeight() : 0;
    }
    const IPlaylistListView* view = item.mPlaylist != nullptr ? item.mPlaylist->GetListView() : nullptr;
    return view != nullptr ? view->GetHeight() : 0;
}

// Returns false and leaves screenY untouched when the item has no view, in which case
// ScrollFilterPanelToItem goes by the plain offset.
bool PresetBrowserController::GetHardwareItemScreenY(const SHardwareItem& item, int32_t& screenY) const
{
    if (item.mFamily != nullptr && item.mFamily->GetComponent() != nullptr)
    {
        screenY = item.mFamily->GetComponent()->GetScreenY();
        return true;
    }
    if (item.mCategory != nullptr && item.mCategory->mButton != nullptr)
    {
        screenY = item.mCategory->mButton->GetScreenY();
        return true;
    }
    if (item.mPlaylist != nullptr && item.mPlaylist->GetListView() != nullptr)
    {
        screenY = item.mPlaylist->GetListView()->GetScreenY();
        return true;
    }
    return false;
}

void PresetBrowserController::ScrollFilterPanelToItem(const SHardwareItem& item)
{
    if (mBrowserView == nullptr || !mBrowserView->HasFilterPanel())
    {
        return;
    }
    int32_t y = GetHardwareItemOffset(item);
    int32_t screenY = 0;
    if (mBrowserView->HasFilterPanelContent() && GetHardwareItemScreenY(item, screenY))
    {
        // Moves the offset from the item's view into the panel content. A family row at 40 in a
        // view at screen position 500, with the content at 300, ends up at 40 + 200 = 240.
        y += screenY - mBrowserView->GetFilterPanelContentScreenY();
    }
    // Twice the item height is passed as the border, so it grows with the zoomed row height.
    mBrowserView->AutoScrollFilterPanel(0, y, 2 * GetHardwareItemHeight(item), 10000);
}

void PresetBrowserController::RefreshResults()
{
    filterResultList(true, true);
}

// Navigation.

SHardwareDisplayRecord PresetBrowserController::BrowseFilter(int32_t step)
{
    EnsureResults();
    if (mLiveMode)
    {
        PlaylistController& playlists = *mPlaylistController;
        if (step > 0)
        {
            playlists.BrowseNextPlaylist(true);
        }
        else if (step < 0)
        {
            playlists.BrowsePreviousPlaylist(true);
        }
        const int32_t browsed = playlists.GetBrowsedEntry();
        // Browsing can end with no browsed entry, and ScrollToRow would read -1 as the current
        // entry, so the row is checked first.
        if (step != 0 && browsed >= 0 && browsed < static_cast<int32_t>(playlists.GetRowModel().size()))
        {
            playlists.ScrollToRow(browsed);
        }
        return {playlists.GetHighlightedRowText(), playlists.GetBrowsedPlaylistName(), false};
    }
    // While the toolbar's popup is open the focus stays where it is and the record is empty.
    if (mPresetToolbar != nullptr && mPresetToolbar->IsPopupShowing())
    {
        return {};
    }
    int32_t focused = 0;
    const std::vector<SHardwareItem> items = BuildHardwareItems(true, focused);
    if (items.empty())
    {
        return {};
    }
    // The old position is already held in focused, so the state it was read from can now be
    // cleared. Clearing every item first leaves a single focus afterwards.
    for (const SHardwareItem& item : items)
    {
        UnfocusHardwareItem(item);
    }
    // The old item is deactivated before the target is activated. When both belong to the same
    // family, the reverse order would leave that family inactive.
    SetHardwareItemActive(items[static_cast<std::size_t>(focused)], false);
    // Clamping stops at both ends without wrapping: focus 3 with step -5 lands on 0.
    const SHardwareItem& target =
        items[static_cast<std::size_t>(ClampedPosition(static_cast<int64_t>(focused) + step, items.size()))];
    FocusHardwareItem(target);
    SetHardwareItemActive(target, true);
    ScrollFilterPanelToItem(target);
    return GetHardwareItemDisplay(target);
}

// Computes the distance to the first item of another kind and hands it to BrowseFilter. With kinds
// 0, 1, 1, 2, 2 and focus 1, the step is 2 and position 3 gets the focus. In the last group the
// step stays 0. An empty list is not indexed, because the loop starts at 1.
SHardwareDisplayRecord PresetBrowserController::SelectNextFilterGroup()
{
    int32_t focused = 0;
    const std::vector<SHardwareItem> items = BuildHardwareItems(true, focused);
    int32_t step = 0;
    for (std::size_t i = static_cast<std::size_t>(focused) + 1; i < items.size(); ++i)
    {
        if (items[i].mKind != items[static_cast<std::size_t>(focused)].mKind)
        {
            step = static_cast<int32_t>(i) - focused;
            break;
        }
    }
    return BrowseFilter(step);
}

// Lands on the first item of the preceding group, not on its last. From within the first group the
// step is 0 and the focus does not move.
SHardwareDisplayRecord PresetBrowserController::SelectPreviousFilterGroup()
{
    int32_t focused = 0;
    const std::vector<SHardwareItem> items = BuildHardwareItems(true, focused);
    int32_t step = 0;
    if (!items.empty())
    {
        // Walks back while the neighbour has the same kind, which works because items of one kind
        // lie next to each other.
        auto groupStart = [&items](int32_t position)
        {
            const int32_t kind = items[static_cast<std::size_t>(position)].mKind;
            while (position > 0 && items[static_cast<std::size_t>(position) - 1].mKind == kind)
            {
                --position;
            }
            return position;
        };
        const int32_t start = groupStart(focused);
        if (start > 0)
        {
            // With kinds 0, 1, 1, 2, 2 and focus 4, the own group starts at 3 and the one before
            // it at 1, so the step is 1 - 4 = -3.
            step = groupStart(start - 1) - focused;
        }
    }
    return BrowseFilter(step);
}

SHardwareDisplayRecord PresetBrowserController::SelectLastFilterItem()
{
    int32_t focused = 0;
    const std::size_t count = BuildHardwareItems(true, focused).size();
    // A step as large as the list goes past its end from any focus, and BrowseFilter clamps it to
    // the last item. The cap keeps the count within the 32-bit step.
    return BrowseFilter(static_cast<int32_t>(std::min<std::size_t>(count, 1u << 30)));
}

// Applies the focused item on a press, while a release only reports it. The returned record is
// prepared before the change and adjusted by hand, except where the focus moves on to a filter
// name and that name is reported instead.
SHardwareDisplayRecord PresetBrowserController::ValidateFilter(bool pressed)
{
    PlaylistController& playlists = *mPlaylistController;
    if (mLiveMode)
    {
        const int32_t browsed = playlists.GetBrowsedEntry();
        const auto& rows = playlists.GetRowModel();
        // A playlist's own row holds no preset, so validating it only returns the texts.
        if (browsed >= 0 && browsed < static_cast<int32_t>(rows.size()) &&
            !rows[static_cast<std::size_t>(browsed)].mIsPlaylist)
        {
            playlists.SelectPreset(browsed);
        }
        return {playlists.GetHighlightedRowText(), playlists.GetBrowsedPlaylistName(), false};
    }
    int32_t focused = 0;
    // Only browsable names are listed here, so a highlight on another name resolves to the next
    // browsable one in that family. The check below also covers an empty list.
    const std::vector<SHardwareItem> items = BuildHardwareItems(false, focused);
    if (focused < 0 || static_cast<std::size_t>(focused) >= items.size())
    {
        return {};
    }
    const SHardwareItem item = items[static_cast<std::size_t>(focused)];
    SHardwareDisplayRecord record = GetHardwareItemDisplay(item);
    if (!pressed)
    {
        return record;
    }
    // Flipped ahead of the toggle, so the record already shows the state after the press.
    record.mMarked = !record.mMarked;
    // A newly marked name replaces the old one in these families: with "Bass" selected, pressing
    // "Lead" clears "Bass" before "Lead" is toggled on. When a name is being unmarked, nothing is
    // cleared, as the toggle would otherwise select it again. Kind 4 is left out, so its names can
    // add up.
    if (record.mMarked && item.mFamily != nullptr && IsSingleNameKind(item.mKind))
    {
        item.mFamily->ClearSelection(false);
    }
    ActivateHardwareItem(item);
    // Activating a category button removes its hover look, so the focus is put back afterwards.
    FocusHardwareItem(item);
    RefreshResults();
    if (item.mCategory != nullptr)
    {
        // Choosing the entry with id 0 also drops the search text and the pack selection, which
        // the other categories keep.
        if (item.mCategory->mId == 0)
        {
            mResultQuery.mSearchText.clear();
            mPacks.ClearSelection(false);
        }
        // Unmarking a category falls back to category 0.
        SetInstrumentCategory(record.mMarked ? static_cast<uint32_t>(item.mCategory->mId) : 0u);
        // After a category is chosen the focus moves on to the first filter name behind it. The
        // list is built again because the items before the change may no longer match. If no
        // family item follows, the focus stays and the category's record is returned.
        if (record.mMarked && focused != 0)
        {
            int32_t refocused = 0;
            const std::vector<SHardwareItem> again = BuildHardwareItems(false, refocused);
            for (std::size_t i = static_cast<std::size_t>(refocused) + 1; i < again.size(); ++i)
            {
                if (again[i].mFamily != nullptr)
                {
                    UnfocusHardwareItem(again[static_cast<std::size_t>(refocused)]);
                    FocusHardwareItem(again[i]);
                    return GetHardwareItemDisplay(again[i]);
                }
            }
        }
    }
    return record;
}

// Unfocuses every listed item, since the focus may sit on a category flag, a family highlight or
// the browsed playlist entry.
void PresetBrowserController::ClearHardwareFocus()
{
    int32_t focused = 0;
    for (const SHardwareItem& item : BuildHardwareItems(false, focused))
    {
        UnfocusHardwareItem(item);
    }
}

// Commands.

void PresetBrowserController::LoadBrowsedPreset()
{
    EnsureResults();
    if (mPresetToolbar != nullptr && mPresetToolbar->IsPopupShowing())
    {
        return;
    }
    if (mLiveMode)
    {
        mPlaylistController->LoadBrowsedEntry();
        return;
    }
    // Outside live mode nothing is loaded before this returns; timer 1 is started with an interval
    // of 100 instead.
    startTimer(1, 100);
}

// Maps a hardware button to a ready-made filter. In live mode the button picks an entry of the
// current playlist, counted from 1, so button 0 is refused. Otherwise the result is true for any
// number, and one outside the table only resets the filters.
bool PresetBrowserController::SelectHardwareCategory(int32_t button)
{
    if (mLiveMode)
    {
        return button >= 1 && mPlaylistController->SelectNthEntryOfCurrentPlaylist(button);
    }
    struct SButton
    {
        uint32_t mCategory;
        SmartFilledController* mFamily;
        std::vector<std::string> mNames;
    };
    // The position in the table is the button number: button 5 selects category 1 with the type
    // "Bass". A row without a family sets the category alone. A row with a family but no names, as
    // for button 3, activates that family with nothing selected.
    const SButton buttons[] = {
        {0, nullptr, {}},
        {2, &mVariations, {"Piano Upright", "Piano Grand"}},
        {2, &mVariations, {"Pluckord", "Podium", "Darodezo", "Merrowin"}},
        {3, &mVariations, {}},
        {1, &mTypes, {"Pad", "Strings"}},
        {1, &mTypes, {"Bass"}},
        {1, &mTypes, {"Lead"}},
        {1, &mTypes, {"Sequence"}},
        {1, &mTypes, {"Keys"}},
        {4, nullptr, {}},
    };
    // Search, packs and sorting are reset before the choice, so the result of a button does not
    // depend on earlier filtering. The columns are set here and the view's search bar and header
    // are brought in line below.
    mPacks.ClearSelection(false);
    mResultQuery.mSearchText.clear();
    mResultQuery.mSoundDesignFilter.clear();
    mResultQuery.mPrimaryColumn = 6;
    mResultQuery.mPrimaryDescending = false;
    mResultQuery.mSecondaryColumn = 2;
    mResultQuery.mSecondaryDescending = false;
    if (mBrowserView != nullptr)
    {
        mBrowserView->ClearSearchBar();
        mBrowserView->ResetResultListHeader();
    }
    ClearAllFilters(false);
    if (button >= 0 && button < static_cast<int32_t>(std::size(buttons)))
    {
        const SButton& chosen = buttons[button];
        SetInstrumentCategory(chosen.mCategory);
        if (chosen.mFamily != nullptr)
        {
            chosen.mFamily->SetActive(true);
            // Any remaining selection is removed before the button's names are set, so only those
            // names filter the list.
            chosen.mFamily->ClearSelection(false);
            chosen.mFamily->SetSelectedItems(chosen.mNames, false);
        }
    }
    // Runs once, after category and names are all in place. LoadResultAtIndex must come later,
    // because its index refers to the filtered list.
    filterResultList(true, true);
    // Under category 0, as after button 0, the list is shown without loading a preset.
    if (mInstrumentCategory != 0)
    {
        LoadResultAtIndex(0);
    }
    return true;
}

bool PresetBrowserController::SelectMultiFilter(bool on)
{
    SetInstrumentCategory(on ? 4u : 0u);
    return true;
}

// Targets the whole preset or one of its two parts and returns the display text for it. False
// means that the request does not apply, and text is then left alone. Without a preset manager the
// call succeeds, also without setting text.
bool PresetBrowserController::SelectPartOrLive(int32_t part, std::string& text)
{
    if (mPresetManager == nullptr)
    {
        return true;
    }
    if (part < 0 || part > 2)
    {
        return false;
    }
    const PresetDataId& current = mPresetManager->GetCurrentEditedPreset();
    // A nonzero mode marks a preset made of parts; the branches after this block deal with a
    // single preset.
    if (current.mMode != 0)
    {
        if (part == 0)
        {
            SetHotswapSlot(0);
            text = GetHardwareDisplayText(0);
            return true;
        }
        const std::vector<PresetDataId>& parts = mPresetManager->GetEditedPresetChildren();
        // In live mode a second part without an instrument cannot be targeted.
        if (mLiveMode && parts.size() == 2 && part == 2 && parts[1].mInstrumentId == 0)
        {
            return false;
        }
        // The slot has to be set before the text is built, because GetDisplayTitle takes its
        // "Part" prefix from the stored slot.
        SetHotswapSlot(part);
        text = GetHardwareDisplayText(part);
        return true;
    }
    if (part == 2)
    {
        if (mLiveMode)
        {
            return false;
        }
        // A single preset has no second part, so it is converted first and slot 2 is targeted
        // afterwards. Live mode refuses this above, which keeps the playlist's preset unconverted.
        mPresetManager->ConvertSingleToMulti();
        SetHotswapSlot(2);
        text = GetHardwareDisplayText(2);
        return true;
    }
    // Part 1 of a single preset is the preset itself, so the text of slot 0 is returned and the
    // stored slot does not change.
    if (part == 1)
    {
        text = GetHardwareDisplayText(0);
        return true;
    }
    return false;
}

void PresetBrowserController::SetControllerButtonState(int32_t index, bool pressed)
{
    if (index >= 0 && index < 3)
    {
        // Indices 0 to 2 are stored at positions 2 to 4 of mButtonStates.
        mButtonStates[static_cast<std::size_t>(index) + 2] = pressed;
    }
}

void PresetBrowserController::SetHardwareFilterDisplay(int32_t slot, float value)
{
    if (mPresetManager != nullptr && slot == 0)
    {
        // The cast cuts the fraction, so 3.9 selects entry 3. Slots other than 0 are ignored.
        mPresetManager->SelectLiveEntry(false, static_cast<int32_t>(value));
    }
}

// Display texts.

std::string PresetBrowserController::GetDisplayTitle(const std::string& text) const
{
    std::string title = text.empty() ? std::string("Preset") : text;
    if (mHotswapSlot != 0)
    {
        title = "Part" + std::to_string(mHotswapSlot) + " " + title;
    }
    // The cut comes after the prefix is added: "Part1 " uses 6 of the 15, which leaves 9 for the
    // name.
    return CutUtf8(title, 15);
}

std::string PresetBrowserController::GetHotswapPresetName() const
{
    if (mPresetManager == nullptr)
    {
        return {};
    }
    if (mHotswapSlot == 1 || mHotswapSlot == 2)
    {
        const std::vector<PresetDataId>& parts = mPresetManager->GetEditedPresetChildren();
        // Slots count from 1 and parts from 0. A slot without a matching part falls through to the
        // name of the whole preset.
        if (static_cast<std::size_t>(mHotswapSlot) <= parts.size())
        {
            return parts[static_cast<std::size_t>(mHotswapSlot) - 1].mName;
        }
    }
    return mPresetManager->GetCurrentEditedPreset().mName;
}

// Live mode ignores the slot and shows the current playlist entry. Otherwise the slot selects
// whose instrument and name are shown, while the "Part" prefix follows the stored slot, so the two
// should agree.
std::string PresetBrowserController::GetHardwareDisplayText(int32_t slot)
{
    if (mLiveMode)
    {
        const auto [playlist, preset] = mPlaylistController->GetCurrentEntryTexts();
        return playlist + ":\n " + preset;
    }
    int32_t instrument = 0;
    std::string name;
    if (mPresetManager != nullptr)
    {
        if (slot == 0)
        {
            instrument = mPresetManager->GetCurrentEditedPreset().mInstrumentId;
            name = mPresetManager->GetCurrentEditedPreset().mName;
        }
        else if (slot == 1 || slot == 2)
        {
            const std::vector<PresetDataId>& parts = mPresetManager->GetEditedPresetChildren();
            if (static_cast<std::size_t>(slot) <= parts.size())
            {
                instrument = parts[static_cast<std::size_t>(slot) - 1].mInstrumentId;
                name = parts[static_cast<std::size_t>(slot) - 1].mName;
            }
        }
    }
    // The star marks a loaded preset. A part that does not exist leaves the name empty and shows
    // the hint instead.
    const std::string second = name.empty() ? std::string("Browse to load") : "*" + name;
    return GetDisplayTitle(GetInstrumentDisplayName(static_cast<uint32_t>(instrument))) + ":\n" + second;
}

std::string PresetBrowserController::GetBrowseDisplayText(const std::string& first, const std::string& second)
{
    // The star marks the browsed name as the one already in the targeted slot. The comparison is
    // by name only, and the blank keeps both cases equally wide.
    const char* marker = second == GetHotswapPresetName() ? "*" : " ";
    return GetDisplayTitle(first) + ":\n" + marker + second;
}

std::string PresetBrowserController::GetCurrentDisplayText()
{
    if (mLiveMode)
    {
        const auto [first, second] = mFilterMode ? mPlaylistController->GetCurrentPlaylistTexts()
                                                 : mPlaylistController->GetCurrentEntryTexts();
        return first + ":\n" + second;
    }
    if (!mFilterMode)
    {
        // Outside live mode this method has text only for filter browsing.
        return {};
    }
    int32_t focused = 0;
    const std::vector<SHardwareItem> items = BuildHardwareItems(true, focused);
    if (items.empty())
    {
        return FormatDisplayRecord({});
    }
    return FormatDisplayRecord(GetHardwareItemDisplay(items[static_cast<std::size_t>(focused)]));
}

} // namespace Vantrel::JuceVantrelLib
