/*
 * Builds zoomable views from XML descriptions and checks their layout, scrolling, auto-scrolling
 * and zooming against exact pixel positions. The fixture keeps the widget tree, the parameter
 * model and a log of the IsScrolling signal; a test builds a view, drives it through slots, timer
 * ticks or synthetic mouse events, then reads back the viewport position and the content bounds.
 * Timers are mostly stepped by hand instead of waited for, so the order of calls decides the
 * result: a drag needs its mouseDown first and its mouseUp before the next one. Building again
 * replaces the previous tree, so a pointer from an earlier build must not be used afterwards.
 */
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"

#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

// A 400 x 300 zoomable view over a 400 x 1000 content with the two zoom
// buttons; attributes go on the zoomable element.
std::string ZoomXml(const std::string& attributes, const std::string& content = "w=\"400\" h=\"1000\"")
{
    // The attributes are spliced in before the closing bracket of the zoomable element, and the
    // content string supplies the w and h of the attached child. The titles matter: attached_comp
    // refers to "Content", and the tests look up the two buttons by name.
    return R"(<zoomablecomponent title="Zoom" x="0" y="0" w="400" h="300" attached_comp="Content" )" +
           attributes + R"(><smartcomponent title="Content" x="0" y="0" check-bounds="0" )" + content +
           R"( bg-color="FF202428">
                 <smartcomponent title="Grip" x="0" y="0" w="100" h="40"/>
             </smartcomponent>
             <button title="h_zoom_in" x="340" y="4" w="24" h="24" text="+"/>
             <button title="h_zoom_out" x="370" y="4" w="24" h="24" text="-"/>
           </zoomablecomponent>)";
}

// Googletest makes a new fixture object for each test, so neither the signal log nor the model
// values carry over from one test to the next.
class Zoomable : public ::testing::Test
{
protected:
    Zoomable() { Ui::UseUiResources(); }

    // Returns a pointer into the tree held by mWidgets, or null when the description fails. The
    // checks here are EXPECT because a fatal ASSERT can only be used in a function returning void;
    // callers therefore assert on the pointer before using it.
    ZoomableComponent* Build(const std::string& attributes,
                             const std::string& content = "w=\"400\" h=\"1000\"")
    {
        mWidgets = std::make_unique<Ui::WidgetBuilder>(mModel);
        auto* zoom = mWidgets->BuildAs<ZoomableComponent>(ZoomXml(attributes, content), "Zoom");
        EXPECT_NE(zoom, nullptr) << mWidgets->LastError();
        if (zoom != nullptr)
        {
            // The log is emptied before the slot is connected, so it holds only values sent by the
            // view just built.
            mIsScrolling.clear();
            Ui::SignalOf<void(int)>(*zoom, "IsScrolling")
                ->connect([this](int v) { mIsScrolling.push_back(v); });
        }
        return zoom;
    }

    // For descriptions that must be refused: a build that succeeds is itself a test failure. The
    // message is returned by value, so it stays valid after the builder is replaced.
    std::string BuildError(const std::string& xml)
    {
        mWidgets = std::make_unique<Ui::WidgetBuilder>(mModel);
        EXPECT_EQ(mWidgets->Build(xml, "Zoom"), nullptr);
        return mWidgets->LastError();
    }

    // Members are destroyed in reverse order, so the widgets in mWidgets go first, while the model
    // and the vector written by the signal's lambda still exist. Keep mWidgets last.
    Ui::FakeParamModel mModel;
    std::vector<int> mIsScrolling;
    std::unique_ptr<Ui::WidgetBuilder> mWidgets;
};

