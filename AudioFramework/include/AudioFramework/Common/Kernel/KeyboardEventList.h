/*
 * Stores a program's key events in a fixed array of 32 records that are chained by index instead
 * of by pointer, and keeps a second index-linked list of the held MIDI notes. Positions, counts
 * and flags are packed into words, so each change goes through a mask-and-shift setter that leaves
 * the neighbouring fields alone. One 64-bit header word carries the ends of the event chain, the
 * start of the free records and the counts. Both lists call Reset when they are constructed.
 */
#pragma once

#include <cstdint>

namespace Vantrel
{

// Valid indexes are 0-31. They must fit the 7-bit index fields of the list header and stay below
// kNoEvent, which limits how far this can grow.
constexpr int MAX_KBEVENT_MEMORY = 32;
// 127 is the largest value a 7-bit header field can hold, and it also fits the 8-bit links of a
// record. A marker such as 255 would read back as 127 from the header but as 255 from a link, so
// the two would no longer compare equal.
constexpr uint32_t kNoEvent = 127;

// One keyboard event: three packed words.
struct SKeyboardEvent
{
    // bits 0-2 state, 3 pending, 4-5 flags, 7-14 next (newer), 15-22 previous
    // (older), 23-30 note, 31 kept
    uint32_t mEventWord;
    // bits 0-7 velocity, 8-15 repeat counter, 20-23 voice counter
    uint32_t mValueWord;
    uint32_t mVoiceMask;

    uint32_t GetState() const { return mEventWord & 7u; }
    // Values above 7 wrap instead of spilling into the pending bit: 9 is stored as 1.
    void SetState(uint32_t s) { mEventWord = (mEventWord & ~7u) | (s & 7u); }
    bool IsPending() const { return (mEventWord & 8u) != 0; }
    void SetPending(bool p) { mEventWord = p ? (mEventWord | 8u) : (mEventWord & ~8u); }
    uint32_t GetNext() const { return (mEventWord >> 7) & 0xFFu; }
    uint32_t GetPrevious() const { return (mEventWord >> 15) & 0xFFu; }
    void SetNext(uint32_t i) { mEventWord = (mEventWord & ~(0xFFu << 7)) | ((i & 0xFFu) << 7); }
    void SetPrevious(uint32_t i) { mEventWord = (mEventWord & ~(0xFFu << 15)) | ((i & 0xFFu) << 15); }
    uint32_t GetNote() const { return (mEventWord >> 23) & 0xFFu; }
    // Note 60 is stored as 60 << 23 = 0x1E000000. Bit 31 lies just above this field, and the mask
    // keeps it unchanged.
    void SetNote(uint32_t n) { mEventWord = (mEventWord & ~(0xFFu << 23)) | ((n & 0xFFu) << 23); }
    uint32_t GetVelocity() const { return mValueWord & 0xFFu; }
    void SetVelocity(uint32_t v) { mValueWord = (mValueWord & ~0xFFu) | (v & 0xFFu); }
    uint32_t GetVoiceCounter() const { return (mValueWord >> 20) & 0xFu; }
    // Four bits hold 0-15, so a count of 16 would be stored as 0.
    void SetVoiceCounter(uint32_t c) { mValueWord = (mValueWord & ~(0xFu << 20)) | ((c & 0xFu) << 20); }
};

// A program's keyboard events (at most 32) in linked order, oldest to newest,
// with the voices that play each one.
class KeyboardEventList
{
public:
    // The event array has no initializer, so its contents at construction depend on Reset alone.
    KeyboardEventList() { Reset(); }

    void Reset();
    SKeyboardEvent* Append();
    SKeyboardEvent* InsertByNote(uint32_t note);
    bool AddNote(uint32_t note, uint32_t velocity);
    int Release(uint32_t eventId);
    int ReleaseNoteFromOldest(uint32_t note);
    int ReleaseNoteFromNewest(uint32_t note);
    int ReleaseRecord(const SKeyboardEvent* record);
    int Remove(const SKeyboardEvent* record);
    void RemoveReleasedUnreferenced();
    int ReleaseVoice(uint32_t voice);
    void ClearVoiceBits(uint32_t mask);
    void ClearVoicesOfNote(uint32_t note);
    void MoveToNewest(SKeyboardEvent* record);
    SKeyboardEvent* FindNote(uint32_t note);
    SKeyboardEvent* FindNoteInState(uint32_t note, uint32_t state);
    SKeyboardEvent* FindState(uint32_t state);
    SKeyboardEvent* FindVelocity(uint32_t velocity);
    bool HasNote(uint32_t note) { return FindNote(note) != nullptr; }
    bool HasVelocity(uint32_t velocity) { return FindVelocity(velocity) != nullptr; }
    SKeyboardEvent* RecordAfterNewest(uint32_t modulus);
    int CheckVoiceMasks() const;

