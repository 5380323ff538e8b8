// The mouse-bounds scroll over a real time ruler and a test envelope editor,
// its timer fired by hand, and the multi-envelope auto-zoom.
#include "actions/MouseBoundsScroll.h"
#include "actions/MultiEnvAutoZoom.h"

#include "jucevantrellib/widgets/DraggablePoint.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "widgets/TimeRuler.h"

#include "jucevantrellib/DeclarativeUI/SignalConnector.h"

#include <gtest/gtest.h>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// An envelope editor with one draggable point and an auto-zoom extent; it
// records the centres its point reports while dragged.
class TestEnvelope : public SmartComponent, public IMouseBoundsScrollComp, public DraggablePoint::Owner
{
public:
    explicit TestEnvelope(const std::string& name, float extent = 0.0f)
        : SmartComponent(name), mExtent(extent)
    {
        setSize(600, 100);
        mPoint = std::make_unique<DraggablePoint>("Point", this, 0, juce::Point<int>(50, 5), 11);
        addChildComponent(*mPoint);
    }
    DraggablePoint* GetDraggablePoint(int index) override { return index == 0 ? mPoint.get() : nullptr; }
    float GetAutoZoomExtent() override { return mExtent; }
    void PointDragged(DraggablePoint*, int, juce::Point<int> centre, const juce::MouseEvent&) override
    {
        mDragged.push_back(centre.x);
    }

    std::unique_ptr<DraggablePoint> mPoint;
    std::vector<int> mDragged;
    float mExtent;
};

class SilentEnvelope : public SmartComponent, public DraggablePoint::Owner
{
public:
    using SmartComponent::SmartComponent;
    void PointDragged(DraggablePoint*, int, juce::Point<int>, const juce::MouseEvent&) override {}
};

} // namespace

TEST(MouseBoundsScrollInterface, StoresTheLastDragAndShiftsItsPoint)
{
    TestEnvelope editor("Env");
    editor.setSize(200, 100);
    int half = -1;
    EXPECT_FALSE(editor.GetDraggedPointHalfSize(half));
    editor.ShiftDraggedPoint(5); // before any drag: nothing
    EXPECT_TRUE(editor.mDragged.empty());
    editor.StoreMouseEvent(40, 0, MouseEventAt(editor, 40, 5));
    editor.StoreMouseEvent(60, 0, MouseEventAt(editor, 60, 5));
    EXPECT_EQ(editor.GetDragX(), 60);
    EXPECT_EQ(editor.GetLastDragEvent()->position.x, 60.0f);
    ASSERT_TRUE(editor.GetDraggedPointHalfSize(half));
    EXPECT_EQ(half, 5);
    // The point's drag starts at its centre (50); the shift moves that start.
    editor.mPoint->SetDragStart({50, 5});
    editor.ShiftDraggedPoint(5);
    EXPECT_EQ(editor.mPoint->GetDragStart().x, 45);
    EXPECT_EQ(editor.mDragged, std::vector<int>{45});
}

