#include "AudioFramework/dsp/AmpOutputStage.h"
#include "AudioFramework/dsp/AmpReverbMixer.h"
#include "AudioFramework/dsp/AmpToneStack.h"
#include "AudioFramework/dsp/AmpValveStage.h"
#include "AudioFramework/dsp/CabinetConvolver.h"
#include "AudioFramework/dsp/CircuitConvolver.h"

#include "basictools/dsp/ScopedDenormalFlush.h"
#include "springimpulse/SpringImpulse.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Vantrel::dsp::AmpOutputStage;
using Vantrel::dsp::AmpPeakingSection;
using Vantrel::dsp::AmpReverbMixer;
using Vantrel::dsp::AmpToneStack;
using Vantrel::dsp::AmpValveCoefficients;
using Vantrel::dsp::AmpValveStage;
using Vantrel::dsp::CabinetConvolver;
using Vantrel::dsp::CircuitConvolver;
using Vantrel::dsp::ModuleProcessInfo;
using Vantrel::Platform::ConvolutionEngine;

namespace
{

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(int n, double f, double rate, float amplitude = 0.5f)
{
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2 * kPi * f * i / rate));
    return x;
}

// Renders in blocks of 32 frames; the length is rounded down to whole blocks.
std::vector<float> Render(CircuitConvolver& amp, const std::vector<float>& x, float rate, bool offline)
{
    const size_t n = x.size() / 32 * 32;
    std::vector<float> y(n);
    ModuleProcessInfo info{120.0f, rate, 32, offline ? 1 : 0};
    for (size_t pos = 0; pos < n; pos += 32)
    {
        const float* in[1] = {x.data() + pos};
        float* out[1] = {y.data() + pos};
        amp.Process(in, 1, out, 1, &info);
    }
    return y;
}

void SetControls(CircuitConvolver& amp, std::initializer_list<float> values)
{
    int k = 0;
    for (float v : values)
        amp.SetParameter(k++, v);
}

// A settled amplifier at mid settings.
std::unique_ptr<CircuitConvolver> MakeAmp(float rate)
{
    auto amp = std::make_unique<CircuitConvolver>();
    SetControls(*amp, {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.3f, 0.5f, 0.0f, 0.5f, 0.0f});
    amp->PrepareForRate(rate);
    return amp;
}

double Rms(const std::vector<float>& y, size_t begin, size_t end)
{
    double e = 0.0;
    for (size_t i = begin; i < end; ++i)
        e += static_cast<double>(y[i]) * y[i];
    return std::sqrt(e / static_cast<double>(end - begin));
}

// Amplitude of a known frequency (cycles per sample) by least squares.
double ToneAmplitude(const std::vector<float>& x, size_t begin, size_t end, double f)
{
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
    return std::hypot((xs * cc - xc * sc) / det, (xc * ss - xs * sc) / det);
}

} // namespace

// The outcomes of the valve rule over a grid of operating points, each
// checked against the rule evaluated in double precision: the linear estimate
// w passes at or below cut-off, with a negative discriminant and when the
// check fails; an accepted root below the cut-off bound gives the bound.
TEST(AmpValveStage, RuleOutcomesOverOperatingPoints)
{
    enum Outcome
    {
        kBelowCutOff,
        kNegativeDiscriminant,
        kCheckFails,
        kRootClamped,
        kRoot,
        kOutcomes
    };
    int seen[kOutcomes] = {};
    const double fs = 48000.0;
    for (double Z = 1e3; Z < 3e6; Z *= 1.7)
        for (double u = -400.0; u <= 400.0; u += 23.0)
            for (double g = -60.0; g <= 10.0; g += 1.3)
            {
                AmpValveStage stage(820.0f);
                stage.SetSampleRate(static_cast<float>(2 * fs), 1.0f);
                stage.AdvanceSupply(); // with ks = 1 the supply is at 345 V
                const AmpValveCoefficients c = stage.Coefficients(static_cast<float>(Z));
                float w = 0.0f;
                const float v = stage.Solve(c, static_cast<float>(u), static_cast<float>(g), w);

                const double e = 1.0 / (820.0 * 25e-6 * 2 * fs + 1.0);
                const double m = 820.0 * e;
                const double a = 1e5 / (Z + 1e5);
                const double E = Z * a;
                const double wd = (1 - a) * 345.0 + a * u;
                const double q = m / E;
                const double p = (m - E) / (m + E);
                const double cut = p * wd; // a fresh cathode: bQ = 0
                const double H = 98.87089 * m + E;
                const double I = 5.4982003e-8 * H;
                const double J = H * (1.0762275e-5 * g + 1.0137966e-5);
                const double D = 4 * I * wd + 2 * J + 1;
                Outcome outcome;
                double expected = wd;
                if (!(wd > cut))
                    outcome = kBelowCutOff;
                else if (D < 0)
                    outcome = kNegativeDiscriminant;
                else
                {
                    const double r = (std::sqrt(D) - (J + 1 + (1 - 98.87089 * q) * I * wd)) /
                                     (1.0872239e-5 * m * (1 + 49.435444 * q) + 5.4982003e-8 * E);
                    const double k = (1 - 2 * E / H) * wd - (E / I) * (1.0762275e-5 * g + 1.0137966e-5);
                    if (!(wd > r && k < r))
                        outcome = kCheckFails;
                    else if (r < cut)
                    {
                        outcome = kRootClamped;
                        expected = cut;
                    }
                    else
                    {
                        outcome = kRoot;
                        expected = r;
                    }
                    // Points on a boundary may fall either way in float.
                    if (std::fabs(wd - r) < 1e-3 * (1 + std::fabs(wd)) ||
                        std::fabs(k - r) < 1e-3 * (1 + std::fabs(r)) ||
                        std::fabs(r - cut) < 1e-3 * (1 + std::fabs(r)))
                        continue;
                }
                if (std::fabs(wd - cut) < 1e-3 * (1 + std::fabs(wd)) || std::fabs(D) < 1e-3)
                    continue;
                ++seen[outcome];
                if (outcome <= kCheckFails)
                    ASSERT_EQ(v, w) << "outcome " << outcome << " at Z " << Z << " u " << u << " g " << g;
                else
                    ASSERT_NEAR(v, expected, 2e-3 * (1 + std::fabs(expected)))
                        << "outcome " << outcome << " at Z " << Z << " u " << u << " g " << g;
            }
    for (int o = 0; o < kOutcomes; ++o)
        EXPECT_GT(seen[o], 0) << "outcome " << o << " never met";
}

