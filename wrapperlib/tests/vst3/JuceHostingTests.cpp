// The built bundle loaded by JUCE's own VST 3 hosting classes, a host
// implementation we did not write.

#include "HostedBundle.h"

#include "audioanalysis/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

using Vantrel::TestSupport::Analysis::CheckClean;
using Vantrel::TestSupport::Analysis::Fundamental;
using Vantrel::TestSupport::Analysis::Peak;

constexpr double kRate = 48000.0;
constexpr int kLatency = 32;
// Notes start after a short pre-roll, as the render tool's do: the processor's
// levels glide from their starting values to the set ones after set-up.
constexpr int kNoteStart = 4800;

using SNote = Vantrel::TestSupport::Hosting::SEvent;
using SRender = Vantrel::TestSupport::Hosting::SStereo;

class JuceHosting : public Vantrel::TestSupport::Hosting::HostedBundle<>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> Create(int blockSize, bool offline)
    {
        return CreatePlugin(kRate, blockSize, offline);
    }

    // Runs the bundle's message thread long enough for the state handshake
    // to complete, or for its (shortened) release.
    static std::vector<SNote> A4(int at = kNoteStart)
    {
        return {{at, juce::MidiMessage::noteOn(1, 69, 0.8f)},
                {at + static_cast<int>(kRate * 0.7), juce::MidiMessage::noteOff(1, 69)}};
    }

    static float MaxDifference(const SRender& a, const SRender& b)
    {
        EXPECT_EQ(a.mLeft.size(), b.mLeft.size());
        return Vantrel::TestSupport::Hosting::MaxDifference(a, b);
    }
};

} // namespace

TEST_F(JuceHosting, FindsOneInstrumentNamedCorvana)
{
    auto types = FindTypes();
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types[0]->name, "Corvana");
    EXPECT_EQ(types[0]->manufacturerName, "Vantrel");
    EXPECT_EQ(types[0]->pluginFormatName, "VST3");
    EXPECT_TRUE(types[0]->isInstrument);
    EXPECT_EQ(types[0]->version, "1.2.0.1500");
}

TEST_F(JuceHosting, AFourSoundsAtItsPitchAfterTheReportedLatency)
{
    auto plugin = Create(512, true);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ(plugin->getLatencySamples(), kLatency);
    const int at = kNoteStart + 100;
    const SRender out = Render(*plugin, 512, static_cast<int>(kRate), A4(at));
    const size_t from = static_cast<size_t>(at) + static_cast<size_t>(kRate * 0.05);
    // Before the note and its latency only the amplifier's floor comes out.
    // The kernel starts a note at the 32-frame block it falls in.
    const int blockStart = at / 32 * 32;
    EXPECT_LT(Peak(out.mLeft.data(), static_cast<size_t>(blockStart + kLatency)),
              0.05 * Peak(out.mLeft.data() + from, static_cast<size_t>(kRate * 0.1)));
    const size_t length = static_cast<size_t>(kRate * 0.5);
    EXPECT_GT(Peak(out.mLeft.data() + from, length), 1e-3);
    const double f0 = Fundamental(out.mLeft.data() + from, length, kRate, 200.0, 1000.0);
    EXPECT_NEAR(f0, 440.0, 4.4);
    for (const auto* channel : {&out.mLeft, &out.mRight})
    {
        const auto clean = CheckClean(channel->data(), channel->size());
        EXPECT_TRUE(clean.mClean) << "sample " << clean.mIndex << " = " << clean.mValue;
    }
    plugin->releaseResources();
}

