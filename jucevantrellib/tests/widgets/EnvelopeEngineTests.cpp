// The multi-point envelope engine through a minimal editor over in-memory
// values: building from the model, clicks that add points, drags under the
// ordering constraints and with shift-push, removal, bending and the path.
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include "MemoryEnvelope.h"

#include "WidgetModels/EnvelopeCurve.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"
#include "PanelPicture.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// Refuses removals unless told otherwise, and notes each question before answering, so a test can
// tell "asked and refused" from "not asked".
class RefusingListener : public IMultiPointEnvelopeEditor::EnvelopeListener
{
public:
    bool OnPointRemoving(int index) override
    {
        mAsked.push_back(index);
        return mAllow;
    }
    void OnPointAdded(int index) override { mAdded.push_back(index); }
    bool mAllow = false;
    std::vector<int> mAsked;
    std::vector<int> mAdded;
};

// The position stays at the origin because the point handlers called with this event take the
// position as a separate argument or need none; the modifiers are what matters.
juce::MouseEvent EventWith(juce::Component& c, juce::ModifierKeys mods)
{
    return MouseEventFor(c, {{0.0f, 0.0f}, mods});
}

// Four points, the last one free unless asked.
std::unique_ptr<MemoryEnvelope> FourPoints(bool constrained = false, int maxPoints = 8)
{
    // Three tensions for four points, one for each segment. On the 400 pixel wide editor the
    // points lie at x 0, 100, 200 and 300. Tensions 0.5, 0.8 and 0.2 give bends of 0, 6 and -6 at
    // the maximum of 10, so the first segment is straight.
    auto env = std::make_unique<MemoryEnvelope>(maxPoints, std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f},
                                                std::vector<float>{0.0f, 1.0f, 0.5f, 0.25f},
                                                std::vector<float>{0.5f, 0.8f, 0.2f});
    // Set before the load, which then moves a constrained last point to the right edge.
    env->SetConstrainedLastPoint(constrained);
    env->UpdateAfterChildrenLoading();
    return env;
}

} // namespace

TEST(EnvelopeEngine, BuildsItsChildrenFromTheModelWithinMaxPoints)
{
    auto env = FourPoints(true);
    EXPECT_EQ(env->GetCount(), 4);
    // The model's 0.75 for the last point is replaced by 1.
    EXPECT_EQ(env->Xs(), (std::vector<float>{0.0f, 0.25f, 0.5f, 1.0f})); // the last point pinned right
    EXPECT_EQ(env->GetPointCentre(1), juce::Point<int>(100, 32));        // P = 64, y 1 at the top
    EXPECT_EQ(env->GetPointCentre(3).x, 400);
    // An index past the last point gives (-1, -1) rather than a position.
    EXPECT_EQ(env->GetPointCentre(4), juce::Point<int>(-1, -1));
    EXPECT_EQ(env->GetEditedPoint(), 0);
    ASSERT_NE(env->GetPoint(3), nullptr);
    EXPECT_EQ(env->GetPoint(3)->getName(), "Point 3");
    ASSERT_NE(env->GetSegment(2), nullptr);
    EXPECT_EQ(env->GetSegment(2)->getName(), "Segment 2");
    EXPECT_EQ(env->GetMarker(0), nullptr);
    // A tension from 0 to 1 maps to a bend from -10 to 10: 0.8 gives 10 * (1.6 - 1) = 6.
    EXPECT_NEAR(env->GetSegmentBend(1), 10.0f * (2.0f * 0.8f - 1.0f), 1e-5f);
    // Four points have segments 0 to 2, so index 3 gives no bend.
    EXPECT_EQ(env->GetSegmentBend(3), 0.0f);
    // The first point is not offered for dragging and index 4 does not exist. The last point is
    // offered although it is constrained.
    EXPECT_EQ(env->GetDraggablePoint(0), nullptr);
    EXPECT_NE(env->GetDraggablePoint(3), nullptr);
    EXPECT_EQ(env->GetDraggablePoint(4), nullptr);

    // A model that reports more points than the lists hold.
    env->mModelCount = 8 + 3;
    // The model reports 11 points and the editor keeps 8, so the last point sent has index 7.
    env->Refresh(true);
    EXPECT_EQ(env->GetCount(), 8);
    EXPECT_EQ(env->mSent.back(), "point 7");
    env->SetNumberOfPoints(20);
    EXPECT_EQ(env->GetCount(), 8);
    // Fewer points in the model than min points: min points.
    env->mModelCount = 0;
    // With 0 points reported, the editor falls back to its minimum of 2.
    env->Refresh(false);
    EXPECT_EQ(env->GetCount(), 2);
}

