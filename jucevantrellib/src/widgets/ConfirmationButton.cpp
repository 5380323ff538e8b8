/*
 * Holds back a button press until the user agrees to it. mouseDown stores the event and opens the
 * shared MessagePopup instead of acting; its "Ok" calls Confirm, which replays the stored press
 * and release through the base classes. The popup is found once the whole GUI is loaded, and until
 * then presses are ignored.
 */
#include "widgets/ConfirmationButton.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

ConfirmationButton* CreateConfirmationButton(const XmlNode* node, const std::string& name,
                                             IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    auto button = BuildButtonControlled<ConfirmationButton>(node, name, midiAssignmentManager, shared);
    // The press opens the popup; "Ok" replays it whatever the element said.
    button->SetClickOnMouseDown(true);
    if (const XmlAttribute* text = GetAttribute("info-text", node, style))
    {
        button->SetInformationText(std::string(text->value(), text->value_size()));
    }
    return button.release();
}

ConfirmationButton::~ConfirmationButton() = default;

void ConfirmationButton::InitAfterAllGUILoaded(SmartComponent* root)
{
    ButtonControlled::InitAfterAllGUILoaded(root);
    SmartComponent* found = root != nullptr ? root->GetChildByName("MessagePopup", true, 1) : nullptr;
    // A component of that name but of another type counts as missing too.
    mPopup = dynamic_cast<MessagePopup*>(found);
    if (mPopup == nullptr)
    {
        // Located, so that the builder's report names it.
        throw CException("Mandatory component MessagePopup not found", "ConfirmationButton", __LINE__);
    }
}

void ConfirmationButton::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled() || mPopup == nullptr)
    {
        return;
    }
    // A copy, because the popup is answered after this callback has returned and its event is
    // gone.
    mPress = std::make_unique<juce::MouseEvent>(event);
    // The popup is found by name and can serve several buttons, so title, message and both buttons
    // are set anew at each press.
    mPopup->Reset();
    mPopup->SetTitle("Warning");
    mPopup->SetMessage(mInformationText);
    mPopup->SetButton(
        0, "Ok", [this] { return Confirm(); }, true, true);
    mPopup->SetButton(
        1, "Cancel", [] { return true; }, true, true);
    mPopup->OpenComponent({});
}

bool ConfirmationButton::Confirm()
{
    if (mPress == nullptr)
    {
        return true;
    }
    // Copied again so that the event stays valid through the calls below even if one of them leads
    // to a new press that replaces mPress.
    const juce::MouseEvent press = *mPress;
    ButtonControlled::mouseDown(press);
    // The pointer is over the popup, not over this button: the release
    // writes again but reports no click of its own.
    ButtonControlled::mouseUp(press.withNewPosition(juce::Point<float>(-1.0f, -1.0f)));
    SmartComponent::mouseUp(press);
    return true;
}

} // namespace Vantrel::JuceVantrelLib
