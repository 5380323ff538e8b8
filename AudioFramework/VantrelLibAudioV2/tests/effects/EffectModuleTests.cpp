/*
 * Renders test signals through an overdrive, a dual phaser, a compressor, a flanger and an analog
 * delay and compares the results with formulas, with measured tones or with a second rendering.
 * Where a module has a faster path, such as a stereo pair, vector lanes or a loop over control
 * periods, its output must equal that of the simple path bit for bit. Controls reach a module
 * either by writing mParams.values or by binding cells, whose addresses the module reads again as
 * it processes, so the cells must outlive it and may change between blocks. Many checks first let
 * the glides settle, and equality checks are often joined by a minimum level so that two silent
 * outputs cannot pass.
 */
#include "ModuleRuns.h"
#include "TestSignals.h"

#include "AudioFramework/dsp/AnalogDelay.h"
#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/InterpolatedDelayLine.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/TS808.h"
#include "basictools/dsp/ScopedDenormalFlush.h"
#include "dsp/CircuitMath.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

namespace Vantrel::dsp::test
{
namespace
{
using cd = std::complex<double>;

// ---- Overdrive ------------------------------------------------------------

std::vector<float> Overdrive(float drive, float level, const std::vector<float>& x, float fs)
{
    // Each call starts from a new module, so two renderings differ only through the arguments. The
    // parameters are written straight into mParams.values with nothing bound; the middle one is
    // fixed at 0.5.
    TS808 od;
    od.SetSampleRate(fs);
    od.mParams.values[0] = drive;
    od.mParams.values[1] = 0.5f;
    od.mParams.values[2] = level;
    std::vector<float> y, unused;
    RunModule(od, x, x, y, unused, fs);
    return y;
}

TEST(Overdrive, LevelScalesTheOutputAndZeroIsSilence)
{
    const float fs = 48000.0f;
    const std::size_t settle = Blocks(0.2, fs);
    const std::vector<float> x = Sine(440.0, fs, settle + Blocks(0.5, fs), 0.01);
    const std::vector<float> full = Overdrive(0.2f, 1.0f, x, fs);
    const std::vector<float> half = Overdrive(0.2f, 0.5f, x, fs);
    const std::vector<float> none = Overdrive(0.2f, 0.0f, x, fs);
    // This covers the first samples too, not just the settled part, so a level of 0 must be silent
    // from the start.
    EXPECT_EQ(MaxAbs(none), 0.0);
    // The tolerance is relative, with a floor of 1e-9 for samples near a zero crossing, where a
    // purely relative bound would shrink to nothing.
    for (std::size_t i = settle; i < x.size(); ++i)
        ASSERT_NEAR(full[i], 2.0f * half[i], 1e-6f * std::fabs(full[i]) + 1e-9f);
    TS808 od;
    od.SetSampleRate(fs);
    od.mParams.values[2] = 1.0f;
    std::vector<float> y, unused;
    RunModule(od, x, x, y, unused, fs);
    EXPECT_EQ(od.OutputGain(), TS808::kLevelScale);
    // The literal pins the constant itself; the line above would still pass if kLevelScale were
    // changed.
    EXPECT_EQ(od.OutputGain(), 0.9783966f);
}

// The chain runs its two overdrives as a pair; the pair must sound exactly like
// two overdrives run one by one, with the knobs moving, with inputs loud enough
// for every range of the diodes' curve, so faint that the states hover about
// their flush threshold, and when its halves are set apart.
TEST(Overdrive, PairSoundsExactlyLikeTwoSingleOverdrives)
{
    const float fs = 48000.0f;
    // Each row scales the two channels separately. Gains of 1 and 40 cover normal and very loud
    // input, those around 1e-24 keep the states tiny, and the last row puts a faint channel beside
    // a normal one, so one lane flushes while the other does not.
    const struct
    {
        bool sameControls;
        float gain[2];
        float floor; // the least output peak expected
    } rows[] = {
        {true, {1.0f, 40.0f}, 0.05f},
        {false, {1.0f, 40.0f}, 0.05f},
        {true, {2e-24f, 5e-25f}, 1e-27f},
        {false, {3e-25f, 1.0f}, 1e-28f},
    };
    for (const auto& row : rows)
    {
        const bool sameControls = row.sameControls;
        TS808 single[2], pair[2];
        for (TS808* od : {&single[0], &single[1], &pair[0], &pair[1]})
            od->SetSampleRate(fs);
        std::vector<float> x[2] = {Noise(Blocks(2.0, fs), 61u, 0.9f), Noise(Blocks(2.0, fs), 62u, 0.9f)};
        for (int c = 0; c < 2; ++c)
            for (float& v : x[c])
                v *= row.gain[c];
        std::vector<float> want[2], got[2];
        const ModuleProcessInfo info{120.0f, fs, kBlock, 0};
        for (std::size_t b = 0; b + kBlock <= x[0].size(); b += kBlock)
        {
            // All knobs jump after one second. With own controls the second channel's drive is
            // lower by 0.2, so it goes from 0.1 to 0.8 while the first goes from 0.3 to 1.0, and
            // the pair can no longer share one set of control values.
            const bool late = b >= Blocks(1.0, fs);
            for (int c = 0; c < 2; ++c)
                for (TS808* od : {&single[c], &pair[c]})
                {
                    od->mParams.values[0] = (late ? 1.0f : 0.3f) - (sameControls || c == 0 ? 0.0f : 0.2f);
                    od->mParams.values[1] = late ? 0.2f : 0.7f;
                    od->mParams.values[2] = late ? 0.9f : 0.5f;
                }
            float inputs[2][kBlock], singleOut[2][kBlock], pairOut[2][kBlock];
            for (int c = 0; c < 2; ++c)
            {
                // The block is copied once and both the single modules and the pair read that
                // copy, so Process must not write to its input.
                std::copy_n(x[c].begin() + static_cast<std::ptrdiff_t>(b), kBlock, inputs[c]);
                float* in[1] = {inputs[c]};
                float* out[1] = {singleOut[c]};
                single[c].Process(in, 1, out, 1, info);
            }
            float* in[2] = {inputs[0], inputs[1]};
            float* out[2] = {pairOut[0], pairOut[1]};
            TS808::ProcessPair(pair[0], pair[1], in, out, info);
            for (int c = 0; c < 2; ++c)
            {
                want[c].insert(want[c].end(), singleOut[c], singleOut[c] + kBlock);
                got[c].insert(got[c].end(), pairOut[c], pairOut[c] + kBlock);
            }
        }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(got[c], want[c])
                << "channel " << c << (sameControls ? ", same controls" : ", own controls") << ", input gain "
                << row.gain[c];
            // Equal outputs prove little if both are silent, so the reference must also exceed the
            // row's floor.
            EXPECT_GT(MaxAbs(want[c]), row.floor) << row.gain[c];
        }
    }
}

TEST(Overdrive, OddSymmetryAndHarmonicsRisingWithDrive)
{
    const float fs = 44100.0f;
    std::vector<float> x = Noise(Blocks(0.3, fs), 17u, 0.8f);
    std::vector<float> neg(x.size());
    std::transform(x.begin(), x.end(), neg.begin(), [](float v) { return -v; });
    const std::vector<float> a = Overdrive(0.8f, 0.7f, x, fs);
    const std::vector<float> b = Overdrive(0.8f, 0.7f, neg, fs);
    // Exact negation holds only if every step of the circuit treats both signs alike, with no
    // offset and no rounding that depends on the sign.
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(a[i], -b[i]) << i;

    // The third harmonic of a 1 kHz sine grows with the drive.
    const std::size_t settle = Blocks(0.25, fs), n = 44100;
    const std::vector<float> s = Sine(1000.0, fs, settle + n, 0.02);
    double previous = 0.0;
    for (float drive : {0.0f, 0.5f, 1.0f})
    {
        const std::vector<float> y = Overdrive(drive, 1.0f, s, fs);
        const std::vector<double> mag = Spectrum(y, settle, n);
        const double ratio = mag[3000] / mag[1000];
        // Each drive setting must raise the ratio by more than half of the previous one. On the
        // first pass previous is 0, so any third harmonic at all is enough.
        EXPECT_GT(ratio, previous * 1.5) << drive;
        previous = ratio;
    }
}

// ---- Dual phaser -----------------------------------------------------------

TEST(DualPhaser, DepthZeroResponseMatchesTheAllPassChain)
{
    for (float fs : {44100.0f, 96000.0f})
    {
        // With depth 0 both sweeps sit at 520 Hz; feedback 0.
        const double x = -2.0 * kPi * 520.0 / fs;
        // P is the series of exp(x) up to the cubic term, not exp itself. At 44100, x is -0.0741
        // and P is 0.9286.
        const double P = 1.0 + x + x * x / 2.0 + x * x * x / 6.0;
        // For a mix of 0.5 the direct share is D = 0.75 and the phased share W = 0.75 x 1.5 =
        // 1.125, so the two do not add up to 1.
        const double w = 0.5, D = 1.0 - w * w, W = (2.0 * w - w * w) * (1.0 + 2.0 * w - 2.0 * w * w);
        // An all-pass has magnitude 1 at all frequencies, so five equal ones in series only turn
        // the phase. The sum therefore moves between |0.75 - 1.125| = 0.375 in a dip and 1.875
        // where both shares are in phase.
        auto expected = [&](double f)
        {
            const cd z1 = std::polar(1.0, -2.0 * kPi * f / fs);
            const cd ap = (P - z1) / (1.0 - P * z1);
            return std::abs(D + W * std::pow(ap, 5));
        };
        // The deepest dip of the formula, found on a fine grid.
        double notch = 100.0;
        for (double f = 100.0; f < 5000.0; f += 1.0)
            if (expected(f) < expected(notch))
                notch = f;
        for (double f : {200.0, notch, 3000.0})
        {
            AnalogDualPhaser ph;
            ph.Init(0);
            ph.SetSampleRate(fs);
            // Zeroed cells mean no depth and no feedback; only the mix is raised. The module keeps
            // the addresses, so the array has to live as long as the phaser.
            float cells[AnalogDualPhaser::kParamCount] = {};
            cells[AnalogDualPhaser::kDryWet] = 0.5f;
            for (int k = 0; k < AnalogDualPhaser::kParamCount; ++k)
                ph.BindParameter(AnalogDualPhaser::kParamNames[k], &cells[k], 39 + k);
            const std::size_t settle = Blocks(0.3, fs);
            const std::size_t n = static_cast<std::size_t>(fs); // 1 s: whole periods of integer hertz
            const std::vector<float> s = Sine(f, fs, settle + n, 0.5);
            std::vector<float> l, r;
            RunModule(ph, s, s, l, r, fs);
            // Dividing by the input amplitude of 0.5 turns the measured tone into a gain that can
            // be compared with the formula.
            const double got = ToneAmplitude(l, f, fs, settle, settle + n) / 0.5;
            EXPECT_NEAR(got, expected(f), 2e-3) << "fs " << fs << " f " << f;
            EXPECT_NEAR(ToneAmplitude(r, f, fs, settle, settle + n) / 0.5, expected(f), 2e-3);
        }
    }
}

// In the parallel mode each channel has its own phaser; with both set alike
// and no stereo offset, swapping the inputs swaps the outputs bit for bit,
// with a sweep and feedback running.
TEST(DualPhaser, ParallelChannelsAreIndependentAndAlike)
{
    const float fs = 48000.0f;
    // Every run uses a new phaser, so the sweeps start from the same point and the outputs of
    // separate runs can be compared bit by bit. The stereo and mode cells stay at 0.
    auto run = [&](const std::vector<float>& a, const std::vector<float>& b, std::vector<float>& l,
                   std::vector<float>& r)
    {
        AnalogDualPhaser ph;
        ph.Init(0);
        ph.SetSampleRate(fs);
        float cells[AnalogDualPhaser::kParamCount] = {};
        cells[AnalogDualPhaser::kDepth1] = cells[AnalogDualPhaser::kDepth2] = 0.7f;
        cells[AnalogDualPhaser::kRate1] = cells[AnalogDualPhaser::kRate2] = 0.6f;
        cells[AnalogDualPhaser::kFeedback1] = cells[AnalogDualPhaser::kFeedback2] = 0.8f;
        cells[AnalogDualPhaser::kDryWet] = 0.7f;
        for (int k = 0; k < AnalogDualPhaser::kParamCount; ++k)
            ph.BindParameter(AnalogDualPhaser::kParamNames[k], &cells[k], 39 + k);
        RunModule(ph, a, b, l, r, fs);
    };
    const std::size_t n = Blocks(0.5, fs);
    const std::vector<float> a = Sine(330.0, fs, n, 0.8);
    std::vector<float> b = Sine(1870.0, fs, n, 0.3);
    b[n / 2] = 4.0f; // a click in one channel only
    std::vector<float> l1, r1, l2, r2, l3, r3;
    run(a, b, l1, r1);
    run(b, a, l2, r2);
    EXPECT_EQ(l1, r2);
    EXPECT_EQ(r1, l2);
    // The left input is the same as in the first run while the right one is now silent. An
    // identical left output shows that neither the click nor the second sine leaks across.
    run(a, std::vector<float>(n, 0.0f), l3, r3);
    EXPECT_EQ(l1, l3) << "the right channel does not reach the left";
    EXPECT_GT(*std::max_element(r1.begin(), r1.end()), 0.1f);
}

// The parallel mode's vector loop does what the one-phaser-at-a-time loop
// does, bit for bit: with sine and noise sweeps, a stereo offset, full
// feedback, loud input and the knobs turned halfway through; with input so
// quiet that the sections' terms cross the flush threshold, a negative
// feedback gain on flushed states, and silence.
TEST(DualPhaser, ParallelLanesMatchTheSingleLaneLoop)
{
    const float fs = 44100.0f;
    // Gains of 1e-15 and 1e-16 bring the states down to where they are flushed, and level shrinks
    // with them. The silent row has a level of -1 because a peak of 0 must still be greater than
    // it.
    const struct
    {
        const char* label;
        float type1, type2, stereo, feedback1, feedback2, gain;
        double level; // least peak of each output (below 0 for silence)
    } rows[] = {
        {"sine sweeps", 0.0f, 0.0f, 0.0f, 0.8f, 0.3f, 0.8f, 0.1},
        {"noise sweeps", 1.0f, 1.0f, 0.6f, 0.5f, 0.9f, 0.8f, 0.1},
        {"mixed, stereo offset", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.8f, 0.1},
        {"full feedback, loud", 1.0f, 0.0f, 0.4f, 1.0f, 1.0f, 30.0f, 0.1},
        {"at the flush threshold", 0.0f, 1.0f, 0.5f, 0.9f, 0.7f, 1e-15f, 1e-17},
        {"negative feedback on flushed states", 1.0f, 0.0f, 0.2f, -0.5f, -1.0f, 1e-16f, 1e-18},
        {"silence", 0.0f, 1.0f, 0.3f, 0.8f, 0.8f, 0.0f, -1.0},
    };
    const std::size_t n = Blocks(0.4, fs);
    const std::vector<float> left = Noise(n, 7u, 1.0f);
    const std::vector<float> right = Sine(913.0, fs, n, 0.9);
    for (const auto& row : rows)
    {
        std::vector<float> out[2][2];
        for (int single = 0; single < 2; ++single)
        {
            AnalogDualPhaser ph;
            ph.Init(0);
            ph.SetSampleRate(fs);
            // Run 0 uses the vector loop and run 1 the single-lane loop; everything else in the
            // two runs is the same.
            ph.UseSingleLaneLoop(single == 1);
            float cells[AnalogDualPhaser::kParamCount] = {};
            cells[AnalogDualPhaser::kRate1] = 0.7f;
            cells[AnalogDualPhaser::kRate2] = 0.4f;
            cells[AnalogDualPhaser::kDepth1] = 0.9f;
            cells[AnalogDualPhaser::kDepth2] = 0.5f;
            cells[AnalogDualPhaser::kType1] = row.type1;
            cells[AnalogDualPhaser::kType2] = row.type2;
            cells[AnalogDualPhaser::kStereo] = row.stereo;
            cells[AnalogDualPhaser::kFeedback1] = row.feedback1;
            cells[AnalogDualPhaser::kFeedback2] = row.feedback2;
            cells[AnalogDualPhaser::kDryWet] = 0.8f;
            for (int k = 0; k < AnalogDualPhaser::kParamCount; ++k)
                ph.BindParameter(AnalogDualPhaser::kParamNames[k], &cells[k], 39 + k);
            out[single][0].assign(n, 0.0f);
            out[single][1].assign(n, 0.0f);
            std::vector<float> inL(left), inR(right);
            for (std::size_t i = 0; i < n; ++i)
            {
                inL[i] *= row.gain;
                inR[i] *= row.gain;
            }
            for (std::size_t pos = 0; pos < n; pos += kBlock)
            {
                // The integer division rounds n / 2 down to the start of a block, so the knobs are
                // turned once, at the same block in both runs. Feedback becomes 1 minus the row's
                // value: 0.8 turns into 0.2, and -0.5 into 1.5.
                if (pos == n / 2 / kBlock * kBlock)
                {
                    cells[AnalogDualPhaser::kFeedback1] = 1.0f - row.feedback1;
                    cells[AnalogDualPhaser::kDepth2] = 1.0f;
                    cells[AnalogDualPhaser::kDryWet] = 0.3f;
                }
                float* in[2] = {inL.data() + pos, inR.data() + pos};
                float* outs[2] = {out[single][0].data() + pos, out[single][1].data() + pos};
                ph.Process(in, 2, outs, 2, Info(fs));
            }
        }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(out[0][c], out[1][c]) << row.label << ", channel " << c;
            EXPECT_GT(MaxAbs(out[0][c]), row.level) << row.label << ", channel " << c;
        }
    }
}

