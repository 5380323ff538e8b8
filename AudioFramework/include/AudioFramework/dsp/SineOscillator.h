#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Test-tone generator: one sine at a base frequency times a detune factor
// of 0.25..4.0. The owner sets the frequency and calls Update.
class SineOscillator
{
public:
    static constexpr const char* kName = "sineosc";
    static constexpr int kParamCount = 1;
    static constexpr int kInputs = 1;
    static constexpr int kOutputs = 1;
    static constexpr const char* kParamNames[kParamCount] = {"detune"};

    void Init(int32_t argument);
    void Reset() {}
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    // Takes a changed "detune" source into the factor.
    void Update();
    // 2 when there is no output channel, else 0.
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float frequency = 0.0f;
    int32_t tag = 0;
    float phase = 0.0f;
    float factor = 0.25f;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
