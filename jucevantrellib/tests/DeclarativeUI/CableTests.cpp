// Patch cables: the chain's simulation checked numerically, the style's
// path, bounds and shading, and its tube painted into an image.
#include "jucevantrellib/cables/Cable.h"
#include "jucevantrellib/cables/CableStyle.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::TestSupport::Ui;

// StepsFor divides the elapsed milliseconds by ten, rounds down and holds the result between 1 and
// 100: 25 gives 2, 999 gives 99, while 2000 and 500000 both give 100. A clock that ran backwards,
// as in 0 after 50, still gives one step.
TEST(Cable, StepsCountTenMillisecondsBetweenOneAndAHundred)
{
    struct Case
    {
        int64_t now, last;
        int32_t steps;
    };
    const std::vector<Case> cases = {
        {3, 0, 1},
        {1003, 1000, 1},
        {2000, 0, 100},
        {25, 0, 2},
        {999, 0, 99},
        {500000, 0, 100},
        {0, 50, 1},
        // A 32-bit millisecond clock that wrapped.
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Cable::StepsFor(c.now, c.last), c.steps) << c.now << " after " << c.last;
    }
}

// The 40 points lie 10 apart on a level line, so the links exert no net pull and gravity alone
// shows. One step sets the velocity to 9.8 and then moves the point by 9.8 * 0.01 = 0.098. The
// position uses the velocity just updated; with the old velocity of 0 the points would still be at
// 100.
TEST(Cable, OneStepOnALevelCableDropsEveryInteriorPointByGravityAlone)
{
    Physics physics;
    Cable cable("c", physics, 0, 100, 390, 100);
    ASSERT_EQ(cable.GetPoints().size(), 40u);
    cable.Simulate(3);
    const auto& points = cable.GetPoints();
    EXPECT_DOUBLE_EQ(points.front().mY, 100.0);
    EXPECT_DOUBLE_EQ(points.back().mY, 100.0);
    EXPECT_DOUBLE_EQ(points.back().mX, 390.0);
    // The loop leaves out the first and last point, which stay pinned while the chain moves.
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        EXPECT_NEAR(points[i].mVy, 9.8, 1e-9) << i;
        EXPECT_NEAR(points[i].mY, 100.098, 1e-9) << i;
        EXPECT_NEAR(points[i].mX, 10.0 * i, 1e-9) << i;
    }
}

TEST(Cable, TheFingerPushesOnlyInsideItsRadius)
{
    struct Case
    {
        double fingerY;
        bool pushed;
    };
    // Point 20 starts at x = 200, level with the finger horizontally, so only the vertical
    // distance differs: 5 px pushes it, 200 px leaves it with the plain gravity drop of one step.
    for (const Case c : {Case{105.0, true}, Case{300.0, false}})
    {
        Physics physics;
        physics.SetFingerX(200.0);
        physics.SetFingerY(c.fingerY);
        Cable cable("c", physics, 0, 100, 390, 100);
        cable.Simulate(10);
        const double middle = cable.GetPoints()[20].mY;
        if (c.pushed)
        {
            EXPECT_LT(middle, 100.0) << "pushed up, away from the finger below";
        }
        else
        {
            EXPECT_NEAR(middle, 100.098, 1e-9);
        }
    }
}

TEST(Cable, HoverFadesBetweenLimitsUnlessDraggedOrPushing)
{
    Physics physics;
    // An active finger freezes the fade, so it has to be off until the end of the test, where that
    // freeze is checked.
    physics.SetFingerActive(false);
    Cable cable("c", physics, 0, 100, 390, 100);
    CableStyle& style = cable.GetStyle();
    int32_t now = 100;
    // Each call moves the shared clock on before simulating, so the order of the calls matters.
    // The cable sees the finger positions set here although it was built earlier.
    auto tick = [&](double fingerY, int32_t advance)
    {
        physics.SetFingerX(200.0);
        physics.SetFingerY(fingerY);
        now += advance;
        cable.Simulate(now);
        return style.getAlpha();
    };
    EXPECT_NEAR(tick(1000.0, 0), 0.8f, 0.01f) << "from the initial 1";
    EXPECT_NEAR(tick(110.0, 100), 0.8f, 0.01f) << "hovered for less than 301 ms";
    // The last tick away from the cable was at 100, and the first falling tick comes at 401,
    // exactly 301 ms later. From then on each tick takes 0.1 off, and the repeated 0.2 shows the
    // lower limit.
    const std::vector<float> falling = {0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.2f};
    int32_t advance = 201;
    for (float expected : falling)
    {
        EXPECT_NEAR(tick(110.0, advance), expected, 0.01f);
        advance = 20;
    }
    // Dragging holds the alpha at 0.2 even with the finger far away; once released, the same
    // finger position lets it climb by 0.1 per tick again.
    cable.SetDragged(true);
    EXPECT_NEAR(tick(1000.0, 20), 0.2f, 0.01f);
    cable.SetDragged(false);
    EXPECT_NEAR(tick(1000.0, 20), 0.3f, 0.01f);
    physics.SetFingerActive(true);
    EXPECT_NEAR(tick(1000.0, 20), 0.3f, 0.01f);
    // 400 ms near the cable would be long enough to start a fade, so the unchanged 0.3 comes from
    // the active finger.
    EXPECT_NEAR(tick(110.0, 400), 0.3f, 0.01f);
}

