/*
 * Sends host blocks through the mixer and data manager to a stub processor and checks what comes
 * out at each end. Audio is read from the host buffers, parameter and MIDI arrivals from the
 * record that StubRecord() returns, and values meant for the editor from the data manager's output
 * queues. Bridge wires the objects together in the order they depend on each other, and HostBlock
 * supplies one host call's buffers. The processor works in blocks of 32 frames whatever the host's
 * size, so expected positions are a frame divided by 32 and its remainder. The later tests run the
 * same path with a second thread, with allocations counted and with full queues.
 */
#include "BridgeFixture.h"

#include "wrapperlib/VantrelProcessor/PlugInsManager.h"
#include "wrapperlib/VantrelProcessor/PlugInsMixer.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include "platform/vst3host/HostProcessData.h"

#include "testsupport/AllocationCounter.h"
#include "testsupport/ScopedEnv.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <tuple>

using namespace BridgeTest;
using namespace Steinberg;
using namespace Steinberg::Vst;
using Vantrel::HostSide::EventList;
using Vantrel::HostSide::ParameterChanges;

namespace
{

// 130 controller numbers for each of 16 channels, laid out channel by channel: controller 0 of
// channel index 15 lies 15 * 130 = 1950 after the first helper.
constexpr uint32_t kMidiHelpers = 2080;

// The audio component's objects over the stub: manager, mixer, data manager.
struct Bridge
{
    // Follows the order the objects need: stub mode and record, declarations, instruments, Init
    // and LoadPlugIns, then the data manager and mixer. The mode variable is a local of this
    // constructor, so it covers the loading of the stub but not the test's own calls.
    explicit Bridge(bool twoProcessors = false, float rate = 48000.0f, const char* mode = "")
    {
        Vantrel::TestSupport::ScopedEnvVar stubMode("BRIDGE_STUB_MODE", std::string(mode));
        UseResourcesFolder(BRIDGE_STUB_FOLDER);
        std::memset(static_cast<void*>(StubRecord()), 0, sizeof(SStubRecord));
        if (twoProcessors)
        {
            DeclareProcessors({{"./libbridgestub.so", "Stub"}, {"./libbridgestub.so", "Part"}});
        }
        else
        {
            DeclareProcessors({{"./libbridgestub.so", "Stub"}});
        }
        auto specs = StubInstrument(0);
        SParamSpec sync{"StateSynchronisation", "", true, 0.0f};
        specs.push_back(sync);
        // The value sits in the middle of one of 25 equal steps: 12.5 / 25 falls in item 12, whose
        // label is 12 - 12 = 0, so no transposition at the start. Using the middle keeps rounding
        // from tipping it into a neighbouring item.
        SParamSpec transpose{"Slot1_Transpose", "", true, 12.5f / 25.0f};
        for (int i = 0; i < 25; ++i)
        {
            transpose.mItems.push_back(std::to_string(i - 12));
            transpose.mItemValues.push_back(static_cast<uint32_t>(i));
        }
        // Tied to no processor, so it is not looked up among an engine's parameters.
        transpose.mProcessorInstance = -1;
        specs.push_back(transpose);
        owner.SetInstrument(0, specs, kMidiHelpers);
        if (twoProcessors)
        {
            owner.SetInstrument(1, StubInstrument(1));
        }
        EXPECT_TRUE(manager.Init(&owner));
        EXPECT_TRUE(manager.LoadPlugIns());
        if (twoProcessors)
        {
            EXPECT_TRUE(manager.SetSlotProcessor(1, 1, 0));
        }
        pdm = std::make_unique<ProcessDataManager>();
        // Without its timer nothing empties the output queues behind a test's back, and
        // timerCallback runs only where a test calls it.
        pdm->stopTimer();
        pdm->SetUp(&owner);
        mixer.SetPlugInsManager(&manager);
        mixer.SetProcessDataManager(pdm.get());
        mixer.SetSampleRate(rate);
        // Comes last, once the owner, manager and mixer are connected.
        pdm->SetProcessingActive(true);
    }
    ~Bridge()
    {
        // The body of a destructor runs before the members are destroyed, so without this reset
        // the data manager would still exist when the descriptors go.
        pdm.reset();
        ProcessorDescriptors::DestroyInstance();
    }

    // The declaration order matters: members are destroyed in reverse, so the mixer goes before
    // the manager it points to, and the manager before its owner.
    FakeOwner owner;
    PlugInsManager manager;
    PlugInsMixer mixer;
    std::unique_ptr<ProcessDataManager> pdm;
};

// A stereo host block over owned buffers.
struct HostBlock
{
    // The VST structures hold raw pointers into this object's own vectors and arrays, so it must
    // stay where it was built and outlive the Process call. mRight is copied from mLeft, which
    // works because mLeft is declared first. Zero frames are allowed and give empty channels.
    explicit HostBlock(int32 frames) : mLeft(static_cast<size_t>(frames), 0.0f), mRight(mLeft)
    {
        mChannels[0] = mLeft.data();
        mChannels[1] = mRight.data();
        mBus.numChannels = 2;
        mBus.channelBuffers32 = mChannels;
        mData.numSamples = frames;
        mData.numOutputs = 1;
        mData.outputs = &mBus;
        mData.processMode = kRealtime;
    }
    std::vector<float> mLeft;
    std::vector<float> mRight;
    Sample32* mChannels[2] = {};
    AudioBusBuffers mBus{};
    ProcessData mData{};
};

// Returns the left channel of consecutive host blocks, the last one shortened to fit. For 16,384
// frames in blocks of 37 that is 442 full blocks, 16,354 frames, and one of 30. No events, changes
// or context are passed.
std::vector<float> Render(Bridge& bridge, int32 hostBlock, int32 total)
{
    std::vector<float> out;
    for (int32 done = 0; done < total; done += hostBlock)
    {
        HostBlock block(std::min(hostBlock, total - done));
        EXPECT_TRUE(bridge.mixer.Process(block.mData));
        out.insert(out.end(), block.mLeft.begin(), block.mLeft.end());
    }
    return out;
}

// Empties the queue, so a second call returns only what was pushed since the first.
std::vector<Vantrel::Processor::ParameterPacket> Drain(SpscRing<Vantrel::Processor::ParameterPacket>& ring)
{
    std::vector<Vantrel::Processor::ParameterPacket> packets;
    Vantrel::Processor::ParameterPacket packet{};
    while (ring.Pop(packet))
    {
        packets.push_back(packet);
    }
    return packets;
}

} // namespace

