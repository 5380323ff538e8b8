/*
 * Checks the calculations for drawing a waveform preview and a clock hand's trail. For the
 * preview, a shape number, a column and a phase give a sample from -1 to 1, which is then mapped
 * to a pixel row. The trail turns pushed fractions of a turn into radians, newest first, and keeps
 * them increasing.
 */
#include "WidgetModels/WaveAndClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(WaveformSamples, ShapesPhasesAndRows)
{
    EXPECT_EQ(WaveShapeOf(0.3f), 1);
    EXPECT_EQ(WaveShapeOf(1.0f), 4);
    EXPECT_EQ(WaveShapeOf(0.0f), 0);
    struct SCase
    {
        int32_t mShape, mColumn;
        float mPhase;
        bool mCentered;
        float mSample;
    };
    // Phase is a share of the period added to the column's share: column 0 at phase 0.25 and
    // column 25 of 100 at phase 0 both reach the sine's peak of 1.
    const std::vector<SCase> cases = {
        {0, 0, 0.25f, true, 1.0f},  {0, 25, 0.0f, true, 1.0f},   {0, 25, 0.0f, false, -1.0f},
        {1, 0, 0.0f, true, -1.0f},  {1, 25, 0.0f, true, 0.0f},   {1, 50, 0.0f, true, 1.0f},
        {1, 0, 0.0f, false, 1.0f},  {2, 0, 0.0f, true, 0.0f},    {2, 0, 0.0f, false, -1.0f},
        {3, 0, 0.0f, true, 0.0f},   {3, 0, 0.0f, false, 1.0f},   {4, 0, 0.0f, true, 1.0f},
        {4, 0, 0.0f, false, -1.0f}, {4, 49, 0.0f, false, -1.0f}, {4, 50, 0.0f, false, 1.0f},
    };
    for (const SCase& c : cases)
    {
        // Starts outside the sample range, so a call that reports success without writing a value
        // is caught.
        float sample = 9.0f;
        ASSERT_TRUE(WaveSample(c.mShape, c.mColumn, 100, c.mPhase, c.mCentered, sample));
        EXPECT_NEAR(sample, c.mSample, 1e-5f) << c.mShape << " " << c.mColumn << " " << c.mCentered;
    }
    float unused = 0.0f;
    EXPECT_FALSE(WaveSample(5, 0, 100, 0.0f, true, unused));
    EXPECT_FALSE(WaveSample(0, 0, 0, 0.0f, true, unused));
    // -1 five pixels below the top, +1 five above the bottom.
    EXPECT_EQ(WaveRow(-1.0f, 110), 5);
    EXPECT_EQ(WaveRow(1.0f, 110), 105);
    EXPECT_EQ(WaveRow(0.0f, 110), 55);
}

TEST(ClockTrail, KeepsSixteenAnglesAndUnwindsBackwardSteps)
{
    ClockTrail trail;
    for (int i = 0; i < 20; ++i)
    {
        trail.Push(static_cast<float>(i) / 40.0f);
    }
    // Twenty pushes leave sixteen angles; the front one comes from the last push, 19/40 of a turn.
    EXPECT_EQ(trail.GetAngles().size(), 16u);
    EXPECT_NEAR(trail.GetAngles().front(), 19.0f / 40.0f * 6.2831855f, 1e-5f);
    // A wrap 0.9 -> 0.1 is a short step forward through twelve o'clock.
    ClockTrail wrap;
    wrap.Push(0.9f);
    wrap.Push(0.1f);
    EXPECT_NEAR(wrap.GetAngles()[0] - wrap.GetAngles()[1], 0.2f * 6.2831855f, 1e-5f);
    // 0.5 -> 0.4 is nine tenths of a turn forward.
    ClockTrail back;
    back.Push(0.5f);
    back.Push(0.4f);
    EXPECT_NEAR(back.GetAngles()[0] - back.GetAngles()[1], 0.9f * 6.2831855f, 1e-5f);
}
