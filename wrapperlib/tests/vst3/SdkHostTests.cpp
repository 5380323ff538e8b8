// The built bundle in a host made of the SDK's hosting classes, whose
// connection proxies accept messages on the host's thread only.
#include "SdkHostFixture.h"

#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "audioanalysis/AudioAnalysis.h"
#include "testsupport/AllocationCounter.h"

#include <pluginterfaces/base/ustring.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace BundleTest;
using namespace SdkHostTest;

// A project reload in each order a host may use, while processing and while
// deactivated: the values read back at once, the next note sounds at its
// restored pitch, every host call comes on the host's thread and none is an
// edit.
TEST_F(SdkHostFixture, StateRoundTripIsHeardAndReadBackAtOnce)
{
    const ParamID tuning = Id("Tuning");
    const ParamID dynamics = Id("Dynamics");
    const struct
    {
        const char* mLabel;
        bool mComponentFirst;
        bool mDeactivated;
    } rows[] = {
        {"component first, active", true, false},
        {"controller first, active", false, false},
        {"component first, deactivated", true, true},
        {"controller first, deactivated", false, true},
    };
    Edit({{tuning, 0.65}, {dynamics, 0.3}});
    const std::map<ParamID, double> saved = Values();
    IPtr<MemoryStream> component = ComponentState();
    IPtr<MemoryStream> controller = ControllerState();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        Edit({{tuning, 0.2}, {dynamics, 0.9}});
        if (row.mDeactivated)
        {
            Stop();
        }
        mHandler.Clear();
        component->seek(0, IBStream::kIBSeekSet, nullptr);
        controller->seek(0, IBStream::kIBSeekSet, nullptr);
        if (row.mComponentFirst)
        {
            ASSERT_EQ(mComponent->setState(component), kResultOk);
            component->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(mController->setComponentState(component), kResultOk);
            ASSERT_EQ(mController->setState(controller), kResultOk);
        }
        else
        {
            ASSERT_EQ(mController->setState(controller), kResultOk);
            ASSERT_EQ(mComponent->setState(component), kResultOk);
            component->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(mController->setComponentState(component), kResultOk);
        }
        for (const auto& [id, value] : Values())
        {
            EXPECT_NEAR(value, saved.at(id), 1e-6) << "parameter " << id;
        }
        EXPECT_EQ(mHandler.Count(ThreadRecordingHandler::eCall::kPerform), 0u);
        EXPECT_GE(mHandler.Count(ThreadRecordingHandler::eCall::kRestart), 1u);
        if (row.mDeactivated)
        {
            Start();
        }
        EXPECT_NEAR(PitchOfA4(), 452.0, 2.0);
    }
    // The bundle's own threads run on meanwhile and must not call the host.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Render(4, false);
    for (const ThreadRecordingHandler::SCall& call : mHandler.Calls())
    {
        EXPECT_EQ(call.mThread, std::this_thread::get_id()) << "host call " << static_cast<int>(call.mCall);
    }
}

// A host delivers changes while stopped, or before it saves, in a block of no
// frames: the component takes them, renders nothing, and its state carries
// them to the controller.
TEST_F(SdkHostFixture, ZeroFrameBlockFlushesParameterChanges)
{
    const ParamID bypass = Id("Bypass");
    const ParamID tuning = Id("Tuning");
    ASSERT_NE(mInfos.at("Bypass").flags & ParameterInfo::kIsBypass, 0);
    Block flush(0);
    flush.mChanges.Add(bypass, 0, 1.0);
    flush.mChanges.Add(tuning, 0, 0.65);
    EXPECT_EQ(mProcessor->process(flush.Data()), kResultOk);

    IPtr<MemoryStream> state = ComponentState();
    ASSERT_EQ(mController->setComponentState(state), kResultOk);
    EXPECT_DOUBLE_EQ(mController->getParamNormalized(bypass), 1.0);
    EXPECT_NEAR(mController->getParamNormalized(tuning), 0.65, 1e-6);

    // The engine has them from the next block on.
    Edit({{bypass, 0.0}});
    EXPECT_NEAR(PitchOfA4(), 452.0, 2.0);
}

// A host that adds the tail to a bounce asks getTailSamples on its own
// thread: the release of the default sound, longer with a longer delay's
// echoes, infinite where the delay's loop can sustain itself, and the
// restored settings' tail after a setState and one block. A tail change
// raises no restart.
TEST_F(SdkHostFixture, TailSamplesFollowTheSettings)
{
    const ParamID delayOn = Id("Delay On/Off");
    const ParamID delayTime = Id("Delay Time");
    const ParamID feedback = Id("Delay Feedback");
    const uint32 plain = mProcessor->getTailSamples();
    EXPECT_NE(plain, kNoTail);
    EXPECT_NE(plain, kInfiniteTail);
    // At least the shortest release the damper allows, 0.36 s at the lowest key.
    EXPECT_GT(plain, static_cast<uint32>(0.36 * kRate));
    mHandler.Clear();

    Edit({{delayOn, 1.0}, {delayTime, 0.2}, {feedback, 0.5}});
    const uint32 shortDelay = mProcessor->getTailSamples();
    Edit({{delayTime, 1.0}});
    const uint32 longDelay = mProcessor->getTailSamples();
    EXPECT_GT(shortDelay, plain);
    EXPECT_GT(longDelay, shortDelay);
    EXPECT_LT(longDelay, static_cast<uint32>(std::numeric_limits<int32>::max()));
    IPtr<MemoryStream> saved = ComponentState();

    Edit({{feedback, 1.0}});
    EXPECT_EQ(mProcessor->getTailSamples(), kInfiniteTail);
    Edit({{delayOn, 0.0}});
    EXPECT_EQ(mProcessor->getTailSamples(), plain);

    ASSERT_EQ(mComponent->setState(saved), kResultOk);
    Render(1, false);
    EXPECT_EQ(mProcessor->getTailSamples(), longDelay);
    for (const ThreadRecordingHandler::SCall& call : mHandler.Calls())
    {
        if (call.mCall == ThreadRecordingHandler::eCall::kRestart)
        {
            EXPECT_EQ(call.mId & kLatencyChanged, 0u);
        }
    }
}

