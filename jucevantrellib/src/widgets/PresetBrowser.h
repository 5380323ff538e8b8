#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/PresetBrowser/SearchFilters.h"

#include <boost/signals2.hpp>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetManager;
class MessagePopup;
class PresetBrowserController;
class PresetBrowserResultList;
class PresetBrowserResultListHeader;
class ResultList;
class SmartFilledComponent;
class SmartSearchBarPresetBrowser;
class TextBox;
class ZoomableComponent;

// One button of the browser's instrument-category row as the controller
// sees it.
class CategoryButtonAdapter : public ICategoryButton
{
public:
    explicit CategoryButtonAdapter(Button& button) : mButton(button) {}

    bool GetToggleState() const override;
    uint32_t GetOnBackgroundColour() const override;
    uint32_t GetOffBackgroundColour() const override;
    uint32_t GetOnTextColour() const override;
    uint32_t GetOffTextColour() const override;
    uint32_t GetDisabledBackgroundColour() const override;
    uint32_t GetDisabledTextColour() const override;
    void SetBackgroundColour(uint32_t colour) override;
    void SetTextColour(uint32_t colour) override;
    void Repaint() override;
    void SetToggleState(bool on) override;
    int32_t GetTop() const override;
    int32_t GetHeight() const override;
    int32_t GetScreenY() const override;

    Button& GetButton() const { return mButton; }

private:
    Button& mButton;
};

// A filter list of the window as the search bar's filter tags read it.
class FilterListSearchAdapter : public ISearchFilterList
{
public:
    explicit FilterListSearchAdapter(SmartFilledComponent& list) : mList(list) {}
    std::vector<std::string> GetNames() const override;
    std::vector<std::string> GetSelectedNames() const override;
    bool IsItemSelected(const std::string& name) const override;
    bool IsItemDisabled(const std::string& name) const override;

private:
    SmartFilledComponent& mList;
};

