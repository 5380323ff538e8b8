/*
 * Maps a position through an exponential scaled to run from 0 to 1, and back through the matching
 * logarithm; MapInPlace applies the forward formula to four floats at a time.
 */
#include "basictools/math/mapping/ExponentialPotardMapping.h"

#include "basictools/math/mapping/SimdMath.h"

#include <cmath>

namespace Vantrel::MappingTools
{

// The scale makes Map(1) equal 1. An order of 0 is not usable, as it would make the scale 1 / 0.
ExponentialPotardMapping::ExponentialPotardMapping(float order)
    : mOrder(order), mScale(1.0f / (expf(order) - 1.0f))
{
}

// If exp(mOrder) is 9, the scale is 1/8 and x = 0.5 gives (3 - 1) / 8 = 0.25; Unmap(0.25) takes
// ln(3) / ln(9) and returns 0.5.
float ExponentialPotardMapping::Map(float x) const
{
    return (expf(mOrder * x) - 1.0f) * mScale;
}

float ExponentialPotardMapping::Unmap(float y) const
{
    return logf(y / mScale + 1.0f) / mOrder;
}

void ExponentialPotardMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 k = _mm_set1_ps(mOrder);
    const __m128 s = _mm_set1_ps(mScale);
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        const __m128 e = Simd::Exp(_mm_mul_ps(k, _mm_loadu_ps(values + i)));
        _mm_storeu_ps(values + i, _mm_mul_ps(_mm_sub_ps(e, one), s));
    }
}

} // namespace Vantrel::MappingTools
