/*
 * Pins the drive, the curve heights and the room boxes computed for the effect screens to worked
 * values; each test calls its function directly and shares no state with the others.
 */
#include "WidgetModels/EffectScreenMaths.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

TEST(EffectScreenMaths, TheDriveFollowsItsTable)
{
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 1.0f}, {0.05f, 1.1f}, {0.5f, 2.6f}, {0.95f, 5.725f}, {1.0f, 6.0f}, {1.5f, 6.0f}, {-0.2f, 1.0f},
    };
    for (const auto& [value, drive] : cases)
    {
        EXPECT_NEAR(DistortionDrive(value), drive, 1e-5f) << value;
    }
}

TEST(EffectScreenMaths, TheCurveRisesFromBottomLeftThroughTheCentre)
{
    const std::vector<float> gentle = DistortionCurve(100, 80, 3.0f, 1.0f);
    const std::vector<float> steep = DistortionCurve(100, 80, 3.0f, 6.0f);
    ASSERT_EQ(gentle.size(), 100u);
    // Heights are y pixels counted downwards, so the rising curve starts at its largest value. The
    // middle lies halfway between 3 and 80: 3 + 77 / 2 = 41.5.
    EXPECT_FLOAT_EQ(gentle[50], 3.0f + 77.0f / 2.0f);
    EXPECT_GT(gentle.front(), gentle.back());
    // Steeper with the drive: nearer the edges a quarter of the way in.
    EXPECT_GT(steep[25], gentle[25]);
    EXPECT_LT(steep[75], gentle[75]);
    EXPECT_NEAR(steep.front(), 80.0f, 0.01f);
}

TEST(EffectScreenMaths, TheRoomGrowsFromHalfTheScreen)
{
    const SReverbBox half = ReverbBox(200, 100, 0.0f);
    EXPECT_EQ(half.mFront, (SIntRect{50, 30, 90, 45}));
    // Boxes are x, y, width, height. The back is 0.9 of the front, cut to whole pixels: 45 * 0.9 =
    // 40.5 gives 40.
    EXPECT_EQ(half.mBack, (SIntRect{69, 25, 81, 40}));
    const SReverbBox full = ReverbBox(200, 100, 1.0f);
    EXPECT_EQ(full.mFront, (SIntRect{0, 10, 180, 90}));
    EXPECT_EQ(full.mBack, (SIntRect{38, 0, 162, 81}));
}

} // namespace