// The output stage run in stretches, its loads prepared for a whole stretch
// first, against the same stage run sample by sample: the same bits, over a
// table of rates, tremolo intensities, pull settings, resistance courses and
// stretch lengths (the grid voltage drives the valve through cut-off).
TEST(AmpOutputStage, PreparedStretchesMatchThePlainSampleLoop)
{
    enum Course
    {
        kDark,
        kSweep,
        kJumps
    };
    struct Case
    {
        float rate;
        float intensity;
        float pull;
        Course course;
        int stretch;
    };
    const Case cases[] = {
        {44100.0f, 0.0f, 0.0f, kSweep, 32}, {48000.0f, 0.5f, 0.0f, kSweep, 32},
        {48000.0f, 1.0f, 1.0f, kJumps, 7},  {96000.0f, 0.5f, 0.5f, kDark, 32},
        {48000.0f, 0.3f, 0.0f, kJumps, 1},  {192000.0f, 0.8f, 1.0f, kSweep, 13},
    };
    for (const Case& c : cases)
    {
        AmpOutputStage plain, stretched;
        for (AmpOutputStage* stage : {&plain, &stretched})
        {
            const float K = 2.0f * c.rate;
            stage->SetSampleRate(K, static_cast<float>(1.0 - std::exp(-1.0 / (0.2 * c.rate))));
            stage->SetIntensity(c.intensity);
            stage->SetPull(c.pull);
            stage->SetMaster(0.7f);
            stage->Reset();
        }
        const int n = 6000;
        std::vector<float> ldr(n), g3(n), expected(n), got(n);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / static_cast<double>(c.rate);
            g3[static_cast<size_t>(i)] = static_cast<float>(6.0 * std::sin(2 * kPi * 330.0 * t) +
                                                            2.0 * std::sin(2 * kPi * 1234.0 * t));
            float R = 26469.994f;
            if (c.course == kSweep)
                R = static_cast<float>(1148.0 + 25000.0 * (0.5 + 0.5 * std::sin(2 * kPi * 6.0 * t)));
            else if (c.course == kJumps)
                R = (i / 45) % 3 == 0 ? 1148.0f : (i / 45) % 3 == 1 ? 26469.994f : 5000.0f;
            ldr[static_cast<size_t>(i)] = R;
        }
        for (int i = 0; i < n; ++i)
        {
            plain.Valve().AdvanceSupply();
            expected[static_cast<size_t>(i)] =
                plain.Process(ldr[static_cast<size_t>(i)], g3[static_cast<size_t>(i)]);
        }
        for (int pos = 0; pos < n; pos += c.stretch)
        {
            const int count = std::min(c.stretch, n - pos);
            stretched.PrepareLoads(ldr.data() + pos, count);
            for (int i = 0; i < count; ++i)
            {
                stretched.Valve().AdvanceSupply();
                got[static_cast<size_t>(pos + i)] =
                    stretched.ProcessPrepared(i, g3[static_cast<size_t>(pos + i)]);
            }
        }
        double energy = 0.0;
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ(got[static_cast<size_t>(i)], expected[static_cast<size_t>(i)])
                << "sample " << i << " at " << c.rate << " Hz, intensity " << c.intensity << ", stretch "
                << c.stretch;
            energy +=
                static_cast<double>(expected[static_cast<size_t>(i)]) * expected[static_cast<size_t>(i)];
        }
        // The comparison is of a moving cone, not of silence.
        EXPECT_GT(energy, 0.0);
        EXPECT_TRUE(std::isfinite(energy));
    }
}

