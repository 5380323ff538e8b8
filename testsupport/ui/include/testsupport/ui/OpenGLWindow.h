#pragma once

#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>

namespace Vantrel::TestSupport::Ui
{

// A root view inside its base view inside a window on the virtual display,
// with a live OpenGL context once attached; frames are read back from the
// framebuffer on request. Run the binary with the GL option of
// corvana_add_gtest (Mesa's software renderer on a 24-bit screen).
class OpenGLWindow
{
public:
    OpenGLWindow(int width, int height);
    ~OpenGLWindow();
    OpenGLWindow(const OpenGLWindow&) = delete;
    OpenGLWindow& operator=(const OpenGLWindow&) = delete;

    // Shows the window and attaches the context; true once a frame came.
    bool Attach();
    bool WaitFrames(int count);
    // The next frame, opaque, top row first (OpenGL's rows run bottom-up);
    // invalid when no frame came in time.
    juce::Image Capture();
    // Adds a component of the tree under parent (the view when none).
    template <typename T>
    T* Add(T* child, juce::Rectangle<int> bounds,
           JuceVantrelLib::DeclarativeUI::SmartComponent* parent = nullptr)
    {
        JuceVantrelLib::DeclarativeUI::SmartComponent& owner =
            parent != nullptr ? *parent : static_cast<JuceVantrelLib::DeclarativeUI::SmartComponent&>(mView);
        child->setBounds(bounds);
        owner.addAndMakeVisible(child);
        owner.AddChild(child);
        child->AttachOpenGLContext();
        return child;
    }

    JuceVantrelLib::DeclarativeUI::ViewComp mView{"View Component"};
    JuceVantrelLib::DeclarativeUI::BaseView mBase;
    juce::DocumentWindow mWindow;
    std::atomic<int> mFrames{0};
    // The lowest alpha of the last captured frame, before it was made opaque.
    int mLowestAlpha = 0;

private:
    std::mutex mMutex;
    bool mCaptureWanted = false;
    juce::Image mCaptured;
};

} // namespace Vantrel::TestSupport::Ui
