/*
 * Lays out each SysEx message byte by byte in a stack buffer and hands it to juce::MidiMessage,
 * which copies the bytes. BuildV1 and BuildV2Set hold the two fixed layouts, and the public
 * builders differ only in the class or parameter byte they pass in. Text messages vary in length,
 * so BuildTextSysEx and AppendLine pass a running write position between them. Nothing is kept
 * between calls except the manufacturer id.
 */
#include "Midi/ControllerSysEx.h"

namespace Vantrel::WrapperLib::ControllerSysEx
{

namespace
{

constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;
constexpr uint8_t kV1Header = 0x02;
constexpr uint8_t kV1ClassItemValue = 0x02;
constexpr uint8_t kV1ClassLed = 0x08;
constexpr uint8_t kV1Set = 0x03;
constexpr uint8_t kV2Device = 0x7F;
constexpr uint8_t kV2Header = 0x42;
constexpr uint8_t kV2Set = 0x02;
constexpr uint8_t kV2Text = 0x04;
constexpr uint8_t kV2ParamItemValue = 0x00;
constexpr uint8_t kV2ParamLed = 0x10;
constexpr uint8_t kV2ParamLedColour = 0x11;
constexpr uint8_t kDisplayTarget = 0x60;
// Also bounds the buffer in BuildTextSysEx, so a larger value here needs a larger array there.
constexpr int kMaxLineLength = 16;

// The message is always 10 bytes long. Masking with 0x7F keeps the operands out of the MIDI status
// range: item id 130 goes out as 2.
juce::MidiMessage BuildV1(uint8_t messageClass, int itemId, int value)
{
    const std::array<uint8_t, 3>& id = ManufacturerId();
    const uint8_t bytes[] = {kSysExStart,
                             id[0],
                             id[1],
                             id[2],
                             kV1Header,
                             messageClass,
                             kV1Set,
                             static_cast<uint8_t>(itemId & 0x7F),
                             static_cast<uint8_t>(value & 0x7F),
                             kSysExEnd};
    return juce::MidiMessage(bytes, static_cast<int>(sizeof(bytes)), 0.0);
}

// The message is always 12 bytes long, with the parameter byte saying what the value sets.
juce::MidiMessage BuildV2Set(uint8_t parameter, int itemId, int value)
{
    const std::array<uint8_t, 3>& id = ManufacturerId();
    const uint8_t bytes[] = {kSysExStart,
                             id[0],
                             id[1],
                             id[2],
                             kV2Device,
                             kV2Header,
                             kV2Set,
                             0x00,
                             parameter,
                             static_cast<uint8_t>(itemId & 0xFF),
                             static_cast<uint8_t>(value & 0xFF),
                             kSysExEnd};
    return juce::MidiMessage(bytes, static_cast<int>(sizeof(bytes)), 0.0);
}

// Writes the tag, up to 16 text bytes and a zero, and returns the next free position. The line
// needs no terminator when it holds 16 bytes or more, because reading stops there.
int AppendLine(uint8_t* out, int at, uint8_t tag, const char* line)
{
    out[at++] = tag;
    for (int k = 0; k < kMaxLineLength; ++k)
    {
        // Masked before the test for zero, so no text byte can look like a status byte such as the
        // closing 0xF7.
        const uint8_t c = static_cast<uint8_t>(line[k]) & 0x7F;
        if (c == 0)
        {
            break;
        }
        out[at++] = c;
    }
    out[at++] = 0x00;
    return at;
}

} // namespace

const std::array<uint8_t, 3>& ManufacturerId()
{
    static const std::array<uint8_t, 3> id{CORVANA_CONTROLLER_MANUFACTURER_ID};
    return id;
}

namespace V1
{
juce::MidiMessage BuildSetValueSysEx(int itemId, int value)
{
    return BuildV1(kV1ClassItemValue, itemId, value);
}
juce::MidiMessage BuildSetLedSysEx(int itemId, int value)
{
    return BuildV1(kV1ClassLed, itemId, value);
}
} // namespace V1

namespace V2
{
juce::MidiMessage BuildSetValueSysEx(int itemId, int value)
{
    return BuildV2Set(kV2ParamItemValue, itemId, value);
}
juce::MidiMessage BuildSetLedSysEx(int itemId, int value)
{
    return BuildV2Set(kV2ParamLed, itemId, value);
}
} // namespace V2

juce::MidiMessage BuildSetLedColorSysEx(int itemId, int colour)
{
    return BuildV2Set(kV2ParamLedColour, itemId, colour);
}

juce::MidiMessage BuildTextSysEx(int command, const char* line1, const char* line2, int byte7, int device)
{
    // The longest message takes 46 bytes: 9 before the text, 18 for each line (tag, 16 characters,
    // zero) and the end byte.
    uint8_t bytes[48];
    const std::array<uint8_t, 3>& id = ManufacturerId();
    int at = 0;
    bytes[at++] = kSysExStart;
    bytes[at++] = id[0];
    bytes[at++] = id[1];
    bytes[at++] = id[2];
    bytes[at++] = static_cast<uint8_t>(device);
    bytes[at++] = kV2Header;
    bytes[at++] = kV2Text;
    // Lands at index 7, with the command after it at index 8.
    bytes[at++] = static_cast<uint8_t>(byte7);
    bytes[at++] = static_cast<uint8_t>(command);
    if (line1 != nullptr)
    {
        at = AppendLine(bytes, at, 0x01, line1);
    }
    if (line2 != nullptr)
    {
        at = AppendLine(bytes, at, 0x02, line2);
    }
    bytes[at++] = kSysExEnd;
    return juce::MidiMessage(bytes, at, 0.0);
}

juce::MidiMessage BuildDisplaySysEx(const char* line1, const char* line2)
{
    return BuildTextSysEx(kDisplayTarget, line1, line2, 0x00, kV2Device);
}

} // namespace Vantrel::WrapperLib::ControllerSysEx
