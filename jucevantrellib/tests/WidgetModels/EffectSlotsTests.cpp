#include "WidgetModels/EffectSlots.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

using Links = std::vector<std::pair<int, int>>;

struct SCableCase
{
    int mPedal;
    std::vector<int> mSlots;
    int mRouting;
    std::vector<int> mActive;
    bool mNoStomp;
    int mIn;
    Links mLinks;
    int mOut;
    bool mThroughOut;
};

TEST(EffectSlots, ThePedalboardJoinsItsActivePositionsInOrder)
{
    const std::vector<SCableCase> cases = {
        // Pedal 2, slot 1 empty, slot 2 on effect 3, direct routing.
        {2, {0, 3}, 0, {0, 2}, false, 0, {{0, 1}}, 2, false},
        // Nothing chosen: the no-stomp cable alone, either form.
        {0, {0, 0}, 1, {}, true, -1, {}, -1, true},
        {0, {0, 0}, 0, {}, true, -1, {}, -1, false},
        // Every position of four: three one-span links.
        {1, {1, 2, 3}, 1, {0, 1, 2, 3}, false, 0, {{0, 0}, {1, 0}, {2, 0}}, 3, true},
        // No pedal: the chain starts at the first chosen slot.
        {0, {0, 4, 0, 2}, 1, {2, 4}, false, 2, {{2, 1}}, 4, true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCableCase& c = cases[i];
        const SPedalCables cables = ComputePedalCables(c.mPedal, c.mSlots, c.mRouting);
        EXPECT_EQ(cables.mActive, c.mActive) << i;
        EXPECT_EQ(cables.mNoStomp, c.mNoStomp) << i;
        EXPECT_EQ(cables.mIn, c.mIn) << i;
        EXPECT_EQ(cables.mLinks, c.mLinks) << i;
        EXPECT_EQ(cables.mOut, c.mOut) << i;
        EXPECT_EQ(cables.mThroughOut, c.mThroughOut) << i;
    }
}

TEST(EffectSlots, AnEffectChosenAgainEmptiesTheOtherSlotsThatHeldIt)
{
    EXPECT_EQ(OtherSlotsHolding({2, 1, 2, 2}, 0), (std::vector<size_t>{2, 3}));
    EXPECT_TRUE(OtherSlotsHolding({2, 1, 3}, 1).empty());
    EXPECT_TRUE(OtherSlotsHolding({2, 1}, 5).empty());
}

TEST(EffectSlots, AStompChoiceSwapsWithTheSlotThatHeldTheEffect)
{
    // Three slots on effects 1, 2, 3 of four items (values k / 3); slot 1
    // (id 10) now chooses effect 3.
    std::map<uint32_t, int> index = {{10, 3}, {11, 2}, {12, 3}};
    StompValues last = {{10, 1.0f / 3.0f}, {11, 2.0f / 3.0f}, {12, 1.0f}};
    const auto indexOf = [&index](uint32_t id) { return index[id]; };
    std::vector<SStompWrite> writes = SwapStomp(last, 10, 3, 1.0f, 0, indexOf);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].mId, 12u);
    EXPECT_FLOAT_EQ(writes[0].mValue, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(last[10], 1.0f);
    EXPECT_FLOAT_EQ(last[12], 1.0f / 3.0f);

    // The empty index never moves anything, though other slots are empty too.
    index = {{10, 0}, {11, 0}, {12, 3}};
    writes = SwapStomp(last, 10, 0, 0.0f, 0, indexOf);
    EXPECT_TRUE(writes.empty());
    EXPECT_FLOAT_EQ(last[10], 0.0f);
}

// A slot whose effect an earlier slot already runs passes its input on: it
// shows as vacant; the first slot of an effect and the empty index never do.
TEST(EffectSlots, ASlotRepeatingAnEarlierSlotsEffectIsVacant)
{
    const struct
    {
        std::vector<int> mSlots;
        int mEmpty;
        std::vector<bool> mRepeated;
    } cases[] = {
        {{1, 2, 3, 5}, -1, {false, false, false, false}},
        {{1, 0, 0, 0}, -1, {false, false, true, true}},
        {{0, 0, 0, 0}, 0, {false, false, false, false}},
        {{2, 1, 2, 1}, -1, {false, false, true, true}},
        {{}, -1, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RepeatedSlots(c.mSlots, c.mEmpty), c.mRepeated) << ::testing::PrintToString(c.mSlots);
    }
}

TEST(EffectSlots, EmptySlotsReceiveTheFirstUnusedEffects)
{
    // Five effects, 0 the empty one, slot 1 on effect 2: slot 2 gets 1, then
    // slot 3 gets 3, each written as j / 4.
    std::vector<int> used = {2, 0, 0};
    const int first = FirstUnusedEffect(5, 0, used);
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(ItemValue(first, 5), 0.25f);
    used[1] = first;
    const int second = FirstUnusedEffect(5, 0, used);
    EXPECT_EQ(second, 3);
    EXPECT_FLOAT_EQ(ItemValue(second, 5), 0.75f);
    used[2] = second;
    EXPECT_EQ(UnusedEffects(5, 0, used), (std::vector<int>{4}));

    // Without an empty index every effect counts; one item is value 0.
    EXPECT_EQ(UnusedEffects(4, -1, {1, 3}), (std::vector<int>{0, 2}));
    EXPECT_EQ(FirstUnusedEffect(3, 0, {1, 2}), -1);
    EXPECT_FLOAT_EQ(ItemValue(0, 1), 0.0f);
}

} // namespace
