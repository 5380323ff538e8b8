/*
 * Checks kernel construction, the start-up load and the command drain while the slot is loaded but
 * not running. InstrumentFixture runs the start-up and clears the log, so that a test can send
 * commands through the communicator or straight into the FIFO, call Process, and read from the log
 * which of them were carried out. The construction tests build their own kernels and cover a
 * failed PostConstruct, the caller's floating-point control register, and two kernels side by
 * side.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <xmmintrin.h>

#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "TestKernels.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;

TEST(InstrumentStartUp, EndsLoadedButNotRunning)
{
    TestCommunicator comm;
    auto kernel = std::make_unique<InstrumentShapedTestKernel>(&comm);
    kernel->PostConstruct();
    KernelGlobals* g = kernel->GetGlobals();
    // The preset generator writes the other bank before the first load.
    StoreAt<uint32_t>(g->mProgramDataBanks->GetOtherBank()->mKernelBlock, 76, 0xC0FFEEu);
    const int bankBefore = g->mProgramDataBanks->GetBankIndex();
    RunStartUp(*kernel);

    const uint32_t word = kernel->GetSlotStateWord();
    EXPECT_EQ(word & 0xFu, 9u);
    EXPECT_TRUE(word & SlotState::kLoaded);
    EXPECT_TRUE(word & SlotState::kLoadFinished);
    EXPECT_FALSE(word & SlotState::kEnabled);
    EXPECT_FALSE(kernel->IsSlotRunning());
    EXPECT_TRUE(kernel->IsKernelBusy());
    EXPECT_FALSE(kernel->IsFirstLoadPending());
    // The load swaps the banks: what was written to the other bank before it must now be read from
    // the working one.
    EXPECT_NE(g->mProgramDataBanks->GetBankIndex(), bankBefore);
    EXPECT_EQ(LoadAt<uint32_t>(g->GetWorkingKernelBlock(), 76), 0xC0FFEEu);
    // Kernel-level headers: module 20 at byte 32.
    uint8_t* multi = g->GetWorkingKernelBlock() + 32;
    // The header opens with the address of the globals in eight bytes, and the word at offset 12
    // carries the module number 20 from bit 16.
    EXPECT_EQ(LoadAt<uint64_t>(multi, 0), reinterpret_cast<uintptr_t>(g));
    EXPECT_EQ(LoadAt<uint32_t>(multi, 8), 46u << 16);
    EXPECT_EQ(LoadAt<uint32_t>(multi, 12), 1u | (2u << 8) | (20u << 16));
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(0), 18);
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(1), 12);
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(2), 12);
    for (int v = 0; v < 32; ++v)
        EXPECT_EQ(kernel->GetVoice(v)->GetProgramSlot(), 31);
    EXPECT_TRUE(kernel->GetCommandFifo().IsEmpty());
    EXPECT_EQ(g->mLastError, 0u);
}

namespace
{
// Commands carry raw 32-bit words, so a float is sent by its bits: 0.5f becomes 0x3F000000. memcpy
// does this without breaking the aliasing rules.
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// ClearLog comes after the start-up, so a test's entries begin at index 0 whatever the load has
// logged. No frame is processed here, so the slot is still in state 9.
struct InstrumentFixture : ::testing::Test
{
    void SetUp() override
    {
        kernel = std::make_unique<InstrumentShapedTestKernel>(&comm);
        kernel->PostConstruct();
        RunStartUp(*kernel);
        kernel->ClearLog();
    }
    TestCommunicator comm;
    std::unique_ptr<InstrumentShapedTestKernel> kernel;
    TestFrame frame;
};
} // namespace

TEST_F(InstrumentFixture, ParameterCommandsDrainBlockByBlock)
{
    // Through the communicator, as the parameter mappers send them.
    const uint32_t set1[3] = {0x000C01D3u, 64u, FloatBits(0.5f)};
    ASSERT_TRUE(comm.SendWords(set1, 3));
    // Module parameter: program module 12 (kind 90), word index 5, one value.
    const uint32_t param[4] = {0x01000000u | (12u << 16) | (1u << 8) | 0xD4u, 5u, 0x12345678u, 0u};
    ASSERT_TRUE(comm.SendWords(param, 4));
    const uint32_t set2[3] = {0x000C01D3u, 93u, 3u};
    ASSERT_TRUE(comm.SendWords(set2, 3));
    frame.mMidi.AddMidiMessage(0x90, 60, 100);

    EXPECT_EQ(kernel->Process(&frame.mFrame), 0);
    ASSERT_EQ(kernel->GetLogCount(), 3);
    const auto* log = kernel->GetLog();
    EXPECT_EQ(log[0].mKind, TestKernel::SEntry::kNote) << "the MIDI list is handled before the commands";
    EXPECT_EQ(log[0].mA, 60);
    EXPECT_EQ(log[1].mKind, TestKernel::SEntry::kInternalParameter);
    EXPECT_EQ(log[1].mA, 64);
    EXPECT_EQ(log[1].mB, FloatBits(0.5f));
    EXPECT_EQ(log[2].mA, 93);
    EXPECT_EQ(log[2].mB, 3u);
    uint8_t* chunk = kernel->GetGlobals()->mProgramDataBanks->GetProgramChunk(0);
    // Word index 5 is byte 20 of the module's area. The value is stored although the slot does not
    // run.
    EXPECT_EQ(LoadAt<uint32_t>(chunk, kModuleIdAreaOffset[12] + 20), 0x12345678u);
    EXPECT_EQ(frame.mMidi.GetCount(), 0);
    EXPECT_TRUE(kernel->GetCommandFifo().IsEmpty());
    EXPECT_EQ(kernel->GetSlotStateValue(), 9u) << "the state machine does not step in frame blocks";
}

TEST_F(InstrumentFixture, HeldCommandsAreDroppedWhileTheSlotDoesNotRun)
{
    // A connection-mode command (three operands) followed by an internal parameter.
    ASSERT_TRUE(WriteCommand(*kernel, {0x001000D3u, 0x0201u, 0x0A000800u, 0x100u}));
    ASSERT_TRUE(WriteCommand(*kernel, {0x000C01D3u, 7u, 42u}));
    // An add with its eleven operands and a remove with its seven.
    ASSERT_TRUE(WriteCommand(*kernel, {0xFF00018Fu, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_TRUE(WriteCommand(*kernel, {0x00000110u, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(WriteCommand(*kernel, {0x000C01D3u, 8u, 43u}));
    EXPECT_EQ(kernel->Process(&frame.mFrame), 0);
    // The two parameters act as markers: if a dropped command skipped one operand too few or too
    // many, the words after it would be read from the wrong place and 7 or 8 would not arrive.
    ASSERT_EQ(kernel->GetLogCount(), 2);
    EXPECT_EQ(kernel->GetLog()[0].mA, 7);
    EXPECT_EQ(kernel->GetLog()[1].mA, 8);
    EXPECT_EQ(kernel->GetDroppedCommandCount(), 3);
    EXPECT_TRUE(kernel->GetCommandFifo().IsEmpty());
    EXPECT_TRUE(kernel->GetCommandFifo().CheckInvariants());
}

TEST_F(InstrumentFixture, ShortCommandAtTheEndOfTheRingIsDropped)
{
    ASSERT_TRUE(WriteCommand(*kernel, {0x000C01D3u}));
    // The header needs two operands and the FIFO has none, so the drain drops the command and
    // reports it in mLastError; Process itself still returns 0.
    EXPECT_EQ(kernel->Process(&frame.mFrame), 0);
    EXPECT_EQ(kernel->GetLogCount(), 0);
    EXPECT_EQ(kernel->GetGlobals()->mLastError, (4u << 16) | 18u);
    EXPECT_TRUE(kernel->GetCommandFifo().CheckInvariants());
    // The next command is read from its own first word.
    ASSERT_TRUE(WriteCommand(*kernel, {0x000C01D3u, 1u, 2u}));
    kernel->Process(&frame.mFrame);
    ASSERT_EQ(kernel->GetLogCount(), 1);
    EXPECT_EQ(kernel->GetLog()[0].mA, 1);
}

TEST(KernelConstruction, FailedPostConstructPrintsAndThrows)
{
    TestCommunicator comm;
    auto kernel = std::make_unique<TestKernel>(&comm);
    // Set after the kernel object exists, so the failure falls in PostConstruct and not in the
    // constructor.
    FXMemoryMgr::FailNextInitialiseForTesting();
    testing::internal::CaptureStdout();
    EXPECT_THROW(kernel->PostConstruct(), std::bad_alloc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad alloc in SoftwareAudioKernel PostConstruct");
    kernel.reset(); // tears down what was built
}

TEST(KernelConstruction, DenormalModeIsRestoredForTheCaller)
{
    TestCommunicator comm;
    TestKernel kernel(&comm);
    kernel.PostConstruct();
    TestFrame frame;
    const unsigned int before = _mm_getcsr();
    // 0x8000 is flush-to-zero and 0x0040 is denormals-are-zero. Both must be clear at the start,
    // or a kernel that left them set would go unnoticed.
    ASSERT_EQ(before & 0x8040u, 0u);
    kernel.Process(nullptr);
    EXPECT_EQ(_mm_getcsr(), before);
    kernel.Process(&frame.mFrame);
    EXPECT_EQ(_mm_getcsr(), before);
    InstrumentShapedTestKernel instrument(&comm);
    instrument.PostConstruct();
    instrument.Process(&frame.mFrame);
    instrument.Process(nullptr);
    EXPECT_EQ(_mm_getcsr(), before);
}

TEST(KernelConstruction, TwoKernelsKeepTheirOwnCounters)
{
    TestCommunicator commA, commB;
    TestKernel a(&commA), b(&commB);
    a.PostConstruct();
    b.PostConstruct();
    // Kernel A: a slot activation that can never start is retried at every drain.
    RunStartUp(a);
    for (int i = 0; i < 3; ++i)
    {
        WriteCommand(a, {0x00000121u});
        a.Process(nullptr);
    }
    EXPECT_GT(a.GetFailedActivationCount(), 0);
    EXPECT_EQ(b.GetFailedActivationCount(), 0);
    WriteCommand(b, {0x00008021u});
    b.Process(nullptr);
    EXPECT_EQ(b.GetFailedActivationCount(), 0);
    EXPECT_GT(a.GetFailedActivationCount(), 0);
    // The connection word position belongs to each program.
    const uint32_t words[6] = {1, 2, 3, 4, 5, 6};
    // The two flags mark the first and the last part of a load. A's load stays open at word 6
    // while B starts and completes its own.
    EXPECT_EQ(a.GetProgram()->LoadConnectionWords(words, 6, true, false), 0);
    EXPECT_EQ(b.GetProgram()->LoadConnectionWords(words, 6, true, true), 0);
    EXPECT_EQ(b.GetProgram()->GetManager().mConnectionCount, 0);
    // A's second call continues after its own six words, whatever B did.
    SConnectionRecord record = MakeConnection(1, 3, 0, 10, 0, 16256);
    uint32_t more[6];
    std::memcpy(more, &record, sizeof(more));
    EXPECT_EQ(a.GetProgram()->LoadConnectionWords(more, 6, false, true), 0);
    // B's six words made no connection, so a load has six words ahead of its records; A's next six
    // therefore become connection 0, with destination 10. Had its position gone back to 0, they
    // would be taken for those leading words.
    EXPECT_EQ(a.GetProgram()->GetManager().mConnectionCount, 1);
    EXPECT_EQ(a.GetProgram()->GetManager().mConnections[0].mDestModule, 10);
}
