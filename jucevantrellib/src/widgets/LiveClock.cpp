/*
 * Draws a cyclic value as a clock hand with a fading trail. Each model update pushes the value
 * into the trail and requests a repaint, and DrawContent paints from the trail alone, layering
 * face, twelve o'clock mark, wedges and hand in that order.
 */
#include "widgets/LiveClock.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

LiveClock* LiveClock::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    return new LiveClock(name, shared.mParameterControllerGenerator, attributes.mParamId);
}

LiveClock::LiveClock(const std::string& name, IParameterControllerGenerator* generator, uint32_t paramId)
    : SmartComponent(name), IViewControlled(generator, paramId, this)
{
}

void LiveClock::UpdateViewFromModel(uint32_t)
{
    mTrail.Push(GetParameterController().GetValue());
    repaint();
}

void LiveClock::DrawContent(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const juce::Colour background = GetBgColour();
    g.setColour(background);
    g.fillEllipse(0.0f, 0.0f, w, h);
    // Each channel times 1 / 1.4.
    const juce::Colour mark = background.darker(0.4f);
    const juce::PathStrokeType stroke(0.11f * w);
    juce::Path twelve;
    twelve.startNewSubPath(w / 2.0f, 1.0f);
    twelve.lineTo(w / 2.0f, h / 2.0f);
    g.setColour(mark);
    g.strokePath(twelve, stroke);
    const auto& angles = mTrail.GetAngles();
    // Before the first value there is no angle, so only the face and its mark appear, and front()
    // below is never called on an empty trail.
    if (angles.empty())
    {
        return;
    }
    const float d = 0.1f * w;
    const size_t n = angles.size();
    const juce::Colour ink = GetFgColour();
    // Goes from the back of the trail to its front, growing more opaque. With four angles the
    // wedges are 3 to 2, 2 to 1 and 1 to 0, at alpha 0.25, 0.5 and 0.75.
    for (size_t i = 1; i < n; ++i)
    {
        juce::Path wedge;
        wedge.addPieSegment(d, d, w - 2.0f * d, h - 2.0f * d, angles[n - i], angles[n - i - 1], 0.0f);
        g.setColour(ink.withMultipliedAlpha(static_cast<float>(i) / static_cast<float>(n)));
        g.fillPath(wedge);
    }
    const float theta = angles.front();
    // Turns a clockwise angle from twelve o'clock into the usual cosine and sine angle: theta 0
    // points straight up, and a quarter turn points right.
    const float half = 3.14159265f / 2.0f;
    juce::Path hand;
    hand.startNewSubPath(w / 2.0f, h / 2.0f);
    hand.lineTo(w / 2.0f + std::cos(half - theta) * (w / 2.0f - d),
                h / 2.0f - std::sin(half - theta) * (h / 2.0f - d));
    g.setColour(ink);
    g.strokePath(hand, stroke);
}

} // namespace Vantrel::JuceVantrelLib
