#pragma once

#include <cstdint>

#include "SynthModule.h"

// Records of the kinds that live in the module pools. Pool slot sizes are
// derived from these, so a kind's state can grow without touching the pools.
namespace Vantrel
{

struct SExponentialRamp
{
    float mStart;
    float mEnd;
    float mStepSize;
    float mNorm;
    float mPosition;
};

// Kind 63: the empty module, header only.
struct SFakeDestinationModule : SSynthModule
{
};

// Kind 47: the program's performance controls.
struct SProgInputsModule : SSynthModule
{
    AnalogBuffer* mOutputs[5]; // pitch bend, pressure, wheel, foot, touch
    float mBendInput;
    float mPressureInput;
    float mWheelInput;
    float mFootInput;
    float mTouchOffset;
    float mSmoothedBend;
    float mSmoothedPressure;
    float mSmoothedWheel;
    float mSmoothedFoot;
    float mSmoothedTouch;
    float mHeldValue;
    uint32_t mStatusWord; // byte 0 ribbon note, byte 1 event flag, byte 2 touch state
    SExponentialRamp mTouchRamp;
};

// Kind 29: the stereo delay; its state beyond the outputs belongs to the kind.
struct SDelayModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    void* mDelayMemory[2];
    int32_t mDelaySamples[2];
    float mSmoothedTempo[2];
    int32_t mReadPosition[2];
    float mFilterState[4];
    float mRampState[4];
    uint8_t mFlags2[2];
    uint8_t mKindState[128];
};

} // namespace Vantrel
