#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Vantrel::Processor
{

// Replaces every infinite or NaN sample of the block by 0 and returns how
// many there were. One pass without branches first finds whether any sample
// has an all-ones exponent (plus one, it carries into the sign bit); only
// such a block is mended sample by sample.
inline uint32_t MendNonFinite(float* samples, int32_t count)
{
    uint32_t nonFinite = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        nonFinite |= ((bits & 0x7F800000u) + 0x00800000u) & 0x80000000u;
    }
    if (nonFinite == 0)
        return 0;
    uint32_t mended = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!std::isfinite(samples[i]))
        {
            samples[i] = 0.0f;
            ++mended;
        }
    }
    return mended;
}

} // namespace Vantrel::Processor
