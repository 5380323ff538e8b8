// The effects chain with its real sections: pass-through, switching and
// cross-fades of every effect type, the amplifier choices, the input level
// and the binder.
#include "FxProcessor.h"

#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace Vantrel
{
namespace
{

constexpr int kN = FxProcessor::kBlockSize;
constexpr float kRate = 48000.0f;

// A chord of three sines with a little seeded noise, as a long stereo signal.
struct SSignal
{
    // The seed is fixed, so signals of the same length are identical and separate chains can be
    // compared sample by sample. The chord peaks at no more than 0.45 and the noise adds up to
    // 0.01. The right side carries 0.8 of the chord and its own noise, which keeps the two sides
    // different.
    explicit SSignal(size_t blocks)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
        left.resize(blocks * kN);
        right.resize(blocks * kN);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const double t = static_cast<double>(i) / kRate;
            const double chord = 0.2 * std::sin(2 * M_PI * 220 * t) + 0.15 * std::sin(2 * M_PI * 277.18 * t) +
                                 0.1 * std::sin(2 * M_PI * 329.63 * t);
            left[i] = static_cast<float>(chord) + noise(random);
            right[i] = static_cast<float>(0.8 * chord) + noise(random);
        }
    }
    std::vector<float> left, right;
};

class Chain
{
public:
    // Starts each test from the plainest path: amplifier choice 2 and level 1. Tests that need
    // another amplifier or level set it afterwards.
    explicit Chain(float rate = kRate) : mFx(std::make_unique<FxProcessor>())
    {
        mFx->Init(nullptr, nullptr);
        mFx->SetSampleRate(rate);
        mFx->SetAmpChoice(2);
        mFx->SetLevel(1.0f);
    }
    FxProcessor& operator*() { return *mFx; }
    FxProcessor* operator->() { return mFx.get(); }

    // Runs the signal through, collecting the outputs from block `from`.
    void Run(const SSignal& s, size_t from, size_t to, std::vector<float>& outL, std::vector<float>& outR)
    {
        // The resize keeps what earlier calls wrote, so runs over 0 to 100 and then 100 to 600
        // with the same vectors build one continuous output, while the processor carries its state
        // across. With new vectors and a later start, the samples before that start stay zero. The
        // signal must be at least `to` blocks long.
        outL.resize(to * kN);
        outR.resize(to * kN);
        for (size_t b = from; b < to; ++b)
            mFx->Process(&s.left[b * kN], &s.right[b * kN], &outL[b * kN], &outR[b * kN], false);
    }

private:
    std::unique_ptr<FxProcessor> mFx;
};

// Finds the largest jump between neighbouring samples in [begin, end), which is how a click in a
// fade shows up. A range of fewer than two samples gives 0.
double MaxStep(const std::vector<float>& x, size_t begin, size_t end)
{
    double m = 0.0;
    for (size_t i = begin + 1; i < end; ++i)
        m = std::fmax(m, std::fabs(double(x[i]) - double(x[i - 1])));
    return m;
}

int SwitchChannel(int type)
{
    // Indexed by the effect type, so the order must follow the type constants: the chorus switch
    // is channel 32 and the delay switch is channel 62. The type must lie in 0 to 5.
    static const int kSwitch[] = {38, 44, 32, 62, 51, 55};
    return kSwitch[type];
}

// Settings that make each type clearly audible.
void Voice(FxProcessor& fx, int type)
{
    // The on/off channel is left alone here, so a test can set up an effect while it is off and
    // switch it at a block of its choosing. A type outside the list changes nothing.
    switch (type)
    {
    case FxProcessor::kFlanger:
        fx.SetModuleChannel(33, 0.5f);
        fx.SetModuleChannel(34, 0.8f);
        fx.SetModuleChannel(35, 0.5f);
        fx.SetModuleChannel(36, 0.5f);
        break;
    case FxProcessor::kPhaser:
        fx.SetModuleChannel(39, 0.5f);
        fx.SetModuleChannel(40, 0.9f);
        fx.SetModuleChannel(41, 0.5f);
        break;
    case FxProcessor::kChorus:
        fx.SetModuleChannel(26, 0.5f);
        fx.SetModuleChannel(27, 0.8f);
        fx.SetModuleChannel(30, 0.5f);
        break;
    case FxProcessor::kDelay:
        fx.SetModuleChannel(56, 0.1f);
        fx.SetModuleChannel(57, 0.5f);
        fx.SetModuleChannel(61, 0.8f);
        break;
    case FxProcessor::kCompressor:
        fx.SetModuleChannel(45, 0.1f);
        fx.SetModuleChannel(48, 0.9f);
        fx.SetModuleChannel(49, 0.9f);
        break;
    case FxProcessor::kOverdrive:
        fx.SetModuleChannel(52, 0.9f);
        fx.SetModuleChannel(53, 0.5f);
        fx.SetModuleChannel(54, 0.7f);
        break;
    default:
        break;
    }
}

