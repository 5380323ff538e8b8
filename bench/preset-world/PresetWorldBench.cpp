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
//       the name lists and the result list, read off the message thread:
//       the request and the longest hold until complete), the time until
//       the rows are shown and until the facets follow, and the same refresh
//       read on the message thread; medians;
//   (5) a search word: from the last key to the updated result list (the
//       search bar's 40 ms wait included), and clearing it again, with the
//       longest hold of the message thread meanwhile; medians;
//   (6) four instances in one process on the one message thread: each
//       one's construction, its share of "Create View", the longest hold of
//       the thread while the four meet a first scan, and a search and its
//       clearing in each in turn while the other three show their lists;
//   (7) the real processor's blocks on a thread of their own, called at the
//       audio clock's pace as a host's audio callback calls them: their wall
//       and CPU times without a scan and while a first scan runs.
#include "PresetTreeGenerator.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#ifdef CORVANA_DENSE_MIDI
#include "processor_rtf/ChainConfigurations.h"
#include "tools/corvana-render/src/Renderer.h"
#endif

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kSearchWaitMs = 40;
constexpr int kInstances = 4;
constexpr int kBlockFrames = 32;
constexpr int kAudioRate = 48000;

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
        return Longest();
    }
    double Longest() const { return std::max(0.0, mLongest - 1.0); }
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

// What an editor asks of the catalogue first: the names and the rows, read
// off the message thread.
void RequestCatalogue(PresetBrowserController& controller)
{
    controller.RequestResults(true, true, false);
}

// Pumps until the requested rows are shown; false after the time limit.
bool UntilShown(PresetBrowserController& controller, double limitMs = 60000.0)
{
    const auto start = Clock::now();
    while (controller.AreRequestedRowsPending() && Ms(start) < limitMs)
    {
        Pump(1);
    }
    return !controller.AreRequestedRowsPending();
}

// One request read off the message thread: the time until its rows are shown
// and until its facets follow, the message thread's share (the request, then
// the longest hold until complete).
struct SRequestTimes
{
    double mShown = 0.0;
    double mComplete = 0.0;
    double mShare = 0.0;
    double mHold = 0.0;
};

SRequestTimes TimeRequest(PresetBrowserController& controller, bool names)
{
    SRequestTimes times;
    StallProbe probe;
    const auto start = Clock::now();
    controller.RequestResults(names, true, true);
    const double request = Ms(start);
    probe.Start();
    UntilShown(controller);
    times.mShown = Ms(start);
    // The matching names and categories follow the rows.
    while (controller.IsResultRequestPending() && Ms(start) < 60000.0)
    {
        Pump(1);
    }
    times.mComplete = Ms(start);
    probe.Stop();
    times.mHold = std::max(probe.Longest(), request);
    times.mShare = request + probe.Longest();
    return times;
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
        // The search bar waits after the last key, then asks for the list.
        controller.SetSearchTexts(text, "");
        const SRequestTimes request = TimeRequest(controller, false);
        longest = std::max(longest, request.mHold);
        rows = controller.GetModel().mResultRows.size();
        times.push_back(kSearchWaitMs + request.mShown);
        Pump(20);
    }
    return Median(times);
}

// The value below which the given fraction of the values lies.
double Quantile(std::vector<double> values, double fraction)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

bool AnyScanRunning(const std::vector<std::unique_ptr<PresetBrowserController>>& controllers)
{
    return std::any_of(controllers.begin(), controllers.end(),
                       [](const auto& controller) { return ScanRunning(*controller); });
}

#ifdef CORVANA_DENSE_MIDI
std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
    {
        return ".";
    }
    path[length] = 0;
    const std::string text(path);
    return text.substr(0, text.find_last_of('/'));
}

