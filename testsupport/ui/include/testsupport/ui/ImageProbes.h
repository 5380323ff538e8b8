#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::TestSupport::Ui
{

// A cleared ARGB software image.
juce::Image BlankImage(int width, int height);
// The component and its children painted as on screen (no window needed),
// at its own size times scale.
juce::Image Render(juce::Component& component, float scale = 1.0f);

juce::Colour Pixel(const juce::Image& image, int x, int y);
// The mean of every channel over the area (clipped to the image).
juce::Colour RegionColour(const juce::Image& image, juce::Rectangle<int> area);
// Mean absolute channel difference (0..255) over the common area; 255 when
// the sizes differ.
double MeanDifference(const juce::Image& a, const juce::Image& b);
bool ImagesMatch(const juce::Image& a, const juce::Image& b, double tolerance);
// Every channel within tolerance.
bool Near(juce::Colour actual, juce::Colour expected, int tolerance = 2);
// "0xAARRGGBB", for readable failures.
std::string Hex(juce::Colour colour);
// Bounds of the pixels whose alpha is above the threshold; empty when none.
juce::Rectangle<int> InkBounds(const juce::Image& image, int alphaThreshold = 16);
// Distinct colours over every third pixel of every third row, counting up
// to cap: a blank picture has one.
int DistinctColours(const juce::Image& image, int cap = 50);
// Writes a PNG (screenshots to look at); false when it cannot.
bool SavePng(const juce::Image& image, const std::string& path);

} // namespace Vantrel::TestSupport::Ui
