/*
 * Stereo flanger: writes the input plus feedback into a ring and subtracts the delayed read from
 * the dry input. One parabolic LFO moves the delay of both channels alike. Update() turns the
 * parameters into delays, gains and a phase step when they change or after Reset().
 */
#include "AudioFramework/dsp/FlangerModule.h"

#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{

void FlangerModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void FlangerModule::Reset()
{
    valid = 0;
    std::memset(buffer, 0, sizeof buffer);
}

void FlangerModule::Update(float fs)
{
    const float* v = mParams.values;
    // The phase spans 2 units, from -1 to 1, hence the factor 2; the rate runs from 0.01 Hz
    // through 0.32 Hz at 0.5 to 10 Hz.
    increment = static_cast<float>(2.0 * std::pow(10.0, 3.0 * v[kRate] - 2.0) / fs);
    const float f = 2000.0f * v[kDepth] * v[kDepth];
    // In samples: depth 0.5 and delay 0.25 give f = 500, so the sweep runs from 375 to 500.
    baseDelay = f - v[kDelay] * f;
    amplitude = f - baseDelay;
    wetGain = v[kDryWet];
    dryGain = 1.0f - v[kDryWet];
    if (v[kRate] < 0.01f)
    {
        // The LFO stands still at its peak, which holds the delay at f.
        increment = 0.0f;
        phase = 0.0f;
    }
    feedbackGain = v[kFeedback] * 1.9f - 0.95f;
    valid = 1;
}

int32_t FlangerModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                               const ModuleProcessInfo& info)
{
    if (PollParameters(mParams) || valid == 0)
        Update(ClampSampleRate(info.sampleRate));
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    int32_t w = writeIndex;
    float p = phase;
    for (int32_t i = 0; i < n; ++i)
    {
        p = p + increment;
        // The sweep 1 - p * p is 0 at both ends, so the wrap from 1 to -1 makes no jump in the
        // delay.
        if (p > 1.0f)
            p -= 2.0f;
        // A runaway ramp (increments beyond the parameter range) restarts.
        if (!(p >= -1.0f && p <= 1.0f))
            p = 0.0f;
        w = (w - 1) & (kSize - 1);
        buffer[0][w] = last[0] * feedbackGain + in[0][i];
        buffer[1][w] = last[1] * feedbackGain + in[1][i];
        // Limited so that the read never reaches the sample just written.
        const float d = ClampForIndex((1.0f - p * p) * amplitude + baseDelay, 0.0f, 2046.0f);
        const int32_t a = static_cast<int32_t>(d);
        const float f = d - static_cast<float>(a);
        const int32_t j = (w + a) & (kSize - 1);
        const int32_t k = (w + a + 1) & (kSize - 1);
        for (int ch = 0; ch < 2; ++ch)
        {
            last[ch] = buffer[ch][j] + (buffer[ch][k] - buffer[ch][j]) * f;
            out[ch][i] = in[ch][i] * dryGain - wetGain * last[ch];
        }
    }
    phase = p;
    writeIndex = w;
    if (!(std::fabs(last[0]) > 1e-10f))
        last[0] = last[1] = 0.0f;
    return 0;
}

} // namespace Vantrel::dsp
