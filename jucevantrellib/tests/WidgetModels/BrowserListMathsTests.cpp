/*
 * Exercises the plain arithmetic and selection rules of a browser list: hit squares in a row, the
 * star's size, the rows a drag takes along, the drag image's offset, drop acceptance and the
 * fading flash. The functions under test take plain values and keep nothing between calls, so the
 * tests can run in any order. The larger tests are tables: a local SCase holds inputs and expected
 * result, one loop runs them, and the inputs or a label are printed when a row fails.
 */
#include "WidgetModels/BrowserListMaths.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{

using namespace Vantrel::JuceVantrelLib::WidgetModels;
using Rows = std::vector<int32_t>;

TEST(BrowserListMaths, StarAndRecommendationSquares)
{
    // W 400, H 20: the star from 380 to 400, the button from 364 to 384.
    EXPECT_FALSE(IsInStarSquare(380, 400, 20)); // x = W - H is outside
    EXPECT_TRUE(IsInStarSquare(381, 400, 20));
    EXPECT_TRUE(IsInStarSquare(399, 400, 20));
    EXPECT_FALSE(IsInStarSquare(400, 400, 20));
    // The left edge lies 1.8 row heights from the right: 400 - 20 - 16 = 364.
    EXPECT_EQ(RecommendationSquareX(400, 20), 364);
    // 359.6 is cut down to 359; rounding to the nearest would give 360.
    EXPECT_EQ(RecommendationSquareX(401, 23), 359); // 401 - 23 - 18.4
    // Both edges are outside, as with the star. The two squares overlap from 380 to 384, so the
    // order in which a caller tests them matters there.
    EXPECT_FALSE(IsInRecommendationSquare(364, 400, 20));
    EXPECT_TRUE(IsInRecommendationSquare(370, 400, 20));
    EXPECT_FALSE(IsInRecommendationSquare(384, 400, 20));
}

// The star keeps 2.3 times the font where the row has room, else fits 85 %
// of the row (a wide list's font once drew it over the next row).
TEST(BrowserListMaths, StarGlyphFitsItsRow)
{
    struct SCase
    {
        float mFont;
        int mRow;
        float mExpected;
    };
    // 6 x 2.3 = 13.8 is below 0.85 x 20 = 17 and stays; 10 x 2.3 = 23 is cut to 17. An empty row,
    // a zero font or a negative font gives 0, never a negative height.
    const SCase cases[] = {{6.0f, 20, 13.8f}, {10.0f, 20, 17.0f}, {12.0f, 18, 15.3f},
                           {0.0f, 20, 0.0f},  {5.0f, 0, 0.0f},    {-1.0f, 20, 0.0f}};
    for (const SCase& c : cases)
    {
        const float height = StarGlyphHeight(c.mFont, c.mRow);
        EXPECT_NEAR(height, c.mExpected, 1e-4f) << c.mFont << " " << c.mRow;
        EXPECT_LE(height, static_cast<float>(c.mRow));
    }
}

TEST(BrowserListMaths, DraggedRowsFollowTheClickRules)
{
    struct SCase
    {
        const char* mLabel;
        Rows mSelection;
        int32_t mPressed;
        SDragModifiers mModifiers;
        Rows mDragged;
    };
    Rows many(129);
    std::iota(many.begin(), many.end(), 0);
    Rows limit(128);
    std::iota(limit.begin(), limit.end(), 0);
    // The result is in ascending order even when the selection is not. A command press on a
    // selected row drags the others without it.
    const SCase cases[] = {
        {"an unselected row drags alone", {2, 5}, 7, {}, {7}},
        {"a selected row keeps the selection", {5, 2}, 5, {}, {2, 5}},
        {"command adds the row", {2, 5}, 7, {true, false}, {2, 5, 7}},
        {"command takes a selected row off", {2, 5}, 5, {true, false}, {2}},
        {"shift extends from the last selected row", {1, 3}, 6, {false, true}, {1, 3, 4, 5, 6}},
        {"shift without a selection is a plain press", {}, 6, {false, true}, {6}},
        {"129 selected rows start nothing", many, 3, {}, {}},
        {"128 selected rows drag", limit, 3, {}, limit},
        {"a row outside the rows", {}, 300, {}, {}},
        {"a negative row", {}, -1, {}, {}},
    };
    for (const SCase& c : cases)
    {
        // The list has 200 rows here, which puts 300 and -1 outside.
        EXPECT_EQ(DraggedRows(c.mSelection, c.mPressed, 200, c.mModifiers), c.mDragged) << c.mLabel;
    }
}

