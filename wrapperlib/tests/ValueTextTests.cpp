// A continuous value's text both ways: scale, decimals, sign, unit and the
// value's own curve; a text reads as its first number.
#include "wrapperlib/Params/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vantrel::WrapperLib;
using Vantrel::MappingTools::Mapping;

namespace
{

SValueTextFormat Format(const char* unit, double scale, int32_t decimals, bool sign)
{
    SValueTextFormat format;
    format.mGiven = true;
    format.mUnit = unit;
    format.mScale = scale;
    format.mDecimals = decimals;
    format.mSigned = sign;
    return format;
}

} // namespace

TEST(ValueText, ShowsTheValueInItsUnitAndReadsItBack)
{
    const Mapping unit("linear", -1, 0.0f, 1.0f);
    const Mapping gain("linear", -1, -20.0f, 20.0f);
    const Mapping tuning("linear", -1, 400.0f, 480.0f);
    const Mapping threshold("linear", -1, 0.0f, -32.0f);
    SValueTextFormat curved = Format("dB", 1.0, 1, true);
    curved.mCurve.emplace("BipolarX(3)", -1, -20.0f, 20.0f);
    const struct
    {
        SValueTextFormat mFormat;
        const Mapping* mMapping;
        double mNormalised;
        const char* mText;
    } cases[] = {
        {Format("%", 100.0, 0, false), &unit, 0.9, "90 %"},
        {Format("%", 100.0, 0, false), &unit, 0.0, "0 %"},
        {Format("dB", 1.0, 1, true), &gain, 0.575, "+3.0 dB"},
        {Format("dB", 1.0, 1, true), &gain, 0.5, "0.0 dB"},
        {Format("dB", 1.0, 1, true), &gain, 0.0, "-20.0 dB"},
        {curved, &gain, 1.0, "+20.0 dB"},
        {curved, &gain, 0.75, "+2.5 dB"},
        {Format("Hz", 1.0, -1, false), &tuning, 0.5, "440 Hz"},
        {Format("dB", 1.0, 1, false), &threshold, 0.5, "-16.0 dB"},
        // No unit and decimals by magnitude: the bare value.
        {Format("", 1.0, -1, false), &unit, 0.25, "0.250"},
        // A value that rounds to zero has no sign.
        {Format("dB", 1.0, 1, true), &gain, 0.4999, "0.0 dB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        EXPECT_EQ(ValueText(c.mFormat, *c.mMapping, c.mNormalised), c.mText);
        double back = -1.0;
        ASSERT_TRUE(ReadValueText(c.mFormat, *c.mMapping, c.mText, back));
        EXPECT_EQ(ValueText(c.mFormat, *c.mMapping, back), c.mText) << "the text reads back as its value";
    }
}

// A host may hand back what a player typed: the first number counts, with a
// point or a comma; a text without a number is refused.
TEST(ValueText, ReadsTypedVariantsAndRefusesTextsWithoutANumber)
{
    const Mapping gain("linear", -1, -20.0f, 20.0f);
    const SValueTextFormat format = Format("dB", 1.0, 1, true);
    const struct
    {
        const char* mText;
        bool mRead;
        double mNormalised;
    } cases[] = {
        {"+3", true, 0.575},        {" 3.0dB ", true, 0.575},   {"-20", true, 0.0},   {"99 dB", true, 1.0},
        {"about 3,0", true, 0.575}, {"-1.5 dB!", true, 0.4625}, {".5", true, 0.5125}, {"", false, 0.0},
        {"dB", false, 0.0},         {"nan", false, 0.0},        {"-", false, 0.0},    {"+.", false, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mText);
        double value = -1.0;
        EXPECT_EQ(ReadValueText(format, gain, c.mText, value), c.mRead);
        if (c.mRead)
        {
            EXPECT_NEAR(value, c.mNormalised, 1e-6);
        }
    }
    // Values outside 0..1 and not numbers show the nearest end.
    EXPECT_EQ(ValueText(format, gain, 2.0), "+20.0 dB");
    EXPECT_EQ(ValueText(format, gain, std::numeric_limits<double>::quiet_NaN()), "-20.0 dB");
}