TEST_F(Zoomable, BuildsTheViewportOverTheAttachedComponent)
{
    ZoomableComponent* zoom = Build("");
    ASSERT_NE(zoom, nullptr);
    juce::Component* content = zoom->GetAttachedComponent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(zoom->GetAttachedComponentName(), "Content");
    EXPECT_EQ(zoom->GetViewport().getViewedComponent(), content);
    EXPECT_EQ(zoom->GetViewport().getName(), "Viewport");
    EXPECT_EQ(zoom->GetViewport().getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_TRUE(zoom->GetViewport().isVisible());
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 400, 1000));
    // Still found by name while the viewport shows it.
    EXPECT_EQ(zoom->GetChildByName("Content"), content);
    // The buttons stay above the viewport.
    auto* in = zoom->GetChildByName("h_zoom_in");
    // JUCE draws children with a higher index in front. A viewport inserted above the buttons
    // would cover them and take their clicks.
    EXPECT_GT(zoom->getIndexOfChildComponent(in), zoom->getIndexOfChildComponent(&zoom->GetViewport()));
}

// Checks which bars are shown and how thick they are. The width attribute is evaluated as an
// expression, so "6 + 2" gives 8, and a fraction is truncated, so 12.7 gives 12.
TEST_F(Zoomable, ScrollBarAttributes)
{
    struct SCase
    {
        const char* mAttributes;
        bool mVertical;
        bool mHorizontal;
        // Zero means that the row sets no width; the expected value is then the look and feel's
        // default.
        int mThickness;
    };
    const SCase cases[] = {
        {"", true, true, 0},
        {R"(show-scrollbar="vertical" scrollbar-width="6 + 2")", true, false, 8},
        {R"(show-scrollbar="horizontal")", false, true, 0},
        {R"(show-scrollbar="1")", true, true, 0},
        {R"(show-scrollbar="0" scrollbar-width="12.7")", false, false, 12},
    };
    for (const SCase& c : cases)
    {
        ZoomableComponent* zoom = Build(c.mAttributes);
        ASSERT_NE(zoom, nullptr) << c.mAttributes;
        EXPECT_EQ(zoom->GetViewport().isVerticalScrollBarShown(), c.mVertical) << c.mAttributes;
        EXPECT_EQ(zoom->GetViewport().isHorizontalScrollBarShown(), c.mHorizontal) << c.mAttributes;
        const int expected =
            c.mThickness > 0 ? c.mThickness : zoom->getLookAndFeel().getDefaultScrollbarWidth();
        EXPECT_EQ(zoom->GetScrollBarThickness(), expected) << c.mAttributes;
    }
}

// The expected message is searched for as a substring, so text around it may change without
// breaking a row. The content here has no child called Grip, which is what makes
// controller_comp="Grip" undefined.
TEST_F(Zoomable, DescriptionErrors)
{
    const std::string content = R"(<smartcomponent title="Content" x="0" y="0" w="400" h="300"/>)";
    struct SCase
    {
        std::string mXml;
        const char* mMessage;
    };
    const SCase cases[] = {
        {R"(<zoomablecomponent title="Zoom" x="0" y="0" w="400" h="300">)" + content + "</zoomablecomponent>",
         "Attribute (attached_comp) required not defined"},
        {R"(<zoomablecomponent title="Zoom" x="0" y="0" w="400" h="300" attached_comp="Other">)" + content +
             "</zoomablecomponent>",
         "ZoomableComponent Zoom : undefined attached_comp Other"},
        {R"(<zoomablecomponent title="Zoom" x="0" y="0" w="400" h="300" attached_comp="Content" controller_comp="Grip">)" +
             content + "</zoomablecomponent>",
         "ZoomableComponent Zoom : undefined controller_comp Grip"},
        {R"(<zoomablecomponent title="Zoom" x="0" y="0" w="400" h="300" attached_comp="Content" zooming="yes">)" +
             content + "</zoomablecomponent>",
         "zooming"},
        {R"(<zoomablecomponent title="Zoom" x="0" y="0" w="400" h="300" attached_comp="Content" scrollbar-width="4$">)" +
             content + "</zoomablecomponent>",
         ""},
    };
    for (const SCase& c : cases)
    {
        const std::string error = BuildError(c.mXml);
        EXPECT_FALSE(error.empty()) << c.mXml;
        EXPECT_NE(error.find(c.mMessage), std::string::npos) << error;
    }
}

