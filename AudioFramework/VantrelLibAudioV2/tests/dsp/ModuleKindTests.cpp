/*
 * Runs single synth modules in a KernelRig, which supplies parameters, globals and memory, and
 * checks their sound against values worked out by hand. A test writes its parameters first, then
 * builds the module by kind number with Create, feeds it blocks of 32 samples and inspects the
 * output or the module's fields. Input phase is computed from the running sample number, so
 * signals continue smoothly across blocks. Modules that take delay memory are cleaned up at the
 * end, and the rig's counts must then be back where they started.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AudioFramework/Common/SynthModules/AnalogDualPhaser.h"
#include "AudioFramework/Common/SynthModules/Compressor.h"
#include "AudioFramework/Common/SynthModules/Distortion.h"
#include "AudioFramework/Common/SynthModules/FrequencyShifter.h"
#include "AudioFramework/Common/SynthModules/MDAModules.h"
#include "AudioFramework/Common/SynthModules/StereoDelay.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "DspRig.h"

namespace Vantrel::DspTest
{

namespace
{
constexpr double kPi = 3.141592653589793;

// Builds the module inside the storage's own memory, so the returned pointer is valid only while
// that ModuleStorage lives. The storage must have been made for the same kind. The parameter area
// is found through ModuleIdOf, which is why kind 15 is set up with SetParam(1, ...) and kind 29
// with SetParam(3, ...).
SSynthModule* Create(KernelRig& rig, ModuleStorage& storage, uint32_t kind)
{
    InitModuleByKind(storage.Get(), kind, rig.Area(ModuleIdOf(kind)), 0, &rig.mGlobals);
    return storage.Get();
}
} // namespace

// A 1000 Hz sine shifted by 100 Hz must come out at 1100 Hz on one output and 900 Hz on the other.
// The unwanted side has to lie more than 30 dB lower, an amplitude ratio of about 31.6, and less
// than a tenth of the input frequency may leak through.
TEST(FrequencyShifter, ShiftsASineUpAndDown)
{
    KernelRig rig(48000.0f);
    ModuleStorage storage(15);
    rig.SetParam(1, 2, 100.0f);
    auto* m = static_cast<SFrequencyShifterModule*>(Create(rig, storage, 15));
    std::vector<float> up, down;
    float in[32], u[32], d[32], mix[32];
    for (int b = 0; b < 1500; ++b)
    {
        for (int k = 0; k < 32; ++k)
            in[k] = static_cast<float>(std::sin(2 * kPi * 1000.0 * (b * 32 + k) / 48000.0));
        FrequencyShifter::ProcessBlock(m, in, 100.0f, u, d, mix);
        // The first 1000 blocks let the filters and the oscillator settle. The remaining 500
        // blocks give 16000 samples to measure.
        if (b >= 1000)
        {
            up.insert(up.end(), u, u + 32);
            down.insert(down.end(), d, d + 32);
        }
    }
    const double up1100 = Magnitude(up, 1100, 48000), up900 = Magnitude(up, 900, 48000);
    const double down1100 = Magnitude(down, 1100, 48000), down900 = Magnitude(down, 900, 48000);
    EXPECT_GT(20 * std::log10(up1100 / up900), 30.0);
    EXPECT_GT(20 * std::log10(down900 / down1100), 30.0);
    EXPECT_LT(Magnitude(up, 1000, 48000), 0.1 * up1100);
}

TEST(FrequencyShifter, ShiftFrequencyRangesAndIdleOscillator)
{
    // Range 4 would give 100 + 5000 x 2 = 10100 Hz, which is clamped to 5000. Range 9 lies outside
    // the known ones and gives the same result here.
    EXPECT_EQ(FrequencyShifter::ShiftFrequency(100.0f, 4, 2.0f), 5000.0f);
    EXPECT_EQ(FrequencyShifter::ShiftFrequency(100.0f, 9, 2.0f), 5000.0f);
    EXPECT_FLOAT_EQ(FrequencyShifter::ShiftFrequency(100.0f, 2, 1.0f), 150.0f);
    // Range 0 is exponential: 1024 to the power 0.1 is 2, so the result is about 200 Hz.
    EXPECT_FLOAT_EQ(FrequencyShifter::ShiftFrequency(100.0f, 0, 0.1f), 100.0f * std::pow(1024.0f, 0.1f));
    // NaN in both base and modulation has to end as 0 Hz, because a NaN frequency would spoil the
    // oscillator state for good.
    EXPECT_EQ(FrequencyShifter::ShiftFrequency(std::nanf(""), 1, std::nanf("")), 0.0f);

    // Base 0 Hz: the oscillator stays at cosine 0.5, so up and down are chain P x 0.5.
    KernelRig rig;
    ModuleStorage storage(15);
    auto* m = static_cast<SFrequencyShifterModule*>(Create(rig, storage, 15));
    float in[32], u[32], d[32];
    for (int k = 0; k < 32; ++k)
        in[k] = (k % 7) * 0.1f;
    // The mix output is optional, so a null pointer is passed for it here.
    FrequencyShifter::ProcessBlock(m, in, 0.0f, u, d, nullptr);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(u[k], d[k]);
    // Without a count table the step silences its outputs.
    LargeAnalogBuffer outs[3];
    for (int o = 0; o < 3; ++o)
    {
        // Filling with ones first makes the later zeros proof that the step wrote the buffers.
        outs[o].Fill(1.0f);
        m->mOutputs[o] = &outs[o];
    }
    ProcessModule(m, nullptr, nullptr, nullptr);
    for (auto& out : outs)
        EXPECT_EQ(out.Samples()[31], 0.0f);
}

// Compares two equal modules: one gets its audio, modulation and depth through connection records,
// the twin gets the already scaled audio and the final 5000 Hz directly. Both keep filter and
// oscillator state, so they must be run in step, block by block.
TEST(FrequencyShifter, StepReadsItsConnections)
{
    KernelRig rig(48000.0f);
    rig.SetParam(1, 2, 100.0f);
    rig.SetParamI(1, 0, 4); // range 4: base + 5000 m, clamped at 5 kHz
    ModuleStorage storage(15);
    auto* m = static_cast<SFrequencyShifterModule*>(Create(rig, storage, 15));
    ModuleStorage twinStorage(15);
    auto* twin = static_cast<SFrequencyShifterModule*>(Create(rig, twinStorage, 15));
    LargeAnalogBuffer outs[3];
    for (int o = 0; o < 3; ++o)
        m->mOutputs[o] = &outs[o];
    LargeAnalogBuffer audio;
    AnalogBuffer modulation, depth;
    modulation.Fill(1.5f); // mode 0 with the buffer's offset 0.5: 0.5 + 1.5 = 2
    depth.Fill(0.0f);
    SConnectionRecord records[3] = {};
    // An amount of 16256 stands for 1, so 8128 scales the audio by 0.5. The twin's input is
    // multiplied by the same factor.
    records[0].mAmount = 8128; // the audio at half amount
    records[1].mAmount = 16256;
    records[2].mAmount = 16256; // depth 1, so m = 2
    AnalogBuffer* sources[3] = {&audio, &modulation, &depth};
    const int32_t counts[3] = {1, 1, 1};
    float in[32], half[32], up[32], down[32], mix[32];
    for (int b = 0; b < 8; ++b)
    {
        for (int k = 0; k < 32; ++k)
        {
            in[k] = static_cast<float>(std::sin(0.1 * (b * 32 + k)));
            audio.Samples()[k] = in[k];
            half[k] = in[k] * 8128.0f * kAmountScale;
        }
        ProcessModule(m, records, sources, counts);
        FrequencyShifter::ProcessBlock(twin, half, 5000.0f, up, down, mix);
        for (int k = 0; k < 32; ++k)
        {
            ASSERT_NEAR(outs[0].Samples()[k], up[k], 1e-5f) << b << " " << k;
            ASSERT_NEAR(outs[1].Samples()[k], down[k], 1e-5f);
        }
    }
    // No audio connection: all three outputs silent.
    const int32_t none[3] = {0, 1, 1};
    // Records and sources are packed in input order, with the counts saying how many belong to
    // each input. With no audio connection the lists must therefore start at the modulation entry,
    // hence the + 1 on both.
    ProcessModule(m, records + 1, sources + 1, none);
    for (auto& out : outs)
        EXPECT_EQ(out.Samples()[7], 0.0f);
}

// An impulse on both channels must return after 4800 samples on the left and 2400 on the right.
// 200 blocks cover 6400 samples, enough for both first echoes.
TEST(StereoDelay, EchoAtTheSetTimeThroughFxTransfers)
{
    KernelRig rig(48000.0f);
    rig.SetParam(3, 0, 4800.0f);
    rig.SetParam(3, 1, 2400.0f);
    ModuleStorage storage(29);
    auto* m = static_cast<SDelayModule*>(Create(rig, storage, 29));
    ASSERT_GE(m->mLines[0].mIndex, 0);
    ASSERT_GE(m->mLines[1].mIndex, 0);
    std::vector<float> left, right;
    SBlock in, out;
    for (int b = 0; b < 200; ++b)
    {
        in = SBlock{};
        // The input block is cleared on each pass, so the impulse sounds in the first block only.
        if (b == 0)
            in.mL[0] = in.mR[0] = 1.0f;
        StereoDelay::Process(m, {in.mL, in.mR, out.mL, out.mR});
        // The module itself works on small exchange buffers. Transfer moves them to and from the
        // long lines, so it has to run once after each processed block or no echo would arrive.
        rig.mFX.Transfer();
        left.insert(left.end(), out.mL, out.mL + 32);
        right.insert(right.end(), out.mR, out.mR + 32);
    }
    auto peak = [](const std::vector<float>& x)
    {
        // Finds the index of the largest absolute value. The first one wins on a tie.
        return static_cast<int>(std::max_element(x.begin(), x.end(),
                                                 [](float a, float b)
                                                 { return std::fabs(a) < std::fabs(b); }) -
                                x.begin());
    };
    EXPECT_EQ(peak(left), 4800);
    EXPECT_EQ(peak(right), 2400);
    // The echo passes a tanh stage: tanh(0.075) x 8 is about 0.599. The sample just before it must
    // be exactly zero, which fixes the delay to the sample.
    EXPECT_NEAR(left[4800], std::tanh(0.3f * 0.25f) * 8.0f, 1e-4f);
    EXPECT_EQ(left[4799], 0.0f);
    CleanUpModule(m);
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 0);
}

// Two stereo delays use up the lines this module kind can get, so the third is built with index
// -1. It must still run, give zeros and accept a clean-up without closing lines that belong to the
// others.
TEST(StereoDelay, SecondDelayTakesTheOtherSlotAndAThirdRunsSilent)
{
    KernelRig rig;
    ModuleStorage a(29), b(29), c(29);
    auto* ma = static_cast<SDelayModule*>(Create(rig, a, 29));
    auto* mb = static_cast<SDelayModule*>(Create(rig, b, 29));
    auto* mc = static_cast<SDelayModule*>(Create(rig, c, 29));
    EXPECT_GE(ma->mLines[1].mIndex, 0);
    EXPECT_GE(mb->mLines[1].mIndex, 0);
    EXPECT_EQ(mc->mLines[0].mIndex, -1);
    SBlock in, out;
    in.mL[0] = 1.0f;
    StereoDelay::Process(mc, {in.mL, in.mR, out.mL, out.mR});
    for (float v : out.mL)
        EXPECT_EQ(v, 0.0f);
    for (SSynthModule* m :
         {static_cast<SSynthModule*>(ma), static_cast<SSynthModule*>(mb), static_cast<SSynthModule*>(mc)})
        CleanUpModule(m);
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 0);
}

TEST(Distortion, ModesStayBoundedAndModeFiveIsSilent)
{
    // Each mode gets a new rig and module, so no filter or smoother state carries over from the
    // mode before.
    for (int mode = 0; mode <= 5; ++mode)
    {
        KernelRig rig;
        rig.SetParam(4, 0, 0.5f);
        rig.SetParam(4, 1, 0.3f);
        rig.SetParamI(4, 2, mode);
        rig.SetParam(4, 4, 1.0f);
        ModuleStorage storage(33);
        SSynthModule* m = Create(rig, storage, 33);
        SBlock in, out;
        float peak = 0.0f;
        for (int b = 0; b < 300; ++b)
        {
            for (int k = 0; k < 32; ++k)
                in.mL[k] = in.mR[k] = static_cast<float>(std::sin(0.07 * (b * 32 + k)));
            ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
            for (int k = 0; k < 32; ++k)
            {
                // ASSERT stops at the first bad sample. Without it std::max could pass over a NaN
                // and the peak would look normal.
                ASSERT_TRUE(std::isfinite(out.mL[k])) << mode;
                peak = std::max(peak, std::fabs(out.mL[k]));
            }
        }
        if (mode == 5)
        {
            EXPECT_EQ(peak, 0.0f);
        }
        else
        {
            // Mode 1 clips only its top; its lower swing follows the drive.
            EXPECT_LT(peak, 1000.0f) << mode;
            EXPECT_GT(peak, 0.0f) << mode;
        }
    }
}

// With null output pointers the module must write nothing and leave an error word instead. The
// word packs two numbers, one in the upper and one in the lower 16 bits: 49 x 65536 + 14 =
// 3211278.
TEST(Distortion, MissingOutputsReportTheKernelError)
{
    KernelRig rig;
    ModuleStorage storage(33);
    SSynthModule* m = Create(rig, storage, 33);
    SBlock in;
    Distortion::Process(static_cast<SDistortionModule*>(m), {in.mL, in.mR, nullptr, nullptr});
    EXPECT_EQ(rig.mGlobals.mLastError, (49u << 16) | 14u);
}

TEST(AnalogDualPhaser, NotchSweepStaysInRange)
{
    for (int lfoKind : {0, 1})
    {
        KernelRig rig;
        // Each channel owns five consecutive parameters, so channel 1 starts at index 5.
        for (int ch = 0; ch < 2; ++ch)
        {
            rig.SetParam(6, ch * 5 + 0, 0.7f);
            rig.SetParam(6, ch * 5 + 1, 1.0f);
            rig.SetParamI(6, ch * 5 + 2, lfoKind);
            rig.SetParam(6, ch * 5 + 3, 8.0f);
        }
        ModuleStorage storage(40);
        auto* m = static_cast<SAnalogDualPhaserModule*>(Create(rig, storage, 40));
        SBlock in, out;
        float lo = 1e9f, hi = 0.0f;
        for (int b = 0; b < 3000; ++b)
        {
            for (int k = 0; k < 32; ++k)
                in.mL[k] = in.mR[k] = 0.3f * static_cast<float>(std::sin(0.05 * (b * 32 + k)));
            AnalogDualPhaser::Process(m, {in.mL, in.mR, out.mL, out.mR});
            // Extremes are gathered over both channels and all blocks, so one excursion outside 10
            // to 16000 Hz is enough to fail.
            for (float c : m->mCutoff)
            {
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
            ASSERT_TRUE(std::isfinite(out.mL[0]));
        }
        EXPECT_GE(lo, 10.0f);
        EXPECT_LE(hi, 16000.0f);
        EXPECT_LT(lo, 100.0f) << lfoKind; // the sweep does move
    }
    // Huge inputs of either sign land on the two limits, and a zero input gives 520 Hz.
    EXPECT_EQ(AnalogDualPhaser::Cutoff(1e30f, 1.0f), 16000.0f);
    EXPECT_EQ(AnalogDualPhaser::Cutoff(-1e30f, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(AnalogDualPhaser::Cutoff(0.0f, 1.0f), 520.0f);
}

TEST(Compressor, BelowThresholdOnlyTheGainsApply)
{
    KernelRig rig;
    rig.SetParam(11, 0, 0.0f);  // threshold, dB
    rig.SetParam(11, 1, 0.5f);  // attack
    rig.SetParam(11, 2, 0.01f); // release
    rig.SetParam(11, 3, 4.0f);  // ratio
    rig.SetParam(11, 4, 2.0f);  // input gain
    rig.SetParam(11, 5, 3.0f);  // output gain
    ModuleStorage storage(64);
    SSynthModule* m = Create(rig, storage, 64);
    SBlock in, out;
    for (int b = 0; b < 50; ++b)
    {
        for (int k = 0; k < 32; ++k)
            in.mL[k] = in.mR[k] = 0.01f * static_cast<float>(std::sin(0.1 * (b * 32 + k)));
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    }
    // The input peak of 0.01 becomes 0.02 after the input gain, far below the 0 dB threshold of 1.
    // Only 2 x 3 = 6 remains. Input and output still hold the last block, so this also shows that
    // the compressor adds no delay.
    for (int k = 0; k < 32; ++k)
        EXPECT_NEAR(out.mL[k], in.mL[k] * 6.0f, 1e-6f);
    // Loud input is reduced.
    for (int b = 0; b < 50; ++b)
    {
        for (int k = 0; k < 32; ++k)
            in.mL[k] = in.mR[k] = 2.0f;
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    }
    // Constant 2.0 is 4.0 after the input gain, about 12 dB above the threshold. Uncompressed it
    // would leave as 12, so a value below 6 means at least 6 dB of reduction.
    EXPECT_LT(out.mL[31], 2.0f * 6.0f * 0.5f);
}

TEST(MDAFlanger, OutputsItsNegatedReading)
{
    KernelRig rig;
    rig.SetParam(13, 0, 0.0f);  // rate: LFO stopped at 0
    rig.SetParam(13, 1, 10.0f); // delay range, samples
    rig.SetParam(13, 2, 0.5f);  // feedback 1.9 p - 0.95 = 0
    rig.SetParam(13, 3, 0.5f);
    ModuleStorage storage(91);
    SSynthModule* m = Create(rig, storage, 91);
    SBlock in, out;
    // With the LFO stopped the delay is exactly 10 samples: the left impulse at 0 returns at 10,
    // the right one at 3 returns at 13. No dry signal passes and, with zero feedback, no second
    // echo follows.
    in.mL[0] = 1.0f;
    in.mR[3] = 0.5f;
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_FLOAT_EQ(out.mL[k], k == 10 ? -1.0f : 0.0f) << k;
        EXPECT_FLOAT_EQ(out.mR[k], k == 13 ? -0.5f : 0.0f) << k;
    }
}

TEST(MDADubDelay, EchoAtTimeTimesRate)
{
    KernelRig rig(48000.0f);
    const int before = rig.mPool.GetFreeBlocks();
    rig.SetParam(14, 0, 1.0f); // level
    rig.SetParam(14, 1, 0.1f); // 0.1 s
    rig.SetParam(14, 6, 1.0f); // mix: wet only
    rig.SetParam(14, 7, 0.9f); // limiter release
    rig.SetParam(14, 8, 1.0f); // blend 1
    ModuleStorage storage(92);
    SSynthModule* m = Create(rig, storage, 92);
    // 751 blocks of 1024 samples are what a request for 768002 samples takes in the pool test. The
    // count is taken before Create so that the clean-up can be checked against the same figure.
    EXPECT_EQ(before - rig.mPool.GetFreeBlocks(), 751);
    std::vector<float> left;
    SBlock in, out;
    for (int b = 0; b < 200; ++b)
    {
        in = SBlock{};
        if (b == 0)
            in.mL[0] = 0.5f;
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        left.insert(left.end(), out.mL, out.mL + 32);
    }
    EXPECT_NEAR(left[4800], 0.5f, 1e-5f);
    // 0.1 s x 48000 is a whole 4800 samples, so interpolation must not spread the echo to its
    // neighbours.
    EXPECT_EQ(left[4799], 0.0f);
    EXPECT_EQ(left[4801], 0.0f);
    CleanUpModule(m);
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), before);
}

TEST(MDADetune, UnityRatioGivesTheWindowedDelayedMonoSignal)
{
    KernelRig rig;
    rig.SetParam(15, 0, 1.0f); // r
    rig.SetParam(15, 1, 0.5f); // mix
    rig.SetParam(15, 2, 1.0f); // level
    rig.SetParam(15, 3, 0.0f); // window 256
    EXPECT_EQ(MDADetune::WindowLength(0.0f), 256);
    EXPECT_EQ(MDADetune::WindowLength(1.0f), 4096);
    // NaN falls to the longest window instead of giving an undefined length.
    EXPECT_EQ(MDADetune::WindowLength(std::nanf("")), 4096);
    ModuleStorage storage(93);
    SSynthModule* m = Create(rig, storage, 93);
    SBlock in, out;
    for (int k = 0; k < 32; ++k)
        in.mL[k] = in.mR[k] = 0.25f;
    // 20 blocks are 640 samples, more than the 256-sample window, so the delay holds only the
    // constant input by the time it is checked.
    for (int b = 0; b < 20; ++b)
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    // The mono signal is the sum 0.25 + 0.25 = 0.5. Wet gives 0.375 and dry 0.1875, together
    // 0.5625 on both channels.
    const float wet = 0.5f * (0.5f * (2.0f - 0.5f)); // mono x mix x (2 level - level x mix)
    const float dry = 0.75f * 0.25f;
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_NEAR(out.mL[k], wet + dry, 1e-5f);
        EXPECT_EQ(out.mL[k], out.mR[k]);
    }
}

TEST(MDALeslie, RotorsApproachTheirTargetsAndRateChangesRescale)
{
    KernelRig rig(44100.0f);
    rig.SetParam(16, 1, 0.001f); // drum target speed
    rig.SetParam(16, 2, 0.003f); // horn target speed
    rig.SetParam(16, 3, 0.9f);
    rig.SetParam(16, 4, 0.8f);
    rig.SetParam(16, 5, 1.0f);
    // The oversized depth is processed before any call to SetModuleSampleRate replaces it, so the
    // module itself has to keep its reads inside the line.
    rig.SetParam(16, 10, 1e30f); // Doppler depth beyond the line
    rig.SetParam(16, 11, 0.5f);
    ModuleStorage storage(94);
    auto* m = static_cast<SMDALeslieModule*>(Create(rig, storage, 94));
    EXPECT_FLOAT_EQ(m->mHornPhase, 1.6f);
    SBlock in, out;
    for (int b = 0; b < 300; ++b)
    {
        for (int k = 0; k < 32; ++k)
            in.mL[k] = in.mR[k] = 0.2f * static_cast<float>(std::sin(0.3 * (b * 32 + k)));
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        ASSERT_TRUE(std::isfinite(out.mL[0]));
    }
    EXPECT_NEAR(m->mDrumSpeed, 0.001f, 1e-6f);
    EXPECT_NEAR(m->mHornSpeed, 0.003f, 1e-6f);

    // With no earlier rate to compare with, the coefficients and speeds stay as set. The depth
    // becomes about 14.51 samples at 44100 Hz.
    SetModuleSampleRate(m); // first rate seen: only the Doppler depth
    EXPECT_FLOAT_EQ(KindCommon::ParamF(m, 10), 0.25f * 44100.0f * 0.00131578953f);
    rig.mGlobals.SetSampleRate(48000.0f);
    SetModuleSampleRate(m);
    // Per-sample values must change with the rate to keep the same timing in seconds. The ratio q
    // is 0.91875: smoothing coefficients are raised to that power (0.9 becomes about 0.908), while
    // speeds are multiplied by it (0.001 becomes 0.00091875). The results are written back to the
    // parameters, where these checks read them.
    const float q = 44100.0f / 48000.0f;
    EXPECT_NEAR(KindCommon::ParamF(m, 3), std::pow(0.9f, q), 1e-5f);
    EXPECT_NEAR(KindCommon::ParamF(m, 4), std::pow(0.8f, q), 1e-5f);
    EXPECT_NEAR(KindCommon::ParamF(m, 1), 0.001f * q, 1e-8f);
    EXPECT_NEAR(KindCommon::ParamF(m, 2), 0.003f * q, 1e-8f);
    EXPECT_FLOAT_EQ(KindCommon::ParamF(m, 10), 0.25f * 48000.0f * 0.00131578953f);
}

} // namespace Vantrel::DspTest
