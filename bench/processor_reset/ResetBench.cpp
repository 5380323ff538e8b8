// processor_reset [--quick] [--processor FILE]
//
// Plays every effect of the chain at a long, high-feedback setting with the
// guitar amplifier and its spring reverb, at 48 and 192 kHz, and times:
// - a plain 32-frame block, the block that carries "AllSoundsOff" (the
//   voices fade, the tails ring on) and the block that switches the delay on;
// - a host's reset after the amplifier's settings moved as setActive(true)
//   runs it, its circuit settling on silence at once (what it costs the
//   host's set-up thread), in milliseconds and in blocks;
// - the reset as setProcessing(true) runs it (what it costs a host that calls
//   it on its audio thread), as a fraction of one block: with the
//   amplifier's quiet state kept from the reset before, and after a knob
//   moved, when the circuit settles over the next blocks; those blocks are
//   timed, and counted until the amplifier sounds again;
// - the block that starts a preset load ("PresetLoading" = 1).
// A processor without a reset of its own (an older build, --processor) takes
// the host's reset as a press of "AllSoundsOff" in a block, as its bundle
// sends it: the reset rows then time that block.
// Each timed step follows a few blocks with a chord, so that there is sound
// to clear. Prints medians and the largest values as fractions of a block's
// duration.

#include "ExecutableFolder.h"
#include "tools/corvana-render/src/ParameterFile.h"
#include "tools/corvana-render/src/ProcessorHost.h"
#include "tools/corvana-render/src/Renderer.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Vantrel::Bench::ExecutableFolder;
using Vantrel::Render::ProcessorHost;

