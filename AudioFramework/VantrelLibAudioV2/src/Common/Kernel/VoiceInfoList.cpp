/*
 * Tracks voices in a doubly linked list threaded through a caller-supplied record array, using
 * voice numbers as links, and adds small helpers for resource vectors and bit counts. Priority
 * voices stand ahead of ordinary ones, and one packed word keeps the head, the first ordinary
 * voice, the tail and both counts. Init must run before Add and Remove, which keep links, counts
 * and the voice masks per program in step.
 */
#include "AudioFramework/Common/Kernel/VoiceInfoList.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/VoiceInfoList";
}

int VoiceInfoList::Fail(uint32_t area, uint32_t code)
{
    return mKernelGlobals != nullptr ? mKernelGlobals->ReportError(area, code) : -1;
}

void VoiceInfoList::MakeFree(SVoiceInfoRecord& r)
{
    // The top 12 bits survive and everything below them is rewritten. Both links become 0xFF and
    // the slot field becomes 31, so a reused record carries no stale neighbours.
    r.mWord = (r.mWord & 0xFFF0000000000000ull) | (31ull << 3) | (0xFFull << 8) | (0xFFull << 16) |
              (static_cast<uint64_t>(kVoiceState_FREE) << 32) | (1ull << 49);
    r.mValue = 0;
}

void VoiceInfoList::Init(uint32_t listId, SVoiceInfoRecord* records, int32_t count,
                         KernelGlobals* kernelGlobals)
{
    mRecords = records;
    // A null array or a count of zero or less becomes an empty table, so the range checks in Add
    // and Remove reject every voice before mRecords is touched.
    mRecordCount = records != nullptr && count > 0 ? count : 0;
    mKernelGlobals = kernelGlobals;
    // Clearing the low 48 bits also zeroes the two counts, which no call below sets. The top 16
    // bits are kept.
    mListWord &= 0xFFFF000000000000ull;
    SetListField(0, kNoVoiceRecord);
    SetListField(8, kNoVoiceRecord);
    SetListField(16, kNoVoiceRecord);
    SetListField(40, listId);
    for (uint32_t& m : mProgramVoiceMasks)
        m = 0;
    for (int32_t i = 0; i < mRecordCount; ++i)
        MakeFree(mRecords[i]);
}

int VoiceInfoList::Add(uint32_t voice, uint32_t programSlot, uint32_t state, bool priority, uint32_t valueA,
                       uint32_t valueC, uint32_t valueB)
{
    if (voice >= static_cast<uint32_t>(mRecordCount))
        return Fail(40, 44);
    SVoiceInfoRecord& r = mRecords[voice];
    if (!r.IsFree())
        return Fail(41, 46);
    r.SetField(3, 0x1F, programSlot);
    r.SetField(24, 0xFF, valueA);
    r.SetField(32, 0xFF, state);
    r.SetField(40, 0xFF, valueB);
    r.SetField(48, 1, priority ? 1 : 0);
    r.SetField(49, 1, 0);
    r.SetField(50, 3, valueC);
    // The shift is reduced to 0..31, since shifting a 32-bit value by more is undefined. A slot
    // outside the limit is still listed, but without a mask bit.
    if (programSlot < kTotalProgNumber)
        mProgramVoiceMasks[programSlot] |= 1u << (voice & 31);

    const uint32_t head = GetHead();
    const uint32_t firstOrdinary = GetFirstOrdinary();
    const uint32_t tail = GetTail();
    if (GetListedCount() == 0)
    {
        r.SetField(8, 0xFF, kNoVoiceRecord);
        r.SetField(16, 0xFF, kNoVoiceRecord);
        SetListField(0, voice);
        SetListField(16, voice);
        if (!priority)
            SetListField(8, voice);
    }
    else if (priority)
    {
        // A priority voice becomes the new head, in front of earlier priority voices.
        r.SetField(8, 0xFF, kNoVoiceRecord);
        r.SetField(16, 0xFF, head);
        mRecords[head].SetField(8, 0xFF, voice);
        SetListField(0, voice);
    }
    else if (firstOrdinary == kNoVoiceRecord)
    {
        // Every listed voice has priority at this point, so the first ordinary one goes at the
        // tail.
        r.SetField(8, 0xFF, tail);
        r.SetField(16, 0xFF, kNoVoiceRecord);
        mRecords[tail].SetField(16, 0xFF, voice);
        SetListField(8, voice);
        SetListField(16, voice);
    }
    else
    {
        // A new ordinary voice goes in front of the other ordinary ones. Adding ordinary 3,
        // priority 5 and ordinary 7 gives 3, then 5-3, then 5-7-3, with 5 as head, 7 as first
        // ordinary and 3 as tail.
        const uint32_t before = mRecords[firstOrdinary].GetPrevious();
        r.SetField(8, 0xFF, before);
        r.SetField(16, 0xFF, firstOrdinary);
        mRecords[firstOrdinary].SetField(8, 0xFF, voice);
        if (before == kNoVoiceRecord)
            SetListField(0, voice);
        else
            mRecords[before].SetField(16, 0xFF, voice);
        SetListField(8, voice);
    }
    SetListField(24, GetListedCount() + 1);
    if (!priority)
        SetListField(32, GetOrdinaryCount() + 1);
    return 0;
}