// The content is 1000 high in a view of 300, which leaves 700 pixels of vertical travel and none
// horizontally. Proportions are clamped to 0..1 first, so (-0.5, 2.0) lands on (0, 700) and (0.5,
// 0.5) on (0, 350).
TEST_F(Zoomable, ScrollSlotsClampAndTellTheListenersInAddressOrder)
{
    ZoomableComponent* zoom = Build(R"(show-scrollbar="0")");
    ASSERT_NE(zoom, nullptr);
    struct Recorder : VantrelViewport::IListener
    {
        void OnVisibleAreaChanged(const juce::Rectangle<int>& area) override
        {
            // The receiver is logged along with the area, so that the order of the notifications
            // can be checked as well as their number.
            mLog->push_back({this, area});
        }
        std::vector<std::pair<Recorder*, juce::Rectangle<int>>>* mLog = nullptr;
    };
    std::vector<std::pair<Recorder*, juce::Rectangle<int>>> log;
    Recorder recorders[2];
    // The second recorder is added first and then once more. Two log entries for one scroll show
    // that a repeated registration counts once, and that the order follows the addresses in the
    // array, not the order of adding.
    for (Recorder* r : {&recorders[1], &recorders[0], &recorders[1]})
    {
        r->mLog = &log;
        zoom->GetViewport().AddListener(r);
    }
    Ui::SlotOf<void(double, double)>(*zoom, "ScrollToProportion")(-0.5, 2.0);
    EXPECT_EQ(zoom->GetViewport().getViewPosition(), juce::Point<int>(0, 700));
    // Fatal on purpose, because the next lines index the log. Its first two entries belong to the
    // first scroll; later scrolls append after them.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, &recorders[0]);
    EXPECT_EQ(log[1].first, &recorders[1]);
    EXPECT_EQ(log[1].second, juce::Rectangle<int>(0, 700, 400, 300));
    Ui::SlotOf<void()>(*zoom, "ScrollToTopLeft")();
    EXPECT_EQ(zoom->GetViewport().getViewPosition(), juce::Point<int>(0, 0));
    Ui::SlotOf<void()>(*zoom, "ScrollToBottomRight")();
    EXPECT_EQ(zoom->GetViewport().getViewPosition(), juce::Point<int>(0, 700));
    Ui::SlotOf<void(double, double)>(*zoom, "ScrollToProportion")(0.5, 0.5);
    EXPECT_EQ(zoom->GetViewport().getViewPosition(), juce::Point<int>(0, 350));
    // Exactly the component's size: no scrolling signal.
    EXPECT_TRUE(mIsScrolling.empty());
    // The recorders are locals of this test while the view belongs to the fixture, so they are
    // taken off before they go out of scope.
    zoom->GetViewport().RemoveListener(&recorders[0]);
    zoom->GetViewport().RemoveListener(&recorders[1]);

    // Content smaller than the view stays at the origin.
    zoom = Build(R"(show-scrollbar="0")", R"(w="300" h="200")");
    ASSERT_NE(zoom, nullptr);
    Ui::SlotOf<void()>(*zoom, "ScrollToBottomRight")();
    EXPECT_EQ(zoom->GetViewport().getViewPosition(), juce::Point<int>(0, 0));
}

// With the vertical bar shown, each move sends a 1, without merging repeats, whereas the scroll
// slots test moves a view without bars and gets no signal. The falling 0 comes from the 500 ms
// timer, which then stops itself.
TEST_F(Zoomable, IsScrollingRisesAndFallsAfterTheRest)
{
    ZoomableComponent* zoom = Build(R"(show-scrollbar="vertical")");
    ASSERT_NE(zoom, nullptr);
    mIsScrolling.clear();
    zoom->SetViewPosition(0, 100);
    zoom->SetViewPosition(0, 200);
    EXPECT_EQ(mIsScrolling, (std::vector<int>{1, 1}));
    EXPECT_TRUE(zoom->IsScrolling());
    EXPECT_TRUE(zoom->isTimerRunning());
    EXPECT_EQ(zoom->getTimerInterval(), 500);
    // Delivers one timer callback directly, so the test doesn't wait the 500 ms.
    Ui::DriveTimer(*zoom, 1);
    EXPECT_EQ(mIsScrolling, (std::vector<int>{1, 1, 0}));
    EXPECT_FALSE(zoom->IsScrolling());
    EXPECT_FALSE(zoom->isTimerRunning());
}

