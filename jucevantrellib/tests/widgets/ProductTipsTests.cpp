// The preset tips of the product's own description, at both resolutions: each
// tipped control sits in its container bound to its own tip, the knobs draw
// their band themselves, the veil follows "Show Tips" and leaves the tipped
// controls and the tips button uncovered, and "Remove All" clears every tip.
#include "jucevantrellib/widgets/HighlightContainer.h"
#include "jucevantrellib/widgets/HighlightOverlay.h"
#include "widgets/HighlightMenu.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/widgets/sliders/Highlightable.h"

#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

struct STipped
{
    const char* mControl;
    const char* mTip;
    int mMethod; // 0 knob, 1 border, 2 none
};

const STipped kTipped[] = {
    {"Knob_PickupDistance", "Pickup Distance Tip", 2},
    {"Knob_PickupAlignment", "Pickup Alignment Tip", 2},
    {"Knob_TonebarResonance", "Tonebar Resonance Tip", 2},
    {"Knob_DamperDistance", "Damper Distance Tip", 2},
    {"Knob_Dynamics", "Dynamics Tip", 2},
    {"Knob_HammerHardness", "Hammer Hardness Tip", 2},
    {"Knob_HammerNoise", "Hammer Noise Tip", 2},
    {"Combo_SpectrumProfile", "Spectrum Profile Tip", 1},
    {"Combo_KeyboardModel", "Keyboard Model Tip", 1},
    {"Knob_ChorusAmount_1", "Chorus Amount Tip", 0},
    {"Knob_ChorusMix_1", "Chorus Mix Tip", 0},
    {"Knob_PhaserRate_1", "Phaser Rate Tip", 0},
    {"Knob_DelayTime_1", "Delay Time Tip", 0},
    {"Knob_DelayFeedback_1", "Delay Feedback Tip", 0},
    {"Knob_OverdriveDrive_1", "Overdrive Drive Tip", 0},
};

int Brightness(juce::Colour colour)
{
    return colour.getRed() + colour.getGreen() + colour.getBlue();
}

// The pixel at the centre of a component in the window's picture.
juce::Colour CentreOf(ProductWindow& window, const juce::Image& picture, const std::string& name)
{
    SmartComponent* component = window.Builder().GetComponent(name);
    EXPECT_NE(component, nullptr) << name;
    if (component == nullptr)
    {
        return {};
    }
    const juce::Rectangle<int> area = window.Base().getLocalArea(component, component->getLocalBounds());
    const float scale = static_cast<float>(picture.getWidth()) / static_cast<float>(window.Base().getWidth());
    const juce::Point<int> centre = (area.getCentre().toFloat() * scale).toInt();
    return picture.getPixelAt(centre.x, centre.y);
}

// Pixels of the component's area in the tips' colour.
int TipPixels(ProductWindow& window, const juce::Image& picture, const std::string& name)
{
    SmartComponent* component = window.Builder().GetComponent(name);
    if (component == nullptr)
    {
        return 0;
    }
    const float scale = static_cast<float>(picture.getWidth()) / static_cast<float>(window.Base().getWidth());
    const juce::Rectangle<int> area =
        (window.Base().getLocalArea(component, component->getLocalBounds()).toFloat() * scale).toNearestInt();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const juce::Colour c = picture.getPixelAt(x, y);
            // The tips' light blue, also where it is blended into the panel.
            count += c.getBlue() - c.getRed() > 30 && c.getGreen() - c.getRed() > 15;
        }
    }
    return count;
}

