/*
 * Writes a sine whose pitch is a base frequency times a factor from one parameter. Update
 * refreshes the factor from the bound source, and Process, which does not call Update itself, uses
 * the last factor and carries the phase across blocks.
 */
#include "AudioFramework/dsp/SineOscillator.h"

#include <cmath>

namespace Vantrel::dsp
{

namespace
{
constexpr float kTwoPi = 6.2831855f;
}

void SineOscillator::Init(int32_t argument)
{
    mInitialised = 1;
    tag = argument;
    mParams.Clear();
}

void SineOscillator::Update()
{
    const float* src = mParams.sources[0];
    if (src != nullptr && FloatBits(*src) != FloatBits(mParams.values[0]))
    {
        mParams.values[0] = *src;
        // Maps 0 to 0.25, 0.2 to 1 and 1 to 4, so the parameter spans two octaves either way.
        factor = 0.25f + 3.75f * mParams.values[0];
    }
}

int32_t SineOscillator::Process(float* const*, int32_t, float* const* out, int32_t,
                                const ModuleProcessInfo& info)
{
    if (out == nullptr || out[0] == nullptr)
        return 2;
    const int32_t n = info.frameCount > 0 ? info.frameCount : 0;
    // Counted in cycles per sample, hence the factor kTwoPi in the loop.
    const float inc = frequency * factor / ClampSampleRate(info.sampleRate);
    float* y = out[0];
    float p = phase;
    for (int32_t i = 0; i < n; ++i)
    {
        p = p + kTwoPi * inc;
        y[i] = std::sin(p);
    }
    // Whole cycles of the block come off so that the phase stays bounded.
    phase = p - kTwoPi * std::trunc(inc * static_cast<float>(n));
    return 0;
}

} // namespace Vantrel::dsp
