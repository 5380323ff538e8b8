#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include <memory>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class ACachedComponentImage;
class OpenGLImageTexture;

// A subtree drawn once in software into a cached picture, uploaded into one
// texture and drawn as one textured quad on every OpenGL frame; the picture
// is redrawn only where something in the subtree asked for a repaint. The
// base of the top-level panels. Without an OpenGL context (or with OpenGL
// switched off) no picture is installed and the subtree paints in software
// like any component. The OpenGL hooks run on the render thread while it
// holds the message thread.
class OpenGLRenderedSmartComponent : public DeclarativeUI::SmartComponent
{
public:
    explicit OpenGLRenderedSmartComponent(const std::string& name);
    ~OpenGLRenderedSmartComponent() override;

    // "opengl-smartcomponent": reads no attribute of its own.
    static OpenGLRenderedSmartComponent* Create(const std::string& name);

    void DrawOpenGL() override;
    void NotifyOpenGLContextCreated() override;
    void NotifyOpenGLContextClosing() override;
    // The render state's repaint flag is left alone: the texture is the
    // only OpenGL content, and it is redrawn from the picture.
    void RegisterOpenGLRendering() override {}
    void LayoutChildren() override;
    // Snapshots of it (and of any subtree holding it) are made in software,
    // without reading the frame buffer back.
    bool HasOpenGLRenderedDescendant() const override { return false; }

    ACachedComponentImage* GetCachedImage() const { return mCachedImage; }
    uint32_t GetTextureId() const;
    float GetRenderScale() const { return mRenderScale; }

private:
    void InstallCachedImage();

    // Owned by juce::Component once installed; kept only to reach it.
    ACachedComponentImage* mCachedImage = nullptr;
    std::unique_ptr<OpenGLImageTexture> mTexture;
    float mRenderScale = 1.0f;
};

} // namespace Vantrel::JuceVantrelLib