// The tone stack with four of its rows as one vector against its plain form:
// the same bits over a table of rates and knob settings (extremes included),
// with the knobs moving halfway through, on an input that drives the first
// valve through cut-off.
TEST(AmpToneStack, VectorRowsMatchThePlainForm)
{
    struct Case
    {
        float rate;
        float volume, bright, treble, mid, bass;
    };
    const Case cases[] = {
        {48000.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f},   {44100.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {96000.0f, 0.05f, 0.6f, 0.0f, 0.0f, 1e-4f}, {48000.0f, 0.8f, 1.0f, 0.0f, 1.0f, 0.3f},
        {192000.0f, 0.3f, 0.0f, 0.7f, 0.2f, 0.9f},
    };
    for (const Case& c : cases)
    {
        AmpToneStack plain, rows;
        for (AmpToneStack* stage : {&plain, &rows})
        {
            stage->SetSampleRate(2.0f * c.rate, static_cast<float>(1.0 - std::exp(-1.0 / (0.2 * c.rate))));
            stage->SetVolumeBright(c.volume, c.bright);
            stage->SetTone(c.treble, c.mid);
            stage->SetBass(c.bass);
            stage->UpdateCombined();
            stage->Reset();
        }
        const int n = 8000;
        double energy = 0.0;
        for (int i = 0; i < n; ++i)
        {
            if (i == n / 2)
                for (AmpToneStack* stage : {&plain, &rows})
                {
                    stage->SetVolumeBright(1.0f - c.volume, 1.0f - c.bright);
                    stage->SetTone(c.mid, c.treble);
                    stage->UpdateCombined();
                }
            const double t = i / static_cast<double>(c.rate);
            const float x =
                static_cast<float>(3.0 * std::sin(2 * kPi * 220.0 * t) + std::sin(2 * kPi * 2900.0 * t));
            plain.Valve().AdvanceSupply();
            rows.Valve().AdvanceSupply();
            const float expected = plain.Process(x);
            const float got = rows.ProcessRows(x);
            ASSERT_EQ(got, expected) << "sample " << i << " at " << c.rate << " Hz, volume " << c.volume;
            energy += static_cast<double>(expected) * expected;
        }
        EXPECT_GT(energy, 0.0);
        EXPECT_TRUE(std::isfinite(energy));
    }
}

// The supply's rise comes to rest within a few seconds at every rate, close
// to its 345 V, and from then on a step changes no bit: the amplifier skips
// the steps of a settled supply.
TEST(AmpValveStage, SettledSupplyStaysPut)
{
    for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
    {
        AmpValveStage stage(820.0f);
        stage.SetSampleRate(2.0f * rate, static_cast<float>(1.0 - std::exp(-1.0 / (0.2 * rate))));
        stage.Reset();
        long steps = 0;
        while (!stage.SupplySettled() && steps < static_cast<long>(10 * rate))
        {
            stage.AdvanceSupply();
            ++steps;
        }
        ASSERT_TRUE(stage.SupplySettled()) << rate;
        EXPECT_LT(steps, static_cast<long>(4 * rate)) << rate;
        EXPECT_NEAR(stage.Supply(), 345.0f, 1.0f) << rate;
        const float settled = stage.Supply();
        for (int k = 0; k < 10000; ++k)
            stage.AdvanceSupply();
        EXPECT_EQ(stage.Supply(), settled) << rate;
    }
}

// The reverb mixer with its four output sums as one vector against its plain
// form: the same grid voltage, send and states over a table of rates and
// reverb settings (the ends included), with a return that jumps.
TEST(AmpReverbMixer, VectorSumsMatchThePlainForm)
{
    const float settings[][2] = {{48000.0f, 0.5f}, {44100.0f, 0.0f}, {96000.0f, 1.0f}, {192000.0f, 0.25f}};
    for (const auto& c : settings)
    {
        const float rate = c[0];
        AmpReverbMixer plain, lanes;
        for (AmpReverbMixer* stage : {&plain, &lanes})
        {
            stage->SetSampleRate(2.0f * rate, static_cast<float>(1.0 - std::exp(-1.0 / (0.2 * rate))));
            stage->SetReverb(c[1]);
            stage->Reset();
        }
        double energy = 0.0;
        for (int i = 0; i < 8000; ++i)
        {
            const double t = i / static_cast<double>(rate);
            const float aX = static_cast<float>(40.0 * std::sin(2 * kPi * 330.0 * t));
            const float rr =
                (i / 64) % 2 == 0 ? static_cast<float>(0.5 * std::sin(2 * kPi * 1700.0 * t)) : -0.3f;
            plain.Valve().AdvanceSupply();
            lanes.Valve().AdvanceSupply();
            float sendPlain, sendLanes;
            const float expected = plain.Process(aX, rr, sendPlain);
            const float got = lanes.ProcessLanes(aX, rr, sendLanes);
            ASSERT_EQ(got, expected) << "sample " << i << " at " << rate << " Hz, reverb " << c[1];
            ASSERT_EQ(sendLanes, sendPlain) << "sample " << i << " at " << rate << " Hz, reverb " << c[1];
            energy += static_cast<double>(expected) * expected;
        }
        EXPECT_GT(energy, 0.0);
        EXPECT_TRUE(std::isfinite(energy));
    }
}

TEST(AmpPeakingSection, GainAtCentreIsG)
{
    for (const auto& [B, G, F, fs] : {std::tuple{4642.183f, 2.7863677f, 609.3476f, 44100.0f},
                                      std::tuple{549.50165f, 0.13531488f, 11603.877f, 48000.0f},
                                      std::tuple{2909.095f, 3.0096743f, 16600.78f, 96000.0f}})
    {
        AmpPeakingSection section;
        section.Set(B, G, F, fs);
        const int n = static_cast<int>(fs);
        std::vector<float> y(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            y[static_cast<size_t>(i)] = section.Process(static_cast<float>(std::sin(2 * kPi * F * i / fs)));
        const double gain = ToneAmplitude(y, static_cast<size_t>(n / 2), static_cast<size_t>(n), F / fs);
        EXPECT_NEAR(20 * std::log10(gain), 20 * std::log10(G), 0.01) << F;
    }
}

// The radiation kernels' vector loop is a convolution with the symmetric
// kernel, whatever the stretch lengths, and it sums in its documented order:
// four partial sums over the taps, four apart, added pairwise.
TEST(CircuitConvolver, RadiationKernelsConvolveInTheirOrder)
{
    const int n = 700;
    std::vector<float> x(n);
    uint32_t seed = 12345u;
    for (float& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(seed)) * 4.656613e-10f;
    }
    std::vector<int> seenTaps;
    for (float fs : {44100.0f, 96000.0f, 192000.0f})
    {
        auto amp = MakeAmp(fs);
        for (int point = 0; point < 3; ++point)
        {
            const float* h = nullptr;
            const int taps = amp->RadiationKernel(point, h);
            ASSERT_TRUE(taps % 2 == 1 && taps < CircuitConvolver::kMaxTaps) << taps;
            seenTaps.push_back(taps);
            for (int j = 0; j < taps; ++j)
                ASSERT_EQ(h[j], h[taps - 1 - j]) << "symmetric kernel";
            for (int stretch : {1, 3, 4, 5, 17, 32})
            {
                std::vector<float> y(n, -1.0f);
                amp->RunRadiationKernel(point, x.data(), y.data(), n, stretch);
                for (int i = 0; i < n; ++i)
                {
                    auto at = [&](int k) { return k < 0 ? 0.0f : x[static_cast<std::size_t>(k)]; };
                    double direct = 0.0, size = 0.0;
                    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                    for (int j = 0; j < taps; ++j)
                    {
                        direct += static_cast<double>(h[j]) * at(i - j);
                        size += std::fabs(static_cast<double>(h[j]) * at(i - j));
                        s[j % 4] += h[j] * at(i - (taps - 1) + j);
                    }
                    const float ordered = (s[0] + s[1]) + (s[2] + s[3]);
                    ASSERT_NEAR(y[i], direct, 1e-6 * size + 1e-30) << fs << " point " << point << " at " << i;
                    ASSERT_EQ(y[i], ordered)
                        << fs << " point " << point << " stretch " << stretch << " at " << i;
                }
            }
        }
    }
    EXPECT_GT(*std::max_element(seenTaps.begin(), seenTaps.end()),
              *std::min_element(seenTaps.begin(), seenTaps.end()))
        << "the rates give kernels of several lengths";
}

// The output set's peaking sections as the lanes of one vector against the
// sections run one after the other: the same bits for stretches of every
// length that the block loop uses, the short ones included, and the same
// states afterwards.
TEST(CircuitConvolver, PeakingCascadeLanesMatchTheSectionsInTurn)
{
    struct Case
    {
        float rate;
        int stretch;
    };
    const Case cases[] = {{48000.0f, 32}, {44100.0f, 1},  {44100.0f, 2}, {96000.0f, 3},
                          {48000.0f, 4},  {192000.0f, 7}, {22050.0f, 31}};
    for (const Case& c : cases)
    {
        auto amp = MakeAmp(c.rate);
        AmpPeakingSection plain[4], lanes[4];
        for (int k = 0; k < 4; ++k)
        {
            plain[k] = amp->OutputPeak(k);
            plain[k].Clear();
            lanes[k] = plain[k];
        }
        const int n = 3000;
        std::vector<float> x = Sine(n, 997.0, c.rate, 0.8f), expected(n);
        uint32_t seed = 12345u;
        for (float& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            v += static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        }
        for (int i = 0; i < n; ++i)
        {
            float y = x[static_cast<size_t>(i)];
            for (auto& section : plain)
                y = section.Process(y);
            expected[static_cast<size_t>(i)] = y;
        }
        std::vector<float> got = x;
        for (int pos = 0; pos < n; pos += c.stretch)
            Vantrel::dsp::RunPeakingCascade(lanes, got.data() + pos, std::min(c.stretch, n - pos));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(got[static_cast<size_t>(i)], expected[static_cast<size_t>(i)])
                << "sample " << i << " at " << c.rate << " Hz in stretches of " << c.stretch;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(lanes[k].z1, plain[k].z1) << k;
            EXPECT_EQ(lanes[k].z2, plain[k].z2) << k;
        }
        EXPECT_GT(Rms(expected, 0, expected.size()), 0.1);
    }
}

TEST(CircuitConvolver, OutputFilterSetMatchesItsFormulas)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        auto amp = MakeAmp(fs);
        float lp[2], q1[5], q2[5];
        amp->OutputBranchCoefficients(lp, q1, q2);
        // The branches in double precision from their design formulas.
        const double T = std::tan(872.69586 / (2.0 * fs));
        const double N = std::tan(85527.34 / (2.0 * fs));
        const double O = std::tan(41647.02 / (2.0 * fs));
        auto branches = [&](double f, bool fromAmp)
        {
            const std::complex<double> z1 = std::polar(1.0, -2 * kPi * f / fs);
            const std::complex<double> z2 = z1 * z1;
            double lb, la, b[2][5];
            if (fromAmp)
            {
                lb = lp[0];
                la = lp[1];
                for (int k = 0; k < 5; ++k)
                {
                    b[0][k] = q1[k];
                    b[1][k] = q2[k];
                }
            }
            else
            {
                lb = 1.0158778 * T / (1 + T);
                la = -(1 - T) / (1 + T);
                const double p1 = 7.314927e9 * (N * N + 1), e1 = 1 / (p1 + 1.9556456e9 * N),
                             h1 = 2.2700946e9 * N * N;
                const double r1[5] = {(h1 + 1.572556e8 * N) * e1, 2 * h1 * e1, (h1 - 1.572556e8 * N) * e1,
                                      7.314927e9 * (2 * N * N - 2) * e1, (p1 - 1.9556456e9 * N) * e1};
                const double p2 = 1.7344744e9 * (O * O + 1), e2 = 1 / (p2 + 1.115713e9 * O),
                             h2 = -2.3002862e9 * O * O;
                const double r2[5] = {(h2 - 113496920 * O) * e2, 2 * h2 * e2, (h2 + 113496920 * O) * e2,
                                      1.7344744e9 * (2 * O * O - 2) * e2, (p2 - 1.115713e9 * O) * e2};
                for (int k = 0; k < 5; ++k)
                {
                    b[0][k] = r1[k];
                    b[1][k] = r2[k];
                }
            }
            std::complex<double> h = lb * (1.0 + z1) / (1.0 + la * z1);
            for (auto& c : b)
                h += (c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2);
            return 0.5 * std::abs(h);
        };
        for (double f : {100.0, 1000.0, 6000.0})
            EXPECT_NEAR(20 * std::log10(branches(f, true)), 20 * std::log10(branches(f, false)), 0.01)
                << f << " Hz at " << fs;
    }
}

