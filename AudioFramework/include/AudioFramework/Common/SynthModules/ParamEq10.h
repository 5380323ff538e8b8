#pragma once

#include "AudioFramework/Common/DSPUtilities/EQBand.h"
#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 95: ten cookbook bands at octave centres (low shelf, eight peaks,
// high shelf), their gains read from the parameter area each block.
struct SParamEq10Module : SSynthModule
{
    AnalogBuffer* mOutputs[2];
    EQBand mBands[10];
    float mQ[10];
};

namespace ParamEq10
{
constexpr float kCentres[10] = {31.5f,   63.0f,   125.0f,  250.0f,  500.0f,
                                1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};
void Create(SParamEq10Module* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void RateUpdate(SParamEq10Module* m);
void Process(SParamEq10Module* m, const KindCommon::SStereoIO& io);
// The Q of a band of b octaves at f (a fraction of the sample rate).
float BandQ(float octaves, float f);
} // namespace ParamEq10

} // namespace Vantrel
