#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class Combobox;
class IPresetManager;

// Voices in voice groups: each voice has a group combobox and an edit button.
// Keeps the current edited group (lighting its voices' edit buttons), follows
// a parameter holding it, and reassigns a voice from a popup menu on its
// combobox, to a group in use or to a new one copied from the current group.
// A deleted combobox or button is forgotten; its voice keeps its place.
class GroupVoiceManager : public DeclarativeUI::ISmartComponentListener,
                          public DeclarativeUI::Signals,
                          public DeclarativeUI::Slots,
                          public DeclarativeUI::IViewControlled
{
public:
    struct VoiceEntry
    {
        int voiceIdx = 0;
        Button* editButton = nullptr;
        Combobox* groupCombobox = nullptr;
    };

    static GroupVoiceManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     IPresetManager& presets, DeclarativeUI::SShared& shared);

    GroupVoiceManager(const std::string& name, int nbVoices, IPresetManager& presets,
                      DeclarativeUI::IParameterControllerGenerator* generator, uint32_t paramId);
    ~GroupVoiceManager() override;

    // Throws CException when there are more voices than "nb-voices".
    void AddVoice(Combobox* combobox, Button* editButton);
    int GetVoiceGroupIdx(int voiceIdx);
    void SetGroupPrefix(const std::string& prefix) { mGroupPrefix = prefix; }
    int GetCurrentGroup() const { return mCurrentGroup; }

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void InitAfterAllGUILoaded() override;
    void UpdateViewFromModel(uint32_t paramId) override;

private:
    void UpdateEditButtons();
    void OpenAssignmentMenu(size_t voice);

    IPresetManager& mPresetManager;
    int mNbVoices;
    std::vector<VoiceEntry> mVoices;
    int mCurrentGroup = -1;
    std::string mGroupPrefix = "G";
    boost::signals2::signal<void(int)> mCurrentEditedGroupChanged;
};

} // namespace Vantrel::JuceVantrelLib
