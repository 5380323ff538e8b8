#include "dsp/Smoother.h"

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
    float threshold = std::fmax(std::fabs(delta), 1e-6f * value / d);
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
