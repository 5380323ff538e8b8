/*
 * Turns note messages into voice commands and keeps the account of voices. FilterNoteEvent decides
 * whether a note counts and may hold back note-offs during sustain; HandleKeyboardNote then
 * records keys as pending events in the program's keyboard list. KeyboardEventsToVoiceCommands
 * works through those events, reserves voices with Allocate and queues commands in mCommandFifo,
 * which ExecuteVoiceStart carries out for starts. SettleVoiceStates afterwards copies voice
 * progress into the voice records, and CleanUpEndedVoices returns cost and resources. mUsedCost,
 * mFreeResources and the record list must change together, or later allocations work with wrong
 * totals.
 */
#include "AudioFramework/Common/Kernel/KernelBase.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"

// Note handling and voice allocation of the generic kernel.
namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/KernelNotes";

bool IsNoteOff(uint32_t word)
{
    // A note-on with velocity 0 also counts as a note-off, as MIDI defines it.
    return ((word >> 12) & 0xFu) == 0x8u || ((word >> 24) & 0xFFu) == 0;
}

uint32_t RecordState(const SVoiceInfoRecord& r)
{
    return r.GetState();
}

// An event that a later voice pass must look at.
void MakePending(KeyboardEventList& list, SKeyboardEvent* e)
{
    // The test keeps the list's pending count equal to the number of flagged events. Setting the
    // flag directly would break that, and ShareReservedVoices returns early on a count of 0.
    if (!e->IsPending())
    {
        e->SetPending(true);
        list.SetPendingCount(list.GetPendingCount() + 1);
    }
}

// An event taken over by a new key.
void FreshEvent(SKeyboardEvent& e, uint32_t note, uint32_t velocity, bool source)
{
    // State 1 stands for a new key. The other states used here are 2 for an event taken over along
    // with its voices, 4 for a released key and 5 for a held key that becomes audible again in a
    // mono mode.
    e.SetState(1);
    e.SetNote(note);
    e.mEventWord = (e.mEventWord & ~(1u << 5)) | (source ? 1u << 5 : 0u);
    e.SetVelocity(velocity);
    // Bits 8 to 15 hold the repeat count, used by the polyphonic modes.
    e.mValueWord &= ~0xFF00u;
    e.mVoiceMask = 0;
}
} // namespace

// Returns 0 only when the kernel is busy or an activation is pending, in which case the note is
// dropped. A note that this program does not listen to still returns 1.
int KernelBase::FilterNoteEvent(uint32_t word)
{
    if (mKernelBusy != 0 || mActivationPending != 0)
        return 0;
    Program* program = mPrograms[0];
    const int channel = static_cast<int>((word >> 8) & 0xFu);
    // Setting 0 accepts every channel; otherwise the setting counts from 1, so channel nibble 2
    // matches setting 3.
    const bool counts =
        program != nullptr && IsSlotRunning() &&
        (program->GetMidiChannelSetting() == 0 || program->GetMidiChannelSetting() == channel + 1);
    if (IsNoteOff(word))
    {
        if (!counts)
            return 1;
        if (mSustain[0] != 0)
        {
            SNoteOffRing& ring = mNoteOffRing[0];
            // The ring header packs count, write index and read index into its three lower bytes;
            // the top byte is carried over unchanged.
            uint32_t count = ring.mHeader & 0xFFu;
            uint32_t write = (ring.mHeader >> 8) & 0xFFu;
            uint32_t read = (ring.mHeader >> 16) & 0xFFu;
            // At 31 waiting entries the oldest note-off is carried out now to make room. With read
            // at 5, entry 5 is released, read becomes 6, and the new word brings the count back to
            // 31.
            if (count >= 31)
            {
                const uint32_t oldest = ring.mEntries[read & 31];
                read = (read + 1) & 31;
                --count;
                HandleKeyboardNote(oldest, 0);
            }
            ring.mEntries[write & 31] = word;
            write = (write + 1) & 31;
            ++count;
            ring.mHeader = (ring.mHeader & 0xFF000000u) | count | (write << 8) | (read << 16);
            return 1;
        }
        HandleKeyboardNote(word, 0);
        return 1;
    }
    if (counts)
        HandleKeyboardNote(word, 0);
    return 1;
}

void KernelBase::ReplayDeferredNoteOffs(int slotIndex)
{
    // Deferred note-offs are replayed oldest first when sustain goes off, so no
    // note sticks after the pedal is released.
    SNoteOffRing& ring = mNoteOffRing[slotIndex];
    uint32_t count = ring.mHeader & 0xFFu;
    uint32_t read = (ring.mHeader >> 16) & 0xFFu;
    while (count > 0)
    {
        const uint32_t word = ring.mEntries[read & 31];
        read = (read + 1) & 31;
        --count;
        // The shortened ring is stored before the note is handled, so the word is already out of
        // the ring by then. The mask keeps the write index and the top byte.
        ring.mHeader = (ring.mHeader & 0xFF00FF00u) | count | (read << 16);
        HandleKeyboardNote(word, slotIndex);
    }
}