TEST(DualPhaser, SweepStaysInItsRangeAndSyncedRatesFollowTheTempo)
{
    const float fs = 48000.0f;
    AnalogDualPhaser ph;
    ph.Init(0);
    ph.SetSampleRate(fs);
    float cells[AnalogDualPhaser::kParamCount] = {};
    cells[AnalogDualPhaser::kDepth1] = cells[AnalogDualPhaser::kDepth2] = 1.0f;
    cells[AnalogDualPhaser::kType1] = 1.0f; // noise
    cells[AnalogDualPhaser::kRate1] = cells[AnalogDualPhaser::kRate2] = 1.0f;
    cells[AnalogDualPhaser::kStereo] = 1.0f;
    cells[AnalogDualPhaser::kDryWet] = 1.0f;
    for (int k = 0; k < AnalogDualPhaser::kParamCount; ++k)
        ph.BindParameter(AnalogDualPhaser::kParamNames[k], &cells[k], 39 + k);
    float lo = 1e9f, hi = 0.0f;
    // The input is silent: the sweep has to run on its own, whether or not there is a signal.
    float in[kBlock] = {}, l[kBlock], r[kBlock];
    float* ins[2] = {in, in};
    float* outs[2] = {l, r};
    for (int b = 0; b < 20000; ++b)
    {
        ph.Process(ins, 2, outs, 2, Info(fs));
        for (int k = 0; k < 2; ++k)
        {
            lo = std::min(lo, ph.SweepFrequency(k));
            hi = std::max(hi, ph.SweepFrequency(k));
        }
    }
    EXPECT_GE(lo, 10.0f);
    EXPECT_LE(hi, 16000.0f);
    EXPECT_EQ(lo, 10.0f) << "the deep sweep reaches the lower bound";
    EXPECT_EQ(hi, 16000.0f) << "and the upper one";

    // Tempo 120: first bin one cycle per 15 beats, last bin 2 cycles per beat.
    EXPECT_NEAR(AnalogDualPhaser::DivisionRate(AnalogDualPhaser::DivisionOf(0.0f), 120.0f), 0.13333f, 1e-4f);
    // A division below 0 counts beats per cycle, one above 0 counts cycles per beat. At tempo 120
    // there are two beats a second, so -15 gives 2 / 15 = 0.1333 Hz and 2 gives 2 x 2 = 4 Hz.
    EXPECT_NEAR(AnalogDualPhaser::DivisionRate(AnalogDualPhaser::DivisionOf(0.99f), 120.0f), 4.0f, 1e-6f);
    // 0.9375 is 15/16 and already belongs to the last bin, while 0.93 lies just below that edge.
    // NaN must end up in the first bin instead of producing an invalid index.
    EXPECT_EQ(AnalogDualPhaser::DivisionOf(0.9375f), 2.0f);
    EXPECT_EQ(AnalogDualPhaser::DivisionOf(0.93f), 1.0f);
    EXPECT_EQ(AnalogDualPhaser::DivisionOf(std::numeric_limits<float>::quiet_NaN()), -15.0f);
    EXPECT_EQ(AnalogDualPhaser::FreeRateOf(0.0f), 0.001f);
}

