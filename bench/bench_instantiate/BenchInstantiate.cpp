// Milliseconds a host waits for an instance of the bundle, loaded as hosts
// built on the SDK load it: the binary opened with dlopen and entered, both
// components created, initialised and connected, the controller given the
// component's state, the parameters listed, processing set up and started,
// and the first block processed. The first instance of a process includes
// the module's load; each run is a process of its own, so min / median / max
// are printed for the first instance over the runs and for the further
// instances over all runs.
//   bench_instantiate [--runs N] [--instances M] [--bundle <binary>]
//   bench_instantiate --child [--phases] ...: one process, each instance's
//   time (and with --phases the time of each step) printed
#include "BundleComponents.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace BundleTest;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct SInstance
{
    IPtr<IComponent> mComponent;
    IPtr<IEditController> mController;
};

// Milliseconds of the steps of the last instance, printed with --phases.
double gPhases[5] = {};

bool Instantiate(IPluginFactory* factory, HostApplication& host, SInstance& instance)
{
    Clock::time_point mark = Clock::now();
    auto step = [&mark](int index)
    {
        const Clock::time_point now = Clock::now();
        gPhases[index] = Ms(mark, now);
        mark = now;
    };
    if (!CreateComponents(factory, instance.mComponent, instance.mController))
    {
        return false;
    }
    if (instance.mComponent->initialize(&host) != kResultOk)
    {
        return false;
    }
    step(0);
    if (instance.mController->initialize(&host) != kResultOk)
    {
        return false;
    }
    step(1);
    ConnectWithState(instance.mComponent, instance.mController);
    for (int32 i = 0; i < instance.mController->getParameterCount(); ++i)
    {
        ParameterInfo info{};
        instance.mController->getParameterInfo(i, info);
    }
    step(2);
    FUnknownPtr<IAudioProcessor> processor(instance.mComponent);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    if (processor->setupProcessing(setup) != kResultOk)
    {
        return false;
    }
    instance.mComponent->setActive(true);
    processor->setProcessing(true);
    step(3);
    Block block(512);
    block.mEvents.AddNoteOn(0, 0, 69, 0.8f);
    const bool processed = processor->process(block.Data()) == kResultOk;
    step(4);
    return processed;
}

void Terminate(SInstance& instance)
{
    FUnknownPtr<IAudioProcessor> processor(instance.mComponent);
    processor->setProcessing(false);
    instance.mComponent->setActive(false);
    DisconnectAndTerminate(instance.mComponent, instance.mController);
}

// One process: prints "first <ms>" and "next <ms>" lines.
int RunChild(const std::string& binary, int instances, bool phases)
{
    const Clock::time_point start = Clock::now();
    BundleLibrary library(binary);
    if (!Entered(library, binary))
    {
        return 1;
    }
    IPluginFactory* factory = library.Factory();
    HostApplication host;
    std::vector<SInstance> live(static_cast<size_t>(instances));
    for (int i = 0; i < instances; ++i)
    {
        const Clock::time_point from = i == 0 ? start : Clock::now();
        if (!Instantiate(factory, host, live[static_cast<size_t>(i)]))
        {
            std::fprintf(stderr, "instance %d failed\n", i);
            return 1;
        }
        std::printf("%s %.3f\n", i == 0 ? "first" : "next", Ms(from, Clock::now()));
        if (phases)
        {
            std::printf("  component %.1f  controller %.1f  connect, state, parameters %.1f  set-up %.1f  "
                        "first block %.1f\n",
                        gPhases[0], gPhases[1], gPhases[2], gPhases[3], gPhases[4]);
        }
    }
    std::fflush(stdout);
    for (SInstance& instance : live)
    {
        Terminate(instance);
    }
    live.clear();
    factory->release();
    library.Exit();
    return 0;
}

void Print(const char* label, std::vector<double> values)
{
    if (values.empty())
    {
        std::printf("%-28s no figures\n", label);
        return;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    std::printf("%-28s min %8.1f  median %8.1f  max %8.1f ms  (%zu)\n", label, values.front(), median,
                values.back(), n);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    int instances = 5;
    std::string binary = CORVANA_BUNDLE_BINARY;
    bool child = false;
    bool phases = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
        {
            runs = std::max(1, std::atoi(argv[++i]));
        }
        else if (argument == "--instances" && i + 1 < argc)
        {
            instances = std::max(1, std::atoi(argv[++i]));
        }
        else if (argument == "--bundle" && i + 1 < argc)
        {
            binary = argv[++i];
        }
        else if (argument == "--child")
        {
            child = true;
        }
        else if (argument == "--phases")
        {
            phases = true;
        }
    }
    if (child)
    {
        return RunChild(binary, instances, phases);
    }
    std::vector<double> first;
    std::vector<double> next;
    for (int run = 0; run < runs; ++run)
    {
        // The arguments are this program's own: the bundle path is quoted.
        std::string command = std::string("'") + argv[0] + "' --child --instances " +
                              std::to_string(instances) + " --bundle '" + binary + "'";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
        {
            std::perror("popen");
            return 1;
        }
        char line[256];
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
        {
            double ms = 0.0;
            if (std::sscanf(line, "first %lf", &ms) == 1)
            {
                first.push_back(ms);
            }
            else if (std::sscanf(line, "next %lf", &ms) == 1)
            {
                next.push_back(ms);
            }
        }
        if (pclose(pipe) != 0)
        {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
    }
    std::printf("Instantiation of %s, %d runs of %d instances\n", binary.c_str(), runs, instances);
    Print("first instance (module load)", first);
    Print("each further instance", next);
    return 0;
}
