// The velocity curve editor over the fake parameter model: its id list, the
// curve read from the parameters, every gesture written back quantised to
// 1/127, the fading feedback markers and the loading of a curve.
#include "widgets/VelocityCurveEditor.h"

#include "FakeParamModel.h"
#include "VelocityCurveParams.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

using VelocityCurveParams::kCount;
using VelocityCurveParams::kFirstPoint;

// The count 3/5 picks item 3 of the six items 0 to 5, so only the first three of the five pairs,
// (0.4, 0.1), (0.5, 0.7) and (0.2, 0.9), belong to the curve. The two zero pairs are spare room
// for the cases that add a point.
struct VelocityFixture
{
    VelocityFixture()
    {
        VelocityCurveParams::Add(model, 3.0f / 5.0f,
                                 {0.4f, 0.1f, 0.5f, 0.7f, 0.2f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f});
    }

    static std::string Params(int feedback, int pointIds)
    {
        return VelocityCurveParams::Xml(feedback, pointIds);
    }

    // The defaults give a complete id list: 128 markers, the count and 10 ids for five pairs, 139
    // in all. A rejected list comes back as null with the reason in widgets.LastError(), so a
    // caller has to check the pointer before using it.
    VelocityCurveEditor* Build(int pointIds = 10, int feedback = 128)
    {
        return widgets.BuildAs<VelocityCurveEditor>(
            R"(<velocitycurveeditor title="Vel" x="0" y="0" w="254" h="128" fg-color="FFF0A040">)" +
                Params(feedback, pointIds) + "</velocitycurveeditor>",
            "Vel");
    }

    // Declared before widgets, which is built from it, so it is constructed first and outlives the
    // widgets on teardown.
    FakeParamModel model;
    WidgetBuilder widgets{model};
};

juce::MouseEvent Press(juce::Component& c, juce::ModifierKeys mods = LeftButton())
{
    return MouseEventFor(c, {{0.0f, 0.0f}, mods});
}

} // namespace

TEST(VelocityCurveEditor, IdListsAndTheCurveFromTheParameters)
{
    // Each case breaks one rule. 128 + 1 + 9 = 138 ids pass the minimum of 133 but leave an x
    // without its y, while 127 + 1 + 4 = 132 ids fall one short of that minimum.
    for (const auto& [pointIds, feedback, error] :
         {std::tuple<int, int, std::string>{9, 128,
                                            "Velocity curve editor - Wrong number of curve parameters"},
          std::tuple<int, int, std::string>{4, 127, "Vel: expected at least 133 parameters"}})
    {
        VelocityFixture f;
        EXPECT_EQ(f.Build(pointIds, feedback), nullptr);
        EXPECT_NE(f.widgets.LastError().find(error), std::string::npos) << f.widgets.LastError();
    }
    VelocityFixture f;
    VelocityCurveEditor* vel = f.Build();
    ASSERT_NE(vel, nullptr) << f.widgets.LastError();
    EXPECT_EQ(vel->GetMaxPoints(), 5u);
    // Three points: the ends at the edges whatever their x says, the middle where its parameters put it.
    ASSERT_EQ(vel->GetPointCount(), 3u);
    // The stored x of 0.4 is ignored and the first point sits at 0. Its y counts from the top and
    // is truncated: 128 * 0.9 = 115.2 gives 115.
    EXPECT_EQ(vel->GetPointCentre(0), juce::Point<int>(0, static_cast<int>(128 * (1 - 0.1f))));
    // Only this point uses its own x: 0.5 * 254 = 127. Its y is 128 * 0.3 = 38.4, cut to 38.
    EXPECT_EQ(vel->GetPointCentre(1), juce::Point<int>(127, static_cast<int>(128 * (1 - 0.7f))));
    EXPECT_EQ(vel->GetPointCentre(2), juce::Point<int>(254, static_cast<int>(128 * (1 - 0.9f))));
    // A count of 0, 1 or the current one leaves the curve alone.
    for (float count : {0.0f, 0.2f, 0.6f})
    {
        // On the 0 to 5 scale these values are the counts 0, 1 and 3. The first two are below the
        // two points a curve needs.
        f.model.Write(kCount, count);
        EXPECT_EQ(vel->GetPointCount(), 3u) << count;
    }
    // 0.8 * 5 = 4, a valid count that differs from the current one, so the editor takes in the
    // fourth pair.
    f.model.Write(kCount, 0.8f);
    EXPECT_EQ(vel->GetPointCount(), 4u);
}