TEST(DualPhaser, DryWetEndsAndParallelMode)
{
    const float fs = 44100.0f;
    for (float mix : {0.0f, 1.0f})
    {
        AnalogDualPhaser ph;
        ph.Init(0);
        ph.SetSampleRate(fs);
        float cells[AnalogDualPhaser::kParamCount] = {};
        cells[AnalogDualPhaser::kDryWet] = mix;
        cells[AnalogDualPhaser::kDualMode] = 0.99f; // still parallel
        cells[AnalogDualPhaser::kDepth1] = 0.5f;
        for (int k = 0; k < AnalogDualPhaser::kParamCount; ++k)
            ph.BindParameter(AnalogDualPhaser::kParamNames[k], &cells[k], 39 + k);
        ph.Reset(); // the smoother takes the mix without a glide
        const std::vector<float> xl = Noise(Blocks(0.2, fs), 1u), xr = Noise(Blocks(0.2, fs), 2u);
        std::vector<float> l, r;
        RunModule(ph, xl, xr, l, r, fs);
        if (mix == 0.0f)
        {
            // At mix 0 the input must come through unchanged to the last bit, which leaves no room
            // for a remainder of the phased signal.
            EXPECT_EQ(l, xl);
            EXPECT_EQ(r, xr);
        }
        else
        {
            // Wet only; the right output does not contain the left input.
            double peak = 0.0;
            // The two inputs are noise from different seeds and so hardly correlated. A clear peak
            // between the left input and the right output would mean that the channels had been
            // mixed.
            BestLag(xl, r, 0, 0, r.size(), &peak);
            EXPECT_LT(std::fabs(peak), 0.05);
        }
    }
}

// ---- Compressor -------------------------------------------------------------

struct CompressorRig
{
    // Here the rate is set before Init. The loop stops one short of kParamCount, so the last
    // parameter has no source cell. The compressor holds pointers into this rig's own cells, so a
    // rig must not be copied or moved once it is built.
    explicit CompressorRig(float fs) : fs(fs)
    {
        comp.SetSampleRate(fs);
        comp.Init(0);
        for (int k = 0; k < Compressor::kParamCount - 1; ++k)
            comp.BindParameter(Compressor::kParamNames[k], &cells[k], 45 + k);
    }
    float fs;
    Compressor comp;
    float cells[Compressor::kParamCount] = {};
};

TEST(CompressorModule, StaticCurveFollowsTheFormula)
{
    const float fs = 48000.0f;
    for (float ratioParam : {0.0f, 0.5f, 1.0f})
        for (double inDb = -60.0; inDb <= 0.0; inDb += 6.0)
        {
            CompressorRig rig(fs);
            // The control spans 24 dB from -12, so 0.5 gives 0 dB. The output gain spans 72 dB
            // from -24, so a third gives 0 dB, and the threshold is 50 x 0.6 - 50 = -20 dB.
            rig.cells[Compressor::kInputGain] = 0.5f;         // 0 dB
            rig.cells[Compressor::kOutputGain] = 1.0f / 3.0f; // 0 dB
            // With a very fast attack and a slow release the detector climbs to the peak of the
            // sine and hardly falls between peaks. The gain is then nearly constant, and the
            // output peak can be set against the static curve.
            rig.cells[Compressor::kAttack] = 0.0f;            // 0.1 ms
            rig.cells[Compressor::kRelease] = 1.0f;           // 2 s
            rig.cells[Compressor::kThreshold] = 0.6f;         // -20 dB
            rig.cells[Compressor::kRatio] = ratioParam;
            const double amp = std::pow(10.0, inDb / 20.0);
            const std::size_t n = Blocks(1.5, fs);
            const std::vector<float> s = Sine(1000.0, fs, n, amp);
            const std::vector<float> zero(n, 0.0f);
            std::vector<float> l, r;
            RunModule(rig.comp, s, zero, l, r, fs);
            const double ratio = std::exp(3.0 * ratioParam) - 1.0;
            // The control is exponential and scaled to run from 1 to 20: at 0 the exponential term
            // vanishes and R is 1, which means no compression; at 1 it is 19.0855 x 0.0524 = 1, so
            // R is 19 + 1 = 20.
            const double R = ratio * 0.052395698 * 19.0 + 1.0;
            const double thr = -20.0;
            // Above the threshold, only 1 / R of the excess remains. An input of 0 dB at R = 20
            // comes out at -20 + 20 / 20 = -19 dB, a reduction of -19. Below the threshold nothing
            // changes.
            const double reduction = inDb >= thr ? (inDb - thr) / R + thr - inDb : 0.0;
            const double outDb = 20.0 * std::log10(MaxAbs(l, n - Blocks(0.1, fs), n));
            EXPECT_NEAR(outDb, inDb + reduction, 0.5) << "in " << inDb << " ratio param " << ratioParam;
        }
}

TEST(CompressorModule, GainReductionAndStereoDetection)
{
    const float fs = 44100.0f;
    // Returns the meter value the module writes after the last block, which is the reduction in dB
    // divided by 60. The right input is either the same sine or silence.
    auto reductionFor = [&](double amp, bool both, float inputGain)
    {
        CompressorRig rig(fs);
        rig.cells[Compressor::kInputGain] = inputGain;
        rig.cells[Compressor::kOutputGain] = 1.0f / 3.0f;
        rig.cells[Compressor::kAttack] = 0.0f;
        rig.cells[Compressor::kRelease] = 1.0f;
        rig.cells[Compressor::kThreshold] = 0.0f; // -50 dB
        rig.cells[Compressor::kRatio] = 1.0f;     // 20:1
        const std::size_t n = Blocks(1.0, fs);
        const std::vector<float> s = Sine(1000.0, fs, n, amp);
        const std::vector<float> zero(n, 0.0f);
        std::vector<float> l, r;
        RunModule(rig.comp, s, both ? s : zero, l, r, fs);
        return rig.comp.mParams.values[Compressor::kGainReduction];
    };
    // An amplitude of 0.1 is -20 dB, 30 dB above the threshold of -50. At 20:1 the reduction is
    // 0.95 x 30 = 28.5 dB, so the meter reads about 0.475.
    const float one = reductionFor(0.1, false, 0.5f);
    const float two = reductionFor(0.1, true, 0.5f);
    // Both channels read 6.02 dB louder; at 20:1 that is 0.95 x 6.02 dB more reduction.
    EXPECT_NEAR((two - one) * 60.0f, 6.0206f * 0.95f, 0.05f);
    EXPECT_EQ(reductionFor(0.0, true, 0.5f), 0.0f) << "silence: no reduction";
    // Amplitude 4 is 12 dB, the input gain adds 12 and the second channel 6, which puts the level
    // 80 dB above the threshold. The reduction of about 76 dB is more than the meter can show, so
    // it must stop at exactly 1.
    EXPECT_EQ(reductionFor(4.0, true, 1.0f), 1.0f) << "beyond 60 dB reads 1";

    // Right after Init every parameter is 0 and the first block already uses them.
    Compressor c;
    c.SetSampleRate(fs);
    c.Init(0);
    float in[kBlock] = {}, outL[kBlock], outR[kBlock];
    float* ins[2] = {in, in};
    float* outs[2] = {outL, outR};
    c.Process(ins, 2, outs, 2, Info(fs));
    EXPECT_NEAR(c.InputGain(), std::pow(10.0f, -12.0f / 20.0f), 1e-6f);
    EXPECT_NEAR(c.OutputGain(), std::pow(10.0f, -24.0f / 20.0f), 1e-6f);
    EXPECT_EQ(c.Ratio(), 1.0f);
    EXPECT_EQ(c.ThresholdDb(), -50.0f);
}

