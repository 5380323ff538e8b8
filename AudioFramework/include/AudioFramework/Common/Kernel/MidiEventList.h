#pragma once

#include <cstdint>

namespace Vantrel
{

struct MidiEvent
{
    uint8_t mKind;    // 18 = MIDI message
    uint8_t mData[3]; // for kind 18: status, data 1, data 2
    int32_t mSize;    // the kind byte plus the data bytes
};

static_assert(sizeof(MidiEvent) == 8, "a MIDI event is 8 bytes");

constexpr uint8_t kMidiEventKindMessage = 18;

// The list of MIDI events that the processor fills and the kernel reads and
// empties once per block; storage is allocated once with the list.
class MidiEventList
{
public:
    explicit MidiEventList(int32_t capacity);
    ~MidiEventList();
    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    int32_t GetCount() const { return mCount; }
    int32_t GetCapacity() const { return mCapacity; }
    // The source's size field counts its data bytes here (at most 3).
    int32_t AddEvent(const MidiEvent& source);
    int32_t AddEventBytes(const uint8_t* data, uint32_t length, uint8_t kind);
    int32_t AddMidiMessage(uint8_t status, uint8_t data1, uint8_t data2);
    MidiEvent* GetEvent(int32_t index);
    const MidiEvent* GetEvent(int32_t index) const;
    void Clear();

private:
    MidiEvent* mEvents;
    int32_t mCount = 0;
    int32_t mCapacity;
    // Entries at and above this index are zero; clearing zeroes only below.
    int32_t mDirty = 0;
};

} // namespace Vantrel
