#include "basictools/math/mapping/BipolarExpPotardMapping.h"
#include "basictools/math/mapping/BipolarPolynomialPotardMapping.h"
#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "basictools/math/mapping/EnveloppeTimeMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/HarmonicMapping.h"
#include "basictools/math/mapping/InvPolynomialPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"
#include "basictools/math/mapping/LinearPotardMapping.h"
#include "basictools/math/mapping/MixerTimeMapping.h"
#include "basictools/math/mapping/PiecewiseLinearPotardMapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"
#include "basictools/math/mapping/PotAMapping.h"
#include "basictools/math/mapping/ReversePotardMapping.h"
#include "basictools/math/mapping/SemiToneToFreqMapping.h"
#include "basictools/math/mapping/VuMeterMapping.h"
#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{

using namespace Vantrel::MappingTools;

struct SValue
{
    const char* curve;
    std::function<float(float)> convert;
    float input;
    float expected;
    float tolerance;
};

const PotAMapping kPotA;
const EnveloppeTimeMapping kEnvelope;
const MixerTimeMapping kMixer;
const VuMeterMapping kMeter;
const HarmonicMapping kHarmonic4(4);
const SemiToneToFreqMapping kSemitones(20, 121);
const BipolarPolynomialPotardMapping kBipolar3(3), kBipolar2(2), kBipolar5(5);
const BipolarVariableCenterInvPowPotardMapping kCentre(2, 0.3f);
const BipolarExpPotardMapping kBipolarExp3(3);
const ExponentialPotardMapping kExp3(3), kExpMinus3(-3);
const PiecewiseLinearPotardMapping kPiecewise(0.5f);
const InversePotardMapping kInverse(1, 10);

auto MapOf(const IPotardMapping& curve)
{
    return [&curve](float x) { return curve.Map(x); };
}
auto UnmapOf(const IPotardMapping& curve)
{
    return [&curve](float y) { return curve.Unmap(y); };
}

