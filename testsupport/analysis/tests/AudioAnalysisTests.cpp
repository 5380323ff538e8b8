/*
 * Checks the audio measurements against signals whose right answer follows from their formula.
 * Tone renders most of them as sums of sines with an optional exponential decay, and the rest are
 * short arrays, a ramp and a two-slope decay written out by hand. Each test hands the samples over
 * as pointer and length and compares the result within a tolerance. The tests share no state, so
 * their order does not matter.
 */
#include "audioanalysis/AudioAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace A = Vantrel::TestSupport::Analysis;

namespace
{
// Each pair is a frequency in Hz and an amplitude, and all partials start at a phase of 0.3 rad.
// The decay applies to the sum, so the ratios between partials stay constant over time.
std::vector<float> Tone(double fs, double seconds, std::initializer_list<std::pair<double, double>> partials,
                        double t60 = 0.0)
{
    std::vector<float> x(size_t(fs * seconds));
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double t = i / fs;
        double v = 0.0;
        for (const auto& [f, a] : partials)
            v += a * std::sin(2.0 * M_PI * f * t + 0.3);
        // At t = t60 the factor is 10^-3, which is -60 dB. A t60 of 0 means a steady tone, and the
        // test also keeps it out of the division.
        if (t60 > 0.0)
            v *= std::pow(10.0, -3.0 * t / t60);
        x[i] = float(v);
    }
    return x;
}
} // namespace

TEST(AudioAnalysis, FundamentalIsExactToAHundredthOfACent)
{
    for (double f : {27.5, 261.6255653, 4186.009, 1000.3})
    {
        // The second harmonic is the stronger one, so the result is right only if the search stays
        // within the 3 % around f.
        const auto x = Tone(48000, 1.0, {{f, 0.3}, {2 * f, 0.5}}, 3.0);
        const double measured = A::Fundamental(x.data(), x.size(), 48000, f * 0.97, f * 1.03);
        // At 1000.3 Hz a hundredth of a cent is about 0.006 Hz, far finer than the 1 Hz bin
        // spacing of a one-second signal.
        EXPECT_NEAR(A::Cents(measured, f), 0.0, 0.01) << f;
    }
}

TEST(AudioAnalysis, CentroidHarmonicsAndBands)
{
    const auto low = Tone(48000, 0.5, {{200, 1.0}});
    const auto high = Tone(48000, 0.5, {{200, 1.0}, {4000, 1.0}});
    EXPECT_NEAR(A::Centroid(low.data(), low.size(), 48000), 200, 40);
    // Two partials of equal power average to (200 + 4000) / 2 = 2100 Hz.
    EXPECT_NEAR(A::Centroid(high.data(), high.size(), 48000), 2100, 100);

    const auto h = Tone(48000, 0.5, {{300, 0.5}, {600, 0.05}});
    const auto levels = A::HarmonicLevels(h.data(), h.size(), 48000, 300, 3);
    // The amplitudes 0.5 and 0.05 differ by a factor of 10, which is 20 dB.
    EXPECT_NEAR(levels[0] - levels[1], 20.0, 0.5);
    // The signal has nothing at 900 Hz, so the third level may hold only window leakage.
    EXPECT_LT(levels[2], levels[1] - 60.0);
    EXPECT_GT(A::BandEnergy(high.data(), high.size(), 48000, 3000, 5000),
              1e3 * A::BandEnergy(low.data(), low.size(), 48000, 3000, 5000));
}

TEST(AudioAnalysis, T60OfAKnownDecay)
{
    const auto x = Tone(48000, 2.0, {{440, 0.5}}, 1.2);
    // A T60 of 1.2 s falls 50 dB per second, so the stretch from -5 to -35 dB ends near 0.7 s,
    // well inside the 2 s signal.
    EXPECT_NEAR(A::T60(x.data(), x.size(), 48000), 1.2, 0.05);
    EXPECT_NEAR(A::T60(x.data(), x.size(), 48000, 440), 1.2, 0.05);
}

TEST(AudioAnalysis, StepsAndSampleSanity)
{
    std::vector<float> x = {0.f, 0.1f, -0.2f, 0.f};
    EXPECT_NEAR(A::MaxStep(x.data(), 0, x.size()), 0.3, 1e-6);
    EXPECT_TRUE(A::CheckClean(x.data(), x.size()).mClean);
    // The smallest subnormal is finite and not zero, so only the rule against subnormals can
    // reject it.
    x[2] = std::numeric_limits<float>::denorm_min();
    EXPECT_FALSE(A::CheckClean(x.data(), x.size()).mClean);
    x[2] = std::numeric_limits<float>::quiet_NaN();
    const auto report = A::CheckClean(x.data(), x.size());
    EXPECT_FALSE(report.mClean);
    EXPECT_EQ(report.mIndex, 2u);
}

