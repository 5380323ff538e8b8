/*
 * Implements three circular delays on their own 16-byte aligned, zeroed heap memory: a scalar one,
 * a four-lane SSE one and a scalar one with damped feedback. Each Init releases the old buffer and
 * allocates a new one, after which Process reads the delayed value before moving its positions.
 * DelayLine and DelayLine4 have no destructor, so their owner must call Free, while
 * DampedFeedbackDelay frees itself.
 */
#include "OwnDelayLines.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Vantrel
{

namespace
{
std::atomic<bool> gFailNextDelayLine{false};

float* AllocateFloats(uint32_t count)
{
    if (count == 0)
        return nullptr;
    // aligned_alloc needs a size that is a multiple of the alignment, so 5 floats, or 20 bytes,
    // become 32.
    const size_t bytes = (static_cast<size_t>(count) * sizeof(float) + 15) / 16 * 16;
    auto* memory = static_cast<float*>(std::aligned_alloc(16, bytes));
    if (memory != nullptr)
        std::memset(memory, 0, bytes);
    return memory;
}
} // namespace

void DelayLine::FailNextAllocationForTesting()
{
    gFailNextDelayLine = true;
}

bool DelayLine::Init(uint32_t capacity)
{
    Free();
    mCapacity = capacity >= 1 && capacity <= 0xFFFFFu ? capacity : 0x100000u;
    // The exchange consumes the test flag, so exactly one Init fails for each request.
    mMemory = gFailNextDelayLine.exchange(false) ? nullptr : AllocateFloats(mCapacity);
    if (mMemory == nullptr)
        mCapacity = 0;
    mLength = mCapacity;
    mWrite = mRead = 0;
    return mMemory != nullptr;
}

void DelayLine::SetLength(uint32_t n)
{
    if (n > 0 && n < mCapacity)
        mLength = n;
    if (mLength > 0)
        mWrite %= mLength;
    mRead = mWrite;
}

float DelayLine::Process(uint32_t stride, float x)
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    // The slot about to be overwritten holds the oldest sample, so it must be read first. With
    // stride 1 the delay is mLength calls. mRead moves in step with mWrite, so Read previews what
    // the next Process returns.
    const float d = mMemory[mWrite];
    mMemory[mWrite] = x;
    mWrite = (mWrite + stride) % mLength;
    mRead = (mRead + stride) % mLength;
    return d;
}

float DelayLine::Read() const
{
    return mMemory != nullptr && mLength != 0 ? mMemory[mRead] : 0.0f;
}

void DelayLine::Free()
{
    std::free(mMemory);
    mMemory = nullptr;
    mCapacity = mLength = mWrite = mRead = 0;
}

bool DelayLine4::Init(uint32_t capacity)
{
    Free();
    // Positions and lengths count floats, four per call, so a length of 16 delays by 4 calls.
    // Keeping them multiples of 4 also meets the alignment that _mm_load_ps and _mm_store_ps
    // demand.
    mCapacity = capacity & ~3u;
    mMemory = AllocateFloats(mCapacity);
    if (mMemory == nullptr)
        mCapacity = 0;
    mLength = mCapacity;
    mWrite = mRead = 0;
    return mMemory != nullptr;
}

void DelayLine4::SetLength(uint32_t n)
{
    n &= ~3u;
    if (n > 0 && n <= mCapacity)
        mLength = n;
    if (mLength > 0)
        mWrite %= mLength;
    mRead = mWrite;
}

__m128 DelayLine4::Process(__m128 x)
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    const __m128 d = _mm_load_ps(mMemory + mRead);
    _mm_store_ps(mMemory + mWrite, x);
    mWrite += 4;
    mRead += 4;
    if (mWrite >= mLength)
        mWrite = 0;
    if (mRead >= mLength)
        mRead = 0;
    return d;
}

void DelayLine4::Free()
{
    std::free(mMemory);
    mMemory = nullptr;
    mCapacity = mLength = mWrite = mRead = 0;
}

bool DampedFeedbackDelay::Init(uint32_t size)
{
    Free();
    mSize = size < 1024 ? size : 1024;
    mMemory = AllocateFloats(mSize);
    if (mMemory == nullptr)
        mSize = 0;
    mRead = mWrite = 0;
    mState = 0.0f;
    return mMemory != nullptr;
}

void DampedFeedbackDelay::SetParameters(uint32_t delay, float feedback, float damping)
{
    mFeedback = feedback;
    mDamping = damping;
    if (delay <= 1023 && mSize > 0)
        mRead = (mWrite + mSize - delay % mSize) % mSize;
}

float DampedFeedbackDelay::Process(float x)
{
    if (mMemory == nullptr || mSize == 0)
        return 0.0f;
    const float d = mMemory[mRead];
    // Damping is a one-pole low-pass inside the feedback path: 0 feeds d back unchanged, and
    // values nearer 1 dull each repeat more. The returned d itself is not damped by this step.
    mState = mDamping * mState + (1.0f - mDamping) * d;
    mMemory[mWrite] = mState * mFeedback + x;
    mWrite = (mWrite + 1) % mSize;
    mRead = (mRead + 1) % mSize;
    return d;
}

float DampedFeedbackDelay::ReadAt(uint32_t index) const
{
    return mMemory != nullptr && index < mSize ? mMemory[index] : 0.0f;
}

void DampedFeedbackDelay::Free()
{
    std::free(mMemory);
    mMemory = nullptr;
    mSize = 0;
}

} // namespace Vantrel
