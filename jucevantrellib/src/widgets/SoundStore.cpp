/*
 * Connects the sound store page of the interface to its SoundStoreController.
 * InitAfterAllGUILoaded looks up the page's widgets by name, joins the result list's and header's
 * listeners, and attaches the page to the controller as its last step. From then on the controller
 * drives the page through signals sent by name and through the row methods, while clicks, sorting
 * and search text go back to the controller. Widgets that are not found stay null, so the methods
 * test them before use. The destructor undoes the listener and controller links.
 */
#include "widgets/SoundStore.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/SmartSearchBar.h"

#include <functional>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "SoundStore.cpp";

// A search by name among the descendants, silent when the name is missing.
template <class T> T* FindBelow(SmartComponent* parent, const std::string& name)
{
    // The dynamic_cast makes a widget of the wrong type look the same as a missing one: both give
    // null.
    return parent != nullptr ? dynamic_cast<T*>(parent->GetChildByName(name, true, 1)) : nullptr;
}
} // namespace

SoundStore::SoundStore(const std::string& name, IPresetManager& manager, SoundStoreController& controller)
    : SmartComponent(name), mManager(manager), mController(controller)
{
    RegisterSignal<void(int)>("PackDownloading", e_void_int, &mPackDownloading);
    RegisterSignal<void(int)>("StoreInitializing", e_void_int, &mStoreInitializing);
    RegisterSignal<void()>("ShowPackPage", e_void_void, &mShowPackPage);
    RegisterSignal<void()>("ShowHomePage", e_void_void, &mShowHomePage);
    RegisterSignal<void()>("ShowLibraryPage", e_void_void, &mShowLibraryPage);
    RegisterSignal<void(int)>("ShowPromos", e_void_int, &mShowPromos);
    RegisterSignal<void(int)>("ShowLatest", e_void_int, &mShowLatest);
    RegisterSignal<void(int)>("ShowCollection", e_void_int, &mShowCollection);
    RegisterSignal<void(const std::string&)>("CollectionTitle", e_void_string, &mCollectionTitle);
    // The slots capture this, so they must not be called once the page is gone.
    RegisterSlot("SoundStoreOpened", e_void_int,
                 std::function<void(int)>(
                     [this](int opened)
                     {
                         // Opening the store counts as having seen the new packs, so their icon
                         // goes away.
                         if (opened != 0 && mNewPacksIcon != nullptr && mNewPacksIcon->isVisible())
                         {
                             mNewPacksIcon->setVisible(false);
                         }
                         mController.SetStoreOpen(opened != 0);
                     }));
    RegisterSlot("FilterBanks", e_void_string,
                 std::function<void(const std::string&)>([this](const std::string& text)
                                                         { mController.SetSearchText(text); }));
    RegisterSlot("GoBack", e_void_void, std::function<void()>([this] { GoBack(); }));
}

SoundStore::~SoundStore()
{
    // The listener sets hold this page's address, which has to leave them before the object ends.
    if (mResultList != nullptr)
    {
        mResultList->mListeners.erase(this);
    }
    if (mResultListHeader != nullptr)
    {
        mResultListHeader->mListeners.erase(this);
    }
    // A page that goes while it is bound (a rebuild, the end of the edit
    // controller) leaves the controller no pointer to it or its pack page,
    // so that the next interface's page binds.
    if (mBound && mController.GetStoreView() == static_cast<ISoundStoreView*>(this))
    {
        mController.SetViewsBound(false);
    }
}

SoundStore* SoundStore::Create(const XmlNode* /*node*/, const std::string& name, IPresetManager& manager,
                               SShared& /*shared*/)
{
    auto* controller = dynamic_cast<SoundStoreController*>(manager.GetSoundStoreController());
    // A null controller fails the cast as well, so this one test covers both a missing controller
    // and one of another type.
    if (controller == nullptr)
    {
        throw CException("Can't use the SoundStore if there's no SoundStoreController !", kUnit, __LINE__);
    }
    return new SoundStore(name, manager, *controller);
}

template <class T> T* SoundStore::FindInside(const std::string& name)
{
    return FindBelow<T>(this, name);
}

// ------------------------------------------------------------------ binding

