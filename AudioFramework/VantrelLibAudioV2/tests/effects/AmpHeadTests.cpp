// The amplifier head, its cabinet convolution, drive, tone stack and reverb,
// and the built-in cabinet responses.

#include "TestSignals.h"

#include "AudioFramework/dsp/AmpHead.h"
#include "cabinets/CabinetImpulses.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{

using cd = std::complex<double>;

// Checks the amplifier head against references computed on the spot: a direct FIR sum for the
// cabinet convolution, a nodal solution of the circuit for the tone stack, and transfer functions
// evaluated from the coefficients for the reverb shelves. Render feeds two whole signals through
// an AmpHead in host-sized blocks, while the cabinet tests drive CImpulseDSP directly. Both kinds
// rely on the convolution answering 32 samples late, and the direct ones also on its halving the
// input buffer in place. The built-in responses are held to limits on length, loudness and decay,
// and finally to a hash of their bits.
float RuleGain(int cabinet)
{
    if (cabinet == 0 || cabinet == 5 || cabinet == 9)
        return 0.08f;
    return cabinet >= 13 ? 0.12f : 0.1f;
}

// Both inputs must have the same length, because l alone sets the loop and the size of the
// outputs. The block must be at least 1, and the last call is shortened to the samples that
// remain.
void Render(AmpHead& amp, const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol,
            std::vector<float>& orr, int block = kBlock)
{
    ol.assign(l.size(), 0.0f);
    orr.assign(l.size(), 0.0f);
    std::vector<float> a(static_cast<std::size_t>(block)), b(static_cast<std::size_t>(block));
    for (std::size_t pos = 0; pos < l.size(); pos += static_cast<std::size_t>(block))
    {
        const int n =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), l.size() - pos));
        // The input goes through scratch copies, so the caller's signals stay intact as references
        // whatever the processing does to its input buffers.
        std::memcpy(a.data(), l.data() + pos, sizeof(float) * static_cast<std::size_t>(n));
        std::memcpy(b.data(), r.data() + pos, sizeof(float) * static_cast<std::size_t>(n));
        amp.Process(a.data(), b.data(), ol.data() + pos, orr.data() + pos, n);
    }
}

TEST(AmpHead, BypassIsAnExactBlockDelay)
{
    auto amp = std::make_unique<AmpHead>(48000.0f);
    amp->SetSampleRate(48000.0f);
    // Just under one half still reads as off.
    amp->SetParameter(AmpHead::kAmpOn, 0.49f);
    const std::vector<float> x = Noise(4000, 3u, 0.7f);
    const std::vector<float> y = Noise(4000, 4u, 0.7f);
    std::vector<float> l, r;
    // Blocks of 20 do not divide 32, so the delay has to come out right when host blocks straddle
    // the internal ones.
    Render(*amp, x, y, l, r, 20);
    EXPECT_EQ(amp->GetLatency(), 32);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // Exact equality, not a tolerance: a bypassed sample may be delayed but not recomputed.
        // Output 32 is input 0, and the 32 outputs before it are zero.
        ASSERT_EQ(l[i], i < 32 ? 0.0f : x[i - 32]) << i;
        ASSERT_EQ(r[i], i < 32 ? 0.0f : y[i - 32]) << i;
    }
}