// The real processor with its first full-chain configuration rendering the
// dense benchmark file over and over on a thread of its own, its 32-frame
// blocks called at the audio clock's pace.
// Each block is counted in the phase the caller had set when its host block
// was delivered (0: not counted); the first second of every render is left
// out (the processor's warm-up).
class AudioThread
{
public:
    ~AudioThread() { Stop(); }
    void Start(const std::string& processor, const std::string& midi, const std::string& parameters)
    {
        std::ofstream(parameters) << Vantrel::Bench::kConfigurations[0].mParameters;
        mThread = std::thread([this, processor, midi, parameters] { Run(processor, midi, parameters); });
    }
    void SetPhase(int phase) { mPhase.store(phase); }
    int64_t Counted(int phase) const { return mCounted[static_cast<std::size_t>(phase)].load(); }
    const std::string& Error() const { return mError; }
    void Stop()
    {
        mStop.store(true);
        if (mThread.joinable())
        {
            mThread.join();
        }
    }
    // Valid once stopped.
    const std::vector<double>& Wall(int phase) const { return mWall[static_cast<std::size_t>(phase)]; }
    const std::vector<double>& Cpu(int phase) const { return mCpu[static_cast<std::size_t>(phase)]; }
    bool Failed() const { return mFailed.load(); }

private:
    void Run(const std::string& processor, const std::string& midi, const std::string& parameters)
    {
        const std::size_t warmUp = kAudioRate / kBlockFrames;
        while (!mStop.load())
        {
            std::vector<double> wall, cpu;
            std::vector<std::pair<std::size_t, int>> marks;
            marks.reserve(4096);
            Vantrel::Render::SRenderOptions options;
            options.mInput = midi;
            options.mProcessorPath = processor;
            options.mParameterFile = parameters;
            options.mSampleRate = kAudioRate;
            options.mRealtime = true;
            options.mProgress = false;
            options.mTailSeconds = 1.0;
            options.mBlockSeconds = &wall;
            options.mBlockCpuSeconds = &cpu;
            options.mPaced = true;
            std::size_t seen = 0;
            const auto sink = [&](const float*, const float*, int)
            {
                const int phase = mPhase.load();
                marks.emplace_back(wall.size(), phase);
                if (phase > 0 && wall.size() > warmUp)
                {
                    mCounted[static_cast<std::size_t>(phase)] +=
                        static_cast<int64_t>(wall.size() - std::max(seen, warmUp));
                }
                seen = wall.size();
                return !mStop.load();
            };
            Vantrel::Render::SRenderResult result;
            std::string error;
            const bool rendered = Vantrel::Render::Render(options, sink, result, error);
            std::size_t from = 0;
            for (const auto& [end, phase] : marks)
            {
                for (std::size_t block = std::max(from, warmUp);
                     phase > 0 && block < end && block < cpu.size(); ++block)
                {
                    mWall[static_cast<std::size_t>(phase)].push_back(wall[block]);
                    mCpu[static_cast<std::size_t>(phase)].push_back(cpu[block]);
                }
                from = std::max(from, end);
            }
            if (!rendered && !mStop.load())
            {
                mError = error;
                mFailed.store(true);
                return;
            }
        }
    }

    std::thread mThread;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mFailed{false};
    std::atomic<int> mPhase{0};
    std::array<std::atomic<int64_t>, 3> mCounted{};
    std::array<std::vector<double>, 3> mWall, mCpu;
    std::string mError;
};

// Pumps the message thread until the audio thread has counted the blocks
// of the phase (at most the time limit).
void PumpUntilCounted(const AudioThread& audio, int phase, int64_t blocks, double limitMs)
{
    const auto start = Clock::now();
    while (audio.Counted(phase) < blocks && !audio.Failed() && Ms(start) < limitMs)
    {
        Pump(10);
    }
}

void PrintBlockRow(const char* label, const std::vector<double>& seconds)
{
    std::printf("(7) process() %-34s p50 %6.3f ms  p99 %6.3f ms  p99.9 %6.3f ms  (%zu blocks of %.3f ms)\n",
                label, 1000.0 * Quantile(seconds, 0.5), 1000.0 * Quantile(seconds, 0.99),
                1000.0 * Quantile(seconds, 0.999), seconds.size(), 1000.0 * kBlockFrames / kAudioRate);
}

