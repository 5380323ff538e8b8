/*
 * Replaces each group of four floats by one minus its values, using unaligned access so the buffer
 * needs no 16-byte alignment.
 */
#include "basictools/math/mapping/ReversePotardMapping.h"

#include "basictools/math/mapping/SimdMath.h"

namespace Vantrel::MappingTools
{

void ReversePotardMapping::MapInPlace(float* values, uint32_t count) const
{
    const __m128 one = _mm_set1_ps(1.0f);
    for (uint32_t i = 0; i + 4 <= count; i += 4)
    {
        _mm_storeu_ps(values + i, _mm_sub_ps(one, _mm_loadu_ps(values + i)));
    }
}

} // namespace Vantrel::MappingTools
