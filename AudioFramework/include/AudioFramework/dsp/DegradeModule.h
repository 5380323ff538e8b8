#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Lo-fi effect: the mono sum held at a reduced rate, quantised with a clip
// and a power-law non-linearity, filtered by eight one-pole sections and
// written inverted to both outputs.
class DegradeModule
{
public:
    static constexpr const char* kName = "mda-degrade";
    static constexpr int kParamCount = 6;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"clip",      "bits",    "rate",
                                                             "post-filt", "non-lin", "level"};
    enum Param
    {
        kClip,
        kBits,
        kRate,
        kPostFilt,
        kNonLin,
        kLevel
    };

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    void UpdateCoefficients(float fs);
    static float PostFilterPole(float hz, float fs);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float fi = 0.0f, fo = 0.0f, clip = 0.0f, negExponent = 1.0f, posExponent = 1.0f;
    float preGain = 0.0f, quantStep = 0.0f, outGain = 0.0f, holdMode = 0.0f;
    float b[10] = {};
    int32_t holdLength = 1, savedCounter = 1, counter = 1, frameAccumulator = 0;
    float lastRate = 0.0f;
    uint8_t valid = 0;
    int32_t levels = 4;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
