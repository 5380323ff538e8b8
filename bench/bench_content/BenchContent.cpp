// Parse time of the product's content description, which every plug-in
// instantiation pays once per process: milliseconds per read and
// microseconds per declared parameter.
#include "wrapperlib/Params/ParameterDescriptors.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using namespace Vantrel::WrapperLib;

// Reads the file directly each time: the once-per-path loader would read it once.
class RepeatedLoader : public ContentLoader
{
public:
    // The path is not known yet at construction; Read sets it before the content is read.
    RepeatedLoader() : ContentLoader(0, {}) {}
    int Read(const std::string& path)
    {
        mPath = path;
        // Zero means success; the benchmark treats any other answer as a failed load.
        return ReadContent("bench");
    }
};

void BM_ReadCorvanaContent(benchmark::State& state)
{
    uint32_t declared = 0;
    double totalMs = 0.0;
    for (auto _ : state)
    {
        // Both singletons are emptied outside the timed part, so each pass fills them from scratch
        // and nothing adds up from one read to the next.
        state.PauseTiming();
        InstrumentParamDescArray::DestroyInstance();
        ProcessorDescriptors::DestroyInstance();
        state.ResumeTiming();
        // A second clock beside the library's own, because the counters below need the total in
        // milliseconds.
        const auto start = std::chrono::steady_clock::now();
        RepeatedLoader loader;
        if (loader.Read(CORVANA_CONTENT_FILE) != 0)
        {
            state.SkipWithError("the content description did not load");
            return;
        }
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        InstrumentParamDesc& desc = InstrumentParamDescArray::GetInstance()->Get(0);
        // Leaves out the reserved and MIDI CC helper parameters, so only those the content
        // declares are counted.
        declared = desc.GetNbVstDescriptors() - kVstReservedParamCount - kMIDICCHelperCount +
                   desc.GetNbInternalDescriptors() - kInternalReservedParamCount;
    }
    state.counters["declared_params"] = declared;
    state.counters["ms_per_read"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    // The total covers all passes and kAvgIterations divides it by their number: 50 ms over 10
    // passes with 1,000 parameters gives 5 us each. The test avoids dividing by zero when nothing
    // was declared.
    state.counters["us_per_declared_param"] = benchmark::Counter(
        declared > 0 ? totalMs * 1000.0 / declared : 0.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadCorvanaContent)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
