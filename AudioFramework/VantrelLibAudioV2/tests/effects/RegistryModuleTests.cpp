// The registry modules against their formulas: rendered buffers, a few
// points per module.

#include "TestSignals.h"

#include "AudioFramework/dsp/BitCrusher.h"
#include "AudioFramework/dsp/DegradeModule.h"
#include "AudioFramework/dsp/DetuneModule.h"
#include "AudioFramework/dsp/Distortion.h"
#include "AudioFramework/dsp/DubDelayModule.h"
#include "AudioFramework/dsp/FlangerModule.h"
#include "AudioFramework/dsp/Lfo.h"
#include "AudioFramework/dsp/Limiter.h"
#include "AudioFramework/dsp/ParamEqModule.h"
#include "AudioFramework/dsp/PeakLimiterModule.h"
#include "AudioFramework/dsp/PlateReverb.h"
#include "AudioFramework/dsp/RotarySpeakerModule.h"
#include "AudioFramework/dsp/RoundPannerModule.h"
#include "AudioFramework/dsp/SineOscillator.h"
#include "AudioFramework/dsp/StereoDelay.h"
#include "AudioFramework/dsp/SubBassModule.h"
#include "AudioFramework/dsp/SynthOutputModule.h"
#include "AudioFramework/dsp/VocalFilterModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace Vantrel::dsp::test
{
namespace
{

// A module with every parameter bound to a cell, rendered in blocks.
template <class T> struct Rig
{
    // Parameters missing from the map stay at 0, and many tests rely on that. The cells get their
    // size before their addresses go into the module's sources, so the vector must not be resized
    // afterwards.
    explicit Rig(float rate, std::map<int, float> values = {}) : fs(rate), m(std::make_unique<T>())
    {
        m->Init(0);
        m->SetSampleRate(fs);
        cells.assign(T::kParamCount, 0.0f);
        for (const auto& [k, v] : values)
            cells[static_cast<std::size_t>(k)] = v;
        for (int k = 0; k < T::kParamCount; ++k)
            m->mParams.sources[k] = &cells[static_cast<std::size_t>(k)];
    }
    // Changes the cell between two Render calls; the module picks the value up through its source
    // pointer and keeps all its signal state.
    void Set(int k, float v) { cells[static_cast<std::size_t>(k)] = v; }
    // Module state carries over from one call to the next, so a test can render silence to let
    // glides settle and then send its real signal. r must be as long as l, and the outputs must
    // not be the input vectors, as they are cleared first.
    void Render(const std::vector<float>& l, const std::vector<float>& r, std::vector<float>& ol,
                std::vector<float>& orr, int block = kBlock, float tempo = 120.0f)
    {
        ol.assign(l.size(), 0.0f);
        orr.assign(l.size(), 0.0f);
        // The input goes through scratch buffers, so a module that writes to its input can't alter
        // the caller's vectors. The output is written in place at pos.
        std::vector<float> a(static_cast<std::size_t>(block)), b(static_cast<std::size_t>(block));
        for (std::size_t pos = 0; pos < l.size(); pos += static_cast<std::size_t>(block))
        {
            const int n =
                static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), l.size() - pos));
            std::copy(l.begin() + static_cast<std::ptrdiff_t>(pos),
                      l.begin() + static_cast<std::ptrdiff_t>(pos) + n, a.begin());
            std::copy(r.begin() + static_cast<std::ptrdiff_t>(pos),
                      r.begin() + static_cast<std::ptrdiff_t>(pos) + n, b.begin());
            float* in[2] = {a.data(), b.data()};
            float* out[2] = {ol.data() + pos, orr.data() + pos};
            ModuleProcessInfo info = Info(fs, n);
            info.tempo = tempo;
            m->Process(in, 2, out, 2, info);
        }
    }
    float fs;
    std::unique_ptr<T> m;
    std::vector<float> cells;
};

// Takes a positive amplitude: 1 gives 0 dB, 0.5 about -6 dB, and 0 gives minus infinity.
double Db(double x)
{
    return 20.0 * std::log10(x);
}

// The index counts from `from`, not from the start of the buffer. The comparison is strict, and -1
// means that no sample exceeds the level.
int FirstAbove(const std::vector<float>& x, std::size_t from, float level)
{
    for (std::size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i]) > level)
            return static_cast<int>(i - from);
    return -1;
}

TEST(SineOscillator, DetuneScalesTheFrequencyFromAQuarterToFourTimes)
{
    const float fs = 48000.0f;
    for (const auto& [detune, expected] :
         std::vector<std::pair<float, double>>{{0.0f, 250.0}, {1.0f, 4000.0}})
    {
        SineOscillator osc;
        osc.Init(3);
        osc.frequency = 1000.0f;
        // The oscillator reads this local through its source pointer, so it must stay alive as
        // long as osc is processed.
        float cell = detune;
        osc.mParams.sources[0] = &cell;
        osc.Update();
        EXPECT_FLOAT_EQ(osc.factor, detune == 0.0f ? 0.25f : 4.0f);
        std::vector<float> y(48000);
        // 48,000 samples are exactly 1,500 blocks of 32, so the fixed-size calls never write past
        // the end of y.
        for (std::size_t pos = 0; pos < y.size(); pos += kBlock)
        {
            float* out[1] = {y.data() + pos};
            ASSERT_EQ(osc.Process(nullptr, 0, out, 1, Info(fs)), 0);
        }
        // The buffer lasts one second, so the number of upward zero crossings equals the frequency
        // in hertz. A cycle cut off at either end can shift the count by one, hence the tolerance
        // of 1.
        int crossings = 0;
        for (std::size_t i = 1; i < y.size(); ++i)
            crossings += y[i - 1] < 0.0f && y[i] >= 0.0f;
        EXPECT_NEAR(crossings, expected, 1.0) << "detune " << detune;
    }
    SineOscillator osc;
    osc.Init(0);
    // A missing list of outputs and a list holding a null channel are both refused with code 2,
    // where a normal call returns 0.
    EXPECT_EQ(osc.Process(nullptr, 0, nullptr, 1, Info(fs)), 2);
    float* none[1] = {nullptr};
    EXPECT_EQ(osc.Process(nullptr, 0, none, 1, Info(fs)), 2);
}

