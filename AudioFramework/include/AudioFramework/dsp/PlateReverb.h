#pragma once

#include "AudioFramework/dsp/ModuleContract.h"
#include "AudioFramework/dsp/Smoother.h"

namespace Vantrel::dsp
{

// Four samples as one lane vector.
struct Quad
{
    float v[4];
};

// Delay line of groups of four samples (lengths are multiples of four), with
// plain, all-pass, two-gain all-pass and comb pushes. Its 131,072-sample
// storage is allocated on the first clearing initialisation and kept.
class QuadDelayLine
{
public:
    static constexpr int kCapacity = 131072;

    QuadDelayLine() = default;
    ~QuadDelayLine();
    QuadDelayLine(const QuadDelayLine&) = delete;
    QuadDelayLine& operator=(const QuadDelayLine&) = delete;

    // False when the storage could not be allocated.
    bool Initialise(int32_t length, bool clear, float g1, float g2 = 0.0f);
    bool HasStorage() const { return mData != nullptr; }
    int32_t Length() const { return mLength; }

    Quad Plain(const Quad& x);
    Quad AllPass(const Quad& x);
    Quad AllPass2(const Quad& x);
    Quad Comb(const Quad& x);
    Quad Peek() const;
    // k samples back from the write position (1 = newest).
    float Tap(int32_t k) const;

private:
    Quad Read() const { return mData[mRead]; }
    void Advance();

    Quad* mData = nullptr;
    int32_t mLength = 0;
    int32_t mVectors = 0;
    int32_t mWrite = 0;
    int32_t mRead = 0;
    float mG1 = 0.0f;
    float mG2 = 0.0f;
};

// Stereo plate reverb: a feedback pre-delay, four parallel combs, four input
// diffusers and a figure-of-eight tank, processed four samples at a time.
class PlateReverb
{
public:
    static constexpr const char* kName = "dattoro-reverb";
    static constexpr int kParamCount = 8;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {"in gain", "damping",  "brightness", "diffusion",
                                                             "decay",   "feedback", "time",       "dry/wet"};
    enum Param
    {
        kInGain,
        kDamping,
        kBrightness,
        kDiffusion,
        kDecay,
        kFeedback,
        kTime,
        kDryWet
    };

    PlateReverb() : mDryWet(0.05f) {}

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs) { mDryWet.setSampleRate(ClampSampleRate(fs)); }

    void Update();
    // Frame counts that are not multiples of four copy the input.
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    bool Usable() const { return mUsable; }
    float TankGain() const { return mTankGain; }
    int32_t PreDelayLength() const { return mPreDelay.Length(); }

    ModuleParamSlots<kParamCount> mParams{};

private:
    void MapValues();
    int32_t PreDelaySamples() const;

    float mInGainSmoothed = 0.0f;
    QuadDelayLine mDiffuser[4];
    QuadDelayLine mAp996, mPlain6598, mAp2667, mPlain5512, mAp1345, mPlain6249, mAp3936, mPlain4687;
    QuadDelayLine mPreDelay;
    QuadDelayLine mComb[4];
    Smoother mDryWet;
    float mBwState = 0.0f, mDampState1 = 0.0f, mDampState2 = 0.0f;
    float mDamping = 0.0f, mBrightness = 0.0f, mTankGain = 0.0f;
    float mDiffusionMapped = 0.0f, mDecayMapped = 0.0f, mFeedbackMapped = 0.0f, mTimeMapped = 0.0f;
    bool mUsable = false;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
