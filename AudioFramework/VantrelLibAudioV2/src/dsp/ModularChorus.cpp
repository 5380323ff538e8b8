#include "dsp/ModularChorus.h"

#include "dsp/CircuitMath.h"
#include "dsp/CpuClones.h"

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

float ModularChorus::Oscillator(int index, float rate, float sampleRate)
{
    float phase = mPhase[index] + rate * 6.2831855f / sampleRate;
    phase = phase - std::trunc(phase * 0.15915494f) * 6.2831855f;
    if (!std::isfinite(phase))
        phase = 0.0f;
    mPhase[index] = phase;
    return std::sin(phase);
}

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
    const float selector = v[kType];
    const float rate = v[kRate];
    const float* inL = in[0];
    const float* inR = in[1];
    float* outL = out[0];
    float* outR = out[1];
    for (int32_t i = 0; i < info.frameCount; ++i)
    {
        mSmoothed[0] = FlushTiny(mSmoothed[0] + c * (v[kDryWet] - mSmoothed[0]));
        mSmoothed[1] = FlushTiny(mSmoothed[1] + c * (v[kAmount] - mSmoothed[1]));
        mSmoothed[2] = FlushTiny(mSmoothed[2] + c * (v[kStereoWidth] - mSmoothed[2]));
        mSmoothed[3] = FlushTiny(mSmoothed[3] + c * (v[kDelay] - mSmoothed[3]));

        const float stereo = Oscillator(3, v[kStereoRate], fs);
        const float w = mSmoothed[2] * 0.05f;
        const float offsetL = (1.0f + stereo) * w;
        const float offsetR = (1.0f - stereo) * w;

        const float xl = inL[i];
        const float xr = inR[i];
        mLeft.Push(xl);
        mRight.Push(xr);

        const float amount = mSmoothed[1];
        const float delay = mSmoothed[3];
        float m = table.Lookup(Oscillator(0, rate, fs) * amount);
        float wetL = mLeft.Read(delay * m + offsetL, fs);
        float wetR = mRight.Read(delay * m + offsetR, fs);
        if (selector != 0.0f)
        {
            m = table.Lookup(Oscillator(1, rate * 0.70710677f, fs) * amount);
            wetL += mLeft.Read(delay * m + offsetL, fs);
            wetR += mRight.Read(delay * m + offsetR, fs);
            if (selector != 1.0f)
            {
                m = table.Lookup(Oscillator(2, rate * 0.35355338f, fs) * amount);
                wetL += mLeft.Read(delay * m + offsetL, fs);
                wetR += mRight.Read(delay * m + offsetR, fs);
            }
        }
        const float dw = mSmoothed[0];
        outL[i] = (1.0f - dw) * xl + dw * wetL;
        outR[i] = (1.0f - dw) * xr + dw * wetR;
    }
    return 0;
}

} // namespace Vantrel::dsp
