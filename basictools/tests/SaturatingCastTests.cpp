/*
 * Checks conversions from floating point to integers that clamp to a range where a plain cast
 * would be undefined. SaturatingCast drops the fraction and SaturatingRound rounds it, and both
 * take optional or explicit bounds.
 */
#include "basictools/math/SaturatingCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Vantrel::SaturatingCast;
using Vantrel::SaturatingRound;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(SaturatingCast, OutsideValuesBecomeTheNearestEndAndNaNBecomesZero)
{
    struct SCase
    {
        float mValue;
        int32_t mFull;    // int32_t's own range
        int32_t mMidi;    // 0..127
        int32_t mRounded; // rounded, 0..127
    };
    // INT32_MAX has no exact float, and 2147483648.0f is the nearest one, so that row tests the
    // edge where a comparison in float could let a value through. 63.5 is cut to 63 but rounded to
    // 64, and -0.7 gives 0 either way because the lower bound is 0.
    const SCase cases[] = {
        {kNaN, 0, 0, 0},
        {-kNaN, 0, 0, 0},
        {kInf, INT32_MAX, 127, 127},
        {-kInf, INT32_MIN, 0, 0},
        {1e30f, INT32_MAX, 127, 127},
        {-1e30f, INT32_MIN, 0, 0},
        {2147483648.0f, INT32_MAX, 127, 127},
        {-2147483648.0f, INT32_MIN, 0, 0},
        {63.5f, 63, 63, 64},
        {-0.7f, 0, 0, 0},
        {126.6f, 126, 126, 127},
        {127.0f, 127, 127, 127},
        {128.0f, 128, 127, 127},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(SaturatingCast<int32_t>(c.mValue), c.mFull) << c.mValue;
        EXPECT_EQ(SaturatingCast<int32_t>(c.mValue, 0, 127), c.mMidi) << c.mValue;
        EXPECT_EQ(SaturatingRound<int32_t>(c.mValue, 0, 127), c.mRounded) << c.mValue;
    }
}

TEST(SaturatingCast, WideAndUnsignedTargets)
{
    // INT64_MAX has no exact double either, so the upper end needs the same care here.
    EXPECT_EQ(SaturatingCast<int64_t>(1e300), INT64_MAX);
    EXPECT_EQ(SaturatingCast<int64_t>(-1e300), INT64_MIN);
    EXPECT_EQ(SaturatingCast<uint32_t>(-5.0f), 0u);
    EXPECT_EQ(SaturatingCast<uint32_t>(5e9), UINT32_MAX);
    EXPECT_EQ(SaturatingCast<uint8_t>(300.0), 255);
    // NaN is 0 unless 0 lies outside the range.
    EXPECT_EQ(SaturatingCast<int32_t>(kNaN, 1, 16), 1);
    // Values inside the range are still truncated, not rounded.
    EXPECT_EQ(SaturatingCast<int32_t>(9.99, 1, 16), 9);
}
