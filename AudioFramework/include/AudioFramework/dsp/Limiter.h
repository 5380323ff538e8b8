#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Stereo peak limiter with a quadratic soft knee, instantaneous attack and
// exponential release; reports its reduction in "out_gain_reduction".
class Limiter
{
public:
    static constexpr const char* kName = "Limiter";
    static constexpr int kParamCount = 5;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"gain", "knee", "release", "level",
                                                             "out_gain_reduction"};
    enum Param
    {
        kGain,
        kKnee,
        kRelease,
        kLevel,
        kGainReduction
    };

    // The registry's Init only sets the flag and drops the envelope.
    void Init(int32_t) { mInitialised = 1, Clear(); }
    void Clear() { envelope = 0.0f; }
    void Reset() { envelope = 0.0f; }
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float rate);

    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);
    bool PollParameters() { return Vantrel::dsp::PollParameters(mParams); }

    ModuleParamSlots<kParamCount> mParams{};
    float negInverseRate = -1.0f / 44100.0f;
    float envelope = 0.0f;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
