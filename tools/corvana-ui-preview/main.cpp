// corvana-ui-preview [--description FILE] [--resolution NAME] [--skin NAME]
//                    [--opengl on|off] [--click NAME]... [--hover NAME]
//                    [--snapshot FILE | --screenshot FILE]
//
// Builds the product's interface from its description over the parameters
// of the content description and hosts it in a window. Without an output
// it shows the window until it is closed; --snapshot writes one rendered
// frame (the component painting, or the frame read back from OpenGL);
// --screenshot writes the window as the X server shows it. --click clicks
// the named components in turn (a page's tab) and --hover then rests the
// pointer over one, before the picture is taken.
#include "jucevantrellib/DeclarativeUI/ViewComp.h"
#include "jucevantrellib/style/ALookAndFeel.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <string>
#include <vector>

namespace
{

using Vantrel::TestSupport::Ui::ProductWindow;
using Vantrel::TestSupport::Ui::ProductWindowOptions;

constexpr int kFrameWaitMs = 15000;

int Usage()
{
    std::cerr << "usage: corvana-ui-preview [--description FILE] [--resolution NAME] [--skin NAME]\n"
                 "                          [--opengl on|off] [--click NAME]... [--hover NAME]\n"
                 "                          [--snapshot FILE | --screenshot FILE]\n";
    return 2;
}

int Fail(const std::string& message)
{
    std::cerr << "corvana-ui-preview: " << message << "\n";
    return 1;
}

int Save(const juce::Image& image, const std::string& path)
{
    if (!image.isValid())
    {
        return Fail("no picture of the window");
    }
    if (!Vantrel::TestSupport::Ui::SavePng(image, path))
    {
        return Fail("cannot write " + path);
    }
    return 0;
}

struct SGestures
{
    std::vector<std::string> mClicks;
    std::string mHover;
};

// The clicks, then the pointer resting over the hovered component; false
// with the message when a name is no component of the window.
bool Perform(ProductWindow& window, const SGestures& gestures, std::string& error)
{
    using Vantrel::TestSupport::Ui::LeftButton;
    using Vantrel::TestSupport::Ui::MouseEventAt;
    auto find = [&](const std::string& name) -> juce::Component*
    {
        juce::Component* component = window.Builder().GetComponent(name);
        if (component == nullptr)
        {
            error = "no component named " + name;
        }
        return component;
    };
    for (const std::string& name : gestures.mClicks)
    {
        juce::Component* component = find(name);
        if (component == nullptr)
        {
            return false;
        }
        const juce::Point<float> centre = component->getLocalBounds().getCentre().toFloat();
        component->mouseDown(MouseEventAt(*component, centre.x, centre.y, LeftButton()));
        component->mouseUp(MouseEventAt(*component, centre.x, centre.y, LeftButton()));
    }
    if (!gestures.mHover.empty())
    {
        juce::Component* component = find(gestures.mHover);
        if (component == nullptr)
        {
            return false;
        }
        const juce::Point<float> centre = component->getLocalBounds().getCentre().toFloat();
        component->mouseEnter(MouseEventAt(*component, centre.x, centre.y));
    }
    return true;
}

int Run(ProductWindowOptions options, const SGestures& gestures, const std::string& snapshot,
        const std::string& screenshot)
{
    bool closed = false;
    if (snapshot.empty() && screenshot.empty())
    {
        options.mOnClose = [&closed]
        {
            closed = true;
            juce::MessageManager::getInstance()->stopDispatchLoop();
        };
    }
    ProductWindow window(options);
    if (!window.Build())
    {
        return Fail(window.Error());
    }
    std::string error;
    if (!Perform(window, gestures, error))
    {
        return Fail(error);
    }
    if (!snapshot.empty() && !options.mOpenGL)
    {
        return Save(window.PaintSoftware(), snapshot);
    }
    window.Show();
    if (snapshot.empty() && screenshot.empty())
    {
        juce::MessageManager::getInstance()->runDispatchLoop();
        return closed ? 0 : 1;
    }
    if (options.mOpenGL && !window.View().HasOpenGLContext())
    {
        return Fail("no OpenGL context");
    }
    if (!window.WaitForFrames(2, kFrameWaitMs))
    {
        return Fail("the window was not drawn");
    }
    if (!snapshot.empty())
    {
        return Save(window.ReadBackFrame(kFrameWaitMs), snapshot);
    }
    // The last frame reaches the screen after it is drawn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    return Save(window.Screenshot(), screenshot);
}

} // namespace

int main(int argc, char** argv)
{
    ProductWindowOptions options;
    options.mResources = CORVANA_UI_RESOURCES;
    options.mContent = CORVANA_CONTENT_FILE;
    options.mOpenGL = true;
    std::string snapshot;
    std::string screenshot;
    SGestures gestures;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
        {
            return Usage();
        }
        const std::string value = argv[++i];
        if (option == "--description")
        {
            options.mDescription = value;
        }
        else if (option == "--resolution")
        {
            options.mResolution = value;
        }
        else if (option == "--skin")
        {
            options.mSkin = value;
        }
        else if (option == "--opengl" && (value == "on" || value == "off"))
        {
            options.mOpenGL = value == "on";
        }
        else if (option == "--snapshot")
        {
            snapshot = value;
        }
        else if (option == "--screenshot")
        {
            screenshot = value;
        }
        else if (option == "--click")
        {
            gestures.mClicks.push_back(value);
        }
        else if (option == "--hover")
        {
            gestures.mHover = value;
        }
        else
        {
            return Usage();
        }
    }
    if (!snapshot.empty() && !screenshot.empty())
    {
        return Usage();
    }
    // CORVANA_OPENGL=0 and builds without OpenGL draw in software.
    options.mOpenGL = options.mOpenGL && Vantrel::JuceVantrelLib::DeclarativeUI::ViewComp::IsOpenGLAllowed();

    Vantrel::TestSupport::Ui::PrepareVirtualDisplay();
    int status = 0;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        Vantrel::JuceVantrelLib::InstallGuiLibraryLookAndFeel();
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr && snapshot.empty())
        {
            status = Fail("no display");
        }
        else
        {
            status = Run(options, gestures, snapshot, screenshot);
        }
        Vantrel::JuceVantrelLib::ReleaseGuiLibrarySingletons();
    }
    return status;
}
