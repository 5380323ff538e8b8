#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Stereo-linked limiter: one gain follows the summed input with attack and
// release coefficients in a soft- or hard-knee law; the reduction is reported
// in "gain_reduction".
class PeakLimiterModule
{
public:
    static constexpr const char* kName = "mda-limiter";
    static constexpr int kParamCount = 6;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"trim",    "knee",      "attack",
                                                             "release", "threshold", "gain_reduction"};
    enum Param
    {
        kTrim,
        kKnee,
        kAttack,
        kRelease,
        kThreshold,
        kGainReduction
    };

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    // -20 ln(x) by the bit-pattern logarithm, limited to 0..60, over 60.
    static float ReductionOf(float x);

    ModuleParamSlots<kParamCount> mParams{};
    float kneeInUse = 0.0f;
    float thresholdFactor = 0.0f, gain = 1.0f, attackCoef = 0.0f, releaseCoef = 0.0f, trimGain = 0.0f;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;

private:
    void UpdateCoefficients();
};

} // namespace Vantrel::dsp
