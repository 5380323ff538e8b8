/*
 * Keeps up to two channels of float samples in equally sized arrays, with length and channel count
 * tracked apart from allocated capacity. Set chooses the channel count, then the length, then
 * copies, and SetLength relies on Reserve to grow storage before it zeroes new samples. Storage
 * exists for both channels even while one is active.
 */
#include "platform/convolution/ImpulseBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Vantrel::Platform
{

void ImpulseBuffer::SetNumChannels(int numChannels)
{
    const int wanted = std::clamp(numChannels, 1, kMaxChannels);
    if (wanted > mNumChannels && mLength > 0)
    {
        // A channel that comes back starts silent.
        for (int c = mNumChannels; c < wanted; ++c)
            if (mData[c])
                std::memset(mData[c].get(), 0, sizeof(float) * static_cast<size_t>(mLength));
    }
    mNumChannels = wanted;
}

bool ImpulseBuffer::Reserve(int capacity)
{
    if (capacity <= mCapacity)
        return true;
    // Rounds up in 64 bits so the sum cannot overflow: 5000 becomes 9095 / 4096 = 2 steps, or 8192
    // samples.
    const long long rounded =
        (static_cast<long long>(capacity) + kGranularity - 1) / kGranularity * kGranularity;
    if (rounded > 0x7fffffff)
        return false;
    const int newCapacity = static_cast<int>(rounded);
    // Both arrays are allocated and filled before either member changes, so a failed allocation
    // leaves the old data and capacity intact.
    std::unique_ptr<float[]> grown[kMaxChannels];
    for (int c = 0; c < kMaxChannels; ++c)
    {
        grown[c].reset(new (std::nothrow) float[static_cast<size_t>(newCapacity)]);
        if (!grown[c])
            return false;
        if (mData[c] && mLength > 0)
            std::memcpy(grown[c].get(), mData[c].get(), sizeof(float) * static_cast<size_t>(mLength));
    }
    for (int c = 0; c < kMaxChannels; ++c)
        mData[c] = std::move(grown[c]);
    mCapacity = newCapacity;
    return true;
}

int ImpulseBuffer::SetLength(int length)
{
    if (length < 0)
        length = 0;
    if (!Reserve(length))
        return mLength;
    // Also clears inactive channels, and samples left behind by an earlier shrink.
    if (length > mLength)
        for (int c = 0; c < kMaxChannels; ++c)
            std::memset(mData[c].get() + mLength, 0, sizeof(float) * static_cast<size_t>(length - mLength));
    mLength = length;
    return mLength;
}

float* ImpulseBuffer::Channel(int channel)
{
    if (channel < 0 || channel >= mNumChannels)
        return nullptr;
    return mData[channel].get();
}

const float* ImpulseBuffer::Channel(int channel) const
{
    if (channel < 0 || channel >= mNumChannels)
        return nullptr;
    return mData[channel].get();
}

void ImpulseBuffer::Set(const float* const* src, int len, int nch)
{
    SetNumChannels(nch);
    // When growth fails, reached is the old length, which is below len, so the copy stays inside
    // both buffers.
    const int reached = SetLength(len);
    for (int c = 0; c < mNumChannels; ++c)
        if (src && src[c] && reached > 0)
            std::memcpy(mData[c].get(), src[c], sizeof(float) * static_cast<size_t>(reached));
}

} // namespace Vantrel::Platform