TEST(CImpulseDSP, MatchesADirectFirWithOneBlockOfLag)
{
    for (float fs : {48000.0f, 96000.0f})
    {
        CImpulseDSP cab(fs);
        cab.SetWetGain(0.8f);
        cab.SetDryGain(0.0f);
        cab.SetPresence(0.5f); // amount 0: the presence stage is the plain 1.45
        const int k = 3;
        cab.SelectCabinet(k);
        const bool high = fs >= 76000.0f;
        // The rate picks the table: 48 kHz uses the base response and 96 kHz the high one, with
        // the change at 76 kHz.
        const float* h = high ? kCabinetImpulseHigh[k] : kCabinetImpulseBase[k];
        const int len = high ? kCabinetLengthHigh : kCabinetLengthBase;
        EXPECT_EQ(cab.FftSize(k), high ? 1024 : 512);
        // The whole gain chain in one factor. For cabinet 3 the rule gives 0.1, so it is 0.1 * 1.6
        // * 1.45 = 0.232 at 48 kHz and half that, 0.116, at 96 kHz. The 1.6 belongs to the wet
        // gain of 0.8 set above, so the two must change together.
        const double scale = (high ? 0.5 : 1.0) * RuleGain(k) * 1.6 * 1.45;

        const std::vector<float> x = Noise(6000, 21u, 0.5f);
        // Processing overwrites its input, so it gets a copy and x remains the reference for the
        // sum below.
        std::vector<float> in = x, y(x.size());
        // Chunks of 17 fall out of step with the 32-sample block. The 6000 samples make 352 full
        // chunks and a last one of 16.
        for (std::size_t pos = 0; pos < x.size(); pos += 17)
        {
            const int n = static_cast<int>(std::min<std::size_t>(17, x.size() - pos));
            cab.Process(in.data() + pos, y.data() + pos, n);
        }
        double worst = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            ASSERT_EQ(in[i], x[i] * 0.5f) << "the input is halved in place";
            double acc = 0.0;
            for (int j = 0; j < len; ++j)
            {
                // The lag of one block: output 32 is the first that can be non-zero, and it holds
                // only h[0] times the halved x[0].
                const long t = static_cast<long>(i) - 32 - j;
                if (t >= 0)
                    acc += static_cast<double>(h[j]) * 0.5 * x[static_cast<std::size_t>(t)];
            }
            worst = std::fmax(worst, std::fabs(y[i] - acc * scale));
        }
        EXPECT_LE(worst, 1e-6) << fs;
    }
}

TEST(CImpulseDSP, SelectionGainsAndLimits)
{
    CImpulseDSP cab(96000.0f);
    EXPECT_EQ(cab.FftSize(0), 1024);
    // The reported gain includes the division by the FFT size, and the factor 0.5 applies at the
    // high rate only: 0.08 / 1024 * 0.5 here, but 0.08 / 512 after the change to 44.1 kHz below.
    EXPECT_FLOAT_EQ(cab.CabinetGain(), 0.08f / 1024.0f * 0.5f);
    // An index out of range is clamped to the nearest cabinet, not refused: 20 becomes 15 and -3
    // becomes 0.
    cab.SelectCabinet(20);
    EXPECT_EQ(cab.ActiveCabinet(), 15);
    EXPECT_FLOAT_EQ(cab.CabinetGain(), 0.12f / 1024.0f * 0.5f);
    cab.SelectCabinet(-3);
    EXPECT_EQ(cab.ActiveCabinet(), 0);
    cab.SetSampleRate(44100.0f);
    EXPECT_EQ(cab.FftSize(0), 512);
    EXPECT_FLOAT_EQ(cab.CabinetGain(), 0.08f / 512.0f);

    // One sample longer than the limit, so even the length that must be refused stays inside the
    // buffer.
    std::vector<float> big(CImpulseDSP::kMaxImpulse + 1, 0.01f);
    EXPECT_FALSE(cab.LoadImpulse(2, big.data(), CImpulseDSP::kMaxImpulse + 1));
    // Unlike selection, loading refuses a bad slot: 16 is one past the last, and nothing is
    // clamped.
    EXPECT_FALSE(cab.LoadImpulse(16, big.data(), 10));
    EXPECT_FALSE(cab.LoadImpulse(2, nullptr, 10));
    EXPECT_TRUE(cab.LoadImpulse(2, big.data(), CImpulseDSP::kMaxImpulse));
    EXPECT_EQ(cab.FftSize(2), 16384);
}

TEST(AmpHead, MonoCabinetAndCabinetOff)
{
    // The two channels get unequal impulses of opposite sign, so identical outputs show that both
    // sides carry one shared signal, and the pair does not cancel when mixed.
    const std::vector<float> x = Impulse(2048, 0, 0.5f);
    const std::vector<float> y = Impulse(2048, 0, -0.2f);
    std::vector<float> l, r;
    {
        auto amp = std::make_unique<AmpHead>(48000.0f);
        amp->SetSampleRate(48000.0f);
        // Exactly 0.5 still counts as off, for this switch and for the cabinet switch below.
        amp->SetParameter(AmpHead::kStereoCabinets, 0.5f);
        Render(*amp, x, y, l, r);
        EXPECT_EQ(l, r);
        EXPECT_LT(MaxAbs(l, 0, 32), 1e-12);
        EXPECT_GT(MaxAbs(l, 32, 2048), 1e-4);
    }
    {
        auto amp = std::make_unique<AmpHead>(48000.0f);
        amp->SetSampleRate(48000.0f);
        amp->SetParameter(AmpHead::kCabinetOn, 0.5f);
        Render(*amp, x, y, l, r);
        // Sound within the first 4 samples shows that the 32-sample lag belongs to the convolution
        // and goes away with it.
        EXPECT_GT(MaxAbs(l, 0, 4), 1e-6) << "cabinet off adds no delay";
    }
}

