/*
 * Checks the calculations behind a bar-and-beat ruler whose resolution is the number of steps in a
 * bar. A step index and a resolution give a label and a level, where level 0 is the bar line and
 * higher levels are finer. The visibility result is indexed by those same levels, so the level
 * lists tested here also explain which of its entries can be true. The tests share no state and
 * compare against fixed values.
 */
#include "WidgetModels/SyncedRulerMaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(SyncedRuler, LabelsOfTheResolutions)
{
    struct SCase
    {
        int32_t mResolution, mStep;
        const char* mLabel;
    };
    // Parts count from 1, and trailing ones are dropped. At 16, step 5 is one beat of four steps
    // plus one, so "1.2.2"; at 12 a beat has three steps, so step 4 gives the same text. Steps too
    // fine for a label, and resolutions such as 10 or 0, give an empty string.
    const std::vector<SCase> cases = {
        {16, 0, "1"},  {16, 1, "1.1.2"}, {16, 4, "1.2"}, {16, 5, "1.2.2"}, {16, 6, "1.2.3"}, {16, 16, "2"},
        {8, 1, ""},    {8, 2, "1.2"},    {8, 4, "1.3"},  {8, 6, "1.4"},    {8, 7, ""},       {8, 10, "2.2"},
        {4, 3, "1.4"}, {4, 4, "2"},      {6, 3, ""},     {6, 6, "2"},      {12, 4, "1.2.2"}, {12, 3, "1.2"},
        {32, 1, ""},   {32, 2, "1.1.2"}, {32, 8, "1.2"}, {24, 2, "1.1.2"}, {24, 6, "1.2"},   {24, 7, ""},
        {10, 3, ""},   {0, 3, ""},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(StepLabel(c.mStep, c.mResolution), c.mLabel) << c.mResolution << " " << c.mStep;
    }
}

TEST(SyncedRuler, LevelsAndResolutions)
{
    const auto levels = [](int32_t resolution)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < resolution; ++i)
        {
            out.push_back(StepLevel(i, resolution));
        }
        return out;
    };
    EXPECT_EQ(levels(4), (std::vector<int32_t>{0, 1, 1, 1}));
    EXPECT_EQ(levels(8), (std::vector<int32_t>{0, 2, 1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(levels(16), (std::vector<int32_t>{0, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3}));
    EXPECT_EQ(levels(12), (std::vector<int32_t>{0, 3, 3, 1, 3, 3, 1, 3, 3, 1, 3, 3}));
    EXPECT_EQ(levels(32)[1], 4);
    EXPECT_EQ(levels(32)[2], 3);
    EXPECT_EQ(levels(24)[1], 4);
    EXPECT_EQ(levels(24)[2], 3);
    // The loop leaves r at the value for index 6, the last valid one, so the check for 4 must come
    // before the failing lookups that also receive r.
    int32_t r = 0;
    for (int32_t i = 0; i < 7; ++i)
    {
        ASSERT_TRUE(ResolutionForIndex(i, r));
        EXPECT_TRUE(IsSupportedResolution(r));
    }
    EXPECT_EQ(r, 4);
    EXPECT_FALSE(ResolutionForIndex(7, r));
    EXPECT_FALSE(ResolutionForIndex(-1, r));
    EXPECT_FALSE(IsSupportedResolution(0));
    EXPECT_FLOAT_EQ(GridAlpha(0), 0.5f);
    EXPECT_FLOAT_EQ(GridAlpha(4), 0.2f);
}

TEST(SyncedRuler, VisibilityFollowsTheRoom)
{
    // 64 steps at 16: four bars, sixteen beats. "XX.X" 20 px, "X.X.X" 25 px.
    const SSyncedVisibility narrow = SyncedVisibility(50.0, 20.0, 25.0, 64.0f, 16);
    EXPECT_FALSE(narrow.mLabel[0]);
    EXPECT_TRUE(narrow.mTick[0]);
    EXPECT_FALSE(narrow.mTick[1]);
    const SSyncedVisibility bars = SyncedVisibility(100.0, 20.0, 25.0, 64.0f, 16);
    EXPECT_TRUE(bars.mLabel[0]); // 85 >= 80
    EXPECT_FALSE(bars.mLabel[1]);
    const SSyncedVisibility wide = SyncedVisibility(6000.0, 20.0, 25.0, 64.0f, 16);
    EXPECT_TRUE(wide.mLabel[1]); // 1800 >= 320
    EXPECT_TRUE(wide.mLabel[3]); // 1800 >= 1600
    // At 16 steps per bar no step has level 2, as the level list above shows, so even ample room
    // leaves this entry false.
    EXPECT_FALSE(wide.mLabel[2]);
    EXPECT_TRUE(wide.mTick[1]);
    EXPECT_TRUE(wide.mTick[3]); // 4200 >= 1920
    const SSyncedVisibility fine = SyncedVisibility(20000.0, 20.0, 25.0, 128.0f, 32);
    EXPECT_TRUE(fine.mLabel[3]);
    EXPECT_TRUE(fine.mLabel[4]);
    EXPECT_TRUE(fine.mTick[4]);
}
