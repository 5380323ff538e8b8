// Costs of the preset catalogue over a generated tree of full-size presets:
// (a) the first population of an empty catalogue, as the population task
// runs it, (b) a rescan with nothing changed, (c) opening the filled
// catalogue (integrity check included) and (d) one preset save's row
// update. Each figure is printed with its target and the ratio.
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetTreeGenerator.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using Clock = std::chrono::steady_clock;

namespace
{
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(const char* label, double value, double target, const char* unit)
{
    std::printf("%-52s %10.3f %s   target %8.3f %s   ratio %.3f\n", label, value, unit, target, unit,
                value / target);
}

void ScanAll(PresetBrowserController& controller, const std::string& root, bool first)
{
    if (first)
    {
        controller.removeMissingPresets();
        controller.RegisterInstrumentVariations();
    }
    KnownPresetFiles known = controller.ReadKnownPresetFiles();
    const std::string own = root + "/" + GetInstrumentFullName(static_cast<uint32_t>(GetThisInstrumentId()));
    controller.processPresetsFiles(ResolvePath(own), true, known, "", true, false);
    if (first)
    {
        controller.PopulateFeatured();
        controller.PopulateVariations();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
    {
        const std::string folder = root + "/" + entry.path().filename().string();
        if (folder != own && entry.is_directory())
        {
            controller.processPresetsFiles(ResolvePath(folder), true, known, "", true, false);
        }
    }
    if (first)
    {
        controller.PopulateFeatured();
        controller.PopulateVariations();
    }
}
} // namespace

int main(int argc, char** argv)
{
    int presets = 10000;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--presets") == 0)
        {
            presets = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    char pattern[] = "/tmp/corvana-catalogue-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = std::string(pattern) + "/presets";
    const double scale = presets / 10000.0;
    int status = 0;
    try
    {
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = root;
        options.mCount = presets;
        options.mSeed = 11;
        options.mFull = true;
        auto start = Clock::now();
        const auto tree = Vantrel::Tools::GeneratePresetTree(options);
        std::printf("generated %zu full-size presets in %.3f s\n", tree.mEntries.size(), Seconds(start));
        const std::string catalogue = root + "/db.db3";
        {
            // The population lock is held as by another instance, so that
            // the steps below run here, timed one by one, and no task runs.
            PresetBrowserModel model(catalogue, {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        {
            PresetBrowserController controller(catalogue, nullptr, {"Corvana"});
            start = Clock::now();
            ScanAll(controller, root, true);
            Report("(a) first population", Seconds(start), 10.0 * scale, "s");
            start = Clock::now();
            ScanAll(controller, root, false);
            Report("(b) rescan, nothing changed", Seconds(start), 1.0 * scale, "s");
        }
        start = Clock::now();
        PresetBrowserController controller(catalogue, nullptr, {"Corvana"});
        Report("(c) opening the filled catalogue", Seconds(start) * 1000.0, 250.0, "ms");
        const int saves = 200;
        start = Clock::now();
        for (int i = 0; i < saves; ++i)
        {
            const auto& entry = tree.mEntries[static_cast<std::size_t>(i) % tree.mEntries.size()];
            controller.addOrUpdatePreset(entry.mExpected, entry.mPath, 1700000000 + i, true);
        }
        std::printf("%-52s %10.3f ms\n", "(d) per addOrUpdatePreset", Seconds(start) * 1000.0 / saves);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "bench_preset_catalogue: %s\n", error.what());
        status = 1;
    }
    std::error_code error;
    fs::remove_all(pattern, error);
    return status;
}
