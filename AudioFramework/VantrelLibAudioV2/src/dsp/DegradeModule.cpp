/*
 * Lo-fi effect that sums both inputs to mono, holds and quantises the sum, bends and clips it,
 * then smooths it with eight one-pole low-pass stages. UpdateCoefficients derives the settings
 * when parameters or sample rate change, and Process carries the signal state from block to block
 * in b. Reset clears valid, which makes the next Process derive the settings again before using
 * them.
 */
#include "AudioFramework/dsp/DegradeModule.h"

#include <cmath>

namespace Vantrel::dsp
{

void DegradeModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void DegradeModule::Reset()
{
    for (float& v : b)
        v = 0.0f;
    frameAccumulator = 0;
    valid = 0;
}

float DegradeModule::PostFilterPole(float hz, float fs)
{
    const float arg = 0.647f * hz / fs;
    // Solves a quadratic whose two roots multiply to 1 and takes the smaller, so the pole stays
    // below 1. 200 Hz at 48000 Hz gives about 0.94.
    const float k = static_cast<float>(2.0 - 1.9960020780563354 * std::cos(static_cast<double>(arg)));
    const double kd = k;
    return static_cast<float>((std::sqrt(kd * kd - 1.598338e-5) - kd) / -0.003997921943664551);
}

void DegradeModule::UpdateCoefficients(float fs)
{
    const float* v = mParams.values;
    lastRate = fs;
    const float p2 = v[kRate] * 0.5f;
    float distance;
    if (p2 > 0.5f)
    {
        // In mode 1 the input is summed over the hold period; in mode 0 the latest sample replaces
        // the previous one.
        holdMode = 1.0f;
        distance = p2 - 0.5f;
    }
    else
    {
        holdMode = 0.0f;
        distance = 0.5f - p2;
    }
    clip = static_cast<float>(std::pow(10.0, 1.5 * v[kClip] - 1.5));
    const float hz = static_cast<float>(std::pow(10.0, 2.0 * v[kPostFilt] + 2.30104));
    fo = PostFilterPole(hz, fs);
    const float one = 1.0f - fo;
    // Cancels the DC gain of four cascaded poles, 1 / (1 - fo)^4. Process applies it twice, once
    // per group of four.
    fi = one * one * one * one;
    // Limited before conversion so that any distance gives a valid count.
    const double hold = std::trunc(static_cast<double>(fs) * std::exp(18.0 * distance) / 44100.0);
    // The negated test turns NaN into 1 too. At 44100 Hz a distance of 0.25 holds for 90 samples.
    holdLength = !(hold >= 1.0) ? 1 : (hold > 1.0e8 ? 100000000 : static_cast<int32_t>(hold));
    const int32_t bits = static_cast<int32_t>(ClampForIndex(12.0f * v[kBits], 0.0f, 12.0f));
    // 4 to 16384 levels; kBits = 0.5 gives 1 << 8 = 256.
    levels = 1 << (bits + 2);
    const float L = static_cast<float>(levels);
    quantStep = 1.0f / (2.0f * L);
    // Dividing by the hold length turns the sum into an average. The minus sign is undone by -b9
    // at the output.
    preGain = p2 > 0.5f ? -L / static_cast<float>(holdLength) : -L;
    // Process tests for equality with holdLength, so a counter left above a shortened length would
    // never trigger a capture.
    counter = 1;
    savedCounter = 1;
    frameAccumulator = 0;
    outGain = static_cast<float>(std::pow(10.0, 2.0 * v[kLevel] - 1.0));
    if (v[kNonLin] > 0.5f)
        negExponent = posExponent = static_cast<float>(std::pow(10.0, 0.3 * (0.5 - v[kNonLin])));
    else
    {
        negExponent = static_cast<float>(std::pow(10.0, 0.3 * (v[kNonLin] - 0.5)));
        posExponent = 1.0f;
    }
    valid = 1;
}

int32_t DegradeModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                               const ModuleProcessInfo& info)
{
    const float fs = ClampSampleRate(info.sampleRate);
    if (valid == 0)
        UpdateCoefficients(fs);
    else if (PollParameters(mParams) || fs != lastRate)
        UpdateCoefficients(fs);
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;

    frameAccumulator += n;
    // Changes the hold phase only after a block that ended silent, since other blocks store the
    // same value in both counters.
    if (frameAccumulator >= holdLength)
    {
        counter = savedCounter;
        frameAccumulator = 0;
    }
    int32_t t = counter;
    float b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3], b4 = b[4], b5 = b[5], b6 = b[6], b7 = b[7], b8 = b[8],
          b9 = b[9];
    for (int32_t i = 0; i < n; ++i)
    {
        b0 = b0 * holdMode + (in[0][i] + in[1][i]);
        if (t == holdLength)
        {
            // Limited before the integer truncation so that no input overflows it.
            const float scaled = ClampForIndex(b0 * preGain, -1.0e9f, 1.0e9f);
            // The cast drops the fraction and quantStep also halves the two-channel sum: 0.5 on
            // both inputs at 256 levels gives -256 / 512 = -0.5.
            const float q = static_cast<float>(static_cast<int64_t>(scaled)) * quantStep;
            if (q > 0.0f)
            {
                b5 = static_cast<float>(std::pow(static_cast<double>(q), static_cast<double>(posExponent)));
                if (b5 > clip)
                    b5 = clip;
            }
            else
            {
                b5 = -static_cast<float>(std::pow(static_cast<double>(-q), static_cast<double>(negExponent)));
                if (b5 < -clip)
                    b5 = -clip;
            }
            b0 = 0.0f;
            t = 0;
        }
        b1 = b1 * fo + b5 * outGain * fi;
        b2 = b2 * fo + b1;
        b3 = b3 * fo + b2;
        b4 = b4 * fo + b3;
        b6 = b6 * fo + fi * b4;
        b7 = b7 * fo + b6;
        b8 = b8 * fo + b7;
        b9 = b9 * fo + b8;
        out[0][i] = -b9;
        out[1][i] = -b9;
        t = t + 1;
    }
    counter = t;
    // Clearing the whole state once the first stage has faded also drops the held value and any
    // partial sum. savedCounter keeps its earlier phase.
    if (std::fabs(b1) < 1e-10f)
    {
        for (float& v : b)
            v = 0.0f;
    }
    else
    {
        const float s[10] = {b0, b1, b2, b3, b4, b5, b6, b7, b8, b9};
        for (int k = 0; k < 10; ++k)
            b[k] = s[k];
        savedCounter = counter;
    }
    return 0;
}

} // namespace Vantrel::dsp
