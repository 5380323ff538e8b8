/*
 * Tests a processor library through the interface a host sees, while reading a recording kernel's
 * log from inside to check what arrived there. Each test loads the library through its own
 * ProcessorCaller. Tests that examine kernel events note the log count first, act, run a block
 * where needed, and then read only the later entries. The processor's counters reveal dropped or
 * refused input that a return value alone does not explain.
 */
#include "ProcessorCaller.h"
#include "ShellRecordingProcessor.h"
#include "StateFixtures.h"

#include "testsupport/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Vantrel::Processor;
using Vantrel::TestSupport::ProcessorCaller;
using Vantrel::TestSupport::ReadHexFixture;
using Vantrel::TestSupport::ShellRecordingProcessor;
using Vantrel::TestSupport::SKernelEvent;

namespace
{

class ShellProcessor : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the processor
    // without a null check.
    void SetUp() override { ASSERT_TRUE(caller.Load(CORVANA_SHELL_RECORDING_PROCESSOR)) << caller.Error(); }

    IProcessor_V4& P() { return *caller.Processor(); }
    // The tests share the class definition with the library, so its inline
    // accessors read the library's object.
    const ShellRecordingProcessor& Shell()
    {
        return *static_cast<const ShellRecordingProcessor*>(caller.Processor());
    }
    // Copies the entries from index first up to the current count, so later blocks do not change
    // the result. Taking first just before the action keeps out the events of loading and setup.
    std::vector<SKernelEvent> EventsFrom(uint32_t first)
    {
        const auto& log = Shell().KernelLog();
        return {log.mEvents + first, log.mEvents + log.mCount};
    }
    // The record is 972 bytes long. Its second run of floats starts at byte 384 with id 88 and
    // ends with id 234: 384 + 4 * 147 = 972. EXPECT is used because ASSERT cannot leave a function
    // that returns a value.
    std::vector<uint8_t> State()
    {
        std::vector<uint8_t> record(972);
        size_t length = record.size();
        EXPECT_TRUE(P().GetState(record.data(), &length));
        return record;
    }
    // One processor block of 32 frames without any input; it lets queued changes take effect.
    bool Block() { return caller.RunHostBlock(32, nullptr, 0, nullptr, 0); }

    ProcessorCaller caller;
};

float FloatAt(const std::vector<uint8_t>& record, size_t offset)
{
    float value;
    std::memcpy(&value, record.data() + offset, 4);
    return value;
}

} // namespace

TEST_F(ShellProcessor, FactoryRecordAndObjectLayout)
{
    const auto* bytes = reinterpret_cast<const char*>(caller.Factory());
    // The texts are read at fixed byte offsets, 256 apart, to pin the binary layout: moving a
    // member would break a host compiled against it.
    EXPECT_STREQ(bytes + 8, "?.?.?");
    EXPECT_STREQ(bytes + 264, "Vantrel");
    EXPECT_STREQ(bytes + 520, "Merrowin");
    EXPECT_EQ(caller.Factory()->GetInterfaceVersion(), 4);

    auto* object = reinterpret_cast<uint8_t*>(caller.Processor());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(P().GetInfo()), object + 40);
    IProcessorHandler* handler;
    std::memcpy(&handler, object + 32, sizeof(handler));
    EXPECT_EQ(handler, &caller.GetHandler());
    // The object carries two records: the early one at byte 8 still reports version 3, while
    // GetInfo returns the one at byte 40 with version 4. The handler pointer sits between them at
    // byte 32.
    ProcessorInfoV1 early;
    std::memcpy(&early, object + 8, sizeof(early));
    EXPECT_EQ(early.mParameterNumber, 235);
    EXPECT_EQ(early.mInterfaceVersion, 3);
    EXPECT_EQ(P().GetInfo()->mInterfaceVersion, 4);
    EXPECT_EQ(P().GetInfo()->mParameterNumber, 235);

    // Overwrites the object's record the way ProcessorCaller::SetUp does; a latency of 64 shows
    // that GetLatency follows the block size written there.
    ProcessorInfo copy = *P().GetInfo();
    copy.mBlockSize = 64;
    std::memcpy(object + 40, &copy, sizeof(copy));
    EXPECT_EQ(P().GetLatency(), 64);
}

