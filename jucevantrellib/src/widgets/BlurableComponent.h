#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class OpenGLImageTexture;
namespace DeclarativeUI
{
class OpenGLRenderState;
} // namespace DeclarativeUI

// A container that can show a blurred picture of its children instead of
// them: at the start of a blur it takes a snapshot, hides its children and
// stops taking clicks; the OpenGL pass draws the snapshot through the blur
// shaders (along x, along y, or both in two passes). Mode 0 gives the
// children and the clicks back.
class BlurableComponent : public DeclarativeUI::SmartComponent
{
public:
    enum EMode : int
    {
        kNone = 0,
        kHorizontal = 1,
        kVertical = 2,
        kBoth = 3,
    };
    static constexpr int kBlurShaderX = 1;
    static constexpr int kBlurShaderY = 2;
    static constexpr uint32_t kNoName = 0xFFFFFFFFu;

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;

    // Modes outside 0 .. 3 are ignored with a warning.
    void SetBlur(int mode, float size);
    int GetBlurMode() const { return mMode; }
    float GetBlurSize() const { return mSize; }
    bool IsSnapshotPending() const { return mSnapshotPending; }
    const juce::Image& GetBlurSnapshot() const { return mSnapshot; }
    uint32_t GetIntermediateTexture() const { return mIntermediateTexture; }
    uint32_t GetFramebuffer() const { return mFramebuffer; }

    void RefreshSnapshot() override;
    void DrawOpenGL() override;
    void NotifyOpenGLContextClosing() override;
    bool HasOpenGLRenderedDescendant() const override;

protected:
    // Selects a program of the shader table and sets its uniforms.
    virtual void SelectShader(DeclarativeUI::OpenGLRenderState& state, int index, const char* axis,
                              float axisLength, float blurSize);

private:
    void SetChildrenVisible(bool visible);

    int mMode = kNone;
    float mSize = 0.0f;
    juce::Image mSnapshot;
    bool mSnapshotPending = false;
    std::unique_ptr<OpenGLImageTexture> mSource;
    bool mTextureLoaded = false;
    uint32_t mIntermediateTexture = kNoName;
    uint32_t mFramebuffer = kNoName;
    bool mSavedInterceptsClicks = true;
    bool mSavedChildrenClicks = true;
};

} // namespace Vantrel::JuceVantrelLib
