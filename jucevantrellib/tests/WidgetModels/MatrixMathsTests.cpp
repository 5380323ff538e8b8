/*
 * Checks how a matrix widget reads its column masks and turns a pointer position into a column.
 */
#include "WidgetModels/MatrixMaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

TEST(MatrixMaths, MasksAreReadInThreeBasesAndCutToTheColumns)
{
    struct SCase
    {
        std::string mText;
        bool mOk;
        long long mValue;
    };
    // A prefix picks the base: 0360 is octal, 3 x 64 + 6 x 8 = 240. A mask of zero is refused like
    // unreadable text.
    const std::vector<SCase> cases = {
        {"240", true, 240}, {"0xF0", true, 240}, {"0360", true, 240}, {"0", false, 0},
        {"mask", false, 0}, {"12ab", false, 0},  {"", false, 0},
    };
    for (const SCase& c : cases)
    {
        // Starting from -1 shows that a refused text still writes 0 to the value.
        long long value = -1;
        EXPECT_EQ(ParseMask(c.mText, value), c.mOk) << c.mText;
        EXPECT_EQ(value, c.mValue) << c.mText;
    }
    EXPECT_EQ(CutMask(0x1FFFFFF, 24), 0xFFFFFF);
    EXPECT_EQ(CutMask(0x1F0, 8), 0xF0);
    // Only the low four bits are kept, and 0xF0 has none of them set.
    EXPECT_EQ(CutMask(0xF0, 4), 0);
}

TEST(MatrixMaths, ClicksAndHoversFindTheirColumns)
{
    // Eight 20 px cells over 160 px: spacing 20.
    const float spacing = MatrixSpacing(160, 20, 8);
    EXPECT_FLOAT_EQ(spacing, 20.0f);
    EXPECT_EQ(MatrixColumnAt(55, 20, spacing), 3);
    EXPECT_EQ(MatrixColumnAt(54, 20, spacing), 2);

    std::vector<int> lines;
    for (int i = 0; i < 8; ++i)
    {
        lines.push_back(10 + 20 * i);
    }
    // 119 is 9 px past the line at 110, within half the spacing.
    EXPECT_EQ(HoveredColumn(110 + 9, lines, 20.0f), 5);
    // Exactly between two lines: the left one.
    EXPECT_EQ(HoveredColumn(120, lines, 20.0f), 5);
    // x = -1 lies 11 px left of the first line, more than half the spacing, so no column answers.
    EXPECT_EQ(HoveredColumn(10 - 11, lines, 20.0f), -1);
}

} // namespace
