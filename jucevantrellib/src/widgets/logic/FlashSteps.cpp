/*
 * Steps a flash through fade-in and fade-out with one counter, which rises in the first phase and
 * falls in the second. Start chooses the phase and gives the first proportion; each Tick then
 * moves one step, until one asks the timer to stop.
 */
#include "widgets/logic/FlashSteps.h"

namespace Vantrel::JuceVantrelLib::Widgets
{

uint32_t FlashSteps::FadeInSteps(uint32_t fadeInMs, uint32_t refreshRate)
{
    return fadeInMs * refreshRate / 1000u;
}

uint32_t FlashSteps::FadeOutSteps(uint32_t fadeOutMs, uint32_t refreshRate)
{
    const uint32_t product = fadeOutMs * refreshRate;
    return product < 1000u ? 1u : product / 1000u;
}

int FlashSteps::IntervalMs(int32_t refreshRate)
{
    return refreshRate > 0 ? static_cast<int>(1000.0 / refreshRate) : 50;
}

FlashSteps::FlashSteps(uint32_t fadeInSteps, uint32_t fadeOutSteps)
    : mFadeInSteps(fadeInSteps), mFadeOutSteps(fadeOutSteps == 0 ? 1u : fadeOutSteps)
{
}

float FlashSteps::Proportion(float flashAlpha, uint32_t steps) const
{
    return steps == 0 ? flashAlpha : static_cast<float>(mCounter) * flashAlpha / static_cast<float>(steps);
}

float FlashSteps::Start(float flashAlpha)
{
    mFadingIn = mFadeInSteps != 0;
    // Without a fade-in the counter starts full, so the flash shows at flashAlpha at once.
    mCounter = mFadingIn ? 0u : mFadeOutSteps;
    return Proportion(flashAlpha, mFadingIn ? mFadeInSteps : mFadeOutSteps);
}

FlashSteps::STick FlashSteps::Tick(float flashAlpha)
{
    STick tick;
    if (mFadingIn)
    {
        if (mCounter < mFadeInSteps)
        {
            ++mCounter;
            tick.mProportion = Proportion(flashAlpha, mFadeInSteps);
            return tick;
        }
        // Falls through to the fade-out in the same tick, so the peak is not shown twice. Two
        // steps each way at alpha 1 give 0, 0.5, 1, 0.5 and 0, then a stop.
        mFadingIn = false;
        mCounter = mFadeOutSteps;
    }
    if (mCounter == 0)
    {
        tick.mStop = true;
        return tick;
    }
    --mCounter;
    tick.mProportion = Proportion(flashAlpha, mFadeOutSteps);
    tick.mFinished = mCounter == 0;
    return tick;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