TEST(FxChain, EverythingOffPassesLinkZeroThroughBitForBit)
{
    Chain chain;
    SSignal s(64);
    std::vector<float> l, r;
    chain.Run(s, 0, 64, l, r);
    // Link 0 is what enters the first slot and link 4 what leaves the fourth, so equality here
    // means that all four slots copied their input. The links hold the latest block only.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(chain->GetLink(4, ch), chain->GetLink(0, ch), sizeof(float) * kN), 0);
    // Choice 2: in x g, g gliding by 1 % per sample toward the level.
    Chain fresh;
    // A new chain is needed because the glide starts from 0; in the one above it has already risen
    // over 64 blocks.
    std::vector<float> outL(kN), outR(kN);
    fresh->Process(s.left.data(), s.right.data(), outL.data(), outR.data(), false);
    float g = 0.0f;
    for (int i = 0; i < kN; ++i)
    {
        // The gain runs 0.01, 0.0199 and so on. The outputs are compared exactly, so these steps
        // must keep the same operations in the same order as the processor.
        g = g + (1.0f - g) * 0.01f;
        // Adding and taking away 1e-25 turns a denormal gain into 0, since it is lost in the
        // rounding, and leaves a value such as 0.01 unchanged.
        g += 1e-25f;
        g -= 1e-25f;
        EXPECT_EQ(outL[i], s.left[i] * g);
        EXPECT_EQ(outR[i], s.right[i] * g);
    }
}

TEST(FxChain, FadeCoefficientAndLevel)
{
    Chain chain(44100.0f);
    // A time constant of 10 ms is 441 samples at 44.1 kHz, and 1 - exp(-1/441) is about 0.002265.
    EXPECT_NEAR(chain->GetFadeCoefficient(), 0.002265f, 2e-6f);
    for (float rate : {48000.0f, 192000.0f})
    {
        chain->SetSampleRate(rate);
        // From 1 down to 1e-6: about 13.8 time constants of 10 ms.
        const double samples = std::log(1e-6) / std::log(1.0 - chain->GetFadeCoefficient());
        // At 48 kHz the fade takes about 6631 samples, which is 0.138 s. The time must stay the
        // same at 192 kHz, so the coefficient has to follow the rate.
        EXPECT_NEAR(samples / rate, 0.138, 0.005) << rate;
    }
    // This is -80 dB written as a gain: 10 to the power -4.
    chain->SetLevel(static_cast<float>(std::pow(10.0, -80.0 * 0.05)));
    EXPECT_NEAR(chain->GetLevel(), 1e-4f, 1e-9f);

    Chain step;
    // A constant input of 1 makes the output equal to the gain itself, so the glide can be read
    // straight from the samples.
    std::vector<float> one(4 * kN, 1.0f), outL(4 * kN), outR(4 * kN);
    for (int b = 0; b < 4; ++b)
        step->Process(&one[b * kN], &one[b * kN], &outL[b * kN], &outR[b * kN], false);
    // Index 99 is the hundredth sample, where the gain has covered 1 - 0.99^100 = 0.634 of the way
    // to the level.
    EXPECT_NEAR(outL[99], 1.0 - std::pow(0.99, 100), 1e-5);
    EXPECT_NEAR(outL[99], 0.634, 0.01);
}