TEST(PlugInsMixerTest, OutputIsOneBlockLateAndIndependentOfTheHostBlockSize)
{
    std::vector<float> reference;
    for (int32 size : {37, 512, 4096, 8192})
    {
        SCOPED_TRACE(size);
        Bridge bridge;
        const std::vector<float> out = Render(bridge, size, 16384);
        ASSERT_EQ(out.size(), 16384u);
        // While the first 32 frames are being collected there is no processor output to play yet,
        // hence exactly one processor block of silence.
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f);
        }
        // The stub writes a running frame count, so a lost, repeated or swapped frame shows at its
        // index. Frame 32 carries 0 and frame 16,383 carries 16,351; whole numbers of this size
        // are exact in a float, so equality is safe to ask for.
        for (int i = 32; i < 16384; ++i)
        {
            ASSERT_EQ(out[static_cast<size_t>(i)], static_cast<float>(i - 32)) << i;
        }
        if (reference.empty())
        {
            reference = out;
        }
        EXPECT_EQ(out, reference);
        EXPECT_EQ(StubRecord()->mLastSampleRate, 48000.0f); // no context: the stored rate
    }
}

TEST(PlugInsMixerTest, LargeHostBlocksAreChunkedWithRebasedEventsAndPoints)
{
    Bridge bridge;
    HostBlock block(8192);
    EventList events;
    events.AddNoteOn(5000, 0, 60, 1.0f);
    events.AddNoteOn(9000, 0, 62, 0.5f); // beyond the block: its last frame
    ParameterChanges changes;
    changes.Add(bridge.owner.Id(0, "Gain"), 4100, 0.125);
    block.mData.inputEvents = &events;
    block.mData.inputParameterChanges = &changes;
    ASSERT_TRUE(bridge.mixer.Process(block.mData));
    SStubRecord* record = StubRecord();
    ASSERT_EQ(record->mMidiCount, 2u);
    // The word holds the status in its lowest byte, then the note, then the velocity: 0x90, 0x3C
    // for 60 and 0x7F for 1.0. Frame 5000 is in processor block 156, which starts at 4992, at
    // offset 8.
    EXPECT_EQ(record->mMidi[0].mData, 0x7F3C90u);
    EXPECT_EQ(record->mMidi[0].mBlock, 5000u / 32);
    EXPECT_EQ(record->mMidi[0].mOffset, 5000 % 32);
    // Velocity 0.5 gives 63.5, cut to 63 or 0x3F. The offset of 9000 is pulled back to frame 8191,
    // the last of block 255, so the note is neither lost nor moved to a later block.
    EXPECT_EQ(record->mMidi[1].mData, 0x3F3E90u);
    EXPECT_EQ(record->mMidi[1].mBlock, 8191u / 32);
    EXPECT_EQ(record->mMidi[1].mOffset, 31);
    // The record may also hold Gain's value from the loading, so the point is searched for by its
    // value. 0.125 is exact in a float, and frame 4100 lies in processor block 128.
    bool found = false;
    for (uint32_t i = 0; i < record->mSetParameterCount; ++i)
    {
        if (record->mSetParameters[i].mId == 0 && record->mSetParameters[i].mValue == 0.125f)
        {
            found = true;
            EXPECT_EQ(record->mSetParameters[i].mBlock, 4100u / 32);
        }
    }
    EXPECT_TRUE(found);
}

