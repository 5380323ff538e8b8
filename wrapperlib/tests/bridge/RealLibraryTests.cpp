// The real processor library, found through the product's content
// description and driven through the whole bridge with a fake audio component.
#include "RealLibraryFixture.h"

#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"
#include "wrapperlib/VantrelProcessor/PlugInsMixer.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include "platform/vst3host/HostProcessData.h"

#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

using namespace BridgeTest;
using namespace Steinberg;
using namespace Steinberg::Vst;
using Vantrel::HostSide::EventList;

namespace
{

// One second of audio at 48 kHz, with the note a quarter of the way in. The pitch test's start
// frame and lag range are chosen for these values, so they have to change together.
constexpr float kRate = 48000.0f;
constexpr int32 kNoteFrame = 12000;
constexpr int32 kFrames = 48000;

// Owns one complete bridge around a fake owner. A test checks mLoaded, then Start(), and only then
// renders: until Start() has run, the mixer has been given neither the manager nor the data
// manager.
struct RealBridge
{
    RealBridge()
    {
        mLoaded = LoadCorvanaContent(&mLoadLog);
        if (!mLoaded)
        {
            // The defaults need the loaded description, so a failed load stops here; the test
            // reports it through mLoadLog.
            return;
        }
        ApplyRenderDefaults(owner, CORVANA_DEFAULT_PARAMETERS);
        UseResourcesFolder(std::filesystem::path(CORVANA_PROCESSOR_FILE).parent_path().string());
    }
    ~RealBridge()
    {
        // The data manager goes before the plug-in manager, and both go while the owner they were
        // given by pointer still exists. Member order alone would destroy the mixer between them.
        pdm.reset();
        manager.reset();
    }

    // Builds the chain in dependency order: the plug-ins are loaded first, then the data manager
    // is set up on the same owner, then the mixer receives plain pointers to both. Processing is
    // switched on last, once everything is connected. A failed load returns before the data
    // manager exists.
    bool Start()
    {
        manager = std::make_unique<PlugInsManager>();
        if (!manager->Init(&owner) || !manager->LoadPlugIns())
        {
            return false;
        }
        pdm = std::make_unique<ProcessDataManager>();
        pdm->stopTimer();
        pdm->SetUp(&owner);
        mixer.SetPlugInsManager(manager.get());
        mixer.SetProcessDataManager(pdm.get());
        mixer.SetSampleRate(kRate);
        pdm->SetProcessingActive(true);
        return true;
    }

    // A held A4 from frame 0, rendered in host blocks of the given size.
    std::vector<float> RenderA4(int32 hostBlock, std::vector<float>* right = nullptr)
    {
        std::vector<float> out;
        EventList events;
        // The block size must be positive or the loop never ends. The last block is shortened to
        // fit: with 512 frames, 93 full blocks reach frame 47616 and the last has 384.
        for (int32 done = 0; done < kFrames; done += hostBlock)
        {
            const int32 frames = std::min(hostBlock, kFrames - done);
            std::vector<float> left(static_cast<size_t>(frames), 0.0f);
            std::vector<float> r(static_cast<size_t>(frames), 0.0f);
            Sample32* channels[2] = {left.data(), r.data()};
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            bus.channelBuffers32 = channels;
            ProcessData data{};
            data.numSamples = frames;
            data.numOutputs = 1;
            data.outputs = &bus;
            // The list outlives the loop pass, so without this the note would be sent again in
            // every later block.
            events.Clear();
            // The processor settles for a quarter second before the note.
            if (done <= kNoteFrame && kNoteFrame < done + frames)
            {
                // The event offset counts from the start of its block: with 512 frames the note
                // falls in the block starting at 11776, at offset 224. No note-off follows, so it
                // is held to the end.
                events.AddNoteOn(kNoteFrame - done, 0, 69, 0.8f);
            }
            data.inputEvents = &events;
            EXPECT_TRUE(mixer.Process(data));
            out.insert(out.end(), left.begin(), left.end());
            if (right)
            {
                right->insert(right->end(), r.begin(), r.end());
            }
        }
        return out;
    }

