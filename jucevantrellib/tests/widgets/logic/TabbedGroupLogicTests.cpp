/*
 * Checks the page arithmetic of a tabbed group and the size limits of a resizable component. For
 * the group, a value between 0 and 1 selects a page, the two page numbers decide the slide
 * direction, and the direction with the progress gives the place of both pages. For the
 * constrainer, limits and ratio are set first, then CheckBounds corrects a proposed size using the
 * old one. SetBoundsForComponent does the same on an object and applies the result.
 */
#include "widgets/logic/SizeConstrainer.h"
#include "widgets/logic/TabbedGroupLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Logic = Vantrel::JuceVantrelLib::TabbedGroupLogic;

TEST(TabbedGroupLogic, PagesAndValues)
{
    // Values outside the range end at the first or last page, but NaN and infinity both give page
    // 0: infinity is not treated as a very large value, unlike 7.0. A count of 0 or less also
    // gives page 0.
    const struct
    {
        float value;
        int count;
        int page;
    } pages[] = {
        {0.6f, 4, 2},
        {1.0f, 4, 3},
        {0.49f, 4, 1},
        {0.0f, 4, 0},
        {-0.5f, 4, 0},
        {7.0f, 4, 3},
        {0.9f, 0, 0},
        {0.9f, -2, 0},
        {0.9f, 1, 0},
        {std::nanf(""), 4, 0},
        {std::numeric_limits<float>::infinity(), 4, 0},
    };
    for (const auto& row : pages)
    {
        EXPECT_EQ(Logic::PageOfValue(row.value, row.count), row.page) << row.value << " of " << row.count;
    }
    // Page 2 of 4 is 2 / (4 - 1). With one page or none that divisor is not usable, and the value
    // is 0.
    EXPECT_NEAR(Logic::ValueOfPage(2, 4), 0.6667f, 1e-4f);
    EXPECT_EQ(Logic::ValueOfPage(3, 4), 1.0f);
    EXPECT_EQ(Logic::ValueOfPage(2, 1), 0.0f);
    EXPECT_EQ(Logic::ValueOfPage(0, 0), 0.0f);
    for (int page = 0; page < 5; ++page)
    {
        EXPECT_EQ(Logic::PageOfValue(Logic::ValueOfPage(page, 5), 5), page);
    }
}

TEST(TabbedGroupLogic, SlideDirectionAndPlacement)
{
    // A circular group takes the shorter way: 3 to 0 of 4 is one step forward, so the new page
    // comes from the right. On a tie, as with 0 to 2 of 4 or two pages, it goes forward. Without
    // wrapping only the larger page number counts.
    const struct
    {
        int current, target, count;
        bool circular, fromLeft;
    } directions[] = {
        {3, 0, 4, true, false}, {0, 3, 4, true, true},   {0, 2, 4, true, false},
        {3, 0, 4, false, true}, {0, 3, 4, false, false}, {1, 0, 2, true, false},
    };
    for (const auto& row : directions)
    {
        EXPECT_EQ(Logic::SlidesFromLeft(row.current, row.target, row.count, row.circular), row.fromLeft)
            << row.current << " -> " << row.target << (row.circular ? " circular" : "");
    }
    // Linear over ten steps to a higher page: the old page leaves to the
    // left by w/10 a tick, the new one comes in from the right.
    for (int step = 1; step < 10; ++step)
    {
        const auto at = Logic::SlidePlacement(false, true, 200, 100, step / 10.0f);
        // Truncated, so within a pixel; the two pages always touch.
        EXPECT_NEAR(at.mFromX, -20 * step, 1) << step;
        // The new page's place must follow from the truncated old one; rounding both separately
        // could open a gap or overlap of one pixel.
        EXPECT_EQ(at.mToX - at.mFromX, 200) << step;
        EXPECT_EQ(at.mFromY, 0);
        EXPECT_EQ(at.mToY, 0);
    }
    // From the left the old page moves right by 0.25 * 200 = 50, and the new one sits a full width
    // before it, at 50 - 200 = -150.
    const auto left = Logic::SlidePlacement(true, true, 200, 100, 0.25f);
    EXPECT_EQ(left.mFromX, 50);
    EXPECT_EQ(left.mToX, -150);
    // The second argument false slides vertically, so the height counts: 0.25 * 100 = 25 and 25 -
    // 100 = -75.
    const auto down = Logic::SlidePlacement(true, false, 200, 100, 0.25f);
    EXPECT_EQ(down.mFromY, 25);
    EXPECT_EQ(down.mToY, -75);
    EXPECT_EQ(down.mFromX, 0);
    const auto up = Logic::SlidePlacement(false, false, 200, 100, 0.25f);
    EXPECT_EQ(up.mFromY, -25);
    EXPECT_EQ(up.mToY, 75);
    EXPECT_FLOAT_EQ(Logic::SlideBlurAmount(0.1f, 200), 0.8f);
}