// Reads the vertices back from the finished path and compares those strictly between points 1 and
// 2 with the curve function, in pixel coordinates.
TEST(EnvelopeEngine, PathVerticesFollowTheCurveAtEachColumn)
{
    auto env = FourPoints();
    const juce::Point<int> a = env->GetPointCentre(1);
    const juce::Point<int> b = env->GetPointCentre(2);
    const float bend = env->GetSegmentBend(1);
    // A straight segment adds no column vertices, so without a bend the loop below would have
    // nothing to compare.
    ASSERT_GT(std::fabs(bend), 0.0001f);
    std::vector<juce::Point<float>> vertices;
    for (juce::Path::Iterator it(env->GetPath()); it.next();)
    {
        vertices.emplace_back(it.x1, it.y1);
    }
    // Counted so that the test cannot pass on an empty set: between x 100 and 200 there must be 99
    // vertices, one for each column from 101 to 199.
    int checked = 0;
    for (const auto& v : vertices)
    {
        if (v.x > a.x && v.x < b.x)
        {
            EXPECT_FLOAT_EQ(v.y, Vantrel::JuceVantrelLib::WidgetModels::BendCurveAt(
                                     static_cast<float>(a.x), static_cast<float>(a.y),
                                     static_cast<float>(b.x), static_cast<float>(b.y), bend, v.x))
                << v.x;
            ++checked;
        }
    }
    EXPECT_EQ(checked, b.x - a.x - 1);
    // The straight first segment adds no column vertices; the path opens and
    // closes 5 pixels outside, on the bottom edge.
    EXPECT_EQ(vertices.front(), juce::Point<float>(-5.0f, 200.0f));
    EXPECT_EQ(vertices.back(), juce::Point<float>(405.0f, 200.0f));

    // A vertical segment: its handle sits at mid height.
    env->MovePoint(100, 60, 2, false, false);
    // Point 2 now shares the column of point 1, so segment 1 has no width and its handle cannot be
    // placed from the curve by column.
    ASSERT_EQ(env->GetPointCentre(2).x, 100);
    env->UpdateSegment(1);
    const auto* segment = env->GetSegment(1);
    // Half the handle's height is added to compare its centre, not its top, with the middle of the
    // two points.
    EXPECT_EQ(segment->getY() + env->GetSegmentHeight() / 2,
              (env->GetPointCentre(1).y + env->GetPointCentre(2).y) / 2);
}

TEST(EnvelopeEngine, ClicksAddPointsAndDragThemUnlessTheEditorIsFull)
{
    // Room for one more point, so the first click fills the editor and the second one meets the
    // limit.
    auto env = FourPoints(false, 5);
    // Pixel 150 is x 0.375, between points 1 and 2, so the new point takes index 2 and the later
    // ones move up.
    env->mouseDown(MouseEventFor(*env, {{150.0f, 100.0f}, LeftButton()}));
    EXPECT_EQ(env->GetCount(), 5);
    EXPECT_EQ(env->GetEditedPoint(), 2);
    EXPECT_EQ(env->Xs(), (std::vector<float>{0.0f, 0.25f, 0.375f, 0.5f, 0.75f}));
    // The left part keeps the split segment's tension; the right one is straight.
    EXPECT_EQ(env->Tensions(), (std::vector<float>{0.5f, 0.8f, 0.5f, 0.2f}));
    // The insertion is reported ahead of whatever else the click sends.
    EXPECT_EQ(env->mSent.front(), "added 2");
    // The gesture goes on as a drag of the new point.
    env->mouseDrag(MouseEventFor(*env, {{170.0f, 100.0f}, LeftButton(), 1, {150.0f, 100.0f}, true}));
    EXPECT_NEAR(env->GetXValue(2), 170.0f / 400.0f, 1e-6f);
    env->mouseUp(MouseEventFor(*env, {{170.0f, 100.0f}, LeftButton(), 1, {150.0f, 100.0f}, true}));

    // Full: nothing added, no drag.
    env->mSent.clear();
    env->mouseDown(MouseEventFor(*env, {{300.0f, 100.0f}, LeftButton()}));
    // The drag after a refused click must not pick up a point either: the empty list shows that
    // nothing was sent.
    env->mouseDrag(MouseEventFor(*env, {{320.0f, 100.0f}, LeftButton(), 1, {300.0f, 100.0f}, true}));
    EXPECT_EQ(env->GetCount(), 5);
    EXPECT_TRUE(env->mSent.empty());
    // Calling the insertion directly meets the same limit and returns -1 instead of an index.
    EXPECT_EQ(env->AddPoint(10, 10, true, 0.5f, 0.5f), -1);
}