// The controls glide toward their parameters by the same step every block,
// and each derived value is that of its smoothed control, also once the
// steps have become too small to move it.
TEST(CompressorModule, SmoothedControlsFollowTheirOneStepGlide)
{
    const float fs = 44100.0f;
    CompressorRig rig(fs);
    // The share of the remaining distance covered per block of 32 samples, for a time constant of
    // 50 ms. At 44100 it is 1 - exp(-32 / 2205), about 0.0144, so a first step toward 0.7 covers
    // about 0.0101.
    const float m = 1.0f - std::exp(-32.0f / (fs * 0.05f));
    float s[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // input, output, ratio, threshold
    const int index[4] = {Compressor::kInputGain, Compressor::kOutputGain, Compressor::kRatio,
                          Compressor::kThreshold};
    float in[kBlock] = {}, outL[kBlock], outR[kBlock];
    float* ins[2] = {in, in};
    float* outs[2] = {outL, outR};
    for (int block = 0; block < 6000; ++block)
    {
        const float target = block < 3000 ? 0.7f : 0.2f;
        // The output gain moves opposite to the other three controls, so a mix-up between them
        // would show.
        for (int k = 0; k < 4; ++k)
            rig.cells[index[k]] = k == 1 ? 1.0f - target : target;
        rig.comp.Process(ins, 2, outs, 2, Info(fs));
        for (int k = 0; k < 4; ++k)
        {
            const float p = rig.cells[index[k]];
            // A step that has become too small for a float leaves s unchanged, so s may stop just
            // short of p for good. The reference repeats the same arithmetic and does not snap to
            // p, because a snap would no longer match the module.
            if (block == 0 || p != s[k])
                s[k] += (p - s[k]) * m;
        }
        // These are exact comparisons, so the formulas must keep the grouping and float constants
        // used here. An algebraically equal rewrite can round differently.
        ASSERT_EQ(rig.comp.InputGain(), std::pow(10.0f, (24.0f * s[0] - 12.0f) / 20.0f)) << block;
        ASSERT_EQ(rig.comp.OutputGain(), std::pow(10.0f, (72.0f * s[1] - 24.0f) / 20.0f)) << block;
        ASSERT_EQ(rig.comp.Ratio(), (std::exp(3.0f * s[2]) - 1.0f) * 0.052395698f * 19.0f + 1.0f) << block;
        ASSERT_EQ(rig.comp.ThresholdDb(), 50.0f * s[3] - 50.0f) << block;
    }
    EXPECT_NEAR(rig.comp.ThresholdDb(), -40.0f, 1e-3f);
}

// ---- Stereo flanger ---------------------------------------------------------

struct FlangerRig
{
    // The flanger lives on the heap but keeps pointers into this rig's cells. Moving the rig would
    // carry the flanger along and leave it reading the old cells.
    explicit FlangerRig(float fs)
    {
        flanger = std::make_unique<FlangerStereo>();
        flanger->SetSampleRate(fs);
        for (int k = 0; k < FlangerStereo::kParamCount; ++k)
            flanger->BindParameter(FlangerStereo::kParamNames[k], &cells[k], 33 + k);
    }
    std::unique_ptr<FlangerStereo> flanger;
    float cells[FlangerStereo::kParamCount] = {};
};

TEST(Flanger, WetZeroIsTheDryDelayAndLineLengthsFollowTheRate)
{
    for (float fs : {44100.0f, 48000.0f, 96000.0f})
    {
        FlangerRig rig(fs);
        rig.cells[FlangerStereo::kDelay] = 0.5f;
        rig.cells[FlangerStereo::kDepth] = 1.0f;
        rig.cells[FlangerStereo::kFeedback] = 0.5f;
        rig.cells[FlangerStereo::kWet] = 0.0f;
        const std::size_t n = Blocks(0.5, fs);
        const std::vector<float> x = Noise(n, 11u);
        std::vector<float> l, rr;
        RunModule(*rig.flanger, x, x, l, rr, fs);
        // Fit y = x delayed by k + r samples (linear interpolation).
        const double nominal = 0.5 * rig.flanger->MaxSweep() + 1.0;
        const std::size_t k = static_cast<std::size_t>(nominal);
        double num = 0.0, den = 0.0, resid = 0.0;
        // A least-squares fit over the last 2000 samples, after the glide has settled. Each output
        // sample is modelled as x[i - k] plus r times the step d to the next older sample, so r =
        // sum((l - x) x d) / sum(d x d) is the fractional part of the delay.
        for (std::size_t i = n - 2000; i < n; ++i)
        {
            const double d = x[i - k - 1] - x[i - k];
            num += (l[i] - x[i - k]) * d;
            den += d * d;
        }
        const double r = num / den;
        for (std::size_t i = n - 2000; i < n; ++i)
        {
            const double e = l[i] - (x[i - k] + r * (x[i - k - 1] - x[i - k]));
            resid = std::max(resid, std::fabs(e));
        }
        // The 10 ms one-pole settles a hair above its target (a / (1 - e^-a)).
        EXPECT_NEAR(static_cast<double>(k) + r, nominal, 0.002 * nominal) << fs;
        // A small worst residual shows that the output consists of the two neighbouring samples
        // and nothing else, so no wet signal or feedback is left in it.
        EXPECT_LT(resid, 1e-4) << "a pure interpolated delay, fs " << fs;
        EXPECT_EQ(l, rr);
    }
    // The lengths fit 5 ms and 10 ms of samples, rounded up, plus one. At 44100 that is 220.5,
    // giving 221 + 1 = 222, and 441 + 1 = 442.
    struct
    {
        float fs;
        std::size_t dry, mod;
    } lengths[] = {{44100.0f, 222, 442}, {48000.0f, 241, 481}, {192000.0f, 961, 1921}};
    for (const auto& c : lengths)
    {
        FlangerRig rig(c.fs);
        EXPECT_EQ(rig.flanger->DryLength(), c.dry);
        EXPECT_EQ(rig.flanger->ModLength(), c.mod);
    }
}

TEST(Flanger, AnEmptyBlockStillPollsItsSources)
{
    FlangerRig rig(44100.0f);
    rig.cells[FlangerStereo::kRate] = 0.25f;
    // The 7 is a marker: a call with zero frames must take over the changed rate but leave the
    // output buffer alone.
    float in[1] = {0.0f}, out[1] = {7.0f};
    float* ins[2] = {in, in};
    float* outs[2] = {out, out};
    rig.flanger->Process(ins, 2, outs, 2, Info(44100.0f, 0));
    EXPECT_EQ(rig.flanger->mParams.values[FlangerStereo::kRate], 0.25f);
    EXPECT_EQ(out[0], 7.0f);
}

TEST(Flanger, DepthZeroReadsOneSampleBackAndFeedbackMapsToItsGain)
{
    const float fs = 44100.0f;
    FlangerRig rig(fs);
    rig.cells[FlangerStereo::kDepth] = 0.0f;
    rig.cells[FlangerStereo::kDelay] = 0.7f;
    rig.cells[FlangerStereo::kFeedback] = 0.5f;
    rig.cells[FlangerStereo::kWet] = 1.0f;
    const std::size_t n = Blocks(0.3, fs);
    const std::vector<float> x = Noise(n, 21u);
    std::vector<float> l, r;
    RunModule(*rig.flanger, x, x, l, r, fs);
    EXPECT_EQ(rig.flanger->FeedbackGain(), 0.0f);
    // With depth 0 both the dry and the wet tap read one sample back, even though the delay
    // control is at 0.7. Each counts 0.7071, so the output is 1.414 times x[i - 1].
    for (std::size_t i = n - 500; i < n; ++i)
        ASSERT_NEAR(l[i], 0.70710677f * (x[i - 1] + x[i - 1]), 1e-5f);

    // The control's middle, checked above, gives a gain of 0. Its ends give -0.85 and 0.85, so the
    // loop gain stays below 1 in both directions. The rendered samples are not looked at; the run
    // only gives the glide time to arrive.
    for (auto [fb, gain] : {std::pair{0.0f, -0.85f}, std::pair{1.0f, 0.85f}})
    {
        FlangerRig g(fs);
        g.cells[FlangerStereo::kFeedback] = fb;
        std::vector<float> a, b;
        RunModule(*g.flanger, x, x, a, b, fs);
        EXPECT_NEAR(g.flanger->FeedbackGain(), gain, 1e-6f);
    }
}

// The period loop (glides, LFO steps and read positions of a control period
// worked out first, then the lines read and written) gives what the plain
// one-sample-at-a-time loop gives, bit for bit: chain blocks and blocks that
// end inside a control period, reads at both ends of the lines, both
// feedback extremes, settled and moving glides (the knobs are turned
// halfway through), a NaN depth and several rates.
TEST(Flanger, PeriodsMatchThePlainLoop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Rows that leave out the last value get the default gain of 1. Block sizes such as 17, 23 and
    // 100 are not multiples of 32 and make a call end in the middle of a control period.
    const struct
    {
        const char* label;
        float delay, feedback, rate, depth, wet;
        std::size_t block;
        float fs;
        float gain = 1.0f; // of the input
    } rows[] = {
        {"chain blocks", 0.5f, 0.8f, 0.3f, 0.5f, 0.7f, 32, 48000.0f},
        {"the chain's settings", 0.0f, 0.0f, 0.0236f, 0.25f, 1.0f, 32, 48000.0f},
        {"faint input, feedback about the flush threshold", 0.1f, 0.05f, 0.8f, 0.6f, 0.9f, 32, 44100.0f,
         3e-25f},
        {"faint input, shortest delays", 0.0f, 1.0f, 0.3f, 0.2f, 1.0f, 17, 48000.0f, 1e-24f},
        {"odd blocks", 0.2f, 0.1f, 0.9f, 0.8f, 1.0f, 23, 44100.0f},
        {"long blocks, full sweep", 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 100, 96000.0f},
        {"no depth, no feedback", 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 32, 48000.0f},
        {"single samples, strong negative feedback", 0.7f, 0.0f, 0.6f, 0.9f, 0.8f, 1, 48000.0f},
        {"NaN depth", 0.5f, 0.7f, 0.4f, nan, 0.6f, 32, 44100.0f},
        {"out-of-range rate, the sweep running backwards", 0.3f, 0.6f, -0.5f, 0.7f, 0.8f, 32, 48000.0f},
        {"the lines at their full length, full sweep", 1.0f, 0.9f, 0.8f, 1.0f, 0.6f, 64, 192000.0f},
    };
    for (const auto& row : rows)
    {
        const std::size_t n = Blocks(0.5, row.fs);
        std::vector<float> left = Noise(n, 21u, 0.9f);
        std::vector<float> right = Sine(517.0, row.fs, n, 0.8);
        for (std::size_t i = 0; i < n; ++i)
        {
            left[i] *= row.gain;
            right[i] *= row.gain;
        }
        std::vector<float> out[2][2];
        for (int plain = 0; plain < 2; ++plain)
        {
            FlangerRig rig(row.fs);
            rig.flanger->UsePlainLoop(plain == 1);
            rig.cells[FlangerStereo::kDelay] = row.delay;
            rig.cells[FlangerStereo::kFeedback] = row.feedback;
            rig.cells[FlangerStereo::kRate] = row.rate;
            rig.cells[FlangerStereo::kDepth] = row.depth;
            rig.cells[FlangerStereo::kWet] = row.wet;
            out[plain][0].assign(n, 0.0f);
            out[plain][1].assign(n, 0.0f);
            for (std::size_t pos = 0; pos < n; pos += row.block)
            {
                // True for the one block that contains sample n / 2. A test for equality would not
                // do, since a block of 23 or 100 need not start there.
                if (pos <= n / 2 && n / 2 < pos + row.block)
                {
                    rig.cells[FlangerStereo::kDelay] = 1.0f - row.delay;
                    // Halving keeps the NaN row at NaN, so that row tests the whole run with an
                    // invalid depth.
                    rig.cells[FlangerStereo::kDepth] = 0.5f * row.depth;
                    rig.cells[FlangerStereo::kFeedback] = 1.0f - row.feedback;
                    rig.cells[FlangerStereo::kWet] = 0.5f;
                }
                // The last block may be shorter than the rest, so frameCount is set for each call.
                const std::size_t frames = std::min(row.block, n - pos);
                // Both runs read the same two buffers, one after the other, so Process must leave
                // its inputs unchanged.
                float* in[2] = {const_cast<float*>(left.data() + pos),
                                const_cast<float*>(right.data() + pos)};
                float* outs[2] = {out[plain][0].data() + pos, out[plain][1].data() + pos};
                ModuleProcessInfo info = Info(row.fs);
                info.frameCount = static_cast<int32_t>(frames);
                rig.flanger->Process(in, 2, outs, 2, info);
            }
        }
        for (int c = 0; c < 2; ++c)
        {
            // NaN compares unequal to itself, so a NaN in the output would fail the comparison
            // below as well; this check names the cause.
            EXPECT_TRUE(AllFinite(out[0][c])) << row.label << ", channel " << c;
            EXPECT_GT(MaxAbs(out[0][c]), 0.1 * row.gain) << row.label << ", channel " << c;
            EXPECT_EQ(out[0][c], out[1][c]) << row.label << ", channel " << c;
        }
    }
}

TEST(Flanger, RightSweepLeadsByAQuarterPeriod)
{
    const float fs = 44100.0f;
    FlangerRig rig(fs);
    rig.cells[FlangerStereo::kDelay] = 0.0f; // dry tap at one sample
    rig.cells[FlangerStereo::kDepth] = 1.0f;
    rig.cells[FlangerStereo::kRate] = 1.0f; // 2 Hz
    rig.cells[FlangerStereo::kFeedback] = 0.5f;
    rig.cells[FlangerStereo::kWet] = 1.0f;
    // Impulses every 1024 samples; the wet tap's centroid gives the sweep.
    const std::size_t spacing = 1024, n = Blocks(3.0, fs);
    // At 44100 the modulated line holds 442 samples and the feedback gain is 0, so the answer to
    // one impulse is over long before the next one, 1024 samples later.
    std::vector<float> x(n, 0.0f);
    for (std::size_t i = 0; i < n; i += spacing)
        x[i] = 1.0f;
    std::vector<float> l, r;
    RunModule(*rig.flanger, x, x, l, r, fs);
    auto centroid = [&](const std::vector<float>& y, std::size_t at)
    {
        double s = 0.0, w = 0.0;
        // The average of the distances, weighted by magnitude, gives the position of the wet tap
        // even when interpolation spreads it over two samples. It starts at 3 to leave out the dry
        // tap one sample back. If no energy is found it returns -1, which the caller's lower bound
        // filters out.
        for (std::size_t d = 3; d < spacing - 1; ++d)
        {
            s += d * std::fabs(y[at + d]);
            w += std::fabs(y[at + d]);
        }
        return w > 0.0 ? s / w : -1.0;
    };
    // A quarter of the 0.5 s period is 0.125 s = 5512.5 samples.
    const std::size_t quarter = static_cast<std::size_t>(std::lround(0.125 * fs / spacing)) * spacing;
    int compared = 0;
    // Starts at the first impulse after one second, 44 x 1024 = 45056, when the controls have
    // settled.
    for (std::size_t at = (static_cast<std::size_t>(fs) / spacing + 1) * spacing; at + quarter + spacing < n;
         at += spacing)
    {
        const double right = centroid(r, at);
        // The right sweep now should equal the left sweep a quarter period later. That quarter is
        // rounded to whole impulse distances, 5 x 1024 = 5120 samples instead of 5512.5, and the
        // tolerance below has to absorb the difference.
        const double left = centroid(l, at + quarter);
        if (right < 8.0 || left < 8.0)
            continue; // wet tap too close to the dry tap to separate
        EXPECT_NEAR(right, left, 0.08 * rig.flanger->MaxSweep()) << at;
        ++compared;
    }
    // Without this the test would pass even if every pair had been skipped.
    EXPECT_GT(compared, 10);
}

// A rate change neither allocates nor leaves a trace: the lines are sized for
// the highest rate at construction.
template <class M, class Bind> void ExpectRateChangesLikeAFreshModule(Bind bind, int channels)
{
    // The list passes through a low and a high rate and ends at 44100, the rate at which the fresh
    // module is then compared.
    const float rates[] = {11025.0f, 192000.0f, 44100.0f};
    auto reused = std::make_unique<M>();
    reused->SetSampleRate(48000.0f);
    std::vector<float> cellsA(M::kParamCount, 0.6f), cellsB(M::kParamCount, 0.6f);
    bind(*reused, cellsA.data());
    const std::vector<float> x = Noise(Blocks(0.2, 48000.0f), 31u);
    std::vector<float> l, r;
    // Fills the lines and filter states at 48000, so that anything a rate change fails to clear
    // shows up in the comparison.
    RunModule(*reused, x, x, l, r, 48000.0f);
    int64_t allocations = 0;
    {
        // The counter has its own scope around the rate changes, so the allocations of the vectors
        // and of RunModule are not counted.
        Vantrel::TestSupport::AllocationCounter counter;
        for (float fs : rates)
            reused->SetSampleRate(fs);
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    auto fresh = std::make_unique<M>();
    // The fresh module is bound before its rate is set, so both modules already hold the same
    // control values when SetSampleRate(44100) runs on them.
    bind(*fresh, cellsB.data());
    fresh->SetSampleRate(44100.0f);
    std::vector<float> fl, fr;
    RunModule(*reused, x, x, l, r, 44100.0f);
    RunModule(*fresh, x, x, fl, fr, 44100.0f);
    EXPECT_EQ(l, fl);
    // A one-channel module is compared by its left output alone.
    if (channels == 2)
        EXPECT_EQ(r, fr);
}

TEST(Flanger, RateChangesNeverAllocate)
{
    ExpectRateChangesLikeAFreshModule<FlangerStereo>(
        [](FlangerStereo& m, float* cells)
        {
            for (int k = 0; k < FlangerStereo::kParamCount; ++k)
            {
                m.BindParameter(FlangerStereo::kParamNames[k], &cells[k], k);
                m.mParams.values[k] = cells[k]; // as a first poll would
            }
        },
        2);
}

// ---- Analog delay -----------------------------------------------------------

struct DelayRig
{
    // As with the flanger, the delay keeps pointers into this rig's cells, so the rig has to stay
    // where it was built.
    explicit DelayRig(float fs)
    {
        delay = std::make_unique<AnalogDelay>();
        delay->SetSampleRate(fs);
        for (int k = 0; k < AnalogDelay::kParamCount; ++k)
            delay->BindParameter(AnalogDelay::kParamNames[k], &cells[k], 56 + k);
    }
    std::unique_ptr<AnalogDelay> delay;
    float cells[AnalogDelay::kParamCount] = {};
};

TEST(AnalogDelayModule, EchoTimeSpansItsRange)
{
    for (float fs : {44100.0f, 96000.0f})
        for (auto [control, seconds] :
             {std::pair{0.0f, 0.1}, std::pair{0.5f, 0.8517767}, std::pair{1.0f, 1.6036}})
        {
            DelayRig rig(fs);
            // The control maps linearly to the echo time: 0.1 s plus 1.5036 s times the control,
            // so 0.5 gives about 0.852 s.
            rig.cells[AnalogDelay::kDelay] = control;
            rig.cells[AnalogDelay::kDepth] = 0.0f;
            rig.cells[AnalogDelay::kFeedback] = 0.0f;
            rig.cells[AnalogDelay::kFbTone] = 1.0f;
            rig.cells[AnalogDelay::kWet] = 1.0f;
            // Let the controls glide first, then send a short tone burst.
            const std::size_t pre = Blocks(0.3, fs), n = pre + Blocks(2.2, fs);
            std::vector<float> x(n, 0.0f);
            const std::vector<float> burst = Sine(1000.0, fs, static_cast<std::size_t>(0.01 * fs), 0.5);
            std::copy(burst.begin(), burst.end(), x.begin() + static_cast<std::ptrdiff_t>(pre));
            std::vector<float> y, unused;
            RunModule(*rig.delay, x, x, y, unused, fs);
            // The search starts just after the burst has ended and keeps the loudest later sample.
            // The echo time is then measured from the start of the burst.
            std::size_t peak = pre + burst.size() + 16;
            for (std::size_t i = peak; i < n; ++i)
                if (std::fabs(y[i]) > std::fabs(y[peak]))
                    peak = i;
            const double echo = static_cast<double>(peak - pre) / fs;
            // The burst's own length and the filters' delay add a few ms.
            EXPECT_NEAR(echo, seconds + 0.005, 0.008) << "delay " << control << " fs " << fs;
            EXPECT_GE(echo, 0.1);
            EXPECT_LE(echo, 1.6036 + 0.015);
            EXPECT_NEAR(rig.delay->EchoSeconds(), seconds, 1e-4);
        }
}

TEST(AnalogDelayModule, WetZeroPassesTheInputAndFullFeedbackStaysBounded)
{
    const float fs = 48000.0f;
    {
        DelayRig rig(fs);
        rig.cells[AnalogDelay::kDelay] = 0.3f;
        rig.cells[AnalogDelay::kFeedback] = 0.7f;
        rig.cells[AnalogDelay::kWet] = 0.0f;
        const std::vector<float> x = Noise(Blocks(1.0, fs), 41u);
        std::vector<float> y, unused;
        RunModule(*rig.delay, x, x, y, unused, fs);
        // The output is the input minus a term multiplied by the wet gain, so a gain of 0 must
        // return the input exactly, even with the feedback loop running.
        EXPECT_EQ(y, x);
    }
    DelayRig rig(fs);
    rig.cells[AnalogDelay::kDelay] = 0.1f;
    rig.cells[AnalogDelay::kFeedback] = 1.0f;
    rig.cells[AnalogDelay::kFbTone] = 1.0f;
    rig.cells[AnalogDelay::kWet] = 1.0f;
    rig.cells[AnalogDelay::kDepth] = 0.5f;
    rig.cells[AnalogDelay::kRate] = 0.5f;
    std::vector<float> x = Noise(Blocks(10.0, fs), 43u, 0.8f);
    // Noise feeds the loop for half a second only. What sounds after that comes from the feedback
    // alone, so the last second shows whether the loop still holds energy.
    std::fill(x.begin() + static_cast<std::ptrdiff_t>(Blocks(0.5, fs)), x.end(), 0.0f);
    std::vector<float> y, unused;
    RunModule(*rig.delay, x, x, y, unused, fs);
    EXPECT_TRUE(AllFinite(y));
    EXPECT_LT(MaxAbs(y), 10.0) << "the soft clippers hold the loop";
    EXPECT_GT(MaxAbs(y, y.size() - Blocks(1.0, fs)), 1e-3) << "still echoing after 10 s";
}

// The chain runs its two delays as a pair; the pair must sound exactly like two
// delays run one by one, also when the knobs move, and when its two halves
// are bound to different controls (then it runs them one by one itself).
TEST(AnalogDelayModule, PairSoundsExactlyLikeTwoSingleDelays)
{
    const float fs = 48000.0f;
    for (bool sameControls : {true, false})
    {
        // C++17 builds the array elements in place, with no move from a temporary, so the cell
        // addresses bound in the constructor stay valid.
        DelayRig single[2] = {DelayRig(fs), DelayRig(fs)};
        DelayRig pair[2] = {DelayRig(fs), DelayRig(fs)};
        const std::vector<float> x[2] = {Noise(Blocks(3.0, fs), 51u, 0.7f),
                                         Noise(Blocks(3.0, fs), 52u, 0.7f)};
        std::vector<float> want[2], got[2];
        const ModuleProcessInfo info{120.0f, fs, kBlock, 0};
        for (std::size_t b = 0; b + kBlock <= x[0].size(); b += kBlock)
        {
            // Every knob moves at 1 s, so that all glides run.
            const bool late = b >= Blocks(1.0, fs);
            for (int c = 0; c < 2; ++c)
            {
                // With own controls the second channel gets a delay of 0.3 instead of 0.2, and
                // later 0.7 instead of 0.6.
                const float right = sameControls || c == 0 ? 0.0f : 0.1f;
                for (DelayRig* rig : {&single[c], &pair[c]})
                {
                    rig->cells[AnalogDelay::kDelay] = (late ? 0.6f : 0.2f) + right;
                    rig->cells[AnalogDelay::kFeedback] = late ? 0.8f : 0.4f;
                    rig->cells[AnalogDelay::kRate] = late ? 0.7f : 0.3f;
                    rig->cells[AnalogDelay::kDepth] = late ? 0.9f : 0.5f;
                    rig->cells[AnalogDelay::kFbTone] = late ? 0.2f : 0.6f;
                    rig->cells[AnalogDelay::kWet] = late ? 0.5f : 0.8f;
                }
            }
            float inputs[2][kBlock], singleOut[2][kBlock], pairOut[2][kBlock];
            for (int c = 0; c < 2; ++c)
            {
                std::copy_n(x[c].begin() + static_cast<std::ptrdiff_t>(b), kBlock, inputs[c]);
                float* in[1] = {inputs[c]};
                float* out[1] = {singleOut[c]};
                single[c].delay->Process(in, 1, out, 1, info);
            }
            float* in[2] = {inputs[0], inputs[1]};
            float* out[2] = {pairOut[0], pairOut[1]};
            AnalogDelay::ProcessPair(*pair[0].delay, *pair[1].delay, in, out, info);
            for (int c = 0; c < 2; ++c)
            {
                want[c].insert(want[c].end(), singleOut[c], singleOut[c] + kBlock);
                got[c].insert(got[c].end(), pairOut[c], pairOut[c] + kBlock);
            }
        }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(got[c], want[c])
                << "channel " << c << (sameControls ? ", same controls" : ", own controls");
            EXPECT_GT(MaxAbs(want[c], Blocks(1.0, fs)), 0.05);
        }
        // The channels get noise from different seeds, so equal outputs would mean that one
        // channel's samples had been used for both.
        EXPECT_NE(want[0], want[1]);
    }
}

// A reset skips lines no block has written since the last one: after blocks,
// run singly or as a pair, a reset or a rate change must clear them again.
TEST(AnalogDelayModule, AResetAfterBlocksClearsTheLines)
{
    const float fs = 48000.0f;
    const std::vector<float> noise = Noise(Blocks(0.5, fs), 61u, 0.7f);
    const std::vector<float> silence(noise.size(), 0.0f);
    const ModuleProcessInfo info{120.0f, fs, kBlock, 0};
    // The rigs are passed by reference and keep their state, so a later call goes on where the
    // last one stopped. The result holds a block of the first channel, then one of the second, and
    // so on, and is twice as long as x.
    auto run = [&](DelayRig(&rigs)[2], bool paired, const std::vector<float>& x)
    {
        std::vector<float> y;
        for (std::size_t b = 0; b + kBlock <= x.size(); b += kBlock)
        {
            float inputs[2][kBlock], outputs[2][kBlock];
            for (int c = 0; c < 2; ++c)
            {
                std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(b), kBlock, inputs[c]);
                // A control of 0.05 gives an echo after about 0.175 s, so the half second of noise
                // has certainly been written and read back before the lines are cleared.
                rigs[c].cells[AnalogDelay::kDelay] = 0.05f;
                rigs[c].cells[AnalogDelay::kFeedback] = 0.6f;
                rigs[c].cells[AnalogDelay::kWet] = 1.0f;
                rigs[c].cells[AnalogDelay::kDepth] = 0.5f;
            }
            float* in[2] = {inputs[0], inputs[1]};
            float* out[2] = {outputs[0], outputs[1]};
            if (paired)
            {
                AnalogDelay::ProcessPair(*rigs[0].delay, *rigs[1].delay, in, out, info);
            }
            else
            {
                for (int c = 0; c < 2; ++c)
                    rigs[c].delay->Process(&in[c], 1, &out[c], 1, info);
            }
            for (int c = 0; c < 2; ++c)
                y.insert(y.end(), outputs[c], outputs[c] + kBlock);
        }
        return y;
    };
    for (bool paired : {false, true})
        for (bool byRate : {false, true})
        {
            const std::string where =
                std::string(paired ? "paired" : "single") + (byRate ? ", rate set" : ", reset");
            DelayRig reused[2] = {DelayRig(fs), DelayRig(fs)};
            ASSERT_GT(MaxAbs(run(reused, paired, noise), Blocks(0.2, fs)), 0.05) << "the lines hold an echo";
            for (DelayRig& rig : reused)
            {
                if (byRate)
                    rig.delay->SetSampleRate(fs);
                else
                    rig.delay->Reset();
            }
            // No echo of the noise is left in the lines.
            EXPECT_EQ(MaxAbs(run(reused, paired, silence)), 0.0) << where;
            // The silent run has moved the reused pair on, so both pairs are reset once more.
            // After that the noise must sound the same whatever was played earlier.
            if (!byRate)
            {
                DelayRig fresh[2] = {DelayRig(fs), DelayRig(fs)};
                for (DelayRig* rigs : {reused, fresh})
                    for (int c = 0; c < 2; ++c)
                        rigs[c].delay->Reset();
                EXPECT_EQ(run(reused, paired, noise), run(fresh, paired, noise)) << where;
            }
        }
}

