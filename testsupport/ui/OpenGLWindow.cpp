#include "testsupport/ui/OpenGLWindow.h"

#include "testsupport/ui/GuiEnvironment.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

namespace Vantrel::TestSupport::Ui
{

namespace
{

constexpr int kWaitMs = 10000;

// The screen shows the framebuffer's colours whatever its alpha.
void MakeOpaque(juce::Image::BitmapData& data)
{
    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            data.getPixelPointer(x, y)[3] = 0xFF;
        }
    }
}

} // namespace

OpenGLWindow::OpenGLWindow(int width, int height)
    : mBase(nullptr, &mView, true), mWindow("OpenGL", juce::Colours::black, 0, false)
{
    mView.SetBaseView(&mBase);
    mView.SetSize(width, height);
    mWindow.setUsingNativeTitleBar(true);
    mWindow.setContentNonOwned(&mBase, true);
    mWindow.setTopLeftPosition(30, 30);
    mView.SetFrameListener(
        [this]
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mCaptureWanted)
            {
                mCaptured = juce::Image(juce::Image::ARGB, mBase.getWidth(), mBase.getHeight(), true,
                                        juce::SoftwareImageType());
                juce::Image::BitmapData data(mCaptured, juce::Image::BitmapData::readWrite);
                juce::gl::glPixelStorei(juce::gl::GL_PACK_ALIGNMENT, 1);
                juce::gl::glReadPixels(0, 0, mCaptured.getWidth(), mCaptured.getHeight(), juce::gl::GL_BGRA,
                                       juce::gl::GL_UNSIGNED_BYTE, data.data);
                mLowestAlpha = 0xFF;
                for (int y = 0; y < data.height; ++y)
                {
                    for (int x = 0; x < data.width; ++x)
                    {
                        mLowestAlpha = std::min<int>(mLowestAlpha, data.getPixelPointer(x, y)[3]);
                    }
                }
                MakeOpaque(data);
                mCaptureWanted = false;
            }
            ++mFrames;
        });
}

OpenGLWindow::~OpenGLWindow()
{
    mView.DetachOpenGLContext();
    mView.SetFrameListener(nullptr);
    mWindow.clearContentComponent();
    mView.SetBaseView(nullptr);
    mBase.removeChildComponent(&mView);
}

bool OpenGLWindow::Attach()
{
    mWindow.addToDesktop();
    mWindow.setVisible(true);
    mView.AttachOpenGLContext();
    return WaitFrames(1);
}

bool OpenGLWindow::WaitFrames(int count)
{
    const int target = mFrames.load() + count;
    return RunDispatchLoopUntil(
        [&]
        {
            mView.repaint();
            return mFrames.load() >= target;
        },
        kWaitMs);
}

juce::Image OpenGLWindow::Capture()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mCaptureWanted = true;
    }
    const bool done = RunDispatchLoopUntil(
        [&]
        {
            mView.repaint();
            std::lock_guard<std::mutex> lock(mMutex);
            return !mCaptureWanted;
        },
        kWaitMs);
    if (!done)
    {
        return {};
    }
    std::lock_guard<std::mutex> lock(mMutex);
    juce::Image upright(juce::Image::ARGB, mCaptured.getWidth(), mCaptured.getHeight(), true);
    juce::Graphics g(upright);
    g.drawImageTransformed(mCaptured,
                           juce::AffineTransform::verticalFlip(static_cast<float>(mCaptured.getHeight())));
    return upright;
}

} // namespace Vantrel::TestSupport::Ui