TEST(PotardMappings, ListedValues)
{
    const float exact = 0.0f;
    const float close = 1e-5f;
    const std::vector<SValue> cases = {
        {"PotA", MapOf(kPotA), 0, 0, exact},
        {"PotA", MapOf(kPotA), 0.5f, 0.1f, 1e-6f},
        {"PotA", MapOf(kPotA), 1, 1.0000001f, exact},
        {"EnveloppeTime", MapOf(kEnvelope), 0, 11, exact},
        {"EnveloppeTime", MapOf(kEnvelope), 0.025f, 16.5f, 1e-3f},
        {"EnveloppeTime", MapOf(kEnvelope), 0.5f, 1524, exact},
        {"EnveloppeTime", MapOf(kEnvelope), 1, 40000, exact},
        {"EnveloppeTime", MapOf(kEnvelope), 1.5f, 40000, exact},
        {"EnveloppeTime", MapOf(kEnvelope), -0.1f, 11, exact},
        {"MixerTime", MapOf(kMixer), 0, 0, exact},
        {"MixerTime", MapOf(kMixer), 1.0f / 9, 57, 1e-3f},
        {"MixerTime", MapOf(kMixer), 0.5f, 1168, 1e-2f},
        {"MixerTime", MapOf(kMixer), 1, 40525, exact},
        {"MixerTime", MapOf(kMixer), -1, 0, exact},
        {"VuMeter", UnmapOf(kMeter), 0, 0, close},
        {"VuMeter", UnmapOf(kMeter), 1.0f / 3, 0.5f, close},
        {"VuMeter", UnmapOf(kMeter), 0.5f, 0.7f, close},
        {"VuMeter", UnmapOf(kMeter), 1, 0.95f, close},
        {"VuMeter", UnmapOf(kMeter), 1.2f, 1, exact},
        {"Harmonic", MapOf(kHarmonic4), 0, 0.25f, close},
        {"Harmonic", MapOf(kHarmonic4), 0.25f, 0.4f, close},
        {"Harmonic", MapOf(kHarmonic4), 0.5f, 1, exact},
        {"Harmonic", MapOf(kHarmonic4), 1, 4, exact},
        {"Harmonic", UnmapOf(kHarmonic4), 1, 0.5f, exact},
        {"Harmonic", UnmapOf(kHarmonic4), 4, 1, close},
        {"Harmonic", UnmapOf(kHarmonic4), 0.25f, 0, close},
        {"StToFreq", MapOf(kSemitones), 0, 20, exact},
        {"StToFreq", MapOf(kSemitones), 0.5f, 640, 1e-3f},
        {"StToFreq", MapOf(kSemitones), 1, 20480, 1e-1f},
        {"StToFreq", UnmapOf(kSemitones), 640, 0.5f, close},
        {"BipolarX(3)", MapOf(kBipolar3), 0.25f, 0.4375f, close},
        {"BipolarX(3)", UnmapOf(kBipolar3), 0.4375f, 0.25f, close},
        {"BipolarX(2)", MapOf(kBipolar2), 0.25f, 0.375f, close},
        {"BipolarX(2)", UnmapOf(kBipolar2), 0.375f, 0.25f, close},
        {"BipolarX(2)", MapOf(kBipolar2), 0, 0, exact},
        {"BipolarX(2)", UnmapOf(kBipolar2), 0, 0, exact},
        {"BipolarX(2)", MapOf(kBipolar2), 0.5f, 0.5f, exact},
        {"BipolarX(5)", MapOf(kBipolar5), 0.5f, 0.5f, exact},
        {"BipolarVariableCenterInvPow", MapOf(kCentre), 0.15f, 0.075f, close},
        {"BipolarVariableCenterInvPow", MapOf(kCentre), 0.3f, 0.3f, close},
        {"BipolarVariableCenterInvPow", MapOf(kCentre), 0.65f, 0.825f, close},
        {"BipolarVariableCenterInvPow", MapOf(kCentre), 1, 1, close},
        {"BipolarExp(3)", MapOf(kBipolarExp3), 0, 0, close},
        {"BipolarExp(3)", MapOf(kBipolarExp3), 0.25f, 0.40879f, close},
        {"BipolarExp(3)", MapOf(kBipolarExp3), 0.5f, 0.5f, exact},
        {"BipolarExp(3)", MapOf(kBipolarExp3), 0.75f, 0.59121f, close},
        {"BipolarExp(3)", MapOf(kBipolarExp3), 1, 1, close},
        {"Exp(3)", MapOf(kExp3), 0.5f, 0.18243f, close},
        {"Exp(-3)", MapOf(kExpMinus3), 0.5f, 0.81757f, close},
        {"PiecewiseLinear", MapOf(kPiecewise), 0.5f, 0.33333f, close},
        {"PiecewiseLinear", MapOf(kPiecewise), 0.75f, 0.5f, exact},
        {"PiecewiseLinear", MapOf(kPiecewise), 0.9f, 0.8f, close},
        {"PiecewiseLinear", UnmapOf(kPiecewise), 0.5f, 0.75f, exact},
        {"PiecewiseLinear", UnmapOf(kPiecewise), 2, 1, exact},
        {"PiecewiseLinear", UnmapOf(kPiecewise), -1, 0, exact},
        {"Inverse", MapOf(kInverse), 0, 1, close},
        {"Inverse", MapOf(kInverse), 0.5f, 0.090909f, close},
        {"Inverse", MapOf(kInverse), 1, 0, close},
        {"Inverse", UnmapOf(kInverse), 1.0f / 11, 0.5f, close},
    };
    for (const SValue& c : cases)
    {
        EXPECT_NEAR(c.convert(c.input), c.expected, c.tolerance) << c.curve << " at " << c.input;
    }
    EXPECT_TRUE(kHarmonic4.IsOutputNotNormalised());
    EXPECT_TRUE(kSemitones.IsOutputNotNormalised());
    EXPECT_FALSE(kExp3.IsOutputNotNormalised());
}

TEST(PotardMappings, InverseRangeChecks)
{
    const std::tuple<float, float, const char*> cases[] = {
        {-1, 1,
         "Inverse Mapping range should not cross 0 value(basictools/math/mapping/InversePotardMapping::Line "
         "28)"},
        {0, 1,
         "Inverse Mapping range should not cross 0 value(basictools/math/mapping/InversePotardMapping::Line "
         "28)"},
        {10, 1,
         "Max value must be bigger than min value(basictools/math/mapping/InversePotardMapping::Line 31)"},
        {2, 2,
         "Max value must be bigger than min value(basictools/math/mapping/InversePotardMapping::Line 31)"},
    };
    for (const auto& [minimum, maximum, message] : cases)
    {
        try
        {
            InversePotardMapping curve(minimum, maximum);
            ADD_FAILURE() << minimum << ".." << maximum;
        }
        catch (const Vantrel::CException& error)
        {
            EXPECT_STREQ(error.what(), message);
        }
    }
    EXPECT_NO_THROW(InversePotardMapping(-10, -1));
}

