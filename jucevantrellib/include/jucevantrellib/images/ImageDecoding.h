#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

// Image files are decoded here rather than by JUCE's PNG and JPEG loaders:
// built over the system's libpng and libjpeg, those return from the
// libraries' fatal-error callbacks, which jumps into a dead stack frame
// (PNG) or runs on with a broken decoder state (JPEG) on a damaged file.
// These decoders stop cleanly and give a null image instead.

// Pictures larger than this on either side are refused before any pixel
// memory is taken.
constexpr int kMaxImageSide = 16384;

// A PNG, JPEG or GIF in memory; a null image for anything else or damaged.
juce::Image DecodeImageData(const void* data, size_t size);
// The image of a file through JUCE's image cache (keyed as ImageCache keys
// files), decoded by DecodeImageData when not cached.
juce::Image LoadCachedImageFile(const juce::File& file);
// A bitmap as an image drawable, else an SVG document as a vector drawable;
// null for anything else.
std::unique_ptr<juce::Drawable> CreateDrawableFromFile(const juce::File& file);

} // namespace Vantrel::JuceVantrelLib
