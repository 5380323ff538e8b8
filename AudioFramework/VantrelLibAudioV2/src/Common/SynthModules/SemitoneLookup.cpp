/*
 * Converts semitones to a frequency ratio by interpolating linearly between precomputed powers.
 */
#include "SemitoneLookup.h"

#include <cmath>

namespace Vantrel
{

namespace
{
struct STable
{
    float mValues[385];
    STable()
    {
        for (int i = 0; i < 385; ++i)
            mValues[i] = static_cast<float>(std::exp2((i - 192) / 12.0));
    }
};

const STable kTable;
} // namespace

float SemitoneLookup(float x)
{
    if (std::isnan(x))
        return 1.0f;
    if (x < -192.0f)
        return 1.0f / 65536.0f;
    if (x >= 192.0f)
        return 65536.0f;
    // For x = 0.5 the index is 192 and f is 0.5, so the result is (1 + 1.05946) / 2 = 1.02973.
    const int i = static_cast<int>(x + 192.0f);
    const float f = x + 192.0f - static_cast<float>(i);
    return (1.0f - f) * kTable.mValues[i] + f * kTable.mValues[i + 1];
}

} // namespace Vantrel
