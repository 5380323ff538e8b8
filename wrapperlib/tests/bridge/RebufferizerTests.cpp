/*
 * Drives a Rebufferizer with host blocks of many lengths and checks how it regroups them into the
 * processor's fixed blocks, usually of 32 frames. Each test initialises one, wraps its host audio
 * and packets in a Host, and passes a log object as the context of a static callback that runs
 * once per completed block. The log then shows which block each packet reached, while the host
 * buffers show the output arriving one block late. Fill position and delayed audio carry over from
 * one Process() call to the next, so the order of calls within a test matters.
 */
#include "BridgeFixture.h"

#include "wrapperlib/VantrelProcessor/Rebufferizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

using namespace BridgeTest;
using Vantrel::Processor::MIDIPacket;
using Vantrel::Processor::ParameterPacket;
using Vantrel::Processor::ProcessData;
using Vantrel::Processor::ProcessorInfo;

namespace
{

// Counts callbacks, keeps the packets each block carried and writes a ramp
// of the processed frame index into every output.
struct SBlockLog
{
    int mCalls = 0;
    uint64_t mFrames = 0;
    // Pairs of the block's number, counted from 0, and the packet's offset within that block.
    std::vector<std::pair<int, int32_t>> mParameterOffsets;
    std::vector<std::pair<int, int32_t>> mMidiOffsets;
    std::vector<bool> mHadInputs;

    static bool Callback(void* context, ProcessData* block)
    {
        // The context is the log itself, handed through Process() untyped; it must be the type
        // whose Callback is passed with it.
        auto* self = static_cast<SBlockLog*>(context);
        for (uint32_t i = 0; i < block->mParameterPacketCount; ++i)
        {
            self->mParameterOffsets.push_back({self->mCalls, block->mParameterPackets[i].mSampleOffset});
        }
        for (uint32_t i = 0; i < block->mMidiPacketCount; ++i)
        {
            self->mMidiOffsets.push_back({self->mCalls, block->mMidiPackets[i].mSampleOffset});
        }
        self->mHadInputs.push_back(block->mInputs != nullptr);
        for (uint32_t c = 0; c < block->mOutputCount; ++c)
        {
            for (uint32_t i = 0; i < block->mFrameCount; ++i)
            {
                // The ramp starts at 1, so a 0 in the host's output can only be the initial delay
                // and not a processed frame. It runs on across blocks, which makes a lost or
                // repeated frame visible.
                block->mOutputs[c][i] = static_cast<float>(self->mFrames + i + 1);
            }
        }
        self->mFrames += block->mFrameCount;
        // Counted last, so the entries stored above carry this block's own number.
        ++self->mCalls;
        return true;
    }
};

// One host call with its own audio and packet storage. mData points into the object's own members,
// so a copy would still refer to the original's arrays. There is room for 16 packets of each kind,
// and a test must set the counts itself.
struct Host
{
    explicit Host(uint32_t frames)
    {
        ResetProcessData(mData);
        // Filled with -1, which neither the delay's zeros nor the ramp can produce, so output that
        // was never written can be told apart.
        mLeft.assign(frames, -1.0f);
        mRight.assign(frames, -1.0f);
        mOut[0] = mLeft.data();
        mOut[1] = mRight.data();
        mData.mOutputs = mOut;
        mData.mOutputCount = 2;
        mData.mFrameCount = frames;
        mData.mParameterPackets = mParameters;
        mData.mMidiPackets = mMidi;
    }
    ProcessData mData{};
    std::vector<float> mLeft;
    std::vector<float> mRight;
    float* mOut[2] = {};
    ParameterPacket mParameters[16] = {};
    MIDIPacket mMidi[16] = {};
};

// The 32 is the block length on which the expected offsets and fill positions below are built; a
// zero in its place makes Init() fail.
ProcessorInfo Info(int32_t inputs = 0)
{
    return ProcessorInfo{6, 2, inputs, 0, 32, 4, 0};
}

} // namespace

TEST(RebufferizerTest, LongHostBlocksRunSixteenBlocksOneBlockLate)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(Info()));
    SBlockLog log;
    Host host(512);
    ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SBlockLog::Callback));
    EXPECT_EQ(log.mCalls, 16);
    // 512 is a whole multiple of 32, so nothing is left waiting for input.
    EXPECT_EQ(rebufferizer.GetFillPosition(), 0u);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(host.mLeft[i], 0.0f) << i;
    }
    // Frame n of the processor's output leaves at host frame n + 32.
    for (int i = 32; i < 512; ++i)
    {
        // Host frame 32 holds 1 and frame 511 holds 480; the last 32 processed frames are still
        // inside, waiting for the next call.
        ASSERT_EQ(host.mLeft[i], static_cast<float>(i - 32 + 1)) << i;
        ASSERT_EQ(host.mRight[i], host.mLeft[i]);
    }
}

