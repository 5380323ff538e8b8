#pragma once

#include <cmath>

namespace Vantrel
{

// Exponential glide from a start value to a target: the phase x approaches 1
// by a fraction r of the remaining distance per step, and the normaliser
// n = 1 / (1 - e^-curve) makes x * n reach 1 after about `length` steps.
struct GlideRamp
{
    float mPhase = 0.0f;
    float mStart = 0.0f;
    float mTarget = 0.0f;
    float mNorm = 1.0f;
    float mRate = 1.0f;

    void SetTiming(float length, float curve)
    {
        mRate = length < 1.0f || !(length == length) ? 1.0f : 1.0f / length;
        const float denominator = 1.0f - std::exp(-curve);
        mNorm = denominator != 0.0f && std::isfinite(denominator) ? 1.0f / denominator : 1.0f;
    }
    void Setup(float start, float target, float length, float curve)
    {
        mTarget = target;
        SetTiming(length, curve);
        mStart = start;
    }
    // The second form also restarts the phase.
    void Restart(float start, float target, float length, float curve)
    {
        Setup(start, target, length, curve);
        mPhase = 0.0f;
    }
    void SetTarget(float target) { mTarget = target; }
    bool HasArrived() const { return mPhase * mNorm >= 1.0f; }
    float Value() const
    {
        const float a = mPhase * mNorm;
        if (a >= 1.0f)
            return mTarget;
        if (mTarget > mStart)
            return mStart + a * (mTarget - mStart);
        return mTarget + (1.0f - a) * (mStart - mTarget);
    }
    float Step()
    {
        mPhase = mPhase + (1.0f - mPhase) * mRate;
        return Value();
    }
    float StepModulated(float m)
    {
        mPhase = mPhase + (m + 1.0f) * (1.0f - mPhase) * mRate;
        return Value();
    }
};

} // namespace Vantrel
