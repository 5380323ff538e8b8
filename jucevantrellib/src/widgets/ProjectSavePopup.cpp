/*
 * Asks for the name of a concert to save and hands it to the concert panel. Ok and an accepted
 * edit both end in Confirm, which passes the text on and then closes; Cancel and a rejected edit
 * only close. Closing or hiding makes the panel forget the switch that waits for the name, so the
 * panel must have taken it before the popup goes. The children are looked up first and the panel
 * once the whole GUI is loaded.
 */
#include "widgets/ProjectSavePopup.h"

#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/TextBox.h"
#include "widgets/ProjectPanel.h"

#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
// Letters, digits and ". _ - space ( ) { } [ ] & '".
const char* const kConcertNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
constexpr int kConcertNameLength = 40;
} // namespace

ProjectSavePopup* ProjectSavePopup::Create(const XmlNode* node, const std::string& name, SShared& /*shared*/)
{
    // Without the attribute the surroundings are darkened. The value is read with its size, so it
    // need not end in a zero.
    bool darkening = true;
    if (const XmlAttribute* attribute = node->first_attribute("darkening-parent"))
    {
        darkening = xml_tools::ParseBoolAttribute(std::string(attribute->value(), attribute->value_size()),
                                                  name, "darkening-parent");
    }
    // The unique_ptr holds the popup while the setters run; release then hands the ownership to
    // the caller.
    auto popup = std::make_unique<ProjectSavePopup>(name);
    popup->SetDarkeningParent(darkening);
    popup->SetResizeOnNewResOnly(true);
    return popup.release();
}

ProjectSavePopup::ProjectSavePopup(const std::string& name)
    : ATopLevelComponent(name, true, true, true, false, true)
{
}

ProjectSavePopup::~ProjectSavePopup()
{
    stopTimer();
    for (SmartComponent* component :
         {static_cast<SmartComponent*>(mCancelButton), static_cast<SmartComponent*>(mOkButton),
          static_cast<SmartComponent*>(mNameEditor)})
    {
        if (component != nullptr)
        {
            component->RemoveListener(this);
        }
    }
}

void ProjectSavePopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    mNameEditor = dynamic_cast<TextBox*>(GetChildByName("Project Save Name Editor", true, 1));
    mCancelButton = dynamic_cast<Button*>(GetChildByName("Project Save Button Cancel", true, 1));
    mOkButton = dynamic_cast<Button*>(GetChildByName("Project Save Button Ok", true, 1));
    mTitle = dynamic_cast<Button*>(GetChildByName("Project Save Title", true, 1));
    // A child of another kind counts as missing, since its cast gives null. Listeners are added
    // only once all of them are found.
    if (mNameEditor == nullptr || mCancelButton == nullptr || mOkButton == nullptr || mTitle == nullptr)
    {
        throw CException("Missing mandatory button in ProjectSavePopup", "ProjectSavePopup", 45);
    }
    mNameEditor->SetInputRestrictions(kConcertNameLength, juce::String(kConcertNameCharacters));
    mNameEditor->AddListener(this);
    mCancelButton->AddListener(this);
    mOkButton->AddListener(this);
}

void ProjectSavePopup::InitAfterAllGUILoaded(SmartComponent* root)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(root);
    SmartComponent* top = root != nullptr ? root : this;
    mPanel = dynamic_cast<ProjectPanel*>(top->GetChildByName("Project Main Panel", true, 1));
    if (mPanel == nullptr)
    {
        throw std::runtime_error("Mandatory component Project Main Panel not found");
    }
}

void ProjectSavePopup::OpenComponent(const std::string& argument)
{
    ATopLevelComponent::OpenComponent(argument);
    // A JUCE timer repeats, so timerCallback stops it to act once per opening. Opening again while
    // it runs restarts the 500 ms.
    startTimer(500);
}

void ProjectSavePopup::CloseComponent(const std::string& argument)
{
    stopTimer();
    // The panel is unknown until InitAfterAllGUILoaded. Clearing the switch here and again in
    // visibilityChanged does no harm, as it only sets an empty function.
    if (mPanel != nullptr)
    {
        mPanel->SaveAsClosed();
    }
    ATopLevelComponent::CloseComponent(argument);
}

void ProjectSavePopup::visibilityChanged()
{
    ATopLevelComponent::visibilityChanged();
    if (!isVisible() && mPanel != nullptr)
    {
        mPanel->SaveAsClosed();
    }
}

void ProjectSavePopup::timerCallback()
{
    stopTimer();
    if (mNameEditor != nullptr)
    {
        mNameEditor->ShowEditor(true);
        mNameEditor->GetEditor().grabKeyboardFocus();
    }
}

void ProjectSavePopup::Confirm()
{
    if (mPanel != nullptr && mNameEditor != nullptr)
    {
        // Saving comes before closing: SaveProjectAsName moves the waiting switch out of the
        // panel, while CloseComponent clears it. In the reverse order the switch would never run.
        mPanel->SaveProjectAsName(mNameEditor->GetText());
    }
    CloseComponent({});
}

void ProjectSavePopup::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event)
{
    if (component == mCancelButton)
    {
        CloseComponent({});
    }
    else if (component == mOkButton)
    {
        Confirm();
    }
    else
    {
        // The darkened surroundings close the popup.
        ATopLevelComponent::onSmartComponentClicked(component, event);
    }
}

void ProjectSavePopup::onSmartComponentEditEnded(SmartComponent* component, bool accepted)
{
    // An edit may also end because the popup is already closing; without the visibility test that
    // could confirm the same name twice.
    if (component != mNameEditor || !isVisible())
    {
        return;
    }
    if (accepted)
    {
        Confirm();
    }
    else
    {
        CloseComponent({});
    }
}

} // namespace Vantrel::JuceVantrelLib
