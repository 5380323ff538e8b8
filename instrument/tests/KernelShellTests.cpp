/*
 * Loads a test processor through ProcessorCaller, runs host blocks and checks what arrived at the
 * kernel behind it. Results are read from two places: the kernel's log of notes and internal
 * parameters, and the program memory reached through its globals. A test that reads the log first
 * notes its count, so that start-up traffic stays out of the comparison. The last test repeats one
 * block many times and counts allocations.
 */
#include "ProcessorCaller.h"
#include "ShellTestProcessor.h"
#include "StateFixtures.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Vantrel;
using namespace Vantrel::Processor;
using Vantrel::TestSupport::InstrumentShapedTestKernel;
using Vantrel::TestSupport::ProcessorCaller;
using Vantrel::TestSupport::ShellTestProcessor;
using Vantrel::TestSupport::TestKernel;

namespace
{

class KernelShell : public testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so no test asks a processor that failed
    // to load for its kernel.
    void SetUp() override { ASSERT_TRUE(caller.Load(CORVANA_SHELL_TEST_PROCESSOR)) << caller.Error(); }

    const InstrumentShapedTestKernel& Kernel()
    {
        // The cast is unchecked: it holds as long as the loaded processor really is a
        // ShellTestProcessor.
        return static_cast<const ShellTestProcessor*>(caller.Processor())->Kernel();
    }
    KernelGlobals& Globals() { return *Kernel().GetGlobals(); }
    // Copies the entries from this index up to the present count. The index must not exceed the
    // count; when they are equal the result is empty.
    std::vector<TestKernel::SEntry> Log(int from)
    {
        return {Kernel().GetLog() + from, Kernel().GetLog() + Kernel().GetLogCount()};
    }

    ProcessorCaller caller;
};

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

} // namespace

TEST_F(KernelShell, WorkingCopyHoldsTheGeneratedProgramAfterStartUp)
{
    std::ifstream file(std::string(CORVANA_INSTRUMENT_TEST_DATA) + "/initial_program_words.txt");
    ASSERT_TRUE(file.is_open());
    uint8_t* kernelBlock = Globals().GetWorkingKernelBlock();
    uint8_t* chunk = Globals().mProgramDataBanks->GetProgramChunk(0);
    std::string line;
    int words = 0;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string block, area, hex;
        uint32_t offset = 0, word = 0;
        // A row gives block, byte offset, area, word index and hex value; the area is read just to
        // step over it. Word 4 at offset 496 is compared at byte 496 + 4 * 4 = 512.
        fields >> block >> offset >> area >> word >> hex;
        const uint8_t* base = block == "kernel" ? kernelBlock : chunk;
        EXPECT_EQ(LoadAt<uint32_t>(base, offset + 4 * word), std::stoul(hex, nullptr, 16)) << line;
        ++words;
    }
    // Catches a data file cut short, which would otherwise pass with fewer comparisons.
    EXPECT_EQ(words, 132);
    EXPECT_EQ(LoadAt<uint32_t>(chunk, 496 + 16) & 0x0FFFFFFFu, 0x01EB1480u);
    EXPECT_EQ(Globals().mLastError, 0u);
}

TEST_F(KernelShell, ParametersReachTheKernelAfterTheBlocksNotes)
{
    const int from = Kernel().GetLogCount();
    const ParameterPacket packets[] = {{3, 0, 0.25f}, {89, 0, 0.5f}, {50, 0, 1.0f}, {92, 0, 0.4f}};
    const MIDIPacket note{0x90u | 64u << 8 | 99u << 16, 0, 3, 0};
    ASSERT_TRUE(caller.RunHostBlock(32, packets, 4, &note, 1));
    const auto log = Log(from);
    // One note and six parameters: ids 3 and 89 log one entry each, id 92 logs four, and id 50
    // logs none because it goes to a module.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].mKind, TestKernel::SEntry::kNote);
    EXPECT_EQ(log[0].mA, 64);
    EXPECT_EQ(log[0].mB, 0x90u | 99u << 8);
    const struct
    {
        int32_t channel;
        uint32_t value;
    } expected[] = {{5, Bits(420.0f)}, {93, 8u},         {20, 1u},
                    {21, Bits(0.0f)},  {24, Bits(0.0f)}, {64, Bits(1.0f)}};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(log[i + 1].mKind, TestKernel::SEntry::kInternalParameter);
        EXPECT_EQ(log[i + 1].mA, expected[i].channel) << i;
        EXPECT_EQ(log[i + 1].mB, expected[i].value) << i;
    }
    // The equaliser gain went to its module: current bank and working copy.
    const float gain = LoadAt<float>(Globals().mProgramDataBanks->GetProgramChunk(0), 2824 + 16);
    // Full scale is +10 dB: 10^(10/20) = 3.1622777.
    EXPECT_NEAR(gain, 3.1622777f, 1e-5);
    EXPECT_NEAR(LoadAt<float>(Globals().mProgramDataBanks->GetCurrentProgramChunk(0), 2824 + 16), 3.1622777f,
                1e-5);
    EXPECT_TRUE(const_cast<InstrumentShapedTestKernel&>(Kernel()).GetCommandFifo().IsEmpty());
}

TEST_F(KernelShell, StateRoundTripThroughTheKernel)
{
    const auto good = Vantrel::TestSupport::ReadHexFixture("state_good.hex");
    ASSERT_TRUE(caller.Processor()->SetState(good.data(), good.size()));
    const int from = Kernel().GetLogCount();
    ASSERT_TRUE(caller.RunHostBlock(32, nullptr, 0, nullptr, 0));
    EXPECT_GT(Log(from).size(), 90u);
    // Ids 85 and 86 are the controls that send on channel 18.
    for (const auto& entry : Log(from))
        EXPECT_NE(entry.mA, 18) << "a restored state resets nothing";
    std::vector<char> restored(972);
    size_t length = restored.size();
    ASSERT_TRUE(caller.Processor()->GetState(restored.data(), &length));
    EXPECT_EQ(std::memcmp(restored.data(), good.data(), 972), 0);
}

TEST_F(KernelShell, NoAllocationInSteadyState)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this tree";
    std::vector<ParameterPacket> packets;
    std::vector<MIDIPacket> notes;
    for (int i = 0; i < 8; ++i)
    {
        // The ids run 0, 9, 18 up to 63, all different and below 88.
        packets.push_back({static_cast<uint32_t>(i * 9 % 88), i * 16, static_cast<float>(i) / 8.0f});
        // Even rounds start a note and odd rounds end the same one (50 on, 50 off, 51 on), so no
        // note is left held when the block ends.
        notes.push_back(
            {(i % 2 ? 0x80u : 0x90u) | static_cast<uint32_t>(50 + i / 2) << 8 | 90u << 16, i * 16, 3, 0});
    }
    // A first block runs before the counter exists, so one-time allocations are not counted.
    ASSERT_TRUE(caller.RunHostBlock(128, packets.data(), 8, notes.data(), 8));
    Vantrel::TestSupport::AllocationCounter counter;
    for (int round = 0; round < 250; ++round)
        caller.RunHostBlock(128, packets.data(), 8, notes.data(), 8);
    EXPECT_EQ(counter.Count(), 0);
}