TEST(AmpHead, ParametersAndTheirDisplayValues)
{
    auto amp = std::make_unique<AmpHead>(44100.0f);
    amp->SetParameter(AmpHead::kOutputLevel, 0.5f);
    // GetParameter returns display units, not the 0 to 1 setting: the middle of the output level
    // reads 0, and a drive of 0.3 reads 3.
    EXPECT_EQ(amp->GetParameter(AmpHead::kOutputLevel), 0.0f);
    amp->SetParameter(AmpHead::kDrive, 0.3f);
    EXPECT_FLOAT_EQ(amp->GetParameter(AmpHead::kDrive), 3.0f);
    amp->SetParameter(AmpHead::kCabinet, 1.0f);
    EXPECT_EQ(amp->GetParameter(AmpHead::kCabinet), 15.0f);
    EXPECT_EQ(amp->Cabinet(0).ActiveCabinet(), 15);
    // NaN must end up as a valid index. It selects cabinet 0, and checking the second cabinet
    // here, after the first one above, shows that both follow the parameter.
    amp->SetParameter(AmpHead::kCabinet, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(amp->Cabinet(1).ActiveCabinet(), 0);
    // Indices outside the parameter range are ignored on writing, and 10 reads back as 0.
    amp->SetParameter(10, 1.0f);
    amp->SetParameter(-1, 1.0f);
    EXPECT_EQ(amp->GetParameter(10), 0.0f);
}

TEST(CSVerb, ShelfAtTheMiddleIsFlat)
{
    CSVerb verb(48000.0f);
    verb.SetParameter(CSVerb::kLowGain, 0.5f);
    verb.SetParameter(CSVerb::kHighGain, 0.5f);
    EXPECT_EQ(verb.GetParameter(CSVerb::kLowGain), 0.0f);
    for (const CSVerb::Biquad* q : {&verb.lowShelf[0], &verb.highShelf[1]})
        for (double f : {50.0, 270.0, 1000.0, 4700.0, 15000.0})
        {
            // z stands for one sample of delay, e^(-jw), so the polynomials below run in rising
            // powers of z. The leading denominator coefficient is taken as 1 and is not stored.
            const cd z = std::polar(1.0, -2.0 * kPi * f / 48000.0);
            const cd hval = (q->b0 + q->b1 * z + q->b2 * z * z) / (1.0 + q->a1 * z + q->a2 * z * z);
            EXPECT_NEAR(std::abs(hval), 1.0, 1e-9) << f;
        }
    verb.SetParameter(CSVerb::kLowGain, 1.0f);
    const cd one(1.0, 0.0);
    const CSVerb::Biquad& q = verb.lowShelf[0];
    // At 0 Hz the delay factor is 1 and the response is a ratio of coefficient sums. The full
    // setting must lift the lows by 15 dB, a factor of about 5.62.
    EXPECT_NEAR(20.0 * std::log10(std::abs((q.b0 + q.b1 + q.b2) / (1.0 + q.a1 + q.a2))), 15.0, 1e-6);
}

// The tone-stack network solved by nodal analysis at s: the input through C1
// to the treble pot, whose wiper is the output; the treble pot's foot through
// the bass pot (a variable resistor) to the middle pot's top; the middle
// pot's wiper to ground and, through C3, to the slope resistor's far end,
// which also reaches the treble pot's foot through C2.
cd NetworkResponse(double t, double l, double m, cd s)
{
    using T = AmpHeadToneStack;
    constexpr int kNodes = 6;
    // The input and ground have known voltages, so they get negative indices and no row in the
    // matrix.
    constexpr int kIn = -1, kGround = -2;
    // A (treble top), W (wiper), C (treble foot), D (middle top), E (middle
    // wiper), B (slope junction).
    constexpr int A = 0, W = 1, C = 2, D = 3, E = 4, B = 5;
    // One row per unknown node, plus a last column for the current that comes from the input,
    // which is held at 1 volt.
    cd g[kNodes][kNodes + 1] = {};
    // Adds one admittance between two nodes, seen from each end in turn. An end at a known voltage
    // has no equation and is skipped. The first call, from A to the input, adds s * C1 to A's
    // diagonal and to A's last column; a branch to ground touches the diagonal only.
    auto stamp = [&](int a, int b, cd y)
    {
        for (const auto& [p, q] : {std::pair<int, int>{a, b}, std::pair<int, int>{b, a}})
        {
            if (p < 0)
                continue;
            g[p][p] += y;
            if (q >= 0)
                g[p][q] -= y;
            else if (q == kIn)
                g[p][kNodes] += y;
        }
    };
    stamp(A, kIn, s * T::kC1);
    // The pots divide by t, 1 - t, l, m and 1 - m, so the settings must lie strictly between 0 and
    // 1.
    stamp(A, W, 1.0 / ((1.0 - t) * T::kR1));
    stamp(W, C, 1.0 / (t * T::kR1));
    stamp(C, B, s * T::kC2);
    stamp(C, D, 1.0 / (l * T::kR2));
    stamp(D, E, 1.0 / ((1.0 - m) * T::kR3));
    stamp(E, kGround, 1.0 / (m * T::kR3));
    stamp(E, B, s * T::kC3);
    stamp(B, kIn, 1.0 / T::kR4);
    // Gauss-Jordan elimination with row pivoting. It clears each column above and below the pivot,
    // so no back substitution is needed and a node's voltage is its last column over its diagonal.
    for (int col = 0; col < kNodes; ++col)
    {
        int pivot = col;
        for (int row = col + 1; row < kNodes; ++row)
            if (std::abs(g[row][col]) > std::abs(g[pivot][col]))
                pivot = row;
        for (int k = 0; k <= kNodes; ++k)
            std::swap(g[col][k], g[pivot][k]);
        for (int row = 0; row < kNodes; ++row)
        {
            if (row == col)
                continue;
            const cd f = g[row][col] / g[col][col];
            for (int k = 0; k <= kNodes; ++k)
                g[row][k] -= f * g[col][k];
        }
    }
    // With 1 volt at the input, the wiper's voltage is the response itself.
    return g[W][kNodes] / g[W][W];
}

TEST(AmpHeadToneStack, MatchesTheNetworkAtTheBilinearFrequency)
{
    const double fs = 48000.0;
    double worst = 0.0;
    for (double t : {0.1, 0.5, 0.9})
        for (double x : {0.1, 0.5, 0.9})
            for (double l : {0.1, 0.5, 0.9})
            {
                AmpHeadToneStack stack;
                stack.treble = t;
                stack.middle = x;
                stack.bass = l;
                stack.Compute(fs);
                // The middle control is logarithmic: 0.1 gives 7.1e-4 of the pot and 0.9 gives
                // 0.447, so the network above never meets a zero resistance.
                const double m = std::pow(10.0, (x - 1.0) * 3.5);
                for (double f : {100.0, 1000.0, 5000.0})
                {
                    const double w = 2.0 * kPi * f / fs;
                    const cd z = std::polar(1.0, -w);
                    const cd num = stack.B[0] + z * (stack.B[1] + z * (stack.B[2] + z * stack.B[3]));
                    const cd den = 1.0 + z * (stack.A[1] + z * (stack.A[2] + z * stack.A[3]));
                    // The bilinear transform bends the frequency axis, so the circuit is evaluated
                    // at the warped frequency: 5000 Hz at 48 kHz corresponds to about 5187 Hz in
                    // the analog network. Without the tangent the curves would differ by far more
                    // than the limit.
                    const cd analog = NetworkResponse(t, l, m, cd(0.0, 2.0 * fs * std::tan(w / 2.0)));
                    worst = std::fmax(worst, std::abs(num / den - analog) / std::abs(analog));
                }
            }
    EXPECT_LE(worst, 1e-6);
    AmpHeadToneStack stack;
    stack.treble = stack.middle = stack.bass = 0.0;
    stack.Compute(fs);
    // With the controls at 0 the middle pot still keeps 10^-3.5 of its travel, which adds about
    // 1.01e-7 to the constant. The end settings are checked through coefficients because the nodal
    // solution would divide by zero there.
    EXPECT_NEAR(stack.a[1], 0.0032265 + 20e-9 * 16e3 * std::pow(10.0, -3.5), 1e-12);
    stack.treble = 1.0;
    stack.Compute(fs);
    EXPECT_NEAR(stack.b[1] - (16e3 * (250e-12 + 10e-9) + 20e-9 * 16e3 * std::pow(10.0, -3.5)), 6.25e-5,
                1e-12);
}

TEST(fxFatDrive, TheDifferencePassesClean)
{
    fxFatDrive drive;
    drive.SetParameter(0, 0.9f);
    drive.SetParameter(1, 0.5f);
    const std::vector<float> x = Noise(2048, 8u, 0.8f);
    std::vector<float> r(x.size()), ol(x.size()), orr(x.size());
    // Opposite channels have a zero sum, leaving only the difference, 2x. It must come out
    // doubled, as 4x, with no trace of the high drive setting.
    for (std::size_t i = 0; i < x.size(); ++i)
        r[i] = -x[i];
    drive.Process(x.data(), r.data(), ol.data(), orr.data(), static_cast<int32_t>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(ol[i] - orr[i], 4.0f * x[i], 1e-5f);
}

TEST(AmpHead, RendersCleanlyWithEverythingOn)
{
    for (float fs : {48000.0f, 96000.0f})
    {
        auto amp = std::make_unique<AmpHead>(fs);
        amp->SetSampleRate(fs);
        amp->SetParameter(AmpHead::kStereoCabinets, 1.0f);
        amp->SetParameter(AmpHead::kReverb, 1.0f);
        amp->SetParameter(AmpHead::kDrive, 0.8f);
        amp->SetParameter(AmpHead::kCabinet, 0.4f);
        const std::vector<float> x = Sine(220.0, fs, static_cast<std::size_t>(fs), 0.5);
        const std::vector<float> y = Noise(static_cast<std::size_t>(fs), 2u, 0.2f);
        std::vector<float> l, r;
        Render(*amp, x, y, l, r);
        EXPECT_TRUE(AllFinite(l));
        EXPECT_TRUE(AllFinite(r));
        EXPECT_GT(MaxAbs(l), 0.01);
        EXPECT_LE(MaxAbs(l), 4.0);
        // Made before the counter exists, so that the buffers' own allocations are not counted.
        std::vector<float> a(kBlock, 0.1f), b(kBlock, -0.1f), ol(kBlock), orr(kBlock);
        int64_t allocations = 0;
        {
            TestSupport::AllocationCounter counter;
            for (int k = 0; k < 100; ++k)
                amp->Process(a.data(), b.data(), ol.data(), orr.data(), kBlock);
            // Read while the counter is alive and compared outside its scope, which keeps the test
            // macro's own work out of the count.
            allocations = counter.Count();
        }
        EXPECT_EQ(allocations, 0);
        amp->Reset();
    }
}

// Equal-amplitude tones on a logarithmic grid from 100 Hz to 5 kHz: pink
// noise of that band.
std::vector<float> PinkBand(double fs, std::size_t n)
{
    std::mt19937 rng(77u);
    // Random phases keep the tones from peaking together, and the fixed seed repeats the same
    // signal on every run.
    std::uniform_real_distribution<double> phase(0.0, 2.0 * kPi);
    std::vector<double> acc(n, 0.0);
    const int tones = 160;
    for (int k = 0; k < tones; ++k)
    {
        // Tones sit at the middle of equal logarithmic steps: the first is near 101 Hz and the
        // last near 4939 Hz.
        const double f = 100.0 * std::pow(50.0, (k + 0.5) / tones);
        const double p = phase(rng);
        for (std::size_t i = 0; i < n; ++i)
            acc[i] += std::sin(2.0 * kPi * f * i / fs + p);
    }
    std::vector<float> x(n);
    // The scale puts the level near 0.02 * sqrt(160 / 2), about 0.18 RMS.
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.02 * acc[i]);
    return x;
}

// Skips the first samples; from must be less than the length, or the mean has no samples to divide
// by.
double Rms(const std::vector<float>& x, std::size_t from)
{
    double s = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
        s += double(x[i]) * x[i];
    return std::sqrt(s / static_cast<double>(x.size() - from));
}

TEST(CabinetResponses, LevelsLengthsAndEnergy)
{
    static_assert(sizeof kCabinetImpulseBase[0] / sizeof(float) == 371);
    static_assert(sizeof kCabinetImpulseHigh[0] / sizeof(float) == 741);
    for (float fs : {48000.0f, 96000.0f})
    {
        const std::size_t n = static_cast<std::size_t>(fs * 1.2);
        const std::vector<float> x = PinkBand(fs, n);
        double lo = 1e9, hi = -1e9;
        for (int k = 0; k < kCabinetCount; ++k)
        {
            CImpulseDSP cab(fs);
            cab.SetWetGain(0.8f);
            cab.SetDryGain(0.0f);
            cab.SelectCabinet(k);
            std::vector<float> in = x, y(n);
            for (std::size_t pos = 0; pos < n; pos += kBlock)
                cab.Process(in.data() + pos, y.data() + pos,
                            static_cast<int32_t>(std::min<std::size_t>(kBlock, n - pos)));
            // The first 0.2 s are left out, so the lag and the build-up of the convolution do not
            // lower the level; one second remains.
            const std::size_t from = static_cast<std::size_t>(fs * 0.2);
            // Measured against the untouched x, not the halved copy, so the figure is the gain
            // from input to output.
            const double g = 20.0 * std::log10(Rms(y, from) / Rms(x, from));
            EXPECT_NEAR(g, 0.0, 3.0) << "cabinet " << k << " at " << fs;
            lo = std::fmin(lo, g);
            hi = std::fmax(hi, g);
        }
        // Tighter than the limit on each cabinet: all may sit up to 3 dB off, but switching
        // between them may change the level by 1 dB at most.
        EXPECT_LE(hi - lo, 1.0) << "spread at " << fs;
    }
    for (int k = 0; k < kCabinetCount; ++k)
    {
        // The head is the stretch that must hold 90 % of the energy. It is 176 samples for the
        // longer table, twice 88, so it covers about the same share of both.
        for (const auto& [h, len, head] :
             {std::tuple<const float*, int, int>{kCabinetImpulseBase[k], kCabinetLengthBase, 88},
              std::tuple<const float*, int, int>{kCabinetImpulseHigh[k], kCabinetLengthHigh, 176}})
        {
            double total = 0.0, early = 0.0;
            for (int i = 0; i < len; ++i)
            {
                total += double(h[i]) * h[i];
                if (i < head)
                    early += double(h[i]) * h[i];
            }
            EXPECT_GE(early / total, 0.9) << "cabinet " << k << ", " << len << " samples";
            // This holds for a finite value only: zero times infinity or NaN is NaN, which equals
            // nothing.
            EXPECT_EQ(h[len - 1], 0.0f * h[len - 1] + h[len - 1]);
            // The last sample must be under 1 % of the root of the total energy, so the response
            // has died away where the table ends.
            EXPECT_LT(std::fabs(h[len - 1]), 0.01 * std::sqrt(total));
        }
    }
}

// The generated tables bit for bit on the reference platform (x86-64, g++ 12,
// Debian 12's FFTW and libm). Update deliberately when the toolchain changes.
TEST(CabinetResponses, ChecksumOfTheGeneratedBits)
{
    uint64_t hash = 1469598103934665603ull;
    // Xor before multiply, byte by byte, makes the result depend on order: the base table has to
    // be fed before the high one. Raw bytes are hashed, so even 0.0 turning into -0.0 changes it.
    auto feed = [&hash](const void* data, std::size_t bytes)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i)
            hash = (hash ^ p[i]) * 1099511628211ull;
    };
    feed(kCabinetImpulseBase, sizeof kCabinetImpulseBase);
    feed(kCabinetImpulseHigh, sizeof kCabinetImpulseHigh);
    EXPECT_EQ(hash, 0x5ed6a243363376f0ull) << std::hex << hash;
}

} // namespace
} // namespace Vantrel::dsp::test
