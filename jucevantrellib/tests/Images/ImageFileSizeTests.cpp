/*
 * Checks ReadImageFileSize against hand-built PNG, GIF and JPEG headers that carry no pixel data.
 * Small helpers assemble the byte strings, a table pairs each string with the result it must give,
 * and the test writes them in turn to one temporary file and reads the size back. Refused input
 * has to return false and leave both output values as they were.
 */
#include "jucevantrellib/images/ImageFileSize.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vantrel::JuceVantrelLib::ReadImageFileSize;
using Vantrel::TestSupport::TempFolder;

namespace
{

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
    {
        // Values from 0x80 up, such as 0x89, do not fit a signed char, so they arrive as int and
        // the cast narrows each to one byte.
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

std::string Padded(std::string bytes, size_t size)
{
    // resize cuts as well as extends, so a size below the current length drops the tail.
    bytes.resize(size, '\0');
    return bytes;
}

// A PNG signature and a first chunk of the given type with the size after it.
std::string Png(const std::string& chunk, int width, int height)
{
    // These 12 bytes, 4 of chunk type and 8 of size make 24. The zeros up to 33 fill the other 5
    // bytes of the 13-byte chunk and its 4-byte checksum.
    std::string bytes = Bytes({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
    bytes += chunk;
    for (int value : {width, height})
    {
        // Big-endian, as PNG stores it: 1024 becomes 0, 0, 4, 0.
        bytes += Bytes({(value >> 24) & 0xFF, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF});
    }
    return Padded(bytes, 33);
}

// Start of image, one APP0 segment of the given length (its bytes zero),
// then a frame header with the marker and size.
std::string Jpeg(int segmentLength, int frameMarker, int width, int height, bool truncate = false)
{
    std::string bytes = Bytes({0xFF, 0xD8, 0xFF, 0xE0, segmentLength >> 8, segmentLength & 0xFF});
    // A JPEG segment length counts its own two bytes: 16 leaves 14 zeros and puts the frame marker
    // at offset 20.
    bytes += std::string(static_cast<size_t>(segmentLength - 2), '\0');
    // The frame header holds the height before the width, the reverse of PNG and GIF.
    bytes += Bytes({0xFF, frameMarker, 0, 17, 8, height >> 8, height & 0xFF, width >> 8, width & 0xFF, 3});
    if (truncate)
    {
        // Loses the low height byte, the width and the component count. With a segment of 16, 26
        // bytes remain, so the file is longer than the 23 bytes refused elsewhere and ends inside
        // the frame header.
        return bytes.substr(0, bytes.size() - 4);
    }
    return Padded(bytes, bytes.size() + 20);
}

struct SSizeCase
{
    const char* name;
    std::string bytes;
    bool expected;
    // Compared only when expected is true; refused cases carry zeros here.
    int width;
    int height;
};

} // namespace

TEST(ImageFileSize, HeadersAsTable)
{
    // Gif: "GIF", version, logical screen 640 x 480 (little-endian).
    const std::string gif = Bytes({'G', 'I', 'F', '8', '9', 'a', 0x80, 0x02, 0xE0, 0x01});
    // The GIF pair pins the shortest accepted file at 24 bytes. Marker 0xC4 lies among the frame
    // markers but starts a Huffman table, so its bytes must not be taken for a size.
    const std::vector<SSizeCase> cases = {
        {"23-byte PNG", Png("IHDR", 5, 6).substr(0, 23), false, 0, 0},
        {"23 bytes of GIF", Padded(gif, 23), false, 0, 0},
        {"24-byte GIF", Padded(gif, 24), true, 640, 480},
        {"GIF without version check", Padded(Bytes({'G', 'I', 'F', 'x', 'x', 'x', 3, 0, 2, 0}), 30), true, 3,
         2},
        {"PNG", Png("IHDR", 1024, 768), true, 1024, 768},
        {"PNG, first chunk not IHDR", Png("IDAT", 1024, 768), false, 0, 0},
        {"baseline JPEG", Jpeg(16, 0xC0, 300, 200), true, 300, 200},
        {"progressive JPEG", Jpeg(16, 0xC2, 1920, 1080), true, 1920, 1080},
        {"JPEG, arithmetic frame", Jpeg(16, 0xC9, 7, 9), true, 7, 9},
        {"JPEG, Huffman table skipped", Jpeg(16, 0xC4, 7, 9), false, 0, 0},
        {"JPEG, segments past the end", Jpeg(16, 0xC0, 300, 200, true), false, 0, 0},
        {"JPEG, segment far past the end", Padded(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF}), 64), false, 0,
         0},
        {"JPEG, lengths of 0", Padded(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0}), 24) + std::string(40, '\xFF'),
         false, 0, 0},
        {"JPEG, next segment without 0xFF", Padded(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 2}), 40), false, 0, 0},
        {"unknown kind", std::string(64, 'x'), false, 0, 0},
    };
    TempFolder folder;
    for (const SSizeCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const std::string path = folder.WriteFile("image.bin", entry.bytes);
        // No case expects -1, so a value written on failure shows up below.
        int32_t width = -1;
        int32_t height = -1;
        EXPECT_EQ(ReadImageFileSize(path, width, height), entry.expected);
        EXPECT_EQ(width, entry.expected ? entry.width : -1);
        EXPECT_EQ(height, entry.expected ? entry.height : -1);
    }
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_FALSE(ReadImageFileSize(folder / "missing.png", width, height));
    // A folder exists but is no readable file, and must fail like a missing one.
    EXPECT_FALSE(ReadImageFileSize(folder.Path(), width, height));
    EXPECT_EQ(width, -1);
}
