// The modular chorus: its paired quadratic reads, voices and fixed delays,
// out-of-range controls, reset, and the stretches against the plain loop.
#include "ModuleRuns.h"
#include "TestSignals.h"

#include "AudioFramework/dsp/InterpolatedDelayLine.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{

// ---- Modular chorus ---------------------------------------------------------

struct ChorusRig
{
    ChorusRig()
    {
        chorus = std::make_unique<ModularChorus>();
        chorus->SetInitialised(true);
        chorus->Init(0);
        for (int k = 0; k < ModularChorus::kParamCount; ++k)
            chorus->BindParameter(ModularChorus::kParamNames[k], &cells[k], 25 + k);
    }
    std::unique_ptr<ModularChorus> chorus;
    float cells[ModularChorus::kParamCount] = {};
};

// The chorus reads its two lines in one vector; each lane gives what a
// quadratic read of its own line gives, bit for bit, for delays inside,
// at the ends of and outside the lines, after the writes have wrapped.
TEST(Chorus, PairedQuadraticReadsMatchSingleReads)
{
    const float fs = 48000.0f;
    InterpolatedDelayLine a, b;
    a.Init(InterpolatedDelayLine::kQuadratic, 0.01f);
    b.Init(InterpolatedDelayLine::kQuadratic, 0.004f);
    const std::vector<float> x = Noise(5000, 3u, 1.0f);
    const std::vector<float> z = Sine(1234.5, fs, 5000, 0.7);
    const float longest = static_cast<float>(a.Length()) / fs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float delays[] = {0.0f,    1.0f / fs,      2.5f / fs, 0.00123f, 0.0031f, 0.0047f, longest,
                            -0.001f, 2.0f * longest, nan,       0.004f,   1e-9f,   0.0099f, 17.3f / fs};
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        a.Push(x[i]);
        b.Push(z[i]);
        if (i % 97 != 0)
            continue;
        for (float da : delays)
        {
            for (float db : {da, delays[(i / 97) % std::size(delays)]})
            {
                float ya = 0.0f, yb = 0.0f;
                InterpolatedDelayLine::ReadQuadraticPair(a, da, b, db, fs, ya, yb);
                ASSERT_EQ(ya, a.ReadQuadratic(da, fs)) << "sample " << i << " delay " << da;
                ASSERT_EQ(yb, b.ReadQuadratic(db, fs)) << "sample " << i << " delay " << db;
            }
        }
    }
}

TEST(Chorus, AmountZeroIsAFixedDelayAndTypeSelectsTheVoices)
{
    struct
    {
        float type;
        int voices;
    } cases[] = {{0.0f, 1}, {0.5f, 2}, {0.25f, 3}, {0.75f, 3}, {1.0f, 3}};
    for (float fs : {44100.0f, 48000.0f})
    {
        double single = 1.0;
        for (const auto& c : cases)
        {
            ChorusRig rig;
            rig.cells[ModularChorus::kType] = c.type;
            rig.cells[ModularChorus::kRate] = 0.5f;
            rig.cells[ModularChorus::kAmount] = 0.0f;
            rig.cells[ModularChorus::kDelay] = 0.8f; // 20 ms
            rig.cells[ModularChorus::kDryWet] = 1.0f;
            const std::size_t n = Blocks(1.0, fs);
            const std::vector<float> x = Noise(n, 7u, 0.5f);
            std::vector<float> l, r;
            RunModule(*rig.chorus, x, x, l, r, fs);
            EXPECT_EQ(rig.chorus->VoiceCount(), c.voices);
            double gain = 0.0;
            // Delay x 0.025 s, plus the quadratic read's one sample.
            const int lag = BestLag(x, l, 2000, n / 2, n, &gain);
            EXPECT_EQ(lag, static_cast<int>(std::lround(0.02 * fs)) + 1) << fs;
            // The voices add up undivided; the quadratic read of a delay a
            // fraction off the sample grid passes slightly less than unity.
            EXPECT_NEAR(gain, c.voices, 0.07 * c.voices) << "voices add up, type " << c.type;
            if (c.voices == 1)
                single = gain;
            else
                EXPECT_NEAR(gain / single, c.voices, 1e-3) << "type " << c.type;
            EXPECT_EQ(BestLag(x, r, 2000, n / 2, n), lag);
        }
    }
}