    uint32_t GetFirstFree() const { return static_cast<uint32_t>(mListWord & 0x7Fu); }
    uint32_t GetHead() const { return static_cast<uint32_t>((mListWord >> 8) & 0x7Fu); }
    uint32_t GetTail() const { return static_cast<uint32_t>((mListWord >> 16) & 0x7Fu); }
    uint32_t GetCount() const { return static_cast<uint32_t>((mListWord >> 24) & 0xFFu); }
    uint32_t GetKeysDown() const { return static_cast<uint32_t>((mListWord >> 32) & 0xFFu); }
    void SetKeysDown(uint32_t n) { SetField(32, 0xFF, n); }
    uint32_t GetPhase() const { return static_cast<uint32_t>((mListWord >> 40) & 0xFFu); }
    void SetPhase(uint32_t p) { SetField(40, 0xFF, p); }
    uint32_t GetOwnerSlot() const { return static_cast<uint32_t>((mListWord >> 48) & 0xFFu); }
    void SetOwnerSlot(uint32_t s) { SetField(48, 0xFF, s); }
    uint32_t GetPendingCount() const { return static_cast<uint32_t>((mListWord >> 56) & 0xFFu); }
    void SetPendingCount(uint32_t n) { SetField(56, 0xFF, n); }
    int IndexOf(const SKeyboardEvent* record) const;
    // The index is not checked and must be below 32. Compare a link or header index with kNoEvent
    // first, since 127 lies past the end of the array.
    SKeyboardEvent& GetEvent(uint32_t index) { return mEvents[index]; }

    // Bits 0-6 first free, 8-14 head, 16-22 tail, 24-31 count, 32-39 keys down, 40-47 phase, 48-55
    // owner slot, 56-63 pending count.
    uint64_t mListWord = 0;
    uint32_t mVoiceMask = 0;
    SKeyboardEvent mEvents[MAX_KBEVENT_MEMORY];

private:
    // Mask and value are 64 bits wide because the shifts reach 56, which would be undefined on a
    // 32-bit operand. Oversized values wrap within their field: taking 1 from a keys-down count of
    // 0 stores 255, so callers must test for zero before they decrement.
    void SetField(int shift, uint64_t mask, uint64_t value)
    {
        mListWord = (mListWord & ~(mask << shift)) | ((value & mask) << shift);
    }
    void SetFirstFree(uint32_t i) { SetField(0, 0x7F, i); }
    void SetHead(uint32_t i) { SetField(8, 0x7F, i); }
    void SetTail(uint32_t i) { SetField(16, 0x7F, i); }
    void SetCount(uint32_t n) { SetField(24, 0xFF, n); }
    uint32_t TakeFree();
    void Unlink(uint32_t index);
    void PushFree(uint32_t index);
    bool IsListed(uint32_t index) const;
};

// Every MIDI note that is down, in the order the keys went down, with the
// highest and the lowest of them.
class HeldNoteList
{
public:
    // The first index after the MIDI notes 0-127. It has its own row in mLinks, whose "previous"
    // entry names the newest held note.
    static constexpr int kSentinel = 128;

    HeldNoteList() { Reset(); }
    void Reset();
    int Push(uint32_t note);
    int Pop(uint32_t note);
    void Unlink(uint32_t note);
    void RecomputeRange();

    // The range test comes first so that a note of 128 or more never indexes the four membership
    // words. Note 60 is found in word 60 >> 5 = 1 at bit 60 & 31 = 28.
    bool IsHeld(uint32_t note) const { return note < 128 && (mMembership[note >> 5] >> (note & 31)) & 1u; }
    int GetCount() const { return static_cast<int>(mSummary & 0xFFu); }
    int GetHighest() const { return static_cast<int>((mSummary >> 8) & 0xFFu); }
    int GetLowest() const { return static_cast<int>((mSummary >> 16) & 0xFFu); }
    // The newest held note, or -1 when none is held.
    int GetNewest() const { return GetCount() > 0 ? mLinks[kSentinel][0] : -1; }

    uint8_t mLinks[129][2]; // previous, next
    uint32_t mMembership[4];
    // Bits 0-7 count, 8-15 highest note, 16-23 lowest note. Eight bits are enough for a count of
    // 128, when every note is held.
    uint32_t mSummary;

private:
    void LinkAsNewest(uint32_t note);
};

} // namespace Vantrel
