/*
 * Pins down how a partial's place in a flat list, its look and its blinking are decided.
 * SPartialLayout turns a list index into a role and a partial number, DecidePartialLook reduces
 * the stored values and the hover state to one look, and PartialStatus turns that look into a
 * number. PartialBlinks keeps state between calls, so its test calls Start first and then reads
 * one frame from each Tick.
 */
#include "WidgetModels/PartialRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

TEST(PartialRules, TheListHoldsTheCurrentPartialThenSelectionDisableAndExclusiveGroups)
{
    // With 4 partials the groups follow index 0 in blocks of 4: selection 1 to 4, disable 5 to 8,
    // exclusive 9 to 12. Index 13 is past the end.
    const SPartialLayout layout{4};
    using ERole = SPartialLayout::ERole;
    struct SCase
    {
        size_t mIndex;
        ERole mRole;
        size_t mPartial;
    };
    for (const SCase& c : std::vector<SCase>{{0, ERole::kCurrent, 0},
                                             {1, ERole::kSelection, 0},
                                             {4, ERole::kSelection, 3},
                                             {5, ERole::kDisable, 0},
                                             {8, ERole::kDisable, 3},
                                             {9, ERole::kExclusive, 0},
                                             {12, ERole::kExclusive, 3},
                                             {13, ERole::kNone, 0}})
    {
        size_t partial = 0;
        EXPECT_EQ(layout.RoleOf(c.mIndex, partial), c.mRole) << c.mIndex;
        EXPECT_EQ(partial, c.mPartial) << c.mIndex;
    }
    EXPECT_EQ(layout.Disable(0), 5u);
    EXPECT_EQ(layout.Exclusive(0), 9u);
    size_t unused = 0;
    EXPECT_EQ(SPartialLayout{0}.RoleOf(1, unused), ERole::kNone);
}

TEST(PartialRules, ActiveBeatsSelectedBeatsDisabledBeatsHovered)
{
    struct SCase
    {
        const char* mWhat;
        int mIndex;
        SPartialInputs mInputs;
        EPartialLook mLook;
        int mStatus;
    };
    const std::vector<SCase> cases = {
        {"nothing set", 2, {}, EPartialLook::kNormal, 0},
        {"hovered", 2, {0, 0.0f, 0.0f, 0.0f, false, true}, EPartialLook::kHovered, 2},
        {"current is index + 1", 2, {3, 1.0f, 1.0f, 0.0f, true, true}, EPartialLook::kActive, 3},
        {"current names another", 2, {2, 0.0f, 0.0f, 0.0f, false, false}, EPartialLook::kNormal, 0},
        {"selected wins over disabled", 2, {0, 1.0f, 1.0f, 0.0f, false, true}, EPartialLook::kSelected, 1},
        {"disabled, hovered", 2, {0, 0.0f, 0.5f, 0.0f, false, true}, EPartialLook::kDisabled, 0},
        {"another is exclusive", 2, {0, 0.0f, 0.0f, 0.0f, true, false}, EPartialLook::kDisabled, 0},
        {"exclusive itself keeps disable off",
         2,
         {0, 0.0f, 1.0f, 1.0f, true, false},
         EPartialLook::kNormal,
         0},
        {"a partly exclusive one too", 2, {0, 0.0f, 1.0f, 0.5f, false, true}, EPartialLook::kHovered, 2},
    };
    for (const SCase& c : cases)
    {
        const EPartialLook look = DecidePartialLook(c.mIndex, c.mInputs);
        EXPECT_EQ(look, c.mLook) << c.mWhat;
        EXPECT_EQ(PartialStatus(look), c.mStatus) << c.mWhat;
    }
    // One value must reach 1.0 to count here, while 0.5 on a partial's own exclusive value was
    // enough above to keep it from looking disabled.
    EXPECT_TRUE(AnyExclusive({0.0f, 1.0f, 0.5f}));
    EXPECT_FALSE(AnyExclusive({0.0f, 0.999f, 0.5f}));
    EXPECT_FALSE(AnyExclusive({}));
}

TEST(PartialRules, BlinksAlternateAndEndInTheOwnLook)
{
    using EFrame = PartialBlinks::EFrame;
    struct SCase
    {
        int32_t mMs;
        int32_t mPeriod;
        std::vector<EFrame> mFrames;
    };
    // The last blink frame is active, so an even number of periods starts disabled (800 / 200 = 4)
    // and an odd number starts active (900 / 300 = 3).
    const std::vector<SCase> cases = {
        {800,
         200,
         {EFrame::kDisabled, EFrame::kActive, EFrame::kDisabled, EFrame::kActive, EFrame::kOwnLook}},
        {900, 300, {EFrame::kActive, EFrame::kDisabled, EFrame::kActive, EFrame::kOwnLook}},
    };
    for (const SCase& c : cases)
    {
        PartialBlinks blinks;
        ASSERT_TRUE(blinks.Start(11, c.mMs));
        std::vector<EFrame> frames;
        // The limit of 10 frames ends the loop even if a blink never stops. AnyRunning turns false
        // with the last blink frame, so one more Tick is needed to see the own look.
        while (frames.size() < 10)
        {
            frames.push_back(blinks.Tick(11, c.mPeriod));
            if (!blinks.AnyRunning())
            {
                frames.push_back(blinks.Tick(11, c.mPeriod));
                break;
            }
        }
        EXPECT_EQ(frames, c.mFrames) << c.mMs;
        EXPECT_EQ(blinks.Tick(0, c.mPeriod), EFrame::kOwnLook);
    }
    PartialBlinks blinks;
    EXPECT_FALSE(blinks.Start(12, 800));
    EXPECT_FALSE(blinks.Start(-1, 800));
    EXPECT_FALSE(blinks.AnyRunning());
}

} // namespace
