#include "WidgetModels/TimeRulerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Vantrel::JuceVantrelLib::WidgetModels::ChooseRulerSteps;
using Vantrel::JuceVantrelLib::WidgetModels::ForEachRulerTick;
using Vantrel::JuceVantrelLib::WidgetModels::FormatRulerLabel;
using Vantrel::JuceVantrelLib::WidgetModels::SRulerTick;
using Vantrel::JuceVantrelLib::WidgetModels::TimeRulerModel;

namespace
{

// A ruler of 10 units, a 40-pixel band on a 100-pixel component, 400 pixels
// visible.
TimeRulerModel LoadedRuler(float defaultZoom = 1.0f)
{
    TimeRulerModel model(10.0f, 40, defaultZoom);
    model.SetGeometry(0, 400);
    model.ChildrenLoaded(400, 100);
    return model;
}

} // namespace

TEST(TimeRulerModel, ZoomKeepsTheAnchorAndStaysInsideTheContent)
{
    TimeRulerModel model = LoadedRuler(2.0f);
    EXPECT_EQ(model.GetWidth(), 800);
    EXPECT_EQ(model.GetX(), 0);
    EXPECT_DOUBLE_EQ(model.VisibleFraction(), 0.5);

    // Press at content pixel 400 (window pixel 400 - 0): zoom 4 keeps it there.
    ASSERT_TRUE(model.Press(400, 10, 1000, 100));
    model.Release();
    model.ZoomBy(2.0f);
    EXPECT_EQ(model.GetWidth(), 1600);
    EXPECT_EQ(model.GetX(), -400);
    // Zoom 1 clamps the left edge back to 0; zoom below 1 is raised to 1.
    model.ApplyZoom(0.25f);
    EXPECT_FLOAT_EQ(model.GetZoom(), 1.0f);
    EXPECT_EQ(model.GetWidth(), 400);
    EXPECT_EQ(model.GetX(), 0);
    model.ApplyZoom(1000.0f);
    EXPECT_FLOAT_EQ(model.GetZoom(), 256.0f);
    model.SetZoom(0.0f);
    EXPECT_FLOAT_EQ(model.GetZoom(), 2.0f);
    EXPECT_EQ(model.GetX(), 0);
    EXPECT_EQ(model.GetAnchorPixel(), 0);
}

TEST(TimeRulerModel, ClampScrollDelta)
{
    TimeRulerModel model = LoadedRuler(4.0f); // W = 1600, V = 400
    struct SCase
    {
        int32_t x, position, margin, expected;
    };
    const std::vector<SCase> cases = {
        {0, 200, 20, 0},        // inside the window
        {0, 5, 20, 0},          // left edge at the start: no scroll before it
        {-1200, 1595, 20, 0},   // right edge at the end: no scroll past it
        {0, 390, 20, -10},      // near the right edge: towards the end
        {-800, 790, 20, 30},    // near the left edge: towards the start
        {-10, 0, 20, 10},       // towards the start, no further than 0
        {-1190, 1599, 20, -10}, // towards the end, no further than V - W
    };
    for (const SCase& c : cases)
    {
        model.SetGeometry(c.x, 1600);
        EXPECT_EQ(model.ClampScrollDelta(c.position, c.margin), c.expected)
            << "x " << c.x << " position " << c.position;
    }
    model.SetGeometry(-100, 1600);
    model.ScrollBy(250);
    EXPECT_EQ(model.GetX(), 0);
    // The whole delta moves the anchor, also when the move is clamped.
    EXPECT_EQ(model.GetAnchorPixel(), 250);
}