TEST_F(JuceHosting, StateOfOneInstanceGivesTheSameAudioInAnother)
{
    auto first = Create(512, true);
    auto second = Create(512, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    first->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    const SRender a = Render(*first, 512, static_cast<int>(kRate * 0.8), A4());
    const SRender b = Render(*second, 512, static_cast<int>(kRate * 0.8), A4());
    EXPECT_GT(Peak(a.mLeft.data(), a.mLeft.size()), 1e-3);
    EXPECT_LE(MaxDifference(a, b), 1e-5f);
}

TEST_F(JuceHosting, OfflineLargeBlocksGiveTheSameSamplesAsSmallOnes)
{
    auto small = Create(512, true);
    auto large = Create(8192, true);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    const std::vector<SNote> notes = {{kNoteStart, juce::MidiMessage::noteOn(1, 60, 0.7f)},
                                      {kNoteStart + 3001, juce::MidiMessage::noteOn(1, 64, 0.6f)},
                                      {kNoteStart + 9000, juce::MidiMessage::noteOn(1, 67, 0.9f)},
                                      {kNoteStart + 20000, juce::MidiMessage::noteOff(1, 60)},
                                      {kNoteStart + 30000, juce::MidiMessage::noteOff(1, 64)}};
    const SRender a = Render(*small, 512, 8192 * 5, notes);
    const SRender b = Render(*large, 8192, 8192 * 5, notes);
    EXPECT_GT(Peak(a.mLeft.data(), a.mLeft.size()), 1e-3);
    EXPECT_LE(MaxDifference(a, b), 1e-6f);
}

// JUCE's hosting at rates outside the processor's range: the plug-in
// resamples, so A4 plays at its pitch after the latency it reports, and two
// instances, one fed large blocks and one small, give the same samples.
TEST_F(JuceHosting, ARateOutsideTheProcessorsRangePlaysInTune)
{
    for (const double rate : {8000.0, 384000.0})
    {
        SCOPED_TRACE(rate);
        auto small = CreatePlugin(rate, 512, true);
        auto large = CreatePlugin(rate, 8192, true);
        ASSERT_NE(small, nullptr);
        ASSERT_NE(large, nullptr);
        const int at = static_cast<int>(rate * 0.1);
        const std::vector<SNote> notes = {{at, juce::MidiMessage::noteOn(1, 69, 0.8f)}};
        const SRender a = Render(*small, 512, static_cast<int>(rate * 0.6), notes);
        const SRender b = Render(*large, 8192, static_cast<int>(rate * 0.6), notes);
        EXPECT_LE(MaxDifference(a, b), 1e-6f);
        const size_t from =
            static_cast<size_t>(at + small->getLatencySamples()) + static_cast<size_t>(rate * 0.05);
        size_t n = 1024;
        while (n < static_cast<size_t>(rate * 0.18))
        {
            n *= 2;
        }
        ASSERT_LE(from + n, a.mLeft.size());
        EXPECT_NEAR(Fundamental(a.mLeft.data() + from, n, rate, 300.0, std::min(900.0, 0.49 * rate)), 440.0,
                    0.5);
        EXPECT_GT(Peak(a.mLeft.data() + from, n), 1e-3);
        small->releaseResources();
        large->releaseResources();
    }
}

// A host that releases the plug-in's resources and prepares it again (JUCE's
// reset of a VST 3 plug-in) in the middle of the effects' tails: the blocks
// after it are those of a new instance with the same settings given the
// same input, bit for bit.
TEST_F(JuceHosting, PreparedAgainItPlaysAsANewInstance)
{
    const std::pair<const char*, float> settings[] = {{"Delay On/Off", 1.0f},     {"Delay Time", 1.0f},
                                                      {"Delay Feedback", 0.8f},   {"Delay Mix", 0.5f},
                                                      {"Chorus On/Off", 1.0f},    {"Chorus Amount", 1.0f},
                                                      {"Chorus Mix", 1.0f},       {"Phaser On/Off", 1.0f},
                                                      {"Phaser Feedback", 0.99f}, {"Phaser Depth", 1.0f}};
    auto used = Create(512, true);
    auto fresh = Create(512, true);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(fresh, nullptr);
    for (auto* plugin : {used.get(), fresh.get()})
    {
        for (const auto& [name, value] : settings)
        {
            auto* parameter = FindParameter(*plugin, name);
            ASSERT_NE(parameter, nullptr) << name;
            parameter->setValue(value);
        }
    }
    // A note, and 1.4 s later the reset, the delay's first echo still in its
    // line.
    Render(*used, 512, static_cast<int>(kRate * 1.4), A4(0));
    used->releaseResources();
    used->prepareToPlay(kRate, 512);
    const int frames = static_cast<int>(kRate * 2.2);
    const SRender after = Render(*used, 512, frames, A4());
    const SRender reference = Render(*fresh, 512, frames, A4());
    EXPECT_GT(Peak(reference.mLeft.data(), reference.mLeft.size()), 1e-3);
    ASSERT_EQ(after.mLeft.size(), reference.mLeft.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.mLeft.size(); ++i)
    {
        differing += after.mLeft[i] != reference.mLeft[i] || after.mRight[i] != reference.mRight[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "largest difference " << MaxDifference(after, reference);
    used->releaseResources();
    fresh->releaseResources();
}

// The guitar amplifier stays powered through releaseResources and
// prepareToPlay: after a note and the reset nothing sounds (no supply rise,
// no reverb), and a note then plays as it does after the same reset of the
// same instance settled by 10 s of silence. Another instance that only
// played silence differs slightly: the note leaves the circuit's coupling
// and cathode networks a little off their rest, and in single precision
// their steps back round to nothing, so silence leaves them there: within
// -70 dBFS (measured -74 dBFS).
TEST_F(JuceHosting, PreparedAgainTheAmplifierIsSilentAndPlaysAsASettledOne)
{
    const std::pair<const char*, float> settings[] = {
        {"Guitar Amp On", 1.0f},    {"Guitar Amp Volume", 0.8f}, {"Guitar Amp Master Volume", 0.8f},
        {"Guitar Amp Bass", 0.5f},  {"Guitar Amp Mid", 0.5f},    {"Guitar Amp Trebble", 0.5f},
        {"Guitar Amp Reverb", 0.7f}};
    auto used = Create(512, true);
    auto settled = Create(512, true);
    ASSERT_NE(used, nullptr);
    ASSERT_NE(settled, nullptr);
    for (auto* plugin : {used.get(), settled.get()})
    {
        for (const auto& [name, value] : settings)
        {
            auto* parameter = FindParameter(*plugin, name);
            ASSERT_NE(parameter, nullptr) << name;
            parameter->setValue(value);
        }
        Render(*plugin, 512, static_cast<int>(kRate * 10.0), {});
    }
    const std::vector<SNote> note = {{0, juce::MidiMessage::noteOn(1, 69, 0.8f)},
                                     {static_cast<int>(kRate * 0.1), juce::MidiMessage::noteOff(1, 69)}};
    Render(*used, 512, static_cast<int>(kRate * 1.5), note);
    for (auto* plugin : {used.get(), settled.get()})
    {
        plugin->releaseResources();
        plugin->prepareToPlay(kRate, 512);
    }
    const SRender quiet = Render(*used, 512, static_cast<int>(kRate * 3.0), {});
    EXPECT_LT(Peak(quiet.mLeft.data(), quiet.mLeft.size()), 3.1622777e-5);
    Render(*settled, 512, static_cast<int>(kRate * 3.0), {});
    const int frames = static_cast<int>(kRate * 1.0);
    const SRender after = Render(*used, 512, frames, A4());
    const SRender reference = Render(*settled, 512, frames, A4());
    EXPECT_GT(Peak(reference.mLeft.data(), reference.mLeft.size()), 1e-2);
    EXPECT_LT(MaxDifference(after, reference), 3.1622777e-4f);
    Render(*used, 512, static_cast<int>(kRate * 10.0), {});
    used->releaseResources();
    used->prepareToPlay(kRate, 512);
    Render(*used, 512, static_cast<int>(kRate * 3.0), {});
    const SRender again = Render(*used, 512, frames, A4());
    EXPECT_LT(MaxDifference(after, again), 3.1622777e-5f);
    used->releaseResources();
    settled->releaseResources();
}
