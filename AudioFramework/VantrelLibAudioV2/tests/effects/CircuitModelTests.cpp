/*
 * Drives velmoraTone, velmoraPowerAmp and velmoraPreamp with sines, constants and noise, and holds
 * the output against closed-form responses, level bounds and modulation rates. A test sets up a
 * fresh object through SetSampleRate and direct writes to mParams.values, then calls Process in
 * blocks. Settling time is left out before a steady level is measured, since fades and filter
 * transients would otherwise count as gain errors. Frequency checks evaluate the analog formula at
 * the bilinear-warped frequency, so the digital filters must agree closely even near the top of
 * the band. The preamp tests also read its coefficients, oscillator and panning sets through
 * getters.
 */
#include "TestSignals.h"

#include "AudioFramework/dsp/velmoraPowerAmp.h"
#include "AudioFramework/dsp/velmoraPreamp.h"
#include "AudioFramework/dsp/velmoraTone.h"
#include "basictools/dsp/ScopedDenormalFlush.h"
#include "dsp/CircuitMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

namespace Vantrel::dsp::test
{
namespace
{
using cd = std::complex<double>;

// Knob position whose taper gives `value` (tapers rise monotonically).
float Invert(const std::function<float(float)>& taper, float value)
{
    // Bisection keeps the wanted knob position between lo and hi, and 60 halvings go beyond float
    // resolution. A value outside the taper's range does not fail but ends at 0 or 1.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 60; ++i)
    {
        const float mid = 0.5f * (lo + hi);
        (taper(mid) < value ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
}

// Runs x through the module in whole blocks, with state carried from one to the next. A remainder
// shorter than kBlock is not processed and stays 0 in the result. The const_cast is there because
// Process takes non-const input pointers.
std::vector<float> RenderMono(velmoraTone& tone, const std::vector<float>& x, float fs)
{
    std::vector<float> y(x.size());
    for (std::size_t pos = 0; pos + kBlock <= x.size(); pos += kBlock)
    {
        float* in[1] = {const_cast<float*>(x.data() + pos)};
        float* out[1] = {y.data() + pos};
        tone.Process(in, out, Info(fs));
    }
    return y;
}

// The shape is the value that Shape() should report, not a knob position; the test works out the
// knob from it.
struct ToneCase
{
    velmoraTone::Variant variant;
    double shape;
};

TEST(ToneCircuit, MatchesItsTransferFunctionAfterTheFadeIn)
{
    ScopedDenormalFlush flush;
    const ToneCase cases[] = {{velmoraTone::Variant::Bass, 1e-4}, {velmoraTone::Variant::Bass, 0.5},
                              {velmoraTone::Variant::Bass, 1.0},  {velmoraTone::Variant::Tone, 1e-4},
                              {velmoraTone::Variant::Tone, 0.5},  {velmoraTone::Variant::Tone, 1.0}};
    for (float fs : {44100.0f, 96000.0f})
        for (const ToneCase& c : cases)
        {
            // The knob is found by undoing the formula. Shape 1e-4 needs knob 1, where 1 - taper
            // is 0 and the floor applies; shape 1 needs knob 0; shape 0.5 needs the knob whose
            // taper gives 0.5. The == tests are exact because the table holds the same literals.
            const bool bass = c.variant == velmoraTone::Variant::Bass;
            // E* = max(1e-4, 1 - taper(second)).
            const float second =
                c.shape == 1e-4  ? 1.0f
                : c.shape == 1.0 ? 0.0f
                                 : Invert(bass ? ReverseTaper : LogTaper, static_cast<float>(1.0 - c.shape));
            for (double f : {100.0, 1000.0, 8000.0})
            {
                velmoraTone tone(c.variant);
                tone.SetSampleRate(fs);
                tone.mParams.values[0] = 1.0f;
                tone.mParams.values[1] = second;
                // The integer division rounds 0.2 s down to whole blocks, which still lies past
                // the 0.1 s fade-in. The second that follows holds a whole number of cycles,
                // because the test frequencies are whole hertz.
                const std::size_t settle = static_cast<std::size_t>(0.2 * fs) / kBlock * kBlock;
                const std::vector<float> x = Sine(f, fs, settle + static_cast<std::size_t>(fs), 0.5);
                const std::vector<float> y = RenderMono(tone, x, fs);
                // Both are read after rendering, and E is asserted first, since a reference curve
                // built from a wrong shape would make the gain check below meaningless. For shape
                // 0.5 the tolerance is 6e-4.
                const double E = tone.Shape();
                const double G = tone.Gain();
                ASSERT_NEAR(E, c.shape, 1e-4 + 1e-3 * c.shape);
                // The bilinear transform maps f to this warped point on the imaginary axis. For
                // 8000 Hz at 44100 Hz it is about 56,500 rad/s instead of the plain 50,265, so
                // using 2 pi f here would fail near the top of the band.
                const cd s(0.0, 2.0 * fs * std::tan(kPi * f / fs));
                // At E = 1 the s term in the tone numerator vanishes and leaves 10000 / (15000 +
                // 25 s), a low-pass with its corner at 600 rad/s. With E near 0 both s terms
                // nearly vanish and the response is flat.
                const cd h = bass ? G * (10000.0 + 23.5 * E * s) / (12500.0 + 50000.0 * E + 29.375 * E * s)
                                  : G * (10000.0 + 100.0 * E * (1.0 - E) * s) /
                                        (15000.0 + E * (150.0 - 125.0 * E) * s);
                const double got =
                    ToneAmplitude(y, f, fs, settle, settle + static_cast<std::size_t>(fs)) / 0.5;
                EXPECT_NEAR(got, std::abs(h), 1e-3 * std::abs(h))
                    << (bass ? "bass" : "tone") << " E " << c.shape << " f " << f << " fs " << fs;
            }
        }
}

TEST(ToneCircuit, FadesInOverPointOneSecondAfterARateChange)
{
    for (float fs : {44100.0f, 192000.0f})
    {
        velmoraTone tone(velmoraTone::Variant::Tone);
        tone.mParams.values[0] = 1.0f;
        tone.mParams.values[1] = 1.0f;
        tone.SetSampleRate(fs);
        const std::size_t n = static_cast<std::size_t>(0.2 * fs) / kBlock * kBlock;
        const std::vector<float> x(n, 0.25f);
        const std::vector<float> y = RenderMono(tone, x, fs);
        // The bound is the input level times two glide steps, which leaves room for one step but
        // not for a jump to full level.
        EXPECT_LT(std::fabs(y[0]), 0.25f * 2.0f * tone.SlewStep()) << "starts from silence, one glide step";
        // At 44100 Hz this is sample 4410 plus two blocks of slack, and the halfway probe is
        // sample 2205. A linear rise would stand near 0.5 of the end level there, well under the
        // 0.8 limit.
        const std::size_t full = static_cast<std::size_t>(0.1 * fs) + 2 * kBlock;
        const std::size_t half = static_cast<std::size_t>(0.05 * fs);
        // Knob 1 puts E at its floor, so the response is 10000 / 15000 and an input of 0.25
        // settles at about 0.1667.
        EXPECT_NEAR(y[n - 1], 0.25f * 2.0f / 3.0f, 1e-3f) << "flat 2/3 at tone 1";
        EXPECT_NEAR(y[full], y[n - 1], 1e-4f) << "full level after 0.1 s";
        EXPECT_LT(std::fabs(y[half]), 0.8f * std::fabs(y[n - 1])) << "still rising at 0.05 s";
    }
}

TEST(PowerAmp, HighPassAndBoundedSaturation)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        for (double f : {5.0, 10.0, 100.0})
        {
            velmoraPowerAmp amp;
            amp.SetSampleRate(fs);
            // The pole at 31.4 rad/s has a time constant of about 0.03 s, so its transient is long
            // gone after 2 s.
            const std::size_t settle = static_cast<std::size_t>(2.0 * fs) / kBlock * kBlock;
            const std::size_t n = settle + static_cast<std::size_t>(2.0 * fs);
            // The tiny amplitude keeps the saturation in its linear part, so only the high-pass
            // shapes the result.
            const std::vector<float> x = Sine(f, fs, n, 1e-4);
            std::vector<float> l(n), r(n);
            for (std::size_t pos = 0; pos + kBlock <= n; pos += kBlock)
            {
                float* in[2] = {const_cast<float*>(x.data() + pos), const_cast<float*>(x.data() + pos)};
                float* out[2] = {l.data() + pos, r.data() + pos};
                amp.Process(in, out, Info(fs));
            }
            const cd s(0.0, fs * std::tan(kPi * f / fs)); // bilinear with K = fs
            // With K = fs, s is close to pi f at low frequencies, so the -3 dB point is 10 Hz. The
            // expected gains are about 0.447 at 5 Hz, 0.707 at 10 Hz and 0.995 at 100 Hz.
            const double expected = std::abs(s / (s + 31.415928));
            // Measuring stops at the last whole block, because the samples after it were never
            // rendered and are still 0.
            const std::size_t end = settle + static_cast<std::size_t>(2.0 * fs) / kBlock * kBlock;
            EXPECT_NEAR(ToneAmplitude(l, f, fs, settle, end) / 1e-4, expected, 2e-3) << f;
            EXPECT_EQ(l, r);
        }
        velmoraPowerAmp amp;
        amp.SetSampleRate(fs);
        // Noise this loud pushes the stage deep into saturation. The loop below tests only pos, so
        // 8192 has to be a multiple of kBlock or the last block would run past the vectors.
        const std::vector<float> loud = Noise(8192, 3u, 100.0f);
        std::vector<float> l(8192), r(8192);
        for (std::size_t pos = 0; pos < loud.size(); pos += kBlock)
        {
            float* in[2] = {const_cast<float*>(loud.data() + pos), const_cast<float*>(loud.data() + pos)};
            float* out[2] = {l.data() + pos, r.data() + pos};
            amp.Process(in, out, Info(fs));
        }
        // The two limits work together: the peak must not pass 1/7, about 0.1429, yet must exceed
        // 0.13, so an output that is merely quiet fails too.
        EXPECT_LE(MaxAbs(l), 1.0 / 7.0);
        EXPECT_GT(MaxAbs(l), 0.13);
    }
}

TEST(Preamp, InputBandPassMatchesItsPrototype)
{
    for (float fs : {22050.0f, 44100.0f, 96000.0f, 192000.0f})
    {
        velmoraPreamp pre;
        pre.SetSampleRate(fs);
        // Half the corner's phase advance per sample, put through tan, is the warped corner.
        // Dividing by it below makes q = j at the corner whatever the rate, so one prototype
        // serves all rates.
        const double u = std::tan(37878.79 / (2.0 * fs));
        for (double f : {200.0, 980.0, 5000.0})
        {
            // z stands for one sample of delay, e^(-jw), which is why B1 multiplies z and B2
            // multiplies z squared.
            const cd z = std::polar(1.0, -2.0 * kPi * f / fs);
            const cd h = static_cast<double>(pre.BandPassGain()) * (1.0 - z * z) /
                         (1.0 + static_cast<double>(pre.BandPassB1()) * z +
                          static_cast<double>(pre.BandPassB2()) * z * z);
            // Prototype 0.022 q / (0.001 q^2 + 0.0010264 q + 2.64e-5), q = S / u.
            const cd q(0.0, std::tan(kPi * f / fs) / u);
            // The gain peaks where the real terms cancel, at |q| of about 0.162, with 0.022 /
            // 0.0010264, about 21.4. At 192 kHz that is close to the 980 Hz probe; the other two
            // probes test the slopes.
            const cd proto = 0.022 * q / (0.001 * q * q + 0.0010264 * q + 2.64e-5);
            EXPECT_NEAR(std::abs(h), std::abs(proto), 2e-4 * std::abs(proto)) << fs << " " << f;
        }
    }
    // Below about 12 kHz the corner lies above Nyquist; the filter stays stable.
    velmoraPreamp low;
    // Here 37878.79 / (2 * 11025) is about 1.72, beyond pi / 2, where tan turns negative. B2 is
    // the product of the two poles, so a stable filter needs its magnitude below 1.
    low.SetSampleRate(11025.0f);
    EXPECT_LT(std::fabs(low.BandPassB2()), 1.0f);
}

// Cycles per second of a slowly varying series, from its upward crossings
// of a band around its mean (the hysteresis ignores ripple).
double CrossingRate(const std::vector<double>& v, double rate)
{
    // The series must not be empty. For values from 0 to 4, a crossing counts above 3 and the next
    // one only after a fall below 1. A constant series never crosses and gives 0.
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    const double mid = 0.5 * (*mn + *mx);
    const double band = 0.25 * (*mx - *mn);
    bool low = v.front() < mid;
    int first = -1, last = -1, count = 0;
    for (std::size_t i = 1; i < v.size(); ++i)
    {
        if (low && v[i] > mid + band)
        {
            low = false;
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++count;
        }
        else if (!low && v[i] < mid - band)
            low = true;
    }
    // N crossings enclose N - 1 cycles. Crossings at 100, 200 and 300 with 1500 values per second
    // give 2 * 1500 / 200 = 15 Hz; fewer than two give 0.
    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

TEST(Preamp, VibratoModulatesTheChannelBalanceAtTheOscillatorRate)
{
    ScopedDenormalFlush flush;
    const float fs = 48000.0f;
    double rates[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k)
    {
        velmoraPreamp pre;
        pre.SetSampleRate(fs);
        float* v = pre.mParams.values;
        v[velmoraPreamp::kVibratoOn] = 1.0f;
        v[velmoraPreamp::kVibratoSpeed] = static_cast<float>(k);
        v[velmoraPreamp::kVibratoIntensity] = 1.0f;
        v[velmoraPreamp::kVolume] = 1.0f;
        v[velmoraPreamp::kBass] = 0.5f;
        v[velmoraPreamp::kTreble] = 0.5f;
        // The slowest setting runs at a fraction of a hertz.
        const std::size_t n = static_cast<std::size_t>((k == 0 ? 24.0 : 4.0) * fs) / kBlock * kBlock;
        const std::vector<float> x = Sine(1500.0, fs, n, 0.5);
        std::vector<double> balance, osc;
        float l[kBlock], r[kBlock];
        for (std::size_t pos = 0; pos < n; pos += kBlock)
        {
            float* in[1] = {const_cast<float*>(x.data() + pos)};
            float* out[2] = {l, r};
            pre.Process(in, out, Info(fs));
            double el = 0.0, er = 0.0;
            for (int i = 0; i < kBlock; ++i)
            {
                el += static_cast<double>(l[i]) * l[i];
                er += static_cast<double>(r[i]) * r[i];
            }
            ASSERT_TRUE(std::isfinite(el) && std::isfinite(er));
            // The first second still goes through the preamp and the finite check, but its
            // start-up transient stays out of both series.
            if (pos >= static_cast<std::size_t>(fs))
            {
                // An energy ratio needs the factor 10, so twice the energy on the left reads as
                // about 3 dB. The small constant keeps the logarithm finite, and two silent
                // channels give 0 dB.
                balance.push_back(10.0 * std::log10((el + 1e-30) / (er + 1e-30)));
                osc.push_back(pre.VibratoOscillator());
            }
        }
        // Each block adds one value to each series, so their sample rate is the block rate.
        const double blockRate = fs / kBlock;
        const auto [mn, mx] = std::minmax_element(balance.begin(), balance.end());
        EXPECT_GT(*mx - *mn, 1.0) << "speed " << k << ": the balance moves by more than 1 dB";
        const double oscRate = CrossingRate(osc, blockRate);
        const double balanceRate = CrossingRate(balance, blockRate);
        EXPECT_GT(oscRate, 0.05) << "speed " << k;
        EXPECT_LT(oscRate, 40.0) << "speed " << k;
        // The balance has to swing once per oscillator cycle; a panning law that moved twice per
        // cycle would show double the rate and fail.
        EXPECT_NEAR(balanceRate, oscRate, 0.1 * oscRate) << "speed " << k;
        RecordProperty("vibrato_hz_speed_" + std::to_string(k), std::to_string(oscRate));
        rates[k] = oscRate;
    }
    EXPECT_GT(std::fabs(rates[1] - rates[0]), 0.1 * rates[0]) << "speed changes the rate";
}

TEST(Preamp, VibratoSwitchAndPanningSets)
{
    const float fs = 44100.0f;
    velmoraPreamp pre;
    pre.SetSampleRate(fs);
    float in[kBlock] = {}, l[kBlock], r[kBlock];
    float* ins[1] = {in};
    float* outs[2] = {l, r};
    pre.mParams.values[velmoraPreamp::kVibratoOn] = 0.0f;
    pre.Process(ins, outs, Info(fs));
    EXPECT_FALSE(pre.VibratoOn());
    EXPECT_TRUE(std::equal(pre.ActivePanSet(), pre.ActivePanSet() + 10, pre.VibratoOffPanSet()));

    // 0.5 counts as on, from the next 32-sample boundary.
    pre.mParams.values[velmoraPreamp::kVibratoOn] = 0.5f;
    // Writing the parameter changes nothing by itself; the switch is taken over inside Process.
    EXPECT_FALSE(pre.VibratoOn());
    pre.Process(ins, outs, Info(fs));
    EXPECT_TRUE(pre.VibratoOn());

    // Zero intensity: the on-set's intensity-0 affine values, not the off-set.
    pre.mParams.values[velmoraPreamp::kVibratoIntensity] = 0.0f;
    pre.Process(ins, outs, Info(fs));
    const float* P = pre.ActivePanSet();
    // The affine form is a constant plus a slope times the rate: at 44100 Hz, 1 + 0.035054773 *
    // 44100 is about 1546.9.
    EXPECT_FLOAT_EQ(P[0], 1.0f + 0.035054773f * fs);
    EXPECT_FLOAT_EQ(P[6], -0.0771205f * fs);
    EXPECT_FLOAT_EQ(P[8], -5.723787e-6f * fs);
    EXPECT_NE(P[0], pre.VibratoOffPanSet()[0]);

    // Resistance falls as the argument rises, from 5e7 at 7.4e-9 to under 1e5 at 1e-3.
    EXPECT_EQ(velmoraPreamp::LdrResistance(7.4e-9f), 5e7f);
    EXPECT_LT(velmoraPreamp::LdrResistance(1e-3f), 1e5f);
    // Matching is case-sensitive: the lower-case name and the exact one give different results,
    // although both calls pass a null source.
    EXPECT_EQ(pre.BindParameter("treble", 5, nullptr), 0);
    EXPECT_EQ(pre.BindParameter("Treble", 5, nullptr), 3);
}

} // namespace
} // namespace Vantrel::dsp::test