TEST(CircuitConvolver, ReverbReturnIsTheSendOneBlockLater)
{
    auto amp = MakeAmp(48000.0f);
    Vantrel::Platform::ImpulseBuffer unit;
    unit.SetLength(1);
    unit.Channel(0)[0] = 1.0f;
    amp->SetReverbImpulseForTest(unit);
    const auto x = Sine(32, 440.0, 48000.0);
    ModuleProcessInfo info{120.0f, 48000.0f, 32, 1};
    std::vector<float> out(32);
    float previous[32];
    for (int block = 0; block < 200; ++block)
    {
        const float* in[1] = {x.data()};
        float* o[1] = {out.data()};
        amp->Process(in, 1, o, 1, &info);
        if (block > 0)
            for (int i = 0; i < 32; ++i)
                ASSERT_EQ(amp->LastReturns()[i], previous[i]) << "block " << block << " position " << i;
        else
            for (int i = 0; i < 32; ++i)
                EXPECT_EQ(amp->LastReturns()[i], 0.0f);
        std::copy(amp->LastSends(), amp->LastSends() + 32, previous);
    }
}

TEST(CircuitConvolver, SupplyRisesWithItsTimeConstant)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        auto amp = MakeAmp(fs);
        const int n = static_cast<int>(std::lround(0.2 * fs)) / 32 * 32;
        Render(*amp, std::vector<float>(static_cast<size_t>(n), 0.0f), fs, true);
        const double expected = 345.0 * (1.0 - std::exp(-(n / fs) / 0.2));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(amp->Supply(k), expected, 0.002 * expected);
        EXPECT_NEAR(expected / 345.0, 0.632, 0.005);
    }
}

TEST(CircuitConvolver, TremoloRateFollowsSpeed)
{
    const float fs = 44100.0f;
    for (const auto& [speed, hz] : {std::pair{0.0f, 3.5626}, std::pair{1.0f, 10.976}})
    {
        auto amp = std::make_unique<CircuitConvolver>();
        SetControls(*amp, {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, speed, 1.0f, 0.0f, 0.5f, 0.0f});
        amp->PrepareForRate(fs);
        const auto y = Render(*amp, Sine(static_cast<int>(7 * fs), 1000.0, fs), fs, true);
        // Envelope: RMS over ten periods of the tone once the power-on has
        // settled, its remaining slow drift removed by a straight-line fit.
        constexpr size_t kHop = 441;
        std::vector<double> env;
        for (size_t b = static_cast<size_t>(3 * fs) / kHop; b < y.size() / kHop; ++b)
            env.push_back(Rms(y, b * kHop, b * kHop + kHop));
        const double count = static_cast<double>(env.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < env.size(); ++i)
        {
            sx += static_cast<double>(i);
            sy += env[i];
            sxx += static_cast<double>(i) * static_cast<double>(i);
            sxy += static_cast<double>(i) * env[i];
        }
        const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
        const double offset = (sy - slope * sx) / count;
        double spread = 0;
        for (size_t i = 0; i < env.size(); ++i)
            spread = std::max(spread, std::fabs(env[i] - (offset + slope * static_cast<double>(i))));
        // Upward crossings of the trend, with hysteresis.
        std::vector<size_t> crossings;
        bool below = false;
        for (size_t i = 0; i < env.size(); ++i)
        {
            const double d = env[i] - (offset + slope * static_cast<double>(i));
            if (d < -0.3 * spread)
                below = true;
            else if (below && d >= 0)
            {
                crossings.push_back(i);
                below = false;
            }
        }
        ASSERT_GE(crossings.size(), 8u);
        const double period = static_cast<double>(crossings.back() - crossings.front()) * kHop / fs /
                              static_cast<double>(crossings.size() - 1);
        EXPECT_NEAR(1.0 / period, hz, 0.01 * hz);
        EXPECT_NEAR(amp->TremoloFrequency(), hz, 1e-3);
    }
}

TEST(CircuitConvolver, MicrophoneCrossfadesOverATenthOfASecond)
{
    const float fs = 48000.0f;
    auto amp = MakeAmp(fs);
    Render(*amp, Sine(9600, 440.0, fs), fs, true);
    EXPECT_EQ(amp->Microphone(), 0.0f);
    amp->SetParameter(CircuitConvolver::kOnAxis, 1.0f);
    const int updates = static_cast<int>(std::ceil(0.1 * fs / 32));
    const auto x = Sine(32, 440.0, fs);
    float last = 0.0f;
    int reached = -1;
    for (int b = 0; b < updates + 5; ++b)
    {
        Render(*amp, x, fs, true);
        const float m = amp->Microphone();
        EXPECT_GE(m, last);
        EXPECT_LE(m - last, 32.0f / (0.1f * fs) + 1e-6f);
        if (m == 1.0f && reached < 0)
            reached = b + 1;
        last = m;
    }
    EXPECT_NEAR(reached, updates, 1);
}

TEST(CircuitConvolver, VolumeAndMasterGlideWithoutSteps)
{
    const float fs = 48000.0f;
    for (int control : {CircuitConvolver::kVolume, CircuitConvolver::kMasterVolume})
    {
        auto amp = MakeAmp(fs);
        amp->SetParameter(control, 0.0f);
        Render(*amp, Sine(9600, 440.0, fs), fs, true);
        EXPECT_EQ(amp->Smoothed(control), 0.0f);
        amp->SetParameter(control, 1.0f);
        const float step = 32.0f / (0.1f * fs);
        float last = 0.0f;
        int updates = 0;
        const auto x = Sine(32, 440.0, fs);
        while (amp->Smoothed(control) < Vantrel::dsp::AmpAudioTaper(1.0f) && updates < 1000)
        {
            Render(*amp, x, fs, true);
            EXPECT_LE(amp->Smoothed(control) - last, step * 1.0001f);
            last = amp->Smoothed(control);
            ++updates;
        }
        EXPECT_NEAR(updates, std::ceil(0.1 * fs / 32), 1);
    }
    // Master 0: once the glide has ended the output dies away to silence.
    auto amp = MakeAmp(fs);
    Render(*amp, Sine(static_cast<int>(fs), 440.0, fs), fs, true);
    amp->SetParameter(CircuitConvolver::kMasterVolume, 0.0f);
    const auto y = Render(*amp, Sine(static_cast<int>(0.6 * fs), 440.0, fs), fs, true);
    EXPECT_LT(Rms(y, y.size() - 4800, y.size()), 1e-6);
}

TEST(CircuitConvolver, MasterZeroFromTheStartStopsTheCone)
{
    auto amp = std::make_unique<CircuitConvolver>();
    SetControls(*amp, {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f});
    amp->PrepareForRate(44100.0f);
    const auto y = Render(*amp, Sine(44100, 220.0, 44100.0, 1.0f), 44100.0f, true);
    EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return v == 0.0f; }));
}

