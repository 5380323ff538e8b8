#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

namespace Vantrel::dsp
{

// Mono diode-clipping overdrive: input coupling, a non-inverting clipping
// stage with a drive potentiometer and anti-parallel diodes (solved in closed
// form), a tone section and an output level.
class TS808
{
public:
    static constexpr const char* kName = "TS808";
    static constexpr int kParamCount = 3;
    static constexpr int kInputs = 1;
    static constexpr int kOutputs = 1;
    static constexpr const char* kParamNames[kParamCount] = {"drive", "tone", "level"};
    static constexpr float kLevelScale = 0.9783966f;

    TS808();

    // Module contract. Init sets the flag only; Reset is the overdrive's clear.
    void Init(int32_t argument);
    void Reset() { Clear(); }
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs);
    int32_t BindParameter(const char* name, float* source, int32_t channel);

    void Clear();
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);
    // Both channels of a stereo pair in one pass, in the lanes of one vector
    // when the two are bound to the same controls and were cleared together;
    // the output is exactly that of two Process calls.
    static void ProcessPair(TS808& left, TS808& right, float* const* in, float* const* out,
                            const ModuleProcessInfo& info);

    ModuleParamSlots<kParamCount> mParams{};

    float LevelSmoothed() const { return mLevelSmoothed; }
    float OutputGain() const { return mOutGain; }
    float SlewStep() const { return mSlewStep; }
    bool IsInitialised() const { return mInitialised != 0; }

private:
    void Update(bool force);
    bool SameControls(const TS808& other) const;
    // Inlined into Process and ProcessPair, whose AVX2 clones get their own copy.
    template <class Lanes>
    __attribute__((always_inline)) static void Run(TS808* const* units, float* const* in, float* const* out,
                                                   int32_t frames);

    float mInterval = 32.0f;
    int32_t mMask = 31;
    float mSlewStep = 0.0f;
    float mHpB0 = 0.0f, mHpA1 = 0.0f, mHpState = 0.0f;
    float mLastDrive = -1.0f, mDriveSmoothed = 0.0f, mDriveTarget = 0.0f;
    float mRC = 0.0f;
    float mKLow = 0.0f, mKMid = 0.0f, mKCap = 0.0f;
    float mRDrive = 0.0f;
    float mKPar = 0.0f, mDiodeA = 0.0f, mDiodeB = 0.0f, mKOut = 0.0f;
    float mDiodeRest = 0.0f;
    float mS1 = 0.0f, mS2 = 0.0f, mS3 = 0.0f;
    float mLastTone = -1.0f, mToneSmoothed = 0.0f, mToneTarget = 0.0f;
    float mB0 = 0.0f, mB1 = 0.0f, mB2 = 0.0f, mA1 = 0.0f, mA2 = 0.0f;
    float mT[12] = {};
    float mW1 = 0.0f, mW2 = 0.0f;
    float mLastLevel = -1.0f, mLevelSmoothed = 0.0f, mLevelTarget = 0.0f, mOutGain = 0.0f;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
