/*
 * Checks the kernel's fixed-size lists: keyboard events linked from oldest to newest, held notes,
 * and voice records linked by voice number, followed by the packed 16-bit resource counters. Two
 * helpers walk the links from the head and return the order as a vector. Within a test the steps
 * build on one another, so moving or removing a call changes what later checks see.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/KeyboardEventList.h"
#include "AudioFramework/Common/Kernel/VoiceInfoList.h"

using namespace Vantrel;

namespace
{
// Ends at an index outside the event memory. The limit of 40 exceeds the 32 events a list holds,
// so a loop in the links gives an overlong vector and a failed comparison instead of a hang.
std::vector<uint32_t> NotesOldestToNewest(KeyboardEventList& list)
{
    std::vector<uint32_t> notes;
    uint32_t i = list.GetHead();
    while (i < MAX_KBEVENT_MEMORY && notes.size() < 40)
    {
        notes.push_back(list.GetEvent(i).GetNote());
        i = list.GetEvent(i).GetNext();
    }
    return notes;
}

// Record indices are the voice numbers themselves; the limit of 40 again stops a looping chain.
std::vector<uint32_t> VoicesHeadToTail(VoiceInfoList& list)
{
    std::vector<uint32_t> voices;
    uint32_t i = list.GetHead();
    while (i != kNoVoiceRecord && voices.size() < 40)
    {
        voices.push_back(i);
        i = list.GetRecord(i)->GetNext();
    }
    return voices;
}
} // namespace

TEST(KeyboardEventList, AppendUntilFull)
{
    KeyboardEventList list;
    for (int i = 0; i < 32; ++i)
    {
        SKeyboardEvent* e = list.Append();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(list.IndexOf(e), i);
    }
    EXPECT_EQ(list.Append(), nullptr);
    EXPECT_EQ(list.InsertByNote(10), nullptr);
    EXPECT_EQ(list.GetCount(), 32u);
}

TEST(KeyboardEventList, AddNoteOnFullListReusesOldest)
{
    KeyboardEventList list;
    EXPECT_TRUE(list.AddNote(40, 90));
    for (uint32_t n = 41; n < 72; ++n)
        EXPECT_FALSE(list.AddNote(n, 90));
    // The 33rd note takes over the oldest slot: the same index moves from head to tail with the
    // new note and velocity, note 40 is lost, and the count stays at 32.
    const uint32_t oldest = list.GetHead();
    list.AddNote(100, 1);
    EXPECT_EQ(list.GetCount(), 32u);
    EXPECT_EQ(list.GetTail(), oldest);
    EXPECT_EQ(list.GetEvent(oldest).GetNote(), 100u);
    EXPECT_EQ(list.GetEvent(oldest).GetVelocity(), 1u);
    EXPECT_FALSE(list.HasNote(40));
}

TEST(KeyboardEventList, ReleaseCases)
{
    KeyboardEventList list;
    SKeyboardEvent* a = list.Append();
    a->SetNote(60);
    a->mVoiceMask = 1;
    // The list keeps its own combined mask. It is set by hand because the test writes the event's
    // mask directly, and Release has to take the bit out again.
    list.mVoiceMask = 1;
    // Release returns 1 when it empties the list, 0 when events remain, and -1 when the index is
    // free or out of range.
    EXPECT_EQ(list.Release(static_cast<uint32_t>(list.IndexOf(a))), 1);
    EXPECT_EQ(list.mVoiceMask, 0u);
    EXPECT_EQ(list.GetHead(), kNoEvent);
    EXPECT_EQ(list.Release(0), -1);  // already free
    EXPECT_EQ(list.Release(40), -1); // out of range

    SKeyboardEvent* x = list.Append();
    x->SetNote(1);
    SKeyboardEvent* y = list.Append();
    y->SetNote(2);
    EXPECT_EQ(list.Release(static_cast<uint32_t>(list.IndexOf(y))), 0);
    EXPECT_EQ(list.GetTail(), static_cast<uint32_t>(list.IndexOf(x)));
    EXPECT_EQ(list.ReleaseNoteFromNewest(9), -1);
    EXPECT_EQ(list.ReleaseNoteFromOldest(1), 1);
    EXPECT_EQ(list.ReleaseNoteFromOldest(1), 0); // empty list
}

TEST(KeyboardEventList, InsertByNoteKeepsAscendingOrder)
{
    KeyboardEventList list;
    list.InsertByNote(60);
    list.InsertByNote(64);
    list.InsertByNote(62);
    EXPECT_EQ(NotesOldestToNewest(list), (std::vector<uint32_t>{60, 62, 64}));
    list.InsertByNote(50);
    // A repeated note gets an entry of its own and does not replace the first 62.
    list.InsertByNote(62);
    EXPECT_EQ(NotesOldestToNewest(list), (std::vector<uint32_t>{50, 60, 62, 62, 64}));
    EXPECT_EQ(list.GetEvent(list.GetHead()).GetNote(), 50u);
    EXPECT_EQ(list.GetEvent(list.GetTail()).GetNote(), 64u);
}

TEST(KeyboardEventList, VoiceMasksAndLookups)
{
    KeyboardEventList list;
    SKeyboardEvent* e = list.Append();
    e->SetNote(60);
    e->SetVelocity(80);
    e->mVoiceMask = 0b11;
    e->SetVoiceCounter(2);
    // Mask and counter drop together: 0b11 with 2 becomes 0b10 with 1, and the event stays. Losing
    // its last voice releases the event, and the 1 returned then means the list is empty.
    EXPECT_EQ(list.ReleaseVoice(0), -1); // two voices: only one bit cleared
    EXPECT_EQ(e->mVoiceMask, 0b10u);
    EXPECT_EQ(e->GetVoiceCounter(), 1u);
    EXPECT_EQ(list.ReleaseVoice(1), 1);
    EXPECT_EQ(list.GetCount(), 0u);

    SKeyboardEvent* a = list.Append();
    a->SetNote(60);
    a->mVoiceMask = 1;
    SKeyboardEvent* b = list.Append();
    b->SetNote(62);
    b->SetVelocity(33);
    b->SetState(4);
    EXPECT_EQ(list.CheckVoiceMasks(), 0);
    // Two events now claim voice 0, which the check reports as -1. ClearVoiceBits takes a mask, so
    // its argument 1 means voice 0.
    b->mVoiceMask = 1;
    EXPECT_EQ(list.CheckVoiceMasks(), -1);
    list.ClearVoiceBits(1);
    EXPECT_EQ(list.CheckVoiceMasks(), 0);
    EXPECT_EQ(list.FindNoteInState(62, 4), b);
    EXPECT_EQ(list.FindVelocity(33), b);
    EXPECT_TRUE(list.HasVelocity(33));
    EXPECT_EQ(list.FindState(7), nullptr);
    list.MoveToNewest(a);
    EXPECT_EQ(NotesOldestToNewest(list), (std::vector<uint32_t>{62, 60}));
    // Note 62, in state 4 and without voice bits, goes, so removing it again below gives -1.
    list.RemoveReleasedUnreferenced();
    EXPECT_EQ(NotesOldestToNewest(list), (std::vector<uint32_t>{60}));
    EXPECT_EQ(list.Remove(b), -1);
    EXPECT_EQ(list.Remove(a), 0);
    EXPECT_EQ(list.Remove(nullptr), 0);
}

TEST(HeldNoteList, Cases)
{
    HeldNoteList held;
    held.Push(60);
    held.Push(64);
    EXPECT_EQ(held.Push(55), 3);
    EXPECT_EQ(held.GetHighest(), 64);
    EXPECT_EQ(held.GetLowest(), 55);
    EXPECT_EQ(held.GetNewest(), 55);
    // Pushing a held note makes it the newest without storing it twice, so the count stays 3. Push
    // and Pop return the count, or -1 when refused.
    EXPECT_EQ(held.Push(64), 3);
    EXPECT_EQ(held.GetNewest(), 64);
    EXPECT_EQ(held.Pop(55), 2);
    EXPECT_EQ(held.GetLowest(), 60);
    EXPECT_EQ(held.Pop(55), -1);
    EXPECT_EQ(held.Push(200), -1);
    EXPECT_EQ(held.Pop(64), 1);
    EXPECT_EQ(held.GetNewest(), 60);
    EXPECT_EQ(held.Pop(60), 0);
    // On an empty list 0 and 127 are also valid notes, so of these three getters only GetNewest,
    // with -1, reveals emptiness.
    EXPECT_EQ(held.GetHighest(), 0);
    EXPECT_EQ(held.GetLowest(), 127);
    EXPECT_EQ(held.GetNewest(), -1);
    for (uint32_t n = 0; n < 128; ++n)
        held.Push(n);
    EXPECT_EQ(held.Push(5), -1); // full
}

TEST(VoiceInfoList, OrderAndErrors)
{
    KernelGlobals g;
    SVoiceInfoRecord records[32];
    VoiceInfoList list;
    // The list works in the caller's array, which must outlive it; records[7] is read directly
    // further down.
    list.Init(3, records, 32, &g);
    EXPECT_EQ(list.GetListId(), 3u);
    for (uint32_t v : {3u, 7u, 9u})
        ASSERT_EQ(list.Add(v, 0, 2, false, 1, 0, 0), 0);
    EXPECT_EQ(VoicesHeadToTail(list), (std::vector<uint32_t>{9, 7, 3}));
    // With the fourth argument true, voice 5 goes in front but is not ordinary, so the first
    // ordinary voice stays 9.
    ASSERT_EQ(list.Add(5, 0, 2, true, 0, 0, 0), 0);
    EXPECT_EQ(VoicesHeadToTail(list), (std::vector<uint32_t>{5, 9, 7, 3}));
    EXPECT_EQ(list.GetFirstOrdinary(), 9u);
    EXPECT_EQ(list.GetProgramVoiceMask(0), (1u << 3) | (1u << 7) | (1u << 9) | (1u << 5));

    ASSERT_EQ(list.Remove(3, true), 0);
    EXPECT_EQ(list.GetTail(), 7u);
    ASSERT_EQ(list.Remove(9, true), 0);
    EXPECT_EQ(list.GetFirstOrdinary(), 7u);
    EXPECT_EQ(list.GetListedCount(), 2u);
    EXPECT_EQ(list.GetOrdinaryCount(), 1u);

    struct Case
    {
        bool add;
        uint32_t voice;
        uint32_t error;
    } cases[] = {{true, 7, (41u << 16) | 46},
                 {false, 3, (41u << 16) | 47},
                 {true, 32, (40u << 16) | 44},
                 {false, 40, (41u << 16) | 45}};
    for (const Case& c : cases)
    {
        // A refused call must leave the packed list word unchanged. The rows cover a voice already
        // listed, one not listed, and numbers beyond the 32 records.
        const uint64_t before = list.mListWord;
        EXPECT_EQ(c.add ? list.Add(c.voice, 0, 2, false, 0, 0, 0) : list.Remove(c.voice, true), -1);
        EXPECT_EQ(g.mLastError, c.error);
        EXPECT_EQ(list.mListWord, before);
    }

    ASSERT_EQ(list.Remove(5, true), 0);
    ASSERT_EQ(list.Remove(7, true), 0);
    EXPECT_EQ(list.GetHead(), kNoVoiceRecord);
    EXPECT_EQ(list.GetFirstOrdinary(), kNoVoiceRecord);
    EXPECT_EQ(list.GetTail(), kNoVoiceRecord);
    EXPECT_EQ(list.GetListedCount(), 0u);
    EXPECT_EQ(list.GetOrdinaryCount(), 0u);
    EXPECT_TRUE(records[7].IsFree());
    EXPECT_EQ(records[7].GetProgramSlot(), 31u);
    EXPECT_EQ(list.GetProgramVoiceMask(0), 0u);
}

TEST(ResourceVector, ScaleFitAndCompare)
{
    SResourceVector v;
    v.Set(0, 0x9000);
    v.Set(1, 0x0003);
    v.Scale(2);
    // Each counter wraps on its own: 0x9000 * 2 = 0x12000 keeps 0x2000, and its carry must not
    // turn the neighbour's 6 into 7.
    EXPECT_EQ(v.Get(0), 0x2000);
    EXPECT_EQ(v.Get(1), 6);

    SResourceVector avail, need;
    avail.Set(1, 10);
    need.Set(1, 3);
    // 10 / 3 leaves room for 3 whole copies. A need of zero throughout sets no limit and gives 32.
    EXPECT_EQ(avail.FitCount(need), 3);
    EXPECT_EQ(avail.FitCount(SResourceVector{}), 32);
    avail.Set(3, 9);
    need.Set(3, 2);
    EXPECT_EQ(avail.FitCount(need), 4);

    SResourceVector a, b;
    a.Set(0, 0xFFFF); // -1 compares below 0 as a signed counter
    EXPECT_TRUE(a.AllAtMost(b));
    a.Set(2, 0xFFFF); // unsigned
    EXPECT_FALSE(a.AllAtMost(b));
    b.Set(2, 0xFFFF);
    EXPECT_TRUE(a.AllAtMost(b));
    // Equal counters pass AllAtMost but not AllBelow.
    EXPECT_FALSE(a.AllBelow(b));

    SResourceVector x, y;
    x.Set(0, 1);
    y.Set(0, 2);
    x.Subtract(y);
    EXPECT_EQ(x.Get(0), 0xFFFF);
    EXPECT_EQ(x.Get(1), 0); // no borrow into the neighbour
    EXPECT_EQ(VoiceStepCode(17), 2);
    EXPECT_EQ(VoiceStepCode(12), 0);
    EXPECT_EQ(CountBitsUnless(true, 7u), 0);
    const uint32_t w[4] = {1, 3, 7, 0xF};
    EXPECT_EQ(CountBits128(w), 10);
}
