/*
 * Checks the built-in response in two stages: first the stored samples alone, by peak, energy
 * decay, spectrum and an exact hash, then the same samples after the resampler and the convolution
 * engine. The shared helpers turn sample ranges and frequencies into single numbers and drive an
 * engine block by block. Convolution is judged against a plain double-precision sum, and the
 * threaded engine against the inline one. Noise inputs come from fixed seeds, so a failure can be
 * repeated.
 */
#include "springimpulse/SpringImpulse.h"

#include "platform/convolution/ConvolutionEngine.h"
#include "platform/convolution/ImpulseBuffer.h"
#include "platform/resampler/ImpulseResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using Vantrel::dsp::kSpringImpulse;
using Vantrel::dsp::kSpringImpulseLength;
using Vantrel::Platform::ConvolutionEngine;
using Vantrel::Platform::ImpulseBuffer;

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;

// Sums squares over the half-open range [begin, end), in double so that the quiet tail is not lost
// beside the early peaks.
double Energy(const float* h, int begin, int end)
{
    double e = 0.0;
    for (int i = begin; i < end; ++i)
        e += static_cast<double>(h[i]) * h[i];
    return e;
}

// One bin of a Fourier sum at f Hz, not divided by the length. Results for two rates therefore
// agree only if the samples were scaled for the changed count.
double MagnitudeAt(const std::vector<float>& h, double f, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < h.size(); ++i)
    {
        re += h[i] * std::cos(2 * kPi * f / rate * static_cast<double>(i));
        im -= h[i] * std::sin(2 * kPi * f / rate * static_cast<double>(i));
    }
    return std::hypot(re, im);
}

std::vector<float> Spring()
{
    return std::vector<float>(kSpringImpulse, kSpringImpulse + kSpringImpulseLength);
}

std::vector<float> Resampled(double rate)
{
    // Rounds to the nearest length: at 48000 Hz, 143995 * 48000 / 44100 is about 156729.25, giving
    // 156729.
    const int n = static_cast<int>(kSpringImpulseLength * (rate / kRate) + 0.5);
    std::vector<float> out(static_cast<size_t>(n));
    // A failure is recorded but does not stop the caller, because the fatal ASSERT forms cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(Vantrel::Platform::ResampleImpulse(kSpringImpulse, kSpringImpulseLength, out.data(), n,
                                                   nullptr, kRate, rate, 64));
    return out;
}

// The size of x must be a multiple of block, as every pass reads and writes a whole block. Output
// is fetched before Advance and stored at the position of its own input, so no latency is allowed
// for.
std::vector<float> Render(ConvolutionEngine& engine, const std::vector<float>& x, int block)
{
    std::vector<float> y(x.size());
    for (size_t pos = 0; pos < x.size(); pos += static_cast<size_t>(block))
    {
        const float* in[1] = {x.data() + pos};
        engine.Add(in, block, 1);
        std::memcpy(y.data() + pos, engine.Get()[0], sizeof(float) * static_cast<size_t>(block));
        engine.Advance(block);
    }
    return y;
}

} // namespace

TEST(SpringImpulse, MeetsItsFigures)
{
    const float* h = kSpringImpulse;
    EXPECT_EQ(h[1912], -1.0f);
    // Every other sample must stay strictly below full scale, which makes the peak unique.
    for (int i = 0; i < kSpringImpulseLength; ++i)
    {
        if (i != 1912)
        {
            ASSERT_LT(std::fabs(h[i]), 1.0f) << "sample " << i;
        }
    }
    EXPECT_NEAR(Energy(h, 0, kSpringImpulseLength), 232.8, 2.328);

    struct Window
    {
        double begin, end, db;
    };
    const double total = kSpringImpulseLength / kRate;
    for (const Window& w :
         {Window{0.0, 0.1, -17.9}, Window{0.1, 0.5, -21.4}, Window{0.5, 1.0, -29.2}, Window{1.0, 2.0, -38.4},
          Window{2.0, 3.0, -48.0}, Window{total - 0.26, total, -61.7}})
    {
        const int b = static_cast<int>(std::lround(w.begin * kRate));
        // The clamp keeps rounding of the last window's end from reading beyond the array.
        const int e = std::min(kSpringImpulseLength, static_cast<int>(std::lround(w.end * kRate)));
        // Dividing by the sample count gives mean power, so windows of different lengths can share
        // one decibel scale.
        const double db = 10 * std::log10(Energy(h, b, e) / (e - b));
        EXPECT_NEAR(db, w.db, 0.3) << "window from " << w.begin << " s";
    }
    const auto v = Spring();
    EXPECT_LE(20 * std::log10(MagnitudeAt(v, 20.0, kRate) / MagnitudeAt(v, 1000.0, kRate)), -20.0);
}

