#include "testsupport/ui/ProductWindow.h"

#include "basictools/Resources.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/actions/TutorialAction.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#if CORVANA_WITH_OPENGL
#include <juce_opengl/juce_opengl.h>
#endif

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace Vantrel::TestSupport::Ui
{

using JuceVantrelLib::DeclarativeUI::BaseView;
using JuceVantrelLib::DeclarativeUI::ViewComp;

// The window's content: the base view at its own size; counts its paints
// (the software frames).
class ProductWindow::Frame : public juce::Component
{
public:
    explicit Frame(std::atomic<int>& frames) : mFrames(frames) { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    void paintOverChildren(juce::Graphics&) override { ++mFrames; }

private:
    std::atomic<int>& mFrames;
};

namespace
{

class ClosableWindow : public juce::DocumentWindow
{
public:
    explicit ClosableWindow(std::function<void()> onClose)
        : juce::DocumentWindow("Corvana", juce::Colours::black, onClose ? closeButton : 0, false),
          mOnClose(std::move(onClose))
    {
    }
    void closeButtonPressed() override
    {
        if (mOnClose)
        {
            mOnClose();
        }
    }

private:
    std::function<void()> mOnClose;
};

} // namespace

ProductWindow::ProductWindow(ProductWindowOptions options) : mOptions(std::move(options)) {}

ProductWindow::~ProductWindow()
{
    if (mView != nullptr)
    {
        mView->SetFrameListener(nullptr);
        mView->DetachOpenGLContext();
    }
    mWindow.reset();
    if (mView != nullptr)
    {
        mView->SetBaseView(nullptr);
    }
    if (mBase != nullptr && mView != nullptr)
    {
        mBase->removeChildComponent(mView.get());
    }
    mFrame.reset();
    mBase.reset();
    mBuilder.reset();
    mView.reset();
}

bool ProductWindow::Build()
{
    JuceVantrelLib::VantrelImageManager::DestroyInstance();
    juce::ImageCache::releaseUnusedImages();
    Resources::GetInstance()->SetResourcesFolder(mOptions.mResources);
    JuceVantrelLib::VantrelImageManager::GetInstance()->SetSkin(mOptions.mSkin);
    JuceVantrelLib::VantrelImageManager::GetInstance()->SetSize(mOptions.mResolution);
    if (!mModel.LoadContent(mOptions.mContent))
    {
        mError = "cannot read the parameters of " + mOptions.mContent;
        return false;
    }
    mModel.mOnViewUpdate = [](JuceVantrelLib::DeclarativeUI::IViewControlled* view, uint32_t id)
    { view->UpdateViewFromModel(id); };
    const std::string description =
        mOptions.mDescription.empty() ? mOptions.mResources + "/Corvana_gui.xml" : mOptions.mDescription;
    if (mOptions.mNoBrowserReason.empty())
    {
        mPresets.UseIdleCatalogue();
    }
    else
    {
        mPresets.SetPresetBrowserUnavailableReason(mOptions.mNoBrowserReason);
    }
    if (!mOptions.mFirstStart)
    {
        mPresets.SetPreferenceValue(JuceVantrelLib::TutorialAction::kPreference, 0.0f);
    }
    mView = mOptions.mMakeRoot ? mOptions.mMakeRoot() : std::make_unique<ViewComp>("View Component");
    // The slots of the plug-in's root that the description connects and
    // that this window can serve without an editor view.
    using JuceVantrelLib::DeclarativeUI::e_void_void;
    mView->RegisterSlot<void()>("OpenAbout", e_void_void,
                                std::function<void()>([this] { mBuilder->OpenAboutBox(); }));
    mView->RegisterSlot<void()>("ZoomIn", e_void_void,
                                std::function<void()>([this] { mBuilder->SetNextResolution(); }));
    mView->RegisterSlot<void()>("ZoomOut", e_void_void,
                                std::function<void()>([this] { mBuilder->SetPreviousResolution(); }));
    mRootRequests = std::make_unique<ProductRootRequests>(*mView);
    mBuilder = std::make_unique<TestUIBuilder>(mModel, mPresets, mMidi, mView.get(), 0);
    mBuilder->mCustomComponent = mOptions.mCustomComponent;
    mBuilder->SetStrict(true);
    const bool built = mBuilder->BuildUI(description, "", true);
    if (!built)
    {
        mError = mBuilder->GetLastError();
        return false;
    }
    mBuilder->SetResolution(mOptions.mResolution);
    mView->SetSkin(mOptions.mSkin);
    mBase = std::make_unique<BaseView>(mBuilder.get(), mView.get(), mBuilder->GetLastError().empty());
    mView->SetBaseView(mBase.get());
    mView->SetSize(mView->getWidth(), mView->getHeight());
    // The editor's root sizes only the editor's own view.
    if (mBase->getBounds().isEmpty())
    {
        mBase->setSize(mView->getWidth(), mView->getHeight());
    }
    mView->SetFrameListener(
        [this]
        {
            ++mFrames;
#if CORVANA_WITH_OPENGL
            std::lock_guard<std::mutex> lock(mCaptureMutex);
            if (!mCaptureWanted)
            {
                return;
            }
            // Still current on the render thread, before the buffers swap.
            juce::Image image(juce::Image::ARGB, mCaptureSize.getWidth(), mCaptureSize.getHeight(), true,
                              juce::SoftwareImageType());
            {
                juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
                juce::gl::glPixelStorei(juce::gl::GL_PACK_ALIGNMENT, 1);
                juce::gl::glReadPixels(0, 0, image.getWidth(), image.getHeight(), juce::gl::GL_BGRA,
                                       juce::gl::GL_UNSIGNED_BYTE, data.data);
                // The screen shows the colours whatever the alpha.
                for (int y = 0; y < data.height; ++y)
                {
                    for (int x = 0; x < data.width; ++x)
                    {
                        data.getPixelPointer(x, y)[3] = 0xFF;
                    }
                }
            }
            // OpenGL's rows run bottom-up.
            juce::Image flipped(juce::Image::ARGB, image.getWidth(), image.getHeight(), false,
                                juce::SoftwareImageType());
            {
                juce::Image::BitmapData from(image, juce::Image::BitmapData::readOnly);
                juce::Image::BitmapData to(flipped, juce::Image::BitmapData::writeOnly);
                for (int y = 0; y < from.height; ++y)
                {
                    std::memcpy(to.getLinePointer(from.height - 1 - y), from.getLinePointer(y),
                                static_cast<size_t>(from.width) * 4);
                }
            }
            mCaptured = flipped;
            mCaptureWanted = false;
#endif
        });
    return true;
}

void ProductWindow::Show()
{
    mFrame = std::make_unique<Frame>(mFrames);
    mFrame->setSize(mBase->getWidth(), mBase->getHeight());
    mFrame->addAndMakeVisible(*mBase);
    mBase->setTopLeftPosition(0, 0);
    mWindow = std::make_unique<ClosableWindow>(mOptions.mOnClose);
    // A window manager would draw the title bar; the window is the editor.
    mWindow->setUsingNativeTitleBar(true);
    mWindow->setResizable(false, false);
    mWindow->setContentNonOwned(mFrame.get(), true);
    mWindow->setTopLeftPosition(40, 40);
    mWindow->addToDesktop();
    mWindow->setVisible(true);
    mBase->OnViewAttached();
    if (mOptions.mOpenGL)
    {
        mView->AttachOpenGLContext();
    }
}

bool ProductWindow::WaitForFrames(int count, int timeoutMs)
{
    const int target = mFrames.load() + count;
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (mFrames.load() < target)
    {
        if (juce::Time::getMillisecondCounter() >= end)
        {
            return false;
        }
        mView->repaint();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    return true;
}

juce::Image ProductWindow::PaintSoftware()
{
    juce::Image image(juce::Image::ARGB, mBase->getWidth(), mBase->getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    // Panels cached in textures paint in software here too, as they do
    // without OpenGL.
    const JuceVantrelLib::DeclarativeUI::SmartComponent::SnapshotPaintingScope software;
    mBase->paintEntireComponent(g, false);
    return image;
}

juce::Image ProductWindow::ReadBackFrame(int timeoutMs)
{
    if (!mView->HasOpenGLContext())
    {
        return {};
    }
    {
        std::lock_guard<std::mutex> lock(mCaptureMutex);
        mCaptured = juce::Image();
        mCaptureSize = mBase->getLocalBounds();
        mCaptureWanted = true;
    }
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(mCaptureMutex);
            if (!mCaptureWanted)
            {
                return mCaptured;
            }
        }
        if (juce::Time::getMillisecondCounter() >= end)
        {
            std::lock_guard<std::mutex> lock(mCaptureMutex);
            mCaptureWanted = false;
            return {};
        }
        mView->repaint();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
}

juce::Image ProductWindow::Screenshot()
{
    juce::ComponentPeer* peer = mWindow != nullptr ? mWindow->getPeer() : nullptr;
    if (peer == nullptr)
    {
        return {};
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return {};
    }
    const auto window = reinterpret_cast<::Window>(peer->getNativeHandle());
    const ::Window root = DefaultRootWindow(display);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XWindowAttributes attributes{};
    juce::Image image;
    // The root's pixels over the window: what the screen shows there,
    // whatever child windows (an OpenGL surface) draw into it.
    if (XGetWindowAttributes(display, window, &attributes) != 0 &&
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) != 0)
    {
        if (XImage* shot = XGetImage(display, root, x, y, static_cast<unsigned>(attributes.width),
                                     static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap))
        {
            image = juce::Image(juce::Image::ARGB, attributes.width, attributes.height, false,
                                juce::SoftwareImageType());
            const auto channel = [](unsigned long pixel, unsigned long mask)
            {
                int shift = 0;
                while (mask != 0 && (mask & 1u) == 0)
                {
                    mask >>= 1;
                    ++shift;
                }
                return static_cast<juce::uint8>(((pixel >> shift) & mask) * 255u / (mask == 0 ? 1u : mask));
            };
            for (int row = 0; row < attributes.height; ++row)
            {
                for (int column = 0; column < attributes.width; ++column)
                {
                    const unsigned long pixel = XGetPixel(shot, column, row);
                    image.setPixelAt(
                        column, row,
                        juce::Colour(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                                     channel(pixel, shot->blue_mask), static_cast<juce::uint8>(255)));
                }
            }
            XDestroyImage(shot);
        }
    }
    XCloseDisplay(display);
    return image;
}

} // namespace Vantrel::TestSupport::Ui