TEST_F(ShellProcessor, FreshProcessorAnswersBeforeSetUp)
{
    // Initialize is not called here, so the parameter count is still 0 while latency and block
    // size already answer 32. The object is released at the end of the test body, before the
    // fixture's caller closes the library.
    std::unique_ptr<IProcessor> fresh(caller.Factory()->CreateProcessor());
    ASSERT_NE(fresh, nullptr);
    auto& v4 = static_cast<IProcessor_V4&>(*fresh);
    EXPECT_EQ(v4.GetInfo()->mParameterNumber, 0);
    EXPECT_EQ(v4.GetLatency(), 32);
    EXPECT_EQ(v4.GetBlockSize(0.0f), 32);
    EXPECT_EQ(v4.GetBlockSize(192000.0f), 32);
    EXPECT_EQ(v4.GetInterfaceVersion(), 4);
    EXPECT_FALSE(v4.ProcessV1(nullptr));
    EXPECT_FALSE(v4.ProcessV3(nullptr));

    // Every call of the entry makes a factory of its own.
    std::unique_ptr<IProcessorFactory> second(caller.Entry()());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.get(), caller.Factory());
    EXPECT_STREQ(second->mName, caller.Factory()->mName);
    EXPECT_STREQ(second->mVersion, "?.?.?");
}

TEST_F(ShellProcessor, ParameterInformationAndStateSizeProtocol)
{
    ParamInfo info{};
    int32_t id = -7;
    // Index 235 is the first one past the end: the call fails and leaves id at -7.
    EXPECT_FALSE(P().GetParameterInfoByIndex(235, &id, &info));
    EXPECT_EQ(id, -7);
    ASSERT_EQ(caller.ParameterInfos().size(), 235u);
    const ParamInfo& first = caller.ParameterInfos()[0];
    EXPECT_STREQ(first.mName, "Sustain Pedal");
    EXPECT_EQ(first.mType, 1);
    EXPECT_EQ(first.mFlags, 4u);
    EXPECT_EQ(first.mMaxValue, 1.0f);
    EXPECT_EQ(caller.ParameterInfos()[87].mValuesNb, 2);
    EXPECT_EQ(caller.ParameterInfos()[89].mValuesNb, 17);
    EXPECT_STREQ(caller.ParameterInfos()[234].mName, "NoteColor128");

    // A null buffer asks for the size. A buffer of 100 bytes is refused without a byte being
    // written, but length still comes back as 972, so a host can retry with the right size.
    size_t length = 0;
    EXPECT_TRUE(P().GetState(nullptr, &length));
    EXPECT_EQ(length, 972u);
    std::vector<uint8_t> untouched(100, 0xAB);
    length = 100;
    EXPECT_FALSE(P().GetState(untouched.data(), &length));
    EXPECT_EQ(length, 972u);
    for (uint8_t byte : untouched)
        EXPECT_EQ(byte, 0xAB);
}

