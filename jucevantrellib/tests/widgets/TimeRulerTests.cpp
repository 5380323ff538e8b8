/*
 * Builds time rulers from XML descriptions and checks zooming, scrolling, slots, refused
 * attributes and painting against exact pixel values. The fixture writes the markup to a file, has
 * a builder create the widgets under an 800 by 600 root, and looks rulers up by title. The tests
 * feed mouse events straight into a ruler or call its slots by name, then read its size, its
 * position and the signals it sends. The zoom shows in the ruler's width and the scroll in its
 * negative x inside the window.
 */
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/TimeRuler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

class TimeRulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
    }

    // Replaces the builder on each call and returns false when the description is refused, with
    // the reason in GetLastError. The root must exist already, because the builder gets a bare
    // pointer to it.
    bool Build(const std::string& components, const std::string& actions = "")
    {
        mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, mRoot.get());
        const std::string path = mFiles.WriteDescription(
            "rulers_gui.xml", "<components x=\"0\" y=\"0\" w=\"800\" h=\"600\">" + components +
                                  "</components><actions>" + actions + "</actions>");
        return mBuilder->BuildUI(path, "", false);
    }

    TimeRuler* Ruler(const std::string& name) const
    {
        return dynamic_cast<TimeRuler*>(mBuilder->GetComponent(name));
    }

    // A drag event at a screen x (the ruler moves under the mouse while it scrolls).
    static juce::MouseEvent DragAt(TimeRuler& ruler, int screenX, int y)
    {
        SMouseEventSpec spec;
        // Converts the screen x into the ruler's own coordinates at the moment of the event. With
        // the ruler scrolled to -40, a mouse held at window pixel 200 is local x 240; a stale 200
        // would read as a move of 40 pixels to the left.
        spec.mPosition = {static_cast<float>(screenX - ruler.getScreenX()), static_cast<float>(y)};
        spec.mModifiers = LeftButton();
        spec.mDragged = true;
        return MouseEventFor(ruler, spec);
    }

    DescriptionFixture mFiles;
    FakeParamModel mModel;
    FakePresetManager mPresets;
    FakeMidiAssignmentManager mMidi;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUIBuilder> mBuilder;
};

const char* const kTwoRulers =
    R"(<smartcomponent title="WindowA" x="0" y="0" w="400" h="100">
         <timeruler title="RulerA" x="0" y="0" w="400" h="100" max_time="10" ruler_height="40"
                    zoom_reset="1" bg-color="FF202428" fg-color="FFE8E0D0"/>
       </smartcomponent>
       <smartcomponent title="WindowB" x="0" y="200" w="400" h="100">
         <timeruler title="RulerB" x="0" y="0" w="400" h="100" max_time="10" ruler_height="40"/>
       </smartcomponent>)";

