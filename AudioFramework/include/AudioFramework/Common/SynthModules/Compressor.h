#pragma once

#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 64: a stereo-linked feed-forward compressor.
struct SCompressorModule : SSynthModule
{
    AnalogBuffer* mOutputs[4]; // two outputs; pointers 2 and 3 stay none
    float mThreshold;          // smoothed, dB
    float mRatio;              // smoothed
    float mInGain;
    float mOutGain;
    float mEnvelope;
};

namespace Compressor
{
void Create(SCompressorModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Process(SCompressorModule* m, const KindCommon::SStereoIO& io);
} // namespace Compressor

} // namespace Vantrel