// One timeline of notes and parameter points, some on the same frame, cut
// into host blocks of many sizes: every point reaches the processor at the
// start of the processor block that holds its frame, every event at its frame
// within that block, both in timeline order, whatever the host block size.
TEST(PlugInsMixerTest, PointsAndEventsLandOnTheirFramesAtAnyHostBlockSize)
{
    enum EKind
    {
        kOn,
        kOff,
        kPoint
    };
    struct SAt
    {
        int32 mFrame;
        EKind mKind;
        int16 mNote;
        double mValue;
    };
    // The entries crowd the edges: 2047 and 2048, 4095 and 4096, 8191. At frame 4095 note 60 ends
    // and starts again, so swapping the two would leave it silent, and frame 4096 has two points
    // whose later value must stay last.
    const std::vector<SAt> timeline = {
        {100, kOn, 60, 0.0},      {100, kPoint, 0, 0.5},  {2047, kOn, 64, 0.0},   {2048, kPoint, 0, 0.25},
        {4095, kOff, 60, 0.0},    {4095, kPoint, 0, 1.0}, {4095, kOn, 60, 0.0},   {4096, kPoint, 0, 0.125},
        {4096, kPoint, 0, 0.75},  {8191, kOff, 64, 0.0},  {8200, kPoint, 0, 0.0}, {12000, kOff, 60, 0.0},
        {12000, kPoint, 0, 0.625}};
    constexpr int32 kTotal = 16384;
    struct SSeen
    {
        std::vector<std::tuple<float, uint64_t>> mPoints;
        std::vector<std::tuple<uint32_t, int32_t, uint64_t>> mEvents;
        bool operator==(const SSeen& other) const
        {
            return mPoints == other.mPoints && mEvents == other.mEvents;
        }
    };
    std::vector<SSeen> seen;
    for (int32 size : {31, 64, 100, 512, 4096, 8192})
    {
        SCOPED_TRACE(size);
        Bridge bridge;
        const uint32_t gain = bridge.owner.Id(0, "Gain");
        EventList events;
        ParameterChanges changes;
        // Cuts the timeline anew for each size and makes the frames relative to the block's start.
        // With blocks of 100, frame 2047 falls in the block starting at 2000, at offset 47.
        for (int32 start = 0; start < kTotal; start += size)
        {
            HostBlock block(std::min(size, kTotal - start));
            events.Clear();
            changes.Clear();
            for (const SAt& at : timeline)
            {
                // The range includes the block's first frame and leaves out the one after its
                // last, so an entry on a boundary is sent exactly once.
                if (at.mFrame < start || at.mFrame >= start + block.mData.numSamples)
                {
                    continue;
                }
                const int32 offset = at.mFrame - start;
                if (at.mKind == kOn)
                {
                    events.AddNoteOn(offset, 0, at.mNote, 1.0f);
                }
                else if (at.mKind == kOff)
                {
                    events.AddNoteOff(offset, 0, at.mNote);
                }
                else
                {
                    changes.Add(gain, offset, at.mValue);
                }
            }
            block.mData.inputEvents = &events;
            block.mData.inputParameterChanges = &changes;
            ASSERT_TRUE(bridge.mixer.Process(block.mData));
        }
        SStubRecord* record = StubRecord();
        SSeen now;
        // Engine parameter 0 is the one Gain is bound to; calls for other parameters are left out
        // of the comparison.
        for (uint32_t i = 0; i < record->mSetParameterCount; ++i)
        {
            if (record->mSetParameters[i].mId == 0)
            {
                now.mPoints.emplace_back(record->mSetParameters[i].mValue, record->mSetParameters[i].mBlock);
            }
        }
        for (uint32_t i = 0; i < record->mMidiCount; ++i)
        {
            now.mEvents.emplace_back(record->mMidi[i].mData, record->mMidi[i].mOffset,
                                     record->mMidi[i].mBlock);
        }
        // The expected landing places, straight from the timeline.
        SSeen expected;
        for (const SAt& at : timeline)
        {
            // Frame 4095 belongs to block 127 at offset 31 and frame 4096 to block 128 at offset
            // 0. Points are compared by block only, events also by their offset.
            const uint64_t processorBlock = static_cast<uint64_t>(at.mFrame / 32);
            if (at.mKind == kPoint)
            {
                expected.mPoints.emplace_back(static_cast<float>(at.mValue), processorBlock);
            }
            else
            {
                // A note-on of 64 becomes 0x7F4090 and its note-off 0x004080.
                const uint32_t word = (at.mKind == kOn ? 0x7F0090u : 0x000080u) | (uint32_t(at.mNote) << 8);
                expected.mEvents.emplace_back(word, at.mFrame % 32, processorBlock);
            }
        }
        EXPECT_EQ(now.mEvents, expected.mEvents);
        // Gain's initial value may come first, from the set-up.
        ASSERT_GE(now.mPoints.size(), expected.mPoints.size());
        // Keeps only the newest entries, as many as the timeline has points (7), and cuts whatever
        // came before them.
        now.mPoints.erase(now.mPoints.begin(),
                          now.mPoints.end() - static_cast<std::ptrdiff_t>(expected.mPoints.size()));
        EXPECT_EQ(now.mPoints, expected.mPoints);
        seen.push_back(now);
    }
    for (const SSeen& s : seen)
    {
        EXPECT_TRUE(s == seen.front());
    }
}

TEST(PlugInsMixerTest, ContextTransportAndCpuReport)
{
    Bridge bridge(false, 44100.0f);
    ProcessContext context{};
    // The playing flag is set but not the one that marks the tempo as valid, so the 90 must be
    // ignored and the processor gets 120.
    context.state = ProcessContext::kPlaying;
    context.sampleRate = 44100.0;
    context.tempo = 90.0;
    for (int i = 0; i < 43; ++i)
    {
        HostBlock block(512);
        block.mData.processContext = &context;
        ASSERT_TRUE(bridge.mixer.Process(block.mData));
    }
    EXPECT_EQ(StubRecord()->mLastTempo, 120.0f); // tempo not valid
    auto cpu = [](const std::vector<Vantrel::Processor::ParameterPacket>& packets) {
        return std::count_if(packets.begin(), packets.end(),
                             [](const auto& p) { return p.mId == 0x80000005u; });
    };
    // 43 blocks of 512 are 22,016 frames, just short of half a second at 44,100 (22,050). The next
    // block takes the total to 22,528 and brings the one report.
    EXPECT_EQ(cpu(Drain(bridge.pdm->GetParamOutputQueue(0))), 0);
    HostBlock block(512);
    ASSERT_TRUE(bridge.mixer.Process(block.mData));
    EXPECT_EQ(cpu(Drain(bridge.pdm->GetParamOutputQueue(0))), 1);
}

TEST(PlugInsMixerTest, ThreeSlotsFeedSlotZeroWithinItsDeclaredInputs)
{
    Bridge bridge(true);
    ASSERT_EQ(bridge.manager.GetSlotCount(), 3u);
    const std::vector<float> out = Render(bridge, 256, 1024);
    // Slot 0 reads slot 1's output (its ramp, one block late) as its input.
    EXPECT_EQ(StubRecord()->mLastInputCount, 2u);
    // The check starts at 64 because slot 1's ramp is a further 32 frames late on its way through
    // slot 0. Frame 64 is 32 + 0, frame 1023 is 991 + 959.
    for (int i = 64; i < 1024; ++i)
    {
        ASSERT_EQ(out[static_cast<size_t>(i)], static_cast<float>(i - 32) + static_cast<float>(i - 64)) << i;
    }
}

