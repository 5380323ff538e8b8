#pragma once

// The views the preset browser controller talks to. The browser's windows
// implement them; a null pointer means no view, and the controller then
// skips every view step.

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// The preset browser window.
class IPresetBrowserView
{
public:
    virtual ~IPresetBrowserView() = default;
    virtual void UpdateCategoryCombobox() = 0;
    virtual void RefreshResultCount() = 0;
    virtual void SelectResultRow(int32_t row, bool scroll) = 0;
    // Rebuilds the rows; with select, finds the current preset's row by its
    // file path and makes it the current row.
    virtual void RefreshResultList(bool select) = 0;
    // Result rows that were still being read have arrived: the rows shown
    // are painted again.
    virtual void RepaintResultRows() {}
    // The controller's notice for the result list's place has changed
    // (GetResultListNotice).
    virtual void RefreshResultListNotice() {}
    virtual void ClearSearchFields() = 0;
    virtual void SetHintText(const std::string& text) = 0;
    virtual void SetHintVisible(bool visible) = 0;
    // Where the browser can be installed from; empty for none.
    virtual std::string GetBrowserInstallHint() const = 0;
    virtual void EmitCategorySignal(int32_t category) = 0;
    virtual void ScrollResultListToRow(int32_t row) = 0;
    virtual IPresetManager* GetPresetManager() const = 0;

    // The steps below default to nothing, as for a view without that part.
    // The result list: false when the view has none.
    virtual bool HasResultList() const { return false; }
    virtual void SetSelectedRow(int32_t /*row*/) {}
    virtual void SelectNextRow() {}
    virtual void SelectPreviousRow() {}
    virtual std::vector<int32_t> GetSelectedRows() const { return {}; }
    // Sets the favourite mark of every selected row and repaints the list.
    virtual void SetFavoriteOnSelectedRows(bool /*favorite*/) {}
    virtual void ClearSearchBar() {}
    virtual void ResetResultListHeader() {}
    // The filter panel: false when the view has none.
    virtual bool HasFilterPanel() const { return false; }
    // With no attached content component, positions are not translated.
    virtual bool HasFilterPanelContent() const { return false; }
    virtual int32_t GetFilterPanelContentScreenY() const { return 0; }
    virtual void AutoScrollFilterPanel(int32_t /*x*/, int32_t /*y*/, int32_t /*border*/, int32_t /*maxSpeed*/)
    {
    }
    virtual void OnHotswapSlotChanged(int32_t /*slot*/) {}
    virtual void OnLiveStarted() {}
    virtual void OnLiveStopped() {}
    // Refreshes the information and selection after a load.
    virtual void OnPresetLoaded() {}
    // The number of store packs the user has seen: stored by the first, and
    // compared by the second (true when fewer were seen; when none is stored
    // yet, stores the count and answers false).
    virtual void SetViewedPacksCount(int32_t /*count*/) {}
    virtual bool IsNewPacksAvailable(int32_t /*count*/) { return false; }
};

// One button of the instrument-category selector. Colours are AARRGGBB.
class ICategoryButton
{
public:
    virtual ~ICategoryButton() = default;
    virtual bool GetToggleState() const = 0;
    virtual uint32_t GetOnBackgroundColour() const = 0;
    virtual uint32_t GetOffBackgroundColour() const = 0;
    virtual uint32_t GetOnTextColour() const = 0;
    virtual uint32_t GetOffTextColour() const = 0;
    virtual uint32_t GetDisabledBackgroundColour() const = 0;
    virtual uint32_t GetDisabledTextColour() const = 0;
    virtual void SetBackgroundColour(uint32_t colour) = 0;
    virtual void SetTextColour(uint32_t colour) = 0;
    virtual void Repaint() = 0;

    // Hardware focus; the defaults do nothing, as for a button not shown.
    virtual void SetToggleState(bool /*on*/) {}
    virtual void SetHoverLook(bool /*on*/) {}
    // A synthetic mouse enter or exit at (0, 0).
    virtual void SendMouseEnter() {}
    virtual void SendMouseExit() {}
    virtual int32_t GetTop() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual int32_t GetScreenY() const { return 0; }
};

// The colours of the button's current toggle state again; nothing for null.
void ApplyToggleColours(ICategoryButton* button);

// The playlist list of the browser and the panel that holds it.
class IPlaylistListView
{
public:
    virtual ~IPlaylistListView() = default;
    // Rebuilds the view's rows from the playlist controller's rows.
    virtual void RebuildRows() = 0;
    // Makes the row (-1 none) the active row; with notify the view reacts as
    // to a click.
    virtual void SetLastActive(int32_t row, bool notify) = 0;
    // After a rebuild: no playlist waits to be opened, and every playlist row
    // opens or closes as it was.
    virtual void ResetPendingPlaylistIndex() {}
    virtual void RestoreExpandedState() {}
    // Removes every row, with any pending rename and pending playlist name.
    virtual void ClearRows() {}
    virtual bool IsPlaylistsAreaVisible() const = 0;
    virtual void SetPanelVisible(bool visible) = 0;
    // The panel's toggle button.
    virtual void SetPanelToggleState(bool on) = 0;

