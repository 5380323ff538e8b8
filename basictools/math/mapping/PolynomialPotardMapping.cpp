/*
 * Raises a knob position to the power mOrder, singly or four floats at a time.
 */
#include "basictools/math/mapping/PolynomialPotardMapping.h"

#include "basictools/math/mapping/SimdMath.h"

#include <cmath>

namespace Vantrel::MappingTools
{

float PolynomialPotardMapping::Map(float x) const
{
    return powf(x, mOrder);
}

float PolynomialPotardMapping::Unmap(float y) const
{
    // The reciprocal power undoes Map: with order 2, 0.5 maps to 0.25 and 0.25 comes back as 0.5.
    return powf(y, 1.0f / mOrder);
}

void PolynomialPotardMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 order = _mm_set1_ps(mOrder);
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        // Unaligned loads and stores, so values needs no 16-byte alignment.
        _mm_storeu_ps(values + i, Simd::Pow(_mm_loadu_ps(values + i), order));
    }
}

} // namespace Vantrel::MappingTools
