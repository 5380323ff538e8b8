#include "basictools/math/mapping/BipolarVariableCenterInvPowPotardMapping.h"
#include "basictools/math/mapping/ExponentialPotardMapping.h"
#include "basictools/math/mapping/InversePotardMapping.h"
#include "basictools/math/mapping/Mapping.h"
#include "basictools/math/mapping/PolynomialPotardMapping.h"
#include "basictools/math/mapping/PotAMapping.h"
#include "basictools/math/mapping/PotardMappingUtils.h"
#include "basictools/math/mapping/SemiToneToFreqMapping.h"
#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <typeinfo>

namespace
{

using namespace Vantrel::MappingTools;

std::string Error(const std::function<void()>& make)
{
    try
    {
        make();
    }
    catch (const Vantrel::CException& error)
    {
        return error.what();
    }
    return "no exception";
}

std::string Malformed(const std::string& tag)
{
    return "Not well formed mapping tag " + tag +
           " - Expected: Type(Order,Center), where order is a float and type can be "
           "X,InvX,Exp,BipolarExp,BipolarX"
           "(basictools/math/mapping/PotardMappingUtils::Line 211)";
}

TEST(MappingTags, OneCurvePerTagText)
{
    EXPECT_EQ(GetPotardMapping("Exp(3)"), GetPotardMapping("Exp(3)"));
    const IPotardMapping* two = GetPotardMapping("X(2)");
    const IPotardMapping* twoPointZero = GetPotardMapping("X(2.0)");
    EXPECT_NE(two, twoPointZero);
    EXPECT_EQ(two->Map(0.5f), twoPointZero->Map(0.5f));
}

TEST(MappingTags, KindsAndNumbers)
{
    struct SCase
    {
        const char* tag;
        const std::type_info& kind;
        float order;
        float center;
    };
    const SCase cases[] = {
        {"X", typeid(PolynomialPotardMapping), 1, 0.5f},
        {"Exp", typeid(ExponentialPotardMapping), 1, 0.5f},
        {"BipolarVariableCenterInvPow(2,0.3,0.7)", typeid(BipolarVariableCenterInvPowPotardMapping), 2, 0.7f},
        {"BipolarVariableCenterInvPow(2, 0.3)", typeid(BipolarVariableCenterInvPowPotardMapping), 2, 0.3f},
        {"BipolarVariableCenterInvPow(3)", typeid(BipolarVariableCenterInvPowPotardMapping), 3, 0.5f},
        {"X(2abc)", typeid(PolynomialPotardMapping), 2, 0.5f},
        {"X(2]", typeid(PolynomialPotardMapping), 2, 0.5f},
        {"X(0x1p2)", typeid(PolynomialPotardMapping), 4, 0.5f},
        {"PotA(abc", typeid(PotAMapping), 0, 0},
    };
    for (const SCase& c : cases)
    {
        const IPotardMapping* curve = GetPotardMapping(c.tag);
        ASSERT_EQ(typeid(*curve), c.kind) << c.tag;
        if (const auto* polynomial = dynamic_cast<const PolynomialPotardMapping*>(curve))
        {
            EXPECT_EQ(polynomial->GetOrder(), c.order) << c.tag;
        }
        if (const auto* centred = dynamic_cast<const BipolarVariableCenterInvPowPotardMapping*>(curve))
        {
            EXPECT_EQ(centred->GetOrder(), c.order) << c.tag;
            EXPECT_EQ(centred->GetCenter(), c.center) << c.tag;
        }
        if (const auto* exponential = dynamic_cast<const ExponentialPotardMapping*>(curve))
        {
            EXPECT_EQ(exponential->GetOrder(), c.order) << c.tag;
            EXPECT_EQ(exponential->GetScale(), 1.0f / (expf(c.order) - 1.0f));
        }
    }
    const auto* semitones = dynamic_cast<const SemiToneToFreqMapping*>(GetPotardMapping("StToFreq"));
    ASSERT_NE(semitones, nullptr);
    EXPECT_EQ(semitones->GetBaseFrequency(), 1.0f);
    EXPECT_EQ(semitones->GetSemitones(), -0.5f);
}

TEST(MappingTags, Errors)
{
    const std::pair<std::string, std::string> cases[] = {
        {"X()", Malformed("X()")},
        {"linear(abc)", Malformed("linear(abc)")},
        {"unknown(abc)", Malformed("unknown(abc)")},
        {"X(", Malformed("X(")},
        {"X(1e39)", Malformed("X(1e39)")},
        {"X(2,)", Malformed("X(2,)")},
        {"x(2)", "Potard Mapping not found x(2)(basictools/math/mapping/PotardMappingUtils::Line 270)"},
        {"X (2)", "Potard Mapping not found X (2)(basictools/math/mapping/PotardMappingUtils::Line 270)"},
        {"", "Potard Mapping not found (basictools/math/mapping/PotardMappingUtils::Line 270)"},
        {"Inverse",
         "Max value must be bigger than min value(basictools/math/mapping/InversePotardMapping::Line 31)"},
        {"Inverse(-1,10)", "Inverse Mapping range should not cross 0 "
                           "value(basictools/math/mapping/InversePotardMapping::Line 28)"},
    };
    for (const auto& [name, expected] : cases)
    {
        const auto& tag = name;
        EXPECT_EQ(Error([&] { GetPotardMapping(tag); }), expected) << tag;
        // A tag that threw is not cached: it throws again.
        EXPECT_EQ(Error([&] { GetPotardMapping(tag); }), expected) << tag;
    }
    EXPECT_NE(dynamic_cast<const InversePotardMapping*>(GetPotardMapping("Inverse(1,10)")), nullptr);
}

TEST(MappingTypes, OneCurvePerKey)
{
    const IPotardMapping* linear = GetPotardMappingByType(1, 1, 0.5f);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(GetPotardMappingByType(1, 1, 0.5f), linear);
    }
    EXPECT_EQ(GetPotardMappingByType(1, 0.0f, 0.5f), GetPotardMappingByType(1, -0.0f, 0.5f));
    EXPECT_NE(GetPotardMappingByType(8, 1, 0.5f), GetPotardMappingByType(8, 2, 0.5f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(GetPotardMappingByType(2, nan, 0.5f), GetPotardMappingByType(2, nan, 0.5f));
    EXPECT_NE(GetPotardMapping("linear"), linear); // the two caches are apart
}

TEST(MappingTypes, EveryNumberMakesItsKind)
{
    const char* expected[] = {
        "Linear",        "Linear",        "Polynomial",        "InvPolynomial",
        "Exponential",   "BipolarExp",    "BipolarPolynomial", "BipolarVariableCenterInvPow",
        "PotA",          "EnveloppeTime", "MixerTime",         "VuMeter",
        "Harmonic",      "Reverse",       "PiecewiseLinear",   "Inverse",
        "SemiToneToFreq"};
    for (int32_t type = 0; type <= 16; ++type)
    {
        const IPotardMapping* curve = GetPotardMappingByType(type, 2, 10);
        const std::string name = typeid(*curve).name();
        EXPECT_NE(name.find(expected[type]), std::string::npos) << type << " " << name;
    }
    for (int32_t type : {17, -1, 1000})
    {
        EXPECT_EQ(Error([&] { GetPotardMappingByType(type, 1, 0.5f); }),
                  "Potard Mapping not found.(basictools/math/mapping/PotardMappingUtils::Line 343)");
    }
    EXPECT_EQ(
        Error([&] { GetPotardMappingByType(15, 1, 0.5f); }),
        "Max value must be bigger than min value(basictools/math/mapping/InversePotardMapping::Line 31)");
}

TEST(MappingTags, ConcurrentRequestsShareOneCurve)
{
    std::vector<const IPotardMapping*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        threads.emplace_back(
            [&seen, i]
            {
                for (int n = 0; n < 200; ++n)
                {
                    GetPotardMapping("InvX(" + std::to_string(n) + ")");
                }
                seen[i] = GetPotardMapping("BipolarExp(7)");
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (const IPotardMapping* curve : seen)
    {
        EXPECT_EQ(curve, seen[0]);
    }
}

} // namespace