TEST(ProcessDataManagerTest, HostProgramChangeGoesToTheEditorAsAValue)
{
    Bridge bridge;
    HostBlock block(64);
    EventList events;
    // Status 0xC3 is a program change on channel index 3. It still arrives at the same single
    // helper, with 5 scaled to 5 / 127, and is not passed to the processor as MIDI.
    const uint8 program[2] = {0xC3, 5};
    events.AddData(0, program, 2);
    block.mData.inputEvents = &events;
    ASSERT_TRUE(bridge.mixer.Process(block.mData));
    const uint32_t helper = bridge.owner.mProxy.GetInstrumentParamDesc(0).GetMIDICCHelperVstIndex(0);
    const auto packets = Drain(bridge.pdm->GetParamOutputQueue(0));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0].mId, helper);
    EXPECT_NEAR(packets[0].mValue, 5.0f / 127.0f, 1e-6f);
    EXPECT_EQ(StubRecord()->mMidiCount, 0u);
}

// A program change reaches the program helper the same way whether the host
// sends it as a MIDI data event or, as JUCE's hosting does, as the legacy
// controller event of the program-change number: alone, after a bank select
// in the same block or in the block before, at any frame, in a block of no
// frames; a bank select of the block goes to the editor before it. Other
// legacy controller events choose no program.
TEST(ProcessDataManagerTest, ALegacyProgramChangeEventIsTakenAsTheDataEvent)
{
    enum class EKind
    {
        kData,
        kLegacy
    };
    enum class EBank
    {
        kNone,
        kSameBlock,
        kBlockBefore
    };
    struct SCase
    {
        const char* mName;
        EBank mBank;
        int32 mFrames;
        int32 mOffset;
        uint8 mChannel;
        uint8 mProgram;
    };
    const SCase cases[] = {
        {"alone", EBank::kNone, 64, 0, 0, 5},
        {"alone, late in the block", EBank::kNone, 64, 63, 0, 1},
        {"after a bank select in the block", EBank::kSameBlock, 64, 17, 0, 0},
        {"after a bank select in the block before", EBank::kBlockBefore, 64, 40, 0, 2},
        {"on channel 16", EBank::kSameBlock, 64, 3, 15, 127},
        {"in a block of no frames", EBank::kNone, 0, 0, 0, 3},
        {"after a bank select, in a block of no frames", EBank::kSameBlock, 0, 0, 0, 4},
    };
    struct SHeard
    {
        std::vector<std::pair<uint32_t, float>> mPushed;
        float mComponentValue = 0.0f;
        int32_t mOrigin = 0;
        uint32_t mMidiPackets = 0;
    };
    // Plays one case on a bridge of its own and returns what the editor, the component and the
    // stub saw. It already checks the result against the expected list, so the comparison of the
    // two event kinds below cannot pass because both are wrong in the same way.
    const auto play = [](const SCase& c, EKind kind)
    {
        Bridge bridge;
        // The helper of controller 0 on the case's channel; for channel index 15 that is the first
        // helper plus 1950.
        const uint32_t bankSelect = bridge.owner.mProxy.GetFirstMIDICCHelperVstIndex(0) + 130u * c.mChannel;
        if (c.mBank == EBank::kBlockBefore)
        {
            HostBlock before(64);
            ParameterChanges changes;
            changes.Add(bankSelect, 10, 1.0 / 127.0);
            before.mData.inputParameterChanges = &changes;
            EXPECT_TRUE(bridge.mixer.Process(before.mData));
            // Emptying the queue here also keeps the earlier block's bank select out of what the
            // program's block is judged by.
            const auto told = Drain(bridge.pdm->GetParamOutputQueue(0));
            EXPECT_TRUE(
                std::any_of(told.begin(), told.end(), [&](const auto& p) { return p.mId == bankSelect; }))
                << "the bank select did not go to the editor";
        }
        HostBlock block(c.mFrames);
        ParameterChanges changes;
        if (c.mBank == EBank::kSameBlock)
        {
            changes.Add(bankSelect, 0, 1.0 / 127.0);
            block.mData.inputParameterChanges = &changes;
        }
        EventList events;
        const uint8 program[2] = {static_cast<uint8>(0xC0 | c.mChannel), c.mProgram};
        if (kind == EKind::kData)
        {
            events.AddData(c.mOffset, program, 2);
        }
        else
        {
            events.AddLegacyController(c.mOffset, static_cast<int8>(c.mChannel), kCtrlProgramChange,
                                       static_cast<int8>(c.mProgram));
        }
        block.mData.inputEvents = &events;
        if (c.mFrames == 0)
        {
            // As the component takes a block of no frames: its changes are
            // flushed, its events join the processor block being filled.
            bridge.pdm->FlushParameterChanges(block.mData, bridge.manager);
            // The changes were already applied by the flush; left in place, Process would apply
            // them a second time and the editor would get the bank select twice.
            block.mData.inputParameterChanges = nullptr;
        }
        EXPECT_TRUE(bridge.mixer.Process(block.mData));
        const uint32_t helper = bridge.owner.mProxy.GetInstrumentParamDesc(0).GetMIDICCHelperVstIndex(0);
        SHeard heard;
        for (const auto& packet : Drain(bridge.pdm->GetParamOutputQueue(0)))
        {
            if (packet.mId != 0x80000005u) // the CPU load
            {
                heard.mPushed.emplace_back(packet.mId, packet.mValue);
            }
        }
        heard.mComponentValue = bridge.owner.GetVstParameterValue(helper);
        heard.mOrigin = bridge.owner.mLastOrigin;
        heard.mMidiPackets = StubRecord()->mMidiCount;
        // A bank select of the block goes to the editor first, then the
        // program.
        std::vector<std::pair<uint32_t, float>> expected;
        if (c.mBank == EBank::kSameBlock)
        {
            expected.emplace_back(bankSelect, 1.0f / 127.0f);
        }
        expected.emplace_back(helper, c.mProgram / 127.0f);
        EXPECT_EQ(heard.mPushed.size(), expected.size());
        for (size_t i = 0; i < std::min(expected.size(), heard.mPushed.size()); ++i)
        {
            EXPECT_EQ(heard.mPushed[i].first, expected[i].first) << i;
            EXPECT_NEAR(heard.mPushed[i].second, expected[i].second, 1e-6f) << i;
        }
        // The editor was told the program, yet the component's own value of the helper reads -1
        // afterwards.
        EXPECT_EQ(heard.mComponentValue, -1.0f);
        EXPECT_EQ(heard.mOrigin, 3);
        return heard;
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const SHeard data = play(c, EKind::kData);
        const SHeard legacy = play(c, EKind::kLegacy);
        EXPECT_EQ(legacy.mPushed, data.mPushed);
        EXPECT_EQ(legacy.mComponentValue, data.mComponentValue);
        EXPECT_EQ(legacy.mOrigin, data.mOrigin);
        EXPECT_EQ(legacy.mMidiPackets, 0u);
        EXPECT_EQ(data.mMidiPackets, 0u);
    }

    // Channel pressure, pitch bend and a plain controller as legacy events:
    // no program is chosen, and a value below 0 is counted as a bad event.
    Bridge bridge;
    HostBlock block(64);
    EventList events;
    events.AddLegacyController(0, 0, kAfterTouch, 9);
    events.AddLegacyController(1, 0, kPitchBend, 0, 64);
    events.AddLegacyController(2, 0, 7, 100);
    block.mData.inputEvents = &events;
    // The counters outlast a block, so they are cleared first; the single error expected below
    // then has to come from one of the two blocks played here.
    ClearAudioEvents();
    ASSERT_TRUE(bridge.mixer.Process(block.mData));
    EventList bad;
    // The legacy event's value is a signed byte, so it can hold a number that no MIDI data byte
    // can. It must be counted as an error instead of being turned into a program.
    bad.AddLegacyController(0, 0, kCtrlProgramChange, -3);
    block.mData.inputEvents = &bad;
    ASSERT_TRUE(bridge.mixer.Process(block.mData));
    const uint32_t helper = bridge.owner.mProxy.GetInstrumentParamDesc(0).GetMIDICCHelperVstIndex(0);
    for (const auto& packet : Drain(bridge.pdm->GetParamOutputQueue(0)))
    {
        EXPECT_NE(packet.mId, helper) << packet.mValue;
    }
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kEventReadError), 1u);
}

