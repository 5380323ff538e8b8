/*
 * Replaces live children with a blurred still picture of them. SetBlur records the wanted mode and
 * asks for a picture, RefreshSnapshot takes it and hides the children, and DrawOpenGL uploads it
 * and draws it through one or two shader passes. mSnapshotPending and mTextureLoaded keep these
 * steps in order: no drawing while a picture is outstanding, no second upload of the same picture.
 * When the context closes the GL names are dropped, but the image stays, so a later draw can
 * rebuild them.
 */
#include "widgets/BlurableComponent.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"
#include "opengl/OpenGLImageTexture.h"

#if CORVANA_WITH_OPENGL
#include <juce_opengl/juce_opengl.h>
#endif

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "widgets/BlurableComponent";
constexpr uint32_t kTexture0 = 0x84C0;
constexpr uint32_t kScissorTest = 0x0C11;
constexpr uint32_t kTexture2D = 0x0DE1;
constexpr uint32_t kWrapS = 0x2802;
constexpr uint32_t kWrapT = 0x2803;
constexpr int32_t kClampToEdge = 0x812F;
} // namespace

BlurableComponent::BlurableComponent(const std::string& name)
    : SmartComponent(name), mSource(std::make_unique<OpenGLImageTexture>())
{
    SetOpenGLRendered(true);
}

BlurableComponent::~BlurableComponent() = default;

void BlurableComponent::SetChildrenVisible(bool visible)
{
    for (const SChildEntry& entry : mChildren)
    {
        if (entry.mComponent != nullptr)
        {
            entry.mComponent->setVisible(visible);
        }
    }
}

void BlurableComponent::SetBlur(int mode, float size)
{
    // An out-of-range mode leaves mode, size and children as they were.
    if (mode < kNone || mode > kBoth)
    {
        UILog("gui", 3, VANTREL_UI_WHERE(kUnit), "Blur mode ", mode, " ignored on ", getName().toStdString());
        return;
    }
    if (mode == kNone)
    {
        // Puts back the pair saved when the blur began; before a first blur that is the member
        // default, true and true.
        setInterceptsMouseClicks(mSavedInterceptsClicks, mSavedChildrenClicks);
        SetChildrenVisible(true);
    }
    else if (mMode == kNone)
    {
        // The texture may still hold the picture of an earlier blur; clearing the flag forces an
        // upload of the new one.
        mTextureLoaded = false;
        // Read before the next line overwrites them, and only on the step from kNone: on a change
        // from mode 1 to 3 they would already read false and the original pair would be lost.
        getInterceptsMouseClicks(mSavedInterceptsClicks, mSavedChildrenClicks);
        setInterceptsMouseClicks(false, false);
        mSnapshotPending = true;
    }
    // The size counts only while a blur is on: SetBlur(0, 5) on an unblurred component changes
    // nothing and asks for no repaint.
    const bool changed = mode != mMode || (mode != kNone && size != mSize);
    mMode = mode;
    if (mode != kNone)
    {
        mSize = size;
    }
    if (changed)
    {
        repaint();
    }
}

void BlurableComponent::RefreshSnapshot()
{
    if (mSnapshotPending)
    {
        // The picture must be taken while the children are still visible; hidden first, they would
        // be missing from it.
        mSnapshot = CreateSnapshot();
        mSnapshotPending = false;
        SetChildrenVisible(false);
    }
    SmartComponent::RefreshSnapshot();
}

void BlurableComponent::SelectShader(OpenGLRenderState& state, int index, const char* axis, float axisLength,
                                     float blurSize)
{
    state.UseShader(index);
#if CORVANA_WITH_OPENGL
    if (juce::OpenGLShaderProgram* program = state.GetCurrentShader())
    {
        program->setUniform(axis, axisLength);
        program->setUniform("texture0", 0);
        program->setUniform("blurSize", blurSize);
        program->setUniform("bloom", 1.0f);
    }
#else
    (void)axis;
    (void)axisLength;
    (void)blurSize;
#endif
}

void BlurableComponent::DrawOpenGL()
{
    OpenGLRenderState* state = GetRenderState();
    // While a picture is pending the children still show themselves and mSnapshot is out of date.
    if (mSnapshotPending || state == nullptr || mMode == kNone)
    {
        return;
    }
    if (!mTextureLoaded)
    {
        // A failed load leaves mTextureLoaded false, so the next draw tries again.
        if (!mSource->Load(mSnapshot))
        {
            return;
        }
        mTextureLoaded = true;
    }
    const GLCallTable& gl = GL();
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const juce::Rectangle<int> area = getLocalBounds();
    uint32_t input = mSource->GetId();
    if (mMode == kBoth)
    {
        // The first of two passes blurs with half the size: for mSize 10 it gets 10 * 0.5 + 1 = 6,
        // the second pass 10 + 1 = 11.
        SelectShader(*state, kBlurShaderX, "width", width, mSize * 0.5f + 1.0f);
        gl.ActiveTexture(kTexture0);
        // Made at the first two-pass draw and kept until the context closes.
        if (mIntermediateTexture == kNoName || mFramebuffer == kNoName)
        {
            gl.GenTextures(1, &mIntermediateTexture);
            gl.GenFramebuffers(1, &mFramebuffer);
            // Clamped like the source: the second pass must not wrap round
            // to the opposite edge.
            gl.BindTexture(kTexture2D, mIntermediateTexture);
            gl.TexParameteri(kTexture2D, kWrapS, kClampToEdge);
            gl.TexParameteri(kTexture2D, kWrapT, kClampToEdge);
            gl.BindTexture(kTexture2D, 0);
        }
        // The intermediate texture is the component's own size: drawn into
        // without the window's clip and viewport, which come back after. Our
        // textures keep OpenGL's bottom-up rows, so the pass needs no flip.
        gl.Disable(kScissorTest);
        gl.Viewport(0, 0, area.getWidth(), area.getHeight());
        OpenGLGraphicalUtility::RenderToTexture(mSource->GetId(), mIntermediateTexture, mFramebuffer, area,
                                                false, true);
        state->ReapplyClip();
        // The second pass reads the result of the first instead of the original picture.
        input = mIntermediateTexture;
    }
    if (mMode == kHorizontal)
    {
        SelectShader(*state, kBlurShaderX, "width", width, mSize + 1.0f);
    }
    else
    {
        SelectShader(*state, kBlurShaderY, "height", height, mSize + 1.0f);
    }
    OpenGLGraphicalUtility::DrawTexture(input, area, false, false);
    // Selects entry 0 again so that what is drawn next does not go through a blur program.
    state->UseShader(0);
}

void BlurableComponent::NotifyOpenGLContextClosing()
{
    mSource->Release();
    mTextureLoaded = false;
    // The intermediate names belong to the closing context as well.
    if (mIntermediateTexture != kNoName)
    {
        GL().DeleteTextures(1, &mIntermediateTexture);
        mIntermediateTexture = kNoName;
    }
    if (mFramebuffer != kNoName)
    {
        GL().DeleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = kNoName;
    }
    SmartComponent::NotifyOpenGLContextClosing();
}

bool BlurableComponent::HasOpenGLRenderedDescendant() const
{
    // Without children the component answers for itself. With children only their answers count,
    // so the container's own OpenGL flag, set in the constructor, is not enough.
    if (mChildren.empty())
    {
        return IsOpenGLRendered();
    }
    for (const SChildEntry& entry : mChildren)
    {
        if (entry.mComponent != nullptr && entry.mComponent->HasOpenGLRenderedDescendant())
        {
            return true;
        }
    }
    return false;
}

} // namespace Vantrel::JuceVantrelLib
