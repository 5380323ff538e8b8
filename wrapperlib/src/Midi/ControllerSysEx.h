#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// System Exclusive messages that mirror the plug-in's state on a hardware
// controller: item values, LEDs, LED colours and two lines of display text,
// in the two generations of the controller protocol.
namespace Vantrel::WrapperLib::ControllerSysEx
{

// The manufacturer id of every message, a setting of the build.
const std::array<uint8_t, 3>& ManufacturerId();

namespace V1
{
// Operands keep their low 7 bits.
juce::MidiMessage BuildSetValueSysEx(int itemId, int value);
juce::MidiMessage BuildSetLedSysEx(int itemId, int value);
} // namespace V1

namespace V2
{
// Item id and value keep their low 8 bits.
juce::MidiMessage BuildSetValueSysEx(int itemId, int value);
juce::MidiMessage BuildSetLedSysEx(int itemId, int value);
} // namespace V2

juce::MidiMessage BuildSetLedColorSysEx(int itemId, int colour);
// A null line leaves out that line with its tag and terminator; a line ends
// before its first byte whose low 7 bits are zero, or after 16 bytes.
juce::MidiMessage BuildTextSysEx(int command, const char* line1, const char* line2, int byte7, int device);
juce::MidiMessage BuildDisplaySysEx(const char* line1, const char* line2);

} // namespace Vantrel::WrapperLib::ControllerSysEx
