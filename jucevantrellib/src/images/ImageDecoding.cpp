/*
 * Turns encoded image bytes into JUCE images, choosing the decoder by the leading bytes and not by
 * a file name. PNG goes through libpng, JPEG through libjpeg and GIF through JUCE; other data
 * gives an invalid image. LoadCachedImageFile puts JUCE's ImageCache in front of the decoding,
 * while CreateDrawableFromFile reads the file on each call and tries SVG once no bitmap came out.
 */
#include "jucevantrellib/images/ImageDecoding.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace Vantrel::JuceVantrelLib
{

namespace
{

bool StartsWith(const void* data, size_t size, const char* prefix, size_t length)
{
    return size >= length && std::memcmp(data, prefix, length) == 0;
}

// Straight-alpha BGRA rows into a JUCE image (premultiplied), ARGB when the
// picture has transparency.
juce::Image FromBgra(const uint8_t* pixels, int width, int height, bool hasAlpha)
{
    juce::Image image(hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x, source += 4)
        {
            // The source bytes are in B, G, R, A order: 00 00 FF 80 becomes a half-transparent
            // red.
            bitmap.setPixelColour(x, y, juce::Colour(source[2], source[1], source[0], source[3]));
        }
    }
    return image;
}

juce::Image DecodePng(const void* data, size_t size)
{
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    // The simplified interface keeps libpng's error jumps inside itself.
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
    {
        return {};
    }
    // Checked before the pixel buffer is allocated, so a small file that claims a huge size costs
    // no memory.
    if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide || png.height > kMaxImageSide)
    {
        png_image_free(&png);
        return {};
    }
    // Has to be read before png.format is overwritten with the output format, which has alpha
    // whatever the file holds.
    const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_BGRA;
    // The size follows the format just set, 4 bytes per pixel: a 10 by 5 picture takes 200 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&png);
        return {};
    }
    return FromBgra(pixels.data(), static_cast<int>(png.width), static_cast<int>(png.height), hasAlpha);
}

struct SJpegError
{
    // Must stay the first member: libjpeg hands back a pointer to it, which JpegErrorExit casts to
    // the whole SJpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects this handler not to return. The jump lands at the setjmp in DecodeJpegInto,
// which then cleans up and returns false.
[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SJpegError*>(info->err)->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// Decodes into the caller's objects: nothing of this frame needs a
// destructor, so the error jump skips none.
bool DecodeJpegInto(const void* data, size_t size, juce::Image& image, std::vector<uint8_t>& row)
{
    jpeg_decompress_struct info;
    SJpegError error;
    info.err = jpeg_std_error(&error.manager);
    // jpeg_std_error fills in the default handlers, so both overrides have to come after it.
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegQuiet;
    jpeg_create_decompress(&info);
    // Returns 0 on the direct call and 1 when JpegErrorExit jumps back, so an error in a libjpeg
    // call below ends up in this branch.
    if (setjmp(error.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Reading the header sets a default here and starting the decompression acts on it, so the
    // assignment belongs between the two.
    info.out_color_space = JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxImageSide ||
        info.image_height > kMaxImageSide)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int width = static_cast<int>(info.output_width);
    image = juce::Image(juce::Image::RGB, width, static_cast<int>(info.output_height), false);
    row.resize(static_cast<size_t>(width) * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, rows, 1);
        // Opened after the scanline is read and closed at the end of the pass, so it is not alive
        // while a libjpeg call can jump.
        juce::Image::BitmapData bitmap(image, 0, y, width, 1, juce::Image::BitmapData::writeOnly);
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* pixel = row.data() + x * 3;
            bitmap.setPixelColour(x, 0, juce::Colour(pixel[0], pixel[1], pixel[2]));
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Holds the objects that need destructors outside the frame that the error jump returns to. An
// image filled only in part before an error is dropped.
juce::Image DecodeJpeg(const void* data, size_t size)
{
    juce::Image image;
    std::vector<uint8_t> row;
    if (!DecodeJpegInto(data, size, image, row))
    {
        return {};
    }
    return image;
}

} // namespace

juce::Image DecodeImageData(const void* data, size_t size)
{
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
    {
        return DecodePng(data, size);
    }
    if (StartsWith(data, size, "\xFF\xD8\xFF", 3))
    {
        return DecodeJpeg(data, size);
    }
    if (StartsWith(data, size, "GIF8", 4))
    {
        juce::MemoryInputStream stream(data, size, false);
        juce::GIFImageFormat gif;
        return gif.decodeImage(stream);
    }
    return {};
}

// The key is a hash of the path and not of the content, so a file changed on disk still gives the
// old image while its entry is cached. Failed loads are not cached and are tried again on the next
// call.
juce::Image LoadCachedImageFile(const juce::File& file)
{
    const juce::int64 key = file.hashCode64();
    juce::Image image = juce::ImageCache::getFromHashCode(key);
    if (image.isValid())
    {
        return image;
    }
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
    {
        return {};
    }
    image = DecodeImageData(bytes.getData(), bytes.getSize());
    if (image.isValid())
    {
        juce::ImageCache::addImageToCache(image, key);
    }
    return image;
}

std::unique_ptr<juce::Drawable> CreateDrawableFromFile(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes))
    {
        return nullptr;
    }
    juce::Image image = DecodeImageData(bytes.getData(), bytes.getSize());
    if (image.isValid())
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage(image);
        return drawable;
    }
    juce::XmlDocument document(
        juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize())));
    // With true only the outermost element is parsed, so other XML is turned away before the full
    // parse below.
    const std::unique_ptr<juce::XmlElement> outer = document.getDocumentElement(true);
    if (outer == nullptr || !outer->hasTagName("svg"))
    {
        return nullptr;
    }
    const std::unique_ptr<juce::XmlElement> svg = document.getDocumentElement();
    if (svg == nullptr)
    {
        return nullptr;
    }
    return juce::Drawable::createFromSVG(*svg);
}

} // namespace Vantrel::JuceVantrelLib