// The end moves by 39 px over 39 links, so point i shifts by i: point 20 goes from 200 to 220. The
// start stays where it is, and no simulation step is needed.
TEST(Cable, MovingTheLooseEndStretchesTheChain)
{
    Physics physics;
    Cable cable("c", physics, 0, 0, 390, 0);
    cable.MoveEnd(429, 0);
    const auto& points = cable.GetPoints();
    EXPECT_DOUBLE_EQ(points.front().mX, 0.0);
    EXPECT_DOUBLE_EQ(points.back().mX, 429.0);
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        EXPECT_NEAR(points[i].mX, 10.0 * i + i, 1e-9) << i;
    }
}

TEST(Cable, NonFinitePositionsLayTheCableOutAgain)
{
    Physics physics;
    // NaN gravity spoils the positions in the first step. The exact 100.0 below, instead of a
    // sagged value, shows that the straight layout was restored.
    physics.SetGravity(std::numeric_limits<double>::quiet_NaN());
    Cable cable("c", physics, 0, 100, 390, 100);
    cable.Simulate(10);
    for (const CablePoint& p : cable.GetPoints())
    {
        EXPECT_TRUE(std::isfinite(p.mX) && std::isfinite(p.mY));
        EXPECT_DOUBLE_EQ(p.mY, 100.0);
    }
}

// Bounds are in the parent's coordinates with 10 px added on each side, so x from 50 to 250
// becomes 40 to 260. The path is relative to those bounds and therefore starts at (10, 10).
// UpdatePath also records the drawn positions, which is why HasMoved turns false afterwards.
TEST(CableStyle, RebuildsAfterNoticeableMovesAndFollowsThePointsWithAMargin)
{
    Physics physics;
    Cable cable("c", physics, 50, 60, 250, 60);
    CableStyle& style = cable.GetStyle();
    EXPECT_TRUE(style.HasMoved(cable.GetPoints())) << "drawn positions start at the origin";
    cable.UpdatePath();
    EXPECT_EQ(style.getBounds(), juce::Rectangle<int>(40, 50, 220, 20));
    EXPECT_FALSE(style.HasMoved(cable.GetPoints()));
    EXPECT_EQ(style.GetPath().getBounds(), juce::Rectangle<float>(10, 10, 200, 0));

    std::vector<CablePoint> shifted = cable.GetPoints();
    for (CablePoint& p : shifted)
    {
        p.mY += 1.0;
    }
    // The movements of all points add up: 40 here is enough to rebuild, while the 10 counted for
    // the single far jump below is not.
    EXPECT_TRUE(style.HasMoved(shifted)) << "40 points by 1 px";
    std::vector<CablePoint> one = cable.GetPoints();
    one[7].mX += 100.0;
    EXPECT_FALSE(style.HasMoved(one)) << "one point by 100 px counts 10";
}

TEST(CableStyle, ShadingRunsFromHalfBrightnessToWhiteForAGrey)
{
    CableStyle style("s", 5, 40);
    // A grey keeps its channels equal, so the brightness ramp can be followed on red alone.
    style.SetColour(juce::Colour(0xFF808080));
    const auto& table = style.GetShadingTable();
    EXPECT_EQ(table[0], juce::Colour(0xFF808080).withMultipliedBrightness(0.5f));
    EXPECT_LT(table[0].getRed(), 0x80);
    EXPECT_EQ(table[255], juce::Colour(0xFFFFFFFF));
    for (const juce::Colour& c : table)
    {
        EXPECT_EQ(c.getAlpha(), 255);
        EXPECT_EQ(c.getRed(), c.getGreen());
    }
    EXPECT_LT(table[100].getRed(), table[200].getRed());
}

