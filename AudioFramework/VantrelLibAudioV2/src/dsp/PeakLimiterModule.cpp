/*
 * Stereo limiter that applies one shared gain to both channels, followed by a trim.
 * UpdateCoefficients turns the controls into per-sample factors, Process tracks the gain in a soft
 * or a hard mode, and ReductionOf converts the block's final gain into a meter value. The gain
 * carries over between blocks until Reset returns it to 1.
 */
#include "AudioFramework/dsp/PeakLimiterModule.h"

#include <cmath>
#include <cstring>

namespace Vantrel::dsp
{

void PeakLimiterModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void PeakLimiterModule::Reset()
{
    gain = 1.0f;
    // Makes the next Process recompute the coefficients even if no parameter changed.
    valid = 0;
}

void PeakLimiterModule::UpdateCoefficients()
{
    const float* v = mParams.values;
    kneeInUse = v[kKnee];
    // The factor differs by mode: in soft mode it multiplies the level and falls from 10 to 0.1 as
    // the control rises, in hard mode it is a ceiling rising from 0.01 to 1.
    thresholdFactor = v[kKnee] > 0.5f ? static_cast<float>(std::pow(10.0, 1.0 - 2.0 * v[kThreshold]))
                                      : static_cast<float>(std::pow(10.0, 2.0 * v[kThreshold] - 2.0));
    trimGain = static_cast<float>(std::pow(10.0, 2.0 * v[kTrim] - 1.0));
    attackCoef = static_cast<float>(std::pow(10.0, -2.0 * v[kAttack]));
    releaseCoef = static_cast<float>(std::pow(10.0, -3.0 * v[kRelease] - 2.0));
    valid = 1;
}

// Approximates log2 from the float's exponent and mantissa bits, then scales to 0..1. An input of
// 0.5 has a log2 of -1, giving 13.86 and a result of 0.231; gains of 1 or more read about 0.
float PeakLimiterModule::ReductionOf(float x)
{
    const uint32_t bits = FloatBits(x);
    const uint32_t mBits = (bits & 0x007FFFFFu) | 0x3F000000u;
    float m;
    std::memcpy(&m, &mBits, sizeof m);
    const float l =
        static_cast<float>(bits) * 1.1920929e-7f - 124.22552f - 1.4980303f * m - 1.72588f / (m + 0.35208872f);
    float reduction = l * -0.6931472f * 20.0f;
    reduction = ClampForIndex(reduction, 0.0f, 60.0f);
    return reduction * 0.016666668f;
}

int32_t PeakLimiterModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                                   const ModuleProcessInfo& info)
{
    if (PollParameters(mParams) || valid == 0)
        UpdateCoefficients();
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    float g = gain;
    const bool soft = kneeInUse > 0.5f;
    for (int32_t i = 0; i < n; ++i)
    {
        const float l = in[0][i];
        const float r = in[1][i];
        const float s = std::fabs(l + r);
        if (soft)
        {
            // Soft mode derives its target from the input level alone.
            const float target = static_cast<float>(1.0 / (static_cast<double>(s) * thresholdFactor + 1.0));
            if (g > target)
                g = g - (g - target) * attackCoef;
            else
                g = g + (target - g) * releaseCoef;
        }
        else
        {
            // Hard mode measures the average of both channels after the current gain, so the
            // detector is a feedback loop.
            const float level = static_cast<float>(static_cast<double>(s) * (g * 0.5));
            if (level > thresholdFactor)
                g = g - (level - thresholdFactor) * attackCoef;
            else
                g = static_cast<float>(g + (1.0 - static_cast<double>(g)) * releaseCoef);
        }
        out[0][i] = l * trimGain * g;
        out[1][i] = r * trimGain * g;
    }
    gain = g;
    mParams.values[kGainReduction] = ReductionOf(trimGain * g);
    return 0;
}

} // namespace Vantrel::dsp