// One channel of the echo sample by sample, every step in the circuit's
// order and the bucket writes and reads interleaved: the plain form the
// delay's passes over a control period must reproduce bit for bit.
class PlainDelay
{
public:
    // Works out all coefficients from the clamped rate in float. Results are compared bit for bit,
    // so the grouping of each expression matters: a rearranged one may round differently. The call
    // to Controls has to come last, since it uses several of these values.
    explicit PlainDelay(float rate)
    {
        fs = ClampSampleRate(rate);
        // A one-pole glide with a time constant of 10 ms. At 48000 lfoA is 1 / 480, and as it is
        // not exactly 1 - lfoE the glide settles about 0.1 percent above its target.
        lfoA = 1.0f / (0.01f * fs);
        lfoE = std::exp(-lfoA);
        // The largest change of a control per control period. At 48000 it is 32 / 4800 = 1 / 150,
        // so a full turn takes 150 periods, or 0.1 s.
        slew = 32.0f / (0.05f * 2.0f * fs);
        // d is the reciprocal that normalises one filter section and is overwritten for the next.
        // The coefficient lines belong to the assignment above them, and moving one past the next
        // d changes the filter.
        float d = 1.0f / (1.10376e-6f * fs * fs + 0.020055188f * fs + 1.0f);
        bpB = 0.020055188f * fs * d;
        bpC1 = (2.0f - 2.20752e-6f * fs * fs) * d;
        bpC2 = (1.10376e-6f * fs * fs - 0.020055188f * fs + 1.0f) * d;
        const float j = 1.056e-6f * fs;
        d = 1.0f / ((0.00904f + j) * fs + 1.0f);
        p0 = ((0.00464f + j) * fs + 1.0f) * d;
        p1 = (2.0f - 2.112e-6f * fs * fs) * d;
        p2 = ((j - 0.00464f) * fs + 1.0f) * d;
        p3 = ((j - 0.00904f) * fs + 1.0f) * d;
        const float f = 0.02f * fs;
        // A one-pole average written so that its gain for a steady level is 1: 2 x envG / (1 +
        // envH) = 1. Both level followers in Sample use this pair.
        envG = 1.0f / (f + 1.0f);
        envH = envG * (1.0f - f);
        d = 1.0f / ((8.64e-5f + 7.6142594e-9f * fs) * fs + 1.0f);
        // The section adds its input with weights 1, 2, 1, so its gain at zero frequency is 4 x k0
        // / (1 + k1 + k2). The bracketed sum is 4 x d, which leaves just the factor 1.36. The
        // sections with r0 and r3 are built the same way.
        k0 = 1.36f * d;
        k1 = (2.0f - 1.5228519e-8f * fs * fs) * d;
        k2 = ((7.6142594e-9f * fs - 8.64e-5f) * fs + 1.0f) * d;
        d = 1.0f / (6.526123e-5f * fs + 1.0f);
        q0 = 0.0712220594f * d;
        q1 = (1.0f - 6.526123e-5f * fs) * d;
        rateRatio = fs / 32768.0f;
        invFs = 1.0f / fs;
        modLine.assign(std::min<std::size_t>(static_cast<std::size_t>(std::ceil(0.103553384f * fs)) + 1,
                                             AnalogDelay::kMaxModLength),
                       0.0f);
        d = 1.0f / ((5.472898e-5f + 7.461335e-9f * fs) * fs + 1.0f);
        r0 = 2.3645737f * d;
        r1 = (2.0f - 1.492267e-8f * fs * fs) * d;
        r2 = ((7.461335e-9f * fs - 5.472898e-5f) * fs + 1.0f) * d;
        d = 1.0f / ((0.00013992323f + 7.3517135e-9f * fs) * fs + 1.0f);
        r3 = 1.38396883f * d;
        r4 = (2.0f - 1.4703427e-8f * fs * fs) * d;
        r5 = ((7.3517135e-9f * fs - 0.00013992323f) * fs + 1.0f) * d;
        d = 1.0f / ((0.01128f + 8.836e-7f * fs) * fs + 1.0f);
        B0 = 0.03525f * d * fs;
        B1 = (2.0f - 1.7672e-6f * fs * fs) * d;
        B2 = ((8.836e-7f * fs - 0.01128f) * fs + 1.0f) * d;
        const float u = 1.0f / (fs + 942.477844f);
        tP = 942.477844f * u;
        tQ300 = 300.0f * u * fs;
        t2 = tP - u * fs;
        line.assign(AnalogDelay::kBuckets, 0.0f);
        // The forced pass is needed because the current values and the targets all start at 0.
        // Without it the glides would count as finished and be skipped, leaving clockStep at its
        // placeholder of 1 and bf, t0 and t1 at 0.
        Controls(true);
    }

