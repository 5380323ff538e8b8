/*
 * Checks MendNonFinite, which replaces each NaN or infinity in a block with zero and returns how
 * many it replaced, against a plain loop over std::isfinite. Results are compared as bit patterns,
 * because a NaN is unequal to itself and -0.0f equals 0.0f.
 */
#include "NonFiniteMending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using Vantrel::Processor::MendNonFinite;

namespace
{

uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float FromBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

} // namespace

// Each value at the block's first, a middle and its last sample, in a block
// of ordinary audio: the block must come out as the plain per-sample test
// (std::isfinite) leaves it, bit for bit, with the same count.
TEST(NonFiniteMending, MatchesThePerSampleTestOnEveryKindOfValue)
{
    using L = std::numeric_limits<float>;
    // The first seven values are not finite and the rest are. 0x7F800001 lies one step above
    // infinity and 0x7F7FFFFF one step below it, so a wrong exponent test shows at either edge.
    const float values[] = {L::quiet_NaN(),
                            -L::quiet_NaN(),
                            L::signaling_NaN(),
                            L::infinity(),
                            -L::infinity(),
                            FromBits(0x7F800001u),
                            FromBits(0xFFFFFFFFu),
                            L::max(),
                            -L::max(),
                            FromBits(0x7F7FFFFFu),
                            L::denorm_min(),
                            -L::denorm_min(),
                            L::min(),
                            0.0f,
                            -0.0f,
                            1.0f,
                            -1.0f,
                            FromBits(0x3F800000u | 0x007FFFFFu)};
    for (const float value : values)
        for (const int at : {0, 13, 31})
        {
            float block[32], plain[32];
            for (int i = 0; i < 32; ++i)
                block[i] = plain[i] = 0.25f * std::sin(0.3f * float(i));
            block[at] = plain[at] = value;
            // Becomes 1 for a value that is not finite and stays 0 otherwise, as the sine around
            // it is finite.
            uint32_t expected = 0;
            for (float& s : plain)
                if (!std::isfinite(s))
                {
                    s = 0.0f;
                    ++expected;
                }
            EXPECT_EQ(MendNonFinite(block, 32), expected) << std::hex << Bits(value) << " at " << at;
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ(Bits(block[i]), Bits(plain[i])) << std::hex << Bits(value) << " at " << at;
        }
}

TEST(NonFiniteMending, CountsEverySampleOfAWhollyBrokenBlockAndLeavesShortBlocksBounded)
{
    // One sample more than the count passed below, to show a write past the end.
    float block[33];
    for (float& s : block)
        s = std::numeric_limits<float>::infinity();
    block[32] = -std::numeric_limits<float>::quiet_NaN(); // past the count: untouched
    EXPECT_EQ(MendNonFinite(block, 32), 32u);
    // Zero bits mean +0.0f; a negative zero would fail.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(Bits(block[i]), 0u);
    EXPECT_TRUE(std::isnan(block[32]));
    EXPECT_EQ(MendNonFinite(block, 0), 0u);
}
