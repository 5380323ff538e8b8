/*
 * Joins two power curves at an adjustable centre, each scaled to its own side, so 0, the centre
 * and 1 map to themselves. Unmap picks the segment by the same comparison and applies the
 * reciprocal order. MapInPlace evaluates four lanes together with one shared power call.
 */
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"

#include "basictools/math/mapping/SimdMath.h"

#include <cmath>

namespace Vantrel::MappingTools
{

// With c = 0.25 and order 2, x = 0.125 gives 0.25 * 0.5^2 = 0.0625, and x = 0.625 gives 0.25 +
// 0.75 * (1 - 0.5^2) = 0.8125. The formulas divide by c and by 1 - c, so the centre belongs
// strictly between 0 and 1.
float BipolarVariableCenterInvPowPotardMapping::Map(float x) const
{
    const float c = mCenter;
    if (x <= c)
    {
        return c * powf(x / c, mOrder);
    }
    return c + (1.0f - c) * (1.0f - powf(1.0f - (x - c) / (1.0f - c), mOrder));
}

float BipolarVariableCenterInvPowPotardMapping::Unmap(float y) const
{
    const float c = mCenter;
    const float inverseOrder = 1.0f / mOrder;
    if (y <= c)
    {
        return c * powf(y / c, inverseOrder);
    }
    return c + (1.0f - c) * (1.0f - powf(1.0f - (y - c) / (1.0f - c), inverseOrder));
}

void BipolarVariableCenterInvPowPotardMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 order = _mm_set1_ps(mOrder);
    const __m128 c = _mm_set1_ps(mCenter);
    // Reciprocals are taken once here so the loop multiplies instead of dividing; results may
    // differ from Map in the last bits.
    const __m128 invC = _mm_set1_ps(1.0f / mCenter);
    const __m128 upperSpan = _mm_set1_ps(1.0f - mCenter);
    const __m128 invUpperSpan = _mm_set1_ps(1.0f / (1.0f - mCenter));
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps(values + i);
        const __m128 lowerMask = _mm_cmple_ps(x, c);
        // Each lane's power term takes only its own segment's base, so the
        // other segment's base (possibly negative) never reaches ln.
        const __m128 lowerBase = _mm_mul_ps(x, invC);
        const __m128 upperBase = _mm_sub_ps(one, _mm_mul_ps(_mm_sub_ps(x, c), invUpperSpan));
        const __m128 power = Simd::Pow(Simd::Select(lowerMask, lowerBase, upperBase), order);
        // Both formulas use the same power, but it fits only the segment chosen by lowerMask, so
        // the final Select must use that same mask.
        const __m128 lower = _mm_mul_ps(c, power);
        const __m128 upper = _mm_add_ps(c, _mm_mul_ps(upperSpan, _mm_sub_ps(one, power)));
        _mm_storeu_ps(values + i, Simd::Select(lowerMask, lower, upper));
    }
}

} // namespace Vantrel::MappingTools
