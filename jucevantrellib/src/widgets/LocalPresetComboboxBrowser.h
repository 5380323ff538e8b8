#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/actions/LocalPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class MessagePopup;
class TextBox;
class LocalPresetPopupMenu;

// One preset row of the browser's menu; a user preset shows a delete glyph
// at its right, and a press on its right 15 % asks for deletion.
class LocalPresetPopupItem : public DeclarativeUI::SmartComponent
{
public:
    LocalPresetPopupItem(const std::string& name, bool deletable, LocalPresetPopupMenu& menu);

    void mouseDown(const juce::MouseEvent& event) override;
    void DrawContent(juce::Graphics& g) override;

    bool mDeletable;
    bool mCurrent = false;
    juce::Colour mHighlightedTextColour;

private:
    LocalPresetPopupMenu& mMenu;
    juce::Font mIconFont;
};

// The browser's menu: it owns its preset rows for as long as it lives.
class LocalPresetPopupMenu : public juce::PopupMenu
{
public:
    void AddItem(int id, const std::string& name, bool deletable, bool current);
    void StyleItem(LocalPresetPopupItem& item) const;
    // The chosen id and whether a delete glyph was pressed (cleared).
    std::pair<int, bool> ShowAt(juce::Component& component);

    std::vector<std::unique_ptr<LocalPresetPopupItem>> mItems;
    bool mDeleteRequested = false;
    juce::Font mFont;
    juce::Colour mHighlightColour{0x00000000u};
    juce::Colour mTextColour{0xFFFFFFFFu};
    juce::Colour mHighlightedTextColour{0xFFFFFFFFu};
    int mItemHeight = 1;
};

// A combo-box-like button that shows the local preset loaded into one target
// of a local preset manager and opens a menu to load, delete or save one.
// The manager links itself; errors show in the shared message popup.
class LocalPresetComboboxBrowser : public DeclarativeUI::SmartComponent,
                                   public DeclarativeUI::ISmartComponentListener,
                                   public LocalPresetManager::GuiHandler
{
public:
    static LocalPresetComboboxBrowser* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    explicit LocalPresetComboboxBrowser(const std::string& name);
    ~LocalPresetComboboxBrowser() override;

    void SetBrowserAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared);
    void SetTargetId(int32_t id);
    int32_t GetTargetId() const { return mTargetId; }
    void UnselectPreset();
    void RefreshName(bool keepEmpty);
    void SetDisplayedName(const std::string& name);
    bool SavePresetNamed(const std::string& name, bool refuseExisting);
    bool DeletePendingPreset();

    const std::string& GetCurrentName() const { return mCurrentName; }
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    bool IsSaveAsPending() const { return mSaveAsPending; }

    // juce::Component
    void mouseDown(const juce::MouseEvent& event) override;
    // SmartComponent
    bool RegisterSignalImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;

    // ISmartComponentListener: the save popup's buttons.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    // LocalPresetManager::GuiHandler
    void OnPresetNameChanged(size_t target, const std::string& name) override;

private:
    void BuildMenu(LocalPresetPopupMenu& menu, int32_t& saveId, int32_t& saveAsId, int32_t& customId);
    void ConfirmDelete(int index);
    void ShowError(const std::string& text);

    std::string mCurrentName;
    int32_t mSelectedIndex = -1;
    juce::Colour mBrowserTextColour{0u};
    juce::Colour mBrowserHoverColour{0u};
    std::string mHeader;
    bool mShowPresetName = false;
    bool mShowSave = false;
    std::string mNoneText = "None";
    std::string mCustomItem;
    int32_t mTargetId = 0;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    TextBox* mNameEditor = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    // The file of the preset a delete confirmation asks about.
    std::string mPendingDelete;
    bool mSaveAsPending = false;
    std::unique_ptr<boost::signals2::signal<void()>> mCustomItemClicked;
};

// The browser bound to a discrete parameter that chooses the target (its item
// index less an offset).
class LocalPresetComboboxBrowserControlled : public LocalPresetComboboxBrowser,
                                             public DeclarativeUI::IViewControlled
{
public:
    static LocalPresetComboboxBrowserControlled*
    Create(const DeclarativeUI::XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    // Throws CException for a parameter that is not discrete.
    LocalPresetComboboxBrowserControlled(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         uint32_t paramId);

    void UpdateViewFromModel(uint32_t paramId) override;
    void SetTargetOffset(int32_t offset) { mTargetOffset = offset; }

private:
    int32_t mTargetOffset = 0;
};

} // namespace Vantrel::JuceVantrelLib
