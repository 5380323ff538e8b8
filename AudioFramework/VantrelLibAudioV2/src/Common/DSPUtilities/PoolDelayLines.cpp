/*
 * Runs all-pass, comb and fractional delays on memory borrowed from the kernel's MemoryLinePool,
 * which is reached through KernelGlobals. Init with allocate set takes blocks; without it, Init
 * changes the length and coefficients while keeping the stored samples. Process reads the delayed
 * value, stores a new one and advances the positions, whereas Peek computes a value without
 * changing the line. Free returns the blocks through the same globals, so these must outlive the
 * line. Lines without memory or with length 0 output 0.
 */
#include "AudioFramework/Common/DSPUtilities/PoolDelayLines.h"

#include <cmath>
#include <cstring>

#include "AudioFramework/Common/DSPUtilities/MemoryLinePool.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

namespace Vantrel
{

namespace
{

MemoryLinePool* PoolOf(KernelGlobals* globals)
{
    return globals != nullptr ? globals->mMemoryLinePool : nullptr;
}

// Takes memory for `samples` floats; the capacity is what the blocks hold.
float* TakeMemory(KernelGlobals* globals, int64_t samples, uint32_t& capacity)
{
    // Cleared first, so a failed request leaves a capacity of 0 and the length checks in the Init
    // methods refuse every nonzero length.
    capacity = 0;
    MemoryLinePool* pool = PoolOf(globals);
    if (pool == nullptr || samples < 0)
        return nullptr;
    float* memory = pool->Allocate(samples);
    if (memory != nullptr)
        capacity = static_cast<uint32_t>(MemoryLinePool::BlocksFor(samples)) * MemoryLinePool::kBlockSamples;
    return memory;
}

// Passing the capacity back yields the block count that was allocated: 1500 samples take 2 blocks,
// the capacity becomes 2048, and 2048 again maps to 2 blocks. Clearing both references makes a
// second Free do nothing.
void GiveMemory(KernelGlobals* globals, float*& memory, uint32_t& capacity)
{
    if (MemoryLinePool* pool = PoolOf(globals))
        if (memory != nullptr)
            pool->Release(memory, capacity);
    memory = nullptr;
    capacity = 0;
}

// The stride may exceed the length, so the subtraction repeats: position 3 with stride 10 and
// length 4 ends at 1. The length must not be 0, or the loop would never end; callers check that
// first.
inline uint32_t Wrap(uint32_t position, uint32_t stride, uint32_t length)
{
    position += stride;
    while (position >= length)
        position -= length;
    return position;
}

// Valid requests are rounded down to whole groups of four, so 10 becomes 8, while 1 to 3 become 0
// and silence the line. Requests outside the range select the default length.
inline uint32_t FourLaneLength(int32_t request, int32_t defaultLength)
{
    if (request >= 1 && request <= 8191)
        return static_cast<uint32_t>(request) & ~3u;
    return static_cast<uint32_t>(defaultLength);
}

} // namespace

// One-sample forms -----------------------------------------------------------

void AllpassLine::Init(int32_t length, bool allocate, KernelGlobals* globals, float g)
{
    if (allocate)
    {
        // The old pointer is overwritten here, so a line that already holds memory must be freed
        // before it allocates again.
        mGlobals = globals;
        mMemory = TakeMemory(globals, length, mCapacity);
        mWrite = 0;
        mLength = 0;
    }
    // A length that is out of range or larger than the capacity leaves the current length in
    // place, which is 0 right after an allocation.
    if (length >= 1 && length <= 8191 && static_cast<uint32_t>(length) <= mCapacity)
        mLength = static_cast<uint32_t>(length);
    mCoefficient = -g;
    if (mLength > 0)
        mWrite %= mLength;
    mRead = mWrite;
}

// Feeding back and forward with the same coefficient gives equal gain at all frequencies. With g =
// 0.5 the stored coefficient is -0.5: an input of 1 into an empty line returns -0.5, and when that
// sample comes round again with input 0, v is 0.5 and the output 0.75.
float AllpassLine::Process(uint32_t stride, float x)
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    const float d = mMemory[mRead];
    const float v = x - mCoefficient * d;
    mMemory[mWrite] = v;
    mWrite = Wrap(mWrite, stride, mLength);
    mRead = Wrap(mRead, stride, mLength);
    return d + mCoefficient * v;
}

float AllpassLine::Peek() const
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    const float d = mMemory[mRead];
    // With stride 1, the slot before the read position holds the newest stored value. Peek treats
    // it as the input and returns what Process would give for it, without storing or advancing. At
    // position 0 the previous slot is the last one.
    const float w = mMemory[mRead == 0 ? mLength - 1 : mRead - 1];
    return d + mCoefficient * (w - mCoefficient * d);
}

