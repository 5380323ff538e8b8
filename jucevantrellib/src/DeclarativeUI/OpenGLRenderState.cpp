/*
 * Turns component rectangles into pixels and keeps OpenGL's scissor and viewport in step with two
 * stacks, one of clips and one of viewports. It also compiles shader programs when they are first
 * used and keeps an image, with a pointer to its pixels, large enough for the owner. SetOwner has
 * to come first, since shaders need the context, and both the image and the last PopClip need the
 * owner's bounds. The clip and shader methods call OpenGL, so they need a current context.
 */
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"

#if CORVANA_WITH_OPENGL
#include <juce_opengl/juce_opengl.h>
#endif

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{
constexpr uint32_t kScissorTest = 0x0C11;
} // namespace

OpenGLRenderState::OpenGLRenderState() = default;

OpenGLRenderState::~OpenGLRenderState()
{
#if CORVANA_WITH_OPENGL
    // Programs left over (their context is gone) are only forgotten: deleting
    // them would call OpenGL without a current context.
    for (juce::OpenGLShaderProgram*& program : mShaderPrograms)
    {
        if (program != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
        {
            delete program;
        }
        program = nullptr;
    }
#endif
}

void OpenGLRenderState::SetMaxDisplayScale(float scale)
{
    mMaxDisplayScale.store(std::max(1.0f, scale), std::memory_order_relaxed);
}

void OpenGLRenderState::SetOwner(SmartComponent* owner, juce::OpenGLContext* context)
{
    mOwner = owner;
    mContext = context;
}

// Zero and negative scales are ignored and the previous scale stays, so ToPixels does not collapse
// rectangles to nothing.
void OpenGLRenderState::SetScale(float scale)
{
    if (scale > 0.0f)
    {
        SetDisplayScale(scale);
    }
}

// Only zero and negative values are ignored here; 0.5 passes the test and is then stored as 1.
void OpenGLRenderState::SetMaximumScale(float scale)
{
    if (scale > 0.0f)
    {
        SetMaxDisplayScale(scale);
    }
}

// Rounds outward so that partly covered pixels stay inside. At scale 1.5 the rectangle (1, 1, 3,
// 3) runs from 1.5 to 6, which gives left 1, right 6 and a width of 5. The far edge is taken from
// the unrounded position, not from left.
juce::Rectangle<int> OpenGLRenderState::ToPixels(juce::Rectangle<int> rect) const
{
    const float s = GetDisplayScale();
    const float x = static_cast<float>(rect.getX()) * s;
    const float y = static_cast<float>(rect.getY()) * s;
    const int left = static_cast<int>(std::floor(x));
    const int top = static_cast<int>(std::floor(y));
    const int right = static_cast<int>(std::ceil(x + static_cast<float>(rect.getWidth()) * s));
    const int bottom = static_cast<int>(std::ceil(y + static_cast<float>(rect.getHeight()) * s));
    return {left, top, right - left, bottom - top};
}

void OpenGLRenderState::ApplyScissorAndViewport(juce::Rectangle<int> clip,
                                                juce::Rectangle<int> viewport) const
{
    const GLCallTable& gl = GL();
    gl.Enable(kScissorTest);
    gl.Scissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    gl.Viewport(viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
}

// The caller's rectangle is overwritten with its pixel form. Both stacks grow together, so each
// PushClip needs one PopClip.
void OpenGLRenderState::PushClip(juce::Rectangle<int>& rect)
{
    rect = ToPixels(rect);
    mViewportStack.push_back(rect);
    if (mClipStack.empty())
    {
        mClipStack.push_back(rect);
    }
    else
    {
        // A nested clip can only shrink, while the viewport keeps the full rectangle so that the
        // drawing is cut and not squeezed. With a clip of (0, 0, 100, 100), pushing (80, 0, 50,
        // 50) gives the clip (80, 0, 20, 50).
        const juce::Rectangle<int> meet = mClipStack.back().getIntersection(rect);
        mClipStack.push_back(meet.isEmpty() ? juce::Rectangle<int>() : meet);
    }
    ApplyScissorAndViewport(mClipStack.back(), rect);
}

void OpenGLRenderState::PopClip()
{
    if (!mClipStack.empty())
    {
        mClipStack.pop_back();
    }
    if (!mViewportStack.empty())
    {
        mViewportStack.pop_back();
    }
    if (!mClipStack.empty() && !mViewportStack.empty())
    {
        ApplyScissorAndViewport(mClipStack.back(), mViewportStack.back());
    }
    else if (mOwner != nullptr)
    {
        const juce::Rectangle<int> whole = ToPixels(mOwner->getBounds());
        const GLCallTable& gl = GL();
        gl.Scissor(whole.getX(), whole.getY(), whole.getWidth(), whole.getHeight());
        gl.Viewport(whole.getX(), whole.getY(), whole.getWidth(), whole.getHeight());
    }
}

// Sends the top of the stacks to OpenGL again without changing them, for use after other drawing
// has altered the scissor or viewport.
void OpenGLRenderState::ReapplyClip()
{
    if (!mClipStack.empty() && !mViewportStack.empty())
    {
        ApplyScissorAndViewport(mClipStack.back(), mViewportStack.back());
    }
}

juce::Rectangle<int> OpenGLRenderState::GetCurrentClip() const
{
    return mClipStack.empty() ? juce::Rectangle<int>() : mClipStack.back();
}

// An empty stack means that nothing is clipped, so the answer is false. GetCurrentClip returns an
// empty rectangle in that case too, so it cannot tell the two apart.
bool OpenGLRenderState::IsClipEmpty() const
{
    return !mClipStack.empty() && (mClipStack.back().getWidth() < 1 || mClipStack.back().getHeight() < 1);
}

void OpenGLRenderState::UseShader(int32_t index)
{
    if (index < 0 || index >= kShaderCount)
    {
        return;
    }
    // Index 0 means no program, and its slot in mShaderPrograms is never filled, so
    // GetCurrentShader gives null for it.
    if (index == 0)
    {
        GL().UseProgram(0);
        mCurrentShader = 0;
        return;
    }
#if CORVANA_WITH_OPENGL
    if (mContext == nullptr)
    {
        return;
    }
    if (mShaderPrograms[static_cast<size_t>(index)] == nullptr)
    {
        const ShaderEntry& entry = OpenGLGraphicalUtility::GetShaderTable()[static_cast<size_t>(index)];
        auto program = std::make_unique<juce::OpenGLShaderProgram>(*mContext);
        // The sources are GLSL 1.20 for the compatibility context and are
        // not translated: a translation to version 1.50 would remove the
        // fixed-function built-ins they read.
        const bool ok = program->addVertexShader(entry.mVertexSource) &&
                        program->addFragmentShader(entry.mFragmentSource) && program->link();
        if (!program->getLastError().isEmpty())
        {
            std::cout << program->getLastError() << std::endl;
        }
        // The slot stays null and mCurrentShader keeps its value, so the next call with this index
        // compiles again.
        if (!ok)
        {
            return;
        }
        mShaderPrograms[static_cast<size_t>(index)] = program.release();
    }
    mShaderPrograms[static_cast<size_t>(index)]->use();
    mCurrentShader = index;
#endif
}

juce::OpenGLShaderProgram* OpenGLRenderState::GetCurrentShader() const
{
    if (mCurrentShader < 0 || mCurrentShader >= kShaderCount)
    {
        return nullptr;
    }
    return mShaderPrograms[static_cast<size_t>(mCurrentShader)];
}

// Needs the context to be current, as deleting a program calls OpenGL. The emptied slots make
// UseShader compile again on the next use.
void OpenGLRenderState::ReleaseShaders()
{
#if CORVANA_WITH_OPENGL
    for (juce::OpenGLShaderProgram*& program : mShaderPrograms)
    {
        delete program;
        program = nullptr;
    }
#endif
    mCurrentShader = kNoShader;
}

void OpenGLRenderState::UpdateReadBackImage()
{
    std::lock_guard<std::mutex> lock(mReadBackMutex);
    if (!IsOpenGLInUse())
    {
        mReadBackImage.reset();
        mImagePixels = nullptr;
        return;
    }
    if (mOwner == nullptr || mOwner->getWidth() <= 0 || mOwner->getHeight() <= 0)
    {
        return;
    }
    const juce::Rectangle<int> pixels = ToPixels(mOwner->getBounds());
    // The image is kept while it is large enough both ways: one of 1000 by 500 serves 800 by 400,
    // but 600 by 700 replaces it with an image of exactly that size.
    if (mReadBackImage != nullptr && mReadBackImage->getWidth() >= pixels.getWidth() &&
        mReadBackImage->getHeight() >= pixels.getHeight())
    {
        return;
    }
    mReadBackImage = std::make_unique<juce::Image>(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(),
                                                   true, juce::SoftwareImageType());
    // The pointer leads into the memory of the software image, so it has to change whenever the
    // image does, as in the reset above.
    juce::Image::BitmapData data(*mReadBackImage, juce::Image::BitmapData::readWrite);
    mImagePixels = data.data;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