int KernelBase::HandleKeyboardNote(uint32_t word, int)
{
    Program* program = mPrograms[0];
    if (program == nullptr)
        return 0;
    KeyboardEventList& list = program->GetKeyboardEvents();
    const uint32_t note = (word >> 16) & 0xFFu;
    const uint32_t velocity = (word >> 24) & 0xFFu;
    const bool source = KernelOp::OpcodeOf(word) == KernelOp::kMidiMessageWithoutNotes;
    const bool off = IsNoteOff(word);

    // The key counter and phase are updated before the mode is looked at, so they stay right in
    // every mode.
    uint32_t keys = list.GetKeysDown();
    if (off)
    {
        // A note-off without a matching note-on must not take the unsigned counter below 0.
        if (keys > 0)
        {
            --keys;
            // The phase remembers the edges between no key and some key until the next voice pass
            // sends it. 1 is a first press, 2 a last release, 3 a release followed by a press, and
            // 4 a press followed by a release, as when a short note starts and ends between two
            // passes.
            if (keys == 0)
                list.SetPhase(list.GetPhase() == 1 ? 4 : 2);
        }
    }
    else
    {
        if (keys == 0)
            list.SetPhase(list.GetPhase() == 2 ? 3 : 1);
        ++keys;
    }
    list.SetKeysDown(keys);

    const int mode = GetPlayMode();
    if (mode > 6)
        return 0;
    if (mode == 0 || mode == 1 || mode == 6)
        return HandlePolyKeyboardNote(list, mode, note, velocity, source, off);
    if (mode == 5)
    {
        // Mode 5 ignores note-offs and keeps a single event, which each new key overwrites.
        if (off)
            return 0;
        SKeyboardEvent* e = list.GetCount() == 0 ? list.Append() : &list.GetEvent(list.GetHead());
        if (e == nullptr)
            return 0;
        e->mEventWord |= 1u << 4;
        MakePending(list, e);
        FreshEvent(*e, note, velocity, source);
        return 0;
    }

    return HandleMonoKeyboardNote(list, mode, note, velocity, source, off);
}

// Modes 0, 1 and 6: one event per key, up to the polyphony.
int KernelBase::HandlePolyKeyboardNote(KeyboardEventList& list, int mode, uint32_t note, uint32_t velocity,
                                       bool source, bool off)
{
    if (off)
    {
        if (SKeyboardEvent* e = list.FindNoteInState(note, 1))
        {
            // The repeat count tells how many presses of this key are still open.
            const uint32_t repeat = (e->mValueWord >> 8) & 0xFFu;
            // The key went down and up before any voice pass saw it, so no voice was started and
            // the event can simply disappear.
            if (e->IsPending() && repeat == 1)
            {
                list.Remove(e);
                return 0;
            }
            const uint32_t r = repeat > 0 ? repeat - 1 : 0;
            e->mValueWord = (e->mValueWord & ~0xFF00u) | (r << 8);
            MakePending(list, e);
            if (r == 0)
                e->SetState(4);
        }
        else if (SKeyboardEvent* e2 = list.FindNoteInState(note, 2))
        {
            const uint32_t repeat = (e2->mValueWord >> 8) & 0xFFu;
            const uint32_t r = repeat > 0 ? repeat - 1 : 0;
            e2->mValueWord = (e2->mValueWord & ~0xFF00u) | (r << 8);
            // The voices are released only with the last open press: a key struck twice in mode 1
            // has count 2, the first note-off leaves 1 and the second releases it.
            if (r == 0)
            {
                MakePending(list, e2);
                e2->SetState(4);
            }
        }
        return 0;
    }
    if (mode != 0)
    {
        // Modes 1 and 6 first look for an event with the same note, then for any released one.
        // Reusing it with state 2 keeps its voice mask, so its voices are retriggered and no new
        // one is allocated.
        SKeyboardEvent* e = list.FindNote(note);
        if (e == nullptr)
            e = list.FindState(4);
        if (e != nullptr)
        {
            const uint32_t r = ((e->mValueWord >> 8) & 0xFFu) + 1;
            e->mValueWord = (e->mValueWord & ~0xFF00u) | ((r & 0xFFu) << 8);
            list.MoveToNewest(e);
            MakePending(list, e);
            e->SetState(2);
            e->SetNote(note);
            e->SetVelocity(velocity);
            return 0;
        }
    }
    const int polyphony = GetPolyphony();
    if (polyphony == 0)
        mGlobals->ReportError(0, 0);
    SKeyboardEvent* e = nullptr;
    // Below the polyphony limit a key gets its own event in state 1 and will ask for a voice.
    if (static_cast<int>(list.GetCount()) < polyphony)
    {
        e = list.Append();
        if (e != nullptr)
            e->SetState(1);
    }
    else
    {
        // At the limit a released event is preferred; failing that, the event at the head is
        // taken. With polyphony 4 and four held keys, a fifth key takes over the voices of the
        // head event and state 2 retriggers them.
        e = list.FindState(4);
        if (e == nullptr && list.GetHead() < MAX_KBEVENT_MEMORY)
            e = &list.GetEvent(list.GetHead());
        if (e != nullptr)
        {
            list.MoveToNewest(e);
            e->SetState(2);
        }
    }
    if (e == nullptr)
        return 0;
    MakePending(list, e);
    // One press is open for this key, which the note-off branch above counts back to 0.
    e->mValueWord = (e->mValueWord & ~0xFF00u) | (1u << 8);
    e->SetVelocity(velocity);
    e->SetNote(note);
    e->mEventWord = (e->mEventWord & ~(1u << 5)) | (source ? 1u << 5 : 0u) | (1u << 4);
    return 0;
}

