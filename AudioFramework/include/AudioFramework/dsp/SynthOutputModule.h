#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Last section of a stereo path: DC removal, a smoothed master volume, and
// optionally a stereo-linked soft-knee limiter and a tanh soft clipper.
class SynthOutputModule
{
public:
    static constexpr const char* kName = "synth-output";
    static constexpr int kParamCount = 3;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"mastervolume", "limiter", "softclip"};

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float volume = 0.0f;
    float xPrevL = 0.0f, yL = 0.0f, xPrevR = 0.0f, yR = 0.0f;
    float detector = 0.0f;
    float gainChange = 0.0f;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
