#pragma once

#include "AudioFramework/Common/DSPUtilities/PoolDelayLines.h"
#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

struct SChorusOscillator
{
    float mPhase;
    float mSine;
    KernelGlobals* mGlobals;
};

// Kind 90: up to three modulated voices read from two one-second lines.
struct SBrelligModularChorusModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    float mCoefficient;
    float mLevel, mAmount, mWidth, mDelay; // smoothed
    FractionalDelay mLeft;
    FractionalDelay mRight;
    SChorusOscillator mOscillators[4]; // voice 1, voice 2, voice 3, stereo
};

namespace BrelligModularChorus
{
void Create(SBrelligModularChorusModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Release(SBrelligModularChorusModule* m);
void Process(SBrelligModularChorusModule* m, const KindCommon::SStereoIO& io);
// 4^(u) over u in [-1, 1] from the 8192-entry table; u is limited to [-1, 1], NaN reads as 0.
float TableLookup(float u);
} // namespace BrelligModularChorus

} // namespace Vantrel
