/*
 * Evaluates the curve in Horner form and inverts it numerically by calling Map repeatedly.
 */
#include "basictools/math/mapping/PotAMapping.h"

#include <cmath>

namespace Vantrel::MappingTools
{

float PotAMapping::Map(float x) const
{
    const float c4 = 1.92725f;
    const float c3 = -2.4292266f;
    const float c2 = 1.5810138f;
    const float c1 = -0.1339677f;
    const float c0 = 0.054930616f;
    return x * ((((c4 * x + c3) * x + c2) * x + c1) * x + c0);
}

float PotAMapping::Unmap(float y) const
{
    // Written as a negation so that NaN also ends here and gives 0.
    if (!(y > Map(0.0f)))
    {
        return 0.0f;
    }
    if (y >= Map(1.0f))
    {
        return 1.0f;
    }
    float low = 0.0f;
    float high = 1.0f;
    // Each pass halves the interval, so 24 passes reach 2^-24, about 6e-8, and the width test
    // stops the loop before 40.
    for (int i = 0; i < 40 && high - low > 1e-7f; ++i)
    {
        const float middle = 0.5f * (low + high);
        if (Map(middle) < y)
        {
            low = middle;
        }
        else
        {
            high = middle;
        }
    }
    return 0.5f * (low + high);
}

} // namespace Vantrel::MappingTools
