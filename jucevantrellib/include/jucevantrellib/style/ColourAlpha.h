#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// The alpha byte of a float alpha as the look defines it: truncation of
// a x 255.996, 0 at or below 0 (and for NaN), 255 at or above 1. JUCE's own
// float conversion rounds instead (0.5 would give 0x80, not 0x7F).
inline uint8_t AlphaByteFromFloat(float alpha)
{
    if (!(alpha > 0.0f))
    {
        return 0;
    }
    if (alpha >= 1.0f)
    {
        return 255;
    }
    return static_cast<uint8_t>(alpha * 255.996f);
}

inline juce::Colour WithAlphaOf(juce::Colour colour, float alpha)
{
    return colour.withAlpha(static_cast<juce::uint8>(AlphaByteFromFloat(alpha)));
}

} // namespace Vantrel::JuceVantrelLib
