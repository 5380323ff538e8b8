// The render tool's standard MIDI file reader. What reads is a time-ordered
// list of channel events at finite times within the file's length.

#include "FuzzSupport.h"

#include "MidiFile.h"

#include <cmath>

using namespace Vantrel::Render;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SMidiFile midi;
    try
    {
        midi = ParseMidiFile(data, size);
    }
    catch (const MidiFileError& error)
    {
        CORVANA_FUZZ_CHECK(error.Offset() <= size);
        return 0;
    }
    double previous = 0.0;
    for (const SMidiEvent& event : midi.mEvents)
    {
        CORVANA_FUZZ_CHECK(std::isfinite(event.mSeconds) && event.mSeconds >= previous);
        CORVANA_FUZZ_CHECK(event.mStatus >= 0x80 && event.mStatus <= 0xEF);
        CORVANA_FUZZ_CHECK(event.mData1 < 0x80 && event.mData2 < 0x80);
        previous = event.mSeconds;
    }
    CORVANA_FUZZ_CHECK(std::isfinite(midi.mLengthSeconds) && midi.mLengthSeconds >= previous);
    return 0;
}
