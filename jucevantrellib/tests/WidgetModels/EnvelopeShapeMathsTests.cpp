// The ADSR editor's role binding, times, levels and drag limits, and the
// shape drawer's cells.
#include "WidgetModels/AdsrMaths.h"
#include "WidgetModels/MsegCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(AdsrMaths, BindsTitlesByExactWordThenFirstContainedWord)
{
    const struct
    {
        const char* title;
        int role;
    } cases[] = {
        {"attack", kAdsrAttack},
        {"Amp attack time", kAdsrAttack},
        {"decay attack", kAdsrAttack}, // the earlier role wins
        {"Env release", kAdsrRelease},
        {"release", kAdsrRelease},
        {"releaseLevel", kAdsrReleaseLevel}, // exact: not swallowed by "release"
        {"Env releaseLevel", kAdsrRelease},  // contained: the table order holds
        {"initialPeak", kAdsrInitialPeak},
        {"peak", kAdsrPeak},
        {"att_curve", kAdsrAttackCurve},
        {"feedback_current_phase", kAdsrCurrentPhase},
        {"edited_point", kAdsrEditedPoint},
        {"Attack", -1}, // case-sensitive
        {"", -1},
        {"gain", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AdsrRoleOfTitle(c.title), c.role) << c.title;
    }
    const auto bound = BindAdsrRoles({"attack", "sustain A", "decay", "sustain B", "gain", "release"});
    EXPECT_EQ(bound[kAdsrAttack], 0);
    EXPECT_EQ(bound[kAdsrSustain], 3); // the later title replaces the earlier
    EXPECT_EQ(bound[kAdsrRelease], 5);
    EXPECT_EQ(bound[kAdsrDelay], -1);
    EXPECT_EQ(AdsrRoleKind(kAdsrDelay), EAdsrRoleKind::kTime);
    EXPECT_EQ(AdsrRoleKind(kAdsrReleaseLevel), EAdsrRoleKind::kLevel);
    EXPECT_EQ(AdsrRoleKind(kAdsrDecayCurve), EAdsrRoleKind::kCurve);
}

TEST(AdsrMaths, TimesShareTheUsableWidthAndLevelsTheHeight)
{
    // usable width 300 over 3 segments: one share is 100 px.
    const struct
    {
        float v, real, realMax;
        bool rates, linear;
        float expected;
    } cases[] = {
        {0.5f, 0.0f, 0.0f, false, false, 50.0f},
        {1.0f, 0.0f, 0.0f, true, false, 0.0f},   // a rate at its top: zero length
        {0.0f, 0.0f, 0.0f, true, false, 100.0f}, // a rate at 0: a full share
        {0.5f, 2.0f, 8.0f, false, true, 25.0f},  // real 2 of 8
        {0.5f, 2.0f, 8.0f, true, true, 75.0f},   // 8 - 2 of 8
        {1.0f, 8.0f, 8.0f, false, true, 100.0f},
        {0.5f, 0.0f, 0.0f, false, true, 0.0f}, // a zero maximum
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(AdsrTimeLength(c.v, c.real, c.realMax, c.rates, c.linear, 300.0f, 3), c.expected)
            << c.v << " " << c.rates << c.linear;
    }
    EXPECT_FLOAT_EQ(AdsrLevelHeight(1.0f, 200, 64), 168.0f);
    EXPECT_FLOAT_EQ(AdsrLevelHeight(0.25f, 200, 64), 42.0f);
    EXPECT_EQ(AdsrPhaseNumber(0, false), 0.0f);
    EXPECT_EQ(AdsrPhaseNumber(2, false), 3.0f);
    EXPECT_EQ(AdsrPhaseNumber(2, true), 2.0f);
}

