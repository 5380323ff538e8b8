// The product's window on the virtual display, drawn with OpenGL (a frame
// read back from the framebuffer) and in software: both complete, with
// every component where the description puts it, and alike.
#include "testsupport/ui/WindowChecks.h"

#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::TestSupport::Ui::WindowChecks;

TEST(ProductWindowOpenGL, DrawsAsInSoftwareAtEverySizeAndSkin)
{
    for (const auto& c :
         {std::pair<const char*, const char*>{"100%", "Dark"}, {"75%", "Dark"}, {"100%", "Light"}})
    {
        ProductWindow window(Options(CORVANA_CONTENT_FILE, c.first, c.second, true));
        ASSERT_TRUE(window.Build()) << window.Error();
        ASSERT_TRUE(OpenAboutAndSetCpu(window));
        window.Show();
        ASSERT_TRUE(window.WaitForFrames(2, 10000)) << c.first << " " << c.second;
        ASSERT_TRUE(window.View().HasOpenGLContext());
        const juce::Image frame = window.ReadBackFrame(10000);
        ASSERT_TRUE(frame.isValid());
        const juce::Image software = window.PaintSoftware();
        const std::string tag =
            std::string(c.second) + "_" + std::string(c.first).substr(0, std::string(c.first).size() - 1);
        SavePng(frame, std::string(CORVANA_UI_OUTPUT) + "/window_opengl_" + tag + ".png");
        SavePng(software, std::string(CORVANA_UI_OUTPUT) + "/window_paint_" + tag + ".png");

        SCOPED_TRACE(tag);
        ExpectComplete(window, frame, std::string(c.first) == "100%");
        ExpectComplete(window, software, std::string(c.first) == "100%");
        ExpectAlike(frame, software);
    }
}

} // namespace