TEST_F(TimeRulerTest, DragZoomsAroundThePressAndTheOtherRulerFollows)
{
    ASSERT_TRUE(Build(kTwoRulers, R"(<connect title="c" src="RulerA" signal="ZoomChanged" dest="RulerB"
                                              slot="NewZoom"/>)"))
        << mBuilder->GetLastError();
    TimeRuler& a = *Ruler("RulerA");
    TimeRuler& b = *Ruler("RulerB");
    std::vector<std::pair<double, double>> notices;
    SignalOf<void(double, double)>(a, "ZoomChanged")
        ->connect([&](double visible, double start) { notices.emplace_back(visible, start); });

    const int screen0 = a.getScreenX();
    a.mouseDown(MouseEventAt(a, 200, 10, LeftButton()));
    // Inside the half band (20 px): only the notice.
    a.mouseDrag(DragAt(a, screen0 + 200, 25));
    EXPECT_EQ(a.getWidth(), 400);
    a.mouseDrag(DragAt(a, screen0 + 200, 35)); // passes the dead zone: dy counts as 0
    // The zoom counts from y 35, where the dead zone was left, not from the press at y 10: 55 - 35
    // = 20 pixels add 0.2, and 400 * 1.2 = 480.
    a.mouseDrag(DragAt(a, screen0 + 200, 55)); // 20 px down: zoom 1.2
    EXPECT_EQ(a.getWidth(), 480);
    // Time 5 is now at pixel 240 of 480, so the ruler has to start at 200 - 240 = -40.
    EXPECT_EQ(a.getX(), -40); // time 5 stays under the press at window pixel 200
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_DOUBLE_EQ(notices[0].first, 1.0);
    // The signal carries fractions of the whole ruler: 400 / 480 of it is visible, starting 40
    // pixels in. RulerB applies them to its own 400 pixel window and lands on the same width and
    // x.
    EXPECT_NEAR(notices[2].first, 1.0 / 1.2, 1e-6);
    EXPECT_NEAR(notices[2].second, 40.0 / 480.0, 1e-9);
    EXPECT_EQ(b.getWidth(), 480);
    EXPECT_EQ(b.getX(), -40);

    // A horizontal drag scrolls both, never past the start.
    a.mouseDrag(DragAt(a, screen0 + 230, 55));
    // 30 pixels to the right take x from -40 to -10. The next drag would carry it on to 160 and is
    // held at 0, so no gap opens before the start.
    EXPECT_EQ(a.getX(), -10);
    EXPECT_EQ(b.getX(), -10);
    a.mouseDrag(DragAt(a, screen0 + 400, 55));
    EXPECT_EQ(a.getX(), 0);
    a.mouseUp(MouseEventAt(a, 0, 0));

    // An outside resize of the window keeps the zoom at the new width.
    a.getParentComponent()->setSize(200, 100);
    EXPECT_EQ(a.GetModel().GetVisibleWidth(), 200);
    EXPECT_EQ(a.getWidth(), 240);

    // Double-click resets the zoom and publishes the window.
    notices.clear();
    a.mouseDoubleClick(MouseEventAt(a, 10, 10));
    EXPECT_EQ(a.getWidth(), 200);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_DOUBLE_EQ(notices[0].first, 1.0);
}

TEST_F(TimeRulerTest, SlotsAndTheAutoZoomReset)
{
    ASSERT_TRUE(Build(R"(<smartcomponent title="W" x="0" y="0" w="400" h="100">
        <timeruler title="R" x="0" y="0" w="400" h="100" max_time="10" ruler_height="40" zoom_reset="1"
                   auto_zoom_reset="1" min-time-interval="0.5" default_zoom="2"/></smartcomponent>)"))
        << mBuilder->GetLastError();
    TimeRuler& ruler = *Ruler("R");
    EXPECT_EQ(ruler.getWidth(), 800);
    // The limit follows from the smallest interval that may fill the window: 10 / 0.5 = 20.
    EXPECT_EQ(ruler.GetModel().GetMaxZoom(), 20);

    std::vector<std::string> heard;
    SignalOf<void()>(ruler, "AutoZoomReset")->connect([&] { heard.push_back("AutoZoomReset"); });
    SignalOf<void(double, double)>(ruler, "ZoomChanged")
        ->connect([&](double, double) { heard.push_back("Zoom"); });
    ruler.mouseDoubleClick(MouseEventAt(ruler, 10, 10));
    // Listeners hear of the reset before they hear of the new window. The zoom goes back to the
    // default of 2, not to 1, so the width stays 800.
    EXPECT_EQ(heard, (std::vector<std::string>{"AutoZoomReset", "Zoom"}));
    EXPECT_EQ(ruler.getWidth(), 800);

    // A new maximum recomputes the limit with the same interval: 40 / 0.5 = 80, then 1 / 0.5 = 2
    // through the integer slot.
    SlotOf<void(double)>(ruler, "SetMaxValue")(40.0);
    EXPECT_EQ(ruler.GetModel().GetMaxZoom(), 80);
    SlotOf<void(int)>(ruler, "SetMaxValueInt")(1);
    EXPECT_EQ(ruler.GetModel().GetMaxZoom(), 2);
    SlotOf<void(double)>(ruler, "AutoZoom")(0.25);
    EXPECT_EQ(ruler.getWidth(), 800); // 1 / 0.2625, clamped to 2
    // Half the ruler visible means zoom 2, and a start at half of 800 pixels means x -400, the far
    // end of the scroll range.
    SlotOf<void(double, double)>(ruler, "NewZoom")(0.5, 0.5);
    EXPECT_EQ(ruler.getX(), -400);
    EXPECT_EQ(heard.size(), 2u); // the slots publish nothing

    // The auto-scroll action's two calls.
    EXPECT_EQ(ruler.ClampScrollDelta(300, 20), 120);
    // The clamp returned a distance and moved nothing; ScrollBy applies it, -400 + 120 = -280. A
    // positive distance moves toward the start.
    ruler.ScrollBy(120);
    EXPECT_EQ(ruler.getX(), -280);
}

TEST_F(TimeRulerTest, RefusedDescriptions)
{
    struct SCase
    {
        const char* mAttributes;
        const char* mMessage;
    };
    const std::vector<SCase> cases = {
        {R"(ruler_height="40")", "Time Ruler - undefined max time value"},
        {R"(max_time="10")", "Time Ruler - undefined ruler height"},
        {R"(max_time="10" ruler_height="40" max-zoom-factor="4" min-time-interval="0.5")",
         "TimeRuler 'R': max-zoom-factor and min-time-interval are mutually exclusive."},
    };
    for (const SCase& c : cases)
    {
        // A fresh root for each case keeps whatever a refused build had already added out of the
        // next one.
        mRoot = std::make_unique<SmartComponent>("View Component");
        mRoot->setSize(800, 600);
        EXPECT_FALSE(Build(std::string(R"(<timeruler title="R" x="0" y="0" w="400" h="100" )") +
                           c.mAttributes + "/>"));
        EXPECT_NE(mBuilder->GetLastError().find(c.mMessage), std::string::npos) << mBuilder->GetLastError();
    }
}

TEST_F(TimeRulerTest, PaintsTheBandTicksAndLabels)
{
    ASSERT_TRUE(Build(R"(<timeruler title="R" x="0" y="0" w="400" h="100" max_time="4" ruler_height="40"
                                    bg-color="FF202428" fg-color="FFE8E0D0"/>
                         <timeruler title="Empty" x="0" y="200" w="400" h="100" max_time="0" ruler_height="40"
                                    bg-color="FF202428" fg-color="FFE8E0D0"/>)"))
        << mBuilder->GetLastError();
    const juce::Image image = Render(*Ruler("R"));
    const juce::Colour band(0xFF202428u);
    const juce::Colour ink(0xFFE8E0D0u);
    EXPECT_TRUE(Near(Pixel(image, 50, 35), band)) << Hex(Pixel(image, 50, 35));
    EXPECT_EQ(Pixel(image, 50, 60).getAlpha(), 0); // below the band
    // Major ticks at every unit (100 px per unit), 10 px long.
    EXPECT_TRUE(Near(Pixel(image, 100, 2), ink, 8)) << Hex(Pixel(image, 100, 2));
    EXPECT_TRUE(Near(Pixel(image, 100, 11), band, 8)) << Hex(Pixel(image, 100, 11));
    // The label "1" sits below its tick, none between two units.
    const auto inkIn = [&](juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                // The threshold lies well between the two colours: the band's brightest channel,
                // 0x28, is about 0.16 and the ink's, 0xE8, about 0.91.
                count += Pixel(image, x, y).getBrightness() > 0.5f ? 1 : 0;
            }
        }
        return count;
    };
    // The area spans x 90 to 109 around the tick at 100 and starts at row 11, so the tick itself
    // adds nothing to the count.
    EXPECT_GT(inkIn({90, 11, 20, 29}), 3);
    EXPECT_EQ(inkIn({120, 11, 20, 29}), 0);

    const juce::Image empty = Render(*Ruler("Empty"));
    // A maximum of 0 gives no scale to divide the width by; the ruler still paints its band, plain
    // from end to end.
    EXPECT_TRUE(Near(RegionColour(empty, {0, 0, 400, 40}), band, 1));
    SavePng(image, (juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName() +
                    "/corvana-timeruler.png")
                       .toStdString());
}

} // namespace