void SoundStore::InitAfterAllGUILoaded(SmartComponent* root)
{
    // One page at a time binds to the controller. A second page returns here without looking up
    // its widgets or joining listeners.
    if (mController.AreViewsBound())
    {
        return;
    }
    mController.SetViewsBound(true);
    // Marks this page as the one that took the controller's flag, so the destructor of a page that
    // did not bind leaves the flag alone.
    mBound = true;
    // The toolbar items and the search bar are looked up from the root, as they may lie outside
    // the page; the other widgets must be below the page itself.
    SmartComponent* whole = root != nullptr ? root : this;
    // The pack page, when the page has one of that kind.
    mController.SetPackInfoViewer(FindInside<IPackInfoView>("Pack Info Viewer"));

    mHomePage = FindInside<SmartComponent>("Store Home Page");
    mBrowsePage = FindInside<SmartComponent>("Store Browse Page");
    mLibraryPage = FindInside<SmartComponent>("Store Library Page");
    mPackPage = FindInside<SmartComponent>("Store Pack Page");
    mStoreButton = FindBelow<Button>(whole, "Toolbar_SoundStore");
    mNewPacksIcon = FindBelow<SmartComponent>(whole, "Toolbar_SoundStore_New_Icon");

    // The icon shows when the catalogue holds more packs than the user has
    // seen; the very first count is only stored.
    const int32_t packs = mController.CountCataloguePacks();
    if (IPresetBrowserView* browser = mController.GetBrowserView())
    {
        // The null test on the icon comes second, so the browser view receives the count even when
        // the interface has no icon.
        if (browser->IsNewPacksAvailable(packs) && mNewPacksIcon != nullptr)
        {
            mNewPacksIcon->setVisible(true);
        }
    }

    mSearchBar = FindBelow<SmartSearchBar>(whole, "SearchBar SoundStore");
    mCommentsContainer = FindInside<SmartComponent>("Sound Store Comments Container");
    mPresetComment = FindInside<SmartComponent>("Sound Store Preset Comments");
    mResultList = FindInside<ResultList>("Store PRL Body");
    if (mResultList != nullptr)
    {
        // Paired with the erase in the destructor, as is the insert for the header below.
        mResultList->mListeners.insert(this);
    }
    mResultListHeader = FindInside<ResultListHeader>("Store PRL Header");
    if (mResultListHeader != nullptr)
    {
        mResultListHeader->mListeners.insert(this);
    }
    mBanksViewport = FindInside<ZoomableComponent>("Sound Banks Viewport");
    if (mBanksViewport == nullptr)
    {
        // Not fatal: ScrollBanksViewport does nothing without the viewport.
        UILog("browser", 3, "No ZoomableComponent named 'Sound Banks Viewport' found");
    }
    // Comes last so that the controller finds the widgets in place if it calls the page back at
    // once.
    mController.AttachStoreView(this);
}

// ------------------------------------------------------------------ signals

void SoundStore::SendSignal(const std::string& name, int32_t value)
{
    const std::pair<const char*, boost::signals2::signal<void(int)>*> numbers[] = {
        {"PackDownloading", &mPackDownloading}, {"StoreInitializing", &mStoreInitializing},
        {"ShowPromos", &mShowPromos},           {"ShowLatest", &mShowLatest},
        {"ShowCollection", &mShowCollection},
    };
    // The names are compared as text, and the first match ends the search. The value is reduced to
    // 0 or 1 on the way out: SendSignal("PackDownloading", 57) emits 1.
    for (const auto& [signalName, signal] : numbers)
    {
        if (name == signalName)
        {
            (*signal)(value != 0 ? 1 : 0);
            return;
        }
    }
    const std::pair<const char*, boost::signals2::signal<void()>*> plain[] = {
        {"ShowPackPage", &mShowPackPage},
        {"ShowHomePage", &mShowHomePage},
        {"ShowLibraryPage", &mShowLibraryPage},
    };
    // These signals carry no number, so the value is dropped.
    for (const auto& [signalName, signal] : plain)
    {
        if (name == signalName)
        {
            (*signal)();
            return;
        }
    }
    UILog("browser", 3, VANTREL_UI_WHERE(kUnit), "The store page has no signal ", name);
}

void SoundStore::SendTextSignal(const std::string& name, const std::string& text)
{
    if (name == "CollectionTitle")
    {
        mCollectionTitle(text);
        return;
    }
    UILog("browser", 3, VANTREL_UI_WHERE(kUnit), "The store page has no text signal ", name);
}

// ------------------------------------------------------------------ pages

void SoundStore::OpenStore()
{
    // With a toolbar button, the page changes just the button's state and does not call the
    // controller itself. Without one, it tells the controller directly. CloseStore works the same
    // way.
    if (mStoreButton != nullptr)
    {
        mStoreButton->SetToggleState(true);
        return;
    }
    mController.SetStoreOpen(true);
}

