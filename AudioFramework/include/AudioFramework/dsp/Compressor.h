/*
 * Holds the settings, control glides and envelope of a two-in, two-out compressor. Settings and
 * the reported gain reduction share one slot block, mParams, while the envelope and glides persist
 * in the object between blocks, so each stereo stream needs its own instance.
 */
#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Stereo-linked feed-forward compressor with a hard knee. One envelope
// follows |L| + |R|; the present reduction is reported in "gain_reduction".
class Compressor
{
public:
    static constexpr const char* kName = "compressor";
    // Adding a parameter means changing this count, the names and the enum together; a count
    // without its name leaves a null pointer in kParamNames.
    static constexpr int kParamCount = 7;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {
        "input_gain", "output_gain", "attack", "release", "threshold", "ratio", "gain_reduction"};
    // Values index kParamNames, so both keep one order: kThreshold is 4 and kParamNames[4] is
    // "threshold".
    enum Param
    {
        kInputGain,
        kOutputGain,
        kAttack,
        kRelease,
        kThreshold,
        kRatio,
        kGainReduction
    };

    Compressor();

    void Init(int32_t argument);
    // Does nothing, so the envelope and glides carry on across a reset.
    void Reset() {}
    // The envelope and the control glides back to where a new compressor
    // starts them. Settings stay.
    void Restart();
    // Points into this object, so the pointer must not outlive it.
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs);
    int32_t BindParameter(const char* name, float* source, int32_t channel);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    bool IsInitialised() const { return mInitialised != 0; }
    // Changes the flag alone; it does not run Init.
    void SetInitialised(bool on) { mInitialised = on ? 1 : 0; }

    ModuleParamSlots<kParamCount> mParams{};

    // These getters read plain, non-atomic members, so call them on the processing thread or while
    // it is idle.
    float Envelope() const { return mEnvelope; }
    float InputGain() const { return mInputGain; }
    float OutputGain() const { return mOutputGain; }
    float Ratio() const { return mRatio; }
    float ThresholdDb() const { return mThreshold; }

private:
    void Update(bool force);

    float mSampleRate = 44100.0f;
    float mSmoothing = 0.0f;
    float mEnvelope = 0.0f;
    float mInputGain = 0.0f, mOutputGain = 0.0f;
    float mRatio = 0.0f;
    float mThreshold = 0.0f;
    float mAttackCoef = 0.0f, mReleaseCoef = 0.0f;
    float mSmoothInput = 0.0f, mSmoothOutput = 0.0f, mSmoothRatio = 0.0f, mSmoothThreshold = 0.0f;
    float mLastAttack = 0.0f, mLastRelease = 0.0f;
    bool mForceNext = true;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
