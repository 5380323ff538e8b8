#include "jucevantrellib/DeclarativeUI/ViewComp.h"

#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/images/VantrelImageManager.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLNames.h"
#include "widgets/logic/RendererChoice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{
constexpr int kAvailableHeightMargin = 22;
constexpr int kNotReadyWaitMs = 50;
constexpr size_t kImageCacheBytes = 31457280;
constexpr uint32_t kDepthBufferBit = 0x00000100;
// The texture units the 2D context may use for one image draw.
constexpr uint32_t kPictureTextureUnits = 3;

namespace RendererChoice = Widgets::RendererChoice;

RendererChoice::ESetting OpenGLSetting()
{
    return RendererChoice::ParseSetting(std::getenv("CORVANA_OPENGL"));
}

// A software renderer found once stays for the process: later editors paint
// in software at once instead of making a context to learn it again.
std::atomic<bool> gSoftwareRendererFound{false};
std::atomic<bool> gRendererChoiceLogged{false};
} // namespace

bool ViewComp::IsOpenGLAllowed()
{
#if CORVANA_WITH_OPENGL
    const char* setting = std::getenv("CORVANA_OPENGL");
    return setting == nullptr || std::strcmp(setting, "0") != 0;
#else
    return false;
#endif
}

ViewComp::ViewComp(const std::string& name) : SmartComponent(name), mOwnRenderState(new OpenGLRenderState)
{
    RegisterSlot<void(int)>("SetOpenGLRendering", e_void_int,
                            std::function<void(int)>([this](int value) { mOpenGLEnabled = value == 0; }));
    SetRenderState(mOwnRenderState.get());
    SetBgColour(juce::Colour(0xEE2A2A2Au));
    setOpaque(true);
}

ViewComp::~ViewComp()
{
    DetachOpenGLContext();
    SetRenderState(nullptr);
    mOwnRenderState.reset();
}

bool ViewComp::HasOpenGLContext() const
{
#if CORVANA_WITH_OPENGL
    return mContext != nullptr;
#else
    return false;
#endif
}

void ViewComp::paint(juce::Graphics& g)
{
    // Software painting starts the snapshot pass here; an OpenGL frame starts
    // it before painting the tree.
    if (!HasOpenGLContext())
    {
        RefreshSnapshot();
        mPaintStartMs = juce::Time::getMillisecondCounterHiRes();
        mPaintArea = g.getClipBounds();
    }
    SmartComponent::paint(g);
}

void ViewComp::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (!HasOpenGLContext() && !IsPaintingSnapshot() && mPaintStartMs > 0.0)
    {
        CountFrame("software", mPaintArea, mPaintStartMs,
                   juce::Time::getMillisecondCounterHiRes() - mPaintStartMs);
    }
    mPaintStartMs = 0.0;
}

void ViewComp::CountFrame(const char* how, juce::Rectangle<int> area, double startMs, double messageThreadMs)
{
    const uint64_t frame = ++mFrameCount;
    const double endMs = juce::Time::getMillisecondCounterHiRes();
    UILog("frames", 1, "frame ", frame, " ", how, " ended at ", static_cast<long long>(endMs * 1000.0),
          " us: ", endMs - startMs, " ms, ", messageThreadMs, " ms on the message thread, painted ",
          area.getX(), " ", area.getY(), " ", area.getWidth(), " ", area.getHeight(), " of ", getWidth(), " ",
          getHeight());
}

void ViewComp::DetachOpenGLContext()
{
#if CORVANA_WITH_OPENGL
    if (mContext == nullptr)
    {
        return;
    }
    // Wakes a render thread that waits for its frame or for the message
    // thread, so that detaching never waits on a frame.
    mDetaching = true;
    mWake.signal();
    mMessageLock.abort();
    mContext->detach();
    mContext.reset();
    setCachedComponentImage(nullptr);
    mTreeImage = juce::Image();
    mOwnRenderState->SetOwner(this, nullptr);
    mDetaching = false;
    repaint();
#endif
}

