#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Stereo widener: the mono sum in one ring, read back by a sharp reader
// (right) and a flat reader (left), each two taps half a ring apart that a
// raised-cosine window crossfades; plus the dry input.
class DetuneModule
{
public:
    static constexpr const char* kName = "mda-detune";
    static constexpr int kParamCount = 4;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"detune", "latency", "output", "mix"};
    enum Param
    {
        kDetune,
        kLatency,
        kOutput,
        kMix
    };
    static constexpr int32_t kSize = 4096;

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float) {}

    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float buffer[kSize] = {};
    float window[kSize] = {};
    uint32_t length = 0;
    uint32_t writeIndex = 0;
    float flatPosition = 0.0f;
    float sharpPosition = 0.0f;
    uint8_t valid = 0;
    float level = 0.0f;
    float mixSmoothed = 0.0f;
    int32_t windowBuilds = 0;
    uint8_t mInitialised = 0;

private:
    float Read(float p, uint32_t mask, uint32_t half) const;
};

} // namespace Vantrel::dsp