TEST(ProcessDataManagerTest, MidiChannelFilter)
{
    struct SCase
    {
        float mSelected;
        uint32_t mExpected;
    };
    // 0 lets every channel through, so all three notes arrive. 3 / 16 picks the third channel,
    // which is index 2, so only note 61 is left.
    for (const SCase& c : {SCase{0.0f, 3u}, SCase{3.0f / 16.0f, 1u}})
    {
        Bridge bridge;
        bridge.owner.SetInternalFloat(0x80000003u, c.mSelected);
        HostBlock block(64);
        EventList events;
        events.AddNoteOn(0, 0, 60, 1.0f);
        events.AddNoteOn(1, 2, 61, 1.0f);
        events.AddNoteOn(2, 4, 62, 1.0f);
        events.AddUnreadable();
        block.mData.inputEvents = &events;
        ClearAudioEvents();
        ASSERT_TRUE(bridge.mixer.Process(block.mData));
        // A second, empty host block gives a note that was merely delayed the chance to arrive, so
        // the count really shows what the filter held back.
        Render(bridge, 64, 64);
        EXPECT_EQ(StubRecord()->mMidiCount, c.mExpected);
        EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kEventReadError), 1u);
    }
}

TEST(ProcessDataManagerTest, PartSlotTranspositionAndBadNotes)
{
    Bridge bridge(true);
    const uint32_t transpose = bridge.owner.Id(0, "Slot1_Transpose");
    // 14.5 / 25 is the middle of item 14, labelled 14 - 12 = +2.
    bridge.owner.SetInternalFloat(transpose, 14.5f / 25.0f); // +2 semitones
    Vantrel::Processor::ProcessData data{};
    // Sends one packet to slot 1 and returns the word that was stored, or 0 if it was dropped. The
    // count is set back first, so the packet lands at index 0 on each call.
    auto route = [&](uint32_t word)
    {
        data.mMidiPacketCount = 0;
        bridge.pdm->ProcessMidiEventInSlots(1, data, Vantrel::Processor::MIDIPacket{word, 0, 3, 0}, false);
        return data.mMidiPacketCount == 0 ? 0u : bridge.pdm->GetBlockMidiPackets(1)[0].mData;
    };
    // Note 0x3C (60) becomes 0x3E (62), with status and velocity unchanged.
    EXPECT_EQ(route(0x403C90), 0x403E90u);
    bridge.owner.SetInternalFloat(transpose, 12.5f / 25.0f); // 0 semitones now
    // A note-off takes the shift its note-on had, not the current one; otherwise changing the
    // transposition under a held key would leave note 62 sounding. The shift is used up by this
    // release, so the second note-off for the same key passes unshifted.
    EXPECT_EQ(route(0x003C80), 0x003E80u);                   // the note-off still ends note 62
    EXPECT_EQ(route(0x003C80), 0x003C80u);
    EXPECT_EQ(route(0x40C890), 0u); // data byte 200: dropped
    EXPECT_EQ(route(0x403C90) & 0xFF, 0x90u);
    data.mMidiPacketCount = 0;
    // The word that slot 1 dropped for its data byte of 200 is accepted here.
    bridge.pdm->ProcessMidiEventInSlots(0, data, Vantrel::Processor::MIDIPacket{0x40C890, 0, 3, 0}, false);
    EXPECT_EQ(data.mMidiPacketCount, 1u); // slot 0 passes packets unchanged
}