void ViewComp::AttachOpenGLContext()
{
    if (mHostView == nullptr)
    {
        return;
    }
#if CORVANA_WITH_OPENGL
    if (!IsOpenGLAllowed() ||
        (gSoftwareRendererFound.load() && OpenGLSetting() != RendererChoice::ESetting::kForced) ||
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenBounds().getCentre()) ==
            nullptr)
    {
        return;
    }
    DetachOpenGLContext();
    mSoftwareChosen = false;
    mTreeImage = juce::Image();
    setCachedComponentImage(new DirtyAreas(*this));
    mContext = std::make_unique<juce::OpenGLContext>();
    mContext->setContinuousRepainting(false);
    mContext->setImageCacheSize(kImageCacheBytes);
    mContext->setRenderer(this);
    // The tree is painted by renderOpenGL, below the OpenGL content.
    mContext->setComponentPaintingEnabled(false);
    mContext->setMultisamplingEnabled(mMultisampling);
    juce::OpenGLPixelFormat format(8, 8, 16, 1);
    if (mMultisampling)
    {
        format.multisamplingLevel = 4;
    }
    mContext->setPixelFormat(format);
    mContext->setOpenGLVersionRequired(juce::OpenGLContext::defaultGLVersion);
    mOwnRenderState->SetOwner(this, mContext.get());
    mContext->attachTo(*mHostView);
#endif
}

void ViewComp::newOpenGLContextCreated()
{
#if CORVANA_WITH_OPENGL
    // The native context exists only now, on the render thread: the version
    // check runs here.
    const char* version = nullptr;
    if (mVersionReader)
    {
        version = mVersionReader();
    }
    else
    {
        version = reinterpret_cast<const char*>(GL().GetString(juce::gl::GL_VERSION));
    }
    if (version == nullptr || version[0] == '\0')
    {
        UILog("gui", 3, "glGetString returned nullptr");
    }
    else
    {
        const int digit = version[0] - '0';
        UILog("gui", 3, "Found OpenGl version : ", digit);
        UILog("timing", 2,
              "[Images] Total Loading time : ", VantrelImageManager::GetInstance()->GetLoadingTimeMs(),
              " ms.");
        if (version[0] >= '2' && !ChooseSoftwarePainting())
        {
            juce::MessageManager::callAsync(
                [safe = juce::Component::SafePointer<ViewComp>(this)]
                {
                    if (safe != nullptr)
                    {
                        safe->mOwnRenderState->UpdateReadBackImage();
                    }
                });
            NotifyOpenGLContextCreated();
            return;
        }
    }
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<ViewComp>(this)]
        {
            if (safe != nullptr)
            {
                safe->DetachOpenGLContext();
            }
        });
#endif
}

bool ViewComp::ChooseSoftwarePainting()
{
#if CORVANA_WITH_OPENGL
    const char* renderer = mRendererReader
                               ? mRendererReader()
                               : reinterpret_cast<const char*>(GL().GetString(juce::gl::GL_RENDERER));
    const std::string name = renderer != nullptr ? renderer : "";
    const RendererChoice::ESetting setting = OpenGLSetting();
    const bool openGL = RendererChoice::UsesOpenGL(setting, name);
    if (!gRendererChoiceLogged.exchange(true))
    {
        if (openGL)
        {
            UILog("gui", 2, "OpenGL renderer \"", name, "\": the editor draws with OpenGL",
                  RendererChoice::IsSoftwareRenderer(name) ? " (forced by CORVANA_OPENGL=1)" : "");
        }
        else
        {
            UILog("gui", 2, "OpenGL renderer \"", name,
                  "\" is a software one: the editor paints in software (CORVANA_OPENGL=1 forces OpenGL)");
        }
    }
    if (openGL)
    {
        return false;
    }
    gSoftwareRendererFound = true;
    mSoftwareChosen = true;
    return true;
#else
    return false;
#endif
}

void ViewComp::openGLContextClosing()
{
    NotifyOpenGLContextClosing();
    mOwnRenderState->ReleaseShaders();
}

bool ViewComp::ShouldRenderOpenGL()
{
    return mHostView == nullptr || mHostView->IsReadyForOpenGL();
}