void AllpassLine::Free()
{
    GiveMemory(mGlobals, mMemory, mCapacity);
    mLength = 0;
}

void DualCoefAllpassLine::Init(int32_t length, bool allocate, KernelGlobals* globals, float a, float b)
{
    if (allocate)
    {
        mGlobals = globals;
        mMemory = TakeMemory(globals, length, mCapacity);
        mWrite = 0;
        mLength = 0;
    }
    // Unlike AllpassLine, a length of 0 is accepted here and silences the line until a longer one
    // is set.
    if (length >= 0 && length <= 32767 && static_cast<uint32_t>(length) <= mCapacity)
        mLength = static_cast<uint32_t>(length);
    mA = a;
    mB = b;
    if (mLength > 0)
        mWrite %= mLength;
    mRead = mWrite;
}

// mA scales the feedback and mB the feed-forward part. Equal values give the all-pass of
// AllpassLine; different ones make the gain depend on frequency.
float DualCoefAllpassLine::Process(uint32_t stride, float x)
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    const float d = mMemory[mRead];
    const float v = x - mA * d;
    mMemory[mWrite] = v;
    mWrite = Wrap(mWrite, stride, mLength);
    mRead = Wrap(mRead, stride, mLength);
    return d + mB * v;
}

float DualCoefAllpassLine::Peek() const
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    const float d = mMemory[mRead];
    const float w = mMemory[mRead == 0 ? mLength - 1 : mRead - 1];
    return d + mB * (w - mA * d);
}

void DualCoefAllpassLine::Free()
{
    GiveMemory(mGlobals, mMemory, mCapacity);
    mLength = 0;
}

void CombLine::Init(int32_t length, bool allocate, KernelGlobals* globals, float g)
{
    if (allocate)
    {
        mGlobals = globals;
        mMemory = TakeMemory(globals, length, mCapacity);
        mWrite = 0;
        mLength = 0;
    }
    if (length >= 1 && length <= 16283 && static_cast<uint32_t>(length) <= mCapacity)
        mLength = static_cast<uint32_t>(length);
    mCoefficient = -g;
    if (mLength > 0)
        mWrite %= mLength;
    mRead = mWrite;
}

float CombLine::Process(uint32_t stride, float x)
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    const float d = mMemory[mRead];
    // The scaled sum is both stored and returned, so the input is heard at once and each repeat is
    // multiplied by the coefficient again. With g = 0.5, an input of 1 gives -0.5, then 0.25 one
    // line length later.
    const float v = (x + d) * mCoefficient;
    mMemory[mWrite] = v;
    mWrite = Wrap(mWrite, stride, mLength);
    mRead = Wrap(mRead, stride, mLength);
    return v;
}

float CombLine::Peek() const
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    return mMemory[mRead == 0 ? mLength - 1 : mRead - 1];
}

void CombLine::Free()
{
    GiveMemory(mGlobals, mMemory, mCapacity);
    mLength = 0;
}

// Four-lane forms ------------------------------------------------------------

namespace
{

// The length in use and the size to allocate are separate, so a line can reserve more than it
// needs at first. After a failed allocation the length stays 0. Shortening wraps the write
// position into the new range before the read position is set to it.
template <typename Line>
void InitFourLane(Line& line, uint32_t length, bool allocate, KernelGlobals* globals, uint32_t allocation)
{
    if (allocate)
    {
        line.mGlobals = globals;
        line.mMemory = TakeMemory(globals, allocation, line.mCapacity);
        line.mWrite = 0;
        line.mLength = 0;
    }
    if (line.mMemory == nullptr)
        return;
    // Never longer than the memory the line holds.
    if (length > line.mCapacity)
        length = line.mCapacity & ~3u;
    line.mLength = length;
    if (line.mLength > 0)
        line.mWrite %= line.mLength;
    line.mRead = line.mWrite;
}

// Both positions are always equal after this, so Process must load the old group before it stores
// the new one.
template <typename Line> inline void Advance(Line& line)
{
    line.mWrite += 4;
    if (line.mWrite >= line.mLength)
        line.mWrite = 0;
    line.mRead = line.mWrite;
}

// Returns the most recently stored group. The length must be at least 4, which the callers ensure
// by returning early when it is 0.
template <typename Line> inline __m128 PreviousGroup(const Line& line)
{
    return _mm_load_ps(line.mMemory + (line.mRead == 0 ? line.mLength - 4 : line.mRead - 4));
}

} // namespace

