#pragma once

namespace Vantrel::dsp
{

// One-pole glide of a control value whose settling time (about five time
// constants) is given in seconds; it snaps onto the target once the rest is
// smaller than the glide's first step, so a glide always ends exactly.
class Smoother
{
public:
    explicit Smoother(float timeSeconds);
    virtual ~Smoother() = default;

    virtual void setTarget(float value);
    void next()
    {
        const float rest = current - target;
        if (snapThreshold > (rest < 0.0f ? -rest : rest))
            current = target;
        else
            current = current + (target - current) * coefficient;
    }
    void setSampleRate(float fs);
    void recompute();
    void setValue(float value) { target = current = value; }

    float target = 0.0f;
    float current = 0.0f;
    float time;
    float sampleRate = 0.0f;
    float coefficient = 0.0f;
    float snapThreshold = 1e-6f;
};

} // namespace Vantrel::dsp
