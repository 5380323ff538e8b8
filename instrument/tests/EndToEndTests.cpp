/*
 * Loads a recording processor through ProcessorCaller, plays host blocks into it and checks what
 * its kernel log, ring, counters and log file show afterwards. HostTraffic derives its packets and
 * note from the host block number alone, so a test can rebuild what it sent when it reads the log
 * later. The tests cover where events land, state calls from a second thread, two processors alive
 * at once, failure logging, and allocation during processing.
 */
#include "ProcessorCaller.h"
#include "ShellRecordingProcessor.h"
#include "StateFixtures.h"

#include "testsupport/AllocationCounter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace Vantrel::Processor;
using Vantrel::TestSupport::AllocationCounter;
using Vantrel::TestSupport::ProcessorCaller;
using Vantrel::TestSupport::ReadHexFixture;
using Vantrel::TestSupport::ShellRecordingProcessor;
using Vantrel::TestSupport::SKernelEvent;

namespace
{

const ShellRecordingProcessor& Shell(const ProcessorCaller& caller)
{
    // The cast is unchecked: the caller must already have loaded the recording processor, as the
    // tests that use Shell do first.
    return *static_cast<const ShellRecordingProcessor*>(caller.Processor());
}

// Host blocks of 128 frames (four processor blocks): a note on or off and two
// parameter packets at varying offsets in each.
struct HostTraffic
{
    explicit HostTraffic(uint32_t hostBlock)
    {
        // Both multipliers are odd, so 128 successive host blocks would visit each offset once.
        // Host block 3 gives 39 and (87 + 64) % 128 = 23, so the packets are not always in offset
        // order.
        const uint32_t first = (hostBlock * 13) % 128;
        const uint32_t second = (hostBlock * 29 + 64) % 128;
        packets[0] = {14, static_cast<int32_t>(first), static_cast<float>(hostBlock % 100) / 100.0f};
        packets[1] = {4, static_cast<int32_t>(second), 0.5f};
        const uint8_t key = static_cast<uint8_t>(40 + hostBlock % 40);
        const uint32_t status = hostBlock % 2 == 0 ? 0x90u : 0x80u;
        // Status, key and velocity go into the low three bytes: host block 0 gives 0x642890, a
        // note on for key 40 at velocity 100. The note shares its offset with the second packet,
        // so both fall into the same processor block and their order there can be checked.
        midi[0] = {status | static_cast<uint32_t>(key) << 8 | 100u << 16, static_cast<int32_t>(second), 3, 0};
    }
    ParameterPacket packets[2];
    MIDIPacket midi[1];
};

} // namespace

TEST(ShellEndToEnd, FiveHundredBlocksOfPacketsAndNotes)
{
    ProcessorCaller caller;
    ASSERT_TRUE(caller.Load(CORVANA_SHELL_RECORDING_PROCESSOR)) << caller.Error();
    // Anything logged while loading is left out by counting from these two marks.
    const uint32_t mark = Shell(caller).KernelLog().mCount;
    const uint32_t firstBlock = Shell(caller).KernelLog().mBlocks;
    constexpr uint32_t kHostBlocks = 125; // 500 processor blocks
    for (uint32_t host = 0; host < kHostBlocks; ++host)
    {
        HostTraffic traffic(host);
        ASSERT_TRUE(caller.RunHostBlock(128, traffic.packets, 2, traffic.midi, 1));
    }
    const auto& log = Shell(caller).KernelLog();
    EXPECT_EQ(log.mBlocks - firstBlock, 500u);
    EXPECT_EQ(log.mDropped, 0u);

    // Each packet and note arrives in the processor block that holds its
    // offset, and within a block the notes come before the channels.
    uint32_t channels = 0, notes = 0;
    uint32_t lastBlock = firstBlock;
    bool channelSeenInBlock = false;
    for (uint32_t i = mark; i < log.mCount; ++i)
    {
        const SKernelEvent& e = log.mEvents[i];
        if (e.mBlock != lastBlock)
        {
            lastBlock = e.mBlock;
            channelSeenInBlock = false;
        }
        // A processor block 6 after the first belongs to host block 1, sub-block 2, which holds
        // offsets 64 to 95.
        const uint32_t hostBlock = (e.mBlock - firstBlock) / 4;
        const uint32_t sub = (e.mBlock - firstBlock) % 4;
        HostTraffic traffic(hostBlock);
        if (e.mKind == SKernelEvent::kNote)
        {
            EXPECT_FALSE(channelSeenInBlock) << "note after a channel in block " << e.mBlock;
            EXPECT_EQ(static_cast<uint32_t>(traffic.midi[0].mSampleOffset) / 32, sub);
            // A note's mA is its status byte, so this also tells note on from note off.
            EXPECT_EQ(e.mA, traffic.midi[0].mData & 0xFF);
            ++notes;
        }
        else if (e.mKind == SKernelEvent::kChannel)
        {
            channelSeenInBlock = true;
            // The log holds channel numbers, not host ids: id 14 shows up as channel 30 and id 4
            // as channel 6. Any other channel falls to the second packet here and is caught by the
            // next line.
            const ParameterPacket& packet = e.mA == 30 ? traffic.packets[0] : traffic.packets[1];
            EXPECT_TRUE(e.mA == 30 || e.mA == 6) << e.mA;
            EXPECT_EQ(static_cast<uint32_t>(packet.mSampleOffset) / 32, sub) << "channel " << e.mA;
            ++channels;
        }
    }
    // The loop above would pass on an empty log; the totals, 125 notes and 250 channels, rule that
    // out.
    EXPECT_EQ(notes, kHostBlocks);
    EXPECT_EQ(channels, 2 * kHostBlocks);
    EXPECT_TRUE(Shell(caller).KernelRing().IsEmpty());
}

