/*
 * Counts a button's timed reset down to off, one tick for each started 10 ms. Start stores the
 * duration, tick count and start alpha that Tick reads, so it comes first. Both return a step
 * telling the caller what to do about alpha, timer and switch.
 */
#include "jucevantrellib/widgets/logic/ButtonResetTicks.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::Widgets
{

int ButtonResetTicks::TotalTicks() const
{
    return static_cast<int>(std::ceil(static_cast<float>(mDurationMs) / 10.0f));
}

ButtonResetTicks::SStep ButtonResetTicks::Start(int durationMs, bool ownerOn)
{
    mDurationMs = durationMs;
    mTicks = TotalTicks();
    mStartAlpha = ownerOn ? 1.0f : 0.0f;
    SStep step;
    if (durationMs <= 0)
    {
        step.mSwitchOff = true;
        return step;
    }
    step.mAlpha = 1.0f;
    step.mRestart = true;
    step.mIntervalMs = std::min(durationMs, 10);
    return step;
}

ButtonResetTicks::SStep ButtonResetTicks::Tick()
{
    SStep step;
    const int total = TotalTicks();
    // For 30 ms from alpha 1, the ticks compute 2/3, 1/3 and 0; the second is the first below 0.5.
    const float alpha =
        total > 0 ? static_cast<float>(mTicks - 1) * mStartAlpha / static_cast<float>(total) : 0.0f;
    step.mAlpha = alpha;
    if (mTicks >= 2)
    {
        step.mRestart = true;
        step.mIntervalMs = std::min(10, mDurationMs - 10 * mTicks);
        --mTicks;
    }
    else
    {
        mTicks = 0;
    }
    if (alpha < 0.5f)
    {
        step.mSwitchOff = true;
        step.mAlpha = 1.0f;
    }
    return step;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
