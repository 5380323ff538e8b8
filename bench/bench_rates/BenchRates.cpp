// CPU seconds per second of audio of the bundle, driven as hosts built on
// the SDK drive it, at host rates outside the processor's range (where the
// plug-in runs the processor at an inner rate and resamples) and, side by
// side, at that inner rate itself (the processor alone, no resampling).
// Runs take turns; each figure is the median of its runs.
//   bench_rates [--runs N] [--seconds S] [--bundle <binary>]
#include "BundleComponents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace BundleTest;

// One component and controller pair serves all rates: StartAt brings it to a rate and proves that
// it sounds, and only then does Measure play chords and take the CPU time. For each pair of rates
// main alternates between host rate and inner rate, then prints the medians and their ratio. The
// clock counts the calling thread alone, so work done on the processor's own worker threads is not
// in the figures. The instance must be terminated before the factory is released and the library
// left.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Sorts its own copy, so the caller's order stays. The list must not be empty, which main checks
// first. {3, 1, 2} gives 2, and {4, 1, 3, 2} gives 0.5 * (2 + 3) = 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

class Instance
{
public:
    // Both halves are initialised before they are connected. The result is false as well when the
    // component offers no audio processor interface, since the query then leaves mProcessor null.
    bool Create(IPluginFactory* factory, HostApplication& host)
    {
        if (!CreateComponents(factory, mComponent, mController))
        {
            return false;
        }
        if (mComponent->initialize(&host) != kResultOk || mController->initialize(&host) != kResultOk)
        {
            return false;
        }
        ConnectWithState(mComponent, mController);
        mProcessor = FUnknownPtr<IAudioProcessor>(mComponent);
        return static_cast<bool>(mProcessor);
    }

    // Drops the references after termination, while the library is still loaded; the destructor,
    // which runs after main has left the library, then has nothing to release.
    void Terminate()
    {
        DisconnectAndTerminate(mComponent, mController);
        mProcessor = nullptr;
        mController = nullptr;
        mComponent = nullptr;
    }

