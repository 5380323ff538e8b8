/*
 * Joins the widgets of the preset browser window to a PresetBrowserController and the preset
 * manager. User actions arrive as slots or clicks and go to the controller; the window's other
 * methods push rows, counts, selection and notices from the controller's model back into the
 * widgets. Widgets are found by name once the children are loaded, and only the window of slot 0
 * that finds the controller's ready flag clear looks up its lists, which is why most methods test
 * their pointers first. The window refers to the controller without owning it and withdraws its
 * listeners, view and buttons when destroyed.
 */
#include "widgets/PresetBrowser.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/PlaylistLivePanel.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/PlaylistComponent.h"
#include "widgets/PresetBrowserResultList.h"
#include "widgets/ProjectPanel.h"
#include "widgets/SmartSearchBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
// The order is an index shared with FamilyOf, the ExpandFilter slots and SyncSearchFilterTags: 0
// packs, 1 types, 2 characteristics, 3 variations. Reordering the names alone would pair lists
// with the wrong controllers.
const char* const kFilterListNames[] = {"Packs Filter", "Types Filter", "Characteristics Filter",
                                        "Variations Filter"};

PresetBrowserController& BrowserControllerOf(IPresetManager& manager)
{
    // The manager throws when it has no controller yet; a controller of
    // another kind cannot drive this window either.
    auto* controller = dynamic_cast<PresetBrowserController*>(&manager.GetPresetBrowserController());
    if (controller == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return *controller;
}

bool IsStoreOpen(const PresetBrowserController& controller)
{
    // A controller that is not a SoundStoreController has no store and counts as closed.
    const auto* store = dynamic_cast<const SoundStoreController*>(&controller);
    return store != nullptr && store->IsStoreOpen();
}

SmartFilledController& FamilyOf(PresetBrowserController& controller, int index)
{
    switch (index)
    {
    case 0:
        return controller.GetPacksController();
    case 1:
        return controller.GetTypesController();
    case 2:
        return controller.GetCharacteristicsController();
    // Variations is index 3, but any other value outside 0 to 2 ends up here too.
    default:
        return controller.GetVariationsController();
    }
}
} // namespace

// ------------------------------------------------------------------ adapters

bool CategoryButtonAdapter::GetToggleState() const
{
    return mButton.GetToggleState();
}
// Colours cross the adapter as packed 32-bit ARGB with alpha in the top byte, so opaque red is
// 0xffff0000. The two colour setters below unpack the same layout.
uint32_t CategoryButtonAdapter::GetOnBackgroundColour() const
{
    return mButton.GetBgColourOn().getARGB();
}
uint32_t CategoryButtonAdapter::GetOffBackgroundColour() const
{
    return mButton.GetBgColourOff().getARGB();
}
uint32_t CategoryButtonAdapter::GetOnTextColour() const
{
    return mButton.GetTextColourOn().getARGB();
}
uint32_t CategoryButtonAdapter::GetOffTextColour() const
{
    return mButton.GetTextColourOff().getARGB();
}
uint32_t CategoryButtonAdapter::GetDisabledBackgroundColour() const
{
    return mButton.GetBgDisableColour().getARGB();
}
uint32_t CategoryButtonAdapter::GetDisabledTextColour() const
{
    return mButton.GetTextDisableColour().getARGB();
}
void CategoryButtonAdapter::SetBackgroundColour(uint32_t colour)
{
    mButton.SetBgColour(juce::Colour(colour));
}
void CategoryButtonAdapter::SetTextColour(uint32_t colour)
{
    mButton.SetTextColor(juce::Colour(colour));
}
void CategoryButtonAdapter::Repaint()
{
    mButton.repaint();
}
void CategoryButtonAdapter::SetToggleState(bool on)
{
    mButton.SetToggleState(on);
}
int32_t CategoryButtonAdapter::GetTop() const
{
    return mButton.getY();
}
int32_t CategoryButtonAdapter::GetHeight() const
{
    return mButton.getHeight();
}
// Measured on the screen, whereas GetTop is relative to the button's parent.
int32_t CategoryButtonAdapter::GetScreenY() const
{
    return mButton.getScreenY();
}

