#pragma once

#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 37: output level, DC blocking near 20 Hz, limiter and soft clip.
struct SSynthOutputModule : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    float mSmoothedLevel;
    float mPrevInL, mPrevOutL;
    float mPrevInR, mPrevOutR;
    float mEnvelope;      // dB
    float mGainReduction; // dB
};

namespace SynthOutput
{
void Create(SSynthOutputModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void Process(SSynthOutputModule* m, const KindCommon::SStereoIO& io);
} // namespace SynthOutput

} // namespace Vantrel
