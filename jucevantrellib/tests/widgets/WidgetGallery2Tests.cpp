/*
 * Builds one gallery of widgets from its description file and walks through it in a single
 * sequence: bound pages, a drawer, sliding banks, then a resizing corner. Clicks are sent as mouse
 * events, their effect is read from the model and the components, and slides advance by
 * hand-driven timer ticks. The steps share one gallery and are not undone, so the bounds and the
 * picture checked at the end depend on the clicks and drags before them.
 */
#include "jucevantrellib/widgets/Button.h"
#include "widgets/BlurableComponent.h"
#include "widgets/ResizableCornerComponent.h"
#include "widgets/ResizableTabbedGroup.h"
#include "widgets/Shadower.h"
#include "widgets/SlidingTabbedGroup.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Sends both halves of a click at the same point, which lies inside the button.
void Click(SmartComponent& button)
{
    button.mouseDown(MouseEventAt(button, 5, 5, LeftButton()));
    button.mouseUp(MouseEventAt(button, 5, 5, LeftButton()));
}

// The second gallery built by the real builder: pages switch, slide and
// resize, the corner drags, and the picture shows every element.
TEST(WidgetGallery2, PagesEffectsAndCornerFromTheDescription)
{
    UseUiResources();
    FakeParamModel model;
    // With three items 0.5 is the middle one, so the gallery opens on Tone.
    model.Add(1, "Page", {"Keys", "Tone", "Effects"}, 0.5f);
    model.Add(2, "Bank", {"A", "B", "C"});
    // Called before the gallery exists, so that its widgets receive the updates of later writes.
    DeliverUpdatesToViews(model);

    GalleryBuild gallery(model);
    ASSERT_TRUE(gallery.Build(CORVANA_WIDGET_GALLERY_2)) << gallery.Error();
    TestUIBuilder& builder = gallery.Builder();
    auto get = [&](const char* name)
    {
        SmartComponent* component = builder.GetComponent(name);
        EXPECT_NE(component, nullptr) << name;
        return component;
    };

    // The bound pages follow their parameter; a click writes it.
    EXPECT_TRUE(get("Page_Tone")->isVisible());
    EXPECT_FALSE(get("Page_Keys")->isVisible());
    Click(*get("Tab_Effects"));
    // Effects is the last of the three items, which is 1.0 on the parameter's scale.
    EXPECT_EQ(model.Find(1)->mValue, 1.0f);
    EXPECT_TRUE(get("Page_Effects")->isVisible());
    EXPECT_FALSE(get("Page_Tone")->isVisible());

    // The drawer's backdrop follows the page shown.
    EXPECT_EQ(get("Drawer")->getHeight(), 60);
    Click(*get("Drawer_Tall"));
    EXPECT_TRUE(get("Drawer_Page_Tall")->isVisible());
    // The backdrop grows from 60 to 130 with the taller page. The place table below relies on this
    // height.
    EXPECT_EQ(get("Drawer")->getHeight(), 130);
    EXPECT_NE(dynamic_cast<ResizableTabbedGroup*>(builder.GetAction("Drawer_Pages")), nullptr);

    // The banks slide: a click switches at once, the parameter's echo slides.
    auto* slides = dynamic_cast<SlidingTabbedGroupControlled*>(builder.GetAction("Slides"));
    ASSERT_NE(slides, nullptr);
    EXPECT_EQ(slides->GetStepCount(), 6);
    Click(*get("Slide_C"));
    EXPECT_TRUE(slides->isTimerRunning());
    EXPECT_TRUE(slides->IsFromLeft()) << "A to C the short way round: C comes in from the left";
    // Three of the six steps leave the slide halfway, where the outgoing page is off its place and
    // blurred along its movement.
    DriveTimer(*slides, 3);
    auto* pageA = dynamic_cast<BlurableComponent*>(get("Slide_Page_A"));
    ASSERT_NE(pageA, nullptr);
    EXPECT_EQ(pageA->GetBlurMode(), BlurableComponent::kHorizontal);
    EXPECT_TRUE(get("Slide_Page_C")->isVisible());
    EXPECT_NE(pageA->getX(), 0);
    // With the three ticks before, this makes seven, past the six steps, so the slide has ended:
    // the old page is hidden and unblurred and the new one rests at the origin.
    DriveTimer(*slides, 4);
    EXPECT_FALSE(slides->isTimerRunning());
    EXPECT_FALSE(pageA->isVisible());
    EXPECT_EQ(get("Slide_Page_C")->getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(pageA->GetBlurMode(), BlurableComponent::kNone);

    // The corner drags its panel within its limits.
    auto* corner = dynamic_cast<ResizableCornerComponent*>(get("Corner"));
    ASSERT_NE(corner, nullptr);
    SMouseEventSpec press;
    press.mPosition = {4.0f, 4.0f};
    corner->mouseDown(MouseEventFor(*corner, press));
    SMouseEventSpec drag = press;
    // Against the press at (4, 4) this is a move of 200 to the left and 10 down.
    drag.mPosition = {-196.0f, 14.0f};
    // The drag carries the point where the button went down, so the movement can be measured from
    // there.
    drag.mDownPosition = press.mPosition;
    drag.mDragged = true;
    corner->mouseDrag(MouseEventFor(*corner, drag));
    corner->mouseUp(MouseEventFor(*corner, drag));
    EXPECT_EQ(get("Resizable_Panel")->getBounds(), juce::Rectangle<int>(20, 472, 200, 120));
    // The corner stays in the panel's lower right: 200 - 16 = 184 and 120 - 16 = 104.
    EXPECT_EQ(corner->getBounds(), juce::Rectangle<int>(184, 104, 16, 16));

    struct SPlace
    {
        const char* mName;
        juce::Rectangle<int> mBounds;
    };
    // Each rectangle is used twice, as the component's bounds in its parent and as a region of the
    // root's picture. Only elements whose parent shares the root's origin can be listed here.
    const SPlace places[] = {
        {"Tab_Keys", {20, 44, 90, 28}},
        {"Page_Effects", {20, 80, 380, 130}},
        {"Slide_Frame", {420, 80, 360, 130}},
        {"Drawer", {20, 300, 380, 130}},
        {"Drawer_Page_Tall", {30, 310, 360, 110}},
        {"Shadow", {420, 262, 170, 110}},
        {"Glow", {610, 262, 170, 110}},
        {"Resizable_Panel", {20, 472, 200, 120}},
    };
    const juce::Image image = Render(gallery.Root());
    // Saved before the checks on it, so the picture is there to look at when one fails.
    SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/widgets-gallery-2.png");
    // A spot near the lower right, outside every place listed, gives the bare background that the
    // others are compared with.
    const juce::Colour panel = Pixel(image, 790, 590);
    for (const SPlace& place : places)
    {
        // Bounds alone would not show that an element painted anything, so its region also has to
        // differ from the background by more than 3.
        EXPECT_EQ(get(place.mName)->getBounds(), place.mBounds) << place.mName;
        EXPECT_FALSE(Near(RegionColour(image, place.mBounds), panel, 3)) << place.mName << " is blank";
    }
    // The shadow falls below-right of its card, the glow rings its card.
    const juce::Colour underShadow = Pixel(image, 420 + 20 + 122, 262 + 15 + 72);
    EXPECT_LT(underShadow.getBrightness(), panel.getBrightness());
    // The point (695, 279) lies 3 pixels above the card's top edge at 262 + 20 = 282, where only
    // the glow can tint the background.
    const juce::Colour halo = Pixel(image, 610 + 25 + 60, 262 + 20 - 3);
    EXPECT_GT(halo.getBlue(), panel.getBlue() + 10);
}

} // namespace
