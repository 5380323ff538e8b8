#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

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
    // Module contract: sets the initialised flag, zeroes the values, binds
    // each parameter to its own slot again and clears the signal state.
    void Init(int32_t argument);
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    bool IsInitialised() const { return mInitialised != 0; }
    int32_t Process(float* const* in, float* const* out, const ModuleProcessInfo& info);

    // The saturation, odd and bounded by 1.
    static float Saturate(float u);

    ModuleParamSlots<kParamCount> mParams{};

private:
    float mGain = 0.0f;
    float mCoef = 0.0f;
    float mState[2] = {0.0f, 0.0f};
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
