#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrel
{

// One module connection, the same 24 bytes in memory and in connection chunks.
struct SConnectionRecord
{
    // bits 0-2 type, 3 flag, 4-5 mode, 6-9 qualifier, 10-17 source module,
    // 18-25 source output, 26-31 ones when added
    uint32_t mDescriptor;
    uint8_t mDestModule;
    uint8_t mDestInput;
    uint16_t mReserved;
    uint64_t mRuntimeSlot;
    uint32_t mAmount; // low 16 bits the signed amount (16256 = 1.0), high 16 bits a second value
    uint32_t mReserved2;

    uint32_t GetType() const { return mDescriptor & 7u; }
    uint32_t GetFlag() const { return (mDescriptor >> 3) & 1u; }
    uint32_t GetMode() const { return (mDescriptor >> 4) & 3u; }
    uint32_t GetQualifier() const { return (mDescriptor >> 6) & 0xFu; }
    uint32_t GetSourceModule() const { return (mDescriptor >> 10) & 0xFFu; }
    uint32_t GetSourceOutput() const { return (mDescriptor >> 18) & 0xFFu; }
    int16_t GetAmountValue() const { return static_cast<int16_t>(mAmount & 0xFFFFu); }
    bool IsAudioRate() const { return (mDescriptor & 3u) == 1u; }
    void SetMode(uint32_t mode) { mDescriptor = (mDescriptor & ~(3u << 4)) | ((mode & 3u) << 4); }
    void SetQualifier(uint32_t q) { mDescriptor = (mDescriptor & ~(0xFu << 6)) | ((q & 0xFu) << 6); }

    uint32_t SortKey() const
    {
        return ((static_cast<uint32_t>(mDestModule) << 20) + (static_cast<uint32_t>(mDestInput) << 16)) |
               (GetQualifier() << 12) | ((GetSourceModule() << 4) + GetSourceOutput());
    }
    uint32_t SourceIdentity() const
    {
        return ((GetSourceModule() << 8) + (GetSourceOutput() << 4)) | GetQualifier();
    }
    uint32_t DestIdentity() const { return (static_cast<uint32_t>(mDestModule) << 4) + mDestInput; }
};

static_assert(sizeof(SConnectionRecord) == 24, "a connection record is 24 bytes");
static_assert(offsetof(SConnectionRecord, mDestModule) == 4, "destination module at byte 4");
static_assert(offsetof(SConnectionRecord, mDestInput) == 5, "destination input at byte 5");
static_assert(offsetof(SConnectionRecord, mReserved) == 6, "reserved at byte 6");
static_assert(offsetof(SConnectionRecord, mRuntimeSlot) == 8, "run-time slot at byte 8");
static_assert(offsetof(SConnectionRecord, mAmount) == 16, "amount at byte 16");
static_assert(offsetof(SConnectionRecord, mReserved2) == 20, "reserved at byte 20");

constexpr int kConnectionWords = 8;

// Packed form: eight 16-bit words at words[index..index+7]. Decoding fails
// (false) when either module does not exist in this engine.
bool DecodeConnection(SConnectionRecord& record, const uint16_t* words, int index);
int DecodeConnections(const uint16_t* words, int count, int index, SConnectionRecord* records, int capacity);
// False when a module index of the record is out of range; the words then name
// a module that does not exist.
bool EncodeConnection(const SConnectionRecord& record, uint16_t* words, int index);
void EncodeConnections(const SConnectionRecord* records, int count, uint16_t* words);
inline bool SerializeConnection(const SConnectionRecord& record, uint16_t* words, int index)
{
    return EncodeConnection(record, words, index);
}

// Port-type compatibility (output types 0..5, input types 0..6).
int SourceTypesForInputType(int inputType, uint8_t* out);
int InputTypesForSourceType(int outputType, uint8_t* out);
bool IsSourceTypeAccepted(int inputType, int outputType);
bool IsInputTypeReachable(int outputType, int inputType);

} // namespace Vantrel