TEST_F(ShellProcessor, ParametersReachTheStoreAndTheKernel)
{
    const uint32_t mark = Shell().KernelLog().mCount;
    EXPECT_TRUE(P().SetParameter(3, 0.25f));
    float value = -1;
    EXPECT_TRUE(P().GetParameter(3, &value));
    EXPECT_FLOAT_EQ(value, 0.25f);
    // Id 150 accepts the call but still reads 0.0; its value arrives through SetParameterData,
    // which in turn refuses id 50.
    EXPECT_TRUE(P().SetParameter(150, 0.5f));
    EXPECT_TRUE(P().GetParameter(150, &value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FALSE(P().SetParameter(235, 0.5f));
    EXPECT_FALSE(P().GetParameter(235, &value));

    const float noteColour = 0.75f;
    const uint32_t four = 4;
    EXPECT_TRUE(P().SetParameterData(150, &noteColour, &four));
    // Index 62 is 150 - 88, so the float lies at byte 384 + 248 = 632. No block has run yet and
    // the value is visible at once; after a first block, a change waits for the next one, as the
    // last test shows.
    EXPECT_FLOAT_EQ(FloatAt(State(), 384 + 4 * 62), 0.75f);
    EXPECT_FALSE(P().SetParameterData(50, &noteColour, &four));
    const uint32_t three = 3;
    EXPECT_FALSE(P().SetParameterData(95, &noteColour, &three));
    EXPECT_FALSE(P().SetParameterData(95, nullptr, &four));
    // A longer data value keeps the record at 972 bytes.
    const uint8_t longValue[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const uint32_t twelve = 12;
    EXPECT_TRUE(P().SetParameterData(200, longValue, &twelve));
    EXPECT_EQ(State().size(), 972u);

    ASSERT_TRUE(Block());
    const auto events = EventsFrom(mark);
    // Only id 3 leads to a kernel event: its 0.25 arrives on channel 5 as the float bits of 420.0.
    // The data values and the refused calls send nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mKind, SKernelEvent::kChannel);
    EXPECT_EQ(events[0].mA, 5u);
    float tuning;
    std::memcpy(&tuning, &events[0].mB, 4);
    EXPECT_FLOAT_EQ(tuning, 420.0f);
}

TEST_F(ShellProcessor, PresetLoadingAnswersOnce)
{
    const uint32_t mark = Shell().KernelLog().mCount;
    const ParameterPacket request{106, 0, 1.0f};
    ASSERT_TRUE(caller.RunHostBlock(32, &request, 1, nullptr, 0));
    // One request gives one answer, in the same host block: id 0xFFFFFFFF with offset 0 and value
    // 0.0. After the next block the queue is empty again, with a null pointer.
    ASSERT_EQ(caller.LastHostData().mOutParameterCount, 1);
    EXPECT_EQ(caller.LastHostData().mOutParameters->mId, 0xFFFFFFFFu);
    EXPECT_EQ(caller.LastHostData().mOutParameters->mSampleOffset, 0);
    EXPECT_EQ(caller.LastHostData().mOutParameters->mValue, 0.0f);
    EXPECT_EQ(caller.LastHostData().mOutMessageCount, 0);
    EXPECT_EQ(caller.LastHostData().mOutMidiEventCount, 0);
    ASSERT_TRUE(Block());
    EXPECT_EQ(caller.LastHostData().mOutParameterCount, 0);
    EXPECT_EQ(caller.LastHostData().mOutParameters, nullptr);
    // The request never reaches the mapper; 0.0 does and sends nothing. The
    // load's start ended the sound, once.
    EXPECT_TRUE(P().SetParameter(106, 0.0f));
    ASSERT_TRUE(Block());
    const auto events = EventsFrom(mark);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mKind, SKernelEvent::kResetSound);
}

TEST_F(ShellProcessor, MidiIntake)
{
    const uint32_t mark = Shell().KernelLog().mCount;
    // A packet holds the status and two data bytes from the low end up: 0x90, 60 and 100 make
    // 0x643C90. The recorded event splits this into the status in mA and the data in mB, here
    // 0x643C.
    const MIDIPacket packets[] = {
        {0x90u | 60u << 8 | 100u << 16, 0, 3, 0}, // note on
        {0x91u | 61u << 8 | 0u << 16, 0, 3, 0},   // note on with velocity 0
        {0xD3u | 50u << 8, 0, 2, 0},              // channel pressure stays channel pressure
        {0xA2u | 60u << 8 | 20u << 16, 0, 3, 0},  // key pressure
        {0xB0u | 1u << 8 | 64u << 16, 0, 3, 0},   // controller: dropped
        {0xE0u | 0u << 8 | 64u << 16, 0, 3, 0},   // pitch bend: dropped
        {0xC5u | 3u << 8, 0, 2, 0},               // program change: dropped
        {0x80u | 60u << 8 | 0u << 16, 0, 3, 0},   // note off
    };
    ASSERT_TRUE(caller.RunHostBlock(32, nullptr, 0, packets, 8));
    const auto events = EventsFrom(mark);
    // Five of the eight packets survive, in their order. The note-on with velocity 0 becomes a
    // note-off on the same channel, 0x91 to 0x81, and the other statuses pass unchanged.
    const uint32_t expected[][2] = {
        {0x90, 60 | 100 << 8}, {0x81, 61}, {0xD3, 50}, {0xA2, 60 | 20 << 8}, {0x80, 60}};
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(events[i].mKind, SKernelEvent::kNote);
        EXPECT_EQ(events[i].mA, expected[i][0]) << i;
        EXPECT_EQ(events[i].mB, expected[i][1]) << i;
    }
    EXPECT_EQ(Shell().ProcessorCounters().mDroppedMidi.load(), 3u);
}

TEST_F(ShellProcessor, ProcessClearsChecksAndPassesTempo)
{
    // The buffers are twice the block length and filled with 1.0, so sample 32 shows whether
    // clearing stops at the block's end.
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    float* outputs[2] = {left.data(), right.data()};
    ProcessData data{};
    data.mTransportV3 = {0, 44100.0f, 97.0f, 1, {}};
    data.mOutputs = outputs;
    data.mOutputCount = 2;
    data.mFrameCount = 32;
    const uint32_t rateChanges = Shell().KernelLog().mRateChanges;
    EXPECT_TRUE(P().Process(&data));
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(left[i], 0.0f);
    EXPECT_EQ(left[32], 1.0f);
    EXPECT_EQ(Shell().KernelLog().mTempo, 97.0f);
    // The transport's rate differs from the prepared 48 kHz: counted, not applied.
    EXPECT_EQ(Shell().KernelLog().mRateChanges, rateChanges);
    EXPECT_GE(Shell().ProcessorCounters().mRateMismatches.load(), 1u);

    const uint32_t blocks = Shell().KernelLog().mBlocks;
    std::fill(left.begin(), left.end(), 1.0f);
    // A refused block still gets silence, up to the smaller of its frame count and 32: 16 frames
    // clear samples 0 to 15, and 4096 clear 0 to 31, which stays inside the 64 samples allocated
    // here.
    data.mFrameCount = 16;
    EXPECT_FALSE(P().Process(&data));
    EXPECT_EQ(left[15], 0.0f);
    EXPECT_EQ(left[16], 1.0f);
    data.mFrameCount = 4096;
    std::fill(left.begin(), left.end(), 1.0f);
    EXPECT_FALSE(P().Process(&data));
    EXPECT_EQ(left[31], 0.0f);
    EXPECT_EQ(left[32], 1.0f);
    data.mFrameCount = 32;
    data.mOutputCount = 1;
    EXPECT_FALSE(P().Process(&data));
    data.mOutputCount = 2;
    outputs[1] = nullptr;
    EXPECT_FALSE(P().Process(&data));
    data.mOutputs = nullptr;
    EXPECT_FALSE(P().Process(&data));
    EXPECT_FALSE(P().Process(nullptr));
    // None of the refused calls reached the kernel. Six calls return false but the counter holds
    // 5, so one of them is refused without being counted.
    EXPECT_EQ(Shell().KernelLog().mBlocks, blocks);
    EXPECT_EQ(Shell().ProcessorCounters().mRefusedBlocks.load(), 5u);
}

TEST_F(ShellProcessor, KernelFailuresStayInsideProcess)
{
    // 0.777 on channel 104 makes the test kernel throw from its next block.
    const float trigger = Vantrel::TestSupport::RecordingTestKernel::kThrowValue;
    const ParameterPacket throwing{105, 0, trigger};
    // The throw comes in the kernel's following block, so this one succeeds and the next one
    // fails. The failed block is silent and the one after it runs again: an exception costs one
    // block, not the processor.
    ASSERT_TRUE(caller.RunHostBlock(32, &throwing, 1, nullptr, 0));
    EXPECT_FALSE(Block());
    EXPECT_EQ(Shell().ProcessorCounters().mProcessFailures.load(), 1u);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(caller.Left()[i], 0.0f);
    EXPECT_TRUE(Block());

    const ParameterPacket nan{105, 0, Vantrel::TestSupport::RecordingTestKernel::kNanValue};
    const MIDIPacket note{0x90u | 60u << 8 | 90u << 16, 0, 3, 0};
    ASSERT_TRUE(caller.RunHostBlock(32, &nan, 1, &note, 1));
    ASSERT_TRUE(Block());
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_TRUE(std::isfinite(caller.Left()[i]));
        ASSERT_TRUE(std::isfinite(caller.Right()[i]));
    }
    // A nonzero first sample shows that the block was not simply muted because of its non-finite
    // samples.
    EXPECT_EQ(caller.Left()[0], 0.125f);
    EXPECT_GE(Shell().ProcessorCounters().mNonFiniteSamples.load(), 1u);

    // A kernel message of an unknown code is counted, not thrown.
    const uint16_t code = 3;
    P().OnIOMessage(&code);
    EXPECT_EQ(Shell().ProcessorCounters().mUnknownIOMessages.load(), 1u);
}

