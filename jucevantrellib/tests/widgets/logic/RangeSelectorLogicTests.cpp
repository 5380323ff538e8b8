/*
 * Checks how a range selector places its two handles, picks one, turns a drag into a value and
 * swaps handles when they cross.
 */
#include "widgets/logic/RangeSelectorLogic.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(RangeSelectorLogic, HandlesGrabsDragsAndHandovers)
{
    EXPECT_EQ(RangeHandleX(0.0f, 0, 128), 0.0f);
    EXPECT_EQ(RangeHandleX(1.0f, 0, 128), 127.0f);
    // The span is width - 1: 20 + 0.5 * 100 = 70.
    EXPECT_EQ(RangeHandleX(0.5f, 20, 101), 70.0f);

    struct Grab
    {
        int x, y;
        ERangeHandle handle;
    };
    // Handles at 10 and 100, tolerance 10.
    const std::vector<Grab> grabs = {
        {18, 8, kStartHandle}, {18, 12, kNoHandle},  {20, 0, kNoHandle},    {92, 10, kStopHandle},
        {55, 2, kNoHandle},    {1, 0, kStartHandle}, {109, 5, kStopHandle},
    };
    // Across, the distance must stay below the tolerance: 8 hits, 10 misses. Downwards, y = 10
    // still hits.
    for (const Grab& g : grabs)
    {
        EXPECT_EQ(RangeGrab(g.x, g.y, 10.0f, 100.0f, 10.0f), g.handle) << g.x << "," << g.y;
    }
    // Both in reach: the start wins.
    EXPECT_EQ(RangeGrab(50, 0, 48.0f, 52.0f, 10.0f), kStartHandle);

    EXPECT_EQ(RangeDragValue(63.5f, 0, 128), 0.5f);
    EXPECT_EQ(RangeDragValue(-40.0f, 0, 128), 0.0f);
    EXPECT_EQ(RangeDragValue(400.0f, 0, 128), 1.0f);
    // A width of 1 leaves a span of 0, so the answer is fixed at 0.
    EXPECT_EQ(RangeDragValue(30.0f, 10, 1), 0.0f);

    EXPECT_EQ(RangeHandover(kStartHandle, 0.2f, 0.6f, 0.7f), kStopHandle);
    // Meeting the other handle is not crossing it.
    EXPECT_EQ(RangeHandover(kStartHandle, 0.2f, 0.6f, 0.6f), kStartHandle);
    EXPECT_EQ(RangeHandover(kStopHandle, 0.2f, 0.6f, 0.1f), kStartHandle);
    EXPECT_EQ(RangeHandover(kStopHandle, 0.2f, 0.6f, 0.3f), kStopHandle);
}

} // namespace
