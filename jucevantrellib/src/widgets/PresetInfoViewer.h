#pragma once

#include "PresetBrowser/PresetInfoEditModel.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include <boost/signals2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class BrowserCombobox;
class Button;
class MessagePopup;
class PresetBrowserController;
class SmartFilledComponent;
class TextBox;

// The information panel of the preset browser: the name, sound designer,
// comment, type, pack, characteristics, tags and favourite of the presets
// selected in the result list (or of the current preset), edited in place
// and written to every selected preset's file and catalogue row. Message
// thread only.
class PresetInfoViewer : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener,
                         public IPresetManager::IListener
{
public:
    // Throws when the manager has no browser controller yet.
    PresetInfoViewer(const std::string& name, IPresetManager& manager);
    ~PresetInfoViewer() override;

    // "preset-viewer": no attributes of its own.
    static PresetInfoViewer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    IPresetManager& manager, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void InitAsynchronouslyAtTheEnd() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // ISmartComponentListener
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentEditEnded(DeclarativeUI::SmartComponent* component, bool committed) override;

    // IPresetManager::IListener
    void OnPresetManagerChanged() override {}
    void OnCurrentPresetChanged() override {}
    void OnPresetInfoChanged(const PresetDataId& id, int32_t slot, int32_t subIndex) override;

    void UpdateInfo();
    void DisplayInfo(const PresetInfoFields& record);
    // Validates the typed values and writes them; false when refused or not
    // possible (no browser window, nothing shown).
    bool ApplyInfoChanges(int skip);
    void ApplyEditability();
    void UpdateButtons();
    void RefreshCharacteristicsView(bool editable);
    void RefreshCharacteristicsSet();
    void RefreshTagsView(bool editable);
    void RefreshTagsSet();
    bool DeleteSelectedPresets();
    // The "SavePreset" and "delete-preset" slots.
    void SavePreset(int value);
    void ConfirmDelete(int value);

    bool IsInEditMode() const { return mEditMode; }
    PresetInfoEditModel& GetEditModel() { return mEditModel; }
    bool IsEditable(bool withMultiCondition) const;

protected:
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;

private:
    using VoidSignal = boost::signals2::signal<void()>;

    PresetBrowserController& Controller();
    bool IsMultipleSelection();
    bool HasFocusInside() const;
    void GiveFocusToResultList();
    void ShowRefusal(const std::string& title, const std::string& message);
    // One message: the intro, then one line per failure; nothing without any.
    void ShowFailures(const std::string& title, const std::string& intro,
                      const std::vector<std::string>& failures);
    // Opens the message with an Ok button once the shared popup is free.
    void OpenMessage(const std::string& title, const std::string& text);
    void AddOrRemove(SmartFilledComponent* target, SmartFilledComponent* other, const std::string& name,
                     int on, bool view);
    void RefreshView(SmartFilledComponent* view, bool editable, bool tags);
    void RefreshSet(SmartFilledComponent* set, bool tags);
    void Emit(const std::unique_ptr<VoidSignal>& signal);

    IPresetManager& mManager;
    Button* mFavorite = nullptr;
    Button* mEdit = nullptr;
    Button* mDelete = nullptr;
    SmartFilledComponent* mCharacteristicsView = nullptr;
    SmartFilledComponent* mCharacteristicsSet = nullptr;
    SmartFilledComponent* mTagsView = nullptr;
    SmartFilledComponent* mTagsSet = nullptr;
    MessagePopup* mPopup = nullptr;
    PresetInfoEditModel mEditModel;
    bool mEditMode = false;
    DeclarativeUI::SmartComponent* mPlaylistTitle = nullptr;
    TextBox* mName = nullptr;
    TextBox* mSoundDesigner = nullptr;
    TextBox* mComment = nullptr;
    BrowserCombobox* mType = nullptr;
    BrowserCombobox* mPack = nullptr;
    std::unique_ptr<VoidSignal> mSaveAs;
    std::unique_ptr<VoidSignal> mSave;
    std::unique_ptr<VoidSignal> mDisableEdit;
};

} // namespace Vantrel::JuceVantrelLib
