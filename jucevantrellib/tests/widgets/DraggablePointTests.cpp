// The point handles of the envelope editors: what they report to their owner,
// their hover and blink animations, their style and their painting, and the
// randomness marker.
#include "jucevantrellib/widgets/DraggablePoint.h"

#include "FakeParamModel.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// An owner that records every call as text.
class RecordingOwner : public SmartComponent, public DraggablePoint::Owner
{
public:
    RecordingOwner() : SmartComponent("Owner") { setSize(200, 100); }

    void PointPressed(DraggablePoint*, int index, juce::Point<int> c, const juce::MouseEvent&) override
    {
        Record("pressed", index, c);
    }
    void PointDragged(DraggablePoint*, int index, juce::Point<int> c, const juce::MouseEvent&) override
    {
        Record("dragged", index, c);
    }
    void PointReleased(DraggablePoint*, int index, juce::Point<int> c, const juce::MouseEvent&) override
    {
        Record("released", index, c);
    }
    void PointDoubleClicked(DraggablePoint*, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("double " + std::to_string(index));
    }
    void PointEntered(DraggablePoint*, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("entered " + std::to_string(index));
    }
    void PointExited(DraggablePoint*, int index, const juce::MouseEvent&) override
    {
        mCalls.push_back("exited " + std::to_string(index));
    }

    std::vector<std::string> mCalls;

private:
    void Record(const char* what, int index, juce::Point<int> c)
    {
        mCalls.push_back(std::string(what) + " " + std::to_string(index) + " " + std::to_string(c.x) + "," +
                         std::to_string(c.y));
    }
};

// A point of the owner at (x, y) with the reference size 32.
std::unique_ptr<DraggablePoint> MakePoint(RecordingOwner& owner, int x, int y, int index = 3)
{
    auto point = std::make_unique<DraggablePoint>("P", &owner, index, juce::Point<int>(x, y), 32);
    owner.addAndMakeVisible(*point);
    return point;
}

// A drag event on the point from its down position by (dx, dy).
juce::MouseEvent DragBy(DraggablePoint& point, float dx, float dy)
{
    SMouseEventSpec spec;
    spec.mDownPosition = {16.0f, 16.0f};
    spec.mPosition = {16.0f + dx, 16.0f + dy};
    spec.mModifiers = LeftButton();
    spec.mDragged = true;
    return MouseEventFor(point, spec);
}

} // namespace

TEST(DraggablePoint, IsPlacedBySizeAndCentreAndScalesWithItsHeight)
{
    RecordingOwner owner;
    auto point = MakePoint(owner, 50, 25);
    EXPECT_EQ(point->getBounds(), juce::Rectangle<int>(34, 9, 32, 32));
    EXPECT_EQ(point->GetCentre(), juce::Point<int>(50, 25));
    EXPECT_FLOAT_EQ(point->GetRelativePosition().x, 0.25f);
    EXPECT_FLOAT_EQ(point->GetRelativePosition().y, 0.25f);
    EXPECT_FLOAT_EQ(point->GetDiameter(), 10.4f);
    EXPECT_EQ(point->GetHalfSize(), 5);
    point->setSize(64, 64);
    EXPECT_FLOAT_EQ(point->GetDiameter(), 20.8f);
    EXPECT_EQ(point->GetHalfSize(), 10);
    // The owner doubles; the point keeps its fraction of it.
    owner.setSize(400, 200);
    point->RestoreRelativePosition();
    EXPECT_EQ(point->GetCentre(), juce::Point<int>(100, 50));

    // Without an owner, or with an owner of no size, the fraction stays 1, 1.
    DraggablePoint lone("L", nullptr, 0, {10, 10}, 20);
    EXPECT_EQ(lone.GetRelativePosition(), juce::Point<float>(1.0f, 1.0f));
    RecordingOwner empty;
    empty.setSize(0, 0);
    DraggablePoint unsized("U", &empty, 0, {10, 10}, 20);
    EXPECT_EQ(unsized.GetRelativePosition(), juce::Point<float>(1.0f, 1.0f));
}

