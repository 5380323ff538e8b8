// The output panel's two pages of the product's own description, at both
// resolutions: the tone page shows first, a click on a tab in the panel's
// title band shows its page and hides the other, and every control of a page
// lies inside the panel, clear of the tabs and of each other.
#include "jucevantrellib/widgets/Button.h"

#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Ties a tab button to the page it opens and to the controls checked on that page, all by the
// names the builder looks them up under.
struct SPage
{
    // Must name a Button: the test casts to that type and stops if the cast fails.
    const char* mTab;
    const char* mPage;
    // Each name is checked twice: it must be showing exactly while its page is chosen, and on the
    // chosen page it must lie in the panel without overlapping the names listed before it.
    std::vector<const char*> mControls;
};

// The order counts. Row 0 has to be the page that shows without a click, and the pictures are
// taken, named and compared in the order of the rows.
const SPage kPages[] = {
    {"Output_Tab_Tone",
     "Output_Page_Tone",
     {"Output_Page_Tone_Caption", "Fader_EQ1", "Fader_EQ1_Label", "Fader_EQ10", "Fader_EQ10_Label",
      "Knob_AmpVolume", "Knob_AmpVolume_Label", "Knob_PreampVolume", "Knob_ToneVolume", "Knob_CompMakeup",
      "Knob_CompMakeup_Label"}},
    {"Output_Tab_Macros",
     "Output_Page_Macros",
     {"Output_Page_Macros_Caption", "Macro_1_Knob", "Macro_1_Name", "Macro_1_Selector", "Macro_1_Target",
      "Macro_2_Knob", "Macro_2_Name", "Macro_2_Selector", "Macro_2_Target", "Macro_3_Knob", "Macro_3_Name",
      "Macro_3_Selector", "Macro_3_Target", "Macro_4_Knob", "Macro_4_Name", "Macro_4_Selector",
      "Macro_4_Target", "Output_Page_Macros_Hint"}},
};

// Calls the handlers directly with a press and a release at (5, 5) in the button's own
// coordinates. No hit test takes part, so a component lying over the button would not stop the
// click; the overlap checks cover that separately.
void Click(SmartComponent& button)
{
    button.mouseDown(MouseEventAt(button, 5, 5, LeftButton()));
    button.mouseUp(MouseEventAt(button, 5, 5, LeftButton()));
}

class ProductPages : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ProductPages, ATabShowsItsPageAndHidesTheOther)
{
    const std::string resolution = GetParam();
    // Emptied before the window is built, so that the scan at the end reads only what this run
    // logged.
    Log().Clear();
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, resolution, "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    // isShowing is true only under parents that are showing too, up to a window on the desktop, so
    // the checks below need the window shown first.
    window.Show();
    UIBuilder& builder = window.Builder();
    // Converts a control's bounds to the base component's coordinates, so that controls with
    // different parents can be compared. An unknown name fails the expectation and yields an empty
    // rectangle, which lets the remaining checks run.
    auto area = [&](const char* name)
    {
        SmartComponent* component = builder.GetComponent(name);
        EXPECT_NE(component, nullptr) << name;
        return component == nullptr ? juce::Rectangle<int>()
                                    : window.Base().getLocalArea(component, component->getLocalBounds());
    };
    const juce::Rectangle<int> panel = area("Section_Output");
    const juce::Rectangle<int> band = area("Section_Output_Title");
    // Drops the percent sign from the file name: "75%" gives "output_pages_75_".
    const std::string stem =
        std::string(CORVANA_UI_OUTPUT) + "/output_pages_" + resolution.substr(0, resolution.size() - 1) + "_";

