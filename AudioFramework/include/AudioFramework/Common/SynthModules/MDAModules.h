#pragma once

#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kinds 91-94: flanger, dub delay, detune and rotary speaker after the
// published mda plug-in algorithms.
struct SMDAFlangerModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    float mLines[2][2048];
    int32_t mWrite;
    float mPhase; // -1..1
    float mPrevious[2];
};

struct SMDADubDelayModule : SSynthModule
{
    static constexpr int32_t kLineFloats = 768002;
    AnalogBuffer* mOutputs[2];
    float* mLine; // from the memory line pool
    int32_t mWrite;
    float mPhase;
    float mTarget;    // smoothed target delay, samples
    float mDelay;     // current delay, samples
    float mDelayStep; // per sample over the current 100-sample stretch
    int32_t mCountdown;
    float mTone;
    float mLimiter;
};

struct SMDADetuneModule : SSynthModule
{
    static constexpr int32_t kBufferSize = 4096;
    AnalogBuffer* mOutputs[2];
    float mBuffer[kBufferSize];
    float mWindow[kBufferSize];
    int32_t mWindowLength;
    int32_t mWrite;
    float mPositionUp;   // moves by r per sample
    float mPositionDown; // moves by 1/r per sample
};

struct SMDALeslieModule : SSynthModule
{
    AnalogBuffer* mOutputs[4]; // two outputs; pointers 2 and 3 stay none
    float mDrumSpeed, mHornSpeed;
    float mDrumPhase, mHornPhase;
    float mHornCos3, mDrumCos, mHornSin, mDrumSin; // at the end of the last block
    float mLow1, mLow2;
    float mLine[201];
    int32_t mWrite;
    float mSamplePeriod; // the last one seen, 0 at first
};

namespace MDAFlanger
{
void Create(SMDAFlangerModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Process(SMDAFlangerModule* m, const KindCommon::SStereoIO& io);
} // namespace MDAFlanger

namespace MDADubDelay
{
void Create(SMDADubDelayModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Release(SMDADubDelayModule* m);
void Process(SMDADubDelayModule* m, const KindCommon::SStereoIO& io);
} // namespace MDADubDelay

namespace MDADetune
{
void Create(SMDADetuneModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Process(SMDADetuneModule* m, const KindCommon::SStereoIO& io);
int32_t WindowLength(float window);
} // namespace MDADetune

namespace MDALeslie
{
constexpr float kMaxDopplerDepth = 99.5f;
void Create(SMDALeslieModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void RateUpdate(SMDALeslieModule* m);
void Process(SMDALeslieModule* m, const KindCommon::SStereoIO& io);
} // namespace MDALeslie

} // namespace Vantrel
