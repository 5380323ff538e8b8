#pragma once

#include <cstdint>

#include "AudioFramework/Common/DSPUtilities/GlideRamp.h"
#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"
#include "AudioFramework/Common/SynthModules/SynthModule.h"

// Records of the kinds that live in the module pools. Pool slot sizes are
// derived from these, so a kind's state can grow without touching the pools.
namespace Vantrel
{

using SExponentialRamp = GlideRamp;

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

// Kind 29: the stereo delay, its two long lines in the FX memory.
struct SDelayModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    SFXLineHandle mLines[2];
    float mDelay[2];       // current read delay in samples, following the target
    float mTargetDelay[2]; // clamped times of the last block
    float mSmoothedTempo[2];
    float mFeedback[2]; // feedback gains reached at the end of the last block
    float mBand[2];     // state-variable sections
    float mLow[2];
    float mPreviousFeedR;
    uint8_t mActive[2];
};

} // namespace Vantrel