// Modes 2 to 4: monophonic with a priority event.
int KernelBase::HandleMonoKeyboardNote(KeyboardEventList& list, int mode, uint32_t note, uint32_t velocity,
                                       bool source, bool off)
{
    const auto priority = [&list, mode]() -> SKeyboardEvent*
    {
        // InsertByNote keeps modes 2 and 3 sorted by note, so the lowest note is at the head for
        // mode 2 and the highest at the tail for mode 3. Mode 4 appends instead, so its tail is
        // the newest key.
        const uint32_t i = mode == 2 ? list.GetHead() : list.GetTail();
        return i < MAX_KBEVENT_MEMORY ? &list.GetEvent(i) : nullptr;
    };
    if (off)
    {
        SKeyboardEvent* e = list.FindNote(note);
        if (e == nullptr)
            return 0;
        if (list.GetCount() == 1)
        {
            // Bit 4 is cleared by the voice pass. If it is still set, the key has not sounded yet
            // and its event is dropped; otherwise the event stays in state 4 so that the pass can
            // release the voices.
            if (e->mEventWord & (1u << 4))
                list.ReleaseNoteFromNewest(note);
            else
            {
                MakePending(list, e);
                e->SetState(4);
            }
            return 0;
        }
        // This has to be found out before the removal, because afterwards priority() already names
        // the next key.
        const bool wasPriority = e == priority();
        list.ReleaseNoteFromNewest(note);
        if (wasPriority)
            if (SKeyboardEvent* p = priority())
            {
                // The next key in line takes over the sounding voice. State 5 makes the pass send
                // a retune and not a new start.
                MakePending(list, p);
                p->SetState(5);
            }
        return 0;
    }
    if (mode == 4)
    {
        // With a full list the event at the head, the oldest key, gives way to the new one.
        if (list.GetCount() >= MAX_KBEVENT_MEMORY && list.GetHead() < MAX_KBEVENT_MEMORY)
            list.ReleaseRecord(&list.GetEvent(list.GetHead()));
    }
    else if (list.GetCount() >= MAX_KBEVENT_MEMORY)
    {
        SKeyboardEvent* edge = mode == 2 ? &list.GetEvent(list.GetTail()) : &list.GetEvent(list.GetHead());
        // A full sorted list drops the key furthest from priority. If the new key would be further
        // away still, it is ignored: in mode 2 that means a note above the highest one stored.
        if ((mode == 2 && note > edge->GetNote()) || (mode == 3 && note < edge->GetNote()))
            return 0;
        list.Remove(edge);
    }
    SKeyboardEvent* e = nullptr;
    if (list.GetCount() == 0)
    {
        e = mode == 4 ? list.Append() : list.InsertByNote(note);
        if (e == nullptr)
            return 0;
        e->mEventWord |= 1u << 4;
        MakePending(list, e);
    }
    else if (list.GetCount() == 1 && list.GetEvent(list.GetHead()).GetState() == 4)
    {
        // The only event is a released one, so it is given to the new key and the list does not
        // grow.
        e = &list.GetEvent(list.GetHead());
        MakePending(list, e);
    }
    else if (mode == 4)
    {
        if (list.GetTail() < MAX_KBEVENT_MEMORY)
        {
            SKeyboardEvent& previous = list.GetEvent(list.GetTail());
            // Only the newest key should reach the voice pass, so the previous one loses its flag
            // and the pending count is lowered with it.
            if (previous.IsPending())
            {
                previous.SetPending(false);
                list.SetPendingCount(list.GetPendingCount() - 1);
            }
        }
        e = list.Append();
        if (e == nullptr)
            return 0;
        MakePending(list, e);
    }
    else
    {
        e = list.InsertByNote(note);
        if (e == nullptr)
            return 0;
        // A key without priority is stored but not played. It is heard only if the priority key is
        // released first.
        if (e == priority())
            MakePending(list, e);
    }
    FreshEvent(*e, note, velocity, source);
    return 0;
}

int KernelBase::AppendVoiceCommand(uint32_t opcode, int slotIndex, const SKeyboardEvent& event)
{
    // An event without voices has nothing to command, and this is not treated as an error.
    if (event.mVoiceMask == 0)
        return 0;
    // Both words must fit, since the command word without its voice mask would be misread.
    if (mCommandFifo.mFreeWords < 2)
        return -1;
    // Slot, note and velocity sit in bits 8, 16 and 24 upwards, and bit 12 carries the event's
    // source flag. Slot 0, note 60 and velocity 100 give 0x643C0000 plus the opcode;
    // ExecuteVoiceStart unpacks the same layout.
    const uint32_t words[2] = {opcode | (static_cast<uint32_t>(slotIndex) << 8) | (event.GetNote() << 16) |
                                   (event.GetVelocity() << 24) |
                                   ((event.mEventWord & (1u << 5)) ? 1u << 12 : 0u),
                               event.mVoiceMask};
    mCommandFifo.WriteWords(words, 2);
    return 0;
}

// Rewrites the records of the event's voices with a new state: 7 for a release, 6 for voices that
// keep playing for this event. The voices themselves change only through the command that the
// caller appends.
void KernelBase::ReleaseEventVoices(SKeyboardEvent& event, uint32_t recordState)
{
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    if (list == nullptr)
        return;
    for (uint32_t v = 0; v < static_cast<uint32_t>(kMaxVoices); ++v)
    {
        if (!((event.mVoiceMask >> v) & 1u))
            continue;
        SVoiceInfoRecord* r = list->GetRecord(v);
        if (r == nullptr || r->IsFree())
            continue;
        // The values are read before Remove and handed back to Add, so the new record keeps its
        // slot and its accounting bits.
        const uint32_t slot = r->GetProgramSlot();
        const uint32_t b = r->GetValueB();
        const uint32_t c = r->GetValueC();
        list->Remove(v, false);
        // Re-targeted voices stand ahead of every ordinary record.
        list->Add(v, slot, recordState, recordState == 6, event.GetNote(), c, b);
    }
}

