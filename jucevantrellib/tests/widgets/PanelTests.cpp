/*
 * Builds top-level panels, windows and a led from short element strings, then checks how they
 * open, close, lay out and paint. Apart from one panel constructed by hand, the widgets come from
 * a builder bound to the fixture's fake parameter model, and a failed build shows as a null
 * pointer with the reason in LastError. Mouse and key handlers are called directly, so state can
 * be read back right after a call. Pictures are rendered off screen and sampled at chosen pixels,
 * which ties many expected numbers to the sizes in the element strings.
 */
#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "widgets/AWindow.h"
#include "widgets/Led.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

class Panels : public ::testing::Test
{
protected:
    void SetUp() override { Ui::UseUiResources(); }

    // The title must repeat the title attribute inside the element, because it is the name the
    // built widget is looked up by. Callers check for null before using the result.
    template <typename T> T* Build(const std::string& element, const std::string& title)
    {
        return mWidgets.BuildAs<T>(element, title);
    }

    static juce::KeyPress Escape(juce::ModifierKeys mods = {})
    {
        return juce::KeyPress(juce::KeyPress::escapeKey, mods, 0);
    }

    // Declared before mWidgets, which is constructed from it; swapping the two would hand the
    // builder a model that does not exist yet.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(Panels, TopLevelOpensClosesAndCatchesPressesBeside)
{
    struct Case
    {
        const char* attributes;
        bool closedByClickBeside;
        bool closedByEscape;
    };
    // The first row pins the defaults: without attributes neither a press beside the panel nor
    // Escape closes it. The other rows switch on one way of closing each and check that the other
    // stays off.
    const Case cases[] = {
        {"", false, false},
        {R"(close-on-click="1")", true, false},
        {R"(close-on-escape="1")", false, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // The panels share one builder, so each gets its own title (T0, T1, T2) and a lookup
        // cannot return an earlier one.
        const std::string title = "T" + std::to_string(n++);
        auto* panel = Build<ATopLevelComponent>(R"(<toplevel title=")" + title +
                                                    R"(" x="10" y="10" w="200" h="100" visible="0" )" +
                                                    c.attributes + "/>",
                                                title);
        ASSERT_NE(panel, nullptr) << mWidgets.LastError();
        SmartComponent& parent = *panel->GetAttachedParent();
        panel->OpenComponent("ignored");
        EXPECT_TRUE(panel->isVisible());
        // Opening centres the panel and overrides the x and y of 10: half of the 200 by 100 size
        // is taken off the parent's middle.
        EXPECT_EQ(panel->getPosition(),
                  juce::Point<int>(parent.getWidth() / 2 - 100, parent.getHeight() / 2 - 50));
        SmartComponent* beside = panel->GetBackdrop();
        EXPECT_TRUE(beside->isVisible());
        EXPECT_EQ(beside->getBounds(), parent.getLocalBounds());
        EXPECT_TRUE(panel->isAlwaysOnTop());
        // Alpha 0 makes the backdrop invisible, yet it still covers the whole parent and receives
        // the press below.
        EXPECT_EQ(panel->GetBackdropColour().getARGB(), 0x00FFFFFFu);

        beside->mouseDown(Ui::MouseEventAt(*beside, 3, 3, Ui::LeftButton()));
        EXPECT_EQ(!panel->isVisible(), c.closedByClickBeside) << c.attributes;
        // The press has closed the close-on-click panel, so it is opened again to give the key
        // checks the same start in every row.
        panel->OpenComponent({});
        // Escape with a modifier held is left unhandled, even by the panel that closes on plain
        // Escape.
        EXPECT_FALSE(panel->keyPressed(Escape(juce::ModifierKeys::ctrlModifier)));
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->keyPressed(Escape()), c.closedByEscape) << c.attributes;
        EXPECT_EQ(!panel->isVisible(), c.closedByEscape) << c.attributes;
        panel->CloseComponent({});
        // Closing a closed panel must change nothing; the backdrop and the always-on-top flag stay
        // off as well.
        panel->CloseComponent({});
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(beside->isVisible());
        EXPECT_FALSE(panel->isAlwaysOnTop());
    }
}