std::vector<std::string> FilterListSearchAdapter::GetNames() const
{
    return mList.GetAllNames();
}
std::vector<std::string> FilterListSearchAdapter::GetSelectedNames() const
{
    return mList.GetSelectedNames();
}
bool FilterListSearchAdapter::IsItemSelected(const std::string& name) const
{
    return mList.IsNameSelected(name);
}
bool FilterListSearchAdapter::IsItemDisabled(const std::string& name) const
{
    return mList.IsItemDisabled(name);
}

// ------------------------------------------------------------------ window

PresetBrowser::PresetBrowser(const std::string& name, IPresetManager& manager,
                             PresetBrowserController& controller, unsigned int uiSlot)
    : SmartComponent(name), ISmartComponentListener(name + "_Listener"), mManager(manager),
      mController(controller), mUiSlot(uiSlot)
{
    // Signals are registered by the address of a member, and the methods further down emit them by
    // calling that member. Slots work the other way: they are lambdas run when another component
    // sends to the window.
    RegisterSignal<void(const std::string&, int)>("NewPresetToDisplay", e_void_string_int,
                                                  &mNewPresetToDisplay);
    RegisterSignal<void(int)>("SetInstrumentCategories", e_void_int, &mSetInstrumentCategories);
    RegisterSignal<void(int)>("Hotswap", e_void_int, &mHotswap);
    // The name in the signal is ignored; the row number alone decides what is loaded.
    RegisterSlot("SetSelectedPreset", e_void_string_int,
                 std::function<void(const std::string&, int)>([this](const std::string&, int row)
                                                              { mController.LoadResultAtIndex(row); }));
    RegisterSlot(
        "SwitchInstrumentCategories", e_void_int,
        std::function<void(int)>([this](int category)
                                 { mController.SetInstrumentCategory(static_cast<uint32_t>(category)); }));
    RegisterSlot("ClearAllFilters", e_void_void,
                 std::function<void()>(
                     [this]
                     {
                         mController.ClearAllFilters(true);
                         ScrollResultListToRow(0);
                         SetPlaylistSectionOpen(false);
                     }));
    // The first argument is the family index of FamilyOf. A value above 0 activates the family; 0
    // or less deactivates it.
    RegisterSlot("ExpandFilterTypes", e_void_int,
                 std::function<void(int)>([this](int v) { ExpandFamily(1, v); }));
    RegisterSlot("ExpandFilterCharacteristics", e_void_int,
                 std::function<void(int)>([this](int v) { ExpandFamily(2, v); }));
    RegisterSlot("ExpandFilterVariations", e_void_int,
                 std::function<void(int)>([this](int v) { ExpandFamily(3, v); }));
    RegisterSlot("ExpandFilterPacks", e_void_int,
                 std::function<void(int)>([this](int v) { ExpandFamily(0, v); }));
    RegisterSlot("ExpandFilterPlaylists", e_void_int,
                 std::function<void(int)>([this](int v) { SetPlaylistSectionOpen(v > 0); }));
    RegisterSlot("UpdateSearchBar", e_void_void, std::function<void()>([this] { UpdateSearchBar(); }));
    RegisterSlot(
        "ScrollToCurrentPresetOnResultList", e_void_void,
        std::function<void()>([this] { SelectResultRow(mController.GetModel().GetCurrentRow(), true); }));
    RegisterSignal<void()>("OpenLiveView", e_void_void, &mOpenLiveView);
    RegisterSignal<void()>("CloseLiveView", e_void_void, &mCloseLiveView);
    RegisterSlot("SetRandomPresetMode", e_void_int,
                 std::function<void(int)>(
                     [this](int value)
                     {
                         // The order is set before filtering, so that the new result list is
                         // already read with it.
                         mController.SetRandomOrder(value > 0);
                         mController.filterResultList(true, true);
                     }));
    RegisterSlot("SetLiveModeOff", e_void_void,
                 std::function<void()>([this] { mController.SetLiveMode(false); }));
    // Going live passes through GoLive, which may ask for confirmation first; leaving live mode,
    // above, never asks.
    RegisterSlot("SetLiveModeOn", e_void_void, std::function<void()>([this] { GoLive(); }));
    RegisterSlot("InitProjectAndPlaylists", e_void_void,
                 std::function<void()>([this] { mController.ImportLegacyPlaylistOnce(); }));
}

