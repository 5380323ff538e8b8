#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// First-order tone circuit of the piano, in two variants: "volume" with
// "bass" (a treble lift the bass control flattens) or with "tone" (a low-pass
// that opens to flat). Mono in, mono out.
class velmoraTone
{
public:
    enum class Variant
    {
        Bass,
        Tone
    };

    static constexpr int kParamCount = 2;
    static constexpr int kInputs = 1;
    static constexpr int kOutputs = 1;
    static constexpr const char* kBassParamNames[kParamCount] = {"volume", "bass"};
    static constexpr const char* kToneParamNames[kParamCount] = {"volume", "tone"};

    explicit velmoraTone(Variant variant);

    const char* const* ParamNames() const
    {
        return mVariant == Variant::Bass ? kBassParamNames : kToneParamNames;
    }
    int32_t BindParameter(const char* name, int32_t index, float* source);

    void SetSampleRate(float fs);
    void Reset();
    // Module contract: sets the initialised flag, zeroes the values, binds
    // each parameter to its own slot again and clears the signal state.
    void Init(int32_t argument);
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    bool IsInitialised() const { return mInitialised != 0; }
    int32_t Process(float* const* in, float* const* out, const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};

    float Gain() const { return mG; }
    float Shape() const { return mE; }
    float SlewStep() const { return mSlewStep; }

private:
    void UpdateCoefficients(bool force);

    Variant mVariant;
    float mInterval = 32.0f;
    int32_t mMask = 31;
    float mSlewStep = 0.0f;
    float mLastVolume = -1.0f;
    float mLastSecond = -1.0f;
    float mG = 0.0f, mE = 0.0f;
    float mGTarget = 0.0f, mETarget = 0.0f;
    float mK1 = 0.0f, mK2 = 0.0f, mK3 = 0.0f;
    float mB0n = 0.0f, mB1n = 0.0f, mB0 = 0.0f, mB1 = 0.0f, mA1 = 0.0f;
    float mState = 0.0f;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
