/*
 * Compares the curves handed out by the mapping factory with closed formulas at 0.25, 0.5 and
 * 0.75, and checks that each curve keeps 0 at 0 and 1 at 1. Types 0 to 16 have a curve except 6,
 * and the numbers tried outside that range give null.
 */
#include "instrument/StaticLib/MerrowinPotardMappingFactory.h"

#include "basictools/math/mapping/IPotardMapping.h"

#include <gtest/gtest.h>

#include <cmath>

using Vantrel::MerrowinPotardMappingFactory;

TEST(KnobMappings, TypesAtQuarterHalfAndThreeQuarters)
{
    auto* factory = MerrowinPotardMappingFactory::CreateInstance();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(MerrowinPotardMappingFactory::CreateInstance(), factory);
    EXPECT_EQ(Vantrel::MappingTools::PotardMappingFactory::GetInstance(), factory);

    // Scaled so that 0 gives 0 and 1 gives 1. A k of 0 would divide by zero. With k = -3, x = 0.5
    // gives (0.22313 - 1) / (0.04979 - 1) = 0.81757, the value expected of type 12 below.
    auto expCurve = [](double k, double x) { return (std::exp(k * x) - 1.0) / (std::exp(k) - 1.0); };
    // Two mirrored halves that meet at 0.5, where both exponents are 0.
    auto bipolarExp = [&](double k, double x)
    {
        const double s = 1.0 / (std::exp(k) - 1.0);
        return x <= 0.5 ? 0.5 * (1.0 - (std::exp(k * (1.0 - 2.0 * x)) - 1.0) * s)
                        : 0.5 + 0.5 * (std::exp(k * (2.0 * x - 1.0)) - 1.0) * s;
    };
    auto bipolarPoly = [](double p, double x)
    {
        const double d = 2.0 * x - 1.0;
        // The sign is put back after the power, since an even p would lose it. With p = 3, x =
        // 0.25 gives 0.5 - 0.5 * 0.125 = 0.4375.
        return 0.5 + 0.5 * (d < 0 ? -1.0 : 1.0) * std::pow(std::fabs(d), p);
    };
    const double ks[] = {1, 3, 5, 6.5, -1, -3, -5};
    for (int type = 0; type <= 16; ++type)
    {
        auto curve = factory->GetMapping(type);
        if (type == 6)
        {
            EXPECT_EQ(curve, nullptr);
            continue;
        }
        ASSERT_NE(curve, nullptr) << type;
        for (double x : {0.25, 0.5, 0.75})
        {
            double expected = 0.0;
            switch (type)
            {
            case 0:
                expected = x;
                break;
            case 1:
                expected = x * x;
                break;
            case 2:
                expected = x * x * x;
                break;
            case 3:
                expected = bipolarPoly(2, x);
                break;
            case 4:
                expected = bipolarPoly(3, x);
                break;
            case 5:
                expected = 1.0 - std::pow(1.0 - x, 3.0);
                break;
            default:
                // Types 7 to 13 take ks[0] to ks[6]; types 14 to 16 reuse ks[4] to ks[6], that is
                // -1, -3 and -5.
                expected = type <= 13 ? expCurve(ks[type - 7], x) : bipolarExp(ks[type - 14 + 4], x);
                break;
            }
            EXPECT_NEAR(curve->Map(static_cast<float>(x)), expected, 2e-6) << "type " << type << " at " << x;
        }
        EXPECT_NEAR(curve->Map(0.0f), 0.0f, 1e-6) << type;
        EXPECT_NEAR(curve->Map(1.0f), 1.0f, 1e-6) << type;
    }
    EXPECT_EQ(factory->GetMapping(4096), nullptr);
    EXPECT_EQ(factory->GetMapping(17), nullptr);
    EXPECT_EQ(factory->GetMapping(-1), nullptr);
    // Values the mapper relies on.
    EXPECT_FLOAT_EQ(factory->GetMapping(4)->Map(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(factory->GetMapping(4)->Map(0.25f), 0.4375f);
    EXPECT_NEAR(factory->GetMapping(12)->Map(0.5f), 0.81757f, 1e-5);
}
