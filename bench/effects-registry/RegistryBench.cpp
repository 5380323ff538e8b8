// ns per 32-sample block and real-time factor (block duration / processing
// time) for each of the 25 registry entries and for the amplifier head.

#include "AudioFramework/dsp/AmpHead.h"
#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/BitCrusher.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/ConvoReverbModule.h"
#include "AudioFramework/dsp/DegradeModule.h"
#include "AudioFramework/dsp/DetuneModule.h"
#include "AudioFramework/dsp/Distortion.h"
#include "AudioFramework/dsp/DubDelayModule.h"
#include "AudioFramework/dsp/FlangerModule.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/Lfo.h"
#include "AudioFramework/dsp/Limiter.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/ModuleRegistry.h"
#include "AudioFramework/dsp/ParamEqModule.h"
#include "AudioFramework/dsp/PeakLimiterModule.h"
#include "AudioFramework/dsp/PlateReverb.h"
#include "AudioFramework/dsp/RotarySpeakerModule.h"
#include "AudioFramework/dsp/RoundPannerModule.h"
#include "AudioFramework/dsp/SineOscillator.h"
#include "AudioFramework/dsp/StereoDelay.h"
#include "AudioFramework/dsp/SubBassModule.h"
#include "AudioFramework/dsp/SynthOutputModule.h"
#include "AudioFramework/dsp/TS808.h"
#include "AudioFramework/dsp/VocalFilterModule.h"
#include "basictools/dsp/ScopedDenormalFlush.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Vantrel::dsp;
// One timed loop pass processes one block of this size, and the reporter divides the same constant
// by the sample rate to get the block's duration. The two uses have to agree, or the real-time
// factor is wrong.
constexpr int kBlock = 32;

// Test input and output buffers for one benchmark. The signal is computed before timing starts and
// then read in a loop, so generating it costs nothing in the figures. info is filled once and
// passed unchanged with each block.
struct Signal
{
    explicit Signal(float fs)
    {
        // A fixed seed makes the noise, and so the input, the same in each run. Unsigned
        // arithmetic wraps modulo 2^32, which the generator relies on.
        uint32_t s = 12345u;
        for (int i = 0; i < kLength; ++i)
        {
            // The shift keeps the top 23 bits, 0 to 8388607. Dividing by 4194304 and subtracting 1
            // maps them to -1 up to just under 1, and the factor 0.1 scales that. For i = 0, s
            // becomes 87628868, the shift gives 171150, and left[0] is about -0.096, as the sine
            // is still zero.
            s = s * 1664525u + 1013904223u;
            left[i] = 0.3f * std::sin(0.05f * static_cast<float>(i)) +
                      0.1f * (static_cast<float>(s >> 9) / 4194304.0f - 1.0f);
            // The steps are in radians per sample, so the pitch follows the sample rate: 0.031 is
            // about 237 Hz at 48 kHz and twice that at 96 kHz.
            right[i] = 0.3f * std::cos(0.031f * static_cast<float>(i));
        }
        info = ModuleProcessInfo{120.0f, fs, kBlock, 0};
    }
    // Has to be a whole multiple of kBlock, here 2048 samples, so that a block read from pos never
    // runs past the end of the arrays.
    static constexpr int kLength = kBlock * 64;
    float left[kLength];
    float right[kLength];
    // Each block is copied here before processing. The modules get non-const input pointers, and
    // the copy keeps left and right unchanged whatever they do with them.
    float work[2][kBlock];
    float outL[kBlock];
    float outR[kBlock];
    ModuleProcessInfo info;
    int pos = 0;
    // Steps through 0, 32, up to 2016 and then back to 0, since (2016 + 32) % 2048 is 0.
    void Next() { pos = (pos + kBlock) % kLength; }
};

// Prints the normal console table and gathers one extra line per run, held back until the end so
// that the lines do not break up the table.
class BlockReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // The rate comes from the counter that the benchmark functions set after their loops.
            // A run that was skipped with an error has no usable time and gets no line.
            const auto rate = run.counters.find("rate_hz");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            // The adjusted time is per iteration, in the run's own unit. The multipliers are units
            // per second, so a time of 2 in microseconds becomes 2 * 1e9 / 1e6 = 2000 ns.
            const double ns = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // At 48 kHz a block lasts 32 / 48000 s, about 666667 ns, so a cost of 2000 ns gives a
            // factor of 333. The mark for factors below 100 then appears above about 6667 ns, and
            // at 96 kHz above about 3333 ns.
            const double blockNs = kBlock / rate->second.value * 1e9;
            char line[256];
            std::snprintf(line, sizeof line, "%s: %.1f ns per block, real-time factor %.0f%s",
                          run.benchmark_name().c_str(), ns, blockNs / ns,
                          blockNs / ns < 100.0 ? " (below 100)" : "");
            mLines.push_back(line);
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const std::string& line : mLines)
            std::printf("%s\n", line.c_str());
    }

