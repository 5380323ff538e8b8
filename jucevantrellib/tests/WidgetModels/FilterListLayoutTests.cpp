/*
 * Checks the two ways of placing filter items, a grid with a fixed number per row and a flow that
 * wraps by text width, and the height computed from the resulting line count. Both layouts return
 * boxes with the index of the source item, because hidden or textless items leave no box and the
 * positions in the two lists then differ. The expected coordinates are worked out by hand from
 * width, padding, item height and scale, in that order in SFilterListMetrics.
 */
#include "WidgetModels/FilterListLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// Collects only the left edges, so a whole row can be compared at once and a wrong number of boxes
// fails as well.
std::vector<int> Xs(const SFilterListLayout& layout)
{
    std::vector<int> xs;
    for (const SPlacedFilterItem& placed : layout.mPlaced)
    {
        xs.push_back(placed.mBox.mX);
    }
    return xs;
}

} // namespace

TEST(FilterListLayout, GridFillsTheRowAndSkipsHiddenItems)
{
    struct SCase
    {
        SFilterListMetrics mMetrics;
        int mPerRow;
        std::vector<bool> mVisible;
        int mWidth;
        std::vector<int> mXs;
        std::vector<int> mYs;
        int mLines;
    };
    const SCase cases[] = {
        // 3 per row, width 100, padding 4: width 30, gap widened to 5.
        {{100, 4, 20, 1.0f}, 3, {true, true, true}, 30, {0, 35, 70}, {0, 0, 0}, 1},
        {{100, 4, 20, 1.0f}, 3, {true, true, true, true}, 30, {0, 35, 70, 0}, {0, 0, 0, 25}, 2},
        // A hidden item takes no cell.
        {{100, 4, 20, 1.0f}, 3, {true, false, true, true}, 30, {0, 35, 70}, {0, 0, 0}, 1},
        // Scale 2: height 40, the gap of 8 widened to (200 - 3 * 61) / 2 = 8.5.
        {{200, 4, 20, 2.0f}, 3, {true, true, true, true}, 61, {0, 69, 139, 0}, {0, 0, 0, 48}, 2},
        // One per row keeps the gap between rows.
        {{50, 0, 10, 1.0f}, 1, {true, true}, 50, {0, 0}, {0, 11}, 2},
        {{100, 4, 20, 1.0f}, 3, {}, 0, {}, {}, 0},
    };
    for (const SCase& c : cases)
    {
        const SFilterListLayout layout = LayoutFilterGrid(c.mMetrics, c.mPerRow, c.mVisible);
        SCOPED_TRACE(std::to_string(c.mMetrics.mWidth) + " x" + std::to_string(c.mMetrics.mScale));
        EXPECT_EQ(layout.mLines, c.mLines);
        EXPECT_EQ(Xs(layout), c.mXs);
        ASSERT_EQ(layout.mPlaced.size(), c.mYs.size());
        for (std::size_t i = 0; i < c.mYs.size(); ++i)
        {
            EXPECT_EQ(layout.mPlaced[i].mBox.mY, c.mYs[i]) << i;
            EXPECT_EQ(layout.mPlaced[i].mBox.mW, c.mWidth) << i;
            EXPECT_EQ(layout.mPlaced[i].mBox.mH,
                      static_cast<int>(c.mMetrics.mItemHeight * c.mMetrics.mScale));
        }
    }
    // mIndex refers to the list passed in, so the first box carries 1 when item 0 is hidden.
    EXPECT_EQ(LayoutFilterGrid({100, 4, 20, 1.0f}, 3, {false, true}).mPlaced[0].mIndex, 1u);
    EXPECT_EQ(FilterGridItemWidth(100, 3, 4, 1.0f), 30);
    // The templates are as wide as the cells, also where the gap is held at
    // one pixel (no padding, or a padding scaled below one).
    for (const SFilterListMetrics metrics :
         {SFilterListMetrics{100, 0, 20, 1.0f}, SFilterListMetrics{100, 1, 20, 0.5f},
          SFilterListMetrics{97, 3, 20, 0.75f}})
    {
        EXPECT_EQ(FilterGridItemWidth(metrics.mWidth, 3, metrics.mPadding, metrics.mScale),
                  LayoutFilterGrid(metrics, 3, {true, true, true}).mPlaced[0].mBox.mW)
            << metrics.mWidth << " " << metrics.mPadding << " " << metrics.mScale;
    }
}

