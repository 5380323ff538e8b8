/*
 * Puts every module that ModuleHarness::Names lists through the same set of rules at five sample
 * rates. The fixture builds a new module for each test and sets its rate before the body runs. The
 * tests then cover finite output, no allocation while processing, no subnormal numbers, a true
 * Reset, smooth control glides, bad parameter values and empty blocks. They use only the harness
 * interface, which also says where a rule doesn't apply, such as a module without a main control.
 */
#include "ModuleHarness.h"

#include "basictools/dsp/ScopedDenormalFlush.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace Vantrel::dsp::test
{
namespace
{

struct Case
{
    std::string module;
    float rate;
};

// GoogleTest finds this overload through the argument's namespace and uses it in messages. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.module << " at " << c.rate << " Hz";
}

// GoogleTest accepts only letters, digits and underscores in these names and requires them to be
// unique, so other characters become underscores. The cast to unsigned char is needed because
// isalnum is undefined for negative values.
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    std::string n = info.param.module + "_" + std::to_string(static_cast<int>(info.param.rate));
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const std::string& name : ModuleHarness::Names())
        for (float rate : {11025.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f})
            cases.push_back({name, rate});
    return cases;
}

class AllModules : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        mFs = GetParam().rate;
        mModule = ModuleHarness::Make(GetParam().module);
        // A fatal failure here also keeps GoogleTest from running the test body, so the tests can
        // use mModule without checking it.
        ASSERT_NE(mModule, nullptr);
        mModule->SetSampleRate(mFs);
    }
    std::size_t Samples(double seconds) const
    {
        // Rounds down to whole blocks, since callers step through their buffers by kBlock and
        // would otherwise run past the end. With blocks of 32, half a second at 11025 Hz is 5512
        // samples and becomes 5504.
        return static_cast<std::size_t>(seconds * mFs) / kBlock * kBlock;
    }
    std::vector<float> Program(std::size_t n) const
    {
        // The seed is fixed, so repeated calls give the same signal and outputs can be compared
        // exactly.
        std::vector<float> x = Noise(n, 1234u, 0.3f);
        const std::vector<float> s = Sine(440.0, mFs, n, 0.4);
        for (std::size_t i = 0; i < n; ++i)
            x[i] += s[i];
        return x;
    }

    float mFs = 44100.0f;
    std::unique_ptr<ModuleHarness> mModule;
};

