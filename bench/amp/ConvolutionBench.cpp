// Cost of the zero-latency convolution with the built-in spring response
// resampled to 44.1, 48, 96 and 192 kHz, inline and threaded, and inline in the
// amplifier's layout for rendering offline. Prints, per run:
// ns per 32-sample block on the calling thread; the speed-up over a direct
// FIR of the same length (measured on 4096 taps, scaled linearly); the ratio
// of measured to theoretical cost, the theory being the transforms at the
// measured fftwf times plus the multiply-adds at the measured multiply-add
// times (target <= 1.5); and the achieved GFLOP/s (2.5 N log2 N per real
// transform, 8 per complex and 2 per real multiply-add).

#include "platform/convolution/ConvolutionEngine.h"
#include "platform/convolution/FftwPlanner.h"
#include "platform/convolution/ImpulseBuffer.h"
#include "platform/resampler/ImpulseResampler.h"
#include "springimpulse/SpringImpulse.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

using Vantrel::Platform::ConvolutionEngine;
using Vantrel::Platform::ImpulseBuffer;

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

volatile float gSink = 0.0f;

// Mean time of one r2c plus one c2r transform of size n, as the engine plans
// and runs them.
double TransformPairSeconds(int n, double budget)
{
    float* in = fftwf_alloc_real(static_cast<size_t>(n));
    fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
    std::memset(in, 0, sizeof(float) * static_cast<size_t>(n));
    in[1] = 1.0f;
    fftwf_plan forward, inverse;
    {
        std::lock_guard<std::mutex> lock(Vantrel::Platform::FftwPlannerLock());
        forward = fftwf_plan_dft_r2c_1d(n, in, spectrum, FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_1d(n, spectrum, in, FFTW_ESTIMATE);
    }
    long count = 0;
    const auto start = Clock::now();
    auto now = start;
    do
    {
        for (int k = 0; k < 64; ++k)
        {
            fftwf_execute_dft_r2c(forward, in, spectrum);
            fftwf_execute_dft_c2r(inverse, spectrum, in);
            in[0] *= 1.0f / static_cast<float>(n);
        }
        count += 64;
        now = Clock::now();
    } while (Seconds(start, now) < budget);
    gSink = in[0];
    {
        std::lock_guard<std::mutex> lock(Vantrel::Platform::FftwPlannerLock());
        fftwf_destroy_plan(forward);
        fftwf_destroy_plan(inverse);
    }
    fftwf_free(in);
    fftwf_free(spectrum);
    return Seconds(start, now) / static_cast<double>(count);
}

// Time of one split complex multiply-add over spectra of `bins` bins and
// `partitions` partitions, the engine's inner loop.
double ComplexMacSeconds(int bins, int partitions, double budget)
{
    const size_t stride = static_cast<size_t>((bins + 15) / 16 * 16);
    std::vector<float> xr(stride * static_cast<size_t>(partitions), 0.5f), xi(xr), hr(xr), hi(xr);
    std::vector<float> ar(stride, 0.0f), ai(stride, 0.0f);
    long macs = 0;
    const auto start = Clock::now();
    auto now = start;
    do
    {
        for (int p = 0; p < partitions; ++p)
        {
            const float* __restrict a = xr.data() + static_cast<size_t>(p) * stride;
            const float* __restrict b = xi.data() + static_cast<size_t>(p) * stride;
            const float* __restrict c = hr.data() + static_cast<size_t>(p) * stride;
            const float* __restrict d = hi.data() + static_cast<size_t>(p) * stride;
            float* __restrict outR = ar.data();
            float* __restrict outI = ai.data();
            for (size_t k = 0; k < stride; ++k)
            {
                outR[k] += a[k] * c[k] - b[k] * d[k];
                outI[k] += a[k] * d[k] + b[k] * c[k];
            }
        }
        macs += static_cast<long>(stride) * partitions;
        now = Clock::now();
    } while (Seconds(start, now) < budget);
    gSink = ar[1] + ai[2];
    return Seconds(start, now) / static_cast<double>(macs);
}

// Time of a direct FIR of `taps` taps over one 32-sample block; also the
// time of one real multiply-add.
double DirectFirBlockSeconds(int taps, double budget)
{
    std::vector<float> h(static_cast<size_t>(taps), 0.001f);
    std::vector<float> x(static_cast<size_t>(taps + 32), 0.5f);
    float out[32];
    long blocks = 0;
    const auto start = Clock::now();
    auto now = start;
    do
    {
        // Taps outermost, so that the 32 outputs of the block vectorise.
        std::memset(out, 0, sizeof(out));
        for (int j = 0; j < taps; ++j)
        {
            const float tap = h[static_cast<size_t>(j)];
            const float* __restrict xj = x.data() + j;
            for (int k = 0; k < 32; ++k)
                out[k] += tap * xj[k];
        }
        x[0] = out[31] * 1e-9f;
        ++blocks;
        now = Clock::now();
    } while (Seconds(start, now) < budget);
    gSink = out[0];
    return Seconds(start, now) / static_cast<double>(blocks);
}

// The fastest of five measurements.
template <class F> double Best(F measure)
{
    double best = 1e9;
    for (int k = 0; k < 5; ++k)
        best = std::min(best, measure());
    return best;
}

double Flops(double n)
{
    return 2.5 * n * std::log2(n);
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const double budget = quick ? 0.01 : 0.1;
    const double renderSeconds = quick ? 1.0 : 10.0;

    const double firBlock4096 = Best([&] { return DirectFirBlockSeconds(4096, budget); });
    const double realMac = firBlock4096 / (4096.0 * 32.0);
    const double pair64 =
        Best([&] { return TransformPairSeconds(2 * ConvolutionEngine::kHeadBlock, budget); });
    std::printf("measured: direct FIR 4096 taps %.0f ns/block, real MAC %.3f ns\n", firBlock4096 * 1e9,
                realMac * 1e9);

    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        const int length = static_cast<int>(Vantrel::dsp::kSpringImpulseLength * (rate / 44100.0) + 0.5);
        ImpulseBuffer impulse;
        impulse.SetLength(length);
        Vantrel::Platform::ResampleImpulse(Vantrel::dsp::kSpringImpulse, Vantrel::dsp::kSpringImpulseLength,
                                           impulse.Channel(0), length, nullptr, 44100.0, rate, 64);
        // Real time: the 4096-point head, inline and threaded. Offline: the
        // amplifier's layout for rendering offline, a 2048-point head, inline.
        struct Mode
        {
            const char* name;
            int maxFft;
            bool threaded;
        };
        for (const Mode& mode :
             {Mode{"inline", 4096, false}, Mode{"threaded", 4096, true}, Mode{"offline", 2048, false}})
        {
            const bool threaded = mode.threaded;
            ConvolutionEngine engine;
            engine.SetImpulse(&impulse, mode.maxFft);
            engine.SetThreaded(threaded);
            const ConvolutionEngine::Layout layout = engine.GetLayout();
            std::vector<float> x(32);
            for (int i = 0; i < 32; ++i)
                x[static_cast<size_t>(i)] = std::sin(0.1f * i);
            const float* in[1] = {x.data()};
            const long blocks = static_cast<long>(renderSeconds * rate / 32);
            for (long b = 0; b < blocks / 10; ++b)
            {
                engine.Add(in, 32, 1);
                engine.Advance(32);
            }
            // The fastest of ten slices, each at least two periods of the largest
            // level, so that no slice misses that level's rounds.
            double perBlock = 1e9;
            const long slice =
                std::max<long>(blocks / 10, 2L * std::max(layout.tailBlock, layout.farBlock) / 32);
            for (int k = 0; k < 10; ++k)
            {
                const auto start = Clock::now();
                for (long b = 0; b < slice; ++b)
                {
                    engine.Add(in, 32, 1);
                    engine.Advance(32);
                }
                perBlock = std::min(perBlock, Seconds(start, Clock::now()) / static_cast<double>(slice));
            }

            // Work per 32 samples.
            const double headBlocks = 32.0 / layout.headBlock;
            const double headBins = layout.headBlock + 1;
            const double tailBlocks = layout.tailBlock > 0 ? 32.0 / layout.tailBlock : 0.0;
            const double tailBins = layout.tailBlock + 1;
            const double headMacs = headBlocks * (layout.headPartitions - 1) * headBins;
            const double directMacs = 32.0 * layout.headBlock;
            const double tailMacs =
                tailBlocks * (layout.tailPartitions * tailBins + (layout.tailItems - 1) * tailBins * 0.25);
            const double farBlocks = layout.farBlock > 0 ? 32.0 / layout.farBlock : 0.0;
            const double farBins = layout.farBlock + 1;
            const double farMacs =
                farBlocks * (layout.farPartitions * farBins + (layout.farItems - 1) * farBins * 0.25);
            const double pairFar =
                layout.farBlock > 0 ? TransformPairSeconds(2 * layout.farBlock, budget) : 0.0;
            const double farMac = layout.farPartitions > 0 ? ComplexMacSeconds(static_cast<int>(farBins),
                                                                               layout.farPartitions, budget)
                                                           : 0.0;
            const double pairTail =
                layout.tailBlock > 0 ? TransformPairSeconds(2 * layout.tailBlock, budget) : 0.0;
            const double headMac =
                ComplexMacSeconds(static_cast<int>(headBins), std::max(1, layout.headPartitions - 1), budget);
            const double tailMac =
                layout.tailPartitions > 0
                    ? ComplexMacSeconds(static_cast<int>(tailBins), layout.tailPartitions, budget)
                    : 0.0;
            double theory = headBlocks * pair64 + headMacs * headMac + directMacs * realMac;
            double flops = headBlocks * 2 * Flops(2.0 * layout.headBlock) + headMacs * 8 + directMacs * 2;
            if (!threaded)
            {
                theory += tailBlocks * pairTail + tailMacs * tailMac + farBlocks * pairFar + farMacs * farMac;
                flops += tailBlocks * 2 * Flops(2.0 * layout.tailBlock) + tailMacs * 8;
                if (layout.farBlock > 0)
                    flops += farBlocks * 2 * Flops(2.0 * layout.farBlock) + farMacs * 8;
            }
            const double direct = firBlock4096 * (length / 4096.0);
            if (std::getenv("CONVOLUTION_BENCH_DETAIL"))
                std::printf(
                    "  head: %.0f ns transforms, %.0f MACs at %.3f ns, %.0f direct MACs; tail: %.0f ns "
                    "transforms per block, %.0f MACs at %.3f ns\n",
                    headBlocks * pair64 * 1e9, headMacs, headMac * 1e9, directMacs,
                    tailBlocks * pairTail * 1e9, tailMacs, tailMac * 1e9);
            std::printf("%6.0f Hz %-8s length %6d: %7.0f ns/block  speed-up over direct FIR %6.0fx  "
                        "measured/theoretical %.2f  %.2f GFLOP/s\n",
                        rate, mode.name, length, perBlock * 1e9, direct / perBlock, perBlock / theory,
                        flops / perBlock * 1e-9);
        }
    }
    return 0;
}
