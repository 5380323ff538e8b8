/*
 * Adds a synthesised bass signal to the stereo input. Process low-passes the sum of the channels,
 * derives a sign with hysteresis and an octave divider from it, builds one of four waveforms, and
 * smooths that with a second low-pass pair before mixing. UpdateCoefficients runs on a parameter
 * change or after Reset, and Process carries the filter and oscillator states across blocks.
 */
#include "AudioFramework/dsp/SubBassModule.h"

#include <cmath>
#include <initializer_list>

namespace Vantrel::dsp
{

void SubBassModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void SubBassModule::Reset()
{
    wetLevel = 0.3f;
    dryLevel = 1.0f;
    s0 = s1 = s2 = s3 = 0.0f;
    k = oneMinusK = 0.0f;
    thresholdFactor = releaseCoef = 0.0f;
    dryGain = wetGain = 0.0f;
    signMemory = divider = 0.0f;
    envelope = phase = increment = 0.0f;
    mode = 0;
    valid = 0;
}

int32_t SubBassModule::ModeOf(float type)
{
    // A type of 0.5 gives 1.75 and mode 1; mode 3 starts at 6/7.
    return static_cast<int32_t>(ClampForIndex(type * 3.5f, 0.0f, 3.0f));
}

void SubBassModule::UpdateCoefficients()
{
    const float* v = mParams.values;
    // Both must be nonzero, since the loop just flips their signs: a zero sign would never meet an
    // opposite one, and a zero divider would mute modes 1 and 2.
    signMemory = 1.0f;
    divider = 1.0f;
    mode = ModeOf(v[kType]);
    // Mode 3 uses a fixed filter because kTune sets its oscillator step instead. In the other
    // modes k runs from 0.001 to 0.1 for a tune of 0 to 1.
    k = mode == 3 ? 0.018f : static_cast<float>(std::pow(10.0, 2.0 * v[kTune] - 3.0));
    oneMinusK = 1.0f - k;
    wetGain = wetLevel;
    dryGain = dryLevel;
    thresholdFactor = static_cast<float>(std::pow(10.0, 3.0 * v[kThreshold] - 3.0));
    releaseCoef = static_cast<float>(1.0 - std::pow(10.0, -2.0 - 3.0 * v[kRelease]));
    increment = static_cast<float>(std::pow(10.0, 1.5 * v[kTune] - 2.5) * 0.456159);
    valid = 1;
}

int32_t SubBassModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                               const ModuleProcessInfo& info)
{
    if (PollParameters(mParams) || valid == 0)
        UpdateCoefficients();
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    const float thr = thresholdFactor;
    float c = signMemory, d = divider, env = envelope, ph = phase;
    for (int32_t i = 0; i < n; ++i)
    {
        const float l = in[0][i];
        const float r = in[1][i];
        s0 = (l + r) * k + s0 * oneMinusK;
        s1 = k * s0 + oneMinusK * s1;
        const float sigma = s1 > thr ? 1.0f : (s1 < -thr ? -1.0f : 0.0f);
        // Between the thresholds sigma is 0 and the old sign holds, so small ripples do not
        // trigger. The divider flips just on the change from plus to minus, once per cycle, which
        // halves the frequency: 110 Hz becomes 55 Hz.
        if (c * sigma < 0.0f)
        {
            if (c > 0.0f)
                d = -d;
            c = -c;
        }
        float x;
        switch (mode)
        {
        case 0:
            x = sigma;
            break;
        case 1:
            x = sigma * d;
            break;
        case 2:
            x = s1 * d * 2.0f;
            break;
        default:
            // Jumps to 1 while the filtered input is above the threshold and decays by a constant
            // factor per sample otherwise.
            env = s1 > thr ? 1.0f : env * releaseCoef;
            x = static_cast<float>(std::sin(static_cast<double>(ph)) * env);
            ph = static_cast<float>(std::fmod(static_cast<double>(ph) + increment, 6.283185005187988));
            break;
        }
        s2 = x * k + s2 * oneMinusK;
        s3 = k * s2 + oneMinusK * s3;
        out[0][i] = l * dryGain + wetGain * s3;
        out[1][i] = r * dryGain + wetGain * s3;
    }
    // Stops the four filter states from lingering as subnormal values once the input is silent.
    for (float* s : {&s0, &s1, &s2, &s3})
        if (std::fabs(*s) < 1e-10f)
            *s = 0.0f;
    signMemory = c;
    divider = d;
    // The decaying envelope is dropped where it can no longer be heard, so that
    // the oscillator never feeds subnormal values into the filters.
    envelope = std::fabs(env) < 1e-10f ? 0.0f : env;
    phase = std::isfinite(ph) ? ph : 0.0f;
    return 0;
}

} // namespace Vantrel::dsp