    // The knobs as the module's change poll takes them at a block's start.
    float knobs[AnalogDelay::kParamCount] = {};

    // Controls run at samples 0, 32, 64 and so on, counted from the start of the call. A call of
    // 75 frames has three control periods, the last of 11 samples, and a call of 7 has one, so
    // shorter calls make the knobs glide faster in time.
    void Block(const float* x, float* y, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            if ((i & 31) == 0)
                Controls(false);
            y[i] = Sample(x[i]);
        }
    }

private:
    // First takes changed knobs over as targets, then moves each unfinished glide by one step and
    // renews the values that depend on it. The module must do both in the same period, or the
    // samples would part from here on.
    void Controls(bool force)
    {
        const float* v = knobs;
        if (force || v[AnalogDelay::kRate] != lastRate)
        {
            freqTarget = 1.0f + 19.0f * LogTaper(ClampForIndex(v[AnalogDelay::kRate], 0.0f, 1.0f));
            lastRate = v[AnalogDelay::kRate];
        }
        if (force || v[AnalogDelay::kDepth] != lastDepth)
        {
            depthTarget = LogTaper(ClampForIndex(v[AnalogDelay::kDepth], 0.0f, 1.0f));
            lastDepth = v[AnalogDelay::kDepth];
        }
        if (force || v[AnalogDelay::kDelay] != lastDelay)
            delayTarget = lastDelay = v[AnalogDelay::kDelay];
        if (force || v[AnalogDelay::kFeedback] != lastFeedback)
            feedbackTarget = lastFeedback = v[AnalogDelay::kFeedback];
        if (force || v[AnalogDelay::kFbTone] != lastTone)
        {
            toneTarget = ReverseTaper(v[AnalogDelay::kFbTone]);
            lastTone = v[AnalogDelay::kFbTone];
        }
        if (force || v[AnalogDelay::kWet] != lastWet)
            wetTarget = lastWet = v[AnalogDelay::kWet];
        if (force || delayNow != delayTarget)
        {
            Glide(delayNow, delayTarget, slew);
            // The clamp applies to the gliding value, not to the target, so a knob outside 0 to 1
            // still cannot push the clock step out of its range.
            const float delay = ClampForIndex(delayNow, 0.0f, 1.0f);
            clockStep = (delay * AnalogDelay::kDelaySpan + AnalogDelay::kDelayMin) * rateRatio;
            invClockStep = 1.0f / clockStep;
        }
        if (force || feedbackNow != feedbackTarget)
        {
            Glide(feedbackNow, feedbackTarget, slew);
            // The feedback gain is folded into the input coefficient of the feedback filter, so
            // Sample needs one multiplication less.
            bf = feedbackNow * B0;
        }
        if (force || toneNow != toneTarget)
        {
            Glide(toneNow, toneTarget, slew);
            // With the tone at 1 the divisor is 300, which makes t0 equal to 1 and t1 equal to t2,
            // and the filter passes its input unchanged apart from rounding. With the tone at 0
            // the divisor is 5000 and the upper range is damped.
            const float c = tQ300 / (5000.0f - 4700.0f * toneNow);
            t0 = tP + c;
            t1 = tP - c;
        }
        if (force || wetNow != wetTarget)
            Glide(wetNow, wetTarget, slew);
    }

    // One pass through the circuit: input filter, subtraction of the feedback, level compression,
    // soft clip, two filters, the bucket line, a second clip, the modulated line, two more
    // filters, level expansion, tone and feedback filter. The feedback used here was computed for
    // the previous sample, which is what lets the loop be worked out in order.
    float Sample(float x)
    {
        freq = lfoA * freqTarget + lfoE * freq;
        depth = FlushTiny(lfoA * depthTarget + lfoE * depth);

        const float bx = bpB * x;
        const float y1 = u1 + bx;
        // u1 takes the old u2, so it has to be updated before u2 is. The later filter states
        // follow the same order. FlushTiny is part of the result too: flushing in another place
        // would change the samples.
        u1 = FlushTiny(u2 - bpC1 * y1);
        // The input enters with +bx now and -bx two samples later, and nothing in between, so the
        // section blocks a constant input.
        u2 = FlushTiny(-(bpC2 * y1 + bx));
        const float f = 2.0f * fb;
        const float x2 = 2.0f * y1 - f;
        const float y2 = p0 * x2 + pa;
        pa = FlushTiny((x2 - y2) * p1 + pb);
        pb = FlushTiny(p2 * x2 - p3 * y2);
        const float w = f + y2;
        const float aw = std::fabs(w);
        const float E1 = ec + envG * aw;
        ec = FlushTiny(envG * aw - envH * E1);
        // Dividing by the root of the level halves the level range in dB: a steady level of 0.25
        // gets a gain of 1.90, one of 1 a gain of 0.95. Below 1e-6 the gain is 0, which avoids
        // dividing by zero and a huge gain on near silence.
        const float G1 = E1 < 1e-6f ? 0.0f : 0.95177853f / std::sqrt(E1);
        const float c = 7.5f * SoftClip(0.13333334f * G1 * w);
        const float xa = k0 * c;
        const float y3 = w1 + xa;
        w1 = FlushTiny(2.0f * xa - k1 * y3 + w2);
        w2 = FlushTiny(xa - k2 * y3);
        const float xb = q0 * y3;
        const float ub = w3 + xb;
        w3 = FlushTiny(xb - q1 * ub);

        // ph is the time of the next clock tick, measured in samples from the previous input
        // value. Each tick stores the input interpolated at that time. With ph = 0.2 and a step of
        // 0.3 the ticks fall at 0.2, 0.5 and 0.8; ph ends at 1.1 and goes on as 0.1. With a step
        // above 1 some samples have no tick.
        while (ph < 1.0f)
        {
            line[static_cast<std::size_t>(wi)] = xp + (ub - xp) * ph;
            wi = ni;
            ni = ni + 1 < AnalogDelay::kBuckets ? ni + 1 : 0;
            ph += clockStep;
        }
        ph -= 1.0f;
        const float lw = line[static_cast<std::size_t>(wi)], ln = line[static_cast<std::size_t>(ni)];
        // wi is the bucket to be overwritten next and so holds the oldest value, ni the one after
        // it. As the next tick comes closer the output moves from lw to ln: with ph = 0.1 and a
        // step of 0.3 it is one third lw. A glide that has just shortened the step can leave ph
        // above it, and then lw is used instead of extrapolating.
        const float r = ph >= clockStep ? lw : ln + (lw - ln) * (ph * invClockStep);
        xp = ub;
        const float mo = 3.0f * SoftClip(0.41666666f * r);

        lfoPhase += freq * invFs;
        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;
        // Written as a negated test so that NaN, which fails every comparison, also sends the
        // phase back to 0.
        if (!(lfoPhase >= 0.0f && lfoPhase < 1.0f))
            lfoPhase = 0.0f;
        const float q = 0.5f - lfoPhase;
        // Two parabola arcs that resemble a sine: the wave is 0 at phases 0 and 0.5 and reaches
        // 0.125 and -0.125 at phases 0.25 and 0.75.
        const float wave = q * (1.0f - 2.0f * std::fabs(q));
        const std::ptrdiff_t M = static_cast<std::ptrdiff_t>(modLine.size());
        // The swing is divided by the frequency because a faster sweep moves the tap faster. This
        // way the greatest pitch change depends on the depth and not on the rate.
        float Dm = (AnalogDelay::kModCentre + wave * AnalogDelay::kModScale * depth / freq) * fs;
        // The negated comparison catches NaN as well as negative delays, so the index below is
        // always valid. The upper limit is the last slot of the line.
        if (!(Dm >= 0.0f))
            Dm = 0.0f;
        else if (Dm > static_cast<float>(M - 1))
            Dm = static_cast<float>(M - 1);
        // The write comes before the read, so a delay of 0 returns the current sample.
        modLine[static_cast<std::size_t>(mw)] = mo;
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(Dm);
        const float fr = Dm - static_cast<float>(n);
        std::ptrdiff_t j = mw - n, jp = j - 1;
        // Since n is at most M - 1, j is at least 1 after M has been added, and jp cannot become
        // negative. At the full length jp is the slot just written, but there fr is 0 and its
        // content has no effect.
        if (j < 0)
        {
            j += M;
            jp += M;
        }
        else if (j == 0)
        {
            jp = M - 1;
        }
        const float mj = modLine[static_cast<std::size_t>(j)];
        const float y4 = mj + (modLine[static_cast<std::size_t>(jp)] - mj) * fr;
        mw = mw + 1 >= M ? 0 : mw + 1;

        const float xr = r0 * y4;
        const float y5 = z1 + xr;
        z1 = FlushTiny(2.0f * xr - r1 * y5 + z2);
        z2 = FlushTiny(xr - r2 * y5);
        const float xs = r3 * y5;
        const float y6 = z3 + xs;
        z3 = FlushTiny(2.0f * xs - r4 * y6 + z4);
        z4 = FlushTiny(xs - r5 * y6);
        const float ay6 = std::fabs(y6);
        const float E2 = ee + envG * ay6;
        ee = FlushTiny(envG * ay6 - envH * E2);
        // Multiplying by the measured level doubles the level range in dB, the counterpart of the
        // division by the root before the bucket line. The factors 0.13333334 and 7.5 cancel and
        // only set the height at which the clip acts.
        const float o2 = 7.5f * SoftClip(0.13333334f * 1.96428573f * E2 * y6);
        const float R = t0 * o2 + t3;
        t3 = FlushTiny(t1 * o2 - t2 * R);
        const float xf = bf * R;
        // Kept for the next call of Sample, where it enters the loop. The filter again has no
        // middle input term, so a constant signal cannot build up through the feedback.
        fb = FlushTiny(f1 + xf);
        f1 = FlushTiny(f2 - B1 * fb);
        f2 = FlushTiny(-(B2 * fb + xf));
        // Equal to (1 - wet) times x minus wet times R, so the echo is subtracted. In this form a
        // wet gain of 0 gives back x exactly.
        return x - (R + x) * wetNow;
    }

    float fs, lfoA, lfoE, slew, bpB, bpC1, bpC2, p0, p1, p2, p3, envG, envH, k0, k1, k2, q0, q1;
    float rateRatio, invFs, r0, r1, r2, r3, r4, r5, B0, B1, B2, tP, tQ300, t2;
    float lastRate = -1.0f, lastDepth = -1.0f, lastDelay = -1.0f, lastFeedback = -1.0f, lastTone = -1.0f;
    float lastWet = -1.0f, freqTarget = 1.0f, depthTarget = 0.0f, delayTarget = 0.0f, feedbackTarget = 0.0f;
    float toneTarget = 0.0f, wetTarget = 0.0f, freq = 1.0f, depth = 0.0f, delayNow = 0.0f, feedbackNow = 0.0f;
    float toneNow = 0.0f, wetNow = 0.0f, clockStep = 1.0f, invClockStep = 1.0f, bf = 0.0f, t0 = 0.0f,
          t1 = 0.0f;
    float u1 = 0, u2 = 0, fb = 0, pa = 0, pb = 0, ec = 0, ee = 0, w1 = 0, w2 = 0, w3 = 0, xp = 0, ph = 0;
    float z1 = 0, z2 = 0, z3 = 0, z4 = 0, f1 = 0, f2 = 0, t3 = 0, lfoPhase = 0;
    // ni is the successor of wi in the ring at all times; the bucket loop moves both together.
    int32_t wi = 0, ni = 1;
    std::ptrdiff_t mw = 0;
    std::vector<float> line, modLine;
};

