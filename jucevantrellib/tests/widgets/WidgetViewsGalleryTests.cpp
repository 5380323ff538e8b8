/*
 * Builds the description with GalleryBuild, checks that the named elements have the expected
 * classes, then puts several of them into a state worth seeing and renders the root. Input is
 * handed straight to the handlers and the flasher is stepped by DriveTimer, so no real mouse is
 * involved. The states are held while the picture is taken: the ribbon is released and the overlay
 * closed only afterwards.
 */
#include "jucevantrellib/widgets/HighlightContainer.h"
#include "jucevantrellib/widgets/HighlightOverlay.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/ComponentFlasher.h"
#include "widgets/HighlightMenu.h"
#include "widgets/Ribbon.h"
#include "widgets/WebBrowser.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Packs a pair of floats into the bytes a data parameter holds. (-1, -1) marks a region with no
// tip: DriveRegion and VibratoTip are given real pairs later and stand out, while ToneRegion stays
// at (-1, -1) and is darkened.
std::vector<uint8_t> Tip(float a, float b)
{
    return TwoFloatBytes(a, b);
}

TEST(WidgetViewsGallery, EveryElementBuildsAndThePanelShowsThem)
{
    UseUiResources();
    // JUCE's page view would run in a child process: the gallery shows the
    // widget's own text instead.
    struct SNoPageView
    {
        // The factory is static and would carry over into later tests, so the destructor sets it
        // back to null, also when an ASSERT returns early. The object is declared before the
        // gallery and therefore outlives it.
        SNoPageView()
        {
            WebBrowser::SetWebViewFactory([](WebBrowser&) { return std::unique_ptr<IWebView>(); });
        }
        ~SNoPageView() { WebBrowser::SetWebViewFactory(nullptr); }
    } noPageView;
    FakeParamModel model;
    model.Add(1, "TipsOn", {"Off", "On"});
    model.Add(2, "TipsEdit", {"Off", "On"});
    model.Add(3, "TipsHover", {"Off", "On"});
    model.Add(4, "Drive", {}, 0.6f);
    model.Add(5, "Tone", {}, 0.3f);
    model.Add(6, "Bend", {}, 0.5f);
    model.AddData(7, "DriveRegion", Tip(-1.0f, -1.0f));
    model.AddData(8, "ToneRegion", Tip(-1.0f, -1.0f));
    model.AddData(9, "VibratoTip", Tip(-1.0f, -1.0f));
    model.AddData(10, "DriveTipUnused", Tip(-1.0f, -1.0f));
    model.AddData(11, "ToneTipUnused", Tip(-1.0f, -1.0f));
    DeliverUpdatesToViews(model);

    GalleryBuild gallery(model);
    ASSERT_TRUE(gallery.Build(CORVANA_WIDGET_VIEWS_GALLERY)) << gallery.Error();
    TestUIBuilder& builder = gallery.Builder();
    SmartComponent& root = gallery.Root();

    auto* strip = dynamic_cast<ZoomableComponent*>(builder.GetComponent("Strip"));
    auto* ribbon = dynamic_cast<Ribbon*>(builder.GetComponent("Ribbon"));
    auto* overlay = dynamic_cast<HighlightOverlay*>(builder.GetComponent("Highlight Overlay"));
    auto* menu = dynamic_cast<HighlightMenu*>(builder.GetComponent("Tips"));
    auto* web = dynamic_cast<WebBrowser*>(builder.GetComponent("Help"));
    auto* flasher = dynamic_cast<ComponentFlasher*>(builder.GetAction("Lamp_Flasher"));
    // One assertion covers the six casts, as the lines below use the pointers unchecked.
    ASSERT_TRUE(strip && ribbon && overlay && menu && web && flasher);
    for (const char* name : {"Drive bg", "Tone bg", "Vibrato bg"})
    {
        EXPECT_NE(dynamic_cast<HighlightContainer*>(builder.GetComponent(name)), nullptr) << name;
    }
    EXPECT_EQ(overlay->GetNumContainers(), 3u);
    EXPECT_EQ(overlay->GetNumLeds(), 1u);
    EXPECT_EQ(strip->GetAttachedComponent()->getWidth(), 920);
    EXPECT_EQ(ribbon->Range(), 260 - 32);
    EXPECT_EQ(web->GetUrl(), "https://help.example.org/");

    // A zoomed and scrolled strip, a ribbon being played, tips shown with
    // the overlay open, the lamp mid-flash.
    SmartComponent* zoomIn = strip->GetChildByName("h_zoom_in");
    // One zoom step multiplies the width by 1.1: 920 becomes 1012.
    strip->onSmartComponentClicked(zoomIn, MouseEventAt(*zoomIn, 0, 5, LeftButton()));
    EXPECT_EQ(strip->GetAttachedComponent()->getWidth(), 1012);
    strip->SetViewPosition(200, 0);
    ribbon->mouseDown(MouseEventAt(*ribbon, 114, 10, LeftButton()));
    SMouseEventSpec drag;
    drag.mPosition = {170.0f, 10.0f};
    drag.mModifiers = LeftButton();
    drag.mDragged = true;
    ribbon->mouseDrag(MouseEventFor(*ribbon, drag));
    // The drag runs from the press at 114 to 170, so 56 pixels; with a range of 228 the divisor is
    // 2 x 228 = 456, and the value rises from 0.5 to about 0.623.
    EXPECT_NEAR(model.Find(6)->mValue, 0.5f + 56.0f / 456.0f, 1e-5f);
    model.WriteData(7, Tip(0.45f, 0.75f));
    model.WriteData(9, Tip(0.0f, 1.0f));
    model.Write(1, 1.0f);
    flasher->StartFlash();
    DriveTimer(*flasher, 3);
    // A JUCE component counts as showing only when it is visible and its top parent is on the
    // desktop, so this precedes the overlay's opening.
    root.addToDesktop(0);
    root.setVisible(true);
    overlay->OpenComponent("");
    const juce::Image picture = Render(root);
    SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/widget-views-gallery.png");
    EXPECT_EQ(Pixel(picture, 70, 280).getAlpha(), 255);
    // The tipped knob and switch stand out, the untipped knob is darkened.
    const auto brightness = [&](int x, int y) { return Pixel(picture, x, y).getBrightness(); };
    EXPECT_GT(brightness(300, 266), brightness(160, 300) + 0.05f);
    overlay->CloseComponent("");
    EXPECT_FALSE(overlay->isVisible());
    ribbon->mouseUp(MouseEventFor(*ribbon, drag));
    root.removeFromDesktop();
}

} // namespace
