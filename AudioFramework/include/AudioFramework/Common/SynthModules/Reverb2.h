#pragma once

#include "AudioFramework/Common/DSPUtilities/PoolDelayLines.h"
#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 28: a plate reverberation on 4-sample groups, its lines from the
// kernel's memory line pool; the output array lies behind the lines.
struct alignas(16) SReverb2Module : SSynthModule
{
    // Input allpasses 1-4, then left allpass A, left delay A, left allpass B,
    // left delay B, right allpass A, right delay A, right allpass B, right delay B.
    AllpassLine4 mAllpass[12];
    DualCoefAllpassLine4 mPreDelay;
    CombLine4 mCombs[4];
    AnalogBuffer* mOutputs[2];
    float mInputState;
    float mDampLeft;
    float mDampRight;
    float mDamping;
    float mBandwidth;
    float mDecay;
    float mSmoothedLevel;
};

namespace Reverb2
{
void Create(SReverb2Module* m, uint8_t* parameters, uint32_t instance, uint32_t kind, KernelGlobals* globals);
void Release(SReverb2Module* m);
void Process(SReverb2Module* m, const KindCommon::SStereoIO& io);
int32_t PreDelayLength(float time);
} // namespace Reverb2

} // namespace Vantrel
