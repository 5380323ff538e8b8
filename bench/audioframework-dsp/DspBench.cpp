// ns per 32-sample block and real-time factor (block duration / processing
// time) for every kernel module kind with a block algorithm, at 48 kHz.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <xmmintrin.h>

#include "AudioFramework/Common/DSPUtilities/MemoryLinePool.h"
#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Common/SynthModules/AnalogDualPhaser.h"
#include "AudioFramework/Common/SynthModules/BrelligModularChorus.h"
#include "AudioFramework/Common/SynthModules/Compressor.h"
#include "AudioFramework/Common/SynthModules/Distortion.h"
#include "AudioFramework/Common/SynthModules/FrequencyShifter.h"
#include "AudioFramework/Common/SynthModules/MDAModules.h"
#include "AudioFramework/Common/SynthModules/ParamEq10.h"
#include "AudioFramework/Common/SynthModules/Reverb2.h"
#include "AudioFramework/Common/SynthModules/StereoDelay.h"
#include "AudioFramework/Common/SynthModules/SynthOutput.h"
#include "AudioFramework/Common/SynthModules/VocalFilter.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace
{
using namespace Vantrel;
// Samples per step. The rig's input length is a multiple of it, which lets Next() hand out whole
// blocks only.
constexpr int kBlock = 32;
constexpr float kRate = 48000.0f;

// Turns on flush-to-zero (0x8000) and denormals-are-zero (0x0040) in the SSE control register for
// its lifetime. Without them, decaying filter and delay tails can reach denormal values, and slow
// arithmetic on those would distort the timings. The register belongs to the thread, so this
// covers only the thread that creates the object.
class ScopedFlush
{
public:
    // OR-ing into the saved value keeps the rounding mode and exception masks as they were.
    ScopedFlush() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | 0x8040u); }
    ~ScopedFlush() { _mm_setcsr(mSaved); }

private:
    unsigned int mSaved;
};

// Real globals, memory line pool and FX memory, as the software kernel builds them.
struct Rig
{
    // The globals receive the addresses of this rig's own pool and FX memory, so a Rig must stay
    // where it was built; Run keeps it on the heap and passes it by reference.
    Rig()
    {
        globals.SetSampleRate(kRate);
        pool.Init();
        globals.mMemoryLinePool = &pool;
        fx.Initialise(&globals);
        globals.mFXMemoryMgr = &fx;
        globals.mVoiceCount = kMaxVoices;
        FormatProgramChunk(globals.mProgramDataBanks->GetProgramChunk(0));
        // One zeroed block serves whichever module type the benchmark casts it to. aligned_alloc
        // wants a size that is a multiple of the alignment, which 64 KiB is for 16.
        module = static_cast<SSynthModule*>(std::aligned_alloc(16, 64 * 1024));
        std::memset(module, 0, 64 * 1024);
        uint32_t s = 12345u;
        for (int i = 0; i < kLength; ++i)
        {
            // The unsigned product wraps modulo 2^32, and the fixed seed gives the same noise in
            // each run. The shift leaves 23 bits, 0 to 8388607, which the division and subtraction
            // bring to -1 up to just below 1; with the sine, the left input stays within about
            // 0.4.
            s = s * 1664525u + 1013904223u;
            left[i] = 0.3f * std::sin(0.05f * static_cast<float>(i)) +
                      0.1f * (static_cast<float>(s >> 9) / 4194304.0f - 1.0f);
            right[i] = 0.3f * std::cos(0.031f * static_cast<float>(i));
        }
    }
    // The module is cleaned up while the pool and FX memory are still attached to the globals.
    // Members are destroyed in reverse order, so the globals go after both; clearing the pointers
    // keeps them from dangling in between.
    ~Rig()
    {
        CleanUpModule(module);
        std::free(module);
        globals.mMemoryLinePool = nullptr;
        globals.mFXMemoryMgr = nullptr;
    }
    uint8_t* Area(uint32_t kind)
    {
        return globals.mProgramDataBanks->GetProgramChunk(0) +
               kModuleIdAreaOffset[GetModuleId(1, static_cast<int>(kind), 0)];
    }
    // Parameters are 4-byte slots starting 16 bytes into the kind's area: slot 7 is at byte 44.
    // memcpy avoids alignment and aliasing trouble on the byte buffer.
    void Set(uint32_t kind, int n, float v) { std::memcpy(Area(kind) + 16 + 4 * n, &v, 4); }
    // Same slots, but integer bits. The setter must match the type the module reads: Set with 2.0f
    // would store 0x40000000, not 2.
    void SetI(uint32_t kind, int n, int32_t v) { std::memcpy(Area(kind) + 16 + 4 * n, &v, 4); }
    // Parameters must be written before this call, since the area is handed to the module's
    // initialisation here.
    void Create(uint32_t kind)
    {
        SetModuleKind(module, kind);
        InitModuleByKind(module, kind, Area(kind), 0, &globals);
        SetModuleSampleRate(module);
    }
    KindCommon::SStereoIO Next()
    {
        const KindCommon::SStereoIO io{left + pos, right + pos, outL, outR};
        // Wraps after 64 blocks: 2016 + 32 = 2048 becomes 0. The output buffers are the same for
        // every block and get overwritten.
        pos = (pos + kBlock) % kLength;
        return io;
    }

