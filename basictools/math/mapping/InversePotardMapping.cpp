/*
 * Interpolates between the reciprocals of two limits and rescales the result to a fraction of the
 * range. The constructor rejects limits for which the divisions in Map and Unmap would break down.
 */
#include "basictools/math/mapping/InversePotardMapping.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::MappingTools
{
namespace
{
constexpr const char* kLocation = "basictools/math/mapping/InversePotardMapping";
} // namespace

InversePotardMapping::InversePotardMapping(float minimum, float maximum)
    : mMin(minimum), mInvMax(1.0f / maximum), mMax(maximum), mInvMin(1.0f / minimum)
{
    // Phrased as a negated condition so that a NaN limit, which fails each comparison, is rejected
    // too.
    if (!((minimum > 0.0f && maximum > 0.0f) || (minimum < 0.0f && maximum < 0.0f)))
    {
        throw CException("Inverse Mapping range should not cross 0 value", kLocation, 28);
    }
    if (minimum >= maximum)
    {
        throw CException("Max value must be bigger than min value", kLocation, 31);
    }
}

// For the range 1 to 4, x = 0.5 gives r = 1 / (0.25 + 0.375) = 1.6 and returns 0.6 / 3 = 0.2;
// Unmap(0.2) leads back to 0.5.
float InversePotardMapping::Map(float x) const
{
    const float r = 1.0f / (mInvMax + (mInvMin - mInvMax) * x);
    return (r - mMin) / (mMax - mMin);
}

float InversePotardMapping::Unmap(float y) const
{
    return (1.0f / (mMin + (mMax - mMin) * y) - mInvMax) / (mInvMin - mInvMax);
}

} // namespace Vantrel::MappingTools
