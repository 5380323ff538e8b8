// The edit controller inside the built bundle, hosted by JUCE's own VST 3
// classes: parameters by name, automation, host MIDI mapping, state.
#include "HostedBundle.h"

#include "audioanalysis/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace
{

using Vantrel::TestSupport::Analysis::Centroid;
using Vantrel::TestSupport::Analysis::Fundamental;
using Vantrel::TestSupport::Analysis::Peak;

// Plays the built plug-in through JUCE's hosting classes and judges it mostly by the sound it
// renders, at a fixed rate and block size. Each test gets its instances from one helper that
// creates, settles and warms them up, then changes a parameter, sends MIDI or passes on a state,
// and measures pitch, peak or sample difference. Changes made through the host need a pause for
// the message thread, and in places a rendered block, before the measurement, or the old value
// could still be heard.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

using Vantrel::TestSupport::Hosting::SEvent;

class ControllerHosting : public Vantrel::TestSupport::Hosting::HostedBundle<>
{
protected:
    // Returns null when the plug-in can't be created, so callers check the result before using it.
    // The eight blocks rendered here are 4096 frames, about 85 ms of silence input.
    std::unique_ptr<juce::AudioPluginInstance> Create()
    {
        auto instance = CreatePlugin(kRate, kBlock, true);
        if (instance != nullptr)
        {
            // As a host's message loop and audio thread would between loading
            // and playing.
            Settle();
            Render(*instance, kBlock * 8, {});
        }
        return instance;
    }

    static juce::AudioProcessorParameter* Find(juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        return FindParameter(plugin, name);
    }

    // The left channel in host blocks of kBlock.
    static std::vector<float> Render(juce::AudioPluginInstance& plugin, int frames,
                                     const std::vector<SEvent>& events)
    {
        // The base class is named explicitly because this overload hides its Render.
        return HostedBundle::Render(plugin, kBlock, frames, events).mLeft;
    }

    static double PitchOfA4(juce::AudioPluginInstance& plugin)
    {
        const std::vector<float> out =
            Render(plugin, static_cast<int>(kRate * 1.0),
                   {{0, juce::MidiMessage::noteOn(1, 69, 0.8f)},
                    {static_cast<int>(kRate * 0.6), juce::MidiMessage::noteOff(1, 69)}});
        // Skips the first 0.1 s, the attack, and analyses the next 0.4 s. The window ends at 0.5
        // s, before the note-off at 0.6 s, so only the held note is measured.
        const size_t from = static_cast<size_t>(kRate * 0.1);
        return Fundamental(out.data() + from, static_cast<size_t>(kRate * 0.4), kRate, 200.0, 1000.0);
    }

    // Lets the bundle's message thread deliver the controller's queued changes.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
};

TEST_F(ControllerHosting, ParametersByNameWithTheirTexts)
{
    auto plugin = Create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->hasEditor());
    EXPECT_GT(plugin->getParameters().size(), 2080);
    juce::AudioProcessorParameter* tuning = Find(*plugin, "Tuning");
    ASSERT_NE(tuning, nullptr);
    // The middle of the 400 to 480 Hz range: 400 + 0.5 * 80 = 440.
    EXPECT_FLOAT_EQ(tuning->getValue(), 0.5f);
    EXPECT_EQ(tuning->getText(0.5f, 128), "440 Hz");
    EXPECT_NE(Find(*plugin, "Sustain"), nullptr);
}

TEST_F(ControllerHosting, AutomatedTuningMovesThePitch)
{
    auto plugin = Create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_NEAR(PitchOfA4(*plugin), 440.0, 4.4);
    juce::AudioProcessorParameter* tuning = Find(*plugin, "Tuning");
    ASSERT_NE(tuning, nullptr);
    // 400 to 480 Hz over the normalised range.
    tuning->setValueNotifyingHost((452.0f - 400.0f) / 80.0f);
    Settle();
    // The 1 % tolerances don't overlap: 440 Hz allows up to 444.4 and 452 Hz starts at 447.48, so
    // an unchanged tuning can't pass.
    EXPECT_NEAR(PitchOfA4(*plugin), 452.0, 4.52);
    plugin->releaseResources();
}

