/*
 * Final stage for a stereo signal: smoothed volume and DC removal, then an optional compressor and
 * an optional tanh limiter, both working in place on the output. Each stage runs over the whole
 * block before the next one starts, so the order decides what the later ones see.
 */
#include "AudioFramework/dsp/SynthOutputModule.h"

#include <cmath>

namespace Vantrel::dsp
{

namespace
{
constexpr float kTiny = 1e-25f;
}

void SynthOutputModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void SynthOutputModule::Reset()
{
    volume = 0.0f;
    xPrevL = yL = xPrevR = yR = 0.0f;
    detector = 0.0f;
    gainChange = 0.0f;
    valid = 0;
}

int32_t SynthOutputModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                                   const ModuleProcessInfo& info)
{
    PollParameters(mParams);
    valid = 1;
    const float fs = ClampSampleRate(info.sampleRate);
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    const float target = mParams.values[0];
    // Pole of a DC-blocking high-pass with its corner near 20 Hz, since 126 is about 2 pi * 20; at
    // 48000 r is 0.997375.
    const float r = 1.0f - 126.0f / fs;
    for (int32_t i = 0; i < n; ++i)
    {
        // Starts from 0 after Reset, so the sound fades in.
        volume = volume + (target - volume) * 0.001f;
        const float l = in[0][i];
        const float rr = in[1][i];
        // Adding and subtracting kTiny rounds far smaller values to 0 and leaves ordinary ones
        // alone. Compiler options that let such pairs cancel would lose this.
        yL = ((r * yL + kTiny) - kTiny + (l - xPrevL) + kTiny) - kTiny;
        xPrevL = l;
        yR = ((r * yR + kTiny) - kTiny + (rr - xPrevR) + kTiny) - kTiny;
        xPrevR = rr;
        out[0][i] = yL * volume;
        out[1][i] = yR * volume;
    }
    if (mParams.values[1] > 0.0f)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            const float l2 = (out[0][i] * out[0][i] + kTiny) - kTiny;
            const float r2 = (out[1][i] * out[1][i] + kTiny) - kTiny;
            // The louder channel drives one common gain, which keeps the stereo balance.
            const float p = std::sqrt(l2 > r2 ? l2 : r2);
            // Silence gets a finite floor, because the logarithm of 0 would leave the detector at
            // minus infinity for good.
            const float e = p <= 0.0f ? -140.0f : 20.0f * std::log10(p);
            detector = e > detector ? detector + (e - detector) * 0.05f : detector + (e - detector) * 0.001f;
            if (detector + 12.0f > 0.0f)
            {
                const float x = detector + 12.0f;
                // Gain change in dB that bends the excess x over -12 dB toward a ceiling of 6: an
                // excess of 12 becomes about 5.2, so t is about -6.8.
                const float t = (1.0f - std::exp(-x / 6.0f)) * 6.0f - x;
                gainChange = gainChange > t ? gainChange + (t - gainChange) * 0.7f
                                            : gainChange + (t - gainChange) * 0.05f;
                const float g = std::exp(gainChange * 0.05f * 2.3025851f);
                out[0][i] *= g;
                out[1][i] *= g;
            }
        }
    }
    if (mParams.values[2] > 0.0f)
        for (int32_t i = 0; i < n; ++i)
        {
            out[0][i] = std::tanh(out[0][i]);
            out[1][i] = std::tanh(out[1][i]);
        }
    return 0;
}

} // namespace Vantrel::dsp
