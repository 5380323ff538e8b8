// Times of the plug-in bundle as a host sees them, through JUCE's VST 3
// hosting, median of the runs in milliseconds:
//   (a) module load and instance creation (both components initialised and
//       connected), prepareToPlay, the first processed block;
//   (b) getStateInformation + setStateInformation until the audio component
//       sounds again, that is until the state handshake has completed;
//   (c) the same round trip without waiting;
// and of its editor, drawn without OpenGL, median of 5 runs, when a display
// with XTest is there:
//   (d) createEditor until the window shows the complete first frame;
//   (e) one resolution step (Ctrl + keypad "-") until the window has
//       its new size and shows the repainted interface.
#include <juce_audio_processors/juce_audio_processors.h>

#include "testhost/EditorChecks.h"
#include "testhost/PluginHost.h"
#include "testhost/XSession.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ui/VirtualDisplay.h"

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

constexpr int kEditorRuns = 5;
// A frame is complete when it matches the settled picture: a few pixels may
// differ (the processing load's meter moves).
constexpr int kPixelTolerance = 8;
constexpr double kCompleteShare = 0.995;

using Vantrel::TestSupport::Host::MatchingShare;
using Vantrel::TestSupport::Host::PluginHost;
using Vantrel::TestSupport::Host::XSession;

// Pumps the message loop until the editor's screenshot matches the
// reference; the time it took, or a negative value after timeoutMs.
double UntilPicture(PluginHost& host, const XSession& x, const juce::Image& reference, Clock::time_point from,
                    int timeoutMs = 5000)
{
    double took = -1.0;
    PluginHost::Pump(timeoutMs,
                     [&]
                     {
                         const juce::Image shot = host.EditorScreenshot(x);
                         if (shot.isValid() &&
                             MatchingShare(shot, reference, kPixelTolerance) >= kCompleteShare)
                         {
                             took = Ms(from, Clock::now());
                             return true;
                         }
                         return false;
                     });
    return took;
}

juce::Image Settled(PluginHost& host, const XSession& x)
{
    PluginHost::Pump(1500);
    return host.EditorScreenshot(x);
}

// Keys to the editor: a click on the gap between two of its panels first.
bool ResolutionStep(XSession& x, const char* key)
{
    const bool sent = x.Key("Control_L", true) && x.Key(key, true);
    x.Key(key, false);
    x.Key("Control_L", false);
    return sent;
}

// (d) and (e); false (with a message) when there is no editor or display.
bool EditorTimes(double& open, double& step)
{
    XSession x;
    if (!x.IsOpen() || !x.HasXTest())
    {
        std::printf("(d), (e): no X display with XTest\n");
        return false;
    }
    PluginHost host;
    juce::String error;
    if (!host.Load({CORVANA_BUNDLE_DIR, kRate, kBlock, 1.0}, error) || !host.HasEditor())
    {
        std::printf("(d), (e): the plug-in offers no editor\n");
        return false;
    }
    // The settled pictures at both resolutions, from a first opening.
    host.OpenEditor();
    const juce::Image full = Settled(host, x);
    // The first start's welcome question may still take the first keys.
    juce::Image small;
    for (int attempt = 0; attempt < 3 && (!small.isValid() || small.getBounds() == full.getBounds());
         ++attempt)
    {
        host.FocusEditor(x);
        ResolutionStep(x, "KP_Subtract");
        small = Settled(host, x);
    }
    ResolutionStep(x, "KP_Add");
    Settled(host, x);
    host.CloseEditor();
    if (!full.isValid() || !small.isValid() || full.getBounds() == small.getBounds())
    {
        std::printf("(d), (e): no screenshot of the editor, or the resolution keys do nothing\n");
        return false;
    }

    std::vector<double> opens, steps;
    for (int run = 0; run < kEditorRuns; ++run)
    {
        PluginHost::Pump(200);
        const auto t0 = Clock::now();
        host.OpenEditor();
        opens.push_back(UntilPicture(host, x, full, t0));
        host.FocusEditor(x);
        // One step down, timed; back up untimed for the next opening.
        const auto t1 = Clock::now();
        ResolutionStep(x, "KP_Subtract");
        steps.push_back(UntilPicture(host, x, small, t1));
        ResolutionStep(x, "KP_Add");
        UntilPicture(host, x, full, Clock::now());
        host.CloseEditor();
    }
    const auto failed = [](const std::vector<double>& values)
    { return std::any_of(values.begin(), values.end(), [](double v) { return v < 0.0; }); };
    if (failed(opens) || failed(steps))
    {
        std::printf("(d), (e): some runs never showed the expected picture\n");
    }
    open = Median(opens);
    step = Median(steps);
    return true;
}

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
    // The editor's figures are those of drawing without OpenGL.
    setenv("CORVANA_OPENGL", "0", 1);
    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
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
    double open = 0.0, step = 0.0;
    if (EditorTimes(open, step))
    {
        std::printf("(d) createEditor to the first complete frame %.2f ms (median of %d, no OpenGL)\n", open,
                    kEditorRuns);
        std::printf("(e) one resolution step to the resized, repainted window %.2f ms (median of %d)\n", step,
                    kEditorRuns);
    }
    std::printf("targets: (a) < 1000 ms, (b) < 100 ms, (c) < 20 ms, (d) < 500 ms, (e) < 200 ms\n");
    return 0;
}
