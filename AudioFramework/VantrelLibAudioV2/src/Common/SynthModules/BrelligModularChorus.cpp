/*
 * Writes each input channel into its own delay line and sums one to three modulated reads of it as
 * the output, with no dry signal added. Each voice has a sine oscillator that scales the delay
 * time through an exponential table, and a fourth oscillator shifts left and right in opposite
 * directions. Create sets up the delay lines that Process uses and Release frees.
 */
#include "AudioFramework/Common/SynthModules/BrelligModularChorus.h"

namespace Vantrel::BrelligModularChorus
{

using namespace KindCommon;

namespace
{

struct SChorusTable
{
    float mValues[8192];
    SChorusTable()
    {
        // Entries run from 4^-1 = 0.25 at index 0 to 4^1 = 4 at index 8191.
        for (int k = 0; k < 8192; ++k)
            mValues[k] = static_cast<float>(std::pow(4.0, k / 4095.5 - 1.0));
    }
};

const SChorusTable& Table()
{
    static const SChorusTable table;
    return table;
}

float Step(SChorusOscillator& o, float period, float rate)
{
    o.mPhase = o.mPhase + period * 6.2831855f * rate;
    // 0.15915494 is 1 / (2 pi). Removing whole turns keeps the phase small, so float precision
    // holds over long runs.
    o.mPhase = o.mPhase - std::trunc(o.mPhase * 0.15915494f) * 6.2831855f;
    o.mSine = std::sin(o.mPhase);
    return o.mSine;
}

} // namespace

float TableLookup(float u)
{
    const float* t = Table().mValues;
    u = Clamp(u, -1.0f, 1.0f, 0.0f);
    // An input of 0 lands on 4095.5, halfway between entries 4095 and 4096, and interpolates to
    // about 1, which leaves the delay unscaled.
    const float x = (u + 1.0f) * 4095.5f;
    const int k0 = static_cast<int>(std::floor(x));
    const int k1 = static_cast<int>(std::ceil(x));
    const float f = x - static_cast<float>(k0);
    return (1.0f - f) * t[k0] + f * t[k1 > 8191 ? 8191 : k1];
}

void Create(SBrelligModularChorusModule* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    // Builds the table now, so that the first Process call does not have to make 8192 pow calls.
    Table();
    // A retrigger stops here so that the delay lines are not initialised a second time.
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    m->mLevel = m->mAmount = m->mWidth = m->mDelay = 0.0f;
    // One-pole smoothing with a time constant of 1 ms; about 0.0206 at 48000 Hz.
    m->mCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (0.001 * SampleRateOf(globals))));
    m->mLeft.Init(3, globals, 1.0f);
    m->mRight.Init(3, globals, 1.0f);
    for (SChorusOscillator& o : m->mOscillators)
        o = SChorusOscillator{0.0f, 0.0f, globals};
}

void Release(SBrelligModularChorusModule* m)
{
    m->mLeft.Free();
    m->mRight.Free();
}

void Process(SBrelligModularChorusModule* m, const SStereoIO& io)
{
    const int32_t selector = ParamI(m, 0);
    const float rate = Clamp(ParamF(m, 1), 0.0f, 100.0f, 0.0f);
    const float amount = Clamp(ParamF(m, 2), -1000.0f, 1000.0f, 0.0f);
    const float stereoRate = Clamp(ParamF(m, 3), 0.0f, 100.0f, 0.0f);
    const float width = Clamp(ParamF(m, 4), 0.0f, 10.0f, 0.0f);
    const float delay = Clamp(ParamF(m, 5), 0.0f, 1.0f, 0.0f);
    const float level = Clamp(ParamF(m, 6), 0.0f, 16.0f, 0.0f);
    const float period = 1.0f / SampleRateOf(m->mGlobals);
    const float c = m->mCoefficient;
    for (int n = 0; n < kBlock; ++n)
    {
        m->mLevel += c * (level - m->mLevel);
        m->mAmount += c * (amount - m->mAmount);
        m->mWidth += c * (width - m->mWidth);
        m->mDelay += c * (delay - m->mDelay);
        const float stereo = Step(m->mOscillators[3], period, stereoRate);
        const float w = m->mWidth * 0.05f;
        // With the sine in -1..1, both offsets stay between 0 and 2 * w, so they never shorten the
        // delay.
        const float offsetL = (1.0f + stereo) * w;
        const float offsetR = (1.0f - stereo) * w;
        m->mLeft.Write(Finite(io.mInL[n]));
        m->mRight.Write(Finite(io.mInR[n]));

        static constexpr float kRateScale[3] = {1.0f, 0.70710677f, 0.35355338f};
        const int voices = selector == 0 ? 1 : (selector == 1 ? 2 : 3);
        float wetL = 0.0f;
        float wetR = 0.0f;
        for (int v = 0; v < voices; ++v)
        {
            const float s = Step(m->mOscillators[v], period, rate * kRateScale[v]);
            const float mod = TableLookup(s * m->mAmount);
            wetL += m->mLeft.Read(m->mDelay * mod + offsetL);
            wetR += m->mRight.Read(m->mDelay * mod + offsetR);
        }
        io.mOutL[n] = wetL * m->mLevel;
        io.mOutR[n] = wetR * m->mLevel;
    }
}

} // namespace Vantrel::BrelligModularChorus