void SoundStore::CloseStore()
{
    if (mStoreButton != nullptr)
    {
        mStoreButton->SetToggleState(false);
        return;
    }
    mController.SetStoreOpen(false);
}

void SoundStore::GoBack()
{
    // A null name means there is no page to return to, and nothing is sent. Otherwise the name has
    // to be one that SendSignal knows.
    if (const char* signal = mPages.GoBackSignal())
    {
        SendSignal(signal, 0);
    }
}

int32_t SoundStore::GetCurrentPage() const
{
    const auto visible = [](const SmartComponent* page) { return page != nullptr && page->isVisible(); };
    // The pack page is not among the pages tested, so it does not count as a current page of its
    // own.
    return FirstVisibleStorePage(visible(mHomePage), visible(mBrowsePage), visible(mLibraryPage));
}

void SoundStore::OpenPackPage()
{
    // The current page must be noted before ShowPackPage is sent: it is worked out from which page
    // is visible, and the signal may change that.
    mPages.OnPackChosen(GetCurrentPage());
    if (mResultList != nullptr)
    {
        mResultList->SetSelectedRows({}, false);
    }
    if (mResultListHeader != nullptr && !mResultListHeader->mColumns.empty())
    {
        // The header reports it back: the controller sorts by name.
        mResultListHeader->SetColumnSortFlag(0, true);
    }
    if (mPresetComment != nullptr)
    {
        // Empty text also hides the comments container.
        SetPresetComment(std::string());
    }
    mShowPackPage();
}

void SoundStore::ScrollBanksViewport(int32_t y, int32_t border, int32_t maxSpeed,
                                     std::optional<int32_t> referenceScreenY)
{
    if (mBanksViewport == nullptr)
    {
        return;
    }
    if (referenceScreenY.has_value())
    {
        if (juce::Component* attached = mBanksViewport->GetAttachedComponent())
        {
            // Turns a y measured from a screen position into one measured from the top of the
            // scrolled component. With the reference at 500, the component's top at 200 and y =
            // 30, the result is 30 + 500 - 200 = 330. A component scrolled partly above the screen
            // has a negative top, which the subtraction handles too.
            y += *referenceScreenY - attached->getScreenY();
        }
    }
    mBanksViewport->AutoScroll(0, y, border, maxSpeed);
}

// ------------------------------------------------------------------ lists

IFilterFamilyView* SoundStore::FindPackListView(const std::string& name)
{
    // Null when the name is missing or belongs to another kind of widget.
    return FindInside<SmartFilledComponent>(name);
}

// A missing list and a list with another row type both give null. The pointer leads into the
// list's own storage, so writing through it changes the list, and a Refresh has to follow.
std::vector<StoreResultListRow>* SoundStore::Rows() const
{
    // The store's result list keeps its records as its own row store.
    auto* rows = dynamic_cast<SRows<StoreResultListRow>*>(mResultList);
    return rows != nullptr ? &rows->mRows : nullptr;
}

// The pointer is good until the rows are replaced, so callers copy what they need before calling
// code that may load or search.
const StoreResultListRow* SoundStore::RowAt(int row) const
{
    const std::vector<StoreResultListRow>* rows = Rows();
    if (rows == nullptr || row < 0 || static_cast<std::size_t>(row) >= rows->size())
    {
        return nullptr;
    }
    return &(*rows)[static_cast<std::size_t>(row)];
}

int32_t SoundStore::GetResultRowCount() const
{
    const std::vector<StoreResultListRow>* rows = Rows();
    return rows != nullptr ? static_cast<int32_t>(rows->size()) : 0;
}

bool SoundStore::GetResultRow(int32_t row, StoreResultListRow& out) const
{
    const StoreResultListRow* record = RowAt(row);
    if (record == nullptr)
    {
        return false;
    }
    // A copy, so the caller's record outlives a change of rows. On failure out keeps its old
    // content.
    out = *record;
    return true;
}

std::vector<int32_t> SoundStore::GetSelectedResultRows() const
{
    return mResultList != nullptr ? mResultList->GetSelectedRows() : std::vector<int32_t>();
}

void SoundStore::SetSelectedResultRow(int32_t row)
{
    if (mResultList != nullptr)
    {
        mResultList->SetSelectedRows({row}, true);
        mNavigationRow = row;
    }
}