void ViewComp::PaceFrame()
{
    const double interval = 1000.0 / std::max(1, mFrameRate.load());
    for (;;)
    {
        if (mDetaching)
        {
            return;
        }
        const double now = juce::Time::getMillisecondCounterHiRes();
        const double wait = mLastFrameMs + interval - now;
        if (wait <= 0.0)
        {
            break;
        }
        mWake.wait(wait);
    }
    while (!mDetaching && !ShouldRenderOpenGL())
    {
        mWake.wait(kNotReadyWaitMs);
    }
    mLastFrameMs = juce::Time::getMillisecondCounterHiRes();
}

void ViewComp::renderOpenGL()
{
#if CORVANA_WITH_OPENGL
    if (mSoftwareChosen)
    {
        return;
    }
    PaceFrame();
    if (mDetaching || mContext == nullptr)
    {
        return;
    }
    // The frame paints the tree: it holds the message thread while it reads
    // the components, and gives up when the view detaches its context.
    const double start = juce::Time::getMillisecondCounterHiRes();
    if (!mMessageLock.tryEnter())
    {
        return;
    }
    mLockedAtMs = juce::Time::getMillisecondCounterHiRes();
    mLockHeldMs = -1.0;
    RenderFrame();
    ReleaseMessageLock();
    CountFrame("OpenGL", mPaintArea - getPosition(), start, mLockHeldMs);
    if (mFrameListener)
    {
        mFrameListener();
    }
#endif
}

void ViewComp::RenderFrame()
{
#if CORVANA_WITH_OPENGL
    if (!isVisible() || mHostView == nullptr)
    {
        return;
    }
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForPoint(getScreenBounds().getCentre()))
    {
        if (display->scale > 0.0 && static_cast<float>(display->scale) != mOwnRenderState->GetScale())
        {
            mOwnRenderState->SetScale(static_cast<float>(display->scale));
        }
    }
    float maximum = 1.0f;
    for (const auto& display : displays.displays)
    {
        maximum = std::max(maximum, static_cast<float>(display.scale));
    }
    if (maximum != mOwnRenderState->GetMaximumScale())
    {
        mOwnRenderState->SetMaximumScale(maximum);
    }

    const double scale = mContext->getRenderingScale();
    const int width = juce::roundToInt(scale * mHostView->getWidth());
    const int height = juce::roundToInt(scale * mHostView->getHeight());
    // Transparent where nothing draws: snapshots lay the OpenGL content they
    // read back over their software picture.
    juce::gl::glDisable(juce::gl::GL_SCISSOR_TEST);
    juce::gl::glViewport(0, 0, width, height);
    juce::gl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    juce::gl::glClear(juce::gl::GL_COLOR_BUFFER_BIT);
    RefreshSnapshot();
    // The snapshots' OpenGL content is theirs, not the frame's; the frame
    // itself is opaque (a compositor would show a transparent one through).
    // Snapshots taken later in the frame clear to transparent again.
    juce::gl::glDisable(juce::gl::GL_SCISSOR_TEST);
    juce::gl::glViewport(0, 0, width, height);
    juce::gl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    juce::gl::glClear(juce::gl::GL_COLOR_BUFFER_BIT);
    juce::gl::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    PaintTreeImage(scale, width, height);
    {
        std::unique_ptr<juce::LowLevelGraphicsContext> low(
            juce::createOpenGLGraphicsContext(*mContext, width, height));
        if (low != nullptr)
        {
            juce::Graphics g(*low);
            g.drawImageAt(mTreeImage, 0, 0);
        }
    }
    // The picture's draw leaves its texture bound and texturing enabled on the
    // units it used: the widgets' untextured OpenGL drawing would sample it.
    for (uint32_t unit = 0; unit < kPictureTextureUnits; ++unit)
    {
        GL().ActiveTexture(GLNames::kTexture0 + unit);
        GL().BindTexture(GLNames::kTexture2D, 0);
        GL().Disable(GLNames::kTexture2D);
    }
    GL().ActiveTexture(GLNames::kTexture0);
    GL().UseProgram(0);
    if (!mOpenGLEnabled)
    {
        return;
    }
    GL().Clear(kDepthBufferBit);
    juce::Rectangle<int> bounds = getBounds();
    mOwnRenderState->PushClip(bounds);
    RenderOpenGL({0, 0});
    mOwnRenderState->PopClip();
#endif
}