TEST_F(ControllerHosting, SustainControllerReachesTheEngineThroughTheMapping)
{
    auto plain = Create();
    auto pedal = Create();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(pedal, nullptr);
    const int off = static_cast<int>(kRate * 0.2);
    const std::vector<SEvent> notes = {{0, juce::MidiMessage::noteOn(1, 60, 0.9f)},
                                       {off, juce::MidiMessage::noteOff(1, 60)}};
    std::vector<SEvent> held = notes;
    // Put in front of the note-on, which has the same frame 0, so the pedal is listed as down
    // before the note starts.
    held.insert(held.begin(), {0, juce::MidiMessage::controllerEvent(1, 64, 127)});
    const int frames = static_cast<int>(kRate * 1.0);
    const std::vector<float> a = Render(*plain, frames, notes);
    const std::vector<float> b = Render(*pedal, frames, held);
    // Half a second after the note-off at 0.2 s, which gives the unpedalled note time to fade. The
    // 0.2 s measured from here end at 0.9 s, inside the 1 s rendered.
    const size_t late = static_cast<size_t>(kRate * 0.7);
    const double releasedLevel = Peak(a.data() + late, static_cast<size_t>(kRate * 0.2));
    const double sustainedLevel = Peak(b.data() + late, static_cast<size_t>(kRate * 0.2));
    EXPECT_GT(sustainedLevel, releasedLevel * 4.0) << releasedLevel << " " << sustainedLevel;
}

TEST_F(ControllerHosting, ControllerOfTheFactoryMidiLearnFileMovesItsParameter)
{
    // The bundle's plugin.prefmidi.xml assigns controller 74 on the first
    // channel to "Hammer Hardness" over its whole range: the controller must
    // sound exactly as the parameter set through the host. The same
    // controller on another channel is not assigned.
    auto note = [this](const std::function<void(juce::AudioPluginInstance&)>& prepare)
    {
        // A fresh instance for every rendering, so no controller position or ringing note carries
        // over into the next comparison.
        auto plugin = Create();
        if (plugin == nullptr)
        {
            // An empty result counts as a difference of 1 below, so a failed creation fails the
            // comparison.
            return std::vector<float>();
        }
        prepare(*plugin);
        Settle();
        return Render(*plugin, static_cast<int>(kRate * 0.5), {{0, juce::MidiMessage::noteOn(1, 60, 0.8f)}});
    };
    auto controller = [&](int channel, int value)
    {
        return note(
            [&](juce::AudioPluginInstance& plugin) {
                // One block, as in the parameter and unassigned cases, so that all renderings have
                // played equally long when the note starts and can be compared sample by sample.
                Render(plugin, kBlock, {{0, juce::MidiMessage::controllerEvent(channel, 74, value)}});
            });
    };
    auto parameter = [&](float value)
    {
        return note(
            [&](juce::AudioPluginInstance& plugin)
            {
                if (juce::AudioProcessorParameter* hardness = Find(plugin, "Hammer Hardness"))
                {
                    hardness->setValueNotifyingHost(value);
                }
                Render(plugin, kBlock, {});
            });
    };
    auto difference = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        // Starts at 1, far above the 1e-5 limit, when the sizes differ or there is nothing to
        // compare.
        float most = a.size() == b.size() && !a.empty() ? 0.0f : 1.0f;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            most = std::max(most, std::abs(a[i] - b[i]));
        }
        return most;
    };
    const std::vector<float> hard = controller(1, 127);
    const std::vector<float> soft = controller(1, 0);
    EXPECT_LT(difference(hard, parameter(1.0f)), 1e-5f);
    EXPECT_LT(difference(soft, parameter(0.0f)), 1e-5f);
    // Without this the comparisons above would also pass if neither the controller nor the
    // parameter had any effect.
    EXPECT_GT(Peak(hard.data(), hard.size()), Peak(soft.data(), soft.size()) * 1.1);
    // Compared with an instance that got no controller at all, so the parameter must have kept its
    // default.
    EXPECT_LT(difference(controller(2, 127),
                         note([this](juce::AudioPluginInstance& plugin) { Render(plugin, kBlock, {}); })),
              1e-5f);
}

TEST_F(ControllerHosting, StateRestoresParametersAndTheHandshakeReleasesTheAudio)
{
    auto first = Create();
    ASSERT_NE(first, nullptr);
    juce::AudioProcessorParameter* tuning = Find(*first, "Tuning");
    ASSERT_NE(tuning, nullptr);
    // 0.65 is 400 + 0.65 * 80 = 452 Hz, the pitch expected from the restored instance.
    tuning->setValueNotifyingHost(0.65f);
    // The host hands the edit to the audio component with its next block;
    // the component's state is what the restored instance plays from.
    Render(*first, kBlock, {});
    Settle();
    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = Create();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Far below the audio component's 5 s fallback.
    Settle();
    // The value shows that the parameter was restored, the pitch below that the sound follows it.
    EXPECT_NEAR(Find(*second, "Tuning")->getValue(), 0.65f, 1e-4);
    EXPECT_NEAR(PitchOfA4(*second), 452.0, 4.52);
}

} // namespace
