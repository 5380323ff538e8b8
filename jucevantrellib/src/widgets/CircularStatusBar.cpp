/*
 * Shows a value between 0 and 1 as an arc with a text. ShowValue stores a pointer to the caller's
 * number, a refresh timer compares that number with the last one seen, and DrawContent reads it
 * again through the pointer when painting. The pointed-to number must therefore stay alive while
 * the bar is active. Hide and Reset clear the active flag, which stops the drawing of the arc.
 */
#include "widgets/CircularStatusBar.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/logic/WidgetTexts.h"

#include <cmath>
#include <limits>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

CircularStatusBar* CircularStatusBar::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    constexpr float kMax = std::numeric_limits<float>::max();
    const float radius =
        GetRequiredBoundedAttribute<float>("radius", node, style, shared.mNumericConstants, name, kMax);
    const float thickness =
        GetRequiredBoundedAttribute<float>("thickness", node, style, shared.mNumericConstants, name, kMax);
    return new CircularStatusBar(name, radius, thickness);
}

CircularStatusBar::CircularStatusBar(const std::string& name, float radius, float thickness)
    : IStatusBar(name), mRadius(radius), mThickness(thickness)
{
}

CircularStatusBar::~CircularStatusBar() = default;

void CircularStatusBar::UpdateText(double value)
{
    std::string text;
    // When no percentage text can be made from the value, the previous text stays.
    if (Widgets::PercentText(value, text))
    {
        SetText(text);
    }
}

void CircularStatusBar::ShowValue(const double* value, bool showPercentage, const std::string& text)
{
    // Both timers are stopped first, so a pending hide from an earlier value can't remove the new
    // one.
    stopTimer(kHideTimer);
    stopTimer(kRefreshTimer);
    mSource = value;
    mActive = true;
    mLastValue = value != nullptr ? *value : 0.0;
    mShowPercentage = showPercentage;
    mStatusText = text;
    if (showPercentage)
    {
        UpdateText(mLastValue);
    }
    else
    {
        SetText(text);
    }
    if (isVisible())
    {
        // The bar's own mValue needs no polling from here. If the bar is hidden at this point, no
        // timer starts; visibilityChanged does that once it is shown.
        if (mSource != &mValue)
        {
            startTimer(kRefreshTimer, kRefreshIntervalMs);
        }
        repaint();
    }
}

void CircularStatusBar::Hide()
{
    stopTimer(kHideTimer);
    mActive = false;
    mValue = 0.0;
    stopTimer(kRefreshTimer);
    repaint();
}

void CircularStatusBar::Reset()
{
    mActive = false;
    IStatusBar::Reset();
}

void CircularStatusBar::timerCallback(int timerId)
{
    // The base class handles its own timers, including the delayed hide, so other ids must be
    // passed on.
    if (timerId != kRefreshTimer)
    {
        IStatusBar::timerCallback(timerId);
        return;
    }
    if (mSource != nullptr && *mSource != mLastValue)
    {
        mLastValue = *mSource;
        if (mShowPercentage)
        {
            UpdateText(mLastValue);
        }
        repaint();
    }
}

void CircularStatusBar::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    if (isVisible() && mActive)
    {
        startTimer(kRefreshTimer, kRefreshIntervalMs);
    }
    else
    {
        stopTimer(kRefreshTimer);
    }
}

void CircularStatusBar::DrawContent(juce::Graphics& g)
{
    IStatusBar::DrawContent(g);
    if (mSource == nullptr || !mActive)
    {
        return;
    }
    const double value = *mSource;
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected along
    // with values outside 0 to 1.
    if (!(value >= 0.0 && value <= 1.0))
    {
        return;
    }
    const float scale = GetDisplayScaleForSnapshot();
    juce::Path arc;
    // Angles run clockwise from the top: a value of 0.25 ends at a quarter of two pi, which is the
    // three o'clock position. Radius and thickness are both multiplied by the display scale, so
    // the ring keeps its proportions.
    arc.addCentredArc(static_cast<float>(getWidth()) * 0.5f, static_cast<float>(getHeight()) * 0.5f,
                      mRadius * scale, mRadius * scale, 0.0f, 0.0f,
                      static_cast<float>(value * juce::MathConstants<double>::twoPi), true);
    g.setColour(GetFgColour());
    g.strokePath(arc, juce::PathStrokeType(mThickness * scale));
    DrawText(g, false);
}

} // namespace Vantrel::JuceVantrelLib