    static constexpr int kLength = kBlock * 64;
    KernelGlobals globals;
    MemoryLinePool pool;
    FXMemoryMgr fx;
    SSynthModule* module;
    float left[kLength];
    float right[kLength];
    float outL[kBlock];
    float outR[kBlock];
    int pos = 0;
};

// Keeps the usual console table and collects one extra line per successful run, held back until
// Finalize so that the lines come together below the table.
class BlockReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            // A failed run has no usable time to divide by.
            if (run.error_occurred)
                continue;
            // The adjusted time is in the run's own unit; 2 in microseconds becomes 2 * 1e9 / 1e6
            // = 2000 ns.
            const double ns = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            // 32 / 48000 s is about 666,667 ns, so a block processed in 6,667 ns has a real-time
            // factor of about 100.
            const double blockNs = kBlock / kRate * 1e9;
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

// Builds a fresh rig per call, lets setup write the parameters, creates the module, then times
// step alone; all before the state loop is untimed. The library may call a benchmark several times
// to settle the iteration count, so nothing may carry over between calls. Module state does carry
// over from block to block within one call.
template <typename Setup, typename Step>
void Run(benchmark::State& state, uint32_t kind, Setup setup, Step step)
{
    ScopedFlush flush;
    auto rig = std::make_unique<Rig>();
    setup(*rig);
    rig->Create(kind);
    for (auto _ : state)
    {
        step(*rig, rig->Next());
        // Makes the output count as used, so the compiler can't drop the processing.
        benchmark::DoNotOptimize(rig->outL[0]);
    }
}

// Adapts a Process(module, io) function to the step Run expects. T must be the module type of the
// kind given to Run, as the static_cast checks nothing at run time.
template <typename T, typename Process> auto Plain(Process process)
{
    return [process](Rig& rig, const KindCommon::SStereoIO& io) { process(static_cast<T*>(rig.module), io); };
}

