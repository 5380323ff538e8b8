// The multi-segment envelope editor over the fake parameter model: role
// parameters found by name, the point, tension and random tables, the edit
// rules of its attributes, the display states, the phase marker and its
// picture.
#include "widgets/BasicMultiPointEnvelopEditor.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "FakeParamModel.h"
#include "PanelPicture.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;

namespace
{

// Four items put item k at the normalised value k / 3, so the tests write 1/3, 2/3 and 1 for items
// 1, 2 and 3. For the point count item k stands for k + 1 points; for the edited point it is the
// point's index.
const std::vector<std::string> kFourItems{"1", "2", "3", "4"};

// Four points: X/Y ids 0..7, tensions 8..10, then the role parameters.
struct MultiSegmentFixture
{
    FakeParamModel model;
    // Built from the model, so it has to stay declared after it: members are initialised in
    // declaration order.
    WidgetBuilder widgets{model};
    // A parameter's position in this list is its id, and Xml() lists the parameters in the same
    // order.
    std::vector<std::string> names;

    // The roles differ from test to test, while the two tables stay at four points. Without a
    // count role the editor shows all four. The loop reads xs[0..3] and ys[0..3] unchecked, so a
    // caller's own lists need four entries.
    MultiSegmentFixture(std::vector<std::string> roles = {"EnvelopLastActivePointIndex", "Env1 Edited Point",
                                                          "Env1 Edited X", "Env1 Edited Y"},
                        std::vector<float> xs = {0.0f, 0.3f, 0.7f, 1.0f},
                        std::vector<float> ys = {0.0f, 1.0f, 0.5f, 0.25f})
    {
        // X and Y alternate, giving ids 2i and 2i + 1. The editor takes these tables by their
        // place in the list, so they must come before the roles, which it finds by name.
        for (uint32_t i = 0; i < 4; ++i)
        {
            Param("P" + std::to_string(i) + " X", xs[i]);
            Param("P" + std::to_string(i) + " Y", ys[i]);
        }
        // Four points have three segments between them and so three tensions. With the eight
        // coordinates that makes 11 entries before the first role. The value 0.5 leaves a segment
        // straight.
        for (int k = 0; k < 3; ++k)
        {
            Param("T" + std::to_string(k), 0.5f);
        }
        for (const std::string& role : roles)
        {
            // Names with one of these words get the four items; others, such as "Env1 Edited X" or
            // "Snap To Grid", stay continuous. A new role that is written in thirds needs one of
            // the words in its name or a change here.
            const bool discrete = role.find("Point") != std::string::npos ||
                                  role.find("Index") != std::string::npos ||
                                  role.find("Feedback") != std::string::npos;
            // The count parameter starts at item 1: two points.
            Param(role, role.rfind("EnvelopLastActivePointIndex", 0) == 0 ? 1.0f / 3.0f : 0.0f,
                  discrete ? kFourItems : std::vector<std::string>{});
        }
        // Passes a parameter change straight on to the view, which lets the tests check the editor
        // right after a write without running a message loop.
        model.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    // Ids are handed out without gaps from the current length of the list, so the order of the
    // calls decides both the id and the place in the description.
    uint32_t Param(const std::string& name, float value, std::vector<std::string> items = {})
    {
        const auto id = static_cast<uint32_t>(names.size());
        model.Add(id, name, std::move(items), value);
        names.push_back(name);
        return id;
    }

    // The attributes are pasted into the opening tag as they are, so they must be complete
    // name="value" pairs, parted by spaces.
    std::string Xml(const std::string& attributes) const
    {
        std::string xml =
            R"(<multisegment title="M" segment-color="FF40C0A0" max-points="4" )" + attributes + ">";
        for (const std::string& name : names)
        {
            xml += R"(<multiple_params param=")" + name + R"(" title=")" + name + R"("/>)";
        }
        return xml + "</multisegment>";
    }

    // Each call builds a further editor over the same model, so a test can have several views of
    // one parameter set. Passing show = false keeps the editor off the desktop.
    std::unique_ptr<BasicMultiPointEnvelopEditor> Make(const std::string& attributes = "", bool show = true)
    {
        auto editor = widgets.Create<BasicMultiPointEnvelopEditor>(Xml(attributes), "M",
                                                                   &BasicMultiPointEnvelopEditor::Create);
        // The pixel figures in the tests rest on this size: a value x lies at x * 400, so pixel
        // 195 reads as 195 / 400.
        editor->setSize(400, 200);
        editor->UpdateAfterChildrenLoading();
        if (show)
        {
            editor->addToDesktop(0);
            editor->setVisible(true);
        }
        return editor;
    }

    // The result of Find() is dereferenced unchecked, so the name must belong to a parameter added
    // by the constructor.
    float Value(const std::string& name) { return model.Find(model.IdOf(name))->mValue; }
    // Goes through the model, so a living editor hears of the change and may answer it. Assigning
    // mValue directly is for values set before an editor exists.
    void Write(const std::string& name, float value) { model.Write(model.IdOf(name), value); }
};

// The list is as long as the current point count, so comparing it with an expected list checks the
// count as well as the values.
std::vector<float> Ys(const BasicMultiPointEnvelopEditor& editor)
{
    std::vector<float> ys;
    for (int i = 0; i < editor.GetCount(); ++i)
    {
        ys.push_back(editor.GetYValue(i));
    }
    return ys;
}

} // namespace

TEST(MultiSegmentEditor, FindsItsRolesByNameAndRefusesBadDescriptions)
{
    // The first name is the count role with a digit added, and it too starts at 1/3. Were it taken
    // for the count, the editor would show two points instead of four.
    MultiSegmentFixture f(
        {"EnvelopLastActivePointIndex2", "Env1 Edited X", "MyRandX3", "RandY2", "RandX", "RandY9"});
    // Set before the editor is made, so these are values it has to pick up while loading. A match
    // on "RandX3" inside the longer name would show up as 0.6 at point 2.
    f.model.Find(f.model.IdOf("MyRandX3"))->mValue = 0.6f;
    f.model.Find(f.model.IdOf("RandY2"))->mValue = 0.4f;
    // Cleared just before the editor is made, so the single message counted below comes from its
    // construction.
    Log().Clear();
    auto editor = f.Make();
    // Not the count parameter: all four points, and nothing writes the count.
    EXPECT_EQ(editor->GetCount(), 4);
    EXPECT_EQ(editor->GetRandomX(2), 0.0f);       // a random name must begin with the prefix
    EXPECT_FLOAT_EQ(editor->GetRandomY(1), 0.4f); // RandY2 is point 1's
    EXPECT_EQ(Log().Count("'RandX' has no point number"), 1);
    // "Edited X" anywhere in the name: the edited point follows it.
    editor->SetEditedPoint(1, false);
    // 0.5 lies between the neighbours at 0.3 and 0.7, so it arrives unclamped.
    f.Write("Env1 Edited X", 0.5f);
    EXPECT_FLOAT_EQ(editor->GetXValue(1), 0.5f);
    EXPECT_FLOAT_EQ(f.Value("P1 X"), 0.5f);
    // An addition or a removal writes no count in its place.
    editor->AddPoint(10, 10, true, 0.5f, 0.5f);
    editor->RemovePoint(1, true);
    // The editor already held its maximum of four, so three points after one removal show that the
    // addition did not add a fifth.
    EXPECT_EQ(editor->GetCount(), 3);
    EXPECT_TRUE(f.model.WritesOf(f.model.IdOf("EnvelopLastActivePointIndex2")).empty());

    struct SCase
    {
        std::string mAttributes;
        std::vector<std::string> mRoles;
        std::string mMessage;
    };
    // The last case depends on a role rather than an attribute: a "Snap To Grid" parameter in the
    // list makes grid-size mandatory.
    const SCase cases[] = {
        {R"(min-points="1")", {}, "M: min-points must be at least 2"},
        {R"(has-tension="1")", {}, ""},
        {"", {"Snap To Grid"}, "Attribute (grid-size) required not defined"},
    };
    for (const SCase& c : cases)
    {
        MultiSegmentFixture g(c.mRoles);
        try
        {
            g.Make(c.mAttributes);
            EXPECT_TRUE(c.mMessage.empty()) << c.mAttributes;
        }
        catch (const Vantrel::CException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.mMessage), std::string::npos) << e.what();
        }
    }
    // Too few points for an envelope, and a list shorter than the tables.
    MultiSegmentFixture g(std::vector<std::string>{});
    EXPECT_THROW(
        g.widgets.Create<BasicMultiPointEnvelopEditor>(
            R"(<multisegment title="M" segment-color="FF40C0A0" max-points="1"><multiple_params param="P0 X"/></multisegment>)",
            "M", &BasicMultiPointEnvelopEditor::Create),
        std::logic_error);
    try
    {
        // The opening tag is written anew with five points, while the parameter elements are cut
        // from the four-point description. Five points need 5 * 2 + 4 = 14 entries and the list
        // has 11.
        g.widgets.Create<BasicMultiPointEnvelopEditor>(
            R"(<multisegment title="M" segment-color="FF40C0A0" max-points="5">)" +
                g.Xml("").substr(g.Xml("").find("<multiple_params")),
            "M", &BasicMultiPointEnvelopEditor::Create);
        // Without this line a construction that succeeds would leave the try block and pass
        // unnoticed.
        ADD_FAILURE() << "a list of 11 entries for 5 points";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("M: parameter list shorter than the point and tension tables"),
                  std::string::npos)
            << e.what();
    }
}