TEST(FxChain, EveryTypeSwitchesOnAndOffSmoothly)
{
    for (int type = 0; type < FxProcessor::kFxTypeCount; ++type)
    {
        SCOPED_TRACE(type);
        SSignal s(1200);
        Chain dry;
        std::vector<float> dryL, dryR;
        dry.Run(s, 0, 1200, dryL, dryR);

        // The other slots hold a type that stays off.
        const int other = (type + 1) % FxProcessor::kFxTypeCount;
        Chain chain;
        // Slot 0 alone holds the type under test, so link 1 against link 0 shows what that effect
        // did.
        for (int slot = 0; slot < FxProcessor::kSlotCount; ++slot)
            chain->SetSlotType(slot, slot == 0 ? type : other);
        Voice(*chain, type);
        std::vector<float> l, r;
        // The chain runs off for 100 blocks, on for 500 and off again for 600. The first stretch
        // lets the output level settle, so that its own rise is not taken for part of the fade.
        chain.Run(s, 0, 100, l, r);
        chain->SetModuleChannel(SwitchChannel(type), 1.0f);
        chain.Run(s, 100, 600, l, r);
        // Switched on: the output differs measurably from the dry signal.
        double difference = 0.0;
        // Only the last 200 blocks of the switched-on stretch are compared, well after the fade-in
        // has ended.
        for (size_t i = 400 * kN; i < 600 * kN; ++i)
            difference = std::fmax(difference, std::fabs(double(l[i]) - double(dryL[i])));
        EXPECT_GT(difference, 1e-3);
        // The fades step no further than the dry signal or the wet one (a
        // chain switched on from the start, over the same sweep).
        Chain wet;
        for (int slot = 0; slot < FxProcessor::kSlotCount; ++slot)
            wet->SetSlotType(slot, slot == 0 ? type : other);
        Voice(*wet, type);
        // Switched on before the first block, this chain gives the largest step the effect makes
        // by itself. Without it, an effect that sharpens the signal would fail the limit even with
        // a smooth fade.
        wet->SetModuleChannel(SwitchChannel(type), 1.0f);
        std::vector<float> wetL, wetR;
        wet.Run(s, 0, 1200, wetL, wetR);
        const double wetStep = MaxStep(wetL, 0, 1200 * kN);
        chain->SetModuleChannel(SwitchChannel(type), 0.0f);
        chain.Run(s, 600, 1200, l, r);
        const double limit = 1.1 * std::fmax(MaxStep(dryL, 100 * kN, 1200 * kN), wetStep);
        // The first window holds the fade-in, the second the fade-out and what follows it.
        EXPECT_LE(MaxStep(l, 100 * kN, 400 * kN), limit);
        EXPECT_LE(MaxStep(l, 600 * kN, 1200 * kN), limit);
        // About 0.14 s after switching off, the slot copies bit for bit.
        EXPECT_LE(chain->GetMix(type), 1e-6f);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(std::memcmp(chain->GetLink(1, ch), chain->GetLink(0, ch), sizeof(float) * kN), 0);
    }
}

TEST(FxChain, OffAndOnWithinTheFadeResumesTheMix)
{
    Chain chain;
    SSignal s(200);
    std::vector<float> l, r;
    chain->SetSlotType(0, FxProcessor::kDelay);
    chain->SetModuleChannel(62, 1.0f);
    chain.Run(s, 0, 100, l, r);
    chain->SetModuleChannel(62, 0.0f);
    // Ten blocks are shorter than the fade, so the mix must be caught somewhere between its ends.
    chain.Run(s, 100, 110, l, r);
    const float faded = chain->GetMix(FxProcessor::kDelay);
    EXPECT_GT(faded, 0.1f);
    EXPECT_LT(faded, 0.99f);
    chain->SetModuleChannel(62, 1.0f);
    // Switching back on moves the target alone. A mix that restarted at 0 or jumped to 1 would be
    // heard as a click, so it has to continue from the value it had reached.
    EXPECT_FLOAT_EQ(chain->GetMix(FxProcessor::kDelay), faded);
    EXPECT_FLOAT_EQ(chain->GetMixTarget(FxProcessor::kDelay), 1.0f);
    chain.Run(s, 110, 111, l, r);
    EXPECT_GT(chain->GetMix(FxProcessor::kDelay), faded);
}