PresetBrowser::~PresetBrowser()
{
    // Listen stores only non-null components, so an entry that tests null here belongs to a
    // component that has gone since, and there is nothing to detach from.
    for (const auto& component : mListened)
    {
        if (component != nullptr)
        {
            component->RemoveListener(this);
        }
    }
    // The controller was registered on these two widgets as a listener, separately from the window
    // itself, so it has to be removed separately.
    if (mResultList != nullptr)
    {
        mResultList->RemovePresetListener(&mController);
    }
    if (mResultHeader != nullptr)
    {
        mResultHeader->RemovePresetListener(&mController);
    }
    ForgetFromController();
}

PresetBrowser* PresetBrowser::Create(const XmlNode* node, const std::string& name, IPresetManager& manager,
                                     SShared& shared)
{
    // Throws before any window exists when the manager has no suitable controller.
    PresetBrowserController& controller = BrowserControllerOf(manager);
    // Held by a unique_ptr so that an exception while the attributes are read frees the window.
    // The release at the end hands ownership to the caller.
    auto window = std::make_unique<PresetBrowser>(name, manager, controller,
                                                  static_cast<unsigned int>(shared.mSlotIndex));
    if (node != nullptr)
    {
        const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                      shared.mPredefinedStyles, shared.mStringConstants);
        // The member's present value is passed as the default, so a node and style without the
        // attribute leave the colour unchanged.
        window->mHighlightColour =
            GetColourAttribute("highlight-color", node, style, window->mHighlightColour, shared);
        if (const auto* coefficient = node->first_attribute("darker-color-coef"))
        {
            // strtod reads the leading number and reports no error here: "0.6x" gives 0.6, and
            // text without a number gives 0.
            window->mDarkerColourCoef = static_cast<float>(std::strtod(coefficient->value(), nullptr));
        }
    }
    return window.release();
}

template <class T> T* PresetBrowser::Find(const std::string& name)
{
    // Null stands for both a missing child and one of another type. The caller decides whether
    // that is an error, as for the two result widgets, or just an absent feature.
    return dynamic_cast<T*>(GetChildByName(name, true));
}

void PresetBrowser::Listen(SmartComponent* component)
{
    // Null is accepted, so the outcome of a lookup can be passed straight in. The component is
    // also remembered for the destructor to detach from.
    if (component != nullptr)
    {
        component->AddListener(this);
        mListened.emplace_back(component);
    }
}

// ------------------------------------------------------------------ lifecycle

void PresetBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // A window built for another slot stays unwired.
    if (mUiSlot != 0)
    {
        return;
    }
    // These two are listened to by every window of slot 0, even one that finds the view already
    // wired.
    Listen(GetChildByName("filter_button", true));
    Listen(GetChildByName("sort_button", true));
    // The flag lives in the controller, not in the window: a second window sharing the controller
    // finds it set and skips the lookups and the wiring.
    if (!mController.IsBrowserViewReady())
    {
        mClearSearchButton = Find<Button>("clear_searchbar_button");
        Listen(mClearSearchButton);
        mResultList = Find<PresetBrowserResultList>("PRL Body");
        if (mResultList == nullptr)
        {
            throw std::runtime_error("Failed to load mandatory component PRL Body");
        }
        mResultList->AddPresetListener(&mController);
        mResultList->SetPlaylistController(&mController.GetPlaylists());
        mResultHeader = Find<PresetBrowserResultListHeader>("PRL Header");
        if (mResultHeader == nullptr)
        {
            throw std::runtime_error("Failed to load mandatory component PRL Header");
        }
        mResultHeader->AddPresetListener(&mController);
        mSearchBar = Find<SmartSearchBarPresetBrowser>("searchbar");
        if (mSearchBar != nullptr)
        {
            mSearchBar->SetResultList(mResultList);
        }
        mDesignerSearchBox = Find<TextBox>("searchbarSD");
        mFilterViewport = Find<ZoomableComponent>("Filter Viewport");
        if (mFilterViewport == nullptr)
        {
            UILog("browser", 3, "No ZoomableComponent named 'Filter Viewport' found");
        }
        // Set only after both mandatory widgets were found, so an exception above leaves the flag
        // clear.
        mController.SetBrowserViewReady(true);
        WireController();
        SelectCurrentPreset(false);
        SetPlaylistSectionOpen(false);
    }
    if (mResultHeader != nullptr)
    {
        // Brings the header in line with the query the controller already holds: column 0 shows
        // the primary column, column 1 the secondary one, and the favourites button follows the
        // favourites-first setting.
        const SResultQuery& query = mController.GetResultQuery();
        mResultHeader->SetColumnChoice(0, HeaderChoiceOfColumnType(query.mPrimaryColumn));
        mResultHeader->SetColumnChoice(1, HeaderChoiceOfColumnType(query.mSecondaryColumn));
        if (Button* favorites = mResultHeader->GetFavoritesButton())
        {
            favorites->SetToggleState(query.mFavoritesFirst);
        }
    }
    if (SmartComponent* shadower = GetChildByName("PRL Header Random Preset Button Shadower", true))
    {
        shadower->OpenComponent("");
    }
}

