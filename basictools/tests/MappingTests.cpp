/*
 * Checks conversions between a parameter's value and its normalised position from 0 to 1, for
 * linear, harmonic, exponential, logarithmic and potentiometer curves. One table runs both
 * directions through small lambdas and compares each result within its own tolerance. Separate
 * tests cover copies and a position that is not a number.
 */
#include "basictools/math/mapping/Mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{

using Vantrel::MappingTools::Log10Mapping;
using Vantrel::MappingTools::Mapping;

TEST(Mapping, Conversions)
{
    const Mapping unit;
    const Mapping gain(1, -1, -15, 15, 1, 0.5f);
    // The range may fall: 2.5 between 10 and 0 lies at (2.5 - 10) / (0 - 10) = 0.75.
    const Mapping falling("linear", 2, 10, 0);
    // Start and end are equal, so a plain division by the range would divide by zero. Any value is
    // expected at position 0.
    const Mapping flat("linear", -1, 5, 5);
    // Type 0 disregards the given limits 5 and 10 and works from 0 to 1.
    const Mapping forcedUnit(0, -1, 5, 10, 1, 0.5f);
    // The limits 3 and 9 do not show in the results: the curve runs from 1/4 to 4, and 8 is held
    // at position 1.
    const Mapping harmonic("Harmonic(4)", -1, 3, 9);
    // Halfway gives 100 * (e^1.5 - 1) / (e^3 - 1), about 18.243.
    const Mapping exponential("Exp(3)", -1, 0, 100);
    const Mapping potA("PotA", -1, 0, 10);
    // Equal steps multiply the value by equal factors, so the middle is the square root of 10 *
    // 30000, about 547.72.
    const Log10Mapping frequency(-1, 10, 30000);
    struct SCase
    {
        const char* what;
        std::function<float()> convert;
        float expected;
        float tolerance;
    };
    // Inputs outside the range are held at its ends, so -20 on the range from -15 to 15 gives
    // position 0. A tolerance of 0 asks for the exact float.
    const std::vector<SCase> cases = {
        {"unit v2n 0.25", [&] { return unit.ValueToNormalised(0.25f); }, 0.25f, 0},
        {"unit v2n 2", [&] { return unit.ValueToNormalised(2); }, 1, 0},
        {"unit n2v -0.5", [&] { return unit.NormalisedToValue(-0.5f); }, 0, 0},
        {"unit n2v 1.5", [&] { return unit.NormalisedToValue(1.5f); }, 1, 0},
        {"gain n2v 0.5", [&] { return gain.NormalisedToValue(0.5f); }, 0, 0},
        {"gain v2n 7.5", [&] { return gain.ValueToNormalised(7.5f); }, 0.75f, 0},
        {"gain v2n -20", [&] { return gain.ValueToNormalised(-20); }, 0, 0},
        {"falling v2n 2.5", [&] { return falling.ValueToNormalised(2.5f); }, 0.75f, 0},
        {"falling n2v 0.75", [&] { return falling.NormalisedToValue(0.75f); }, 2.5f, 0},
        {"falling v2n 12", [&] { return falling.ValueToNormalised(12); }, 0, 0},
        {"flat v2n", [&] { return flat.ValueToNormalised(123); }, 0, 0},
        {"flat n2v", [&] { return flat.NormalisedToValue(0.3f); }, 5, 0},
        {"type 0 n2v 1", [&] { return forcedUnit.NormalisedToValue(1); }, 1, 0},
        {"harmonic n2v 1", [&] { return harmonic.NormalisedToValue(1); }, 4, 1e-6f},
        {"harmonic n2v 0", [&] { return harmonic.NormalisedToValue(0); }, 0.25f, 1e-6f},
        {"harmonic v2n 4", [&] { return harmonic.ValueToNormalised(4); }, 1, 1e-6f},
        {"harmonic v2n 8", [&] { return harmonic.ValueToNormalised(8); }, 1, 0},
        {"exp n2v 0.5", [&] { return exponential.NormalisedToValue(0.5f); }, 18.243f, 1e-3f},
        {"exp v2n 18.243", [&] { return exponential.ValueToNormalised(18.243f); }, 0.5f, 1e-4f},
        {"log n2v 0", [&] { return frequency.NormalisedToValue(0); }, 10, 1e-4f},
        {"log n2v 1", [&] { return frequency.NormalisedToValue(1); }, 30000, 0},
        {"log n2v 0.5", [&] { return frequency.NormalisedToValue(0.5f); }, 547.72f, 1e-2f},
        {"log v2n 1000", [&] { return frequency.ValueToNormalised(1000); }, 0.57519f, 1e-5f},
        {"log v2n 5", [&] { return frequency.ValueToNormalised(5); }, 0, 0},
        {"log v2n 50000", [&] { return frequency.ValueToNormalised(50000); }, 1, 0},
        {"potA n2v 0.5", [&] { return potA.NormalisedToValue(0.5f); }, 1, 1e-5f},
    };
    for (const SCase& c : cases)
    {
        EXPECT_NEAR(c.convert(), c.expected, c.tolerance) << c.what;
    }
    EXPECT_EQ(forcedUnit.GetMinimum(), 0);
    EXPECT_EQ(forcedUnit.GetMaximum(), 1);
    EXPECT_EQ(unit.GetPrecision(), -1);
}

TEST(Mapping, CopiesShareTheCurve)
{
    const Mapping original("Exp(3)", 2, 0, 100);
    Mapping copy;
    copy = original;
    // The copy was built with the default range, so its curve and limits can only come from the
    // assignment.
    EXPECT_EQ(copy.GetPotardMapping(), original.GetPotardMapping());
    EXPECT_EQ(copy.GetMaximum(), 100);
    EXPECT_EQ(copy.GetFineTunePrecision(), 2);
}

TEST(Mapping, NotANumberPositionGivesTheStartValue)
{
    const Mapping gain(1, -1, -15, 15, 1, 0.5f);
    // Ordered comparisons with NaN are false, so a clamp built on them can let it through. The
    // result must still be the start of the range, not NaN.
    EXPECT_EQ(gain.NormalisedToValue(std::numeric_limits<float>::quiet_NaN()), -15);
}

} // namespace