void SoundStore::SetSelectedResultRows(const std::vector<int32_t>& rows)
{
    if (mResultList == nullptr)
    {
        return;
    }
    // Several rows leave no single one to navigate from, so the navigation row is reset and
    // ListChanged is emitted by hand below.
    mResultList->SetSelectedRows(rows, false);
    mNavigationRow = -1;
    DeclarativeUI::SFunctionInfo info;
    if (mResultList->GetSignal("ListChanged", info))
    {
        // The pointer form of any_cast gives null when the stored signal has another signature,
        // where the reference form would throw.
        if (auto* const* changed = boost::any_cast<boost::signals2::signal<void()>*>(&info.mFunction))
        {
            (**changed)();
        }
    }
}

bool SoundStore::ShowResultRows(const std::vector<StoreResultListRow>& rows)
{
    std::vector<StoreResultListRow>* own = Rows();
    // A non-null row store also proves that mResultList is set, which the Refresh below relies on.
    if (own == nullptr)
    {
        return false;
    }
    *own = rows;
    // The old navigation row would point into the previous set of rows.
    mNavigationRow = -1;
    mResultList->Refresh();
    return true;
}

void SoundStore::SelectFirstPreset()
{
    if (mResultList == nullptr)
    {
        return;
    }
    // The list takes the keyboard focus even when it has no rows.
    mResultList->grabKeyboardFocus();
    const std::vector<StoreResultListRow>* rows = Rows();
    if (rows != nullptr && !rows->empty())
    {
        mResultList->SetSelectedRows({0}, true);
        // Selecting is followed by the same handling as a click, so the preset is loaded too.
        OnResultRowClicked(0);
    }
}

bool SoundStore::SelectPreset(const std::string& presetName)
{
    const std::vector<StoreResultListRow>* rows = Rows();
    if (rows == nullptr)
    {
        return false;
    }
    for (std::size_t i = 0; i < rows->size(); ++i)
    {
        // An exact, case-sensitive match; with duplicate names the first row wins. Without a
        // match, the selection and the loaded preset stay as they were.
        if ((*rows)[i].mPresetName == presetName)
        {
            const int row = static_cast<int>(i);
            mResultList->SetSelectedRows({row}, true);
            OnResultRowClicked(row);
            return true;
        }
    }
    return false;
}

void SoundStore::onRowActivated(int row, bool /*singleClick*/)
{
    OnResultRowClicked(row);
}

void SoundStore::onColumnSortChanged(int column, int /*choiceIndex*/, bool ascending)
{
    // Also reached when OpenPackPage resets the header's sort flag.
    mController.SetSort(column, ascending);
}

void SoundStore::OnResultRowClicked(int row)
{
    const StoreResultListRow* record = RowAt(row);
    // Covers a row index that no longer exists after the rows were replaced.
    if (record == nullptr)
    {
        return;
    }
    // Copied: the load may replace the rows.
    const std::string path = record->mFilePath;
    mController.LoadPresetFile(0, path, true);
    if (mPresetComment != nullptr)
    {
        SetPresetComment(mController.GetPresetComment(path));
    }
}

void SoundStore::OnHoveredRowChanged(int row)
{
    if (mPresetComment == nullptr)
    {
        return;
    }
    // When the pointer leaves the rows, the comment falls back to the first selected row: with
    // rows 4 and 7 selected, -1 becomes 4. With no selection the row stays negative and the
    // comment is emptied.
    if (row < 0 && mResultList != nullptr && !mResultList->GetSelectedRows().empty())
    {
        row = mResultList->GetSelectedRows().front();
    }
    const StoreResultListRow* record = row >= 0 ? RowAt(row) : nullptr;
    SetPresetComment(record != nullptr ? mController.GetPresetComment(record->mFilePath) : std::string());
}

void SoundStore::SetPresetComment(const std::string& text)
{
    if (mPresetComment != nullptr)
    {
        mPresetComment->SetText(text);
        mPresetComment->repaint();
    }
    // The container is handled apart from the text widget, as either may be missing. It is visible
    // just while there is text, so an empty comment leaves no blank box.
    if (mCommentsContainer != nullptr)
    {
        mCommentsContainer->setVisible(!text.empty());
    }
}

void SoundStore::ClearSearch()
{
    if (mSearchBar != nullptr)
    {
        // The bar empties itself without announcing it, so this call sends no new search text to
        // the controller.
        mSearchBar->ClearSearch();
    }
}

} // namespace Vantrel::JuceVantrelLib