TEST(FxChain, SwitchValuesAndSlotTypes)
{
    Chain chain;
    // NaN compares unequal to zero and counts as on, while -0.0 compares equal to zero and counts
    // as off.
    chain->SetModuleChannel(38, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(chain->IsTypeOff(FxProcessor::kFlanger));
    chain->SetModuleChannel(38, -0.0f);
    EXPECT_TRUE(chain->IsTypeOff(FxProcessor::kFlanger));

    // Types naming no effect pass their input on.
    SSignal s(200);
    chain->SetSlotType(0, FxProcessor::kChorus);
    // Types 7 and -1 lie outside the effect range of 0 to 5, and the delay in the last slot is
    // never switched on, so the chorus is the only effect at work.
    chain->SetSlotType(1, 7);
    chain->SetSlotType(2, -1);
    chain->SetSlotType(3, FxProcessor::kDelay);
    Voice(*chain, FxProcessor::kChorus);
    chain->SetModuleChannel(32, 1.0f);
    std::vector<float> l, r;
    chain.Run(s, 0, 200, l, r);
    // Link 1 must differ from link 0 to prove that the chorus ran; otherwise the equal links below
    // would also be met by a chain that did nothing.
    EXPECT_NE(std::memcmp(chain->GetLink(1, 0), chain->GetLink(0, 0), sizeof(float) * kN), 0);
    for (int link = 2; link <= 4; ++link)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(std::memcmp(chain->GetLink(link, ch), chain->GetLink(1, ch), sizeof(float) * kN), 0);
    for (float v : l)
        ASSERT_TRUE(std::isfinite(v));
}

TEST(FxChain, TheSameTypeInSeveralSlotsRunsOnce)
{
    // Every slot starts as the flanger: switched on with strong feedback it
    // processes the signal once and stays bounded, like the flanger in one slot.
    SSignal s(3000);
    std::vector<float> outputs[2], r;
    for (int k = 0; k < 2; ++k)
    {
        Chain chain;
        // The first run puts the flanger in all four slots, the second in slot 0 only, with an
        // overdrive that stays off behind it.
        for (int slot = 0; slot < FxProcessor::kSlotCount; ++slot)
            chain->SetSlotType(slot, k == 0 || slot == 0 ? FxProcessor::kFlanger : FxProcessor::kOverdrive);
        Voice(*chain, FxProcessor::kFlanger);
        // Set after Voice, which writes 0.5 to this channel.
        chain->SetModuleChannel(35, 1.0f);
        chain->SetModuleChannel(38, 1.0f);
        chain.Run(s, 0, 3000, outputs[k], r);
    }
    // Compared exactly: the three repeated slots must add nothing, not even rounding.
    EXPECT_EQ(outputs[0], outputs[1]);
    double peak = 0.0;
    for (float v : outputs[0])
    {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::fmax(peak, std::fabs(v));
    }
    // The input stays below 0.47, so a peak under 4 shows that the feedback does not build up over
    // 3000 blocks.
    EXPECT_LT(peak, 4.0);
}

TEST(FxChain, AmplifierChoices)
{
    SSignal s(1500);
    std::vector<float> l, r;
    // Reads whatever the latest run left in l and r, from a sample index and not a block number. A
    // result of exactly 0 means that both sides are identical, so the output is mono.
    auto stereoDifference = [&](size_t from)
    {
        double d = 0.0;
        for (size_t i = from; i < l.size(); ++i)
            d = std::fmax(d, std::fabs(double(l[i]) - double(r[i])));
        return d;
    };
    {
        // Choice 0, amplifier off: mono through the tone circuit.
        Chain chain;
        chain->SetAmpChoice(0);
        chain->SetToneCircuitParameter(0, 1.0f);
        chain->SetToneCircuitParameter(1, 0.5f);
        chain.Run(s, 0, 200, l, r);
        EXPECT_EQ(stereoDifference(0), 0.0);
        double peak = 0.0;
        // Skips the first 100 blocks, so that the result does not rest on the start of the level
        // glide.
        for (size_t i = 100 * kN; i < l.size(); ++i)
            peak = std::fmax(peak, std::fabs(l[i]));
        EXPECT_GT(peak, 0.01);
    }
    {
        // Choice 0 with the guitar amplifier: mono, and its reverb adds to
        // what follows the burst.
        SSignal burst(600);
        // Sound for 300 blocks, then silence on both sides, so whatever is heard later is a tail.
        for (size_t i = 300 * kN; i < burst.left.size(); ++i)
            burst.left[i] = burst.right[i] = 0.0f;
        std::vector<float> runs[2];
        for (int k = 0; k < 2; ++k)
        {
            Chain chain;
            chain->SetAmpChoice(0);
            chain->SetToneCircuitParameter(0, 1.0f);
            chain->SetAmpEnabled(1.0f);
            for (int p = 0; p < 11; ++p)
                chain->SetAmpParameter(p, 0.6f);
            // The two runs differ in parameter 5 alone, the reverb amount, so their difference
            // after the burst is the reverb. This and the next line must follow the loop, which
            // sets every parameter to 0.6.
            chain->SetAmpParameter(5, k == 0 ? 0.0f : 1.0f);
            chain->SetAmpParameter(7, 0.0f);
            chain.Run(burst, 0, 600, l, r);
            EXPECT_EQ(stereoDifference(0), 0.0);
            for (float v : l)
                ASSERT_TRUE(std::isfinite(v));
            runs[k] = l;
        }
        double reverb = 0.0;
        // Looks at the 100 blocks right after the burst, where the tail is strongest.
        for (size_t i = 300 * kN; i < 400 * kN; ++i)
            reverb = std::fmax(reverb, std::fabs(double(runs[1][i]) - double(runs[0][i])));
        EXPECT_GT(reverb, 1e-3);
    }
    {
        // Choice 1 with vibrato: the preamplifier's panning makes L and R differ.
        Chain chain;
        chain->SetAmpChoice(1);
        chain->SetPreampParameter(0, 1.0f);
        chain->SetPreampParameter(1, 0.6f);
        chain->SetPreampParameter(2, 1.0f);
        chain->SetPreampParameter(3, 0.8f);
        chain->SetPreampParameter(4, 0.5f);
        chain->SetPreampParameter(5, 0.5f);
        chain->SetPowerAmpEnabled(1);
        chain.Run(s, 0, 1500, l, r);
        EXPECT_GT(stereoDifference(500 * kN), 1e-4);
    }
    {
        // Choice 2: stereo through, no tone circuit.
        Chain chain;
        chain.Run(s, 0, 200, l, r);
        // The signal's own sides differ by a fifth of the chord, up to about 0.09, and this path
        // must keep that difference.
        EXPECT_GT(stereoDifference(100 * kN), 1e-3);
        // By the last block the gain has come so close to 1 that the output matches the input to
        // within 1e-6.
        EXPECT_NEAR(l[199 * kN + 5], s.left[199 * kN + 5], 1e-6);
    }
}

TEST(FxChain, Binder)
{
    Chain chain;
    // An unknown module throws, whereas an unknown parameter of a known module gives a nonzero
    // return code and a successful binding gives 0.
    EXPECT_THROW(chain->BindModuleParam("NoSuchModule", "rate", 33), std::runtime_error);
    EXPECT_EQ(chain->BindModuleParam("FlangerStereo", "no such parameter", 33), dsp::kBindUnknownName);
    EXPECT_NE(chain->BindModuleParam("TS808", "no such parameter", 52), 0);
    EXPECT_EQ(chain->BindModuleParam("compressor", "ratio", 48), 0);

    // One bound channel per type changes the output.
    struct SRow
    {
        int mType;
        int mChannel;
        // The two settings to compare on the channel, one run each.
        float mA, mB;
    };
    const SRow rows[] = {
        {FxProcessor::kFlanger, 34, 0.1f, 0.9f},      {FxProcessor::kPhaser, 40, 0.1f, 0.9f},
        {FxProcessor::kChorus, 27, 0.1f, 0.9f},       {FxProcessor::kDelay, 61, 0.1f, 0.9f},
        {FxProcessor::kCompressor, 45, 0.05f, 0.95f}, {FxProcessor::kOverdrive, 52, 0.1f, 0.9f}};
    SSignal s(300);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.mType);
        std::vector<float> out[2], r;
        for (int k = 0; k < 2; ++k)
        {
            Chain c;
            c->SetSlotType(0, row.mType);
            Voice(*c, row.mType);
            // Must come after Voice, which writes its own value to most of these channels, for
            // example 0.8 to the flanger's channel 34; in the other order both runs would be the
            // same.
            c->SetModuleChannel(row.mChannel, k == 0 ? row.mA : row.mB);
            c->SetModuleChannel(SwitchChannel(row.mType), 1.0f);
            c.Run(s, 0, 300, out[k], r);
        }
        double d = 0.0;
        // Only the last 100 blocks count, when the fade-in is over and the two runs differ by the
        // channel's setting.
        for (size_t i = 200 * kN; i < 300 * kN; ++i)
            d = std::fmax(d, std::fabs(double(out[0][i]) - double(out[1][i])));
        EXPECT_GT(d, 1e-4);
    }
}

} // namespace
} // namespace Vantrel