TEST(Chorus, OutOfRangeAmountsAndRatesStayInsideTheTables)
{
    const float bad[] = {10.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f};
    for (float amount : bad)
        for (float fs : {44100.0f, 384000.0f})
        {
            ChorusRig rig;
            rig.cells[ModularChorus::kType] = 1.0f;
            rig.cells[ModularChorus::kRate] = 3.0f;
            rig.cells[ModularChorus::kAmount] = amount;
            rig.cells[ModularChorus::kDelay] = 1.0f;
            rig.cells[ModularChorus::kStereoWidth] = 1.0f;
            rig.cells[ModularChorus::kStereoRate] = 1.0f;
            rig.cells[ModularChorus::kDryWet] = 1.0f;
            const std::vector<float> x = Noise(Blocks(0.3, 44100.0f), 9u);
            std::vector<float> l, r;
            RunModule(*rig.chorus, x, x, l, r, fs);
            if (!std::isnan(amount) && std::fabs(amount) < 1e9f)
                EXPECT_TRUE(AllFinite(l)) << amount;
        }
    const ChorusModulationTable& table = ChorusModulationTable::Get();
    EXPECT_EQ(table.Data()[0], 0.25f);
    EXPECT_EQ(table.Data()[8191], 4.0f);
    EXPECT_EQ(table.Lookup(4.0f), 4.0f);
    EXPECT_EQ(table.Lookup(std::numeric_limits<float>::quiet_NaN()), table.Lookup(0.0f));
    EXPECT_NEAR(table.Lookup(0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(table.Lookup(0.5f), 2.0f, 1e-4f);
}

TEST(Chorus, ResetRestartsTheWritePositionsWithoutAllocating)
{
    ChorusRig rig;
    rig.cells[ModularChorus::kDryWet] = 1.0f;
    rig.cells[ModularChorus::kDelay] = 0.5f;
    const std::vector<float> x = Noise(Blocks(0.1, 48000.0f), 4u);
    std::vector<float> l, r;
    RunModule(*rig.chorus, x, x, l, r, 48000.0f);
    const float* before = rig.chorus->LeftLine().Data();
    CORVANA_EXPECT_NO_ALLOCATION(rig.chorus->Reset());
    EXPECT_EQ(rig.chorus->LeftLine().Data(), before);
    EXPECT_EQ(rig.chorus->SmoothedDryWet(), 0.0f);
    // With the smoothed mix at 0 the output is the input, bit for bit.
    rig.cells[ModularChorus::kDryWet] = 0.0f;
    rig.chorus->Reset();
    RunModule(*rig.chorus, x, x, l, r, 48000.0f);
    EXPECT_EQ(l, x);
}

// The stretch loop (oscillators, lookups and read positions worked out
// several frames at a time, the lines written a stretch ahead of their
// reads) gives what the plain frame-by-frame loop gives, bit for bit: one to
// three voices, blocks shorter and longer than a stretch, in place, reads at
// no delay, delays beyond the line (which take the frame-by-frame reads),
// out-of-range controls, oscillators at rest, running backwards or far
// beyond one turn per frame, or stopped halfway (at rest away from their
// start), both channels reading at the same delay (no width, or the stereo
// oscillator at rest in the middle), delays whose whole part stays put for
// stretches, a delay at zero (the voices' modulation then scales nothing)
// or closed to zero halfway, and gliding and settled controls (the knobs are
// turned halfway through).
TEST(Chorus, StretchesMatchThePlainLoop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* label;
        float type, rate, amount, delay, width, stereoRate;
        std::size_t block;
        bool inPlace;
        float fs;
        bool stopHalfway = false;
        bool closeHalfway = false; // the delay turned to zero
        double seconds = 0.8;      // the glides settle in each half
    } rows[] = {
        {"one voice, chain blocks", 0.0f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 32, false, 48000.0f},
        {"two voices, odd blocks", 0.5f, 2.0f, 1.0f, 0.2f, 1.0f, 1.0f, 23, false, 44100.0f},
        {"three voices, long blocks in place", 1.0f, 5.0f, 1.0f, 1.0f, 1.0f, 0.3f, 200, true, 96000.0f},
        {"single frames", 0.75f, 1.0f, 0.7f, 0.6f, 0.4f, 0.8f, 1, false, 48000.0f},
        {"no delay, no width", 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 32, false, 48000.0f},
        {"delay beyond the line", 1.0f, 0.4f, 0.5f, 200.0f, 1.0f, 1.0f, 64, false, 48000.0f},
        {"out-of-range amount, NaN rate", 1.0f, nan, 10.0f, 0.5f, 1.0f, 1.0f, 32, false, 48000.0f},
        {"negative and runaway rates", 1.0f, -3.0f, 0.6f, 0.5f, 1.0f, 1e6f, 32, false, 44100.0f},
        {"oscillators at rest", 0.5f, 0.0f, 0.6f, 0.5f, 1.0f, 0.0f, 32, false, 48000.0f},
        {"the chain's settings", 0.0f, 0.0765f, 0.5f, 0.0f, 0.0f, 0.0f, 32, false, 48000.0f},
        {"slow sweep, no width", 0.5f, 0.05f, 0.05f, 0.4f, 0.0f, 0.7f, 32, false, 44100.0f},
        {"width, stereo oscillator at rest", 1.0f, 0.02f, 0.1f, 0.3f, 0.8f, 0.0f, 64, false, 48000.0f},
        {"oscillators stopped halfway", 1.0f, 1.3f, 0.6f, 0.5f, 0.6f, 0.9f, 32, false, 48000.0f, true},
        {"stopped halfway, odd blocks", 0.0f, 0.4f, 0.3f, 0.2f, 0.3f, 0.2f, 23, true, 96000.0f, true},
        {"delay closed halfway", 1.0f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 32, false, 48000.0f, false, true, 2.6},
        {"delay closed halfway, no width", 0.0f, 0.3f, 0.5f, 0.3f, 0.0f, 0.0f, 17, false, 44100.0f, false,
         true, 2.6},
    };
    for (const auto& row : rows)
    {
        const std::size_t n = Blocks(row.seconds, row.fs);
        const std::vector<float> left = Noise(n, 5u, 0.9f);
        const std::vector<float> right = Sine(733.0, row.fs, n, 0.8);
        std::vector<float> out[2][2];
        for (int plain = 0; plain < 2; ++plain)
        {
            ChorusRig rig;
            rig.chorus->UsePlainLoop(plain == 1);
            rig.cells[ModularChorus::kType] = row.type;
            rig.cells[ModularChorus::kRate] = row.rate;
            rig.cells[ModularChorus::kAmount] = row.amount;
            rig.cells[ModularChorus::kDelay] = row.delay;
            rig.cells[ModularChorus::kStereoWidth] = row.width;
            rig.cells[ModularChorus::kStereoRate] = row.stereoRate;
            rig.cells[ModularChorus::kDryWet] = 0.7f;
            std::vector<float> inL(left), inR(right);
            out[plain][0].assign(n, 0.0f);
            out[plain][1].assign(n, 0.0f);
            for (std::size_t pos = 0; pos < n; pos += row.block)
            {
                if (pos <= n / 2 && n / 2 < pos + row.block)
                {
                    rig.cells[ModularChorus::kDryWet] = 0.4f;
                    rig.cells[ModularChorus::kDelay] = row.closeHalfway ? 0.0f : 0.5f * row.delay;
                    rig.cells[ModularChorus::kAmount] = 0.5f * row.amount;
                    if (row.stopHalfway)
                        rig.cells[ModularChorus::kRate] = rig.cells[ModularChorus::kStereoRate] = 0.0f;
                }
                const std::size_t frames = std::min(row.block, n - pos);
                float* in[2] = {inL.data() + pos, inR.data() + pos};
                float* outs[2] = {out[plain][0].data() + pos, out[plain][1].data() + pos};
                ModuleProcessInfo info = Info(row.fs);
                info.frameCount = static_cast<int32_t>(frames);
                rig.chorus->Process(in, 2, row.inPlace ? in : outs, 2, info);
            }
            if (row.inPlace)
            {
                out[plain][0] = inL;
                out[plain][1] = inR;
            }
        }
        EXPECT_TRUE(AllFinite(out[0][0]) && AllFinite(out[0][1])) << row.label;
        EXPECT_GT(MaxAbs(out[0][0], 0, n), 0.1) << row.label;
        EXPECT_EQ(out[0][0], out[1][0]) << row.label;
        EXPECT_EQ(out[0][1], out[1][1]) << row.label;
    }
}

} // namespace
} // namespace Vantrel::dsp::test
