// Costs of the preset catalogue over a generated tree of full-size presets:
// (a) the first population of an empty catalogue, as the population task
// runs it, (b) a rescan with nothing changed, (c) opening the filled
// catalogue (integrity check included), (d) one preset save's row update,
// (e) a controller's own population with timer 0 pumped every 10 ms, (f) the
// result statement of a filtered search, (g) the whole result query of that
// search with its names and category statements, (h) reloading the filter
// names and an unfiltered refresh. Each figure is printed with its target
// and the ratio; (f) to (h) are medians of 20 runs.
#include "PresetTreeGenerator.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <cctype>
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

// Value and target must be in the same unit, since the ratio is their plain quotient; a ratio of
// at most 1 meets the target.
void Report(const char* label, double value, double target, const char* unit)
{
    std::printf("%-52s %10.3f %s   target %8.3f %s   ratio %.3f\n", label, value, unit, target, unit,
                value / target);
}

// Scans the instrument's own folder first, then every other folder below the root. A first scan
// adds the steps that a rescan leaves out: removing missing presets, registering variations, and
// filling the featured and variation data after each of the two stages.
void ScanAll(PresetBrowserController& controller, const std::string& root, bool first)
{
    if (first)
    {
        controller.removeMissingPresets();
        controller.RegisterInstrumentVariations();
    }
    // Read after the removal above, so it reflects the catalogue without the missing presets. On a
    // rescan it lists the files entered by the first scan.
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
        // Skips the folder already scanned and plain files such as db.db3, which lies in the same
        // root. Both paths are built as root + "/" + name, so comparing them as text works.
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
// Sorts the times and takes the element at size / 2: with 20 runs that is the eleventh smallest,
// not the mean of the middle two. At least one run is required, as an empty list has no such
// element.
template <typename F> double MedianMs(int runs, F&& run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = Clock::now();
        run();
        times.push_back(Seconds(start) * 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool MentionsWarm(const PresetDataId& id)
{
    // The space keeps a match from arising across the join: a name ending in "wa" and a comment
    // starting with "rm" do not count.
    std::string text = id.mName + " " + id.mComment;
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("warm") != std::string::npos;
}

// The filtered search of (f) and (g): "warm", one pack and two
// characteristics, taken from a preset of the tree that the search finds
// when there is one.
void SelectSearch(PresetBrowserController& controller, const Vantrel::Tools::SPresetTree& tree)
{
    // The first pass accepts only visible presets with two characteristics that also mention
    // "warm"; the second drops the word. If neither finds one, the selections stay as they were
    // and the search goes by its text alone.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& entry : tree.mEntries)
        {
            if (entry.mVisible && entry.mExpected.mCharacteristics.size() >= 2 &&
                (pass == 1 || MentionsWarm(entry.mExpected)))
            {
                controller.GetPacksController().SetSelectedItems({entry.mExpected.mPack}, false);
                controller.GetCharacteristicsController().SetSelectedItems(
                    {entry.mExpected.mCharacteristics[0], entry.mExpected.mCharacteristics[1]}, false);
                return;
            }
        }
    }
}

void ControllerBenchmarks(const std::string& catalogue, const Vantrel::Tools::SPresetTree& tree, double scale)
{
    // The -wal and -shm files are SQLite's companions of the database and must go with it, or a
    // stale log could be met by the new file. Deleting the catalogue also drops the population
    // lock that main stored in it, so the controller below can run its own population. Files that
    // do not exist are no error.
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        std::error_code error;
        fs::remove(catalogue + suffix, error);
    }
    juce::MessageManager::getInstance();
    {
        // Started before the constructor, so (e) includes opening the new catalogue.
        auto start = Clock::now();
        PresetBrowserController controller(catalogue, nullptr, {"Corvana"});
        while (!controller.IsPopulateIdle() && Seconds(start) < 600.0)
        {
            // No message loop runs here, so the timer callback is called by hand to carry the
            // population forward. The 10 ms sleep also sets how finely (e) can be read.
            controller.timerCallback(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The target grows with the tree: for 2,500 presets the scale is 0.25 and the target 2.5
        // s.
        Report("(e) controller population, timer 0 every 10 ms", Seconds(start), 10.0 * scale, "s");

        SelectSearch(controller, tree);
        const std::string search = "warm";
        const PresetBrowserController::SFilterConditions c =
            controller.BuildFilterConditions(search, 2, false);
        SqlText all;
        // Built once outside the timed runs, so (f) measures running the statement and reading its
        // rows, without the cost of composing it. The search text and options match those passed
        // to filterPresetList for (g), which keeps the two figures comparable.
        const SqlText statement = controller.BuildResultStatement(c, search, false, 6, false, 2, false, all);
        std::size_t rows = 0;
        const double result = MedianMs(20,
                                       [&]
                                       {
                                           // Reset in each run, so the printed count is that of
                                           // one search and not the sum of 20.
                                           rows = 0;
                                           controller.Db().executeRows(statement,
                                                                       [&rows](const SqlRow&)
                                                                       {
                                                                           ++rows;
                                                                           return 0;
                                                                       });
                                       });
        std::printf("search \"warm\", one pack, two characteristics: %zu rows\n", rows);
        // The targets hold for 10,000 presets.
        Report("(f) filtered search, result statement", result, 20.0, "ms");
        const double whole =
            MedianMs(20, [&] { controller.filterPresetList(search, false, 2, 6, false, 2, false); });
        Report("(g) filtered search, whole filterPresetList", whole, 50.0, "ms");

        // Drops the pack and characteristics chosen by SelectSearch; otherwise both (h) figures
        // would be measured on a filtered list.
        controller.ClearAllFilters(false);
        const double names = MedianMs(20, [&] { controller.UpdateSmartFilledControllers(false); });
        std::printf("%-52s %10.3f ms\n", "(h) UpdateSmartFilledControllers", names);
        const double refresh = MedianMs(20, [&] { controller.filterResultList(true, false); });
        std::printf("unfiltered: %zu rows\n", controller.GetModel().mResultRows.size());
        std::printf("%-52s %10.3f ms\n", "(h) unfiltered filterResultList", refresh);
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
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
    // A writable array, because mkdtemp replaces the X characters in place. Afterwards it holds
    // the path of the new folder, which the clean-up at the end relies on.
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
        // The fixed seed keeps the generator's input the same from run to run, so figures for
        // equal preset counts can be compared.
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
            // The same controller scans again; with first set to false the extra steps are skipped
            // and (b) times the walk over known files.
            ScanAll(controller, root, false);
            Report("(b) rescan, nothing changed", Seconds(start), 1.0 * scale, "s");
        }
        {
            start = Clock::now();
            // The controller of (a) and (b) has been closed by its scope, so this opens the file
            // anew. The time covers the constructor alone.
            PresetBrowserController controller(catalogue, nullptr, {"Corvana"});
            Report("(c) opening the filled catalogue", Seconds(start) * 1000.0, 250.0, "ms");
            const int saves = 200;
            start = Clock::now();
            for (int i = 0; i < saves; ++i)
            {
                // Wraps round when the tree has fewer presets than saves: with 50 presets, entry 0
                // is saved at i = 0, 50, 100 and 150. The value 1700000000 + i differs for each
                // save, so a repeated entry is not passed with the same arguments twice.
                const auto& entry = tree.mEntries[static_cast<std::size_t>(i) % tree.mEntries.size()];
                controller.addOrUpdatePreset(entry.mExpected, entry.mPath, 1700000000 + i, true);
            }
            std::printf("%-52s %10.3f ms\n", "(d) per addOrUpdatePreset", Seconds(start) * 1000.0 / saves);
        }
        // Called after the controller above is closed, since its first step deletes the catalogue
        // files.
        ControllerBenchmarks(catalogue, tree, scale);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "bench_preset_catalogue: %s\n", error.what());
        status = 1;
    }
    std::error_code error;
    // Reached after a failure too, so the generated tree does not stay behind. The error_code
    // overload keeps a failed removal from throwing outside the try block.
    fs::remove_all(pattern, error);
    return status;
}
