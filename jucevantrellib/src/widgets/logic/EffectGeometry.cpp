/*
 * Converts effect sizes between pixels and fractions of a height, and corner flags into rounded
 * corners. An offset of 8 at height 64 is kept as 0.125 and becomes 16 at height 128.
 */
#include "widgets/logic/EffectGeometry.h"

#include <cmath>

namespace Vantrel::JuceVantrelLib::EffectGeometry
{

namespace
{

int Truncate(float value)
{
    // Casting such values to int would be undefined; 2147483520 is the largest float below 2^31.
    if (!std::isfinite(value) || std::abs(value) >= 2147483520.0f)
    {
        return 0;
    }
    return static_cast<int>(value);
}

} // namespace

float ToHeightFraction(float pixels, int height)
{
    return height > 0 ? pixels / static_cast<float>(height) : 0.0f;
}

SShadow ShadowAt(float radius, float offsetX, float offsetY, int height)
{
    const float h = static_cast<float>(height);
    return {Truncate(radius * h), Truncate(offsetX * h), Truncate(offsetY * h)};
}

SCorners RoundedCorners(int flags)
{
    const bool top = (flags & 1) != 0;
    const bool bottom = (flags & 2) != 0;
    const bool left = (flags & 4) != 0;
    const bool right = (flags & 8) != 0;
    return {top || left, top || right, bottom || left, bottom || right};
}

} // namespace Vantrel::JuceVantrelLib::EffectGeometry
