#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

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
    int32_t GetCurrentShader() const { return mCurrentShader; }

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
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