// A host sends a controller's value 0 as 0.0: every point is the event.
// While a preset loads, the load's own writes are values only.
TEST_F(ShellProcessor, EveryPointOfAResetControlResetsOutsideAPresetLoad)
{
    uint32_t mark = Shell().KernelLog().mCount;
    // The two points of id 86 each cause a restart and a reset of channel 18, the point of id 85
    // only a reset: 2 + 3 = 5 events. The values 0.0 and 0.3 count as much as 0.9.
    const ParameterPacket packets[] = {{86, 0, 0.0f}, {85, 0, 0.3f}, {86, 0, 0.9f}};
    ASSERT_TRUE(caller.RunHostBlock(32, packets, 3, nullptr, 0));
    auto events = EventsFrom(mark);
    // Two restarts (the panics, at once) and three resets of channel 18 (in
    // the block's commands).
    ASSERT_EQ(events.size(), 5u);
    size_t restarts = 0;
    for (const auto& event : events)
    {
        restarts += event.mKind == SKernelEvent::kRestart ? 1 : 0;
        if (event.mKind == SKernelEvent::kChannel)
            EXPECT_EQ(event.mA, 18u);
    }
    EXPECT_EQ(restarts, 2u);
    float value = 0;
    EXPECT_TRUE(P().GetParameter(85, &value));
    EXPECT_FLOAT_EQ(value, 0.3f);

    mark = Shell().KernelLog().mCount;
    // Packets of one block are applied in array order, so the load has started before the two
    // reset points arrive. Their values are stored, but neither makes an event.
    const ParameterPacket load[] = {{106, 0, 1.0f}, {85, 0, 0.0f}, {86, 0, 0.0f}};
    ASSERT_TRUE(caller.RunHostBlock(32, load, 3, nullptr, 0));
    // The load's start ends the sound over the load's blocks.
    events = EventsFrom(mark);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mKind, SKernelEvent::kResetSound);
    EXPECT_EQ(events[0].mA, 0u);
    EXPECT_TRUE(P().GetParameter(86, &value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    // The 0.0 on id 106 comes first and ends the load, so the point on id 85 acts as a reset
    // again.
    const ParameterPacket loaded[] = {{106, 0, 0.0f}, {85, 0, 1.0f}};
    mark = Shell().KernelLog().mCount;
    ASSERT_TRUE(caller.RunHostBlock(32, loaded, 2, nullptr, 0));
    events = EventsFrom(mark);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mKind, SKernelEvent::kChannel);
    EXPECT_EQ(events[0].mA, 18u);

    // The host's reset settles at once when asked (off the audio thread),
    // else over the next blocks.
    for (const int32_t settleNow : {1, 0})
    {
        mark = Shell().KernelLog().mCount;
        EXPECT_EQ(P().ResetSound(settleNow), 1);
        events = EventsFrom(mark);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].mKind, SKernelEvent::kResetSound);
        EXPECT_EQ(events[0].mA, static_cast<uint32_t>(settleNow));
    }
}

