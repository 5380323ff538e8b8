/*
 * Runs one program with three fixed connections block by block and checks loading, reset, live
 * connection changes, resource counts, connection commands and notes. ProgramFixture stops after
 * the start-up with the slot loaded; LoadToRunning then processes the block that starts it, and
 * every test calls it before changing anything. Connection changes go as words into the command
 * FIFO and notes into the frame's MIDI list, and neither has an effect until a later Process call,
 * so the tests count blocks between a request and its check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "TestKernels.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;

namespace
{
// Connections of the generic program: module 8 (kind 47) and module 3 (kind 29)
// into modules 10 and 0.
const SConnectionRecord kConnections[] = {
    MakeConnection(0, 8, 0, 10, 0, 16256),
    MakeConnection(1, 3, 0, 10, 1, 8128),
    MakeConnection(1, 3, 1, 0, 0, 16256),
};

struct ProgramFixture : ::testing::Test
{
    void SetUp() override
    {
        kernel = std::make_unique<TestKernel>(&comm);
        kernel->PostConstruct();
        kernel->GetTestProgram()->SetConnections(kConnections, 3);
        RunStartUp(*kernel);
    }

    void Block() { kernel->Process(&frame.mFrame); }

    void LoadToRunning()
    {
        ASSERT_EQ(kernel->GetSlotStateValue(), 9u);
        Block();
        ASSERT_EQ(kernel->GetSlotStateValue(), 11u);
        ASSERT_TRUE(kernel->IsSlotRunning());
    }

    // An output that nothing reads returns the shared silent buffer here, so a non-null result
    // does not prove that the output has a buffer of its own.
    AnalogBuffer* Output(int module, int output)
    {
        return GetModuleOutput(kernel->GetProgram()->GetProgramModule(module), output);
    }

    AnalogBufferPool* Pool() { return kernel->GetGlobals()->mAnalogBufferPool; }
    ModuleManager& Manager() { return kernel->GetProgram()->GetManager(); }

    TestCommunicator comm;
    std::unique_ptr<TestKernel> kernel;
    TestFrame frame;
};

// Builds the twelve words of a live add: the header, four words holding the eight 16-bit parts of
// the record, and seven words for the resources. The resource words stay zero, so the add leaves
// the resource counters alone unless a test fills them in; word 6, for example, is the second of
// the seven.
std::vector<uint32_t> AddCommand(const SConnectionRecord& r)
{
    uint16_t packed[8];
    EncodeConnection(r, packed, 0);
    std::vector<uint32_t> words = {0xFF00018Fu};
    // Each word takes two parts, the even one in the low half: packed[0] and packed[1] make word
    // 1, packed[6] and packed[7] make word 4.
    for (int i = 0; i < 4; ++i)
        words.push_back(packed[2 * i] | (static_cast<uint32_t>(packed[2 * i + 1]) << 16));
    for (int i = 0; i < 7; ++i)
        words.push_back(0);
    return words;
}

bool Write(TestKernel& k, const std::vector<uint32_t>& words)
{
    return k.GetCommandFifo().WriteWords(words.data(), static_cast<int32_t>(words.size()));
}
} // namespace

TEST_F(ProgramFixture, LoadsCreatesModulesAndBindsBuffers)
{
    EXPECT_TRUE(kernel->GetSlotStateWord() & SlotState::kLoaded);
    EXPECT_FALSE(kernel->IsSlotRunning());
    LoadToRunning();
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(0), 18) << "destinations only: no instance";
    // Modules 8 and 3 are the only sources, and each takes one instance, from a different pool,
    // leaving 11 of 12.
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(1), 11);
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(2), 11);
    ASSERT_NE(Output(3, 0), nullptr);
    EXPECT_EQ(Output(3, 0)->GetReaderCount(), 1u);
    EXPECT_EQ(Output(3, 0)->GetSizeCode(), AnalogBuffer::kSizeCodeLarge);
    EXPECT_EQ(Output(3, 1)->GetReaderCount(), 1u);
    EXPECT_EQ(Output(8, 0)->GetSizeCode(), AnalogBuffer::kSizeCodeMedium);
    EXPECT_EQ(Output(8, 1), KernelGlobals::GetSilentMediumBuffer()) << "outputs without readers stay silent";
    EXPECT_EQ(Pool()->GetLargeFreeCount(), 80 - 2 - 2) << "two module outputs and the two output buses";
    EXPECT_EQ(Pool()->GetMediumFreeCount(), 79);
    EXPECT_NE(kernel->GetOutputBus(0), KernelGlobals::GetSilentLargeBuffer());
    // The program chunk counts uses per module.
    uint8_t* chunk = kernel->GetGlobals()->mProgramDataBanks->GetProgramChunk(0);
    // The word at offset 8 keeps two six-bit counts: bits 0 to 5 for uses as a destination, bits 6
    // to 11 for uses as a source. Module 10 is the destination of two entries of kConnections and
    // module 3 the source of two.
    EXPECT_EQ(LoadAt<uint32_t>(chunk, kModuleIdAreaOffset[10] + 8) & 0x3Fu, 2u);
    EXPECT_EQ((LoadAt<uint32_t>(chunk, kModuleIdAreaOffset[3] + 8) >> 6) & 0x3Fu, 2u);
    EXPECT_EQ(kernel->GetGlobals()->mLastError, 0u);
}

TEST_F(ProgramFixture, ResetPathCountedInBlocks)
{
    LoadToRunning();
    WriteCommand(*kernel, {0x0000012Du});
    Block();
    EXPECT_EQ(kernel->GetSlotStateValue(), 14u);
    EXPECT_TRUE(kernel->GetProgram()->IsFading());
    int blocks = 0;
    // The bound of 10 blocks ends the loop if the slot never leaves state 14, so a stuck fade
    // fails the count below and does not hang the run.
    while (kernel->GetSlotStateValue() == 14u && blocks < 10)
    {
        Block();
        ++blocks;
    }
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(kernel->GetSlotStateValue(), 8u);
    EXPECT_FALSE(kernel->GetProgram()->IsFading());
    Block();
    EXPECT_EQ(kernel->GetSlotStateValue(), 11u);
    EXPECT_TRUE(kernel->IsSlotRunning());
}

TEST_F(ProgramFixture, LiveAddAndRemoveWhileRunning)
{
    LoadToRunning();
    AnalogBuffer* shared = Output(3, 1);
    ASSERT_TRUE(Write(*kernel, AddCommand(MakeConnection(1, 3, 1, 10, 0, 100))));
    Block();
    EXPECT_EQ(Manager().mConnectionCount, 4);
    EXPECT_EQ(shared->GetReaderCount(), 2u) << "a second reader of the same output shares its buffer";
    // A live add keeps the table in sort-key order and does not simply append, so indexes found
    // earlier can shift; the remove below therefore looks its index up first.
    for (int i = 1; i < 4; ++i)
        EXPECT_LE(Manager().mConnections[i - 1].SortKey(), Manager().mConnections[i].SortKey());
    const int index = Manager().FindConnection(3, 1, 0, 10, 0);
    ASSERT_GE(index, 0);
    // mProgramSources runs parallel to mConnections, so the buffer pointer must sit at the same
    // index as its record.
    EXPECT_EQ(kernel->GetModuleArrays().mProgramSources[index], shared);

    // The table index travels in the top byte: index 2 gives 0x02000110. The seven zero words say
    // that no resources are given back.
    WriteCommand(*kernel, {0x00000110u | (static_cast<uint32_t>(index) << 24), 0, 0, 0, 0, 0, 0, 0});
    Block();
    EXPECT_EQ(Manager().mConnectionCount, 3);
    EXPECT_EQ(shared->GetReaderCount(), 1u);
    EXPECT_EQ(Manager().FindConnection(3, 1, 0, 10, 0), -1);
    EXPECT_TRUE(kernel->GetCommandFifo().IsEmpty());
}

TEST_F(ProgramFixture, ConnectionChangesAccountTheirResources)
{
    LoadToRunning();
    const SResourceVector before = kernel->GetRequestedResources();
    std::vector<uint32_t> add = AddCommand(MakeConnection(1, 3, 1, 10, 0, 100));
    add[6] = 0x01u;  // counter 2 of the connection's vector
    add[10] = 0x02u; // counter 0 of the connection's vector
    add[11] = 1u;    // the count: counter 0 grows by twice it
    ASSERT_TRUE(Write(*kernel, add));
    Block();
    // The vector adds 2 to counter 0 and the count of 1 adds twice itself: 2 + 2 * 1 = 4.
    EXPECT_EQ(kernel->GetRequestedResources().Get(0), before.Get(0) + 4);
    EXPECT_EQ(kernel->GetRequestedResources().Get(2), before.Get(2) + 1);
    const int index = Manager().FindConnection(3, 1, 0, 10, 0);
    ASSERT_GE(index, 0);
    // Words 1 to 7 repeat words 5 to 11 of the add, so the removal subtracts the same amounts and
    // both counters return to their start.
    WriteCommand(*kernel, {0x00000110u | (static_cast<uint32_t>(index) << 24), 0, 0x01u, 0, 0, 0, 0x02u, 1u});
    Block();
    EXPECT_EQ(kernel->GetRequestedResources().Get(0), before.Get(0));
    EXPECT_EQ(kernel->GetRequestedResources().Get(2), before.Get(2));
}

TEST_F(ProgramFixture, LiveAddWithoutBuffersChangesNothing)
{
    LoadToRunning();
    std::vector<AnalogBuffer*> taken;
    // Empties the medium pool, so the next request for a medium buffer must fail.
    while (AnalogBuffer* b = kernel->GetGlobals()->AllocateMediumBuffer())
        taken.push_back(b);
    const int32_t count = Manager().mConnectionCount;
    SConnectionRecord before[80];
    std::memcpy(static_cast<void*>(before), Manager().mConnections, sizeof(SConnectionRecord) * count);
    AnalogBuffer* sources[80];
    std::memcpy(sources, kernel->GetModuleArrays().mProgramSources, sizeof(sources));
    const uint32_t readers = Output(8, 0)->GetReaderCount();

    // A new control output of module 8 needs a medium buffer.
    ASSERT_TRUE(Write(*kernel, AddCommand(MakeConnection(0, 8, 1, 10, 0, 100))));
    Block();
    EXPECT_EQ(kernel->GetGlobals()->mLastError, (13u << 16) | 15u);
    EXPECT_EQ(Manager().mConnectionCount, count);
    // Comparing bytes also catches a record that was inserted and then taken out again in the
    // wrong place.
    EXPECT_EQ(std::memcmp(before, Manager().mConnections, sizeof(SConnectionRecord) * count), 0);
    EXPECT_EQ(std::memcmp(sources, kernel->GetModuleArrays().mProgramSources, sizeof(sources)), 0);
    EXPECT_EQ(Output(8, 0)->GetReaderCount(), readers);
    EXPECT_EQ(Output(8, 1), KernelGlobals::GetSilentMediumBuffer());
    for (AnalogBuffer* b : taken)
        kernel->GetGlobals()->ReleaseBuffer(b);
}

TEST_F(ProgramFixture, SoftwareConnectionCommands)
{
    LoadToRunning();
    // While the slot is disabled the connection is found but not changed.
    WriteCommand(*kernel, {0x00000114u});
    // The second word has the program number in its low byte and the action above it. The third
    // names source module 8, output 0, destination module 10 and input 0, a byte each from the low
    // end. The fourth has the qualifier in its low byte and the value, 7, above it.
    WriteCommand(*kernel, {0x001000D3u, 0x0101u, 0x000A0008u, 7u << 8});
    Block();
    EXPECT_FALSE(kernel->IsSlotRunning());
    const int index = Manager().FindConnection(8, 0, 0, 10, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(Manager().mConnections[index].GetAmountValue(), 16256);
    WriteCommand(*kernel, {0x00000115u});
    Block();
    ASSERT_TRUE(kernel->IsSlotRunning());
    // amount and mode are the values expected after the case, and they carry over: the 7 of the
    // first case and the mode 2 of the second stay through the commands that change nothing. The
    // order of the cases therefore matters.
    struct Case
    {
        uint32_t programWord;
        uint32_t valueWord;
        int16_t amount;
        uint32_t mode;
    } cases[] = {
        {0x0101u, 7u << 8, 7, 0},        // action 1: amount
        {0x0201u, 2u << 8, 7, 2},        // action 2: mode
        {0x0102u, 9u << 8, 7, 2},        // program 2: ignored
        {0x0301u, 9u << 8, 7, 2},        // action 3: nothing
        {0x0101u, (9u << 8) | 1u, 7, 2}, // another qualifier: not found
    };
    for (const Case& c : cases)
    {
        WriteCommand(*kernel, {0x001000D3u, c.programWord, 0x000A0008u, c.valueWord});
        Block();
        const int i = Manager().FindConnection(8, 0, 0, 10, 0);
        ASSERT_GE(i, 0);
        EXPECT_EQ(Manager().mConnections[i].GetAmountValue(), c.amount) << std::hex << c.programWord;
        EXPECT_EQ(Manager().mConnections[i].GetMode(), c.mode) << std::hex << c.programWord;
    }
    // Action 0 removes the connection with its resources.
    WriteCommand(*kernel, {0x001000D3u, 0x0001u, 0x00000103u, 0u});
    Block();
    EXPECT_EQ(Manager().FindConnection(3, 1, 0, 0, 0), -1);
    EXPECT_EQ(Manager().mConnectionCount, 2);
    EXPECT_EQ(kernel->GetGlobals()->mLastError, 0u);
}

TEST_F(ProgramFixture, VoicesPlayNotesAndRelease)
{
    LoadToRunning();
    frame.mMidi.AddMidiMessage(0x90, 60, 100);
    Block(); // note into the keyboard list
    Block(); // voice allocated and started
    int voice = -1;
    for (int v = 0; v < 32; ++v)
        if (kernel->GetVoiceState(v) == Voice::kNoteOn || kernel->GetVoiceState(v) == Voice::kSustaining)
            voice = v;
    ASSERT_GE(voice, 0);
    int note = 0, velocity = 0;
    kernel->GetGlobals()->GetVoiceNoteAndVelocity(voice, &note, &velocity);
    EXPECT_EQ(kernel->GetGlobals()->GetVoiceState(voice), kernel->GetVoiceState(voice));
    EXPECT_EQ(kernel->GetGlobals()->GetVoiceFlag(voice), 0);
    // Valid voices are 0 to 31, so 32 is the first number past the end.
    EXPECT_EQ(kernel->GetGlobals()->GetVoiceState(32), -1);
    EXPECT_EQ(note, 60);
    EXPECT_EQ(velocity, 100);
    Block();
    EXPECT_EQ(kernel->GetVoiceState(voice), static_cast<int>(Voice::kSustaining));
    EXPECT_EQ(kernel->GetModuleArrays().mVoiceSources[voice][0], Output(3, 1)) << "the voice reads module 3";

    frame.mMidi.AddMidiMessage(0x80, 60, 0);
    for (int i = 0; i < 4; ++i)
        Block();
    EXPECT_EQ(kernel->GetVoiceState(voice), static_cast<int>(Voice::kStarted)) << "ended after its release";
    EXPECT_EQ(kernel->GetGlobals()->mVoiceInfoList->GetListedCount(), 0u);
    EXPECT_EQ(kernel->GetProgram()->GetKeyboardEvents().GetCount(), 0u);
}

TEST_F(ProgramFixture, SustainReplaysDeferredNoteOffs)
{
    LoadToRunning();
    for (int n : {60, 64, 67})
        frame.mMidi.AddMidiMessage(0x90, static_cast<uint8_t>(n), 90);
    Block();
    Block();
    Block();
    WriteCommand(*kernel, {0x00010155u}); // sustain on for slot 1
    Block();
    for (int n : {60, 64, 67})
        frame.mMidi.AddMidiMessage(0x80, static_cast<uint8_t>(n), 0);
    Block();
    Block();
    int sounding = 0;
    for (int v = 0; v < 32; ++v)
        if (kernel->GetVoiceState(v) == Voice::kSustaining)
            ++sounding;
    EXPECT_EQ(sounding, 3) << "note-offs wait while sustain is on";
    WriteCommand(*kernel, {0x00000155u}); // sustain off: the deferred note-offs are replayed
    for (int i = 0; i < 5; ++i)
        Block();
    // With sustain off all three notes must end, and the empty event list shows that no deferred
    // note-off was left behind.
    for (int v = 0; v < 32; ++v)
        EXPECT_NE(kernel->GetVoiceState(v), static_cast<int>(Voice::kSustaining)) << v;
    EXPECT_EQ(kernel->GetProgram()->GetKeyboardEvents().GetCount(), 0u);
}