void PresetBrowser::WireController()
{
    // The parts carry plain pointers. The window goes on owning the category adapters in
    // mCategoryButtons, which is why ForgetFromController has to take them back before they are
    // destroyed.
    SBrowserWindowParts parts;
    parts.mWindow = this;
    parts.mProjectPanel = Find<ProjectPanel>("Project Main Panel");
    for (std::size_t i = 0; i < mFilterLists.size(); ++i)
    {
        // A list that is not in the layout is handed over as null.
        mFilterLists[i] = Find<SmartFilledComponent>(kFilterListNames[i]);
        parts.mFilterLists[i] = mFilterLists[i];
    }
    // Slot 0 of the category buttons is the clear button; the instrument categories start at 1 in
    // the loop below.
    if (auto* clear = Find<Button>("clear_filter_button"))
    {
        mCategoryButtons[0] = std::make_unique<CategoryButtonAdapter>(*clear);
    }
    for (uint32_t category = 1; category < mCategoryButtons.size(); ++category)
    {
        if (auto* button = Find<Button>("Category " + GetInstrumentCategoryName(category)))
        {
            mCategoryButtons[category] = std::make_unique<CategoryButtonAdapter>(*button);
        }
    }
    for (std::size_t k = 0; k < mCategoryButtons.size(); ++k)
    {
        parts.mCategoryButtons[k] = mCategoryButtons[k].get();
    }
    // The label is optional. The flag tells whether the two colours were filled in, the highlight
    // being a brighter shade of the label's own text colour.
    if (SmartComponent* label = GetChildByName("Playlists Filter Label", true))
    {
        parts.mHasPlaylistsLabel = true;
        const juce::Colour colour = label->GetEnabledTextColour();
        parts.mPlaylistsLabelColour = colour.getARGB();
        parts.mPlaylistsLabelHighlight = colour.brighter(0.4f).getARGB();
    }
    mController.InitBrowserView(parts);
}

void PresetBrowser::ForgetFromController()
{
    // The controller may outlive the window (another window keeps the wired
    // flag): it must not call a window or buttons that have gone.
    if (mController.GetBrowserView() == this)
    {
        mController.SetBrowserView(nullptr);
    }
    // An entry is cleared only if it still points to this window's adapter, so buttons that
    // another window has put there since stay in place.
    for (std::size_t k = 0; k < mCategoryButtons.size(); ++k)
    {
        if (mCategoryButtons[k] != nullptr &&
            mController.GetCategoryEntry(k).mButton == mCategoryButtons[k].get())
        {
            mController.SetCategoryButton(k, nullptr);
        }
    }
}

