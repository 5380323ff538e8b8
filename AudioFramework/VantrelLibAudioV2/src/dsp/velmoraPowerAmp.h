#pragma once

#include "dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Power amplifier of the piano: a coupling high-pass and a soft saturation
// per channel. Its one parameter is read and has no effect.
class velmoraPowerAmp
{
public:
    static constexpr int kParamCount = 1;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"fake"};

    velmoraPowerAmp();

    int32_t BindParameter(const char* name, int32_t index, float* source);
    void SetSampleRate(float fs);
    void Reset();
    int32_t Process(float* const* in, float* const* out, const ModuleProcessInfo& info);

    // The saturation, odd and bounded by 1.
    static float Saturate(float u);

    ModuleParamSlots<kParamCount> mParams{};

private:
    float mGain = 0.0f;
    float mCoef = 0.0f;
    float mState[2] = {0.0f, 0.0f};
};

} // namespace Vantrel::dsp
