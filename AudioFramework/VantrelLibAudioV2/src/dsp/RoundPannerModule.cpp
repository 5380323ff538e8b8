/*
 * Mixes the input to mono and places it between two outputs with an equal-power sine law,
 * optionally rotating the position by itself. UpdateParameters sets the start angle and the step
 * per sample, and Process advances the angle and stores it for the next block. A reported
 * parameter change sets the angle back to the pan position.
 */
#include "AudioFramework/dsp/RoundPannerModule.h"

#include <cmath>

namespace Vantrel::dsp
{

void RoundPannerModule::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    valid = 0;
}

void RoundPannerModule::UpdateParameters(float fs)
{
    if (!PollParameters(mParams) && valid != 0)
        return;
    const double pan = mParams.values[0];
    const float autoValue = mParams.values[1];
    const double autoRate = autoValue;
    // Pan 0 gives -pi/2, which Process halves to -pi/4: the left factor is then 1 and the right 0.
    // Pan 0.5 gives about 0.707 on both sides.
    angle = static_cast<float>((pan - 0.5) * 3.141592653589793);
    // The dead band's edges compare as the float values a caller writes.
    if (autoValue > 0.55f)
        increment = static_cast<float>((autoRate - 0.55) * 20.0 / fs);
    else if (autoValue < 0.45f)
        increment = static_cast<float>((0.45 - autoRate) * -20.0 / fs);
    else
        increment = 0.0f;
    valid = 1;
}

int32_t RoundPannerModule::Process(float* const* in, int32_t, float* const* out, int32_t,
                                   const ModuleProcessInfo& info)
{
    UpdateParameters(ClampSampleRate(info.sampleRate));
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    float phi = angle;
    for (int32_t i = 0; i < n; ++i)
    {
        const float m = (in[0][i] + in[1][i]) * 0.5f;
        const double h = static_cast<double>(phi * 0.5f);
        out[0][i] = static_cast<float>(-std::sin(h - 0.7854) * m);
        out[1][i] = static_cast<float>(std::sin(h + 0.7854) * m);
        phi = phi + increment;
    }
    // The range is 4 pi because the sines use half the angle; wrapping by 2 pi would flip the sign
    // of both outputs.
    if (phi < 0.0f)
        phi += 12.566371f;
    else if (phi > 12.566371f)
        phi -= 12.566371f;
    // Increments far beyond the parameter range would leave the angle where
    // float steps no longer move it.
    if (!(std::fabs(phi) < 1.0e6f))
        phi = 0.0f;
    angle = phi;
    return 0;
}

} // namespace Vantrel::dsp
