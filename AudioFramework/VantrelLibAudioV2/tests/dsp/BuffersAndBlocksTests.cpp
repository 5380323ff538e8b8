/*
 * Checks the arithmetic under the modules: gain ramps, semitone ratios, breakpoint curves, glides,
 * 2x resampling, equaliser bands and CPU timing. Small functions are compared with values that can
 * be worked out by hand. Objects with state are first run for many blocks of 32 samples, and only
 * then is their settled output compared. The equaliser is measured through its impulse response
 * against a reference magnitude formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdio>

#include "AudioFramework/Common/DSPUtilities/EQBand.h"
#include "AudioFramework/Common/DSPUtilities/GlideRamp.h"
#include "AudioFramework/Common/DSPUtilities/Resampling2x.h"
#include "Common/DSPUtilities/BufferMath.h"
#include "Common/DSPUtilities/CPUInfo.h"
#include "Common/SynthModules/SemitoneLookup.h"
#include "DspRig.h"

namespace Vantrel::DspTest
{

using namespace BufferMath;

TEST(BufferMath, RampSequences)
{
    float one[32], zero[32] = {}, out[32];
    for (float& v : one)
        v = 1.0f;
    // This ramp starts on the old gain: sample 0 has 0 and sample 31 has 31/32. Mix5Ramp below is
    // one step ahead, from 1/32 up to exactly 1, so the two are not interchangeable sample for
    // sample.
    Mix2Ramp(out, one, zero, 0.0f, 0.0f, 1.0f, 0.0f);
    for (int k = 0; k < 32; ++k)
        EXPECT_FLOAT_EQ(out[k], k * 0.03125f);
    Mix5Ramp(out, one, zero, zero, zero, zero, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 32; ++k)
        EXPECT_FLOAT_EQ(out[k], (k + 1) * 0.03125f);
    GainRamp(one, out, 0.0f, 1.0f);
    for (int k = 0; k < 32; ++k)
        EXPECT_NEAR(out[k], k * 0.03125f, 1e-6f);
    float l[32], r[32];
    // The channels ramp in opposite directions, left from 0 to 1 and right from 1 to 0, so swapped
    // gains would show.
    StereoMix2Ramp({one, one}, {zero, zero}, {l, r}, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_NEAR(l[k], k * 0.03125f, 1e-6f);
        EXPECT_NEAR(r[k], 1.0f - k * 0.03125f, 1e-6f);
    }
    Mix3(out, one, one, one, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(out[5], 6.0f);
}

TEST(BufferMath, SemitoneRatioPins)
{
    struct
    {
        float x;
        float ratio;
        float tolerance;
    } cases[] = {{0.0f, 1.0f, 0.0f},          {-12.0f, 0.5f, 2e-6f},      {12.0f, 2.0f, 3e-6f},
                 {-120.0f, 0.000977f, 1e-9f}, {192.0f, 65534.88f, 0.01f}, {500.0f, 65534.88f, 0.01f},
                 {-500.0f, 0.000977f, 1e-9f}};
    for (const auto& c : cases)
        EXPECT_NEAR(SemitoneRatio(c.x), c.ratio, c.tolerance) << c.x;
    EXPECT_NEAR(SemitoneRatio(6.0f), std::sqrt(2.0f), 1e-3f);
    // A NaN input gives the neutral ratio 1, so it does not spread into pitch calculations.
    EXPECT_EQ(SemitoneRatio(std::nanf("")), 1.0f);
}

TEST(SemitoneLookup, ExactPowers)
{
    EXPECT_EQ(SemitoneLookup(0.0f), 1.0f);
    EXPECT_EQ(SemitoneLookup(12.0f), 2.0f);
    // Unlike SemitoneRatio, this lookup gives exactly 2^16 at the top. Inputs beyond 192 either
    // way are limited to 2^16 and 2^-16.
    EXPECT_EQ(SemitoneLookup(192.0f), 65536.0f);
    EXPECT_EQ(SemitoneLookup(1000.0f), 65536.0f);
    EXPECT_EQ(SemitoneLookup(-193.0f), 1.0f / 65536.0f);
    EXPECT_NEAR(SemitoneLookup(-12.0f), 0.5f, 1e-7f);
}

TEST(BufferMath, BreakpointsDecayAndTimes)
{
    const float values[3] = {0.0f, 10.0f, 100.0f};
    // Three values sit at positions 0, 0.5 and 1, so 0.75 is halfway between 10 and 100, which is
    // 55. BreakpointPosition is the inverse and is limited to 0 and 1.
    EXPECT_FLOAT_EQ(BreakpointValue(values, 3, 0.75f), 55.0f);
    EXPECT_FLOAT_EQ(BreakpointPosition(values, 3, 55.0f), 0.75f);
    EXPECT_EQ(BreakpointPosition(values, 3, -1.0f), 0.0f);
    EXPECT_EQ(BreakpointPosition(values, 3, 1000.0f), 1.0f);
    EXPECT_EQ(DecayCurve(0.0f), 1.0f);
    EXPECT_EQ(DecayCurve(31.0f), 0.0f);
    EXPECT_EQ(DecayCurve(40.0f), 0.0f);
    EXPECT_LT(DecayCurve(10.5f), DecayCurve(10.0f));
    float attack = 0.0f, release = 0.5f;
    // False means that a time had to be changed: attack is raised from 0 to 0.0001. The second
    // call finds both times acceptable and returns true.
    EXPECT_FALSE(ClampTimes(attack, release));
    EXPECT_EQ(attack, 0.0001f);
    EXPECT_EQ(release, 0.5f);
    EXPECT_TRUE(ClampTimes(attack, release));
}

TEST(GlideRamp, ReachesItsTarget)
{
    GlideRamp ramp;
    ramp.Restart(1.0f, 0.0f, 0.5f, 3.0f);
    EXPECT_EQ(ramp.Step(), 0.0f); // length below 1: there on the first step
    ramp.Restart(0.0f, 1.0f, 10.0f, 3.0f);
    float previous = 0.0f;
    int steps = 0;
    // The limit of 100 steps ends the loop if the ramp never arrives, and the checks below then
    // fail instead of the test hanging.
    while (!ramp.HasArrived() && steps < 100)
    {
        const float v = ramp.Step();
        EXPECT_GE(v, previous);
        previous = v;
        ++steps;
    }
    EXPECT_EQ(ramp.Value(), 1.0f);
    EXPECT_GT(steps, 3);
    EXPECT_LT(steps, 40);
}

TEST(Resampling2x, UnityAtDc)
{
    SResampleState up, down;
    float in[32], wide[64], out[32];
    for (float& v : in)
        v = 0.7f;
    // The filters start empty, so the first blocks contain the onset. After 640 constant input
    // samples only the last block is compared. Each direction keeps its own state.
    for (int b = 0; b < 20; ++b)
    {
        Upsample2x(in, wide, up, 1.0f);
        Downsample2x(wide, out, down, 1.0f);
    }
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_NEAR(wide[2 * k], 0.7f, 1e-5f);
        EXPECT_NEAR(out[k], 0.7f, 1e-5f);
    }
}

TEST(EQBand, MagnitudesMatchTheCookbook)
{
    const double fs = 48000.0;
    for (int type : {0, 1, 2, 4, 5, 6})
        for (double f : {1000.0, 100.0, 10000.0})
        {
            EQBand band;
            band.Init(static_cast<float>(1.0 / fs));
            band.SetType(type);
            band.SetGain(2.0f);
            band.SetBandwidth(1.0f);
            // The band stays at 1000 Hz while f is only the frequency being measured: at the
            // centre, and a factor of ten below and above.
            band.SetFrequency(1000.0f);
            float l[32], r[32];
            // Parameters glide while blocks are processed. An impulse sent during the glide would
            // meet changing coefficients, and silence lets them settle without exciting the
            // filter.
            for (int b = 0; b < 200; ++b) // let the parameters glide in
            {
                std::fill(l, l + 32, 0.0f);
                std::fill(r, r + 32, 0.0f);
                band.ProcessStereo(l, r, 32);
            }
            std::vector<float> impulse(8192, 0.0f);
            impulse[0] = 1.0f;
            // The length of 8192 is 256 whole blocks, so the in-place copies end exactly at the
            // end of the vector.
            for (size_t b = 0; b < impulse.size(); b += 32)
            {
                std::copy(impulse.begin() + b, impulse.begin() + b + 32, l);
                std::copy(impulse.begin() + b, impulse.begin() + b + 32, r);
                band.ProcessStereo(l, r, 32);
                std::copy(l, l + 32, impulse.begin() + b);
            }
            // The reference uses the values that the band actually reached, so any small remainder
            // of the glide isn't counted as a filter error. The added 1e-4 keeps the tolerance
            // useful where the expected magnitude is close to zero.
            const double expected =
                CookbookMagnitude(type, band.mGain, band.mFrequency, band.mBandwidth, f, fs);
            EXPECT_NEAR(Magnitude(impulse, f, fs), expected, 0.01 * expected + 1e-4) << type << " at " << f;
        }
}

TEST(EQBand, PeakingAtUnityIsTransparentAndClampsHold)
{
    EQBand band;
    band.Init(1.0f / 44100.0f);
    band.SetGain(1.0f);
    band.SetFrequency(5.0f);
    EXPECT_EQ(band.mFrequencyTarget, 10.0f);
    band.SetBandwidth(20.0f);
    EXPECT_EQ(band.mBandwidthTarget, 15.0f);
    band.SetFrequency(1000.0f);
    band.SetBandwidth(1.0f);
    // Writing the gain directly skips its glide, and Compute then derives the coefficients from
    // it.
    band.mGain = 1.0f;
    band.Compute(true, true);
    float in[32], out[32];
    for (int b = 0; b < 300; ++b)
    {
        for (int k = 0; k < 32; ++k)
            in[k] = std::sin(0.05f * (b * 32 + k));
        band.ProcessMono(in, out);
    }
    for (int k = 0; k < 32; ++k)
        EXPECT_NEAR(out[k], in[k], 1e-5f);
    band.SetType(EQBand::kPassThrough);
    band.Compute(false, false);
    EXPECT_EQ(band.mCoefficients[0], 1.0f);
    EXPECT_EQ(band.mCoefficients[3], 0.0f);
}

TEST(CPUInfo, CalibrationArithmeticAndReport)
{
    CPUInfo info;
    // 24,000,000 ticks over 10,000 microseconds give 2400 ticks per microsecond.
    info.CalibrateFrom(1000, 1000 + 24000000, 10000);
    EXPECT_DOUBLE_EQ(info.mTicksPerMicrosecond, 2400.0);
    EXPECT_GT(CPUInfo::GetInstance().mTicksPerMicrosecond, 0.0);
    EXPECT_EQ(CPUInfo::TickDifference(10, 4), 6);

    CPUInfo quiet;
    // The flags and vendor are overwritten so that the printed text doesn't depend on the machine
    // running the test.
    quiet.mSSE = quiet.mSSE2 = quiet.mSSE3 = 0;
    std::memcpy(quiet.mVendor, "TestVendorAB", 12);
    testing::internal::CaptureStdout();
    quiet.PrintFeatures();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cpuid vendor : TestVendorAB\n");
    quiet.mSSE2 = 1;
    testing::internal::CaptureStdout();
    quiet.PrintFeatures();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cpuid vendor : TestVendorAB\nSSE2 instruction set is available\n");
}

} // namespace Vantrel::DspTest
