/*
 * Lets code that knows only the ICategoryButton interface drive a Button without handling JUCE
 * types. Colours cross the boundary as packed 32-bit ARGB integers, positions as plain integers,
 * and the calls go straight through to the referenced button. The adapter keeps no state besides
 * that reference, so several adapters on one button agree with each other.
 */
#include "widgets/CategoryButtonAdapter.h"

#include "widgets/Button.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
// At the button's origin, as a pointer entering from its top-left corner.
juce::MouseEvent EventAtOrigin(juce::Component& component)
{
    // The event reports no modifiers, zero clicks and no drag, and names the button as both target
    // and originator. Its times are zero, so a handler can't measure durations with it.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {0.0f, 0.0f}, juce::ModifierKeys(),
                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time(0), {0.0f, 0.0f},
                            juce::Time(0), 0, false);
}
} // namespace

bool CategoryButtonAdapter::GetToggleState() const
{
    return mButton.GetToggleState();
}

uint32_t CategoryButtonAdapter::GetOnBackgroundColour() const
{
    return mButton.GetBgColourOn().getARGB();
}

uint32_t CategoryButtonAdapter::GetOffBackgroundColour() const
{
    return mButton.GetBgColourOff().getARGB();
}

uint32_t CategoryButtonAdapter::GetOnTextColour() const
{
    return mButton.GetTextColourOn().getARGB();
}

uint32_t CategoryButtonAdapter::GetOffTextColour() const
{
    return mButton.GetTextColourOff().getARGB();
}

uint32_t CategoryButtonAdapter::GetDisabledBackgroundColour() const
{
    return mButton.GetBgDisableColour().getARGB();
}

uint32_t CategoryButtonAdapter::GetDisabledTextColour() const
{
    return mButton.GetTextDisableColour().getARGB();
}

void CategoryButtonAdapter::SetBackgroundColour(uint32_t colour)
{
    mButton.SetBgColour(juce::Colour(colour));
}

void CategoryButtonAdapter::SetTextColour(uint32_t colour)
{
    mButton.SetTextColor(juce::Colour(colour));
}

void CategoryButtonAdapter::Repaint()
{
    mButton.repaint();
}

void CategoryButtonAdapter::SetToggleState(bool on)
{
    mButton.SetToggleState(on);
}

void CategoryButtonAdapter::SetHoverLook(bool on)
{
    mButton.SetForcedHover(on);
}

// Calls the handler directly instead of going through JUCE's dispatch, so the real pointer doesn't
// move and may be elsewhere.
void CategoryButtonAdapter::SendMouseEnter()
{
    mButton.mouseEnter(EventAtOrigin(mButton));
}

void CategoryButtonAdapter::SendMouseExit()
{
    mButton.mouseExit(EventAtOrigin(mButton));
}

// Relative to the button's parent, whereas GetScreenY is in screen coordinates; the two must not
// be mixed in one calculation.
int32_t CategoryButtonAdapter::GetTop() const
{
    return mButton.getY();
}

int32_t CategoryButtonAdapter::GetHeight() const
{
    return mButton.getHeight();
}

int32_t CategoryButtonAdapter::GetScreenY() const
{
    return mButton.getScreenY();
}

} // namespace Vantrel::JuceVantrelLib