    // Set up and started at `rate`, sounding (the processor prepares for a
    // rate on a worker of its own), then started afresh.
    bool StartAt(double rate)
    {
        // VST 3 allows a new setup only while the component is inactive, so the previous rate's
        // run is stopped first.
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
        ProcessSetup setup{kRealtime, kSample32, kBlock, rate};
        if (mProcessor->setupProcessing(setup) != kResultOk || mComponent->setActive(true) != kResultOk)
        {
            return false;
        }
        mProcessor->setProcessing(true);
        Block block(kBlock);
        float peak = 0.0f;
        // At most 2,000 blocks with a pause of 1 ms after each, so silence is given up on after
        // some two seconds. The note is repeated every 50 blocks because one sent before the
        // worker has finished may give no sound.
        for (int i = 0; i < 2000 && peak < 1e-3f; ++i)
        {
            block.mEvents.Clear();
            if (i % 50 == 0)
            {
                block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
            }
            mProcessor->process(block.Data());
            peak = std::max(peak, block.Peak());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Switching off and on again keeps the warm-up notes from ringing into the measurement.
        mProcessor->setProcessing(false);
        mComponent->setActive(false);
        mComponent->setActive(true);
        mProcessor->setProcessing(true);
        return peak >= 1e-3f;
    }

    // CPU seconds per second of audio: a four-note chord every quarter of a
    // second, in blocks of kBlock frames.
    double Measure(double rate, double seconds)
    {
        const auto frames = static_cast<int64_t>(rate * seconds);
        // Frames between chords, for example 96,000 at 384 kHz and 2,000 at 8 kHz. It must be at
        // least kBlock, as the loop places no more than one chord in a block.
        const auto spacing = static_cast<int64_t>(rate * 0.25);
        Block block(kBlock);
        const double start = ThreadCpuSeconds();
        for (int64_t at = 0; at < frames; at += kBlock)
        {
            block.mEvents.Clear();
            // The last multiple of spacing not beyond the block's final frame. With a spacing of
            // 2,000, the block at 1,536 finds 2,000 and plays it at offset 464; the block at 2,048
            // finds 2,000 again, which lies before it, and plays nothing.
            const int64_t chord = (at + kBlock - 1) / spacing * spacing;
            if (chord >= at && chord < at + kBlock)
            {
                const auto offset = static_cast<int32>(chord - at);
                // The root climbs a semitone with each chord, from 48 to 59, and then starts over.
                const auto root = static_cast<int16>(48 + (chord / spacing) % 12);
                for (const int16 interval : {0, 4, 7, 12})
                {
                    block.mEvents.AddNoteOn(offset, 0, static_cast<int16>(root + interval), 0.7f);
                }
            }
            mProcessor->process(block.Data());
        }
        return (ThreadCpuSeconds() - start) / seconds;
    }

private:
    // Also the largest block announced in the setup, so process() is never given more frames than
    // that.
    static constexpr int32 kBlock = 512;
    IPtr<IComponent> mComponent;
    IPtr<IEditController> mController;
    FUnknownPtr<IAudioProcessor> mProcessor;
};

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    double seconds = 2.0;
    std::string binary = CORVANA_BUNDLE_BINARY;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // An option without a value fails this test and ends in the usage message. Text that isn't
        // a number reads as 0 and is raised to the minimum, here one run.
        if (argument == "--runs" && i + 1 < argc)
        {
            runs = std::max(1, std::atoi(argv[++i]));
        }
        else if (argument == "--seconds" && i + 1 < argc)
        {
            // The lower limit also keeps Measure from dividing by zero.
            seconds = std::max(0.05, std::atof(argv[++i]));
        }
        else if (argument == "--bundle" && i + 1 < argc)
        {
            binary = argv[++i];
        }
        else
        {
            std::fprintf(stderr, "usage: bench_rates [--runs N] [--seconds S] [--bundle <binary>]\n");
            return 2;
        }
    }
    BundleLibrary library(binary);
    if (!Entered(library, binary))
    {
        return 1;
    }
    IPluginFactory* factory = library.Factory();
    HostApplication host;
    Instance instance;
    if (!instance.Create(factory, host))
    {
        std::fprintf(stderr, "no instance\n");
        return 1;
    }
    struct SPair
    {
        double mHost;
        double mInner;
    };
    // Host rate and the inner rate it leads to: half, a seventh (about 176,366.8 Hz) and double.
    const SPair pairs[] = {{384000.0, 192000.0}, {1234567.8, 1234567.8 / 7.0}, {8000.0, 16000.0}};
    std::printf("CPU seconds per second of audio, median of %d runs of %.2f s\n", runs, seconds);
    std::printf("%-12s %-12s %12s %12s %8s\n", "host Hz", "inner Hz", "resampled", "inner alone", "ratio");
    int status = 0;
    for (const SPair& pair : pairs)
    {
        std::vector<double> resampled;
        std::vector<double> alone;
        for (int run = 0; run < runs; ++run)
        {
            if (!instance.StartAt(pair.mHost))
            {
                // A failed start ends only this pair's runs; the figures gathered so far still
                // count, and the next pair is tried. The exit code stays 1.
                status = 1;
                break;
            }
            resampled.push_back(instance.Measure(pair.mHost, seconds));
            if (!instance.StartAt(pair.mInner))
            {
                status = 1;
                break;
            }
            alone.push_back(instance.Measure(pair.mInner, seconds));
        }
        if (resampled.empty() || alone.empty())
        {
            std::printf("%-12.1f %-12.1f did not sound\n", pair.mHost, pair.mInner);
            continue;
        }
        const double a = Median(resampled);
        const double b = Median(alone);
        // A ratio of 1.5 means that half as much CPU time again goes into running at the host
        // rate; 0 stands for a median of zero at the inner rate.
        std::printf("%-12.1f %-12.1f %12.4f %12.4f %8.3f\n", pair.mHost, pair.mInner, a, b,
                    b > 0.0 ? a / b : 0.0);
    }
    instance.Terminate();
    factory->release();
    library.Exit();
    return status;
}
