/*
 * Offers several distortion algorithms behind one Process call, which checks the buffers, smooths
 * the output level and dispatches on the mode parameter. Modes 0 and 1 split the signal into two
 * bands, mode 2 clips at twice the sample rate, mode 3 clips between simple filters, and mode 4
 * bends the signal toward its square root. They keep their filter memories in the same module, so
 * Create resets the state of every mode.
 */
#include "AudioFramework/Common/SynthModules/Distortion.h"

#include <cstring>

namespace Vantrel::Distortion
{

using namespace KindCommon;

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/SynthModules/Distortion";
constexpr float kTwoPi = 6.2831855f;

// Saturates the positive half alone, which makes the curve asymmetric: 1 gives about 7.6 and -1
// gives -10.
inline float Clipper(float x)
{
    return (x >= 0.0f ? std::tanh(x) : x) * 10.0f;
}

void ToneSplit(SDistortionModule* m, const SStereoIO& io, int mode, float drive)
{
    const float fs = SampleRateOf(m->mGlobals);
    // Pole of the one-pole band split. At 48000 Hz mode 0 gets 900^-0.3, about 0.13, while in mode
    // 1 the pole is practically 0, so l follows x and almost nothing is left in high.
    const float c = mode == 0 ? std::pow(900.0f, -14400.0f / fs) : std::pow(8000.0f, -128000.0f / fs);
    const float k = mode == 0 ? drive * 0.15f + 0.02f : std::pow(4.0f * drive, 4.0f) * 0.3f + 0.015f;
    // The bias glides by 3 percent of the remaining distance per block, so a change between modes
    // 0 and 1 does not step the output offset.
    m->mBias += ((mode == 0 ? 0.0f : 0.1f) - m->mBias) * 0.03f;
    const float bias = m->mBias;
    const float* in[2] = {io.mInL, io.mInR};
    float* out[2] = {io.mOutL, io.mOutR};
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < kBlock; ++n)
        {
            const float x = Finite(in[ch][n]) * 0.1f;
            const float l = Flush((1.0f - c) * x + c * m->mLow[ch]);
            // Half the change since the previous sample, so l + s looks half a sample ahead. It
            // needs the old mLow, which the next statement overwrites.
            const float s = (l - m->mLow[ch]) * 0.5f;
            m->mLow[ch] = l;
            const float high = x - l;
            // Mode 0 saturates both halves of the low band with tanh, while mode 1 caps just the
            // upper side, at 0.7.
            if (mode == 0)
                out[ch][n] =
                    ((high * 1.1f + std::tanh((l + s) * k * 6000.0f * 0.5f + bias)) * 0.1f - bias) * 0.95f;
            else
                out[ch][n] =
                    ((high * 0.4f + std::fmin(0.7f, (l + s) * k * 6000.0f + 10.0f * drive)) * 0.1f - bias) *
                    0.95f;
        }
}

void Oversampled(SDistortionModule* m, const SStereoIO& io, float drive)
{
    // Two samples per input sample: these buffers must hold 2 * kBlock entries, and the loop below
    // runs over the same 64.
    float upL[64], upR[64];
    float safeL[kBlock], safeR[kBlock];
    for (int n = 0; n < kBlock; ++n)
    {
        // Works on cleaned copies, so the caller's input buffers stay unchanged.
        safeL[n] = Finite(io.mInL[n]);
        safeR[n] = Finite(io.mInR[n]);
    }
    Upsample2xStereo(safeL, safeR, upL, upR, m->mUp, std::pow(100.0f, drive) * 0.1f);
    float* up[2] = {upL, upR};
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 64; ++n)
        {
            float x = Clipper(up[ch][n]);
            x = BiquadStep(m->mHighPass, m->mHighPassHistory[ch], x);
            x = BiquadStep(m->mLowPass, m->mLowPassHistory[ch], x);
            up[ch][n] = std::tanh(x);
        }
    Downsample2xStereo(upL, upR, io.mOutL, io.mOutR, m->mDown, m->mLevel / std::pow(9.0f, drive));
}

void Network(SDistortionModule* m, const SStereoIO& io, float drive)
{
    const float fs = SampleRateOf(m->mGlobals);
    const float gHigh = std::tan(kTwoPi * 9500.0f / fs);
    const float gLow = std::tan(kTwoPi * 25.0f / fs);
    if (1.0f + gHigh == 0.0f)
        AudioFrameworkAssert("alpha", kSource, 461);
    // The tangent can reach -1, which would make the divisor zero; a coefficient of 0 then
    // replaces the quotient.
    const float aHigh = 1.0f + gHigh != 0.0f ? gHigh / (1.0f + gHigh) : 0.0f;
    const float aLow = gLow / (1.0f + gLow);
    // Drive 0, 0.5 and 1 give 0.1, 1 and 10. At drive 0 the 0.1 cancels the factor of 10 in
    // Clipper for small signals.
    const float inGain = std::pow(100.0f, drive) * 0.1f;
    // With drive held to 0..1 the divisor 0.85 - 0.7 * drive runs from 0.85 to 0.15 and cannot
    // reach zero. Level 1 and drive 0.5 give 1 / 3 / 0.5, about 0.667, as the sine term is then
    // practically 0.
    const float outGain = m->mLevel / std::pow(9.0f, drive) / (0.85f - 0.7f * drive) *
                          (1.0f + 0.2f * std::sin(-kTwoPi * drive));
    const float offset = 0.14f * drive + 0.055f;
    const float* in[2] = {io.mInL, io.mInR};
    float* out[2] = {io.mOutL, io.mOutR};
    for (int ch = 0; ch < 2; ++ch)
    {
        float& lp = m->mNetwork[ch][0];
        float& hp = m->mNetwork[ch][1];
        for (int n = 0; n < kBlock; ++n)
        {
            const float x = Clipper(Finite(in[ch][n]) * inGain);
            // A low-pass pole at 9.5 kHz, then the low pole at 25 Hz taken out.
            const float v = (x - lp) * aHigh;
            // Trapezoidal one-pole step: the output is the state plus v, and the state then moves
            // on by 2 * v. The output has to be formed before the state is stored.
            const float low = v + lp;
            lp = Flush(low + v);
            const float w = (low - hp) * aLow;
            const float dc = w + hp;
            hp = Flush(dc + w);
            out[ch][n] = std::tanh(low - dc) * outGain - offset;
        }
    }
}