TEST(ProcessDataManagerTest, RelativeControllerAroundTheCentre)
{
    Bridge bridge;
    const uint32_t gain = bridge.owner.Id(0, "Gain");
    auto& midi = bridge.owner.mMidi;
    ASSERT_TRUE(midi.SetMIDICCAssigned(static_cast<int32_t>(gain), 7, 0, false));
    midi.SetMIDICCRelative(true, 7, 0, false);
    midi.SetCurrentMIDIConfig("");
    const uint32_t helper = bridge.owner.mProxy.GetFirstMIDICCHelperVstIndex(0) + 7;
    // In relative mode the value is a direction around 64: 64 leaves the parameter alone, 80
    // raises it and 30 lowers it.
    const std::pair<double, int> steps[] = {{64.0 / 127.0, 0}, {80.0 / 127.0, 1}, {30.0 / 127.0, -1}};
    for (const auto& [value, direction] : steps)
    {
        // Read anew for each step, since the step before may have moved the parameter.
        const float before = bridge.owner.mVst[gain];
        HostBlock block(64);
        ParameterChanges changes;
        changes.Add(helper, 0, value);
        block.mData.inputParameterChanges = &changes;
        ASSERT_TRUE(bridge.mixer.Process(block.mData));
        const float after = bridge.owner.mVst[gain];
        if (direction == 0)
        {
            EXPECT_NEAR(after, before, 1e-6f);
        }
        else
        {
            EXPECT_EQ(after > before, direction > 0) << value;
        }
        EXPECT_GE(after, 0.0f);
        EXPECT_LE(after, 1.0f);
    }
}

// While the controller learns for a parameter, a controller's move drives
// it over its whole range, as the pair about to be learnt will; the pair
// already learnt for it keeps the range and relative mode it was given.
TEST(ProcessDataManagerTest, WhileLearningALearntPairKeepsItsRangeAndRelativeMode)
{
    Bridge bridge;
    const uint32_t gain = bridge.owner.Id(0, "Gain");
    auto& midi = bridge.owner.mMidi;
    ASSERT_TRUE(midi.SetMIDICCAssigned(static_cast<int32_t>(gain), 7, 0, false));
    // The range as the file keeps it, in MIDI steps.
    const float low = 32.0f / 127.0f;
    const float high = 64.0f / 127.0f;
    midi.SetMIDICCRange(7, 0, false, low, high);
    midi.SetCurrentMIDIConfig("");
    const uint32_t first = bridge.owner.mProxy.GetFirstMIDICCHelperVstIndex(0);
    // Controller 7 is learnt with the range 32 to 64 of 127, so full scale gives 64 / 127 and zero
    // gives 32 / 127, learning or not. Controller 8 is not learnt: it drives the parameter over 0
    // to 1 while learning and does nothing otherwise. A learn target of -1 means that no parameter
    // is being learnt.
    const struct
    {
        const char* mCase;
        int32_t mLearning;
        bool mRelative;
        uint32_t mController;
        double mValue;
        float mStart;
        float mExpected;
    } rows[] = {
        {"not learning, the learnt pair", -1, false, 7, 1.0, 0.1f, high},
        {"learning, the learnt pair", static_cast<int32_t>(gain), false, 7, 1.0, 0.1f, high},
        {"learning, the learnt pair at its minimum", static_cast<int32_t>(gain), false, 7, 0.0, 0.9f, low},
        {"learning, the learnt pair relative at the centre", static_cast<int32_t>(gain), true, 7,
         64.0 / 127.0, 0.4f, 0.4f},
        {"learning, a pair not learnt yet", static_cast<int32_t>(gain), false, 8, 1.0, 0.1f, 1.0f},
        {"not learning, a pair not learnt", -1, false, 8, 1.0, 0.1f, 0.1f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        // The rows share one bridge, so mode, target and start value are set again for each. The
        // starts differ from the expected values wherever a move is due, so a change that was not
        // applied shows.
        midi.SetMIDICCRelative(row.mRelative, 7, 0, false);
        bridge.owner.mLedger.SetLearnTarget(row.mLearning);
        bridge.owner.mVst[gain] = row.mStart;
        HostBlock block(64);
        ParameterChanges changes;
        changes.Add(first + row.mController, 0, row.mValue);
        block.mData.inputParameterChanges = &changes;
        ASSERT_TRUE(bridge.mixer.Process(block.mData));
        EXPECT_NEAR(bridge.owner.mVst[gain], row.mExpected, 1e-6f);
    }
}

TEST(ProcessDataManagerTest, TimerDeliversValuesButNeverTheSynchronisationPacket)
{
    // "Processor state loaded" goes inside the host's calls, never from the
    // timer: a host's connection may refuse the timer's thread.
    Bridge bridge(false, 1000.0f);
    // With the connection up, a missing synchronisation value cannot be put down to messages
    // having nowhere to go.
    bridge.owner.mConnected = true;
    bridge.owner.mSyncStep = 4;
    // At 1,000 frames a second, 512 frames pass the half second after which the CPU load is
    // reported, which gives the timer something to deliver.
    Render(bridge, 512, 512); // one CPU report at this rate
    LogLines log;
    // Called directly on the test's thread, since Bridge stopped the timer.
    bridge.pdm->timerCallback();
    const uint32_t sync = bridge.owner.Id(0, "StateSynchronisation");
    bool cpu = false;
    bool synchronised = false;
    for (const auto& [id, value] : bridge.owner.mSent)
    {
        cpu = cpu || id == 0x80000005u;
        synchronised = synchronised || id == sync;
    }
    EXPECT_TRUE(cpu);
    EXPECT_FALSE(synchronised);
    EXPECT_FALSE(log.Contains("[SYNCHRO] P->C : Processor state loaded"));
}

TEST(ProcessDataManagerTest, EditorKeyboardNotesReachEverySlotAndComeBack)
{
    Bridge bridge;
    // The keyboard parameters follow one another from note 0, so adding 60 gives the one for note
    // 60.
    const uint32_t note0 = bridge.owner.Id(0, "KeyboardNote1");
    const float velocity = 0.5f;
    EXPECT_TRUE(bridge.pdm->PushParamDataFromProcessorNotify(static_cast<int32_t>(note0 + 60), &velocity, 4,
                                                             bridge.manager));
    // This bridge has a single slot, yet the queues of slots 1 to 3 exist and get the note too.
    // Slot 0's queue is not read here, because the block rendered below has to find the note in
    // it.
    for (uint32_t slot = 1; slot < 4; ++slot)
    {
        Vantrel::Processor::MIDIPacket packet{};
        ASSERT_TRUE(bridge.pdm->GetMidiInputQueue(slot).Pop(packet));
        EXPECT_EQ(packet.mData, 0x3F3C90u);
    }
    Render(bridge, 64, 64);
    ASSERT_EQ(StubRecord()->mMidiCount, 1u);
    EXPECT_EQ(StubRecord()->mMidi[0].mData, 0x3F3C90u);
    const auto packets = Drain(bridge.pdm->GetParamOutputQueue(0));
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets[0].mId, note0 + 60);
    // The editor gets the velocity as MIDI carries it: 0.5 became 63 of 127, about 0.496, not the
    // 0.5 it sent.
    EXPECT_NEAR(packets[0].mValue, 63.0f / 127.0f, 1e-6f);
}

