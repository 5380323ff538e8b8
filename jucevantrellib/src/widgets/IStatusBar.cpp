/*
 * Keeps a progress value for the displays built on it and hides the bar when its hide timer fires.
 */
#include "widgets/IStatusBar.h"

#include "jucevantrellib/style/AColour.h"

namespace Vantrel::JuceVantrelLib
{

void IStatusBar::SetValue(bool showPercentage, double value)
{
    mValue = value;
    // The field outlives this call, so its address stays valid; the parameter's would not.
    ShowValue(&mValue, showPercentage, std::string());
}

void IStatusBar::Reset()
{
    stopTimer(kRefreshTimer);
    mValue = 0.0;
    repaint();
}

void IStatusBar::timerCallback(int timerId)
{
    if (timerId == kHideTimer)
    {
        Hide();
    }
}

void IStatusBar::DrawContent(juce::Graphics& g)
{
    DrawBackground(g, false, false, NoColour(), GetBgGradient());
}

} // namespace Vantrel::JuceVantrelLib