// Each row drags one point of a fresh editor to a pixel column and compares all the x values, so a
// neighbour that moves by mistake is caught as well.
TEST(EnvelopeEngine, DragsKeepTheOrderAndShiftPushesTheFollowingPoints)
{
    struct SCase
    {
        int mPoint;
        int mX;
        bool mShift;
        bool mConstrained;
        std::vector<float> mXs;
    };
    // Columns divide by 400. In the first row 260 asks for 0.65 and is held at the neighbour's
    // 0.5. With shift, 140 moves point 1 from 0.25 to 0.35 and the later points by the same 0.1.
    // Column 380 moves point 2 by 0.45, which would take the last point to 1.2, so it stops at 1.
    const SCase cases[] = {
        {1, 260, false, false, {0.0f, 0.5f, 0.5f, 0.75f}},  // stops at the right neighbour
        {2, 20, false, false, {0.0f, 0.25f, 0.25f, 0.75f}}, // and at the left one
        {0, 80, false, false, {0.0f, 0.25f, 0.5f, 0.75f}},  // the first point stays at 0
        {3, 100, false, true, {0.0f, 0.25f, 0.5f, 1.0f}},   // a constrained last point stays right
        {1, 140, true, false, {0.0f, 0.35f, 0.6f, 0.85f}},  // shift pushes by the same delta
        {2, 380, true, false, {0.0f, 0.25f, 0.95f, 1.0f}},  // pushed points stop at 1
        {1, 140, true, true, {0.0f, 0.35f, 0.5f, 1.0f}},    // no push with a constrained last point
    };
    for (const SCase& c : cases)
    {
        // Built anew for each row, so one drag does not change where the next one starts.
        auto env = FourPoints(c.mConstrained);
        DraggablePoint* point = env->GetPoint(c.mPoint);
        ASSERT_NE(point, nullptr);
        const auto mods = c.mShift ? LeftButton().withFlags(juce::ModifierKeys::shiftModifier) : LeftButton();
        // Hands the drag straight to the editor with a position in the editor's pixels, without a
        // press or release around it.
        env->PointDragged(point, c.mPoint, {c.mX, 100}, EventWith(*env, mods));
        const std::vector<float> xs = env->Xs();
        ASSERT_EQ(xs.size(), c.mXs.size());
        for (size_t i = 0; i < xs.size(); ++i)
        {
            EXPECT_NEAR(xs[i], c.mXs[i], 1e-5f) << "point " << c.mPoint << " to " << c.mX << ", value " << i;
        }
        // The drag is on record even in the rows where the point was not allowed to move.
        EXPECT_EQ(env->GetDraggedPointIdx(), c.mPoint);
        EXPECT_NE(env->GetLastDragEvent(), nullptr);
    }
}