void AllpassLine4::Init(int32_t length, bool allocate, KernelGlobals* globals, float g)
{
    const uint32_t resolved = FourLaneLength(length, kDefaultLength);
    InitFourLane(*this, resolved, allocate, globals, resolved);
    // g keeps its sign here, while AllpassLine stores it negated, so the same g does not give the
    // same response in both forms.
    mG = _mm_set1_ps(g);
}

__m128 AllpassLine4::Process(__m128 x)
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    const __m128 d = _mm_load_ps(mMemory + mRead);
    const __m128 v = _mm_sub_ps(x, _mm_mul_ps(mG, d));
    _mm_store_ps(mMemory + mWrite, v);
    Advance(*this);
    return _mm_add_ps(d, _mm_mul_ps(mG, v));
}

__m128 AllpassLine4::Peek() const
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    const __m128 d = _mm_load_ps(mMemory + mRead);
    const __m128 w = PreviousGroup(*this);
    return _mm_add_ps(d, _mm_mul_ps(mG, _mm_sub_ps(w, _mm_mul_ps(mG, d))));
}

float AllpassLine4::Tap(uint32_t lane, uint32_t n) const
{
    if (mMemory == nullptr || mLength == 0)
        return 0.0f;
    // Finds the newest sample of the lane, then steps back n floats, not groups, so n = 4 is the
    // same lane one call earlier. The double modulo brings negative positions back into range:
    // with length 16, write position 8, lane 1 and n = 6, the index goes from -1 to 15.
    const int64_t newest = static_cast<int64_t>(mWrite == 0 ? mLength : mWrite) - 4 + (lane & 3u);
    const int64_t L = mLength;
    return mMemory[static_cast<size_t>((((newest - static_cast<int64_t>(n)) % L) + L) % L)];
}

void AllpassLine4::Free()
{
    GiveMemory(mGlobals, mMemory, mCapacity);
    mLength = 0;
}

void DualCoefAllpassLine4::Init(int32_t length, bool allocate, KernelGlobals* globals, float a, float b)
{
    const uint32_t resolved = length >= 0 && length <= 32767 ? static_cast<uint32_t>(length) & ~3u
                                                             : static_cast<uint32_t>(kDefaultLength);
    // Must be read before InitFourLane replaces mLength.
    const uint32_t oldLength = allocate ? 0 : mLength;
    // The default length is reserved whatever length is requested, so a later Init without
    // allocation has room to grow.
    InitFourLane(*this, resolved, allocate, globals, kDefaultLength);
    // Growing exposes slots that may still hold samples from an earlier, longer setting. Going
    // from 400 to 600 clears the 200 floats from index 400 on, so they are not replayed. Fresh
    // pool memory is already zeroed.
    if (!allocate && mMemory != nullptr && mLength > oldLength)
        std::memset(mMemory + oldLength, 0, (mLength - oldLength) * sizeof(float));
    mA = _mm_set1_ps(a);
    mB = _mm_set1_ps(b);
}

__m128 DualCoefAllpassLine4::Process(__m128 x)
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    const __m128 d = _mm_load_ps(mMemory + mRead);
    const __m128 v = _mm_sub_ps(x, _mm_mul_ps(mA, d));
    _mm_store_ps(mMemory + mWrite, v);
    Advance(*this);
    return _mm_add_ps(d, _mm_mul_ps(mB, v));
}

__m128 DualCoefAllpassLine4::Peek() const
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    const __m128 d = _mm_load_ps(mMemory + mRead);
    const __m128 w = PreviousGroup(*this);
    return _mm_add_ps(d, _mm_mul_ps(mB, _mm_sub_ps(w, _mm_mul_ps(mA, d))));
}

void DualCoefAllpassLine4::Free()
{
    GiveMemory(mGlobals, mMemory, mCapacity);
    mLength = 0;
}

void CombLine4::Init(int32_t length, bool allocate, KernelGlobals* globals, float g)
{
    const uint32_t resolved = FourLaneLength(length, kDefaultLength);
    InitFourLane(*this, resolved, allocate, globals, resolved);
    mG = _mm_set1_ps(g);
}

__m128 CombLine4::Process(__m128 x)
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    const __m128 d = _mm_load_ps(mMemory + mRead);
    const __m128 v = _mm_mul_ps(_mm_add_ps(x, d), mG);
    _mm_store_ps(mMemory + mWrite, v);
    Advance(*this);
    return v;
}

__m128 CombLine4::Peek() const
{
    if (mMemory == nullptr || mLength == 0)
        return _mm_setzero_ps();
    return PreviousGroup(*this);
}

void CombLine4::Free()
{
    GiveMemory(mGlobals, mMemory, mCapacity);
    mLength = 0;
}

