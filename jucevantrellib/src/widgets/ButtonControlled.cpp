/*
 * Binds a toggle or momentary button to a plugin parameter, in both directions. The build path
 * reads the XML records, makes the button and applies its attributes, and a last refresh follows
 * once its children are loaded. Presses and SetToggleState go out through SendStateToParameter,
 * while parameter changes come in through UpdateViewFromModel, which sets the state through the
 * base class so that it isn't sent back. Both directions share the on and off values, the invert
 * flag and the reset timer.
 */
#include "widgets/ButtonControlled.h"

#include "widgets/BoundButtonLearn.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/logic/DiscreteSteps.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/xml_tools/CException.h"

#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Names = WidgetNames;

ButtonControlled::ButtonControlled(const std::string& name, bool toggle,
                                   IParameterControllerGenerator* generator, uint32_t paramId)
    : Button(name, toggle), IViewControlled(generator, paramId, this), mResetTimer(this)
{
}

// Even with several parameters, the state is read from and written to the one controller that
// GetParameterController() returns without an id.
ButtonControlled::ButtonControlled(const std::string& name, bool toggle,
                                   IParameterControllerGenerator* generator,
                                   const std::vector<uint32_t>& paramIds)
    : Button(name, toggle), IViewControlled(generator, paramIds, this), mResetTimer(this)
{
}

ButtonControlled::~ButtonControlled()
{
    // The timer was given this button at construction, so it must be stopped before the button's
    // parts are torn down.
    mResetTimer.Stop();
}

// Needs no button yet. InitButtonControlled uses the parameters part twice, for the view
// attributes and for the tooltip.
SButtonControlledRecords ReadButtonControlledRecords(const XmlNode* node, const std::string& name,
                                                     SShared& shared)
{
    return {GetParametersAttributes(node, name, shared), GetToggleAttribute(node, shared)};
}

// The order matters: SetButtonControlledAttributes fills mMidiCcDisplay, which is tested further
// down, and InitMidiAssignables comes before the assignable is fetched. The button must already
// have its controller, as discrete state attributes ask it for its step count.
void InitButtonControlled(ButtonControlled& button, const XmlNode* node, const std::string& name,
                          IMidiAssignmentManager& midiAssignmentManager, SShared& shared,
                          const SButtonControlledRecords& records)
{
    SetToggleAttributes(button, records.mToggle);
    if (std::string(node->name()) == Names::kIconButtonControlled)
    {
        button.SetIconAttributes(GetIconAttribute(node, shared));
    }
    ButtonControlled::SetButtonControlledAttributes(button, node, name, shared);
    SetViewControlledAttributes(node, name, shared, records.mParameters, button, true);
    button.InitMidiAssignables(&midiAssignmentManager, &button);
    if (button.mMidiCcDisplay)
    {
        button.GetMidiAssignable(IViewControlled::kInvalidId).SetShowCcOnComponent(true);
    }
    RegisterParamTooltip(&button, &button, shared.mParamTooltipManager, records.mParameters);
}

// The smart pointer is released, so the caller takes ownership of the raw pointer.
ButtonControlled* ButtonControlled::Create(const XmlNode* node, const std::string& name,
                                           IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    return BuildButtonControlled<ButtonControlled>(node, name, midiAssignmentManager, shared).release();
}

