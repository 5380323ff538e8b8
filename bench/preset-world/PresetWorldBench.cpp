// The preset catalogue as a plug-in instance meets it over a large generated
// tree of full-size presets: the controller lives on a message thread of its
// own (a JUCE message loop pumped here), a probe timer on that thread sees how
// long the thread was held, and a second connection counts the rows.
//   (1) controller construction ("initialize") over a factory-size catalogue
//       and over the filled catalogue, median of the runs;
//   (2) a start without a catalogue: until the scan has completed, its rows,
//       and the longest hold of the message thread meanwhile;
//   (3) three instances each closed a quarter of a full scan's time into
//       their scan: the rows after each close and the close's time; then a
//       fourth instance until its scan completes;
//   (4) the catalogue's share of opening the browser window ("Create View":
//       the name lists and the result list), median of the runs;
//   (5) a search word: from the last key to the updated result list (the
//       search bar's 40 ms wait included), and clearing it again; medians.
#include "PresetBrowser/PresetBrowserController.h"
#include "PresetTreeGenerator.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kSearchWaitMs = 40;

double Ms(Clock::time_point from, Clock::time_point to = Clock::now())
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
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The longest gap between two ticks of a 1 ms timer on the message thread,
// less the period: how long something else held the thread.
class StallProbe : public juce::Timer
{
public:
    void Start()
    {
        mLast = Clock::now();
        mLongest = 0.0;
        startTimer(1);
    }
    double Stop()
    {
        stopTimer();
        return std::max(0.0, mLongest - 1.0);
    }
    void timerCallback() override
    {
        const auto now = Clock::now();
        mLongest = std::max(mLongest, Ms(mLast, now));
        mLast = now;
    }

private:
    Clock::time_point mLast;
    double mLongest = 0.0;
};

void Pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

void RemoveCatalogue(const std::string& catalogue)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        std::error_code error;
        fs::remove(catalogue + suffix, error);
    }
}

int64_t Rows(const std::string& catalogue)
{
    Database db(catalogue, 5000);
    return static_cast<int64_t>(db.executeToInteger("SELECT COUNT(*) FROM Preset_Id"));
}

std::unique_ptr<PresetBrowserController> Open(const std::string& catalogue)
{
    return std::make_unique<PresetBrowserController>(catalogue, nullptr, std::vector<std::string>{"Corvana"});
}

// What an editor or a preset request asks of the catalogue first.
void RequestCatalogue(PresetBrowserController& controller)
{
    controller.filterResultList(true, false);
}

bool ScanRunning(const PresetBrowserController& controller)
{
    return !controller.IsPopulateIdle() || controller.IsPopulationPending();
}

// Pumps until the scan has completed; its time, and the longest hold.
double UntilComplete(PresetBrowserController& controller, Clock::time_point from, double& longest)
{
    StallProbe probe;
    probe.Start();
    while (ScanRunning(controller) && Ms(from) < 1800000.0)
    {
        Pump(10);
    }
    // The last refresh after the task's end.
    Pump(300);
    longest = probe.Stop();
    return Ms(from);
}

double OpenMedian(const std::string& catalogue, int runs)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
    {
        const auto start = Clock::now();
        auto controller = Open(catalogue);
        times.push_back(Ms(start));
        controller.reset();
        Pump(20);
    }
    return Median(times);
}

void Generate(const std::string& root, int count, uint64_t seed)
{
    Vantrel::Tools::SPresetTreeOptions options;
    options.mRoot = root;
    options.mCount = count;
    options.mSeed = seed;
    options.mFull = true;
    const auto start = Clock::now();
    const auto tree = Vantrel::Tools::GeneratePresetTree(options);
    std::printf("generated %zu full-size presets below %s in %.1f s\n", tree.mEntries.size(), root.c_str(),
                Ms(start) / 1000.0);
}

// A catalogue filled by one controller that runs to its end.
void Fill(const std::string& catalogue)
{
    auto controller = Open(catalogue);
    RequestCatalogue(*controller);
    double ignored = 0.0;
    UntilComplete(*controller, Clock::now(), ignored);
}

