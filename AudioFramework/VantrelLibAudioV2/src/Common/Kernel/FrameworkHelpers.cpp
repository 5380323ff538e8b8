/*
 * Supplies bit-field helpers, unset values, shared vector constants and a trace ring that logs
 * words in memory given to Init. Field descriptors hold the width in the low byte and the bit
 * position in the five bits above it. The ring starts a record with a marker and stores the source
 * only when it differs from that of the record before.
 */
#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

// Does nothing, so code that asserts must still handle the failed case itself.
void AudioFrameworkAssert(const char*, const char*, int) {}

namespace FrameworkHelpers
{

// Skips zero nibbles first, then single bits: 0x60 gives 4 + 1 = 5. Zero returns 0, the same as a
// set bit 0, so callers that may pass zero must test for it.
int LowestSetBit(uint32_t value)
{
    if (value == 0)
        return 0;
    int index = 0;
    while ((value & 0xFu) == 0)
    {
        value >>= 4;
        index += 4;
    }
    while ((value & 1u) == 0)
    {
        value >>= 1;
        ++index;
    }
    return index;
}

static uint32_t FieldMask(uint32_t descriptor)
{
    const uint32_t width = descriptor & 0xFFu;
    // Shifting a 32-bit value by 32 is undefined, so full width is handled apart.
    return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
}

uint32_t SetField(uint32_t word, uint32_t value, uint32_t descriptor)
{
    const uint32_t mask = FieldMask(descriptor);
    const uint32_t position = (descriptor >> 8) & 0x1Fu;
    // Descriptor 0x0804 is width 4 at bit 8: storing 0x1F into 0 gives 0xF00, as bits above the
    // width are cut.
    return (word & ~(mask << position)) | ((value & mask) << position);
}

uint32_t GetField(uint32_t word, uint32_t descriptor)
{
    const uint32_t mask = FieldMask(descriptor);
    const uint32_t position = (descriptor >> 8) & 0x1Fu;
    return (word & (mask << position)) >> position;
}

int32_t GetFieldSigned(uint32_t word, uint32_t descriptor)
{
    const uint32_t width = descriptor & 0xFFu;
    const uint32_t raw = GetField(word, descriptor);
    if (width == 0)
        return 0;
    if (width >= 32)
        return static_cast<int32_t>(raw);
    // Moves the field's top bit to bit 31 and back to extend the sign: width 4 with raw 0xF
    // becomes 0xF0000000, then -1.
    const uint32_t shift = 32 - width;
    return static_cast<int32_t>(raw << shift) >> shift;
}

int CountSetBits(uint32_t value)
{
    return __builtin_popcount(value);
}

void InitValueSlot(SValueSlot& slot)
{
    // The bit pattern is copied, not converted, so the slot holds exactly kUnsetValueBits.
    std::memcpy(&slot.mValue, &kUnsetValueBits, sizeof(float));
    slot.mReserved[0] = slot.mReserved[1] = slot.mReserved[2] = 0;
}

void InitIdValueEntry(SIdValueEntry& entry)
{
    entry.mId = kUnsetId;
    InitValueSlot(entry.mSlot);
}

void InitValueSlots(SValueSlot* slots, int count)
{
    for (int i = 0; i < count; ++i)
        InitValueSlot(slots[i]);
}

namespace
{
SVec4 Splat(float v)
{
    return SVec4{{v, v, v, v}};
}

SVectorConstants MakeConstants()
{
    SVectorConstants c{};
    c.mZero = Splat(0.0f);
    c.mOne = Splat(1.0f);
    c.mTwo = Splat(2.0f);
    for (int& lane : c.mInt1023)
        lane = 1023;
    c.mOneOver32 = Splat(0.03125f);
    c.mHalf = Splat(0.5f);
    const float approx[10] = {124.22551727f, 1.49803030f,  1.72588003f, 0.35208872f, 1.1920929e-7f,
                              121.27405548f, 27.72802353f, 4.84252548f, 1.49012911f, 1.44269502f};
    for (int i = 0; i < 10; ++i)
        c.mApprox[i] = Splat(approx[i]);
    return c;
}

const SVectorConstants kConstants = MakeConstants();
} // namespace

const SVectorConstants& GetVectorConstants()
{
    return kConstants;
}

} // namespace FrameworkHelpers

void TraceRing::Init(int32_t capacity, uint32_t* words)
{
    mCapacity = capacity;
    mWords = words;
    mCount = 0;
    mWriteIndex = 0;
    if (mWords != nullptr)
        for (int32_t i = 0; i < mCapacity; ++i)
            mWords[i] = kEmptyMarker;
    mEnabled = 1;
}

void TraceRing::Clear()
{
    if (mWords == nullptr)
        return;
    mCount = 0;
    mWriteIndex = 0;
    for (int32_t i = 0; i < mCapacity; ++i)
        mWords[i] = kEmptyMarker;
}

void TraceRing::Put(uint32_t word)
{
    if (mWords == nullptr || mCapacity <= 0)
        return;
    mWords[mWriteIndex] = word;
    if (++mWriteIndex >= mCapacity)
        mWriteIndex = 0;
}

void TraceRing::Write(uint32_t value)
{
    if (!mEnabled)
        return;
    const int32_t source = mSource != nullptr ? *mSource : 0;
    // Values 7 and 8 from a new source 3 take five words: new-source marker, 3, 7, same-source
    // marker, 8.
    if (source == mLastSource)
    {
        mLastRecordStart = mWriteIndex;
        Put(kSameSourceMarker);
        Put(value);
        mCount += 2;
    }
    else
    {
        mLastSource = source;
        mLastRecordStart = mWriteIndex;
        Put(kNewSourceMarker);
        Put(static_cast<uint32_t>(source));
        Put(value);
        mCount += 3;
    }
}

void TraceRing::Append(uint32_t value)
{
    if (!mEnabled)
        return;
    Put(value);
    ++mCount;
}

// Steps forward from the current index and counts words off until it meets a new-source marker.
// Records of an unchanged source are passed over, as they do not name it. Returns 0 with the index
// on the marker, or -1 when the count runs out.
int TraceRing::SkipToNextRecord()
{
    if (!mEnabled || mWords == nullptr || mCapacity <= 0)
        return -1;
    while (mCount > 0)
    {
        if (++mWriteIndex >= mCapacity)
            mWriteIndex = 0;
        --mCount;
        if (mWords[mWriteIndex] == kNewSourceMarker)
            return 0;
    }
    return -1;
}

} // namespace Vantrel
