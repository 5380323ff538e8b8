/*
 * Checks where the parts of a widget go and how a stepped parameter moves. The layout functions
 * take pixel sizes; the icon and text boxes come back as fractions of the widget, while the close
 * button is placed in pixels. The stepping functions turn a value into an index, move it and turn
 * it back, and must give a valid result for NaN, huge numbers and extreme steps.
 */
#include "widgets/logic/DiscreteSteps.h"
#include "widgets/logic/WidgetGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(WidgetGeometry, WindowCloseButtonPlaces)
{
    struct Case
    {
        int titleHeight;
        int sizeAttribute;
        int x;
        int y;
        int size;
    };
    // The button is centred in the band and keeps the same distance from the right edge: with 26
    // and 40, y is (26 - 40) / 2 = -7 and x is 300 - 40 + 7 = 267. A size attribute other than 0
    // replaces the computed size.
    const Case cases[] = {
        {26, 0, 300 - 33, -7, 40}, // overhangs the 26-pixel band
        {60, 0, 300 - 55, 5, 50},
        {26, 20, 300 - 23, 3, 20},
        {27, 0, 300 - 34, -6, 40}, // (27 - 40) / 2 truncates toward 0
    };
    for (const Case& c : cases)
    {
        const int size = CloseButtonSize(c.titleHeight, c.sizeAttribute);
        EXPECT_EQ(size, c.size) << c.titleHeight;
        const SCloseButtonPlace place = PlaceCloseButton(300, c.titleHeight, size, size);
        EXPECT_EQ(place.mX, c.x) << c.titleHeight;
        EXPECT_EQ(place.mY, c.y) << c.titleHeight;
    }
    EXPECT_EQ(TitleTextX(12.0f, 2.0f), 24);
    // The result is truncated, not rounded: 12.7 gives 12.
    EXPECT_EQ(TitleTextX(12.7f, 1.0f), 12);
}

TEST(WidgetGeometry, IconLayoutProportions)
{
    // 100 pixels, a 20-pixel glyph, text, no margins: the icon takes
    // min(0.4, 0.08) + 0.2 of the width, the text starts 0.08 after it.
    SIconLayoutInput input;
    input.mWidth = 100.0f;
    input.mGlyphWidth = 20.0f;
    input.mHasIconText = true;
    input.mHasText = true;
    SBoxF icon;
    SBoxF text;
    LayOutIcon(input, icon, text);
    EXPECT_FLOAT_EQ(icon.mX, 0.0f);
    EXPECT_FLOAT_EQ(icon.mW, 0.28f);
    EXPECT_FLOAT_EQ(text.mX, 0.36f);
    EXPECT_FLOAT_EQ(text.mW, 0.64f);
    EXPECT_FLOAT_EQ(icon.mH, 1.0f);

    input.mTextBeforeIcon = true;
    LayOutIcon(input, icon, text);
    EXPECT_FLOAT_EQ(text.mX, 0.0f);
    // The icon now ends at the right edge: 1 - 0.28 = 0.72.
    EXPECT_FLOAT_EQ(icon.mX, 0.72f);
    EXPECT_FLOAT_EQ(text.mW, 0.64f);

    // mTextBeforeIcon is still set, so the text starts above the icon, at 0.1 against 0.45.
    // Across, the glyph is centred: (1 - 0.2) / 2 = 0.4.
    input.mVertical = true;
    LayOutIcon(input, icon, text);
    EXPECT_FLOAT_EQ(icon.mX, 0.4f);
    EXPECT_FLOAT_EQ(icon.mY, 0.45f);
    EXPECT_FLOAT_EQ(text.mY, 0.1f);
    EXPECT_FLOAT_EQ(text.mH, 0.5f);

    // No text: the glyph is centred, or starts at the margin before.
    input = SIconLayoutInput{};
    input.mWidth = 50.0f;
    input.mGlyphWidth = 10.0f;
    input.mHasIconText = true;
    LayOutIcon(input, icon, text);
    // The glyph takes 10 / 50 = 0.2 of the width, which leaves 0.4 on each side.
    EXPECT_FLOAT_EQ(icon.mX, 0.4f);
    EXPECT_FLOAT_EQ(icon.mW, 0.2f);
    input.mMarginBefore = 0.1f;
    LayOutIcon(input, icon, text);
    EXPECT_FLOAT_EQ(icon.mX, 0.1f);

    // No glyphs: the text keeps its start and takes the rest.
    input.mHasIconText = false;
    text.mX = 0.25f;
    LayOutIcon(input, icon, text);
    // The text box is input as well as output here: its start of 0.25 is read, and the width
    // becomes 1 - 0.25.
    EXPECT_FLOAT_EQ(icon.mW, 0.0f);
    EXPECT_FLOAT_EQ(text.mW, 0.75f);
}

TEST(WidgetGeometry, ExplicitIconBoxes)
{
    // The box is x, y, width, height in pixels, divided by 100 across and 20 down. A width of 0
    // means the rest: 1 - 0.1 = 0.9.
    const SBoxF box = IconBoxProportions({10.0f, 5.0f, 0.0f, 10.0f}, 100.0f, 20.0f);
    EXPECT_FLOAT_EQ(box.mX, 0.1f);
    EXPECT_FLOAT_EQ(box.mW, 0.9f);
    EXPECT_FLOAT_EQ(box.mY, 0.25f);
    EXPECT_FLOAT_EQ(box.mH, 0.5f);
}

TEST(DiscreteSteps, CircularWrapAndIndices)
{
    struct Case
    {
        double value;
        int count;
        int step;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The step must be reduced by the count before it is added, or the largest int would overflow.
    // That int mod 4 is 3, so index 0 moves to 3; the smallest int mod 4 is 0, so nothing moves.
    // NaN counts as 0.
    const Case cases[] = {
        {1.0, 4, 1, 0.0f},        // index 3 + 1 wraps to 0
        {0.0, 4, -1, 1.0f},       // index 0 - 1 wraps to 3
        {0.5, 1, 1, 0.0f},        // one value: always 0
        {0.4, 4, 2, 1.0f},        // index 1 + 2
        {0.0, 4, 9, 1.0f / 3.0f}, // 9 mod 4 = 1
        {1.7, 4, 1, 0.0f},        // clamped to 1 first
        {-3.0, 4, 1, 1.0f / 3.0f},
        {nan, 4, 1, 1.0f / 3.0f},
        {0.0, 4, std::numeric_limits<int>::max(), 1.0f},
        {0.0, 4, std::numeric_limits<int>::min(), 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(CircularStepValue(c.value, c.count, c.step), c.expected) << c.value << " " << c.step;
    }
    // 0.62 * 5 = 3.1 gives index 3, while 1.0 would give 5 and is held at the last index, 4.
    EXPECT_EQ(DiscreteIndexOf(0.62, 5), 3);
    EXPECT_EQ(DiscreteIndexOf(1.0, 5), 4);
    EXPECT_EQ(DiscreteIndexOf(0.5, 0), 0);
    // Clamping has to come before the conversion, because casting a number beyond the int range is
    // undefined.
    EXPECT_EQ(DiscreteIndexOf(1e30, 5), 4);
    EXPECT_EQ(DiscreteIndexOf(-1e30, 5), 0);
    EXPECT_FLOAT_EQ(DiscreteValueOf(2, 5), 0.5f);
    EXPECT_FLOAT_EQ(DiscreteValueOf(3, 1), 0.0f);
    EXPECT_FLOAT_EQ(ClampUnit(1.5), 1.0f);
    EXPECT_FLOAT_EQ(ClampUnit(static_cast<double>(nan)), 0.0f);
}

} // namespace
