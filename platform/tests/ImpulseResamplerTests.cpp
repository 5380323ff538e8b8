/*
 * Checks the resampler through its two entry points: the streaming class, fed block by block by a
 * helper, and the one-call function for a whole impulse response. Steady tones go through the
 * class, and their level is measured in the middle of the output, by a sine fit for the passband
 * and by RMS for the stopband. Impulses and constants go through the function, which pins down
 * timing, scaling and the output length. The two differ in gain: the class is expected to keep a
 * tone's amplitude, the function to scale by src / dst.
 */
#include "platform/resampler/ImpulseResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Vantrel::Platform::ImpulseResampler;
using Vantrel::Platform::ResampleImpulse;

namespace
{

constexpr double kPi = 3.14159265358979323846;

// Amplitude of the component at frequency f (cycles per sample), by least
// squares over the samples given.
double ToneAmplitude(const std::vector<double>& x, size_t begin, size_t end, double f)
{
    // Fits a * sin + b * cos by solving the two normal equations with Cramer's rule. The cross
    // term sc matters because the range need not hold whole periods. f must lie strictly between 0
    // and 0.5: at either end the sine column vanishes and det is zero.
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (size_t i = begin; i < end; ++i)
    {
        const double s = std::sin(2 * kPi * f * static_cast<double>(i));
        const double c = std::cos(2 * kPi * f * static_cast<double>(i));
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x[i] * s;
        xc += x[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det;
    const double b = (xc * ss - xs * sc) / det;
    return std::hypot(a, b);
}

std::vector<double> Resample(double src, double dst, const std::vector<double>& in, int outLen)
{
    ImpulseResampler resampler(src, dst, 4096);
    EXPECT_TRUE(resampler.IsValid());
    std::vector<double> out;
    std::vector<double> block(4096);
    size_t pos = 0;
    while (static_cast<int>(out.size()) < outLen)
    {
        // Zeros follow the end of the input, so the loop can go on drawing output that the
        // resampler still holds back.
        for (size_t j = 0; j < block.size(); ++j)
            block[j] = pos + j < in.size() ? in[pos + j] : 0.0;
        pos += block.size();
        double* got = nullptr;
        const int n = resampler.Process(block.data(), static_cast<int>(block.size()), got);
        out.insert(out.end(), got, got + n);
    }
    // Whole blocks usually overshoot the wanted length, so the surplus is cut.
    out.resize(static_cast<size_t>(outLen));
    return out;
}

struct RatePair
{
    double src;
    double dst;
};

class ResamplerRates : public ::testing::TestWithParam<RatePair>
{
};

} // namespace

TEST_P(ResamplerRates, UnitImpulseLandsAtScaledIndex)
{
    const auto [src, dst] = GetParam();
    for (int k : {1, 100, 1912, 5000})
    {
        std::vector<float> in(6000, 0.0f);
        in[static_cast<size_t>(k)] = 1.0f;
        // For 44100 to 48000 this is 6530 + 1, so the last impulse, expected near 5442, is well
        // inside.
        const int outLen = static_cast<int>(6000 * dst / src) + 1;
        std::vector<float> out(static_cast<size_t>(outLen));
        ASSERT_TRUE(ResampleImpulse(in.data(), 6000, out.data(), outLen, nullptr, src, dst, 64));
        const auto peak = std::max_element(out.begin(), out.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        const double expected = k * dst / src;
        // Half a sample means the nearest index: k = 100 at 44100 to 48000 is expected at 108.84,
        // so only 109 passes. At 5512.5 it is 12.5, and 12 or 13 will do.
        EXPECT_NEAR(static_cast<double>(peak - out.begin()), expected, 0.5) << "k " << k;
    }
}

TEST_P(ResamplerRates, PassbandIsFlatToNinetyPercent)
{
    const auto [src, dst] = GetParam();
    // 90 percent of the lower Nyquist frequency, 19845 Hz for 44100 to 48000.
    const double f = 0.9 * 0.5 * std::min(src, dst);
    const int n = 60000;
    std::vector<double> in(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        in[static_cast<size_t>(i)] = std::sin(2 * kPi * f / src * i);
    const int outLen = static_cast<int>(n * dst / src);
    const auto out = Resample(src, dst, in, outLen);
    // The outer quarters are left out because the filter's start and the zero padding disturb
    // them. The frequency is now relative to the output rate.
    const double amp =
        ToneAmplitude(out, static_cast<size_t>(outLen / 4), static_cast<size_t>(outLen * 3 / 4), f / dst);
    EXPECT_LT(std::fabs(20 * std::log10(amp)), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Ratios, ResamplerRates,
                         ::testing::Values(RatePair{44100, 48000}, RatePair{44100, 192000},
                                           RatePair{44100, 11025}, RatePair{44100, 5512.5},
                                           RatePair{44100, 384000}, RatePair{44100, 88200},
                                           RatePair{48000, 44100}));

TEST(ImpulseResampler, ToneAboveDestinationNyquistIsRemoved)
{
    // Each tone lies between the two Nyquist frequencies, so it is valid input that would alias if
    // kept: 6000 Hz is above 5512.5 but below 22050.
    for (const auto& [src, dst, f] :
         {std::tuple{44100.0, 11025.0, 6000.0}, std::tuple{96000.0, 44100.0, 30000.0},
          std::tuple{44100.0, 5512.5, 3500.0}})
    {
        const int n = 40000;
        std::vector<double> in(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            in[static_cast<size_t>(i)] = std::sin(2 * kPi * f / src * i);
        const int outLen = static_cast<int>(n * dst / src);
        const auto out = Resample(src, dst, in, outLen);
        double energy = 0;
        for (int i = outLen / 4; i < outLen * 3 / 4; ++i)
            energy += out[static_cast<size_t>(i)] * out[static_cast<size_t>(i)];
        const double rms = std::sqrt(energy / (outLen / 2));
        // Relative to the RMS of a unit sine; -100 dB leaves at most 1e-5 of its amplitude.
        EXPECT_LT(20 * std::log10(rms / std::sqrt(0.5)), -100.0) << src << " -> " << dst;
    }
}

TEST(ImpulseResampler, ScalesAndStopsAtTheLength)
{
    std::vector<float> in(1000, 0.25f);
    std::vector<float> out(2177, 99.0f);
    ASSERT_TRUE(ResampleImpulse(in.data(), 1000, out.data(), 2176, nullptr, 44100, 96000, 64));
    // A constant keeps its value times 44100 / 96000 in the middle, and the
    // sample after the requested length is untouched.
    EXPECT_NEAR(out[1000], 0.25 * 44100 / 96000, 1e-5);
    EXPECT_EQ(out[2176], 99.0f);
    // Equal rates and lengths copy.
    std::vector<float> copy(1000);
    ASSERT_TRUE(ResampleImpulse(in.data(), 1000, copy.data(), 1000, nullptr, 44100, 44100, 64));
    EXPECT_EQ(copy, in);
}

TEST(ImpulseResampler, RefusesUnusableRates)
{
    ImpulseResampler bad(0.0, 48000.0, 64);
    EXPECT_FALSE(bad.IsValid());
    double* out = nullptr;
    const double in[4] = {1, 2, 3, 4};
    EXPECT_EQ(bad.Process(in, 4, out), 0);
    std::vector<float> dst(10, 1.0f);
    const float src[4] = {1, 2, 3, 4};
    // NaN makes every ordered comparison false, so a plain "rate <= 0" test would let it through.
    EXPECT_FALSE(ResampleImpulse(src, 4, dst.data(), 10, nullptr, 44100, std::nan(""), 64));
}
