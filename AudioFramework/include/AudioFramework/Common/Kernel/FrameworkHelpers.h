#pragma once

#include <cstdint>
#include <cstring>

namespace Vantrel
{

// Every failed framework assertion reports here; execution always continues,
// so the code after the check decides what happens.
void AudioFrameworkAssert(const char* expression, const char* file, int line);

} // namespace Vantrel

#define VANTREL_AF_ASSERT(cond, file)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
            ::Vantrel::AudioFrameworkAssert(#cond, file, __LINE__);                                          \
    } while (0)

namespace Vantrel
{

// Chunk and block words are read and written through memcpy: records are byte
// arrays shared with the parameter mappers and must not be type-punned.
template <typename T> inline T LoadAt(const void* base, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + offset, sizeof(T));
    return v;
}

template <typename T> inline void StoreAt(void* base, size_t offset, T v)
{
    std::memcpy(static_cast<uint8_t*>(base) + offset, &v, sizeof(T));
}

namespace FrameworkHelpers
{

// Field descriptor: bits 0-7 the width (0-32), bits 8-12 the lowest bit.
constexpr uint32_t MakeFieldDescriptor(uint32_t width, uint32_t position)
{
    return (width & 0xFFu) | ((position & 0x1Fu) << 8);
}

int LowestSetBit(uint32_t value);
uint32_t SetField(uint32_t word, uint32_t value, uint32_t descriptor);
uint32_t GetField(uint32_t word, uint32_t descriptor);
int32_t GetFieldSigned(uint32_t word, uint32_t descriptor);
int CountSetBits(uint32_t value);

// Byte order of the framework's exchange formats equals the host order on
// this platform (little-endian), so every conversion is the identity.
inline uint16_t HostToExchange16(uint16_t v)
{
    return v;
}
inline uint32_t HostToExchange32(uint32_t v)
{
    return v;
}
inline uint16_t ExchangeToHost16(uint16_t v)
{
    return v;
}
inline uint32_t ExchangeToHost32(uint32_t v)
{
    return v;
}

// Value caches: a slot is four words, the first a float (unset = 2e32).
struct SValueSlot
{
    float mValue;
    uint32_t mReserved[3];
};

struct SIdValueEntry
{
    int32_t mId;
    SValueSlot mSlot;
};

constexpr uint32_t kUnsetValueBits = 0x751DC5AEu;
constexpr int32_t kUnsetId = 0xFFFF;

void InitValueSlot(SValueSlot& slot);
void InitIdValueEntry(SIdValueEntry& entry);
void InitValueSlots(SValueSlot* slots, int count);

struct alignas(16) SVec4
{
    float mLanes[4];
};

// The helper unit's vector constants: 0, 1, 2, 1023 (integer), 1/32, 0.5,
// then the coefficients of the fast log2/pow2 approximations.
struct SVectorConstants
{
    SVec4 mZero, mOne, mTwo;
    alignas(16) int32_t mInt1023[4];
    SVec4 mOneOver32, mHalf;
    SVec4 mApprox[10];
};

const SVectorConstants& GetVectorConstants();

} // namespace FrameworkHelpers

// Debug trace ring: records of (marker, [source value], value) words.
class TraceRing
{
public:
    static constexpr uint32_t kEmptyMarker = 0xAAAAAAAAu;
    static constexpr uint32_t kNewSourceMarker = 0x55555555u;
    static constexpr uint32_t kSameSourceMarker = 0x66666666u;

    void Init(int32_t capacity, uint32_t* words);
    void Clear();
    void SetSource(const int32_t* source) { mSource = source; }
    void Write(uint32_t value);
    void Append(uint32_t value);
    int SkipToNextRecord();
    void SetEnabled(bool enabled) { mEnabled = enabled ? 1 : 0; }

    int32_t mEnabled = 0;
    int32_t mLastRecordStart = 0;
    const int32_t* mSource = nullptr;
    int32_t mLastSource = 0;
    int32_t mCount = 0;
    int32_t mWriteIndex = 0;
    int32_t mCapacity = 0;
    uint32_t* mWords = nullptr;

private:
    void Put(uint32_t word);
};

} // namespace Vantrel
