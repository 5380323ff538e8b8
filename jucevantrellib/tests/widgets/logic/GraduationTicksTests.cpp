/*
 * Checks where the marks of a slider's scale go and what their labels say. A layout gives the
 * size, the padding and the minimum distance between marks, a mapping gives the range, and
 * ComputeTicks combines them into positions and values. Expected positions are whole pixels along
 * the measured side, listed from the start of the range to its end.
 */
#include "jucevantrellib/widgets/sliders/SliderLogic.h"
#include "widgets/logic/GraduationTicks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;
using Vantrel::MappingTools::Mapping;

// Pairs each position with its label text, so one comparison covers placement, value and number
// format. The precision comes from the mapping.
std::vector<std::pair<int, std::string>> Ticks(const Mapping& mapping, const SGraduationLayout& layout)
{
    std::vector<std::pair<int, std::string>> out;
    for (const SGraduationTick& tick : ComputeTicks(mapping, layout))
    {
        out.emplace_back(tick.mPosition, Vantrel::JuceVantrelLib::SliderLogic::FormatDecimals(
                                             tick.mValue, mapping.GetPrecision()));
    }
    return out;
}

// The reference height of 200 is the size at which the padding of 10 applies unscaled. The default
// minimum of 15 lies below the 18 pixels between tenths, so no mark is dropped.
SGraduationLayout Vertical(int height, int minDistance = 15)
{
    SGraduationLayout layout;
    layout.mHeight = height;
    layout.mWidth = 40;
    layout.mReferenceHeight = 200;
    layout.mReferenceWidth = 40;
    layout.mPadding = 10;
    layout.mMinDistance = minDistance;
    return layout;
}

TEST(GraduationTicks, TheScaleOfTwoHundredPixels)
{
    const Mapping linear;
    const std::vector<std::pair<int, std::string>> expected = {
        {190, "0.00"}, {172, "0.100"}, {154, "0.200"}, {136, "0.300"}, {118, "0.400"}, {100, "0.500"},
        {82, "0.600"}, {64, "0.700"},  {46, "0.800"},  {28, "0.900"},  {10, "1.00"},
    };
    // Padding at both ends leaves 200 - 2 x 10 = 180 pixels, so a tenth takes 18: 190, 172, 154
    // and so on up to 10.
    EXPECT_EQ(Ticks(linear, Vertical(200)), expected);
    // Ticks no further apart than the minimum distance are dropped.
    const std::vector<std::pair<int, std::string>> sparse = {
        {190, "0.00"}, {154, "0.200"}, {118, "0.400"}, {82, "0.600"}, {46, "0.800"}, {10, "1.00"},
    };
    // 0.1 lies 18 pixels from 0 and is dropped; 0.2 lies 36 from the last mark kept and stays.
    EXPECT_EQ(Ticks(linear, Vertical(200, 20)), sparse);
    // Twice the reference height doubles the padding: 400 - 40 pixels from 380 up.
    const std::vector<SGraduationTick> doubled = ComputeTicks(linear, Vertical(400));
    ASSERT_EQ(doubled.size(), 11u);
    EXPECT_EQ(doubled.front().mPosition, 380);
    EXPECT_EQ(doubled[1].mPosition, 344);
    EXPECT_EQ(doubled.back().mPosition, 20);
}

TEST(GraduationTicks, StylesFactorsAndReversedMappings)
{
    SGraduationLayout layout = Vertical(200);
    layout.mStyle = kTopToBottom;
    std::vector<SGraduationTick> ticks = ComputeTicks(Mapping(), layout);
    EXPECT_EQ(ticks.front().mPosition, 10);
    EXPECT_EQ(ticks[1].mPosition, 28);
    EXPECT_EQ(ticks.back().mPosition, 190);

    // Horizontal styles measure the width.
    layout.mStyle = kRightToLeft;
    layout.mWidth = 120;
    layout.mReferenceWidth = 120;
    layout.mPadding = 0;
    ticks = ComputeTicks(Mapping(), layout);
    EXPECT_EQ(ticks.front().mPosition, 120);
    EXPECT_EQ(ticks.back().mPosition, 0);

    // Factor 100 labels 0 to 100.
    layout = Vertical(200);
    layout.mFactor = 100.0f;
    ticks = ComputeTicks(Mapping(), layout);
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_FLOAT_EQ(ticks[3].mValue, 30.0f);
    EXPECT_EQ(Vantrel::JuceVantrelLib::SliderLogic::FormatDecimals(ticks[3].mValue, -1), "30.0");
    EXPECT_EQ(Vantrel::JuceVantrelLib::SliderLogic::FormatDecimals(ticks.back().mValue, -1), "100");

    // A falling range steps downwards and still starts at the origin.
    const Mapping reversed("linear", 1, 10.0f, 0.0f);
    // A new layout, because the earlier steps changed the style and the factor. A step of 2 over a
    // range of 10 takes a fifth of 180, 36 pixels.
    layout = Vertical(200);
    layout.mStep = 2.0f;
    const std::vector<std::pair<int, std::string>> down = {
        {190, "10.0"}, {154, "8.0"}, {118, "6.0"}, {82, "4.0"}, {46, "2.0"}, {10, "0.0"},
    };
    EXPECT_EQ(Ticks(reversed, layout), down);

    // A step of nothing, or far too fine, shows only the ends.
    for (float step : {0.0f, -0.0f, 1e-9f})
    {
        layout.mStep = step;
        EXPECT_EQ(ComputeTicks(reversed, layout).size(), 2u) << step;
    }
    // The fraction runs from the first bound to the second: (2.5 - 10) / (0 - 10) = 0.75. The
    // value 50 lies before the start and is clamped to 0.
    EXPECT_FLOAT_EQ(GraduationFraction(reversed, 2.5f), 0.75f);
    EXPECT_FLOAT_EQ(GraduationFraction(reversed, 50.0f), 0.0f);
}

} // namespace
