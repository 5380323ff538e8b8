/*
 * Stores short MIDI events in an array whose capacity is fixed at construction. Adds go to the
 * slot at mCount, while mDirty marks the end of the slots that may have been written, so that
 * Clear wipes just that part.
 */
#include "AudioFramework/Common/Kernel/MidiEventList.h"

#include <cstring>

namespace Vantrel
{

// The trailing parentheses zero the array, which matches mDirty starting at nothing written. A
// negative capacity becomes 0.
MidiEventList::MidiEventList(int32_t capacity)
    : mEvents(new MidiEvent[capacity > 0 ? capacity : 0]()), mCapacity(capacity > 0 ? capacity : 0)
{
}

MidiEventList::~MidiEventList()
{
    delete[] mEvents;
}

// Returns the new index, or -1 when full or given bad input. Three data bytes give an mSize of 4.
int32_t MidiEventList::AddEventBytes(const uint8_t* data, uint32_t length, uint8_t kind)
{
    if (mCount >= mCapacity || length > 3 || (length > 0 && data == nullptr))
        return -1;
    MidiEvent& e = mEvents[mCount];
    e.mKind = kind;
    e.mData[0] = e.mData[1] = e.mData[2] = 0;
    if (length > 0)
        std::memcpy(e.mData, data, length);
    e.mSize = static_cast<int32_t>(length) + 1;
    if (mCount >= mDirty)
        mDirty = mCount + 1;
    return mCount++;
}

int32_t MidiEventList::AddEvent(const MidiEvent& source)
{
    if (source.mSize < 0)
        return -1;
    return AddEventBytes(source.mData, static_cast<uint32_t>(source.mSize), source.mKind);
}

int32_t MidiEventList::AddMidiMessage(uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t bytes[3] = {status, data1, data2};
    return AddEventBytes(bytes, 3, kMidiEventKindMessage);
}

MidiEvent* MidiEventList::GetEvent(int32_t index)
{
    // The bound is the capacity, not mCount, so slots beyond the added events are reachable too.
    if (index < 0 || index >= mCapacity)
        return nullptr;
    // A caller may write through the pointer.
    if (index >= mDirty)
        mDirty = index + 1;
    return &mEvents[index];
}

const MidiEvent* MidiEventList::GetEvent(int32_t index) const
{
    return index >= 0 && index < mCapacity ? &mEvents[index] : nullptr;
}

void MidiEventList::Clear()
{
    std::memset(static_cast<void*>(mEvents), 0, sizeof(MidiEvent) * static_cast<size_t>(mDirty));
    mCount = 0;
    mDirty = 0;
}

} // namespace Vantrel