TEST(ShellEndToEnd, StateFromAnotherThreadWhileBlocksRun)
{
    ProcessorCaller caller;
    ASSERT_TRUE(caller.Load(CORVANA_SHELL_RECORDING_PROCESSOR)) << caller.Error();
    auto good = ReadHexFixture("state_good.hex");
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> rounds{0};
    std::vector<char> last = good;
    std::thread stateThread(
        [&]
        {
            uint32_t round = 0;
            // The main loop also runs on until 20 rounds are done, so a slowly starting state
            // thread still gets its calls in while blocks run.
            while (!stop.load() || round < 20)
            {
                auto record = good;
                const float tuning = static_cast<float>(round % 97) / 97.0f;
                // Parameter values are four-byte floats from byte 24 on, so id 3 starts at byte
                // 36. The value changes from round to round, which lets the final comparison tell
                // the last record from the one before.
                std::memcpy(record.data() + 24 + 4 * 3, &tuning, 4);
                ASSERT_TRUE(caller.Processor()->SetState(record.data(), record.size()));
                std::vector<uint8_t> readBack(972);
                size_t length = readBack.size();
                ASSERT_TRUE(caller.Processor()->GetState(readBack.data(), &length));
                // Needs no lock: the main thread reads it only after the join.
                last = record;
                rounds = ++round;
            }
        });
    for (uint32_t host = 0; host < 200 || rounds.load() < 20; ++host)
    {
        HostTraffic traffic(host % 1000);
        ASSERT_TRUE(caller.RunHostBlock(128, traffic.packets, 2, traffic.midi, 1));
        ASSERT_TRUE(Shell(caller).KernelRing().CheckInvariants());
    }
    stop = true;
    stateThread.join();
    // The last record may still be waiting for the audio thread. This block applies it and carries
    // no packets that could change the values afterwards.
    ASSERT_TRUE(caller.RunHostBlock(32, nullptr, 0, nullptr, 0));
    EXPECT_TRUE(Shell(caller).KernelRing().IsEmpty());
    // How many records meet a block depends on timing, so only one is demanded.
    EXPECT_GE(Shell(caller).ProcessorCounters().mStatesApplied.load(), 1u);
    std::vector<uint8_t> restored(972);
    size_t length = restored.size();
    ASSERT_TRUE(caller.Processor()->GetState(restored.data(), &length));
    // The blocks' own packets (ids 4 and 14) may have come after the last
    // record was applied; everything else is that record.
    for (uint32_t id : {4u, 14u})
        std::memcpy(restored.data() + 24 + 4 * id, last.data() + 24 + 4 * id, 4);
    EXPECT_EQ(std::memcmp(restored.data(), last.data(), 972), 0);
}

