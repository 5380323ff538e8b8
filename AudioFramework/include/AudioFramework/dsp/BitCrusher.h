#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Sample-rate and word-length reduction: DC blocker, linear ramps between
// points taken every "downsample" samples, a mid-rise quantiser with a dead
// zone of 1/256.
class BitCrusher
{
public:
    static constexpr const char* kName = "bitcrusher";
    static constexpr int kParamCount = 2;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"bitdepth", "downsample"};
    static constexpr float kDeadZone = 0.00390625f;

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs);

    void Update();
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};
    float hpGain = 0.0f, hpCoef = 0.0f;
    float period = 1.0f, invPeriod = 1.0f;
    float halfLevels = 1.0f, step0 = 0.5f, step = 1.0f;
    float hpState[2] = {};
    float counter = 0.0f;
    float value[2] = {};
    float slope[2] = {};
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
