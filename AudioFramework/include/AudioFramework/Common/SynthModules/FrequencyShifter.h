#pragma once

#include "AudioFramework/Common/SynthModules/KindCommon.h"

namespace Vantrel
{

// Kind 15 ("BodShift"): a single-sideband frequency shifter from two allpass
// chains in quadrature and a recursive sine oscillator.
struct SFrequencyShifterModule : SSynthModule
{
    AnalogBuffer* mOutputs[3]; // shifted up, shifted down, mix
    float mBase;               // Hz, copied from parameter 2
    float mMixture;            // parameter 3
    float mSectionOut[10];     // y[n-1] of chain P (0-4) and chain Q (5-9)
    float mSectionIn[10];      // x[n-1]
    float mCosine;
    float mSine;
};

namespace FrequencyShifter
{
void Create(SFrequencyShifterModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
// The block step: input 0 audio, input 1 shift modulation, input 2 its depth.
void Step(SFrequencyShifterModule* m, const SConnectionRecord* connections, AnalogBuffer* const* sources,
          const int32_t* countsPerInput);
// The shift for a base frequency, range and modulation, clamped to +-5000 Hz.
float ShiftFrequency(float base, int32_t range, float m);
// Runs the shifter on a plain block (no connections), for tests and benchmarks.
void ProcessBlock(SFrequencyShifterModule* m, const float* in, float shift, float* up, float* down,
                  float* mix);
} // namespace FrequencyShifter

} // namespace Vantrel
