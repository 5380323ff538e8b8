#include "jucevantrellib/WidgetModels/soundfile/WaveformReduction.h"

#include <gtest/gtest.h>

using namespace Vantrel::SoundFile;

TEST(WaveformReduction, PointModeOneVertexPerSample)
{
    SWaveformReduction r;
    ReduceWaveform({0.5f, -0.25f, 2.0f, -3.0f}, 100.0, 0.0, 1.0, r);
    EXPECT_FALSE(r.mEnvelope);
    ASSERT_EQ(r.mPoints.size(), 4u);
    const double xs[] = {0.0, 25.0, 50.0, 101.0}; // the last one reaches past the right edge
    const double ys[] = {-0.5, 0.25, -1.0, 1.0};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_DOUBLE_EQ(r.mPoints[i].x, xs[i]) << i;
        EXPECT_DOUBLE_EQ(r.mPoints[i].y, ys[i]) << i;
    }

    // A fractional visible count shifts the points left; the first one at or
    // beyond the width ends the line.
    ReduceWaveform({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 10.0, 0.0, 2.5 / 6.0, r);
    ASSERT_EQ(r.mPoints.size(), 4u);
    EXPECT_NEAR(r.mPoints[0].x, -2.0, 1e-9);
    EXPECT_NEAR(r.mPoints[3].x, 10.0, 1e-9);

    // One sample or less visible: a flat line.
    ReduceWaveform({0.1f, 0.9f}, 50.0, 0.0, 0.5, r);
    ASSERT_EQ(r.mPoints.size(), 2u);
    EXPECT_DOUBLE_EQ(r.mPoints[1].x, 50.0);
    EXPECT_DOUBLE_EQ(r.mPoints[1].y, 0.0);
}

TEST(WaveformReduction, EnvelopeModeMinimumAndMaximumPerColumn)
{
    std::vector<float> ramp(1000);
    for (size_t k = 0; k < ramp.size(); ++k)
    {
        ramp[k] = static_cast<float>(k) / 1000.0f;
    }
    SWaveformReduction r;
    ReduceWaveform(ramp, 10.0, 0.0, 1.0, r);
    EXPECT_TRUE(r.mEnvelope);
    ASSERT_EQ(r.mLower.size(), 9u);
    ASSERT_EQ(r.mUpper.size(), 9u);
    EXPECT_FLOAT_EQ(r.mLower[0], -0.0f);
    EXPECT_FLOAT_EQ(r.mUpper[0], -0.099f);
    EXPECT_FLOAT_EQ(r.mLower[1], -0.099f);
    EXPECT_FLOAT_EQ(r.mUpper[1], -0.199f);
    EXPECT_FLOAT_EQ(r.mUpper[8], -0.899f);

    // Zoomed into the second half, out-of-range values clamped.
    ramp[600] = 5.0f;
    ReduceWaveform(ramp, 10.0, 0.5, 1.0, r);
    ASSERT_EQ(r.mUpper.size(), 9u);
    EXPECT_FLOAT_EQ(r.mLower[0], -0.499f);
    EXPECT_FLOAT_EQ(r.mUpper[1], -0.599f);
    EXPECT_FLOAT_EQ(r.mUpper[2], -1.0f);
}

TEST(WaveformReduction, NothingToShow)
{
    SWaveformReduction r;
    ReduceWaveform({}, 100.0, 0.0, 1.0, r);
    EXPECT_TRUE(r.IsEmpty());
    ReduceWaveform({0.1f, 0.2f}, -1.0, 0.0, 1.0, r);
    EXPECT_TRUE(r.IsEmpty());
    ReduceWaveform(std::vector<float>(100, 0.5f), 1.0, 0.0, 1.0, r);
    EXPECT_TRUE(r.mEnvelope);
    EXPECT_TRUE(r.IsEmpty());
}

TEST(WaveformReduction, TheSummaryGivesTheSameColumns)
{
    // Noise with a few spikes, over zooms whose columns start and end
    // inside, on and across the summary's blocks.
    std::vector<float> samples(100003);
    uint32_t state = 12345u;
    for (float& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        s = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 1.6f - 0.8f;
    }
    samples[777] = 3.0f;
    samples[51200] = -2.0f;
    samples[100002] = 0.95f;
    const SWaveformSummary summary = SummariseWaveform(samples);
    EXPECT_EQ(summary.mMin.size(), samples.size() / SWaveformSummary::kBlock);
    const struct
    {
        double width, start, end;
    } cases[] = {{1000.0, 0.0, 1.0},  {997.0, 0.0, 1.0}, {50.0, 0.0, 1.0},  {640.0, 0.3, 0.7},
                 {333.0, 0.5, 0.512}, {2.0, 0.0, 1.0},   {1200.0, 0.9, 1.0}};
    for (const auto& c : cases)
    {
        SWaveformReduction plain;
        SWaveformReduction fast;
        ReduceWaveform(samples, c.width, c.start, c.end, plain);
        ReduceWaveform(samples, c.width, c.start, c.end, fast, &summary);
        ASSERT_TRUE(plain.mEnvelope) << c.width;
        EXPECT_EQ(fast.mLower, plain.mLower) << c.width << " " << c.start;
        EXPECT_EQ(fast.mUpper, plain.mUpper) << c.width << " " << c.start;
    }
    // A summary shorter than the samples is never read past its end.
    const SWaveformSummary shorter = SummariseWaveform(std::vector<float>(1000, 0.0f));
    SWaveformReduction plain;
    SWaveformReduction fast;
    ReduceWaveform(samples, 100.0, 0.0, 1.0, plain);
    ReduceWaveform(samples, 100.0, 0.0, 1.0, fast, &shorter);
    EXPECT_EQ(fast.mUpper.size(), plain.mUpper.size());
}
