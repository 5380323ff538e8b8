// The basic curve editor: its two end points after the build, points added
// by a press and dragged at once, kept between their neighbours, removed by
// a right press, the gaps of the line and the rescaling of a resize.
#include "widgets/BasicCurveEditor.h"

#include "FakeParamModel.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

struct CurveFixture
{
    BasicCurveEditor* Build(const std::string& attributes = "")
    {
        return widgets.BuildAs<BasicCurveEditor>(
            R"(<basiccurveeditor title="Curve" x="0" y="0" w="400" h="200" fg-color="FF60C8F0" )" +
                attributes + "/>",
            "Curve");
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
};

juce::MouseEvent Press(juce::Component& c, juce::Point<int> at, juce::ModifierKeys mods = LeftButton())
{
    return MouseEventFor(c, {at.toFloat(), mods});
}

juce::MouseEvent Drag(juce::Component& c, juce::Point<int> from, juce::Point<int> to)
{
    return MouseEventFor(c, {to.toFloat(), LeftButton(), 1, from.toFloat(), true});
}

} // namespace

TEST(BasicCurveEditor, EndPointsPressesAndLimits)
{
    CurveFixture f;
    BasicCurveEditor* curve = f.Build();
    ASSERT_NE(curve, nullptr) << f.widgets.LastError();
    ASSERT_EQ(curve->GetPointCount(), 2u);
    EXPECT_EQ(curve->GetPointCentre(0), juce::Point<int>(0, 200));
    EXPECT_EQ(curve->GetPointCentre(1), juce::Point<int>(400, 0));
    EXPECT_EQ(curve->GetPoint(0)->getWidth(), 50);
    EXPECT_EQ(curve->GetPoint(1)->getName(), "Curve1");

    // A press adds a point and drags it while the button stays down.
    curve->mouseDown(Press(*curve, {200, 100}));
    ASSERT_EQ(curve->GetPointCount(), 3u);
    curve->mouseDrag(Drag(*curve, {200, 100}, {230, 60}));
    curve->mouseUp(Press(*curve, {230, 60}));
    EXPECT_EQ(curve->GetPointCentre(1), juce::Point<int>(230, 60));

    // Same x as an existing point: after it.
    EXPECT_EQ(curve->AddPoint(230.0f, 150.0f), 2);
    curve->UpdatePath();
    // Between neighbours along x, inside the height.
    curve->PointDragged(curve->GetPoint(1), 1, {390, -40}, Press(*curve, {0, 0}));
    EXPECT_EQ(curve->GetPointCentre(1), juce::Point<int>(230, 0));
    curve->PointDragged(curve->GetPoint(3), 3, {100, 300}, Press(*curve, {0, 0}));
    EXPECT_EQ(curve->GetPointCentre(3), juce::Point<int>(230, 200));

    // A right press removes a middle point, never an end.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    curve->PointPressed(curve->GetPoint(0), 0, {}, Press(*curve, {0, 0}, right));
    curve->PointPressed(curve->GetPoint(3), 3, {}, Press(*curve, {0, 0}, right));
    EXPECT_EQ(curve->GetPointCount(), 4u);
    curve->PointPressed(curve->GetPoint(1), 1, {}, Press(*curve, {0, 0}, right));
    ASSERT_EQ(curve->GetPointCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(curve->GetPoint(i)->GetIndex(), static_cast<int>(i));
    }

    // At 32 points a press adds nothing.
    while (curve->GetPointCount() < 31)
    {
        curve->AddPoint(100.0f, 100.0f);
    }
    curve->mouseDown(Press(*curve, {50, 50}));
    EXPECT_EQ(curve->GetPointCount(), 32u);
    curve->mouseUp(Press(*curve, {50, 50}));
    curve->mouseDown(Press(*curve, {60, 50}));
    EXPECT_EQ(curve->GetPointCount(), 32u);
}

TEST(BasicCurveEditor, FixedEndsGapsAndResize)
{
    struct SCase
    {
        std::string mAttributes;
        int mFirstX, mLastX;
    };
    for (const SCase& c : {SCase{R"(firstxaxisfixed="1" lastxaxisfixed="1")", 0, 400},
                           SCase{R"(firstxaxisfixed="true" lastxaxisfixed="true")", 150, 250}})
    {
        CurveFixture f;
        BasicCurveEditor* curve = f.Build(c.mAttributes);
        ASSERT_NE(curve, nullptr) << f.widgets.LastError();
        curve->AddPoint(200.0f, 100.0f);
        curve->PointDragged(curve->GetPoint(0), 0, {150, 120}, Press(*curve, {0, 0}));
        curve->PointDragged(curve->GetPoint(2), 2, {250, 20}, Press(*curve, {0, 0}));
        EXPECT_EQ(curve->GetPointCentre(0), juce::Point<int>(c.mFirstX, 120)) << c.mAttributes;
        EXPECT_EQ(curve->GetPointCentre(2), juce::Point<int>(c.mLastX, 20)) << c.mAttributes;
    }

    // A gap of 10 leaves the line 10 pixels short of each point; the fill is whole.
    CurveFixture f;
    BasicCurveEditor* curve = f.Build(R"(gap-size="10")");
    ASSERT_NE(curve, nullptr) << f.widgets.LastError();
    curve->AddPoint(200.0f, 200.0f);
    curve->UpdatePath();
    const juce::Rectangle<float> line = curve->GetLinePath().getBounds();
    EXPECT_NEAR(line.getX(), 10.0f, 1.0f);
    EXPECT_NEAR(line.getRight(), 400.0f - 10.0f * 200.0f / std::hypot(200.0f, 200.0f), 1.0f);
    EXPECT_EQ(curve->GetFillPath().getBounds(), juce::Rectangle<float>(0, 0, 400, 200));
    // Every segment of length 0: the drawing stays.
    curve->SetPointPosition(1, 0, 200);
    curve->SetPointPosition(2, 0, 200);
    curve->UpdatePath();
    EXPECT_EQ(curve->GetLinePath().getBounds(), line);

    // Twice the height: twice the handle, points moved proportionally.
    CurveFixture g;
    BasicCurveEditor* big = g.Build();
    ASSERT_NE(big, nullptr);
    big->AddPoint(100.0f, 50.0f);
    big->setSize(800, 400);
    EXPECT_EQ(big->GetPoint(1)->getWidth(), 100);
    EXPECT_EQ(big->GetPointCentre(1), juce::Point<int>(200, 100));
    EXPECT_EQ(big->GetPointCentre(2), juce::Point<int>(800, 0));

    // Painting: the line in the foreground colour, the fill fading downwards.
    big->UpdatePath();
    for (size_t i = 0; i < big->GetPointCount(); ++i)
    {
        big->GetPoint(i)->setVisible(false);
    }
    const juce::Image image = Render(*big);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/basic_curve_editor.png");
    EXPECT_TRUE(Near(Pixel(image, 500, 50), juce::Colour(0xFF60C8F0u), 60)) << Hex(Pixel(image, 500, 50));
    EXPECT_GT(Pixel(image, 500, 120).getAlpha(), Pixel(image, 500, 390).getAlpha());
}
