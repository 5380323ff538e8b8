#pragma once

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/widgets/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

#include <array>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class BrowserCombobox;
class Button;
class EditableSmartFilledComponent;
class IPresetManager;
class MessagePopup;
class TextBox;

// Who performs the save the popup validates: the preset toolbar and the
// compact preset selector.
class SavePopupListener
{
public:
    virtual ~SavePopupListener() = default;
    // The identity to save under.
    virtual void OnSavePopupValidated(PresetDataId& id) = 0;
    virtual void OnSavePopupClosed() {}
};

// The dialog in which the user names and describes a preset before it is
// saved. It checks the entries, asks before an existing preset would be
// overwritten and hands the identity to its listener; it writes nothing.
class PresetSavePopup : public ATopLevelComponent, private juce::Timer
{
public:
    static constexpr const char* kName = "PresetSavePopup";
    // The characters a name, author, bank or type may hold; the comment also
    // takes the punctuation of kCommentExtraCharacters.
    static const char* const kNameCharacters;
    static const char* const kCommentExtraCharacters;

    PresetSavePopup(const std::string& name, IPresetManager& presetManager, bool darkeningParent);
    ~PresetSavePopup() override;

    // "preset-save-popup": "darkening-parent" (default on).
    static PresetSavePopup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared, IPresetManager& presetManager);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;

    // Fills the popup for a save of the identity from the slot; the
    // listener opens it afterwards.
    void PrepareSave(const PresetDataId& id, SavePopupListener* listener, int32_t slot);
    // The Ok action.
    void TrySave();
    void FocusNameEditor();
    // The identity of the typed fields over the prepared one.
    PresetDataId BuildPresetDataId();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentReturnKeyPressed(DeclarativeUI::SmartComponent* component) override;

    const PresetDataId& GetPreparedId() const { return mPrepared; }
    SavePopupListener* GetListener() const { return mListener; }
    TextBox* GetNameBox() const { return mNameBox; }
    TextBox* GetAuthorBox() const { return mAuthorBox; }
    BrowserCombobox* GetPackSelector() const { return mPackSelector; }
    BrowserCombobox* GetTypeSelector() const { return mTypeSelector; }
    TextBox* GetCommentBox() const { return mCommentBox; }
    EditableSmartFilledComponent* GetCharacteristics() const { return mCharacteristics; }
    MessagePopup* GetMessagePopup() const { return mMessagePopup; }
    Button* GetCancelButton() const { return mCancel; }
    Button* GetOkButton() const { return mOk; }
    Button* GetTitleButton() const { return mTitle; }

private:
    void timerCallback() override;
    void ShowMessage(const std::string& title, const std::string& message);
    void Validate();
    bool IsSelector(const DeclarativeUI::SmartComponent* component) const;
    // The children the popup listens to.
    std::array<DeclarativeUI::SmartComponent*, 8> Listened() const;

    IPresetManager& mPresetManager;
    SavePopupListener* mListener = nullptr;
    TextBox* mNameBox = nullptr;
    TextBox* mAuthorBox = nullptr;
    BrowserCombobox* mPackSelector = nullptr;
    BrowserCombobox* mTypeSelector = nullptr;
    TextBox* mCommentBox = nullptr;
    EditableSmartFilledComponent* mCharacteristics = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    Button* mCancel = nullptr;
    Button* mOk = nullptr;
    Button* mTitle = nullptr;
    PresetDataId mPrepared;
};

} // namespace Vantrel::JuceVantrelLib