// Auto-scrolling runs on the same component timer as the end of scrolling, but at 20 ms instead of
// 500. A dragged child near the bottom edge, at 295 of 300, moves the view a little on each tick
// until the end of the content.
TEST_F(Zoomable, AutoScrollFollowsTheDraggedChildUntilTheViewStops)
{
    ZoomableComponent* zoom = Build(R"(show-scrollbar="0")");
    ASSERT_NE(zoom, nullptr);
    auto dragged = Ui::SlotOf<void(int)>(*zoom, "ChildDraggedY");
    dragged(295);
    EXPECT_EQ(zoom->getTimerInterval(), 20);
    int ticks = 0;
    // The limit of 200 ticks turns a scroll that never ends into a failed check instead of a
    // hanging test.
    while (zoom->isTimerRunning() && ticks < 200)
    {
        Ui::DriveTimer(*zoom, 1);
        ++ticks;
    }
    EXPECT_FALSE(zoom->isTimerRunning());
    // More than two ticks show that the 700 pixels are covered gradually, not in one jump.
    EXPECT_GT(ticks, 2);
    EXPECT_EQ(zoom->GetViewport().getViewPosition().y, 700);
    // The target moved with the view.
    EXPECT_GE(zoom->GetAutoScrollTargetY(), 700 + 290);

    // A point in the middle of the view does not move it: one tick, then stop.
    zoom->SetViewPosition(0, 0);
    dragged(150);
    Ui::DriveTimer(*zoom, 1);
    EXPECT_FALSE(zoom->isTimerRunning());
    EXPECT_EQ(zoom->GetViewport().getViewPosition().y, 0);

    // Deleting the component while it auto-scrolls leaves no tick behind.
    dragged(295);
    mWidgets.reset();
    // Lets the message loop run after the deletion, so that a tick still queued would be delivered
    // here, inside the test, and not unnoticed later.
    Ui::RunDispatchLoop(60);
}