// Edge settings of the sections: every one renders finite, non-silent audio.
TEST(CircuitConvolver, SectionEdgeSettingsRenderFiniteAudio)
{
    struct Case
    {
        const char* name;
        std::vector<float> controls;
    };
    const std::vector<Case> cases = {
        {"bass at its minimum", {0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f}},
        {"treble 0", {0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f}},
        {"treble and middle 0", {0.5f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f}},
        {"every tone control 0", {0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f}},
        {"reverb 0", {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f}},
        {"reverb 1", {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f}},
        {"intensity 0", {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 0.0f}},
        {"switches at exactly 0.5", {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        auto amp = std::make_unique<CircuitConvolver>();
        int k = 0;
        for (float v : c.controls)
            amp->SetParameter(k++, v);
        amp->PrepareForRate(44100.0f);
        const auto y = Render(*amp, Sine(44100, 330.0, 44100.0), 44100.0f, true);
        EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return std::isfinite(v); })) << c.name;
        // With every tone control at 0 the tone stack passes next to nothing.
        if (std::string(c.name) != "every tone control 0")
        {
            EXPECT_GT(Rms(y, y.size() / 2, y.size()), 1e-4) << c.name;
        }
    }
}

// Reverb 0 takes the return out of the network; reverb 1 lets it in.
TEST(CircuitConvolver, ReverbLevelZeroIgnoresTheReturn)
{
    for (const auto& [level, same] : {std::pair{0.0f, true}, std::pair{1.0f, false}})
    {
        auto a = std::make_unique<CircuitConvolver>();
        auto b = std::make_unique<CircuitConvolver>();
        for (auto* amp : {a.get(), b.get()})
        {
            SetControls(*amp, {0.5f, 0.5f, 0.5f, 0.7f, 0.0f, level, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f});
            amp->PrepareForRate(44100.0f);
        }
        Vantrel::Platform::ImpulseBuffer silent;
        b->SetReverbImpulseForTest(silent);
        const auto x = Sine(44100, 330.0, 44100.0);
        EXPECT_EQ(Render(*a, x, 44100.0f, true) == Render(*b, x, 44100.0f, true), same) << level;
    }
}

// With "intensity" 0 the light-dependent resistor is shorted: the tremolo
// speed makes no difference at all; with intensity 1 it does.
TEST(CircuitConvolver, IntensityZeroRemovesTheTremolo)
{
    for (const auto& [intensity, same] : {std::pair{0.0f, true}, std::pair{1.0f, false}})
    {
        std::vector<float> out[2];
        for (int k = 0; k < 2; ++k)
        {
            auto amp = std::make_unique<CircuitConvolver>();
            SetControls(*amp, {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.3f, k == 0 ? 0.0f : 1.0f, intensity, 0.0f,
                               0.5f, 0.0f});
            amp->PrepareForRate(44100.0f);
            out[k] = Render(*amp, Sine(44100, 1000.0, 44100.0), 44100.0f, true);
        }
        EXPECT_EQ(out[0] == out[1], same) << intensity;
    }
}

// A new amplifier builds no impulse until a rate is asked for: the first one
// asked for is the only one built.
TEST(CircuitConvolver, ImpulsesWaitForTheFirstRateAskedFor)
{
    auto amp = std::make_unique<CircuitConvolver>();
    EXPECT_EQ(amp->Cabinet().Slot(0).GetLength(), 0);
    EXPECT_EQ(amp->Cabinet().EngineLength(), 0);
    amp->PrepareForRate(48000.0f);
    EXPECT_EQ(amp->Cabinet().Slot(0).GetLength(), 156729);
    EXPECT_EQ(amp->Cabinet().EngineLength(), 156729);
    EXPECT_EQ(amp->Cabinet().sampleRate, 48000.0f);
    EXPECT_FALSE(amp->Cabinet().IsMuted());
}

// Amplifiers made while another lives take its impulses for the same rate
// and settings: the same slot, the same output, real time and offline, as
// an amplifier built alone.
TEST(CircuitConvolver, FurtherAmplifiersRenderAsTheFirst)
{
    const float rate = 48000.0f;
    const auto x = Sine(static_cast<int>(0.5 * rate), 330.0, rate);
    auto render = [&](CircuitConvolver& amp, bool offline) { return Render(amp, x, rate, offline); };
    for (bool offline : {false, true})
    {
        std::vector<float> alone;
        {
            auto amp = MakeAmp(rate);
            alone = render(*amp, offline);
        }
        auto first = MakeAmp(rate);
        auto second = MakeAmp(rate);
        const auto& a = first->Cabinet().Slot(0);
        const auto& b = second->Cabinet().Slot(0);
        ASSERT_EQ(a.GetLength(), b.GetLength());
        EXPECT_TRUE(std::equal(a.Channel(0), a.Channel(0) + a.GetLength(), b.Channel(0)));
        EXPECT_TRUE(render(*second, offline) == alone) << (offline ? "offline" : "real time");
        EXPECT_TRUE(render(*first, offline) == alone) << (offline ? "offline" : "real time");
    }
}

// The impulses of the usual rates, prepared ahead while the host has not yet
// set up, are those an amplifier builds for itself: its first real-time
// blocks after the set-up already carry the reverb, sample for sample, and no
// set is built twice, for this amplifier or a further one.
TEST(CircuitConvolver, ImpulsesPreparedAheadRenderAsThoseBuiltAtTheSetUp)
{
    auto render = [](CircuitConvolver& amp, float rate)
    { return Render(amp, Sine(static_cast<int>(0.25 * rate), 330.0, rate), rate, false); };
    auto makeAhead = []
    {
        auto amp = std::make_unique<CircuitConvolver>();
        SetControls(*amp, {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.3f, 0.5f, 0.0f, 0.5f, 0.0f});
        amp->AnticipateUsualRates();
        return amp;
    };
    for (const float rate : {48000.0f, 44100.0f, 96000.0f})
    {
        std::vector<float> alone;
        {
            auto amp = MakeAmp(rate);
            alone = render(*amp, rate);
        }
        const int built = CabinetConvolver::SetsBuiltForTest();
        auto amp = makeAhead();
        EXPECT_EQ(amp->Cabinet().Slot(0).GetLength(), 0) << "nothing is adopted before the set-up";
        amp->PrepareForRate(rate);
        EXPECT_EQ(amp->Cabinet().sampleRate, rate);
        EXPECT_FALSE(amp->Cabinet().IsMuted());
        EXPECT_TRUE(render(*amp, rate) == alone) << rate;
        auto further = makeAhead();
        further->PrepareForRate(rate);
        EXPECT_TRUE(render(*further, rate) == alone) << rate;
        further.reset();
        amp.reset();
        // Each rate at most once: 48 kHz ahead, or not at all when the set-up
        // asked for another rate before it began; 44.1 kHz ahead or for the
        // set-up; any other rate for the set-up.
        const int sets = CabinetConvolver::SetsBuiltForTest() - built;
        if (rate == 48000.0f)
            EXPECT_EQ(sets, 2);
        else
            EXPECT_LE(sets, rate == 96000.0f ? 3 : 2) << rate;
    }
}