TEST(DraggablePoint, ReportsGesturesWithCentresClampedToTheOwner)
{
    RecordingOwner owner;
    auto point = MakePoint(owner, 50, 25);
    point->mouseDown(MouseEventFor(*point, {{16.0f, 16.0f}, LeftButton()}));
    struct SCase
    {
        float mDx;
        float mDy;
        std::string mCall;
    };
    const SCase cases[] = {
        {10.4f, -5.6f, "dragged 3 60,19"}, // rounded to whole pixels
        {-80.0f, 0.0f, "dragged 3 0,25"},
        {150.0f, 0.0f, "dragged 3 200,25"}, // the width itself is a valid position
        {0.0f, 75.0f, "dragged 3 50,100"},
        {0.0f, -40.0f, "dragged 3 50,0"},
    };
    for (const SCase& c : cases)
    {
        owner.mCalls.clear();
        point->mouseDrag(DragBy(*point, c.mDx, c.mDy));
        EXPECT_EQ(owner.mCalls, std::vector<std::string>{c.mCall}) << c.mDx << "," << c.mDy;
    }
    // The point never moves itself.
    EXPECT_EQ(point->GetCentre(), juce::Point<int>(50, 25));

    // A view scrolling under the drag moves its start.
    owner.mCalls.clear();
    point->ShiftDragOffset(-7, DragBy(*point, 2.0f, 0.0f));
    point->AddDragOffset(3);
    EXPECT_EQ(point->GetDragStart(), juce::Point<int>(46, 25));
    point->mouseUp(MouseEventFor(*point, {{16.0f, 16.0f}, LeftButton()}));
    point->mouseDoubleClick(MouseEventFor(*point, {{16.0f, 16.0f}, LeftButton(), 2}));
    EXPECT_EQ(owner.mCalls, (std::vector<std::string>{"dragged 3 45,25", "released 3 50,25", "double 3"}));

    // A point outside the owner reports a clamped press.
    auto outside = MakePoint(owner, 230, -4, 1);
    owner.mCalls.clear();
    outside->mouseDown(MouseEventFor(*outside, {{16.0f, 16.0f}, LeftButton()}));
    EXPECT_EQ(owner.mCalls, std::vector<std::string>{"pressed 1 200,0"});
}

TEST(DraggablePoint, DisabledPointsAndEditorsLetClicksThrough)
{
    RecordingOwner owner;
    auto point = MakePoint(owner, 50, 25);
    EXPECT_TRUE(point->hitTest(1, 1));
    point->setEnabled(false);
    EXPECT_FALSE(point->hitTest(16, 16));
    point->setEnabled(true);
    owner.setEnabled(false);
    EXPECT_FALSE(point->hitTest(16, 16));
}

TEST(DraggablePoint, HoverGrowsThenShrinksAndBlinkingPulses)
{
    RecordingOwner owner;
    auto point = MakePoint(owner, 50, 25);
    // Exit right after enter: the growth completes first, then the shrink.
    point->mouseEnter(MouseEventFor(*point));
    point->mouseExit(MouseEventFor(*point));
    EXPECT_EQ(owner.mCalls, (std::vector<std::string>{"entered 3", "exited 3"}));
    EXPECT_TRUE(point->IsAnimating());
    std::vector<float> diameters;
    for (int i = 0; i < 20 && point->IsAnimating(); ++i)
    {
        point->timerCallback();
        diameters.push_back(point->GetDiameter());
    }
    EXPECT_EQ(diameters, (std::vector<float>{11.4f, 12.4f, 13.4f, 14.4f, 15.4f, 15.6f, 14.6f, 13.6f, 12.6f,
                                             11.6f, 10.6f, 10.4f}));
    EXPECT_FALSE(point->IsAnimating());

    point->SetBlinking(true);
    EXPECT_TRUE(point->IsAnimating());
    for (int i = 0; i < 10; ++i)
    {
        point->timerCallback();
    }
    EXPECT_NEAR(point->GetBlinkAlpha(), 0.5f, 1e-4f);
    for (int i = 0; i < 9; ++i)
    {
        point->timerCallback();
    }
    EXPECT_LT(point->GetBlinkAlpha(), 0.05f);
    point->timerCallback(); // turns back
    EXPECT_GT(point->GetBlinkAlpha(), 0.05f);
    // Off in the middle of a pulse: the full alpha at once, and the timer ends.
    point->SetBlinking(false);
    EXPECT_EQ(point->GetBlinkAlpha(), 1.0f);
    point->timerCallback();
    EXPECT_FALSE(point->IsAnimating());
}