TEST(VelocityCurveEditor, GesturesWriteTheWholeCurveQuantised)
{
    VelocityFixture f;
    VelocityCurveEditor* vel = f.Build();
    ASSERT_NE(vel, nullptr) << f.widgets.LastError();
    // Drops whatever was recorded so far, so that the exact lists expected below hold the writes
    // of this one drag.
    f.model.mWrites.clear();
    // Half the width: round (63.5) / 127 = 64 / 127.
    vel->PointDragged(vel->GetPoint(1), 1, {127, 64}, Press(*vel));
    // The count is written again although it has not changed, 3/5 = 0.6, because a gesture sends
    // the whole curve.
    EXPECT_EQ(f.model.ValuesWrittenTo(kCount), std::vector<float>{0.6f});
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPoint + 2), std::vector<float>{64.0f / 127.0f});
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPoint + 3), std::vector<float>{64.0f / 127.0f});
    // The last point's x goes out as 1.0, the edge it is drawn at, and replaces the 0.2 the
    // parameter held.
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPoint + 4), std::vector<float>{1.0f});
    EXPECT_FALSE(f.model.WritesOf(kCount).back().mNotify);

    // A right click on the middle point: one point fewer, the pair left over untouched.
    f.model.mWrites.clear();
    vel->PointPressed(vel->GetPoint(1), 1, {}, Press(*vel, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(vel->GetPointCount(), 2u);
    // Two points of at most five: 2/5 = 0.4.
    EXPECT_EQ(f.model.ValuesWrittenTo(kCount), std::vector<float>{0.4f});
    EXPECT_TRUE(f.model.ValuesWrittenTo(kFirstPoint + 4).empty());
    // The old last point has moved down into the second pair, so this id now receives its edge
    // position 1.0. The third pair is beyond the new count and gets no write.
    EXPECT_EQ(f.model.ValuesWrittenTo(kFirstPoint + 2), std::vector<float>{1.0f});

    // Loading: at least two points, at most the maximum; values come back in steps of 1/127.
    EXPECT_THROW(vel->LoadPoints({{0.0f, 0.0f}}), std::exception);
    // Six points are one more than the five pairs in the id list allow.
    EXPECT_THROW(vel->LoadPoints(VelocityCurveEditor::Points(6, {0.5f, 0.5f})), std::exception);
    // Both refused loads left the two-point curve from the right click as it was.
    EXPECT_EQ(vel->GetPointCount(), 2u);
    vel->LoadPoints({{0.0f, 0.0f}, {0.5f, 0.7f}, {1.0f, 1.0f}});
    const VelocityCurveEditor::Points points = vel->GetPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[1].first, 64.0f / 127.0f);
    // The value passes through a whole pixel: 0.7 lies at y = 38, which reads back as 1 - 38/128 =
    // 0.703125. Times 127 that is about 89.3, so the result is 89/127.
    EXPECT_FLOAT_EQ(points[1].second, std::round((1.0f - 38.0f / 128.0f) * 127.0f) / 127.0f);
    EXPECT_FLOAT_EQ(f.model.Find(kCount)->mValue, 0.6f);
}

TEST(VelocityCurveEditor, FeedbackMarkersFade)
{
    VelocityFixture f;
    VelocityCurveEditor* vel = f.Build();
    ASSERT_NE(vel, nullptr) << f.widgets.LastError();
    // Marker ids start at 1, so id 10 is marker 9. A report of 0 starts no fade.
    f.model.Write(10, 0.0f);
    EXPECT_FALSE(vel->IsFading());
    f.model.Write(10, 0.5f);
    EXPECT_TRUE(vel->IsFading());
    EXPECT_EQ(vel->GetFadeCounter(9), 20);
    // The point components are hidden so that they cannot cover the marker where the picture is
    // sampled.
    for (size_t i = 0; i < vel->GetPointCount(); ++i)
    {
        vel->GetPoint(i)->setVisible(false);
    }
    const juce::Point<float> top = vel->MarkerTop(9);
    // This works out at 102 + 25 = 127, the middle of the 254 wide editor.
    EXPECT_EQ(static_cast<int>(top.x), (254 - 50) / 2 + 25);
    const juce::Image image = Render(*vel);
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/velocity_curve_editor.png");
    EXPECT_TRUE(Near(Pixel(image, static_cast<int>(top.x), 125), juce::Colours::lightgrey, 40))
        << Hex(Pixel(image, static_cast<int>(top.x), 125));
    // Each timer tick takes one off the counter, so 10 ticks bring it from 20 to 10.
    DriveTimer(*vel, 10);
    EXPECT_EQ(vel->GetFadeCounter(9), 10);
    f.model.Write(10, 0.6f); // a new report restarts it
    EXPECT_EQ(vel->GetFadeCounter(9), 20);
    // A full 20 ticks after the restart the counter reaches 0 and the editor no longer counts as
    // fading.
    DriveTimer(*vel, 20);
    EXPECT_EQ(vel->GetFadeCounter(9), 0);
    EXPECT_FALSE(vel->IsFading());
}