double SearchMedian(PresetBrowserController& controller, const std::string& text, int runs, double& longest,
                    std::size_t& rows)
{
    std::vector<double> times;
    longest = 0.0;
    for (int run = 0; run < runs; ++run)
    {
        // The search bar waits after the last key, then updates.
        const auto start = Clock::now();
        controller.SetSearchTexts(text, "");
        controller.filterResultList(true, true);
        const double update = Ms(start);
        longest = std::max(longest, update);
        const double took = kSearchWaitMs + update;
        rows = controller.GetModel().mResultRows.size();
        times.push_back(took);
        Pump(20);
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv)
{
    int presets = 50000;
    int runs = 10;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--presets") == 0)
        {
            presets = std::max(1, std::atoi(argv[i + 1]));
        }
        else if (std::strcmp(argv[i], "--runs") == 0)
        {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    char pattern[] = "/tmp/corvana-world-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    int status = 0;
    juce::MessageManager::getInstance();
    try
    {
        // Factory size: 16 presets.
        const std::string small = std::string(pattern) + "/small";
        Generate(small, 16, 3);
        const std::string smallCatalogue = small + "/db.db3";
        Fill(smallCatalogue);
        const double factoryOpen = OpenMedian(smallCatalogue, runs);

        const std::string root = std::string(pattern) + "/presets";
        Generate(root, presets, 11);
        const std::string catalogue = root + "/db.db3";

        // (2) a start without a catalogue.
        RemoveCatalogue(catalogue);
        double scanLongest = 0.0;
        double firstStart = 0.0;
        double scanTime = 0.0;
        {
            const auto start = Clock::now();
            auto controller = Open(catalogue);
            firstStart = Ms(start);
            RequestCatalogue(*controller);
            scanTime = UntilComplete(*controller, start, scanLongest);
        }
        const int64_t fullRows = Rows(catalogue);

        // (1) with the catalogue present.
        const double filledOpen = OpenMedian(catalogue, runs);

        // (4) the catalogue's share of "Create View", and (5) a search.
        std::vector<double> views;
        double searchLatency = 0.0, searchLongest = 0.0, clearLatency = 0.0, clearLongest = 0.0;
        std::size_t searchRows = 0, clearRows = 0;
        {
            auto controller = Open(catalogue);
            Pump(200);
            for (int run = 0; run < runs; ++run)
            {
                const auto start = Clock::now();
                controller->UpdateSmartFilledControllers(false);
                controller->filterResultList(true, false);
                views.push_back(Ms(start));
                Pump(20);
            }
            searchLatency = SearchMedian(*controller, "warm", runs, searchLongest, searchRows);
            clearLatency = SearchMedian(*controller, "", runs, clearLongest, clearRows);
        }

        // (3) instances closed mid-scan.
        RemoveCatalogue(catalogue);
        const int lifetime = std::max(200, static_cast<int>(scanTime / 4.0));
        std::vector<int64_t> rowsAfter;
        std::vector<double> closes;
        for (int instance = 0; instance < 3; ++instance)
        {
            auto controller = Open(catalogue);
            RequestCatalogue(*controller);
            Pump(lifetime);
            const auto start = Clock::now();
            controller.reset();
            closes.push_back(Ms(start));
            rowsAfter.push_back(Rows(catalogue));
        }
        double fourthLongest = 0.0;
        double fourth = 0.0;
        {
            const auto start = Clock::now();
            auto controller = Open(catalogue);
            RequestCatalogue(*controller);
            fourth = UntilComplete(*controller, start, fourthLongest);
        }
        const int64_t fourthRows = Rows(catalogue);

        std::printf("bench_preset_world: %d presets, medians of %d runs\n", presets, runs);
        std::printf("(1) controller construction, factory size (16)     %9.1f ms\n", factoryOpen);
        std::printf("(1) controller construction, filled catalogue       %9.1f ms   ratio %.2f (goal <= 1.20)\n",
                    filledOpen, filledOpen / std::max(factoryOpen, 0.001));
        std::printf("(2) start without a catalogue: construction         %9.1f ms\n", firstStart);
        std::printf("(2) start without a catalogue: until complete       %9.1f ms, %lld rows\n", scanTime,
                    static_cast<long long>(fullRows));
        std::printf("(2) longest hold of the message thread in the scan  %9.1f ms   (goal <= 16)\n", scanLongest);
        for (std::size_t i = 0; i < rowsAfter.size(); ++i)
        {
            std::printf("(3) instance %zu closed after %d ms of scan: close %9.1f ms, %lld rows\n", i + 1, lifetime,
                        closes[i], static_cast<long long>(rowsAfter[i]));
        }
        std::printf("(3) close during a scan, longest                    %9.1f ms   (goal <= 200)\n",
                    *std::max_element(closes.begin(), closes.end()));
        std::printf("(3) a fourth instance until complete                %9.1f ms, %lld rows (longest hold %.1f ms)\n",
                    fourth, static_cast<long long>(fourthRows), fourthLongest);
        std::printf("(4) the catalogue's share of \"Create View\"          %9.1f ms   (goal <= 300)\n", Median(views));
        std::printf("(5) search \"warm\", last key to updated list         %9.1f ms, %zu rows (goal <= 150), "
                    "longest hold %.1f ms\n",
                    searchLatency, searchRows, searchLongest);
        std::printf("(5) clearing the search, last key to updated list   %9.1f ms, %zu rows (goal <= 300), "
                    "longest hold %.1f ms\n",
                    clearLatency, clearRows, clearLongest);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "bench_preset_world: %s\n", error.what());
        status = 1;
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    std::error_code error;
    fs::remove_all(pattern, error);
    return status;
}