TEST(ProcessDataManagerTest, EditorValuesBeforeAndAfterTheFirstBlock)
{
    Bridge bridge;
    const uint32_t gain = bridge.owner.Id(0, "Gain");
    const float value = 0.875f;
    bridge.owner.mFirstBlock = false;
    // Clears the values sent during loading, so the counts below cover only the editor's.
    std::memset(static_cast<void*>(StubRecord()), 0, sizeof(SStubRecord));
    EXPECT_TRUE(
        bridge.pdm->PushParamDataFromProcessorNotify(static_cast<int32_t>(gain), &value, 4, bridge.manager));
    // Before the first block the value goes straight to the processor, within the call.
    ASSERT_EQ(StubRecord()->mSetParameterCount, 1u);
    EXPECT_EQ(StubRecord()->mSetParameters[0].mValue, 0.875f);
    bridge.owner.mFirstBlock = true;
    EXPECT_TRUE(
        bridge.pdm->PushParamDataFromProcessorNotify(static_cast<int32_t>(gain), &value, 4, bridge.manager));
    // Once blocks are running the same call only queues the value. The count stays at 1 until the
    // next block carries it over and makes it 2.
    EXPECT_EQ(StubRecord()->mSetParameterCount, 1u);
    Render(bridge, 64, 64);
    EXPECT_EQ(StubRecord()->mSetParameterCount, 2u);

    LogLines log;
    const uint8_t big[8] = {};
    // 8 bytes do not fit a single float parameter, so the call is refused before the data is used.
    EXPECT_FALSE(
        bridge.pdm->PushParamDataFromProcessorNotify(static_cast<int32_t>(gain), big, 8, bridge.manager));
    EXPECT_TRUE(log.Contains("message and data size are not coherent for param Gain"));
    EXPECT_FALSE(bridge.pdm->PushParamDataFromProcessorNotify(0x7FFFFFF0, &value, 4, bridge.manager));
    EXPECT_TRUE(log.Contains("out of range param id "));
}

TEST(ProcessDataManagerTest, ClearSlotQueuesCatchesBrokenReleaseOrder)
{
    Bridge bridge;
    MessageFifo& fifo = bridge.pdm->GetMessageOutputQueue(0);
    const uint8_t payload[4] = {1, 2, 3, 4};
    ASSERT_TRUE(fifo.Push(1, payload, 4, false));
    ASSERT_TRUE(fifo.Push(2, payload, 4, false));
    MessageFifo::Entry held;
    // One entry is now taken out but not yet freed while a second still waits in the queue.
    // Clearing must report this and not throw.
    ASSERT_TRUE(fifo.Pop(held));
    LogLines log;
    bridge.pdm->SetProcessingActive(false);
    EXPECT_NO_THROW(bridge.pdm->ClearSlotQueues(0));
    EXPECT_TRUE(log.Contains("forgot to free"));
    fifo.Free(held);
}

TEST(ProcessDataManagerTest, FeedbackStreamTokens)
{
    Bridge bridge;
    bridge.pdm->SetFeedbackStreamCount(0, 2, 48000.0f);
    uint64_t token = 0;
    ASSERT_TRUE(bridge.pdm->GetFeedbackStreamRing(0, 1, token));
    FeedbackStreamRing* ring = ResolveFeedbackRing(token);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetCapacity(), 3841u);
    // Two streams have the indices 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(bridge.pdm->GetFeedbackStreamRing(0, 2, token));
    bridge.pdm->SetFeedbackStreamCount(0, 1, 48000.0f);
    uint64_t stale = 0;
    ASSERT_TRUE(bridge.pdm->GetFeedbackStreamRing(0, 0, stale));
    // The token belongs to stream 1, which the smaller count removed. It resolves to null, not to
    // a ring that is gone, so a holder of an old token can find out before using it.
    EXPECT_EQ(ResolveFeedbackRing(token), nullptr);
}

TEST(PlugInsMixerTest, SteadyStateProcessingAllocatesNothing)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is not available in this tree";
    }
    Bridge bridge;
    // Keeps messages below warning level from being written, as building their text could allocate
    // inside the counted call.
    SetBridgeLogLevel("warning");
    ParameterChanges changes;
    EventList events;
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.sampleRate = 48000.0;
    context.tempo = 100.0;
    const uint32_t gain = bridge.owner.Id(0, "Gain");
    // The bridge is not warmed up: the first block of the first size is counted too. The lists are
    // filled outside the counted call, so their own allocations do not matter.
    for (int32 size : {512, 37, 8192})
    {
        HostBlock block(size);
        block.mData.processContext = &context;
        block.mData.inputParameterChanges = &changes;
        block.mData.inputEvents = &events;
        for (int i = 0; i < 4; ++i)
        {
            changes.Clear();
            events.Clear();
            // The value differs in each round (0.3, 0.4, 0.5, 0.6), so it takes the path of a real
            // change and is not skipped as already set.
            changes.Add(gain, 3, 0.3 + 0.1 * i);
            events.AddNoteOn(1, 0, static_cast<int16>(60 + i), 0.8f);
            events.AddNoteOff(size - 1, 0, static_cast<int16>(60 + i));
            CORVANA_EXPECT_NO_ALLOCATION(bridge.mixer.Process(block.mData));
        }
    }
}