TEST(ShellEndToEnd, TwoProcessorsOneDestroyedWhileTheOtherLogs)
{
    Vantrel::TestSupport::TempFolder temp;
    Vantrel::TestSupport::ScopedUserFolders folders(temp.Path());
    temp.WriteFile("data/Vantrel/Corvana/resources/log.conf",
                   "OutputFile shell.log\nExtendedFilename 0\nprocess debug\nstate debug\n");
    ProcessorCaller caller;
    ASSERT_TRUE(caller.Load(CORVANA_SHELL_RECORDING_PROCESSOR)) << caller.Error();
    auto* second = caller.CreateAnother();
    ASSERT_NE(second, nullptr);

    std::atomic<bool> stop{false};
    std::thread logging(
        [&]
        {
            // Eight bytes cannot be a 972-byte state record.
            const char junk[8] = {};
            while (!stop.load())
                second->SetState(junk, sizeof(junk)); // refused, and logged
        });
    // Destroying the first processor must leave the logger to the second.
    caller.DestroyFirst();
    // Blocks run on this thread while the other one keeps logging through the same processor.
    for (int i = 0; i < 200; ++i)
    {
        float left[32], right[32];
        float* outputs[2] = {left, right};
        ProcessData data{};
        data.mTransportV3 = {0, 48000.0f, 120.0f, 1, {}};
        data.mOutputs = outputs;
        data.mOutputCount = 2;
        data.mFrameCount = 32;
        EXPECT_TRUE(second->Process(&data));
    }
    // The order matters: the thread still uses the second processor until it is joined, and the
    // library must stay loaded until its last object is destroyed.
    stop = true;
    logging.join();
    caller.DestroyAnother(second);
    caller.Unload();
}

TEST(ShellEndToEnd, ProcessFailureIsLoggedOffTheAudioThread)
{
    Vantrel::TestSupport::TempFolder temp;
    Vantrel::TestSupport::ScopedUserFolders folders(temp.Path());
    temp.WriteFile("data/Vantrel/Corvana/resources/log.conf", "OutputFile shell.log\nExtendedFilename 0\n");
    {
        // The inner scope destroys the caller before the log file is read.
        ProcessorCaller caller;
        ASSERT_TRUE(caller.Load(CORVANA_SHELL_RECORDING_PROCESSOR)) << caller.Error();
        const ParameterPacket throwing{105, 0, Vantrel::TestSupport::RecordingTestKernel::kThrowValue};
        // The block that brings the throwing value still succeeds; the failure shows in the next
        // one, which returns false.
        ASSERT_TRUE(caller.RunHostBlock(32, &throwing, 1, nullptr, 0));
        EXPECT_FALSE(caller.RunHostBlock(32, nullptr, 0, nullptr, 0));
        const float rate = 48000.0f;
        // The audio thread only counts the failure. The text is written off that thread, so it has
        // to come from this call or from the teardown that follows.
        EXPECT_TRUE(caller.Processor()->SetSampleRate(&rate));
    }
    // The processor library keeps a file of its own beside the plug-in's.
    const std::string log =
        Vantrel::TestSupport::TempFolder::ReadFile(temp / "data/Vantrel/logs/processor-shell.log");
    EXPECT_NE(log.find("Unknown error in BaseProcessr DoProcessing"), std::string::npos) << log;
}

TEST(ShellEndToEnd, NoAllocationInSteadyState)
{
    if (!AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this tree";
    ProcessorCaller caller;
    ASSERT_TRUE(caller.Load(CORVANA_SHELL_RECORDING_PROCESSOR)) << caller.Error();
    // The traffic is built up front because the growing vector allocates, which must not happen
    // while blocks are counted.
    std::vector<HostTraffic> traffic;
    for (uint32_t host = 0; host < 100; ++host)
        traffic.emplace_back(host);
    const auto good = ReadHexFixture("state_good.hex");
    ASSERT_TRUE(caller.RunHostBlock(128, traffic[0].packets, 2, traffic[0].midi, 1));
    AllocationCounter counter;
    for (uint32_t host = 0; host < 100; ++host)
    {
        // The first 50 host blocks are warm-up; only blocks 50 to 99, or 200 processor blocks,
        // count towards the zero below.
        if (host == 50)
        {
            counter.Reset();
        }
        ASSERT_TRUE(caller.RunHostBlock(128, traffic[host].packets, 2, traffic[host].midi, 1));
    }
    EXPECT_EQ(counter.Count(), 0);
    // A state restored from another thread is applied without allocating.
    std::thread([&] { caller.Processor()->SetState(good.data(), good.size()); }).join();
    counter.Reset();
    ASSERT_TRUE(caller.RunHostBlock(128, nullptr, 0, nullptr, 0));
    EXPECT_EQ(counter.Count(), 0);
}
