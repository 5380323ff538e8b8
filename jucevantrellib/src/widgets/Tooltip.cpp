/*
 * Shows a text bubble and hides it by a deadline on mClock. ShowText lays out and places the text,
 * HideAfter sets the deadline, and the timer compares it with the clock.
 */
#include "widgets/Tooltip.h"

namespace Vantrel::JuceVantrelLib
{

Tooltip::Tooltip()
{
    setAlwaysOnTop(true);
    // The bubble draws its own frame; no drop shadow around the window.
    setComponentEffect(nullptr);
}

Tooltip::~Tooltip()
{
    stopTimer();
}

void Tooltip::ShowText(juce::Component& target, const std::string& text)
{
    mText = juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(mText, juce::Font(14.0f));
    mLayout.createLayout(attributed, 256.0f);
    // Placing the bubble asks getContentSize for its size, so the layout must be built first.
    setPosition(target.getScreenBounds());
    toFront(false);
    if (!isOnDesktop())
    {
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    }
    setAlpha(1.0f);
    setVisible(true);
    repaint();
}

void Tooltip::HideAfter(int delayMs)
{
    mHideTimeMs = delayMs > 0 ? NowMs() + delayMs : 0;
    // A running timer is not restarted: calls arriving faster than its 77 ms would keep postponing
    // the tick.
    if (!isTimerRunning())
    {
        startTimer(kTickMs);
    }
}

void Tooltip::getContentSize(int& width, int& height)
{
    // Leaves 16 pixels beyond the text: a layout 100.7 wide gives 116.
    width = static_cast<int>(mLayout.getWidth()) + 16;
    height = static_cast<int>(mLayout.getHeight()) + 16;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    mLayout.draw(g,
                 juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

void Tooltip::mouseDown(const juce::MouseEvent&)
{
    mHideTimeMs = 0;
    if (!isTimerRunning())
    {
        startTimer(kTickMs);
    }
}

void Tooltip::timerCallback()
{
    // Zero is tested first, since as a time it would count as long past.
    if (mHideTimeMs != 0 && mHideTimeMs < NowMs())
    {
        stopTimer();
        mHideTimeMs = 0;
        juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeMs);
    }
}

} // namespace Vantrel::JuceVantrelLib