void PresetBrowser::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // The search starts from the root because the popup and the panels may lie outside this
    // window; without a root it is limited to the window's own children.
    SmartComponent* top = root != nullptr ? root : this;
    mMessagePopup = dynamic_cast<MessagePopup*>(top->GetChildByName("MessagePopup", true));
    // Checked ahead of the slot test, so windows of other slots need the popup as well.
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found  in PresetBrowser");
    }
    auto* playlists = dynamic_cast<PlaylistComponent*>(top->GetChildByName("Playlists Filter", true));
    auto* live = dynamic_cast<PlaylistLivePanel*>(top->GetChildByName("Live Playlist Panel", true));
    if (mUiSlot == 0)
    {
        // The playlist panel gets its controller before it is announced as a view. Either view may
        // be null when its panel was not found.
        if (playlists != nullptr)
        {
            playlists->SetPlaylistController(&mController.GetPlaylists());
        }
        mController.SetPlaylistViews(playlists, live);
    }
    mPreviewList = dynamic_cast<ResultList*>(top->GetChildByName("PRV Body", true));
    // Reached for windows of any slot: loading the interface puts the live value back to 0.
    mManager.SetLiveValue(0.0f);
}

// ------------------------------------------------------------------ clicks

void PresetBrowser::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters: with no filter button in the layout the lookup is null too, and a
    // null component would otherwise match it.
    if (component != nullptr && component == GetChildByName("filter_button", true))
    {
        mController.filterResultList(true, true);
        return;
    }
    if (component != nullptr && component == mClearSearchButton)
    {
        // Order matters: the bar is emptied, the controller is told the new texts, and only then
        // are results requested. The designer box keeps its text and goes on filtering.
        ClearSearchBar();
        // The emptied bar no longer filters.
        mController.SetSearchTexts("", mDesignerSearchBox != nullptr ? mDesignerSearchBox->GetText() : "");
        mController.RequestResults(false, true, true);
        if (mResultList != nullptr)
        {
            if (mSearchBar != nullptr)
            {
                // The editor is closed before the list takes the keyboard focus, so typing and
                // arrow keys go to the list afterwards.
                mSearchBar->ShowEditor(false);
            }
            mResultList->grabKeyboardFocus();
        }
    }
}

void PresetBrowser::ListenToChild(const std::string& name)
{
    Listen(GetChildByName(name, true));
}

// ------------------------------------------------------------------ rows

void PresetBrowser::RefreshResultList(bool reselect)
{
    const bool storeOpen = IsStoreOpen(mController);
    if (mResultList != nullptr)
    {
        const SResultQuery& query = mController.GetResultQuery();
        // The rows are built straight into the list's own storage, from the rows read so far,
        // which can be fewer than the total shown in the header.
        BuildBrowserRows(mController.GetModel().GetRowsReadSoFar(),
                         BrowserInformationColumn(query.mPrimaryColumn, query.mSecondaryColumn),
                         mResultList->RowData());
        mResultList->SetFavoritesHidden(storeOpen);
        RefreshResultListNotice();
        // Comes last, once rows, favourites column and notice are all up to date, so the list
        // never reacts to a half-updated state.
        mResultList->OnRowsChanged();
    }
    if (mResultHeader != nullptr && mResultHeader->GetFavoritesButton() != nullptr)
    {
        mResultHeader->GetFavoritesButton()->setVisible(!storeOpen);
    }
    if (reselect)
    {
        SelectCurrentPreset(false);
    }
}

void PresetBrowser::RepaintResultRows()
{
    if (mResultList != nullptr)
    {
        mResultList->repaint();
    }
}

void PresetBrowser::SetCountText(std::size_t selected)
{
    if (mResultHeader == nullptr)
    {
        return;
    }
    // The total comes from the model, not from the rows in the list, so it does not depend on how
    // many rows have been read.
    mResultHeader->mSubtitle = BrowserResultCountText(mController.GetModel().GetResultCount(), selected);
    mResultHeader->repaint();
}

std::string PresetBrowser::GetCountText() const
{
    return mResultHeader != nullptr ? mResultHeader->mSubtitle : std::string();
}

void PresetBrowser::RefreshResultListNotice()
{
    if (mResultList != nullptr)
    {
        mResultList->SetNotice(mController.GetResultListNotice());
    }
}

