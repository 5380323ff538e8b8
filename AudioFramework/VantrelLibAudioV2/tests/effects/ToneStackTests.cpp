/*
 * Checks the tone stack's filter coefficients against a separate solution of the circuit, then the
 * control smoothing and silence of the whole preamplifier. NodalResponse solves the netlist at one
 * analogue frequency, DigitalResponse evaluates the coefficients at the matching digital one, and
 * the first test compares their magnitudes. Stable looks at the denominator alone, while the
 * audibility checks read DigitalResponse in decibels. The last test runs audio blocks through
 * velmoraPreamp and reads its smoothed controls after each block.
 */
#include "TestSignals.h"
#include "ToneStackNetlist.h"

#include "AudioFramework/dsp/ToneStack.h"
#include "AudioFramework/dsp/velmoraPreamp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{
using cd = std::complex<double>;

// Independent check: solve the network's nodal equations at s = j omega.
cd NodalResponse(double omega, double T, double B, double V)
{
    using namespace Vantrel::ToneStack;
    // Node 0 is the reference and gets no equation, so node k sits in row k - 1. The extra column
    // n holds the right-hand side.
    constexpr int n = kNodeCount - 1;
    std::array<std::array<cd, n + 1>, n> m{};
    for (const Element& e : kElements)
    {
        const cd y =
            e.kind == Kind::Capacitor ? cd(0.0, omega * e.value) : cd(1.0 / Resistance(e, T, B, V), 0.0);
        // A terminal on node 0 becomes -1 and is skipped, so such an element adds only to the
        // diagonal of its other node. Between two other nodes the admittance also couples both
        // rows, with a minus sign.
        const int a = e.a - 1, b = e.b - 1;
        if (a >= 0)
            m[a][a] += y;
        if (b >= 0)
            m[b][b] += y;
        if (a >= 0 && b >= 0)
        {
            m[a][b] -= y;
            m[b][a] -= y;
        }
    }
    // A unit source behind the source resistance: its Norton current.
    m[kInputNode - 1][n] = 1.0 / kElements[kSourceElement].value;
    for (int col = 0; col < n; ++col)
    {
        // Swapping in the largest remaining entry of the column keeps a zero or tiny diagonal from
        // spoiling the factor f.
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col]))
                pivot = r;
        std::swap(m[col], m[pivot]);
        // Clearing the column above the diagonal as well as below it leaves a diagonal matrix, so
        // the output voltage takes one division and no back substitution.
        for (int r = 0; r < n; ++r)
        {
            if (r == col)
                continue;
            const cd f = m[r][col] / m[col][col];
            for (int c = col; c <= n; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    return m[kOutputNode - 1][n] / m[kOutputNode - 1][kOutputNode - 1];
}

// The table's response at z = e^(j w), summed in extended precision so that
// only the coefficients themselves are judged.
cd DigitalResponse(const ToneStack& ts, double frequency, double fs)
{
    using cl = std::complex<long double>;
    const long double w = 2.0L * static_cast<long double>(kPi) * frequency / fs;
    cl num = 0.0L, den = 0.0L;
    for (int k = 0; k <= ToneStack::kOrder; ++k)
    {
        const cl z = std::polar(1.0L, -w * k);
        num += static_cast<long double>(ts.B()[k]) * z;
        den += static_cast<long double>(ts.A()[k]) * z;
    }
    const cl h = num / den;
    return cd(static_cast<double>(h.real()), static_cast<double>(h.imag()));
}

// Schur-Cohn step-down, in extended precision so that the test itself does
// not misjudge poles crowded near z = 1: every root inside the unit circle.
bool Stable(const double* a)
{
    std::vector<long double> p(a, a + ToneStack::kOrder + 1);
    for (int n = ToneStack::kOrder; n >= 1; --n)
    {
        // Up to sign, this ratio is the product of the n roots, so a magnitude of 1 or more means
        // a root on or outside the circle. The negated comparison also rejects NaN.
        const long double k = p[static_cast<std::size_t>(n)] / p[0];
        if (!(std::fabs(k) < 1.0L))
            return false;
        // Each step lowers the degree by one and keeps p[0]; the check above keeps the divisor
        // positive. For example {1, -1.5, 0.5} has k = 0.5 and leaves {1, -1}, whose k = -1 is
        // refused: a root at z = 1 counts as unstable.
        std::vector<long double> q(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            q[static_cast<std::size_t>(i)] =
                (p[static_cast<std::size_t>(i)] - k * p[static_cast<std::size_t>(n - i)]) / (1.0L - k * k);
        p = q;
    }
    return true;
}

double Db(cd h)
{
    return 20.0 * std::log10(std::abs(h));
}

TEST(ToneStackTable, MatchesNodalAnalysisOfTheNetwork)
{
    // Relative magnitude error by frequency. Above a few hundred hertz the
    // table meets 1e-6 everywhere; lower down, where the response is formed
    // by poles crowding z = 1, the double-precision coefficients of the
    // direct form limit it to about 5e-4 at 60 Hz and 192 kHz (0.004 dB).
    struct Band
    {
        double frequency;
        double tolerance;
    };
    const Band bands[] = {{60.0, 1e-3}, {250.0, 5e-5}, {1000.0, 1e-6}, {4000.0, 1e-6}, {12000.0, 1e-6}};
    // The positions stop short of the ends. At zero volume the response vanishes, and a relative
    // error would have nothing to divide by.
    const double positions[] = {0.001, 0.25, 0.5, 0.75, 0.999};
    for (double fs : {44100.0, 96000.0, 192000.0})
    {
        ToneStack ts;
        ts.SetSampleRate(fs);
        for (const Band& band : bands)
        {
            double worst = 0.0;
            for (double T : positions)
                for (double B : positions)
                    for (double V : positions)
                    {
                        ts.Set(T, B, V);
                        // The bilinear transform maps f to this analogue frequency.
                        const double omega = 2.0 * fs * std::tan(kPi * band.frequency / fs);
                        // At 96 kHz, for instance, the digital response at 12 kHz is held against
                        // the network at about 12.66 kHz.
                        const cd expected = NodalResponse(omega, T, B, V);
                        const cd got = DigitalResponse(ts, band.frequency, fs);
                        // Only magnitudes are compared, so a phase difference would not show. One
                        // worst value covers all 125 settings of a band.
                        worst = std::max(worst,
                                         std::abs(std::abs(got) - std::abs(expected)) / std::abs(expected));
                    }
            EXPECT_LE(worst, band.tolerance) << "fs " << fs << " f " << band.frequency;
            RecordProperty("worst_" + std::to_string(static_cast<int>(fs)) + "_" +
                               std::to_string(static_cast<int>(band.frequency)),
                           std::to_string(worst));
        }
    }
}

TEST(ToneStackTable, PolesStayInsideTheUnitCircle)
{
    for (double fs : {11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        ToneStack ts;
        ts.SetSampleRate(fs);
        // Thirteen positions per control, both end stops included, give 2197 settings at each
        // rate.
        for (int t = 0; t <= 12; ++t)
            for (int b = 0; b <= 12; ++b)
                for (int v = 0; v <= 12; ++v)
                {
                    ts.Set(t / 12.0, b / 12.0, v / 12.0);
                    ASSERT_TRUE(Stable(ts.A())) << "fs " << fs << " T " << t << " B " << b << " V " << v;
                }
    }
}

TEST(ToneStackTable, ZeroVolumeIsExactSilenceAndControlsAreAudible)
{
    ToneStack ts;
    ts.SetSampleRate(48000.0);
    for (double T : {0.0, 0.5, 1.0})
        for (double B : {0.0, 0.5, 1.0})
        {
            ts.Set(T, B, 0.0);
            // With the whole numerator at zero no input reaches the output, whatever the
            // denominator holds, so the comparison is exact and has no tolerance.
            for (int k = 0; k <= ToneStack::kOrder; ++k)
                EXPECT_EQ(ts.B()[k], 0.0);
        }
    // Bass and treble each move their band by at least 10 dB.
    ts.Set(0.5, 0.0, 0.5);
    // Treble and volume stay at 0.5 for both readings, so the difference comes from the bass
    // control alone. 10 dB is an amplitude ratio of about 3.16.
    const double bassLow = Db(DigitalResponse(ts, 80.0, 48000.0));
    ts.Set(0.5, 1.0, 0.5);
    const double bassHigh = Db(DigitalResponse(ts, 80.0, 48000.0));
    EXPECT_GE(bassHigh - bassLow, 10.0);
    ts.Set(0.0, 0.5, 0.5);
    const double trebleLow = Db(DigitalResponse(ts, 6000.0, 48000.0));
    ts.Set(1.0, 0.5, 0.5);
    const double trebleHigh = Db(DigitalResponse(ts, 6000.0, 48000.0));
    EXPECT_GE(trebleHigh - trebleLow, 10.0);
    // Mid settings: the 1 kHz gain lies between -6 and -20 dB.
    ts.Set(0.5, 0.5, 0.5);
    const double mid = Db(DigitalResponse(ts, 1000.0, 48000.0));
    EXPECT_LT(mid, -6.0);
    EXPECT_GT(mid, -20.0);
    RecordProperty("bass_range_db", std::to_string(bassHigh - bassLow));
    RecordProperty("treble_range_db", std::to_string(trebleHigh - trebleLow));
    RecordProperty("mid_1k_db", std::to_string(mid));
}

TEST(ToneStackTable, PreampTrebleAndBassCrossTheirRangeInPointTwoSeconds)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        velmoraPreamp pre;
        pre.SetSampleRate(fs);
        // Silent input is enough for the timing part, which reads the smoothed controls and
        // ignores the outputs.
        float in[kBlock] = {}, l[kBlock], r[kBlock];
        float* ins[1] = {in};
        float* outs[2] = {l, r};
        pre.mParams.values[velmoraPreamp::kTreble] = 1.0f;
        pre.mParams.values[velmoraPreamp::kBass] = 1.0f;
        // -1 means not yet arrived. The loop gives up after fs blocks, which is 32 seconds of
        // audio, and a count still at -1 then fails the checks below.
        int trebleBlocks = -1, bassBlocks = -1;
        for (int b = 0; b < static_cast<int>(fs); ++b)
        {
            pre.Process(ins, outs, Info(fs));
            // The comparison is exact: the smoothed value must land on 1, not merely approach it.
            // b + 1 counts the blocks processed so far.
            if (trebleBlocks < 0 && pre.SmoothedTreble() == 1.0)
                trebleBlocks = b + 1;
            if (bassBlocks < 0 && pre.SmoothedBass() == 1.0)
                bassBlocks = b + 1;
            if (trebleBlocks > 0 && bassBlocks > 0)
                break;
        }
        // 0.2 s is 275.6 blocks at 44.1 kHz and 600 at 96 kHz. The tolerance of 1.5 blocks allows
        // for arrival being seen only at block ends.
        const double expected = 0.2 * fs / kBlock;
        EXPECT_NEAR(trebleBlocks, expected, 1.5) << fs;
        EXPECT_NEAR(bassBlocks, expected, 1.5) << fs;

        // Zero volume through the whole preamplifier: exact silence.
        pre.mParams.values[velmoraPreamp::kVolume] = 0.0f;
        // Half a second of noise goes through the same instance, with treble and bass still at 1.
        std::vector<float> x = Noise(static_cast<std::size_t>(fs / 2), 5u);
        float maxOut = 0.0f;
        for (std::size_t pos = 0; pos + kBlock <= x.size(); pos += kBlock)
        {
            float* xin[1] = {x.data() + pos};
            pre.Process(xin, outs, Info(fs));
            // The first quarter second is processed but not measured, which leaves time for the
            // earlier volume to fade out.
            if (pos > static_cast<std::size_t>(0.25 * fs))
                for (int i = 0; i < kBlock; ++i)
                    maxOut = std::max({maxOut, std::fabs(l[i]), std::fabs(r[i])});
        }
        EXPECT_EQ(maxOut, 0.0f);
    }
}

} // namespace
} // namespace Vantrel::dsp::test