// Blocks that change every automatable parameter, with notes, the sustain
// pedal and pitch bend through the host's MIDI mapping, allocate nothing on
// the audio thread.
TEST_F(SdkHostFixture, AutomationOfEveryParameterDoesNotAllocate)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    std::vector<ParamID> ids = Automatable();
    ASSERT_GT(ids.size(), 50u);
    FUnknownPtr<IMidiMapping> mapping(mController);
    ASSERT_TRUE(mapping);
    for (const CtrlNumber controller : {kCtrlSustainOnOff, kPitchBend})
    {
        ParamID helper = 0;
        ASSERT_EQ(mapping->getMidiControllerAssignment(0, 0, controller, helper), kResultOk) << controller;
        ids.push_back(helper);
    }
    ASSERT_LE(ids.size(), static_cast<size_t>(Vantrel::HostSide::ParameterChanges::kMaxQueues));
    Block block(kBlock);
    auto fill = [&](int round)
    {
        block.mChanges.Clear();
        block.mEvents.Clear();
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const double value = 0.25 + 0.5 * static_cast<double>((i + static_cast<size_t>(round)) % 7) / 6.0;
            block.mChanges.Add(ids[i], static_cast<int32>(i % kBlock), value);
        }
        if (round % 4 == 0)
        {
            block.mEvents.AddNoteOn(0, 0, static_cast<int16>(60 + round % 12), 0.7f);
        }
    };
    // The first rounds let every path reach its steady state.
    for (int round = 0; round < 8; ++round)
    {
        fill(round);
        mProcessor->process(block.Data());
    }
    Vantrel::TestSupport::AllocationCounter counter;
    for (int round = 8; round < 40; ++round)
    {
        fill(round);
        EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
    }
    EXPECT_EQ(counter.Count(), 0);
}

// Two renders of one passage in one instance, deactivated and activated
// between them as an offline export does, give the same samples.
TEST_F(SdkHostFixture, TwoRendersOfOnePassageAreIdentical)
{
    // Notes, then the tail until it has died away, as an export renders it.
    auto passage = [this]
    {
        std::vector<float> left;
        Block block(kBlock);
        for (int i = 0; i < 250; ++i)
        {
            block.mEvents.Clear();
            if (i % 10 == 0 && i < 60)
            {
                block.mEvents.AddNoteOn(i % 7, 0, static_cast<int16>(57 + i / 10), 0.8f);
            }
            if (i % 10 == 7 && i < 60)
            {
                block.mEvents.AddNoteOff(3, 0, static_cast<int16>(57 + i / 10));
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            left.insert(left.end(), block.Channel(0).begin(), block.Channel(0).end());
        }
        return left;
    };
    // The set-up's notes die away first: each export starts from silence.
    passage();
    Stop();
    Start();
    const std::vector<float> first = passage();
    Stop();
    Start();
    const std::vector<float> second = passage();
    ASSERT_GT(Peak(first), 1e-3f);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(DifferingSamples(first, second), 0u);
}

namespace
{

// Level in dB of the component at `frequency` (Hann-windowed correlation).
double LevelAt(const float* x, size_t n, double rate, double frequency)
{
    constexpr double kPi = 3.14159265358979323846;
    double re = 0.0;
    double im = 0.0;
    double weight = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n));
        const double phase = 2.0 * kPi * frequency * static_cast<double>(i) / rate;
        re += w * x[i] * std::cos(phase);
        im += w * x[i] * std::sin(phase);
        weight += w;
    }
    return 20.0 * std::log10(std::max(1e-12, 2.0 * std::sqrt(re * re + im * im) / weight));
}

// What a held A4 sounds like at one rate.
struct SNoteMeasure
{
    double mPitch = 0.0;
    double mLevel = -240.0;
    // Seconds from the reported latency to the first frame at 1 % of the peak.
    double mOnset = 0.0;
    // Level of the note's last 0.1 s against its peak, in dB.
    double mEndLevel = -240.0;
    bool mFinite = true;
};

} // namespace

// The host's blocks of `frames` (cycling through `blocks`) with note i on at
// notesOn[i] and off at notesOff[i] (host frames; key 69 + i); both
// channels, the left then the right.
static std::vector<float> RenderAtFrames(IAudioProcessor& processor, int64_t frames,
                                         const std::vector<int>& blocks, const std::vector<int64_t>& notesOn,
                                         const std::vector<int64_t>& notesOff, bool* finite = nullptr)
{
    std::vector<float> out(static_cast<size_t>(2 * frames));
    Block block(*std::max_element(blocks.begin(), blocks.end()));
    size_t next = 0;
    for (int64_t at = 0; at < frames;)
    {
        const int32 n = static_cast<int32>(std::min<int64_t>(blocks[next++ % blocks.size()], frames - at));
        block.Resize(n);
        block.mEvents.Clear();
        for (size_t i = 0; i < notesOn.size(); ++i)
        {
            if (notesOn[i] >= at && notesOn[i] < at + n)
            {
                block.mEvents.AddNoteOn(static_cast<int32>(notesOn[i] - at), 0, static_cast<int16>(69 + i),
                                        0.8f);
            }
        }
        for (size_t i = 0; i < notesOff.size(); ++i)
        {
            if (notesOff[i] >= at && notesOff[i] < at + n)
            {
                block.mEvents.AddNoteOff(static_cast<int32>(notesOff[i] - at), 0, static_cast<int16>(69 + i));
            }
        }
        block.Mark(0.5f);
        EXPECT_EQ(processor.process(block.Data()), kResultOk);
        if (finite != nullptr && !block.AllFinite())
        {
            *finite = false;
        }
        std::copy_n(block.Channel(0).begin(), n, out.begin() + at);
        std::copy_n(block.Channel(1).begin(), n, out.begin() + frames + at);
        at += n;
    }
    return out;
}