TEST_F(ShellProcessor, StateRoundTripAndRefusals)
{
    const auto good = ReadHexFixture("state_good.hex");
    ASSERT_EQ(good.size(), 972u);
    ASSERT_TRUE(P().SetState(good.data(), good.size()));
    // Until a block applies it, the pending record is the state.
    EXPECT_EQ(std::memcmp(State().data(), good.data(), 972), 0);
    // SetState only leaves the record pending. The mark is taken after it, so the events read
    // below are those of the block that applies the record.
    const uint32_t mark = Shell().KernelLog().mCount;
    ASSERT_TRUE(Block());
    EXPECT_EQ(Shell().ProcessorCounters().mStatesApplied.load(), 1u);
    const auto restored = State();
    EXPECT_EQ(std::memcmp(restored.data(), good.data(), 972), 0);
    // The restore reached the kernel, without the two reset controls.
    const auto events = EventsFrom(mark);
    EXPECT_GT(events.size(), 100u);
    for (const auto& e : events)
    {
        EXPECT_FALSE(e.mKind == SKernelEvent::kChannel && e.mA == 18u);
        EXPECT_NE(e.mKind, SKernelEvent::kRestart);
    }
    float value;
    EXPECT_TRUE(P().GetParameter(10, &value));
    EXPECT_FLOAT_EQ(value, 11 / 128.0f);

    // Each of these records is refused outright. The block run afterwards proves that nothing of
    // it was left pending: the state still matches all 972 bytes, and the applied count stays at
    // 1.
    for (const char* name : {"state_truncated_500.hex", "state_block1_size_100001.hex",
                             "state_block1_size_negative.hex", "state_block2_size_beyond.hex",
                             "state_block1_type2.hex", "state_block2_type3.hex", "state_empty.hex"})
    {
        SCOPED_TRACE(name);
        const auto bad = ReadHexFixture(name);
        EXPECT_FALSE(P().SetState(bad.data(), bad.size()));
        ASSERT_TRUE(Block());
        EXPECT_EQ(std::memcmp(State().data(), good.data(), 972), 0);
    }
    EXPECT_EQ(Shell().ProcessorCounters().mStatesApplied.load(), 1u);

    // Shorter blocks inside a record are accepted. Index 74 comes back as 75/128, while index 75
    // and index 125 of the second run read 0.0.
    const auto small = ReadHexFixture("state_small_blocks.hex");
    ASSERT_TRUE(P().SetState(small.data(), small.size()));
    ASSERT_TRUE(Block());
    const auto smaller = State();
    EXPECT_FLOAT_EQ(FloatAt(smaller, 24 + 4 * 74), 75 / 128.0f);
    EXPECT_FLOAT_EQ(FloatAt(smaller, 24 + 4 * 75), 0.0f);
    EXPECT_FLOAT_EQ(FloatAt(smaller, 384 + 4 * 125), 0.0f);
}