private:
    std::vector<std::string> mLines;
};

// Gives RunEntry one call form for all modules. The specialisations below cover the types whose
// process call differs or needs a control update first, and the compiler picks one from the
// module's type.
template <class T>
int32_t CallProcess(T* m, float* const* in, int32_t ni, float* const* out, int32_t no,
                    const ModuleProcessInfo& info)
{
    return m->Process(in, ni, out, no, info);
}
template <>
int32_t CallProcess<ConvoReverbModule>(ConvoReverbModule* m, float* const* in, int32_t ni, float* const* out,
                                       int32_t no, const ModuleProcessInfo& info)
{
    return m->Process(in, ni, out, no, &info);
}
template <>
int32_t CallProcess<SineOscillator>(SineOscillator* m, float* const* in, int32_t ni, float* const* out,
                                    int32_t no, const ModuleProcessInfo& info)
{
    // The update runs once per block ahead of the processing and is part of the measured time.
    m->Update();
    return m->Process(in, ni, out, no, info);
}
template <>
int32_t CallProcess<Lfo>(Lfo* m, float* const* in, int32_t ni, float* const* out, int32_t no,
                         const ModuleProcessInfo& info)
{
    // Takes the tempo by address. It points into the caller's Signal, which lives until the loop
    // has ended.
    m->UpdateControls(&info.tempo);
    return m->Process(in, ni, out, no, info);
}

// Through the registry: Create, construction, Init, SetSampleRate, binding,
// then CheckChannels and process per block.
template <class T, int N> void RunEntry(benchmark::State& state, int index, std::map<int, float> values)
{
    // The rate is the benchmark's argument. index, T and N must describe the same registry entry,
    // because the casts below are not checked at run time.
    const float fs = static_cast<float>(state.range(0));
    const ModuleDescriptor& d = *ModuleRegistry::Entry(index);
    T* m = CreateModule<T>(d, 0);
    if (m == nullptr)
    {
        state.SkipWithError("no storage");
        return;
    }
    // The member is named only for this type, so the other modules need no frequency field to
    // compile.
    if constexpr (std::is_same_v<T, SineOscillator>)
        m->frequency = 440.0f;
    d.SetSampleRate(m, fs);
    // Controls start at 0.5 and values replaces single ones by index, so its keys must lie in 0 to
    // N - 1.
    std::vector<float> cells(N, 0.5f);
    for (const auto& [k, v] : values)
        cells[static_cast<std::size_t>(k)] = v;
    auto* slots = static_cast<ModuleParamSlots<N>*>(d.GetParameters(m));
    // The module's slots keep the addresses of the cells. The vector must not be resized from here
    // on and has to outlive the module, which is destroyed before the function returns.
    for (int k = 0; k < N; ++k)
        slots->sources[k] = &cells[static_cast<std::size_t>(k)];
    {
        Vantrel::ScopedDenormalFlush flush;
        Signal sig(fs);
        for (auto _ : state)
        {
            std::copy(sig.left + sig.pos, sig.left + sig.pos + kBlock, sig.work[0]);
            std::copy(sig.right + sig.pos, sig.right + sig.pos + kBlock, sig.work[1]);
            float* in[2] = {sig.work[0], sig.work[1]};
            float* out[2] = {sig.outL, sig.outR};
            if (d.CheckChannels(m, in, d.inputs, out, d.outputs))
                CallProcess(m, in, d.inputs, out, d.outputs, sig.info);
            // Makes the compiler treat the output as used, so that it cannot drop the processing
            // as dead work.
            benchmark::DoNotOptimize(sig.outL[0]);
            sig.Next();
        }
    }
    d.Destroy(m);
    state.counters["rate_hz"] = fs;
}

