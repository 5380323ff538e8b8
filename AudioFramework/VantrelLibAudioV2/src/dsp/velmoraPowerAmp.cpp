#include "dsp/velmoraPowerAmp.h"

#include "dsp/CircuitMath.h"

namespace Vantrel::dsp
{

velmoraPowerAmp::velmoraPowerAmp()
{
    mParams.Clear();
    SetSampleRate(44100.0f);
}

int32_t velmoraPowerAmp::BindParameter(const char* name, int32_t index, float* source)
{
    return BindParameterByName(mParams, kParamNames, name, source, index);
}

void velmoraPowerAmp::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    // Bilinear high-pass with K = fs (a 5 Hz corner at the design rate).
    mGain = fs / (fs + 31.415928f);
    mCoef = (31.415928f - fs) / (31.415928f + fs);
    mParams.sources[0] = &mParams.values[0];
    mParams.channels[0] = 0;
    Reset();
}

void velmoraPowerAmp::Reset()
{
    mState[0] = mState[1] = 0.0f;
}

float velmoraPowerAmp::Saturate(float u)
{
    return SoftClip(u);
}

int32_t velmoraPowerAmp::Process(float* const* in, float* const* out, const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    for (int c = 0; c < 2; ++c)
    {
        const float* x = in[c];
        float* y = out[c];
        float s = mState[c];
        for (int32_t i = 0; i < info.frameCount; ++i)
        {
            const float d = mGain * x[i];
            const float v = s + d;
            s = FlushTiny(-(mCoef * v + d));
            y[i] = SoftClip(7.0f * v) / 7.0f;
        }
        mState[c] = s;
    }
    return 0;
}

void velmoraPowerAmp::Init(int32_t)
{
    mInitialised = 1;
    for (int k = 0; k < kParamCount; ++k)
    {
        mParams.values[k] = 0.0f;
        mParams.sources[k] = &mParams.values[k];
        mParams.channels[k] = k;
    }
    Reset();
}

} // namespace Vantrel::dsp
