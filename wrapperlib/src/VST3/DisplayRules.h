#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The computations of the display updates that need no controller: item
// indices, the split values and the key-colour tables.
namespace Vantrel::WrapperLib::DisplayRules
{

// (key, colour) in the order they are sent.
using KeyColours = std::vector<std::pair<uint8_t, uint8_t>>;

// min(count - 1, floor(v x count)); 0 for an empty list.
uint32_t ItemIndex(std::size_t count, float value);
// Slot1_LowNote, Slot1_HighNote, Slot2_LowNote, Slot2_HighNote for a split
// at the key; the high note of the first part never goes below 0.
std::array<float, 4> SplitValues(uint32_t key);
KeyColours SplitColours(bool active, float splitPoint);
KeyColours BassColours(bool bassOn, bool greyKeys);
// mode = round(value x 4); the split values matter for mode 1 only.
int32_t MidiMode(float value);
KeyColours MidiModeColours(int32_t mode, float lowerSplit, float upperSplit);
// The colour of a key whose colour parameter changed to v.
uint8_t NoteColour(int32_t instrument, uint32_t key, float value);

} // namespace Vantrel::WrapperLib::DisplayRules