void PresetBrowser::RefreshResultCount()
{
    // A window without a result list reports nothing selected; the signal below is emitted all the
    // same.
    SetCountText(mResultList != nullptr ? mResultList->GetSelectedRows().size() : 0);
    mNewPresetToDisplay("", 0);
}

void PresetBrowser::SelectResultRow(int32_t row, bool scroll)
{
    if (mResultList == nullptr || mResultHeader == nullptr)
    {
        return;
    }
    // Row -1, the value for a preset not found in the results, empties the selection and returns
    // before the playlists are touched. A real row also resets the preset selected in the
    // playlists, through the -1 passed at the end.
    if (row == -1)
    {
        mResultList->SetSelectedRows({}, scroll);
        SetCountText(0);
        return;
    }
    mResultList->SetSelectedRows({row}, scroll);
    SetCountText(1);
    mController.GetPlaylists().SelectPreset(-1);
}

void PresetBrowser::SelectCurrentPreset(bool firstChild)
{
    // A copy, so picking another preset below does not alter the manager's own.
    PresetDataId id = mManager.GetCurrentEditedPreset();
    const std::vector<PresetDataId>& children = mManager.GetEditedPresetChildren();
    const int32_t hotswap = mController.GetHotswapSlot();
    // With mode 0, instrument 1 and at least one child, the first child stands in for the edited
    // preset.
    if (id.mMode == 0 && id.mInstrumentId == 1 && !children.empty())
    {
        id = children.front();
    }
    else if (hotswap > 0 && children.size() >= static_cast<std::size_t>(hotswap))
    {
        id = children[static_cast<std::size_t>(hotswap - 1)];
    }
    // Overrides both choices above when the caller asks for the first child.
    if (firstChild && !children.empty())
    {
        id = children.front();
    }
    const std::string path = mController.GetFilePathOfPreset(id);
    const int32_t row = mController.FindResultRowByPath(path);
    // Needed because SelectResultRow returns without touching the count when there is no result
    // list.
    SetCountText(0);
    // The list scrolls to the row only for a preset that does not come from a playlist.
    SelectResultRow(row, id.mPlaylistPreset == 0);
    if (mResultList != nullptr)
    {
        mResultList->SetMarkedRow(-1);
    }
    // The model takes over a new current preset only if it has an instrument, a path and a row in
    // the results; otherwise it keeps the previous one.
    if (row != -1 && id.mInstrumentId != 0 && !path.empty())
    {
        mController.GetModel().SetCurrentPreset(id, path, row);
    }
}

void PresetBrowser::OnPresetLoaded()
{
    SelectCurrentPreset(false);
    mNewPresetToDisplay("", 0);
    // The cast is not redundant: IsStoreOpen is also false for controllers without a store, and
    // those must not take the focus here.
    if (mResultList != nullptr && dynamic_cast<SoundStoreController*>(&mController) != nullptr &&
        !IsStoreOpen(mController))
    {
        mResultList->setWantsKeyboardFocus(true);
        mResultList->grabKeyboardFocus();
    }
}

void PresetBrowser::SetSelectedRow(int32_t row)
{
    if (mResultList != nullptr)
    {
        mResultList->SetMarkedRow(row);
    }
}

void PresetBrowser::SelectNextRow()
{
    if (mResultList != nullptr)
    {
        mResultList->SelectNextRow();
    }
}

void PresetBrowser::SelectPreviousRow()
{
    if (mResultList != nullptr)
    {
        mResultList->SelectPreviousRow();
    }
}

std::vector<int32_t> PresetBrowser::GetSelectedRows() const
{
    return mResultList != nullptr ? mResultList->GetSelectedRows() : std::vector<int32_t>{};
}

void PresetBrowser::SetFavoriteOnSelectedRows(bool favorite)
{
    if (mResultList == nullptr)
    {
        return;
    }
    std::vector<SBrowserRow>& rows = mResultList->RowData();
    // Changes the flags in the displayed rows and nothing else. A selected index outside the rows
    // is skipped; the test for negatives comes before the cast, which would turn -1 into a huge
    // index.
    for (int32_t row : mResultList->GetSelectedRows())
    {
        if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
        {
            rows[static_cast<std::size_t>(row)].mFavorite = favorite;
        }
    }
    mResultList->repaint();
}