// The bits on the reference toolchain (Debian 12, g++ 12, glibc libm). Update
// deliberately when the toolchain or the generator changes.
TEST(SpringImpulse, ChecksumOfItsBits)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(kSpringImpulse);
    // FNV-1a over the bytes in memory order, wrapping modulo 2^64. Any single changed byte changes
    // the result, and so would another byte order.
    for (size_t i = 0; i < sizeof(float) * kSpringImpulseLength; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    EXPECT_EQ(hash, 6027961040152586432ull);
}

TEST(SpringImpulse, EngineMatchesDirectConvolutionOverOneSecond)
{
    ImpulseBuffer impulse;
    const float* src[1] = {kSpringImpulse};
    impulse.Set(src, kSpringImpulseLength, 1);
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    // 88256 samples, the smallest multiple of 64 that covers two seconds (88200).
    const int n = 64 * 1379;
    for (int channels : {1, 2})
    {
        std::vector<std::vector<float>> x(static_cast<size_t>(channels), std::vector<float>(n));
        for (auto& c : x)
            for (auto& v : c)
                v = dist(rng);
        ConvolutionEngine engine;
        ASSERT_EQ(engine.SetImpulse(&impulse), kSpringImpulseLength);
        std::vector<std::vector<float>> y(static_cast<size_t>(channels), std::vector<float>(n));
        for (int pos = 0; pos < n; pos += 64)
        {
            // With one channel both entries point at x[0], so the second index stays in range.
            const float* in[2] = {x[0].data() + pos, x[static_cast<size_t>(channels - 1)].data() + pos};
            engine.Add(in, 64, channels);
            ASSERT_EQ(engine.Avail(64), 64);
            for (int c = 0; c < channels; ++c)
                std::memcpy(y[static_cast<size_t>(c)].data() + pos, engine.Get()[c], sizeof(float) * 64);
            engine.Advance(64);
        }
        // The excerpt from 1 s to 2 s, sampled sparsely.
        for (int c = 0; c < channels; ++c)
        {
            const float* xc = x[static_cast<size_t>(c)].data();
            double peak = 0.0, maxError = 0.0;
            // 13 shares no factor with 64, so the sparse checks still reach every offset within a
            // block.
            for (int t = 44100; t < n; t += 13)
            {
                double ref = 0.0;
                // Input before sample 0 counts as silence, hence j stops at t.
                for (int j = 0; j <= t && j < kSpringImpulseLength; ++j)
                    ref += static_cast<double>(kSpringImpulse[j]) * xc[t - j];
                peak = std::max(peak, std::fabs(ref));
                maxError =
                    std::max(maxError, std::fabs(ref - y[static_cast<size_t>(c)][static_cast<size_t>(t)]));
            }
            EXPECT_LE(maxError, 1e-5 * peak) << channels << " channels, channel " << c;
        }
    }
}

TEST(SpringImpulse, ThreadedAndInlineAreBitIdenticalOverTenSeconds)
{
    const auto h = Resampled(48000.0);
    ASSERT_EQ(h.size(), 156729u);
    ImpulseBuffer impulse;
    const float* src[1] = {h.data()};
    impulse.Set(src, static_cast<int>(h.size()), 1);
    std::mt19937 rng(78);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    // Ten seconds at 48000 Hz, exactly 15000 blocks of 32.
    std::vector<float> x(480000);
    for (auto& v : x)
        v = dist(rng);

    ConvolutionEngine inlineEngine;
    inlineEngine.SetImpulse(&impulse);
    const auto reference = Render(inlineEngine, x, 32);

    ConvolutionEngine threaded;
    threaded.SetImpulse(&impulse);
    threaded.SetThreaded(true);
    // Exact equality leaves no room for rounding differences from adding partial results in
    // another order.
    EXPECT_TRUE(Render(threaded, x, 32) == reference);
    // Without clearing the previous run's history, its tail would leak into this render and break
    // the match.
    threaded.Reset();
    threaded.StallWorkerForTest(true);
    EXPECT_TRUE(Render(threaded, x, 32) == reference);
}

TEST(SpringImpulse, ResamplingKeepsDcAndOneKilohertz)
{
    const auto original = Spring();
    double dcOriginal = 0.0;
    for (float v : original)
        dcOriginal += v;
    const double oneKOriginal = MagnitudeAt(original, 1000.0, kRate);
    for (double rate : {48000.0, 96000.0, 192000.0, 22050.0})
    {
        const auto r = Resampled(rate);
        double dc = 0.0;
        for (float v : r)
            dc += v;
        // The plain sum must survive a change of length, so samples have to shrink as the rate
        // grows. 0.05 dB allows about 0.6 %; a flipped sign also fails, since the logarithm is
        // then not a number.
        EXPECT_LT(std::fabs(20 * std::log10(dc / dcOriginal)), 0.05) << rate;
        EXPECT_LT(std::fabs(20 * std::log10(MagnitudeAt(r, 1000.0, rate) / oneKOriginal)), 0.05) << rate;
    }
}