// Fractional delay -----------------------------------------------------------

bool FractionalDelay::Init(int32_t kind, KernelGlobals* globals, float maxSeconds)
{
    mGlobals = globals;
    mKind = kind;
    mState = 0.0f;
    // Room is reserved for 192,000 positions per second, whatever rate the kernel runs at. A
    // maximum of 0.5 seconds gives a half size of 96,000 and an allocation of 192,000 floats.
    // Non-finite, zero and negative times give no memory.
    const double n = std::isfinite(maxSeconds) && maxSeconds > 0.0f ? std::trunc(maxSeconds * 192000.0) : 0.0;
    mHalfSize = n > 4.0e6 ? 4000000 : static_cast<int64_t>(n);
    mSize = 2 * mHalfSize;
    mMemory = nullptr;
    // ReadKind limits the position to mHalfSize - 3, which a smaller half could not satisfy.
    if (mHalfSize >= 3)
        if (MemoryLinePool* pool = PoolOf(globals))
            mMemory = pool->Allocate(mSize);
    if (mMemory == nullptr)
        mHalfSize = mSize = 0;
    mLast = mUpper = mHalfSize;
    mLower = 0;
    return mMemory != nullptr;
}

void FractionalDelay::Write(float x)
{
    if (mMemory == nullptr)
        return;
    // Each sample is stored twice, half a buffer apart, so a read can step back from the upper
    // copy without wrapping. With a half size of 4, the sixth sample goes to slots 1 and 5; three
    // steps back from 5 is slot 2, which holds the third sample.
    mMemory[mLower] = x;
    mMemory[mUpper] = x;
    // Recorded before the increments, so it keeps pointing at the newest sample even when both
    // positions wrap.
    mLast = mUpper;
    ++mLower;
    if (++mUpper >= mSize)
    {
        mUpper = mHalfSize;
        mLower = 0;
    }
}

float FractionalDelay::ReadKind(int32_t kind, float seconds)
{
    if (mMemory == nullptr)
        return 0.0f;
    const float rate = mGlobals != nullptr ? mGlobals->mSampleRate : 0.0f;
    float p = seconds * rate;
    // Delay times come from parameter areas: keep every read inside the ring.
    const float maxPosition = static_cast<float>(mHalfSize - 3);
    // Written as a negated test so that NaN also becomes position 0.
    if (!(p > 0.0f))
        p = 0.0f;
    if (p > maxPosition)
        p = maxPosition;
    const int64_t i = static_cast<int64_t>(p);
    const float f = p - static_cast<float>(i);
    const float s0 = mMemory[mLast - i];
    const float s1 = mMemory[mLast - i - 1];
    switch (kind)
    {
    case 1:
    {
        // The previous output feeds into this one, so reading changes the state. ReadAllpass
        // shares mState with a Read of kind 1, and several such reads per sample would disturb one
        // another.
        const float result = (1.0f - f) * (s0 - mState) + s1;
        mState = result;
        return result;
    }
    case 3:
    {
        const float s2 = mMemory[mLast - i - 2];
        const double fd = f;
        return static_cast<float>(s0 * (-0.5 * (1.0 - fd) * (1.0 - fd)) +
                                  s1 * (1.5 * fd * fd - 0.5 * (fd + 1.0) * (fd + 1.0)) +
                                  s2 * (-0.5 * fd * fd));
    }
    case 4:
        // The fraction is dropped, not rounded: position 2.9 returns the sample 2 steps back.
        return s0;
    default:
        // Kinds without a case of their own, including the 0 passed by ReadLinear, interpolate
        // linearly. Position 2.25 mixes 0.75 of the sample 2 steps back with 0.25 of the one 3
        // steps back.
        return (1.0f - f) * s0 + f * s1;
    }
}

float FractionalDelay::Read(float seconds)
{
    return ReadKind(mKind, seconds);
}

float FractionalDelay::ReadLinear(float seconds)
{
    return ReadKind(0, seconds);
}

float FractionalDelay::ReadAllpass(float seconds)
{
    return ReadKind(1, seconds);
}

float FractionalDelay::ReadQuadratic(float seconds)
{
    return ReadKind(3, seconds);
}

float FractionalDelay::ReadNearest(float seconds)
{
    return ReadKind(4, seconds);
}

void FractionalDelay::Free()
{
    if (MemoryLinePool* pool = PoolOf(mGlobals))
        if (mMemory != nullptr)
            pool->Release(mMemory, mSize);
    // The sizes keep their old values, so the null pointer is what makes later reads, writes and a
    // second Free do nothing.
    mMemory = nullptr;
}

} // namespace Vantrel
