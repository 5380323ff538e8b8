// processor_rtf [--quick] [--realtime [--runs N] [--worst N]] [--processor FILE] [--midi FILE]
//
// Renders the dense benchmark file offline at 44.1 and 48 kHz in two
// full-chain configurations and prints, per run, the audio seconds, the CPU
// seconds of the block loop (CLOCK_PROCESS_CPUTIME_ID) and the real-time
// factor. --quick renders the first 4 s only.
//
// --realtime renders at 48 kHz with the real-time flag (the convolution's
// tail on its worker thread), calling the processor's 32-frame blocks at the
// pace of the audio clock the way a host's audio callback does, and prints
// per configuration the median, p99, p99.9 and largest wall time of a block
// as a fraction of the block's duration, after a 1 s warm-up; and the same
// of the rendering thread's CPU time, which leaves out the time the thread
// was not running (on a loaded machine the largest wall times are mostly
// other programs' turns). --runs N renders N times and adds, per block, the
// least CPU time of the runs: on a shared machine a single run's largest
// blocks are mostly time other programs took (they fall elsewhere each run),
// the least of several is what the chain itself needs. --worst N lists the N
// blocks with the largest least CPU time and where they fall in the file.
// A "quiet" row gives the CPU times of the blocks of the last run in which
// the rendering thread took no page fault, waited for nothing and was not
// preempted, and a line counts the blocks with each: a chain that allocates,
// locks or first-touches memory in steady state shows faults or waits; the
// rest of a loaded machine shows as preemptions.

#include "ChainConfigurations.h"
#include "ExecutableFolder.h"
#include "Renderer.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Vantrel::Render;
using Vantrel::Bench::ExecutableFolder;
using Vantrel::Bench::kConfigurations;
using Vantrel::Bench::SConfiguration;

namespace
{

// The value below which the given fraction of the sorted values lies.
double Quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0.0;
    const std::size_t i = std::min(sorted.size() - 1, std::size_t(q * double(sorted.size())));
    return sorted[i];
}

