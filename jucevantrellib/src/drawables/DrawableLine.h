#pragma once

#include "jucevantrellib/drawables/IDrawable.h"

#include "jucevantrellib/DeclarativeUI/SShared.h"

namespace Vantrel::JuceVantrelLib
{

// A line, a crisp straight bar or an arrow between two points kept relative
// to the parent's size.
class DrawableLine : public IDrawable
{
public:
    explicit DrawableLine(const std::string& name) : IDrawable(name) {}

    // Pixels within the parent: both x values, then both y values. Throws
    // while the parent has no size.
    void SetRelPoints(int x1, int x2, int y1, int y2);
    void SetStraightLine(bool on) { mStraightLine = on; }
    void SetThickness(float px) { mThickness = px; }
    void SetLineColour(juce::Colour colour) { mLineColour = colour; }
    juce::Colour GetLineColour() const { return mLineColour; }
    // Head width as a fraction of the parent width, length of its height.
    void SetArrow(float relWidth, float relLength);

    float GetX1() const { return static_cast<float>(mParentBounds.getWidth()) * mX1; }
    float GetX2() const { return static_cast<float>(mParentBounds.getWidth()) * mX2; }
    float GetY1() const { return static_cast<float>(mParentBounds.getHeight()) * mY1; }
    float GetY2() const { return static_cast<float>(mParentBounds.getHeight()) * mY2; }

    void Draw(juce::Graphics& g) override;
    void SetSkin(const std::string&) override {}

private:
    float mX1 = 0.0f;
    float mX2 = 0.0f;
    float mY1 = 0.0f;
    float mY2 = 0.0f;
    float mThickness = 1.0f;
    juce::Colour mLineColour{0x00FFFFFF};
    bool mArrow = false;
    bool mStraightLine = false;
    float mArrowWidth = 0.0f;
    float mArrowLength = 0.0f;
};

// Reads a "line" element; the owner has set the parent bounds first. The four
// points are required.
void GetDrawableLineAttribute(const DeclarativeUI::XmlNode* node, DrawableLine& line,
                              DeclarativeUI::SShared& shared);

} // namespace Vantrel::JuceVantrelLib
