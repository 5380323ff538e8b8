#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace juce
{
class OpenGLContext;
class OpenGLShaderProgram;
} // namespace juce

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// The drawing state that the root view shares with every component of its
// tree: the display and resolution scales, and what the OpenGL pass needs
// (context, clip and viewport stacks, shader programs, read-back image). The
// scales are atomics because the render thread reads them while the message
// thread writes them.
class OpenGLRenderState
{
public:
    static constexpr int32_t kShaderCount = 6;
    static constexpr int32_t kNoShader = 6;

    OpenGLRenderState();
    ~OpenGLRenderState();
    OpenGLRenderState(const OpenGLRenderState&) = delete;
    OpenGLRenderState& operator=(const OpenGLRenderState&) = delete;

    float GetDisplayScale() const { return mDisplayScale.load(std::memory_order_relaxed); }
    void SetDisplayScale(float scale) { mDisplayScale.store(scale, std::memory_order_relaxed); }
    float GetMaxDisplayScale() const { return mMaxDisplayScale.load(std::memory_order_relaxed); }
    // Never below 1.
    void SetMaxDisplayScale(float scale);
    float GetResolutionScale() const { return mResolutionScale.load(std::memory_order_relaxed); }
    void SetResolutionScale(float scale) { mResolutionScale.store(scale, std::memory_order_relaxed); }
    bool IsOpenGLInUse() const { return mOpenGLInUse.load(std::memory_order_relaxed); }
    void SetOpenGLInUse(bool inUse) { mOpenGLInUse.store(inUse, std::memory_order_relaxed); }

    // The root view that owns the state, and its context once attached.
    SmartComponent* GetOwner() const { return mOwner; }
    juce::OpenGLContext* GetContext() const { return mContext; }
    void SetOwner(SmartComponent* owner, juce::OpenGLContext* context);

    // The line width of traces drawn with OpenGL.
    float GetStrokeWidth() const { return 3.4f * GetResolutionScale() * GetDisplayScale(); }

    juce::Image* GetReadBackImage() const { return mReadBackImage.get(); }
    uint8_t* GetImagePixels() const { return mImagePixels; }
    const std::deque<juce::Rectangle<int>>& GetClipStack() const { return mClipStack; }
    const std::deque<juce::Rectangle<int>>& GetViewportStack() const { return mViewportStack; }
    int32_t GetCurrentShaderIndex() const { return mCurrentShader; }

    // Scales as the OpenGL pass sees them; the setters ignore values of 0
    // and below.
    float GetScale() const { return GetDisplayScale(); }
    void SetScale(float scale);
    float GetMaximumScale() const { return GetMaxDisplayScale(); }
    void SetMaximumScale(float scale);

    // A rectangle of view coordinates in pixels at the display scale: left
    // and top floored, right and bottom ceiled.
    juce::Rectangle<int> ToPixels(juce::Rectangle<int> rect) const;

    // Scissor and viewport stacks. PushClip replaces rect by its pixel form,
    // pushes it as viewport and its intersection with the current clip (all
    // zeros when they do not meet) as clip, and applies both.
    void PushClip(juce::Rectangle<int>& rect);
    void PopClip();
    void ReapplyClip();
    juce::Rectangle<int> GetCurrentClip() const;
    bool IsClipEmpty() const;

    // Shader programs of the shader table, compiled on first use while the
    // context is current; indexes above 5 are ignored, 0 is no program.
    void UseShader(int32_t index);
    juce::OpenGLShaderProgram* GetCurrentShader() const;
    void ReleaseShaders();

    // Keeps the read-back image at least as large as the owner in pixels
    // while some component draws with OpenGL, and drops it otherwise. The
    // image is replaced only under the read-back lock, which the render
    // thread holds while it reads pixels into the image.
    void UpdateReadBackImage();
    std::unique_lock<std::mutex> LockReadBackImage() const
    {
        return std::unique_lock<std::mutex>(mReadBackMutex);
    }

protected:
    SmartComponent* mOwner = nullptr;
    juce::OpenGLContext* mContext = nullptr;
    std::atomic<float> mDisplayScale{1.0f};
    std::atomic<float> mMaxDisplayScale{1.0f};
    std::unique_ptr<juce::Image> mReadBackImage;
    uint8_t* mImagePixels = nullptr;
    std::deque<juce::Rectangle<int>> mClipStack;
    std::deque<juce::Rectangle<int>> mViewportStack;
    int32_t mCurrentShader = kNoShader;
    // Compiled on first use by the OpenGL operations, which also release
    // them while their context is current; none exists before.
    std::array<juce::OpenGLShaderProgram*, kShaderCount> mShaderPrograms{};
    std::atomic<float> mResolutionScale{1.0f};
    std::atomic<bool> mOpenGLInUse{false};
    mutable std::mutex mReadBackMutex;

private:
    void ApplyScissorAndViewport(juce::Rectangle<int> clip, juce::Rectangle<int> viewport) const;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
