// Runs the effect modules over whole buffers, block by block, as the tests of
// several modules do.
#pragma once

#include "TestSignals.h"

#include <cstddef>
#include <vector>

namespace Vantrel::dsp::test
{

// Runs a module block by block over whole buffers.
template <class M>
void RunModule(M& m, const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL,
               std::vector<float>& outR, float fs, float tempo = 120.0f)
{
    outL.assign(inL.size(), 0.0f);
    outR.assign(inL.size(), 0.0f);
    for (std::size_t pos = 0; pos + kBlock <= inL.size(); pos += kBlock)
    {
        float* in[2] = {const_cast<float*>(inL.data() + pos), const_cast<float*>(inR.data() + pos)};
        float* out[2] = {outL.data() + pos, outR.data() + pos};
        ModuleProcessInfo info = Info(fs);
        info.tempo = tempo;
        m.Process(in, M::kInputs, out, M::kOutputs, info);
    }
}

inline std::size_t Blocks(double seconds, float fs)
{
    return static_cast<std::size_t>(seconds * fs) / kBlock * kBlock;
}

} // namespace Vantrel::dsp::test