bool Healthy(const char* name, int rate, const SRenderResult& result)
{
    // A configuration that renders silence or clips measures the wrong thing.
    if (result.mNonFinite || result.mPeakDb < -40.0 || result.mClipped > 0)
    {
        std::fprintf(stderr, "processor_rtf: %s at %d Hz: peak %.1f dBFS, %lld clipped%s\n", name, rate,
                     result.mPeakDb, static_cast<long long>(result.mClipped),
                     result.mNonFinite ? ", non-finite samples" : "");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    bool realtime = false;
    int worst = 0;
    int runs = 1;
    std::string processor = ExecutableFolder() + "/../lib/libcorvanaProcessor.so";
    std::string midi = CORVANA_DENSE_MIDI;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else if (arg == "--realtime")
            realtime = true;
        else if (arg == "--worst" && i + 1 < argc)
            worst = std::atoi(argv[++i]);
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--processor" && i + 1 < argc)
            processor = argv[++i];
        else if (arg == "--midi" && i + 1 < argc)
            midi = argv[++i];
        else
        {
            std::fprintf(stderr, "usage: processor_rtf [--quick] [--realtime [--runs N] [--worst N]] "
                                 "[--processor FILE] [--midi FILE]\n");
            return 2;
        }
    }

    char folder[] = "/tmp/processor_rtf.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::perror("processor_rtf: mkdtemp");
        return 1;
    }
    int status = 0;
    if (realtime)
    {
        constexpr int kRate = 48000;
        std::printf("real-time flag, 32-frame blocks called at the audio clock's pace, 1 s warm-up dropped;\n"
                    "block time / block duration; wall: elapsed, cpu: the rendering thread's CPU time\n");
        std::printf("%-12s %7s %5s %8s %8s %8s %8s %8s\n", "config", "rate", "time", "blocks", "median",
                    "p99", "p99.9", "max");
        for (const SConfiguration& c : kConfigurations)
        {
            const std::string parameters = std::string(folder) + "/" + c.mName + ".txt";
            std::ofstream(parameters) << c.mParameters;
            std::vector<double> seconds, cpuSeconds, least;
            std::vector<SBlockEvents> events;
            SRenderOptions options;
            options.mInput = midi;
            options.mParameterFile = parameters;
            options.mProcessorPath = processor;
            options.mSampleRate = kRate;
            options.mRealtime = true;
            options.mProgress = false;
            options.mTailSeconds = 2.0;
            options.mPrefixSeconds = quick ? 4.0 : 0.0;
            options.mBlockSeconds = &seconds;
            options.mBlockCpuSeconds = &cpuSeconds;
            options.mBlockEvents = &events;
            options.mPaced = true;
            SRenderResult result;
            std::string error;
            bool rendered = true;
            for (int run = 0; run < runs && rendered; ++run)
            {
                rendered = Render(options, AudioSink(), result, error);
                // Per block, the least CPU time of all runs: what the chain
                // itself needs, without what other programs took from it.
                if (run == 0)
                    least = cpuSeconds;
                for (std::size_t k = 0; k < least.size() && k < cpuSeconds.size(); ++k)
                    least[k] = std::min(least[k], cpuSeconds[k]);
            }
            std::remove(parameters.c_str());
            if (!rendered)
            {
                std::fprintf(stderr, "processor_rtf: %s at %d Hz: %s\n", c.mName, kRate, error.c_str());
                status = 1;
                continue;
            }
            const double block = 32.0 / kRate;
            const std::size_t warmUp = std::size_t(kRate / 32);
            bool empty = false;
            std::vector<std::pair<const char*, const std::vector<double>*>> rows = {{"wall", &seconds},
                                                                                    {"cpu", &cpuSeconds}};
            if (runs > 1)
                rows.emplace_back("least", &least);
            std::vector<double> quiet;
            std::size_t faulted = 0, waited = 0, preempted = 0;
            for (std::size_t k = warmUp; k < events.size() && k < cpuSeconds.size(); ++k)
            {
                const SBlockEvents& e = events[k];
                faulted += e.mFaults > 0;
                waited += e.mWaits > 0;
                preempted += e.mPreemptions > 0;
                if (e.mFaults == 0 && e.mWaits == 0 && e.mPreemptions == 0)
                    quiet.push_back(cpuSeconds[k]);
            }
            // Already past the warm-up.
            rows.emplace_back("quiet", &quiet);
            for (const auto& [label, times] : rows)
            {
                const std::size_t skip = times == &quiet ? 0 : std::min(warmUp, times->size());
                std::vector<double> measured(times->begin() + std::ptrdiff_t(skip), times->end());
                std::sort(measured.begin(), measured.end());
                empty = empty || (measured.empty() && times != &quiet);
                std::printf("%-12s %7d %5s %8zu %8.3f %8.3f %8.3f %8.3f\n", c.mName, kRate, label,
                            measured.size(), Quantile(measured, 0.5) / block,
                            Quantile(measured, 0.99) / block, Quantile(measured, 0.999) / block,
                            measured.empty() ? 0.0 : measured.back() / block);
            }
            std::printf("  blocks after the warm-up with page faults %zu, with waits %zu, preempted %zu\n",
                        faulted, waited, preempted);
            // Where the slowest blocks after the warm-up fall in the file, by
            // the least CPU time of the runs.
            std::vector<std::size_t> order;
            for (std::size_t k = warmUp; k < least.size(); ++k)
                order.push_back(k);
            const std::size_t shown = std::min<std::size_t>(std::size_t(std::max(worst, 0)), order.size());
            std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(shown), order.end(),
                              [&](std::size_t a, std::size_t b) { return least[a] > least[b]; });
            for (std::size_t k = 0; k < shown; ++k)
                std::printf("  slow block %zu at %.4f s: cpu %.3f\n", order[k],
                            double(order[k]) * 32.0 / kRate, least[order[k]] / block);
            if (empty || !Healthy(c.mName, kRate, result))
                status = 1;
        }
        rmdir(folder);
        return status;
    }
    std::printf("%-12s %7s %10s %10s %8s %8s\n", "config", "rate", "audio_s", "cpu_s", "rtf", "peak_db");
    for (const SConfiguration& c : kConfigurations)
    {
        const std::string parameters = std::string(folder) + "/" + c.mName + ".txt";
        std::ofstream(parameters) << c.mParameters;
        for (int rate : {44100, 48000})
        {
            SRenderOptions options;
            options.mInput = midi;
            options.mParameterFile = parameters;
            options.mProcessorPath = processor;
            options.mSampleRate = rate;
            options.mProgress = false;
            options.mTailSeconds = 2.0;
            options.mPrefixSeconds = quick ? 4.0 : 0.0;
            SRenderResult result;
            std::string error;
            if (!Render(options, AudioSink(), result, error))
            {
                std::fprintf(stderr, "processor_rtf: %s at %d Hz: %s\n", c.mName, rate, error.c_str());
                status = 1;
                continue;
            }
            const double rtf = result.mCpuSeconds > 0.0 ? result.mAudioSeconds / result.mCpuSeconds : 0.0;
            std::printf("%-12s %7d %10.3f %10.3f %8.1f %8.1f\n", c.mName, rate, result.mAudioSeconds,
                        result.mCpuSeconds, rtf, result.mPeakDb);
            if (!Healthy(c.mName, rate, result))
                status = 1;
        }
        std::remove(parameters.c_str());
    }
    rmdir(folder);
    return status;
}