TEST_F(Panels, DarkeningPanelAndKeptRatio)
{
    auto* panel = Build<ATopLevelComponent>(
        R"(<toplevel title="D" x="0" y="0" w="400" h="300" visible="0" darkening-parent="1" resize-on-new-res-only="1"/>)",
        "D");
    ASSERT_NE(panel, nullptr) << mWidgets.LastError();
    EXPECT_EQ(panel->GetBackdropColour().getARGB(), 0x7F000000u);
    SmartComponent& parent = *panel->GetAttachedParent();
    parent.SetBgColour(juce::Colours::white);
    panel->OpenComponent({});
    const juce::Image picture = Ui::Render(parent);
    // White under black at alpha 127: about half grey, beside the panel.
    const juce::Colour beside = Ui::Pixel(picture, 2, parent.getHeight() - 3);
    EXPECT_NEAR(beside.getRed(), 128, 2) << Ui::Hex(beside);
    // The ratio comes from the described size, 300 / 400 = 0.75. From then on the width decides:
    // 600 gives 450 and the requested 300 is dropped, while 1000 would give 750 and is cut to the
    // parent's height.
    EXPECT_FLOAT_EQ(panel->GetHeightToWidthRatio(), 0.75f);
    panel->setSize(600, 300);
    EXPECT_EQ(panel->getHeight(), 450);
    panel->setSize(1000, 300);
    EXPECT_EQ(panel->getHeight(), parent.getHeight()); // never taller than the parent
}

TEST_F(Panels, TopLevelNeedsASmartParent)
{
    ATopLevelComponent panel("Lone", false, false, false, false, true);
    juce::Component plain;
    plain.addChildComponent(panel);
    try
    {
        // The parent's type is checked here and not in the constructor, so a panel under a plain
        // component can exist but cannot finish loading.
        panel.UpdateAfterChildrenLoading();
        FAIL() << "no exception";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_NE(
            std::string(e.what()).find("The parent component of toplevel Lone should be a smartcomponent"),
            std::string::npos)
            << e.what();
    }
    panel.OpenComponent({}); // never attached: ignored
    EXPECT_FALSE(panel.GetBackdrop()->isVisible());
}

TEST_F(Panels, WindowTitleBandAndCloseButton)
{
    struct Case
    {
        const char* attributes;
        juce::Rectangle<int> close;
    };
    // A 60 pixel title holds a 50 pixel button, (60 - 50) / 2 = 5 from the top and from the right
    // edge. The default 40 pixel button reaches 7 pixels past both edges.
    const Case cases[] = {
        {"", {300 - 33, -7, 40, 40}},
        {R"(title-height="60")", {300 - 55, 5, 50, 50}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string title = "W" + std::to_string(n++);
        auto* window = Build<AWindow>(
            R"(<window title=")" + title +
                R"(" x="0" y="0" w="300" h="200" visible="0" window-title="Settings" )" + c.attributes + "/>",
            title);
        ASSERT_NE(window, nullptr) << mWidgets.LastError();
        ASSERT_NE(window->GetCloseButton(), nullptr);
        EXPECT_EQ(window->GetCloseButton()->getBounds(), c.close) << c.attributes;
        EXPECT_EQ(window->GetCloseButton()->GetText(), "\xEE\xA4\x85");
        window->OpenComponent({});
        Button& close = *window->GetCloseButton();
        close.mouseDown(Ui::MouseEventAt(close, 5, 5, Ui::LeftButton()));
        close.mouseUp(Ui::MouseEventAt(close, 5, 5, Ui::LeftButton()));
        EXPECT_FALSE(window->isVisible()) << "the close button closes without close-on-click";
    }

    auto* placed = Build<AWindow>(
        R"(<window title="X" x="0" y="0" w="300" h="200" window-title="Left" title-text-x="12"/>)", "X");
    ASSERT_NE(placed, nullptr) << mWidgets.LastError();
    EXPECT_EQ(placed->GetTitleTextX(), 12);
    OpenGLRenderState state;
    // The text offset follows the display scale: 12 * 2 = 24.
    state.SetDisplayScale(2.0f);
    placed->SetRenderState(&state);
    EXPECT_EQ(placed->GetTitleTextX(), 24);
    // The state is a local of this test, so it is detached before it goes away; the picture below
    // is then checked at the unscaled offset of 12.
    placed->SetRenderState(nullptr);

    // The band and the title are drawn.
    const juce::Image picture = Ui::Render(*placed);
    const juce::Colour band = Ui::Pixel(picture, 150, 3);
    const juce::Colour body = Ui::Pixel(picture, 150, 150);
    EXPECT_NE(band.getARGB(), body.getARGB());
    EXPECT_FALSE(Ui::InkBounds(picture.getClippedImage({12, 0, 100, 26}), 16).isEmpty());
    Ui::SavePng(picture, "/tmp/i46-window.png");

    Ui::WidgetBuilder widgets(mModel);
    EXPECT_EQ(widgets.Build(R"(<window title="N" x="0" y="0" w="100" h="100"/>)", "N"), nullptr);
    EXPECT_NE(widgets.LastError().find("window-title"), std::string::npos) << widgets.LastError();
}

