// ns per 32-sample block and real-time factor (block duration / processing
// time) for every effect section of the chain.

#include "AudioFramework/dsp/AnalogDelay.h"
#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/TS808.h"
#include "AudioFramework/dsp/velmoraPowerAmp.h"
#include "AudioFramework/dsp/velmoraPreamp.h"
#include "AudioFramework/dsp/velmoraTone.h"
#include "basictools/dsp/ScopedDenormalFlush.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vantrel::dsp;
// Sets the length of each processed block and, in the reporter, the duration that its cost is
// compared with.
constexpr int kBlock = 32;

// Holds the input signal, the output buffers and the read position of one benchmark. The runners
// pass pointers straight into left and right, so no copying is timed.
struct Signal
{
    explicit Signal(float fs)
    {
        // The seed is constant, so the sections all get the same input and their costs can be
        // compared.
        uint32_t s = 12345u;
        for (int i = 0; i < kLength; ++i)
        {
            // The noise generator depends on 32-bit unsigned wrap-around. Its upper 23 bits are
            // scaled to -0.1 up to just under 0.1 and added to a sine of amplitude 0.3, so left
            // stays within about 0.4 of zero.
            s = s * 1664525u + 1013904223u;
            left[i] = 0.3f * std::sin(0.05f * static_cast<float>(i)) +
                      0.1f * (static_cast<float>(s >> 9) / 4194304.0f - 1.0f);
            right[i] = 0.3f * std::cos(0.031f * static_cast<float>(i));
        }
        info = ModuleProcessInfo{120.0f, fs, kBlock, 0};
    }
    // 64 whole blocks, 2048 samples, or about 43 ms at 48 kHz before the signal repeats.
    static constexpr int kLength = kBlock * 64;
    float left[kLength];
    float right[kLength];
    float outL[kBlock];
    float outR[kBlock];
    ModuleProcessInfo info;
    int pos = 0;
    // The pointer is good for kBlock samples, because pos is a multiple of kBlock and at most
    // 2016. Channel 0 is left and any other number is right.
    float* In(int channel) { return (channel == 0 ? left : right) + pos; }
    void Next() { pos = (pos + kBlock) % kLength; }
};

// Stores the rate under the name that BlockReporter looks up. A benchmark that does not call this
// gets no line in the closing list.
void Report(benchmark::State& state, float fs)
{
    state.counters["rate_hz"] = fs;
}

