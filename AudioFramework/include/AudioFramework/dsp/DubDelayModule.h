#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

#include <vector>

namespace Vantrel::dsp
{

// Stereo feedback delay of up to one second whose read heads glide towards a
// target that a slow sine modulates; the feedback passes a tone filter with a
// high/low blend and a peak limiter.
class DubDelayModule
{
public:
    static constexpr const char* kName = "mda-dubdelay";
    static constexpr int kParamCount = 6;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"delay time", "fb tone",  "feedback",
                                                             "lfo depth",  "lfo rate", "dry/wet"};
    enum Param
    {
        kDelayTime,
        kFbTone,
        kFeedback,
        kLfoDepth,
        kLfoRate,
        kDryWet
    };
    static constexpr int32_t kLastIndex = 768000;

    DubDelayModule() = default;
    ~DubDelayModule() { Destroy(); }
    DubDelayModule(const DubDelayModule&) = delete;
    DubDelayModule& operator=(const DubDelayModule&) = delete;

    // Sizes the two buffers (allocates).
    void Init(int32_t argument);
    void Reset();
    void Destroy();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    std::vector<float> buffer[2];
    int32_t lastIndex = kLastIndex;
    int32_t writeIndex = 0;
    float tone[2] = {};
    float envelope[2] = {};
    float phase = 0.0f;
    float position[2] = {};
    float highMix = 0.0f, lowMix = 0.0f, release = 0.0f;
    uint8_t valid = 0;
    uint8_t mInitialised = 0;

private:
    void Derive(float fs);
};

} // namespace Vantrel::dsp