void PresetBrowser::ScrollResultListToRow(int32_t row)
{
    if (mResultList != nullptr)
    {
        mResultList->ScrollToRow(row);
    }
}

// ------------------------------------------------------------------ search

void PresetBrowser::UpdateSearchBar()
{
    // Both texts are handed over before the request so that it filters by what is typed now. An
    // absent box counts as empty text.
    mController.SetSearchTexts(mSearchBar != nullptr ? mSearchBar->GetText() : std::string(),
                               mDesignerSearchBox != nullptr ? mDesignerSearchBox->GetText() : std::string());
    // The list is read off this thread; the first row is marked once shown.
    mController.RequestResults(false, true, true,
                               [this]
                               {
                                   if (mResultList != nullptr)
                                   {
                                       mResultList->SetMarkedRow(0);
                                   }
                               });
}

void PresetBrowser::ClearSearchBar()
{
    if (mSearchBar == nullptr)
    {
        return;
    }
    // The text and the filter tags are cleared separately, and neither step requests new results;
    // the caller does that.
    mSearchBar->ClearSearch();
    if (SearchFilterState* tags = mSearchBar->GetSearchFilterState())
    {
        tags->Clear();
    }
}

void PresetBrowser::ClearDesignerSearch()
{
    if (mDesignerSearchBox != nullptr)
    {
        mDesignerSearchBox->SetText("");
    }
}

void PresetBrowser::ResetSearchAndFavourites()
{
    // Resets the widgets only. The controller's texts and query are not changed by these calls
    // themselves.
    ClearSearchBar();
    ClearDesignerSearch();
    if (mResultHeader != nullptr && mResultHeader->GetFavoritesButton() != nullptr)
    {
        mResultHeader->GetFavoritesButton()->SetToggleState(false);
    }
}

void PresetBrowser::SyncSearchFilterTags()
{
    SearchFilterState* tags = mSearchBar != nullptr ? mSearchBar->GetSearchFilterState() : nullptr;
    if (tags == nullptr)
    {
        return;
    }
    std::unique_ptr<FilterListSearchAdapter> lists[3];
    // Update takes types, variations and characteristics in that order, which differs from
    // mFilterLists: position 1 reads index 3, position 2 reads index 2. A missing list stays null.
    // The adapters exist only for the duration of this call.
    const int families[3] = {1, 3, 2};
    for (int i = 0; i < 3; ++i)
    {
        if (SmartFilledComponent* list = mFilterLists[static_cast<std::size_t>(families[i])])
        {
            lists[i] = std::make_unique<FilterListSearchAdapter>(*list);
        }
    }
    tags->Update(lists[0].get(), lists[1].get(), lists[2].get(),
                 static_cast<int32_t>(mController.GetOwnInstrumentId()));
}

void PresetBrowser::ResetHeaderColumns()
{
    if (mResultHeader == nullptr)
    {
        return;
    }
    // Covers the two sortable columns at most; a header with a single column has just that one
    // reset.
    for (std::size_t column = 0; column < 2 && column < mResultHeader->mColumns.size(); ++column)
    {
        mResultHeader->SetColumnChoice(column, 0);
        mResultHeader->SetColumnSortFlag(column, false);
    }
    mResultHeader->SetActiveColumn(0);
}

// ------------------------------------------------------------------ panels

void PresetBrowser::EmitCategorySignal(int32_t category)
{
    mSetInstrumentCategories(category);
}

void PresetBrowser::ShowLiveView(bool open)
{
    if (open)
    {
        mOpenLiveView();
    }
    else
    {
        mCloseLiveView();
    }
}