TEST(BitCrusher, LevelsFollowTheBitDepth)
{
    const std::vector<float> x = Noise(8192, 5u, 0.9f);
    {
        // At depth 0 the quantiser knows just the two levels 0.5 and -0.5; a zero is accepted too.
        Rig<BitCrusher> rig(44100.0f, {{0, 0.0f}, {1, 0.0f}});
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        for (float v : l)
            ASSERT_TRUE(v == 0.5f || v == -0.5f || v == 0.0f) << v;
    }
    {
        Rig<BitCrusher> rig(44100.0f, {{0, 1.0f}, {1, 0.0f}});
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        for (float v : l)
        {
            // At full depth the levels are the odd multiples of 1/256, so 3/256 passes and 2/256
            // fails. Zero is let through separately because it is an even multiple.
            const float k = v * 256.0f;
            ASSERT_TRUE(v == 0.0f || (k == std::round(k) && static_cast<int>(std::fabs(k)) % 2 == 1)) << v;
        }
    }
}

TEST(BitCrusher, NewRampsStartEveryHoldPeriod)
{
    // downsample 7/79 gives P = 8.
    Rig<BitCrusher> rig(44100.0f, {{0, 1.0f}, {1, 7.0f / 79.0f}});
    const std::vector<float> x = Noise(800, 9u, 0.5f);
    std::vector<int> changes;
    float last = rig.m->slope[0];
    // One-frame calls make the slope visible after each sample, so a change can be pinned to the
    // exact index where a new ramp starts.
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        std::vector<float> l(1, x[i]), r(1, x[i]), ol, orr;
        rig.Render(l, r, ol, orr, 1);
        if (rig.m->slope[0] != last)
            changes.push_back(static_cast<int>(i));
        last = rig.m->slope[0];
    }
    EXPECT_NEAR(rig.m->period, 8.0f, 1e-5f);
    // 800 samples at a period of 8 leave room for about 100 ramps. Demanding more than 50 keeps
    // the spacing loop below from passing on an empty or nearly empty list.
    ASSERT_GT(changes.size(), 50u);
    for (std::size_t k = 1; k < changes.size(); ++k)
        EXPECT_EQ(changes[k] - changes[k - 1], 8);
}

TEST(PlateReverb, DryWetZeroPassesTheInput)
{
    // The dry/wet cell is not in the map and therefore 0, while input gain and decay are up, so
    // reverb leaking into the output would show. 4,096 samples are whole blocks of 32, which keeps
    // the plain copy made for other frame counts out of this check.
    Rig<PlateReverb> rig(44100.0f, {{PlateReverb::kInGain, 1.0f}, {PlateReverb::kDecay, 0.9f}});
    const std::vector<float> x = Noise(4096, 1u, 0.5f);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_FLOAT_EQ(l[i], x[i]);
}

TEST(PlateReverb, AnEmptyPreDelayDelaysByOneGroup)
{
    QuadDelayLine line;
    ASSERT_TRUE(line.Initialise(0, true, 0.0f));
    EXPECT_EQ(line.Length(), 0);
    // What the line should return next. With length 0, group 0 yields zeros, group 1 yields 0.1 to
    // 0.4, and so on: one group of four samples late. The values are only stored and returned, so
    // they can be compared exactly.
    Quad prev{{0, 0, 0, 0}};
    for (int g = 0; g < 10; ++g)
    {
        const Quad x{{g + 0.1f, g + 0.2f, g + 0.3f, g + 0.4f}};
        const Quad y = line.Plain(x);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(y.v[k], prev.v[k]);
        prev = x;
    }
    Rig<PlateReverb> rig(44100.0f, {{PlateReverb::kTime, 0.0f}, {PlateReverb::kDecay, 1.0f}});
    std::vector<float> x(64, 0.0f), l, r;
    // The lengths and gains are read after a render, once the module has taken in its parameters;
    // the silent input itself does not matter.
    rig.Render(x, x, l, r);
    EXPECT_EQ(rig.m->PreDelayLength(), 0);
    EXPECT_FLOAT_EQ(rig.m->TankGain(), 0.65f);
}

TEST(PlateReverb, DecayLengthensTheTail)
{
    auto tail = [](float decay)
    {
        Rig<PlateReverb> rig(44100.0f, {{PlateReverb::kInGain, 1.0f},
                                        {PlateReverb::kDecay, decay},
                                        {PlateReverb::kDiffusion, 0.7f},
                                        {PlateReverb::kBrightness, 0.8f},
                                        {PlateReverb::kDamping, 0.2f},
                                        {PlateReverb::kDryWet, 1.0f}});
        rig.m->Reset();
        const std::vector<float> x = Impulse(88200, 0, 1.0f);
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        // Compares the energy between 1.0 and 1.5 seconds with that of the first half second.
        // Taking the ratio cancels the overall level, so just the rate of decay is left.
        double early = 0.0, late = 0.0;
        for (std::size_t i = 0; i < 22050; ++i)
            early += double(l[i]) * l[i];
        for (std::size_t i = 44100; i < 66150; ++i)
            late += double(l[i]) * l[i];
        EXPECT_TRUE(AllFinite(l));
        return late / early;
    };
    const double shortTail = tail(0.3f);
    const double longTail = tail(1.0f);
    EXPECT_GT(longTail, 10.0 * shortTail);
}

TEST(StereoDelay, TempoSyncedEchoLandsOnTheDivision)
{
    const float fs = 48000.0f;
    EXPECT_FLOAT_EQ(StereoDelay::Division(0.7f), 0.75f);
    // At 120 BPM there are 2 beats per second; times the division of 0.75 this makes 1.5 echoes
    // per second, or 48000 / 1.5 = 32,000 samples.
    Rig<StereoDelay> rig(fs, {{StereoDelay::kTime1, 0.7f},
                              {StereoDelay::kMidiSync, 1.0f},
                              {StereoDelay::kLink, 1.0f},
                              {StereoDelay::kDryWet, 1.0f}});
    // Three seconds of silence let the line length and the mix glide to their targets. Without
    // them the impulse would meet a read head that is still moving.
    std::vector<float> x(static_cast<std::size_t>(3 * fs), 0.0f), l, r;
    rig.Render(x, x, l, r);
    EXPECT_NEAR(rig.m->PresentLength(0), fs / 1.5f, 1.0f);
    x = Impulse(48000, 0, 1.0f);
    rig.Render(x, x, l, r);
    // The interpolated read may show the echo up to two samples early.
    EXPECT_NEAR(FirstAbove(l, 0, 0.1f), 32000, 2);
}