int KernelBase::KeyboardEventsToVoiceCommands()
{
    Program* program = mPrograms[0];
    if (program == nullptr || !IsSlotRunning())
        return 0;
    if (mGlobals->mAbortFlag != 0)
        return -1;
    const int mode = GetPlayMode();
    if (mode > 6)
        return mGlobals->ReportError(73, 78);
    KeyboardEventList& list = program->GetKeyboardEvents();
    // The resources of a single voice, as the pass allocates one voice per new key.
    SResourceVector need;
    need.mWords[0] = program->GetManager().mVoiceResources[0];
    need.mWords[1] = program->GetManager().mVoiceResources[1];
    need.mWords[2] = program->GetManager().mVoiceResources[2];
    const auto clearPending = [&list](SKeyboardEvent& e)
    {
        if (e.IsPending())
        {
            e.SetPending(false);
            list.SetPendingCount(list.GetPendingCount() - 1);
        }
        // Clearing bit 4 as well tells the mono note-off code that the pass has seen this event.
        e.mEventWord &= ~(1u << 4);
    };

    // A mono slot plays on the voices it reserved at load.
    if (mGlobals->IsMonoPlayMode(0))
        list.mVoiceMask = mSlotVoiceMask[0];
    if (mode == 6)
        return ShareReservedVoices(list);
    if (mode == 0 || mode == 1)
    {
        uint32_t i = list.GetHead();
        // The step counter ends the walk even if the links were to form a loop.
        for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
        {
            SKeyboardEvent& e = list.GetEvent(i);
            // The link is read before the event is processed, so the walk does not depend on what
            // the handling does to it.
            const uint32_t next = e.GetNext();
            if (e.IsPending())
            {
                clearPending(e);
                mDirtyBits |= 1;
                switch (e.GetState())
                {
                case 4:
                    ReleaseEventVoices(e, 7);
                    AppendVoiceCommand(KernelOp::kReleaseVoices, 0, e);
                    break;
                case 2:
                    ReleaseEventVoices(e, 6);
                    AppendVoiceCommand(KernelOp::kRetriggerVoices, 0, e);
                    break;
                case 1:
                {
                    uint32_t assigned = 0, stolen = 0;
                    // The budget is set afresh for each new key, so Allocate steals voices for
                    // cost only if mPrimaryCost[0] is above 42.
                    mFreeBudget = 42;
                    if (Allocate(0, 1, mPrimaryCost[0], need, assigned, stolen, static_cast<int>(e.GetNote()),
                                 0) == 0)
                    {
                        // If Allocate fails, the event keeps an empty mask and no start is sent.
                        // Its pending flag is already cleared, so the key is not tried again.
                        e.mVoiceMask = assigned;
                        list.mVoiceMask |= assigned;
                        AppendVoiceCommand(KernelOp::kStartVoices, 0, e);
                    }
                    break;
                }
                default:
                    mGlobals->ReportError(3, 22);
                    break;
                }
            }
            i = next;
        }
    }
    else
    {
        const uint32_t start = mode == 2 ? list.GetHead() : list.GetTail();
        uint32_t i = start;
        for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
        {
            SKeyboardEvent& e = list.GetEvent(i);
            if (!e.IsPending())
            {
                i = e.GetNext();
                continue;
            }
            clearPending(e);
            switch (e.GetState())
            {
            case 5:
                // The voice keeps running and only gets the new note, so state 5 works on the
                // voices reserved for the slot.
                e.mVoiceMask = mSlotVoiceMask[0];
                ReleaseEventVoices(e, 6);
                AppendVoiceCommand(KernelOp::kRetuneVoices, 0, e);
                break;
            case 4:
                e.mVoiceMask = list.mVoiceMask;
                ReleaseEventVoices(e, 7);
                AppendVoiceCommand(KernelOp::kReleaseVoices, 0, e);
                break;
            case 1:
                // A mono slot first uses its reserved voices, then those already in the list's
                // mask. Only when both are missing is a new voice allocated, as the last resort.
                if (mGlobals->IsMonoPlayMode(0) && mSlotVoiceMask[0] != 0)
                {
                    e.mVoiceMask = mSlotVoiceMask[0];
                    ReleaseEventVoices(e, 6);
                    AppendVoiceCommand(KernelOp::kRetriggerVoices, 0, e);
                }
                else if (list.mVoiceMask != 0)
                {
                    e.mVoiceMask = list.mVoiceMask;
                    ReleaseEventVoices(e, 6);
                    AppendVoiceCommand(KernelOp::kRetriggerVoices, 0, e);
                }
                else
                {
                    uint32_t assigned = 0, stolen = 0;
                    mFreeBudget = 42;
                    if (Allocate(0, 1, mPrimaryCost[0], need, assigned, stolen, static_cast<int>(e.GetNote()),
                                 1) == 0)
                    {
                        e.mVoiceMask = assigned;
                        list.mVoiceMask |= assigned;
                        AppendVoiceCommand(KernelOp::kStartVoices, 0, e);
                    }
                }
                break;
            default:
                break;
            }
            // Mono modes serve one pending event per pass.
            break;
        }
    }
    if (list.GetPhase() != 0)
    {
        // The phase travels in the upper half of the word, so phase 4 gives 0x00040042. It is
        // cleared only after a successful write and is otherwise still there for the next pass.
        const uint32_t word = 66u | (static_cast<uint32_t>(list.GetPhase()) << 16);
        if (!mCommandFifo.WriteWords(&word, 1))
            return mGlobals->ReportError(54, 3);
        list.SetPhase(0);
    }
    return mGlobals->mAbortFlag != 0 ? -1 : 0;
}

