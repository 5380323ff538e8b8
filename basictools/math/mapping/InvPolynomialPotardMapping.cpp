/*
 * Applies a power curve to the distance from the top end, so for orders above 1 it rises fast
 * first and flattens towards 1; Unmap uses the reciprocal order.
 */
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"

#include "basictools/math/mapping/SimdMath.h"

#include <cmath>

namespace Vantrel::MappingTools
{

// With order 2, x = 0.5 gives 1 - 0.25 = 0.75, and Unmap(0.75) returns 0.5. x should not exceed 1,
// since a negative base with a fractional order gives NaN.
float InvPolynomialPotardMapping::Map(float x) const
{
    return 1.0f - powf(1.0f - x, mOrder);
}

float InvPolynomialPotardMapping::Unmap(float y) const
{
    return 1.0f - powf(1.0f - y, 1.0f / mOrder);
}

void InvPolynomialPotardMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 order = _mm_set1_ps(mOrder);
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps(values + i);
        _mm_storeu_ps(values + i, _mm_sub_ps(one, Simd::Pow(_mm_sub_ps(one, x), order)));
    }
}

} // namespace Vantrel::MappingTools
