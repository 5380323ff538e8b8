/*
 * Keeps keyboard events in a fixed array of records threaded by index into two doubly linked
 * lists, live events and free records, which share the same next and previous fields. TakeFree
 * detaches a free record, Append and InsertByNote link it into the live list, and Release returns
 * it through Unlink and PushFree. Each live record carries a mask of voices, and ReleaseVoice
 * frees the record when it clears the last bit. HeldNoteList is a separate ring of note numbers
 * around a sentinel, with a membership bitmap and a packed summary word.
 */
#include "AudioFramework/Common/Kernel/KeyboardEventList.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/KeyboardEventList";
}

// Threads the whole array into the free list, slot 0 first and the last slot ending in kNoEvent.
// Program writes the owner slot again after each call.
void KeyboardEventList::Reset()
{
    mListWord = 0;
    mVoiceMask = 0;
    std::memset(mEvents, 0, sizeof(mEvents));
    // Zero is a valid slot index, so after the clear above an empty list still needs kNoEvent
    // written as head and tail.
    SetHead(kNoEvent);
    SetTail(kNoEvent);
    SetFirstFree(0);
    SetCount(0);
    for (uint32_t i = 0; i < MAX_KBEVENT_MEMORY; ++i)
    {
        mEvents[i].SetNext(i + 1 < MAX_KBEVENT_MEMORY ? i + 1 : kNoEvent);
        mEvents[i].SetPrevious(i == 0 ? kNoEvent : i - 1);
    }
}

// The range is half open: a pointer one past the last record gives -1. A valid index says nothing
// about the record being live, which is why callers also ask IsListed.
int KeyboardEventList::IndexOf(const SKeyboardEvent* record) const
{
    if (record < mEvents || record >= mEvents + MAX_KBEVENT_MEMORY)
        return -1;
    return static_cast<int>(record - mEvents);
}

// The record comes back with its old links still in it and the count unchanged. The caller must
// set both links and raise the count, or the two lists no longer agree with it.
uint32_t KeyboardEventList::TakeFree()
{
    if (GetCount() >= MAX_KBEVENT_MEMORY)
        return kNoEvent;
    const uint32_t index = GetFirstFree();
    if (index >= MAX_KBEVENT_MEMORY)
        return kNoEvent;
    const uint32_t next = mEvents[index].GetNext();
    SetFirstFree(next);
    if (next < MAX_KBEVENT_MEMORY)
        mEvents[next].SetPrevious(kNoEvent);
    return index;
}

// Returns null when no record is free. Only the links are written here, so note, state and
// velocity are up to the caller, as in AddNote.
SKeyboardEvent* KeyboardEventList::Append()
{
    const uint32_t index = TakeFree();
    if (index == kNoEvent)
        return nullptr;
    SKeyboardEvent& e = mEvents[index];
    const uint32_t tail = GetTail();
    e.SetPrevious(tail);
    e.SetNext(kNoEvent);
    if (tail < MAX_KBEVENT_MEMORY)
        mEvents[tail].SetNext(index);
    // The count is still the old one here, so zero means that this record is also the oldest.
    if (GetCount() == 0)
        SetHead(index);
    SetTail(index);
    SetCount(GetCount() + 1);
    return &e;
}

// Keeps notes ascending from head to tail, provided the list was ascending before. With 40, 60, 72
// listed, a new 60 passes 72 and the old 60, stops at 40 and lands right after it, so among equal
// notes the newcomer is nearest the head.
SKeyboardEvent* KeyboardEventList::InsertByNote(uint32_t note)
{
    const uint32_t index = TakeFree();
    if (index == kNoEvent)
        return nullptr;
    SKeyboardEvent& e = mEvents[index];
    e.SetNote(note);
    // Walk from the newest past every event whose note is at least this one.
    uint32_t after = GetTail();
    // Bounds the walk to one visit per record, so damaged links that form a loop cannot hang it.
    int guard = MAX_KBEVENT_MEMORY;
    while (after < MAX_KBEVENT_MEMORY && mEvents[after].GetNote() >= (note & 0xFFu) && guard-- > 0)
        after = mEvents[after].GetPrevious();
    if (after < MAX_KBEVENT_MEMORY)
    {
        const uint32_t next = mEvents[after].GetNext();
        e.SetPrevious(after);
        e.SetNext(next);
        mEvents[after].SetNext(index);
        if (next < MAX_KBEVENT_MEMORY)
            mEvents[next].SetPrevious(index);
        else
            SetTail(index);
    }
    else
    {
        const uint32_t head = GetHead();
        e.SetPrevious(kNoEvent);
        e.SetNext(head);
        // Without a valid head the list was empty, and the new record becomes the tail as well as
        // the head.
        if (head < MAX_KBEVENT_MEMORY)
            mEvents[head].SetPrevious(index);
        else
            SetTail(index);
        SetHead(index);
    }
    SetCount(GetCount() + 1);
    return &e;
}

