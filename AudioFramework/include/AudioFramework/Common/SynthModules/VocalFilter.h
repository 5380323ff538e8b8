#pragma once

#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// A point on the vowel pad; values are stored clamped to 0-1.
struct SPadEntry
{
    float mX, mPrevX, mY, mPrevY;
    uint8_t mChanged;
    float mFormants[5];
};

struct SVocalFilterBank
{
    float mMixTarget, mMix;
    float mFrequency[5];
    float mBandwidth[5]; // tenths of an octave
    float mSmoothedBandwidth[5];
    float mState[5][2][4]; // per band and channel: x1, x2, y1, y2
    float mTarget[5][5];   // b0, b1, b2, a1, a2, each over the five bands
    float mSmoothed[5][5];
    KernelGlobals* mGlobals;
};

// Kind 100: five band-passes tuned by five vowels on a pad, weighted by the
// distance of a (possibly rotating) pad point.
struct SVocalFilterModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    SVocalFilterBank mBank;
    SPadEntry mVowels[5];
    SPadEntry mPad;
    float mWeights[5];
    float mSmoothedWeights[5];
    float mWeightCoefficient;
    float mRadius;
    int32_t mLastJump;
    int32_t mCountdown;
    float mReportedX, mReportedY;
};

namespace VocalFilter
{
void Create(SVocalFilterModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void RateUpdate(SVocalFilterModule* m);
void Process(SVocalFilterModule* m, const KindCommon::SStereoIO& io);

void SetEntry(SPadEntry& entry, float x, float y);
// Returns whether the entry changed since the last read, and clears the flag.
bool ReadEntry(SPadEntry& entry, float& x, float& y);
void SetVowelFormants(SPadEntry& entry, int vowel, int set);
void GetPoint(SVocalFilterModule* m, int k, float& x, float& y);
void SetPoint(SVocalFilterModule* m, int k, float x, float y);
float SquaredDistance(const SPadEntry& entry, float x, float y);
void InitBank(SVocalFilterBank& bank);
// A fresh entry: the pad centre, flagged as changed, no formants.
void InitEntry(SPadEntry& entry);
} // namespace VocalFilter

} // namespace Vantrel