// Every kind, as the factories make them.
std::vector<std::pair<std::string, std::shared_ptr<IPotardMapping>>> AllKinds()
{
    return {
        {"Linear", std::make_shared<LinearPotardMapping>()},
        {"Reverse", std::make_shared<ReversePotardMapping>()},
        {"X(2)", std::make_shared<PolynomialPotardMapping>(2)},
        {"X(0.5)", std::make_shared<PolynomialPotardMapping>(0.5f)},
        {"InvX(3)", std::make_shared<InvPolynomialPotardMapping>(3)},
        {"Exp(3)", std::make_shared<ExponentialPotardMapping>(3)},
        {"Exp(-5)", std::make_shared<ExponentialPotardMapping>(-5)},
        {"BipolarExp(3)", std::make_shared<BipolarExpPotardMapping>(3)},
        {"BipolarExp(-3)", std::make_shared<BipolarExpPotardMapping>(-3)},
        {"BipolarX(3)", std::make_shared<BipolarPolynomialPotardMapping>(3)},
        {"BipolarVariableCenterInvPow(2,0.3)",
         std::make_shared<BipolarVariableCenterInvPowPotardMapping>(2, 0.3f)},
        {"Harmonic(4)", std::make_shared<HarmonicMapping>(4)},
        {"PiecewiseLinear(0.5)", std::make_shared<PiecewiseLinearPotardMapping>(0.5f)},
        {"Inverse(1,10)", std::make_shared<InversePotardMapping>(1, 10)},
        {"StToFreq(20,121)", std::make_shared<SemiToneToFreqMapping>(20, 121)},
        {"PotA", std::make_shared<PotAMapping>()},
        {"EnveloppeTime", std::make_shared<EnveloppeTimeMapping>()},
        {"MixerTime", std::make_shared<MixerTimeMapping>()},
        {"VuMeter", std::make_shared<VuMeterMapping>()},
    };
}

TEST(PotardMappings, MapInPlaceMatchesMapForEveryKind)
{
    constexpr uint32_t kCount = 1024;
    alignas(16) float values[kCount];
    for (const auto& [name, curve] : AllKinds())
    {
        for (uint32_t i = 0; i < kCount; ++i)
        {
            values[i] = static_cast<float>(i) / (kCount - 1);
        }
        curve->MapInPlace(values, kCount);
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const float expected = curve->Map(static_cast<float>(i) / (kCount - 1));
            ASSERT_NEAR(values[i], expected, 2e-6f * std::max(1.0f, std::fabs(expected)))
                << name << " at " << i;
        }
        EXPECT_EQ(values[0], curve->Map(0.0f)) << name;
    }
}

TEST(PotardMappings, FourLaneKindsConvertWholeGroupsOnly)
{
    const ExponentialPotardMapping fourLane(3);
    alignas(16) float six[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    fourLane.MapInPlace(six, 6);
    EXPECT_NEAR(six[3], fourLane.Map(0.4f), 1e-6f);
    EXPECT_EQ(six[4], 0.5f);
    EXPECT_EQ(six[5], 0.6f);
    alignas(16) float three[4] = {0.1f, 0.2f, 0.3f, 9};
    fourLane.MapInPlace(three, 3);
    EXPECT_EQ(three[0], 0.1f);
    EXPECT_EQ(three[2], 0.3f);

    const BipolarPolynomialPotardMapping loop(3);
    float all[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    loop.MapInPlace(all, 6);
    EXPECT_EQ(all[5], loop.Map(0.6f));

    const PolynomialPotardMapping square(2);
    alignas(16) float squares[4] = {0, 0.5f, 1, 0.25f};
    square.MapInPlace(squares, 4);
    EXPECT_EQ(squares[0], 0.0f);
    EXPECT_NEAR(squares[1], 0.25f, 1e-6f);
    EXPECT_NEAR(squares[2], 1.0f, 1e-6f);
    EXPECT_NEAR(squares[3], 0.0625f, 1e-6f);
}

TEST(PotardMappings, ProvidedInversesRoundTrip)
{
    const std::pair<const char*, const IPotardMapping*> curves[] = {
        {"PotA", &kPotA}, {"EnveloppeTime", &kEnvelope}, {"MixerTime", &kMixer}, {"VuMeter", &kMeter}};
    for (const auto& [name, curve] : curves)
    {
        for (int i = 0; i <= 1000; ++i)
        {
            const float x = i / 1000.0f;
            EXPECT_NEAR(curve->Unmap(curve->Map(x)), x, 1e-4f) << name << " at " << x;
        }
        EXPECT_EQ(curve->Unmap(curve->Map(0.0f)), 0.0f) << name;
    }
    // Beyond the ends the positions stay in 0..1.
    EXPECT_EQ(kEnvelope.Unmap(5), 0.0f);
    EXPECT_EQ(kEnvelope.Unmap(50000), 1.0f);
    EXPECT_EQ(kPotA.Unmap(2), 1.0f);
    EXPECT_EQ(kMeter.Map(0.95f), kMeter.Map(0.95f));
    EXPECT_NEAR(kMeter.Map(0.95f), 1.0f, 1e-5f); // -60 dB
}

TEST(PotardMappings, NotANumberReadsTheTablesLikePositionZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(kEnvelope.Map(nan), kEnvelope.Map(0));
    EXPECT_EQ(kMixer.Map(nan), kMixer.Map(0));
    EXPECT_EQ(kMeter.Map(nan), kMeter.Map(0));
    EXPECT_EQ(kEnvelope.Unmap(nan), 0.0f);
    EXPECT_EQ(kPotA.Unmap(nan), 0.0f);
}

} // namespace