// Mode 6 spreads the slot's reserved voices evenly over the held keys. A pending press
// redistributes them; a pending release, with no press waiting, only releases the voices of the
// released keys.
int KernelBase::ShareReservedVoices(KeyboardEventList& list)
{
    if (list.GetPendingCount() == 0)
        return 0;
    mStatusWord |= 1u;
    SKeyboardEvent* held[MAX_KBEVENT_MEMORY];
    SKeyboardEvent* released[MAX_KBEVENT_MEMORY];
    int heldCount = 0;
    int releasedCount = 0;
    bool heldPending = false;
    bool releasedPending = false;
    uint32_t i = list.GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        SKeyboardEvent& e = list.GetEvent(i);
        if (e.IsPending())
            mDirtyBits |= 1;
        const uint32_t state = e.GetState();
        if (state == 1 || state == 2)
        {
            // Events are collected into arrays first, because removing them during the walk would
            // change the links it follows.
            held[heldCount++] = &e;
            heldPending = heldPending || e.IsPending();
        }
        else if (state == 4)
        {
            released[releasedCount++] = &e;
            releasedPending = releasedPending || e.IsPending();
        }
        i = e.GetNext();
    }
    const uint32_t reserved = mSlotVoiceMask[0];
    if (heldPending)
    {
        const int n = CountBits(reserved);
        uint32_t taken = 0;
        // Only held events count as owners, so the voices of released keys become free for the new
        // keys here.
        for (int h = 0; h < heldCount; ++h)
            taken |= held[h]->mVoiceMask & reserved;
        uint32_t freeVoices = reserved & ~taken;
        // Events above their share give voices back, lowest first.
        for (int h = 0; h < heldCount; ++h)
        {
            // The remainder goes to the first events: 8 voices over 3 keys give 3, 3 and 2.
            // heldPending guarantees at least one held key, so the division is defined.
            const int share = n / heldCount + (h < n % heldCount ? 1 : 0);
            SKeyboardEvent& e = *held[h];
            int holds = CountBits(e.mVoiceMask & reserved);
            while (holds > share)
            {
                // x & (0 - x) isolates the lowest set bit: 1100 in binary gives 0100.
                const uint32_t bit = e.mVoiceMask & reserved & (0u - (e.mVoiceMask & reserved));
                e.mVoiceMask &= ~bit;
                freeVoices |= bit;
                --holds;
                if (e.GetVoiceCounter() > 0)
                    e.SetVoiceCounter(e.GetVoiceCounter() - 1);
            }
        }
        // Events below their share walk on through the free voices; only a
        // pending event takes the voices it passes over.
        uint32_t cursor = freeVoices;
        for (int h = 0; h < heldCount; ++h)
        {
            const int share = n / heldCount + (h < n % heldCount ? 1 : 0);
            SKeyboardEvent& e = *held[h];
            // With more keys than voices the share of the later ones is 0; they stay without a
            // voice and AppendVoiceCommand sends nothing for them.
            int lack = share - CountBits(e.mVoiceMask & reserved);
            while (lack > 0 && cursor != 0)
            {
                const uint32_t bit = cursor & (0u - cursor);
                cursor &= ~bit;
                --lack;
                if (e.IsPending())
                {
                    e.mVoiceMask |= bit;
                    e.SetVoiceCounter(e.GetVoiceCounter() + 1);
                }
            }
        }
        // The voices of these events may just have been handed to held keys, so the events must go
        // without a release command, which would silence the new owners.
        for (int r = 0; r < releasedCount; ++r)
            list.Remove(released[r]);
        for (int h = 0; h < heldCount; ++h)
            if (held[h]->IsPending())
            {
                ReleaseEventVoices(*held[h], 6);
                AppendVoiceCommand(KernelOp::kRetriggerVoices, 0, *held[h]);
            }
    }
    else if (releasedPending)
    {
        for (int r = 0; r < releasedCount; ++r)
        {
            ReleaseEventVoices(*released[r], 7);
            AppendVoiceCommand(KernelOp::kReleaseVoices, 0, *released[r]);
        }
    }
    i = list.GetHead();
    for (int steps = 0; i < MAX_KBEVENT_MEMORY && steps < MAX_KBEVENT_MEMORY; ++steps)
    {
        SKeyboardEvent& e = list.GetEvent(i);
        if (e.IsPending())
        {
            e.SetPending(false);
            list.SetPendingCount(list.GetPendingCount() - 1);
        }
        i = e.GetNext();
    }
    if (list.GetPhase() != 0)
    {
        const uint32_t word = 66u | (static_cast<uint32_t>(list.GetPhase()) << 16);
        if (!mCommandFifo.WriteWords(&word, 1))
            return mGlobals->ReportError(54, 3);
        list.SetPhase(0);
    }
    return mGlobals->mAbortFlag != 0 ? -1 : 0;
}