TEST(StereoDelay, LinkIgnoresTheSecondLine)
{
    const std::vector<float> x = Noise(20000, 4u, 0.3f);
    std::vector<float> l1, r1, l2, r2;
    Rig<StereoDelay> a(
        44100.0f, {{StereoDelay::kLink, 1.0f}, {StereoDelay::kTime2, 0.1f}, {StereoDelay::kFeedback2, 0.9f}});
    Rig<StereoDelay> b(
        44100.0f, {{StereoDelay::kLink, 1.0f}, {StereoDelay::kTime2, 0.9f}, {StereoDelay::kFeedback2, 0.0f}});
    a.Render(x, x, l1, r1);
    b.Render(x, x, l2, r2);
    EXPECT_EQ(r1, r2);
    // Rig a asks for 0.1 on the second line and leaves the first at 0, yet both report the same
    // time: linked, the second line takes the first one's.
    EXPECT_EQ(a.m->FreeTime(1), a.m->FreeTime(0));
}

TEST(StereoDelay, ATimeChangeGlidesWithoutAJump)
{
    Rig<StereoDelay> rig(
        44100.0f, {{StereoDelay::kTime1, 0.3f}, {StereoDelay::kLink, 1.0f}, {StereoDelay::kDryWet, 1.0f}});
    // Two seconds of a 2 Hz sine are four whole cycles, so rendering the buffer twice feeds the
    // delay one unbroken sine. A jump in the second output can then only come from the moving read
    // head.
    std::vector<float> ramp(44100 * 2);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.05f * std::sin(2.0 * kPi * 2.0 * i / 44100.0);
    std::vector<float> l, r;
    rig.Render(ramp, ramp, l, r);
    rig.Set(StereoDelay::kTime1, 0.6f);
    std::vector<float> l2, r2;
    rig.Render(ramp, ramp, l2, r2);
    // The read head runs at most twice as fast: the delayed sine's slope at
    // most doubles.
    const double maxSlope = 0.05 * 2.0 * kPi * 2.0 / 44100.0;
    // The steepest step of the input is about 1.42e-5 per sample. Twice that is the expected
    // limit, and the factor of 2.2 leaves ten percent for interpolation and rounding.
    for (std::size_t i = 1; i < l2.size(); ++i)
        ASSERT_LT(std::fabs(l2[i] - l2[i - 1]), 2.2 * maxSlope) << i;
    EXPECT_GT(rig.m->PresentLength(0), 1000.0f);
}

TEST(StereoDelay, PhaseInversionFromOneHalf)
{
    const std::vector<float> x = Noise(30000, 6u, 0.3f);
    // Builds a new rig for each value, so both renders start from the same state. It returns the
    // right channel, the one on which the inversion is checked.
    auto render = [&](float inv)
    {
        Rig<StereoDelay> rig(44100.0f, {{StereoDelay::kPhaseInv, inv}, {StereoDelay::kDryWet, 1.0f}});
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        return r;
    };
    const std::vector<float> plain = render(0.49f);
    const std::vector<float> inverted = render(0.5f);
    // Two silent outputs would also satisfy the sign test, as 0 equals -0, so there has to be a
    // real signal first. Negating a float is exact, which allows the comparison without a
    // tolerance.
    ASSERT_GT(MaxAbs(plain), 0.01);
    // Once the dry/wet glide has ended the output is all wet.
    for (std::size_t i = 10000; i < plain.size(); ++i)
        ASSERT_EQ(inverted[i], -plain[i]);
}

