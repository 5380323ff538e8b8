#pragma once

#include <cstdint>

#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 40: two five-section phasers, each swept by its own LFO (sine or
// filtered noise), in parallel or in series.
struct SAnalogDualPhaserModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    float mPhase[2];
    uint32_t mNoiseSeed[2];
    float mNoiseState[2][2];
    float mSections[2][5];
    float mFeedbackValue[2];
    float mFeedbackFactor;
    float mCutoff[2]; // of the last block, Hz
};

namespace AnalogDualPhaser
{
void Create(SAnalogDualPhaserModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Process(SAnalogDualPhaserModule* m, const KindCommon::SStereoIO& io);
// 520 Hz x SemitoneRatio(2 x lfo x depth x 50), clamped to 10..16,000 Hz.
float Cutoff(float lfo, float depth);
} // namespace AnalogDualPhaser

} // namespace Vantrel