TEST(FilterListLayout, FlowWrapsAndOpensALineEarlyForATooWideItem)
{
    struct SCase
    {
        std::string mName;
        int mWidth;
        std::vector<int> mTextWidths; // -1: no text
        std::vector<int> mXs;
        std::vector<int> mYs;
        int mLines;
    };
    // Item height 20 at scale 1, padding 2: every width at least 40, lines 22 apart.
    const SCase cases[] = {
        {"one line", 200, {40, 40, 20}, {0, 52, 104}, {0, 0, 0}, 1},
        {"wraps", 120, {40, 40, 20}, {0, 52, 0}, {0, 0, 22}, 2},
        {"too wide first", 60, {80, 20}, {0, 0}, {22, 44}, 3},
        {"too wide later", 100, {20, 100, 20}, {0, 0, 0}, {0, 22, 44}, 3},
        {"texts skipped", 200, {-1, 30, -1}, {0}, {0}, 1},
        {"nothing", 200, {-1}, {}, {}, 0},
    };
    const SFilterListMetrics metrics{0, 2, 20, 1.0f};
    for (const SCase& c : cases)
    {
        SFilterListMetrics m = metrics;
        // The shared metrics have width 0, so the width must be set here before the layout runs.
        m.mWidth = c.mWidth;
        const SFilterListLayout layout = LayoutFilterFlow(
            m, c.mTextWidths.size(),
            [&](std::size_t i)
            {
                SFlowItem item;
                item.mHasText = c.mTextWidths[i] >= 0;
                return item;
            },
            [&](std::size_t i) { return c.mTextWidths[i]; });
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(layout.mLines, c.mLines);
        EXPECT_EQ(Xs(layout), c.mXs);
        ASSERT_EQ(layout.mPlaced.size(), c.mYs.size());
        for (std::size_t i = 0; i < c.mYs.size(); ++i)
        {
            EXPECT_EQ(layout.mPlaced[i].mBox.mY, c.mYs[i]) << i;
            EXPECT_EQ(layout.mPlaced[i].mBox.mH, 20);
        }
    }

    // Extra room, a kept width and the hidden flag.
    const SFilterListLayout layout = LayoutFilterFlow(
        {300, 2, 20, 1.0f}, 3,
        [](std::size_t i)
        {
            SFlowItem item;
            // The extra room comes on top of the text: 50 + 10 + 30 = 90.
            item.mExtraWidth = i == 0 ? 30 : 0;
            // A width above zero replaces the measured one, so the last box is 100 wide and not
            // 60.
            item.mKeepWidth = i == 2 ? 100 : 0;
            // The hidden item takes no room: the next box starts at 90 + 2 = 92.
            item.mVisible = i != 1;
            return item;
        },
        [](std::size_t) { return 50; });
    ASSERT_EQ(layout.mPlaced.size(), 2u);
    EXPECT_EQ(layout.mPlaced[0].mBox, (SBox{0, 0, 90, 20}));
    EXPECT_EQ(layout.mPlaced[1].mIndex, 2u);
    EXPECT_EQ(layout.mPlaced[1].mBox, (SBox{92, 0, 100, 20}));
}

TEST(FilterListLayout, HeightOfTheLines)
{
    // No lines still give a height of one scaled pixel, not zero.
    EXPECT_EQ(FilterListHeight({100, 4, 20, 1.0f}, 0), 1);
    EXPECT_EQ(FilterListHeight({100, 4, 20, 2.0f}, 0), 2);
    // The padding also goes above the first and below the last line, so two lines need three: 52.
    EXPECT_EQ(FilterListHeight({100, 4, 20, 1.0f}, 2), 2 * 20 + 3 * 4);
    EXPECT_EQ(FilterListHeight({100, 4, 20, 1.5f}, 1), static_cast<int>(1.5 * (20 + 8)));
}
