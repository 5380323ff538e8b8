/*
 * Draws and operates an on/off button whose clicks go to one of two parameters. SetSourceFocused
 * switches the target: while assigned, presses toggle the modulation amount, otherwise they take
 * the path of ButtonControlled. UpdateViewFromModel sorts model changes by parameter id, and the
 * feedback state it stores decides the image, the tooltip text and, together with the assignment,
 * whether the button is enabled. The HasModulation signal tells listeners whether an assigned
 * amount is on.
 */
#include "widgets/ModulableButton.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/Midi/IParameterController.h"
#include "jucevantrellib/style/AColour.h"
#include "widgets/BoundButtonLearn.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{

constexpr const char* kUnit = "widgets/ModulableButton";
const std::string kHasModulation = "HasModulation";
const std::string kAssignedOn = "img-assigned-on";
const std::string kAssignedOff = "img-assigned-off";

bool HasItems(IParameterController& controller, int32_t count)
{
    return controller.IsDiscrete() && controller.GetNbItems() == count;
}

} // namespace

ModulableButton::ModulableButton(const std::string& name, bool toggle,
                                 IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds)
    : ButtonControlled(name, toggle, generator, paramIds)
{
    // The signal object has to exist before its raw pointer is registered; the button keeps
    // ownership.
    mHasModulation = std::make_unique<boost::signals2::signal<void(int)>>();
    RegisterSignal<void(int)>(kHasModulation, e_void_int, mHasModulation.get());
    // Checked before paramIds[1] is read below. The feedback id is optional and is checked just
    // when a third id is present.
    if (paramIds.size() < 2)
    {
        throw CException("ModulableButton need a param for the on/off value and a param for the modulation.",
                         kUnit, __LINE__);
    }
    if (!HasItems(GetParameterController(paramIds[1]), 2))
    {
        throw CException("ModulableButton: Mod Amount must be a On/Off parameter.", kUnit, __LINE__);
    }
    if (paramIds.size() >= 3)
    {
        mHasFeedback = true;
        if (!HasItems(GetParameterController(paramIds[2]), 4))
        {
            throw CException(
                "ModulableButton: Feedback param must have 4 discrete values: Off, Not Assigned Off, "
                "Note Assigned On, and On.",
                kUnit, __LINE__);
        }
    }
}

ModulableButton::~ModulableButton() = default;

ModulableButton* ModulableButton::Create(const XmlNode* node, const std::string& name,
                                         IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    // Read ahead of construction, because the constructor needs the toggle flag and the parameter
    // ids.
    SButtonControlledRecords records = ReadButtonControlledRecords(node, name, shared);
    auto button = std::make_unique<ModulableButton>(
        name, records.mToggle.mToggle, shared.mParameterControllerGenerator, records.mParameters.mParamIds);
    // The list given to the constructor stays: no default list replaces it.
    records.mParameters.mParamIds.clear();
    InitButtonControlled(*button, node, name, midiAssignmentManager, shared, records);
    button->mModColour = GetColourAttribute("mod-color", node, style, button->mModColour, shared);
    for (const std::string* image : {&kAssignedOn, &kAssignedOff})
    {
        const std::string path = GetStringAttribute(*image, node, style, "", shared.mStringConstants);
        // The assigned images are optional: a path missing from both the element and its style
        // adds none.
        if (!path.empty())
        {
            button->AddImage(*image, path, false);
        }
    }
    return button.release();
}

bool ModulableButton::AmountOn()
{
    return GetParameterController(IdAt(1)).GetValue() > 0.0f;
}

void ModulableButton::ToggleModulationAmount()
{
    const uint32_t id = IdAt(1);
    IParameterController& amount = GetParameterController(id);
    // Any positive amount counts as on, so 0.3 goes to 0, and 0 goes to 1.
    const float value = amount.GetValue() > 0.0f ? 0.0f : 1.0f;
    amount.BeginEdit();
    SetValueOf(id, true, value);
    amount.EndEdit();
}

void ModulableButton::ApplyEnabledRule()
{
    // Feedback states 1 and 2 mean that an assignment drives the value. The button is then
    // disabled unless that source is the focused one, in which case it must stay clickable to
    // switch the amount.
    setEnabled(mAssigned || mFeedbackState == 0 || mFeedbackState == 3);
}

