#pragma once

#include "AudioFramework/dsp/CabinetConvolver.h"
#include "AudioFramework/dsp/ModuleContract.h"

#include <cstdint>

namespace Vantrel::dsp
{

// Convolution reverb for one or two channels around a CabinetConvolver, with a
// block-rate dry/wet slew, impulse selection and the shaping setters. Its
// default response is the built-in spring response.
//
// SetSampleRate and the setters followed by ApplyImpulse rebuild impulses and
// belong to set-up threads; Reset and Process are audio-thread operations.
class ConvoReverbModule
{
public:
    static constexpr int kNumParameters = 6;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static const char* const kParameterNames[kNumParameters];
    enum Parameter
    {
        kDry,
        kWet,
        kImpulse,
        kDuration,
        kDecay,
        kRoomSize
    };

    ConvoReverbModule() { mParams.Clear(); }

    ModuleParamSlots<kNumParameters> mParams;

    // The module contract.
    void Init(int32_t)
    {
        mInitialised = 1;
        Clear();
    }
    void Clear();
    void Reset() { mConvolver.ResetEngine(); }
    void* GetParameters() { return &mParams; }
    // Throws std::invalid_argument("invalid sample rate") after logging when an
    // impulse cannot be sized.
    void SetSampleRate(float rate);
    int32_t Process(const float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo* info);

    void SmoothDryWet();
    bool PollParameters() { return Vantrel::dsp::PollParameters(mParams); }

    bool SetImpulse(float x);
    bool SetImpulseIndex(int32_t k);
    bool SetDuration(float value);
    bool SetRoomSize(float value);
    bool SetDecay(float value);
    void ApplyImpulse();

    CabinetConvolver& Convolver() { return mConvolver; }
    int32_t RequestedImpulse() const { return mRequestedImpulse; }
    float SlewStep() const { return mSlewStep; }
    float DryNow() const { return mDryNow; }
    float WetNow() const { return mWetNow; }
    bool IsInitialised() const { return mInitialised != 0; }

private:
    CabinetConvolver mConvolver;
    int32_t mRequestedImpulse = 0;
    float mSlewSpan = 1.0f;
    float mSlewStep = 0.0f;
    float mDryNow = 0.0f;
    float mWetNow = 0.0f;
    uint8_t mEnabled = 0;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