TEST_P(AllModules, OutputIsFiniteAndProcessingNeverAllocates)
{
    Vantrel::ScopedDenormalFlush flush;
    const std::size_t n = Samples(0.5);
    const std::vector<float> xl = Program(n);
    const std::vector<float> xr = Noise(n, 99u, 0.5f);
    std::vector<float> yl(n), yr(n);
    int64_t allocations = 0;
    {
        // All buffers exist before the counter starts, and the checks come after its scope, so
        // only the processing itself is counted.
        Vantrel::TestSupport::AllocationCounter counter;
        for (std::size_t pos = 0; pos < n; pos += kBlock)
        {
            float* in[2] = {const_cast<float*>(xl.data() + pos), const_cast<float*>(xr.data() + pos)};
            float* out[2] = {yl.data() + pos, yr.data() + pos};
            mModule->ProcessBlock(in, out, kBlock, mFs);
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(AllFinite(yl));
    EXPECT_TRUE(AllFinite(yr));
    // Only the left side is checked for sound, because a mono module writes just the first output.
    EXPECT_GT(MaxAbs(yl), 0.0) << "no signal passed";
}

TEST_P(AllModules, SilenceAfterSignalNeverProducesSubnormals)
{
    // Flushing by the processor would hide the problem, so it is off here and the module has to
    // avoid subnormals itself. Two seconds of silence give decaying filter and delay tails time to
    // sink into that range.
    Vantrel::ScopedDenormalsAllowed allowDenormals;
    const std::size_t n = Samples(0.25);
    const std::size_t quiet = Samples(2.0);
    std::vector<float> x = Program(n);
    x.resize(n + quiet, 0.0f);
    std::vector<float> yl, yr;
    mModule->Render(x, x, yl, yr, mFs);
    std::size_t subnormals = 0;
    for (std::size_t i = 0; i < yl.size(); ++i)
        subnormals += (std::fpclassify(yl[i]) == FP_SUBNORMAL) + (std::fpclassify(yr[i]) == FP_SUBNORMAL);
    EXPECT_EQ(subnormals, 0u);
}

TEST_P(AllModules, ResetClearsSignalStateLikeAFreshModule)
{
    if (!mModule->ResetClearsSignal())
        GTEST_SKIP() << "this module keeps signal state across Reset";
    Vantrel::ScopedDenormalFlush flush;
    const std::size_t n = Samples(0.3);
    const std::vector<float> x = Program(n);
    std::vector<float> yl, yr;
    mModule->Render(x, x, yl, yr, mFs);
    mModule->Reset();
    const std::vector<float> silence(n, 0.0f);
    mModule->Render(silence, silence, yl, yr, mFs);
    // Exactly zero is required: any tail left from before the Reset would show.
    EXPECT_EQ(MaxAbs(yl), 0.0);
    EXPECT_EQ(MaxAbs(yr), 0.0);

    mModule->Reset();
    std::unique_ptr<ModuleHarness> fresh = ModuleHarness::Make(GetParam().module);
    fresh->SetSampleRate(mFs);
    // Reset may keep the parameter smoothers where they are. The new module therefore runs the
    // same stretch of silence first, so that both start the comparison with settled parameters.
    fresh->Render(silence, silence, yl, yr, mFs); // the same parameter history
    fresh->Reset();
    std::vector<float> al, ar, bl, br;
    mModule->Render(x, x, al, ar, mFs);
    fresh->Render(x, x, bl, br, mFs);
    EXPECT_EQ(al, bl);
    EXPECT_EQ(ar, br);
}

TEST_P(AllModules, MainControlGlidesWithoutJumps)
{
    const int k = mModule->MainControl();
    if (k < 0)
        GTEST_SKIP() << "no level or mix control";
    mModule->SetParam(k, 0.0f);
    const std::vector<float> x = Program(Samples(0.4));
    std::vector<float> yl, yr;
    mModule->Render(x, x, yl, yr, mFs);
    // The glide has to start from exactly zero, because the step count further down is worked out
    // from there.
    ASSERT_EQ(mModule->MainSmoothed(), 0.0);

    mModule->SetParam(k, 1.0f);
    const double target = mModule->MainTarget();
    const double step = mModule->MainStep();
    const double time = mModule->MainTime();
    float in[kBlock] = {}, outL[kBlock], outR[kBlock];
    float* ins[2] = {in, in};
    float* outs[2] = {outL, outR};
    double previous = 0.0;
    int arrival = -1;
    // Four times the glide time plus eight spare blocks, so that even an exponential glide gets
    // close to its target.
    const int blocks = static_cast<int>(4.0 * time * mFs / kBlock) + 8;
    for (int b = 0; b < blocks; ++b)
    {
        mModule->ProcessBlock(ins, outs, kBlock, mFs);
        const double now = mModule->MainSmoothed();
        ASSERT_GE(now + 1e-7, previous) << "glide not monotonic at block " << b;
        // A positive step means a linear glide with a limited change per block. A step of zero
        // means an exponential one, which is judged by its time constant instead.
        if (step > 0.0)
        {
            ASSERT_LE(now - previous, step * (1.0 + 1e-5) + 1e-7) << "jump at block " << b;
        }
        if (arrival < 0 && now == static_cast<float>(target))
            arrival = b;
        if (b == static_cast<int>(time * mFs / kBlock) && step == 0.0 && time < 0.03)
        {
            // After one time constant an exponential glide has covered 1 - 1/e, about 63 percent
            // of the way.
            EXPECT_NEAR(now, target * (1.0 - std::exp(-1.0)), 0.05) << "one time constant";
        }
        previous = now;
    }
    if (step > 0.0)
    {
        // Full scale in the given time, one step per 32-sample update.
        const int expected = static_cast<int>(std::ceil(target / step)) - 1;
        EXPECT_NEAR(arrival, expected, 2);
        EXPECT_NEAR(static_cast<double>(arrival + 1) * kBlock / mFs, time, 2.0 * kBlock / mFs + time * 0.01);
    }
    else if (time >= 0.03)
    {
        // The smoother's snap ends the glide on the target.
        ASSERT_GE(arrival, 0);
        EXPECT_LE(static_cast<double>(arrival) * kBlock / mFs, 2.0 * time);
    }
    else
    {
        // After four time constants about 1.8 percent of the way is left, which the tolerance
        // allows for a target of 1.
        EXPECT_NEAR(previous, target, 0.025) << "four time constants";
    }
}

TEST_P(AllModules, BadParameterValuesAreSurvived)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         -1.0f,
                         2.0f,
                         1e30f,
                         -1e30f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    const std::vector<float> x = Program(kBlock);
    float outL[kBlock], outR[kBlock];
    float* ins[2] = {const_cast<float*>(x.data()), const_cast<float*>(x.data())};
    float* outs[2] = {outL, outR};
    for (int k = 0; k < mModule->ParamCount(); ++k)
        for (float v : bad)
        {
            // Each bad value is followed by a valid 0.5, so the module also has to cope with the
            // change back. Within this loop it only has to keep running; the output is judged
            // after the Reset.
            mModule->SetParam(k, v);
            mModule->ProcessBlock(ins, outs, kBlock, mFs);
            mModule->SetParam(k, 0.5f);
            mModule->ProcessBlock(ins, outs, kBlock, mFs);
        }
    // After a Reset the module works again, except where a NaN may stay in a
    // state that Reset keeps.
    mModule->Reset();
    for (int b = 0; b < 64; ++b)
        mModule->ProcessBlock(ins, outs, kBlock, mFs);
    if (mModule->ResetClearsSignal())
    {
        // A mono module writes only the first output.
        const float* last = mModule->Outputs() > 1 ? outR : outL;
        EXPECT_TRUE(std::isfinite(outL[0]) && std::isfinite(last[kBlock - 1]));
    }
}

TEST_P(AllModules, EmptyOrNegativeFrameCountsProcessNothing)
{
    float in[kBlock] = {0.5f}, outL[kBlock], outR[kBlock];
    // The value 7 marks untouched samples, so a single write would be noticed.
    std::fill(outL, outL + kBlock, 7.0f);
    std::fill(outR, outR + kBlock, 7.0f);
    float* ins[2] = {in, in};
    float* outs[2] = {outL, outR};
    mModule->ProcessBlock(ins, outs, 0, mFs);
    mModule->ProcessBlock(ins, outs, -5, mFs);
    for (int i = 0; i < kBlock; ++i)
    {
        ASSERT_EQ(outL[i], 7.0f);
        ASSERT_EQ(outR[i], 7.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, AllModules, testing::ValuesIn(AllCases()), CaseName);

} // namespace
} // namespace Vantrel::dsp::test
