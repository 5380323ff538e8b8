#pragma once

#include "widgets/ButtonControlled.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class MessagePopup;

// A parameter-bound button whose press opens the shared message popup: only
// its "Ok" performs the press and release that switch the button and write
// the parameter; "Cancel" changes nothing.
class ConfirmationButton : public ButtonControlled
{
public:
    using ButtonControlled::ButtonControlled;
    ~ConfirmationButton() override;

    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void mouseDown(const juce::MouseEvent& event) override;

    void SetInformationText(const std::string& text) { mInformationText = text; }
    const std::string& GetInformationText() const { return mInformationText; }
    MessagePopup* GetPopup() const { return mPopup; }

private:
    bool Confirm();

    MessagePopup* mPopup = nullptr;
    std::string mInformationText;
    // The press that opened the popup, replayed by "Ok".
    std::unique_ptr<juce::MouseEvent> mPress;
};

// "confirmationbutton".
ConfirmationButton* CreateConfirmationButton(const DeclarativeUI::XmlNode* node, const std::string& name,
                                             IMidiAssignmentManager& midiAssignmentManager,
                                             DeclarativeUI::SShared& shared);

} // namespace Vantrel::JuceVantrelLib