TEST(CableStyle, StrokesFollowTheThickness)
{
    CableStyle style("s", 5, 40);
    style.SetColour(juce::Colour(0xFF3070C0));
    const auto& table = style.GetShadingTable();
    struct Stroke
    {
        float width;
        int index;
        float alpha;
    };
    struct Case
    {
        int thickness;
        std::vector<Stroke> strokes;
    };
    // The widest stroke is two thirds of the thickness and each further one is 1 px narrower, as
    // in 5 * 2 / 3 = 3.33, then 2.33 and 1.33. Strokes run from the outside in; only the first is
    // half transparent, and zero or negative thickness gives none.
    const std::vector<Case> cases = {
        {0, {}},
        {-3, {}},
        {1, {{0.6667f, 0, 0.5f}}},
        {2, {{1.3333f, 255, 0.5f}}},
        {4, {{2.6667f, 0, 0.5f}, {1.6667f, 255, 1.0f}}},
        {5, {{3.3333f, 0, 0.5f}, {2.3333f, 170, 1.0f}, {1.3333f, 255, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        style.SetWidth(c.thickness);
        const auto strokes = style.GetStrokes();
        ASSERT_EQ(strokes.size(), c.strokes.size()) << c.thickness;
        for (size_t k = 0; k < strokes.size(); ++k)
        {
            EXPECT_NEAR(strokes[k].mWidth, c.strokes[k].width, 1e-3) << c.thickness << " stroke " << k;
            EXPECT_EQ(strokes[k].mColour,
                      table[static_cast<size_t>(c.strokes[k].index)].withAlpha(c.strokes[k].alpha))
                << c.thickness << " stroke " << k;
        }
    }
}

TEST(CableStyle, PaintsAHalfTransparentRimAndALightCore)
{
    Physics physics;
    Cable cable("c", physics, 20, 40, 380, 40);
    CableStyle& style = cable.GetStyle();
    style.SetColour(juce::Colour(0xFFC03030));
    cable.UpdatePath();
    const auto& table = style.GetShadingTable();

    // Thickness 2: one stroke 1.33 wide, half transparent, over a row that
    // it covers whole.
    style.SetWidth(2);
    juce::Image image(juce::Image::ARGB, style.getWidth(), style.getHeight(), true);
    {
        juce::Graphics g(image);
        // The path lies at y = 10 inside the component. Moved to 10.5, the 1.33 px stroke spans
        // about 9.83 to 11.17 and covers row 10 completely, so its alpha is not thinned by
        // antialiasing.
        g.addTransform(juce::AffineTransform::translation(0.0f, 0.5f));
        style.DrawContent(g);
    }
    const juce::Colour rim = Pixel(image, 100, 10);
    EXPECT_NEAR(rim.getAlpha(), 128, 2);
    EXPECT_TRUE(Near(rim.withAlpha(1.0f), table[255], 3)) << Hex(rim);

    style.SetWidth(0);
    juce::Image blank(juce::Image::ARGB, style.getWidth(), style.getHeight(), true);
    {
        juce::Graphics g(blank);
        style.DrawContent(g);
    }
    EXPECT_TRUE(InkBounds(blank, 1).isEmpty());

    // A sagging thick cable for the eye: dark rim, light core.
    style.SetWidth(9);
    // Each call advances 200 ms, or 20 steps. A single jump to 3000 would be cut to 100 steps
    // instead of the 300 run here.
    for (int32_t t = 200; t <= 3000; t += 200)
    {
        cable.Simulate(t);
    }
    // This has to come before the image is created, because the component's height follows the
    // sagging points.
    cable.UpdatePath();
    juce::Image sag(juce::Image::ARGB, style.getWidth(), style.getHeight(), true);
    {
        juce::Graphics g(sag);
        g.fillAll(juce::Colour(0xFF1C1D21));
        style.DrawContent(g);
    }
    EXPECT_GT(style.getHeight(), 60) << "the cable hangs";
    const juce::Rectangle<int> ink = InkBounds(sag, 16);
    EXPECT_FALSE(ink.isEmpty());
    if (const char* folder = std::getenv("CORVANA_SHOT_DIR"))
    {
        SavePng(sag, std::string(folder) + "/cable.png");
    }
}

} // namespace