int VoiceInfoList::Remove(uint32_t voice, bool clearMask)
{
    if (voice >= static_cast<uint32_t>(mRecordCount))
        return Fail(41, 45);
    SVoiceInfoRecord& r = mRecords[voice];
    if (r.IsFree())
        return Fail(41, 47);
    const uint32_t slot = r.GetProgramSlot();
    if (clearMask && slot < kTotalProgNumber)
        mProgramVoiceMasks[slot] &= ~(1u << (voice & 31));
    // The links and the priority flag have to be read now, because MakeFree overwrites them
    // further down.
    const uint32_t prev = r.GetPrevious();
    const uint32_t next = r.GetNext();
    const bool ordinary = !r.IsPriority();
    if (GetListedCount() == 1)
    {
        const bool linksNone = prev == kNoVoiceRecord && next == kNoVoiceRecord;
        VANTREL_AF_ASSERT((prev == kNoVoiceRecord) && (next == kNoVoiceRecord), kSource);
        if (!linksNone)
            return Fail(41, 48);
        SetListField(0, kNoVoiceRecord);
        SetListField(8, kNoVoiceRecord);
        SetListField(16, kNoVoiceRecord);
    }
    else
    {
        // Ordinary voices are contiguous up to the tail, so the next link is either another
        // ordinary voice or kNoVoiceRecord.
        if (GetFirstOrdinary() == voice)
            SetListField(8, next);
        if (GetHead() == voice)
            SetListField(0, next);
        if (GetTail() == voice)
            SetListField(16, prev);
        if (prev != kNoVoiceRecord && prev < static_cast<uint32_t>(mRecordCount))
            mRecords[prev].SetField(16, 0xFF, next);
        if (next != kNoVoiceRecord && next < static_cast<uint32_t>(mRecordCount))
            mRecords[next].SetField(8, 0xFF, prev);
    }
    MakeFree(r);
    SetListField(24, GetListedCount() - 1);
    if (ordinary)
        SetListField(32, GetOrdinaryCount() - 1);
    return 0;
}

void VoiceInfoList::ClearProgramVoiceBit(uint32_t programSlot, uint32_t voice)
{
    if (programSlot < kTotalProgNumber && voice < 32)
        mProgramVoiceMasks[programSlot] &= ~(1u << voice);
}

void SResourceVector::Clear()
{
    mWords[0] = mWords[1] = mWords[2] = 0;
}

void SResourceVector::Copy(const SResourceVector& from)
{
    *this = from;
}

void SResourceVector::Scale(uint32_t n)
{
    for (int i = 0; i < 6; ++i)
        Set(i, static_cast<uint32_t>(Get(i)) * n);
}

void SResourceVector::Add(const SResourceVector& other)
{
    for (int i = 0; i < 6; ++i)
        Set(i, static_cast<uint32_t>(Get(i)) + other.Get(i));
}

void SResourceVector::Subtract(const SResourceVector& other)
{
    // Unsigned subtraction wraps below zero; AllBelow and AllAtMost read entries 0 and 1 back as
    // signed 16-bit values.
    for (int i = 0; i < 6; ++i)
        Set(i, static_cast<uint32_t>(Get(i)) - other.Get(i));
}

bool SResourceVector::AllBelow(const SResourceVector& other) const
{
    // Entries 0 and 1 compare as signed, so 0xFFFF counts as -1 and is below 0. Entries 2 to 4
    // compare as returned by Get, and entry 5 is not compared.
    for (int i = 0; i < 2; ++i)
        if (!(static_cast<int16_t>(Get(i)) < static_cast<int16_t>(other.Get(i))))
            return false;
    for (int i = 2; i < 5; ++i)
        if (!(Get(i) < other.Get(i)))
            return false;
    return true;
}

bool SResourceVector::AllAtMost(const SResourceVector& other) const
{
    for (int i = 0; i < 2; ++i)
        if (!(static_cast<int16_t>(Get(i)) <= static_cast<int16_t>(other.Get(i))))
            return false;
    for (int i = 2; i < 5; ++i)
        if (!(Get(i) <= other.Get(i)))
            return false;
    return true;
}

int SResourceVector::FitCount(const SResourceVector& need) const
{
    const int16_t need1 = static_cast<int16_t>(need.Get(1));
    // Dividing by a need of zero is undefined and a negative one has no useful count, so 32 is the
    // starting value in both cases.
    int result = need1 <= 0 ? 32 : static_cast<int16_t>(Get(1)) / need1;
    for (int i = 2; i < 5; ++i)
        if (need.Get(i) != 0)
            result = static_cast<int>(Get(i) / need.Get(i));
    return result;
}

int CountBits(uint32_t word)
{
    return FrameworkHelpers::CountSetBits(word);
}

int CountBitsUnless(bool flag, uint32_t word)
{
    return flag ? 0 : CountBits(word);
}

uint32_t SelectUnless(bool flag, uint32_t value)
{
    return flag ? 0 : value;
}

int CountBits128(const uint32_t words[4])
{
    return CountBits(words[0]) + CountBits(words[1]) + CountBits(words[2]) + CountBits(words[3]);
}

int VoiceStepCode(uint32_t n)
{
    // Dropping the lowest bit lets an even number and its odd successor share a code: 8 and 9 give
    // 1, 24 and 25 give 3, while 10 gives 0.
    switch (n & ~1u)
    {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

} // namespace Vantrel
