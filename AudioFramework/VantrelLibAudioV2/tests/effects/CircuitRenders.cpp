/*
 * Renders a whole signal through one fresh velmoraPreamp, inside a namespace that the
 * CIRCUIT_RENDERS_FORM macro names, so that two builds of this code can be linked together.
 */
#include "CircuitRenders.h"

#include "AudioFramework/dsp/velmoraPreamp.h"

#include <algorithm>

#ifndef CIRCUIT_RENDERS_FORM
#define CIRCUIT_RENDERS_FORM dispatched
#endif

namespace circuitrenders::CIRCUIT_RENDERS_FORM
{
namespace
{
constexpr int32_t kFrames = 32;
}

void Preamp(const float* controls, float sampleRate, const float* in, float* const* out, int32_t frames)
{
    using Vantrel::dsp::velmoraPreamp;
    velmoraPreamp pre;
    pre.SetSampleRate(sampleRate);
    std::copy(controls, controls + velmoraPreamp::kParamCount, pre.mParams.values);
    for (int32_t pos = 0; pos < frames; pos += kFrames)
    {
        // The last block may be short: 66150 frames make 2067 full blocks and one of 6.
        const Vantrel::dsp::ModuleProcessInfo info{120.0f, sampleRate, std::min(kFrames, frames - pos), 1};
        float* i[1] = {const_cast<float*>(in) + pos};
        float* o[2] = {out[0] + pos, out[1] + pos};
        pre.Process(i, o, info);
    }
}

} // namespace circuitrenders::CIRCUIT_RENDERS_FORM
