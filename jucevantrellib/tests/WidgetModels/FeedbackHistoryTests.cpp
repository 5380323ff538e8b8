/*
 * Feeds blocks of samples to FeedbackHistory and checks the trace it keeps as points, where a
 * point has a value and the length in samples of the segment leading to it. Feed merges samples
 * into segments, trims the front to the capacity and returns whether a repaint is needed. The
 * tests rely on the lengths adding up to the sample count, before and after trimming.
 */
#include "jucevantrellib/WidgetModels/FeedbackHistory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(FeedbackHistory, AFullFlatTraceStopsRepainting)
{
    FeedbackHistory history(100);
    const std::vector<float> half(10, 0.5f);
    // Nine blocks make 90 of 100 samples, so the trace is still growing and needs repainting
    // although its value does not change.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_TRUE(history.Feed(half.data(), half.size()));
    }
    EXPECT_TRUE(history.Feed(half.data(), half.size())); // full now, flat for the first time
    EXPECT_EQ(history.GetCount(), 100u);
    EXPECT_FLOAT_EQ(history.GetFlatValue(), 0.5f);
    EXPECT_FALSE(history.Feed(half.data(), half.size()));
    EXPECT_FALSE(history.Feed(half.data(), half.size()));
    const std::vector<float> louder(10, 0.6f);
    EXPECT_TRUE(history.Feed(louder.data(), louder.size()));
    // -1 means the trace is no longer flat: it now holds both 0.5 and 0.6.
    EXPECT_FLOAT_EQ(history.GetFlatValue(), -1.0f);
}

TEST(FeedbackHistory, RampsMergeIntoSegmentsOfAtMostEightSamples)
{
    FeedbackHistory history(1000);
    std::vector<float> ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        ramp[i] = 0.01f * static_cast<float>(i);
    }
    history.Feed(ramp.data(), ramp.size());
    const auto& points = history.GetPoints();
    // Segments of at most 8 samples need at least 64 / 8 = 8 points, so fewer than 16 leaves room
    // for some shorter ones.
    EXPECT_LT(points.size(), 16u);
    float total = 0.0f;
    for (const SFeedbackPoint& p : points)
    {
        EXPECT_LE(p.mLength, 8.0f);
        total += p.mLength;
    }
    EXPECT_FLOAT_EQ(total, 64.0f);
    EXPECT_FLOAT_EQ(points.back().mValue, 0.63f);
}

TEST(FeedbackHistory, TheFrontIsTrimmedByTheExcessWithAnInterpolatedFirstPoint)
{
    FeedbackHistory history(10);
    // Alternating values cannot be merged into longer segments. The second block brings the total
    // to 12, so 2 samples have to leave at the front.
    const std::vector<float> steps = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    history.Feed(steps.data(), steps.size());
    EXPECT_EQ(history.GetCount(), 8u);
    const std::vector<float> more = {0.0f, 1.0f, 0.0f, 1.0f};
    history.Feed(more.data(), more.size());
    EXPECT_EQ(history.GetCount(), 10u);
    float total = 0.0f;
    for (const SFeedbackPoint& p : history.GetPoints())
    {
        total += p.mLength;
    }
    // The lengths add up to the samples held.
    EXPECT_FLOAT_EQ(total, 10.0f);
    EXPECT_FLOAT_EQ(history.GetPoints().front().mLength, 0.0f);

    // A segment cut inside: the new first value lies on the line.
    FeedbackHistory cut(4);
    const std::vector<float> line = {0.0f, 0.1f, 0.2f, 0.3f};
    cut.Feed(line.data(), line.size());
    const std::vector<float> next = {0.3f, 0.3f};
    cut.Feed(next.data(), next.size());
    // Points (0, 0), (1, 0), (3, 0.3): two samples off the front cut the
    // ramp one sample in.
    EXPECT_NEAR(cut.GetPoints().front().mValue, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(cut.GetPoints().front().mLength, 0.0f);

    // A block longer than the capacity keeps its last samples only.
    FeedbackHistory small(3);
    const std::vector<float> block = {0.9f, 0.9f, 0.1f, 0.2f, 0.3f};
    small.Feed(block.data(), block.size());
    EXPECT_EQ(small.GetCount(), 3u);
    // The front is exactly 0.1, so the dropped 0.9 has no influence on it.
    EXPECT_FLOAT_EQ(small.GetPoints().front().mValue, 0.1f);
}

TEST(FeedbackHistory, EmptyBlocksAndNoCapacity)
{
    FeedbackHistory none(0);
    const float one = 0.5f;
    // With no capacity nothing is stored, so there is nothing to repaint either.
    EXPECT_FALSE(none.Feed(&one, 1));
    EXPECT_EQ(none.GetCount(), 0u);
    FeedbackHistory history(10);
    EXPECT_FALSE(history.Feed(nullptr, 0));
    EXPECT_TRUE(history.GetPoints().empty());
    history.Feed(&one, 1);
    history.Clear();
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_TRUE(history.GetPoints().empty());
}
