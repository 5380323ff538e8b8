#pragma once

#include "FakeParamModel.h"
#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"
#include "testsupport/ui/BuilderSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Vantrel::TestSupport::Ui
{

struct ProductWindowOptions
{
    // The assembled resources; the description defaults to its
    // Corvana_gui.xml.
    std::string mResources;
    std::string mDescription;
    // The content description whose parameters fill the model.
    std::string mContent;
    std::string mResolution = "100%";
    std::string mSkin = "Dark";
    bool mOpenGL = false;
    // False: the welcome question of the first start was already answered,
    // so the window opens as a returning user sees it.
    bool mFirstStart = false;
    // Not empty: the plug-in has no preset browser, for this reason (as when
    // its catalogue cannot be opened).
    std::string mNoBrowserReason;
    // Called when the window's close button is pressed (the window then has
    // one).
    std::function<void()> mOnClose;
    // The editor's tests: a root view of the editor's class, and the creator
    // of the plug-in's own elements (see TestUIBuilder).
    std::function<std::unique_ptr<JuceVantrelLib::DeclarativeUI::ViewComp>()> mMakeRoot;
    TestUIBuilder::CustomComponentCreator mCustomComponent;
};

// The product's window as a user sees it: the description built by the test
// builder (strict parameters) over a parameter model filled from the content
// description, into the root view inside the base view inside a top-level
// window. Message thread only; the display must be prepared
// (PrepareVirtualDisplay) before JUCE opens it.
class ProductWindow
{
public:
    explicit ProductWindow(ProductWindowOptions options);
    ~ProductWindow();
    ProductWindow(const ProductWindow&) = delete;
    ProductWindow& operator=(const ProductWindow&) = delete;

    // Loads the parameters and builds; false with Error() set.
    bool Build();
    const std::string& Error() const { return mError; }

    // Puts the window on the desktop and, with OpenGL asked for and allowed,
    // attaches the context to the base view.
    void Show();
    // Runs the dispatch loop until the window has been drawn count more
    // times (OpenGL frames with a context, software paints without).
    bool WaitForFrames(int count, int timeoutMs);
    int Frames() const { return mFrames.load(); }

    // The base view painted in software over black.
    juce::Image PaintSoftware();
    // The next OpenGL frame read back from the framebuffer (opaque, top row
    // first); invalid without a context or when no frame came in time.
    juce::Image ReadBackFrame(int timeoutMs);
    // The window's pixels as the X server shows them; invalid when the
    // window is not on the screen.
    juce::Image Screenshot();

    JuceVantrelLib::DeclarativeUI::ViewComp& View() { return *mView; }
    JuceVantrelLib::DeclarativeUI::BaseView& Base() { return *mBase; }
    TestUIBuilder& Builder() { return *mBuilder; }
    FakeParamModel& Model() { return mModel; }
    FakePresetManager& Presets() { return mPresets; }
    FakeMidiAssignmentManager& Midi() { return mMidi; }
    juce::DocumentWindow& Window() { return *mWindow; }

private:
    class Frame;

    ProductWindowOptions mOptions;
    std::string mError;
    FakeParamModel mModel;
    FakePresetManager mPresets;
    FakeMidiAssignmentManager mMidi;
    std::unique_ptr<JuceVantrelLib::DeclarativeUI::ViewComp> mView;
    std::unique_ptr<ProductRootRequests> mRootRequests;
    std::unique_ptr<TestUIBuilder> mBuilder;
    std::unique_ptr<JuceVantrelLib::DeclarativeUI::BaseView> mBase;
    std::unique_ptr<Frame> mFrame;
    std::unique_ptr<juce::DocumentWindow> mWindow;
    std::atomic<int> mFrames{0};
    // The read-back request of the render thread.
    std::mutex mCaptureMutex;
    bool mCaptureWanted = false;
    juce::Rectangle<int> mCaptureSize;
    juce::Image mCaptured;
};

} // namespace Vantrel::TestSupport::Ui