// True means that the list went from empty to one event. False covers both a later note and a
// failed add, so it cannot serve as an error check.
bool KeyboardEventList::AddNote(uint32_t note, uint32_t velocity)
{
    // A full list gives up its head record to make room; a failed release ends the attempt, since
    // the loop would otherwise repeat without progress.
    while (GetCount() >= MAX_KBEVENT_MEMORY)
        if (Release(GetHead()) < 0)
            return false;
    SKeyboardEvent* e = Append();
    if (e == nullptr)
        return false;
    e->SetNote(note);
    e->SetState(0);
    e->SetVelocity(velocity);
    return GetCount() == 1;
}

// Free records use the same links and look alike, so the only proof that a slot is live is to meet
// it on the way from the head. The cost grows with the number of live events.
bool KeyboardEventList::IsListed(uint32_t index) const
{
    uint32_t i = GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        if (i == index)
            return true;
        i = mEvents[i].GetNext();
    }
    return false;
}

// Expects a live index. The record's own links stay stale until PushFree or MoveToNewest rewrites
// them, and the count is not touched.
void KeyboardEventList::Unlink(uint32_t index)
{
    SKeyboardEvent& e = mEvents[index];
    const uint32_t prev = e.GetPrevious();
    const uint32_t next = e.GetNext();
    if (GetHead() == index)
        SetHead(next < MAX_KBEVENT_MEMORY ? next : kNoEvent);
    if (GetTail() == index)
        SetTail(prev < MAX_KBEVENT_MEMORY ? prev : kNoEvent);
    if (prev < MAX_KBEVENT_MEMORY)
        mEvents[prev].SetNext(next);
    if (next < MAX_KBEVENT_MEMORY)
        mEvents[next].SetPrevious(prev);
}

// Freed slots go to the front, so the one released last is the first that TakeFree hands out
// again.
void KeyboardEventList::PushFree(uint32_t index)
{
    const uint32_t oldFree = GetFirstFree();
    mEvents[index].SetNext(oldFree);
    mEvents[index].SetPrevious(kNoEvent);
    if (oldFree < MAX_KBEVENT_MEMORY)
        mEvents[oldFree].SetPrevious(index);
    SetFirstFree(index);
}

// Returns 1 when this release emptied the list, 0 when events remain, and -1 for an index that is
// out of range or not live. The liveness test keeps a second release of the same slot from linking
// it into the free list twice.
int KeyboardEventList::Release(uint32_t eventId)
{
    VANTREL_AF_ASSERT(eventId < MAX_KBEVENT_MEMORY, kSource);
    if (eventId >= MAX_KBEVENT_MEMORY || GetCount() == 0 || !IsListed(eventId))
        return -1;
    SKeyboardEvent& e = mEvents[eventId];
    SetCount(GetCount() - 1);
    // The pending test comes before the words below are cleared, while the record is still intact.
    if (e.IsPending() && GetPendingCount() > 0)
        SetPendingCount(GetPendingCount() - 1);
    // Clears bits 0 to 4 and 23 to 30 here, and bits 0 to 15 and 20 to 23 of the value word; the
    // remaining bits survive the release.
    e.mEventWord &= ~(0x1Fu | (0xFFu << 23));
    e.mValueWord &= ~(0xFFFFu | (0xFu << 20));
    e.mVoiceMask = 0;
    Unlink(eventId);
    PushFree(eventId);
    if (GetCount() == 0)
    {
        mVoiceMask = 0;
        return 1;
    }
    return 0;
}

// Frees the first match from the head. An empty list gives 0, the same as a release that leaves
// events behind; -1 means that events exist but none has this note.
int KeyboardEventList::ReleaseNoteFromOldest(uint32_t note)
{
    if (GetCount() == 0)
        return 0;
    uint32_t i = GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        if (mEvents[i].GetNote() == (note & 0xFFu))
            return Release(i);
        i = mEvents[i].GetNext();
    }
    return -1;
}

// Differs from ReleaseNoteFromOldest when a note is listed twice: the walk starts at the tail, so
// the later entry goes and the earlier one stays.
int KeyboardEventList::ReleaseNoteFromNewest(uint32_t note)
{
    if (GetCount() == 0)
        return 0;
    uint32_t i = GetTail();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        if (mEvents[i].GetNote() == (note & 0xFFu))
            return Release(i);
        i = mEvents[i].GetPrevious();
    }
    return -1;
}

int KeyboardEventList::ReleaseRecord(const SKeyboardEvent* record)
{
    if (record == nullptr || GetCount() == 0)
        return 0;
    const int index = IndexOf(record);
    if (index < 0 || !IsListed(static_cast<uint32_t>(index)))
        return -1;
    return Release(static_cast<uint32_t>(index));
}