// Prints, after the usual table, each section's cost per block and its
// real-time factor (the block's duration over the time it took).
class BlockReporter : public benchmark::ConsoleReporter
{
public:
    // The library calls this as results come in, so the lines collect over several calls.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto rate = run.counters.find("rate_hz");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            // Converts the time per iteration, which is the time per block, from the run's unit to
            // nanoseconds. For a run reported in nanoseconds the multipliers cancel out.
            const double ns = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The rate is a double, so this is no integer division. At 192 kHz a block lasts about
            // 166667 ns, a quarter of its 48 kHz duration, so the same cost gives a quarter of the
            // factor.
            const double blockNs = kBlock / rate->second.value * 1e9;
            // The run's name ends in its argument, as in Flanger/48000, which tells the two rates
            // of one section apart.
            mLines.push_back(run.benchmark_name() + ": " + std::to_string(ns) +
                             " ns per block, real-time factor " + std::to_string(blockNs / ns));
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

// Times a module whose controls are read through bound cells. setup gets the module and the cells
// before binding, so it can do the initialisation a module needs and change controls from their
// 0.5. It must leave the vector at kParamCount entries, since the binding loop indexes that many.
template <class M, class Setup> void RunRegistry(benchmark::State& state, float fs, Setup setup)
{
    // Declared first, so it covers the setup as well as the timed loop.
    Vantrel::ScopedDenormalFlush flush;
    auto m = std::make_unique<M>();
    std::vector<float> cells(M::kParamCount, 0.5f);
    setup(*m, cells);
    // Binds by name, address and index. The module is given the cell's address, so the vector must
    // not grow once this loop has begun.
    for (int k = 0; k < M::kParamCount; ++k)
        m->BindParameter(M::kParamNames[k], &cells[static_cast<std::size_t>(k)], k);
    m->SetSampleRate(fs);
    Signal sig(fs);
    for (auto _ : state)
    {
        // Rebuilt in each pass because Next moves the read position. Two pointers are there for
        // either channel count, and a module with one input gets the left channel.
        float* in[2] = {sig.In(0), sig.In(1)};
        float* out[2] = {sig.outL, sig.outR};
        m->Process(in, M::kInputs, out, M::kOutputs, sig.info);
        // Keeps the compiler from removing processing whose result nothing else reads.
        benchmark::DoNotOptimize(sig.outL[0]);
        sig.Next();
    }
    Report(state, fs);
}

// Times a module that keeps its control values in its own mParams, so nothing is bound. It takes
// ownership of the finished module, which lets the caller choose the constructor arguments.
template <class M>
void RunDirect(benchmark::State& state, float fs, std::unique_ptr<M> m, std::vector<float> values)
{
    Vantrel::ScopedDenormalFlush flush;
    m->SetSampleRate(fs);
    // values fills the array from index 0. It may be shorter than the array, and the entries after
    // it keep what the module set itself, but it must not be longer.
    for (std::size_t k = 0; k < values.size(); ++k)
        m->mParams.values[k] = values[k];
    Signal sig(fs);
    for (auto _ : state)
    {
        float* in[2] = {sig.In(0), sig.In(1)};
        float* out[2] = {sig.outL, sig.outR};
        m->Process(in, out, sig.info);
        benchmark::DoNotOptimize(sig.outL[0]);
        sig.Next();
    }
    Report(state, fs);
}

// The empty setup leaves the controls at 0.5.
void Flanger(benchmark::State& state)
{
    RunRegistry<FlangerStereo>(state, static_cast<float>(state.range(0)),
                               [](FlangerStereo&, std::vector<float>&) {});
}
void Phaser(benchmark::State& state)
{
    RunRegistry<AnalogDualPhaser>(state, static_cast<float>(state.range(0)),
                                  [](AnalogDualPhaser& m, std::vector<float>& c)
                                  {
                                      // RunRegistry only constructs, binds and sets the rate, so a
                                      // module that also needs Init and the initialised flag gets
                                      // them in its setup.
                                      m.Init(0);
                                      m.SetInitialised(true);
                                      c[AnalogDualPhaser::kType1] = 0.0f;
                                      c[AnalogDualPhaser::kType2] = 1.0f;
                                  });
}
void Chorus(benchmark::State& state)
{
    RunRegistry<ModularChorus>(state, static_cast<float>(state.range(0)),
                               [](ModularChorus& m, std::vector<float>& c)
                               {
                                   m.SetInitialised(true);
                                   m.Init(0);
                                   c[ModularChorus::kType] = 1.0f; // three voices
                               });
}
// The chain's settings: one voice, a slow sweep, no delay, no stereo width.
void ChorusChain(benchmark::State& state)
{
    RunRegistry<ModularChorus>(state, static_cast<float>(state.range(0)),
                               [](ModularChorus& m, std::vector<float>& c)
                               {
                                   m.SetInitialised(true);
                                   m.Init(0);
                                   // Type 0 here against 1 in Chorus, so the two figures show
                                   // different voice settings. Controls not named in this setup
                                   // stay at 0.5.
                                   c[ModularChorus::kType] = 0.0f;
                                   c[ModularChorus::kRate] = 0.0765f;
                                   c[ModularChorus::kDelay] = c[ModularChorus::kStereoWidth] = 0.0f;
                                   c[ModularChorus::kStereoRate] = 0.0f;
                               });
}
// The chain's settings: the shortest delay and the strongest negative
// feedback, a slow quarter-depth sweep (reads one sample behind the write at
// the sweep's low end), all wet.
void FlangerChain(benchmark::State& state)
{
    RunRegistry<FlangerStereo>(state, static_cast<float>(state.range(0)),
                               [](FlangerStereo&, std::vector<float>& c)
                               {
                                   c[FlangerStereo::kDelay] = c[FlangerStereo::kFeedback] = 0.0f;
                                   c[FlangerStereo::kRate] = 0.0236f;
                                   c[FlangerStereo::kDepth] = 0.25f;
                                   c[FlangerStereo::kWet] = 1.0f;
                               });
}
// With DelayLongest this measures the two ends of the delay control. The other controls are the
// same in both, so a difference in cost comes from the delay time.
void DelayShortest(benchmark::State& state)
{
    RunRegistry<AnalogDelay>(state, static_cast<float>(state.range(0)),
                             [](AnalogDelay&, std::vector<float>& c) { c[AnalogDelay::kDelay] = 0.0f; });
}
// The chain's stereo pairs: both channels' sections bound to the same controls.
template <class M> void RunPair(benchmark::State& state, std::vector<float> cells)
{
    // One pass processes both channels, so the reported cost is that of the whole stereo pair, not
    // of one section.
    Vantrel::ScopedDenormalFlush flush;
    const float fs = static_cast<float>(state.range(0));
    auto left = std::make_unique<M>();
    auto right = std::make_unique<M>();
    // Both modules get the addresses of the same cells. cells is this function's own copy, so it
    // stays in place for the whole loop.
    for (M* m : {left.get(), right.get()})
    {
        for (int k = 0; k < M::kParamCount; ++k)
            m->BindParameter(M::kParamNames[k], &cells[static_cast<std::size_t>(k)], k);
        m->SetSampleRate(fs);
    }
    Signal sig(fs);
    for (auto _ : state)
    {
        float* in[2] = {sig.In(0), sig.In(1)};
        float* out[2] = {sig.outL, sig.outR};
        M::ProcessPair(*left, *right, in, out, sig.info);
        // Looks at the right output, while the other runners look at the left.
        benchmark::DoNotOptimize(sig.outR[0]);
        sig.Next();
    }
    Report(state, fs);
}
void DelayPair(benchmark::State& state)
{
    std::vector<float> cells(AnalogDelay::kParamCount, 0.5f);
    cells[AnalogDelay::kDelay] = 0.3f;
    RunPair<AnalogDelay>(state, cells);
}
// The chain's own echo time: its Delay Time knob at 0.3 sets the module's
// delay to 0.09, a few bucket ticks per frame.
void DelayPairChainTime(benchmark::State& state)
{
    std::vector<float> cells(AnalogDelay::kParamCount, 0.5f);
    cells[AnalogDelay::kDelay] = 0.09f;
    RunPair<AnalogDelay>(state, cells);
}
// Same controls as Overdrive, so the pair's cost can be set against twice that of the single
// section.
void OverdrivePair(benchmark::State& state)
{
    RunPair<TS808>(state, std::vector<float>(TS808::kParamCount, 0.5f));
}
void DelayLongest(benchmark::State& state)
{
    RunRegistry<AnalogDelay>(state, static_cast<float>(state.range(0)),
                             [](AnalogDelay&, std::vector<float>& c) { c[AnalogDelay::kDelay] = 1.0f; });
}
// Cannot be called Compressor, as that would hide the class of the same name in this namespace.
// The registration below restores the short name for the output.
void CompressorBench(benchmark::State& state)
{
    RunRegistry<Compressor>(state, static_cast<float>(state.range(0)),
                            [](Compressor& m, std::vector<float>&)
                            {
                                m.Init(0);
                                m.SetInitialised(true);
                            });
}
void Overdrive(benchmark::State& state)
{
    RunRegistry<TS808>(state, static_cast<float>(state.range(0)), [](TS808&, std::vector<float>&) {});
}
// Uses the same two values as ToneTone, so the figures differ only by the variant passed to the
// constructor.
void ToneBass(benchmark::State& state)
{
    RunDirect(state, static_cast<float>(state.range(0)),
              std::make_unique<velmoraTone>(velmoraTone::Variant::Bass), {0.8f, 0.5f});
}
void ToneTone(benchmark::State& state)
{
    RunDirect(state, static_cast<float>(state.range(0)),
              std::make_unique<velmoraTone>(velmoraTone::Variant::Tone), {0.8f, 0.5f});
}
// Differs from PreampVibratoOff only in the first value, 1 against 0, so the gap between the two
// figures is the cost of the vibrato.
void PreampVibratoOn(benchmark::State& state)
{
    RunDirect(state, static_cast<float>(state.range(0)), std::make_unique<velmoraPreamp>(),
              {1.0f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f});
}
void PreampVibratoOff(benchmark::State& state)
{
    RunDirect(state, static_cast<float>(state.range(0)), std::make_unique<velmoraPreamp>(),
              {0.0f, 0.5f, 0.5f, 0.8f, 0.5f, 0.5f});
}
void PowerAmp(benchmark::State& state)
{
    RunDirect(state, static_cast<float>(state.range(0)), std::make_unique<velmoraPowerAmp>(), {0.0f});
}

} // namespace