TEST_F(ShellProcessor, ConstructorFailureReachesTheCaller)
{
    {
        // The variable must be gone before the second creation, which has to succeed, hence the
        // inner scope. The exception has to pass out of the library to this caller.
        Vantrel::TestSupport::ScopedEnvVar fail("CORVANA_SHELL_TEST_FAIL_CONSTRUCTION", "1");
        EXPECT_THROW(caller.Factory()->CreateProcessor(), std::exception);
    }
    std::unique_ptr<IProcessor> later(caller.Factory()->CreateProcessor());
    EXPECT_NE(later, nullptr);
    // The first processor still runs.
    EXPECT_TRUE(Block());
}

TEST_F(ShellProcessor, GetStateReadsTheValuesOfTheLastBlock)
{
    const float first = 0.25f, second = 0.75f;
    const uint32_t four = 4;
    // RunHostBlock hands data messages over before its first block, so 0.25 already belongs to the
    // values of that block.
    const DataMessage message{150, 0, four, 0, &first};
    ASSERT_TRUE(caller.RunHostBlock(32, nullptr, 0, nullptr, 0, &message, 1));
    EXPECT_FLOAT_EQ(FloatAt(State(), 384 + 4 * 62), 0.25f);
    // A change arriving between blocks shows once a block has run.
    EXPECT_TRUE(P().SetParameterData(150, &second, &four));
    EXPECT_FLOAT_EQ(FloatAt(State(), 384 + 4 * 62), 0.25f);
    ASSERT_TRUE(Block());
    EXPECT_FLOAT_EQ(FloatAt(State(), 384 + 4 * 62), 0.75f);
}