void ViewComp::ReleaseMessageLock()
{
    if (mLockHeldMs < 0.0)
    {
        mMessageLock.exit();
        mLockHeldMs = juce::Time::getMillisecondCounterHiRes() - mLockedAtMs;
    }
}

// The tree painted in software into an image that the frame draws as one
// texture: a frame repaints only the areas its components asked for (a
// dragged knob, its value text and whatever overlaps them), everything when
// the size changed. A frame that finds no area repaints nothing: the context
// asks for one more frame when areas came in after it started a frame, and
// the frame's own painting took them.
void ViewComp::PaintTreeImage(double scale, int width, int height)
{
#if CORVANA_WITH_OPENGL
    juce::RectangleList<int> region;
    if (!mTreeImage.isValid() || mTreeImage.getWidth() != width || mTreeImage.getHeight() != height)
    {
        mTreeImage = juce::Image(juce::Image::ARGB, std::max(1, width), std::max(1, height), true,
                                 juce::SoftwareImageType());
        region.add(mTreeImage.getBounds());
    }
    else if (mDirtyAreas.isEmpty() && mHostView->IsToolbarShown())
    {
        // The toolbar beside the root tells no area.
        region.add(mTreeImage.getBounds());
    }
    else
    {
        // The areas are the root's; the image is the host view's, scaled.
        for (const juce::Rectangle<int>& area : mDirtyAreas)
        {
            const auto placed = (area + getPosition()).toFloat() * static_cast<float>(scale);
            region.add(placed.getSmallestIntegerContainer().getIntersection(mTreeImage.getBounds()));
        }
    }
    mDirtyAreas.clear();
    mPaintArea = region.getBounds();
    if (region.isEmpty())
    {
        return;
    }
    for (const juce::Rectangle<int>& area : region)
    {
        mTreeImage.clear(area);
    }
    juce::Graphics g(mTreeImage);
    g.reduceClipRegion(region);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    mHostView->paintEntireComponent(g, false);
#else
    juce::ignoreUnused(scale, width, height);
#endif
}

void ViewComp::SetBaseView(BaseView* view)
{
    mHostView = view;
    if (view != nullptr)
    {
        view->addAndMakeVisible(this);
        setTopLeftPosition(0, view->GetToolbarHeight());
    }
}

void ViewComp::SetMultisampling(bool on)
{
    mMultisampling = on;
#if CORVANA_WITH_OPENGL
    if (mContext != nullptr)
    {
        juce::OpenGLPixelFormat format(8, 8, 16, 1);
        if (on)
        {
            format.multisamplingLevel = 4;
        }
        mContext->setMultisamplingEnabled(on);
        mContext->setPixelFormat(format);
    }
#endif
}

void ViewComp::SetFrameRate(int rate)
{
    mFrameRate = std::max(1, rate);
}

void ViewComp::SetFrameLimiter(int value)
{
    mFrameLimiter = value;
}

void ViewComp::FitHostView()
{
    if (mHostView != nullptr)
    {
        mHostView->setSize(getWidth(), getHeight() + mHostView->GetToolbarHeight());
    }
}

void ViewComp::SetSize(int w, int h)
{
    mRequestedHeight = h;
    const int height = std::min(h, GetAvailableHeight());
    if (mResizing)
    {
        setSize(w, height);
        return;
    }
    mResizing = true;
    setSize(w, height);
    FitHostView();
    mResizing = false;
}

int ViewComp::GetAvailableHeight()
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenPosition());
    if (display == nullptr)
    {
        return SmartComponent::GetAvailableHeight();
    }
    return display->userArea.getHeight() - getY() - kAvailableHeightMargin;
}

void ViewComp::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mOwnRenderState->UpdateReadBackImage();
    if (!mResizing)
    {
        FitHostView();
    }
}

void ViewComp::OnViewAttached()
{
    SmartComponent::OnViewAttached();
    if (getWidth() > 0 && getHeight() > 0)
    {
        if (const auto* display =
                juce::Desktop::getInstance().getDisplays().getDisplayForPoint(getScreenBounds().getCentre()))
        {
            if (display->scale > 0.0)
            {
                mOwnRenderState->SetScale(static_cast<float>(display->scale));
            }
        }
        mOwnRenderState->UpdateReadBackImage();
    }
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