// The preset browser window ("presetbrowser"): its children (result list and
// header, search fields, filter lists, category buttons, playlist section,
// live panel) come from the description; the window finds them after the
// build, wires them to the browser controller, turns the controller's result
// rows into the list's rows and keeps the selection and count text in step
// with the current preset. Only the window of the main interface (UI slot
// 0) is wired. Message thread only.
class PresetBrowser : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::ISmartComponentListener,
                      public IPresetBrowserView
{
public:
    static constexpr const char* kPacksViewedPreference = "Pref_SoundStore_PacksViewedCount";

    PresetBrowser(const std::string& name, IPresetManager& manager, PresetBrowserController& controller,
                  unsigned int uiSlot);
    ~PresetBrowser() override;

    // "presetbrowser": "highlight-color" and "darker-color-coef". Throws
    // when the manager has no browser controller.
    static PresetBrowser* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 IPresetManager& manager, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    bool ShouldSaveBounds() const override { return false; }
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    // IPresetBrowserView
    void UpdateCategoryCombobox() override { SyncSearchFilterTags(); }
    void RefreshResultCount() override;
    void SelectResultRow(int32_t row, bool scroll) override;
    void RefreshResultList(bool reselect) override;
    void RepaintResultRows() override;
    void RefreshResultListNotice() override;
    void ClearSearchFields() override { ResetSearchAndFavourites(); }
    void SetHintText(const std::string& /*text*/) override {}
    void SetHintVisible(bool /*visible*/) override {}
    std::string GetBrowserInstallHint() const override { return {}; }
    void EmitCategorySignal(int32_t category) override;
    void ScrollResultListToRow(int32_t row) override;
    IPresetManager* GetPresetManager() const override { return &mManager; }
    bool HasResultList() const override { return mResultList != nullptr; }
    void SetSelectedRow(int32_t row) override;
    void SelectNextRow() override;
    void SelectPreviousRow() override;
    std::vector<int32_t> GetSelectedRows() const override;
    void SetFavoriteOnSelectedRows(bool favorite) override;
    void ClearSearchBar() override;
    void ResetResultListHeader() override { ResetHeaderColumns(); }
    bool HasFilterPanel() const override { return mFilterViewport != nullptr; }
    bool HasFilterPanelContent() const override;
    int32_t GetFilterPanelContentScreenY() const override;
    void AutoScrollFilterPanel(int32_t x, int32_t y, int32_t border, int32_t maxSpeed) override;
    void OnHotswapSlotChanged(int32_t slot) override { mHotswap(slot); }
    void OnLiveStarted() override { ShowLiveView(true); }
    void OnLiveStopped() override { ShowLiveView(false); }
    void OnPresetLoaded() override;

    void SelectCurrentPreset(bool firstChild);
    // The search bar's filter tags in line with the Types and Characteristics
    // lists.
    void SyncSearchFilterTags();
    // Both search texts to the controller, then a refilter.
    void UpdateSearchBar();
    void ClearDesignerSearch();
    void ResetSearchAndFavourites();
    void ResetHeaderColumns();
    void ShowLiveView(bool open);
    // The slot "SetLiveModeOn": a modified preset asks first.
    void GoLive();
    void AutoScrollFilterViewport(int y, int activeBorder, int maximumSpeed, juce::Component* relativeTo);
    void ListenToChild(const std::string& name);
    void SetViewedPacksCount(int32_t count) override;
    bool IsNewPacksAvailable(int32_t count) override;
    // Opens or closes the playlist section (when it has its fold button).
    void SetPlaylistSectionOpen(bool open);

    void SetHighlightColour(juce::Colour colour) { mHighlightColour = colour; }
    juce::Colour GetHighlightColour() const { return mHighlightColour; }
    void SetDarkerColourCoef(float coefficient) { mDarkerColourCoef = coefficient; }
    float GetDarkerColourCoef() const { return mDarkerColourCoef; }
    unsigned int GetUiSlot() const { return mUiSlot; }
    PresetBrowserResultList* GetResultList() const { return mResultList; }
    PresetBrowserResultListHeader* GetResultHeader() const { return mResultHeader; }
    ResultList* GetPreviewList() const { return mPreviewList; }
    SmartSearchBarPresetBrowser* GetSearchBar() const { return mSearchBar; }
    TextBox* GetDesignerSearchBox() const { return mDesignerSearchBox; }
    ZoomableComponent* GetFilterViewport() const { return mFilterViewport; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    // The header's count text.
    std::string GetCountText() const;

private:
    void SetCountText(std::size_t selected);
    void ExpandFamily(int index, int value);
    void Listen(DeclarativeUI::SmartComponent* component);
    template <class T> T* Find(const std::string& name);
    void WireController();
    void ForgetFromController();

    IPresetManager& mManager;
    PresetBrowserController& mController;
    PresetBrowserResultList* mResultList = nullptr;
    PresetBrowserResultListHeader* mResultHeader = nullptr;
    ResultList* mPreviewList = nullptr;
    unsigned int mUiSlot;
    Button* mClearSearchButton = nullptr;
    SmartSearchBarPresetBrowser* mSearchBar = nullptr;
    TextBox* mDesignerSearchBox = nullptr;
    ZoomableComponent* mFilterViewport = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    juce::Colour mHighlightColour{0xFF808080u};
    float mDarkerColourCoef = 0.5f;
    // The filter lists: Packs, Types, Characteristics, Variations.
    std::array<SmartFilledComponent*, 4> mFilterLists{};
    std::array<std::unique_ptr<CategoryButtonAdapter>, 5> mCategoryButtons;
    std::vector<juce::Component::SafePointer<DeclarativeUI::SmartComponent>> mListened;

    boost::signals2::signal<void(const std::string&, int)> mNewPresetToDisplay;
    boost::signals2::signal<void(int)> mSetInstrumentCategories;
    boost::signals2::signal<void(int)> mHotswap;
    boost::signals2::signal<void()> mOpenLiveView;
    boost::signals2::signal<void()> mCloseLiveView;
};

} // namespace Vantrel::JuceVantrelLib
