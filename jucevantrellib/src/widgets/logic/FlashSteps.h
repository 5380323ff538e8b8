#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib::Widgets
{

// The phases of a colour flash: a fade-in of some ticks towards the flash
// colour, then a fade-out back to the component's own colour. The timer and
// the colours are the flasher's; this holds the counter.
class FlashSteps
{
public:
    // Steps of a phase of ms milliseconds at refreshRate ticks per second
    // (the products in 32-bit unsigned, truncated); a fade-out always has at
    // least one step.
    static uint32_t FadeInSteps(uint32_t fadeInMs, uint32_t refreshRate);
    static uint32_t FadeOutSteps(uint32_t fadeOutMs, uint32_t refreshRate);
    // The timer interval; callers keep the rate above 0.
    static int IntervalMs(int32_t refreshRate);

    FlashSteps(uint32_t fadeInSteps, uint32_t fadeOutSteps);

    // Starts over; the proportion of the flash colour to show at once.
    float Start(float flashAlpha);

    struct STick
    {
        // The timer stops; nothing is written.
        bool mStop = false;
        float mProportion = 0.0f;
        // The fade-out has just reached the component's own colour.
        bool mFinished = false;
    };
    STick Tick(float flashAlpha);

    void Reset() { mCounter = 0; }
    uint32_t GetCounter() const { return mCounter; }
    bool IsFadingIn() const { return mFadingIn; }
    uint32_t GetFadeInSteps() const { return mFadeInSteps; }
    uint32_t GetFadeOutSteps() const { return mFadeOutSteps; }

private:
    float Proportion(float flashAlpha, uint32_t steps) const;

    uint32_t mFadeInSteps;
    uint32_t mFadeOutSteps;
    uint32_t mCounter = 0;
    bool mFadingIn = true;
};

} // namespace Vantrel::JuceVantrelLib::Widgets