#endif

#ifdef CORVANA_DENSE_MIDI
// The processor's blocks rendered on an audio thread of their own: as many
// blocks as a scan takes (3 to 20 seconds' worth) without a scan, then blocks
// while a scan runs. Whether the render ran through; false without the
// processor library.
bool MeasureAudio(AudioThread& audio, const char* pattern, const std::string& catalogue, double scanTime)
{
    const std::string processor = ExecutableFolder() + "/../lib/libcorvanaProcessor.so";
    if (!fs::exists(processor))
    {
        return false;
    }
    const int64_t blocksPerSecond = kAudioRate / kBlockFrames;
    const int64_t reference =
        blocksPerSecond * static_cast<int64_t>(std::clamp(scanTime / 1000.0, 3.0, 20.0));
    audio.Start(processor, CORVANA_DENSE_MIDI, std::string(pattern) + "/chain.txt");
    audio.SetPhase(1);
    PumpUntilCounted(audio, 1, reference, 120000.0);
    audio.SetPhase(0);
    RemoveCatalogue(catalogue);
    {
        auto controller = Open(catalogue);
        RequestCatalogue(*controller);
        audio.SetPhase(2);
        const auto start = Clock::now();
        while (ScanRunning(*controller) && !audio.Failed() && Ms(start) < 1800000.0)
        {
            Pump(10);
        }
        audio.SetPhase(0);
    }
    audio.Stop();
    const bool measured = !audio.Failed();
    if (audio.Failed())
    {
        std::fprintf(stderr, "bench_preset_world: the processor's render failed: %s\n",
                     audio.Error().c_str());
    }
    return measured;
}
#endif

// Rounds of three instances each closed a quarter of a scan's time into a
// scan of their own (200 ms at least), then a fourth that scans until
// complete; every round starts without a catalogue.
struct SClosedMidScan
{
    int lifetime = 0;
    std::vector<int64_t> rowsAfter;
    std::vector<double> closes;
    std::vector<double> fourth;
    double fourthLongest = 0.0;
    std::vector<int64_t> fourthRows;
};

SClosedMidScan MeasureClosesMidScan(const std::string& catalogue, int lifetime, int rounds)
{
    SClosedMidScan figures;
    figures.lifetime = lifetime;
    for (int round = 0; round < rounds; ++round)
    {
        RemoveCatalogue(catalogue);
        for (int instance = 0; instance < 3; ++instance)
        {
            auto controller = Open(catalogue);
            RequestCatalogue(*controller);
            Pump(figures.lifetime);
            const auto start = Clock::now();
            controller.reset();
            figures.closes.push_back(Ms(start));
            figures.rowsAfter.push_back(Rows(catalogue));
        }
        const auto start = Clock::now();
        {
            auto controller = Open(catalogue);
            RequestCatalogue(*controller);
            double longest = 0.0;
            figures.fourth.push_back(UntilComplete(*controller, start, longest));
            figures.fourthLongest = std::max(figures.fourthLongest, longest);
        }
        figures.fourthRows.push_back(Rows(catalogue));
    }
    return figures;
}

