#include "WidgetModels/NeedleTrail.h"
#include "WidgetModels/VuMeterModel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(MeterScale, PositionsOfTheDecibelPieces)
{
    struct SCase
    {
        float mAmplitude, mPosition;
    };
    const std::vector<SCase> cases = {
        {1.0f, 1.0f},
        {0.1f, 0.5f},
        {0.031622775f, 0.3f},
        {0.01f, 0.15f},
        {0.0031622776f, 0.075f},
        {0.001f, 0.05f},
        {0.00031622776f, 0.0f},
        {0.0001f, 0.0f},
        {0.0f, 0.0f},
        {-1.0f, 0.0f},
        {2.0f, 1.150515f},
    };
    for (const SCase& c : cases)
    {
        EXPECT_NEAR(MeterScale(c.mAmplitude), c.mPosition, 2e-6f) << c.mAmplitude;
    }
    // Continuous at every joint (within a float step of the boundaries).
    for (float joint : {0.1f, 0.031622775f, 0.01f, 0.0031622776f, 0.001f})
    {
        EXPECT_NEAR(MeterScale(joint * 1.0001f), MeterScale(joint), 1e-4f) << joint;
    }
    EXPECT_FLOAT_EQ(MappedScale(0.5f, false, 0.0f, 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(MappedScale(1.5f, true, 0.0f, 2.0f), 0.75f);
    EXPECT_FLOAT_EQ(MappedScale(1.0f, false, 1.0f, 1.0f), 0.0f);
}

TEST(VuMeterModel, FallOfTheDefaultMeter)
{
    VuMeterModel meter(true, 400, false, 400);
    EXPECT_TRUE(meter.NeedsTimer());
    // Full scale: 90 % at once, and again on every tick while it lasts.
    EXPECT_TRUE(meter.ParameterChanged(1.0f));
    EXPECT_FLOAT_EQ(meter.GetLevel(), 0.9f);
    for (int i = 0; i < 3; ++i)
    {
        meter.Tick(1.0f);
        EXPECT_FLOAT_EQ(meter.GetLevel(), 0.9f);
    }
    // Silence: a tenth of the height per tick, empty after nine ticks.
    std::vector<float> levels;
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_TRUE(meter.Tick(0.0f));
        levels.push_back(meter.GetLevel());
    }
    EXPECT_NEAR(levels[0], 0.8f, 1e-6f);
    EXPECT_NEAR(levels[7], 0.1f, 1e-6f);
    EXPECT_NEAR(levels[8], 0.0f, 1e-6f);
    meter.Tick(0.0f);
    EXPECT_FLOAT_EQ(meter.GetLevel(), 0.0f);
    EXPECT_FALSE(meter.Tick(0.0f));
    // A louder value during a fall restarts it from the new maximum.
    meter.Tick(0.5f);
    meter.Tick(0.0f);
    EXPECT_NEAR(meter.GetLevel(), 0.4f, 1e-6f);
    meter.Tick(0.8f);
    EXPECT_NEAR(meter.GetLevel(), 0.72f, 1e-6f);
}

TEST(VuMeterModel, ShortFallsAndFollowingMeters)
{
    VuMeterModel instant(true, 30, false, 400);
    instant.ParameterChanged(0.7f);
    EXPECT_FLOAT_EQ(instant.GetLevel(), 0.0f);

    VuMeterModel follow(false, 400, false, 400);
    EXPECT_FALSE(follow.NeedsTimer());
    EXPECT_TRUE(follow.ParameterChanged(0.6f));
    EXPECT_FLOAT_EQ(follow.GetLevel(), 0.6f);
    EXPECT_TRUE(follow.ParameterChanged(0.2f));
    EXPECT_FLOAT_EQ(follow.GetLevel(), 0.2f);
    EXPECT_FALSE(follow.ParameterChanged(0.2f));
    // Above full scale the level is kept; the frame stays at the last one.
    follow.SetFrameCount(12);
    follow.ParameterChanged(1.15f);
    EXPECT_FLOAT_EQ(follow.GetLevel(), 1.15f);
    EXPECT_EQ(follow.GetFrame(), 12);
    follow.ParameterChanged(0.5f);
    EXPECT_EQ(follow.GetFrame(), 7);
}

TEST(VuMeterModel, PeakHoldsThenDecaysToTheLevel)
{
    VuMeterModel meter(true, 400, true, 400); // fall 10 ticks, hold 10 ticks
    meter.ParameterChanged(1.0f);
    EXPECT_FLOAT_EQ(meter.GetLevel(), 1.0f);
    EXPECT_FLOAT_EQ(meter.GetPeak(), 1.0f);
    meter.ParameterChanged(0.0f);
    // The level falls by 20 % of the gap per tick; the peak holds.
    EXPECT_FLOAT_EQ(meter.GetLevel(), 0.8f);
    int held = 1;
    while (meter.GetPeak() == 1.0f && held < 100)
    {
        meter.Tick(0.0f);
        ++held;
    }
    EXPECT_EQ(held, 9); // the clip's tick and eight more
    // Then it closes the gap to the level over the fall time and follows it.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_GE(meter.GetPeak() + 1e-6f, meter.GetLevel());
        meter.Tick(0.0f);
    }
    EXPECT_NEAR(meter.GetPeak(), meter.GetLevel(), 1e-3f);
    EXPECT_LT(meter.GetPeak(), 0.02f);

    // A strip's peak frame follows the peak.
    VuMeterModel strip(true, 400, true, 400);
    strip.SetFrameCount(12);
    strip.ParameterChanged(0.5f);
    EXPECT_EQ(strip.GetFrame(), 7);
    EXPECT_EQ(strip.GetPeakFrame(), 5);
}