void PresetBrowser::GoLive()
{
    // Nothing can be lost when the edited preset comes from a playlist or has no changes, so live
    // mode starts without a question.
    if (mManager.GetCurrentEditedPreset().mPlaylistPreset != 0 || !mManager.mPresetState.mModified)
    {
        mController.SetLiveMode(true);
        return;
    }
    // Without a popup the user cannot be warned, so the mode is left unchanged.
    if (mMessagePopup == nullptr)
    {
        return;
    }
    // The button callback captures the controller rather than the window, so it does not depend on
    // the window when it runs.
    MessagePopup* popup = mMessagePopup;
    PresetBrowserController* controller = &mController;
    // Clears what an earlier use left in the shared popup before the new title, text and buttons
    // go in. Button 1 does nothing but return true; button 0 also starts live mode.
    popup->Reset();
    popup->SetTitle("Go To Stage");
    popup->SetMessage(
        "You will load the first preset of your concert, this will erase your current modified preset.");
    popup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    popup->SetButton(
        0, "Go To Stage",
        [controller]
        {
            controller->SetLiveMode(true);
            return true;
        },
        true, true);
    popup->OpenComponent("");
}

void PresetBrowser::ExpandFamily(int index, int value)
{
    FamilyOf(mController, index).SetActive(value > 0);
}

void PresetBrowser::SetPlaylistSectionOpen(bool open)
{
    // The section is reached through the playlist controller, so nothing happens until a list view
    // has been given to it, or if that view has no fold button.
    auto* section = dynamic_cast<PlaylistComponent*>(mController.GetPlaylists().GetListView());
    if (section == nullptr || section->GetFoldButton() == nullptr)
    {
        return;
    }
    // Button state and panel visibility are set together so that the two agree.
    section->SetPanelToggleState(open);
    section->SetPanelVisible(open);
}

bool PresetBrowser::HasFilterPanelContent() const
{
    return mFilterViewport != nullptr && mFilterViewport->GetAttachedComponent() != nullptr;
}

int32_t PresetBrowser::GetFilterPanelContentScreenY() const
{
    juce::Component* content = HasFilterPanelContent() ? mFilterViewport->GetAttachedComponent() : nullptr;
    // 0 is returned for missing content too, but can also be a real position;
    // HasFilterPanelContent tells the two apart.
    return content != nullptr ? content->getScreenY() : 0;
}

void PresetBrowser::AutoScrollFilterPanel(int32_t x, int32_t y, int32_t border, int32_t maxSpeed)
{
    if (mFilterViewport != nullptr)
    {
        mFilterViewport->AutoScroll(x, y, border, maxSpeed);
    }
}

void PresetBrowser::AutoScrollFilterViewport(int y, int activeBorder, int maximumSpeed,
                                             juce::Component* relativeTo)
{
    if (mFilterViewport == nullptr)
    {
        return;
    }
    if (relativeTo != nullptr)
    {
        if (juce::Component* content = mFilterViewport->GetAttachedComponent())
        {
            // Converts y from the given component's coordinates to those of the scrolled content.
            // With the component at screen y 300, the content at 120 and y at 10, the result is 10
            // + 300 - 120 = 190. Without either component, y is used as it came.
            y += relativeTo->getScreenY() - content->getScreenY();
        }
    }
    mFilterViewport->AutoScroll(0, y, activeBorder, maximumSpeed);
}

// ------------------------------------------------------------------ preferences

void PresetBrowser::SetViewedPacksCount(int32_t count)
{
    // Preferences are floats, which hold whole numbers exactly up to 16777216.
    mManager.SetPreferenceValue(kPacksViewedPreference, static_cast<float>(count));
}

bool PresetBrowser::IsNewPacksAvailable(int32_t count)
{
    float stored = 0.0f;
    if (mManager.GetPreferenceValue(kPacksViewedPreference, stored))
    {
        // A stored value that is no number counts as none viewed.
        const float viewed = std::isfinite(stored) ? std::clamp(stored, -2147483648.0f, 2147483520.0f) : 0.0f;
        // The upper limit 2147483520 is the largest float below 2^31, so the cast stays within a
        // 32-bit int. With 3 stored, a count of 5 means new packs; with 5 stored, it does not.
        return static_cast<int>(viewed) < count;
    }
    // The first query writes too: with nothing stored yet, the present count becomes the baseline
    // and no pack is reported as new. Only a later, higher count is.
    mManager.SetPreferenceValue(kPacksViewedPreference, static_cast<float>(count));
    return false;
}

} // namespace Vantrel::JuceVantrelLib
