/*
 * Dots drag themselves, and the pad supplies the shared constrainer that limits them. A dot holds
 * a pointer to the constrainer inside the pad, so it must not be dragged after the pad is gone.
 */
#include "widgets/VantrelXYController.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{

constexpr int kDotSize = 10;
// Half a dot stays on the pad: its centre reaches every edge and corner.
constexpr int kMinimumOnScreen = 5;

} // namespace

VantrelDot::VantrelDot()
{
    setBounds(10, 10, kDotSize, kDotSize);
    setRepaintsOnMouseActivity(true);
    mOutline.addEllipse(0.0f, 0.0f, static_cast<float>(kDotSize), static_cast<float>(kDotSize));
}

void VantrelDot::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
    {
        mDragging = true;
        mDragger.startDraggingComponent(this, event);
    }
}

void VantrelDot::mouseDrag(const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown())
    {
        // Until AddDot sets a constrainer this is null and the drag is unrestricted.
        mDragger.dragComponent(this, event, mConstrainer);
    }
}

void VantrelDot::mouseUp(const juce::MouseEvent&)
{
    mDragging = false;
}

void VantrelDot::paint(juce::Graphics& g)
{
    if (!isVisible())
    {
        return;
    }
    g.setColour(isMouseOver(false) ? juce::Colours::red : juce::Colours::pink);
    g.fillPath(mOutline);
}

VantrelXYController::VantrelXYController()
{
    mConstrainer.setMinimumOnscreenAmounts(kMinimumOnScreen, kMinimumOnScreen, kMinimumOnScreen,
                                           kMinimumOnScreen);
}

void VantrelXYController::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::darkcyan);
}

void VantrelXYController::AddDot(VantrelDot* dot, int x, int y)
{
    // Only the pointer is stored and nothing here removes it, so a dot must live as long as the
    // list is used. Adding a dot twice lists it twice.
    mDots.push_back(dot);
    // Half the dot's size is taken off: x 50 gives bounds from 45 to 55.
    dot->setBounds(static_cast<int>(static_cast<float>(x) - 5.0f),
                   static_cast<int>(static_cast<float>(y) - 5.0f), kDotSize, kDotSize);
    dot->SetConstrainer(&mConstrainer);
    addAndMakeVisible(dot, -1);
}

} // namespace Vantrel::JuceVantrelLib