TEST(CircuitConvolver, SlotLengthsAndScalingPerRate)
{
    const float* spring = Vantrel::dsp::kSpringImpulse;
    double springEnergy = 0.0;
    for (int i = 0; i < Vantrel::dsp::kSpringImpulseLength; ++i)
        springEnergy += static_cast<double>(spring[i]) * spring[i];
    for (const auto& [rate, length] : {std::pair{44100.0f, 143995}, std::pair{48000.0f, 156729},
                                       std::pair{96000.0f, 313459}, std::pair{192000.0f, 626917}})
    {
        auto amp = MakeAmp(rate);
        const auto& slot = amp->Cabinet().Slot(0);
        ASSERT_EQ(slot.GetLength(), length);
        EXPECT_EQ(amp->Cabinet().Slot(1).GetLength(), 0);
        EXPECT_EQ(amp->Cabinet().Slot(1).GetNumChannels(), 2);
        EXPECT_EQ(amp->Cabinet().EngineLength(), length);
        if (rate == 44100.0f)
        {
            EXPECT_TRUE(std::equal(spring, spring + length, slot.Channel(0)));
            continue;
        }
        // Scaled by 44100 / rate, the energy per second stays that of the source.
        double energy = 0.0;
        for (int i = 0; i < length; ++i)
            energy += static_cast<double>(slot.Channel(0)[i]) * slot.Channel(0)[i];
        EXPECT_NEAR(energy * rate / 44100.0, springEnergy, 0.005 * springEnergy) << rate;
    }
}

TEST(CircuitConvolver, RendersCleanlyAtEveryRate)
{
    for (float rate : {11025.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f})
    {
        auto amp = MakeAmp(rate);
        const int n = static_cast<int>(rate * (rate > 100000.0f ? 0.3f : 0.6f));
        std::vector<float> x = Sine(n, 440.0, rate);
        std::fill(x.begin() + n / 2, x.end(), 0.0f);
        Vantrel::ScopedDenormalsAllowed allowSubnormals;
        const auto y = Render(*amp, x, rate, true);
        for (float v : y)
        {
            ASSERT_TRUE(std::isfinite(v)) << rate;
            ASSERT_TRUE(v == 0.0f || std::fabs(v) >= 1.17549435e-38f) << "subnormal at " << rate;
        }
        EXPECT_GT(Rms(y, y.size() / 4, y.size() / 2), 1e-3) << rate;
    }
}

TEST(CircuitConvolver, ResetMatchesAFreshAmplifier)
{
    const float fs = 48000.0f;
    auto used = MakeAmp(fs);
    Render(*used, Sine(48000, 300.0, fs), fs, true);
    used->Reset();
    auto fresh = MakeAmp(fs);
    const auto x = Sine(24000, 523.0, fs);
    EXPECT_TRUE(Render(*used, x, fs, true) == Render(*fresh, x, fs, true));
}

