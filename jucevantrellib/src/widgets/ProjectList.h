#pragma once

#include "widgets/SCList.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class MessagePopup;
class ProjectItemComponent;

// The load request a concert list posts to itself, so that its signals leave
// after the click (and a save chosen in the question) has been handled.
class ProjectListMessage : public juce::Message
{
public:
    ProjectListMessage(std::string name, bool goOnStage) : mName(std::move(name)), mGoOnStage(goOnStage) {}
    const std::string mName;
    const bool mGoOnStage;
};

// The concert list: one row per concert file of the projects folder, in
// folder order, the current concert marked, a Load or Go on Stage click or a
// double click turned into "LoadProject", "LoadSent" (and "GoOnStage"),
// after the save question when another named concert is current. Concert
// names are only shown and emitted, never opened here. Message thread only.
class ProjectList : public SCList, public juce::MessageListener
{
public:
    static ProjectList* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               IPresetManager* presetManager, DeclarativeUI::SShared& shared);

    ProjectList(const std::string& name, IPresetManager* presetManager);
    ~ProjectList() override;

    void SetSeparatorColour(juce::Colour colour) { mSeparatorColour = colour; }
    void SetLoadHoverColour(juce::Colour colour) { mLoadHoverColour = colour; }

    void Refresh();
    void SelectProject(const std::string& name);
    std::string GetSelectedProjectName() const;
    void SetCurrentProject(const std::string& name);
    const std::string& GetCurrentProject() const { return mCurrentName; }
    ProjectItemComponent* GetRow(int index) const;
    // Where "Yes" to the save question goes: saves the current concert and
    // runs the switch only once it is saved (the concert page's own save,
    // with its Save As for a concert never saved).
    using SaveThen = std::function<void(std::function<void()> then)>;
    void SetSaveBeforeSwitch(SaveThen save) { mSaveBeforeSwitch = std::move(save); }

    // SmartComponent
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void InitAsynchronouslyAtTheEnd() override;
    void DrawOverChildren(juce::Graphics& g) override;
    void LayoutChildren() override;
    // SCList and its listener part
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void SetLastActive(int index, bool emit) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    // juce::MessageListener
    void handleMessage(const juce::Message& message) override;

private:
    // Asks first when another named concert would be closed, then requests.
    void LoadSelected(bool goOnStage);
    void RequestLoad(const std::string& name, bool goOnStage);
    void ShowShadowers(bool shown);
    void RemoveRows();

    IPresetManager* mPresetManager;
    std::string mCurrentName;
    DeclarativeUI::SmartComponent* mDeleteShadower = nullptr;
    DeclarativeUI::SmartComponent* mExportShadower = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    juce::Colour mSeparatorColour{0x00000000u};
    juce::Colour mLoadHoverColour{0x00000000u};
    SaveThen mSaveBeforeSwitch;
    VoidSignal mSaveProject;
    StringSignal mLoadProject;
    VoidSignal mLoadSent;
    VoidSignal mGoOnStage;
};

// The current concert's name in the preset manager's information file, empty
// without one; a damaged file is logged.
std::string ReadCurrentProjectName(const IPresetManager* presetManager);
// The concert names in folder order, none without a preset manager.
std::vector<std::string> ListProjects(const IPresetManager* presetManager);
// The save question on the shared popup: "No" runs onNo, "Yes" onYes.
void AskToSaveConcert(MessagePopup& popup, const std::string& currentName, std::function<void()> onNo,
                      std::function<void()> onYes);
// Forgets the reason of an earlier concert save or load, before the next.
void ClearConcertFailure(IPresetManager* presetManager);
// True when the concert save or load just made failed: its reason is then
// shown on the popup once the popup is free (a question answered from it
// closes first).
bool TellConcertFailure(IPresetManager* presetManager, MessagePopup* popup, const std::string& title);

} // namespace Vantrel::JuceVantrelLib
