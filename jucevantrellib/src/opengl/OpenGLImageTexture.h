#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// One 2D texture holding a software image, uploaded through the OpenGL call
// table (so tests count uploads without a context). Rows go bottom-up as
// OpenGL reads them, so the image shows upright through an unflipped
// textured quad. Every call needs the texture's context current on the
// calling thread; the id is 0 while nothing is loaded.
class OpenGLImageTexture
{
public:
    OpenGLImageTexture() = default;
    ~OpenGLImageTexture();
    OpenGLImageTexture(const OpenGLImageTexture&) = delete;
    OpenGLImageTexture& operator=(const OpenGLImageTexture&) = delete;

    // Uploads the image (a new texture object when the size changed or none
    // exists); false, and nothing uploaded, for an empty image.
    bool Load(const juce::Image& image);
    // Frees the OpenGL texture; the next Load creates a new one.
    void Release();
    uint32_t GetId() const { return mId; }

private:
    uint32_t mId = 0;
    int mWidth = 0;
    int mHeight = 0;
    juce::HeapBlock<uint32_t> mPixels;
    size_t mPixelCount = 0;
};

} // namespace Vantrel::JuceVantrelLib