namespace Vantrel
{
namespace
{

// A reset after a loud passage: each type alone, then flanger, phaser,
// chorus and a long, high-feedback delay together through each amplifier
// choice (the guitar amplifier with its reverb and tremolo, the
// preamplifier's vibrato into the power amplifier, none). What follows is,
// bit for bit, what a new chain with the same settings gives for the same
// input, and the reset allocates nothing.
TEST(FxChain, ResetGivesWhatANewChainGives)
{
    struct SRow
    {
        std::vector<int> mTypes;
        int mAmp;
    };
    const std::vector<int> all = {FxProcessor::kFlanger, FxProcessor::kPhaser, FxProcessor::kChorus,
                                  FxProcessor::kDelay};
    const SRow rows[] = {{{FxProcessor::kFlanger}, 2},
                         {{FxProcessor::kPhaser}, 2},
                         {{FxProcessor::kChorus}, 2},
                         {{FxProcessor::kDelay}, 2},
                         {{FxProcessor::kCompressor}, 2},
                         {{FxProcessor::kOverdrive}, 2},
                         {all, 0},
                         {all, 1},
                         {all, 2}};
    const auto configure = [](FxProcessor& fx, const SRow& row)
    {
        // A row with a single type fills slot 0 only; the other slots keep the type they start
        // with.
        for (size_t slot = 0; slot < row.mTypes.size(); ++slot)
        {
            const int type = row.mTypes[slot];
            fx.SetSlotType(static_cast<int32_t>(slot), type);
            Voice(fx, type);
            fx.SetModuleChannel(SwitchChannel(type), 1.0f);
        }
        // These follow the loop because Voice gives the same channels milder values, such as 0.5
        // for the delay feedback. Long, strong feedback leaves the most sound in the buffers, so
        // anything the reset fails to clear will show.
        fx.SetModuleChannel(56, 1.0f);  // delay time
        fx.SetModuleChannel(57, 0.9f);  // delay feedback
        fx.SetModuleChannel(41, 0.99f); // phaser feedback
        fx.SetAmpChoice(row.mAmp);
        if (row.mAmp == 0)
        {
            fx.SetAmpEnabled(1.0f);
            for (int p = 0; p < 11; ++p)
                fx.SetAmpParameter(p, 0.6f);
            fx.SetAmpParameter(5, 1.0f);
        }
        else if (row.mAmp == 1)
        {
            for (int p = 0; p < 6; ++p)
                fx.SetPreampParameter(p, 0.7f);
            fx.SetPowerAmpEnabled(1);
        }
    };
    const bool counting = TestSupport::AllocationCounter::IsSupported();
    SSignal s(700);
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "first type " << row.mTypes[0] << " of " << row.mTypes.size()
                                          << ", amplifier choice " << row.mAmp);
        Chain used;
        configure(*used, row);
        std::vector<float> l, r;
        // Fills delay lines, filters and glides with 400 blocks of signal, so the reset has
        // something to clear.
        used.Run(s, 0, 400, l, r);
        {
            // The counter covers the reset alone; the vectors below allocate and must stay outside
            // its scope.
            TestSupport::AllocationCounter counter;
            used->Reset();
            if (counting)
            {
                EXPECT_EQ(counter.Count(), 0);
            }
        }
        std::vector<float> afterL, afterR;
        // The new vectors are zero up to block 400, and both chains get blocks 400 to 700 as their
        // first input after the reset or the construction. The comparison therefore starts at
        // block 400.
        used.Run(s, 400, 700, afterL, afterR);
        Chain fresh;
        configure(*fresh, row);
        std::vector<float> newL, newR;
        fresh.Run(s, 400, 700, newL, newR);
        size_t differing = 0;
        size_t first = 0;
        for (size_t i = 400 * kN; i < 700 * kN; ++i)
        {
            const bool differs = afterL[i] != newL[i] || afterR[i] != newR[i];
            // Keeps the index of the first difference, counted from block 400. It has to be worked
            // out before the counter on the next line goes up.
            first = differs && differing == 0 ? i - 400 * kN : first;
            differing += differs ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "first at frame " << first;
    }
}

TEST(FxChain, RateChangesAllocateNothing)
{
    if (!TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    auto fx = std::make_unique<FxProcessor>();
    fx->Init(nullptr, nullptr);
    // The highest rate comes first, so memory that grew with the rate would have to be allocated
    // inside the counted scope. Building and initialising the chain happens before the counter
    // exists.
    for (float rate : {192000.0f, 11025.0f, 44100.0f, 96000.0f, 48000.0f})
    {
        TestSupport::AllocationCounter counter;
        fx->SetSampleRate(rate);
        EXPECT_EQ(counter.Count(), 0) << rate;
    }
}

} // namespace
} // namespace Vantrel
