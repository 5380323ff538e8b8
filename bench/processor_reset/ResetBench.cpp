// processor_reset [--quick] [--processor FILE]
//
// Plays every effect of the chain at a long, high-feedback setting with the
// guitar amplifier and its spring reverb, and times single 32-frame blocks
// at 48 kHz: a plain block, the block that carries a reset ("AllSoundsOff")
// and the block that switches the delay on. Each timed block follows a few
// blocks with a chord, so that there is sound to clear. Prints the median
// and the largest of each as a fraction of the block's duration, and the
// reset's median over the other two.

#include "ExecutableFolder.h"
#include "tools/corvana-render/src/ProcessorHost.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Vantrel::Bench::ExecutableFolder;
using Vantrel::Render::ProcessorHost;

namespace
{

constexpr double kRate = 48000.0;
constexpr int kFrames = 32;

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double Largest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    std::string processor = ExecutableFolder() + "/../lib/libcorvanaProcessor.so";
    int rounds = 400;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            rounds = 40;
        else if (std::strcmp(argv[i], "--processor") == 0 && i + 1 < argc)
            processor = argv[++i];
    }
    ProcessorHost host;
    if (!host.Load(processor) || !host.Start(kRate, false))
    {
        std::fprintf(stderr, "processor_reset: %s\n", host.Error().c_str());
        return 1;
    }
    auto id = [&host](const char* name) -> int
    {
        for (size_t i = 0; i < host.ParamInfos().size(); ++i)
            if (std::strcmp(host.ParamInfos()[i].mName, name) == 0)
                return host.ParamIds()[i];
        std::fprintf(stderr, "processor_reset: no parameter \"%s\"\n", name);
        return -1;
    };
    const std::pair<const char*, float> settings[] = {
        {"Delay On/Off", 1.0f},     {"Delay Time", 1.0f},        {"Delay Feedback", 0.8f},
        {"Delay Mix", 0.5f},        {"Chorus On/Off", 1.0f},     {"Chorus Amount", 1.0f},
        {"Chorus Mix", 1.0f},       {"Phaser On/Off", 1.0f},     {"Phaser Feedback", 0.99f},
        {"Guitar Amp On", 1.0f},    {"Guitar Amp Volume", 0.5f}, {"Guitar Amp Master Volume", 0.5f},
        {"Guitar Amp Reverb", 1.0f}};
    const int reset = id("AllSoundsOff");
    const int delayOn = id("Delay On/Off");
    if (reset < 0 || delayOn < 0)
        return 1;
    for (const auto& [name, value] : settings)
    {
        const int parameter = id(name);
        if (parameter < 0)
            return 1;
        host.AddParameter(0, uint32_t(parameter), value);
    }
    std::vector<float> left(4096), right(4096);
    auto render = [&](int frames)
    {
        if (!host.RenderHostBlock(left.data(), right.data(), frames))
        {
            std::fprintf(stderr, "processor_reset: %s\n", host.Error().c_str());
            std::exit(1);
        }
    };
    auto chord = [&]
    {
        for (uint8_t note : {57, 61, 64, 69})
            host.AddMidi(0, 0x90, note, 100);
        for (int i = 0; i < 8; ++i)
            render(kFrames);
        for (uint8_t note : {57, 61, 64, 69})
            host.AddMidi(0, 0x80, note, 0);
    };
    // Warm-up: two seconds with the chord, every section sounding.
    chord();
    for (int i = 0; i < 2 * int(kRate) / 4096; ++i)
        render(4096);

    std::vector<double> plain, resets, switches;
    auto timed = [&](std::vector<double>& into)
    {
        const double start = Now();
        render(kFrames);
        into.push_back((Now() - start) * kRate / kFrames);
    };
    for (int round = 0; round < rounds; ++round)
    {
        chord();
        timed(plain);
        chord();
        host.AddParameter(0, uint32_t(reset), 1.0f);
        timed(resets);
        chord();
        host.AddParameter(0, uint32_t(delayOn), 0.0f);
        render(kFrames);
        host.AddParameter(0, uint32_t(delayOn), 1.0f);
        timed(switches);
    }
    std::printf("block of %d frames at %.0f Hz, %d rounds; fraction of the block's duration\n", kFrames,
                kRate, rounds);
    std::printf("%-22s median %.4f largest %.4f\n", "plain block", Median(plain), Largest(plain));
    std::printf("%-22s median %.4f largest %.4f\n", "reset block", Median(resets), Largest(resets));
    std::printf("%-22s median %.4f largest %.4f\n", "delay switched on", Median(switches), Largest(switches));
    std::printf("reset / plain %.2f, reset / delay switched on %.2f\n", Median(resets) / Median(plain),
                Median(resets) / Median(switches));
    return 0;
}