// Unlike ReleaseRecord, hides whether the list became empty: success is 0 in both cases.
int KeyboardEventList::Remove(const SKeyboardEvent* record)
{
    if (record == nullptr || GetCount() == 0)
        return 0;
    const int index = IndexOf(record);
    if (index < 0 || !IsListed(static_cast<uint32_t>(index)))
        return -1;
    Release(static_cast<uint32_t>(index));
    return 0;
}

void KeyboardEventList::RemoveReleasedUnreferenced()
{
    uint32_t i = GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        // Release puts the record on the free list and overwrites its next link, so the successor
        // has to be read first or the walk would continue among free records.
        const uint32_t next = mEvents[i].GetNext();
        if (mEvents[i].GetState() == 4 && mEvents[i].mVoiceMask == 0)
            Release(i);
        i = next;
    }
}

// Takes one voice off the records that carry it, newest first, and stops at the first record left
// without voices. With mask 0x6, voice 1 leaves 0x4 and the result is -1 if no other record
// empties; voice 2 then leaves 0 and the record is released.
int KeyboardEventList::ReleaseVoice(uint32_t voice)
{
    if (GetCount() == 0)
        return 0;
    // A shift by 32 or more is undefined for a 32-bit value.
    if (voice >= 32)
        return -1;
    const uint32_t bit = 1u << voice;
    uint32_t i = GetTail();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        SKeyboardEvent& e = mEvents[i];
        const uint32_t prev = e.GetPrevious();
        if (e.mVoiceMask & bit)
        {
            e.mVoiceMask &= ~bit;
            if (e.GetVoiceCounter() > 0)
                e.SetVoiceCounter(e.GetVoiceCounter() - 1);
            if (e.mVoiceMask == 0)
                return Release(i);
        }
        i = prev;
    }
    return -1;
}

// Covers the whole array, free slots included, and releases nothing, even when a mask drops to
// zero.
void KeyboardEventList::ClearVoiceBits(uint32_t mask)
{
    mVoiceMask &= ~mask;
    for (SKeyboardEvent& e : mEvents)
        e.mVoiceMask &= ~mask;
}

// Empties the masks of live events with this note but leaves them listed, with state and voice
// counter unchanged.
void KeyboardEventList::ClearVoicesOfNote(uint32_t note)
{
    uint32_t i = GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        if (mEvents[i].GetNote() == (note & 0xFFu))
            mEvents[i].mVoiceMask = 0;
        i = mEvents[i].GetNext();
    }
}

// Relinks the record in place, so its index and pointers to it stay valid and the count does not
// change. A record that is foreign, not live or already newest is left alone.
void KeyboardEventList::MoveToNewest(SKeyboardEvent* record)
{
    const int index = IndexOf(record);
    if (index < 0 || !IsListed(static_cast<uint32_t>(index)) || GetTail() == static_cast<uint32_t>(index))
        return;
    Unlink(static_cast<uint32_t>(index));
    const uint32_t tail = GetTail();
    record->SetPrevious(tail);
    record->SetNext(kNoEvent);
    if (tail < MAX_KBEVENT_MEMORY)
        mEvents[tail].SetNext(static_cast<uint32_t>(index));
    else
        SetHead(static_cast<uint32_t>(index));
    SetTail(static_cast<uint32_t>(index));
}

namespace
{
// Gives the match closest to the head, or null. The step limit ends the search even if the links
// form a loop.
template <typename Pred> SKeyboardEvent* FindFromOldest(KeyboardEventList& list, Pred pred)
{
    uint32_t i = list.GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        SKeyboardEvent& e = list.GetEvent(i);
        if (pred(e))
            return &e;
        i = e.GetNext();
    }
    return nullptr;
}
} // namespace

SKeyboardEvent* KeyboardEventList::FindNote(uint32_t note)
{
    return FindFromOldest(*this, [note](const SKeyboardEvent& e) { return e.GetNote() == (note & 0xFFu); });
}

SKeyboardEvent* KeyboardEventList::FindNoteInState(uint32_t note, uint32_t state)
{
    return FindFromOldest(*this, [note, state](const SKeyboardEvent& e)
                          { return e.GetNote() == (note & 0xFFu) && e.GetState() == state; });
}

SKeyboardEvent* KeyboardEventList::FindState(uint32_t state)
{
    return FindFromOldest(*this, [state](const SKeyboardEvent& e) { return e.GetState() == state; });
}

SKeyboardEvent* KeyboardEventList::FindVelocity(uint32_t velocity)
{
    return FindFromOldest(*this, [velocity](const SKeyboardEvent& e)
                          { return e.GetVelocity() == (velocity & 0xFFu); });
}

