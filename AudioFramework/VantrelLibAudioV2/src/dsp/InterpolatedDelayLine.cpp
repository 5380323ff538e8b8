#include "dsp/InterpolatedDelayLine.h"

#include <cmath>

namespace Vantrel::dsp
{

void InterpolatedDelayLine::Init(int32_t kind, float maxSeconds)
{
    const float samples = maxSeconds * 192000.0f;
    mLength = samples >= 2.0f && samples < 1e9f ? static_cast<int64_t>(samples) : 2;
    mWrap = 2 * mLength;
    mBuffer.resize(static_cast<std::size_t>(mWrap), 0.0f);
    mLast = mLength;
    mUpper = mLength;
    mLower = 0;
    mAllpassState = 0.0f;
    mKind = kind;
}

void InterpolatedDelayLine::Split(float seconds, float sampleRate, int64_t& p, float& f) const
{
    float d = seconds * sampleRate;
    const float maxDistance = static_cast<float>(mLength - 2);
    if (!(d >= 0.0f))
        d = 0.0f;
    else if (d > maxDistance)
        d = maxDistance;
    const int64_t i = static_cast<int64_t>(d);
    f = d - static_cast<float>(i);
    p = mLast - i;
}

float InterpolatedDelayLine::ReadAllpass(float seconds, float sampleRate)
{
    int64_t p;
    float f;
    Split(seconds, sampleRate, p, f);
    const float y = mBuffer[p - 1] + (1.0f - f) * (mBuffer[p] - mAllpassState);
    mAllpassState = y;
    return y;
}

float InterpolatedDelayLine::ReadLinear(float seconds, float sampleRate)
{
    int64_t p;
    float f;
    Split(seconds, sampleRate, p, f);
    return (1.0f - f) * mBuffer[p] + f * mBuffer[p - 1];
}

float InterpolatedDelayLine::ReadQuadratic(float seconds, float sampleRate)
{
    int64_t p;
    float fr;
    Split(seconds, sampleRate, p, fr);
    const double f = fr;
    const double y =
        mBuffer[p] * (f * f - f) / 2.0 + mBuffer[p - 1] * (1.0 - f * f) + mBuffer[p - 2] * (f + f * f) / 2.0;
    return static_cast<float>(y);
}

float InterpolatedDelayLine::ReadNone(float seconds, float sampleRate)
{
    int64_t p;
    float f;
    Split(seconds, sampleRate, p, f);
    return mBuffer[p];
}

float InterpolatedDelayLine::Read(float seconds, float sampleRate)
{
    switch (mKind)
    {
    case kAllpass:
        return ReadAllpass(seconds, sampleRate);
    case kQuadratic:
        return ReadQuadratic(seconds, sampleRate);
    case kNone:
        return ReadNone(seconds, sampleRate);
    default:
        return ReadLinear(seconds, sampleRate);
    }
}

} // namespace Vantrel::dsp
