/*
 * Raises the distance from the centre to a power and puts its sign back, so the curve is symmetric
 * about 0.5; Unmap does the same with the reciprocal power.
 */
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"

#include <cmath>

namespace Vantrel::MappingTools
{
namespace
{

// powf gives NaN for a negative base with a fractional exponent, so the power is taken of the
// magnitude. With order 3, t = -0.5 gives -0.125, and Map(0.25) is 0.4375.
float OddPower(float t, float order)
{
    const float magnitude = powf(fabsf(t), order);
    return t < 0.0f ? -magnitude : (t > 0.0f ? magnitude : 0.0f);
}

} // namespace

float BipolarPolynomialPotardMapping::Map(float x) const
{
    return 0.5f + 0.5f * OddPower(2.0f * x - 1.0f, mOrder);
}

float BipolarPolynomialPotardMapping::Unmap(float y) const
{
    return 0.5f + 0.5f * OddPower(2.0f * y - 1.0f, 1.0f / mOrder);
}

} // namespace Vantrel::MappingTools
