/*
 * Runs each stereo channel through five first-order all-pass stages with saturated feedback.
 * Process works out modulation, cutoff and stage coefficient once per block, then filters sample
 * by sample, and Create resets the state that carries over between blocks. The channels run side
 * by side or in series, where the second one takes the output of the first.
 */
#include "AudioFramework/Common/SynthModules/AnalogDualPhaser.h"

#include "Common/DSPUtilities/BufferMath.h"

namespace Vantrel::AnalogDualPhaser
{

using namespace KindCommon;

namespace
{
constexpr float kTwoPi = 6.2831855f;

// Returns an inverted low-pass of u, with gain -2 at DC and 0 at Nyquist. Adding u to the result
// gives a first-order all-pass with gain -1 at DC and 1 at Nyquist, which is why Process sums the
// two.
inline float Section(float& s, float g, float u)
{
    const float y = s - g * u;
    s = Flush((1.0f - g) * y - g * u);
    return y;
}

float Rate(const SAnalogDualPhaserModule* m, int base, const KernelGlobals* globals)
{
    if (ParamI(m, 10) == 0)
        return Clamp(ParamF(m, base + 3), 0.0f, 100.0f, 0.0f);
    const float tempo = globals != nullptr ? Clamp(globals->mTempo, 1.0f, 999.0f, 120.0f) : 120.0f;
    // Positive values multiply the beat rate and negative ones divide it: at tempo 120, a value of
    // 2 gives 4 and -2 gives 1.
    const float value = Clamp(ParamF(m, base + 4), -64.0f, 64.0f, 0.0f);
    if (value < 0.0f)
        return tempo / (60.0f * -value);
    return tempo / 60.0f * value;
}

float Lfo(SAnalogDualPhaserModule* m, int ch, float rate, float fs, float offset)
{
    const int base = ch * 5;
    if (ParamI(m, base + 2) == 0)
    {
        const float value = std::sin(m->mPhase[ch] + offset);
        // The step covers 32 samples and is halved, so a rate of 2 makes one cycle per second when
        // this runs every 32 samples.
        m->mPhase[ch] += rate * kTwoPi * 32.0f / fs * 0.5f;
        m->mPhase[ch] = std::fmod(m->mPhase[ch], kTwoPi);
        return value;
    }
    // Unsigned wrap-around is part of this generator. The scale maps the signed result to about
    // -1..1, and two low-pass steps then smooth it.
    m->mNoiseSeed[ch] = m->mNoiseSeed[ch] * 196314165u + 907633515u;
    const float noise = static_cast<float>(static_cast<int32_t>(m->mNoiseSeed[ch])) * 4.656613e-10f;
    const float g = std::tan(Clamp((rate * 0.5f + 0.01f) * 30.0f * 3.14159265f / fs, 0.0f, 1.5f));
    const float a = g / (1.0f + g);
    float* s = m->mNoiseState[ch];
    s[0] = Flush(s[0] + a * (noise - s[0]));
    s[1] = Flush(s[1] + a * (s[0] - s[1]));
    return s[1] * 10.0f;
}

float Coefficient(float cutoff, float fs)
{
    const float x = -kTwoPi * cutoff / fs;
    // Third-order series for 1 - exp(x); 520 Hz at a 48000 Hz sample rate gives about 0.066.
    return 1.0f - (1.0f + x * (1.0f + x * (0.5f + x / 6.0f)));
}

} // namespace

float Cutoff(float lfo, float depth)
{
    const float c = BufferMath::SemitoneRatio(2.0f * lfo * depth * 50.0f) * 520.0f;
    return Clamp(c, 10.0f, 16000.0f, 10.0f);
}

void Create(SAnalogDualPhaserModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    for (int ch = 0; ch < 2; ++ch)
    {
        m->mPhase[ch] = 0.0f;
        m->mNoiseState[ch][0] = m->mNoiseState[ch][1] = 0.0f;
        for (float& s : m->mSections[ch])
            s = 0.0f;
        m->mFeedbackValue[ch] = 0.0f;
        m->mCutoff[ch] = 520.0f;
    }
    m->mNoiseSeed[0] = 1000000u;
    m->mNoiseSeed[1] = 2000000u;
    m->mFeedbackFactor = 0.0f;
}

void Process(SAnalogDualPhaserModule* m, const SStereoIO& io)
{
    if (io.mInL == nullptr || io.mInR == nullptr || io.mOutL == nullptr || io.mOutR == nullptr)
    {
        if (m->mGlobals != nullptr)
            m->mGlobals->ReportError(31, 15);
        return;
    }
    const float fs = SampleRateOf(m->mGlobals);
    const float offset = Clamp(ParamF(m, 13), -2.0f, 2.0f, 0.0f) * 3.14159265f;
    float g[2];
    float feedback[2];
    for (int ch = 0; ch < 2; ++ch)
    {
        const int base = ch * 5;
        const float lfo = Lfo(m, ch, Rate(m, base, m->mGlobals), fs, ch == 1 ? offset : 0.0f);
        m->mCutoff[ch] = Cutoff(lfo, Clamp(ParamF(m, base + 1), -1.0f, 1.0f, 0.0f));
        g[ch] = Coefficient(m->mCutoff[ch], fs);
        feedback[ch] = Clamp(ParamF(m, base), -1.0f, 1.0f, 0.0f);
    }
    const bool series = ParamI(m, 11) != 0;
    const float k = Clamp(ParamF(m, 12), 0.0f, 1.0f, 0.0f);
    const float scale = 2.0f * k - 2.0f * k * k + 1.0f;
    for (int n = 0; n < kBlock; ++n)
    {
        const float inL = Finite(io.mInL[n]);
        const float inR = Finite(io.mInR[n]);
        float input[2] = {series ? inL + inR : inL, inR};
        float out[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            if (series && ch == 1)
                input[1] = out[0];
            float* s = m->mSections[ch];
            const float x = input[ch];
            // Feedback enters after the first all-pass. From there e + f, h and h + i are the
            // outputs of the second, third and fourth stages.
            const float e = Section(s[0], g[ch], x) + x - std::tanh(m->mFeedbackValue[ch] * feedback[ch]);
            const float f = Section(s[1], g[ch], e);
            const float g2 = Section(s[2], g[ch], e + f);
            const float h = e + f + g2;
            const float i = Section(s[3], g[ch], h);
            const float j = Section(s[4], g[ch], h + i);
            out[ch] = (h + i + j) * scale;
        }
        // Copying before the feedback update makes both channels feed back the final series
        // output.
        if (series)
            out[0] = out[1];
        // Fades the feedback in from zero after creation: 10 samples bring the factor to about
        // 0.57.
        m->mFeedbackFactor += 0.08f * (1.0f - m->mFeedbackFactor);
        for (int ch = 0; ch < 2; ++ch)
            m->mFeedbackValue[ch] = Flush(out[ch] * m->mFeedbackFactor);
        io.mOutL[n] = out[0];
        io.mOutR[n] = out[1];
    }
}

} // namespace Vantrel::AnalogDualPhaser
