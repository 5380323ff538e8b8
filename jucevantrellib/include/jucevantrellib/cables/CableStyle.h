#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// One mass of a cable's chain.
struct CablePoint
{
    double mX = 0.0, mY = 0.0;
    double mVx = 0.0, mVy = 0.0;
    double mMass = 0.0;
    double mInverseMass = 0.0;
    bool mMovable = true;
    // Neighbours in the chain by index, -1 for none.
    int mPrevious = -1;
    int mNext = -1;
};

// Draws one cable as a shaded tube along its rounded points; it follows the
// points with a 10-pixel margin and never takes mouse clicks.
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    struct SStroke
    {
        float mWidth;
        juce::Colour mColour;
    };

    CableStyle(const std::string& name, int thickness, unsigned pointCount);
    ~CableStyle() override;

    void DrawContent(juce::Graphics& g) override;
    // The cable's thickness, not the component's width.
    void SetWidth(int thickness) override;

    // Rebuilds the shading table from dark (half brightness) to light
    // (double brightness, half saturation).
    void SetColour(juce::Colour colour);
    // Whether the rounded points moved noticeably since the last rebuild.
    bool HasMoved(const std::vector<CablePoint>& points) const;
    void RebuildPath(const std::vector<CablePoint>& points);
    // The strokes that a paint draws, outermost first.
    std::vector<SStroke> GetStrokes() const;

    int GetThickness() const { return mThickness; }
    const std::array<juce::Colour, 256>& GetShadingTable() const { return mTable; }
    const juce::Path& GetPath() const { return mPath; }

private:
    juce::Rectangle<int> SegmentArea(juce::Point<int> origin) const;

    std::array<juce::Colour, 256> mTable{};
    int mThickness;
    unsigned mPointCount;
    std::vector<std::pair<int32_t, int32_t>> mDrawn;
    juce::Path mPath;
};

} // namespace Vantrel::JuceVantrelLib