void ModulableButton::SetSourceFocused(bool assigned)
{
    if (assigned == mAssigned)
    {
        return;
    }
    mAssigned = assigned;
    // mAssigned has to be updated first, because the amount branch of UpdateViewFromModel emits
    // the signal just while it is true.
    UpdateViewFromModel(IdAt(1));
    ApplyEnabledRule();
    repaint();
    // On release the call above emits nothing, so listeners get their 0 here.
    if (!assigned)
    {
        (*mHasModulation)(0);
    }
}

void ModulableButton::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId == IdAt(1))
    {
        // Amount changes without an assignment are ignored; SetSourceFocused reads the amount
        // afresh when one begins.
        if (mAssigned)
        {
            (*mHasModulation)(AmountOn() ? 1 : 0);
            repaint();
        }
        return;
    }
    if (mHasFeedback && paramId == IdAt(2))
    {
        const int state = GetParameterController(paramId).GetItemIndex();
        // An unchanged state needs no repaint. The stored state starts at 0, so a first report of
        // 0 ends here too.
        if (state == mFeedbackState)
        {
            return;
        }
        mFeedbackState = state;
        ApplyEnabledRule();
        repaint();
        return;
    }
    ButtonControlled::UpdateViewFromModel(paramId);
}

void ModulableButton::GetTooltipEntries(std::vector<STooltipEntry>& out)
{
    out.clear();
    // In these states the tooltip takes its value from the feedback, not from the bound parameter.
    // State 2 without a focused source reads "On (Controlled by an ASSIGN source)"; with one it
    // reads "On", and a second entry gives the amount.
    if (mFeedbackState == 1 || mFeedbackState == 2)
    {
        STooltipEntry entry;
        entry.mParamId = static_cast<int32_t>(GetParameterController().mParamId);
        entry.mName = GetTooltipName(kInvalidId);
        entry.mValue = mFeedbackState == 2 ? "On" : "Off";
        if (!mAssigned)
        {
            entry.mValue += " (Controlled by an ASSIGN source)";
        }
        out.push_back(std::move(entry));
    }
    else
    {
        IViewControlled::GetTooltipEntries(out);
    }
    if (mAssigned)
    {
        STooltipEntry entry;
        entry.mParamId = static_cast<int32_t>(IdAt(1));
        entry.mName = GetTooltipName(IdAt(1));
        entry.mValue = AmountOn() ? "On" : "Off";
        out.push_back(std::move(entry));
    }
}

void ModulableButton::mouseDown(const juce::MouseEvent& event)
{
    if (!mAssigned)
    {
        ButtonControlled::mouseDown(event);
        return;
    }
    // A press used for parameter learning ends here and does not switch the amount.
    if (!isEnabled() || ReportPressForLearning(*this, event))
    {
        return;
    }
    // Switching the amount can run listeners that delete this button, so the pointer is tested
    // before the base class is called.
    const juce::Component::SafePointer<juce::Component> alive(this);
    if (GetClickOnMouseDown())
    {
        ToggleModulationAmount();
    }
    if (alive != nullptr)
    {
        SmartComponent::mouseDown(event);
    }
}

void ModulableButton::mouseUp(const juce::MouseEvent& event)
{
    if (!mAssigned)
    {
        ButtonControlled::mouseUp(event);
        return;
    }
    // Matches the press: while the button is highlighted for learning, the release must not switch
    // the amount either.
    if (!isEnabled() || IsLearnHighlighted(*this))
    {
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    // mouseDown toggles when GetClickOnMouseDown is true and mouseUp when it is false, so a full
    // click switches the amount once.
    if (!GetClickOnMouseDown())
    {
        ToggleModulationAmount();
    }
    if (alive != nullptr)
    {
        SmartComponent::mouseUp(event);
    }
}

void ModulableButton::DrawContent(juce::Graphics& g)
{
    // States 0 and 3 use the button's ordinary image.
    juce::Image* image = mFeedbackState == 1   ? FindImage(kAssignedOff)
                         : mFeedbackState == 2 ? FindImage(kAssignedOn)
                                               : GetCurrentImage();
    DrawWithImage(g, image);
    if (mAssigned && AmountOn())
    {
        // Painted after the image so that the modulation colour lies over it; the border follows
        // so that the colour does not cover it.
        DrawBackground(g, isMouseButtonDown(false), IsHovered(), mModColour, false);
        DrawBorder(g);
    }
    // Drawn last, so the learn overlay stays on top of both the image and the modulation colour.
    DrawLearnOverlay(*this, *this, g, image, mMidiCcDisplay);
}

} // namespace Vantrel::JuceVantrelLib