// Picks the neighbour of the tail in the array, not in the list, so the slot may be live or free.
// With tail 7 and modulus 8 the result is slot 0.
SKeyboardEvent* KeyboardEventList::RecordAfterNewest(uint32_t modulus)
{
    const uint32_t tail = GetTail();
    if (tail == kNoEvent || modulus == 0)
        return nullptr;
    const uint32_t index = (tail + 1) % modulus;
    return index < MAX_KBEVENT_MEMORY ? &mEvents[index] : nullptr;
}

// A voice may belong to one live event only. Masks 0x3 and 0x6 share bit 1 and give -1.
int KeyboardEventList::CheckVoiceMasks() const
{
    uint32_t seen = 0;
    uint32_t i = GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        if (seen & mEvents[i].mVoiceMask)
            return -1;
        seen |= mEvents[i].mVoiceMask;
        i = mEvents[i].GetNext();
    }
    return 0;
}

// A note linked to itself is outside the ring, and a sentinel linked to itself is an empty ring.
// The summary starts with count 0, highest 0 and lowest 127.
void HeldNoteList::Reset()
{
    for (int i = 0; i < 129; ++i)
    {
        mLinks[i][0] = static_cast<uint8_t>(i);
        mLinks[i][1] = static_cast<uint8_t>(i);
    }
    mLinks[kSentinel][0] = kSentinel;
    mLinks[kSentinel][1] = kSentinel;
    std::memset(mMembership, 0, sizeof(mMembership));
    mSummary = (127u << 16);
}

void HeldNoteList::Unlink(uint32_t note)
{
    if (note >= 128)
        return;
    const uint8_t prev = mLinks[note][0];
    const uint8_t next = mLinks[note][1];
    mLinks[prev][1] = next;
    mLinks[next][0] = prev;
    // Linking the note to itself makes a repeated Unlink harmless, because it then rewrites just
    // its own entry.
    mLinks[note][0] = static_cast<uint8_t>(note);
    mLinks[note][1] = static_cast<uint8_t>(note);
}

// Slot 0 of a link pair points to the older neighbour and slot 1 to the newer. In an empty ring
// the sentinel is its own newest, so these writes make the note both oldest and newest. The note
// must be out of the ring beforehand.
void HeldNoteList::LinkAsNewest(uint32_t note)
{
    const uint8_t newest = mLinks[kSentinel][0];
    mLinks[note][0] = newest;
    mLinks[note][1] = kSentinel;
    mLinks[newest][1] = static_cast<uint8_t>(note);
    mLinks[kSentinel][0] = static_cast<uint8_t>(note);
}

// Pushing a held note moves it to the newest place without raising the count. On an empty list,
// note 60 sets bit 28 of membership word 1 and gives count 1, highest 60 and lowest 60.
int HeldNoteList::Push(uint32_t note)
{
    // Bit 7 of the count byte is set at 128, when every note is held; any push is then refused,
    // even of a held note.
    if (note >= 128 || (mSummary & 0x80u) != 0)
        return -1;
    if (IsHeld(note))
    {
        Unlink(note);
    }
    else
    {
        mMembership[note >> 5] |= 1u << (note & 31);
        mSummary = (mSummary & ~0xFFu) | ((mSummary + 1) & 0xFFu);
    }
    LinkAsNewest(note);
    if (static_cast<int>(note) > GetHighest())
        mSummary = (mSummary & ~0xFF00u) | (note << 8);
    if (static_cast<int>(note) < GetLowest())
        mSummary = (mSummary & ~0xFF0000u) | (note << 16);
    return GetCount();
}

int HeldNoteList::Pop(uint32_t note)
{
    if (!IsHeld(note))
        return -1;
    Unlink(note);
    mMembership[note >> 5] &= ~(1u << (note & 31));
    // The bitmap bit must be gone before this scan, or the popped note would still count as
    // highest or lowest.
    RecomputeRange();
    mSummary = (mSummary & ~0xFFu) | ((mSummary - 1) & 0xFFu);
    return GetCount();
}

void HeldNoteList::RecomputeRange()
{
    int highest = -1;
    int lowest = 128;
    for (int n = 0; n < 128; ++n)
        if (IsHeld(static_cast<uint32_t>(n)))
        {
            if (n > highest)
                highest = n;
            if (n < lowest)
                lowest = n;
        }
    // With no note left the range returns to the values of Reset, so the next Push can narrow it
    // from both ends.
    if (highest < 0)
    {
        highest = 0;
        lowest = 127;
    }
    mSummary = (mSummary & 0xFF0000FFu) | (static_cast<uint32_t>(highest) << 8) |
               (static_cast<uint32_t>(lowest) << 16);
}

} // namespace Vantrel
