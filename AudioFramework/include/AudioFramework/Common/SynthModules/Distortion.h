#pragma once

#include "AudioFramework/Common/DSPUtilities/Resampling2x.h"
#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 33: five distortion curves (two tone-split shapers, an oversampled
// clipper, a clipper into a two-pole network, and a root shaper with level
// matching).
struct SDistortionModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    float mLow[2];
    float mPreviousLow[2];
    float mBias;
    float mLevel;
    SResampleState mUp[2];
    SResampleState mDown[2];
    SBiquadHistory mHighPassHistory[2];
    SBiquadHistory mLowPassHistory[2];
    SBiquadCoefficients mHighPass;
    SBiquadCoefficients mLowPass;
    float mNetwork[2][2];
    float mInputEnvelope;
    float mOutputEnvelope;
    float mSmooth[2];
};

namespace Distortion
{
void Create(SDistortionModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Process(SDistortionModule* m, const KindCommon::SStereoIO& io);
} // namespace Distortion

} // namespace Vantrel
