/*
 * Stereo delay with filtered, limited feedback and a read head moved by an LFO. For each sample
 * Process() reads both rings, adds the feedback to the input, passes the sum through the tone
 * filter and a peak limiter and writes it back, while the output mixes the dry input with the
 * delayed signal. Init() has to size the rings first; without it, or after Destroy(), Process()
 * returns and leaves the output untouched.
 */
#include "AudioFramework/dsp/DubDelayModule.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

void DubDelayModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    lastIndex = kLastIndex;
    for (auto& b : buffer)
    {
        b.clear();
        b.resize(static_cast<std::size_t>(kLastIndex) + 2, 0.0f);
    }
    valid = 0;
}

void DubDelayModule::Reset()
{
    valid = 0;
    for (auto& b : buffer)
        std::fill(b.begin(), b.end(), 0.0f);
}

void DubDelayModule::Destroy()
{
    for (auto& b : buffer)
    {
        b.clear();
        b.shrink_to_fit();
    }
}

void DubDelayModule::Derive(float fs)
{
    float* v = mParams.values;
    // Below the centre the feedback is low-passed, at t = -1 with a corner of 158 Hz; above it up
    // to half of the low band is subtracted, at t = 1 below about 2.1 kHz. At t = 0 the signal
    // passes unchanged.
    const float t = (v[kFbTone] - 0.5f) * 2.0f;
    float u;
    if (t >= 0.0f)
    {
        highMix = 1.0f;
        lowMix = -0.5f * t;
        u = 0.25f * t;
    }
    else
    {
        highMix = 1.0f + t;
        lowMix = -t;
        u = 0.5f * (1.0f + t);
    }
    v[kFbTone] = std::exp(std::pow(10.0f, u * 4.5f + 2.2f) * -6.2831855f / fs);
    // After a peak of 2 the limiter's envelope is back at 1 in about 2310 samples with 0.9997, in
    // 4 with 0.8.
    release = (v[kFeedback] - 0.5f) * 2.0f > 0.0f ? 0.9997f : 0.8f;
    v[kFeedback] = std::fabs(v[kFeedback]);
    v[kLfoRate] = v[kLfoRate] * 9.5f + 0.5f;
    v[kDelayTime] = v[kDelayTime] * 0.988f + 0.012f;
    valid = 1;
}

int32_t DubDelayModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                                const ModuleProcessInfo& info)
{
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    if (buffer[0].size() != static_cast<std::size_t>(kLastIndex) + 2 ||
        buffer[1].size() != static_cast<std::size_t>(kLastIndex) + 2)
        return 0;
    const float fs = ClampSampleRate(info.sampleRate);
    if (PollParameters(mParams) || valid == 0)
        Derive(fs);
    const float* v = mParams.values;
    const float D = v[kDelayTime] * fs;
    // The head's target swings between D - 2M and D, so the LFO only shortens the delay: with D =
    // 48000 and full depth, down to 43296.
    const float M = v[kLfoDepth] * 0.049f * D;
    const float wet = v[kDryWet];
    const float dry = 1.0f - wet;
    // The phase advances once per 100 samples, hence 2 pi times 100.
    const float inc = v[kLfoRate] * 628.31854f / fs;
    const float coef = v[kFbTone];
    const float fb = v[kFeedback];
    float c[2] = {position[0], position[1]};
    float step[2] = {0.0f, 0.0f};
    int32_t countdown = 0;
    float* buf[2] = {buffer[0].data(), buffer[1].data()};
    int32_t w = writeIndex;
    for (int32_t i = 0; i < n; ++i)
    {
        if (countdown == 0)
        {
            const float s = static_cast<float>(std::sin(static_cast<double>(phase)));
            // The head stays inside the buffer whatever the parameters say.
            const float T = ClampForIndex(D - M - s * M, 0.0f, static_cast<float>(kLastIndex - 1));
            for (int ch = 0; ch < 2; ++ch)
            {
                // Smoothed twice: the goal covers 1 % of the way to T per update, and the head
                // then walks there in 100 equal steps, so a new delay time bends the pitch instead
                // of clicking.
                c[ch] = c[ch] + 0.01f * (T - c[ch]);
                step[ch] = (c[ch] - position[ch]) * 0.01f;
            }
            phase = phase + inc;
            if (phase > 6.2831855f)
                phase -= 6.2831855f;
            if (!(std::fabs(phase) < 1.0e6f))
                phase = 0.0f;
            countdown = 100;
        }
        // The ring is filled downwards, so w + p holds the sample written p frames ago.
        w = w == 0 ? kLastIndex : w - 1;
        float delayed[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            float p = position[ch] + step[ch];
            p = ClampForIndex(p, 0.0f, static_cast<float>(kLastIndex - 1));
            position[ch] = p;
            const int32_t ip = static_cast<int32_t>(p);
            const float f = p - static_cast<float>(ip);
            int32_t k = ip + w;
            if (k > kLastIndex)
                k -= kLastIndex + 1;
            const int32_t k2 = k == kLastIndex ? 0 : k + 1;
            delayed[ch] = buf[ch][k] + (buf[ch][k2] - buf[ch][k]) * f;
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = fb * delayed[ch] + in[ch][i];
            tone[ch] = (tone[ch] - x) * coef + x;
            float y = highMix * x + lowMix * tone[ch];
            // The envelope is at least |y|, so the stored sample stays within -1..1 and the
            // feedback cannot build up.
            envelope[ch] = std::max(std::fabs(y), envelope[ch] * release);
            if (envelope[ch] > 1.0f)
                y = y / envelope[ch];
            buf[ch][w] = y;
        }
        out[0][i] = dry * in[0][i] + wet * delayed[0];
        out[1][i] = dry * in[1][i] + wet * delayed[1];
        --countdown;
    }
    writeIndex = w;
    for (int ch = 0; ch < 2; ++ch)
        if (std::fabs(tone[ch]) < 1e-10f)
        {
            tone[ch] = 0.0f;
            envelope[ch] = 0.0f;
        }
    return 0;
}

} // namespace Vantrel::dsp
