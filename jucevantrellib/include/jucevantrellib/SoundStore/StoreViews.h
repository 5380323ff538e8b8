#pragma once

// The views the store controller drives. The editor's store widgets
// implement them; the controller holds them without owning them, calls them
// on the message thread only, and forgets them when the editor goes
// (SoundStoreController::SetViewsBound(false)). No toolkit types cross this
// seam, so the controller and its tests stay GUI-free.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IFilterFamilyView;

// One row of the store's result list.
struct StoreResultListRow
{
    std::string mPresetName;
    std::string mPackName;
    std::string mTypeName;
    std::string mSoundDesigner;
    std::string mInstrumentName;
    std::string mFilePath;
    int32_t mPresetKey = 0;
    bool mEnabled = false;
};

// The pages of the store, as ISoundStoreView::GetCurrentPage answers: the
// first of home, browse and library that is visible, else kStoreOtherPage
// (the pack page, or nothing).
enum eStorePage : int32_t
{
    kStoreHomePage = 0,
    kStoreBrowsePage = 1,
    kStoreLibraryPage = 2,
    kStoreOtherPage = 3,
};

// The store page ("soundstore"). What the controller asks of it.
class ISoundStoreView
{
public:
    virtual ~ISoundStoreView() = default;

    // ---- Signals of the store page.
    // A signal with a number: "StoreInitializing", "ShowPromos",
    // "ShowLatest", "ShowCollection", "PackDownloading" (0 or 1).
    virtual void SendSignal(const std::string& name, int32_t value) = 0;
    // A signal with a text ("CollectionTitle").
    virtual void SendTextSignal(const std::string& name, const std::string& text) = 0;
    // Emits "ShowHomePage" (the store was opened).
    virtual void ShowHomePage() {}

    // ---- Pages and the store itself.
    // Which page shows; see eStorePage.
    virtual int32_t GetCurrentPage() const { return kStoreOtherPage; }
    // A pack was chosen: remembers the page it was chosen on (for "GoBack"),
    // clears the result list's selection, sorts its header by name
    // ascending, empties the preset comment and emits "ShowPackPage".
    virtual void OpenPackPage() {}
    // Gives the result list the keyboard focus; when it holds a row, selects
    // row 0 (scrolled into view) and handles it as a click (loads its preset
    // and shows its comment).
    virtual void SelectFirstPreset() {}
    // Opens the store the way its toolbar button does.
    virtual void OpenStore() = 0;
    // Empties the store's search bar.
    virtual void ClearSearch() {}

    // ---- The pack lists.
    // The view of the pack list of that name below the store page
    // ("Sound Banks Promos List", "Sound Banks Latest List", "Sound Banks
    // List", "My Library List"); null when there is none. A view that also
    // implements IPackTilesView gets the tiles' state updates.
    virtual IFilterFamilyView* FindPackListView(const std::string& name) = 0;
    // Auto-scrolls "Sound Banks Viewport" towards (0, y) with the active
    // border and maximum speed. With a reference screen position, and when
    // the viewport shows a content component, y is first moved by the
    // reference minus the content component's screen position. Nothing
    // without the viewport.
    virtual void ScrollBanksViewport(int32_t /*y*/, int32_t /*border*/, int32_t /*maxSpeed*/,
                                     std::optional<int32_t> /*referenceScreenY*/)
    {
    }

    // ---- The result list ("Store PRL Body"). Rows are indices into the rows
    // last given to ShowResultRows. The defaults answer as a page without a
    // result list.
    // Replaces the result list's rows and refreshes it; false when the page
    // has no result list.
    virtual bool ShowResultRows(const std::vector<StoreResultListRow>& rows) = 0;
    virtual bool HasResultList() const { return false; }
    virtual int32_t GetResultRowCount() const { return 0; }
    // Copies row `row` into `out`; false (out untouched) outside the rows.
    virtual bool GetResultRow(int32_t /*row*/, StoreResultListRow& /*out*/) const { return false; }
    // The row last set by SetSelectedResultRow, -1 when none (a selection
    // set by SetSelectedResultRows resets it to -1).
    virtual int32_t GetNavigationRow() const { return -1; }
    virtual std::vector<int32_t> GetSelectedResultRows() const { return {}; }
    // Selects that one row and makes it the navigation row; emits nothing
    // and loads nothing.
    virtual void SetSelectedResultRow(int32_t /*row*/) {}
    // Replaces the selection (navigation row -1) and emits "ListChanged";
    // loads nothing.
    virtual void SetSelectedResultRows(const std::vector<int32_t>& /*rows*/) {}
    // The hovered row changed to `row` (-1: the pointer left the list): the
    // page shows that row's preset comment, or the first selected row's, or
    // hides the comment.
    virtual void HoveredRowChanged(int32_t /*row*/) {}
    // Selects the first result row of that preset and handles it as a
    // click; false when there is none.
    virtual bool SelectPreset(const std::string& presetName) = 0;
};

// The pack page ("pack-info-viewer"), handed to the controller by the store
// page's binding (SoundStoreController::SetPackInfoViewer).
class IPackInfoView
{
public:
    virtual ~IPackInfoView() = default;
    // The current pack's display state changed (2 "Install" enabled, 3
    // "Installed" disabled, any other: enabled, label kept).
    virtual void UpdateActionButton(int32_t displayState) = 0;
    // The current pack's progress state changed (the price label stays
    // empty).
    virtual void UpdatePriceText(int32_t packState) = 0;
    // The download status bar: 0 resets it, any other value is shown.
    virtual void SetProgress(float fraction) = 0;
};

// The tiles of one store pack list ("purchasablepacksfilter"). The list's
// IFilterFamilyView implements this too; each call finds the first tile whose
// text is the pack name and does nothing when none has it.
class IPackTilesView
{
public:
    virtual ~IPackTilesView() = default;
    // The pack's display state: 0 none yet, 2 available, 3 installed, 5
    // busy, above 6 hidden action.
    virtual void ShowPackState(const std::string& packName, int32_t state) = 0;
    // Reads the pack's download mark and installed state again.
    virtual void RefreshDownloadState(const std::string& packName) = 0;
    // The tile's progress ring: hidden at exactly 0, else shows the fraction.
    virtual void ShowDownloadProgress(const std::string& packName, float fraction) = 0;
};

} // namespace Vantrel::JuceVantrelLib
