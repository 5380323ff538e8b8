// Renders the demo file in both modes of corvana-render and prints each
// mode's real-time factor and the ratio plug-in / direct: with the plug-in
// mode's default host blocks of 512 frames, and with host blocks of 4,096
// frames, the direct mode's own, which leaves the plug-in's shell (JUCE's
// hosting, the component, the bridge) as the only difference.
//
// Both modes time the same span, from the first block of the render to its
// last: loading the library or the bundle, instantiating and activating the
// plug-in and reading a parameter file happen before that span in both, and
// writing the output is left out (no sink). The plug-in figures do count the
// shell's real cost, per host block and per event: JUCE's hosting looks at
// every published parameter once per host block (most of the gap at
// 512-frame blocks), the component and the rebufferiser pass the block on in
// 32-frame pieces, and each controller change that the plug-in maps to a
// parameter (the demo's sustain pedal) reaches the edit controller on the
// rendering thread, which records it there without waiting for the
// controller's message thread.
//
// Both modes run in this process, taking turns, so that each plug-in render
// is compared with the direct render next to it; the audio goes nowhere (no
// file writing in the measurement). One render takes a fraction of a second
// and a busy machine moves a single figure by a third: each figure printed
// is the median of the runs.
//
// The plug-in reads the user's preferences (MIDI mappings among them) from
// the XDG folders and the direct mode does not, so preferences left by other
// programs would have the two modes render different sounds: the benchmark
// gives the plug-in empty folders of its own, and says so if the two renders
// still differ in level.

#include "PluginRenderer.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::Render;

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The real-time factor of one render; 0 when it failed. `rmsDb` gets the
// render's level.
template <typename RenderFn> double RealTimeFactor(RenderFn render, double& rmsDb)
{
    SRenderResult result;
    std::string error;
    if (!render(result, error))
    {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 0.0;
    }
    rmsDb = result.mRmsDb;
    return result.mWallSeconds > 0.0 ? result.mAudioSeconds / result.mWallSeconds : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: bench_render PROCESSOR BUNDLE MIDI [RUNS]\n");
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;
    // Empty preference folders, before JUCE or the plug-in read the variables.
    char folder[] = "/tmp/bench_render.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::perror("bench_render: mkdtemp");
        return 1;
    }
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    {
        const std::string path = std::string(folder) + "/" + variable;
        std::filesystem::create_directories(path);
        setenv(variable, path.c_str(), 1);
    }
    struct SRemove
    {
        const char* mPath;
        ~SRemove()
        {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    } remove{folder};

    SRenderOptions options;
    options.mInput = argv[3];
    options.mProcessorPath = argv[1];
    options.mProgress = false;
    // One initialisation of JUCE's GUI library for all plug-in renders.
    const juce::ScopedJuceInitialiser_GUI library;

    std::vector<double> direct, plugin, pluginLarge, ratio, ratioLarge;
    double levelDifference = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        double directDb = 0.0;
        const double d = RealTimeFactor([&](SRenderResult& result, std::string& error)
                                        { return Render(options, AudioSink(), result, error); },
                                        directDb);
        auto throughPlugin = [&](int block)
        {
            const SPluginOptions plug{argv[2], block};
            double pluginDb = 0.0;
            const double f =
                RealTimeFactor([&](SRenderResult& result, std::string& error)
                               { return RenderThroughPlugin(options, plug, AudioSink(), result, error); },
                               pluginDb);
            levelDifference = std::max(levelDifference, std::fabs(pluginDb - directDb));
            return f;
        };
        const double p = throughPlugin(512);
        const double pl = throughPlugin(4096);
        if (d <= 0.0 || p <= 0.0 || pl <= 0.0)
        {
            return 1;
        }
        direct.push_back(d);
        plugin.push_back(p);
        pluginLarge.push_back(pl);
        ratio.push_back(p / d);
        ratioLarge.push_back(pl / d);
    }
    std::printf("%d runs of each mode, medians\n", runs);
    std::printf("direct mode (4096-frame blocks):       %.1fx real time\n", Median(direct));
    std::printf("plug-in mode (512-frame host blocks):  %.1fx real time\n", Median(plugin));
    std::printf("plug-in mode (4096-frame host blocks): %.1fx real time\n", Median(pluginLarge));
    std::printf("ratio plug-in / direct at 512-frame host blocks:  %.3f\n", Median(ratio));
    std::printf("ratio plug-in / direct at 4096-frame host blocks: %.3f (target at least 0.95)\n",
                Median(ratioLarge));
    if (levelDifference > 0.01)
        std::printf("warning: the plug-in renders differ from the direct one by up to %.2f dB in level, "
                    "so the ratios compare different work\n",
                    levelDifference);
    return 0;
}