TEST_F(Panels, LedLamp)
{
    mModel.Add(7, "Lamp");
    // Makes model writes reach the views; the led below learns its values from the Write calls
    // alone.
    Ui::DeliverUpdatesToViews(mModel);
    auto* led = Build<Led>(
        R"(<led title="L" x="0" y="0" w="100" h="50" param="Lamp" bg-color="FF202020" fg-color="FF40E060"/>)",
        "L");
    ASSERT_NE(led, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(led->HasReceivedValue());
    EXPECT_TRUE(Ui::InkBounds(Ui::Render(*led), 1).isEmpty()) << "blank before the first value";

    struct Case
    {
        float value;
        juce::uint32 centre;
    };
    // A value of 3 must look the same as 1, so values above the range light the lamp fully and do
    // not distort its colour.
    for (const Case& c : {Case{1.0f, 0xFF40E060u}, Case{0.0f, 0xFF202020u}, Case{3.0f, 0xFF40E060u}})
    {
        mModel.Write(7, c.value);
        EXPECT_TRUE(led->HasReceivedValue());
        const juce::Image picture = Ui::Render(*led);
        EXPECT_TRUE(Ui::Near(Ui::Pixel(picture, 50, 25), juce::Colour(c.centre))) << c.value;
        // Between the inner (15, 15, 70, 20) and the outer ellipse: background.
        EXPECT_TRUE(Ui::Near(Ui::Pixel(picture, 10, 25), juce::Colour(0xFF202020u))) << c.value;
        // Outside the outer ellipse: nothing.
        EXPECT_EQ(Ui::Pixel(picture, 1, 1).getAlpha(), 0) << c.value;
    }
    const juce::Image lit = Ui::Render(*led);
    // The lamp still holds 3 from the last round. Ink bounds are relative to the clipped image, so
    // a filled inner area starts at 0, 0 and not at 15, 15.
    EXPECT_EQ(Ui::InkBounds(lit.getClippedImage({15, 15, 70, 20}), 1), juce::Rectangle<int>(0, 0, 70, 20));

    Ui::WidgetBuilder widgets(mModel);
    EXPECT_EQ(
        widgets.Build(R"(<led title="M" x="0" y="0" w="10" h="10" param="Lamp" image="no/such.png"/>)", "M"),
        nullptr);
    EXPECT_NE(widgets.LastError().find("Can't find image no/such.png for Led M"), std::string::npos)
        << widgets.LastError();
}

} // namespace
