// Timing through the plug-in (part of the plug-in mode tests' program): the
// render tool's plug-in mode gives the same samples at any host block size,
// pedal included, and the very first block after set-up already plays its
// notes, offline and in real time.

#include "HostedBundle.h"
#include "RenderTestSupport.h"

#include "audioanalysis/AudioAnalysis.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Vantrel::Render::ToolRun::ReadWav;
using Vantrel::Render::ToolRun::Shell;
using Vantrel::Render::ToolRun::SWav;
using Vantrel::TestSupport::Analysis::Peak;

class PluginRender : public ::testing::Test
{
protected:
    // The tool's plug-in writes its preferences: not into the real user's.
    static void SetUpTestSuite() { Vantrel::TestSupport::UsePrivateUserFolders(); }

    // The demo through the tool; the plug-in mode unless told otherwise.
    SWav RenderDemo(const std::string& arguments)
    {
        const std::string path = mTemp / ("out" + std::to_string(mCount++) + ".wav");
        const auto run = Shell("cd '" + mTemp.Path() + "' && '" + CORVANA_RENDER_PROGRAM +
                               "' --no-progress --format float " + arguments + " -o '" + path + "' '" +
                               CORVANA_DEMO_MIDI + "'");
        EXPECT_EQ(run.mExit, 0) << run.mOutput;
        SWav wav;
        EXPECT_TRUE(ReadWav(path, wav)) << run.mOutput;
        return wav;
    }

    Vantrel::TestSupport::TempFolder mTemp;
    int mCount = 0;
};

using Vantrel::TestSupport::Hosting::MaxDifference;

} // namespace

// The demo's chords, note-offs and pedal changes share frames; the pedal
// reaches the plug-in through its MIDI mapping as a parameter change. Every
// host block size gives the same samples and the same length, 100 frames
// being no multiple of the processor's 32.
TEST_F(PluginRender, DemoIsSampleIdenticalAtAnyHostBlockSize)
{
    const SWav reference = RenderDemo("--plugin '" + std::string(CORVANA_BUNDLE_DIR) + "' --block 4096");
    ASSERT_GT(reference.mLeft.size(), 48000u * 30);
    EXPECT_GT(Peak(reference.mLeft.data(), reference.mLeft.size()), 0.05);
    for (int block : {64, 100})
    {
        SCOPED_TRACE(block);
        const SWav other = RenderDemo("--block " + std::to_string(block));
        EXPECT_EQ(other.mLeft.size(), reference.mLeft.size());
        EXPECT_EQ(MaxDifference(other, reference), 0.0f);
    }
}

// The direct mode turns the pedal into the processor's parameter at its
// frame; the plug-in mode must hear it at the same frame.
TEST_F(PluginRender, DemoWithItsPedalMatchesTheDirectMode)
{
    const SWav plugin = RenderDemo("--block 512");
    const SWav direct = RenderDemo("--direct --processor '" + std::string(CORVANA_PROCESSOR_LIBRARY) + "'");
    ASSERT_FALSE(plugin.mLeft.empty());
    ASSERT_FALSE(direct.mLeft.empty());
    const size_t n = std::min(plugin.mLeft.size(), direct.mLeft.size());
    double signal = 0.0;
    double residual = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        signal += double(direct.mLeft[i]) * direct.mLeft[i] + double(direct.mRight[i]) * direct.mRight[i];
        const double l = double(direct.mLeft[i]) - plugin.mLeft[i];
        const double r = double(direct.mRight[i]) - plugin.mRight[i];
        residual += l * l + r * r;
    }
    EXPECT_LT(10.0 * std::log10(std::max(residual, 1e-30) / signal), -40.0);
}

namespace
{

class FirstBlock : public Vantrel::TestSupport::Hosting::HostedBundle<::testing::TestWithParam<bool>>
{
};

} // namespace

// A note-on at offset 0 of the very first block after set-up sounds after
// the reported latency, in the same block: set-up leaves no gate closed and
// the processor's set-up values are in place for that block's notes.
TEST_P(FirstBlock, NoteOnAtTheFirstFrameSoundsAfterTheLatency)
{
    constexpr int kBlock = 256;
    auto plugin = CreatePlugin(48000.0, kBlock, GetParam());
    ASSERT_NE(plugin, nullptr);
    const int latency = plugin->getLatencySamples();
    ASSERT_LT(latency, kBlock);

    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
    buffer.clear();
    plugin->processBlock(buffer, midi);
    EXPECT_EQ(Peak(buffer.getReadPointer(0), size_t(latency)), 0.0);
    const double first = Peak(buffer.getReadPointer(0) + latency, size_t(kBlock - latency));
    EXPECT_GT(first, 1e-3);
    // And it goes on sounding.
    midi.clear();
    buffer.clear();
    plugin->processBlock(buffer, midi);
    EXPECT_GT(Peak(buffer.getReadPointer(0), kBlock), 1e-3);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(OfflineAndRealTime, FirstBlock, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Offline" : "RealTime"; });