// The head is built directly and set through SetParameter instead of bound cells. It has its own
// loop but sets the same counter, so the reporter treats it like the registry entries.
void AmpHeadFull(benchmark::State& state)
{
    const float fs = static_cast<float>(state.range(0));
    Vantrel::ScopedDenormalFlush flush;
    auto amp = std::make_unique<AmpHead>(fs);
    amp->SetSampleRate(fs);
    amp->SetParameter(AmpHead::kStereoCabinets, 1.0f);
    amp->SetParameter(AmpHead::kReverb, 0.7f);
    amp->SetParameter(AmpHead::kCabinet, 0.3f);
    Signal sig(fs);
    for (auto _ : state)
    {
        std::copy(sig.left + sig.pos, sig.left + sig.pos + kBlock, sig.work[0]);
        std::copy(sig.right + sig.pos, sig.right + sig.pos + kBlock, sig.work[1]);
        amp->Process(sig.work[0], sig.work[1], sig.outL, sig.outR, kBlock);
        benchmark::DoNotOptimize(sig.outL[0]);
        sig.Next();
    }
    state.counters["rate_hz"] = fs;
}

// The control values come last as variadic arguments because the preprocessor splits a braced list
// such as {{0, 1.0f}} at its comma; __VA_ARGS__ puts the pieces together again. The two Arg calls
// run each entry at both rates.
#define REGISTRY_ENTRY(index, label, T, N, ...)                                                              \
    void label(benchmark::State& state)                                                                      \
    {                                                                                                        \
        RunEntry<T, N>(state, index, __VA_ARGS__);                                                           \
    }                                                                                                        \
    BENCHMARK(label)->Arg(48000)->Arg(96000)

// The index counts from 0 and the label from 1, so E01 is index 0 and E25 is index 24.
REGISTRY_ENTRY(0, E01_sineosc, SineOscillator, 1, {});
REGISTRY_ENTRY(1, E02_mda_flanger, FlangerModule, 5, {});
REGISTRY_ENTRY(2, E03_mda_dubdelay, DubDelayModule, 6, {});
REGISTRY_ENTRY(3, E04_modular_chorus, ModularChorus, 7, {{0, 1.0f}});
REGISTRY_ENTRY(4, E05_dattoro_reverb, PlateReverb, 8, {});
REGISTRY_ENTRY(5, E06_delay, StereoDelay, 12, {});
REGISTRY_ENTRY(6, E07_analog_dual_phaser, AnalogDualPhaser, 14, {});
REGISTRY_ENTRY(7, E08_distortion_oversampled, Distortion, 4, {{Distortion::kFunction, 2.5f / 6.0f}});
REGISTRY_ENTRY(8, E09_compressor, Compressor, 7, {});
REGISTRY_ENTRY(9, E10_bitcrusher, BitCrusher, 2, {});
REGISTRY_ENTRY(10, E11_param_eq_2_bands, ParamEq10Module, 10, {});
REGISTRY_ENTRY(11, E12_param_eq_3_bands, ParamEq13Module, 13, {});
REGISTRY_ENTRY(12, E13_vocalfilter, VocalFilterModule, 16, {{2, 1.0f}});
REGISTRY_ENTRY(13, E14_mda_limiter, PeakLimiterModule, 6, {});
REGISTRY_ENTRY(14, E15_Limiter, Limiter, 5, {});
REGISTRY_ENTRY(15, E16_mda_round_panner, RoundPannerModule, 2, {{1, 0.8f}});
REGISTRY_ENTRY(16, E17_mda_degrade, DegradeModule, 6, {});
REGISTRY_ENTRY(17, E18_mda_leslie, RotarySpeakerModule, 16, {{RotarySpeakerModule::kDiscreteSpeed, 0.0f}});
REGISTRY_ENTRY(18, E19_mda_subbass, SubBassModule, 4, {{SubBassModule::kType, 1.0f}});
REGISTRY_ENTRY(19, E20_mda_detune, DetuneModule, 4, {});
REGISTRY_ENTRY(20, E21_ConvoReverbModule, ConvoReverbModule, ConvoReverbModule::kNumParameters, {});
// Values reach the cells as written, with no clamping to 0 to 1 on the way, so the rate cell
// really holds 2.
REGISTRY_ENTRY(21, E22_Lfo, Lfo, 5, {{Lfo::kWaveform, 0.0f}, {Lfo::kRate, 2.0f}, {Lfo::kSyncRate, 1.0f}});
REGISTRY_ENTRY(22, E23_FlangerStereo, FlangerStereo, 5, {});
REGISTRY_ENTRY(23, E24_TS808, TS808, 3, {});
REGISTRY_ENTRY(24, E25_synth_output, SynthOutputModule, 3, {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}});
BENCHMARK(AmpHeadFull)->Arg(48000)->Arg(96000);

} // namespace

// Initialize takes the library's own flags out of argv, so a benchmark filter works here. Passing
// the reporter replaces the default console output; its Finalize prints the gathered lines after
// the last benchmark.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BlockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
