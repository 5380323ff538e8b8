/*
 * Distorts the mono sum in three bands and adds the stereo difference back undistorted.
 * SetParameter derives the gains and filter coefficients that Process uses, and the three low-pass
 * states persist between calls.
 */
#include "AudioFramework/dsp/fxFatDrive.h"

#include <cmath>

namespace Vantrel::dsp
{

void fxFatDrive::SetParameter(int index, float value)
{
    if (index == 0)
        drive = value;
    else if (index == 1)
        level = value;
    else
        return;
    // At level 0.5, drive 0 gives k = 0.1 and gain 0.3, drive 1 gives 100000 and 3000; each band's
    // ceiling, gain / k, falls from 3 to 0.03.
    k = static_cast<float>(std::pow(10.0, 6.0 * drive * drive - 1.0));
    outputGain = static_cast<float>(std::pow(10.0, 2.0 * level - 1.0) * 0.3 *
                                    std::pow(10.0, 4.0 * drive * drive * drive));
    c2 = 0.06309573f;
    d2 = 0.93690425f;
    c1 = 0.2818383f;
    d1 = 0.7181617f;
}

void fxFatDrive::Process(const float* inL, const float* inR, float* outL, float* outR, int32_t count)
{
    const float a = outputGain;
    const float kk = k;
    auto clip = [a, kk](float x) { return x * a / (1.0f + kk * std::fabs(x)); };
    for (int32_t i = 0; i < count; ++i)
    {
        const float l = inL[i];
        const float r = inR[i];
        const float h = l + (r + 0.00002f);
        s1 = d1 * s1 + c1 * h;
        s2 = d2 * s2 + c2 * s1;
        s3 = d2 * s3 + c2 * s2;
        // The three bands add up to h before clipping.
        const float w = clip(h - s1) + clip(s1 - s3) + clip(s3);
        const float d = (l - r) * 0.5f;
        outL[i] = 2.0f * (w + d);
        outR[i] = 2.0f * (w - d);
    }
}

} // namespace Vantrel::dsp
