// The product's first complete window: its description built by the real
// builder into the root view, hosted in the base view and painted in
// software at both sizes and in both skins; the image goes to the build tree
// for inspection.
#include "BuilderFixture.h"

#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/WindowChecks.h"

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

} // namespace BuilderTest
