/*
 * Reads the width and height of an image from its file header without decoding pixels. The first
 * 24 bytes decide the format: GIF and PNG hold the size within them, while a JPEG is walked
 * segment by segment to its frame header. On failure the result is false and both outputs keep
 * their values.
 */
#include "jucevantrellib/images/ImageFileSize.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

namespace
{

struct SFileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsStartOfFrame(uint8_t marker)
{
    switch (marker)
    {
    // 0xC4 marks Huffman tables, so the markers can't be tested as one unbroken range.
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC9:
    case 0xCA:
    case 0xCB:
        return true;
    default:
        return false;
    }
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

} // namespace

bool ReadImageFileSize(const std::string& path, int32_t& width, int32_t& height)
{
    std::FILE* opened = std::fopen(path.c_str(), "rb");
    if (opened == nullptr)
    {
        return false;
    }
    const std::unique_ptr<std::FILE, SFileCloser> file(opened);
    if (std::fseek(opened, 0, SEEK_END) != 0)
    {
        return false;
    }
    const long length = std::ftell(opened);
    if (length < 24 || std::fseek(opened, 0, SEEK_SET) != 0)
    {
        return false;
    }
    uint8_t b[24];
    if (std::fread(b, 1, sizeof(b), opened) != sizeof(b))
    {
        return false;
    }

    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
    {
        // Walk the segments up to the frame header; every segment costs at
        // least two bytes, so a length of 0 still reaches the end.
        long offset = 2;
        uint8_t marker = b[3];
        long segment = long{b[4]} * 256 + b[5];
        while (!IsStartOfFrame(marker))
        {
            // The next marker starts at offset + segment + 2 and 12 bytes are read from there,
            // hence 14.
            if (offset + segment + 14 > length)
            {
                return false;
            }
            // The length leaves out the two marker bytes: a segment of length 16 at offset 2 puts
            // the next marker at 20.
            offset += segment + 2;
            // Reading to b + 2 keeps marker, length and frame size at the same indexes as in the
            // first read.
            if (std::fseek(opened, offset, SEEK_SET) != 0 || std::fread(b + 2, 1, 12, opened) != 12)
            {
                return false;
            }
            if (b[2] != 0xFF)
            {
                return false;
            }
            marker = b[3];
            segment = long{b[4]} * 256 + b[5];
        }
        // Height comes first, high byte first: 04 38 gives 4 * 256 + 56 = 1080.
        height = int32_t{b[7]} * 256 + b[8];
        width = int32_t{b[9]} * 256 + b[10];
        return true;
    }
    if (std::memcmp(b, "GIF", 3) == 0)
    {
        width = int32_t{b[6]} + int32_t{b[7]} * 256;
        height = int32_t{b[8]} + int32_t{b[9]} * 256;
        return true;
    }
    static const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(b, kPngSignature, 8) == 0 && std::memcmp(b + 12, "IHDR", 4) == 0)
    {
        width = static_cast<int32_t>(BigEndian32(b + 16));
        height = static_cast<int32_t>(BigEndian32(b + 20));
        return true;
    }
    return false;
}

} // namespace Vantrel::JuceVantrelLib
