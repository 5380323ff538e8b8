#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/widgets/Button.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class FilterItem;
class IPresetManager;
class MessagePopup;

// The names of one filter family of the preset browser (packs, types,
// styles, instruments, tags) as a wrapped grid of toggle buttons. Attached to
// a filter model, the model owns the names and the selection and refills the
// list after every click; free, the buttons keep the selection. Buttons are
// created once and reused by every later fill, which re-labels, restyles,
// shows and hides them.
class SmartFilledComponent : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener,
                             public IFilterFamilyView
{
public:
    // What the buttons are hidden or dimmed by when a name no longer
    // matches the other filters.
    enum eNotMatching
    {
        kShow = 0,
        kObscure = 1,
        kHide = 2
    };

    struct SFilledComponentData
    {
        int mElementsPerRow = 0; // 0: flow layout
        int mPadding = 1;
        juce::Colour mItemActiveColour{0x00FFFFFFu};
        juce::Colour mTextHoverColour{0x00FFFFFFu};
        juce::Colour mTextActiveColour{0x00FFFFFFu};
        juce::Colour mItemHoverColour{0x00FFFFFFu};
        juce::Colour mItemBgColour{0x00FFFFFFu};
        juce::Colour mItemDisableColour{0x00FFFFFFu};
        juce::Colour mTitleTextColour{0x00FFFFFFu};
        juce::Colour mTitleTextSelectedColour{0x00FFFFFFu};
        std::string mImageOn;
        std::string mImageOff;
        std::string mImageOnHover;
        std::string mImageOffHover;
        std::string mImageDisabled;
        std::string mDefaultSelected;
        bool mLastElement = false;
        std::string mLastElementName;
        int mNotMatching = kObscure;
        SIconAttributes mIcon;
        bool mHasIcon = false; // the element set an icon attribute
        int mItemHeight = 0;
        bool mMultipleSelection = true;
        bool mMultipleSelectionUsingCommand = true;
        bool mEnableIcon = false;
        int mCharsBeforeEllipsis = 0;
    };

    // The text of the last element that lets the user type a new name.
    static const std::string kAddName;

    SmartFilledComponent(const std::string& name, const SFilledComponentData& data);
    ~SmartFilledComponent() override;

    // "smartfilledcomponent"; the preset manager is not used.
    static SmartFilledComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        IPresetManager& presetManager, DeclarativeUI::SShared& shared);
    // The attributes of the element, then of its predefined style; a missing
    // "item-h" fails the build.
    static SFilledComponentData GetFilledComponentData(const DeclarativeUI::XmlNode* node,
                                                       DeclarativeUI::SShared& shared);

    // The filter model whose names this list shows (null: free). The model
    // is told about the list and forgets it when the list goes.
    void AttachFilterModel(SmartFilledController* model) override;
    SmartFilledController* GetFilterModel() const { return mModel; }

    // IFilterFamilyView
    void FillWithNames(const std::vector<std::string>& names, bool recordChanges, bool clearPending) override;
    void RefreshItem(int32_t index) override;
    void UpdateLayout() override;
    void UpdateItems() override { UpdateTitleColour(); }
    void SetShowSelectedOnly(bool selectedOnly) override { mCollapsed = selectedOnly; }
    int32_t GetItemCount() const override { return mVisibleCount; }
    bool IsEnabled() const override { return isEnabled(); }
    // The list has no folding of its own: the browser window's section has.
    void Open() override {}
    void Close() override {}
    void SetVisible(bool visible) override { setVisible(visible); }
    bool IsVisible() const override { return isVisible(); }
    void OnFamilyDestroyed(SmartFilledController* family) override
    {
        if (mModel == family)
        {
            mModel = nullptr;
        }
    }
    bool HasSection() const override { return false; }
    void SetSectionVisible(bool) override {}
    void Repaint() override { repaint(); }

    void SetSelectedNames(const std::vector<std::string>& names, bool notify);
    std::vector<std::string> GetSelectedNames() const;
    bool IsNameSelected(const std::string& name) const;
    std::vector<std::string> GetAllNames() const;
    bool IsItemDisabled(const std::string& name) const;
    void AddName(const std::string& name);
    int GetVisibleItemCount() const { return mVisibleCount; }
    // Relative to the list; empty for an index without a visible item.
    juce::Rectangle<int> GetItemBounds(int index) const;
    void AddOrRemoveName(bool selected, const std::string& name, bool commandHeld, bool notify);
    // Emits "UpdateListenersColor" with the title colour of the selection.
    void UpdateTitleColour();
    // Given to every item, now and later.
    void SetItemRenameRestrictions(int maxLength, const std::string& allowedCharacters);
    const std::string& GetLastElementName() const { return mData.mLastElementName; }

    FilterItem* GetItem(int index) const;
    int GetItemIndex(const DeclarativeUI::SmartComponent* component) const;
    int GetCreatedItemCount() const { return static_cast<int>(mItems.size()); }
    const SFilledComponentData& GetData() const { return mData; }
    float GetCurrentScale() const { return mScale; }
    const std::vector<std::pair<std::string, bool>>& GetPendingChanges() const { return mPendingChanges; }
    MessagePopup* GetMessagePopup() const { return mPopup; }
    void SetEditWidth(int width) { mEditWidth = width; }
    int GetEditWidth() const { return mEditWidth; }

    // juce::Component: a press on the list's background is not reported.
    void mouseDown(const juce::MouseEvent&) override {}

    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;

protected:
    // After a layout placed item index.
    virtual void OnItemPlaced(int /*index*/) {}
    // At the end of RefreshItem.
    virtual void OnItemRefreshed(FilterItem* /*item*/, const std::string& /*name*/, bool /*selected*/,
                                 bool /*matching*/)
    {
    }

    bool IsRefreshing() const { return mRefreshing; }
    bool IsRecordingChanges() const { return mRecordChanges; }
    void RecordPendingChange(const std::string& name, bool selected);
    void SetCommandKeyGate(bool on) { mCommandKeyGate = on; }

private:
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using StringIntSignal = boost::signals2::signal<void(const std::string&, int)>;

    void SetItemCount(int count);
    void SetItemName(int index, const std::string& name);
    FilterItem* MakeItem(int index);
    void EmitIsEmpty();
    void EmitSelectedNames();
    int ScaledItemHeight() const;
    std::vector<std::string> ItemTexts(bool visibleOnly) const;
    void ClearModelHighlights();
    void ClearSelection();

    SFilledComponentData mData;
    SmartFilledController* mModel = nullptr;
    MessagePopup* mPopup = nullptr;
    std::vector<std::unique_ptr<FilterItem>> mItems;
    int mVisibleCount = 0;
    std::vector<std::unique_ptr<IDrawable>> mTemplates;
    float mReferenceWidth = 0.0f;
    float mScale = 1.0f;
    bool mScalingOn = false;
    bool mLayingOut = false;
    bool mRefreshing = false;
    bool mCollapsed = false;
    bool mRecordChanges = false;
    bool mCommandKeyGate = true;
    std::vector<std::pair<std::string, bool>> mPendingChanges;
    int mEditWidth = 100;
    int mRenameMaxLength = 0;
    std::string mRenameCharacters;

    std::unique_ptr<StringIntSignal> mAddOrRemoveNames;
    std::unique_ptr<StringSignal> mSelectedNames;
    std::unique_ptr<VoidSignal> mLastElementClicked;
    std::unique_ptr<StringSignal> mUpdateListenersColour;
    std::unique_ptr<IntSignal> mIsEmpty;
    std::unique_ptr<VoidSignal> mReorganized;
};

} // namespace Vantrel::JuceVantrelLib