TEST(MouseBoundsScrollAction, ScrollsTheRulerWhileAPointIsDraggedAtTheEdge)
{
    FakeParamModel model;
    ActionsSnippet snippet(model);
    auto& view = snippet.Add<SmartComponent>("View");
    view.setBounds(0, 0, 200, 60);
    auto ruler = std::make_unique<TimeRuler>("Ruler", 10.0f, 20, 1.0f);
    TimeRuler& timeRuler = *ruler;
    view.addAndMakeVisible(timeRuler);
    timeRuler.setBounds(0, 0, 600, 20);
    snippet.Own(std::move(ruler));
    view.addAndMakeVisible(timeRuler);
    auto& editor = snippet.Add<TestEnvelope>("Env");
    editor.setSize(600, 100);
    ASSERT_TRUE(snippet.Build(
        R"(<actions><mouseboundsscroll title="S" dragged-comp="Env" time-ruler="Ruler"/></actions>)"))
        << snippet.Error();
    auto& scroll = *snippet.Action<MouseBoundsScroll>("S");

    // Well inside: no step, but the timer runs.
    editor.StoreMouseEvent(50, 0, MouseEventAt(editor, 50, 5));
    scroll.onSmartComponentMouseDrag(&editor, MouseEventAt(editor, 50, 5));
    EXPECT_EQ(scroll.GetScrollAmount(), 0);
    EXPECT_TRUE(scroll.isTimerRunning());
    EXPECT_EQ(timeRuler.getX(), 0);
    scroll.onSmartComponentMouseUp(&editor, MouseEventAt(editor, 50, 5));
    EXPECT_FALSE(scroll.isTimerRunning());

    // At the right edge: each step scrolls the ruler and moves the point with it.
    editor.StoreMouseEvent(198, 0, MouseEventAt(editor, 198, 5));
    const int expected = timeRuler.ClampScrollDelta(198, 5);
    scroll.onSmartComponentMouseDrag(&editor, MouseEventAt(editor, 198, 5));
    EXPECT_TRUE(scroll.isTimerRunning());
    if (expected != 0)
    {
        EXPECT_EQ(timeRuler.getX(), expected);
        const int amount = scroll.GetScrollAmount();
        const int before = editor.mPoint->GetDragStart().x;
        scroll.timerCallback();
        EXPECT_EQ(editor.mPoint->GetDragStart().x, before - amount);
    }
    scroll.onSmartComponentMouseUp(&editor, MouseEventAt(editor, 198, 5));
    EXPECT_FALSE(scroll.isTimerRunning());
    // A deleted editor is forgotten; the timer fires harmlessly.
    snippet.Delete("Env");
    scroll.timerCallback();

    struct SCase
    {
        std::string mElement;
        std::string mMessage;
    };
    snippet.Add<SmartComponent>("Plain");
    snippet.Add<TestEnvelope>("Env2");
    const SCase cases[] = {
        {R"(<mouseboundsscroll title="T" time-ruler="Ruler"/>)",
         "Attribute (dragged-comp) required not defined"},
        {R"(<mouseboundsscroll title="T" dragged-comp="Ghost" time-ruler="Ruler"/>)",
         "Dragged Comp Ghost not found for MouseBoundsScroll T"},
        {R"(<mouseboundsscroll title="T" dragged-comp="Plain" time-ruler="Ruler"/>)",
         "Dragged Comp Plain is not a IMouseDragAutoComp "},
        {R"(<mouseboundsscroll title="T" dragged-comp="Env2" time-ruler="Ghost"/>)",
         "TimeRuler Ghost not found for MouseBoundsScroll T"},
        {R"(<mouseboundsscroll title="T" dragged-comp="Env2" time-ruler="Plain"/>)",
         "TimerRuler Plain is not a TimeRuler "},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FALSE(snippet.Build("<actions>" + c.mElement + "</actions>")) << c.mElement;
        EXPECT_EQ(snippet.ErrorMessage(), c.mMessage) << c.mElement;
    }
}

TEST(MultiEnvAutoZoomAction, SendsTheLargestAutoZoomExtent)
{
    FakeParamModel model;
    ActionsSnippet snippet(model);
    auto& probe = snippet.Add<ProbeComponent>("Probe");
    snippet.Add<TestEnvelope>("A", 0.4f);
    snippet.Add<TestEnvelope>("B", 0.9f);
    snippet.Add<TestEnvelope>("C", 0.2f);
    snippet.Add<SilentEnvelope>("Quiet");
    snippet.Add<SmartComponent>("Plain");
    ASSERT_TRUE(
        snippet.Build(R"(<actions><multienvautozoom title="Z"><comp name="A"/><comp name="B"/><comp name="C"/>
        </multienvautozoom><multienvautozoom title="Zero"><comp name="Quiet"/></multienvautozoom></actions>)"))
        << snippet.Error();
    for (const char* action : {"Z", "Zero"})
    {
        auto& zoom = *snippet.Action<MultiEnvAutoZoom>(action);
        ASSERT_TRUE(SignalConnector(&zoom, &probe).Connect("SendLastPtPosition", "Record_e_void_double"));
        SFunctionInfo slot;
        ASSERT_TRUE(zoom.GetSlot("LastPtPositionAsked", slot));
        boost::any_cast<std::function<void()>>(slot.mFunction)();
    }
    EXPECT_EQ(probe.Calls(),
              (std::vector<std::string>{"Record_e_void_double(0.9)", "Record_e_void_double(0)"}));
    for (const auto& [element, message] : std::vector<std::pair<std::string, std::string>>{
             {R"(<multienvautozoom title="E"><other name="A"/></multienvautozoom>)",
              "[MultiEnvAutoZoom] Unknown node other, or missing name attribute"},
             {R"(<multienvautozoom title="E"><comp/></multienvautozoom>)",
              "[MultiEnvAutoZoom] Unknown node comp, or missing name attribute"},
             {R"(<multienvautozoom title="E"><comp name="Ghost"/></multienvautozoom>)",
              "The component Ghost has not been found."},
             {R"(<multienvautozoom title="E"><comp name="Plain"/></multienvautozoom>)",
              "[MultiEnvAutoZoom] Node comp is not a DraggablePoint::Owner"}})
    {
        EXPECT_FALSE(snippet.Build("<actions>" + element + "</actions>")) << element;
        EXPECT_EQ(snippet.ErrorMessage(), message) << element;
    }
}
