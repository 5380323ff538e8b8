// The product's description with the developer toolbar: the toolbar above
// the view in the window, drawn with OpenGL as in software, and its save
// button writing a moved component back into the description.
#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport;
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::TestSupport::Ui::WindowChecks;

std::string Text(const std::string& path)
{
    return juce::File(path).loadFileAsString().toStdString();
}

// The toolbar's description is the product's with the toolbar added, and
// nothing else changed.
TEST(DebugToolbar, DescriptionIsTheProductsWithTheToolbar)
{
    std::string product = Text(UiResourcesFolder() + "/Corvana_gui.xml");
    const std::string debug = Text(CORVANA_DEBUG_GUI);
    const size_t at = product.find("    </sharedcomponents>");
    ASSERT_NE(at, std::string::npos);
    product.insert(at, "        <debugtoolbar/>\n");
    const size_t end = product.find("    </components>");
    ASSERT_NE(end, std::string::npos);
    product.insert(end, "        <logger_output title=\"Debug_Log\" x=\"0\" y=\"PH-FOOTER_HEIGHT-160\" "
                        "w=\"PW\" h=\"160\" hide=\"1\"/>\n");
    EXPECT_EQ(debug, product);
}

TEST(DebugToolbar, ShowsAboveTheProductWindowAndSavesTheSelectedComponent)
{
    TempFolder folder;
    const std::string description = folder / "debug_gui.xml";
    ASSERT_TRUE(juce::File(CORVANA_DEBUG_GUI).copyFileTo(juce::File(description)));
    ProductWindowOptions options = Options(CORVANA_CONTENT_FILE, "100%", "Dark", true);
    options.mDescription = description;
    // The copy's folder becomes the resources folder while it builds; the
    // sub-files and images stay in the assembled resources.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(UiResourcesFolder());
    ProductWindow window(options);
    ASSERT_TRUE(window.Build()) << window.Error();
    // The description's log view became the logger's sink: the capture takes it back.
    ASSERT_NE(window.Builder().GetComponent("Debug_Log"), nullptr);
    CSingleton<CLog>::GetInstance()->SetOutput(&Log());
    BaseView& base = window.Base();
    ASSERT_TRUE(base.IsToolbarShown());
    DebugToolbar& toolbar = base.GetToolbar();
    EXPECT_EQ(window.Builder().GetComponentsListener(), toolbar.GetPanel());
    EXPECT_EQ(toolbar.getBounds(), juce::Rectangle<int>(0, 0, 1000, DebugToolbar::kHeight));
    EXPECT_EQ(window.View().getBounds(), juce::Rectangle<int>(0, DebugToolbar::kHeight, 1000, 700));
    EXPECT_EQ(base.getHeight(), 700 + DebugToolbar::kHeight);

    window.Show();
    ASSERT_TRUE(window.WaitForFrames(2, 10000));
    const juce::Image frame = window.ReadBackFrame(10000);
    ASSERT_TRUE(frame.isValid());
    const juce::Image software = window.PaintSoftware();
    SavePng(frame, std::string(CORVANA_UI_OUTPUT) + "/window_opengl_toolbar.png");
    ExpectComplete(window, frame, true);
    ExpectAlike(frame, software);
    // The toolbar's buttons are drawn in its strip.
    const juce::Rectangle<int> rebuild = toolbar.GetRebuildButton()->getBounds();
    EXPECT_NE(RegionColour(frame, rebuild), RegionColour(frame, {rebuild.getRight() + 400, 2, 40, 20}));

    // Save without a selection changes nothing; with one it writes the
    // component's new place into the description.
    const std::string before = Text(description);
    Log().Clear();
    SmartComponent* save = toolbar.GetSaveButton();
    base.onSmartComponentClicked(save, MouseEventFor(*save));
    EXPECT_TRUE(
        Log().Contains("Could not save the current component's position since no current component is set"));
    EXPECT_EQ(Text(description), before);
    SmartComponent* brand = window.Builder().GetComponent("Header_Brand");
    ASSERT_NE(brand, nullptr);
    toolbar.GetPanel()->Select(brand);
    brand->setTopLeftPosition(44, 12);
    base.onSmartComponentClicked(save, MouseEventFor(*save));
    const std::string after = Text(description);
    const size_t element = after.find("title=\"Header_Brand\"");
    ASSERT_NE(element, std::string::npos);
    const std::string line = after.substr(element, after.find('>', element) - element);
    EXPECT_NE(line.find("x=\"44\""), std::string::npos) << line;
    EXPECT_NE(line.find("y=\"12\""), std::string::npos) << line;
}

} // namespace