// 48 kHz for every section; 192 kHz as well for the delay-line modules.
BENCHMARK(Flanger)->Arg(48000)->Arg(192000);
// The Arg value reaches the function as state.range(0), the sample rate in Hz.
BENCHMARK(Phaser)->Arg(48000);
BENCHMARK(Chorus)->Arg(48000)->Arg(192000);
BENCHMARK(ChorusChain)->Arg(48000);
BENCHMARK(FlangerChain)->Arg(48000);
BENCHMARK(DelayShortest)->Arg(48000)->Arg(192000);
BENCHMARK(DelayLongest)->Arg(48000)->Arg(192000);
BENCHMARK(DelayPair)->Arg(48000);
BENCHMARK(DelayPairChainTime)->Arg(48000);
BENCHMARK(OverdrivePair)->Arg(48000);
BENCHMARK(CompressorBench)->Name("Compressor")->Arg(48000);
BENCHMARK(Overdrive)->Arg(48000);
BENCHMARK(ToneBass)->Arg(48000);
BENCHMARK(ToneTone)->Arg(48000);
BENCHMARK(PreampVibratoOn)->Arg(48000);
BENCHMARK(PreampVibratoOff)->Arg(48000);
BENCHMARK(PowerAmp)->Arg(48000);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Must come after Initialize, which removes the flags the library knows. Whatever is left,
    // such as a mistyped flag, is reported and ends the program with status 1 before anything is
    // timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Has to live until the run is over, since it holds the lines that Finalize prints.
    BlockReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
