#pragma once

#include "jucevantrellib/Midi/MidiAssignmentConfig.h"

#include <cstdint>
#include <string>

// The parts of the editor's parameter controller that need no window: value
// texts in the C locale and the reading of a MIDI-assignment change. Every
// tree builds and tests them.
namespace Vantrel::WrapperLib::GuiParamText
{

// value in fixed notation with that many decimals, '.' whatever the
// process locale.
std::string Fixed(double value, int decimals);

// The number at the start of text ("1.5 dB" gives 1.5), 0 when none; C
// locale, leading blanks skipped.
float ParseNumber(const std::string& text);

// A widget's number text with its unit: "s-ms" units (the number is in
// seconds) and "ms-s" units (milliseconds) switch between "s" with three
// decimals (or the digits after "prec-" at the fifth character) and whole
// "ms" at one second; any other unit follows the number after a blank.
std::string WithUnit(const std::string& number, const std::string& unit);

// An item name with its unit after a blank, when there is one.
std::string ItemWithUnit(const std::string& item, const std::string& unit);

// Reads the value of "ParamIdMidiAssignmentChanged" (24 bytes). A value of
// another size is logged; one of at least 12 bytes still gives its parameter,
// controller and channel, a shorter one is refused (false).
bool ReadAssignmentChange(const void* bytes, uint32_t size, uint32_t boundId,
                          JuceVantrelLib::SMidiAssignmentInfo& info);

} // namespace Vantrel::WrapperLib::GuiParamText