TEST(RebufferizerTest, ShortHostBlocksGatherUntilTheBlockCompletes)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(Info()));
    SBlockLog log;
    // Three calls gather 30 frames; the fourth completes the block with its first two and leaves
    // 40 - 32 = 8 in the next.
    const uint32_t expectedFill[] = {10, 20, 30, 8};
    for (int b = 0; b < 4; ++b)
    {
        Host host(10);
        ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SBlockLog::Callback));
        EXPECT_EQ(log.mCalls, b == 3 ? 1 : 0);
        EXPECT_EQ(rebufferizer.GetFillPosition(), expectedFill[b]);
    }
    // A call without frames succeeds and moves nothing.
    Host empty(0);
    EXPECT_TRUE(rebufferizer.Process(empty.mData, &log, &SBlockLog::Callback));
    EXPECT_EQ(rebufferizer.GetFillPosition(), 8u);
}

// A host call of no frames (the rest of a crowded frame) adds its packets to
// the block being filled, at the frame it has reached.
TEST(RebufferizerTest, PacketsOfACallWithoutFramesJoinTheBlockBeingFilled)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(Info()));
    SBlockLog log;
    Host first(10);
    ASSERT_TRUE(rebufferizer.Process(first.mData, &log, &SBlockLog::Callback));
    Host empty(0);
    empty.mMidi[0] = MIDIPacket{0x3C90, 0, 3, 0};
    empty.mMidi[1] = MIDIPacket{0x3C80, 0, 3, 0};
    empty.mParameters[0] = ParameterPacket{7, 0, 0.25f};
    empty.mData.mMidiPacketCount = 2;
    empty.mData.mParameterPacketCount = 1;
    ASSERT_TRUE(rebufferizer.Process(empty.mData, &log, &SBlockLog::Callback));
    EXPECT_EQ(rebufferizer.GetFillPosition(), 10u);
    // 22 frames complete the block of 32 begun with 10, which is what finally runs the callback
    // and delivers the packets of the empty call.
    Host rest(22);
    rest.mMidi[0] = MIDIPacket{0x4090, 0, 3, 0};
    rest.mData.mMidiPacketCount = 1;
    ASSERT_TRUE(rebufferizer.Process(rest.mData, &log, &SBlockLog::Callback));
    ASSERT_EQ(log.mCalls, 1);
    // The first two come from the empty call, the third from offset 0 of the last call, which also
    // lies at frame 10 of the block.
    EXPECT_EQ(log.mMidiOffsets, (std::vector<std::pair<int, int32_t>>{{0, 10}, {0, 10}, {0, 10}}));
    EXPECT_EQ(log.mParameterOffsets, (std::vector<std::pair<int, int32_t>>{{0, 10}}));
}

TEST(RebufferizerTest, PacketOffsetsAreRebasedIntoProcessorBlocks)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(Info()));
    SBlockLog log;
    {
        Host host(512);
        host.mParameters[0] = ParameterPacket{1, 40, 0.5f};
        host.mParameters[1] = ParameterPacket{2, 600, 0.5f}; // past the end: last frame
        host.mParameters[2] = ParameterPacket{3, -4, 0.5f};  // negative: dropped
        host.mData.mParameterPacketCount = 3;
        ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SBlockLog::Callback));
        ASSERT_EQ(log.mParameterOffsets.size(), 2u);
        // Frame 40 is 32 + 8, hence block 1, offset 8. Offset 600 is held to the last host frame,
        // 511 = 15 * 32 + 31.
        EXPECT_EQ(log.mParameterOffsets[0], (std::pair<int, int32_t>{1, 8}));
        EXPECT_EQ(log.mParameterOffsets[1], (std::pair<int, int32_t>{15, 31}));
    }
    {
        // The 512 frames before ended on a block boundary, so these 20 start a new block. The note
        // at offset 5 of the next call then lands at 20 + 5 = 25.
        Host first(20);
        ASSERT_TRUE(rebufferizer.Process(first.mData, &log, &SBlockLog::Callback));
        Host host(20);
        host.mMidi[0] = MIDIPacket{0x403C90, 5, 3, 0};
        host.mData.mMidiPacketCount = 1;
        ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SBlockLog::Callback));
        ASSERT_EQ(log.mMidiOffsets.size(), 1u);
        EXPECT_EQ(log.mMidiOffsets[0].second, 25);
    }
}

