/*
 * Pins down the contract that the effect modules share, and the numeric helpers beneath them,
 * mostly by exact comparison. On the contract side, BindParameter stores the address of a host
 * cell, PollParameters copies changed cells into values, and ModuleOperations wraps creation, Init
 * and the channel checks for a module type. On the numeric side, the smoother, lookup tables,
 * tapers, clipper and omega functions are probed at their range ends, at the joins between pieces
 * and with NaN. No audio is processed here, and each test builds its own objects.
 */
#include "AudioFramework/dsp/AnalogDelay.h"
#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/ModuleContract.h"
#include "AudioFramework/dsp/Smoother.h"
#include "AudioFramework/dsp/TS808.h"
#include "AudioFramework/dsp/velmoraPowerAmp.h"
#include "AudioFramework/dsp/velmoraPreamp.h"
#include "AudioFramework/dsp/velmoraTone.h"
#include "dsp/ChannelLanes.h"
#include "dsp/CircuitMath.h"
#include "dsp/PitchRatio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace Vantrel::dsp
{
namespace
{

// Two kinds of null are kept apart: the flags replace the whole pointer array, while the indices
// clear one entry inside a valid array.
struct ChannelCase
{
    const char* what;
    bool nullInArray;
    bool nullOutArray;
    int inCount;
    int outCount;
    int nullIn;  // index of a null input pointer, -1 none
    int nullOut; // index of a null output pointer, -1 none
    bool expected;
};

TEST(ModuleContract, CheckChannelsRunsItsChecksInOrder)
{
    float a[4], b[4], c[4], d[4];
    const ChannelCase cases[] = {
        {"valid stereo", false, false, 2, 2, -1, -1, true},
        {"null right output", false, false, 2, 2, -1, 1, false},
        {"null left input", false, false, 2, 2, 0, -1, false},
        {"counts 2 and 1", false, false, 2, 1, -1, -1, false},
        {"counts 1 and 2", false, false, 1, 2, -1, -1, false},
        {"null input array", true, false, 2, 2, -1, -1, false},
        {"null output array", false, true, 2, 2, -1, -1, false},
    };
    for (const ChannelCase& t : cases)
    {
        // The arrays are rebuilt for each case, so a pointer cleared by one case cannot make a
        // later one fail.
        float* in[2] = {a, b};
        float* out[2] = {c, d};
        if (t.nullIn >= 0)
            in[t.nullIn] = nullptr;
        if (t.nullOut >= 0)
            out[t.nullOut] = nullptr;
        // The object pointer is null throughout, so the answer must come from the module type's
        // layout and the arguments alone.
        const bool got = ModuleOperations<FlangerStereo>::CheckChannels(
            nullptr, t.nullInArray ? nullptr : in, t.inCount, t.nullOutArray ? nullptr : out, t.outCount);
        EXPECT_EQ(got, t.expected) << t.what;
    }
    // A layout without inputs still needs a non-null input array.
    float* out1[1] = {a};
    EXPECT_FALSE(CheckChannelLayout(nullptr, 0, out1, 1, 0, 1));
    // With a channel count of 0 the null entry must not be looked at; only the array itself has to
    // exist.
    float* none[1] = {nullptr};
    EXPECT_TRUE(CheckChannelLayout(none, 0, out1, 1, 0, 1));
    // Mono modules: 1/1.
    float* in1[1] = {b};
    EXPECT_TRUE(ModuleOperations<TS808>::CheckChannels(nullptr, in1, 1, out1, 1));
    // The input array has a single element, so a count of 2 has to be refused before a second
    // entry is read.
    EXPECT_FALSE(ModuleOperations<TS808>::CheckChannels(nullptr, in1, 2, out1, 1));
}

TEST(ModuleContract, PollParametersComparesBitPatterns)
{
    ModuleParamSlots<3> slots{};
    slots.Clear();
    // Source 0 equals the cleared slot, so the first poll reports a change because of the 0.25
    // alone.
    float src[3] = {0.0f, 0.25f, 0.0f};
    slots.sources[0] = &src[0];
    slots.sources[1] = &src[1];
    // slot 2 stays unbound
    EXPECT_TRUE(PollParameters(slots)); // 0.25 arrives
    EXPECT_FALSE(PollParameters(slots));
    // A float comparison would treat -0 and +0 as equal and lose this change; their bits differ in
    // the sign.
    src[0] = -0.0f;
    EXPECT_TRUE(PollParameters(slots)) << "-0 over +0 is a change";
    EXPECT_TRUE(std::signbit(slots.values[0]));
    // NaN never equals itself as a float, so comparing by value would report a change on every
    // poll. Comparing bits reports it once.
    src[1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(PollParameters(slots));
    EXPECT_FALSE(PollParameters(slots)) << "the same NaN is no change";
    // The payload differs from the usual quiet NaN in its lowest bit, and memcpy sets those exact
    // bits.
    uint32_t otherNan = 0x7fc00001u;
    std::memcpy(&src[1], &otherNan, sizeof otherNan);
    EXPECT_TRUE(PollParameters(slots)) << "a different NaN is a change";
    // Slot 2 has no source, so the value written by hand has to survive, and the new src[2] must
    // not reach it.
    slots.values[2] = 0.75f;
    src[2] = 0.1f;
    EXPECT_FALSE(PollParameters(slots));
    EXPECT_EQ(slots.values[2], 0.75f) << "unbound slots are skipped";
}

TEST(ModuleContract, NameBindingIsExactAndCaseSensitive)
{
    ModularChorus chorus;
    chorus.Init(0);
    // Only the address of this cell matters here; its value is never polled.
    float cell = 0.3f;
    struct
    {
        const char* name;
        int32_t result;
        int index;
    } cases[] = {{"dry/wet", kBindOk, 6},           {"type", kBindOk, 0},
                 {"Dry/Wet", kBindUnknownName, -1}, {"dry/wet ", kBindUnknownName, -1},
                 {"", kBindUnknownName, -1},        {nullptr, kBindUnknownName, -1}};
    for (const auto& t : cases)
    {
        // Init clears the binding made by the previous case, so the loop below can demand that
        // exactly one slot, or none for a refused name, holds the cell and channel 31.
        chorus.Init(0);
        EXPECT_EQ(chorus.BindParameter(t.name, &cell, 31), t.result) << (t.name ? t.name : "(null)");
        for (int k = 0; k < ModularChorus::kParamCount; ++k)
        {
            const bool bound = k == t.index;
            EXPECT_EQ(chorus.mSourceAccess[k] == &cell, bound) << k;
            EXPECT_EQ(chorus.mParams.channels[k], bound ? 31 : 0);
        }
    }
    // The shared name lists are those the chain's binder compares with.
    EXPECT_STREQ(FlangerStereo::kName, "FlangerStereo");
    EXPECT_STREQ(AnalogDualPhaser::kName, "analog-dual-phaser");
    EXPECT_STREQ(ModularChorus::kName, "brellig-modular-chorus");
    EXPECT_STREQ(AnalogDelay::kName, "AnalogDelay");
    EXPECT_STREQ(Compressor::kName, "compressor");
    EXPECT_STREQ(TS808::kName, "TS808");
    // The indices pin the order of the names as well as their spelling, because a name's position
    // is also its slot number.
    EXPECT_STREQ(AnalogDualPhaser::kParamNames[13], "dry/wet");
    EXPECT_STREQ(Compressor::kParamNames[6], "gain_reduction");
    EXPECT_STREQ(AnalogDelay::kParamNames[4], "fb_tone");
}

TEST(ModuleContract, CreateGivesAlignedStorageAndTs808InitKeepsItsParameters)
{
    // Create returns raw storage only. The object is built in it with placement new, and on the
    // way out the destructor must run before Destroy releases the block.
    void* block = ModuleOperations<TS808>::Create(sizeof(TS808));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16u, 0u);
    TS808* drive = new (block) TS808();
    float cell = 0.7f;
    ASSERT_EQ(drive->BindParameter("level", &cell, 54), kBindOk);
    // One value and one binding are set before Init, because this module must keep both; the
    // preamp in the next test resets its value instead.
    drive->mParams.values[0] = 0.4f;
    ModuleOperations<TS808>::Init(drive, 0);
    EXPECT_TRUE(drive->IsInitialised());
    EXPECT_EQ(drive->mParams.values[0], 0.4f);
    EXPECT_EQ(drive->mParams.sources[2], &cell);
    EXPECT_EQ(ModuleOperations<TS808>::GetParameters(drive), static_cast<void*>(&drive->mParams));
    drive->~TS808();
    ModuleOperations<TS808>::Destroy(block);
    // An impossible size gives null instead of throwing.
    EXPECT_EQ(ModuleCreate(std::numeric_limits<std::size_t>::max() - 4), nullptr);
}

TEST(ModuleContract, CircuitModelsOfferTheContractOperations)
{
    velmoraPreamp pre;
    pre.mParams.values[velmoraPreamp::kVolume] = 0.7f;
    ModuleOperations<velmoraPreamp>::Init(&pre, 0);
    EXPECT_TRUE(pre.IsInitialised());
    EXPECT_EQ(pre.mParams.values[velmoraPreamp::kVolume], 0.0f);
    // After Init the slot's source is its own value, so polling an unbound parameter compares the
    // value with itself and finds no change.
    EXPECT_EQ(pre.mParams.sources[velmoraPreamp::kVolume], &pre.mParams.values[velmoraPreamp::kVolume]);
    EXPECT_EQ(ModuleOperations<velmoraPreamp>::GetParameters(&pre), static_cast<void*>(&pre.mParams));
    float a[4], b[4], c[4];
    float* in1[1] = {a};
    float* out2[2] = {b, c};
    EXPECT_TRUE(ModuleOperations<velmoraPreamp>::CheckChannels(nullptr, in1, 1, out2, 2));
    // One input is refused here because the power amplifier takes two, while the preamp accepts
    // the same arrays.
    EXPECT_FALSE(ModuleOperations<velmoraPowerAmp>::CheckChannels(nullptr, in1, 1, out2, 2));
    velmoraTone tone(velmoraTone::Variant::Bass);
    ModuleOperations<velmoraTone>::Init(&tone, 0);
    EXPECT_TRUE(tone.IsInitialised());
    EXPECT_EQ(tone.Gain(), 0.0f);
}

TEST(Smoother, EdgeCases)
{
    // Before a sample rate the coefficient is 0: only a snap moves the value.
    Smoother s(0.04f);
    EXPECT_EQ(s.coefficient, 0.0f);
    s.setValue(0.25f);
    // Written straight to the field, so setTarget does not work out a new snap threshold. The gap
    // is about 5e-7, inside the 1e-6 that still snaps.
    s.target = 0.2500005f;
    s.next();
    EXPECT_EQ(s.current, 0.2500005f) << "within 1e-6: snaps";
    // One target above and one below the present value show that neither direction moves without a
    // coefficient.
    for (float target : {0.5f, -0.5f})
    {
        s.setTarget(target);
        for (int i = 0; i < 100; ++i)
            s.next();
        EXPECT_EQ(s.current, 0.2500005f) << "no coefficient, no glide";
    }

    // setTarget with the present target leaves the threshold alone.
    Smoother t(0.04f);
    t.setSampleRate(48000.0f);
    t.setTarget(1.0f);
    // Setting the same target again must not recompute the threshold, or a host that repeats its
    // value every block would keep changing where the glide ends.
    const float threshold = t.snapThreshold;
    t.setTarget(1.0f);
    EXPECT_EQ(t.snapThreshold, threshold);

    // A glide ends exactly on the target, in about `time`.
    int steps = 0;
    // The step limit ends the loop if the glide never lands exactly on 1; the equality check after
    // it then fails instead of the test hanging.
    while (t.current != 1.0f && steps < 100000)
    {
        t.next();
        ++steps;
    }
    EXPECT_EQ(t.current, 1.0f);
    // 0.04 s is 1920 steps at 48 kHz, and the tolerance accepts about 1440 to 2400.
    EXPECT_NEAR(steps / 48000.0, 0.04, 0.01);

    // A time of 0 is 1e-12: coefficient 1, an immediate jump.
    Smoother z(0.0f);
    EXPECT_EQ(z.time, 1e-12f);
    z.setSampleRate(44100.0f);
    EXPECT_EQ(z.coefficient, 1.0f);
    z.setTarget(0.6f);
    z.next();
    EXPECT_EQ(z.current, 0.6f);
}

TEST(Lookups, PitchRatioAndCurveValuePinnedValues)
{
    // Inputs beyond the table are held at its ends: 200 gives the same ratio as 192, and -130 the
    // same as -120. The tolerance of 0 demands exactly 1 for no shift.
    struct
    {
        float semitones;
        float expected;
        float tolerance;
    } cases[] = {{0.0f, 1.0f, 0.0f},         {12.0f, 1.999998f, 1e-6f},  {-12.0f, 0.5f, 2e-6f},
                 {200.0f, 65534.88f, 0.01f}, {192.0f, 65534.88f, 0.01f}, {-130.0f, 0.000977f, 1e-9f},
                 {-0.5f, 0.9702685f, 1e-6f}, {-120.0f, 0.000977f, 1e-9f}};
    for (const auto& t : cases)
        EXPECT_NEAR(PitchRatio(t.semitones), t.expected, t.tolerance) << t.semitones;
    // Index 120 is semitone 0, so a semitone's index is its value plus 120.
    EXPECT_EQ(SemitoneTable()[120], 1.0f);
    // Increasing inside each segment, negative fractions extrapolating the
    // segment above.
    for (int k = -3; k < 3; ++k)
        for (int j = 1; j < 9; ++j)
        {
            // At most 0.8 is added to k, so x + 0.05 stays inside one segment and the check never
            // steps over a join. Extrapolation shows at -0.5: it uses the segment from 0 to 1,
            // giving 1 - 0.5 * 0.059463 = 0.970268, where the exact ratio is about 0.97153.
            const float x = static_cast<float>(k) + 0.1f * static_cast<float>(j);
            EXPECT_GT(PitchRatio(x + 0.05f), PitchRatio(x)) << x;
        }
    EXPECT_EQ(PitchRatio(std::numeric_limits<float>::quiet_NaN()), 1.0f);

    // The three points lie at 0, 0.5 and 1. Position 0.75 is halfway along the second segment, so
    // the result is 0.4 + 0.5 * 1.6 = 1.2. A negative position gives the first point, and so does
    // NaN.
    const float y3[3] = {0.0f, 0.4f, 2.0f};
    EXPECT_EQ(CurveValue(y3, 3, 1.0f), 2.0f);
    EXPECT_EQ(CurveValue(y3, 3, 0.5f), 0.4f);
    EXPECT_EQ(CurveValue(y3, 3, -0.1f), 0.0f);
    EXPECT_FLOAT_EQ(CurveValue(y3, 3, 0.75f), 1.2f);
    EXPECT_EQ(CurveValue(y3, 3, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(SharedBlocks, TapersClipperAndOmega)
{
    EXPECT_EQ(LogTaper(0.0f), 0.0f);
    EXPECT_NEAR(LogTaper(1.0f), 1.0f, 1e-6f);
    // The middle of the knob gives only a tenth of full scale, which is what makes this taper
    // logarithmic.
    EXPECT_NEAR(LogTaper(0.5f), 0.1f, 1e-3f);
    EXPECT_EQ(ReverseTaper(0.0f), 0.0f);
    EXPECT_NEAR(ReverseTaper(1.0f), 1.0f, 1e-6f);
    // The clipper is odd, continuous at 1 and 2, and bounded by 1.
    EXPECT_NEAR(SoftClip(1.0f), 0.761594f, 1e-6f);
    EXPECT_NEAR(SoftClip(2.0f), 0.964028f, 1e-6f);
    // The neighbouring floats on either side of each join fall into different pieces of the
    // clipper, so a step between the pieces would show here.
    for (float u : {1.0f, 2.0f})
    {
        EXPECT_NEAR(SoftClip(std::nextafter(u, 0.0f)), SoftClip(std::nextafter(u, 9.0f)), 1e-5f);
        EXPECT_NEAR(SoftClip(-std::nextafter(u, 0.0f)), SoftClip(-std::nextafter(u, 9.0f)), 1e-5f);
    }
    for (float u = 0.0f; u < 50.0f; u += 0.013f)
    {
        EXPECT_EQ(SoftClip(-u), -SoftClip(u)) << u;
        // The bound is strict: even at inputs near 50 the result must not round up to 1.
        EXPECT_LT(SoftClip(u), 1.0f);
    }
    // Wright omega, w + ln w = x: close to the exact solution, continuous at 0 and 20.
    for (float x = -6.0f; x < 40.0f; x += 0.25f)
    {
        // Starting guess for Newton's method: for large x the logarithm is a small correction to
        // x, and for very negative x, w is close to e^x.
        double w = x > 1.0f ? x - std::log(x) : std::exp(x);
        // Newton's step on w + ln w - x, whose derivative is 1 + 1/w. As a check, x = 1 has the
        // exact solution w = 1.
        for (int it = 0; it < 50; ++it)
            w -= (w + std::log(w) - x) / (1.0 + 1.0 / w);
        // The allowed error is 2 % of w, but never less than 0.02, so small results are judged by
        // absolute error.
        EXPECT_NEAR(WrightOmega(x), w, 0.02 * std::max(1.0, w)) << x;
    }
    EXPECT_NEAR(WrightOmega(std::nextafter(0.0f, 1.0f)), WrightOmega(0.0f), 1e-6f);
    EXPECT_NEAR(WrightOmega(std::nextafter(20.0f, 30.0f)), WrightOmega(20.0f), 0.1f);
    // The approximation returns exactly 0 here, while the true value is about 3.4e-4, well within
    // the tolerance above.
    EXPECT_EQ(WrightOmega(-8.0f), 0.0f);
}

// The Estrin form of the omega polynomials differs from the Horner form only
// by rounding: within a few roundings of the largest term, the same outside
// the polynomial ranges, and the lane form gives the scalar form's bits.
TEST(SharedBlocks, OmegaEstrinFormMatchesHorner)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The hand-picked values sit on and beside the joins at -7, 0 and 20, with huge and infinite
    // inputs outside them. NaN is left out and checked on its own below.
    std::vector<float> xs = {-inf,
                             -1e30f,
                             -8.0f,
                             std::nextafter(-7.0f, -8.0f),
                             -7.0f,
                             std::nextafter(-7.0f, 0.0f),
                             -0.0f,
                             0.0f,
                             std::nextafter(0.0f, 1.0f),
                             1e-30f,
                             19.999998f,
                             20.0f,
                             std::nextafter(20.0f, 30.0f),
                             1e30f,
                             inf};
    // The fine sweep overlaps both outer ranges, so it also covers inputs where the two forms must
    // agree exactly.
    for (float x = -7.5f; x < 25.0f; x += 0.0011f)
        xs.push_back(x);
    const double above[] = {0.56714326, 0.36189625, 0.07086761, 0.004629406, 1.4539552e-4, 1.6799623e-6};
    const double below[] = {0.56714326, 0.36189625, 0.08612126, 0.008224752, 1.16507035e-4, 1.7108663e-5};
    for (float x : xs)
    {
        const float horner = WrightOmega(x);
        const float estrin = WrightOmegaEstrin(x);
        if ((x > 0.0f && x <= 20.0f) || (x <= 0.0f && x >= -7.0f))
        {
            // Zero belongs to the lower polynomial, matching the range test above.
            const double* c = x > 0.0f ? above : below;
            double terms = 0.0, power = 1.0;
            // Adds up the size of each polynomial term, as rounding error grows with the terms and
            // not with their sum, which may be smaller. At x = 0 the total is 0.567, so the
            // allowed difference is about 2.7e-7.
            for (int i = 0; i < 6; ++i, power *= std::fabs(x))
                terms += c[i] * power;
            EXPECT_NEAR(estrin, horner, 4.0 * std::numeric_limits<float>::epsilon() * terms) << x;
        }
        else if (std::isnan(horner))
            EXPECT_TRUE(std::isnan(estrin)) << x;
        else
            EXPECT_EQ(estrin, horner) << x;
    }
    EXPECT_TRUE(std::isnan(WrightOmegaEstrin(nan)));
#if defined(__SSE2__)
    using P = lanes::Pair;
    // The pairs overlap by one, so every value but the first and the last is tried in both lanes.
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    {
        const P::T w = P::OmegaEstrin(P::T{xs[i], xs[i + 1], 0.0f, 0.0f});
        for (int l = 0; l < 2; ++l)
        {
            const float want = WrightOmegaEstrin(xs[i + l]);
            const float got = w[l];
            // Comparing bytes is stricter than ==: it tells -0 from +0 and lets identical NaNs
            // match.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << xs[i + l];
        }
    }
    // A NaN beside an ordinary input shows that one lane does not disturb the other.
    const P::T w = P::OmegaEstrin(P::T{nan, 3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(std::isnan(w[0]));
    EXPECT_EQ(w[1], WrightOmegaEstrin(3.0f));
#endif
}

} // namespace
} // namespace Vantrel::dsp
