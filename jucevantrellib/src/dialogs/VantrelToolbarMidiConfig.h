#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetManager;
class MessagePopup;
class TextBox;

// Cuts a name to at most maxBytes bytes without splitting a UTF-8 character.
std::string CutConfigName(const std::string& name, size_t maxBytes = 127);

// The toolbar widget of the named MIDI-learn configurations: shows the
// current name, and its menu saves, deletes, imports, exports and switches
// configurations. It also keeps the audio component's copy of the
// assignments in step with the configuration shown, through its binding to
// "ParamIdMidiAssignmentChanged".
class VantrelToolbarMidiConfig : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::IViewControlled,
                                 public DeclarativeUI::ISmartComponentListener,
                                 public juce::TextEditor::Listener,
                                 public juce::Timer,
                                 private juce::AsyncUpdater
{
public:
    // Files picked for import above this size are refused before reading.
    static constexpr uintmax_t kMaxImportBytes = 8u << 20;

    enum eMenuId : int
    {
        kSave = 1,
        kDelete = 2,
        kImport = 3,
        kExport = 4,
        kFirstConfig = 5
    };

    VantrelToolbarMidiConfig(const std::string& name, IMidiAssignmentManager* manager,
                             const std::string& extension,
                             DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    ~VantrelToolbarMidiConfig() override;

    // The "toolbar_midiconfig" element.
    static VantrelToolbarMidiConfig* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                            IPresetManager* presetManager, IMidiAssignmentManager* manager,
                                            DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void timerCallback() override;

    void ShowMenu();
    // The menu as ShowMenu builds it.
    juce::PopupMenu BuildMenu();
    void HandleMenuResult(int result);
    bool ConfirmSave();
    void SaveCurrentConfig();
    void CancelSave();
    void DeleteCurrentConfig();
    void SendAllAssignments();
    void SendAllUnassignments();

    const std::string& GetExtension() const { return mExtension; }
    std::string FilePattern() const;

private:
    void RefreshName();
    void ShowMessage(const std::string& title, const std::string& message);
    // The manager's notice about its files, when it has one.
    void ShowFileNotice();
    // A notice set while the toolbar is shown (a learn that could not be
    // written): shown on the message thread.
    void handleAsyncUpdate() override;
    void SendRecord(int32_t paramId, int32_t cc, int32_t channel, float min, float max, bool relative);
    std::string EditorName() const;

    std::string mExtension;
    IMidiAssignmentManager* mMidiAssignmentManager;
    Button* mMenuButton = nullptr;
    DeclarativeUI::SmartComponent* mConfigNameDisplay = nullptr;
    DeclarativeUI::SmartComponent* mSavePopup = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    TextBox* mNameEditor = nullptr;
    MessagePopup* mMessagePopup = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
