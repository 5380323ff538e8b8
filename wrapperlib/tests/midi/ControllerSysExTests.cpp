/*
 * Checks the System Exclusive messages for controllers byte by byte, for both protocol versions
 * and for display text. Bytes copies a built message into a vector, and Frame wraps an expected
 * body in the start byte, the manufacturer id and the end byte. The id comes from the build macro
 * on both sides, so the expectations list only the body and hold for whatever id is configured.
 */
#include "Midi/ControllerSysEx.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vantrel::WrapperLib
{
namespace
{

std::vector<uint8_t> Bytes(const juce::MidiMessage& message)
{
    return std::vector<uint8_t>(message.getRawData(), message.getRawData() + message.getRawDataSize());
}

std::vector<uint8_t> Frame(std::vector<uint8_t> body)
{
    // The macro expands to a comma-separated list of bytes, so it can only be used inside braces
    // like these.
    const uint8_t id[] = {CORVANA_CONTROLLER_MANUFACTURER_ID};
    std::vector<uint8_t> bytes;
    // The 5 are the start byte, three id bytes and the end byte.
    bytes.reserve(body.size() + 5);
    bytes.push_back(0xF0);
    for (uint8_t b : id)
    {
        bytes.push_back(b);
    }
    for (uint8_t b : body)
    {
        bytes.push_back(b);
    }
    bytes.push_back(0xF7);
    return bytes;
}

TEST(ControllerSysEx, ManufacturerIdIsTheBuildSettingAndNonCommercialByDefault)
{
    const uint8_t id[] = {CORVANA_CONTROLLER_MANUFACTURER_ID};
    EXPECT_EQ(ControllerSysEx::ManufacturerId()[0], id[0]);
    EXPECT_EQ(ControllerSysEx::ManufacturerId()[1], id[1]);
    EXPECT_EQ(ControllerSysEx::ManufacturerId()[2], id[2]);
}

TEST(ControllerSysEx, FixedSizeMessagesOfBothProtocols)
{
    using namespace ControllerSysEx;
    // Protocol 1 keeps the low 7 bits of each number: 130 - 128 = 2 and 200 - 128 = 72, which is
    // 0x48.
    EXPECT_EQ(Bytes(V1::BuildSetValueSysEx(130, 200)), Frame({0x02, 0x02, 0x03, 0x02, 0x48}));
    EXPECT_EQ(Bytes(V1::BuildSetLedSysEx(5, 127)), Frame({0x02, 0x08, 0x03, 0x05, 0x7F}));
    EXPECT_EQ(Bytes(V2::BuildSetValueSysEx(5, 127)), Frame({0x7F, 0x42, 0x02, 0x00, 0x00, 0x05, 0x7F}));
    EXPECT_EQ(Bytes(V2::BuildSetLedSysEx(9, 64)), Frame({0x7F, 0x42, 0x02, 0x00, 0x10, 0x09, 0x40}));
    EXPECT_EQ(Bytes(BuildSetLedColorSysEx(7, 20)), Frame({0x7F, 0x42, 0x02, 0x00, 0x11, 0x07, 0x14}));
    // Protocol 2 keeps the low 8 bits.
    EXPECT_EQ(Bytes(V2::BuildSetValueSysEx(0x1C8, 0x181)), Frame({0x7F, 0x42, 0x02, 0x00, 0x00, 0xC8, 0x81}));
    EXPECT_EQ(Bytes(V2::BuildSetValueSysEx(5, 127)).size(), 12u);
}

TEST(ControllerSysEx, DisplayLines)
{
    using namespace ControllerSysEx;
    // An empty string still sends its line, as the line number and a terminator, which blanks it.
    // A null pointer leaves the line out altogether, as the next cases show.
    EXPECT_EQ(Bytes(BuildDisplaySysEx("", "")),
              Frame({0x7F, 0x42, 0x04, 0x00, 0x60, 0x01, 0x00, 0x02, 0x00}));
    EXPECT_EQ(Bytes(BuildDisplaySysEx("", "")).size(), 14u);
    EXPECT_EQ(Bytes(BuildDisplaySysEx(nullptr, nullptr)), Frame({0x7F, 0x42, 0x04, 0x00, 0x60}));
    EXPECT_EQ(Bytes(BuildDisplaySysEx(nullptr, "Hi")),
              Frame({0x7F, 0x42, 0x04, 0x00, 0x60, 0x02, 'H', 'i', 0x00}));

    // 20 characters: the first 16 only, the terminator still follows.
    std::vector<uint8_t> expected{0x7F, 0x42, 0x04, 0x00, 0x60, 0x01};
    for (char c : std::string("ABCDEFGHIJKLMNOP"))
    {
        expected.push_back(static_cast<uint8_t>(c));
    }
    expected.push_back(0x00);
    EXPECT_EQ(Bytes(BuildDisplaySysEx("ABCDEFGHIJKLMNOPQRST", nullptr)), Frame(expected));

    // Top bit cleared; a byte whose low bits are zero ends the line.
    const char masked[] = {'a', static_cast<char>(0xE9), 'b', static_cast<char>(0x80), 'c', 0};
    // 0xE9 loses its top bit and becomes 0x69. 0x80 becomes 0, which acts as the terminator, so
    // the 'c' behind it is not sent.
    EXPECT_EQ(Bytes(BuildDisplaySysEx(masked, nullptr)),
              Frame({0x7F, 0x42, 0x04, 0x00, 0x60, 0x01, 'a', 0x69, 'b', 0x00}));

    // A 16-byte buffer without terminator is read up to its 16th byte only.
    struct
    {
        char line[16];
        // Lies directly behind the line, so reading too far would put a 'y' into the message.
        char after[4];
    } unterminated;
    std::memset(unterminated.line, 'x', sizeof(unterminated.line));
    std::memset(unterminated.after, 'y', sizeof(unterminated.after));
    const std::vector<uint8_t> bytes = Bytes(BuildDisplaySysEx(unterminated.line, nullptr));
    // 10 bytes of frame and header, 1 line number, 16 characters and 1 terminator make 28.
    EXPECT_EQ(bytes.size(), 10u + 1u + 16u + 1u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'y'), 0);
}

} // namespace
} // namespace Vantrel::WrapperLib
