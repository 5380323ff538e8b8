// The module registry: its 25 rows against the catalogue other code binds by,
// and every entry driven through the seven operations of the module contract.

#include "TestSignals.h"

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
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{

// The expected content of one registry entry, written out by hand. The order of params matters:
// index k here is compared with parameterNames[k], and the walk sizes its parameter cells from
// this list.
struct Row
{
    const char* name;
    std::vector<std::string> params;
    int inputs;
    int outputs;
};

// A row's position is its registry index, and Adapters() follows the same order, so a new module
// needs its row and its adapter at the same place. Lookup by name would not work, since "param-eq"
// occurs twice. The table is built on the first call and shared from then on.
const std::vector<Row>& Catalogue()
{
    static const std::vector<Row> rows = {
        {"sineosc", {"detune"}, 1, 1},
        {"mda-flanger", {"rate", "depth", "feedback", "delay", "dry/wet"}, 2, 2},
        {"mda-dubdelay", {"delay time", "fb tone", "feedback", "lfo depth", "lfo rate", "dry/wet"}, 2, 2},
        {"brellig-modular-chorus",
         {"type", "rate", "amount", "delay", "stereo width", "stereo rate", "dry/wet"},
         2,
         2},
        {"dattoro-reverb",
         {"in gain", "damping", "brightness", "diffusion", "decay", "feedback", "time", "dry/wet"},
         2,
         2},
        {"delay",
         {"time1", "time1sync", "feedback1", "time2", "time2sync", "feedback2", "damping", "midi sync",
          "ping pong", "link", "phase inv", "dry/wet"},
         2,
         2},
        {"analog-dual-phaser",
         {"rate1", "rate1synced", "feedback1", "depth1", "type1", "rate2", "rate2synced", "feedback2",
          "depth2", "type2", "midi sync", "dual mode", "stereo", "dry/wet"},
         2,
         2},
        {"distortion", {"drive", "damping", "function", "gain"}, 2, 2},
        {"compressor",
         {"input_gain", "output_gain", "attack", "release", "threshold", "ratio", "gain_reduction"},
         2,
         2},
        {"bitcrusher", {"bitdepth", "downsample"}, 2, 2},
        {"param-eq",
         {"LS_cutoff", "LS_gain", "P1_cutoff", "P2_cutoff", "P1_gain", "P2_gain", "P1_bandwidth",
          "P2_bandwidth", "HS_cutoff", "HS_gain"},
         2,
         2},
        {"param-eq",
         {"LS_cutoff", "LS_gain", "P1_cutoff", "P2_cutoff", "P3_cutoff", "P1_gain", "P2_gain", "P3_gain",
          "P1_bandwidth", "P2_bandwidth", "P3_bandwidth", "HS_cutoff", "HS_gain"},
         2,
         2},
        {"vocalfilter",
         {"drywet", "resonance", "lfo_on", "lfo_rate", "current_x", "current_y", "vowel1_X", "vowel2_X",
          "vowel3_X", "vowel4_X", "vowel5_X", "vowel1_Y", "vowel2_Y", "vowel3_Y", "vowel4_Y", "vowel5_Y"},
         2,
         2},
        {"mda-limiter", {"trim", "knee", "attack", "release", "threshold", "gain_reduction"}, 2, 2},
        {"Limiter", {"gain", "knee", "release", "level", "out_gain_reduction"}, 2, 2},
        {"mda-round-panner", {"pan", "auto"}, 2, 2},
        {"mda-degrade", {"clip", "bits", "rate", "post-filt", "non-lin", "level"}, 2, 2},
        {"mda-leslie",
         {"crossover_filter_coeff", "low_speed", "high_speed", "low_momentum", "high_momentum", "output_gain",
          "low_width", "high_width", "low_level", "high_level", "high_depth", "high_depth_norm",
          "continuous_speed", "discrete_speed", "low_throb", "high_throb"},
         2,
         2},
        {"mda-subbass", {"type", "tune", "release", "threshold"}, 2, 2},
        {"mda-detune", {"detune", "latency", "output", "mix"}, 2, 2},
        {"ConvoReverbModule", {"dry", "wet", "impulse", "duration", "decay", "room size"}, 2, 2},
        {"Lfo", {"Waveform", "Sync", "SyncRate", "Rate", "Phase"}, 0, 1},
        {"FlangerStereo", {"delay", "feedback", "rate", "depth", "wet"}, 2, 2},
        {"TS808", {"drive", "tone", "level"}, 1, 1},
        {"synth-output", {"mastervolume", "limiter", "softclip"}, 2, 2},
    };
    return rows;
}

TEST(ModuleRegistry, HoldsTheCatalogueInOrder)
{
    // Both sizes are asserted, not merely expected, because the loop below indexes the catalogue
    // up to kCount and would read past its end if the two differed.
    ASSERT_EQ(ModuleRegistry::kCount, 25);
    ASSERT_EQ(Catalogue().size(), 25u);
    for (int i = 0; i < ModuleRegistry::kCount; ++i)
    {
        const ModuleDescriptor& d = *ModuleRegistry::Entry(i);
        const Row& row = Catalogue()[static_cast<std::size_t>(i)];
        // Failure messages number rows from one, so index 0 shows as "1 sineosc".
        SCOPED_TRACE(std::to_string(i + 1) + " " + row.name);
        EXPECT_STREQ(d.name, row.name);
        // A wrong count ends the test here, because the name loop runs to the descriptor's count
        // and would otherwise read beyond row.params.
        ASSERT_EQ(d.parameterCount, static_cast<int32_t>(row.params.size()));
        for (int k = 0; k < d.parameterCount; ++k)
            EXPECT_STREQ(d.parameterNames[k], row.params[static_cast<std::size_t>(k)].c_str())
                << "index " << k;
        EXPECT_EQ(d.inputs, row.inputs);
        EXPECT_EQ(d.outputs, row.outputs);
        // The seven operations have different function types, so they are cast to plain pointers
        // to fit one list. This only proves that each is filled in; RegistryWalk calls them.
        for (const void* op :
             {reinterpret_cast<const void*>(d.Create), reinterpret_cast<const void*>(d.Destroy),
              reinterpret_cast<const void*>(d.Init), reinterpret_cast<const void*>(d.Reset),
              reinterpret_cast<const void*>(d.GetParameters), reinterpret_cast<const void*>(d.SetSampleRate),
              reinterpret_cast<const void*>(d.CheckChannels)})
            EXPECT_NE(op, nullptr);
    }
    // The indexes just outside the range, -1 and kCount itself, must give null and not a
    // neighbouring row.
    EXPECT_EQ(ModuleRegistry::Entry(-1), nullptr);
    EXPECT_EQ(ModuleRegistry::Entry(25), nullptr);
    // Only position tells the two equalisers apart.
    EXPECT_STREQ(ModuleRegistry::Entry(10)->name, ModuleRegistry::Entry(11)->name);
    // The counts are 10 and 13, so code that binds an equaliser by name alone could pick the one
    // with the wrong slot layout.
    EXPECT_NE(ModuleRegistry::Entry(10)->parameterCount, ModuleRegistry::Entry(11)->parameterCount);
}

// What the walk needs beyond the seven operations: construction, binding,
// the module's own process call and the parameter values it runs with.
struct Adapter
{
    // Takes the raw block from the descriptor's Create and returns the module built in it. The
    // walk requires both addresses to be equal.
    std::function<void*(void*)> construct;
    // Stores pointers into the caller's cells in the module's slots, so the cells must stay in
    // place for as long as the module processes.
    std::function<void(void*, float*)> bind;
    std::function<int32_t(void*, float* const*, int32_t, float* const*, int32_t, const ModuleProcessInfo&)>
        process;
    // Keyed by parameter index. Only the walk applies these; RegistryBadValues fills all cells
    // with one value instead.
    std::map<int, float> values; // the others run at 0.5
    // When false, the walk still calls Reset and processes silence after it, but skips the demand
    // for exact zeros.
    bool resetClearsSignal = true;
};

// Lets the single lambda in Make serve modules whose Process takes the info by reference as well
// as the one that takes it by pointer; T selects the version at compile time.
template <class T>
int32_t CallProcess(T* m, float* const* in, int32_t ni, float* const* out, int32_t no,
                    const ModuleProcessInfo& info)
{
    return m->Process(in, ni, out, no, info);
}

// This module wants the address of the info, so the caller's object is passed on by pointer and no
// copy is made.
template <>
int32_t CallProcess<ConvoReverbModule>(ConvoReverbModule* m, float* const* in, int32_t ni, float* const* out,
                                       int32_t no, const ModuleProcessInfo& info)
{
    return m->Process(in, ni, out, no, &info);
}

// Builds the adapter for module type T with N parameters. N must equal the entry's parameter
// count: bind fills N slots from N cells, and nothing here compares N with the catalogue. A module
// that needs extra steps replaces single members of the result afterwards, as the oscillator and
// Lfo adapters do.
template <class T, int N> Adapter Make(std::map<int, float> values = {}, bool resetClears = true)
{
    Adapter a;
    // Placement new builds the module inside memory it does not own, so the block must be large
    // enough and suitably aligned for T. Releasing it is left to the descriptor's Destroy.
    a.construct = [](void* block) -> void* { return new (block) T(); };
    a.bind = [](void* m, float* cells)
    {
        // The cast goes through void pointers because the slot type is unrelated to the return
        // type as far as the compiler knows. It relies on the parameter block having the layout of
        // ModuleParamSlots<N>.
        auto* slots =
            static_cast<ModuleParamSlots<N>*>(static_cast<void*>(static_cast<T*>(m)->GetParameters()));
        for (int k = 0; k < N; ++k)
        {
            // The slot keeps the address of the cell, not its value, so the vector behind cells
            // must not be resized or destroyed while the module is in use.
            slots->sources[k] = &cells[k];
            slots->channels[k] = k;
        }
    };
    a.process = [](void* m, float* const* in, int32_t ni, float* const* out, int32_t no,
                   const ModuleProcessInfo& info)
    { return CallProcess(static_cast<T*>(m), in, ni, out, no, info); };
    a.values = std::move(values);
    a.resetClearsSignal = resetClears;
    return a;
}

// Returns the adapters in registry order, one for each catalogue row. The order is vital: an
// adapter at the wrong index would construct one module type and then hand it to another entry's
// operations. The list is built anew on each call, and the tests copy out the one element they
// need.
std::vector<Adapter> Adapters()
{
    std::vector<Adapter> a;
    Adapter sine = Make<SineOscillator, 1>({}, false);
    // The frequency is a plain member and not among the registry parameters, whose only name for
    // this entry is "detune", so it is set straight after construction.
    sine.construct = [](void* block) -> void*
    {
        auto* m = new (block) SineOscillator();
        m->frequency = 440.0f;
        return m;
    };
    // Update has to run before Process in every block, which the generic adapter from Make would
    // not do.
    sine.process = [](void* m, float* const* in, int32_t ni, float* const* out, int32_t no,
                      const ModuleProcessInfo& info)
    {
        auto* s = static_cast<SineOscillator*>(m);
        s->Update();
        return s->Process(in, ni, out, no, info);
    };
    a.push_back(sine);
    a.push_back(Make<FlangerModule, 5>({}, false));  // the last delayed samples are kept
    a.push_back(Make<DubDelayModule, 6>({}, false)); // tone and limiter states are kept
    a.push_back(Make<ModularChorus, 7>({}, false));
    a.push_back(Make<PlateReverb, 8>({{PlateReverb::kDryWet, 0.4f}}));
    a.push_back(
        Make<StereoDelay, 12>({{StereoDelay::kMidiSync, 0.0f}}, false)); // tone states and offset stay
    a.push_back(Make<AnalogDualPhaser, 14>({}, false));
    a.push_back(Make<Distortion, 4>({{Distortion::kFunction, 0.8f}}));
    a.push_back(Make<Compressor, 7>({}, false)); // its Reset does nothing
    a.push_back(Make<BitCrusher, 2>());
    // The keys are indexes into the catalogue row: 1, 4, 5 and 9 are LS_gain, P1_gain, P2_gain and
    // HS_gain. Only the gains leave 0.5; cutoffs and bandwidths stay there.
    a.push_back(Make<ParamEq10Module, 10>({{1, 0.8f}, {4, 0.3f}, {5, 0.7f}, {9, 0.2f}}));
    // With a third peak band the gains move to 1, 5, 6, 7 and 12, so the keys of the ten-parameter
    // version cannot be reused.
    a.push_back(Make<ParamEq13Module, 13>({{1, 0.8f}, {5, 0.3f}, {6, 0.7f}, {7, 0.6f}, {12, 0.2f}}));
    // Index 2 switches lfo_on to 1, 4 and 5 set the current position, 6 to 10 hold the five vowel
    // X values and 11 to 15 the five Y values. Drywet, resonance and lfo_rate keep 0.5.
    a.push_back(Make<VocalFilterModule, 16>({{2, 1.0f},
                                             {4, 0.3f},
                                             {5, 0.6f},
                                             {6, 0.5f},
                                             {7, 0.7f},
                                             {8, 0.6f},
                                             {9, 0.4f},
                                             {10, 0.3f},
                                             {11, 0.1f},
                                             {12, 0.3f},
                                             {13, 0.7f},
                                             {14, 0.7f},
                                             {15, 0.3f}},
                                            false)); // its Reset does nothing
    a.push_back(Make<PeakLimiterModule, 6>());
    a.push_back(Make<Limiter, 5>({{Limiter::kLevel, 1.0f}}));
    a.push_back(Make<RoundPannerModule, 2>({{1, 0.8f}}));
    a.push_back(Make<DegradeModule, 6>());
    a.push_back(Make<RotarySpeakerModule, 16>({{RotarySpeakerModule::kDiscreteSpeed, 0.0f}}));
    a.push_back(Make<SubBassModule, 4>({{SubBassModule::kType, 1.0f}}));
    a.push_back(Make<DetuneModule, 4>());
    a.push_back(Make<ConvoReverbModule, ConvoReverbModule::kNumParameters>());
    Adapter lfo = Make<Lfo, 5>(
        {{Lfo::kWaveform, 0.0f}, {Lfo::kSync, 0.0f}, {Lfo::kSyncRate, 1.0f}, {Lfo::kRate, 2.0f}}, false);
    // The Lfo takes the tempo through UpdateControls, which is called ahead of Process in each
    // block.
    lfo.process = [](void* m, float* const* in, int32_t ni, float* const* out, int32_t no,
                     const ModuleProcessInfo& info)
    {
        auto* l = static_cast<Lfo*>(m);
        l->UpdateControls(&info.tempo);
        return l->Process(in, ni, out, no, info);
    };
    a.push_back(lfo);
    a.push_back(Make<FlangerStereo, 5>());
    a.push_back(Make<TS808, 3>());
    a.push_back(Make<SynthOutputModule, 3>({{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}));
    return a;
}

struct WalkCase
{
    int index;
    float rate;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as, for
// example, "3 at 44100" in place of its raw bytes.
void PrintTo(const WalkCase& c, std::ostream* os)
{
    *os << c.index << " at " << c.rate;
}

class RegistryWalk : public testing::TestWithParam<WalkCase>
{
};

// GoogleTest needs unique names made of letters, digits and underscores. The leading number keeps
// the equalisers apart: they become "11_param_eq_44100" and "12_param_eq_44100".
std::string WalkName(const testing::TestParamInfo<WalkCase>& info)
{
    std::string n = std::to_string(info.param.index + 1) + "_" +
                    ModuleRegistry::Entry(info.param.index)->name + "_" +
                    std::to_string(static_cast<int>(info.param.rate));
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

// Pairs each entry with a low and a high sample rate: 25 entries at two rates give 50 cases.
std::vector<WalkCase> WalkCases()
{
    std::vector<WalkCase> cases;
    for (int i = 0; i < ModuleRegistry::kCount; ++i)
        for (float rate : {44100.0f, 192000.0f})
            cases.push_back({i, rate});
    return cases;
}

// Takes one entry through its whole life: allocation, setup, channel checks, two seconds of noise,
// two of silence, then noise, Reset and silence again. The same module instance serves all the
// audio passes, so each starts from the state the previous one left.
TEST_P(RegistryWalk, RunsThroughTheContract)
{
    const int index = GetParam().index;
    const float fs = GetParam().rate;
    const ModuleDescriptor& d = *ModuleRegistry::Entry(index);
    const Adapter adapter = Adapters()[static_cast<std::size_t>(index)];

    // Create only supplies memory. No module is built in this first block, so it goes back through
    // free and not through Destroy, which holds only while Create uses the matching allocator.
    void* block = d.Create(4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // Destroy must accept null and do nothing.
    d.Destroy(nullptr);
    std::free(block);

    // The owner's order: Create and construction, Init, SetSampleRate, binding.
    const Row& row = Catalogue()[static_cast<std::size_t>(index)];
    // Sizes are not part of the descriptor; every module fits in 2 MiB.
    block = d.Create(std::size_t{1} << 21);
    ASSERT_NE(block, nullptr);
    void* module = adapter.construct(block);
    ASSERT_EQ(module, block);
    d.Init(module, 7);
    EXPECT_EQ(d.GetParameters(module), module) << "the parameter block begins the module";
    d.SetSampleRate(module, fs);
    // All cells start at 0.5 and the adapter's values overwrite some of them. The vector has its
    // final size before bind takes addresses into it.
    std::vector<float> cells(row.params.size(), 0.5f);
    for (const auto& [k, v] : adapter.values)
        cells[static_cast<std::size_t>(k)] = v;
    adapter.bind(module, cells.data());

    // Channel checks, each bad case on its own; an over-long count is refused
    // before any pointer beyond the arrays is read.
    std::vector<float> a(kBlock), b(kBlock), c(kBlock), e(kBlock);
    float* ins[2] = {a.data(), b.data()};
    float* outs[2] = {c.data(), e.data()};
    const int ni = d.inputs, no = d.outputs;
    EXPECT_TRUE(d.CheckChannels(module, ins, ni, outs, no));
    EXPECT_FALSE(d.CheckChannels(module, nullptr, ni, outs, no));
    EXPECT_FALSE(d.CheckChannels(module, ins, ni, nullptr, no));
    EXPECT_FALSE(d.CheckChannels(module, ins, ni + 1, outs, no));
    EXPECT_FALSE(d.CheckChannels(module, ins, ni, outs, no + 1));
    // The Lfo has no inputs, so one fewer would be a negative count; the check is skipped for it.
    // Every entry has at least one output, so the output check below needs no such guard.
    if (ni > 0)
        EXPECT_FALSE(d.CheckChannels(module, ins, ni - 1, outs, no));
    EXPECT_FALSE(d.CheckChannels(module, ins, ni, outs, no - 1));
    {
        // A count of 3 is above what any entry accepts, while the array holds a single pointer.
        float* one[1] = {a.data()};
        EXPECT_FALSE(d.CheckChannels(module, one, 3, one, 3));
    }
    // One channel is nulled at a time, so a check that looks only at the first pointer fails for
    // the second. With no inputs the loop does not run.
    for (int k = 0; k < ni; ++k)
    {
        float* bad[2] = {a.data(), b.data()};
        bad[k] = nullptr;
        EXPECT_FALSE(d.CheckChannels(module, bad, ni, outs, no)) << "input " << k;
    }
    for (int k = 0; k < no; ++k)
    {
        float* bad[2] = {c.data(), e.data()};
        bad[k] = nullptr;
        EXPECT_FALSE(d.CheckChannels(module, ins, ni, bad, no)) << "output " << k;
    }

    // Two seconds, rounded down to whole blocks by the integer division. If kBlock were 512, 88200
    // samples at 44100 would give 172 blocks, or 88064 samples.
    const std::size_t n = static_cast<std::size_t>(2.0 * fs) / kBlock * kBlock;
    // The seeds differ by channel and by entry: index 3 uses 1003 and 2003. With 25 entries the
    // two ranges never meet.
    const std::vector<float> xl = Noise(n, 1000u + static_cast<uint32_t>(index), 0.5f);
    const std::vector<float> xr = Noise(n, 2000u + static_cast<uint32_t>(index), 0.5f);
    std::vector<float> yl(n), yr(n);
    const ModuleProcessInfo info = Info(fs);
    // Processes one block. The input is copied into scratch buffers because the modules take
    // non-const pointers, while the output goes straight into yl and yr at pos, replacing what an
    // earlier pass wrote there. An ASSERT in here leaves only the lambda, not the test.
    auto run = [&](const float* l, const float* r, std::size_t pos)
    {
        std::memcpy(a.data(), l + pos, sizeof(float) * kBlock);
        std::memcpy(b.data(), r + pos, sizeof(float) * kBlock);
        float* in[2] = {a.data(), b.data()};
        float* out[2] = {yl.data() + pos, yr.data() + pos};
        ASSERT_TRUE(d.CheckChannels(module, in, ni, out, no));
        // The count is taken inside the counter's scope but checked outside it, so that nothing
        // the assertion itself allocates is included.
        int64_t allocations = 0;
        {
            TestSupport::AllocationCounter counter;
            adapter.process(module, in, ni, out, no, info);
            allocations = counter.Count();
        }
        ASSERT_EQ(allocations, 0) << "allocation in block at " << pos;
    };
    {
        ScopedDenormalFlush flush;
        for (std::size_t pos = 0; pos < n; pos += kBlock)
        {
            run(xl.data(), xr.data(), pos);
            // A fatal failure inside run does not stop this loop, so it is tested here; otherwise
            // the same message could repeat for each remaining block.
            if (HasFatalFailure())
                break;
        }
    }
    EXPECT_TRUE(AllFinite(yl));
    EXPECT_TRUE(AllFinite(yr));
    // One audible channel is enough. For a single-output module yr is left out of the sum.
    EXPECT_GT(MaxAbs(yl) + (no > 1 ? MaxAbs(yr) : 0.0), 0.0) << "no output";

    const std::vector<float> silence(n, 0.0f);
    {
        // Flushing is off for this pass, so a decaying tail that sinks into the subnormal range
        // shows up in the output instead of being hidden by the processor mode.
        ScopedDenormalsAllowed allow;
        for (std::size_t pos = 0; pos < n; pos += kBlock)
            run(silence.data(), silence.data(), pos);
    }
    int subnormals = 0;
    for (std::size_t i = 0; i < n; ++i)
        subnormals +=
            (std::fpclassify(yl[i]) == FP_SUBNORMAL) + (no > 1 && std::fpclassify(yr[i]) == FP_SUBNORMAL);
    EXPECT_EQ(subnormals, 0) << "subnormal output in silence";

    // Signal again, then Reset: silence must come out as exact zeros where
    // Reset clears all signal state.
    {
        ScopedDenormalFlush flush;
        // The last block may run past n / 4 but stays inside n, which is a whole number of blocks.
        // With blocks of 512 at 192000, n / 4 is 96000 and the last block covers 95744 to 96255.
        for (std::size_t pos = 0; pos < n / 4; pos += kBlock)
            run(xl.data(), xr.data(), pos);
        // Reset comes right after loud input, when delay lines and filters are full. Nothing is
        // bound again afterwards, so processing continues with the slots as Reset leaves them.
        d.Reset(module);
        for (std::size_t pos = 0; pos < n / 4; pos += kBlock)
            run(silence.data(), silence.data(), pos);
    }
    if (adapter.resetClearsSignal)
    {
        // The silent pass has rewritten every sample below n / 4, so no noise from before Reset is
        // measured. There is no tolerance: the smallest residue fails.
        double largest = 0.0;
        for (std::size_t i = 0; i < n / 4; ++i)
            largest = std::fmax(largest, std::fmax(std::fabs(yl[i]), no > 1 ? std::fabs(yr[i]) : 0.0));
        EXPECT_EQ(largest, 0.0) << "Reset left signal state";
    }
    d.Destroy(module);
}

INSTANTIATE_TEST_SUITE_P(AllEntries, RegistryWalk, testing::ValuesIn(WalkCases()), WalkName);

// Nothing in the product binds registry parameters, so a binder may hand any
// float: no index may leave its range and no conversion may be undefined. A
// NaN may reach the audio.
class RegistryBadValues : public testing::TestWithParam<int>
{
};

TEST_P(RegistryBadValues, AnyFloatIsAccepted)
{
    const int index = GetParam();
    const ModuleDescriptor& d = *ModuleRegistry::Entry(index);
    const Adapter adapter = Adapters()[static_cast<std::size_t>(index)];
    // The list covers non-finite values, values just outside 0 to 1, both ends of that range, and
    // magnitudes far too large for an integer, where a direct conversion from float would be
    // undefined.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         -1.0f,
                         2.0f,
                         1e30f,
                         -1e30f,
                         0.0f,
                         1.0f};
    for (float v : bad)
        for (float fs : {44100.0f, 192000.0f})
        {
            // Each of the 18 pairs of value and rate gets a fresh module, so a NaN caught in one
            // module's state cannot affect the next case.
            void* block = d.Create(std::size_t{1} << 21);
            ASSERT_NE(block, nullptr);
            void* module = adapter.construct(block);
            d.Init(module, 0);
            d.SetSampleRate(module, fs);
            // Every parameter gets the same bad value, switches and selectors included. The
            // adapter's own values are left out on purpose of this setup, which needs no sensible
            // sound.
            std::vector<float> cells(static_cast<std::size_t>(d.parameterCount), v);
            adapter.bind(module, cells.data());
            const std::vector<float> x = Noise(kBlock * 40, 5u, 0.5f);
            std::vector<float> a(kBlock), b(kBlock), c(kBlock), e(kBlock);
            ScopedDenormalFlush flush;
            for (int blockIndex = 0; blockIndex < 40; ++blockIndex)
            {
                std::memcpy(a.data(), x.data() + blockIndex * kBlock, sizeof(float) * kBlock);
                std::memcpy(b.data(), x.data() + blockIndex * kBlock, sizeof(float) * kBlock);
                float* in[2] = {a.data(), b.data()};
                float* out[2] = {c.data(), e.data()};
                adapter.process(module, in, d.inputs, out, d.outputs, Info(fs));
                // Reset falls after 21 blocks and 19 more follow, so it has to cope with state
                // already shaped by the bad value, and processing has to work after it.
                if (blockIndex == 20)
                    d.Reset(module);
            }
            d.Destroy(module);
        }
}

// Range excludes its end, so the indexes run from 0 to 24.
INSTANTIATE_TEST_SUITE_P(AllEntries, RegistryBadValues, testing::Range(0, ModuleRegistry::kCount),
                         [](const testing::TestParamInfo<int>& info)
                         {
                             std::string n = std::to_string(info.param + 1) + "_" +
                                             ModuleRegistry::Entry(info.param)->name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(ModuleRegistry, CreateModuleConstructsAndInitialises)
{
    // Entry 0 is "sineosc", so its descriptor matches the type given to CreateModule. The helper
    // replaces the separate Create, construct and Init steps; the tag and the flag show that both
    // the argument and the initialisation arrived.
    const ModuleDescriptor& d = *ModuleRegistry::Entry(0);
    SineOscillator* s = CreateModule<SineOscillator>(d, 42);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->tag, 42);
    EXPECT_EQ(s->mInitialised, 1);
    d.Destroy(s);
}

} // namespace
} // namespace Vantrel::dsp::test