void PrintClosesMidScan(const SClosedMidScan& closed)
{
    for (std::size_t i = 0; i < closed.rowsAfter.size(); ++i)
    {
        std::printf("(3) round %zu, instance %zu closed after %d ms of scan: close %9.1f ms, %lld rows\n",
                    i / 3 + 1, i % 3 + 1, closed.lifetime, closed.closes[i],
                    static_cast<long long>(closed.rowsAfter[i]));
    }
    for (std::size_t i = 0; i < closed.fourth.size(); ++i)
    {
        std::printf("(3) round %zu, a fourth instance until complete     %9.1f ms, %lld rows\n", i + 1,
                    closed.fourth[i], static_cast<long long>(closed.fourthRows[i]));
    }
    if (!closed.closes.empty())
    {
        std::printf("(3) close during a scan, %zu closes: min %.1f ms, median %.1f ms, max %.1f ms   (goal "
                    "<= 200)\n",
                    closed.closes.size(), *std::min_element(closed.closes.begin(), closed.closes.end()),
                    Median(closed.closes), *std::max_element(closed.closes.begin(), closed.closes.end()));
    }
    std::printf("(3) the fourth instances' longest hold of the message thread %.1f ms\n",
                closed.fourthLongest);
}

// The command line: --presets N, --runs N, --tree FOLDER, --no-audio,
// --construction-only, --closes-only (section 3 alone over the tree's
// catalogue, its instances closed after --close-after MS, 2000 unless told),
// --close-rounds N (3 unless told: three closes each).
struct SOptions
{
    int presets = 50000;
    int runs = 10;
    bool withAudio = true;
    bool constructionOnly = false;
    bool closesOnly = false;
    int closeAfter = 0;
    int closeRounds = 3;
    std::string tree;
};

SOptions ReadOptions(int argc, char** argv)
{
    SOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--no-audio") == 0)
        {
            options.withAudio = false;
            continue;
        }
        if (std::strcmp(argv[i], "--construction-only") == 0)
        {
            options.constructionOnly = true;
            continue;
        }
        if (std::strcmp(argv[i], "--closes-only") == 0)
        {
            options.closesOnly = true;
            continue;
        }
        if (i + 1 >= argc)
        {
            break;
        }
        if (std::strcmp(argv[i], "--presets") == 0)
        {
            options.presets = std::max(1, std::atoi(argv[i + 1]));
        }
        else if (std::strcmp(argv[i], "--runs") == 0)
        {
            options.runs = std::max(1, std::atoi(argv[i + 1]));
        }
        else if (std::strcmp(argv[i], "--close-after") == 0)
        {
            options.closeAfter = std::max(1, std::atoi(argv[i + 1]));
        }
        else if (std::strcmp(argv[i], "--close-rounds") == 0)
        {
            options.closeRounds = std::max(1, std::atoi(argv[i + 1]));
        }
        else if (std::strcmp(argv[i], "--tree") == 0)
        {
            options.tree = argv[i + 1];
        }
    }
    return options;
}

// Four instances on the one message thread: the construction of each and,
// the catalogue filled, the "Create View" share and a search in each; then a
// first scan by all four, the catalogue removed.
struct SFourInstances
{
    std::vector<double> opens, views, searches, clears;
    double searchLongest = 0.0;
    std::size_t searchRows = 0;
    double clearLongest = 0.0;
    std::size_t clearRows = 0;
    double scan = 0.0;
    double scanLongest = 0.0;
    int64_t scanRows = 0;
};