void ButtonControlled::SetButtonControlledAttributes(ButtonControlled& button, const XmlNode* node,
                                                     const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    if (GetAttribute(Names::kInvert, node, style) != nullptr)
    {
        button.mInvert = GetBoolAttribute(Names::kInvert, node, style, false, numeric);
        // This refresh runs before the on and off values below are read;
        // UpdateAfterChildrenLoading repeats it with the final ones.
        button.UpdateViewFromModel(kInvalidId);
    }
    if (const XmlAttribute* reset = GetAttribute(Names::kAutomaticResetMs, node, style))
    {
        const std::string text(reset->value(), reset->value_size());
        try
        {
            // stoi throws on text that doesn't start with a number and on one too large for int.
            // Both end in the CException below, which names the button and the text.
            button.mResetTimer.SetDuration(std::stoi(text));
        }
        catch (const std::exception&)
        {
            throw CException("buttoncontrolled " + name + ": " + Names::kAutomaticResetMs + "=\"" + text +
                                 "\" is not a decimal number.",
                             "SetButtonControlledAttributes", __LINE__);
        }
        if (shared.mRecordUsage)
        {
            shared.mUsedNames.insert(std::string(node->name()) + "_" + Names::kAutomaticResetMs);
        }
    }
    // Fills one state value from either a plain value or a discrete index. Giving both throws, and
    // giving neither leaves the target at its default. The flag only picks the wording of an
    // error.
    const auto state = [&](const std::string& valueName, const std::string& indexName, float& target, bool on)
    {
        const auto [hasValue, value] = GetNumberAttribute(valueName, node, style, numeric);
        const auto [hasIndex, index] = GetNumberAttribute(indexName, node, style, numeric);
        if (hasValue && hasIndex)
        {
            throw CException("buttoncontrolled " + name + ": " + valueName + " and " + indexName +
                                 " are exclusive.",
                             "SetButtonControlledAttributes", __LINE__);
        }
        if (hasValue)
        {
            target = static_cast<float>(value);
        }
        if (!hasIndex)
        {
            return;
        }
        IParameterController& controller = button.GetParameterController();
        if (!controller.IsDiscrete())
        {
            throw CException("buttoncontrolled " + name + ": can't use " + indexName +
                                 (on ? " with non-discrete parameter." : " with non-discrete parameter ") +
                                 controller.GetName(),
                             "SetButtonControlledAttributes", __LINE__);
        }
        const int count = button.GetNbDiscreteValues();
        const int i = static_cast<int>(index);
        // Indexes start at 0: with 3 discrete values, 2 is the last one accepted and 3 throws.
        if (i >= count)
        {
            throw CException("buttoncontrolled " + name + ": using " + indexName + "=\"" + std::to_string(i) +
                                 "\" but param has " + std::to_string(count) + " discrete values.",
                             "SetButtonControlledAttributes", __LINE__);
        }
        target = Widgets::DiscreteValueOf(i, count);
    };
    state(Names::kStateOnValue, Names::kStateOnDiscreteValue, button.mStateOnValue, true);
    state(Names::kStateOffValue, Names::kStateOffDiscreteValue, button.mStateOffValue, false);
    button.mMidiOnly = GetBoolAttribute(Names::kMidiOnly, node, style, false, numeric);
    button.mMidiCcDisplay = GetBoolAttribute(Names::kMidiCcDisplay, node, style, false, numeric);
}

// The index is turned into a parameter value at once, using the step count at the time of the
// call. Neither the view nor the parameter is updated here.
void ButtonControlled::SetStateOnDiscreteIndex(int index)
{
    mStateOnValue = Widgets::DiscreteValueOf(index, GetNbDiscreteValues());
}

void ButtonControlled::SetStateOffDiscreteIndex(int index)
{
    mStateOffValue = Widgets::DiscreteValueOf(index, GetNbDiscreteValues());
}

// Worked out from the stored value with the current step count, so it also answers when the state
// was given as a plain value.
int ButtonControlled::GetStateOnDiscreteIndex()
{
    return Widgets::DiscreteIndexOf(mStateOnValue, GetNbDiscreteValues());
}

int ButtonControlled::GetStateOffDiscreteIndex()
{
    return Widgets::DiscreteIndexOf(mStateOffValue, GetNbDiscreteValues());
}