// The delay runs a control period in passes, the clippers several samples
// per vector and a stereo pair in the lanes of one vector; one delay alone
// and each half of a pair must give exactly the plain form's samples, also
// for blocks shorter than a control period and while every knob glides.
TEST(AnalogDelayModule, SoundsExactlyLikeThePlainPerSampleForm)
{
    // Keeps the plain form, the single delay and the pair in the same floating-point mode for the
    // whole test, so that very small values are not treated differently between them.
    Vantrel::ScopedDenormalFlush flush;
    struct Case
    {
        float fs;
        int frames; // per call
        float early[AnalogDelay::kParamCount];
        float late[AnalogDelay::kParamCount];
    };
    // delay, feedback, rate, depth, fb_tone, wet
    const Case cases[] = {
        {44100.0f, 32, {0.0f, 0.6f, 0.2f, 0.8f, 0.5f, 0.7f}, {0.05f, 0.9f, 0.9f, 1.0f, 0.0f, 1.0f}},
        {48000.0f, 32, {0.3f, 0.3f, 0.5f, 0.5f, 0.5f, 0.3f}, {0.5f, 0.7f, 0.8f, 0.3f, 0.1f, 0.6f}},
        {96000.0f, 20, {1.0f, 0.8f, 0.0f, 1.0f, 1.0f, 1.0f}, {0.7f, 0.2f, 1.0f, 0.0f, 0.4f, 0.5f}},
        {192000.0f, 7, {0.15f, 1.0f, 1.0f, 0.6f, 0.8f, 0.9f}, {0.0f, 0.5f, 0.3f, 0.9f, 1.0f, 0.2f}},
        {11025.0f, 32, {0.1f, 0.95f, 0.4f, 1.0f, 0.9f, 0.8f}, {0.2f, 0.0f, 0.6f, 0.2f, 0.3f, 0.4f}},
        // The chain's echo time, a few ticks a frame, then nearly ten.
        {48000.0f, 32, {0.09f, 0.3f, 0.5f, 0.5f, 0.5f, 0.3f}, {0.02f, 0.6f, 0.7f, 0.8f, 0.3f, 0.5f}},
        // Calls longer than a control period, starting anywhere in one.
        {22050.0f, 75, {0.0f, 0.7f, 0.6f, 0.7f, 0.2f, 0.9f}, {0.4f, 0.4f, 0.1f, 0.4f, 0.7f, 0.6f}},
    };
    for (const Case& c : cases)
    {
        const std::size_t n = static_cast<std::size_t>(2.0 * c.fs);
        // The knobs jump after half a second of the two-second signal, so the glides run while the
        // lines are full.
        const std::size_t moveAt = n / 4;
        // A loud burst that drives the clippers hard, then noise and a tail.
        std::vector<float> x[2] = {Noise(n, 61u, 0.6f), Noise(n, 62u, 0.4f)};
        // Raises the first tenth of a second to peaks of about 7.2 and 3.6, far beyond the later
        // noise.
        for (std::size_t i = 0; i < n / 20; ++i)
            x[0][i] *= 12.0f, x[1][i] *= 9.0f;
        std::fill(x[0].begin() + static_cast<std::ptrdiff_t>(n * 3 / 4), x[0].end(), 0.0f);

        DelayRig single(c.fs);
        DelayRig pair[2] = {DelayRig(c.fs), DelayRig(c.fs)};
        PlainDelay plain[2] = {PlainDelay(c.fs), PlainDelay(c.fs)};
        std::vector<float> want[2], one, got[2];
        for (int ch = 0; ch < 2; ++ch)
            want[ch].assign(n, 0.0f), got[ch].assign(n, 0.0f);
        one.assign(n, 0.0f);
        const ModuleProcessInfo info{120.0f, c.fs, c.frames, 0};
        // Frames that do not fill a last call are not rendered and stay 0 in all buffers, so they
        // still compare equal. At 44100 with 32 frames this concerns 8 of the 88200 samples.
        for (std::size_t b = 0; b + static_cast<std::size_t>(c.frames) <= n;
             b += static_cast<std::size_t>(c.frames))
        {
            const float* knobs = b >= moveAt ? c.late : c.early;
            for (int k = 0; k < AnalogDelay::kParamCount; ++k)
            {
                single.cells[k] = pair[0].cells[k] = pair[1].cells[k] = knobs[k];
                plain[0].knobs[k] = plain[1].knobs[k] = knobs[k];
            }
            for (int ch = 0; ch < 2; ++ch)
                plain[ch].Block(x[ch].data() + b, want[ch].data() + b, c.frames);
            float* in1[1] = {x[0].data() + b};
            float* out1[1] = {one.data() + b};
            single.delay->Process(in1, 1, out1, 1, info);
            float* in[2] = {x[0].data() + b, x[1].data() + b};
            float* out[2] = {got[0].data() + b, got[1].data() + b};
            AnalogDelay::ProcessPair(*pair[0].delay, *pair[1].delay, in, out, info);
        }
        const std::string where = "fs " + std::to_string(c.fs) + ", " + std::to_string(c.frames) + " frames";
        EXPECT_EQ(one, want[0]) << "one delay, " << where;
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ(got[ch], want[ch]) << "pair channel " << ch << ", " << where;
            EXPECT_TRUE(AllFinite(want[ch]));
            // The echo is there: the wet signal departs from the dry one well
            // after the first echo time, and the tail still rings.
            EXPECT_GT(MaxAbs(want[ch], n / 2), 0.01) << where;
        }
        // Only the first channel falls silent in the last quarter, so its output there is pure
        // echo. The first 64 samples are left out to keep clear of the edge.
        std::vector<float> tail(want[0].begin() + static_cast<std::ptrdiff_t>(n * 3 / 4) + 64, want[0].end());
        EXPECT_GT(MaxAbs(tail), 1e-4) << "the echo outlives the input, " << where;
    }
}

TEST(AnalogDelayModule, RateChangesNeverAllocate)
{
    ExpectRateChangesLikeAFreshModule<AnalogDelay>(
        [](AnalogDelay& m, float* cells)
        {
            for (int k = 0; k < AnalogDelay::kParamCount; ++k)
            {
                m.BindParameter(AnalogDelay::kParamNames[k], &cells[k], k);
                m.mParams.values[k] = cells[k]; // as a first poll would
            }
        },
        1);
    AnalogDelay d;
    d.SetSampleRate(192000.0f);
    EXPECT_EQ(d.ModLength(), AnalogDelay::kMaxModLength);
    d.SetSampleRate(44100.0f);
    // 0.103553384 x 44100 is 4566.7, rounded up to 4567, plus one.
    EXPECT_EQ(d.ModLength(), 4568u);
    d.SetSampleRate(std::numeric_limits<float>::quiet_NaN());
    // An invalid rate is replaced by 11025 and not refused, so the line gets 1142 + 1 = 1143
    // samples.
    EXPECT_EQ(d.ModLength(), static_cast<std::size_t>(std::ceil(0.103553384f * 11025.0f)) + 1);
}

} // namespace
} // namespace Vantrel::dsp::test