    // For live browsing; the defaults answer as a list with no rows.
    virtual bool HasRowComponent(int32_t /*row*/) const { return false; }
    virtual bool IsRowVisible(int32_t /*row*/) const { return false; }
    virtual int32_t GetRowTop(int32_t /*row*/) const { return 0; }
    virtual int32_t GetRowHeight(int32_t /*row*/) const { return 0; }
    virtual std::string GetRowText(int32_t /*row*/) const { return {}; }
    virtual int32_t GetTop() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual int32_t GetScreenY() const { return 0; }
    // Its viewport's auto-scroll to a position in the list.
    virtual void AutoScroll(int32_t /*x*/, int32_t /*y*/, int32_t /*border*/, int32_t /*maxSpeed*/) {}
    virtual void HighlightRow(int32_t /*row*/) {}
    virtual void UnhighlightRow(int32_t /*row*/) {}
    virtual int32_t GetHighlightedRow() const { return -1; }
    virtual void SetHighlightedRow(int32_t /*row*/) {}
    virtual bool IsPlaylistOpen(int32_t /*playlist*/) const { return false; }
    virtual void OpenPlaylist(int32_t /*playlist*/) {}
    virtual void TogglePlaylistFolding(int32_t /*playlist*/) {}
    virtual void ScrollToRow(int32_t /*row*/) {}
    // A message popup over the list (a refused edit).
    virtual void ShowMessage(const std::string& /*title*/, const std::string& /*text*/) {}
    // A notice the user must see once (a concert file restored): shown as a
    // message when the list is on screen. False when it was not shown yet:
    // the list then asks the controller to deliver it again later.
    virtual bool ShowNotice(const std::string& title, const std::string& text)
    {
        ShowMessage(title, text);
        return true;
    }
};

// The live view of the playlists.
class ILivePanelView
{
public:
    virtual ~ILivePanelView() = default;
    // Highlights the row, -1 for none.
    virtual void SelectPreset(int32_t row) = 0;
    virtual void ScrollToPreset(int32_t row) = 0;
    // Marks the row (-1 none) as the entry whose preset is loaded.
    virtual void SetCurrentEntry(int32_t /*row*/) {}
    // Rebuilds its blocks from the playlist controller's rows.
    virtual void Rebuild() {}
    // Stops listening to every entry and removes every block.
    virtual void ClearBlocks() {}
    // True when the key was taken.
    virtual bool KeyPressed(int32_t /*key*/) { return false; }
};

// The pack or type selector of the preset information view: an editable
// combo box whose items the edit model refills.
class IInfoNameSelector
{
public:
    virtual ~IInfoNameSelector() = default;
    // The chosen item's index, -1 for none.
    virtual int32_t GetCurrentIndex() const = 0;
    virtual std::string GetItemText(int32_t index) const = 0;
    // What its text box shows.
    virtual std::string GetText() const = 0;
    virtual void SetItems(const std::vector<std::string>& items) = 0;
    virtual void SetText(const std::string& text) = 0;
    // The instrument category whose type names it offers.
    virtual int32_t GetInstrumentCategory() const { return 0; }
};

// Saves the current preset in place, as the toolbar's plain save does.
class IPlaylistPresetSaver
{
public:
    virtual ~IPlaylistPresetSaver() = default;
    virtual void SavePreset(bool saveAs, int32_t part) = 0;
};

// The concert panel of the browser.
class IConcertPanel
{
public:
    virtual ~IConcertPanel() = default;
    // Asks for the named concert to be loaded.
    virtual void SendLoadProject(const std::string& name) = 0;
    // Starts a new concert.
    virtual void EmitNewProject() {}
    // Saves the concert under the name, or the first free "name (n)".
    virtual void SaveProjectAsName(const std::string& /*name*/) {}
};

// The preset toolbar. The browsing operations talk to it.
class IPresetToolbarView
{
public:
    virtual ~IPresetToolbarView() = default;
    // True while its save popup or its message popup is showing.
    virtual bool IsPopupShowing() const = 0;
    // 1: "The preset can't be found.", 2: the preset needs a newer version;
    // 0 updates the toolbar's own state.
    virtual void ShowLoadResult(int32_t result) = 0;
    virtual void RefreshAfterPresetLoad() = 0;
    // A message popup over the toolbar.
    virtual void ShowMessage(const std::string& /*title*/, const std::string& /*message*/) {}
};

// One row of the result list view: its two texts and its marks.
struct SBrowserRow
{
    std::string mText1;
    std::string mText2;
    bool mFavorite = false;
    bool mFeatured = false;
    bool mMulti = false;
    // The result row has not been read yet: the row paints empty.
    bool mPending = false;
};

// The result list view and its column header tell their listener what the
// user does. The notifications that the browser does not answer stay empty.
// (The list and header widgets name them PresetBrowserResultList::IListener
// and PresetBrowserResultListHeader::IListener.)
class IPresetBrowserResultListListener
{
public:
    virtual ~IPresetBrowserResultListListener() = default;
    // The load's result.
    virtual bool OnResultClicked(int32_t /*row*/) { return false; }
    virtual void OnResultRowEntered(int32_t /*row*/) {}
    virtual void OnResultRowExited(int32_t /*row*/) {}
    virtual void OnResultSelectionChanged() {}
    virtual void OnResultListScrolled() {}
    // The list has flipped the row's favourite mark already.
    virtual void OnResultFavoriteToggled(int32_t /*row*/, const SBrowserRow& /*listRow*/) {}
};

class IPresetBrowserResultListHeaderListener
{
public:
    virtual ~IPresetBrowserResultListHeaderListener() = default;
    virtual void OnColumnTypeChanged(int32_t /*column*/, int32_t /*choice*/) {}
    virtual void OnColumnSortChanged(int32_t /*column*/, int32_t /*choice*/, bool /*ascending*/) {}
    virtual void OnFavoritesFirstChanged(bool /*on*/) {}
};

} // namespace Vantrel::JuceVantrelLib
