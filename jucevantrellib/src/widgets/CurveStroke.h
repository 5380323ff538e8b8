#pragma once

#include "jucevantrellib/style/ALookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// Strokes a curve editor's line: with its glow when asked and the component's
// look and feel can draw one, plainly otherwise.
inline void StrokeCurve(juce::Graphics& g, juce::Component& component, const juce::Path& path,
                        juce::Colour colour, float thickness, float glow, bool withGlow)
{
    auto* look = dynamic_cast<ALookAndFeel*>(&component.getLookAndFeel());
    if (withGlow && look != nullptr)
    {
        look->StrokePathWithGlow(g, path, colour, thickness, glow);
        return;
    }
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(thickness));
}

} // namespace Vantrel::JuceVantrelLib