// Reserves voices for a slot in three steps: enough cost budget, enough resources, enough records.
// Each step may mark further voices to steal, and marked ones also count in the later steps. The
// accounts and records change only after all three have succeeded, so a return of -1 from a step
// leaves them as they were.
int KernelBase::Allocate(int slotIndex, int wanted, int cost, const SResourceVector& need, uint32_t& assigned,
                         uint32_t& stolen, int note, uint32_t modeBits)
{
    assigned = 0;
    stolen = 0;
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    if (list == nullptr)
        return -1;
    SResourceVector work = mFreeResources;
    int freed = 0;
    uint32_t marked = 0;
    const bool anySlot = (modeBits & 0x80u) != 0;
    const auto eligible = [&](uint32_t v)
    {
        const SVoiceInfoRecord* r = list->GetRecord(v);
        if (r == nullptr)
            return false;
        const bool protectedBit = (r->mWord >> 50) & 1u;
        // Bit 50 of a record protects it from being stolen. Mode bit 0x80 lifts that for records
        // of the requesting slot itself.
        if (anySlot && static_cast<int>(r->GetProgramSlot()) == slotIndex)
            return true;
        return !protectedBit;
    };
    // Cost: steal from the oldest ordinary record on.
    if (mFreeBudget < cost)
    {
        uint32_t v = list->GetTail();
        // The sum is made in 64 bits because AllocateVoicesAtLoad can set the budget as high as
        // INT32_MAX.
        while (v != kNoVoiceRecord && static_cast<int64_t>(mFreeBudget) + freed < cost)
        {
            SVoiceInfoRecord* r = list->GetRecord(v);
            if (!((marked >> v) & 1u) && RecordState(*r) != 12 && eligible(v))
            {
                marked |= 1u << v;
                freed += mPrimaryCost[0];
                work.Add(need);
            }
            v = r->GetPrevious();
        }
        if (static_cast<int64_t>(mFreeBudget) + freed < cost)
            return -1;
    }
    if (!need.AllAtMost(work))
    {
        // Voices that have ended, states 3 and 4, are given up first; sounding ones follow only if
        // that is not enough.
        for (uint32_t v = 0; v < static_cast<uint32_t>(kMaxVoices) && !need.AllAtMost(work); ++v)
        {
            SVoiceInfoRecord* r = list->GetRecord(v);
            if (r != nullptr && !((marked >> v) & 1u) && (RecordState(*r) == 3 || RecordState(*r) == 4) &&
                eligible(v))
            {
                VANTREL_AF_ASSERT(RecordState(*r) != kVoiceState_GOING_IDLE_ASSIGNED, kSource);
                marked |= 1u << v;
                work.Add(need);
            }
        }
        uint32_t v = list->GetTail();
        while (v != kNoVoiceRecord && !need.AllAtMost(work))
        {
            SVoiceInfoRecord* r = list->GetRecord(v);
            if (!((marked >> v) & 1u) && eligible(v))
            {
                marked |= 1u << v;
                work.Add(need);
            }
            v = r->GetPrevious();
        }
        if (!need.AllAtMost(work))
            return -1;
    }
    // Voices: free records first, then ended ones, then the oldest playing ones.
    const auto count = [&marked]() { return CountBits(marked); };
    for (uint32_t v = 0; v < static_cast<uint32_t>(kMaxVoices) && count() < wanted; ++v)
    {
        SVoiceInfoRecord* r = list->GetRecord(v);
        if (r != nullptr && !((marked >> v) & 1u) && r->IsFree() && RecordState(*r) == kVoiceState_FREE)
            marked |= 1u << v;
    }
    for (uint32_t v = 0; v < static_cast<uint32_t>(kMaxVoices) && count() < wanted; ++v)
    {
        SVoiceInfoRecord* r = list->GetRecord(v);
        if (r != nullptr && !((marked >> v) & 1u) && (RecordState(*r) == 3 || RecordState(*r) == 4) &&
            eligible(v))
            marked |= 1u << v;
    }
    {
        uint32_t v = list->GetTail();
        while (v != kNoVoiceRecord && count() < wanted)
        {
            SVoiceInfoRecord* r = list->GetRecord(v);
            // State 12 marks a voice whose kill is already under way, so it cannot be handed out
            // again.
            if (!((marked >> v) & 1u) && RecordState(*r) != 12 && eligible(v))
                marked |= 1u << v;
            v = r->GetPrevious();
        }
    }
    if (count() < wanted)
        return -1;

    // From here on the request succeeds and shared state changes. A victim's cost is set against
    // the new one: cost 50 with 50 freed leaves mUsedCost unchanged.
    mUsedCost += cost - freed;
    if (mUsedCost < 0)
        mGlobals->ReportError(60, 79);
    work.Subtract(need);
    mFreeResources = work;

    uint32_t kills[kMaxVoices];
    int killCount = 0;
    // The cost and resource steps can mark more voices than were asked for. The extra ones are
    // silenced or left alone, and the rest are assigned.
    int surplus = count() - wanted;
    for (uint32_t v = 0; v < static_cast<uint32_t>(kMaxVoices); ++v)
    {
        if (!((marked >> v) & 1u))
            continue;
        SVoiceInfoRecord* r = list->GetRecord(v);
        const bool sounding = !r->IsFree();
        if (surplus > 0 && (sounding || RecordState(*r) == 3 || RecordState(*r) == 4))
        {
            --surplus;
            // The caller learns only about stolen voices of its own slot.
            if (static_cast<int>(r->GetProgramSlot()) == slotIndex)
                stolen |= 1u << v;
            r->SetState(12);
            r->SetField(40, 0xFF, 0);
            // The word carries the kernel's id in bits 8 upwards and the voice from bit 16: id 1
            // and voice 5 give 0x00050150.
            kills[killCount++] = 0x50u + (static_cast<uint32_t>(mSelfId) << 8) + (v << 16);
            continue;
        }
        // An extra voice that is neither sounding nor ended needs no kill and is simply not used.
        if (surplus > 0)
        {
            --surplus;
            continue;
        }
        // The old owner has to be cleared before Add: a sounding record is taken out of the list,
        // while an ended one only gives up its bit in the program's voice mask.
        if (sounding)
            list->Remove(v, true);
        else if (RecordState(*r) == 3 || RecordState(*r) == 4)
        {
            list->ClearProgramVoiceBit(r->GetProgramSlot(), v);
            r->SetState(kVoiceState_FREE);
        }
        // State 11 means assigned but not yet playing; SettleVoiceStates moves it to 5 when the
        // voice reports its note-on.
        list->Add(v, static_cast<uint32_t>(slotIndex), 11, true, static_cast<uint32_t>(note) & 0xFFu,
                  modeBits & 3u, 3);
        assigned |= 1u << v;
    }
    // Kills go to the head of the queue so that they run before the commands already waiting
    // there.
    if (killCount > 0 && !mCommandFifo.PushToHead(kills, killCount))
        return mGlobals->ReportError(60, 3);
    return 0;
}