TEST(TimeRulerModel, ZoomLimits)
{
    TimeRulerModel model = LoadedRuler();
    model.SetMinTimeInterval(0.5f);
    EXPECT_EQ(model.GetMaxZoom(), 20);
    model.ApplyZoom(30.0f);
    EXPECT_FLOAT_EQ(model.GetZoom(), 20.0f);
    model.SetMaxTime(40.0f);
    EXPECT_EQ(model.GetMaxZoom(), 80);
    // A shorter maximum time lowers the limit and the zoom with it.
    EXPECT_TRUE(model.SetMaxTime(2.0f));
    EXPECT_EQ(model.GetMaxZoom(), 4);
    EXPECT_FLOAT_EQ(model.GetZoom(), 4.0f);
    EXPECT_EQ(model.GetWidth(), 1600);

    model.SetMaxZoomFactor(4);
    EXPECT_FLOAT_EQ(model.GetMinTimeInterval(), -1.0f);
    EXPECT_FALSE(model.SetMaxTime(1000.0f));
    EXPECT_EQ(model.GetMaxZoom(), 4);
    // A tiny interval caps the limit instead of overflowing it.
    model.SetMinTimeInterval(1e-30f);
    EXPECT_GT(model.GetMaxZoom(), 0);
    model.ApplyZoom(1e30f);
    EXPECT_GT(model.GetWidth(), 0);
}

TEST(TimeRulerModel, VerticalDragZoomsAroundThePressedPointAfterTheDeadZone)
{
    TimeRulerModel model = LoadedRuler(2.0f); // band 40 px, half band 20
    model.SetGeometry(-200, 800);
    ASSERT_TRUE(model.Press(500, 5, 1000, 100)); // window pixel 300
    EXPECT_FALSE(model.Press(10, 40, 0, 100));   // below the band
    ASSERT_TRUE(model.Press(500, 5, 1000, 100));
    const double pressedFraction = 500.0 / 800.0;

    // Inside the dead zone: only the notice, nothing moves.
    EXPECT_TRUE(model.Drag(1000, 5 + 19, 100));
    EXPECT_FLOAT_EQ(model.GetZoom(), 2.0f);
    // Passing the half band: this event counts as dy = 0.
    EXPECT_TRUE(model.Drag(1000, 5 + 20, 100));
    EXPECT_FLOAT_EQ(model.GetZoom(), 2.0f);
    // Each pixel down adds 1 %.
    EXPECT_TRUE(model.Drag(1000, 5 + 30, 100));
    EXPECT_FLOAT_EQ(model.GetZoom(), 2.2f);
    EXPECT_EQ(model.GetWidth(), 880);
    // The pressed time stays under the press in the window.
    const double windowPixel = pressedFraction * model.GetWidth() + model.GetX();
    EXPECT_NEAR(windowPixel, 300.0, 1.0);
    model.Release();
    EXPECT_FALSE(model.Drag(1200, 5, 100));
}

TEST(TimeRulerModel, HorizontalDragScrollsWithinTheContent)
{
    TimeRulerModel flat = LoadedRuler();
    ASSERT_TRUE(flat.Press(100, 5, 1000, 100));
    flat.Drag(900, 5, 100);
    EXPECT_EQ(flat.GetX(), 0);

    TimeRulerModel zoomed = LoadedRuler(2.0f);
    ASSERT_TRUE(zoomed.Press(100, 5, 1000, 100));
    zoomed.Drag(900, 6, 100);
    EXPECT_EQ(zoomed.GetX(), -100);
    zoomed.Drag(400, 6, 100);
    EXPECT_EQ(zoomed.GetX(), -400);
    EXPECT_DOUBLE_EQ(zoomed.StartFraction(), 0.5);
}

TEST(TimeRulerModel, DoubleClick)
{
    TimeRulerModel model = LoadedRuler(2.0f);
    model.ApplyZoom(8.0f);
    EXPECT_EQ(model.DoubleClick(), TimeRulerModel::EDoubleClick::kNothing);
    model.SetZoomReset(true);
    model.SetAutoZoomReset(true);
    EXPECT_EQ(model.DoubleClick(), TimeRulerModel::EDoubleClick::kAutoZoomReset);
    EXPECT_FLOAT_EQ(model.GetZoom(), 8.0f);
    model.SetAutoZoomReset(false);
    EXPECT_EQ(model.DoubleClick(), TimeRulerModel::EDoubleClick::kReset);
    EXPECT_FLOAT_EQ(model.GetZoom(), 2.0f);
    EXPECT_EQ(model.GetX(), 0);
}