TEST(PlugInsMixerTest, SlotReplacementWhileTheAudioThreadProcesses)
{
    Bridge bridge(true);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // Leaves the result of Process unchecked on this thread; the test is about slot 1 being
    // emptied and refilled while blocks are being rendered.
    std::thread audio(
        [&]
        {
            while (!stop.load())
            {
                HostBlock block(128);
                bridge.mixer.Process(block.mData);
                ++blocks;
            }
        });
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(bridge.manager.SetSlotProcessor(-1, 1, 0));
        EXPECT_TRUE(bridge.manager.SetSlotProcessor(1, 1, 0));
    }
    // The 20 swaps may be over before the audio thread gets going. The wait makes sure that at
    // least 50 blocks ran before it is stopped.
    while (blocks.load() < 50)
    {
        std::this_thread::yield();
    }
    stop.store(true);
    audio.join();
    // The last swap put processor 1 back, so the slot must hold a handler once the threads are
    // done.
    EXPECT_NE(bridge.manager.GetSlotHandler(1), nullptr);
}

TEST(ProcessDataManagerTest, EditorValuesFromAnotherThreadWhileProcessing)
{
    Bridge bridge;
    const uint32_t gain = bridge.owner.Id(0, "Gain");
    const uint32_t note0 = bridge.owner.Id(0, "KeyboardNote1");
    std::atomic<bool> stop{false};
    std::thread editor(
        [&]
        {
            for (int i = 0; i < 400 && !stop.load(); ++i)
            {
                const float value = static_cast<float>(i % 100) / 100.0f;
                bridge.pdm->PushParamDataFromProcessorNotify(static_cast<int32_t>(gain), &value, 4,
                                                             bridge.manager);
                // The remainder keeps the id within the 128 keyboard parameters.
                bridge.pdm->PushParamDataFromProcessorNotify(static_cast<int32_t>(note0 + i % 128), &value, 4,
                                                             bridge.manager);
                // A third way in, straight to the output queue that the audio thread also pushes
                // to.
                Vantrel::Processor::ParameterPacket packet{0x80000001u, 0, value};
                bridge.pdm->AddHostParameterPacketOnOutputQueue(packet, 0);
            }
        });
    for (int i = 0; i < 200; ++i)
    {
        HostBlock block(64);
        ASSERT_TRUE(bridge.mixer.Process(block.mData));
    }
    stop.store(true);
    editor.join();
    // No values are compared, because how the two threads interleave differs from run to run. The
    // test passes if each block is processed and nothing crashes or hangs; a thread checker can
    // report more.
    SUCCEED();
}

TEST(ProcessDataManagerTest, OnlyChangedProcessorValuesTravelToTheEditor)
{
    // In this mode the stub reports its parameter values back after processing, which gives the
    // data manager something to compare with the stored ones.
    Bridge bridge(false, 48000.0f, "echo");
    const uint32_t tone = bridge.owner.Id(0, "Tone");
    auto toneUpdates = [&]
    {
        const auto packets = Drain(bridge.pdm->GetParamOutputQueue(0));
        return std::count_if(packets.begin(), packets.end(), [&](const auto& p) { return p.mId == tone; });
    };
    Render(bridge, 64, 64);
    EXPECT_EQ(toneUpdates(), 0); // the processor reports the stored value
    // Changes the value in the processor behind the component's back, as an engine does by itself.
    // Engine parameter 3 is the one Tone is bound to.
    ASSERT_TRUE(bridge.manager.GetSlotHandler(0)->SetParameter(3, 0.9f));
    Render(bridge, 64, 64);
    EXPECT_EQ(toneUpdates(), 1);
    EXPECT_FLOAT_EQ(bridge.owner.mVst[tone], 0.9f);
    EXPECT_EQ(bridge.owner.mLastOrigin, 3);
    // The stub reports 0.9 again, but that is now the stored value, so nothing is sent.
    Render(bridge, 64, 64);
    EXPECT_EQ(toneUpdates(), 0);
}

TEST(ProcessDataManagerTest, AFullBlockRefusesFurtherChanges)
{
    Bridge bridge;
    auto& ring = bridge.pdm->GetParamInputQueue(0);
    // Fills the queue to exactly the number of packets one block can take, so moving them over
    // leaves no room for the host's change.
    for (uint32_t i = 0; i < ProcessDataManager::kBlockParameterPackets; ++i)
    {
        ASSERT_TRUE(ring.Push(Vantrel::Processor::ParameterPacket{0, 0, 0.5f}));
    }
    EXPECT_TRUE(ring.IsFull());
    ClearAudioEvents();
    HostBlock block(64);
    ParameterChanges changes;
    changes.Add(bridge.owner.Id(0, "Gain"), 0, 0.75);
    block.mData.inputParameterChanges = &changes;
    ASSERT_TRUE(bridge.mixer.Process(block.mData));
    // The host's point is the one too many: it is counted as an overflow while Process itself
    // still succeeds.
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kParamInputOverflow), 1u);
    Vantrel::Processor::ParameterPacket packet{};
    EXPECT_FALSE(ring.Pop(packet)); // all 16,384 moved into the block
    LogLines log;
    // The audio path only counts the overflow; the log text is written here, outside the
    // processing call.
    ReportAudioEvents();
    EXPECT_TRUE(log.Contains("too many param messages in input, overflow, param "));
}