TEST(DraggablePoint, ReadsTheStyleOfItsOwnersElement)
{
    FakeParamModel model;
    WidgetBuilder widgets(model);
    struct SCase
    {
        std::string mXml;
        int mShape;
        bool mFilled;
        juce::Colour mColour;
        bool mCircled;
        bool mOnHover;
        bool mShadow;
    };
    const SCase cases[] = {
        {R"(<e/>)", 0, false, juce::Colours::white, false, false, false},
        {R"(<e pt-shape="square" pt-fill="1" pt-color="FF102030" circled-pt="1" display-pt-on-hover="1"
             display-pt-shadow="1"/>)",
         1, true, juce::Colour(0xff102030), true, true, true},
        {R"(<e pt-shape="star"/>)", 0, false, juce::Colours::white, false, false, false},
    };
    for (const SCase& c : cases)
    {
        RecordingOwner owner;
        EXPECT_TRUE(owner.mPointStyle.mDisplayShadow); // an owner that never reads keeps its shadow
        owner.ReadPointStyle(widgets.Shared().Parse(c.mXml), widgets.Shared().Get());
        const DraggablePoint::PointStyle& style = owner.mPointStyle;
        EXPECT_EQ(style.mShape, c.mShape) << c.mXml;
        EXPECT_EQ(style.mFilled, c.mFilled) << c.mXml;
        EXPECT_EQ(style.mColour, c.mColour) << c.mXml;
        EXPECT_EQ(style.mCircled, c.mCircled) << c.mXml;
        EXPECT_EQ(style.mDisplayOnHover, c.mOnHover) << c.mXml;
        EXPECT_EQ(style.mDisplayShadow, c.mShadow) << c.mXml;
        auto point = MakePoint(owner, 50, 50);
        EXPECT_EQ(point->GetShape(), c.mShape);
        EXPECT_EQ(point->IsFilled(), c.mFilled);
        EXPECT_EQ(point->GetColour(), c.mColour);
        EXPECT_EQ(point->IsCircled(), c.mCircled);
        EXPECT_EQ(point->IsDisplayedOnHover(), c.mOnHover);
        EXPECT_EQ(point->HasShadow(), c.mShadow);
    }
}

TEST(DraggablePoint, PaintsItsShapeFillAndRing)
{
    RecordingOwner owner;
    owner.mPointStyle.mDisplayShadow = false;
    owner.mPointStyle.mColour = juce::Colour(0xffff8000);
    auto point = MakePoint(owner, 50, 50);
    point->setSize(64, 64); // diameter 20.8, ring 46.8
    const int c = 32;

    // Not filled: translucent inside, solid outline, the corners empty.
    juce::Image image = Render(*point);
    EXPECT_EQ(Pixel(image, c, c).getRed(), 0xff) << Hex(Pixel(image, c, c));
    EXPECT_NEAR(Pixel(image, c, c).getFloatAlpha(), 0.3f, 0.02f);
    EXPECT_GT(Pixel(image, c + 10, c).getAlpha(), 200);
    EXPECT_EQ(Pixel(image, 1, 1).getAlpha(), 0);

    point->SetFilled(true);
    point->SetCircled(true);
    image = Render(*point);
    EXPECT_TRUE(Near(Pixel(image, c, c), juce::Colour(0xffff8000))) << Hex(Pixel(image, c, c));
    // The ring at radius 23.4, at 0.6 alpha; the gap between ring and point is empty.
    EXPECT_NEAR(Pixel(image, c + 23, c).getFloatAlpha(), 0.6f, 0.25f);
    EXPECT_EQ(Pixel(image, c + 17, c).getAlpha(), 0);

    // Square: ink up to the corners of the diameter's square.
    point->ApplyStyle({1, true, juce::Colour(0xff00c0ff), false, "", false, false, false});
    image = Render(*point);
    EXPECT_TRUE(Near(Pixel(image, c - 9, c - 9), juce::Colour(0xff00c0ff)))
        << Hex(Pixel(image, c - 9, c - 9));

    // The shadow darkens the corners' neighbourhood; display on hover draws
    // nothing while the mouse is elsewhere, yet the point still takes clicks.
    point->ApplyStyle({0, true, juce::Colour(0xff00c0ff), false, "", false, false, true});
    image = Render(*point);
    EXPECT_GT(Pixel(image, c, 8).getAlpha(), 0);
    point->ApplyStyle({0, true, juce::Colour(0xff00c0ff), false, "", false, true, true});
    EXPECT_TRUE(InkBounds(Render(*point)).isEmpty());
    EXPECT_TRUE(point->hitTest(c, c));

    // Desaturated: a paler, translucent fill.
    point->ApplyStyle({0, true, juce::Colour(0xffff0000), false, "", false, false, false});
    point->SetDesaturated(true);
    image = Render(*point);
    EXPECT_NEAR(Pixel(image, c, c).getFloatAlpha(), 0.6f, 0.02f);
    EXPECT_GT(Pixel(image, c, c).getGreen(), 0);
}

