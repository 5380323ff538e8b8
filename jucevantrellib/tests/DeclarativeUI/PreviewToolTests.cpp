// The preview tool run as a developer runs it, on the test's virtual
// display: its screenshot of the X screen and its rendered frame show the
// complete window, alike to the window painted here.
#include "testsupport/TempFolder.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WindowChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

using namespace Vantrel::TestSupport;
using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::TestSupport::Ui::WindowChecks;

// mStatus holds what pclose returns, a wait status and not the plain exit code: an exit with 1 is
// 256 on Linux. Zero means a normal exit with 0, and -1 stays when the pipe cannot be opened.
struct ToolRun
{
    int mStatus = -1;
    std::string mOutput;
};

// The tool with user folders of its own; everything it prints comes back.
ToolRun RunPreview(const TempFolder& folder, const std::string& arguments)
{
    // The two variables apply to this one command, the redirection at its end puts error texts
    // into the same pipe as the output, and the single quotes keep paths with spaces whole.
    const std::string command = "XDG_DATA_HOME='" + (folder / "data") + "' XDG_CONFIG_HOME='" +
                                (folder / "config") + "' '" CORVANA_UI_PREVIEW "' " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return run;
    }
    char buffer[512];
    // Reads to the end of the output before the pipe is closed; closing it early would lose text
    // and could end the tool with a broken pipe. A line longer than 511 characters arrives in
    // pieces and is joined again.
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        run.mOutput += buffer;
    }
    run.mStatus = pclose(pipe);
    return run;
}

// A file that is missing or is not a picture gives a null image, so callers test isValid.
juce::Image LoadPng(const std::string& path)
{
    return juce::ImageFileFormat::loadFrom(juce::File(path));
}

TEST(PreviewTool, ScreenshotsAndSnapshotShowTheCompleteWindow)
{
    struct Case
    {
        const char* mArguments;
        const char* mResolution;
        const char* mSkin;
    };
    TempFolder folder;
    int index = 0;
    for (const Case& c :
         {Case{"--screenshot", "100%", "Dark"}, Case{"--opengl off --screenshot", "100%", "Dark"},
          Case{"--resolution 75% --skin Light --snapshot", "75%", "Light"}})
    {
        SCOPED_TRACE(c.mArguments);
        // The index moves on here, so window0.png of the first run is kept as preview_1.png.
        const std::string png = folder / ("window" + std::to_string(index++) + ".png");
        const ToolRun run = RunPreview(folder, std::string(c.mArguments) + " '" + png + "'");
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        const juce::Image picture = LoadPng(png);
        ASSERT_TRUE(picture.isValid()) << run.mOutput;
        SavePng(picture, std::string(CORVANA_UI_OUTPUT) + "/preview_" + std::to_string(index) + ".png");

        // The first two cases pass neither a resolution nor a skin to the tool, so comparing them
        // with this window also checks that it starts at 100% and Dark.
        ProductWindow reference(Options(CORVANA_CONTENT_FILE, c.mResolution, c.mSkin));
        ASSERT_TRUE(reference.Build()) << reference.Error();
        ExpectComplete(reference, picture, std::string(c.mResolution) == "100%");
        ExpectAlike(picture, reference.PaintSoftware());
    }
}

// A click on a page's tab comes before the picture: the tool shows the page
// as the window clicked here does.
TEST(PreviewTool, AClickedTabShowsItsPageInThePicture)
{
    TempFolder folder;
    const std::string png = folder / "macros.png";
    const ToolRun run = RunPreview(folder, "--opengl off --click Output_Tab_Macros --snapshot '" + png + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image picture = LoadPng(png);
    ASSERT_TRUE(picture.isValid()) << run.mOutput;
    ProductWindow reference(Options(CORVANA_CONTENT_FILE, "100%", "Dark"));
    ASSERT_TRUE(reference.Build()) << reference.Error();
    juce::Component* tab = reference.Builder().GetComponent("Output_Tab_Macros");
    ASSERT_NE(tab, nullptr);
    tab->mouseDown(MouseEventAt(*tab, 5, 5, LeftButton()));
    tab->mouseUp(MouseEventAt(*tab, 5, 5, LeftButton()));
    // Without this check, a click that did nothing in either window would leave two equal pictures
    // and pass.
    ASSERT_TRUE(reference.Builder().GetComponent("Output_Page_Macros")->isVisible());
    ExpectAlike(picture, reference.PaintSoftware());
}

TEST(PreviewTool, RefusesBadOptionsAndDescriptions)
{
    TempFolder folder;
    EXPECT_NE(RunPreview(folder, "--opengl maybe").mStatus, 0);
    EXPECT_NE(RunPreview(folder, "--snapshot").mStatus, 0);
    const ToolRun unknown =
        RunPreview(folder, "--opengl off --click No_Such_Tab --snapshot '" + (folder / "y.png") + "'");
    EXPECT_NE(unknown.mStatus, 0);
    // A shell that cannot start the tool also gives a non-zero status, so the text is what shows
    // that the tool itself refused the name.
    EXPECT_NE(unknown.mOutput.find("no component named No_Such_Tab"), std::string::npos) << unknown.mOutput;
    const ToolRun missing = RunPreview(folder, "--opengl off --description '" + (folder / "none.xml") +
                                                   "' --snapshot '" + (folder / "x.png") + "'");
    EXPECT_NE(missing.mStatus, 0);
    EXPECT_NE(missing.mOutput.find("corvana-ui-preview: "), std::string::npos) << missing.mOutput;
    // A refused description must leave no picture behind.
    EXPECT_FALSE(juce::File(folder / "x.png").exists());
}

} // namespace
