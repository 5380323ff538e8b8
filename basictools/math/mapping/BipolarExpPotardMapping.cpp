/*
 * Bends a position with two mirrored exponentials that meet at the centre. Map and Unmap handle
 * one value and pick the half by comparing with 0.5, while MapInPlace computes both halves for
 * four floats at a time and picks per lane.
 */
#include "basictools/math/mapping/BipolarExpPotardMapping.h"

#include "basictools/math/mapping/SimdMath.h"

#include <cmath>

namespace Vantrel::MappingTools
{

// With mScale at 1 / (exp(mOrder) - 1) the ends stay at 0 and 1. If exp(mOrder) is 9, the scale is
// 1/8 and x = 0.75 gives 0.5 + 0.5 * (3 - 1) / 8 = 0.625, while x = 0.25 gives 0.375.
float BipolarExpPotardMapping::Map(float x) const
{
    if (x <= 0.5f)
    {
        return 0.5f * (1.0f - (expf((1.0f - 2.0f * x) * mOrder) - 1.0f) * mScale);
    }
    return 0.5f + 0.5f * (expf((2.0f * x - 1.0f) * mOrder) - 1.0f) * mScale;
}

// The centre maps to itself, so y can be tested against the same 0.5 as x in Map. mOrder and
// mScale are divisors and must not be 0.
float BipolarExpPotardMapping::Unmap(float y) const
{
    if (y <= 0.5f)
    {
        return 0.5f * (1.0f - logf((1.0f - 2.0f * y) / mScale + 1.0f) / mOrder);
    }
    return 0.5f + 0.5f * logf((2.0f * y - 1.0f) / mScale + 1.0f) / mOrder;
}

void BipolarExpPotardMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 k = _mm_set1_ps(mOrder);
    const __m128 s = _mm_set1_ps(mScale);
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps(values + i);
        const __m128 lowerMask = _mm_cmple_ps(x, half);
        // t = 1 - 2x below the centre, 2x - 1 above: |2x - 1| either way.
        const __m128 u = _mm_sub_ps(_mm_mul_ps(two, x), one);
        // Folding both halves onto one t lets a single Exp serve all four lanes; the halves then
        // differ only in whether the term is subtracted or added.
        const __m128 t = Simd::Select(lowerMask, _mm_sub_ps(_mm_setzero_ps(), u), u);
        const __m128 term = _mm_mul_ps(_mm_sub_ps(Simd::Exp(_mm_mul_ps(t, k)), one), s);
        const __m128 lower = _mm_mul_ps(half, _mm_sub_ps(one, term));
        const __m128 upper = _mm_add_ps(half, _mm_mul_ps(half, term));
        _mm_storeu_ps(values + i, Simd::Select(lowerMask, lower, upper));
    }
}

} // namespace Vantrel::MappingTools