TEST(SizeConstrainer, Table)
{
    using B = SizeConstrainer::SBounds;
    const struct
    {
        const char* label;
        int minW, maxW, minH, maxH;
        // Width divided by height; 0 leaves the shape free.
        double ratio;
        B proposed, old, expected;
    } rows[] = {
        {"limits only", 100, 400, 100, 300, 0.0, {5, 6, 50, 2000}, {0, 0, 10, 10}, {5, 6, 100, 300}},
        {"wider proposal",
         0,
         SizeConstrainer::kUnlimited,
         0,
         SizeConstrainer::kUnlimited,
         2.0,
         {0, 0, 300, 100},
         {0, 0, 200, 100},
         {0, 0, 300, 150}},
        {"taller proposal",
         0,
         SizeConstrainer::kUnlimited,
         0,
         SizeConstrainer::kUnlimited,
         2.0,
         {0, 0, 220, 200},
         {0, 0, 200, 100},
         {0, 0, 400, 200}},
        {"taller, width capped",
         0,
         300,
         0,
         SizeConstrainer::kUnlimited,
         2.0,
         {0, 0, 220, 200},
         {0, 0, 200, 100},
         {0, 0, 300, 150}},
        {"minimum above maximum", 500, 300, 0, 50, 0.0, {0, 0, 100, 100}, {0, 0, 10, 10}, {0, 0, 500, 50}},
        {"zero height stops", 0, 400, 0, 300, 2.0, {0, 0, 100, 0}, {0, 0, 200, 100}, {0, 0, 100, 0}},
        {"old without height",
         0,
         SizeConstrainer::kUnlimited,
         0,
         SizeConstrainer::kUnlimited,
         2.0,
         {0, 0, 300, 100},
         {0, 0, 200, 0},
         {0, 0, 300, 150}},
        {"uniform corner",
         0,
         SizeConstrainer::kUnlimited,
         0,
         SizeConstrainer::kUnlimited,
         2.0,
         {0, 0, 500, 200},
         {0, 0, 400, 200},
         {0, 0, 500, 250}},
    };
    // With a ratio, the side that leads depends on the shape of the proposal against the old size.
    // 300 x 100 is wider than 200 x 100, so the width stays and the height becomes 300 / 2 = 150.
    // 220 x 200 is taller, so the height stays and the width becomes 400; capped at 300, it brings
    // the height down to 150. If the minimum exceeds the maximum, the minimum wins.
    for (const auto& row : rows)
    {
        SizeConstrainer constrainer;
        constrainer.SetMinimumWidth(row.minW);
        constrainer.SetMaximumWidth(row.maxW);
        constrainer.SetMinimumHeight(row.minH);
        constrainer.SetMaximumHeight(row.maxH);
        constrainer.SetFixedAspectRatio(row.ratio);
        // CheckBounds changes its first argument in place, so it gets a copy of the constant row.
        B bounds = row.proposed;
        constrainer.CheckBounds(bounds, row.old);
        EXPECT_EQ(bounds, row.expected) << row.label << ": " << bounds.mWidth << " x " << bounds.mHeight;
    }
    SizeConstrainer constrainer;
    EXPECT_EQ(constrainer.GetMaximumWidth(), 1073741823);
    // A negative ratio or NaN is stored as 0, which means no ratio.
    constrainer.SetFixedAspectRatio(-2.0);
    EXPECT_EQ(constrainer.GetFixedAspectRatio(), 0.0);
    constrainer.SetFixedAspectRatio(std::nan(""));
    EXPECT_EQ(constrainer.GetFixedAspectRatio(), 0.0);
    EXPECT_EQ(SizeConstrainer::ScaleLimit(300, 1.5), 450);
    EXPECT_EQ(SizeConstrainer::ScaleLimit(SizeConstrainer::kUnlimited, 2.0), 2147483646);
    // 1073741823 * 3 no longer fits into 32 bits, so the result stops at the largest int instead
    // of overflowing.
    EXPECT_EQ(SizeConstrainer::ScaleLimit(SizeConstrainer::kUnlimited, 3.0),
              std::numeric_limits<int32_t>::max());

    // Has just the getters and the setBounds that SetBoundsForComponent needs, so no real
    // component is involved.
    struct FakeComponent
    {
        int x = 3, y = 4, w = 200, h = 100;
        int getX() const { return x; }
        int getY() const { return y; }
        int getWidth() const { return w; }
        int getHeight() const { return h; }
        void setBounds(int nx, int ny, int nw, int nh) { x = nx, y = ny, w = nw, h = nh; }
    } component;
    constrainer.SetFixedAspectRatio(2.0);
    // The old size comes from the component itself, 200 x 100. The proposal is taller, so the
    // height of 200 leads and the width becomes 400.
    constrainer.SetBoundsForComponent(component, {3, 4, 220, 200});
    EXPECT_EQ(component.w, 400);
    EXPECT_EQ(component.h, 200);
}

} // namespace
