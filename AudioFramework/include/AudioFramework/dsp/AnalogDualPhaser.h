#pragma once

#include "AudioFramework/dsp/ModuleContract.h"
#include "AudioFramework/dsp/Smoother.h"

namespace Vantrel::dsp
{

// Two five-section all-pass phasers with saturating feedback, each swept by
// its own sine or filtered-noise LFO (free or tempo-synced), run in parallel
// (left/right) or in series on the mono sum.
class AnalogDualPhaser
{
public:
    static constexpr const char* kName = "analog-dual-phaser";
    static constexpr int kParamCount = 14;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {
        "rate1",     "rate1synced", "feedback1", "depth1",    "type1",     "rate2",  "rate2synced",
        "feedback2", "depth2",      "type2",     "midi sync", "dual mode", "stereo", "dry/wet"};
    enum Param
    {
        kRate1,
        kRate1Synced,
        kFeedback1,
        kDepth1,
        kType1,
        kRate2,
        kRate2Synced,
        kFeedback2,
        kDepth2,
        kType2,
        kMidiSync,
        kDualMode,
        kStereo,
        kDryWet
    };

    explicit AnalogDualPhaser(float dryWetTime = 0.04f);

    void Init(int32_t argument);
    void Reset();
    // Reset, and the feedback paths, their fade-in and the dry/wet glide back
    // to where a new phaser starts them. Settings stay.
    void Restart();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs);
    int32_t BindParameter(const char* name, float* source, int32_t channel);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    void SetFreeRate(int index, float value);

    // The parallel mode runs its two phasers in the lanes of one vector; this
    // runs it through the one-phaser-at-a-time loop of the series mode
    // instead, so that the two can be compared sample for sample (tests).
    void UseSingleLaneLoop(bool on) { mSingleLaneLoop = on ? 1 : 0; }

    bool IsInitialised() const { return mInitialised != 0; }
    void SetInitialised(bool on) { mInitialised = on ? 1 : 0; }

    // LFO rate (Hz) of a tempo division at the given tempo.
    static float DivisionRate(float division, float tempo);
    static float DivisionOf(float rateValue);
    static float FreeRateOf(float rateValue);

    float SweepFrequency(int index) const { return mSweepHz[index]; }
    float Division(int index) const { return mDivision[index]; }
    float FreeRate(int index) const { return mFreeRate[index]; }
    const Smoother& DryWet() const { return mDryWet; }

    ModuleParamSlots<kParamCount> mParams{};

private:
    struct NoiseFilter
    {
        float x1, x2, y1, y2;
    };
    void Update();
    float NoiseStep(int index, float rate, float fs);

    float mAllpass[2][5] = {};
    uint32_t mSeed[2] = {1000000u, 2000000u};
    float mPhase[2] = {0.0f, 0.0f};
    NoiseFilter mNoise[2] = {};
    float mFeedbackState[2] = {0.0f, 0.0f};
    float mFade = 0.0f;
    float mStereo = 0.0f, mDepth1 = 0.0f, mDepth2 = 0.0f, mFeedback1 = 0.0f;
    float mFeedback2 = 0.0f;
    float mDivision[2] = {0.0f, 0.0f};
    float mFreeRate[2] = {0.0f, 0.0f};
    uint8_t mUpdated = 0;
    int32_t mDual = 0;
    int32_t mDualComplement = 1;
    Smoother mDryWet;
    float mSweepHz[2] = {0.0f, 0.0f};
    uint8_t mInitialised = 0;
    uint8_t mSingleLaneLoop = 0;
};

} // namespace Vantrel::dsp
