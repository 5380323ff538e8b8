/*
 * Joins two straight lines at position 0.75, where the output equals mOrder, so the first three
 * quarters of travel cover 0 to mOrder.
 */
#include "basictools/math/mapping/PiecewiseLinearPotardMapping.h"

#include <cmath>

namespace Vantrel::MappingTools
{

// With mOrder = 0.5, x = 0.375 gives 0.25 and x = 0.875 gives 0.5 + 0.125 * 4 * 0.5 = 0.75.
float PiecewiseLinearPotardMapping::Map(float x) const
{
    const float v = mOrder;
    if (x < 0.75f)
    {
        return (x / 0.75f) * v;
    }
    return v + (x - 0.75f) * 4.0f * (1.0f - v);
}

float PiecewiseLinearPotardMapping::Unmap(float y) const
{
    const float v = mOrder;
    const float x = y < v ? (y / v) * 0.75f : 0.75f + 0.25f * (y - v) / (1.0f - v);
    // Inputs beyond the output range would extend the lines past the ends, so the position is
    // limited to 0 to 1.
    return fminf(fmaxf(x, 0.0f), 1.0f);
}

} // namespace Vantrel::MappingTools