int KernelBase::AllocateVoicesAtLoad(int slotIndex)
{
    Program* program = mPrograms[0];
    if (program == nullptr)
        return -1;
    // Restarts the four-bit count of outstanding load starts. Each start queued below raises it
    // and ExecuteVoiceStart lowers it again.
    SlotWord() &= ~(0xFu << SlotState::kPendingStartsShift);
    const int mode = GetPlayMode();
    const uint8_t* block = mGlobals->GetWorkingKernelBlock();
    const bool unison = block != nullptr && ((LoadAt<uint32_t>(block, 64) >> 16) & 1u);
    // Modes 2 to 5 need one voice unless unison is set; the others reserve the full polyphony, at
    // most 8, which also fits the four-bit counter.
    int wanted = (mode >= 2 && mode <= 5 && !unison) ? 1 : GetPolyphony();
    if (wanted > 8)
        wanted = 8;
    SResourceVector vector;
    vector.mWords[0] = program->GetManager().mVoiceResources[0];
    vector.mWords[1] = program->GetManager().mVoiceResources[1];
    vector.mWords[2] = program->GetManager().mVoiceResources[2];
    // Asking for no more voices than the free resources allow lets a program load with fewer
    // voices where it would otherwise fail.
    const int fit = mFreeResources.FitCount(vector);
    if (wanted > fit)
        wanted = fit;
    // Computed in 64 bits and then limited to 0..INT32_MAX, so an overdrawn budget becomes 0 and
    // not negative.
    const int64_t budget = static_cast<int64_t>(mCpuBudget) - mUsedCost;
    mFreeBudget = budget > 0 ? static_cast<int32_t>(budget < INT32_MAX ? budget : INT32_MAX) : 0;
    SResourceVector need = vector;
    need.Scale(static_cast<uint32_t>(wanted));
    uint32_t assigned = 0, stolen = 0;
    if (Allocate(slotIndex, wanted, wanted * mPrimaryCost[0], need, assigned, stolen, 0, 3) < 0)
        return -1;
    mSlotVoiceMask[0] = assigned;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        if (!((assigned >> v) & 1u))
            continue;
        // Bit 13, the 0x2000 part, marks a start at load; note and velocity stay 0. One command is
        // sent per voice so that the pending count matches the voices.
        const uint32_t words[2] = {0x201Au | (static_cast<uint32_t>(slotIndex) << 8), 1u << v};
        // A start that the queue refuses is not counted, as nothing would ever count it down.
        if (mCommandFifo.PushToHead(words, 2))
        {
            const uint32_t pending = ((SlotWord() >> SlotState::kPendingStartsShift) + 1) & 0xFu;
            SlotWord() = (SlotWord() & ~(0xFu << SlotState::kPendingStartsShift)) |
                         (pending << SlotState::kPendingStartsShift);
        }
    }
    return 0;
}

void KernelBase::ExecuteVoiceStart(uint32_t word, uint32_t mask)
{
    Program* program = mPrograms[0];
    const bool bit13 = (word >> 13) & 1u;
    // Load starts run before the slot is in its running state, and the count drops even if no
    // voice is touched afterwards. An ordinary start is ignored unless the slot is running.
    if (bit13)
    {
        const uint32_t pending = ((SlotWord() >> SlotState::kPendingStartsShift) - 1) & 0xFu;
        SlotWord() = (SlotWord() & ~(0xFu << SlotState::kPendingStartsShift)) |
                     (pending << SlotState::kPendingStartsShift);
    }
    else if (GetSlotStateValue() != SlotState::kRunningState)
    {
        return;
    }
    mask = SelectUnless(mSelfId != 1, mask);
    if (mask == 0 || program == nullptr)
        return;
    MarkModulesChanged();
    const int note = static_cast<int>((word >> 16) & 0x7Fu);
    const int velocity = static_cast<int>((word >> 24) & 0x7Fu);
    const int mode = GetPlayMode();
    const bool oneShot = mode == 5;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        Voice* voice = mVoices[v];
        if (!((mask >> v) & 1u) || voice == nullptr)
            continue;
        voice->SetFlag((word >> 12) & 1u);
        // A voice still belonging to another slot is freed first, so that the test below finds it
        // without a slot and starts it anew.
        if (voice->GetProgramSlot() != kNoProgramSlot && voice->GetProgramSlot() != 0)
            voice->Free(1);
        if (voice->GetProgramSlot() == kNoProgramSlot)
            voice->Start(&program->GetManager(), mArrays.mProgramModules, note, velocity, 0, oneShot,
                         bit13 ? 1 : 0);
        else
            voice->Retrigger(note, velocity, 0, oneShot);
        // Starting a voice can raise the abort flag, in which case the remaining voices are left
        // alone.
        if (mGlobals->mAbortFlag != 0)
            return;
        // A voice started at load is only prepared, so its note state is not set here. Mode 6
        // queues a restart, as the voice may still be sounding for another key.
        if (!bit13)
        {
            if (mode == 6)
                voice->QueueRestart(note, velocity);
            else
                voice->SetNoteState(1);
        }
        voice->SetNote(note);
        voice->SetVelocity(velocity);
        if (mGlobals->mPerVoicePressure != nullptr)
            mGlobals->mPerVoicePressure[v] = -0.5f;
    }
}

void KernelBase::KillSlotVoices(int slotIndex)
{
    VANTREL_AF_ASSERT(slotIndex < kTotalProgNumber, kSource);
    if (slotIndex >= kTotalProgNumber)
        return;
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    for (int v = 0; v < mMaxVoiceNumber[0]; ++v)
    {
        Voice* voice = mVoices[v];
        if (voice != nullptr && voice->GetProgramSlot() == slotIndex)
        {
            // A live voice is ended through a command. A record whose voice is not in this slot
            // has nothing to stop and is removed directly.
            mCommandFifo.PushWordToHead(KernelOp::kKillVoice | (static_cast<uint32_t>(mSelfId) << 8) |
                                        (static_cast<uint32_t>(v) << 16));
        }
        else if (list != nullptr)
        {
            SVoiceInfoRecord* r = list->GetRecord(static_cast<uint32_t>(v));
            if (r != nullptr && !r->IsFree() && static_cast<int>(r->GetProgramSlot()) == slotIndex)
                list->Remove(static_cast<uint32_t>(v), true);
        }
    }
    mCommandFifo.Commit();
    mDirtyBits |= 1;
}

