#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/images/ACachedComponentImage.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"
#include "opengl/OpenGLImageTexture.h"

#if CORVANA_WITH_OPENGL
#include <juce_opengl/juce_opengl.h>
#endif

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr int32_t kTextureShader = 3;
constexpr uint32_t kTexture0 = 0x84C0;
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;

// The window's painting leaves the component to its texture; a snapshot
// (of it or of a subtree holding it) paints it in software instead, so no
// snapshot has to read the frame buffer back.
class TextureCachedImage : public ACachedComponentImage
{
public:
    explicit TextureCachedImage(juce::Component* owner) : ACachedComponentImage(owner), mOwner(owner) {}
    void paint(juce::Graphics& g) override
    {
        if (DeclarativeUI::SmartComponent::IsPaintingSnapshot())
        {
            mOwner->paintEntireComponent(g, false);
        }
    }

private:
    juce::Component* mOwner;
};
} // namespace

OpenGLRenderedSmartComponent* OpenGLRenderedSmartComponent::Create(const std::string& name)
{
    return new OpenGLRenderedSmartComponent(name);
}

OpenGLRenderedSmartComponent::OpenGLRenderedSmartComponent(const std::string& name) : SmartComponent(name)
{
    SetOpenGLRendered(true);
}

OpenGLRenderedSmartComponent::~OpenGLRenderedSmartComponent()
{
#if CORVANA_WITH_OPENGL
    // The OpenGL texture belongs to its context: freed only while that is
    // current here (a closing context released it already).
    if (mTexture != nullptr && juce::OpenGLContext::getCurrentContext() != nullptr)
    {
        mTexture->Release();
    }
#endif
}

uint32_t OpenGLRenderedSmartComponent::GetTextureId() const
{
    return mTexture != nullptr ? mTexture->GetId() : 0;
}

void OpenGLRenderedSmartComponent::InstallCachedImage()
{
    mCachedImage = new TextureCachedImage(this);
    // juce::Component owns it from here, and deletes the previous one.
    setCachedComponentImage(mCachedImage);
    mCachedImage->invalidateAll();
}

void OpenGLRenderedSmartComponent::NotifyOpenGLContextCreated()
{
    SmartComponent::NotifyOpenGLContextCreated();
    // A subclass that paints in software takes no picture.
    if (IsOpenGLRendered())
    {
        InstallCachedImage();
    }
}

void OpenGLRenderedSmartComponent::NotifyOpenGLContextClosing()
{
    mCachedImage = nullptr;
    setCachedComponentImage(nullptr);
    if (mTexture != nullptr)
    {
        // The object stays, with id 0: the next context loads it again.
        mTexture->Release();
    }
    SmartComponent::NotifyOpenGLContextClosing();
}

void OpenGLRenderedSmartComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mCachedImage != nullptr)
    {
        mCachedImage->invalidateAll();
    }
}

void OpenGLRenderedSmartComponent::DrawOpenGL()
{
    if (mCachedImage == nullptr)
    {
        return;
    }
    // Fully faded out (itself or a parent, as a fading panel is): nothing to
    // show, as in software.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
    {
        if (c->getAlpha() <= 0.0f)
        {
            return;
        }
    }
    DeclarativeUI::OpenGLRenderState* state = GetRenderState();
    const float scale = state != nullptr ? state->GetScale() : 1.0f;
    // A NaN never equals: it re-creates the picture too.
    if (!(scale == mRenderScale))
    {
        mRenderScale = scale;
        InstallCachedImage();
    }
    const bool redrawn = mCachedImage->UpdateImage();
    const juce::Image& image = mCachedImage->GetImage();
    if (!image.isValid())
    {
        return;
    }
    if (mTexture == nullptr)
    {
        mTexture = std::make_unique<OpenGLImageTexture>();
    }
    if ((redrawn || mTexture->GetId() == 0) && !mTexture->Load(image))
    {
        return;
    }
    if (state != nullptr)
    {
        state->UseShader(kTextureShader);
#if CORVANA_WITH_OPENGL
        if (juce::OpenGLShaderProgram* program = state->GetCurrentShader())
        {
            program->setUniform("texture0", 0);
        }
#endif
    }
    GL().ActiveTexture(kTexture0);
    OpenGLGraphicalUtility::SetColour(1.0f, 1.0f, 1.0f, 0.0f);
    // The picture's colours are premultiplied by their alpha.
    GL().BlendFunc(kOne, kOneMinusSrcAlpha);
    OpenGLGraphicalUtility::DrawTexture(mTexture->GetId(), getLocalBounds(), false, false);
    GL().BlendFunc(kSrcAlpha, kOneMinusSrcAlpha);
    if (state != nullptr)
    {
        state->UseShader(0);
    }
}

} // namespace Vantrel::JuceVantrelLib