TEST(TimeRulerModel, WindowFromAnotherView)
{
    TimeRulerModel model = LoadedRuler();
    model.SetVisibleWindow(0.25, 0.5);
    EXPECT_EQ(model.GetWidth(), 1600);
    EXPECT_EQ(model.GetX(), -800);
    EXPECT_EQ(model.GetAnchorPixel(), -800);
    EXPECT_DOUBLE_EQ(model.StartFraction(), 0.5);
    // A start past the end stops at the end.
    model.SetVisibleWindow(0.5, 0.9);
    EXPECT_EQ(model.GetX(), -400);

    model.AutoZoom(0.5);
    EXPECT_EQ(model.GetWidth(), static_cast<int32_t>(400 * (1.0f / static_cast<float>(0.5 * 1.05))));
    EXPECT_EQ(model.GetX(), 0);
    model.AutoZoom(0.0);
    EXPECT_FLOAT_EQ(model.GetZoom(), 1.0f);
}

TEST(TimeRulerModel, OutsideResizeKeepsTheZoom)
{
    TimeRulerModel model = LoadedRuler(2.0f);
    // The ruler's own width change is not an outside resize.
    EXPECT_FALSE(model.Layout(800, 100, true));
    EXPECT_TRUE(model.Layout(200, 100, false));
    EXPECT_EQ(model.GetVisibleWidth(), 200);
    EXPECT_EQ(model.GetWidth(), 400);
    EXPECT_FLOAT_EQ(model.GetHeightRatio(), 0.4f);
    EXPECT_EQ(model.BandHeight(50), 20);
}

TEST(TimeRulerLabels, Format)
{
    EXPECT_EQ(FormatRulerLabel(2.0), "2");
    EXPECT_EQ(FormatRulerLabel(2.25), "2.25");
    EXPECT_EQ(FormatRulerLabel(2.5), "2.50");
    EXPECT_EQ(FormatRulerLabel(0.125), "0.125");
    EXPECT_EQ(FormatRulerLabel(0.3), "0.300");
    EXPECT_LE(FormatRulerLabel(1e30).size(), 15u);
}

TEST(TimeRulerLabels, StepsAndVisibleTicks)
{
    // 100 px per unit, labels 40 px wide: minor 0.25 (two label widths fit
    // between ticks), major 0.5; labels only on the major steps.
    const auto steps = ChooseRulerSteps(100.0, 40.0);
    EXPECT_DOUBLE_EQ(steps.mMinor, 0.25);
    EXPECT_DOUBLE_EQ(steps.mMajor, 0.5);
    EXPECT_DOUBLE_EQ(ChooseRulerSteps(0.001, 40.0).mMinor, 1.0);
    EXPECT_DOUBLE_EQ(ChooseRulerSteps(1.0, 30.0).mMajor, 100.0);
    EXPECT_DOUBLE_EQ(ChooseRulerSteps(0.05, 30.0).mMajor, 1000.0);

    std::vector<SRulerTick> ticks;
    ForEachRulerTick(1000, 10.0f, 40.0, 40, 200, 100, [&](const SRulerTick& t) { ticks.push_back(t); });
    ASSERT_FALSE(ticks.empty());
    // Clip 200..300 widened by 40: values 1.5 .. 3.5 in quarter steps.
    EXPECT_DOUBLE_EQ(ticks.front().mValue, 1.5);
    EXPECT_DOUBLE_EQ(ticks.back().mValue, 3.5);
    for (const SRulerTick& t : ticks)
    {
        const bool major = std::fmod(t.mValue, 0.5) == 0.0;
        EXPECT_EQ(t.mLabel, major) << t.mValue;
        EXPECT_EQ(t.mLength, major ? 10 : 6) << t.mValue;
        EXPECT_EQ(t.mX, static_cast<int32_t>(100.0 * t.mValue));
    }
    // Labels narrower than a minor step: every tick is labelled.
    ticks.clear();
    ForEachRulerTick(1000, 10.0f, 12.0, 40, 0, 1000, [&](const SRulerTick& t) { ticks.push_back(t); });
    EXPECT_DOUBLE_EQ(ticks[1].mValue - ticks[0].mValue, 0.125);
    for (const SRulerTick& t : ticks)
    {
        EXPECT_TRUE(t.mLabel);
    }
    EXPECT_LE(ticks.back().mValue, 10.0);
    // No graduation without a maximum time.
    ticks.clear();
    ForEachRulerTick(1000, 0.0f, 20.0, 40, 0, 1000, [&](const SRulerTick& t) { ticks.push_back(t); });
    EXPECT_TRUE(ticks.empty());
}