TEST(RebufferizerTest, OverflowingPacketsAreDroppedAndCounted)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(Info()));
    SBlockLog log;
    ClearAudioEvents();
    // One-frame host blocks, each with 16 packets: 32 blocks would carry
    // 512 packets, far below the limit; the limit is checked with a fill.
    Host host(1);
    // This host is never processed; it only holds the packets copied into each one-frame call
    // below.
    for (int i = 0; i < 16; ++i)
    {
        host.mParameters[i] = ParameterPacket{static_cast<uint32_t>(i), 0, 0.0f};
    }
    host.mData.mParameterPacketCount = 16;
    for (int i = 0; i < 1030; ++i)
    {
        Host step(1);
        std::copy(std::begin(host.mParameters), std::end(host.mParameters), step.mParameters);
        step.mData.mParameterPacketCount = 16;
        ASSERT_TRUE(rebufferizer.Process(step.mData, &log, &SBlockLog::Callback));
    }
    // A block that completes hands over its packets and starts again empty, so 1030 calls in a row
    // never add up to an overflow.
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kRebufferPacketOverflow), 0u);
    // 31 blocks of 1024 packets... exceed with a block size of 4096 instead.
    ASSERT_TRUE(rebufferizer.SetBlockSize(4096));
    // 1100 frames cannot complete a block of 4096, so all 1100 * 16 = 17600 packets are offered to
    // the same block.
    for (int i = 0; i < 1100; ++i)
    {
        Host step(1);
        std::copy(std::begin(host.mParameters), std::end(host.mParameters), step.mParameters);
        step.mData.mParameterPacketCount = 16;
        ASSERT_TRUE(rebufferizer.Process(step.mData, &log, &SBlockLog::Callback));
    }
    EXPECT_GT(PeekAudioEventCount(eAudioEvent::kRebufferPacketOverflow), 0u);
    // The count stops exactly at the limit. Packets beyond it are dropped while Process() still
    // returns true, so the audio goes on.
    EXPECT_EQ(rebufferizer.GetBlockRecord().mParameterPacketCount, Rebufferizer::kMaxPackets);
}

TEST(RebufferizerTest, ResetSizesAndRecordChecks)
{
    Rebufferizer rebufferizer;
    ASSERT_TRUE(rebufferizer.Init(Info(2)));
    SBlockLog log;
    {
        Host host(64);
        ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SBlockLog::Callback));
        // Inputs are optional even when Init() declared two: the callback then gets a null pointer
        // instead of channels.
        EXPECT_FALSE(log.mHadInputs.back());
        float left[64] = {};
        float right[64] = {};
        float* inputs[2] = {left, right};
        Host withInputs(64);
        withInputs.mData.mInputs = inputs;
        withInputs.mData.mInputCount = 2;
        ASSERT_TRUE(rebufferizer.Process(withInputs.mData, &log, &SBlockLog::Callback));
        EXPECT_TRUE(log.mHadInputs.back());
    }
    // Without the reset, the next 32 output frames would be the delayed end of the ramp, 97 to
    // 128. After it, the output starts with one block of silence again.
    rebufferizer.Reset();
    {
        Host host(64);
        ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SBlockLog::Callback));
        for (int i = 0; i < 32; ++i)
        {
            EXPECT_EQ(host.mLeft[i], 0.0f);
        }
        EXPECT_NE(host.mLeft[32], 0.0f);
    }
    LogLines lines;
    EXPECT_TRUE(rebufferizer.SetBlockSize(4096));
    EXPECT_FALSE(rebufferizer.SetBlockSize(4097));
    EXPECT_TRUE(lines.Contains("New buffer size (4097) is bigger than max allowed (4096)"));
    EXPECT_FALSE(rebufferizer.SetBlockSize(0));
    // Neither rejected size, 4097 or 0, replaced the one in force.
    EXPECT_EQ(rebufferizer.GetBlockSize(), 4096u);
    Rebufferizer zero;
    EXPECT_FALSE(zero.Init(ProcessorInfo{6, 2, 0, 0, 0, 4, 0}));

    // Cleared first so that the count of 1 below belongs to this one call.
    ClearAudioEvents();
    Host tooMany(32);
    float extra[32] = {};
    float* inputs[3] = {extra, extra, extra};
    tooMany.mData.mInputs = inputs;
    tooMany.mData.mInputCount = 3;
    EXPECT_FALSE(rebufferizer.Process(tooMany.mData, &log, &SBlockLog::Callback));
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kRebufferInputMismatch), 1u);
    // The refused call returned before writing any output; the -1 from the Host constructor is
    // still there.
    EXPECT_EQ(tooMany.mLeft[0], -1.0f);
    // Process() only counted the mismatch; the message is looked for once the counted events have
    // been reported.
    ReportAudioEvents();
    EXPECT_TRUE(lines.Contains("Data input (3) bigger than rebufferizer init (2)"));
}

namespace
{

// The packets each processor block carried, as (block, offset, id).
struct SPacketLog
{
    int mCalls = 0;
    std::vector<std::tuple<int, int32_t, uint32_t>> mParameters;
    std::vector<std::tuple<int, int32_t, uint32_t>> mMidi;

