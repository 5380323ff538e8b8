#pragma once

#include "widgets/logic/KnobFaderLogic.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

class Slider;

// Brings a knob or fader back to its parameter's default after a release, in
// ticks of 10 ms over the slider's "automatic-reset-ms". Each slider owns
// one and starts it at the end of every mouse release. Message thread only.
class TimerReset : public juce::Timer
{
public:
    explicit TimerReset(Slider* owner = nullptr) : mOwner(owner) {}
    ~TimerReset() override;
    TimerReset(const TimerReset&) = delete;
    TimerReset& operator=(const TimerReset&) = delete;

    void SetOwner(Slider* owner) { mOwner = owner; }
    Slider* GetOwner() const { return mOwner; }
    // 0 or less: no reset.
    void SetDuration(int32_t durationMs) { mDurationMs = durationMs; }
    int32_t GetDuration() const { return mDurationMs; }
    int32_t GetStepsLeft() const { return mTicks.StepsLeft(); }

    // Restarts the reset from the slider's current value.
    void Start();
    void timerCallback() override;

private:
    Slider* mOwner = nullptr;
    int32_t mDurationMs = 0;
    KnobFader::ResetTicks mTicks;
};

} // namespace Vantrel::JuceVantrelLib
