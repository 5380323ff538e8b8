#include "dsp/ModularChorus.h"

#include "dsp/CircuitMath.h"
#include "dsp/CpuClones.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

ChorusModulationTable::ChorusModulationTable()
{
    const double step = 1.0 / 4095.5;
    for (int k = 0; k < kSize; ++k)
        mTable[k] = static_cast<float>(std::pow(4.0, static_cast<double>(k) * step - 1.0));
}

const ChorusModulationTable& ChorusModulationTable::Get()
{
    static const ChorusModulationTable table;
    return table;
}

float ChorusModulationTable::Lookup(float u) const
{
    if (!(u >= -1.0f))
        u = std::isnan(u) ? 0.0f : -1.0f;
    else if (u > 1.0f)
        u = 1.0f;
    const float x = (u + 1.0f) * 4095.5f;
    const float k0 = std::floor(x);
    const float k1 = std::ceil(x);
    const float r = x - k0;
    return (1.0f - r) * mTable[static_cast<int>(k0)] + r * mTable[static_cast<int>(k1)];
}

ModularChorus::ModularChorus() : mSourceAccess(mParams.sources), mChannelAccess(mParams.channels)
{
    mParams.Clear();
}

void ModularChorus::Init(int32_t)
{
    mParams.Clear();
    Reset();
}

void ModularChorus::Reset()
{
    mLeft.Init(InterpolatedDelayLine::kQuadratic, 1.0f);
    mRight.Init(InterpolatedDelayLine::kQuadratic, 1.0f);
    ChorusModulationTable::Get();
    mSmoothed[0] = 0.0f;
}

int32_t ModularChorus::BindParameter(const char* name, float* source, int32_t channel)
{
    const int k = FindParameterIndex(kParamNames, kParamCount, name);
    if (k < 0)
        return kBindUnknownName;
    mSourceAccess[k] = source;
    mChannelAccess[k] = channel;
    return kBindOk;
}

int ModularChorus::VoiceCount() const
{
    const float selector = mParams.values[kType];
    if (selector == 0.0f)
        return 1;
    return selector == 1.0f ? 2 : 3;
}

void ModularChorus::UpdateParameters(float sampleRate)
{
    if (!PollParameters(mParams))
        return;
    static constexpr float kFactor[kParamCount] = {2.0f, 1.0f, 0.4f, 0.025f, 1.0f, 1.5f, 1.0f};
    for (int k = 0; k < kParamCount; ++k)
        if (mParams.sources[k] != nullptr)
            mParams.values[k] = *mParams.sources[k] * kFactor[k];
    mCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (0.02 * static_cast<double>(sampleRate))));
}

namespace
{

// One step of an oscillator's phase, wrapped to one turn.
inline float AdvancePhase(float phase, float step)
{
    phase = phase + step;
    phase = phase - std::trunc(phase * 0.15915494f) * 6.2831855f;
    return std::isfinite(phase) ? phase : 0.0f;
}

} // namespace

CORVANA_AVX2_CLONES int32_t ModularChorus::Process(float* const* in, int32_t, float* const* out, int32_t,
                                                   const ModuleProcessInfo& info)
{
    const float fs = ClampSampleRate(info.sampleRate);
    UpdateParameters(fs);
    if (mLeft.Length() == 0)
        return 0; // lines not sized yet: Init has not run
    const ChorusModulationTable& table = ChorusModulationTable::Get();
    const float* v = mParams.values;
    const float c = mCoefficient;
    const float rate = v[kRate];
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    // The oscillators do not depend on the signal: each runs over a stretch
    // of frames first, so that the sine calls do not spill the main loop's
    // values on every sample. The smoothed controls stay in locals, where the
    // line writes cannot force them back to memory.
    constexpr int32_t kStretch = 64;
    alignas(16) float waves[4][kStretch];
    const int voices = VoiceCount();
    const bool quadratic = mLeft.InterpolationKind() == InterpolatedDelayLine::kQuadratic &&
                           mRight.InterpolationKind() == InterpolatedDelayLine::kQuadratic;
    const float rates[3] = {rate, rate * 0.70710677f, rate * 0.35355338f};
    const float dryWetTarget = v[kDryWet], amountTarget = v[kAmount], widthTarget = v[kStereoWidth],
                delayTarget = v[kDelay];
    float dryWet = mSmoothed[0], amount = mSmoothed[1], width = mSmoothed[2], delay = mSmoothed[3];
    for (int32_t start = 0; start < info.frameCount; start += kStretch)
    {
        const int32_t frames = std::min(kStretch, info.frameCount - start);
        // All oscillators in one loop, their phases in locals: the phase
        // recursions of the oscillators overlap, and the sine calls cannot
        // force them through memory.
        float phase[4] = {mPhase[0], mPhase[1], mPhase[2], mPhase[3]};
        const float steps[4] = {rates[0] * 6.2831855f / fs, rates[1] * 6.2831855f / fs,
                                rates[2] * 6.2831855f / fs, v[kStereoRate] * 6.2831855f / fs};
        for (int32_t k = 0; k < frames; ++k)
        {
            phase[3] = AdvancePhase(phase[3], steps[3]);
            waves[3][k] = std::sin(phase[3]);
            for (int o = 0; o < voices; ++o)
            {
                phase[o] = AdvancePhase(phase[o], steps[o]);
                waves[o][k] = std::sin(phase[o]);
            }
        }
        for (int o = 0; o < 4; ++o)
            mPhase[o] = phase[o];

        for (int32_t k = 0; k < frames; ++k)
        {
            const int32_t i = start + k;
            dryWet = FlushTiny(dryWet + c * (dryWetTarget - dryWet));
            amount = FlushTiny(amount + c * (amountTarget - amount));
            width = FlushTiny(width + c * (widthTarget - width));
            delay = FlushTiny(delay + c * (delayTarget - delay));

            const float stereo = waves[3][k];
            const float w = width * 0.05f;
            const float offsetL = (1.0f + stereo) * w;
            const float offsetR = (1.0f - stereo) * w;

            const float xl = inL[i];
            const float xr = inR[i];
            mLeft.Push(xl);
            mRight.Push(xr);

            float wetL = 0.0f, wetR = 0.0f;
            for (int o = 0; o < voices; ++o)
            {
                const float m = table.Lookup(waves[o][k] * amount);
                float l, r;
                if (quadratic)
                {
                    InterpolatedDelayLine::ReadQuadraticPair(mLeft, delay * m + offsetL, mRight, delay * m + offsetR,
                                                             fs, l, r);
                }
                else
                {
                    l = mLeft.Read(delay * m + offsetL, fs);
                    r = mRight.Read(delay * m + offsetR, fs);
                }
                wetL = o == 0 ? l : wetL + l;
                wetR = o == 0 ? r : wetR + r;
            }
            outL[i] = (1.0f - dryWet) * xl + dryWet * wetL;
            outR[i] = (1.0f - dryWet) * xr + dryWet * wetR;
        }
    }
    mSmoothed[0] = dryWet;
    mSmoothed[1] = amount;
    mSmoothed[2] = width;
    mSmoothed[3] = delay;
    return 0;
}

} // namespace Vantrel::dsp