TEST(AdsrMaths, DraggedPointsStayBetweenTheirLimits)
{
    // P0..P4 centres, W 400, no plateau, 3 segments: a share m of 133.
    const std::array<int, 5> cx = {0, 0, 100, 200, 300};
    const struct
    {
        int index, x;
        bool linked;
        int expected;
    } cases[] = {
        {2, 50, false, 50},  {2, -20, false, 0},   {2, 500, false, 400}, // only the previous point and W
        {3, 50, false, 100}, {4, 410, false, 400}, {2, 250, true, 133},  // linked: within m of P1
        {2, 150, true, 133}, {3, 50, true, 167},   {3, 260, true, 233},  // within m of both neighbours
        {3, 190, true, 190}, {4, 500, true, 333},  {4, 250, true, 250},  // P4: from P3 to P3 + m
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AdsrClampDragX(c.index, c.x, cx, 400, 0.0f, 3, c.linked), c.expected)
            << c.index << " " << c.x << " " << c.linked;
    }
    EXPECT_EQ(AdsrClampDragX(0, 77, cx, 400, 0.0f, 3, false), 77);
    EXPECT_FLOAT_EQ(AdsrShareFraction(250.0f, 100.0f), 1.0f);
    EXPECT_FLOAT_EQ(AdsrShareFraction(-5.0f, 100.0f), 0.0f);
    EXPECT_FLOAT_EQ(AdsrShareFraction(25.0f, 100.0f), 0.25f);
    EXPECT_FLOAT_EQ(AdsrShareFraction(25.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(AdsrDragLevel(32, 200, 64), 1.0f);
    EXPECT_FLOAT_EQ(AdsrDragLevel(200, 200, 64), 0.0f);
    EXPECT_FLOAT_EQ(AdsrDragLevel(116, 200, 64), 0.5f);
    EXPECT_FLOAT_EQ(AdsrDragLevel(10, 0, 64), 0.0f);
    // Zero widths give no extent instead of a division by zero.
    EXPECT_FLOAT_EQ(AdsrLastPointExtent(300, 400, 800), 0.375f);
    EXPECT_EQ(AdsrLastPointExtent(300, 0, 800), 0.0f);
    EXPECT_EQ(AdsrLastPointExtent(300, 400, 0), 0.0f);
}

TEST(MsegCells, CellsEdgesAndHeights)
{
    const struct
    {
        float x;
        int index, left, right;
    } cells[] = {
        {0.0f, 0, 0, 100},
        {99.9f, 0, 0, 100},
        {100.0f, 1, 100, 200},
        {399.0f, 3, 300, 400},
        {-30.0f, 0, 0, 100},
        {900.0f, 3, 300, 400},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 100},
    };
    for (const auto& c : cells)
    {
        const SMsegCell cell = MsegCellAt(c.x, 400, 4);
        EXPECT_EQ(cell.mIndex, c.index) << c.x;
        EXPECT_EQ(cell.mLeft, c.left) << c.x;
        EXPECT_EQ(cell.mRight, c.right) << c.x;
    }
    EXPECT_EQ(MsegCellAt(150.0f, 400, 3).mRight, 266); // truncated after the division

    EXPECT_FLOAT_EQ(MsegSegmentHeight(50.0f, {0, 0}, {100, 100}, 0.0f), 50.0f);
    EXPECT_FLOAT_EQ(MsegSegmentHeight(50.0f, {0, 0}, {100, 100}, 2.0f),
                    100.0f * std::expm1(1.0f) / std::expm1(2.0f));
    EXPECT_FLOAT_EQ(MsegSegmentHeight(50.0f, {40, 10}, {40, 30}, 2.0f), 20.0f);    // vertical and bent
    EXPECT_FLOAT_EQ(MsegSegmentHeight(50.0f, {0, 10}, {100, 30}, 1000.0f), 10.0f); // NaN: y_i for k > 0
    EXPECT_FLOAT_EQ(MsegSegmentHeight(50.0f, {0, 10}, {100, 30}, -1000.0f), 30.0f);

    const std::vector<SMsegPoint> centres = {{0, 200}, {150, 100}, {250, 50}, {400, 0}};
    const SMsegCellContent content = MsegCellContent(centres, {0.0f, 0.0f, 0.0f}, 100, 200);
    EXPECT_EQ(content.mInside, (std::vector<int32_t>{1}));
    EXPECT_FLOAT_EQ(content.mLeftY, 200.0f - 100.0f * 100.0f / 150.0f);
    EXPECT_FLOAT_EQ(content.mRightY, 75.0f);
    EXPECT_EQ(content.mLeftSegment, 0);
    EXPECT_EQ(MsegPointsInRange(centres, 150, 100), (std::vector<int32_t>{1, 2})); // both ends included
    EXPECT_TRUE(MsegPointsInRange(centres, 160, 0).empty());

    EXPECT_EQ(MsegShapeHeights(0, 40, 200), std::make_pair(40, 40));
    EXPECT_EQ(MsegShapeHeights(1, 40, 200), std::make_pair(40, 200));
    EXPECT_EQ(MsegShapeHeights(2, 40, 200), std::make_pair(200, 40));
    EXPECT_EQ(MsegShapeHeights(7, 40, 200), std::make_pair(200, 200));

    // A tool 90 x 30 in a drawer 400 wide.
    const struct
    {
        int x, y, left, top;
    } places[] = {{100, 100, 90, 60}, {5, 100, 10, 60}, {350, 100, 250, 60}, {100, 20, 90, 20}};
    for (const auto& p : places)
    {
        const SMsegPoint at = MsegToolPlacement(p.x, p.y, 90, 30, 400);
        EXPECT_EQ(at.mX, p.left) << p.x << "," << p.y;
        EXPECT_EQ(at.mY, p.top) << p.x << "," << p.y;
    }
}
