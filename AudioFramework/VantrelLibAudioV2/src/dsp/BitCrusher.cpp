/*
 * Thins a stereo signal in time and in level. Process passes both channels through a one-pole
 * high-pass, follows the result with straight ramps re-aimed once per period, and rounds the ramps
 * to a grid of levels. Update refreshes grid and period at the start of each block, while
 * SetSampleRate derives the filter and clears the running state.
 */
#include "AudioFramework/dsp/BitCrusher.h"

#include <cmath>

namespace Vantrel::dsp
{

void BitCrusher::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
}

void BitCrusher::Reset()
{
    hpState[0] = hpState[1] = 0.0f;
    counter = 0.0f;
    value[0] = value[1] = 0.0f;
    slope[0] = slope[1] = 0.0f;
}

void BitCrusher::SetSampleRate(float rate)
{
    const float fs = ClampSampleRate(rate);
    constexpr float kTwoPi = 6.2831855f;
    hpGain = fs / (fs + kTwoPi);
    hpCoef = (kTwoPi - fs) / (fs + kTwoPi);
    Reset();
}

void BitCrusher::Update()
{
    PollParameters(mParams);
    const float levels = std::exp2(1.0f + 7.0f * mParams.values[0]);
    halfLevels = levels * 0.5f;
    step0 = 1.0f / levels;
    step = 2.0f / levels;
    float p = 1.0f + 79.0f * mParams.values[1];
    // The negated test also turns NaN into 1.
    if (!(p >= 1.0f))
        p = 1.0f;
    period = p;
    invPeriod = 1.0f / p;
}

int32_t BitCrusher::Process(float* const* in, int32_t, float* const* out, int32_t,
                            const ModuleProcessInfo& info)
{
    Update();
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    for (int32_t i = 0; i < n; ++i)
    {
        float y[2];
        for (int c = 0; c < 2; ++c)
        {
            const float d = hpGain * in[c][i];
            y[c] = hpState[c] + d;
            hpState[c] = -(hpCoef * y[c] + d);
        }
        counter += 1.0f;
        // A count left far behind by an out-of-range period restarts.
        if (counter > 1024.0f * period)
            counter = period;
        if (counter > period)
        {
            while (counter > period)
                counter -= period;
            // At a period of 1 the slope covers the whole distance, so value lands on y, within -1
            // to 1.
            for (int c = 0; c < 2; ++c)
                slope[c] = (y[c] - value[c]) * invPeriod;
        }
        for (int c = 0; c < 2; ++c)
        {
            float v = value[c] + slope[c];
            v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
            value[c] = v;
            float q;
            // The grid has no level at zero, so silence would otherwise become step0. With two
            // levels, 0.3 gives 0.5 + 1 * trunc(0.3) = 0.5.
            if (v > -kDeadZone && v < kDeadZone)
                q = 0.0f;
            else if (v > 0.0f)
                q = step0 + step * std::trunc(halfLevels * v);
            else
                q = -(step0 + step * std::trunc(-halfLevels * v));
            out[c][i] = q < -1.0f ? -1.0f : (q > 1.0f ? 1.0f : q);
        }
    }
    return 0;
}

} // namespace Vantrel::dsp
