/*
 * Puts a test kernel into chosen slot states and play modes, feeds it commands or MIDI, and
 * compares the resulting state, voices, keyboard events and errors. The slot state tests write the
 * state word directly and call Step, which skips the normal route into that state. The note tests
 * take the full route: PostConstruct, a control word in the bank that the load commits,
 * RunStartUp, then Process until the slot runs. That word must be in place before start-up. The
 * last test runs two kernels side by side and counts memory allocations.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "TestKernels.h"
#include "testsupport/AllocationCounter.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;

namespace
{
// Replaces bits 24 to 27 of the control word at byte 64 of the working block and keeps the rest:
// mode 3 turns 0x00200100 into 0x03200100. The mode is not masked, so it must stay within 0 to 15;
// 16 would set bit 28.
void SetPlayMode(TestKernel& k, uint32_t mode)
{
    uint8_t* block = k.GetGlobals()->GetWorkingKernelBlock();
    const uint32_t w = LoadAt<uint32_t>(block, 64);
    StoreAt<uint32_t>(block, 64, (w & ~(0xFu << 24)) | (mode << 24));
}

// State sits in the low bits, pending starts from bit 16, the countdown from bit 20: Word(2, 0, 4)
// is 0x00400002 and Word(10, 0, 0, 2) is 0x0002000A. Nothing is masked, so a pending count above
// 15 would spill into the countdown.
uint32_t Word(uint32_t state, uint32_t flags = 0, uint32_t countdown = 0, uint32_t pending = 0)
{
    return state | flags | (countdown << 20) | (pending << 16);
}
} // namespace

TEST(SlotStateMachine, EdgeCases)
{
    struct Case
    {
        const char* name;
        uint32_t word;
        uint32_t playMode;
        // Step calls before comparing. The first two rows share a countdown of 4 and differ in
        // this: after three steps the state is still 2, the fourth moves it to 6.
        int steps;
        uint32_t state;
        bool enabled;
        bool changed;
        int32_t message;
        bool active;
        uint32_t headWord; // 0: nothing pushed
    } cases[] = {
        {"2 counts three blocks down", Word(2, 0, 4), 1, 3, 2, false, false, 0, false, 0},
        {"2 ends in 6 at the fourth block", Word(2, 0, 4), 1, 4, 6, false, true, 0, false, 0},
        {"12 ends in 7", Word(12, 0, 1), 1, 1, 7, false, true, 0, false, 0},
        {"14 ends in 8", Word(14, 0, 1), 1, 1, 8, false, true, 0, false, 0},
        {"6 with no voice pushes the unload", Word(6), 1, 1, 3, false, true, 0, false, 0x0001014Du},
        {"7 restarts a polyphonic slot", Word(7), 1, 1, 11, true, true, 0, false, 0},
        {"8 allocates a mono slot", Word(8), 3, 1, 10, false, true, 0, false, 0x00000164u},
        {"3 with the program stopped", Word(3), 1, 1, 4, false, true, 1, false, 0},
        {"4 with the cleared bit", Word(4, SlotState::kCleared), 1, 1, 1, false, true, 0, true, 0},
        {"4 with the load finished", Word(4, SlotState::kLoadFinished), 1, 1, 9, false, true, 0, false, 0},
        {"4 waiting", Word(4), 1, 1, 4, false, false, 0, false, 0},
        {"9 without the loaded bit", Word(9), 1, 1, 9, false, false, 0, false, 0},
        {"9 loaded, play mode 3", Word(9, SlotState::kLoaded), 3, 1, 10, false, true, 0, false, 0},
        {"9 loaded, play mode 0", Word(9, SlotState::kLoaded), 0, 1, 11, true, true, 0, true, 0},
        {"10 with two pending starts", Word(10, 0, 0, 2), 3, 1, 10, false, false, 0, false, 0},
        {"10 with none pending", Word(10), 3, 1, 11, true, true, 0, false, 0},
        {"5 is never entered", Word(5), 1, 1, 5, false, false, 0, false, 0},
        {"13 is never entered", Word(13), 1, 1, 13, false, false, 0, false, 0},
        {"11 stays", Word(11, SlotState::kRunning), 1, 1, 11, true, false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCommunicator comm;
        // A new kernel per row keeps the state and queued commands of one row out of the next.
        auto kernel = std::make_unique<TestKernel>(&comm);
        kernel->PostConstruct();
        SetPlayMode(*kernel, c.playMode);
        kernel->SetSlotStateWord(c.word);
        bool changed = false, active = false;
        int32_t message = 0;
        for (int i = 0; i < c.steps; ++i)
            kernel->Step(changed, message, active);
        EXPECT_EQ(kernel->GetSlotStateValue(), c.state);
        EXPECT_EQ((kernel->GetSlotStateWord() & SlotState::kEnabled) != 0, c.enabled);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(active, c.active);
        KernelCommandFifo& f = kernel->GetCommandFifo();
        if (c.headWord != 0)
        {
            // ASSERT guards PeekWord against an empty queue. Rows with headWord 0 need the queue
            // empty, so an unwanted push fails too.
            ASSERT_GT(f.mReadableWords, 0);
            EXPECT_EQ(f.PeekWord(), c.headWord);
        }
        else
        {
            EXPECT_EQ(f.mReadableWords, 0);
        }
    }
}

TEST(SlotStateMachine, DrainingWaitsForListedVoices)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    // A listed voice holds the slot in state 6. The table's row for state 6 lists none and leaves
    // in one step.
    kernel.GetGlobals()->mVoiceInfoList->Add(3, 0, 5, false, 60, 0, 0);
    kernel.SetSlotStateWord(Word(6));
    bool changed, active;
    int32_t message;
    kernel.Step(changed, message, active);
    EXPECT_EQ(kernel.GetSlotStateValue(), 6u);
    kernel.GetGlobals()->mVoiceInfoList->Remove(3, true);
    kernel.Step(changed, message, active);
    EXPECT_EQ(kernel.GetSlotStateValue(), 3u);
}

TEST(SlotStateMachine, PendingStartsCountDownWithBit13Starts)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    kernel.GetTestProgram()->SetConnections(nullptr, 0);
    RunStartUp(kernel);
    SetPlayMode(kernel, 3);
    // Written after RunStartUp, so the steps begin from state 10 with two pending starts, whatever
    // state start-up left behind.
    kernel.SetSlotStateWord(Word(10, SlotState::kLoaded, 0, 2));
    bool changed, active;
    int32_t message;
    // 0x201A has bit 13 set, and each such command takes one off the pending count. Parse comes
    // before Step, which acts on what is left: 2 becomes 1 and the slot stays in 10, then 1
    // becomes 0 and it moves to 11.
    WriteCommand(kernel, {0x0000201Au, 1u});
    kernel.Parse();
    kernel.Step(changed, message, active);
    EXPECT_EQ(kernel.GetSlotStateValue(), 10u);
    WriteCommand(kernel, {0x0000201Au, 2u});
    kernel.Parse();
    kernel.Step(changed, message, active);
    EXPECT_EQ(kernel.GetSlotStateValue(), 11u);
    EXPECT_TRUE(kernel.IsSlotRunning());
}

TEST(KernelNotes, PlayModeScenarios)
{
    struct Case
    {
        const char* name;
        uint32_t playMode;
        std::vector<std::pair<int, int>> notes; // (note, velocity): 0 velocity is a note off
        // Voices on or sustaining at the end. This can be below the event count: in the rows for
        // modes 2 and 4 both held notes keep an event while one voice sounds.
        int sounding;
        int events;
    } cases[] = {
        {"mode 0: three notes, three voices", 0, {{60, 90}, {64, 90}, {67, 90}}, 3, 3},
        {"mode 0: a note off ends its voice", 0, {{60, 90}, {64, 90}, {60, 0}}, 1, 1},
        {"mode 1: the same note again re-uses its event", 1, {{60, 90}, {60, 0}, {60, 80}}, 1, 1},
        {"mode 4: last note priority keeps one voice", 4, {{60, 90}, {64, 90}}, 1, 2},
        {"mode 2: a higher second note keeps the lowest", 2, {{60, 90}, {64, 90}}, 1, 2},
        {"mode 5: one-shot voices end by themselves", 5, {{60, 90}, {64, 90}, {67, 90}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestCommunicator comm;
        auto kernel = std::make_unique<TestKernel>(&comm);
        kernel->PostConstruct();
        kernel->GetTestProgram()->SetConnections(nullptr, 0);
        // Play mode and a polyphony of 16 into the bank that the first load commits.
        uint8_t* other = kernel->GetGlobals()->mProgramDataBanks->GetOtherBank()->mKernelBlock;
        // Overwrites the whole word, unlike SetPlayMode: mode from bit 24, polyphony from bit 17,
        // plus bit 8. Mode 4 gives 0x04200100.
        StoreAt<uint32_t>(other, 64, (c.playMode << 24) | (16u << 17) | 0x100u);
        RunStartUp(*kernel);
        TestFrame frame;
        // Starting may take several blocks. The loop stops once the slot runs, and the ASSERT
        // fails the test before notes are sent if four blocks were not enough.
        for (int i = 0; i < 4 && !kernel->IsSlotRunning(); ++i)
            kernel->Process(&frame.mFrame);
        ASSERT_TRUE(kernel->IsSlotRunning());
        for (const auto& n : c.notes)
        {
            // Notes go in one at a time with two blocks each, so a later note meets the effects of
            // the earlier ones. Velocity 0 becomes a real 0x80 note off, not a 0x90 with zero
            // velocity.
            frame.mMidi.AddMidiMessage(n.second != 0 ? 0x90 : 0x80, static_cast<uint8_t>(n.first),
                                       static_cast<uint8_t>(n.second));
            kernel->Process(&frame.mFrame);
            kernel->Process(&frame.mFrame);
        }
        for (int i = 0; i < 4; ++i)
            kernel->Process(&frame.mFrame);
        int sounding = 0;
        for (int v = 0; v < 32; ++v)
        {
            const int s = kernel->GetVoiceState(v);
            if (s == Voice::kNoteOn || s == Voice::kSustaining)
                ++sounding;
        }
        EXPECT_EQ(sounding, c.sounding);
        EXPECT_EQ(static_cast<int>(kernel->GetProgram()->GetKeyboardEvents().GetCount()), c.events);
        // The upper half of the error word must be zero; a value in the lower half alone is
        // accepted.
        EXPECT_EQ(kernel->GetGlobals()->mLastError & 0xFFFF0000u, 0u)
            << std::hex << kernel->GetGlobals()->mLastError;
    }
}

TEST(KernelNotes, ModeFiveRetargetsTheReservedVoice)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    kernel.GetTestProgram()->SetConnections(nullptr, 0);
    uint8_t* other = kernel.GetGlobals()->mProgramDataBanks->GetOtherBank()->mKernelBlock;
    StoreAt<uint32_t>(other, 64, (5u << 24) | (16u << 17) | 0x100u);
    RunStartUp(kernel);
    TestFrame frame;
    for (int i = 0; i < 4 && !kernel.IsSlotRunning(); ++i)
        kernel.Process(&frame.mFrame);
    ASSERT_TRUE(kernel.IsSlotRunning());
    // Taken before notes arrive, so it names the voice reserved by the load. The single-bit check
    // makes LowestSetBit below unambiguous.
    const uint32_t reserved = kernel.GetSlotVoiceMask();
    ASSERT_EQ(CountBits(reserved), 1) << "one voice is reserved at load";
    // All three notes are queued for one block and compete for the reserved voice; the last, 67,
    // has to win.
    for (int n : {60, 64, 67})
        frame.mMidi.AddMidiMessage(0x90, static_cast<uint8_t>(n), 90);
    kernel.Process(&frame.mFrame);
    const int voice = FrameworkHelpers::LowestSetBit(reserved);
    int note = 0;
    kernel.GetVoiceNoteAndVelocity(voice, &note, nullptr);
    EXPECT_EQ(note, 67);
    EXPECT_EQ(kernel.GetVoiceState(voice), static_cast<int>(Voice::kNoteOn));
}

TEST(KernelNotes, ModeSixSharesTheReservedVoices)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    kernel.GetTestProgram()->SetConnections(nullptr, 0);
    uint8_t* other = kernel.GetGlobals()->mProgramDataBanks->GetOtherBank()->mKernelBlock;
    // Mode 6 with polyphony 5 gives 0x060A0100, hence the expected mask 0x1F, voices 0 to 4.
    StoreAt<uint32_t>(other, 64, (6u << 24) | (5u << 17) | 0x100u);
    RunStartUp(kernel);
    TestFrame frame;
    for (int i = 0; i < 4 && !kernel.IsSlotRunning(); ++i)
        kernel.Process(&frame.mFrame);
    ASSERT_TRUE(kernel.IsSlotRunning());
    ASSERT_EQ(kernel.GetSlotVoiceMask(), 0x1Fu) << "five voices reserved at load";
    frame.mMidi.AddMidiMessage(0x90, 60, 90);
    frame.mMidi.AddMidiMessage(0x90, 64, 90);
    kernel.Process(&frame.mFrame);
    KeyboardEventList& events = kernel.GetProgram()->GetKeyboardEvents();
    ASSERT_EQ(events.GetCount(), 2u);
    // The head is the oldest event, the tail the newest. Five voices between two notes leave 5 / 2
    // = 2 for the newer (0x18, voices 3 and 4) and 3 for the older (0x07, voices 0 to 2).
    const SKeyboardEvent& older = events.GetEvent(events.GetHead());
    const SKeyboardEvent& newer = events.GetEvent(events.GetTail());
    EXPECT_EQ(older.GetNote(), 60u);
    EXPECT_EQ(older.mVoiceMask, 0x07u);
    EXPECT_EQ(newer.mVoiceMask, 0x18u);
    for (int i = 0; i < 3; ++i)
        kernel.Process(&frame.mFrame);
    int note = 0;
    kernel.GetVoiceNoteAndVelocity(4, &note, nullptr);
    EXPECT_EQ(note, 64);
    kernel.GetVoiceNoteAndVelocity(0, &note, nullptr);
    EXPECT_EQ(note, 60);
    // A third note takes its share from the others.
    frame.mMidi.AddMidiMessage(0x90, 67, 90);
    kernel.Process(&frame.mFrame);
    EXPECT_EQ(CountBits(events.GetEvent(events.GetTail()).mVoiceMask), 1);
}

TEST(KernelNotes, SustainRingHoldsThirtyOneNoteOffs)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    kernel.GetTestProgram()->SetConnections(nullptr, 0);
    uint8_t* other = kernel.GetGlobals()->mProgramDataBanks->GetOtherBank()->mKernelBlock;
    // Mode 0 with polyphony 32 (0x00400100) lets all 32 notes hold an event, so the count shows
    // how many note-offs have taken effect.
    StoreAt<uint32_t>(other, 64, (0u << 24) | (32u << 17) | 0x100u);
    RunStartUp(kernel);
    TestFrame frame;
    kernel.Process(&frame.mFrame);
    ASSERT_TRUE(kernel.IsSlotRunning());
    // The status nibble sits at bit 8, the note at bit 16, the velocity at bit 24. Note 40 at
    // velocity 90 is 0x5A280912; its note off, with nibble 8, is 0x00280812.
    for (int n = 0; n < 32; ++n)
        kernel.FilterNoteEvent(0x00000912u | (static_cast<uint32_t>(40 + n) << 16) | (90u << 24));
    KeyboardEventList& events = kernel.GetProgram()->GetKeyboardEvents();
    ASSERT_EQ(events.GetCount(), 32u);
    kernel.SetSustain(0, 1);
    for (int n = 0; n < 31; ++n)
        kernel.FilterNoteEvent(0x00000812u | (static_cast<uint32_t>(40 + n) << 16));
    EXPECT_EQ(events.GetCount(), 32u) << "31 note-offs wait";
    kernel.FilterNoteEvent(0x00000812u | (71u << 16));
    // The 32nd pushes the oldest waiting one out: note 40 is released now.
    EXPECT_EQ(events.FindNote(40), nullptr);
    kernel.SetSustain(0, 0);
    EXPECT_EQ(events.GetCount(), 0u) << "the rest is replayed when sustain goes off";
}

TEST(KernelAudioThread, SteadyStateProcessDoesNotAllocate)
{
    if (!AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    TestCommunicator comm;
    TestKernel generic(&comm);
    generic.PostConstruct();
    const SConnectionRecord conns[] = {MakeConnection(0, 8, 0, 10, 0, 16256),
                                       MakeConnection(1, 3, 0, 10, 1, 8128),
                                       MakeConnection(1, 3, 1, 0, 0, 16256)};
    generic.GetTestProgram()->SetConnections(conns, 3);
    RunStartUp(generic);
    TestFrame frame;
    generic.Process(&frame.mFrame);
    ASSERT_TRUE(generic.IsSlotRunning());
    TestCommunicator comm2;
    InstrumentShapedTestKernel instrument(&comm2);
    instrument.PostConstruct();
    RunStartUp(instrument);
    TestFrame frame2;

    uint16_t packed[8];
    EncodeConnection(MakeConnection(1, 3, 1, 10, 0, 100), packed, 0);
    int connectionsAfterAdd = 0;
    // Created after both kernels are set up, so their own allocations stay out of the count.
    // SendWords and AddMidiMessage inside the loop are included.
    AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        const uint32_t param[3] = {0x000C01D3u, static_cast<uint32_t>(i % 90), static_cast<uint32_t>(i)};
        comm.SendWords(param, 3);
        comm2.SendWords(param, 3);
        const uint32_t module[4] = {0x01000000u | (12u << 16) | (1u << 8) | 0xD4u, 5u,
                                    static_cast<uint32_t>(i), 0u};
        comm2.SendWords(module, 4);
        if (i % 50 == 0)
        {
            frame.mMidi.AddMidiMessage(0x90, static_cast<uint8_t>(40 + i % 40), 90);
            frame2.mMidi.AddMidiMessage(0x90, 60, 90);
        }
        if (i % 50 == 25)
        {
            // Releases the note started 25 blocks earlier: at i = 75, 40 + (75 - 25) % 40 = 50,
            // the key that 40 + 50 % 40 gave at i = 50.
            frame.mMidi.AddMidiMessage(0x80, static_cast<uint8_t>(40 + (i - 25) % 40), 0);
            frame2.mMidi.AddMidiMessage(0x80, 60, 0);
        }
        if (i == 300)
        {
            uint32_t add[12] = {0xFF00018Fu};
            for (int w = 0; w < 4; ++w)
                add[1 + w] = packed[2 * w] | (static_cast<uint32_t>(packed[2 * w + 1]) << 16);
            comm.SendWords(add, 12);
        }
        if (i == 600)
        {
            // The remove command carries a table index in its top byte, so the index is looked up
            // just before sending; index 3 gives 0x03000110.
            const int index = generic.GetProgram()->GetManager().FindConnection(3, 1, 0, 10, 0);
            const uint32_t remove[8] = {
                0x00000110u | (static_cast<uint32_t>(index) << 24), 0, 0, 0, 0, 0, 0, 0};
            comm.SendWords(remove, 8);
        }
        generic.Process(&frame.mFrame);
        instrument.Process(&frame2.mFrame);
        // By now the add sent at i = 300 has had two Process calls to take effect.
        if (i == 301)
            connectionsAfterAdd = generic.GetProgram()->GetManager().mConnectionCount;
    }
    EXPECT_EQ(counter.Count(), 0);
    // 3 + 1 = 4 shows that the add took effect, and 3 at the end that the removal did. Otherwise
    // ignored commands could also pass with zero allocations.
    EXPECT_EQ(connectionsAfterAdd, 4);
    EXPECT_EQ(generic.GetProgram()->GetManager().mConnectionCount, 3);
    EXPECT_EQ(instrument.GetLogCount() > 0, true);
    EXPECT_EQ(generic.GetGlobals()->mLastError, 0u);
}