TEST(EnvelopeEngine, RemovalShiftsValuesAndAsksEveryone)
{
    auto env = FourPoints();
    RefusingListener first;
    RefusingListener second;
    second.mAllow = true;
    // Registered twice, yet it is asked once below, so a repeated listener is dropped. The null
    // one is ignored.
    env->AddEnvelopeListener(&first);
    env->AddEnvelopeListener(&first);
    env->AddEnvelopeListener(nullptr);
    env->AddEnvelopeListener(&second);
    // Used for both right clicks: the first is refused, so the point is still there for the
    // second.
    auto* p1 = env->GetPoint(1);
    // A right click on a middle point asks the listeners; one refusal cancels.
    env->PointPressed(p1, 1, {100, 32}, EventWith(*env, juce::ModifierKeys::rightButtonModifier));
    env->PointReleased(p1, 1, {100, 32}, EventWith(*env, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(env->GetCount(), 4);
    // Both listeners are asked although the first has already refused.
    EXPECT_EQ(first.mAsked, std::vector<int>{1});
    EXPECT_EQ(second.mAsked, std::vector<int>{1});
    // One call is enough despite the double registration, and the second listener's consent now
    // decides alone.
    env->RemoveEnvelopeListener(&first);
    env->PointPressed(p1, 1, {100, 32}, EventWith(*env, juce::ModifierKeys::rightButtonModifier));
    env->PointReleased(p1, 1, {100, 32}, EventWith(*env, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(env->GetCount(), 3);
    // Point 1 at 0.25 goes together with the tension 0.8 of the segment that started at it; the
    // values behind them move down one place.
    EXPECT_EQ(env->Xs(), (std::vector<float>{0.0f, 0.5f, 0.75f}));
    EXPECT_EQ(env->Tensions(), (std::vector<float>{0.5f, 0.2f}));
    EXPECT_EQ(env->mSent[0], "removed 1");
    EXPECT_EQ(env->mSent[1], "count 3");
    EXPECT_EQ(env->GetPoint(3), nullptr);

    // The first point never; the last only when free and agreed.
    auto* p0 = env->GetPoint(0);
    env->PointPressed(p0, 0, {0, 0}, EventWith(*env, juce::ModifierKeys::rightButtonModifier));
    env->PointReleased(p0, 0, {0, 0}, EventWith(*env, juce::ModifierKeys::rightButtonModifier));
    env->RemovePoint(2, true);
    EXPECT_EQ(env->GetCount(), 3);
    // Until this is set, the editor itself keeps its last point, even though the remaining
    // listener agrees.
    env->mLastRemovable = true;
    env->RemovePoint(2, true);
    EXPECT_EQ(env->GetCount(), 2);
    // At min points nothing goes.
    env->RemovePoint(0, true);
    EXPECT_EQ(env->GetCount(), 2);

    // Insertion moves values and tensions up.
    EXPECT_EQ(env->AddPoint(100, 100, false, 0.3f, 0.9f), 1);
    EXPECT_EQ(second.mAdded, std::vector<int>{1});
    EXPECT_EQ(env->Xs(), (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_EQ(env->Tensions(), (std::vector<float>{0.3f, 0.9f}));
    // The listener is declared after the editor and so is destroyed first; removing it keeps the
    // editor from holding a pointer to a dead object.
    env->RemoveEnvelopeListener(&second);
}

TEST(EnvelopeEngine, DoubleClicksResetAndHandlesBend)
{
    auto env = FourPoints();
    auto* p1 = env->GetPoint(1);
    env->PointDoubleClicked(p1, 1, EventWith(*env, LeftButton()));
    EXPECT_EQ(env->GetYValue(1), 0.0f);
    // The reset level depends on the polarity: 0 at the bottom before, 0.5 in the middle once the
    // editor is bipolar.
    env->SetBipolar(true);
    env->PointDoubleClicked(p1, 1, EventWith(*env, LeftButton()));
    EXPECT_EQ(env->GetYValue(1), 0.5f);

    // 100 px up on the straight, rising segment 0.
    auto env2 = FourPoints();
    auto* segment = env2->GetSegment(0);
    ASSERT_NE(segment, nullptr);
    ASSERT_EQ(segment->GetBend(), 0.0f);
    // Positions are relative to the segment's handle: from y 50 to y -50 is 100 pixels up.
    segment->mouseDown(MouseEventFor(*segment, {{13.0f, 50.0f}, LeftButton()}));
    segment->mouseDrag(MouseEventFor(*segment, {{13.0f, -50.0f}, LeftButton(), 1, {13.0f, 50.0f}, true}));
    // On this rising segment an upward drag gives a negative bend: 100 pixels give e^-2 - 1, about
    // -0.865.
    EXPECT_NEAR(segment->GetBend(), std::expm1(-2.0f), 1e-5f);
    // The reverse of the mapping from tension to bend: (10 - 0.865) / 20 is about 0.457, just
    // under the straight 0.5.
    EXPECT_NEAR(env2->GetTension(0), (10.0f + segment->GetBend()) / 20.0f, 1e-6f);
    EXPECT_EQ(env2->mSent.back(), "tension 0");
    segment->mouseUp(MouseEventFor(*segment, {{13.0f, -50.0f}, LeftButton(), 1, {13.0f, 50.0f}, true}));
    segment->mouseDoubleClick(MouseEventFor(*segment, {{13.0f, 50.0f}, LeftButton(), 2}));
    EXPECT_EQ(segment->GetBend(), 0.0f);
    EXPECT_EQ(env2->GetTension(0), 0.5f);
}

TEST(EnvelopeEngine, RandomnessIsKeptAndSentWithoutMarkers)
{
    auto env = FourPoints();
    env->mModelRandom = {0.1f, 0.2f, 0.3f, 0.4f};
    env->Refresh(false);
    EXPECT_FLOAT_EQ(env->GetRandomX(2), 0.3f);
    EXPECT_EQ(env->GetMarker(0), nullptr);
    // Sends from index 2 to the end. Point 3 has no tension entry because no segment starts at it.
    // The exact match also shows that the refresh before it sent nothing.
    env->SendAllFrom(2);
    EXPECT_EQ(env->mSent,
              (std::vector<std::string>{"point 2", "tension 2", "random 2", "point 3", "random 3"}));
    // Markers appear once they are switched on, and take the random value that was kept while they
    // were absent.
    env->SetShowRandom(true);
    ASSERT_NE(env->GetMarker(2), nullptr);
    EXPECT_FLOAT_EQ(env->GetMarker(2)->GetRandomX(), 0.3f);
    EXPECT_EQ(env->GetMarker(2)->getBounds().getCentre(), env->GetPointCentre(2));
    // Hovering a point edits it; leaving returns to the one before.
    auto* p2 = env->GetPoint(2);
    // No button is held: entering the point is enough to make it the edited one and circle it.
    env->PointEntered(p2, 2, EventWith(*env, {}));
    EXPECT_EQ(env->GetEditedPoint(), 2);
    EXPECT_TRUE(p2->IsCircled());
    env->PointExited(p2, 2, EventWith(*env, {}));
    EXPECT_EQ(env->GetEditedPoint(), 0);
    EXPECT_FALSE(p2->IsCircled());
}

TEST(EnvelopeEngine, PaintsTheEnvelopeFillAndStroke)
{
    auto env = FourPoints();
    // Hidden so that the pixels read below come from the fill and the stroke, not from a point
    // drawn on top of them.
    env->SetPointsVisible(false);
    const juce::Image image = Render(*env);
    // Under the curve: the segment colour at the fill alpha; above it, nothing.
    const juce::Colour under = Pixel(image, 200, 190);
    // An alpha of 0.3 is about 77 of 255, so the limit of 200 in the stroke check below cannot be
    // met by the fill.
    EXPECT_NEAR(under.getFloatAlpha(), 0.3f, 0.05f) << Hex(under);
    EXPECT_EQ(Pixel(image, 200, 5).getAlpha(), 0);
    // The stroke through point 1's centre.
    EXPECT_GT(Pixel(image, 100, 32).getAlpha(), 200);
    // Shown again for the saved picture; the checks above used the image without them.
    env->SetPointsVisible(true);
    EXPECT_TRUE(SaveOnDarkPanel(*env, "envelope_engine.png"));
}

TEST(EnvelopeEngine, ReadsItsAttributesAndNamesTheMissingOnes)
{
    FakeParamModel model;
    WidgetBuilder widgets(model);
    // Created with room for 2 points, so the 6 read back below must come from the XML.
    MemoryEnvelope env(2, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.5f});
    env.InitFromXML(widgets.Shared().Parse(R"(<e segment-color="FF204060" max-points="6" min-points="3"
        max-tension="4" constrained-last-point="0" bipolar="1" set-value-on-mouse-up="1" pt-fill="1"/>)"),
                    widgets.Shared().Get());
    EXPECT_EQ(env.GetSegmentColour(), juce::Colour(0xff204060));
    EXPECT_EQ(env.GetMaxPoints(), 6);
    EXPECT_EQ(env.GetMinPoints(), 3);
    EXPECT_EQ(env.GetMaxTension(), 4.0f);
    EXPECT_TRUE(env.IsBipolar());
    EXPECT_TRUE(env.IsSetValueOnMouseUp());
    EXPECT_TRUE(env.mPointStyle.mFilled);
    // This attribute is absent from the XML and leaves the shadow off, while the filled style was
    // asked for.
    EXPECT_FALSE(env.mPointStyle.mDisplayShadow);
    // Each row leaves out one of the two required attributes and gives the other, so the error has
    // to name the right one.
    for (const auto& [xml, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(<e max-points="4"/>)", "Attribute (segment-color) required not defined"},
             {R"(<e segment-color="FF204060"/>)", "Attribute (max-points) required not defined"}})
    {
        try
        {
            env.InitFromXML(widgets.Shared().Parse(xml), widgets.Shared().Get());
            // Reached when no exception was thrown, which means the incomplete XML was accepted.
            ADD_FAILURE() << xml;
        }
        catch (const Vantrel::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}