TEST(Distortion, FunctionSelectionAndGainMapping)
{
    // The slots are sixths of the range, cut down to an integer: 0.8 * 6 = 4.8 gives 4 and 0.5 * 6
    // gives 3. Values from 1 upwards stay at 5, and negative values and NaN fall to 0, so the
    // index is always usable.
    const std::vector<std::pair<float, int>> table = {
        {0.8f, 4},  {5.0f / 6.0f, 5}, {0.9999f, 5},
        {-1.0f, 0}, {0.0f, 0},        {0.5f, 3},
        {2.0f, 5},  {1e30f, 5},       {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& [v, f] : table)
        EXPECT_EQ(Distortion::FunctionIndex(v), f) << v;
    // Both ends follow 10^(10^(0.05 g) - 0.5): g = 0 gives 10^0.5 = 3.1623, and g = 1 gives
    // 10^0.622, about 4.19.
    EXPECT_NEAR(Distortion::MapGain(0.0f), 3.1623, 1e-4);
    EXPECT_NEAR(Distortion::MapGain(1.0f), std::pow(10.0, std::pow(10.0, 0.05) - 0.5), 1e-4);
    EXPECT_NEAR(Distortion::MapGain(1.0f), 4.19, 0.01);
}

TEST(Distortion, ResamplersHaveUnityGainAtDc)
{
    // Each filter keeps its history in its own state object across the calls. Twenty passes of 32
    // ones fill that history, and the last sample is compared because the earlier ones still hold
    // the start-up transient.
    HalfBandState up, down;
    std::vector<float> in(32, 1.0f), over(64), out(32);
    for (int k = 0; k < 20; ++k)
    {
        Upsample2(up, in.data(), over.data(), 32, 1.0f);
        Decimate2(down, over.data(), out.data(), 32, 1.0f);
    }
    EXPECT_NEAR(over[63], 1.0f, 1e-5);
    EXPECT_NEAR(out[31], 1.0f, 1e-5);
}

TEST(Distortion, SilentFunctionAndUnlimitedNegativeSide)
{
    const std::vector<float> x = Noise(4096, 3u, 0.5f);
    {
        // 0.9 * 6 = 5.4 selects function 5, which has to give exact silence even at full gain.
        Rig<Distortion> rig(44100.0f, {{Distortion::kFunction, 0.9f}, {Distortion::kGain, 1.0f}});
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        EXPECT_EQ(MaxAbs(l) + MaxAbs(r), 0.0);
    }
    // Feeds a constant for one second and returns the last sample, when the filters have settled.
    // 1.5 / 6 sits in the middle of slot 1, so rounding can't tip it into a neighbouring function.
    auto settled = [](float dc)
    {
        Rig<Distortion> rig(44100.0f, {{Distortion::kFunction, 1.5f / 6.0f}, {Distortion::kDrive, 0.5f}});
        std::vector<float> x(44100, dc), l, r;
        rig.Render(x, x, l, r);
        return l.back();
    };
    // Function 1 limits only the upper side.
    EXPECT_LT(settled(-10.0f), 5.0f * settled(-1.0f));
    EXPECT_LT(settled(-10.0f), -1.0f);
    EXPECT_LT(settled(10.0f), 0.2f);
}

TEST(Distortion, BaseRateShaperStaysStableBelowItsCorner)
{
    // The 19 kHz low-pass corner lies above Nyquist below 38 kHz.
    for (float fs : {11025.0f, 22050.0f, 32000.0f})
    {
        Rig<Distortion> rig(fs, {{Distortion::kFunction, 3.5f / 6.0f}, {Distortion::kDrive, 0.7f}});
        const std::vector<float> x = Noise(static_cast<std::size_t>(fs), 4u, 0.8f);
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        EXPECT_TRUE(AllFinite(l)) << fs;
        EXPECT_LT(MaxAbs(l), 50.0) << fs;
    }
}

// Calls of any length give what the same frames in 32-frame calls give.
template <class T> void ExpectLongCallsMatchBlocks(std::size_t frames, std::map<int, float> values)
{
    // The two channels get different noise, so swapped or mixed channels would not go unnoticed.
    const std::vector<float> x = Noise(frames, 31u, 0.5f);
    const std::vector<float> y = Noise(frames, 32u, 0.5f);
    Rig<T> whole(48000.0f, values), blocks(48000.0f, values);
    std::vector<float> l1, r1, l2, r2;
    whole.Render(x, y, l1, r1, static_cast<int>(frames));
    blocks.Render(x, y, l2, r2, kBlock);
    // Exact equality demands that filters and glides advance by the same steps however the call is
    // cut; a state updated once per call would differ here.
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
}

TEST(Distortion, LongCallsRunInSteps)
{
    // 100 is not a multiple of 32, so the last step has just 4 frames and the short remainder is
    // covered as well.
    ExpectLongCallsMatchBlocks<Distortion>(
        100, {{Distortion::kFunction, 2.5f / 6.0f}, {Distortion::kDrive, 0.5f}});
}

TEST(StereoDelay, LongCallsRunInChunks)
{
    const std::vector<float> x = Noise(10000, 33u, 0.5f);
    // The reference is cut at kMaxBlock here, not at 32 frames, so that it matches the pieces in
    // which the delay is expected to split a long call.
    Rig<StereoDelay> whole(48000.0f, {{StereoDelay::kDryWet, 0.5f}}),
        chunks(48000.0f, {{StereoDelay::kDryWet, 0.5f}});
    std::vector<float> l1, r1, l2, r2;
    whole.Render(x, x, l1, r1, 10000);
    chunks.Render(x, x, l2, r2, StereoDelay::kMaxBlock);
    EXPECT_EQ(l1, l2);
    // Equal infinities would pass the comparison above, so finiteness is checked by itself.
    EXPECT_TRUE(AllFinite(l1));
}

TEST(PlateReverb, OtherFrameCountsCopyTheInput)
{
    // Fully wet on purpose: at 30 frames the output must still be the untouched input, so the copy
    // takes precedence over the mix.
    Rig<PlateReverb> rig(44100.0f, {{PlateReverb::kDryWet, 1.0f}, {PlateReverb::kInGain, 1.0f}});
    const std::vector<float> x = Noise(30, 34u, 0.5f);
    std::vector<float> l, r;
    rig.Render(x, x, l, r, 30);
    EXPECT_EQ(l, x);
    EXPECT_EQ(r, x);
}

TEST(DegradeModule, HoldLengthAndLevels)
{
    const std::vector<float> x(64, 0.1f);
    std::vector<float> l, r;
    struct Case
    {
        float rate, bits;
        // A hold of 0 means that the hold length is not checked for this case.
        int hold, levels;
    };
    // The level count is a power of two and drops to the lower one between steps: 1.0 gives 16384,
    // while 0.999 already gives 8192.
    for (const Case& c : {Case{1.0f, 0.0f, 1, 4}, Case{0.0f, 1.0f, 8103, 16384}, Case{0.5f, 0.999f, 0, 8192}})
    {
        Rig<DegradeModule> rig(44100.0f, {{DegradeModule::kRate, c.rate}, {DegradeModule::kBits, c.bits}});
        rig.Render(x, x, l, r);
        if (c.hold > 0)
            EXPECT_EQ(rig.m->holdLength, c.hold);
        EXPECT_EQ(rig.m->levels, c.levels);
    }
    // Below 44.1 kHz the hold never drops to 0.
    Rig<DegradeModule> low(11025.0f, {{DegradeModule::kRate, 1.0f}});
    low.Render(x, x, l, r);
    EXPECT_EQ(low.m->holdLength, 1);
}

TEST(DegradeModule, BothOutputsEqualAndInverted)
{
    Rig<DegradeModule> rig(44100.0f, {{DegradeModule::kRate, 1.0f},
                                      {DegradeModule::kBits, 1.0f},
                                      {DegradeModule::kClip, 1.0f},
                                      {DegradeModule::kPostFilt, 1.0f},
                                      {DegradeModule::kLevel, 0.5f},
                                      {DegradeModule::kNonLin, 0.5f}});
    // A constant input over 8,192 samples gives the filters time to settle, so the last sample can
    // be compared with the input level.
    std::vector<float> x(8192, 0.1f), l, r;
    rig.Render(x, x, l, r);
    EXPECT_EQ(l, r);
    // The quantiser's negative pre-gain and the inverted output cancel: the
    // mean of the inputs comes out with its own sign.
    EXPECT_EQ(l.back(), -rig.m->b[9]);
    EXPECT_NEAR(l.back(), 0.1f, 1e-3f);
}

TEST(DetuneModule, ReadersShiftThePitchBothWays)
{
    const float fs = 44100.0f;
    Rig<DetuneModule> rig(fs, {{DetuneModule::kDetune, 1.0f},
                               {DetuneModule::kLatency, 1.0f},
                               {DetuneModule::kOutput, 1.0f},
                               {DetuneModule::kMix, 1.0f}});
    const std::size_t n = 44100 * 4;
    const std::vector<float> x = Sine(1000.0, fs, n, 0.4);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    // Read after the render: by then the value slot holds the converted pitch ratio, not the 1.0
    // written to the cell.
    const double ratio = rig.m->mParams.values[DetuneModule::kDetune];
    EXPECT_NEAR(ratio, 1.0781617, 1e-6);
    // Looks for the strongest tone between 850 and 1150 Hz in steps of 0.5 Hz. It uses the last
    // two seconds, which are long enough to tell such steps apart and leave out the start.
    auto peak = [&](const std::vector<float>& y)
    {
        double best = 0.0, at = 0.0;
        for (double f = 850.0; f <= 1150.0; f += 0.5)
        {
            const double a = ToneAmplitude(y, f, fs, n - 88200, n);
            if (a > best)
                best = a, at = f;
        }
        return at;
    };
    // The right reader goes up to about 1078.2 Hz and the left one down to about 927.5 Hz, by the
    // same ratio in both directions.
    EXPECT_NEAR(peak(r), 1000.0 * ratio, 2.0);
    EXPECT_NEAR(peak(l), 1000.0 / ratio, 2.0);
}

TEST(DubDelayModule, EchoTimesAndDryPath)
{
    const float fs = 44100.0f;
    for (const auto& [param, seconds] : std::vector<std::pair<float, double>>{{0.0f, 0.012}, {1.0f, 1.0}})
    {
        Rig<DubDelayModule> rig(fs, {{DubDelayModule::kDelayTime, param},
                                     {DubDelayModule::kFbTone, 0.5f},
                                     {DubDelayModule::kDryWet, 1.0f}});
        std::vector<float> x(static_cast<std::size_t>(4 * fs), 0.0f), l, r;
        rig.Render(x, x, l, r);
        // The buffer of 1.5 seconds has to be longer than the longest echo of 1 second, or
        // FirstAbove would return -1.
        x = Impulse(static_cast<std::size_t>(1.5 * fs), 0, 1.0f);
        rig.Render(x, x, l, r);
        // The float read positions stop gliding within 0.05 % of the target.
        EXPECT_NEAR(FirstAbove(l, 0, 0.1f), seconds * fs, 1.5 + 5e-4 * seconds * fs)
            << "delay time " << param;
    }
    // Strong feedback with the mix at 0: the line may ring, but none of it may reach the output,
    // which is compared bit for bit.
    Rig<DubDelayModule> dry(fs, {{DubDelayModule::kFeedback, 0.9f}, {DubDelayModule::kDryWet, 0.0f}});
    const std::vector<float> x = Noise(20000, 8u, 0.5f);
    std::vector<float> l, r;
    dry.Render(x, x, l, r);
    EXPECT_EQ(l, x);
}

TEST(DubDelayModule, LimiterKeepsTheLineWithinOne)
{
    Rig<DubDelayModule> rig(44100.0f, {{DubDelayModule::kDelayTime, 0.1f},
                                       {DubDelayModule::kFeedback, 1.0f},
                                       {DubDelayModule::kFbTone, 0.5f},
                                       {DubDelayModule::kDryWet, 0.5f}});
    // Noise of up to 5 with full feedback would grow without bound if the limiter failed. The
    // stored line is inspected, not the output, because the mix could hide an excess.
    const std::vector<float> x = Noise(88200, 2u, 5.0f);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    for (const auto& b : rig.m->buffer)
        for (float v : b)
            ASSERT_LE(std::fabs(v), 1.0f + 1e-6f);
}

TEST(FlangerModule, DepthZeroFormulaAndFrozenSweep)
{
    Rig<FlangerModule> rig(44100.0f, {{FlangerModule::kDepth, 0.0f},
                                      {FlangerModule::kFeedback, 0.8f},
                                      {FlangerModule::kDryWet, 0.3f},
                                      {FlangerModule::kRate, 0.005f}});
    const std::vector<float> x = Noise(4096, 12u, 0.5f);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    // Maps the control to a signed feedback: 0.8 * 1.9 - 0.95 = 0.57.
    const float fb = 0.8f * 1.9f - 0.95f;
    float last = 0.0f;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // At depth 0 the flanger shrinks to a one-sample recursion. An input of 0.5 and then 0.1
        // gives delayed values of 0.5 and 0.385, and so outputs of 0.2 and -0.0455.
        const float delayed = last * fb + x[i];
        ASSERT_NEAR(l[i], x[i] * 0.7f - 0.3f * delayed, 1e-6f) << i;
        last = delayed;
    }
    // The rate of 0.005 must count as standstill, so phase and increment are exactly 0, not merely
    // small.
    EXPECT_EQ(rig.m->phase, 0.0f);
    EXPECT_EQ(rig.m->increment, 0.0f);
}

