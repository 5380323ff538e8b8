#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Stereo flanger whose delay sweeps along a parabola driven by a rising
// ramp; the delayed signal is fed back and subtracted from the dry signal.
class FlangerModule
{
public:
    static constexpr const char* kName = "mda-flanger";
    static constexpr int kParamCount = 5;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"rate", "depth", "feedback", "delay", "dry/wet"};
    enum Param
    {
        kRate,
        kDepth,
        kFeedback,
        kDelay,
        kDryWet
    };
    static constexpr int32_t kSize = 2048;

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float increment = 0.0f, amplitude = 0.0f, wetGain = 0.0f, dryGain = 0.0f, feedbackGain = 0.0f,
          baseDelay = 0.0f;
    float phase = 0.0f;
    float last[2] = {};
    float buffer[2][kSize] = {};
    int32_t writeIndex = 0;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;

private:
    void Update(float fs);
};

} // namespace Vantrel::dsp
