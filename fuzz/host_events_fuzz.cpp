// The host's MIDI events as the audio component reads them, whatever their
// type and fields: a program change (a data event or the legacy controller
// event of its number) carries -1 or a number its event can hold, and no
// event is both a program change and a packet for the processors; a packet
// is a note or a polyphonic pressure of three bytes.

#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include <pluginterfaces/vst/ivstevents.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Vantrel::WrapperLib;
using Steinberg::Vst::Event;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A type selector, then the event's fields as raw bytes; what follows
    // them is a data event's bytes.
    if (size < 1)
    {
        return 0;
    }
    static const uint16_t kTypes[] = {
        Event::kNoteOnEvent,       Event::kNoteOffEvent,         Event::kDataEvent,
        Event::kPolyPressureEvent, Event::kLegacyMIDICCOutEvent, 7};
    Event event{};
    event.type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
    const uint16_t type = event.type;
    const size_t fields = std::min(size - 1, sizeof(event.noteOn));
    std::memcpy(static_cast<void*>(&event.noteOn), data + 1, fields);
    const uint8_t* bytes = data + 1 + fields;
    const size_t left = size - 1 - fields;
    if (type == Event::kDataEvent)
    {
        event.data.bytes = left > 0 ? bytes : nullptr;
        event.data.size = static_cast<Steinberg::uint32>(left);
    }
    int32_t program = -2;
    const bool programChange = ProcessDataManager::HostProgramChange(event, program);
    if (programChange)
    {
        const int32_t highest = type == Event::kLegacyMIDICCOutEvent ? 127 : 255;
        if (program < -1 || program > highest)
        {
            std::abort();
        }
    }
    else if (program != -2)
    {
        std::abort();
    }
    Vantrel::Processor::MIDIPacket packet{};
    if (ProcessDataManager::SteinbergToVantrelMIDIPacket(event, packet))
    {
        const uint32_t status = packet.mData & 0xF0;
        if (programChange || packet.mByteCount != 3 || (status != 0x80 && status != 0x90 && status != 0xA0))
        {
            std::abort();
        }
    }
    return 0;
}
