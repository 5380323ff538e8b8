#include "basictools/MidiNoteTable.h"

#include "basictools/math/SaturatingCast.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{

// 440 * 2^((n - 69) / 12), rounded to the nearest float.
constexpr float kNoteFrequencyTable[128] = {
    8.175799369812012f,  8.661956787109375f,
    9.177023887634277f,  9.722718238830566f,
    10.300861358642578f, 10.913382530212402f,
    11.562325477600098f, 12.249856948852539f,
    12.978271484375f,    13.75f,
    14.567617416381836f, 15.433853149414062f,
    16.351598739624023f, 17.32391357421875f,
    18.354047775268555f, 19.445436477661133f,
    20.601722717285156f, 21.826765060424805f,
    23.124650955200195f, 24.499713897705078f,
    25.95654296875f,     27.5f,
    29.135234832763672f, 30.867706298828125f,
    32.70319747924805f,  34.6478271484375f,
    36.70809555053711f,  38.890872955322266f,
    41.20344543457031f,  43.65353012084961f,
    46.24930191040039f,  48.999427795410156f,
    51.9130859375f,      55.0f,
    58.270469665527344f, 61.73541259765625f,
    65.4063949584961f,   69.295654296875f,
    73.41619110107422f,  77.78174591064453f,
    82.40689086914062f,  87.30706024169922f,
    92.49860382080078f,  97.99885559082031f,
    103.826171875f,      110.0f,
    116.54093933105469f, 123.4708251953125f,
    130.8127899169922f,  138.59130859375f,
    146.83238220214844f, 155.56349182128906f,
    164.81378173828125f, 174.61412048339844f,
    184.99720764160156f, 195.99771118164062f,
    207.65234375f,       220.0f,
    233.08187866210938f, 246.941650390625f,
    261.6255798339844f,  277.1826171875f,
    293.6647644042969f,  311.1269836425781f,
    329.6275634765625f,  349.2282409667969f,
    369.9944152832031f,  391.99542236328125f,
    415.3046875f,        440.0f,
    466.16375732421875f, 493.88330078125f,
    523.2511596679688f,  554.365234375f,
    587.3295288085938f,  622.2539672851562f,
    659.255126953125f,   698.4564819335938f,
    739.9888305664062f,  783.9908447265625f,
    830.609375f,         880.0f,
    932.3275146484375f,  987.7666015625f,
    1046.5023193359375f, 1108.73046875f,
    1174.6590576171875f, 1244.5079345703125f,
    1318.51025390625f,   1396.9129638671875f,
    1479.9776611328125f, 1567.981689453125f,
    1661.21875f,         1760.0f,
    1864.655029296875f,  1975.533203125f,
    2093.004638671875f,  2217.4609375f,
    2349.318115234375f,  2489.015869140625f,
    2637.0205078125f,    2793.825927734375f,
    2959.955322265625f,  3135.96337890625f,
    3322.4375f,          3520.0f,
    3729.31005859375f,   3951.06640625f,
    4186.00927734375f,   4434.921875f,
    4698.63623046875f,   4978.03173828125f,
    5274.041015625f,     5587.65185546875f,
    5919.91064453125f,   6271.9267578125f,
    6644.875f,           7040.0f,
    7458.6201171875f,    7902.1328125f,
    8372.0185546875f,    8869.84375f,
    9397.2724609375f,    9956.0634765625f,
    10548.08203125f,     11175.3037109375f,
    11839.8212890625f,   12543.853515625f,
};

constexpr const char* kNoteNameTable[128] = {
    "C-2",  "C#-2", "D-2",  "D#-2", "E-2", "F-2",  "F#-2", "G-2",  "G#-2", "A-2",  "A#-2", "B-2", "C-1",
    "C#-1", "D-1",  "D#-1", "E-1",  "F-1", "F#-1", "G-1",  "G#-1", "A-1",  "A#-1", "B-1",  "C0",  "C#0",
    "D0",   "D#0",  "E0",   "F0",   "F#0", "G0",   "G#0",  "A0",   "A#0",  "B0",   "C1",   "C#1", "D1",
    "D#1",  "E1",   "F1",   "F#1",  "G1",  "G#1",  "A1",   "A#1",  "B1",   "C2",   "C#2",  "D2",  "D#2",
    "E2",   "F2",   "F#2",  "G2",   "G#2", "A2",   "A#2",  "B2",   "C3",   "C#3",  "D3",   "D#3", "E3",
    "F3",   "F#3",  "G3",   "G#3",  "A3",  "A#3",  "B3",   "C4",   "C#4",  "D4",   "D#4",  "E4",  "F4",
    "F#4",  "G4",   "G#4",  "A4",   "A#4", "B4",   "C5",   "C#5",  "D5",   "D#5",  "E5",   "F5",  "F#5",
    "G5",   "G#5",  "A5",   "A#5",  "B5",  "C6",   "C#6",  "D6",   "D#6",  "E6",   "F6",   "F#6", "G6",
    "G#6",  "A6",   "A#6",  "B6",   "C7",  "C#7",  "D7",   "D#7",  "E7",   "F7",   "F#7",  "G7",  "G#7",
    "A7",   "A#7",  "B7",   "C8",   "C#8", "D8",   "D#8",  "E8",   "F8",   "F#8",  "G8",
};

// Rounds half away from zero in double precision and keeps the low 8 bits;
// products beyond 32 bits saturate first.
uint8_t RoundToByte(float product)
{
    const double rounded =
        product >= 0.0f ? static_cast<double>(product) + 0.5 : static_cast<double>(product) - 0.5;
    const int32_t whole = Vantrel::SaturatingCast<int32_t>(rounded);
    return static_cast<uint8_t>(static_cast<uint32_t>(whole) & 0xFFu);
}

} // namespace

float NoteToFrequency(int32_t note)
{
    if (static_cast<uint32_t>(note) > 127u)
    {
        return 0.0f;
    }
    return kNoteFrequencyTable[note];
}

int32_t FrequencyToNote(float frequency)
{
    if (!(frequency > 0.0f) || !std::isfinite(frequency))
    {
        return 0;
    }
    return static_cast<int32_t>(12.0f * log2f(frequency / 440.0f)) + 69;
}

std::string GetNoteName(int32_t note)
{
    if (static_cast<uint32_t>(note) > 127u)
    {
        return {};
    }
    return kNoteNameTable[note];
}

float MidiValueToNormalized(int32_t value)
{
    return static_cast<float>(value) / 127.0f;
}

uint8_t NormalizedToMidiValue(float value)
{
    return RoundToByte(value * 127.0f);
}

float Value16ToNormalized(int32_t value)
{
    return static_cast<float>(value) * 0.0625f;
}

uint8_t NormalizedToValue16(float value)
{
    return RoundToByte(value * 16.0f);
}

uint32_t MakeNoteOffMessage(const uint32_t& message)
{
    return (message & 0x7F7F0Fu) | 0x80u;
}

std::string IntToHexString(const int32_t& value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%X", static_cast<unsigned int>(value));
    return text;
}
