#pragma once

#include "jucevantrellib/widgets/ATopLevelComponent.h"

#include <juce_events/juce_events.h>

namespace Vantrel::JuceVantrelLib
{

class Button;
class ProjectPanel;
class TextBox;

// The popup in which the user names the concert to save: a one-line name
// editor (40 characters of the name set), Cancel, Ok and a title. Ok and
// Return hand the name to the concert panel, which makes it unique and saves.
// The editor takes the focus 500 ms after opening. Message thread only.
class ProjectSavePopup : public ATopLevelComponent, private juce::Timer
{
public:
    static ProjectSavePopup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    explicit ProjectSavePopup(const std::string& name);
    ~ProjectSavePopup() override;

    TextBox* GetNameEditor() const { return mNameEditor; }
    bool IsFocusPending() const { return isTimerRunning(); }
    // The focus delay's end, as its timer would call it.
    void FireFocusTimer() { timerCallback(); }

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void OpenComponent(const std::string& argument) override;
    void CloseComponent(const std::string& argument) override;
    // Hidden in any way, the popup drops the switch that waited for it.
    void visibilityChanged() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentEditEnded(DeclarativeUI::SmartComponent* component, bool accepted) override;

private:
    void timerCallback() override;
    void Confirm();

    TextBox* mNameEditor = nullptr;
    Button* mCancelButton = nullptr;
    Button* mOkButton = nullptr;
    Button* mTitle = nullptr;
    ProjectPanel* mPanel = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
