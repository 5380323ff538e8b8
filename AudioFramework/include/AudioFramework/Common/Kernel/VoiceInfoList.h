/*
 * Records which voices are in use and does the counter arithmetic for resource needs. A voice
 * number is also the index of its record, and the records are linked by such indexes inside an
 * array that is handed to Init and not freed here. Until Init has supplied that array, the record
 * count is zero and lookups return null. One header word marks both ends of the list and the place
 * where the ordinary records begin after the priority ones.
 */
#pragma once

#include <cstdint>

#include "AudioFramework/Common/Kernel/KernelGlobals.h"

namespace Vantrel
{

// All ones in an 8-bit link field, well above the highest voice number, 31.
constexpr uint32_t kNoVoiceRecord = 0xFF;
// These states are numbered separately from Voice::State, where 1 is kAssigned and 4 is
// kReleasing. Never copy a value from one numbering to the other.
constexpr uint32_t kVoiceState_FREE = 1;
constexpr uint32_t kVoiceState_GOING_IDLE_ASSIGNED = 4;

// Allocation facts of one voice. Naturally aligned (16 bytes).
struct SVoiceInfoRecord
{
    // bits 3-7 program slot, 8-15 previous, 16-23 next, 24-31 value A,
    // 32-39 state, 40-47 value B, 48 priority, 49 free, 50-51 value C
    uint64_t mWord;
    uint32_t mValue;

    // The shift is done on 64 bits before the result is narrowed, so fields above bit 31 can be
    // read too.
    uint32_t Field(int shift, uint32_t mask) const { return static_cast<uint32_t>(mWord >> shift) & mask; }
    void SetField(int shift, uint64_t mask, uint64_t v)
    {
        mWord = (mWord & ~(mask << shift)) | ((v & mask) << shift);
    }
    uint32_t GetProgramSlot() const { return Field(3, 0x1F); }
    uint32_t GetPrevious() const { return Field(8, 0xFF); }
    uint32_t GetNext() const { return Field(16, 0xFF); }
    uint32_t GetValueA() const { return Field(24, 0xFF); }
    uint32_t GetState() const { return Field(32, 0xFF); }
    uint32_t GetValueB() const { return Field(40, 0xFF); }
    bool IsPriority() const { return Field(48, 1) != 0; }
    bool IsFree() const { return Field(49, 1) != 0; }
    uint32_t GetValueC() const { return Field(50, 3); }
    // Changes bits 32-39 only. The free bit (49) is separate and must be kept in step by the
    // caller.
    void SetState(uint32_t s) { SetField(32, 0xFF, s); }
};

// The size is 8 + 4 bytes plus 4 of padding, which depends on 8-byte alignment of the 64-bit word.
static_assert(sizeof(SVoiceInfoRecord) == 16, "voice information records are 16 bytes");

// The records of the voices in use on one doubly linked list: priority records
// newest first, then ordinary records newest first.
class VoiceInfoList
{
public:
    void Init(uint32_t listId, SVoiceInfoRecord* records, int32_t count, KernelGlobals* kernelGlobals);
    int Add(uint32_t voice, uint32_t programSlot, uint32_t state, bool priority, uint32_t valueA,
            uint32_t valueC, uint32_t valueB);
    int Remove(uint32_t voice, bool clearMask);
    void ClearProgramVoiceBit(uint32_t programSlot, uint32_t voice);

    uint32_t GetHead() const { return static_cast<uint32_t>(mListWord & 0xFF); }
    uint32_t GetFirstOrdinary() const { return static_cast<uint32_t>((mListWord >> 8) & 0xFF); }
    uint32_t GetTail() const { return static_cast<uint32_t>((mListWord >> 16) & 0xFF); }
    uint32_t GetListedCount() const { return static_cast<uint32_t>((mListWord >> 24) & 0xFF); }
    uint32_t GetOrdinaryCount() const { return static_cast<uint32_t>((mListWord >> 32) & 0xFF); }
    uint32_t GetListId() const { return static_cast<uint32_t>((mListWord >> 40) & 0xFF); }
    // With kTotalProgNumber at 1, slot 0 alone has a mask. Other slots, including kNoProgramSlot
    // (31), give 0 instead of reading past the array.
    uint32_t GetProgramVoiceMask(uint32_t slot) const
    {
        return slot < kTotalProgNumber ? mProgramVoiceMasks[slot] : 0;
    }
    // Returns null for a number outside the array. With 32 records, kNoVoiceRecord (255) also
    // gives null, so a link can be followed without a separate end test.
    SVoiceInfoRecord* GetRecord(uint32_t voice)
    {
        return voice < static_cast<uint32_t>(mRecordCount) ? &mRecords[voice] : nullptr;
    }
    int32_t GetRecordCount() const { return mRecordCount; }

    KernelGlobals* mKernelGlobals = nullptr;
    // Bits 0-7 head, 8-15 first ordinary record, 16-23 tail, 24-31 listed count, 32-39 ordinary
    // count, 40-47 list id. The number of priority records is the listed count minus the ordinary
    // count.
    uint64_t mListWord = 0;
    uint32_t mProgramVoiceMasks[kTotalProgNumber] = {};
    int32_t mRecordCount = 0;
    SVoiceInfoRecord* mRecords = nullptr;

private:
    void SetListField(int shift, uint64_t v)
    {
        mListWord = (mListWord & ~(0xFFull << shift)) | ((v & 0xFF) << shift);
    }
    void MakeFree(SVoiceInfoRecord& r);
    int Fail(uint32_t area, uint32_t code);
};

// Six 16-bit counters in three words; counters 0-1 compare signed, 2-4 unsigned.
struct SResourceVector
{
    uint32_t mWords[3] = {0, 0, 0};

    // Valid for i from 0 to 5; counter 3 is the upper half of word 1. The result is unsigned, so a
    // stored 0xFFFF reads as 65535, and a signed comparison has to convert it to int16_t first to
    // see -1.
    uint16_t Get(int i) const { return static_cast<uint16_t>(mWords[i / 2] >> (16 * (i & 1))); }
    // Keeps the low 16 bits, so 65536 is stored as 0 and the other counter in the same word is
    // unaffected.
    void Set(int i, uint32_t v)
    {
        const int shift = 16 * (i & 1);
        mWords[i / 2] = (mWords[i / 2] & ~(0xFFFFu << shift)) | ((v & 0xFFFFu) << shift);
    }

    void Clear();
    void Copy(const SResourceVector& from);
    void Scale(uint32_t n);
    void Add(const SResourceVector& other);
    void Subtract(const SResourceVector& other);
    bool AllBelow(const SResourceVector& other) const;
    bool AllAtMost(const SResourceVector& other) const;
    int FitCount(const SResourceVector& need) const;
};

int CountBits(uint32_t word);
int CountBitsUnless(bool flag, uint32_t word);
uint32_t SelectUnless(bool flag, uint32_t value);
int CountBits128(const uint32_t words[4]);
int VoiceStepCode(uint32_t n);

} // namespace Vantrel