class SdkHostRates : public SdkHostFixture
{
protected:
    // Set up, activated and processing at `rate`, the processor sounding.
    void StartAt(double rate)
    {
        Stop();
        ProcessSetup setup{kRealtime, kSample32, 4096, rate};
        ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
        ASSERT_NO_FATAL_FAILURE(Start());
        // The processor prepares for a new rate on a worker of its own:
        // until it sounds, then a fresh start.
        // Whole processor blocks at every factor used here (32 inner frames,
        // M = 1, 2, 7 or 9): a reset keeps the processor's block position.
        const int32 frames = 4032;
        float peak = 0.0f;
        for (int i = 0; i < 400 && peak < 1e-3f; ++i)
        {
            Block block(frames);
            if (i % 50 == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            block.Mark(0.0f);
            EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            peak = std::max(peak, block.Peak());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(peak, 1e-3f) << "the processor never sounded";
        Block release(frames);
        release.mEvents.AddNoteOff(0, 0, 69);
        EXPECT_EQ(mProcessor->process(release.Data()), kResultOk);
        Stop();
        ASSERT_NO_FATAL_FAILURE(Start());
    }

    // Note 69 for 2 s from frame 0, in blocks of 512.
    SNoteMeasure MeasureNote(double rate)
    {
        SNoteMeasure measure;
        const auto frames = static_cast<int64_t>(rate * 2.0);
        const std::vector<float> both =
            RenderAtFrames(*mProcessor.get(), frames, {512}, {0}, {frames - 1}, &measure.mFinite);
        const float* left = both.data();
        const uint32 latency = mProcessor->getLatencySamples();
        const double peak = Vantrel::TestSupport::Analysis::Peak(left, static_cast<size_t>(frames));
        int64_t first = 0;
        // The sound starts where it reaches a hundredth of its peak: a fresh
        // voice's hammer takes up to 8 ms to a tenth at the lowest rates.
        while (first < frames && std::fabs(left[first]) < 0.01 * peak)
        {
            ++first;
        }
        measure.mOnset = (static_cast<double>(first) - latency) / rate;
        // From 0.05 s after the latency: a power of two of at least 0.18 s
        // for the pitch, a fixed 0.4 s for the level.
        const auto from = static_cast<size_t>(latency + rate * 0.05);
        size_t n = 1024;
        while (n < static_cast<size_t>(rate * 0.18))
        {
            n *= 2;
        }
        EXPECT_LE(from + n, static_cast<size_t>(frames));
        const double top = std::min(900.0, 0.49 * rate);
        measure.mPitch = Vantrel::TestSupport::Analysis::Fundamental(left + from, n, rate, 300.0, top);
        measure.mLevel = LevelAt(left + from, static_cast<size_t>(rate * 0.4), rate, measure.mPitch);
        const auto tail = static_cast<size_t>(rate * 0.1);
        const double end = Vantrel::TestSupport::Analysis::Rms(left + frames - tail - 1, tail);
        measure.mEndLevel = 20.0 * std::log10(std::max(1e-12, end / std::max(peak, 1e-12)));
        return measure;
    }
};

// Every rate a host sets up, in the processor's range or not, is accepted,
// activated and processed; a held A4 plays at 440 Hz from the reported
// latency for its whole length, as loud as at 48 kHz. Outside the range
// the processor runs at an inner rate and the plug-in resamples.
TEST_F(SdkHostRates, EveryRatePlaysA4InTuneFromItsLatency)
{
    ASSERT_NO_FATAL_FAILURE(StartAt(kRate));
    const SNoteMeasure reference = MeasureNote(kRate);
    ASSERT_NEAR(reference.mPitch, 440.0, 0.5);
    ASSERT_NEAR(reference.mOnset, 0.0, 3e-3);
    const double referenceTail = mProcessor->getTailSamples() / kRate;
    for (const double rate : {22050.0, 32000.0, 44100.0, 88200.0, 96000.0, 192000.0, 384000.0, 1234.5678,
                              12345.678, 123456.78, 1234567.8, 8000.0, 352800.0})
    {
        SCOPED_TRACE(rate);
        ASSERT_NO_FATAL_FAILURE(StartAt(rate));
        const SNoteMeasure note = MeasureNote(rate);
        EXPECT_TRUE(note.mFinite);
        EXPECT_NEAR(note.mPitch, 440.0, 0.5);
        EXPECT_NEAR(note.mLevel, reference.mLevel, 1.0);
        // Within the processor's attack (3 ms) and two host frames of the
        // reported latency.
        EXPECT_NEAR(note.mOnset, 0.0, 3e-3 + 2.0 / rate);
        EXPECT_GT(note.mEndLevel, -60.0);
        // The tail lasts as long in seconds, counted in host frames.
        EXPECT_NEAR(mProcessor->getTailSamples() / rate, referenceTail, 0.05);
    }
}

// Outside the range the output does not depend on the host's block sizes:
// notes on frames of every phase of the factor land on the same inner
// frames whether blocks hold one frame or thousands.
TEST_F(SdkHostRates, BlockSizesGiveTheSameOutputOnTheInnerTimeline)
{
    for (const double rate : {384000.0, 1234567.8, 1234.5678})
    {
        SCOPED_TRACE(rate);
        ASSERT_NO_FATAL_FAILURE(StartAt(rate));
        // Whole processor blocks, as in StartAt.
        const auto whole = [](double count) { return static_cast<int64_t>(count) / 4032 * 4032 + 4032; };
        const int64_t frames = whole(rate * 0.04);
        std::vector<int64_t> on = {3, frames / 7 + 1, frames / 3 + 5};
        std::vector<int64_t> off = {frames / 2 + 2, frames / 2 + 3, frames / 2 + 4};
        // Above the range, a note on the last frame of a block of 37 whose
        // inner frame starts a processor block but is only reached by the
        // next host block: one inner frame early would be 32 early.
        const int64_t factor = rate > 192000.0 ? static_cast<int64_t>(std::ceil(rate / 192000.0)) : 1;
        for (int64_t end = 37; factor > 1 && end < frames / 2; end += 37)
        {
            const int64_t last = end - 1;
            if (last / factor == end / factor && (last / factor) % 32 == 0)
            {
                on.push_back(last);
                off.push_back(frames / 2 + 5);
                break;
            }
        }
        // Each render starts once the last one's tail has died away.
        const auto tailOut = [&] { RenderAtFrames(*mProcessor.get(), whole(rate * 0.6), {4096}, {}, {}); };
        tailOut();
        std::vector<float> first;
        for (const int block : {512, 1, 37, 4096})
        {
            SCOPED_TRACE(block);
            Stop();
            ASSERT_NO_FATAL_FAILURE(Start());
            const std::vector<float> out = RenderAtFrames(*mProcessor.get(), frames, {block}, on, off);
            tailOut();
            if (first.empty())
            {
                first = out;
                ASSERT_GT(Peak(out), 1e-3f);
                continue;
            }
            EXPECT_EQ(DifferingSamples(out, first), 0u);
        }
    }
}

// A learned controller's moves come back to the host at the host frames
// they were sent at (to the processor's frame grid above the range).
TEST_F(SdkHostRates, OutputPointsComeBackInHostFrames)
{
    const ParamID target = Id("Hammer Hardness");
    ParamID helper = 0;
    ASSERT_NO_FATAL_FAILURE(MappedParameter(74, helper));
    const std::vector<int32> offsets = {5, 300, 511};
    for (const double rate : {384000.0, 1234567.8, 1234.5678})
    {
        SCOPED_TRACE(rate);
        ASSERT_NO_FATAL_FAILURE(StartAt(rate));
        const int32 factor = rate > 192000.0 ? static_cast<int32>(std::ceil(rate / 192000.0)) : 1;
        Block block(kBlock);
        for (size_t i = 0; i < offsets.size(); ++i)
        {
            block.mChanges.Add(helper, offsets[i], 0.2 + 0.3 * static_cast<double>(i));
        }
        ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
        std::vector<int32> reported;
        for (int32 q = 0; q < block.mOutChanges.getParameterCount(); ++q)
        {
            IParamValueQueue* queue = block.mOutChanges.getParameterData(q);
            for (int32 p = 0; queue->getParameterId() == target && p < queue->getPointCount(); ++p)
            {
                int32 offset = -1;
                ParamValue value = 0.0;
                queue->getPoint(p, offset, value);
                reported.push_back(offset);
            }
        }
        ASSERT_EQ(reported.size(), offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i)
        {
            EXPECT_LE(reported[i], offsets[i]);
            EXPECT_GT(reported[i], offsets[i] - factor);
        }
    }
}

// From the first block after an activation, and after a reset, the
// resampled path allocates nothing on the audio thread, above the range and
// below it.
TEST_F(SdkHostRates, ResampledBlocksDoNotAllocate)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    for (const double rate : {384000.0, 8000.0})
    {
        SCOPED_TRACE(rate);
        ASSERT_NO_FATAL_FAILURE(StartAt(rate));
        for (int round = 0; round < 2; ++round)
        {
            Stop();
            ASSERT_NO_FATAL_FAILURE(Start());
            Block block(kBlock);
            Vantrel::TestSupport::AllocationCounter counter;
            for (int i = 0; i < 40; ++i)
            {
                block.mEvents.Clear();
                if (i % 8 == 0)
                {
                    block.mEvents.AddNoteOn(i % kBlock, 0, static_cast<int16>(60 + i % 12), 0.7f);
                }
                EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
            }
            EXPECT_EQ(counter.Count(), 0);
        }
    }
}

// Parameters with an item list are lists for the host, with their items'
// names both ways; continuous ones read in their units.
TEST_F(SdkHostFixture, ListParametersNameTheirItems)
{
    const struct
    {
        const char* mTitle;
        std::vector<std::string> mItems;
    } rows[] = {
        {"Tone Circuit Model", {"Tone Control", "Bass Boost"}},
        {"Chorus On/Off", {"Off", "On"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mTitle);
        const ParameterInfo& info = mInfos.at(row.mTitle);
        EXPECT_NE(info.flags & ParameterInfo::kIsList, 0);
        ASSERT_EQ(info.stepCount, static_cast<int32>(row.mItems.size()) - 1);
        for (size_t i = 0; i < row.mItems.size(); ++i)
        {
            const double value = static_cast<double>(i) / static_cast<double>(info.stepCount);
            String128 text{};
            ASSERT_EQ(mController->getParamStringByValue(info.id, value, text), kResultOk);
            EXPECT_EQ(Narrow(text), row.mItems[i]);
            ParamValue back = -1.0;
            ASSERT_EQ(mController->getParamValueByString(info.id, text, back), kResultOk);
            EXPECT_DOUBLE_EQ(back, value);
        }
    }
    // Continuous parameters read in their units, both ways.
    const struct
    {
        const char* mTitle;
        double mValue;
        const char* mText;
    } continuous[] = {
        {"Hammer Hardness", 0.9, "90 %"},
        {"Tuning", 0.5, "440 Hz"},
        {"1 kHz peak gain", 1.0, "+20.0 dB"},
    };
    for (const auto& row : continuous)
    {
        SCOPED_TRACE(row.mTitle);
        const ParamID id = mInfos.at(row.mTitle).id;
        String128 text{};
        ASSERT_EQ(mController->getParamStringByValue(id, row.mValue, text), kResultOk);
        EXPECT_EQ(Narrow(text), row.mText);
        ParamValue back = -1.0;
        ASSERT_EQ(mController->getParamValueByString(id, text, back), kResultOk);
        EXPECT_NEAR(back, row.mValue, 1e-6);
    }
    // A continuous parameter is no list, and the bypass stays a switch.
    EXPECT_EQ(mInfos.at("Tuning").flags & ParameterInfo::kIsList, 0);
    EXPECT_EQ(mInfos.at("Bypass").flags & ParameterInfo::kIsList, 0);
    EXPECT_EQ(mInfos.at("Bypass").stepCount, 1);
}

// Every field of every parameter the host lists, and the texts of a few
// values, one line each; UTF-16 beyond ASCII as \uXXXX.
std::string Escaped(const TChar* text)
{
    std::string escaped;
    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
    {
        if (text[i] >= 0x20 && text[i] < 0x7F && text[i] != '\\')
        {
            escaped += static_cast<char>(text[i]);
        }
        else
        {
            char code[8];
            std::snprintf(code, sizeof(code), "\\u%04X", static_cast<unsigned>(text[i]));
            escaped += code;
        }
    }
    return escaped;
}

std::string ParameterListing(IEditController& controller)
{
    std::ostringstream listing;
    listing << "count " << controller.getParameterCount() << '\n';
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        ParameterInfo info{};
        if (controller.getParameterInfo(i, info) != kResultOk)
        {
            listing << i << " refused\n";
            continue;
        }
        char numbers[160];
        std::snprintf(numbers, sizeof(numbers), "%d id %u steps %d default %.17g flags %d unit %d", i,
                      static_cast<unsigned>(info.id), info.stepCount, info.defaultNormalizedValue, info.flags,
                      info.unitId);
        listing << numbers << " title '" << Escaped(info.title) << "' short '" << Escaped(info.shortTitle)
                << "' units '" << Escaped(info.units) << "'";
        for (const double value : {info.defaultNormalizedValue, 0.0, 0.25, 0.5, 1.0})
        {
            String128 text{};
            const bool given = controller.getParamStringByValue(info.id, value, text) == kResultOk;
            listing << " | " << (given ? Escaped(text) : std::string("(none)"));
        }
        listing << '\n';
    }
    return listing.str();
}

// The host sees the same parameters in every instance: ids, titles, units,
// defaults, flags, step counts and value texts, as listed in the golden file.
TEST_F(SdkHostFixture, EveryInstanceListsTheSameParameters)
{
    void* obj = nullptr;
    ASSERT_EQ(mFactory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
    IPtr<IComponent> component = owned(static_cast<IComponent*>(obj));
    ASSERT_EQ(mFactory->createInstance(kControllerCid, IEditController::iid, &obj), kResultOk);
    IPtr<IEditController> controller = owned(static_cast<IEditController*>(obj));
    ASSERT_EQ(component->initialize(&mHost), kResultOk);
    ASSERT_EQ(controller->initialize(&mHost), kResultOk);
    IPtr<MemoryStream> state = owned(new MemoryStream);
    ASSERT_EQ(component->getState(state), kResultOk);
    state->seek(0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ(controller->setComponentState(state), kResultOk);

    const std::string first = ParameterListing(*mController);
    const std::string second = ParameterListing(*controller);
    controller->terminate();
    component->terminate();
    EXPECT_EQ(first, second);

    std::ifstream file(CORVANA_SDKHOST_TEST_DATA "/parameter-list.txt");
    std::stringstream golden;
    golden << file.rdbuf();
    if (first != golden.str())
    {
        const std::string written = std::string(::testing::TempDir()) + "parameter-list.txt";
        std::ofstream(written) << first;
        ADD_FAILURE() << "the parameter list differs from the golden file; this build's list is in "
                      << written;
    }
}

// A host that restores the component alone hears the restored state from
// the first block; its controller, restored a second of audio later (or
// never), changes nothing the component plays: neither the component's
// values nor an older controller chunk reach the processor.
TEST_F(SdkHostFixture, ComponentOnlyRestorePlaysAtOnceAndALateControllerChangesNothing)
{
    const ParamID tuning = Id("Tuning");
    const ParamID dynamics = Id("Dynamics");
    // The controller's own chunk holds other values than the component's.
    Edit({{tuning, 0.2}, {dynamics, 0.9}});
    IPtr<MemoryStream> older = ControllerState();
    Edit({{tuning, 0.65}, {dynamics, 0.3}});
    IPtr<MemoryStream> component = ComponentState();
    Edit({{tuning, 0.2}, {dynamics, 0.9}});

    const struct
    {
        const char* mLabel;
        bool mComponentChunk;
        bool mControllerChunk;
    } rows[] = {
        {"no controller restore", false, false},
        {"the component's state only", true, false},
        {"the component's state, then the older controller chunk", true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        Stop();
        component->seek(0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ(mComponent->setState(component), kResultOk);
        Start();
        const std::vector<float> restored = Render(40, true, 39);
        EXPECT_GT(Peak(std::vector<float>(restored.begin(), restored.begin() + kBlock)), 1e-3f)
            << "silent first block";
        EXPECT_NEAR(
            Vantrel::TestSupport::Analysis::Fundamental(restored.data() + 2048, 16384, kRate, 300.0, 700.0),
            452.0, 2.0);
        // The same passage once the restore's glides and tails have settled,
        // then a second of audio, the controller's late restore and the
        // passage again: the same samples.
        const int second = static_cast<int>(kRate) / kBlock + 1;
        Render(second, false);
        Stop();
        Start();
        const std::vector<float> reference = Render(40, true, 39);
        Render(second, false);
        mHandler.Clear();
        if (row.mComponentChunk)
        {
            component->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(mController->setComponentState(component), kResultOk);
        }
        if (row.mControllerChunk)
        {
            older->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(mController->setState(older), kResultOk);
        }
        EXPECT_EQ(mHandler.Count(ThreadRecordingHandler::eCall::kPerform), 0u);
        Render(4, false);
        Stop();
        Start();
        const std::vector<float> after = Render(40, true, 39);
        ASSERT_EQ(after.size(), reference.size());
        EXPECT_EQ(DifferingSamples(after, reference), 0u);
    }
}

// A MIDI-learned controller (CC 74 on Hammer Hardness in the factory set)
// moves the parameter for the host too: the component reports the move in
// the block that carried it, and the controller makes one gesture of it for
// the host on the host's thread, so the host's read-back agrees.
// Learned controller moves in a host that, once it has passed a block's
// reports on to the controller (on its own thread, late), never calls the
// plug-in again until its next block: the host hears each stop of the
// control as one gesture made inside its pass, and no older value, passed on
// late or returned late, sets back a newer one in the host or the component.
TEST_F(SdkHostFixture, LearnedMovesReachAHostThatNeverCallsAfterPassingOnTheBlock)
{
    const ParamID target = Id("Hammer Hardness");
    ParamID helper = 0;
    ASSERT_NO_FATAL_FAILURE(MappedParameter(74, helper));
    const auto cc = [](int value) { return static_cast<double>(value) / 127.0; };
    const auto stored = [&]
    {
        const auto values = RecordOf(ComponentState()).mParamValues;
        const auto found = values.find("Hammer Hardness");
        return found != values.end() ? static_cast<double>(found->second) : -1.0;
    };
    // Each block moves the control once; the host passes the reports of
    // the blocks before each pass on (the target's, then the helper's), and
    // returns the edits it heard in its next block, as hosts do.
    const struct
    {
        const char* mCase;
        std::vector<int> mMoves;
        std::vector<size_t> mPassAfter; // blocks played before each pass
        int mLast;
        int32 mFrames;
    } rows[] = {
        {"a knob turned 100, 90, 30 and stopped, passed on late", {100, 90, 30}, {3}, 30, kBlock},
        {"a button pressed and released, the release before the press comes back",
         {127, 0},
         {1, 2},
         0,
         kBlock},
        {"a fast sweep of 64 values passed on every few blocks", {}, {5, 17, 40, 63, 64}, 126, kBlock},
        {"the button while the host is stopped (blocks of no frames)", {127, 0}, {1, 2}, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mCase);
        std::vector<int> moves = row.mMoves;
        if (moves.empty())
        {
            for (int i = 0; i < 64; ++i)
            {
                moves.push_back(i * 2);
            }
        }
        Edit({{target, 0.5}});
        mHandler.Clear();
        std::vector<std::pair<ParamID, double>> reports;
        std::vector<std::pair<ParamID, double>> returned;
        size_t played = 0;
        for (const size_t until : row.mPassAfter)
        {
            for (; played < until; ++played)
            {
                Block block(row.mFrames);
                block.mChanges.Add(helper, 0, cc(moves[played]));
                for (const auto& [id, value] : returned)
                {
                    block.mChanges.Add(id, 0, value);
                }
                returned.clear();
                ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);
                // An edit returned after a newer move leaves the newer one.
                EXPECT_NEAR(stored(), cc(moves[played]), 1e-6) << "block " << played;
                for (int32 i = 0; i < block.mOutChanges.getParameterCount(); ++i)
                {
                    IParamValueQueue* queue = block.mOutChanges.getParameterData(i);
                    int32 offset = 0;
                    ParamValue value = -1.0;
                    for (int32 p = 0; p < queue->getPointCount(); ++p)
                    {
                        queue->getPoint(p, offset, value);
                        reports.emplace_back(queue->getParameterId(), value);
                    }
                }
                reports.emplace_back(helper, cc(moves[played]));
            }
            const size_t before = mHandler.Calls().size();
            for (const auto& [id, value] : reports)
            {
                EXPECT_EQ(mController->setParamNormalized(id, value), kResultOk);
            }
            reports.clear();
            const std::vector<ThreadRecordingHandler::SCall> calls = mHandler.Calls();
            for (size_t c = before; c < calls.size(); ++c)
            {
                if (calls[c].mCall == ThreadRecordingHandler::eCall::kPerform)
                {
                    returned.emplace_back(calls[c].mId, calls[c].mValue);
                }
            }
        }
        // The host's next block returns the last edits; nothing else comes.
        Block block(row.mFrames);
        for (const auto& [id, value] : returned)
        {
            block.mChanges.Add(id, 0, value);
        }
        ASSERT_EQ(mProcessor->process(block.Data()), kResultOk);

        std::vector<ThreadRecordingHandler::eCall> gesture;
        double heard = -1.0;
        int begun = 0;
        for (const ThreadRecordingHandler::SCall& call : mHandler.Calls())
        {
            if (call.mCall == ThreadRecordingHandler::eCall::kRestart)
            {
                continue;
            }
            EXPECT_EQ(call.mId, target);
            EXPECT_EQ(call.mThread, std::this_thread::get_id());
            gesture.push_back(call.mCall);
            begun += call.mCall == ThreadRecordingHandler::eCall::kBegin ? 1 : 0;
            begun -= call.mCall == ThreadRecordingHandler::eCall::kEnd ? 1 : 0;
            EXPECT_GE(begun, 0);
            if (call.mCall == ThreadRecordingHandler::eCall::kPerform)
            {
                EXPECT_EQ(gesture.size() % 3, 2u) << "an edit outside a gesture";
                heard = call.mValue;
            }
        }
        EXPECT_EQ(begun, 0) << "a gesture left open";
        EXPECT_FALSE(gesture.empty());
        EXPECT_NEAR(heard, cc(row.mLast), 1e-6) << "the host's last edit";
        EXPECT_NEAR(mController->getParamNormalized(target), cc(row.mLast), 1e-6);
        EXPECT_NEAR(stored(), cc(row.mLast), 1e-6) << "the component's own value";
    }
}

// A keyboard's bank select (controller 0, and its LSB 32) reaches the
// component through the host's MIDI mapping, on any channel, at any value,
// in blocks that play and in a block of no frames. It chooses sounds: on the
// init preset and on every factory preset the component's values stay as
// they were, and it plays the same samples as a second component given the
// same blocks without it.
TEST_F(SdkHostFixture, BankSelectLeavesEveryPresetsSoundAsItWas)
{
    using Vantrel::JuceVantrelLib::PresetData;
    FUnknownPtr<IMidiMapping> mapping(mController);
    ASSERT_TRUE(mapping);
    std::vector<ParamID> bankSelect;
    for (int16 channel = 0; channel < 16; ++channel)
    {
        for (const CtrlNumber controller : {kCtrlBankSelectMSB, kCtrlBankSelectLSB})
        {
            ParamID helper = 0;
            ASSERT_EQ(mapping->getMidiControllerAssignment(0, channel, controller, helper), kResultOk);
            bankSelect.push_back(helper);
        }
    }
    // The shipped presets, the init preset among them.
    const std::filesystem::path factory =
        std::filesystem::path(CORVANA_BUNDLE_BINARY).parent_path().parent_path() /
        "Resources/presets/Corvana/Factory";
    std::map<std::string, PresetData> presets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(factory))
    {
        PresetData preset;
        if (entry.is_regular_file() &&
            Vantrel::JuceVantrelLib::ReadPresetFile(entry.path().string(), preset, false, true))
        {
            presets[std::filesystem::relative(entry.path(), factory).string()] = preset;
        }
    }
    ASSERT_EQ(presets.count("Factory/Init"), 1u) << factory;
    ASSERT_GT(presets.size(), 10u);

    // Two components made together and given the same blocks from their
    // set-up on, so that their modulation effects run in step; the second
    // one also hears the bank select.
    struct SInstance
    {
        IPtr<IComponent> mComponent;
        FUnknownPtr<IAudioProcessor> mProcessor;
        ~SInstance()
        {
            if (mProcessor)
            {
                mProcessor->setProcessing(false);
                mComponent->setActive(false);
                mComponent->terminate();
            }
        }
    };
    SInstance pair[2];
    for (SInstance& instance : pair)
    {
        void* obj = nullptr;
        ASSERT_EQ(mFactory->createInstance(kProcessorCid, IComponent::iid, &obj), kResultOk);
        instance.mComponent = owned(static_cast<IComponent*>(obj));
        ASSERT_EQ(instance.mComponent->initialize(&mHost), kResultOk);
        instance.mProcessor = FUnknownPtr<IAudioProcessor>(instance.mComponent);
        ProcessSetup setup{kRealtime, kSample32, 4096, kRate};
        ASSERT_EQ(instance.mProcessor->setupProcessing(setup), kResultOk);
    }
    const auto read = [](IComponent& component)
    {
        IPtr<MemoryStream> stream = owned(new MemoryStream);
        EXPECT_EQ(component.getState(stream), kResultOk);
        PresetData record;
        std::istringstream text(std::string(stream->getData(), static_cast<size_t>(stream->getSize())));
        Vantrel::JuceVantrelLib::ReadPresetArchive(record, text);
        return record;
    };
    const double values[] = {0.0, 0.5, 1.0, 64.0 / 127.0, 1.0 / 127.0};
    // One block to each component, the bank select added for the second;
    // the number of samples that differ.
    Block plain(kBlock);
    Block selecting(kBlock);
    int round = 0;
    // A chord pressed (1) or released (2) at the block's start, or neither (0).
    const auto play = [&](int32 frames, int chord)
    {
        plain.Resize(frames);
        selecting.Resize(frames);
        for (Block* block : {&plain, &selecting})
        {
            block->mEvents.Clear();
            block->mChanges.Clear();
            for (const int16 pitch : {57, 64, 69})
            {
                if (chord == 1)
                {
                    block->mEvents.AddNoteOn(0, 0, pitch, 0.8f);
                }
                else if (chord == 2)
                {
                    block->mEvents.AddNoteOff(0, 0, pitch);
                }
            }
            block->Mark(0.0f);
        }
        for (size_t i = 0; i < bankSelect.size(); ++i)
        {
            for (int32 point = 0; point < 2; ++point)
            {
                selecting.mChanges.Add(bankSelect[i], point * frames / 2,
                                       values[(i + static_cast<size_t>(round + point)) % 5]);
            }
        }
        ++round;
        EXPECT_EQ(pair[0].mProcessor->process(plain.Data()), kResultOk);
        EXPECT_EQ(pair[1].mProcessor->process(selecting.Data()), kResultOk);
        EXPECT_TRUE(selecting.AllFinite());
        size_t differing = 0;
        for (int channel = 0; channel < 2; ++channel)
        {
            for (size_t i = 0; i < static_cast<size_t>(frames); ++i)
            {
                differing += plain.Channel(channel)[i] != selecting.Channel(channel)[i] ? 1 : 0;
            }
        }
        return differing;
    };
    // Their set-up finishes on workers of their own.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (SInstance& instance : pair)
    {
        ASSERT_EQ(instance.mComponent->setActive(true), kResultOk);
        ASSERT_EQ(instance.mProcessor->setProcessing(true), kResultOk);
    }

    const PresetData current = read(*pair[0].mComponent);
    for (const auto& [name, preset] : presets)
    {
        SCOPED_TRACE(name);
        PresetData state = current;
        for (const auto& [key, value] : preset.mParamValues)
        {
            state.mParamValues[key] = value;
        }
        for (const auto& [key, bytes] : preset.mStringParams)
        {
            state.mStringParams[key] = bytes;
        }
        std::ostringstream archive;
        Vantrel::JuceVantrelLib::WritePresetArchive(archive, state);
        const std::string bytes = archive.str();
        for (SInstance& instance : pair)
        {
            IPtr<MemoryStream> stream = owned(new MemoryStream);
            stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), nullptr);
            stream->seek(0, IBStream::kIBSeekSet, nullptr);
            ASSERT_EQ(instance.mComponent->setState(stream), kResultOk);
        }
        const std::map<std::string, float> restored = read(*pair[1].mComponent).mParamValues;
        size_t differing = play(0, 0);
        float peak = 0.0f;
        for (int i = 0; i < 60; ++i)
        {
            differing += play(kBlock, i == 0 ? 1 : (i == 40 ? 2 : 0));
            peak = std::max(peak, plain.Peak());
        }
        EXPECT_GT(peak, 1e-3f);
        EXPECT_EQ(differing, 0u);
        for (const auto& [key, value] : read(*pair[1].mComponent).mParamValues)
        {
            const auto held = restored.find(key);
            EXPECT_TRUE(held != restored.end() && held->second == value) << key << " became " << value;
        }
    }
}

// A project restored right after the load, before the editor ever opened: the
// restored chain of effects (parameters the host does not see, carried in the
// state) is what the controller and the component save, the component plays
// the same, and it still holds once the editor is built (under a display) and
// after it is closed.
TEST_F(SdkHostFixture, RestoreBeforeTheEditorFirstOpensHoldsThroughItsFirstBuild)
{
    using Vantrel::JuceVantrelLib::PresetData;
    const std::vector<std::string> slots = {"FX in slot 2", "FX in slot 3", "FX in slot 4", "FX in slot 5"};
    // The defaults are items 1, 2, 3 and 5 of six: a chain of other items.
    const std::vector<float> chain = {0.8F, 0.0F, 1.0F, 0.4F};
    PresetData record = RecordOf(ComponentState());
    for (size_t i = 0; i < slots.size(); ++i)
    {
        ASSERT_EQ(record.mParamValues.count(slots[i]), 1u) << slots[i];
        ASSERT_NE(record.mParamValues[slots[i]], chain[i]) << slots[i];
        record.mParamValues[slots[i]] = chain[i];
    }
    const std::string bytes = ArchiveOf(record);

    Stop();
    ASSERT_EQ(mComponent->setState(StateOf(bytes)), kResultOk);
    Start();
    ASSERT_EQ(mController->setComponentState(StateOf(bytes)), kResultOk);
    ASSERT_EQ(mController->setState(StateOf(bytes)), kResultOk);
    // Each passage after the glides and tails before it have settled.
    const int settle = 2 * static_cast<int>(kRate) / kBlock;
    Render(settle, false);
    Stop();
    Start();
    const std::vector<float> reference = Render(40, true, 39);

    const auto expectChain = [&](const char* when)
    {
        SCOPED_TRACE(when);
        Render(4, false);
        const PresetData component = RecordOf(ComponentState());
        const PresetData controller = RecordOf(ControllerState());
        for (size_t i = 0; i < slots.size(); ++i)
        {
            const auto held = component.mParamValues.find(slots[i]);
            ASSERT_NE(held, component.mParamValues.end()) << slots[i];
            EXPECT_NEAR(held->second, chain[i], 1e-6) << "component, " << slots[i];
            const auto shown = controller.mParamValues.find(slots[i]);
            ASSERT_NE(shown, controller.mParamValues.end()) << slots[i];
            EXPECT_NEAR(shown->second, chain[i], 1e-6) << "controller, " << slots[i];
        }
        Render(settle, false);
        Stop();
        Start();
        const std::vector<float> played = Render(40, true, 39);
        ASSERT_EQ(played.size(), reference.size());
        EXPECT_EQ(DifferingSamples(played, reference), 0u);
    };
    expectChain("restored, no editor yet");

    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
    {
        return;
    }
    IPtr<IPlugView> view = owned(mController->createView(ViewType::kEditor));
    ASSERT_TRUE(view);
    expectChain("the editor built");
    view = nullptr;
    expectChain("the editor closed");
}

// A host's reset in the middle of an effect's tail, as hosts reset before a
// bounce: deactivated and activated again, or processing stopped and started.
// Each effect alone at a long, high-feedback setting and all of them
// together: a note, the reset 1.4 s later, then silence and the same note.
// What follows the reset is, bit for bit, what follows a reset after nothing
// but silence; the passes after a reset are bounces (offline), the one before
// the first kind a live take. The guitar amplifier stays powered through a
// reset: its rows start from an amplifier settled by 10 s of silence, and
// what follows agrees within -90 dBFS (its circuit lets go of the note on
// silence, which leaves its last bits as they fall).
TEST_F(SdkHostFixture, AResetMidTailLeavesNothingOfWhatPlayedBefore)
{
    using Vantrel::JuceVantrelLib::PresetData;
    using SSettings = std::vector<std::pair<const char*, float>>;
    const SSettings none;
    const SSettings delay = {
        {"Delay On/Off", 1.0F}, {"Delay Time", 1.0F}, {"Delay Feedback", 0.8F}, {"Delay Mix", 0.5F}};
    const SSettings chorus = {{"Chorus On/Off", 1.0F},
                              {"Chorus Rate", 0.3F},
                              {"Chorus Amount", 1.0F},
                              {"Chorus Delay", 1.0F},
                              {"Chorus Mix", 1.0F}};
    // The flanger has no slot by default: it takes the first chain slot.
    const SSettings flanger = {{"FX in slot 2", 0.0F},  {"Flanger On/Off", 1.0F}, {"Flanger Res", 1.0F},
                               {"Flanger Depth", 1.0F}, {"Flanger Rate", 0.3F},   {"Flanger Delay", 1.0F}};
    const SSettings phaser = {
        {"Phaser On/Off", 1.0F}, {"Phaser Feedback", 0.99F}, {"Phaser Depth", 1.0F}, {"Phaser Rate", 0.3F}};
    // At Bass, Mid and Trebble 0 the amplifier passes nothing of the note.
    const SSettings amplifier = {
        {"Guitar Amp On", 1.0F},     {"Guitar Amp Volume", 0.5F}, {"Guitar Amp Master Volume", 0.5F},
        {"Guitar Amp Reverb", 1.0F}, {"Guitar Amp Speed", 0.5F},  {"Guitar Amp Intensity", 1.0F},
        {"Guitar Amp Bass", 0.5F},   {"Guitar Amp Mid", 0.5F},    {"Guitar Amp Trebble", 0.5F}};
    // Flanger, phaser, chorus and delay in the four chain slots.
    SSettings all = {{"FX in slot 3", 0.2F}, {"FX in slot 4", 0.4F}, {"FX in slot 5", 0.6F}};
    for (const SSettings* part : {&delay, &chorus, &flanger, &phaser, &amplifier})
    {
        all.insert(all.end(), part->begin(), part->end());
    }
    const struct
    {
        const char* mLabel;
        const SSettings& mSettings;
    } rows[] = {{"everything off", none}, {"delay", delay},   {"chorus", chorus},
                {"flanger", flanger},     {"phaser", phaser}, {"amplifier", amplifier},
                {"all together", all}};

    const auto restore = [this](const PresetData& record)
    {
        const std::string bytes = ArchiveOf(record);
        Stop();
        ASSERT_EQ(mComponent->setState(StateOf(bytes)), kResultOk);
        Start();
        ASSERT_EQ(mController->setComponentState(StateOf(bytes)), kResultOk);
    };
    // Silence, then A4 held for 0.4 s, as a bounce of the range renders it.
    constexpr int kNoteBlock = 47;
    constexpr int kPassBlocks = 120;
    // Allocations on the audio thread in the last pass.
    int64_t allocations = 0;
    const bool counting = Vantrel::TestSupport::AllocationCounter::IsSupported();
    const auto pass = [&](int blocks, int noteBlock, ProcessModes mode)
    {
        allocations = 0;
        std::vector<float> left;
        Block block(kBlock);
        for (int i = 0; i < blocks; ++i)
        {
            block.mEvents.Clear();
            if (i == noteBlock)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            if (i == noteBlock + 40)
            {
                block.mEvents.AddNoteOff(0, 0, 69);
            }
            block.Mark(0.0f);
            ProcessData& data = block.Data();
            data.processMode = mode;
            {
                Vantrel::TestSupport::AllocationCounter counter;
                EXPECT_EQ(mProcessor->process(data), kResultOk);
                allocations += counter.Count();
            }
            left.insert(left.end(), block.Channel(0).begin(), block.Channel(0).end());
        }
        return left;
    };
    const PresetData defaults = RecordOf(ComponentState());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        PresetData record = defaults;
        for (const auto& [name, value] : row.mSettings)
        {
            ASSERT_EQ(record.mParamValues.count(name), 1u) << name;
            record.mParamValues[name] = value;
        }
        ASSERT_NO_FATAL_FAILURE(restore(record));
        const bool withAmplifier = &row.mSettings == &amplifier || &row.mSettings == &all;
        if (withAmplifier)
            pass(940, -1, kOffline);
        const PresetData settled = RecordOf(ComponentState());
        for (const bool deactivate : {true, false})
        {
            SCOPED_TRACE(deactivate ? "deactivated and activated" : "processing stopped and started");
            const auto reset = [&]
            {
                if (deactivate)
                {
                    Stop();
                    Start();
                }
                else
                {
                    ASSERT_EQ(mProcessor->setProcessing(false), kResultOk);
                    ASSERT_EQ(mProcessor->setProcessing(true), kResultOk);
                }
            };
            pass(20, -1, kOffline);
            reset();
            const std::vector<float> reference = pass(kPassBlocks, kNoteBlock, kOffline);
            ASSERT_GT(Peak(reference), 1e-3f);
            const std::vector<float> before = pass(131, 0, deactivate ? kRealtime : kOffline);
            reset();
            const std::vector<float> after = pass(kPassBlocks, kNoteBlock, kOffline);
            if (counting)
            {
                EXPECT_EQ(allocations, 0) << "allocations on the audio thread after the reset";
            }
            ASSERT_EQ(after.size(), reference.size());
            size_t differing = 0;
            size_t first = after.size();
            float largest = 0.0f;
            for (size_t i = 0; i < after.size(); ++i)
            {
                if (after[i] != reference[i])
                {
                    first = std::min(first, i);
                    largest = std::max(largest, std::fabs(after[i] - reference[i]));
                    ++differing;
                }
            }
            const std::vector<float> lead(after.begin(), after.begin() + kNoteBlock * kBlock);
            if (withAmplifier)
                EXPECT_LT(largest, kMinus90dB)
                    << differing << " differ, the first at frame " << first << ", before its note at "
                    << 20.0 * std::log10(Peak(lead) + 1e-30) << " dBFS";
            else
                EXPECT_EQ(differing, 0u) << "first at frame " << first << ", largest difference " << largest
                                         << ", before its note at " << 20.0 * std::log10(Peak(lead) + 1e-30)
                                         << " dBFS, the pass before the reset at " << Peak(before);
        }
        // Only sound goes: the settings are those restored.
        EXPECT_EQ(RecordOf(ComponentState()).mParamValues, settled.mParamValues);
    }
}