TEST(BrowserListMaths, DragImageOffsetPutsThePressedLineUnderThePointer)
{
    EXPECT_EQ(DragImageOffset(42, 20, {7}, 7).mX, -42);
    EXPECT_EQ(DragImageOffset(42, 20, {7}, 7).mY, -10);
    // Row 5 is second of three, so its middle lies 20 + 10 = 30 below the image's top.
    EXPECT_EQ(DragImageOffset(0, 20, {2, 5, 9}, 5).mY, 10 - 40);
    // A pressed row not among them counts as the last.
    EXPECT_EQ(DragImageOffset(0, 20, {2, 5, 9}, 4).mY, 10 - 60);
}

TEST(BrowserListMaths, DropSlotsTakeSinglePresetRows)
{
    struct SCase
    {
        const char* mLabel;
        SDropRequest mRequest;
        bool mDragOnly;
        uint32_t mSlot;
        bool mAccepted;
    };
    const SDropRequest one{true, true, 1, true, false};
    const SDropRequest multi{true, true, 1, true, true};
    const SDropRequest two{true, true, 2, true, false};
    // Drag only lifts the limit to one row, but a foreign description or source is still refused.
    const SCase cases[] = {
        {"one row on slot 0", one, false, 0, true},
        {"one row on slot 2", one, false, 2, true},
        {"a multi-part preset on slot 0", multi, false, 0, true},
        {"a multi-part preset on slot 1", multi, false, 1, false},
        {"two rows", two, false, 0, false},
        {"two rows, drag only", two, true, 3, true},
        {"a row the controller does not have", {true, true, 1, false, false}, false, 0, false},
        {"another description", {false, true, 1, true, false}, true, 0, false},
        {"another source", {true, false, 1, true, false}, true, 0, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(AcceptsPresetDrop(c.mRequest, c.mDragOnly, c.mSlot), c.mAccepted) << c.mLabel;
    }
    // One zero among the two numbers is enough to start; true as first argument prevents it even
    // when both are 0.
    EXPECT_TRUE(StartsFlash(false, 0, 3));
    EXPECT_TRUE(StartsFlash(false, 1, 0));
    EXPECT_FALSE(StartsFlash(false, 1, 2));
    EXPECT_FALSE(StartsFlash(true, 0, 0));
}

TEST(BrowserListMaths, FlashFadesInTenthsOfTheColoursAlpha)
{
    struct SCase
    {
        uint8_t mAlpha;
        int mCounter;
        uint8_t mExpected;
    };
    // 229.5 becomes 230 but 25.5 becomes 25, so neither plain truncation nor rounding halves up
    // meets both rows. Counters outside 0 to 10 act like the nearest end.
    const SCase cases[] = {
        {255, 10, 255}, {255, 9, 230}, {255, 1, 25}, {255, 0, 0},  {200, 10, 200},
        {200, 5, 100},  {128, 3, 38},  {0, 10, 0},   {255, -1, 0}, {255, 11, 255},
    };
    for (const SCase& c : cases)
    {
        // Without the cast a uint8_t would be printed as a character.
        EXPECT_EQ(FlashAlpha(c.mAlpha, c.mCounter), c.mExpected) << int(c.mAlpha) << " " << c.mCounter;
    }
}

} // namespace