TEST(MultiSegmentEditor, EditedPointFollowsItsParametersWithinItsNeighbours)
{
    // The default roles work in both directions: the test writes them as a host would, and the
    // editor writes back whatever it made of the value.
    MultiSegmentFixture f;
    auto editor = f.Make();
    ASSERT_EQ(editor->GetCount(), 2);             // the count parameter holds item 1
    f.Write("EnvelopLastActivePointIndex", 1.0f); // item 3: four points
    ASSERT_EQ(editor->GetCount(), 4);
    // 1/3 is item 1, which is the point index itself, with no offset as in the count.
    f.Write("Env1 Edited Point", 1.0f / 3.0f);
    EXPECT_EQ(editor->GetEditedPoint(), 1);
    // 0.9 past the next point (0.7) stops there and is written back.
    f.Write("Env1 Edited X", 0.9f);
    EXPECT_FLOAT_EQ(editor->GetXValue(1), 0.7f);
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited X"), 0.7f);
    EXPECT_FLOAT_EQ(f.Value("P1 X"), 0.7f);
    f.Write("Env1 Edited Y", 0.2f);
    EXPECT_FLOAT_EQ(f.Value("P1 Y"), 0.2f);
    // Point 0 always sits at 0.
    f.Write("Env1 Edited Point", 0.0f);
    f.Write("Env1 Edited X", 0.4f);
    EXPECT_EQ(editor->GetXValue(0), 0.0f);
    EXPECT_EQ(f.Value("Env1 Edited X"), 0.0f);
    // "ResetEditedPoint" selects point 1 and writes it.
    SlotOf<void()>(*editor, "ResetEditedPoint")();
    EXPECT_EQ(editor->GetEditedPoint(), 1);
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited Point"), 1.0f / 3.0f);
    // Hovering a handle edits its point; leaving gives the remembered one back.
    DraggablePoint* point = editor->GetPoint(2);
    editor->PointEntered(point, 2, MouseEventFor(*point));
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited Point"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited X"), 0.7f);
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited Y"), 0.5f);
    editor->PointExited(point, 2, MouseEventFor(*point));
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited Point"), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited Y"), 0.2f);
    // The count written back by an addition: (n - 1) / (N - 1).
    f.Write("EnvelopLastActivePointIndex", 2.0f / 3.0f);
    ASSERT_EQ(editor->GetCount(), 3);
    // An index past the points is answered with the editor's own.
    const int edited = editor->GetEditedPoint();
    // 1.0 is item 3, but with three points the indices end at 2.
    f.Write("Env1 Edited Point", 1.0f);
    EXPECT_EQ(editor->GetEditedPoint(), edited);
    EXPECT_FLOAT_EQ(f.Value("Env1 Edited Point"), static_cast<float>(edited) / 3.0f);
    editor->AddPoint(100, 100, true, 0.5f, 0.5f);
    // Four points now, so (4 - 1) / (4 - 1) = 1.
    EXPECT_FLOAT_EQ(f.Value("EnvelopLastActivePointIndex"), 1.0f);
}

