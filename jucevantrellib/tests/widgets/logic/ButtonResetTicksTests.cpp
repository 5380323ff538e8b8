/*
 * Checks the tick sequence that fades a button back to off: how many ticks a duration gives, the
 * alpha shown at each, the interval before the next, and the tick at which the button switches
 * off. A helper plays a run to its end without a real timer by calling Tick for as long as the
 * last step asks for a restart. Start must come first, and calling it again begins a new count.
 */
#include "jucevantrellib/widgets/logic/ButtonResetTicks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Vantrel::JuceVantrelLib::Widgets::ButtonResetTicks;

// Alphas hold one entry per tick, with -1 standing for a step that switches off. The first off
// tick is 0 when Start itself switches off, and stays -1 if nothing does.
struct ResetRun
{
    std::vector<float> alphas;
    std::vector<int> intervals;
    int firstOffTick = -1;
};

ResetRun RunToTheEnd(int durationMs, bool on)
{
    ButtonResetTicks ticks;
    ResetRun run;
    ButtonResetTicks::SStep step = ticks.Start(durationMs, on);
    if (step.mSwitchOff)
    {
        run.firstOffTick = 0;
    }
    int tick = 0;
    // The interval is stored before its tick, so intervals[i] is the wait that precedes alphas[i].
    // The limit of 1000 ends a sequence that never stops asking for a restart.
    while (step.mRestart && tick < 1000)
    {
        run.intervals.push_back(step.mIntervalMs);
        step = ticks.Tick();
        ++tick;
        run.alphas.push_back(step.mSwitchOff ? -1.0f : step.mAlpha);
        if (step.mSwitchOff && run.firstOffTick < 0)
        {
            run.firstOffTick = tick;
        }
    }
    return run;
}

TEST(ButtonResetTicks, FadesInTenMillisecondTicksAndSwitchesOffBelowHalf)
{
    const ResetRun run = RunToTheEnd(100, true);
    ASSERT_EQ(run.alphas.size(), 10u);
    const std::vector<float> shown = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_NEAR(run.alphas[i], shown[i], 1e-6f) << i;
    }
    // The sixth tick's alpha, 0.4, is below half: off, shown at alpha 1.
    EXPECT_EQ(run.firstOffTick, 6);
    // The first restart interval is min(10, 100 - 10 x 10) = 0: the next tick.
    EXPECT_EQ(run.intervals, (std::vector<int>{10, 0, 10, 10, 10, 10, 10, 10, 10, 10}));
}

TEST(ButtonResetTicks, DurationsTable)
{
    struct Case
    {
        int duration;
        bool on;
        size_t ticks;
        int firstOff;
    };
    // 1000 ms gives 100 ticks of 0.01 each. Tick 50 shows 0.5, which is not yet below half, so the
    // button goes off at tick 51.
    const Case cases[] = {
        {0, true, 0, 0},     // at once
        {-5, true, 0, 0},    // at once
        {100, false, 10, 1}, // an off button fades from 0: off at the first tick
        {15, true, 2, 2},    // two ticks: 0.5, then 0
        {10, true, 1, 1},    {1000, true, 100, 51},
    };
    for (const Case& c : cases)
    {
        const ResetRun run = RunToTheEnd(c.duration, c.on);
        EXPECT_EQ(run.alphas.size(), c.ticks) << c.duration;
        EXPECT_EQ(run.firstOffTick, c.firstOff) << c.duration;
    }
}

TEST(ButtonResetTicks, StartingAgainRestartsTheCount)
{
    ButtonResetTicks ticks;
    ticks.Start(100, true);
    ticks.Tick();
    ticks.Tick();
    EXPECT_EQ(ticks.GetRemainingTicks(), 8);
    const ButtonResetTicks::SStep step = ticks.Start(100, true);
    EXPECT_EQ(step.mAlpha, 1.0f);
    EXPECT_EQ(ticks.GetRemainingTicks(), 10);
}

} // namespace