// The content starts at exactly the size of the view, so any change in its bounds comes from
// zooming. Between the steps ResetZoom brings the content back to the view's size, which keeps the
// expected numbers independent of one another.
TEST_F(Zoomable, ButtonsAndDragsZoomAndPan)
{
    ZoomableComponent* zoom = Build("", R"(w="400" h="300")");
    ASSERT_NE(zoom, nullptr);
    juce::Component* content = zoom->GetAttachedComponent();
    auto* in = dynamic_cast<SmartComponent*>(zoom->GetChildByName("h_zoom_in"));
    auto* out = dynamic_cast<SmartComponent*>(zoom->GetChildByName("h_zoom_out"));
    ASSERT_NE(in, nullptr);
    zoom->onSmartComponentClicked(in, Ui::MouseEventAt(*in, 100, 5, Ui::LeftButton()));
    // One click adds a tenth of the width, 40 pixels. They are shared out around x = 100, a
    // quarter of 400, so 10 pixels go to the left and 30 to the right.
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(-10, 0, 440, 300));
    zoom->onSmartComponentClicked(out, Ui::MouseEventAt(*out, 100, 5, Ui::LeftButton()));
    EXPECT_EQ(content->getWidth(), 400); // never narrower than the view
    zoom->ResetZoom();
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));

    // Drags on the content: with the button combos a plain drag pans, a
    // Ctrl drag zooms horizontally, Ctrl+Shift vertically without panning.
    const auto drag = [&](juce::ModifierKeys mods, int fromY, int toY, int fromX = 200, int toX = 200)
    {
        zoom->mouseDown(Ui::MouseEventAt(*content, fromX, fromY, mods));
        Ui::SMouseEventSpec spec;
        spec.mPosition = {static_cast<float>(toX), static_cast<float>(toY)};
        spec.mDownPosition = {static_cast<float>(fromX), static_cast<float>(fromY)};
        spec.mModifiers = mods;
        spec.mDragged = true;
        zoom->mouseDrag(Ui::MouseEventFor(*content, spec));
    };
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    drag(ctrl, 100, 130);
    EXPECT_TRUE(zoom->IsZoomDragging());
    // Moving 30 pixels down widens the content by a tenth. The press was at x = 200, the middle,
    // so half of the 40 new pixels go to the left.
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(-20, 0, 440, 300));
    zoom->mouseUp(Ui::MouseEventAt(*content, 200, 130, ctrl));
    EXPECT_FALSE(zoom->IsZoomDragging());
    zoom->ResetZoom();
    // Twice the width of the view gives room to pan. In a content of 400 a horizontal shift would
    // be impossible and the check for no panning would prove nothing.
    content->setSize(800, 300);
    drag(juce::ModifierKeys(ctrl.getRawFlags() | juce::ModifierKeys::shiftModifier), 100, 160, 200, 150);
    // Moving 60 pixels down adds a fifth to the height, 300 to 360, split evenly as 30 above and
    // 30 below. The 50 pixels of sideways travel leave x at 0.
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, -30, 800, 360));
    zoom->mouseUp(Ui::MouseEventAt(*content, 200, 160, ctrl));

    // A plain drag pans by the horizontal travel and zooms nothing.
    zoom->ResetZoom();
    content->setSize(800, 300);
    drag(Ui::LeftButton(), 100, 100, 300, 250);
    EXPECT_FALSE(zoom->IsZoomDragging());
    // The content follows the pointer: dragging it 50 pixels to the left moves the view 50 to the
    // right.
    EXPECT_EQ(zoom->GetViewport().getViewPosition(), juce::Point<int>(50, 0));
    EXPECT_EQ(content->getWidth(), 800);
    zoom->mouseUp(Ui::MouseEventAt(*content, 250, 100, Ui::LeftButton()));

    // A Ctrl double click resets the zoom.
    zoom->mouseDoubleClick(Ui::MouseEventAt(*content, 10, 10, ctrl));
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
}

// With button-combos off, a plain left press already starts a zoom drag, and one gesture does both
// jobs. Moving 30 down widens 800 by a tenth to 880, and moving 50 to the left shifts the view.
TEST_F(Zoomable, WithoutButtonCombosEveryDragZoomsAndPans)
{
    ZoomableComponent* zoom = Build(R"(button-combos="0" show-scrollbar="0")", R"(w="800" h="300")");
    ASSERT_NE(zoom, nullptr);
    juce::Component* content = zoom->GetAttachedComponent();
    zoom->mouseDown(Ui::MouseEventAt(*content, 300, 100, Ui::LeftButton()));
    EXPECT_TRUE(zoom->IsZoomDragging());
    Ui::SMouseEventSpec spec;
    spec.mPosition = {250.0f, 130.0f};
    spec.mDownPosition = {300.0f, 100.0f};
    spec.mModifiers = Ui::LeftButton();
    spec.mDragged = true;
    zoom->mouseDrag(Ui::MouseEventFor(*content, spec));
    EXPECT_EQ(content->getWidth(), 880);
    // Widening around the pointer and panning can both move the view, so the check is only that it
    // moved.
    EXPECT_NE(zoom->GetViewport().getViewPosition().x, 0);
    zoom->mouseUp(Ui::MouseEventAt(*content, 250, 130, Ui::LeftButton()));
}

TEST_F(Zoomable, StretchWidthKeepsTheRatioAndSnapsToTheHeight)
{
    ZoomableComponent* zoom = Build(R"(stretch-width="1" show-scrollbar="0")", R"(w="400" h="302")");
    ASSERT_NE(zoom, nullptr);
    juce::Component* content = zoom->GetAttachedComponent();
    // At a width of 400 the kept ratio gives a height of 302. That is close enough to the view's
    // 300 to be snapped to it.
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    zoom->setSize(200, 300);
    // The ratio first seen (400 / 302) is kept.
    EXPECT_EQ(content->getBounds(), juce::Rectangle<int>(0, 0, 200, 151));
}

} // namespace
