// Times of the plug-in bundle as a host sees them, through JUCE's VST 3
// hosting, median of the runs in milliseconds:
//   (a) module load and instance creation (both components initialised and
//       connected), prepareToPlay, the first processed block;
//   (b) getStateInformation + setStateInformation until the audio component
//       sounds again, that is until the state handshake has completed;
//   (c) the same round trip without waiting.
#include <juce_audio_processors/juce_audio_processors.h>

#include "testsupport/ScopedEnv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// Blocks processed while waiting for the handshake (about 5.5 s of audio time
// and at least as long in wall time with the sleeps).
constexpr int kMaxWaitBlocks = 1000;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

float ProcessOne(juce::AudioPluginInstance& plugin, bool noteOn)
{
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    if (noteOn)
    {
        midi.addEvent(juce::MidiMessage::noteOn(1, 69, 0.8f), 0);
    }
    plugin.processBlock(buffer, midi);
    return buffer.getMagnitude(0, 0, kBlock);
}

struct SInstantiation
{
    double mLoad = 0.0;
    double mCreate = 0.0;
    double mPrepare = 0.0;
    double mFirstBlock = 0.0;
    double Total() const { return mLoad + mCreate + mPrepare + mFirstBlock; }
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 10;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--runs") == 0)
        {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    // The plug-in writes its preset catalogue and preferences: into folders
    // of the run's own, never the user's.
    Vantrel::TestSupport::UsePrivateUserFolders();
    juce::ScopedJuceInitialiser_GUI library;
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());

    std::vector<double> load, create, prepare, first, total, waited, unwaited;
    int unfinished = 0;
    for (int run = 0; run < runs; ++run)
    {
        SInstantiation times;
        const auto t0 = Clock::now();
        juce::OwnedArray<juce::PluginDescription> types;
        juce::VST3PluginFormat format;
        format.findAllTypesForFile(types, CORVANA_BUNDLE_DIR);
        const auto t1 = Clock::now();
        if (types.size() != 1)
        {
            std::fprintf(stderr, "bundle not found: %s\n", CORVANA_BUNDLE_DIR);
            return 1;
        }
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> plugin =
            formats.createPluginInstance(*types[0], kRate, kBlock, error);
        const auto t2 = Clock::now();
        if (plugin == nullptr)
        {
            std::fprintf(stderr, "instance not created: %s\n", error.toRawUTF8());
            return 1;
        }
        plugin->setNonRealtime(true);
        plugin->prepareToPlay(kRate, kBlock);
        const auto t3 = Clock::now();
        ProcessOne(*plugin, false);
        const auto t4 = Clock::now();
        load.push_back(Ms(t0, t1));
        create.push_back(Ms(t1, t2));
        prepare.push_back(Ms(t2, t3));
        first.push_back(Ms(t3, t4));
        total.push_back(Ms(t0, t4));

        // The same state into the same instance: until the note sounds again.
        juce::MemoryBlock state;
        const auto s0 = Clock::now();
        plugin->getStateInformation(state);
        plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        const auto s1 = Clock::now();
        unwaited.push_back(Ms(s0, s1));
        bool sounded = false;
        for (int block = 0; block < kMaxWaitBlocks && !sounded; ++block)
        {
            sounded = ProcessOne(*plugin, block % 50 == 0) > 1e-5f;
            if (!sounded)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        const auto s2 = Clock::now();
        waited.push_back(Ms(s0, s2));
        if (!sounded)
        {
            ++unfinished;
        }
        plugin->releaseResources();
    }
    std::printf("bench_plugin: median of %d runs, ms\n", runs);
    std::printf("(a) instantiation total %.2f ms: module load %.2f, instance with both components %.2f, "
                "prepareToPlay %.2f, first block %.2f\n",
                Median(total), Median(load), Median(create), Median(prepare), Median(first));
    std::printf("(b) state round trip until the handshake completes %.2f ms%s\n", Median(waited),
                unfinished > 0 ? " (some runs never sounded again)" : "");
    std::printf("(c) state round trip without waiting %.2f ms\n", Median(unwaited));
    std::printf("targets: (a) < 1000 ms, (b) < 100 ms, (c) < 20 ms\n");
    return 0;
}