void RootShaper(SDistortionModule* m, const SStereoIO& io, float drive)
{
    const float h = Clamp(ParamF(m, 1), 0.0f, 1.0f, 0.0f);
    for (int n = 0; n < kBlock; ++n)
    {
        const float l = Finite(io.mInL[n]);
        const float r = Finite(io.mInR[n]);
        m->mInputEnvelope =
            Flush(m->mInputEnvelope + 0.01f * (std::fabs(l) + std::fabs(r) - m->mInputEnvelope));
        float y[2];
        const float x[2] = {l, r};
        for (int ch = 0; ch < 2; ++ch)
        {
            const float root = std::copysign(std::sqrt(std::fabs(x[ch])), x[ch]);
            // Blends toward the signed square root: an input of 0.25 has root 0.5, so drive 0.5
            // gives 0.375.
            const float shaped = x[ch] + (root - x[ch]) * drive;
            m->mSmooth[ch] = Flush((1.0f - h) * shaped + h * m->mSmooth[ch]);
            y[ch] = m->mSmooth[ch];
        }
        m->mOutputEnvelope =
            Flush(m->mOutputEnvelope + 0.01f * (std::fabs(y[0]) + std::fabs(y[1]) - m->mOutputEnvelope));
        // Brings the shaped signal back to the loudness of the input. Both envelopes sum the two
        // channels, so one gain serves both and the stereo balance is kept; a silent output
        // envelope gives 1 instead of a division by zero.
        const float match = m->mOutputEnvelope != 0.0f ? m->mInputEnvelope / m->mOutputEnvelope : 1.0f;
        const float gain = Clamp(match, 0.0f, 100.0f, 1.0f) * m->mLevel;
        io.mOutL[n] = y[0] * gain;
        io.mOutR[n] = y[1] * gain;
    }
}

} // namespace

void Create(SDistortionModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    for (int ch = 0; ch < 2; ++ch)
    {
        m->mLow[ch] = m->mPreviousLow[ch] = m->mSmooth[ch] = 0.0f;
        m->mUp[ch] = m->mDown[ch] = SResampleState{};
        m->mHighPassHistory[ch] = m->mLowPassHistory[ch] = SBiquadHistory{};
        m->mNetwork[ch][0] = m->mNetwork[ch][1] = 0.0f;
    }
    m->mBias = 0.0f;
    m->mInputEnvelope = m->mOutputEnvelope = 0.0f;
    m->mLevel = 1.0f;
    // Both filters get fixed numbers that do not follow the sample rate. They serve the
    // doubled-rate loop in Oversampled.
    CopyCoefficients(m->mHighPass, SBiquadCoefficients{0.999243855f, -1.99848771f, 0.999243855f, -1.99848545f,
                                                       0.998489976f});
    CopyCoefficients(m->mLowPass, SBiquadCoefficients{0.225938782f, 0.451877564f, 0.225938782f, -0.491018444f,
                                                      0.394773573f});
}

void Process(SDistortionModule* m, const SStereoIO& io)
{
    if (io.mOutL == nullptr || io.mOutR == nullptr || io.mInL == nullptr || io.mInR == nullptr)
    {
        if (m->mGlobals != nullptr)
            m->mGlobals->ReportError(49, 14);
        return;
    }
    const float drive = Clamp(ParamF(m, 0), 0.0f, 1.0f, 0.0f);
    const int32_t mode = ParamI(m, 2);
    // Moves a quarter of the way to the target per block, before the dispatch, because modes 2 to
    // 4 read mLevel.
    m->mLevel += (Clamp(ParamF(m, 4), 0.0f, 16.0f, 0.0f) - m->mLevel) * 0.25f;
    switch (mode)
    {
    case 0:
    case 1:
        ToneSplit(m, io, mode, drive);
        break;
    case 2:
        Oversampled(m, io, drive);
        break;
    case 3:
        Network(m, io, drive);
        break;
    case 4:
        RootShaper(m, io, drive);
        break;
    case 5:
        // If execution continues past the assertion, this mode outputs silence.
        AudioFrameworkAssert("0", kSource, 533);
        ClearSamples(io.mOutL);
        ClearSamples(io.mOutR);
        break;
    default:
        AudioFrameworkAssert("0", kSource, 555);
        break;
    }
}

} // namespace Vantrel::Distortion