TEST(CircuitConvolver, FullScaleInputStaysBounded)
{
    const float fs = 48000.0f;
    auto amp = std::make_unique<CircuitConvolver>();
    SetControls(*amp, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    amp->PrepareForRate(fs);
    Render(*amp, std::vector<float>(static_cast<size_t>(1.5 * fs), 0.0f), fs, true); // supply settles
    const auto y = Render(*amp, Sine(static_cast<int>(fs), 1000.0, fs, 1.0f), fs, true);
    float peak = 0.0f;
    for (float v : y)
        peak = std::max(peak, std::fabs(v));
    // The amplifier driven flat out: a few units at most (about 5 here).
    EXPECT_LE(peak, 8.0f);
    EXPECT_GT(peak, 0.01f);
}

// The model runs sample by sample; the host's block size only decides where
// the stretches of the block loop (up to the next 32-sample control period)
// begin and end. Blocks of other and of changing sizes give the same bits,
// with the tremolo on and the microphone crossfading onto the axis.
TEST(CircuitConvolver, HostBlockSizesChangeNoBit)
{
    const float fs = 48000.0f;
    const int n = 48000;
    const auto x = Sine(n, 196.0, fs);
    auto render = [&](const std::vector<int>& sizes)
    {
        auto amp = MakeAmp(fs);
        // The crossfade starts at the first control period.
        amp->SetParameter(CircuitConvolver::kOnAxis, 1.0f);
        std::vector<float> y(static_cast<size_t>(n));
        int pos = 0;
        for (size_t b = 0; pos < n; ++b)
        {
            const int count = std::min(sizes[b % sizes.size()], n - pos);
            ModuleProcessInfo info{120.0f, fs, count, 1};
            const float* in[1] = {x.data() + pos};
            float* out[1] = {y.data() + pos};
            amp->Process(in, 1, out, 1, &info);
            pos += count;
        }
        return y;
    };
    const auto reference = render({32});
    EXPECT_GT(Rms(reference, n / 2, n), 1e-3);
    for (const std::vector<int>& sizes : {std::vector<int>{13}, std::vector<int>{1, 5, 64, 3, 31},
                                          std::vector<int>{96}, std::vector<int>{32, 7, 32, 25}})
    {
        const auto y = render(sizes);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(y[static_cast<size_t>(i)], reference[static_cast<size_t>(i)])
                << "sample " << i << " in blocks of " << sizes[0] << " ..";
    }
}

// Once the supplies have settled the valves solve side by side (all three
// without tremolo, the first two with it), and off the cone's axis the two points' sections run as
// vector lanes; against the plain loops that gives the same bits, on and off
// the axis, at several rates and with blocks that cut the control periods
// into stretches of every length.
TEST(CircuitConvolver, SideBySideLanesMatchThePlainLoops)
{
    struct Case
    {
        float rate;
        float onAxis;
        float intensity;
        int block;
    };
    const Case cases[] = {{48000.0f, 0.0f, 0.0f, 32}, {44100.0f, 1.0f, 0.0f, 32}, {96000.0f, 0.0f, 0.0f, 13},
                          {48000.0f, 1.0f, 0.0f, 7},  {48000.0f, 0.0f, 0.7f, 32}, {44100.0f, 1.0f, 1.0f, 5}};
    for (const Case& c : cases)
    {
        // Two and a half seconds: the supplies come to rest after about 1.6.
        const int n = static_cast<int>(2.5f * c.rate);
        auto x = Sine(n, 220.0, c.rate, 0.9f);
        const auto y2 = Sine(n, 1250.0, c.rate, 0.3f);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += y2[i];
        std::vector<float> out[2];
        for (int plain = 0; plain < 2; ++plain)
        {
            auto amp = std::make_unique<CircuitConvolver>();
            SetControls(*amp, {0.6f, 0.4f, 0.7f, 0.8f, 1.0f, 0.5f, 0.3f, c.intensity, 0.0f, 0.7f, c.onAxis});
            amp->PrepareForRate(c.rate);
            amp->UsePlainCircuitLoop(plain == 1);
            out[plain].resize(static_cast<size_t>(n));
            for (int pos = 0; pos < n; pos += c.block)
            {
                const int count = std::min(c.block, n - pos);
                ModuleProcessInfo info{120.0f, c.rate, count, 1};
                const float* in[1] = {x.data() + pos};
                float* o[1] = {out[plain].data() + pos};
                amp->Process(in, 1, o, 1, &info);
            }
        }
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(out[0][static_cast<size_t>(i)], out[1][static_cast<size_t>(i)])
                << "sample " << i << " at " << c.rate << " Hz, on axis " << c.onAxis << ", tremolo "
                << c.intensity << ", blocks of " << c.block;
        EXPECT_GT(Rms(out[1], static_cast<size_t>(2 * c.rate), static_cast<size_t>(n)), 1e-3);
    }
}

// Offline the spring response is cut into smaller partitions than in real
// time (the work per sample is less) while it is short enough (44.1 and
// 48 kHz; at 96 kHz both keep the real-time layout); the two renders are the
// same convolution and differ only by the rounding of their transforms: by
// less than -94 dB of the output, and by far less than the reverb itself adds.
TEST(CircuitConvolver, RealTimeAndOfflineDifferOnlyByRounding)
{
    for (const auto& [fs, offlineFft] : {std::pair{44100.0f, CabinetConvolver::kOfflineFft},
                                         std::pair{48000.0f, CabinetConvolver::kOfflineFft},
                                         std::pair{96000.0f, CabinetConvolver::kRealtimeFft}})
    {
        const auto x = Sine(static_cast<int>(2 * fs), 196.0, fs);
        auto offline = MakeAmp(fs);
        auto realtime = MakeAmp(fs);
        auto dry = MakeAmp(fs);
        dry->SetParameter(5, 0.0f);
        const auto a = Render(*offline, x, fs, true);
        const auto b = Render(*realtime, x, fs, false);
        const auto d = Render(*dry, x, fs, true);
        EXPECT_EQ(offline->Cabinet().Engine().GetLayout().tailBlock, offlineFft / 2) << fs;
        EXPECT_EQ(realtime->Cabinet().Engine().GetLayout().tailBlock, CabinetConvolver::kRealtimeFft / 2)
            << fs;
        const size_t begin = static_cast<size_t>(fs), end = a.size();
        std::vector<float> diff(a.size()), reverb(a.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            diff[i] = a[i] - b[i];
            reverb[i] = b[i] - d[i];
        }
        const double reverbRms = Rms(reverb, begin, end);
        EXPECT_GT(reverbRms, 1e-3) << fs;
        // The circuit carries the engine's rounding on into the whole output.
        const double diffRms = Rms(diff, begin, end);
        EXPECT_LT(diffRms, 2e-5 * Rms(b, begin, end)) << fs;
        EXPECT_LT(diffRms, 1e-3 * reverbRms) << fs;
    }
}

// A mode switch restarts the reverb tail like an engine reset at the same
// block in a render that never switches; the parts in real time differ from
// that render only by the rounding of their partitions.
TEST(CircuitConvolver, ModeSwitchRestartsTheTail)
{
    const float fs = 48000.0f;
    const auto x = Sine(4 * 12000, 196.0, fs);
    auto switching = MakeAmp(fs);
    auto steady = MakeAmp(fs);
    auto unreset = MakeAmp(fs);
    std::vector<float> a, b, c;
    for (int part = 0; part < 4; ++part)
    {
        const std::vector<float> piece(x.begin() + part * 12000, x.begin() + (part + 1) * 12000);
        if (part > 0)
            steady->Cabinet().ResetEngine();
        const auto pa = Render(*switching, piece, fs, part % 2 == 0);
        const auto pb = Render(*steady, piece, fs, true);
        const auto pc = Render(*unreset, piece, fs, true);
        a.insert(a.end(), pa.begin(), pa.end());
        b.insert(b.end(), pb.begin(), pb.end());
        c.insert(c.end(), pc.begin(), pc.end());
    }
    // The reference is told from a render that keeps its tail by far more than
    // the rounding.
    std::vector<float> diff(a.size()), kept(a.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        diff[i] = a[i] - b[i];
        kept[i] = c[i] - b[i];
    }
    const double keptRms = Rms(kept, 12000, kept.size());
    EXPECT_GT(keptRms, 1e-4);
    EXPECT_LT(Rms(diff, 0, diff.size()), 1e-4 * keptRms);
}

TEST(CircuitConvolver, AudioThreadNeitherAllocatesNorStartsThreads)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    const float fs = 48000.0f;
    auto amp = MakeAmp(fs);
    const auto x = Sine(32, 440.0, fs);
    std::vector<float> y(32);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    const int threads = ConvolutionEngine::ThreadStartsForTest() + CabinetConvolver::ThreadStartsForTest();
    auto run = [&](float rate, int offline, int blocks)
    {
        ModuleProcessInfo info{120.0f, rate, 32, offline};
        for (int b = 0; b < blocks; ++b)
            CORVANA_EXPECT_NO_ALLOCATION(amp->Process(in, 1, out, 1, &info));
    };
    run(fs, 0, 3000);
    run(fs, 1, 300); // the mode switch restarts the tail
    run(fs, 0, 300);
    // A rate change in real time: the impulses are prepared elsewhere and
    // adopted at a block boundary; until then the return is silent.
    CORVANA_EXPECT_NO_ALLOCATION(amp->SetSampleRate(96000.0f));
    for (int b = 0; b < 20000 && amp->Cabinet().EngineLength() != 313459; ++b)
    {
        run(96000.0f, 0, 10);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(amp->Cabinet().EngineLength(), 313459);
    run(96000.0f, 0, 1000);
    EXPECT_EQ(ConvolutionEngine::ThreadStartsForTest() + CabinetConvolver::ThreadStartsForTest(), threads);
}

// Offline, the first block at the new rate waits for its impulses, which
// are partitioned for rendering offline: a 2048-point head at 48 kHz, the
// real-time layout for the longer response at 96 kHz.
TEST(CircuitConvolver, OfflineRateChangeMatchesAFreshAmplifier)
{
    for (const auto& [fs, fft] : {std::pair{48000.0f, CabinetConvolver::kOfflineFft},
                                  std::pair{96000.0f, CabinetConvolver::kRealtimeFft}})
    {
        auto changed = MakeAmp(44100.0f);
        Render(*changed, Sine(44100, 300.0, 44100.0), 44100.0f, true);
        changed->SetSampleRate(fs);
        auto fresh = MakeAmp(fs);
        const auto x = Sine(48000, 700.0, fs);
        EXPECT_TRUE(Render(*changed, x, fs, true) == Render(*fresh, x, fs, true)) << fs;
        for (auto* amp : {changed.get(), fresh.get()})
            EXPECT_EQ(amp->Cabinet().Engine().GetLayout().tailBlock, fft / 2) << fs;
    }
}

TEST(CircuitConvolver, BadRatesAndBindings)
{
    auto amp = MakeAmp(48000.0f);
    const auto x = Sine(3200, 440.0, 48000.0);
    for (float rate : {std::nanf(""), 0.0f, -48000.0f})
    {
        const auto y = Render(*amp, x, rate, true);
        EXPECT_EQ(amp->Cabinet().EngineLength(), 156729) << rate;
        EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float v) { return std::isfinite(v); }));
    }
    // Above 1,536,000 Hz the slots are emptied.
    Render(*amp, x, 2000000.0f, true);
    EXPECT_EQ(amp->Cabinet().EngineLength(), 0);

    float source = 0.25f;
    EXPECT_EQ(amp->BindParameter("Bass", 0, &source), 3);
    EXPECT_EQ(amp->BindParameter("onAxis", 10, &source), 0);
    for (float v : {std::nanf(""), -1.0f, 2.0f, 1e30f})
    {
        for (int k = 0; k < CircuitConvolver::kNumParameters; ++k)
            amp->SetParameter(k, v);
        const auto y = Render(*amp, x, 48000.0f, true);
        EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](float s) { return std::isfinite(s); })) << v;
    }
}

// A source bound by name is polled at the start of every block.
TEST(CircuitConvolver, BoundSourceDrivesItsParameter)
{
    auto amp = MakeAmp(48000.0f);
    float cell = 1.0f;
    ASSERT_EQ(amp->BindParameter("onAxis", 10, &cell), 0);
    EXPECT_EQ(amp->mParams.channels[10], 10);
    Render(*amp, Sine(9600, 440.0, 48000.0), 48000.0f, true);
    EXPECT_EQ(amp->Microphone(), 1.0f);
    EXPECT_EQ(amp->mParams.values[10], 1.0f);
}

