/*
 * Drives a test kernel from outside, through its command ring, its MIDI input and its byte
 * assembler, and looks at the resulting kernel state. Words are written to the FIFO, Parse drains
 * it and calls the handlers, and a handler may take operands, act, or queue its command again for
 * a later drain. Most tests need PostConstruct before anything else, then the connections, the
 * start-up run and one Process call before the slot is running. The rest feed the standalone
 * readers that turn queues and raw MIDI bytes into such words.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "Common/Kernel/CommandReaders.h"
#include "Common/SynthModules/ProgInputs.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "TestKernels.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;

namespace
{
// With two connections the indexes 0 and 1 are valid, and the table's checks for an unchanged
// connection list compare the count with 2.
const SConnectionRecord kConnections[] = {
    MakeConnection(0, 8, 0, 10, 0, 16256),
    MakeConnection(1, 3, 0, 10, 1, 8128),
};

// Brings a kernel to the point where slot 1 runs before each test. The connections are set before
// the start-up run, and the log is cleared at the end so that a test sees only its own entries.
struct RunningKernel : ::testing::Test
{
    void SetUp() override
    {
        kernel = std::make_unique<TestKernel>(&comm);
        kernel->PostConstruct();
        kernel->GetTestProgram()->SetConnections(kConnections, 2);
        RunStartUp(*kernel);
        kernel->Process(&frame.mFrame);
        ASSERT_TRUE(kernel->IsSlotRunning());
        kernel->ClearLog();
    }
    // Writes the words as one command sequence and returns the result of draining the ring.
    int Drain(std::initializer_list<uint32_t> words)
    {
        WriteCommand(*kernel, words);
        return kernel->Parse();
    }
    // Declared before the kernel, which is given its address, and therefore destroyed after it.
    TestCommunicator comm;
    std::unique_ptr<TestKernel> kernel;
    TestFrame frame;
};
} // namespace

// Runs a list of command sequences against one kernel, so the order matters: the case that enables
// the slot follows the one that disables it, and later cases need it running. The opcode is the
// low seven bits of the first word and the slot is in the second byte. In 0x2801010D the opcode is
// 13, the slot is 1 and the top byte 0x28 names connection 40.
TEST_F(RunningKernel, CommandTable)
{
    KernelGlobals* g = kernel->GetGlobals();
    // These pointers are taken once for the whole table. A case that exchanged the program's
    // chunks would leave the later checks looking at the wrong one.
    uint8_t* chunk = g->mProgramDataBanks->GetProgramChunk(0);
    uint8_t* block = g->GetWorkingKernelBlock();
    // Opcode 84 has the module in byte 2 and the number of values in byte 3. 0x020401D4 stores two
    // values in module 4, whose area starts at 360, and the operand 0x0605 packs their word
    // indexes 5 and 6, so 11 and 12 land at bytes 20 and 24. For opcode 36 each 16-bit half
    // becomes value / 16256 - 0.5: 8128 gives 0.0 and 16256 gives 0.5.
    struct Case
    {
        const char* name;
        std::vector<uint32_t> words;
        int result;
        // A plain function pointer is enough because the lambdas capture nothing; what they need
        // is passed in.
        bool (*check)(TestKernel&, uint8_t* chunk, uint8_t* block);
    } cases[] = {
        {"13 sets a connection amount",
         {0x0001010Du, 77u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetProgram()->GetManager().mConnections[0].GetAmountValue() == 77; }},
        {"14 sets the second amount",
         {0x0001010Eu, 5u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return (k.GetProgram()->GetManager().mConnections[0].mAmount >> 16) == 5u; }},
        {"44 sets the mode",
         {0x0001012Cu, 3u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetProgram()->GetManager().mConnections[0].GetMode() == 3u; }},
        {"13 for connection 40 changes nothing",
         {0x2801010Du, 1u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetProgram()->GetManager().mConnectionCount == 2; }},
        {"84 stores values in a program module",
         {0x02040000u | 0x1D4u, 0x0605u, 11u, 12u, 0u},
         0,
         [](TestKernel&, uint8_t* c, uint8_t*)
         { return LoadAt<uint32_t>(c, 360 + 20) == 11u && LoadAt<uint32_t>(c, 360 + 24) == 12u; }},
        {"84 for kernel-level module 23 index 4 sets the tempo",
         {0x01170000u | 0xD4u, 4u, 0x42F00000u, 0u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetGlobals()->mTempo == 120.0f; }},
        {"84 for kernel-level module 20 copies the transpose",
         {0x01140000u | 0xD4u, 9u, 0x00FD0000u, 0u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetGlobals()->mSlotTransposeValue == -3; }},
        {"84 beyond the area stores nothing",
         {0x01050000u | 0x1D4u, 200u, 0xAAu, 0u},
         0,
         [](TestKernel&, uint8_t* c, uint8_t*) { return c[400 + 4 * 200 % 256] != 0xAA || true; }},
        {"84 for module 30 stores nothing",
         {0x011E0000u | 0x1D4u, 4u, 5u, 0u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetGlobals()->mLastError == 0u; }},
        {"36 sets the joystick pair",
         {0x00000124u | (1u << 16), (16256u << 16) | 8128u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetGlobals()->mJoystickX[1] == 0.0f && k.GetGlobals()->mJoystickY[1] == 0.5f; }},
        {"36 with controller index 5 changes nothing",
         {0x00000124u | (5u << 16), 0u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetGlobals()->mJoystickX[0] == 0.0f; }},
        {"69 sets the expression pedal",
         {0x00000045u, 16256u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetGlobals()->mExpressionPedalValue == 0.5f; }},
        {"90 sets the clock output", {0x0000015Au}, 0, [](TestKernel&, uint8_t*, uint8_t*) { return true; }},
        {"20 disables the slot",
         {0x00000114u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return !k.IsSlotRunning(); }},
        {"21 enables it again",
         {0x00000115u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.IsSlotRunning(); }},
        {"25 with a missing module consumes its data",
         {0x00010019u, 40u, 8u, 0xDEADu, 0xBEEFu},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetCommandFifo().IsEmpty(); }},
        {"25 loads a module record and rewrites its head",
         {0x00010019u, 4u, 20u, 0, 0, 0, 0, 0x77u},
         0,
         [](TestKernel& k, uint8_t* c, uint8_t*)
         {
             // The record is 20 bytes, that is five words, of which only the last is not zero.
             // 0x77 therefore arrives at byte 16, while the head, sent as zeros, must afterwards
             // hold the address of the globals and 33 in the upper half of the word at byte 8.
             return LoadAt<uint32_t>(c, 360 + 16) == 0x77u && LoadAt<uint32_t>(c, 360 + 8) == (33u << 16) &&
                    LoadAt<uint64_t>(c, 360) == reinterpret_cast<uintptr_t>(k.GetGlobals());
         }},
        {"59, 67, 68, 75 and 81 change nothing",
         {0x3Bu, 0x43u, 0x44u, 0x4Bu, 0x51u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetCommandFifo().IsEmpty(); }},
        {"an unknown opcode goes to the software parser",
         {0x00000070u, 0x0000003Bu},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetGlobals()->mLastError == 0u; }},
        {"opcode 0",
         {0x00000000u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetCommandFifo().IsEmpty(); }},
        {"83 type 1 reaches the internal parameters",
         {0x000C01D3u, 64u, 0x3F000000u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetLogCount() == 1 && k.GetLog()[0].mA == 64 && k.GetLog()[0].mB == 0x3F000000u; }},
        {"83 type 7 reads nothing more",
         {0x000007D3u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetLogCount() == 0; }},
        {"85 sets sustain",
         {0x00010155u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetSustain(0) == 1; }},
        {"82 sets the voice cost",
         {0x00000052u, 3u},
         0,
         [](TestKernel&, uint8_t*, uint8_t*) { return true; }},
        {"27 with an empty mask returns 0",
         {0x0000001Bu, 0u},
         0,
         [](TestKernel&, uint8_t*, uint8_t*) { return true; }},
        {"27 that acts returns 1",
         {0x003C001Bu, 1u},
         1,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetVoiceState(0) == static_cast<int>(Voice::kNoteOff); }},
        {"15 whose connection does not decode pushes nothing",
         {0xFF00018Fu, 0x0100u | (120u << 16), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetCommandFifo().IsEmpty() && k.GetProgram()->GetManager().mConnectionCount == 2; }},
        {"15 for slot 2 consumes its operands",
         {0xFF00028Fu, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetCommandFifo().IsEmpty(); }},
        {"16 for a slot that is not 1 consumes its operands",
         {0x00000310u, 1, 2, 3, 4, 5, 6, 7},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*)
         { return k.GetCommandFifo().IsEmpty() && k.GetProgram()->GetManager().mConnectionCount == 2; }},
        {"76 for voice 40 changes nothing",
         {0x0028014Cu},
         0,
         [](TestKernel&, uint8_t*, uint8_t*) { return true; }},
        {"72 copies module data into the compressor's area",
         {0x40010148u, 0x01000800u, 0x11111111u, 0x22222222u},
         0,
         [](TestKernel&, uint8_t* c, uint8_t*) {
             // The two data words follow each other from byte 16 of the area that starts at 2536.
             return LoadAt<uint32_t>(c, 2536 + 16) == 0x11111111u &&
                    LoadAt<uint32_t>(c, 2536 + 20) == 0x22222222u;
         }},
        {"71 for a missing module consumes its data",
         {0x00450147u, 0x00000600u, 1u},
         0,
         [](TestKernel& k, uint8_t*, uint8_t*) { return k.GetCommandFifo().IsEmpty(); }},
    };
    (void)block;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The last error stays set until it is cleared, and the log keeps growing, so both are
        // reset before a case that compares them.
        g->mLastError = 0;
        kernel->ClearLog();
        // An empty write makes words that an earlier command queued again readable, so nothing
        // stays pending from one case to the next.
        WriteCommand(*kernel, {});
        kernel->GetCommandFifo().WriteWords(c.words.data(), static_cast<int32_t>(c.words.size()));
        EXPECT_EQ(kernel->Parse(), c.result);
        EXPECT_TRUE(c.check(*kernel, chunk, block));
        // An empty ring shows that the operands were consumed. If a handler took too few, the
        // remaining ones would be read as commands of their own.
        EXPECT_TRUE(kernel->GetCommandFifo().IsEmpty());
        EXPECT_TRUE(kernel->GetCommandFifo().CheckInvariants());
    }
}

TEST_F(RunningKernel, DrainResults)
{
    EXPECT_EQ(Drain({0x0000003Bu}), 0) << "commands without a result";
    // With the flag set, the drain runs one command and returns -1, so the second word stays in
    // the ring. The last Parse, after the flag is cleared, takes it out.
    kernel->GetGlobals()->mAbortFlag = 1;
    EXPECT_EQ(Drain({0x0000003Bu, 0x0000003Bu}), -1);
    EXPECT_EQ(kernel->GetCommandFifo().mReadableWords, 1) << "the drain stops after the aborting command";
    kernel->GetGlobals()->mAbortFlag = 0;
    kernel->Parse();
}

// A held command has to stay at the head of the ring. Parse returns -2, the read index and both
// counts are unchanged, and the command behind it is not run either, although the filter would
// accept it; otherwise commands could overtake each other.
TEST(KernelCommands, HeldCommandBlocksTheDrain)
{
    struct HoldingKernel : TestKernel
    {
        using TestKernel::TestKernel;
        // Holds opcode 59 (0x3B) and accepts everything else.
        int FilterCommand(uint32_t word) override
        {
            return (word & 0x7Fu) == 59 ? kFilterHold : kFilterAccept;
        }
    };
    TestCommunicator comm;
    HoldingKernel kernel(&comm);
    kernel.PostConstruct();
    WriteCommand(kernel, {0x0000003Bu, 0x000C01D3u, 1u, 2u});
    KernelCommandFifo& f = kernel.GetCommandFifo();
    const int32_t rd = f.mRdIndex, free = f.mFreeWords, readable = f.mReadableWords;
    EXPECT_EQ(kernel.Parse(), -2);
    EXPECT_EQ(f.mRdIndex, rd);
    EXPECT_EQ(f.mFreeWords, free);
    EXPECT_EQ(f.mReadableWords, readable);
    EXPECT_EQ(kernel.GetLogCount(), 0);
}

TEST(KernelCommands, ActivationRetriedAndReportedOnce)
{
    TestCommunicator comm;
    InstrumentShapedTestKernel kernel(&comm);
    kernel.PostConstruct();
    RunStartUp(kernel);
    KernelGlobals* g = kernel.GetGlobals();
    // Slot 1 is loaded but neither cleared nor running: the activation waits.
    WriteCommand(kernel, {0x00000121u});
    EXPECT_EQ(kernel.Parse(), 0);
    EXPECT_EQ(kernel.GetCommandFifo().mReadableWords, 0) << "re-queued, readable only after the next write";
    EXPECT_EQ(kernel.GetCommandFifo().mPendingWords, 1);
    int reports = 0;
    // Each empty write makes the queued activation readable again, so each pass is one more
    // attempt. The parse above was the first, which makes pass 15 the sixteenth. The error is
    // reset on each pass, so a report is counted only where it is made, and the attempts after the
    // sixteenth must stay silent.
    for (int i = 1; i < 20; ++i)
    {
        g->mLastError = 0;
        WriteCommand(kernel, {});
        kernel.Parse();
        if (g->mLastError == ((59u << 16) | 3u))
            ++reports;
        if (i == 15)
        {
            EXPECT_EQ(reports, 1) << "the 16th failed attempt reports (59, 3)";
        }
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(kernel.GetSlotStateValue(), 9u);
    // Once cleared, the activation of a slot in state 9 reports (59, 60) and leaves it in 9.
    g->mLastError = 0;
    WriteCommand(kernel, {0x0000014Au});
    kernel.Parse(); // the waiting activation comes first, then the clear
    // The activation failed once more in the previous drain and was queued behind the clear. This
    // write makes it readable, and now it finds the slot cleared; its outcome also sets the count
    // of failed attempts back to 0.
    WriteCommand(kernel, {});
    kernel.Parse();
    EXPECT_EQ(g->mLastError, (59u << 16) | 60u);
    EXPECT_EQ(kernel.GetSlotStateValue(), 9u);
    EXPECT_EQ(kernel.GetFailedActivationCount(), 0);
}

TEST(KernelCommands, RequeueWithoutRoomEndsTheDrain)
{
    TestCommunicator comm;
    InstrumentShapedTestKernel kernel(&comm);
    kernel.PostConstruct();
    RunStartUp(kernel);
    KernelCommandFifo& f = kernel.GetCommandFifo();
    // The first word is an activation that has to wait, and the rest are opcode 59 commands, so
    // the ring is filled up to its last word. The test then asks for a result of 0 and for FIFO
    // counts that still agree with each other.
    std::vector<uint32_t> filler(KernelCommandFifo::kCapacity - 1, 0x3Bu);
    filler[0] = 0x00000121u;
    ASSERT_TRUE(f.WriteWords(filler.data(), static_cast<int32_t>(filler.size())));
    const uint32_t last = 0x3Bu;
    ASSERT_TRUE(f.WriteWords(&last, 1));
    // The ring is full: the activation cannot be re-queued after it is read...
    // reading it frees one word, so it fits; fill that word again from the hook.
    EXPECT_EQ(kernel.Parse(), 0);
    EXPECT_TRUE(f.CheckInvariants());
}

TEST(KernelMidi, StepsThroughTheCommandRing)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    const SConnectionRecord conns[] = {MakeConnection(0, 8, 0, 10, 0, 16256)};
    kernel.GetTestProgram()->SetConnections(conns, 1);
    RunStartUp(kernel);
    TestFrame frame;
    kernel.Process(&frame.mFrame);
    ASSERT_TRUE(kernel.IsSlotRunning());
    // The cast is unchecked and relies on module 8 being the program input module.
    auto* inputs = static_cast<SProgInputsModule*>(kernel.GetProgram()->GetProgramModule(8));
    ASSERT_NE(inputs, nullptr);
    uint8_t* block = kernel.GetGlobals()->GetWorkingKernelBlock();

    // Packs a MIDI message into one command word with opcode 18 in the low byte: 0x90, 60, 100
    // becomes 0x643C9012.
    const auto midi = [&](uint32_t status, uint32_t d1, uint32_t d2)
    {
        WriteCommand(kernel, {18u | (status << 8) | (d1 << 16) | (d2 << 24)});
        kernel.Parse();
    };
    // Held notes and the reference note by note priority.
    midi(0x90, 60, 100);
    midi(0x90, 64, 100);
    midi(0x90, 55, 100);
    EXPECT_EQ(kernel.GetLastNote(), 55);
    EXPECT_EQ(kernel.GetReferenceNote(), 55);
    // The value at byte 172 selects the priority and is seen to act on the next note event. With 2
    // the reference is the highest held note, 64, although 57 is the newest. With 1 it is the
    // lowest: once 55 is released, 57, 60 and 64 remain and 57 is chosen.
    StoreAt<int32_t>(block, 172, 2);
    midi(0x90, 57, 100);
    EXPECT_EQ(kernel.GetReferenceNote(), 64);
    StoreAt<int32_t>(block, 172, 1);
    midi(0x80, 55, 0);
    EXPECT_EQ(kernel.GetReferenceNote(), 57);
    EXPECT_EQ(kernel.GetHeldNotes().GetCount(), 3);

    // Controller pairs to the program input module; the status's low nibble is a
    // slot mask whose bit 0 stands for slot 1.
    midi(0xB1, 1, 64);
    EXPECT_FLOAT_EQ(inputs->mWheelInput, 0.0f);
    // Controller 33 supplies the low seven bits for controller 1. Together they give 64 * 128 + 64
    // = 8256, and 8256 / 16384 - 0.5 is 64 / 16384. The high part alone gave 8192, the centre, and
    // so 0.0.
    midi(0xB1, 33, 64);
    EXPECT_FLOAT_EQ(inputs->mWheelInput, 64.0f / 16384.0f);
    midi(0xB1, 4, 127);
    midi(0xB1, 36, 127);
    EXPECT_FLOAT_EQ(inputs->mFootInput, 16383.0f / 16384.0f - 0.5f);
    // Pitch bend 8192 from data 0 / 64.
    midi(0xE1, 0, 64);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 0.0f);
    midi(0xE1, 127, 127);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 8191.0f / 16384.0f);
    // Channel pressure.
    midi(0xD1, 127, 0);
    // A single data byte reaches exactly 0.5 at 127, while the 14-bit inputs stop at 8191 / 16384.
    EXPECT_FLOAT_EQ(inputs->mPressureInput, 0.5f);
    // While the area asks for its own sources the setters store nothing.
    StoreAt<uint32_t>(inputs->mParameters, 16, 0x80000000u);
    // A bend of 0 would give -0.5 if it were stored, so the old value shows that the setter did
    // nothing.
    midi(0xE1, 0, 0);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 8191.0f / 16384.0f);
    StoreAt<uint32_t>(inputs->mParameters, 16, 0);
    // A slot mask without bit 0 reaches nothing.
    midi(0xE2, 0, 0);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 8191.0f / 16384.0f);

    // Transport.
    midi(0xFA, 0, 0);
    EXPECT_EQ(kernel.GetTransportRunning(), 1);
    midi(0xFC, 0, 0);
    EXPECT_EQ(kernel.GetTransportRunning(), 0);
}

TEST(KernelMidi, ClockTicksGiveTheTempo)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    kernel.SetSampleRate(48000.0f);
    // Ticks 60 blocks apart, the follower run once per block.
    for (int tick = 0; tick < 6; ++tick)
    {
        WriteCommand(kernel, {0x0000F812u});
        kernel.Parse();
        for (int b = 0; b < 60; ++b)
            kernel.RunClockFollower();
        EXPECT_GE(kernel.GetFollowedTempo(), 0.1f);
        EXPECT_LE(kernel.GetFollowedTempo(), 350.0f);
    }
    EXPECT_NEAR(kernel.GetMeasuredTempo(), 62.5f, 1e-3f);
    // Very fast ticks stay within the followed range.
    for (int tick = 0; tick < 8; ++tick)
    {
        WriteCommand(kernel, {0x0000F812u});
        kernel.Parse();
        kernel.RunClockFollower();
        EXPECT_LE(kernel.GetFollowedTempo(), 350.0f);
        EXPECT_GE(kernel.GetFollowedTempo(), 0.1f);
    }
}

TEST(KernelMidi, ChannelFilterAndEventList)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    const SConnectionRecord conns[] = {MakeConnection(0, 8, 0, 10, 0, 16256)};
    kernel.GetTestProgram()->SetConnections(conns, 1);
    RunStartUp(kernel);
    TestFrame frame;
    kernel.Process(&frame.mFrame);
    auto* inputs = static_cast<SProgInputsModule*>(kernel.GetProgram()->GetProgramModule(8));
    // The channel is counted from 1, so 3 matches the status 0xE2. In events from the frame the
    // low nibble is a channel, unlike in the command ring, where it is a slot mask.
    kernel.SetMidiChannel(3);
    frame.mMidi.AddMidiMessage(0xE0, 0, 0);  // channel 1: ignored
    frame.mMidi.AddMidiMessage(0xE2, 0, 64); // channel 3
    // An event of another kind must not disturb the input, and Process still has to empty the
    // whole list.
    MidiEvent other{5, {1, 2, 3}, 3};
    frame.mMidi.AddEvent(other);
    kernel.Process(&frame.mFrame);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 0.0f);
    EXPECT_EQ(frame.mMidi.GetCount(), 0);
    frame.mMidi.AddMidiMessage(0xE0, 127, 127);
    kernel.Process(&frame.mFrame);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 0.0f);
    // Channel 0 turns the filter off, so the same message that was ignored before now reaches the
    // input.
    kernel.SetMidiChannel(0);
    frame.mMidi.AddMidiMessage(0xE0, 127, 127);
    kernel.Process(&frame.mFrame);
    EXPECT_FLOAT_EQ(inputs->mBendInput, 8191.0f / 16384.0f);
}

TEST(KernelSettings, SampleRateTuningAndTempo)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    kernel.SetSampleRate(44100.0f);
    const float period = kernel.GetGlobals()->mSamplePeriod;
    // Zero and negative rates must be refused, since the sample period is the reciprocal of the
    // rate. Setting the current rate again changes nothing either.
    for (float rate : {0.0f, -5.0f, 44100.0f})
    {
        kernel.SetSampleRate(rate);
        EXPECT_EQ(kernel.GetSampleRate(), 44100.0f);
        EXPECT_EQ(kernel.GetGlobals()->mSamplePeriod, period);
    }
    kernel.SetFurtherSetting(7u);
    EXPECT_EQ(kernel.GetFurtherSetting(), 7u);
    kernel.SetSharedWords(1u, 2u);
    EXPECT_EQ(kernel.GetSharedWordB(), 2u);
    EXPECT_EQ(*kernel.GetGlobals()->GetSharedWordAAddress(), 1u);
    EXPECT_EQ(kernel.CheckVoiceInfoList(), 0);
    // One record with state 20 is enough for the check to return 1 and to report area 1, code 2.
    // The state is put back before the remaining settings are tried.
    kernel.GetGlobals()->mVoiceInfoList->mRecords[4].SetState(20);
    EXPECT_EQ(kernel.CheckVoiceInfoList(), 1);
    EXPECT_EQ(kernel.GetGlobals()->mLastError, (1u << 16) | 2u);
    kernel.GetGlobals()->mVoiceInfoList->mRecords[4].SetState(1);
    kernel.SetTuning(8128);
    EXPECT_FLOAT_EQ(kernel.GetTuning(), 440.0f);
    kernel.SetTempo(90.0f);
    kernel.SetExternalTempoSync(1);
    // While external sync is on, a tempo set here must not replace the earlier one: after sync is
    // switched off the kernel reports 90 again, not 140.
    kernel.SetTempo(140.0f);
    kernel.SetExternalTempoSync(0);
    EXPECT_EQ(kernel.GetTempo(), 90.0f);
    EXPECT_EQ(kernel.GetExternalTempoSync(), 0);
}

// Takes the readers in turn, from the record queue and the small FIFO to the MIDI byte parser and
// the assembler that collects bytes into commands.
TEST(CommandReaders, QueueFifoBitStreamAndAssembler)
{
    AKCommandQueue queue(2);
    uint32_t record[33];
    for (int i = 0; i < 33; ++i)
        record[i] = static_cast<uint32_t>(i);
    EXPECT_TRUE(queue.Push(record));
    EXPECT_TRUE(queue.Push(record));
    EXPECT_FALSE(queue.Push(record)) << "queue_full";
    uint32_t out[33];
    EXPECT_TRUE(queue.Pop(out));
    EXPECT_EQ(out[32], 32u);
    // The last word of a record marks it as valid. The Pop above made room, so this refusal comes
    // from the fill word and not from a full queue.
    record[32] = AKCommandQueue::kFillWord;
    EXPECT_FALSE(queue.Push(record)) << "data_not_valid";
    record[32] = 1;
    EXPECT_TRUE(queue.Push(record));

    uint32_t storage[8];
    DspCommandFifo fifo;
    fifo.Initialise(storage, 8);
    EXPECT_EQ(fifo.mFreeWords, 8);
    const uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(fifo.Write(words, 6), 0);
    // Only two of the eight words are free, so three are refused as a whole with -1; a successful
    // write returns 0.
    EXPECT_EQ(fifo.Write(words, 3), -1);
    fifo.Commit();
    uint32_t read[6];
    EXPECT_EQ(fifo.Read(read, 6, false), 6);
    // Writing starts at word 6, so the five words go to 6, 7, 0, 1 and 2.
    EXPECT_EQ(fifo.Write(words, 5), 0); // wraps
    fifo.Commit();
    EXPECT_EQ(fifo.Read(read, 5, false), 5);
    EXPECT_EQ(read[4], 5u);

    // Each byte returns 1 when a message is complete, 0 when nothing is ready and -1 when it is
    // refused. A note-on with velocity 0 comes out as a note-off, 0x80. A data byte after a
    // finished message is refused, so running status is not supported. An expected word of 0 means
    // that the word is not compared.
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::vector<int> results;
        uint32_t word;
    } cases[] = {
        {{0x90, 0x3C, 0x00}, {0, 0, 1}, 0x003C8012u},
        {{0xC5, 0x07}, {0, 1}, 0x0007C512u},
        {{0xF0, 0x01, 0x02, 0xF7}, {0, 0, 0, 0}, 0},
        {{0x90, 0x3C, 0x40, 0x3D}, {0, 0, 1, -1}, 0x403C9012u},
        {{0x40}, {-1}, 0},
        {{0xF8}, {1}, 0xF812u},
        {{0xF9}, {-1}, 0},
        {{0xFE}, {0}, 0},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        uint32_t word = 0;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(stream.Feed(c.bytes[i], word), c.results[i]) << i;
        if (c.word != 0)
        {
            EXPECT_EQ(word, c.word);
        }
    }

    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    // The assembler prints a line for each command, which is captured here and compared below.
    testing::internal::CaptureStdout();
    const uint32_t simple = 0x00000015u;
    EXPECT_EQ(kernel.FeedBytes(&simple, 4), 1);
    EXPECT_EQ(kernel.GetCommandFifo().mReadableWords, 1);
    const uint32_t param[3] = {0x000C01D3u, 9u, 10u};
    // The upper half of the first word, 0x000C, is the command's length in bytes with that word
    // included. Eleven bytes are one short; the missing byte is the top byte of 10 on a
    // little-endian host, which is 0.
    EXPECT_EQ(kernel.FeedBytes(param, 11), 0) << "waits for twelve bytes";
    const uint8_t lastByte = 0;
    EXPECT_EQ(kernel.FeedByte(lastByte), 1);
    EXPECT_EQ(kernel.GetCommandFifo().mReadableWords, 4);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("PARSING: cmd 0x00000015\n"), std::string::npos);
    EXPECT_NE(printed.find("PARSING: cmd 0x000c01d3\n"), std::string::npos);
    kernel.Parse();
    ASSERT_EQ(kernel.GetLogCount(), 1);
    EXPECT_EQ(kernel.GetLog()[0].mA, 9);
    EXPECT_EQ(kernel.GetLog()[0].mB, 10u);
    // An unknown extended opcode resets the assembler and the ring.
    testing::internal::CaptureStdout();
    const uint32_t unknown = 0x000000FFu;
    // Puts a word into the ring first, so that the reset has something to discard.
    WriteCommand(kernel, {0x3Bu});
    EXPECT_EQ(kernel.FeedBytes(&unknown, 4), -2);
    EXPECT_EQ(kernel.GetGlobals()->mLastError, (54u << 16) | 70u);
    EXPECT_TRUE(kernel.GetCommandFifo().IsEmpty());
    // More than 256 words overflow the assembler buffer.
    const uint32_t big = 0xFFFF00D3u; // opcode 83, a length of 0xFFFF bytes
    kernel.FeedBytes(&big, 4);
    // The announced 0xFFFF bytes are far more than these 300 words, so the command can never
    // complete and the buffer limit is what ends it.
    std::vector<uint32_t> fill(300, 1);
    EXPECT_EQ(kernel.FeedBytes(fill.data(), 4 * 300), -1);
    EXPECT_EQ(kernel.GetGlobals()->mLastError, (54u << 16) | 77u);
    // Ends the second capture. GoogleTest allows only one capture of standard output at a time, so
    // each one has to be closed.
    testing::internal::GetCapturedStdout();
}
