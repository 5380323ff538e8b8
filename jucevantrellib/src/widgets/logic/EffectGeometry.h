#pragma once

// The geometry of the shadow and glow containers, without JUCE: sizes read
// in pixels are kept as fractions of the container's height, so the effect
// scales with it.
namespace Vantrel::JuceVantrelLib::EffectGeometry
{

// pixels / height; 0 when the height is 0 or less (nothing to scale by).
float ToHeightFraction(float pixels, int height);

struct SShadow
{
    int mRadius = 0;
    int mOffsetX = 0;
    int mOffsetY = 0;
};
// Each fraction times the height, truncated (a value beyond the int range
// or not finite counts as 0).
SShadow ShadowAt(float radius, float offsetX, float offsetY, int height);

// Which corners of a rounded rectangle are rounded for the corner flags
// (1 top, 2 bottom, 4 left, 8 right): a corner is when either of its sides is.
struct SCorners
{
    bool mTopLeft = false;
    bool mTopRight = false;
    bool mBottomLeft = false;
    bool mBottomRight = false;
};
SCorners RoundedCorners(int flags);

} // namespace Vantrel::JuceVantrelLib::EffectGeometry
