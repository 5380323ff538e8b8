#pragma once

#include "jucevantrellib/drawables/ADrawable.h"

namespace Vantrel::JuceVantrelLib
{

// A full decoration that also shows an image of the image manager stretched
// over its bounds, with an optional colour wash in the background's shape.
class DrawableImage : public ADrawable
{
public:
    explicit DrawableImage(const std::string& name) : ADrawable(name) {}

    // An empty path clears the image. Otherwise true when the image manager
    // finds the file; the stored path (macros kept) changes only then.
    bool SetImagePath(const std::string& path, bool warnIfMissing);
    const std::string& GetImagePath() const { return mImagePath; }
    void SetFgColour(juce::Colour colour) { mFgColour = colour; }
    juce::Colour GetFgColour() const { return mFgColour; }

    void Draw(juce::Graphics& g) override;
    void DrawImage(juce::Graphics& g);

private:
    std::string mImagePath;
    juce::Colour mFgColour{0x00FFFFFF};
};

// Reads a "drawable-image" element: the decoration's attributes, then
// "bg-image" and "fg-color".
void GetDrawableImageAttribute(const DeclarativeUI::XmlNode* node, DrawableImage& drawable,
                               DeclarativeUI::SShared& shared);

} // namespace Vantrel::JuceVantrelLib