TEST(DraggablePoint, GalleryPictureOfTheLooks)
{
    // Points of every look over a dark panel, written for a look by eye.
    RecordingOwner owner;
    owner.setSize(400, 80);
    owner.SetBgColour(juce::Colour(0xff1c1f24));
    const DraggablePoint::PointStyle looks[] = {
        {0, false, juce::Colour(0xffe8a040), false, "", false, false, false},
        {0, true, juce::Colour(0xffe8a040), true, "", false, false, false},
        {1, false, juce::Colour(0xff60c0e0), false, "", false, false, false},
        {1, true, juce::Colour(0xff60c0e0), false, "", false, false, true},
        {0, true, juce::Colour(0xfff0f0f0), false, "", false, false, true},
    };
    std::vector<std::unique_ptr<DraggablePoint>> points;
    for (const auto& look : looks)
    {
        owner.mPointStyle = look;
        points.push_back(MakePoint(owner, 40 + 80 * static_cast<int>(points.size()), 40));
        points.back()->setSize(64, 64);
        points.back()->setTopLeftPosition(8 + 80 * static_cast<int>(points.size() - 1), 8);
    }
    RandomnessMarker marker("R", 0, {0, 0});
    marker.setSize(72, 72);
    marker.SetCentre(360, 40);
    marker.SetInnerDiameter(12);
    marker.SetRandomX(0.9f);
    marker.SetRandomY(0.6f);
    marker.SetColour(juce::Colour(0xffe8a040));
    owner.addAndMakeVisible(marker);
    const juce::Image image = Render(owner);
    EXPECT_FALSE(InkBounds(image).isEmpty());
#ifdef CORVANA_UI_OUTPUT
    juce::File(CORVANA_UI_OUTPUT).createDirectory();
    EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/draggable_points.png"));
#endif
}

TEST(RandomnessMarker, DrawsOnlyTheConesBeyondItsInnerCircle)
{
    RandomnessMarker marker("R", 2, {100, 50});
    marker.setSize(200, 100);
    marker.SetCentre(100, 50);
    EXPECT_EQ(marker.getPosition(), juce::Point<int>(0, 0));
    bool self = true;
    bool children = true;
    marker.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self || children);
    EXPECT_TRUE(InkBounds(Render(marker)).isEmpty());

    marker.SetInnerDiameter(10);
    marker.SetRandomX(0.5f);
    marker.SetHighlighted(true);
    const juce::Rectangle<int> ink = InkBounds(Render(marker), 1);
    // Horizontal cones only, each reaching a quarter of the width from the
    // centre (their tips fade out).
    EXPECT_NEAR(ink.getX(), 50, 4);
    EXPECT_NEAR(ink.getRight(), 150, 4);
    EXPECT_GT(ink.getY(), 40);
    EXPECT_LT(ink.getBottom(), 60);

    // Ranges within the inner diameter: nothing.
    marker.SetInnerDiameter(100);
    marker.SetRandomY(0.5f);
    EXPECT_TRUE(InkBounds(Render(marker), 1).isEmpty());
    marker.SetInnerDiameter(10);
    const juce::Rectangle<int> both = InkBounds(Render(marker), 1);
    EXPECT_NEAR(both.getY(), 25, 4);
    EXPECT_NEAR(both.getBottom(), 75, 4);
}
