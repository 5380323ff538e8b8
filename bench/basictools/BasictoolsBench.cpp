// Prints how much the four-lane bulk conversion of the knob curves gains over
// converting one value at a time, and what a dropped log message costs.
#include "basictools/logger/CLog.h"
#include "basictools/math/mapping/PotardMappingUtils.h"

#ifdef BASICTOOLS_BENCH_COUNTS_ALLOCATIONS
#include "testsupport/AllocationCounter.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Best time per call, in nanoseconds, over several rounds of repeated calls.
template <typename Body> double BestNanoseconds(int rounds, int calls, Body&& body)
{
    // The start value is larger than a real timing, so the first round replaces it; with zero
    // rounds it would be the answer.
    double best = 1e30;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i)
        {
            body();
        }
        const double elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        // The minimum is kept rather than the mean because interruptions by the system can only
        // lengthen a round.
        best = std::min(best, elapsed / calls);
    }
    return best;
}

// The timed bodies add a converted value to this sum and main reads it, so the compiler cannot
// drop the conversions as unused work.
float gSink = 0.0f;

// Times the same curve over the same values both ways. The count must lie between 1 and 1024: the
// work buffer holds 1024 floats, and count - 1 would wrap around for zero.
void CompareBulkConversion(const char* tag, uint32_t count, int rounds, int calls)
{
    const Vantrel::MappingTools::IPotardMapping* curve = Vantrel::MappingTools::GetPotardMapping(tag);
    std::vector<float> source(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Spreads the inputs evenly from 0 to just below 1: with 32 values the step is 1/32 and
        // the last is 31/32 = 0.96875.
        source[i] = static_cast<float>(i) / static_cast<float>(count);
    }
    // Sixteen bytes hold four floats, so the buffer starts on a four-lane boundary.
    alignas(16) static float work[1024];

    const double loop = BestNanoseconds(rounds, calls,
                                        [&]
                                        {
                                            // Conversion overwrites the buffer, so each call
                                            // restores the inputs; otherwise the second call would
                                            // map values already mapped. Both timings include this
                                            // copy, which pulls the printed ratio slightly towards
                                            // 1.
                                            std::memcpy(work, source.data(), count * sizeof(float));
                                            for (uint32_t i = 0; i < count; ++i)
                                            {
                                                work[i] = curve->Map(work[i]);
                                            }
                                            gSink += work[count - 1];
                                        });
    const double bulk = BestNanoseconds(rounds, calls,
                                        [&]
                                        {
                                            std::memcpy(work, source.data(), count * sizeof(float));
                                            curve->MapInPlace(work, count);
                                            gSink += work[count - 1];
                                        });
    std::printf("  %-36s %5u values: Map loop %8.1f ns, MapInPlace %8.1f ns, speed-up %5.2fx\n", tag, count,
                loop, bulk, loop / bulk);
}

void MeasureDroppedMessage(int rounds, int calls)
{
    CLog* log = CSingleton<CLog>::GetInstance();
    const std::string value = "a text that is never formatted";
    // Logged before the timing starts, so whatever the first use of the category costs stays out
    // of the figure.
    log->Log("bench", 2, "registers the category at warning");
    const double dropped =
        BestNanoseconds(rounds, calls, [&] { log->Log("bench", 1, "dropped ", value, " ", 42, " ", 0.5f); });
#ifdef BASICTOOLS_BENCH_COUNTS_ALLOCATIONS
    // Stays at -1 where counting is not supported, which keeps "not measured" apart from a true
    // zero in the output.
    long long allocations = -1;
    if (Vantrel::TestSupport::AllocationCounter::IsSupported())
    {
        // Counts in a loop of its own, after the timing, so the counter cannot weigh on the
        // nanoseconds.
        Vantrel::TestSupport::AllocationCounter counter;
        for (int i = 0; i < 1000; ++i)
        {
            log->Log("bench", 1, "dropped ", value, " ", 42, " ", 0.5f);
        }
        allocations = counter.Count();
    }
    std::printf("  dropped log message: %.1f ns per call (target < 100 ns), %lld allocations in 1000 calls "
                "(target 0)\n",
                dropped, allocations);
#else
    std::printf("  dropped log message: %.1f ns per call (target < 100 ns)\n", dropped);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 3 : 15;
    const int scale = quick ? 1 : 20;

    std::printf("Four-lane MapInPlace against a Map loop (target at 1024 values: 2x or more)\n");
    const char* tags[] = {
        "Exp(3)",      "BipolarExp(-3)", "X(2.5)", "InvX(3)", "BipolarVariableCenterInvPow(2,0.3)",
        "Harmonic(4)", "reverse"};
    for (const char* tag : tags)
    {
        // The short curve gets more calls so that both sizes convert a similar number of values
        // per round: in quick mode 32 * 2000 = 64,000 against 1024 * 100 = 102,400.
        CompareBulkConversion(tag, 32, rounds, 2000 * scale);
        CompareBulkConversion(tag, 1024, rounds, 100 * scale);
    }
    std::printf("Logger\n");
    MeasureDroppedMessage(rounds, 100000 * scale);
    return gSink == 12345.0f ? 1 : 0;
}
