/*
 * Compresses both channels with one shared gain, taken from an envelope of |left| + |right| after
 * the smoothed input gain. Threshold and ratio are smoothed once per block, the gains and the
 * envelope once per sample.
 */
#include "AudioFramework/Common/SynthModules/Compressor.h"

namespace Vantrel::Compressor
{

using namespace KindCommon;

void Create(SCompressorModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    m->mOutputs[2] = m->mOutputs[3] = nullptr;
    m->mThreshold = 0.0f;
}

void Process(SCompressorModule* m, const SStereoIO& io)
{
    const float threshold = Clamp(ParamF(m, 0), -140.0f, 40.0f, 0.0f);
    const float attack = Clamp(ParamF(m, 1), 0.0f, 1.0f, 1.0f);
    const float release = Clamp(ParamF(m, 2), 0.0f, 1.0f, 1.0f);
    const float ratio = Clamp(ParamF(m, 3), 0.01f, 1000.0f, 1.0f);
    const float inGain = Clamp(ParamF(m, 4), 0.0f, 1000.0f, 1.0f);
    const float outGain = Clamp(ParamF(m, 5), 0.0f, 1000.0f, 1.0f);
    m->mRatio += (ratio - m->mRatio) * 0.25f;
    m->mThreshold += (threshold - m->mThreshold) * 0.25f;
    // The smoothed ratio starts at 0 after creation; it divides below.
    const float smoothedRatio = m->mRatio > 0.01f ? m->mRatio : 0.01f;
    for (int n = 0; n < kBlock; ++n)
    {
        m->mInGain += (inGain - m->mInGain) * 0.25f;
        m->mOutGain += (outGain - m->mOutGain) * 0.25f;
        const float l = Finite(io.mInL[n]) * m->mInGain;
        const float r = Finite(io.mInR[n]) * m->mInGain;
        const float level = std::fabs(l) + std::fabs(r);
        // Attack and release are fractions per sample: 1 jumps to the level at once and 0 holds
        // the envelope.
        m->mEnvelope =
            Flush(m->mEnvelope + (level - m->mEnvelope) * (level >= m->mEnvelope ? attack : release));
        // 8.685889 is 20 / ln(10); the floor keeps log away from zero.
        const float db = m->mEnvelope < 1e-7f ? -140.0f : 8.685889f * std::log(m->mEnvelope);
        float gain = m->mOutGain;
        // Once smoothing has settled, threshold -20, ratio 4 and a level of -8 dB aim for -17 dB,
        // so the curve contributes -9 dB, a factor of about 0.355.
        if (db >= m->mThreshold)
            gain = m->mOutGain *
                   std::pow(10.0f, (m->mThreshold + (db - threshold) / smoothedRatio - db) / 20.0f);
        io.mOutL[n] = l * gain;
        io.mOutR[n] = r * gain;
    }
}

} // namespace Vantrel::Compressor
