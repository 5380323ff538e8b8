/*
 * Turns a mouse click into one step of a discrete parameter. A press lights the button and a
 * release darkens it, while Advance computes the next value and sends it as a complete edit.
 * Whether the step happens at the press or at the release depends on GetClickOnMouseDown, which
 * both handlers test with opposite results. Presses claimed by MIDI learning don't reach the
 * parameter.
 */
#include "widgets/CircularButton.h"

#include "widgets/BoundButtonLearn.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/logic/DiscreteSteps.h"
#include "widgets/logic/WidgetNames.h"

#include "basictools/logger/CLog.h"

#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

CircularButton::CircularButton(const std::string& name, IParameterControllerGenerator* generator,
                               uint32_t paramId, int step)
    : Button(name, false), IViewControlled(generator, paramId, this), mStep(step)
{
}

CircularButton::~CircularButton() = default;

CircularButton* CircularButton::Create(const XmlNode* node, const std::string& name,
                                       IMidiAssignmentManager& midiAssignmentManager, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    const SToggleAttributes toggle = GetToggleAttribute(node, shared);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const int step = GetBoundedAttribute<int>(WidgetNames::kStep, node, style, 1, shared.mNumericConstants,
                                              std::numeric_limits<int>::max());
    // Held by a unique_ptr until the end, so an exception in one of the setup calls frees the
    // half-configured button. The caller receives the raw pointer from release.
    auto button = std::make_unique<CircularButton>(name, shared.mParameterControllerGenerator,
                                                   parameters.mParamId, step);
    SetToggleAttributes(*button, toggle);
    SetViewControlledAttributes(node, name, shared, parameters, *button, true);
    button->InitMidiAssignables(&midiAssignmentManager, button.get());
    RegisterParamTooltip(button.get(), button.get(), shared.mParamTooltipManager, parameters);
    return button.release();
}

void CircularButton::Advance()
{
    IParameterController& controller = GetParameterController();
    const int count = controller.GetNbItems();
    // Without items there is nothing to step through; returning here also means no edit is begun
    // that would have to be closed.
    if (count < 1)
    {
        CSingleton<CLog>::GetInstance()->Log("param", 4, "Parameter is not discrete for circular button");
        return;
    }
    // Starts from the controller's current value rather than a remembered one, so a change made
    // elsewhere, such as by automation, is stepped on from where it is now.
    const float value = Widgets::CircularStepValue(controller.GetValue(), count, mStep);
    controller.BeginEdit();
    SetValue(true, value);
    controller.EndEdit();
    EmitParameterValueChangedWithParamId(static_cast<int>(controller.GetParamId()), value);
}

void CircularButton::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (ReportPressForLearning(*this, event))
    {
        return;
    }
    // Changing the look or the parameter can run outside code that deletes this button, so the
    // pointer is tested again before each further use of the object.
    const juce::Component::SafePointer<juce::Component> alive(this);
    Button::SetToggleState(true);
    if (alive != nullptr && GetClickOnMouseDown())
    {
        Advance();
    }
    if (alive != nullptr)
    {
        SmartComponent::mouseDown(event);
    }
}

void CircularButton::mouseUp(const juce::MouseEvent& event)
{
    // While the learn highlight is on, a release neither steps the parameter nor reaches the base
    // handler.
    if (!isEnabled() || IsLearnHighlighted(*this))
    {
        return;
    }
    const juce::Component::SafePointer<juce::Component> alive(this);
    Button::SetToggleState(false);
    if (alive != nullptr && !GetClickOnMouseDown())
    {
        Advance();
    }
    if (alive != nullptr)
    {
        SmartComponent::mouseUp(event);
    }
}

void CircularButton::DrawContent(juce::Graphics& g)
{
    juce::Image* image = GetCurrentImage();
    DrawWithImage(g, image);
    // Drawn after the image so that the overlay lies on top of it, and given the same image that
    // was just drawn.
    DrawLearnOverlay(*this, *this, g, image, false);
}

} // namespace Vantrel::JuceVantrelLib