    static bool Callback(void* context, ProcessData* block)
    {
        auto* self = static_cast<SPacketLog*>(context);
        for (uint32_t i = 0; i < block->mParameterPacketCount; ++i)
        {
            self->mParameters.emplace_back(self->mCalls, block->mParameterPackets[i].mSampleOffset,
                                           block->mParameterPackets[i].mId);
        }
        for (uint32_t i = 0; i < block->mMidiPacketCount; ++i)
        {
            // MIDI packets have no id of their own; the test stores one in mData.
            self->mMidi.emplace_back(self->mCalls, block->mMidiPackets[i].mSampleOffset,
                                     block->mMidiPackets[i].mData);
        }
        ++self->mCalls;
        return true;
    }
};

} // namespace

// Packets in any order, clustered or spread, before, inside and past the host
// block, with host blocks that start anywhere in a processor block: each
// lands in the processor block of its frame (the last frame for one past the
// end), in host order within a block; a negative offset is dropped.
TEST(RebufferizerTest, PacketsLandInTheBlockOfTheirFrameWhateverTheHostBlocks)
{
    struct SCase
    {
        uint32_t mHostFrames;
        std::vector<int32_t> mOffsets;
    };
    // Lengths 4096 and 512 start every call on a block boundary. 100, 45 and 7 do not: with 45 the
    // calls start at fill positions 0, 13, 26, 7, 20 and 1. With a length of 1, six calls complete
    // no block at all, so nothing may be delivered.
    const SCase cases[] = {
        {4096, {4095, 0, 31, 32, 2000, 2000, 4096, 9000, -1, 33}},
        {4096, {}},
        {4096, {100, 101, 102}},
        {512, {511, 511, 0, 600, 256}},
        {100, {99, 0, 50, 150, -3}},
        {7, {6, 0, 3, 7}},
        {45, {44, 13, 12}},
        {1, {0, 1, 0}},
    };
    for (const SCase& c : cases)
    {
        // Fresh for each case, so that block numbers count from absolute frame 0 in both the log
        // and the expectation.
        Rebufferizer rebufferizer;
        ASSERT_TRUE(rebufferizer.Init(Info()));
        SPacketLog log;
        std::vector<std::tuple<int, int32_t, uint32_t>> expected;
        uint64_t position = 0;
        // Six host blocks in a row, so that they start at several fill positions.
        for (int call = 0; call < 6; ++call)
        {
            Host host(c.mHostFrames);
            ASSERT_LE(c.mOffsets.size(), 16u);
            // Absolute frame, index in host order, and id of each packet that should survive.
            std::vector<std::tuple<uint64_t, size_t, uint32_t>> landing;
            for (size_t i = 0; i < c.mOffsets.size(); ++i)
            {
                // Unique over the six calls, as a case has fewer than 100 packets.
                const uint32_t id = static_cast<uint32_t>(call * 100 + i);
                host.mParameters[i] = ParameterPacket{id, c.mOffsets[i], 0.0f};
                host.mMidi[i] = MIDIPacket{id, c.mOffsets[i], 3, 0};
                if (c.mOffsets[i] >= 0)
                {
                    // Offsets past the end move to the last frame: 9000 in a block of 4096 becomes
                    // 4095.
                    const int32_t frame = std::min<int32_t>(c.mOffsets[i], int32_t(c.mHostFrames) - 1);
                    landing.emplace_back(position + uint64_t(frame), i, id);
                }
            }
            host.mData.mParameterPacketCount = static_cast<uint32_t>(c.mOffsets.size());
            host.mData.mMidiPacketCount = static_cast<uint32_t>(c.mOffsets.size());
            // Sorts by block number alone and keeps equal ones in host order, because offsets
            // within a block need not rise. Offsets 6, 0, 3, 7 in a call of 7 frames stay as 6, 0,
            // 3, 6; sorting by frame would wrongly expect 0, 3, 6, 6.
            std::stable_sort(landing.begin(), landing.end(),
                             [](const auto& a, const auto& b)
                             { return std::get<0>(a) / 32 < std::get<0>(b) / 32; });
            for (const auto& [frame, index, id] : landing)
            {
                (void)index;
                // Absolute frame 99, for example, is block 3, offset 3.
                expected.emplace_back(int(frame / 32), int32_t(frame % 32), id);
            }
            ASSERT_TRUE(rebufferizer.Process(host.mData, &log, &SPacketLog::Callback));
            position += c.mHostFrames;
        }
        // Only the blocks completed so far have run.
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                                      [&](const auto& e) { return std::get<0>(e) >= log.mCalls; }),
                       expected.end());
        // With 45 frames, six calls make 270, so 8 blocks have run and packets from frame 256 on
        // are not expected yet.
        EXPECT_EQ(log.mParameters, expected) << "host block of " << c.mHostFrames;
        EXPECT_EQ(log.mMidi, expected) << "host block of " << c.mHostFrames;
    }
}
