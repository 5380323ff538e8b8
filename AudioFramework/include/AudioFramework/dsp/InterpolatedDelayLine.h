#pragma once

#include "basictools/BackgroundPages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vantrel::dsp
{

// Delay buffer holding two copies of its history, so that a read up to N-2
// samples behind the last write never wraps. Four read kinds.
class InterpolatedDelayLine
{
public:
    enum Kind : int32_t
    {
        kAllpass = 1,
        kLinear = 2,
        kQuadratic = 3,
        kNone = 4
    };

    // Sizes the line for maxSeconds at 192 kHz. Growing allocates; a repeat
    // at the same or a smaller size does not. New samples are zeros.
    void Init(int32_t kind, float maxSeconds);
    // Hands memory allocated since the last call to pages, to be made
    // present off this thread (zeros from AllocateZeroed, not yet touched).
    void AddNewStorage(BackgroundPages& pages);
    void Push(float x)
    {
        mBuffer[mUpper] = x;
        mBuffer[mLower] = x;
        mLast = mUpper;
        ++mUpper;
        ++mLower;
        if (mUpper >= mWrap)
        {
            mUpper = mLength;
            mLower = 0;
        }
    }
    // Pushes count samples; where lastPositions is given, it receives each
    // sample's position as LastPosition() gives it after its push.
    void PushAll(const float* x, int32_t count, int32_t* lastPositions)
    {
        float* buffer = mBuffer.get();
        int64_t upper = mUpper, lower = mLower, last = mLast;
        if (count > 0 && upper + count < mWrap)
        {
            // No wrap on the way: two plain copies.
            std::memcpy(buffer + upper, x, sizeof(float) * static_cast<std::size_t>(count));
            std::memcpy(buffer + lower, x, sizeof(float) * static_cast<std::size_t>(count));
            if (lastPositions != nullptr)
                for (int32_t k = 0; k < count; ++k)
                    lastPositions[k] = static_cast<int32_t>(upper + k);
            upper += count;
            lower += count;
            last = upper - 1;
            count = 0;
        }
        for (int32_t k = 0; k < count; ++k)
        {
            buffer[upper] = x[k];
            buffer[lower] = x[k];
            last = upper;
            if (lastPositions != nullptr)
                lastPositions[k] = static_cast<int32_t>(last);
            ++upper;
            ++lower;
            if (upper >= mWrap)
            {
                upper = mLength;
                lower = 0;
            }
        }
        mUpper = upper;
        mLower = lower;
        mLast = last;
        // The next pushes land on both copies' history of about a second
        // ago, long gone from the caches: fetch their lines ahead.
        for (int64_t k = 0; k < 64; k += 16)
        {
            __builtin_prefetch(buffer + std::min(upper + k, mWrap - 1), 1);
            __builtin_prefetch(buffer + std::min(lower + k, mWrap - 1), 1);
        }
    }
    float Read(float seconds, float sampleRate);

    float ReadAllpass(float seconds, float sampleRate);
    float ReadLinear(float seconds, float sampleRate);
    float ReadQuadratic(float seconds, float sampleRate);
    float ReadNone(float seconds, float sampleRate);
    // Quadratic reads of two lines at once, one per lane of a vector: the
    // same operations as ReadQuadratic on each line.
    static void ReadQuadraticPair(const InterpolatedDelayLine& a, float secondsA,
                                  const InterpolatedDelayLine& b, float secondsB, float sampleRate, float& ya,
                                  float& yb);

    // The quadratic read of a delay already split into whole samples and a
    // fraction.
    float ReadQuadraticAt(int64_t whole, float fraction) const;

    int64_t Length() const { return mLength; }
    // Position of the sample pushed last; a read d whole samples behind it
    // starts at Data()[LastPosition() - d].
    int64_t LastPosition() const { return mLast; }
    int32_t InterpolationKind() const { return mKind; }
    const float* Data() const { return mBuffer.get(); }

private:
    // Splits the delay into whole samples and a fraction; the distance is
    // limited to 0..N-2 (NaN reads at 0) so no read leaves the buffer.
    void Split(float seconds, float sampleRate, int64_t& p, float& f) const;

    ZeroedArray<float> mBuffer;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
    bool mNewStorage = false;
    int64_t mLength = 0;
    int64_t mWrap = 0;
    int64_t mLast = 0;
    int64_t mUpper = 0;
    int64_t mLower = 0;
    float mAllpassState = 0.0f;
    int32_t mKind = kLinear;
};

// The reads run per sample inside the chorus loop, so they are inline.
inline void InterpolatedDelayLine::Split(float seconds, float sampleRate, int64_t& p, float& f) const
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

inline float InterpolatedDelayLine::ReadAllpass(float seconds, float sampleRate)
{
    int64_t p;
    float f;
    Split(seconds, sampleRate, p, f);
    const float y = mBuffer[p - 1] + (1.0f - f) * (mBuffer[p] - mAllpassState);
    mAllpassState = y;
    return y;
}

inline float InterpolatedDelayLine::ReadLinear(float seconds, float sampleRate)
{
    int64_t p;
    float f;
    Split(seconds, sampleRate, p, f);
    return (1.0f - f) * mBuffer[p] + f * mBuffer[p - 1];
}

inline float InterpolatedDelayLine::ReadQuadratic(float seconds, float sampleRate)
{
    int64_t p;
    float fr;
    Split(seconds, sampleRate, p, fr);
    return ReadQuadraticAt(mLast - p, fr);
}

inline float InterpolatedDelayLine::ReadQuadraticAt(int64_t whole, float fr) const
{
    const int64_t p = mLast - whole;
    const double f = fr;
    const double y =
        mBuffer[p] * (f * f - f) / 2.0 + mBuffer[p - 1] * (1.0 - f * f) + mBuffer[p - 2] * (f + f * f) / 2.0;
    return static_cast<float>(y);
}

inline void InterpolatedDelayLine::ReadQuadraticPair(const InterpolatedDelayLine& a, float secondsA,
                                                     const InterpolatedDelayLine& b, float secondsB,
                                                     float sampleRate, float& ya, float& yb)
{
    typedef double D2 __attribute__((vector_size(16)));
    int64_t pa, pb;
    float fa, fb;
    a.Split(secondsA, sampleRate, pa, fa);
    b.Split(secondsB, sampleRate, pb, fb);
    const float* x = a.mBuffer.get();
    const float* z = b.mBuffer.get();
    const D2 f = {fa, fb};
    const D2 x0 = {x[pa], z[pb]};
    const D2 x1 = {x[pa - 1], z[pb - 1]};
    const D2 x2 = {x[pa - 2], z[pb - 2]};
    const D2 y = x0 * (f * f - f) / 2.0 + x1 * (1.0 - f * f) + x2 * (f + f * f) / 2.0;
    ya = static_cast<float>(y[0]);
    yb = static_cast<float>(y[1]);
}

inline float InterpolatedDelayLine::ReadNone(float seconds, float sampleRate)
{
    int64_t p;
    float f;
    Split(seconds, sampleRate, p, f);
    return mBuffer[p];
}

inline float InterpolatedDelayLine::Read(float seconds, float sampleRate)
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
