/*
 * Stacks a button over a slider of the same size and lets the button's toggle state decide which
 * of the two is shown and whether a drag moves the slider. Presses on the button arrive through
 * the listener callbacks, are converted to the slider's coordinates and join the same mouse
 * handlers that direct presses use. mPressed links those handlers: it stays true from a direct
 * press until the first drag, so the release can tell a click from a drag.
 */
#include "widgets/SliderTogglable.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kLocation = "widgets/SliderTogglable";
} // namespace

// Runs from the initialiser list once the Slider base exists, so a rejected button is destroyed
// before anything refers to it. A slider side of 0 counts as not sized yet and is not compared.
std::unique_ptr<Button> SliderTogglable::Checked(std::unique_ptr<Button> button, const SmartComponent& slider)
{
    if (button == nullptr)
    {
        throw CException("Button cannot be null", kLocation, __LINE__);
    }
    if (!button->GetClickOnMouseDown())
    {
        throw CException("Button should be triggered on mouse down for the slidertogglable", kLocation,
                         __LINE__);
    }
    if (slider.getWidth() > 0 && button->getWidth() != slider.getWidth())
    {
        throw CException("Slider and Button should have the same width", kLocation, __LINE__);
    }
    if (slider.getHeight() > 0 && button->getHeight() != slider.getHeight())
    {
        throw CException("Slider and Button should have the same height", kLocation, __LINE__);
    }
    return button;
}

SliderTogglable::SliderTogglable(const std::string& name, const SSliderAttribute& attributes,
                                 IParameterControllerGenerator* generator, uint32_t paramId,
                                 std::unique_ptr<Button> button)
    : Slider(name, attributes, generator, paramId), ISmartComponentListener(name + "_Listener"),
      mButton(Checked(std::move(button), *this))
{
    mButton->AddListener(this);
    addAndMakeVisible(mButton.get());
    // The slider may still have no size here, so both take the button's.
    setBounds(0, 0, mButton->getWidth(), mButton->getHeight());
    mButton->setBounds(getLocalBounds());
}

SliderTogglable::~SliderTogglable()
{
    mButton->RemoveListener(this);
    removeChildComponent(mButton.get());
    mButton.reset();
}

void SliderTogglable::mouseDown(const juce::MouseEvent& event)
{
    mPressed = true;
    mButton->setVisible(!mButton->GetToggleState());
    Slider::mouseDown(event);
}

void SliderTogglable::mouseDrag(const juce::MouseEvent& event)
{
    mPressed = false;
    if (mButton->GetToggleState())
    {
        Slider::mouseDrag(event);
    }
}

void SliderTogglable::mouseUp(const juce::MouseEvent& event)
{
    // mPressed is still true only if no drag followed the press, which makes this a click that
    // switches the slider off.
    if (mButton->GetToggleState() && mPressed)
    {
        mButton->SetToggleState(false);
        mButton->setVisible(true);
    }
    mPressed = false;
    Slider::mouseUp(event);
}

void SliderTogglable::DrawContent(juce::Graphics& g)
{
    const bool on = mButton->GetToggleState();
    // The toggle state can change without a mouse event, so painting brings the visibility back in
    // line, and touches it only when it is wrong.
    if (mButton->isVisible() == on)
    {
        mButton->setVisible(!on);
    }
    if (on)
    {
        Slider::DrawContent(g);
    }
}

void SliderTogglable::onSmartComponentClicked(SmartComponent*, const juce::MouseEvent& event)
{
    // The button was pressed (at the press): the slider takes the press and
    // drags in the same gesture.
    const juce::MouseEvent own = event.getEventRelativeTo(this);
    mouseDown(own);
    // mouseDown has just set the flag, but the press that turned the slider on must not count as a
    // click that turns it off.
    mPressed = false;
    ForEachListener([&](ISmartComponentListener* listener) { listener->onSmartComponentClicked(this, own); });
}

void SliderTogglable::onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent& event)
{
    mouseDrag(event.getEventRelativeTo(this));
}

// Calls the base handler directly, because this class's own mouseUp is the one that can switch the
// button off.
void SliderTogglable::onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent& event)
{
    // A gesture that began on the button ends with the button's release:
    // the slider closes its edit gesture and frees the pointer.
    Slider::mouseUp(event.getEventRelativeTo(this));
}

void SliderTogglable::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event.getEventRelativeTo(this));
}

void SliderTogglable::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event.getEventRelativeTo(this));
}

} // namespace Vantrel::JuceVantrelLib
