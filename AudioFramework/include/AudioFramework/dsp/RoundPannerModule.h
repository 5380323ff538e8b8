#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Mono sum placed between the outputs with a sine pan law; the angle can
// rotate continuously either way.
class RoundPannerModule
{
public:
    static constexpr const char* kName = "mda-round-panner";
    static constexpr int kParamCount = 2;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"pan", "auto"};

    void Init(int32_t argument);
    void Reset() { valid = 0; }
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    void UpdateParameters(float fs);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float angle = 0.0f;
    float increment = 0.0f;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
