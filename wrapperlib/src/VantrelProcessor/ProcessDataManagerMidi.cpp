/*
 * Filters, transposes and converts MIDI for the processor slots. SteinbergToVantrelMIDIPacket
 * packs a VST3 event into a three-byte packet, and ProcessMidiEventInSlots appends such a packet
 * to one slot's queue. Slot 0 takes packets unchanged; the other slots apply a key range, a
 * channel and a transposition read from the owner's parameters. mTransposedNotes remembers what a
 * held key was sent as, so its note-off can end the same note after the transposition has moved.
 * HostProgramChange picks out program changes separately.
 */
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"
#include "wrapperlib/VantrelProcessor/IProcessorOwner.h"

#include "wrapperlib/Params/InstrumentParamDescProxy.h"

#include "basictools/logger/CLog.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>

namespace Vantrel::WrapperLib
{
namespace
{

// A slot parameter as a list position: mIndex lies in 0..mCount-1, or is 0 for an empty list.
// mPresent stays false when the owner does not know the parameter, and the defaults below then
// apply.
struct SPartSetting
{
    int32_t mIndex = 0;
    int32_t mCount = 0;
    bool mPresent = false;
};

} // namespace

void ProcessDataManager::ProcessMidiEventInSlots(uint32_t slot, Processor::ProcessData& data,
                                                 const Processor::MIDIPacket& packet, bool fromEditor)
{
    // A full queue drops the packet silently. The count in data indexes this slot's queue, so data
    // has to be the record that belongs to slot.
    if (slot >= kSlotCount || data.mMidiPacketCount >= kBlockMidiPackets)
    {
        return;
    }
    Processor::MIDIPacket* block = mSlotQueues->mBlockMidiPackets[slot].get();
    if (slot == 0)
    {
        block[data.mMidiPacketCount++] = packet;
        return;
    }
    InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
    IProcessorOwner* owner = GetParametersModifier();
    if (proxy == nullptr || owner == nullptr)
    {
        return;
    }
    if (!proxy->HasInstrumentForSlot(slot))
    {
        return;
    }
    // Five consecutive enum values are read from here, used as low note, high note, channel,
    // semitones and octave, so their order in the enum matters.
    const uint32_t first = slot == 1 ? static_cast<uint32_t>(eBridgeParam::kSlot1_LowNote)
                                     : static_cast<uint32_t>(eBridgeParam::kSlot2_LowNote);
    SPartSetting settings[5];
    for (uint32_t i = 0; i < 5; ++i)
    {
        int32_t id = -1;
        if (!owner->GetWellKnownParamId(static_cast<eBridgeParam>(first + i), id, 0))
        {
            continue;
        }
        const float value = owner->GetParamValue(static_cast<uint32_t>(id));
        const int32_t count =
            static_cast<int32_t>(proxy->GetDescriptor(static_cast<uint32_t>(id)).mItemNames.size());
        int32_t index = 0;
        // The self-comparison is false for NaN, which leaves index at 0 and keeps NaN away from
        // the integer cast.
        if (count > 0 && value == value)
        {
            // The value picks one of count equal bands: with 128 items, 0.5 gives 64, and 1.0
            // gives 128, which is held to 127.
            const float product = value * static_cast<float>(count);
            index = product >= static_cast<float>(count)
                        ? count - 1
                        : (product <= 0.0f ? 0 : static_cast<int32_t>(product));
        }
        settings[i] = SPartSetting{index, count, true};
    }
    const int32_t lowNote = settings[0].mPresent ? settings[0].mIndex : 0;
    const int32_t highNote = settings[1].mPresent ? settings[1].mIndex : 127;
    const int32_t channelItem = settings[2].mPresent ? settings[2].mIndex : 0;
    // The middle item means no shift: with 25 items the centre is 12, so index 14 gives +2 and
    // index 0 gives -12.
    const int32_t semitones = settings[3].mPresent ? settings[3].mIndex - (settings[3].mCount - 1) / 2 : 0;
    const int32_t octaveShift =
        settings[4].mPresent ? 12 * (settings[4].mIndex - (settings[4].mCount - 1) / 2) : 0;

    const uint32_t status = packet.mData & 0xFF;
    // Item 0 accepts any channel and item n means channel n-1. Editor packets are given the
    // selected channel, or 0 for item 0, so they always pass the channel test below.
    const uint32_t channel =
        fromEditor ? (channelItem == 0 ? 0u : static_cast<uint32_t>(channelItem - 1)) : (status & 0x0F);
    IBridgeMapping* mapping = owner->GetParamMapping();
    if (mapping != nullptr && mapping->IsFirstSlotSelectHeld())
    {
        return;
    }
    const uint32_t note = (packet.mData >> 8) & 0xFF;
    // A data byte above 127 would index past the note memory.
    if (note > 127)
    {
        return;
    }
    const uint32_t second = (packet.mData >> 16) & 0xFF;
    // A note-on with velocity 0 counts as a note-off. Range and channel are tested for real
    // note-ons alone, so a key released after the settings changed can still end its note.
    const bool noteOn = (status & 0xF0) == 0x90 && second != 0;
    if (noteOn && (static_cast<int32_t>(note) < lowNote || static_cast<int32_t>(note) > highNote ||
                   (channelItem != 0 && static_cast<uint32_t>(channelItem - 1) != channel)))
    {
        return;
    }
    // A result outside 0..127 shows up in bit 7: 10 - 12 wraps to 254 and 120 + 12 gives 132, and
    // the 0x80 test below drops both.
    uint8_t out = static_cast<uint8_t>(note + static_cast<uint32_t>(semitones + octaveShift));
    uint8_t& memory = mTransposedNotes[slot][note];
    if (noteOn)
    {
        memory = out;
    }
    else if (memory != 255 && memory != out)
    {
        // Key 60 struck at +12 stored 72; if the shift is 0 by its release, out is 60 but 72 is
        // the note that must end. 255 marks the entry as empty.
        out = memory;
        memory = 255;
    }
    if ((out & 0x80) != 0)
    {
        return;
    }
    Processor::MIDIPacket result = packet;
    if ((status & 0xF0) == 0xA0)
    {
        result.mData = (packet.mData & 0xFFFF00FFu) | (static_cast<uint32_t>(out) << 8);
    }
    else
    {
        const uint32_t newStatus = (noteOn ? 0x90u : 0x80u) | (channel & 0x0F);
        result.mData = newStatus | (static_cast<uint32_t>(out & 0x7F) << 8) | ((second & 0x7F) << 16);
    }
    block[data.mMidiPacketCount++] = result;
}

// Accepts a program change as raw 0xCn bytes or as a legacy CC event, and returns false for the
// rest. Raw data without a second byte gives program 0; a negative legacy value gives -1 together
// with true, so the caller has to check program too.
bool ProcessDataManager::HostProgramChange(const Steinberg::Vst::Event& event, int32_t& program)
{
    using Steinberg::Vst::Event;
    if (event.type == Event::kDataEvent)
    {
        if (event.data.size == 0 || event.data.bytes == nullptr || (event.data.bytes[0] & 0xF0) != 0xC0)
        {
            return false;
        }
        program = event.data.size > 1 ? event.data.bytes[1] : 0;
        return true;
    }
    if (event.type == Event::kLegacyMIDICCOutEvent &&
        event.midiCCOut.controlNumber == Steinberg::Vst::kCtrlProgramChange)
    {
        program = event.midiCCOut.value >= 0 ? event.midiCCOut.value : -1;
        return true;
    }
    return false;
}

bool ProcessDataManager::SteinbergToVantrelMIDIPacket(const Steinberg::Vst::Event& event,
                                                      Processor::MIDIPacket& out)
{
    using Steinberg::Vst::Event;
    out.mSampleOffset = event.sampleOffset;
    const auto velocityByte = [](float velocity)
    {
        const int32_t v = static_cast<int32_t>(velocity * 127.0f);
        return static_cast<uint32_t>(v < 0 ? 0 : (v > 127 ? 127 : v));
    };
    switch (event.type)
    {
    case Event::kNoteOnEvent:
    {
        const uint32_t velocity = velocityByte(event.noteOn.velocity);
        // Status sits in the low byte, then note, then velocity: channel 2, pitch 60 and full
        // velocity give 0x7F3C92.
        out.mData = (0x90u + (static_cast<uint32_t>(event.noteOn.channel) & 0x0F)) |
                    ((static_cast<uint32_t>(event.noteOn.pitch) & 0xFF) << 8) | (velocity << 16);
        out.mByteCount = 3;
        if (AudioLogGate::Passes(AudioLogGate::kMidi, 2))
        {
            CLog::GetInstance()->Log("midi", 2, "ProcessDataManager.cpp [ SteinbergToVantrelMIDIPacket ] ",
                                     "send note ON ", event.noteOn.pitch, " vel ", velocity);
        }
        return true;
    }
    case Event::kNoteOffEvent:
    {
        const uint32_t velocity = velocityByte(event.noteOff.velocity);
        out.mData = (0x80u + (static_cast<uint32_t>(event.noteOff.channel) & 0x0F)) |
                    ((static_cast<uint32_t>(event.noteOff.pitch) & 0xFF) << 8) | (velocity << 16);
        out.mByteCount = 3;
        if (AudioLogGate::Passes(AudioLogGate::kMidi, 2))
        {
            CLog::GetInstance()->Log("midi", 2, "ProcessDataManager.cpp [ SteinbergToVantrelMIDIPacket ] ",
                                     "send note OFF");
        }
        return true;
    }
    case Event::kPolyPressureEvent:
    {
        const uint32_t pressure = velocityByte(event.polyPressure.pressure);
        out.mData = (0xA0u + (static_cast<uint32_t>(event.polyPressure.channel) & 0x0F)) |
                    ((static_cast<uint32_t>(event.polyPressure.pitch) & 0xFF) << 8) | (pressure << 16);
        out.mByteCount = 3;
        return true;
    }
    case Event::kDataEvent:
    {
        // Missing or empty data reads as 0 and ends in the default case. Data events all return
        // false; the switch picks the log text, and for SysEx also leaves 0xF0 and the size in
        // out.
        const uint8_t first = (event.data.bytes != nullptr && event.data.size > 0) ? event.data.bytes[0] : 0;
        const char* text = nullptr;
        switch (first & 0xF0)
        {
        case 0xA0:
            text = "Receive Polyphonic aftertouch event : ignored";
            break;
        case 0xB0:
            text = "Receive CC event : ignored";
            break;
        case 0xC0:
            text = "Receive Program change event : already processed in processor";
            break;
        case 0xD0:
            text = "Receive Channel Aftertouch event : ignored";
            break;
        case 0xE0:
            text = "Receive Pitchbend event : ignored";
            break;
        default:
            if (first <= 0xEF && event.data.type != Steinberg::Vst::DataEvent::kMidiSysEx)
            {
                text = "send data event not implemented";
            }
            else
            {
                text = "Receive Sysex Data : ignored";
                out.mData = 0xF0;
                out.mByteCount = static_cast<int32_t>(event.data.size);
            }
            break;
        }
        if (AudioLogGate::Passes(AudioLogGate::kMidi, 2))
        {
            CLog::GetInstance()->Log("midi", 2, text);
        }
        return false;
    }
    default:
        if (AudioLogGate::Passes(AudioLogGate::kMidi, 1))
        {
            CLog::GetInstance()->Log("midi", 1, "This case is not handled here, steinberg event type is ",
                                     event.type);
        }
        return false;
    }
}

} // namespace Vantrel::WrapperLib
