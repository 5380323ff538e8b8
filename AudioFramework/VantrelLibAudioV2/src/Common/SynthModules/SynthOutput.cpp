/*
 * Turns a stereo block into the final output: a one-pole high-pass removes constant offset, a
 * smoothed level scales the result, and two optional stages then work in place on the output
 * buffers. Create zeroes the history that Process carries from block to block.
 */
#include "AudioFramework/Common/SynthModules/SynthOutput.h"

namespace Vantrel::SynthOutput
{

using namespace KindCommon;

void Create(SSynthOutputModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // A retrigger stops after the header is set, so the level, filter history and gain reduction
    // carry on instead of restarting from zero.
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    m->mSmoothedLevel = 0.0f;
    m->mPrevInL = m->mPrevOutL = m->mPrevInR = m->mPrevOutR = 0.0f;
    m->mEnvelope = 0.0f;
    m->mGainReduction = 0.0f;
}

void Process(SSynthOutputModule* m, const SStereoIO& io)
{
    static constexpr float kCoefficients[4] = {0.001f, 0.05f, 0.05f, 0.7f};
    const float level = Clamp(ParamF(m, 0), 0.0f, 16.0f, 0.0f);
    const uint32_t flags = static_cast<uint32_t>(ParamI(m, 1));
    // Feedback factor of the high-pass; at 48000 Hz it is 1 - 126 / 48000 = 0.997375.
    const float a = 1.0f - 126.0f / SampleRateOf(m->mGlobals);
    for (int n = 0; n < kBlock; ++n)
    {
        m->mSmoothedLevel += kCoefficients[0] * (level - m->mSmoothedLevel);
        const float xl = Finite(io.mInL[n]);
        const float xr = Finite(io.mInR[n]);
        const float yl = Flush(a * m->mPrevOutL) + Flush(xl - m->mPrevInL);
        const float yr = Flush(a * m->mPrevOutR) + Flush(xr - m->mPrevInR);
        m->mPrevInL = xl;
        m->mPrevOutL = yl;
        m->mPrevInR = xr;
        m->mPrevOutR = yr;
        io.mOutL[n] = yl * m->mSmoothedLevel;
        io.mOutR[n] = yr * m->mSmoothedLevel;
    }
    // The limiter needs bit 0 set and bits 2 and 3 clear: flags of 1 or 3 run it, 5 does not.
    if ((flags & 1u) != 0 && (flags & 0xCu) == 0)
    {
        for (int n = 0; n < kBlock; ++n)
        {
            const float l2 = Flush(io.mOutL[n] * io.mOutL[n]);
            const float r2 = Flush(io.mOutR[n] * io.mOutR[n]);
            const float peak = std::sqrt(l2 > r2 ? l2 : r2);
            const float e = peak > 0.0f ? 20.0f * std::log10(peak) : -140.0f;
            m->mEnvelope += (e - m->mEnvelope) * (e > m->mEnvelope ? kCoefficients[1] : kCoefficients[0]);
            if (m->mEnvelope + 12.0f > 0.0f)
            {
                const float x = m->mEnvelope + 12.0f;
                // With the envelope 6 dB over the -12 dB threshold, the target is 6 * (1 - 0.368)
                // - 6, about -2.2 dB.
                const float target = 6.0f * (1.0f - std::exp(-x / 6.0f)) - x;
                m->mGainReduction += (target - m->mGainReduction) *
                                     (m->mGainReduction > target ? kCoefficients[3] : kCoefficients[2]);
                const float g = std::pow(10.0f, m->mGainReduction / 20.0f);
                io.mOutL[n] *= g;
                io.mOutR[n] *= g;
            }
        }
    }
    if (flags & 2u)
        for (int n = 0; n < kBlock; ++n)
        {
            io.mOutL[n] = std::tanh(io.mOutL[n]);
            io.mOutR[n] = std::tanh(io.mOutR[n]);
        }
}

} // namespace Vantrel::SynthOutput