TEST(AudioAnalysis, NotchDepthOfDecaysAndBeats)
{
    // A pure decay and a sum of two decays at one frequency have no notch;
    // a two-tone beat of levels 1 and a has its known depth.
    const size_t frame = 960; // 20 ms, a whole number of periods of 200 Hz
    const auto pure = Tone(48000, 4.0, {{200, 0.5}}, 1.5);
    EXPECT_LT(A::NotchDepthDb(A::RmsEnvelopeDb(pure.data(), pure.size(), frame)), 0.01);
    std::vector<float> twoSlope(pure.size());
    for (size_t i = 0; i < twoSlope.size(); ++i)
    {
        const double t = i / 48000.0;
        twoSlope[i] = float((0.9 * std::pow(10.0, -3.0 * t / 0.5) + 0.1 * std::pow(10.0, -3.0 * t / 6.0)) *
                            std::sin(2.0 * M_PI * 200.0 * t));
    }
    EXPECT_LT(A::NotchDepthDb(A::RmsEnvelopeDb(twoSlope.data(), twoSlope.size(), frame)), 0.01);
    for (double a : {0.1, 0.5})
    {
        // Partials 1 Hz apart beat four times in 4 s, so the level recovers after a notch, as the
        // measure requires. For a = 0.5 the expected depth is 20 log10(3), about 9.5 dB.
        const auto beat = Tone(48000, 4.0, {{200, 0.5}, {201, 0.5 * a}});
        const double depth = A::NotchDepthDb(A::RmsEnvelopeDb(beat.data(), beat.size(), frame));
        EXPECT_NEAR(depth, 20.0 * std::log10((1.0 + a) / (1.0 - a)), 0.1) << a;
    }
}

TEST(AudioAnalysis, CurvatureShowsAKinkThatStepsMiss)
{
    // A linear fade of a constant has no step larger than its slope but a
    // second difference at each corner.
    std::vector<float> x(200, 1.0f);
    for (size_t i = 100; i < 200; ++i)
        x[i] = float(1.0 - (i - 100) / 100.0);
    // The ramp starts at x[100] = 1.0, so there is no jump at the corner, only steps of 0.01. The
    // second difference there is 0.99 - 2 + 1 = -0.01.
    EXPECT_NEAR(A::MaxStep(x.data(), 0, x.size()), 0.01, 1e-6);
    EXPECT_NEAR(A::MaxCurvature(x.data(), 0, x.size()), 0.01, 1e-6);
    EXPECT_NEAR(A::MaxCurvature(x.data(), 0, 100), 0.0, 1e-9);
}

TEST(AudioAnalysis, StrongestInharmonicPartial)
{
    const double f0 = 220.0;
    // Both 5.6 f0 and 7.3 f0 are inharmonic; the first must win because it is stronger. Its 0.1
    // against the strongest peak of 1.0 gives the -20 dB expected below.
    const auto x = Tone(48000, 0.1, {{f0, 1.0}, {2 * f0, 0.5}, {5.6 * f0, 0.1}, {7.3 * f0, 0.03}});
    const auto partial = A::StrongestInharmonicPartial(x.data(), x.size(), 48000, f0, 1.5 * f0, 20000);
    EXPECT_NEAR(partial.mHz / f0, 5.6, 0.01);
    EXPECT_NEAR(partial.mLevelDb, -20.0, 0.5);
    // Harmonics alone: nothing inharmonic above the sidelobes.
    const auto harmonic = Tone(48000, 0.1, {{f0, 1.0}, {3 * f0, 0.5}});
    EXPECT_LT(
        A::StrongestInharmonicPartial(harmonic.data(), harmonic.size(), 48000, f0, 1.5 * f0, 20000).mLevelDb,
        -55.0);
    // A partial a fifth of f0 beside a harmonic ten times stronger, over 20 periods.
    const auto close = Tone(48000, 20.0 / f0, {{f0, 1.0}, {6 * f0, 1.0}, {6.2 * f0, 0.1}});
    EXPECT_NEAR(
        A::StrongestInharmonicPartial(close.data(), close.size(), 48000, f0, 1.5 * f0, 20000, 0.015).mHz / f0,
        6.2, 0.02);
}