TEST(RotarySpeakerModule, SpeedModesAndSilenceFlush)
{
    // The pairs sit on both sides of each third: 0.33 * 3 = 0.99 is still mode 0 and 0.34 * 3 =
    // 1.02 is mode 1. Values outside 0 to 1 go to the nearest end, and NaN goes to mode 0.
    for (const auto& [v, mode] :
         std::vector<std::pair<float, int>>{{0.0f, 0},
                                            {0.33f, 0},
                                            {0.34f, 1},
                                            {0.66f, 1},
                                            {0.67f, 2},
                                            {5.0f, 2},
                                            {-3.0f, 0},
                                            {std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(RotarySpeakerModule::SpeedMode(v), mode) << v;
    // A discrete speed of 0.9 selects mode 2, which stops the rotors even though the continuous
    // speed is at its maximum.
    Rig<RotarySpeakerModule> rig(44100.0f, {{RotarySpeakerModule::kDiscreteSpeed, 0.9f},
                                            {RotarySpeakerModule::kContinuousSpeed, 1.0f},
                                            {RotarySpeakerModule::kCrossover, 0.5f},
                                            {RotarySpeakerModule::kOutputGain, 0.5f}});
    const std::vector<float> x = Noise(44100, 1u, 0.5f);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    const std::vector<float> silence(44100 * 2, 0.0f);
    rig.Render(silence, silence, l, r);
    // The noise has filled the filters, and after two seconds of silence they must hold exact
    // zeros. A recursion that merely decays would leave tiny values behind for a long time.
    EXPECT_EQ(rig.m->crossover[0], 0.0f);
    EXPECT_EQ(rig.m->crossover[1], 0.0f);
    EXPECT_EQ(MaxAbs(l, 44100), 0.0);
    // Stop mode: the rotors glide to rest.
    EXPECT_LT(std::fabs(rig.m->highSpeed), 1e-6f);
}

TEST(RotarySpeakerModule, LargeHornDepthStaysInsideTheRing)
{
    // A given delay time takes the most samples at a high rate, so 192 kHz with full depth and
    // width is a hard case for the ring.
    Rig<RotarySpeakerModule> rig(192000.0f, {{RotarySpeakerModule::kHighDepthNorm, 1.0f},
                                             {RotarySpeakerModule::kContinuousSpeed, 1.0f},
                                             {RotarySpeakerModule::kHighWidth, 1.0f},
                                             {RotarySpeakerModule::kOutputGain, 0.5f},
                                             {RotarySpeakerModule::kCrossover, 0.3f}});
    const std::vector<float> x = Sine(3000.0, 192000.0, 192000, 0.5);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    EXPECT_LE(rig.m->mParams.values[RotarySpeakerModule::kHighDepth], RotarySpeakerModule::kMaxHighDepth);
    EXPECT_TRUE(AllFinite(l));
    EXPECT_TRUE(AllFinite(r));
    double jump = 0.0;
    // The input sine moves by at most about 0.05 per sample. A step of 0.5, ten times that, would
    // point to a read from the wrong place in the ring.
    for (std::size_t i = 1; i < l.size(); ++i)
        jump = std::fmax(jump, std::fabs(l[i] - l[i - 1]));
    EXPECT_LT(jump, 0.5) << "output not continuous";
    // Keeps a silent output from passing the checks on finiteness and continuity.
    EXPECT_GT(MaxAbs(l), 0.05);
}

TEST(PeakLimiterModule, ReductionAttackAndKnee)
{
    const std::vector<float> silence(256, 0.0f);
    std::vector<float> l, r;
    Rig<PeakLimiterModule> quiet(44100.0f, {{PeakLimiterModule::kTrim, 0.0f}});
    quiet.Render(silence, silence, l, r);
    // The meter value uses the natural logarithm: -20 * ln(0.1) / 60 is about 0.7675. It appears
    // on pure silence, so it comes from the trim and not from the signal.
    EXPECT_NEAR(quiet.m->mParams.values[PeakLimiterModule::kGainReduction], -20.0 * std::log(0.1) / 60.0,
                1e-3);
    Rig<PeakLimiterModule> unity(44100.0f, {{PeakLimiterModule::kTrim, 0.6f}});
    unity.Render(silence, silence, l, r);
    EXPECT_EQ(unity.m->mParams.values[PeakLimiterModule::kGainReduction], 0.0f);

    Rig<PeakLimiterModule> soft(44100.0f, {{PeakLimiterModule::kKnee, 1.0f},
                                           {PeakLimiterModule::kAttack, 0.0f},
                                           {PeakLimiterModule::kThreshold, 0.5f},
                                           {PeakLimiterModule::kTrim, 0.5f}});
    std::vector<float> loud(1, 0.8f);
    // A single frame with the attack at 0 shows the gain right after its first update, before
    // later samples could change it.
    soft.Render(loud, loud, l, r, 1);
    EXPECT_NEAR(soft.m->gain, 1.0 / (1.6 * soft.m->thresholdFactor + 1.0), 1e-6);

    Rig<PeakLimiterModule> knee(44100.0f, {{PeakLimiterModule::kKnee, 0.5f}});
    knee.Render(silence, silence, l, r);
    // The threshold cell is 0, so the formula gives 10^-2. A knee of 0.5 therefore still uses the
    // hard law.
    EXPECT_FLOAT_EQ(knee.m->thresholdFactor, 0.01f); // the hard law's 10^(2 t - 2)
}

TEST(RoundPannerModule, PanLawAndDeadBand)
{
    const std::vector<float> x(64, 0.4f);
    std::vector<float> l, r;
    // Constant-power panning: in the middle both sides get 0.4 * 0.7071, about 0.283, so the sum
    // of their squares equals that of a hard pan. Parameter 1 stays at 0.5, inside the dead band,
    // so that the position does not move during the render.
    for (const auto& [pan, el, er] : std::vector<std::tuple<float, float, float>>{
             {0.0f, 0.4f, 0.0f}, {0.5f, 0.4f * 0.70710678f, 0.4f * 0.70710678f}, {1.0f, 0.0f, 0.4f}})
    {
        Rig<RoundPannerModule> rig(44100.0f, {{0, pan}, {1, 0.5f}});
        rig.Render(x, x, l, r);
        EXPECT_NEAR(l[10], el, 1e-4) << pan;
        EXPECT_NEAR(r[10], er, 1e-4) << pan;
    }
    // From 0.45 to 0.55, both ends included, the position stands still; 0.56 moves it one way and
    // 0.44 the other.
    for (const auto& [a, sign] : std::vector<std::pair<float, int>>{
             {0.45f, 0}, {0.5f, 0}, {0.55f, 0}, {0.56f, 1}, {0.44f, -1}, {1.0f, 1}})
    {
        Rig<RoundPannerModule> rig(44100.0f, {{0, 0.5f}, {1, a}});
        rig.Render(x, x, l, r);
        const float inc = rig.m->increment;
        // The difference of the two comparisons yields the sign as -1, 0 or 1.
        EXPECT_EQ((inc > 0.0f) - (inc < 0.0f), sign) << a;
    }
}

TEST(SubBassModule, ModesDivideAndTheDryPathStays)
{
    // The edges fit 3.5 * t cut down to an integer: 0.28 gives 0.98 and mode 0, 0.29 gives 1.015
    // and mode 1, and 1.0 gives 3.5 and mode 3.
    for (const auto& [t, mode] : std::vector<std::pair<float, int>>{
             {0.0f, 0}, {0.28f, 0}, {0.29f, 1}, {0.57f, 1}, {0.58f, 2}, {0.86f, 3}, {1.0f, 3}})
        EXPECT_EQ(SubBassModule::ModeOf(t), mode) << t;
    const float fs = 44100.0f;
    const std::size_t n = 44100 * 2;
    const std::vector<float> x = Sine(100.0, fs, n, 0.25);
    Rig<SubBassModule> rig(fs, {{SubBassModule::kType, 0.57f}, {SubBassModule::kTune, 1.0f}});
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    // The dry signal passes unchanged, so subtracting the input leaves what the module added. Mode
    // 1 has to add a tone at 50 Hz, half the input frequency.
    std::vector<float> wet(n);
    for (std::size_t i = 0; i < n; ++i)
        wet[i] = l[i] - x[i];
    EXPECT_GT(ToneAmplitude(wet, 50.0, fs, 44100, n), 0.05);
    // Threshold above the signal: nothing crosses, the output is the input.
    Rig<SubBassModule> still(fs, {{SubBassModule::kType, 0.0f}, {SubBassModule::kThreshold, 1.0f}});
    still.Render(x, x, l, r);
    EXPECT_EQ(l, x);
}

TEST(ParamEqModule, FlatAtZeroDecibels)
{
    Rig<ParamEq10Module> rig(44100.0f);
    // 0.5 is the 0 dB position of the gains. Cells left at 0 would mean a full cut, so they are
    // all set before the first render.
    for (int k = 0; k < ParamEq10Module::kParamCount; ++k)
        rig.Set(k, 0.5f);
    // One second of silence lets gains and coefficients reach their targets, so the noise that
    // follows meets a filter at rest.
    std::vector<float> x(44100, 0.0f), l, r;
    rig.Render(x, x, l, r);
    x = Noise(8192, 2u, 0.5f);
    rig.Render(x, x, l, r);
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(l[i], x[i], 1e-5f);
}

TEST(ParamEqModule, ShelfAndBandGainsMatchTheirFormulas)
{
    const float fs = 44100.0f;
    // The frequency that a control at 0.5 stands for. The test tone has to sit exactly there, as
    // the expected gains hold at the corner or centre alone.
    const double f = 20.0 + 19980.0 * ParamEq10Module::FrequencyTaper(0.5f);
    auto measure = [&](int gainIndex, float gain, double freq)
    {
        Rig<ParamEq10Module> rig(fs);
        for (int k = 0; k < ParamEq10Module::kParamCount; ++k)
            rig.Set(k, 0.5f);
        rig.Set(gainIndex, gain);
        std::vector<float> x(44100, 0.0f), l, r;
        rig.Render(x, x, l, r);
        // The tone is small, so that the full boost of 18 dB, about 7.9 times, still stays below
        // 1. The second half of the buffer is measured, after the filter has settled.
        x = Sine(freq, fs, 44100, 0.1);
        rig.Render(x, x, l, r);
        return Db(ToneAmplitude(l, freq, fs, 22050, 44100) / 0.1);
    };
    // Two first-order sections: half the shelf's gain at the corner.
    EXPECT_NEAR(measure(1, 1.0f, f), 9.0, 0.1);
    EXPECT_NEAR(measure(1, 0.0f, f), -9.0, 0.1);
    EXPECT_NEAR(measure(9, 1.0f, f), 9.0, 0.1);
    // Bands: the full gain at the centre.
    EXPECT_NEAR(measure(4, 1.0f, f), 18.0, 0.1);
    EXPECT_NEAR(measure(4, 0.0f, f), -18.0, 0.1);
}

TEST(ParamEqModule, UpdateMaskAndSlew)
{
    auto updates = [](int32_t mask)
    {
        auto m = std::make_unique<ParamEq13Module>();
        m->Init(0);
        m->updateMask = mask;
        m->SetSampleRate(48000.0f);
        // The count is taken after SetSampleRate, so that updates made during the setup don't
        // enter the difference.
        const int before = m->coefficientUpdates;
        std::vector<float> a(32, 0.0f), b(32, 0.0f);
        float* io[2] = {a.data(), b.data()};
        m->Process(io, 2, io, 2, Info(48000.0f));
        return m->coefficientUpdates - before;
    };
    // The mask selects the samples at which coefficients are renewed: 31 hits one sample in 32,
    // and 0 hits all of them.
    EXPECT_EQ(updates(31), 1);
    EXPECT_EQ(updates(0), 32);

    auto m = std::make_unique<ParamEq10Module>();
    m->Init(0);
    m->slewRate = 0.0f;
    m->SetSampleRate(48000.0f);
    // No cells are bound here, so the value goes straight into the slot.
    m->mParams.values[1] = 1.0f;
    std::vector<float> a(32, 0.1f), b(32, 0.1f);
    float* io[2] = {a.data(), b.data()};
    for (int k = 0; k < 100; ++k)
        m->Process(io, 2, io, 2, Info(48000.0f));
    // With a slew rate of 0 the target arrives but the gain never moves towards it, even after
    // 3,200 samples. This shows that the two are kept apart.
    EXPECT_EQ(m->low.gain, 0.0f);
    EXPECT_EQ(m->low.targetGain, 1.0f);
}

TEST(SynthOutputModule, DcLimiterAndSoftClip)
{
    const float fs = 48000.0f;
    {
        Rig<SynthOutputModule> rig(fs, {{0, 1.0f}});
        // A constant input has to vanish: after one second less than 0.001 of the 0.5 may remain.
        std::vector<float> x(48000, 0.5f), l, r;
        rig.Render(x, x, l, r);
        EXPECT_LT(std::fabs(l.back()), 1e-3f);
    }
    {
        Rig<SynthOutputModule> rig(fs, {{0, 1.0f}, {1, 1.0f}});
        const std::vector<float> x = Sine(500.0, fs, 96000, 4.0);
        std::vector<float> l, r;
        rig.Render(x, x, l, r);
        // The peak is taken from the second half, after the limiter has settled. An input of 4.0
        // must end near 0.5; the tolerance allows about 0.42 to 0.60.
        EXPECT_NEAR(Db(MaxAbs(l, 48000)), -6.0, 1.5);
    }
    {
        Rig<SynthOutputModule> rig(fs, {{0, 1.0f}, {2, 1.0f}});
        // The volume is set directly because the check reads the very first sample, which must
        // already be at full level.
        rig.m->volume = 1.0f;
        std::vector<float> x(1, 10.0f), l, r;
        rig.Render(x, x, l, r, 1);
        EXPECT_FLOAT_EQ(l[0], std::tanh(10.0f));
    }
}

TEST(VocalFilterModule, WeightsDryPathAndFormants)
{
    const float fs = 44100.0f;
    std::map<int, float> values = {{VocalFilterModule::kDryWet, 1.0f},
                                   {VocalFilterModule::kResonance, 0.9f},
                                   {VocalFilterModule::kCurrentX, 0.5f},
                                   {VocalFilterModule::kCurrentY, 0.1f}};
    const float far[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.1f, 0.9f}, {0.9f, 0.9f}};
    values[VocalFilterModule::kVowelX] = 0.5f;
    values[VocalFilterModule::kVowelY] = 0.1f;
    // Vowel 0 lies exactly on the current position and the other four far away from it, so nearly
    // all the weight falls on vowel 0. Coordinates of one axis are consecutive parameters, hence
    // the offset 1 + k.
    for (int k = 0; k < 4; ++k)
    {
        values[VocalFilterModule::kVowelX + 1 + k] = far[k][0];
        values[VocalFilterModule::kVowelY + 1 + k] = far[k][1];
    }
    Rig<VocalFilterModule> rig(fs, values);
    const std::size_t n = 44100 * 2;
    const std::vector<float> x = Noise(n, 17u, 0.3f);
    std::vector<float> l, r;
    rig.Render(x, x, l, r);
    // The four distant vowels together add just 4e-7 to the sum, so the weight is 1 to within the
    // tolerance.
    EXPECT_NEAR(rig.m->weights[0], 1.0 / (1.0 + 4e-7), 1e-6);
    const std::vector<double> s = Spectrum(l, n - 16384, 16384);
    auto peakIn = [&](double lo, double hi)
    {
        double best = 0.0, at = 0.0;
        for (std::size_t k = 1; k < s.size(); ++k)
        {
            // Converts a bin to hertz; one bin is about 2.7 Hz wide. The loop starts at bin 1 to
            // leave out the constant part.
            const double f = k * fs / 16384.0;
            if (f >= lo && f <= hi && s[k] > best)
                best = s[k], at = f;
        }
        return at;
    };
    EXPECT_NEAR(peakIn(600.0, 980.0), 800.0, 40.0);
    EXPECT_NEAR(peakIn(1000.0, 1400.0), 1150.0, 50.0);

    Rig<VocalFilterModule> dry(fs, {{VocalFilterModule::kDryWet, 0.0f}});
    dry.Render(x, x, l, r);
    EXPECT_EQ(l, x);
}

TEST(Lfo, WaveformsPeriodsAndSongMode)
{
    auto run = [](Rig<Lfo>& rig, std::size_t n)
    {
        std::vector<float> y(n);
        for (std::size_t pos = 0; pos < n; pos += kBlock)
        {
            ModuleProcessInfo info =
                Info(rig.fs, static_cast<int32_t>(std::min<std::size_t>(kBlock, n - pos)));
            // The controls are updated before each block, with the tempo of that block, so that
            // Process works with the present period.
            rig.m->UpdateControls(&info.tempo);
            float* out[1] = {y.data() + pos};
            rig.m->Process(nullptr, 0, out, 1, info);
        }
        return y;
    };
    {
        Rig<Lfo> rig(48000.0f, {{Lfo::kWaveform, 4.0f}, {Lfo::kRate, 480.0f}, {Lfo::kSyncRate, 1.0f}});
        const std::vector<float> y = run(rig, 1024);
        EXPECT_EQ(rig.m->period, 100.0f);
        // 48000 / 480 gives a period of 100 samples: 50 high, then 50 low. 1,000 samples cover ten
        // full cycles, so a drifting phase would show.
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ(y[i], (i % 100) < 50 ? 1.0f : -1.0f) << i;
    }
    {
        Rig<Lfo> rig(48000.0f, {{Lfo::kWaveform, 5.0f}, {Lfo::kRate, 2.0f}, {Lfo::kSyncRate, 1.0f}});
        const std::vector<float> y = run(rig, 48000);
        EXPECT_EQ(rig.m->period, 24000.0f);
        EXPECT_FLOAT_EQ(y[0], -0.12653595f);
        EXPECT_FLOAT_EQ(y[23999], -0.12653595f);
        // Dividing by 2^31 brings a 32-bit integer into the range -1 to 1, here about -0.126536.
        // Sample 24,001 lies in the second period.
        EXPECT_FLOAT_EQ(y[24001], static_cast<float>(-271733879.0 / 2147483648.0));
    }
    {
        Rig<Lfo> rig(44100.0f, {{Lfo::kWaveform, 3.0f}, {Lfo::kSync, 1.0f}, {Lfo::kSyncRate, 1.0f}});
        const std::vector<float> y = run(rig, 44100);
        // One cycle per beat: 22,050 samples at 120 BPM.
        EXPECT_NEAR(y[11024], 0.0f, 1e-3f);
        // The ramp rises from -1 to 1 and falls back at sample 22,050. The checks keep a little
        // away from the edge, where rounding of the phase may move the jump by one sample.
        EXPECT_GT(y[22048], 0.99f);
        EXPECT_LT(y[22051], -0.99f);
    }
}

TEST(Limiter, BelowAndAboveTheKneeAndEmptyBlocks)
{
    const float fs = 48000.0f;
    const std::vector<float> x(4800, 0.01f);
    std::vector<float> l, r;
    Rig<Limiter> below(fs, {{Limiter::kGain, 0.0f}, {Limiter::kKnee, 0.0f}, {Limiter::kLevel, 0.5f}});
    below.Render(x, x, l, r);
    // Below the knee the module is a fixed gain: the two terms make -57.5 dB, so 0.01 comes out at
    // about 1.33e-5.
    EXPECT_NEAR(l.back(), 0.01 * std::pow(10.0, (-20.0 - 37.5) / 20.0), 1e-7);
    EXPECT_EQ(below.m->mParams.values[Limiter::kGainReduction], 0.0f);

    Rig<Limiter> above(fs, {{Limiter::kGain, 1.0f}, {Limiter::kKnee, 0.0f}, {Limiter::kLevel, 0.5f}});
    const std::vector<float> y(4800, 0.1f);
    above.Render(y, y, l, r);
    // Above the knee the output rests at -37.5 dB, and the meter has to show some reduction.
    EXPECT_NEAR(Db(l.back()), -37.5, 0.01);
    EXPECT_GT(above.m->mParams.values[Limiter::kGainReduction], 0.0f);

    float* io[2] = {l.data(), r.data()};
    // An empty block must clear the meter. The previous render left it above 0, so a call that
    // returned early without touching it would fail here.
    above.m->Process(io, 2, io, 2, Info(fs, 0));
    EXPECT_EQ(above.m->mParams.values[Limiter::kGainReduction], 0.0f);
}

} // namespace
} // namespace Vantrel::dsp::test
