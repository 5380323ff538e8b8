// The product's first complete window: its description built by the real
// builder into the root view, hosted in the base view and painted in
// software at both sizes and in both skins; the image goes to the build tree
// for inspection.
#include "BuilderFixture.h"

#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/Button.h"

#include <set>

namespace BuilderTest
{

TEST_F(BuilderFixture, ProductWindowPaintsCompleteInSoftware)
{
    struct Case
    {
        const char* mResolution;
        const char* mSkin;
        float mScale;
    };
    juce::Colour darkHeader;
    for (const Case& c : {Case{"100%", "Dark", 1.0f}, Case{"75%", "Dark", 0.75f}, Case{"100%", "Light", 1.0f}})
    {
        SCOPED_TRACE(std::string(c.mResolution) + " " + c.mSkin);
        ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, c.mResolution, c.mSkin));
        ASSERT_TRUE(window.Build()) << window.Error();
        ASSERT_EQ(window.Base().getWidth(), static_cast<int>(1000 * c.mScale));
        ASSERT_EQ(window.Base().getHeight(), static_cast<int>(700 * c.mScale));

        const juce::Image image = window.PaintSoftware();
        EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/window_software_" + c.mSkin + "_"
                                       + std::to_string(static_cast<int>(c.mScale * 100)) + ".png"));
        WindowChecks::ExpectComplete(window, image, c.mScale == 1.0f);
        SmartComponent* footer = window.Builder().GetComponent("Footer");
        EXPECT_EQ(window.Base().getLocalArea(footer->getParentComponent(), footer->getBounds()).getBottom(),
                  window.Base().getHeight());
        // The light skin repaints the header.
        const juce::Colour header = image.getPixelAt(image.getWidth() / 2, 10);
        if (std::string(c.mSkin) == "Dark" && c.mScale == 1.0f)
        {
            darkHeader = header;
        }
        else if (std::string(c.mSkin) == "Light")
        {
            EXPECT_NE(header, darkHeader);
        }
    }
}

// The footer's "Browse" button opens the preset browser page over the
// panels and the keyboard: it is drawn, and its result list and the preset
// bar's name field sit where the description places them.
TEST_F(BuilderFixture, BrowseOpensThePresetBrowserPage)
{
    ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(window.Build()) << window.Error();
    SmartComponent* page = window.Builder().GetComponent("Preset Browser");
    SmartComponent* toggle = window.Builder().GetComponent("Toolbar_Browser");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(page->isVisible());
    auto* button = dynamic_cast<Vantrel::JuceVantrelLib::Button*>(toggle);
    ASSERT_NE(button, nullptr);
    button->SetToggleState(true);
    ASSERT_TRUE(page->isVisible());

    const juce::Image image = window.PaintSoftware();
    EXPECT_TRUE(SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/window_preset_browser.png"));
    auto placed = [&](const char* name) {
        SmartComponent* component = window.Builder().GetComponent(name);
        return component == nullptr ? juce::Rectangle<int>()
                                    : window.Base().getLocalArea(component->getParentComponent(), component->getBounds());
    };
    // The results column: 10 + 240 + 8 across and 402 wide, under its header
    // (the list's height follows its rows).
    const juce::Rectangle<int> results = placed("PRL Body");
    EXPECT_EQ(results.getX(), 258);
    EXPECT_EQ(results.getWidth(), 402);
    EXPECT_GE(results.getY(), placed("PRL Header").getBottom());
    EXPECT_LE(results.getBottom(), 660);
    const juce::Rectangle<int> name = placed("Toolbar_Preset_Preset");
    EXPECT_EQ(name.getWidth(), 204);
    EXPECT_EQ(name.getHeight(), 28);
    EXPECT_GE(name.getY(), 660);
    // The page is painted: its own background over the panels, and more than
    // a few colours (lists, fields, text).
    EXPECT_EQ(image.getPixelAt(5, 300), juce::Colour(0xFF141619u));
    std::set<juce::uint32> colours;
    for (int y = 90; y < 650; y += 3)
    {
        for (int x = 0; x < 1000; x += 3)
        {
            colours.insert(image.getPixelAt(x, y).getARGB());
        }
    }
    EXPECT_GT(colours.size(), 40u);
}

} // namespace BuilderTest
