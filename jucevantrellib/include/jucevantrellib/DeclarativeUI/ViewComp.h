#pragma once

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#if CORVANA_WITH_OPENGL
#include <juce_opengl/juce_opengl.h>
#endif

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class BaseView;

#if CORVANA_WITH_OPENGL
using ViewCompRenderer = juce::OpenGLRenderer;
#else
// Without OpenGL the renderer's callbacks are plain operations.
struct ViewCompRenderer
{
    virtual ~ViewCompRenderer() = default;
    virtual void newOpenGLContextCreated() = 0;
    virtual void renderOpenGL() = 0;
    virtual void openGLContextClosing() = 0;
};
#endif

// The root of a built interface: the builder hangs the description's
// components under it; it accepts drag and drop for the whole tree and, with
// an OpenGL context attached to its host view, renders the tree on JUCE's
// render thread: the components first, then the OpenGL pass over them.
class ViewComp : public SmartComponent, public juce::DragAndDropContainer, public ViewCompRenderer
{
public:
    explicit ViewComp(const std::string& name);
    ~ViewComp() override;

    // juce::OpenGLRenderer (render thread)
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;
    virtual bool ShouldRenderOpenGL();
    virtual void FitHostView();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void DrawOverChildren(juce::Graphics&) override {}
    void AttachOpenGLContext() override;
    void LayoutChildren() override;
    void OnViewAttached() override;
    void SetSize(int w, int h) override;
    int GetAvailableHeight() override;

    void SetBaseView(BaseView* view);
    BaseView* GetBaseView() const { return mHostView; }
    void SetMultisampling(bool on);
    void SetFrameRate(int rate);
    int GetFrameRate() const { return mFrameRate.load(); }
    // The "FrameLimiter" setting's item, kept as given; it is no frame rate.
    void SetFrameLimiter(int value);
    int GetFrameLimiter() const { return mFrameLimiter; }
    bool IsOpenGLRenderingEnabled() const { return mOpenGLEnabled.load(); }
    int GetRequestedHeight() const { return mRequestedHeight; }
    bool HasOpenGLContext() const;
    // Detaches and deletes the context; the tree paints in software again.
    void DetachOpenGLContext();
    OpenGLRenderState& GetOwnRenderState() { return *mOwnRenderState; }

    // The version text the context check reads (tests pretend older ones).
    using VersionReader = std::function<const char*()>;
    void SetVersionReader(VersionReader reader) { mVersionReader = std::move(reader); }
    // The renderer text the choice of software painting reads (tests
    // pretend other renderers).
    void SetRendererReader(VersionReader reader) { mRendererReader = std::move(reader); }
    // Called on the render thread after each rendered frame (tests count them).
    void SetFrameListener(std::function<void()> listener) { mFrameListener = std::move(listener); }
    // Frames presented so far, painted in software or rendered with OpenGL.
    // With the "frames" category at info level each one is logged: its
    // number, how it was drawn, when it ended (steady clock, microseconds),
    // the time it took the message thread and the area it painted.
    uint64_t GetFrameCount() const { return mFrameCount.load(); }

    // Whether OpenGL may be used at all: the build has it and CORVANA_OPENGL
    // is not "0". On a software renderer the editor paints in software all
    // the same unless CORVANA_OPENGL is "1".
    static bool IsOpenGLAllowed();

private:
    void PaceFrame();
    void RenderFrame();
    // Render thread, once the context exists: true when the renderer is a
    // software one the editor does not draw with; the context is then
    // detached on the message thread.
    bool ChooseSoftwarePainting();
    void PaintTreeImage(double scale, int width, int height);
    // Render thread: lets the message thread go, and notes how long the
    // frame held it.
    void ReleaseMessageLock();

    // Collects the areas of the root that ask to be repainted while an
    // OpenGL context draws it, and paints the root as usual.
    class DirtyAreas : public juce::CachedComponentImage
    {
    public:
        explicit DirtyAreas(ViewComp& owner) : mOwner(owner) {}
        void paint(juce::Graphics& g) override { mOwner.paintEntireComponent(g, false); }
        bool invalidateAll() override
        {
            mOwner.mDirtyAreas.add(mOwner.getLocalBounds());
            return true;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            mOwner.mDirtyAreas.add(area.getIntersection(mOwner.getLocalBounds()));
            return true;
        }
        void releaseResources() override {}

    private:
        ViewComp& mOwner;
    };
    void CountFrame(const char* how, juce::Rectangle<int> area, double startMs, double messageThreadMs);

#if CORVANA_WITH_OPENGL
    std::unique_ptr<juce::OpenGLContext> mContext;
#endif
    std::atomic<bool> mOpenGLEnabled{true};
    bool mMultisampling = false;
    std::atomic<int> mFrameRate{50};
    int mFrameLimiter = 1;
    BaseView* mHostView = nullptr;
    bool mResizing = false;
    int mRequestedHeight = 0;
    std::unique_ptr<OpenGLRenderState> mOwnRenderState;
    juce::MessageManager::Lock mMessageLock;
    juce::WaitableEvent mWake;
    std::atomic<bool> mDetaching{false};
    double mLastFrameMs = 0.0;
    VersionReader mVersionReader;
    VersionReader mRendererReader;
    std::atomic<bool> mSoftwareChosen{false};
    std::function<void()> mFrameListener;
    std::atomic<uint64_t> mFrameCount{0};
    // The frame being painted: when a software one started, and the area
    // it paints (in software or into the OpenGL frame's tree picture).
    double mPaintStartMs = 0.0;
    juce::Rectangle<int> mPaintArea;
    // With OpenGL: the tree's picture and the root's areas to paint again
    // (message thread, or the render thread holding its lock).
    juce::Image mTreeImage;
    juce::RectangleList<int> mDirtyAreas;
    // Render thread: when the frame took the message thread, and for how
    // long (negative while it holds it).
    double mLockedAtMs = 0.0;
    double mLockHeldMs = 0.0;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