class ProductTips : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ProductTips, TippedControlsTheVeilAndRemoveAll)
{
    const std::string resolution = GetParam();
    Log().Clear();
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, resolution, "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    // On screen: the veil leaves only controls that are showing uncovered.
    window.Show();
    FakeParamModel& model = window.Model();
    auto* overlay = dynamic_cast<HighlightOverlay*>(window.Builder().GetComponent("Highlight Overlay"));
    auto* menu = dynamic_cast<HighlightMenu*>(window.Builder().GetComponent("Header_Tips"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(menu, nullptr);
    // The effect knobs' tips sit in every slot of the chain: three more
    // copies of the six.
    EXPECT_EQ(overlay->GetNumContainers(), std::size(kTipped) + 3 * 6);
    EXPECT_EQ(overlay->GetNumLeds(), 2u) << "the tips button and the messages stay uncovered";
    EXPECT_EQ(menu->GetWatched(), menu) << "resting on the tips button shows them";
    EXPECT_FALSE(overlay->isVisible());
    // The chorus in the chain's first slot, so that its knobs show.
    model.Write(model.IdOf("FX in slot 2"), 2.0f / 5.0f);
    const juce::Image plain = window.PaintSoftware();

    // Every container is bound to its control's own tip; a knob's is its band.
    for (const STipped& tipped : kTipped)
    {
        SCOPED_TRACE(tipped.mControl);
        auto* container = dynamic_cast<HighlightContainer*>(
            window.Builder().GetComponent(std::string(tipped.mControl) + " bg"));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->GetHighlightMethod(), tipped.mMethod);
        ASSERT_NE(container->GetTarget(), nullptr);
        EXPECT_EQ(container->GetTarget()->getName().toStdString(), tipped.mControl);
        ASSERT_NE(container->GetLabel(), nullptr);
        EXPECT_EQ(container->GetLabel()->getName().toStdString(), std::string(tipped.mControl) + "_Label");
        const uint32_t tip = model.IdOf(tipped.mTip);
        if (tipped.mMethod == 0)
        {
            auto* knob = dynamic_cast<Highlightable*>(container->GetTarget());
            ASSERT_NE(knob, nullptr);
            EXPECT_EQ(knob->GetHighlightParamId(), tip);
        }
        EXPECT_FALSE(container->HasHighlightedRegion());
        model.WriteData(tip, TwoFloatBytes(0.0f, 1.0f));
        EXPECT_TRUE(container->HasHighlightedRegion());
        model.WriteData(tip, TwoFloatBytes(-1.0f, -1.0f));
        EXPECT_FALSE(container->HasHighlightedRegion());
    }

    // Three tips, then "Show Tips": the veil opens over all but them.
    model.WriteData(model.IdOf("Pickup Distance Tip"), TwoFloatBytes(0.0f, 1.0f));
    model.WriteData(model.IdOf("Keyboard Model Tip"), TwoFloatBytes(0.0f, 1.0f));
    model.WriteData(model.IdOf("Chorus Amount Tip"), TwoFloatBytes(0.2f, 0.7f));
    ScriptedMenuRunner menus;
    menus.Choose("Show Tips");
    menu->ShowMenu();
    EXPECT_EQ(model.Find(model.IdOf("highlight-on"))->mValue, 1.0f);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->isAlwaysOnTop());
    const juce::Image tipped = window.PaintSoftware();
    SavePng(tipped, std::string(CORVANA_UI_OUTPUT) + "/product_tips_" +
                        resolution.substr(0, resolution.size() - 1) + ".png");
    for (const char* uncovered :
         {"Knob_PickupDistance", "Combo_KeyboardModel", "Knob_ChorusAmount_1", "Header_Tips"})
    {
        EXPECT_NEAR(Brightness(CentreOf(window, tipped, uncovered)),
                    Brightness(CentreOf(window, plain, uncovered)), 12)
            << uncovered;
    }
    for (const char* covered : {"Knob_Dynamics", "Knob_ChorusMix_1", "Combo_SpectrumProfile",
                                "Toolbar_AB_Switch", "Keyboard", "Macro_1_Selector"})
    {
        EXPECT_LT(Brightness(CentreOf(window, tipped, covered)) * 2,
                  Brightness(CentreOf(window, plain, covered)) + 6)
            << covered;
    }
    EXPECT_EQ(TipPixels(window, plain, "Knob_ChorusAmount_1"), 0);
    EXPECT_GT(TipPixels(window, tipped, "Knob_ChorusAmount_1"), 20) << "the knob draws its band";
    EXPECT_GT(TipPixels(window, tipped, "Combo_KeyboardModel"), 20) << "the border lights";

    // "Remove All", confirmed, clears every tip; hiding the tips closes the veil.
    menus.Choose("Remove All");
    menu->ShowMenu();
    MessagePopup* popup = menu->GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    popup->GetButton(0)->mouseDown(MouseEventAt(*popup->GetButton(0), 3, 3, LeftButton()));
    popup->GetButton(0)->mouseUp(MouseEventAt(*popup->GetButton(0), 3, 3, LeftButton()));
    EXPECT_FALSE(popup->isVisible());
    for (const STipped& tipped : kTipped)
    {
        EXPECT_EQ(model.Find(model.IdOf(tipped.mTip))->mBytes, TwoFloatBytes(-1.0f, -1.0f)) << tipped.mTip;
    }
    menus.Choose("Show Tips");
    menu->ShowMenu();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(Log().Contains("HighlightContainer")) << Log().Text();
    EXPECT_FALSE(Log().Contains("unsupported parameter")) << Log().Text();
}

INSTANTIATE_TEST_SUITE_P(BothResolutions, ProductTips, ::testing::Values("75%", "100%"));

} // namespace
