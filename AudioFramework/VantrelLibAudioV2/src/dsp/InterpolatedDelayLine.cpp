/*
 * Sizes a delay line's buffer and hands newly allocated memory to a page helper once. A repeated
 * Init keeps samples already held and allocates only to grow.
 */
#include "AudioFramework/dsp/InterpolatedDelayLine.h"

#include <cmath>

namespace Vantrel::dsp
{

void InterpolatedDelayLine::Init(int32_t kind, float maxSeconds)
{
    const float samples = maxSeconds * 192000.0f;
    // One second gives 192000 samples; NaN or an out-of-range length falls back to 2.
    mLength = samples >= 2.0f && samples < 1e9f ? static_cast<int64_t>(samples) : 2;
    mWrap = 2 * mLength;
    const std::size_t wanted = static_cast<std::size_t>(mWrap);
    if (wanted > mCapacity)
    {
        // Zeros, untouched (AllocateZeroed): the samples kept are copied over.
        ZeroedArray<float> grown = AllocateZeroed<float>(wanted);
        if (mSize > 0)
        {
            std::memcpy(grown.get(), mBuffer.get(), mSize * sizeof(float));
        }
        mBuffer = std::move(grown);
        mCapacity = wanted;
        mNewStorage = true;
    }
    else if (wanted > mSize)
    {
        // This region may still hold samples from an earlier, longer setting, so it is cleared
        // before use.
        std::fill(mBuffer.get() + mSize, mBuffer.get() + wanted, 0.0f);
    }
    mSize = wanted;
    mLast = mLength;
    mUpper = mLength;
    mLower = 0;
    mAllpassState = 0.0f;
    mKind = kind;
}

void InterpolatedDelayLine::AddNewStorage(BackgroundPages& pages)
{
    if (mNewStorage)
    {
        pages.Add(mBuffer.get(), mCapacity * sizeof(float));
        mNewStorage = false;
    }
}

} // namespace Vantrel::dsp
