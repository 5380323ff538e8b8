/*
 * Puts a button on screen whose press opens a popup menu and turns the chosen item into parameter
 * writes or, after a confirmation, into a signal. Create reads the XML and builds the menu.
 * InitAfterAllGUILoaded must run later, when the component tree exists, to find the watched
 * component and the message popup by name. From then on the listener callbacks copy what the
 * pointer does on the watched component into the hover role.
 */
#include "widgets/HighlightMenu.h"

#include "DeclarativeUI/ActionAttributes.h"
#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/FunctionType.h"
#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SmartComponent;
using DeclarativeUI::XmlNode;

namespace
{

constexpr const char* kUnit = "widgets/HighlightMenu";
// Positions must match ERole, because roles are addressed by index: kEdit is 1 and so means
// "highlight-edit".
const std::vector<std::string> kRoleNames = {"highlight-on", "highlight-edit", "highlight-hover"};

} // namespace

HighlightMenu* HighlightMenu::Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    const SToggleAttributes toggle = GetToggleAttribute(node, shared);
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    const DeclarativeUI::XmlAttribute* button = node->first_attribute("button");
    // Has to come before the text is read below, since the lookup gives null when the XML lacks
    // the attribute.
    XmlRequireAttribute(button, kUnit, __LINE__, "button", name);
    const std::string watched =
        DeclarativeUI::ReplaceAliases(DeclarativeUI::AttributeText(button), shared.mStringConstants);
    // The unique_ptr frees the menu if setting the toggle attributes throws; release then hands
    // ownership to the caller.
    auto menu = std::make_unique<HighlightMenu>(name, toggle.mToggle, shared.mParameterControllerGenerator,
                                                parameters, watched);
    SetToggleAttributes(*menu, toggle);
    return menu.release();
}

HighlightMenu::HighlightMenu(const std::string& name, bool toggle,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const SParameterAttribute& parameters, const std::string& watchedName)
    : Button(name, toggle),
      IViewControlledWithParamList(generator, this, static_cast<unsigned>(kRoleNames.size()), kRoleNames,
                                   parameters.mParamIds, parameters.mParamTitles),
      ISmartComponentListener(name), mWatchedName(watchedName)
{
    CheckRequiredParams(name, kOn, kEdit, kHover);
    RegisterSignal<void()>("RemoveAll", DeclarativeUI::e_void_void, &mRemoveAll);
}

HighlightMenu::~HighlightMenu()
{
    // The safe pointer is null if the watched component was deleted first, so the listener is only
    // taken off a live one.
    if (mWatched != nullptr)
    {
        mWatched->RemoveListener(this);
    }
}

// A role with no parameter bound reads as 0, which the menu's tests against 0.5 take as off.
float HighlightMenu::RoleValue(size_t role)
{
    const uint32_t id = GetRoleParamId(role);
    return id == kInvalidId ? 0.0f : GetParameterController(id).GetValue();
}

// Without the view's own refresh; the model still stores the value and tells
// every other view and the host.
void HighlightMenu::WriteRole(size_t role, float value)
{
    SetValueOf(GetRoleParamId(role), false, value);
}

void HighlightMenu::mouseDown(const juce::MouseEvent& event)
{
    // The base handler may run code that deletes this button. The safe pointer then turns null and
    // ShowMenu, which uses members, is skipped.
    const juce::Component::SafePointer<juce::Component> alive(this);
    Button::mouseDown(event);
    if (alive != nullptr)
    {
        ShowMenu();
    }
}

void HighlightMenu::ShowMenu()
{
    // Both values are read before the menu opens, so the choice flips the state its ticks showed:
    // with 1.0 ticked, "Show Tips" writes 0.0.
    const float on = RoleValue(kOn);
    const float edit = RoleValue(kEdit);
    juce::PopupMenu menu;
    menu.addSectionHeader("Preset Tips");
    menu.addItem(kShowTips, "Show Tips", true, on > 0.5f);
    menu.addItem(kEditTips, "(Advanced) Edit Tips", true, edit > 0.5f);
    menu.addSeparator();
    menu.addItem(kRemoveAll, "Remove All", true, false);
    switch (DeclarativeUI::IMenuRunner::Get().Show(menu, this))
    {
    case kShowTips:
        WriteRole(kOn, on > 0.5f ? 0.0f : 1.0f);
        break;
    case kEditTips:
        // Switching editing off leaves the on role as it is, so tips that were showing stay.
        if (edit > 0.5f)
        {
            WriteRole(kEdit, 0.0f);
        }
        else
        {
            // Editing tips shows them too.
            WriteRole(kEdit, 1.0f);
            WriteRole(kOn, 1.0f);
        }
        break;
    case kRemoveAll:
        // Stays null until InitAfterAllGUILoaded has found the popup; before that the item does
        // nothing.
        if (mPopup != nullptr)
        {
            mPopup->Reset();
            mPopup->SetTitle("Remove Tips");
            mPopup->SetMessage("Are you sure you want to remove all Preset Tips from this presets ?");
            // Choosing the menu item removes nothing by itself: the signal fires only from this
            // callback. It captures a plain this, so the menu must still exist when it runs.
            mPopup->SetButton(
                0, "Ok",
                [this]
                {
                    mRemoveAll();
                    return true;
                },
                true, true);
            mPopup->SetButton(
                1, "Cancel", [] { return true; }, true, true);
            mPopup->OpenComponent({});
        }
        break;
    default:
        break;
    }
}

void HighlightMenu::InitAfterAllGUILoaded(SmartComponent* root)
{
    Button::InitAfterAllGUILoaded(root);
    if (root == nullptr)
    {
        return;
    }
    // A missing watched component is accepted: the pointer stays null and the hover callbacks
    // match nothing.
    mWatched = root->GetChildByName(mWatchedName, true, 1);
    if (mWatched != nullptr)
    {
        mWatched->AddListener(this);
    }
    // The cast also gives null for a component of another type under that name, so both cases end
    // in the exception.
    mPopup = dynamic_cast<MessagePopup*>(root->GetChildByName("MessagePopup", true, 1));
    if (mPopup == nullptr)
    {
        throw CException("Mandatory component MessagePopup not found", kUnit, __LINE__);
    }
}

void HighlightMenu::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The null test matters because an empty mWatched would otherwise equal a null component.
    if (component != nullptr && component == mWatched.getComponent())
    {
        // After a click the hover role follows the on role: tips stay if they are switched on and
        // vanish if they were only previewed.
        WriteRole(kHover, RoleValue(kOn));
    }
}

void HighlightMenu::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mWatched.getComponent())
    {
        WriteRole(kHover, 1.0f);
        EmitDiscreteParameterValueChanged(1);
    }
}

void HighlightMenu::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent&)
{
    if (component != nullptr && component == mWatched.getComponent())
    {
        WriteRole(kHover, 0.0f);
        EmitDiscreteParameterValueChanged(0);
    }
}

void HighlightMenu::onSmartComponentDeleted(SmartComponent* component)
{
    // Clearing the pointer here keeps the destructor from calling into a component that is going
    // away.
    if (component == mWatched.getComponent())
    {
        mWatched = nullptr;
    }
}

} // namespace Vantrel::JuceVantrelLib