    bool mLoaded = false;
    std::string mLoadLog;
    FakeOwner owner;
    std::unique_ptr<PlugInsManager> manager;
    PlugInsMixer mixer;
    std::unique_ptr<ProcessDataManager> pdm;
};

// Period in samples of the strongest autocorrelation peak between two lags.
double EstimatePeriod(const std::vector<float>& signal, size_t start, size_t length, int minLag, int maxLag)
{
    // One extra lag on each side gives every candidate peak two neighbours. That needs minLag of
    // at least 1 and a signal longer than start + length + maxLag samples.
    std::vector<double> scores(static_cast<size_t>(maxLag + 2), 0.0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + length; ++i)
        {
            sum += static_cast<double>(signal[i]) * signal[i + static_cast<size_t>(lag)];
        }
        scores[static_cast<size_t>(lag)] = sum;
    }
    int best = minLag;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        // The strict comparison keeps the shorter lag when two scores are equal.
        if (scores[static_cast<size_t>(lag)] > scores[static_cast<size_t>(best)])
        {
            best = lag;
        }
    }
    const double a = scores[static_cast<size_t>(best - 1)];
    const double b = scores[static_cast<size_t>(best)];
    const double c = scores[static_cast<size_t>(best + 1)];
    // A parabola through the peak and its neighbours gives a fraction of a sample: scores 6, 10, 8
    // give 0.5 * (6 - 8) / (6 - 20 + 8), about +0.17, towards the higher neighbour. Three scores
    // in a line have no vertex, so the whole lag is kept.
    const double denominator = a - 2.0 * b + c;
    return best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0);
}

} // namespace

TEST(RealProcessorLibraryTest, LoadsThroughTheContentDescriptionAndPlaysA4)
{
    RealBridge bridge;
    ASSERT_TRUE(bridge.mLoaded) << bridge.mLoadLog;
    // Created before Start() so that it catches the messages of the loading.
    LogLines log;
    ASSERT_TRUE(bridge.Start()) << log.All();
    EXPECT_TRUE(log.Contains("[XML] Binding between vst3 and engine parameters OK"));
    SetBridgeLogLevel("warning");

    std::vector<float> right;
    ClearAudioEvents();
    const std::vector<float> left = bridge.RenderA4(512, &right);
    EXPECT_EQ(PeekAudioEventCount(eAudioEvent::kProcessException), 0u);
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_EQ(left[static_cast<size_t>(i)], 0.0f);
        ASSERT_EQ(right[static_cast<size_t>(i)], 0.0f);
    }
    double energyLeft = 0.0;
    double energyRight = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Checked before the energy sums, which a single NaN or infinity would spoil.
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
        ASSERT_NE(std::fpclassify(left[i]), FP_SUBNORMAL) << i;
        ASSERT_NE(std::fpclassify(right[i]), FP_SUBNORMAL) << i;
        energyLeft += static_cast<double>(left[i]) * left[i];
        energyRight += static_cast<double>(right[i]) * right[i];
    }
    EXPECT_GT(std::sqrt(energyLeft / left.size()), 1e-3);
    EXPECT_GT(std::sqrt(energyRight / right.size()), 1e-3);
    // Measures 400 ms starting 100 ms after the note. Lags 80 to 140 cover 600 Hz down to about
    // 343 Hz, which leaves out the octaves of A4; its own period is about 109.09 samples. The 4.4
    // Hz tolerance is one percent.
    const double period = EstimatePeriod(left, kNoteFrame + 4800, 19200, 80, 140);
    EXPECT_NEAR(kRate / period, 440.0, 4.4);
}

TEST(RealProcessorLibraryTest, AudioIsIndependentOfTheHostBlockSize)
{
    std::vector<float> reference;
    for (int32 size : {512, 37, 4096, 8192})
    {
        SCOPED_TRACE(size);
        // A new bridge for each size, so that no voice or buffered audio of the last run carries
        // over. The first size, 512, becomes the reference for the others.
        RealBridge bridge;
        ASSERT_TRUE(bridge.mLoaded) << bridge.mLoadLog;
        ASSERT_TRUE(bridge.Start());
        const std::vector<float> out = bridge.RenderA4(size);
        if (reference.empty())
        {
            reference = out;
            continue;
        }
        ASSERT_EQ(out.size(), reference.size());
        float worst = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
        {
            worst = std::max(worst, std::fabs(out[i] - reference[i]));
        }
        EXPECT_LE(worst, 1e-6f);
    }
}

TEST(RealProcessorLibraryTest, SteadyStateAllocatesNothing)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        GTEST_SKIP() << "allocation counting is not available in this tree";
    }
    RealBridge bridge;
    ASSERT_TRUE(bridge.mLoaded) << bridge.mLoadLog;
    ASSERT_TRUE(bridge.Start());
    SetBridgeLogLevel("warning");
    // A full second of rendering first, so that anything allocated on first use is not counted.
    bridge.RenderA4(512);
    std::vector<float> left(512, 0.0f);
    std::vector<float> right(512, 0.0f);
    Sample32* channels[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    ProcessData data{};
    data.numSamples = 512;
    data.numOutputs = 1;
    data.outputs = &bus;
    EventList events;
    data.inputEvents = &events;
    for (int i = 0; i < 8; ++i)
    {
        events.Clear();
        // The note is added outside the counted expression, so only Process() is measured. Eight
        // different keys, 60 to 67, start without a release, on top of the A4 still held.
        events.AddNoteOn(10, 0, static_cast<int16>(60 + i), 0.7f);
        CORVANA_EXPECT_NO_ALLOCATION(bridge.mixer.Process(data));
    }
}
