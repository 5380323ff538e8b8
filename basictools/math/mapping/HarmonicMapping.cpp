/*
 * Produces a ratio directly, using a reciprocal curve below the centre and a straight line above
 * it. Unmap chooses its branch from the ratio's side of 1, and MapInPlace works out both curves
 * and selects per lane.
 */
#include "basictools/math/mapping/HarmonicMapping.h"

#include "basictools/math/mapping/SimdMath.h"

namespace Vantrel::MappingTools
{

// Positions mirrored about the centre give reciprocal ratios: with h = 4, x = 0.25 gives 1 / 2.5 =
// 0.4 and x = 0.75 gives 2.5.
float HarmonicMapping::Map(float x) const
{
    const float h = mOrder;
    if (x < 0.5f)
    {
        return 1.0f / (h + (1.0f - h) * 2.0f * x);
    }
    if (x > 0.5f)
    {
        return 1.0f + (h - 1.0f) * (2.0f * x - 1.0f);
    }
    return 1.0f;
}

// Taking y < 1 as the lower half relies on h being above 1. A ratio of exactly 1 returns before
// either division, so h = 1 still maps it to the centre.
float HarmonicMapping::Unmap(float y) const
{
    const float h = mOrder;
    if (y < 1.0f)
    {
        return (1.0f / y - h) / (2.0f * (1.0f - h));
    }
    if (y > 1.0f)
    {
        return 0.5f + (y - 1.0f) / (2.0f * (h - 1.0f));
    }
    return 0.5f;
}

void HarmonicMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 h = _mm_set1_ps(mOrder);
    const __m128 oneMinusH = _mm_set1_ps(1.0f - mOrder);
    const __m128 hMinusOne = _mm_set1_ps(mOrder - 1.0f);
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps(values + i);
        const __m128 twoX = _mm_mul_ps(two, x);
        // In upper lanes this denominator can reach 0, near x = 2/3 for h = 4, but those lanes
        // take the linear result and the quotient is dropped.
        const __m128 reciprocal = _mm_div_ps(one, _mm_add_ps(h, _mm_mul_ps(oneMinusH, twoX)));
        const __m128 linear = _mm_add_ps(one, _mm_mul_ps(hMinusOne, _mm_sub_ps(twoX, one)));
        // The centre needs no case of its own: x = 0.5 falls to the linear side, where twoX - 1 is
        // 0 and the result is 1.
        _mm_storeu_ps(values + i, Simd::Select(_mm_cmplt_ps(x, half), reciprocal, linear));
    }
}

} // namespace Vantrel::MappingTools