// Marks a record as finished with state 2, so that CleanUpEndedVoices returns its cost and
// resources, and detaches the voice from its program. The list and record are used unchecked;
// SettleVoiceStates makes sure of both before calling.
void KernelBase::EndVoiceRecord(int v)
{
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    SVoiceInfoRecord* r = list->GetRecord(static_cast<uint32_t>(v));
    r->SetState(2);
    list->ClearProgramVoiceBit(r->GetProgramSlot(), static_cast<uint32_t>(v));
    if (Voice* voice = mVoices[v])
    {
        voice->SetState(Voice::kAssigned);
        voice->mStateWord = (voice->mStateWord & ~(0x1Fu << 19)) | (31u << 19);
    }
    mGlobals->mVoiceProgramTable[v] = kNoProgramSlot;
}

// Brings the records in line with what the voices have reached. The order of the tests matters: a
// killed record is dealt with first, then a voice that is ending, and only then the normal steps
// 11 to 5, 5 to 6 and 7 to 8. A record takes at most one step per call.
void KernelBase::SettleVoiceStates()
{
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    Program* program = mPrograms[0];
    if (list == nullptr)
        return;
    for (int v = 0; v < kMaxVoices; ++v)
    {
        SVoiceInfoRecord* r = list->GetRecord(static_cast<uint32_t>(v));
        Voice* voice = mVoices[v];
        if (r == nullptr || voice == nullptr || r->IsFree())
            continue;
        const uint32_t rs = r->GetState();
        const uint32_t vs = voice->GetState();
        if (rs == 12)
        {
            if (program != nullptr)
                program->GetKeyboardEvents().ClearVoiceBits(1u << v);
            if (vs == Voice::kFree)
                EndVoiceRecord(v);
            else if (vs == Voice::kReleasing)
            {
                voice->SetNote(0);
                voice->SetState(Voice::kStarted);
                // State 4 makes CleanUpEndedVoices return the cost and keep the record as an ended
                // voice.
                r->SetState(4);
            }
            continue;
        }
        if (vs == Voice::kReleasing)
        {
            voice->SetNote(0);
            voice->SetState(Voice::kStarted);
            r->SetState(4);
        }
        else if (vs == Voice::kFree)
            EndVoiceRecord(v);
        else if (rs == 5 && vs == Voice::kSustaining)
            r->SetState(6);
        else if (rs == 11 && vs == Voice::kNoteOn)
            r->SetState(5);
        else if (rs == 7 && vs == Voice::kReleaseRequested)
            r->SetState(8);
    }
}

void KernelBase::CleanUpEndedVoices()
{
    VoiceInfoList* list = mGlobals->mVoiceInfoList;
    Program* program = mPrograms[0];
    if (list == nullptr)
        return;
    const int mode = GetPlayMode();
    for (int v = 0; v < kMaxVoices; ++v)
    {
        SVoiceInfoRecord* r = list->GetRecord(static_cast<uint32_t>(v));
        if (r == nullptr || r->GetProgramSlot() == kNoProgramSlot)
            continue;
        const uint32_t rs = r->GetState();
        const uint32_t slot = r->GetProgramSlot();
        bool slotSteps = false;
        if (rs == 2 || rs == 13)
        {
            // Read before the record is removed. Bit 0 says that cost is owed, bit 1 that
            // resources are owed, and bit 2 that the keyboard events must be updated.
            const uint32_t b = r->GetValueB();
            if (rs == 2 && (b & 1u))
            {
                mUsedCost -= mPrimaryCost[0];
                if (mUsedCost < 0)
                    mGlobals->ReportError(75, 79);
            }
            if (rs == 2 && (b & 2u) && program != nullptr)
            {
                SResourceVector vec;
                vec.mWords[0] = program->GetManager().mVoiceResources[0];
                vec.mWords[1] = program->GetManager().mVoiceResources[1];
                vec.mWords[2] = program->GetManager().mVoiceResources[2];
                mFreeResources.Add(vec);
            }
            if (!r->IsFree())
                list->Remove(static_cast<uint32_t>(v), true);
            mStatusWord |= 0x20000u;
            slotSteps = (b & 4u) != 0;
        }
        else if (rs == 4)
        {
            // Bit 51 keeps the cost booked and the record in the list.
            const bool keep = (r->mWord >> 51) & 1u;
            if (!keep)
            {
                mUsedCost -= mPrimaryCost[0];
                if (mUsedCost < 0)
                    mGlobals->ReportError(76, 79);
                if (!r->IsFree())
                    list->Remove(static_cast<uint32_t>(v), true);
            }
            // The record keeps its slot as an ended voice until it is reused.
            r->SetState(3);
            // The slot was read before Remove and is written back here, so that Allocate can later
            // clear the right program's voice bit.
            r->SetField(3, 0x1F, slot);
            mStatusWord |= 0x20000u;
            slotSteps = true;
        }
        if (slotSteps && program != nullptr)
        {
            mStatusWord |= 1u << (slot & 31);
            KeyboardEventList& events = program->GetKeyboardEvents();
            // In the polyphonic modes and mode 6 an event can hold voices of its own, so only this
            // voice is taken from it.
            if (mode == 0 || mode == 1 || mode == 6)
                events.ReleaseVoice(static_cast<uint32_t>(v));
            else if (events.GetHead() < MAX_KBEVENT_MEMORY)
                events.Remove(&events.GetEvent(events.GetHead()));
        }
    }
    if (IsSlotRunning() && program != nullptr)
        program->GetKeyboardEvents().RemoveReleasedUnreferenced();
}

} // namespace Vantrel