TEST(PeakText, Levels)
{
    EXPECT_EQ(PeakText(0.0f), "-inf");
    EXPECT_EQ(PeakText(0.5f), "-6.0 dB\n");
    EXPECT_EQ(PeakText(1.0f), "CLIP");
    EXPECT_EQ(PeakText(1.5f), "3.5 dB\n");
}

TEST(PeakText, DerivedPeakStripPath)
{
    EXPECT_EQ(DerivedPeakPath("skin/meters/vu.png", 12), "skin/meters/vu12.png");
    EXPECT_EQ(DerivedPeakPath("skin/meter.png", 10), "skin/meter10.png");
    EXPECT_EQ(DerivedPeakPath("skin.v2/vu", 12), "skin.v2/vu12");
    EXPECT_EQ(DerivedPeakPath("vu", 3), "vu3");
}

TEST(NeedleTrail, KeepsSevenDirectionsAndShowsFastSwings)
{
    NeedleTrail trail;
    EXPECT_FALSE(trail.Move(0.0f));
    EXPECT_TRUE(trail.Move(90.0f));
    EXPECT_FLOAT_EQ(trail.At(0), 0.0f);
    EXPECT_FLOAT_EQ(trail.MaxAlpha(), 0.0f); // one entry
    for (float a : {80.0f, 70.0f, 60.0f, 50.0f, 40.0f, 30.0f, 20.0f})
    {
        trail.Move(a);
    }
    EXPECT_EQ(trail.Size(), 7u);
    EXPECT_NEAR(trail.At(0), (80.0f - 90.0f) * 3.14159265f / 180.0f, 1e-6f);
    // 60 degrees of swing: 1.047 rad, alpha max (1.047 - 0.2) / 3 x 0.1.
    EXPECT_NEAR(trail.Swing(), 1.0471976f, 1e-5f);
    EXPECT_NEAR(trail.MaxAlpha(), (1.0471976f - 0.2f) / 30.0f, 1e-6f);
    EXPECT_FLOAT_EQ(trail.SegmentAlpha(0), 0.0f);
    EXPECT_NEAR(trail.SegmentAlpha(5), 5.0f / 6.0f * trail.MaxAlpha(), 1e-7f);
    // A small swing shows no trail.
    NeedleTrail small;
    small.Move(10.0f);
    small.Move(12.0f);
    EXPECT_FLOAT_EQ(small.MaxAlpha(), 0.0f);
}
