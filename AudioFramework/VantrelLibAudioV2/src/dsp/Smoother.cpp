#include "AudioFramework/dsp/Smoother.h"

#include <cmath>

namespace Vantrel::dsp
{

Smoother::Smoother(float timeSeconds) : time(timeSeconds > 1e-12f ? timeSeconds : 1e-12f) {}

void Smoother::setTarget(float value)
{
    if (value == target)
        return;
    target = value;
    const float c = current;
    const float d = coefficient;
    const float delta = std::fabs(c - value) < snapThreshold ? value - c : (value - c) * d;
    // Without a sample rate there is no glide: the rate term would be an
    // infinite threshold that jumps at once, where only a snap is meant.
    float threshold = d > 0.0f ? std::fmax(std::fabs(delta), 1e-6f * value / d) : std::fabs(delta);
    if (!(threshold > 1e-6f))
        threshold = 1e-6f;
    snapThreshold = threshold;
}

void Smoother::setSampleRate(float fs)
{
    sampleRate = fs;
    recompute();
}

void Smoother::recompute()
{
    coefficient = 1.0f - std::exp(-1.0f / (sampleRate * time / 5.0f));
}

} // namespace Vantrel::dsp
