#pragma once

// The views the preset browser controller talks to. The browser's windows
// implement them; a null pointer means no view, and the controller then
// skips every view step.

#include <cstdint>
#include <string>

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
    virtual void ClearSearchFields() = 0;
    virtual void SetHintText(const std::string& text) = 0;
    virtual void SetHintVisible(bool visible) = 0;
    // Where the browser can be installed from; empty for none.
    virtual std::string GetBrowserInstallHint() const = 0;
    virtual void EmitCategorySignal(int32_t category) = 0;
    virtual void ScrollResultListToRow(int32_t row) = 0;
    virtual IPresetManager* GetPresetManager() const = 0;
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
    // Highlights the row (-1 none) and scrolls it into view.
    virtual void SelectRow(int32_t row) = 0;
    virtual bool IsPanelVisible() const = 0;
    virtual void SetPanelVisible(bool visible) = 0;
    // The panel's toggle button.
    virtual void SetPanelToggleState(bool on) = 0;
    // A message popup over the list (a refused edit).
    virtual void ShowMessage(const std::string& /*title*/, const std::string& /*text*/) {}
};

// The live view of the playlists.
class ILivePanelView
{
public:
    virtual ~ILivePanelView() = default;
    // Highlights the row, -1 for none.
    virtual void SelectPreset(int32_t row) = 0;
    virtual void ScrollToPreset(int32_t row) = 0;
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
};

// One row of the result list view: its two texts and its marks.
struct SBrowserRow
{
    std::string mText1;
    std::string mText2;
    bool mFavorite = false;
    bool mFeatured = false;
    bool mMulti = false;
};

// The result list view and its column header tell their listener what the
// user does. The notifications that the browser does not answer stay empty.
class PresetBrowserResultList
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        // The load's result.
        virtual bool OnResultClicked(int32_t /*row*/) { return false; }
        virtual void OnResultRowEntered(int32_t /*row*/) {}
        virtual void OnResultRowExited(int32_t /*row*/) {}
        virtual void OnResultSelectionChanged() {}
        virtual void OnResultListScrolled() {}
        // The list has flipped the row's favourite mark already.
        virtual void OnResultFavoriteToggled(int32_t /*row*/, const SBrowserRow& /*listRow*/) {}
    };
};

class PresetBrowserResultListHeader
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void OnColumnTypeChanged(int32_t /*column*/, int32_t /*choice*/) {}
        virtual void OnColumnSortChanged(int32_t /*column*/, int32_t /*choice*/, bool /*ascending*/) {}
        virtual void OnFavoritesFirstChanged(bool /*on*/) {}
    };
};

} // namespace Vantrel::JuceVantrelLib