    std::vector<juce::Image> pictures;
    for (size_t shown = 0; shown < std::size(kPages); ++shown)
    {
        SCOPED_TRACE(kPages[shown].mPage);
        auto* tab = dynamic_cast<Button*>(builder.GetComponent(kPages[shown].mTab));
        ASSERT_NE(tab, nullptr);
        // The first page gets no click, because the test has to prove that it is open from the
        // start.
        if (shown > 0)
        {
            Click(*tab);
        }
        for (size_t other = 0; other < std::size(kPages); ++other)
        {
            const bool on = other == shown;
            auto* otherTab = dynamic_cast<Button*>(builder.GetComponent(kPages[other].mTab));
            ASSERT_NE(otherTab, nullptr);
            EXPECT_EQ(otherTab->GetToggleState(), on) << kPages[other].mTab;
            EXPECT_TRUE(otherTab->isShowing()) << "the tabs stay in the band";
            EXPECT_TRUE(band.contains(area(kPages[other].mTab))) << kPages[other].mTab;
            // The page is asked for its own visible flag, its controls for isShowing: hiding a
            // page hides its children without touching their own flags.
            EXPECT_EQ(builder.GetComponent(kPages[other].mPage)->isVisible(), on) << kPages[other].mPage;
            for (const char* control : kPages[other].mControls)
            {
                EXPECT_EQ(builder.GetComponent(control)->isShowing(), on) << control;
            }
        }
        // The page's controls inside the panel, below the band, apart.
        std::vector<juce::Rectangle<int>> taken;
        // Each control is compared with those already accepted, so every pair is tested once: the
        // 11 tone controls make 55 pairs. Controls that merely share an edge do not intersect.
        for (const char* control : kPages[shown].mControls)
        {
            const juce::Rectangle<int> where = area(control);
            EXPECT_TRUE(panel.contains(where)) << control << " " << where.toString();
            EXPECT_FALSE(where.intersects(band)) << control;
            for (const juce::Rectangle<int>& before : taken)
            {
                EXPECT_FALSE(before.intersects(where)) << control << " " << where.toString();
            }
            taken.push_back(where);
        }
        pictures.push_back(window.PaintSoftware());
        SavePng(pictures.back(), stem + (shown == 0 ? "tone" : "macros") + ".png");
        WindowChecks::ExpectComplete(window, pictures.back(), resolution == "100%");
    }
    // The pictures differ where the pages are, and only in the panel.
    const juce::Rectangle<int> macro = area("Macro_1_Target");
    // Two pixels in from the left edge at half height: a target at x 100, y 40 with height 20 is
    // sampled at (102, 50).
    const juce::Point<int> inMacro = macro.getCentre().withX(macro.getX() + 2);
    EXPECT_NE(pictures[0].getPixelAt(inMacro.x, inMacro.y), pictures[1].getPixelAt(inMacro.x, inMacro.y));
    // A point outside the output panel, which must look the same whichever page is open.
    const juce::Point<int> engine = area("Section_Engine").getCentre();
    EXPECT_EQ(pictures[0].getPixelAt(engine.x, engine.y), pictures[1].getPixelAt(engine.x, engine.y));

    // And back to the tone page.
    Click(*builder.GetComponent("Output_Tab_Tone"));
    // The loop only went from tone to macros; this covers the opposite direction.
    EXPECT_TRUE(builder.GetComponent("Output_Page_Tone")->isVisible());
    EXPECT_FALSE(builder.GetComponent("Output_Page_Macros")->isVisible());
    // Nothing about the group worse than its build notes.
    std::istringstream lines(Log().Text());
    for (std::string line; std::getline(lines, line);)
    {
        // Lines that name neither word are passed over, whatever their level.
        if (line.find("Output_Pages") != std::string::npos || line.find("TabbedGroup") != std::string::npos)
        {
            EXPECT_TRUE(line.find("| debug") != std::string::npos ||
                        line.find("| notice") != std::string::npos)
                << line;
        }
    }
}

// Each value runs as a test of its own. The values must end in one extra character, which the
// picture's name cuts off.
INSTANTIATE_TEST_SUITE_P(BothResolutions, ProductPages, ::testing::Values("75%", "100%"));

} // namespace
