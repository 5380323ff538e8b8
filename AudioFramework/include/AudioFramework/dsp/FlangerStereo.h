#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

#include <vector>

namespace Vantrel::dsp
{

// Stereo through-zero flanger: per channel a short fixed "dry" line and a
// longer line with feedback swept by a triangle LFO around the dry delay,
// mixed with an equal-power law. The right LFO leads by a quarter period.
class FlangerStereo
{
public:
    static constexpr const char* kName = "FlangerStereo";
    static constexpr int kParamCount = 5;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"delay", "feedback", "rate", "depth", "wet"};
    enum Param
    {
        kDelay,
        kFeedback,
        kRate,
        kDepth,
        kWet
    };

    // Sizes all four lines for the highest rate; throws std::bad_alloc.
    FlangerStereo();

    void Init(int32_t argument);
    void Clear();
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float rate);
    bool PollParameters();
    void UpdateControls(bool force);
    int32_t BindParameter(const char* name, float* source, int32_t channel);
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    bool IsInitialised() const { return mInitialised != 0; }

    // Each control period's glides, LFO steps and read positions are worked
    // out first, several samples at a time, then the lines are read and
    // written sample by sample. This runs the plain one-sample-at-a-time loop
    // instead, so that the two can be compared sample for sample (tests).
    void UsePlainLoop(bool on) { mPlainLoop = on ? 1 : 0; }

    std::size_t DryLength() const { return mDryLength; }
    std::size_t ModLength() const { return mModLength; }
    float MaxSweep() const { return mMaxSweep; }
    float FeedbackGain() const { return mFeedbackGain; }
    float WetNow() const { return mWetNow; }
    float SlewStep() const { return mSlewStep; }

    // The rate and depth curve.
    static float Curve(float x)
    {
        return ((((1.92725f * x - 2.4292266f) * x + 1.5810138f) * x - 0.1339677f) * x + 0.054930616f) * x;
    }

    ModuleParamSlots<kParamCount> mParams{};

private:
    void ProcessPlain(float* const* in, float* const* out, int32_t frameCount);
    void ProcessPeriods(float* const* in, float* const* out, int32_t frameCount);

    float mControlPeriod = 32.0f;
    int32_t mControlMask = 31;
    float mSampleRate = 44100.0f;
    float mSmoothCoef = 0.0f;
    float mNegPole = 0.0f;
    float mSlewStep = 0.0f;
    float mLastFeedback = -1.0f, mFeedbackNow = 0.0f, mFeedbackTarget = 0.0f, mFeedbackGain = 0.0f;
    float mLastDelay = -1.0f, mDelayNow = 0.0f, mDelayTarget = 0.0f;
    // Both channels, frame by frame, each frame twice (see the source).
    std::vector<float> mDry;
    std::size_t mDryLength = 0;
    std::size_t mDryWrite = 0;
    float mLastRate = -1.0f, mLastDepth = -1.0f;
    float mDepthNow = 0.0f, mDepthTarget = 0.0f;
    float mPhaseIncrement = 0.0f;
    float mInverseRate = 0.0f;
    float mMaxSweep = 0.0f;
    std::vector<float> mMod;
    std::size_t mModLength = 0;
    std::size_t mModWrite = 0;
    float mPhaseLeft = 0.0f, mPhaseRight = 0.25f;
    float mLastWet = -1.0f, mWetNow = 0.0f, mWetTarget = 0.0f;
    float mDryGain = 0.0f, mWetGain = 0.0f;
    uint8_t mInitialised = 0;
    uint8_t mPlainLoop = 0;
};

} // namespace Vantrel::dsp
