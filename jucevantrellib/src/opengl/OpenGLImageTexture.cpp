/*
 * Copies an image into a bottom-up pixel buffer and uploads that buffer to a texture. The buffer
 * and the texture object are kept between loads, so an image of unchanged size reuses both.
 */
#include "opengl/OpenGLImageTexture.h"

#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLNames.h"

#include <cstring>

namespace Vantrel::JuceVantrelLib
{

using namespace GLNames;

// Makes no OpenGL call, so Release has to run first, while the context is current.
OpenGLImageTexture::~OpenGLImageTexture() = default;

bool OpenGLImageTexture::Load(const juce::Image& source)
{
    if (!source.isValid() || source.getWidth() <= 0 || source.getHeight() <= 0)
    {
        return false;
    }
    // Premultiplied ARGB is B, G, R, A in memory on this platform: what
    // OpenGL's BGRA format reads.
    const juce::Image image =
        source.getFormat() == juce::Image::ARGB ? source : source.convertedToFormat(juce::Image::ARGB);
    const int w = image.getWidth();
    const int h = image.getHeight();
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The buffer only grows; a smaller image uses its front part.
    if (count > mPixelCount)
    {
        mPixels.malloc(count);
        mPixelCount = count;
    }
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
        {
            // Rows are copied one by one because the bitmap's line stride may exceed w pixels.
            // With h = 3, row 0 lands at index 2 * w.
            std::memcpy(mPixels.get() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w),
                        data.getLinePointer(y), static_cast<size_t>(w) * sizeof(uint32_t));
        }
    }
    const GLCallTable& gl = GL();
    if (mId == 0 || w != mWidth || h != mHeight)
    {
        // Sets the id to 0, so the old texture is freed before GenTextures overwrites its id.
        Release();
        gl.GenTextures(1, &mId);
        gl.BindTexture(kTexture2D, mId);
        gl.TexParameteri(kTexture2D, kMinFilter, kLinear);
        gl.TexParameteri(kTexture2D, kMagFilter, kLinear);
        gl.TexParameteri(kTexture2D, kWrapS, kClampToEdge);
        gl.TexParameteri(kTexture2D, kWrapT, kClampToEdge);
        mWidth = w;
        mHeight = h;
    }
    else
    {
        gl.BindTexture(kTexture2D, mId);
    }
    gl.PixelStorei(kUnpackAlignment, 4);
    gl.TexImage2D(kTexture2D, 0, kRgba, w, h, 0, kBgra, kUnsignedByte, mPixels.get());
    gl.BindTexture(kTexture2D, 0);
    return true;
}

void OpenGLImageTexture::Release()
{
    if (mId != 0)
    {
        GL().DeleteTextures(1, &mId);
        mId = 0;
    }
}

} // namespace Vantrel::JuceVantrelLib