TEST(MultiSegmentEditor, EndPointRulesOfItsAttributes)
{
    struct SCase
    {
        std::string mName;
        std::string mAttributes;
        int mPoint;
        // The Y values expected at all four points, so a rule that moves the wrong point is
        // noticed too.
        std::vector<float> mYs;
    };
    // Point 3 dragged to the top (y 1 at pixel 32), or point 0.
    const SCase cases[] = {
        {"free", "", 3, {0.0f, 1.0f, 0.5f, 1.0f}},
        {"zero first and last: the last point stays", R"(zero-first-last="1")", 3, {0.0f, 1.0f, 0.5f, 0.25f}},
        {"zero first and last: the first point stays",
         R"(zero-first-last="1")",
         0,
         {0.0f, 1.0f, 0.5f, 0.25f}},
        {"zero last y", R"(zero-last-y="1")", 3, {0.0f, 1.0f, 0.5f, 0.0f}},
        {"linked: the first point drags the last", R"(link-first-last="1")", 0, {1.0f, 1.0f, 0.5f, 1.0f}},
    };
    for (const SCase& c : cases)
    {
        MultiSegmentFixture f(std::vector<std::string>{});
        // The last point is constrained by default, which would hide the rule under test. The
        // leading space parts this attribute from the case's own.
        auto editor = f.Make(c.mAttributes + R"( constrained-last-point="0")");
        DraggablePoint* point = editor->GetPoint(c.mPoint);
        // The drag keeps to the point's own border, x 0 or 400, so the cases differ in their Y
        // rules alone.
        editor->PointDragged(point, c.mPoint, {c.mPoint == 0 ? 0 : 400, 32},
                             MouseEventFor(*point, {{0.0f, 0.0f}, LeftButton()}));
        EXPECT_EQ(Ys(*editor), c.mYs) << c.mName;
        // The parameter has to agree with the view, also when point 3 moved through the link and
        // was not dragged itself.
        EXPECT_FLOAT_EQ(f.Value("P3 Y"), c.mYs[3]) << c.mName;
    }
    // A Y parameter of the last point is pulled back to 0 with zero last Y.
    MultiSegmentFixture z(std::vector<std::string>{});
    auto zero = z.Make(R"(zero-last-y="1")");
    z.Write("P3 Y", 0.8f);
    EXPECT_EQ(zero->GetYValue(3), 0.0f);
    EXPECT_EQ(z.Value("P3 Y"), 0.0f);
    // Linking through the parameter copies point 0's Y; inverted, 0 links.
    for (const bool invert : {false, true})
    {
        // Point 0 starts at 0.6, which differs from both the last point's 0.25 and the reset value
        // 0, so a copy through the link can be told from either.
        MultiSegmentFixture f({"LinkFirstAndLast"}, {0.0f, 0.3f, 0.7f, 1.0f}, {0.6f, 1.0f, 0.5f, 0.25f});
        auto editor = f.Make(invert ? R"(invert-link-param="1")" : "");
        // Selects the unlinked state in both rounds, 0 as it stands and 1 when inverted, so the
        // next write is a real change to linked.
        f.Write("LinkFirstAndLast", invert ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(editor->GetYValue(3), 0.25f) << invert;
        f.Write("LinkFirstAndLast", invert ? 0.0f : 1.0f);
        EXPECT_TRUE(editor->IsLinkingFirstAndLast()) << invert;
        EXPECT_FLOAT_EQ(editor->GetYValue(3), 0.6f) << invert;
        EXPECT_FLOAT_EQ(f.Value("P3 Y"), 0.6f) << invert;
        // A double click on a linked end resets both ends.
        editor->PointDoubleClicked(editor->GetPoint(0), 0, MouseEventFor(*editor->GetPoint(0)));
        // The inner points keep 1 and 0.5; the reset reaches the two ends and nothing between
        // them.
        EXPECT_EQ(Ys(*editor), (std::vector<float>{0.0f, 1.0f, 0.5f, 0.0f})) << invert;
    }
    // Only a fully free last point can be removed.
    MultiSegmentFixture r(std::vector<std::string>{});
    EXPECT_TRUE(r.Make(R"(constrained-last-point="0")")->CanRemoveLastPoint(3, true));
    EXPECT_FALSE(r.Make(R"(constrained-last-point="0" zero-last-y="1")")->CanRemoveLastPoint(3, true));
    EXPECT_FALSE(r.Make("")->CanRemoveLastPoint(3, true));
}

TEST(MultiSegmentEditor, GridSnapsAndFollowsItsSlot)
{
    MultiSegmentFixture f({"Snap To Grid"});
    auto editor = f.Make(R"(grid-size="4")");
    EXPECT_EQ(editor->GetGridSize(), 4);
    EXPECT_FLOAT_EQ(editor->XPixelToValue(195, 0), 195.0f / 400.0f); // snap off
    f.Write("Snap To Grid", 1.0f);
    EXPECT_TRUE(editor->IsSnapping());
    // Grid size 4 puts a line at every 100 pixels. Pixel 195 is 5 away from the line at 200 and is
    // pulled to 200 / 400.
    EXPECT_FLOAT_EQ(editor->XPixelToValue(195, 0), 0.5f);
    // The same snap expressed in pixels. 200 also lies between the neighbours of point 2, at about
    // 120 and 400, so their limits do not interfere.
    EXPECT_EQ(editor->ConstrainX(2, 195, false), 200);
    // 30 pixels from the nearest line is too far to be caught: the value stays 170 / 400 although
    // snapping is on.
    EXPECT_FLOAT_EQ(editor->XPixelToValue(170, 0), 0.425f);
    const auto setGrid = SlotOf<void(double, double)>(*editor, "SetGridSize");
    // The size halves with each half step, 128, 64, 32, where a linear scale would give 80 in the
    // middle. Inputs outside 0 to 1 act like the nearer end.
    for (const auto& [g, size] :
         std::vector<std::pair<double, int>>{{0.0, 128}, {0.5, 64}, {1.0, 32}, {2.0, 32}, {-1.0, 128}})
    {
        setGrid(g, 0.0);
        EXPECT_EQ(editor->GetGridSize(), size) << g;
    }
}

TEST(MultiSegmentEditor, StatusSlotChoosesTheDisplayState)
{
    MultiSegmentFixture f(std::vector<std::string>{});
    auto second = f.Make(R"(index="2" hl-color="FFFF8000" display-color="FF0080FF")");
    auto first = f.Make(R"(index="1")");
    // The first argument names the active editor by its index, the second is the state for the
    // others. Status(1, 1) therefore puts editor 1 into the edit state 3 and editor 2 into state
    // 1.
    const auto status = SlotOf<void(int, int)>(*second, "Status");
    SlotOf<void(int, int)>(*first, "Status")(1, 1);
    EXPECT_EQ(first->GetStatus(), 3);
    status(1, 1);
    EXPECT_EQ(second->GetStatus(), 1);
    struct SCase
    {
        int mStatus;
        juce::Colour mColour;
        float mFill;
        bool mPoints;
        bool mGlow;
        bool mAlpha;
    };
    // The colour changes its source with the state: the highlight colour in 0, faded to alpha 0.2,
    // and in 2, the display colour in 1, the segment colour in 3.
    const SCase cases[] = {
        {0, juce::Colour(0xFFFF8000).withAlpha(0.2f), 0.2f, false, false, false},
        {1, juce::Colour(0xFF0080FF), 0.2f, false, false, true},
        {2, juce::Colour(0xFFFF8000), 0.2f, false, false, true},
        {3, juce::Colour(0xFF40C0A0), 0.1f, true, true, true},
    };
    for (const SCase& c : cases)
    {
        // Index 1 is not this editor's own, so the second argument becomes its state, including 3.
        status(1, c.mStatus);
        EXPECT_EQ(second->GetSegmentColour(), c.mColour) << c.mStatus;
        EXPECT_FLOAT_EQ(second->GetFillAlpha(), c.mFill) << c.mStatus;
        EXPECT_EQ(second->ArePointsVisible(), c.mPoints) << c.mStatus;
        EXPECT_EQ(second->IsDrawingGlow(), c.mGlow) << c.mStatus;
        EXPECT_EQ(second->IsDrawingAlpha(), c.mAlpha) << c.mStatus;
        bool children = false;
        bool self = false;
        second->getInterceptsMouseClicks(self, children);
        // The editor takes clicks for itself in the edit state and lets them through in the
        // others.
        EXPECT_EQ(self, c.mStatus == 3) << c.mStatus;
    }
    // The last point's right edge as a share of the width, in states 2 and 3.
    std::vector<double> sent;
    // The loop above has to end with state 3, because the first request below is expected to be
    // answered.
    SignalOf<void(double)>(*second, "SendLastPtPosition")->connect([&](double v) { sent.push_back(v); });
    SlotOf<void()>(*second, "LastPtPositionAsked")();
    status(1, 1);
    SlotOf<void()>(*second, "LastPtPositionAsked")();
    // One value for two requests: the one made in state 1 got no answer. This must be an ASSERT,
    // as the next line reads sent[0].
    ASSERT_EQ(sent.size(), 1u);
    // The last handle is centred on the right border at 400 and reaches 32 pixels beyond it, so
    // the share is 1.08 and may exceed 1.
    EXPECT_DOUBLE_EQ(sent[0], (400.0 + 32.0) / 400.0);
}

TEST(MultiSegmentEditor, PhaseMarkerRunsAlongTheCurve)
{
    MultiSegmentFixture f({"Feedback Current Phase", "Current Phase Position"});
    auto editor = f.Make();
    // Both roles start at 0. The segment numbers count from 1, which leaves 0 free to mean none.
    EXPECT_TRUE(editor->GetPhaseMarkerBounds().isEmpty()); // segment 0: no marker
    f.Write("Current Phase Position", 0.5f);
    // 2/3 is item 2, the second segment. The position then runs from 0 at its left point to 1 at
    // its right one, so 0.5 is halfway.
    f.Write("Feedback Current Phase", 2.0f / 3.0f); // between points 1 and 2
    const juce::Rectangle<float> marker = editor->GetPhaseMarkerBounds();
    ASSERT_FALSE(marker.isEmpty());
    const juce::Point<int> a = editor->GetPointCentre(1);
    const juce::Point<int> b = editor->GetPointCentre(2);
    EXPECT_FLOAT_EQ(marker.getCentreX(), (a.x + b.x) / 2.0f);
    EXPECT_FLOAT_EQ(marker.getCentreY(), (a.y + b.y) / 2.0f); // a straight segment
    EXPECT_FLOAT_EQ(marker.getWidth(), 0.4f * 64.0f);
    f.Write("Feedback Current Phase", 1.0f);                // item 3: the segment index equals n
    EXPECT_FALSE(editor->GetPhaseMarkerBounds().isEmpty()); // four points, segment 3 exists
    editor->RemovePoint(2, true);
    // Three points have two segments, so number 3 no longer exists. The marker goes with the
    // removal itself, without another write to the phase parameters.
    EXPECT_TRUE(editor->GetPhaseMarkerBounds().isEmpty());
}

TEST(MultiSegmentEditor, PaintsGridCurveAndMarker)
{
    MultiSegmentFixture f({"Snap To Grid", "Feedback Current Phase", "Current Phase Position"});
    auto editor = f.Make(R"(grid-size="8" bipolar="1")", false);
    f.Write("Snap To Grid", 1.0f);
    f.Write("Current Phase Position", 0.5f);
    // 1/3 is item 1, the segment between points 0 and 1.
    f.Write("Feedback Current Phase", 1.0f / 3.0f);
    // Hidden for the probes, so that what they find is not a handle; point 1 itself sits at x 120.
    // The points come back below for the saved picture.
    editor->SetPointsVisible(false);
    const juce::Image image = Render(*editor);
    // The bipolar envelope fills towards the centre line from the high point 1.
    EXPECT_GT(Pixel(image, 120, 70).getAlpha(), 0) << Hex(Pixel(image, 120, 70));
    // The centre line is at y 100. Point 1 is above it, so y 70 is inside the fill and y 150 has
    // to stay fully transparent.
    EXPECT_EQ(Pixel(image, 120, 150).getAlpha(), 0) << Hex(Pixel(image, 120, 150));
    // The marker in the middle of segment 0, opaque in the edit state.
    const juce::Point<float> centre = editor->GetPhaseMarkerBounds().getCentre();
    EXPECT_GT(Pixel(image, static_cast<int>(centre.x), static_cast<int>(centre.y)).getAlpha(), 240);
    editor->SetPointsVisible(true);
    EXPECT_TRUE(SaveOnDarkPanel(*editor, "multisegment_editor.png"));
}