void Reverb(benchmark::State& s)
{
    Run(
        s, 28,
        [](Rig& r) {
            // Slots left out here, such as 4 to 6, keep what FormatProgramChunk put there; the
            // same goes for the other benchmarks.
            r.Set(28, 0, 1.0f), r.Set(28, 1, 0.3f), r.Set(28, 2, 0.8f), r.Set(28, 3, 0.6f),
                r.Set(28, 7, 0.2f);
        },
        Plain<SReverb2Module>(Reverb2::Process));
}
void Chorus(benchmark::State& s)
{
    Run(
        s, 90,
        [](Rig& r)
        {
            r.SetI(90, 0, 2), r.Set(90, 1, 0.7f), r.Set(90, 2, 0.3f), r.Set(90, 3, 0.2f), r.Set(90, 4, 0.5f),
                r.Set(90, 5, 0.01f), r.Set(90, 6, 1.0f);
        },
        Plain<SBrelligModularChorusModule>(BrelligModularChorus::Process));
}
void Equaliser(benchmark::State& s)
{
    Run(
        s, 95,
        [](Rig& r)
        {
            for (int b = 0; b < 10; ++b)
                r.Set(95, b, b % 2 ? 1.5f : 0.7f);
        },
        Plain<SParamEq10Module>(ParamEq10::Process));
}
void Vocal(benchmark::State& s)
{
    Run(
        s, 100,
        [](Rig& r) { r.Set(100, 0, 0.7f), r.Set(100, 1, 0.5f), r.SetI(100, 2, 1), r.Set(100, 3, 0.5f); },
        Plain<SVocalFilterModule>(VocalFilter::Process));
}
void Output(benchmark::State& s)
{
    Run(
        s, 37, [](Rig& r) { r.Set(37, 0, 1.0f), r.SetI(37, 1, 3); },
        Plain<SSynthOutputModule>(SynthOutput::Process));
}
void Shifter(benchmark::State& s)
{
    Run(
        s, 15, [](Rig& r) { r.Set(15, 2, 100.0f), r.Set(15, 3, 0.5f); },
        [](Rig& r, const KindCommon::SStereoIO& io)
        {
            // ProcessBlock takes one input channel and fills a third buffer, so Plain doesn't fit;
            // the mix is discarded.
            float mix[kBlock];
            FrequencyShifter::ProcessBlock(static_cast<SFrequencyShifterModule*>(r.module), io.mInL, 100.0f,
                                           io.mOutL, io.mOutR, mix);
        });
}
// The stereo delay with the FX memory's block transfers of 17 open lines.
void Delay(benchmark::State& s)
{
    // Declared outside Run so that the handles outlive the rig, and with it the FX memory that
    // opened them. The size must equal the sum of counts below: 8 + 4 + 3 = 15.
    std::vector<SFXLineHandle> others(15);
    Run(
        s, 29,
        [&others](Rig& r)
        {
            r.Set(29, 0, 12000.0f), r.Set(29, 1, 9000.0f), r.Set(29, 4, 0.4f), r.Set(29, 5, 0.4f),
                r.Set(29, 8, 0.5f);
            const int types[3] = {3, 1, 4};
            const int counts[3] = {8, 4, 3};
            int n = 0;
            // Opens 8 lines of type 3, 4 of type 1 and 3 of type 4, all before the delay module
            // itself is created.
            for (int t = 0; t < 3; ++t)
                for (int k = 0; k < counts[t]; ++k)
                    r.fx.Open(others[n++], types[t], 1, 0);
        },
        [](Rig& r, const KindCommon::SStereoIO& io)
        {
            StereoDelay::Process(static_cast<SDelayModule*>(r.module), io);
            // Part of the timed step, so the figure includes moving the data of the extra lines as
            // well as the delay's own work.
            r.fx.Transfer();
        });
}
void Distort(benchmark::State& s)
{
    const int mode = static_cast<int>(s.range(0));
    Run(
        s, 33,
        [mode](Rig& r) { r.Set(33, 0, 0.5f), r.Set(33, 1, 0.3f), r.SetI(33, 2, mode), r.Set(33, 4, 1.0f); },
        Plain<SDistortionModule>(Distortion::Process));
}
void Phaser(benchmark::State& s)
{
    Run(
        s, 40,
        [](Rig& r)
        {
            // Each channel has its own group of five slots: channel 0 writes 0, 1 and 3, channel 1
            // writes 5, 6 and 8.
            for (int ch = 0; ch < 2; ++ch)
                r.Set(40, ch * 5, 0.6f), r.Set(40, ch * 5 + 1, 0.8f), r.Set(40, ch * 5 + 3, 0.5f);
            r.Set(40, 12, 0.5f);
        },
        Plain<SAnalogDualPhaserModule>(AnalogDualPhaser::Process));
}
void Compress(benchmark::State& s)
{
    Run(
        s, 64,
        [](Rig& r)
        {
            r.Set(64, 0, -20.0f), r.Set(64, 1, 0.01f), r.Set(64, 2, 0.001f), r.Set(64, 3, 4.0f),
                r.Set(64, 4, 1.0f), r.Set(64, 5, 1.0f);
        },
        Plain<SCompressorModule>(Compressor::Process));
}
void Flanger(benchmark::State& s)
{
    Run(
        s, 91,
        [](Rig& r) { r.Set(91, 0, 0.5f), r.Set(91, 1, 200.0f), r.Set(91, 2, 0.7f), r.Set(91, 3, 0.5f); },
        Plain<SMDAFlangerModule>(MDAFlanger::Process));
}
void DubDelay(benchmark::State& s)
{
    Run(
        s, 92,
        [](Rig& r)
        {
            r.Set(92, 0, 1.0f), r.Set(92, 1, 0.3f), r.Set(92, 2, 0.5f), r.Set(92, 3, 0.3f),
                r.Set(92, 4, 0.2f), r.Set(92, 5, 0.5f), r.Set(92, 6, 0.5f), r.Set(92, 7, 0.99f),
                r.Set(92, 8, 1.0f);
        },
        Plain<SMDADubDelayModule>(MDADubDelay::Process));
}
void Detune(benchmark::State& s)
{
    Run(
        s, 93,
        [](Rig& r) { r.Set(93, 0, 1.01f), r.Set(93, 1, 0.5f), r.Set(93, 2, 1.0f), r.Set(93, 3, 0.5f); },
        Plain<SMDADetuneModule>(MDADetune::Process));
}
void Rotary(benchmark::State& s)
{
    Run(
        s, 94,
        [](Rig& r)
        {
            r.Set(94, 0, 0.1f), r.Set(94, 1, 0.001f), r.Set(94, 2, 0.004f), r.Set(94, 3, 0.99f),
                r.Set(94, 4, 0.98f), r.Set(94, 5, 0.7f), r.Set(94, 6, 0.5f), r.Set(94, 7, 0.5f),
                r.Set(94, 8, 0.2f), r.Set(94, 9, 0.3f), r.Set(94, 11, 0.6f);
        },
        Plain<SMDALeslieModule>(MDALeslie::Process));
}

BENCHMARK(Reverb);
BENCHMARK(Chorus);
BENCHMARK(Equaliser);
BENCHMARK(Vocal);
BENCHMARK(Output);
BENCHMARK(Shifter);
BENCHMARK(Delay);
// Both ends are included, so modes 0 to 4 are timed as five separate runs, read through range(0).
BENCHMARK(Distort)->DenseRange(0, 4);
BENCHMARK(Phaser);
BENCHMARK(Compress);
BENCHMARK(Flanger);
BENCHMARK(DubDelay);
BENCHMARK(Detune);
BENCHMARK(Rotary);

} // namespace

int main(int argc, char** argv)
{
    // Takes the library's own flags out of argv before the run; the benchmarks were registered
    // during static initialisation.
    benchmark::Initialize(&argc, argv);
    BlockReporter reporter;
    // Passing the reporter replaces the default console one, which is why main is written out
    // here.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