void ButtonControlled::UpdateViewFromModel(uint32_t)
{
    IParameterController& controller = GetParameterController();
    if (!controller.IsValid())
    {
        return;
    }
    // Host and preset values outside 0..1 count as their nearest end.
    const float value = Widgets::ClampUnit(controller.GetValue());
    // For a continuous parameter anything above zero is on, so 0.01 counts as on whatever
    // mStateOnValue is.
    bool on = value > 0.0f;
    if (controller.IsDiscrete())
    {
        const int count = controller.GetNbItems();
        // Steps are compared rather than floats. Only the on step counts as on: with 3 items and
        // the on step at index 2, index 1 is off although its value may be above zero.
        on = Widgets::DiscreteIndexOf(mStateOnValue, count) == Widgets::DiscreteIndexOf(value, count);
    }
    // Compares with the state from before this update, so it has to stay ahead of the
    // SetToggleState call below.
    if (on != GetToggleState())
    {
        EmitParameterValueChanged(value);
    }
    // True when the button should show off: parameter off without invert, or on with invert. The
    // off state isn't set here; the timer is started instead. A return to on stops it, so a
    // pending reset can't follow.
    if (on == mInvert)
    {
        mResetTimer.Start();
    }
    else
    {
        // The base version is called on purpose: the override would write the state back to the
        // parameter.
        Button::SetToggleState(true);
        mResetTimer.Stop();
    }
}

// The state must change first, as SendStateToParameter reads it back through GetToggleState.
void ButtonControlled::SetToggleState(bool on)
{
    Button::SetToggleState(on);
    SendStateToParameter();
}

void ButtonControlled::SendStateToParameter()
{
    IParameterController& controller = GetParameterController();
    if (!controller.IsValid())
    {
        return;
    }
    const bool state = GetToggleState();
    // Invert swaps the two values: an inverted button that is on writes mStateOffValue.
    const float target = state != mInvert ? mStateOnValue : mStateOffValue;
    // Avoids an empty edit. The value is clamped first, so a stored 1.2 matches a target of 1.0
    // and nothing is sent.
    if (Widgets::ClampUnit(controller.GetValue()) == target)
    {
        return;
    }
    // A MIDI-only button leaves the parameter alone, but the notification below still goes out.
    if (!mMidiOnly)
    {
        controller.BeginEdit();
        SetValue(true, target);
        controller.EndEdit();
    }
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.GetParamId()),
                                         state ? mStateOnValue : mStateOffValue);
}

void ButtonControlled::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    // A press taken for learning ends here, so it neither changes the state nor reaches the
    // parameter.
    if (ReportPressForLearning(*this, event))
    {
        return;
    }
    // Handlers run by the press may delete this button. The SafePointer then turns null, and no
    // member may be touched after that, hence the check after each call.
    const juce::Component::SafePointer<juce::Component> alive(this);
    PressRule(event);
    if (alive == nullptr)
    {
        return;
    }
    SmartComponent::mouseDown(event);
    if (alive != nullptr && GetClickOnMouseDown())
    {
        SendStateToParameter();
    }
}

void ButtonControlled::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled() || IsLearnHighlighted(*this))
    {
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    // The order of the operands matters: the pointer is tested after ReleaseRule has run, since
    // that call may delete the button.
    if (ReleaseRule(event) && alive != nullptr)
    {
        SmartComponent::mouseUp(event);
    }
    // A toggle that clicks on mouse down has already sent its state on the press. A momentary
    // button that does so sends again here, to pass on its release, and buttons that click on
    // release send only here. This doesn't depend on what ReleaseRule returned.
    if (alive != nullptr && !(GetClickOnMouseDown() && IsToggle()))
    {
        SendStateToParameter();
    }
}

void ButtonControlled::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    // Runs after the base class has finished, so the first state shown comes from the parameter
    // with all attributes applied.
    UpdateViewFromModel(kInvalidId);
}

void ButtonControlled::DrawContent(juce::Graphics& g)
{
    juce::Image* image = GetCurrentImage();
    DrawWithImage(g, image);
    // Drawn last so that the overlay lies on top of the button, using the same image that was just
    // painted.
    DrawLearnOverlay(*this, *this, g, image, mMidiCcDisplay);
}

} // namespace Vantrel::JuceVantrelLib
