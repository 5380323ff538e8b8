#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Sub-bass generator: a sign square, an octave-divided square, an
// octave-divided copy of the low-passed input or a re-triggered sine, low-
// passed and added at 0.3 to the unchanged dry input.
class SubBassModule
{
public:
    static constexpr const char* kName = "mda-subbass";
    static constexpr int kParamCount = 4;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"type", "tune", "release", "threshold"};
    enum Param
    {
        kType,
        kTune,
        kRelease,
        kThreshold
    };

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    void UpdateCoefficients();
    static int32_t ModeOf(float type);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float wetLevel = 0.3f, dryLevel = 1.0f;
    float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
    float k = 0.0f, oneMinusK = 0.0f;
    float thresholdFactor = 0.0f, releaseCoef = 0.0f;
    float dryGain = 0.0f, wetGain = 0.0f;
    float signMemory = 0.0f, divider = 0.0f;
    float envelope = 0.0f, phase = 0.0f;
    float increment = 0.0f;
    int32_t mode = 0;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
