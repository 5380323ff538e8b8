// Milliseconds per frame of the product's window at 1000 x 700:
// (a) the base view painted in software into an image; (b) OpenGL frames
// (the tree painted through JUCE's OpenGL renderer, then the OpenGL pass)
// rendered back to back on the render thread, under whatever renderer the
// display has (Mesa's llvmpipe, a CPU renderer, on the virtual display).
// Prints both and their ratio; the software target is 16 ms.
//   bench_root_view [--quick]
#include "jucevantrellib/DeclarativeUI/ViewComp.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{

using Clock = std::chrono::steady_clock;
using Vantrel::TestSupport::Ui::ProductWindow;
using Vantrel::TestSupport::Ui::ProductWindowOptions;

double Milliseconds(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

ProductWindowOptions Options(bool openGL)
{
    ProductWindowOptions options;
    options.mResources = CORVANA_UI_RESOURCES;
    options.mContent = CORVANA_CONTENT_FILE;
    options.mOpenGL = openGL;
    return options;
}

double SoftwareFrameMs(int frames)
{
    ProductWindow window(Options(false));
    if (!window.Build())
    {
        std::fprintf(stderr, "bench_root_view: %s\n", window.Error().c_str());
        return -1.0;
    }
    window.PaintSoftware();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i)
    {
        window.PaintSoftware();
    }
    return Milliseconds(start) / frames;
}

double OpenGLFrameMs(int frames)
{
    ProductWindow window(Options(true));
    if (!window.Build())
    {
        std::fprintf(stderr, "bench_root_view: %s\n", window.Error().c_str());
        return -1.0;
    }
    // No pacing: frames come as fast as the render thread draws them.
    window.View().SetFrameRate(100000);
    window.Show();
    if (!window.View().HasOpenGLContext() || !window.WaitForFrames(3, 20000))
    {
        std::fprintf(stderr, "bench_root_view: no OpenGL frames\n");
        return -1.0;
    }
    const auto start = Clock::now();
    if (!window.WaitForFrames(frames, 60000))
    {
        return -1.0;
    }
    return Milliseconds(start) / frames;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        Vantrel::JuceVantrelLib::InstallGuiLibraryLookAndFeel();
        const double software = SoftwareFrameMs(quick ? 10 : 100);
        std::printf("software painting, 1000 x 700: %.2f ms per frame (target 16 ms)\n", software);
        if (!Vantrel::JuceVantrelLib::DeclarativeUI::ViewComp::IsOpenGLAllowed())
        {
            std::printf("OpenGL frame: not measured (OpenGL is off)\n");
        }
        else
        {
            const double openGL = OpenGLFrameMs(quick ? 10 : 100);
            std::printf("OpenGL frame, 1000 x 700: %.2f ms per frame\n", openGL);
            if (software > 0.0 && openGL > 0.0)
            {
                std::printf("OpenGL / software: %.2f\n", openGL / software);
            }
            status = openGL > 0.0 ? status : 1;
        }
        status = software > 0.0 ? status : 1;
        Vantrel::JuceVantrelLib::ReleaseGuiLibrarySingletons();
    }
    return status;
}
