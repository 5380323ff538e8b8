/*
 * Limits a stereo signal through one envelope that follows the louder channel, so both channels
 * get the same gain and keep their balance. Each frame's level goes through a soft-knee curve in
 * decibels, and the difference becomes the gain.
 */
#include "AudioFramework/dsp/Limiter.h"

#include <cmath>

namespace Vantrel::dsp
{

void Limiter::SetSampleRate(float rate)
{
    negInverseRate = -1.0f / ClampSampleRate(rate);
    envelope = 0.0f;
}

int32_t Limiter::Process(float* const* in, int32_t, float* const* out, int32_t, const ModuleProcessInfo& info)
{
    PollParameters();
    const float* v = mParams.values;
    // Maps a control of 0 to 1 onto about 0.01 to 1.5 seconds.
    const float releaseSeconds = std::exp(v[kRelease] * 2.8403919f) * 0.09241758f - 0.082417585f;
    const float c = std::exp(negInverseRate / releaseSeconds);
    const float inputGain = v[kGain] * 70.0f - 20.0f;
    const float kneeWidth = std::fmax(0.001f, v[kKnee]) * 12.0f;
    const float outputLevel = v[kLevel] * 75.0f - 75.0f;
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    float x = 0.0f, y = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float l = in[0][i];
        const float r = in[1][i];
        const float p = std::fmax(std::fabs(l), std::fabs(r));
        // Rises are followed at once; only falls are smoothed.
        envelope = p >= envelope ? p : p + (envelope - p) * c;
        const float e = 8.685889f * std::log(std::fmax(1e-6f, envelope));
        x = inputGain + e;
        // The knee's parabola meets both straight parts: 0 at kneeWidth, -kneeWidth at -kneeWidth.
        if (x >= kneeWidth)
            y = 0.0f;
        else if (x <= -kneeWidth)
            y = x;
        else
            y = (-0.25f / kneeWidth * x + 0.5f) * x - 0.25f * kneeWidth;
        const float db = outputLevel + y - e;
        const float g = std::exp(db * 0.115129255f);
        out[0][i] = l * g;
        out[1][i] = r * g;
    }
    const float reduction = n > 0 ? ClampForIndex(x - y, 0.0f, 60.0f) : 0.0f;
    mParams.values[kGainReduction] = reduction * 0.016666668f;
    return 0;
}

} // namespace Vantrel::dsp