SFourInstances MeasureFourInstances(const std::string& catalogue, int runs)
{
    SFourInstances figures;
    for (int run = 0; run < runs; ++run)
    {
        std::vector<std::unique_ptr<PresetBrowserController>> four;
        for (int instance = 0; instance < kInstances; ++instance)
        {
            const auto start = Clock::now();
            four.push_back(Open(catalogue));
            figures.opens.push_back(Ms(start));
        }
        Pump(20);
    }
    {
        std::vector<std::unique_ptr<PresetBrowserController>> four;
        for (int instance = 0; instance < kInstances; ++instance)
        {
            four.push_back(Open(catalogue));
        }
        Pump(200);
        for (int run = 0; run < runs; ++run)
        {
            for (auto& controller : four)
            {
                figures.views.push_back(TimeRequest(*controller, true).mShare);
                Pump(20);
            }
        }
        for (auto& controller : four)
        {
            double longest = 0.0;
            figures.searches.push_back(
                SearchMedian(*controller, "warm", std::max(1, runs / 2), longest, figures.searchRows));
            figures.searchLongest = std::max(figures.searchLongest, longest);
            longest = 0.0;
            figures.clears.push_back(SearchMedian(*controller, "", 1, longest, figures.clearRows));
            figures.clearLongest = std::max(figures.clearLongest, longest);
        }
    }
    RemoveCatalogue(catalogue);
    {
        const auto start = Clock::now();
        std::vector<std::unique_ptr<PresetBrowserController>> four;
        for (int instance = 0; instance < kInstances; ++instance)
        {
            four.push_back(Open(catalogue));
            RequestCatalogue(*four.back());
        }
        StallProbe probe;
        probe.Start();
        while (AnyScanRunning(four) && Ms(start) < 1800000.0)
        {
            Pump(10);
        }
        Pump(300);
        figures.scanLongest = probe.Stop();
        figures.scan = Ms(start);
    }
    figures.scanRows = Rows(catalogue);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const SOptions options = ReadOptions(argc, argv);
    const int presets = options.presets;
    const int runs = options.runs;
    const bool withAudio = options.withAudio;
    const bool constructionOnly = options.constructionOnly;
    const std::string& tree = options.tree;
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

        // A tree of the caller's (--tree) is generated once and kept, its
        // catalogue filled once: a profiler can then run the construction
        // alone (--construction-only).
        const std::string root = tree.empty() ? std::string(pattern) + "/presets" : tree;
        const std::string catalogue = root + "/db.db3";
        std::error_code exists;
        if (tree.empty() || !fs::exists(catalogue, exists))
        {
            Generate(root, presets, 11);
        }
        if (options.closesOnly)
        {
            const SClosedMidScan closed = MeasureClosesMidScan(
                catalogue, options.closeAfter > 0 ? options.closeAfter : 2000, options.closeRounds);
            std::printf("bench_preset_world: %d presets, closes during a scan only\n", presets);
            PrintClosesMidScan(closed);
        }
        else if (constructionOnly)
        {
            if (Rows(catalogue) == 0)
            {
                Fill(catalogue);
            }
            const double filled = OpenMedian(catalogue, runs);
            std::printf("(1) controller construction, factory size (16)     %9.1f ms\n", factoryOpen);
            std::printf(
                "(1) controller construction, %lld rows             %9.1f ms   ratio %.2f (goal <= 1.20)\n",
                static_cast<long long>(Rows(catalogue)), filled, filled / std::max(factoryOpen, 0.001));
        }
        else
        {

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
            std::vector<double> views, viewsShown, viewsComplete, viewsSync;
            double searchLatency = 0.0, searchLongest = 0.0, clearLatency = 0.0, clearLongest = 0.0;
            std::size_t searchRows = 0, clearRows = 0;
            {
                auto controller = Open(catalogue);
                Pump(200);
                for (int run = 0; run < runs; ++run)
                {
                    const SRequestTimes request = TimeRequest(*controller, true);
                    views.push_back(request.mShare);
                    viewsShown.push_back(request.mShown);
                    viewsComplete.push_back(request.mComplete);
                    Pump(20);
                    // The same refresh read on the message thread, for comparison.
                    const auto start = Clock::now();
                    controller->UpdateSmartFilledControllers(false);
                    controller->filterResultList(true, false);
                    viewsSync.push_back(Ms(start));
                    Pump(20);
                }
                searchLatency = SearchMedian(*controller, "warm", runs, searchLongest, searchRows);
                clearLatency = SearchMedian(*controller, "", runs, clearLongest, clearRows);
            }

            // (3) instances closed mid-scan.
            const int lifetime =
                options.closeAfter > 0 ? options.closeAfter : std::max(200, static_cast<int>(scanTime / 4.0));
            const SClosedMidScan closed = MeasureClosesMidScan(catalogue, lifetime, options.closeRounds);

            // (6) four instances on the one message thread.
            const SFourInstances instances = MeasureFourInstances(catalogue, runs);

            // (7) the processor's blocks without and with a scan.
#ifdef CORVANA_DENSE_MIDI
            AudioThread audio;
            const bool audioMeasured = withAudio && MeasureAudio(audio, pattern, catalogue, scanTime);
#else
            (void)withAudio;
#endif

            std::printf("bench_preset_world: %d presets, medians of %d runs\n", presets, runs);
            std::printf("(1) controller construction, factory size (16)     %9.1f ms\n", factoryOpen);
            std::printf(
                "(1) controller construction, filled catalogue       %9.1f ms   ratio %.2f (goal <= 1.20)\n",
                filledOpen, filledOpen / std::max(factoryOpen, 0.001));
            std::printf("(2) start without a catalogue: construction         %9.1f ms\n", firstStart);
            std::printf("(2) start without a catalogue: until complete       %9.1f ms, %lld rows\n", scanTime,
                        static_cast<long long>(fullRows));
            std::printf("(2) longest hold of the message thread in the scan  %9.1f ms   (goal <= 16)\n",
                        scanLongest);
            PrintClosesMidScan(closed);
            std::printf("(4) the catalogue's share of \"Create View\"          %9.1f ms   (goal <= 300)\n",
                        Median(views));
            std::printf("(4) names and rows read off the thread, until shown %9.1f ms, facets %.1f ms\n",
                        Median(viewsShown), Median(viewsComplete));
            std::printf("(4) the same refresh read on the message thread     %9.1f ms\n", Median(viewsSync));
            std::printf(
                "(5) search \"warm\", last key to updated list         %9.1f ms, %zu rows (goal <= 150), "
                "longest hold %.1f ms\n",
                searchLatency, searchRows, searchLongest);
            std::printf(
                "(5) clearing the search, last key to updated list   %9.1f ms, %zu rows (goal <= 300), "
                "longest hold %.1f ms\n",
                clearLatency, clearRows, clearLongest);
            std::printf("(6) four instances: construction of each            %9.1f ms   ratio %.2f to one "
                        "factory-size\n",
                        Median(instances.opens), Median(instances.opens) / std::max(factoryOpen, 0.001));
            std::printf("(6) four instances: \"Create View\" share of each     %9.1f ms   (goal <= 300)\n",
                        Median(instances.views));
            std::printf("(6) four instances: a first scan, all four idle     %9.1f ms, %lld rows, longest "
                        "hold %.1f ms "
                        "(goal <= 16)\n",
                        instances.scan, static_cast<long long>(instances.scanRows), instances.scanLongest);
            std::printf(
                "(6) four instances: search \"warm\" in each           %9.1f ms, %zu rows (goal <= 150), "
                "longest hold %.1f ms\n",
                Median(instances.searches), instances.searchRows, instances.searchLongest);
            std::printf(
                "(6) four instances: clearing the search in each     %9.1f ms, %zu rows (goal <= 300), "
                "longest hold %.1f ms\n",
                Median(instances.clears), instances.clearRows, instances.clearLongest);
#ifdef CORVANA_DENSE_MIDI
            if (audioMeasured)
            {
                PrintBlockRow("wall time, no scan", audio.Wall(1));
                PrintBlockRow("wall time, a scan running", audio.Wall(2));
                PrintBlockRow("CPU time, no scan", audio.Cpu(1));
                PrintBlockRow("CPU time, a scan running", audio.Cpu(2));
                const double without = Quantile(audio.Wall(1), 0.999);
                std::printf("(7) p99.9 wall time with a scan / without             %9.2f   (goal <= 1.10)\n",
                            Quantile(audio.Wall(2), 0.999) / std::max(without, 1e-9));
            }
            else
#endif
            {
                std::printf(
                    "(7) process() block times: not measured (no processor library, or --no-audio)\n");
            }
        }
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