namespace
{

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

void Row(const char* label, const std::vector<double>& blocks)
{
    std::printf("  %-34s median %8.4f largest %8.4f\n", label, Median(blocks), Largest(blocks));
}

bool RunAtRate(const std::string& processor, double rate, int rounds)
{
    ProcessorHost host;
    if (!host.Load(processor) || !host.Start(rate, false))
    {
        std::fprintf(stderr, "processor_reset: %s\n", host.Error().c_str());
        return false;
    }
    auto id = [&host](const char* name) -> int
    {
        for (size_t i = 0; i < host.ParamInfos().size(); ++i)
            if (std::strcmp(host.ParamInfos()[i].mName, name) == 0)
                return host.ParamIds()[i];
        std::fprintf(stderr, "processor_reset: no parameter \"%s\"\n", name);
        return -1;
    };
    // The renderer's first block (levels, the sound), then the bench's own.
    std::vector<Vantrel::Render::SParamEntry> entries;
    for (size_t i = 0; i < host.ParamInfos().size(); ++i)
        entries.push_back({host.ParamIds()[i], host.ParamInfos()[i].mName, host.ParamInfos()[i].mValuesNb,
                           Vantrel::Render::IsActionParameter(host.ParamIds()[i])});
    for (const auto& [parameter, value] : Vantrel::Render::ParseParameterText(
             Vantrel::Render::kDefaultParameterText, "defaults", entries, nullptr))
        host.AddParameter(0, uint32_t(parameter), value);
    const std::pair<const char*, float> settings[] = {
        {"Delay On/Off", 1.0f},      {"Delay Time", 1.0f},        {"Delay Feedback", 0.8f},
        {"Delay Mix", 0.5f},         {"Chorus On/Off", 1.0f},     {"Chorus Amount", 1.0f},
        {"Chorus Mix", 1.0f},        {"Phaser On/Off", 1.0f},     {"Phaser Feedback", 0.99f},
        {"Guitar Amp On", 1.0f},     {"Guitar Amp Volume", 0.5f}, {"Guitar Amp Master Volume", 0.5f},
        {"Guitar Amp Reverb", 1.0f}, {"Guitar Amp Bass", 0.5f},   {"Guitar Amp Mid", 0.5f},
        {"Guitar Amp Trebble", 0.5f}};
    const int soundsOff = id("AllSoundsOff");
    const int delayOn = id("Delay On/Off");
    const int reverb = id("Guitar Amp Reverb");
    const int loading = id("PresetLoading");
    if (soundsOff < 0 || delayOn < 0 || reverb < 0 || loading < 0)
        return false;
    for (const auto& [name, value] : settings)
    {
        const int parameter = id(name);
        if (parameter < 0)
            return false;
        host.AddParameter(0, uint32_t(parameter), value);
    }
    std::vector<float> left(4096), right(4096);
    bool failed = false;
    auto render = [&](int frames)
    {
        if (!failed && !host.RenderHostBlock(left.data(), right.data(), frames))
        {
            std::fprintf(stderr, "processor_reset: %s\n", host.Error().c_str());
            failed = true;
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
    // The processor's own reset, or the press its bundle sends instead.
    const bool ownReset = host.Get()->ResetSound(1) != 0;
    // Warm-up: two seconds with the chord, every section sounding, the
    // amplifier's supplies charged.
    chord();
    for (int i = 0; i < 2 * int(rate) / 4096; ++i)
        render(4096);

    const double blockSeconds = kFrames / rate;
    std::vector<double> plain, presses, switches, kept, settling, started, hushing, silentBlocks, loads;
    auto timed = [&](std::vector<double>& into)
    {
        const double start = Now();
        render(kFrames);
        into.push_back((Now() - start) / blockSeconds);
    };
    auto hostReset = [&](std::vector<double>& into, int32_t settleNow)
    {
        if (!ownReset)
        {
            host.AddParameter(0, uint32_t(soundsOff), 1.0f);
            timed(into);
            return;
        }
        const double start = Now();
        host.Get()->ResetSound(settleNow);
        into.push_back((Now() - start) / blockSeconds);
    };
    // A chord held from the block after a reset: each block timed until the
    // amplifier sounds again (at most a second).
    auto untilSounding = [&]
    {
        for (uint8_t note : {57, 61, 64, 69})
            host.AddMidi(0, 0x90, note, 100);
        int silent = 0;
        for (; silent < int(rate) / kFrames && !failed; ++silent)
        {
            timed(hushing);
            float peak = 0.0f;
            for (int i = 0; i < kFrames; ++i)
                peak = std::max(peak, std::fabs(left[size_t(i)]));
            if (peak > 1e-6f)
                break;
        }
        silentBlocks.push_back(silent);
        for (uint8_t note : {57, 61, 64, 69})
            host.AddMidi(0, 0x80, note, 0);
    };
    for (int round = 0; round < rounds && !failed; ++round)
    {
        chord();
        timed(plain);
        chord();
        host.AddParameter(0, uint32_t(soundsOff), 1.0f);
        timed(presses);
        chord();
        host.AddParameter(0, uint32_t(delayOn), 0.0f);
        render(kFrames);
        host.AddParameter(0, uint32_t(delayOn), 1.0f);
        timed(switches);
        // The settings moved since the last reset: setActive's reset settles
        // the circuit at once.
        host.AddParameter(0, uint32_t(reverb), round % 2 == 0 ? 0.999f : 1.0f);
        chord();
        hostReset(settling, 1);
        // Nothing moved since: the quiet state is taken back.
        chord();
        hostReset(kept, 0);
        // Moved again, setProcessing's reset: the circuit settles over the
        // next blocks, the amplifier silent meanwhile.
        host.AddParameter(0, uint32_t(reverb), round % 2 == 0 ? 0.998f : 0.999f);
        chord();
        hostReset(started, 0);
        untilSounding();
        chord();
        host.AddParameter(0, uint32_t(loading), 1.0f);
        timed(loads);
        host.AddParameter(0, uint32_t(loading), 0.0f);
        for (int i = 0; i < 2; ++i)
            render(kFrames);
    }
    if (failed)
        return false;
    std::printf("%.0f Hz: blocks of %d frames (%.1f us), %d rounds; fractions of a block's duration\n", rate,
                kFrames, 1e6 * blockSeconds, rounds);
    Row("plain block", plain);
    Row("\"AllSoundsOff\" block", presses);
    Row("delay switched on", switches);
    Row(ownReset ? "setActive, the amplifier settles" : "press in setActive's place", settling);
    Row(ownReset ? "setProcessing, quiet state kept" : "press, nothing moved", kept);
    Row(ownReset ? "setProcessing, knob moved" : "press after a knob moved", started);
    Row("blocks after it until it sounds", hushing);
    Row("preset load's first block", loads);
    std::printf("  setActive settling: median %.3f ms; setProcessing kept / plain block %.2f\n",
                1e3 * Median(settling) * blockSeconds, Median(kept) / Median(plain));
    std::printf("  after setProcessing with a knob moved the amplifier is silent for %.0f blocks (%.1f ms)\n",
                Median(silentBlocks), 1e3 * Median(silentBlocks) * blockSeconds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string processor = ExecutableFolder() + "/../lib/libcorvanaProcessor.so";
    int rounds = 200;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            rounds = 20;
        else if (std::strcmp(argv[i], "--processor") == 0 && i + 1 < argc)
            processor = argv[++i];
    }
    for (const double rate : {48000.0, 192000.0})
        if (!RunAtRate(processor, rate, rounds))
            return 1;
    return 0;
}