// Preparing the rate the impulses already have rebuilds nothing and changes
// nothing in the output.
TEST(CircuitConvolver, PreparingTheCurrentRateAgainIsCheap)
{
    auto again = MakeAmp(96000.0f);
    const auto* before = again->Cabinet().Slot(0).Channel(0);
    again->PrepareForRate(96000.0f);
    EXPECT_EQ(again->Cabinet().Slot(0).Channel(0), before);
    auto fresh = MakeAmp(96000.0f);
    const auto x = Sine(19200, 440.0, 96000.0);
    EXPECT_TRUE(Render(*again, x, 96000.0f, true) == Render(*fresh, x, 96000.0f, true));
}

namespace
{

enum class ReverbPath
{
    kOffline,  // prepared on the set-up thread, tail computed inline
    kRealTime, // prepared on the set-up thread, tail on the worker
    kAdopted   // real time, impulses taken from the preparer's mailbox mid-render
};

// A short burst once the supplies have risen, then silence, with the sends
// and returns of every sample and the first sample whose send reached the
// engine.
struct SBurstRun
{
    std::vector<float> out, sends, returns;
    size_t burstBegin = 0, burstEnd = 0, engineStart = 0;
};

SBurstRun RenderBurst(float rate, float reverb, ReverbPath path)
{
    auto amp = std::make_unique<CircuitConvolver>();
    SetControls(*amp, {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, reverb, 0.3f, 0.0f, 0.0f, 0.5f, 0.0f});
    if (path == ReverbPath::kAdopted)
    {
        amp->PrepareForRate(rate == 48000.0f ? 44100.0f : 48000.0f);
        amp->SetSampleRate(rate); // posts the preparation and returns at once
    }
    else
    {
        amp->PrepareForRate(rate);
    }
    const bool offline = path == ReverbPath::kOffline;
    ModuleProcessInfo info{120.0f, rate, 32, offline ? 1 : 0};
    SBurstRun run;
    std::vector<float> x(32);
    std::vector<float> y(32);
    bool adopted = path != ReverbPath::kAdopted;
    auto block = [&]
    {
        const float* in[1] = {x.data()};
        float* out[1] = {y.data()};
        amp->Process(in, 1, out, 1, &info);
        if (!adopted && amp->Cabinet().sampleRate == rate && !amp->Cabinet().IsMuted())
        {
            // The set was adopted at the start of this block, whose engine input
            // is the previous block's sends.
            adopted = true;
            run.engineStart = run.out.size() >= 32 ? run.out.size() - 32 : 0;
        }
        run.out.insert(run.out.end(), y.begin(), y.end());
        run.sends.insert(run.sends.end(), amp->LastSends(), amp->LastSends() + 32);
        run.returns.insert(run.returns.end(), amp->LastReturns(), amp->LastReturns() + 32);
    };
    // The supplies rise from 0 after set-up and the amplifier passes nothing
    // until they have settled (about a second); the burst comes after that.
    const size_t warmUp = static_cast<size_t>(1.5 * rate) / 32;
    for (size_t b = 0; b < warmUp; ++b)
        block();
    // A real-time host keeps calling at its own pace; the preparer's set is
    // adopted at a block boundary.
    for (int wait = 0; !adopted && wait < 60000; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        block();
    }
    EXPECT_TRUE(adopted) << "the prepared impulses were never adopted";

    run.burstBegin = run.out.size();
    const auto burst = Sine(static_cast<int>(0.02 * rate) / 32 * 32, 440.0, rate, 0.5f);
    for (size_t pos = 0; pos < burst.size(); pos += 32)
    {
        std::copy(burst.begin() + static_cast<std::ptrdiff_t>(pos),
                  burst.begin() + static_cast<std::ptrdiff_t>(pos + 32), x.begin());
        block();
    }
    run.burstEnd = run.out.size();
    std::fill(x.begin(), x.end(), 0.0f);
    for (size_t b = 0; b < static_cast<size_t>(1.1 * rate) / 32; ++b)
        block();
    return run;
}

double Energy(const std::vector<float>& y, size_t begin, size_t end)
{
    double e = 0.0;
    for (size_t i = begin; i < end; ++i)
        e += static_cast<double>(y[i]) * y[i];
    return e;
}

} // namespace

// The spring reverb leaves a tail: from 0.1 s to 1 s after a 20 ms burst,
// reverb 1 carries far more energy than reverb 0 (whose output has decayed),
// in every processing path. The return is the send convolved with the whole
// prepared spring response, one block later and at unit gain.
TEST(CircuitConvolver, BurstLeavesASpringTailAtReverbOne)
{
    for (const float rate : {44100.0f, 48000.0f})
        for (const ReverbPath path : {ReverbPath::kOffline, ReverbPath::kRealTime, ReverbPath::kAdopted})
        {
            const std::string where = std::to_string(static_cast<int>(rate)) + " Hz, path " +
                                      std::to_string(static_cast<int>(path));
            const SBurstRun dry = RenderBurst(rate, 0.0f, path);
            const SBurstRun wet = RenderBurst(rate, 1.0f, path);
            // Each render's window from its own burst: a set adopted after
            // the warm-up delays the burst by a different number of blocks
            // in each.
            const size_t begin = wet.burstEnd + static_cast<size_t>(0.1 * rate);
            const size_t end = wet.burstEnd + static_cast<size_t>(1.0 * rate);
            ASSERT_LE(end, wet.out.size());
            const size_t dryBegin = dry.burstEnd + static_cast<size_t>(0.1 * rate);
            const size_t dryEnd = dry.burstEnd + static_cast<size_t>(1.0 * rate);
            ASSERT_LE(dryEnd, dry.out.size());
            const double burstEnergy = Energy(wet.out, wet.burstBegin, wet.burstEnd);
            const double dryTail = Energy(dry.out, dryBegin, dryEnd);
            const double wetTail = Energy(wet.out, begin, end);
            ASSERT_GT(burstEnergy, 1.0) << where; // the amplifier is awake
            EXPECT_GT(wetTail, 100.0 * dryTail) << where;
            EXPECT_GT(wetTail, 0.01 * burstEnergy) << where;
            for (float v : wet.out)
                ASSERT_TRUE(std::isfinite(v)) << where;

            // Returns against a direct convolution of the sends that reached
            // the engine with the slot's response.
            auto reference = std::make_unique<CircuitConvolver>();
            reference->PrepareForRate(rate);
            const auto& slot = reference->Cabinet().Slot(0);
            ASSERT_EQ(slot.GetLength(), static_cast<int>(143995.0 * rate / 44100.0 + 0.5)) << where;
            const float* h = slot.Channel(0);
            float peak = 0.0f;
            for (size_t t = wet.burstBegin; t < end; ++t)
                peak = std::max(peak, std::fabs(wet.returns[t]));
            ASSERT_GT(peak, 0.0f) << where;
            for (size_t t = begin; t < end; t += (end - begin) / 40)
            {
                double expected = 0.0;
                for (size_t j = 0; j < static_cast<size_t>(slot.GetLength()) && j + 32 + wet.engineStart <= t;
                     ++j)
                    expected += static_cast<double>(h[j]) * wet.sends[t - 32 - j];
                ASSERT_NEAR(wet.returns[t], expected, 1e-4 * peak) << where << ", sample " << t;
            }
        }
}
