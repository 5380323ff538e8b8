/*
 * Holds the constant tables that describe module ids and kinds, with bounds-checked lookups over
 * them. Two numberings run side by side: an id is one module position in a level, while a kind is
 * a module type that may occur under several ids. Name lookups first check the synth type, then
 * choose a list by kind and synth type, and finally index or search it. The tables are linked only
 * by position and by matching numbers, so a change to one usually needs the same change in others.
 * FormatProgramChunk is the one function that writes memory.
 */
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

// Indexed by module id. Id 0 belongs to level 0, ids 1 to 18 to level 1 and ids 19 to 23 to level
// 2. Kind 63 occurs once in each level, at ids 0, 10 and 22, so a kind alone does not determine an
// id. GetModuleId repeats this order in its local lists and checks its result against this table.
const uint8_t kModuleIdKind[kNumModuleIds] = {63, 15, 28, 29, 33, 37, 40,  45, 47, 50, 63, 64,
                                              90, 91, 92, 93, 94, 95, 100, 10, 46, 55, 63, 65};
// Level of each id. The ids of a level are consecutive, which lets GetModuleId work with one base
// per level.
const uint8_t kModuleIdLevel[kNumModuleIds] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                               1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
// All zero, because no kind occurs twice within a level.
const uint8_t kModuleIdInstance[kNumModuleIds] = {};
// First input number of each id, or -1 for an id without numbered inputs. The gap to the next base
// is the room reserved for inputs: id 1 starts at 5 and id 2 at 8, which leaves three for kind 15.
// Giving a module another input means shifting the bases after it.
const int16_t kModuleIdInputBase[kNumModuleIds] = {0,  5,  8,  10, 12, 14, 16, -1, -1, -1, 18, 23,
                                                   25, 27, 29, 31, 33, 35, 37, -1, 39, -1, 47, -1};
// Byte offset of each id's parameter area. Ids 0 to 18 run without gaps from 192 to 3000, each
// offset being the previous one plus its size: 208 + 32 = 240 for id 2. Ids 19 to 23 start again
// at 0 and end at 176, so they are laid out separately from the others. The 192 bytes before id 0
// equal 24 entries of eight bytes.
const uint16_t kModuleIdAreaOffset[kNumModuleIds] = {192,  208,  240,  288,  360,  400,  424,  496,
                                                     536,  576,  2520, 2536, 2576, 2624, 2656, 2712,
                                                     2744, 2824, 2888, 0,    32,   80,   112,  128};
// Byte size of each id's area. It has to agree with both the offsets above and kAreaSizeByKind: id
// 3 is kind 29 and has 72 bytes in both size tables. Resizing an area moves every later offset in
// the same group.
const uint16_t kModuleIdAreaSize[kNumModuleIds] = {16, 32, 48, 72, 40, 24, 72,  40, 40, 1944, 16, 40,
                                                   48, 32, 56, 32, 80, 64, 112, 32, 48, 32,   16, 48};

namespace
{

// Kind name by id, equal to the long name of the kind at that id. Ids 0, 10 and 22 share a name
// because all three are kind 63.
const char* const kKindNameById[kNumModuleIds] = {"FakeDestination",
                                                  "BodShift",
                                                  "Reverb2",
                                                  "Delay",
                                                  "Distortion",
                                                  "SynthOutput",
                                                  "AnalogDualPhaser",
                                                  "ProgramHeader",
                                                  "ProgInputs",
                                                  "Connections",
                                                  "FakeDestination",
                                                  "Compressor",
                                                  "BrelligModularChorus",
                                                  "MDAFlanger",
                                                  "MDADubDelay",
                                                  "MDADetune",
                                                  "MDALeslie",
                                                  "ParamEq10",
                                                  "VocalFilter",
                                                  "ZonesConfig",
                                                  "Multi",
                                                  "GlobalKernelLevels",
                                                  "FakeDestination",
                                                  "GlobalKernelSettings"};

// Each entry is the short name of the kind followed by 1, so "ParamEQ101" is "ParamEQ10" with a 1,
// not a number 101. "FakDest1" appears three times, so an instance name does not identify an id
// without its level.
const char* const kInstanceNameById[kNumModuleIds] = {
    "FakDest1",     "BS1",       "ReverbDat1", "Delay1",     "Distortion1", "SynthOut1",
    "Dual Phaser1", "PRG1",      "PgIn1",      "Conns1",     "FakDest1",    "Compr.1",
    "BMChorus1",    "Flanger1",  "DubDelay1",  "MDADetune1", "MDALeslie1",  "ParamEQ101",
    "VocalFilter1", "ZoneConf1", "Multi1",     "GlbLev1",    "FakDest1",    "KSTING1"};

// P1 to P4 stand at indices 1 to 4, so the digit in the name is also the index.
const char* const kTargetNames[kNumTargetNames] = {"",   "P1",    "P2",        "P3",
                                                   "P4", "Mixer", "Sequencer", "System"};

// Indexed by kind, so position is the key: inserting or dropping a line would rename all kinds
// after it. Entries such as "OtherSettings72" carry their own index and help to check the
// alignment. The closing null stands one place after kind 100.
const char* const kKindLongNames[kMaxModuleKind + 1] = {"AudioIN",
                                                        "KeyTrigg",
                                                        "Keyboard",
                                                        "Oscillator",
                                                        "Filter",
                                                        "DualFilter",
                                                        "Envelope",
                                                        "Vca",
                                                        "Lfo",
                                                        "MiniMixer",
                                                        "ZonesConfig",
                                                        "MultiModeFilter",
                                                        "RingModFx",
                                                        "Formant",
                                                        "RingMod",
                                                        "BodShift",
                                                        "SampleHold",
                                                        "JoyMixer",
                                                        "TrigDelays",
                                                        "EnvFollower",
                                                        "ElecSwitch",
                                                        "Trigger",
                                                        "VoltProc",
                                                        "Bypass",
                                                        "BitCrusher",
                                                        "Chorus",
                                                        "Flanger",
                                                        "Phaser",
                                                        "Reverb2",
                                                        "Delay",
                                                        "Reverb",
                                                        "PlateReverb",
                                                        "AutoPan",
                                                        "Distortion",
                                                        "Mixer",
                                                        "ParamEQ",
                                                        "PingPongDelay",
                                                        "SynthOutput",
                                                        "KbdFollowTransformer",
                                                        "VoiceModulator",
                                                        "AnalogDualPhaser",
                                                        "Sequencer",
                                                        "Galaxy",
                                                        "Noise",
                                                        "AmbientNoise",
                                                        "ProgramHeader",
                                                        "Multi",
                                                        "ProgInputs",
                                                        "FXMixer",
                                                        "Effect",
                                                        "Connections",
                                                        "ScreenEncoders",
                                                        "ProgramMacro",
                                                        "AdvJoystick",
                                                        "FixedFilterBank",
                                                        "GlobalKernelLevels",
                                                        "Coords",
                                                        "SamplePlayer",
                                                        "FakeSource",
                                                        "SampleServerSettings",
                                                        "BandDistortion",
                                                        "Switcher",
                                                        "Arpeggio",
                                                        "FakeDestination",
                                                        "Compressor",
                                                        "GlobalKernelSettings",
                                                        "AdvDualLfo",
                                                        "Env2D",
                                                        "WaveTableOsc",
                                                        "Sequence",
                                                        "FloatingCoords",
                                                        "Tuning",
                                                        "OtherSettings72",
                                                        "ToneWheels",
                                                        "CVModulator",
                                                        "SimpleFilter",
                                                        "SampleOscillator",
                                                        "Leslie",
                                                        "OtherSettings78",
                                                        "OtherSettings79",
                                                        "OtherSettings80",
                                                        "OtherSettings81",
                                                        "OtherSettings82",
                                                        "KarplusStrong",
                                                        "SpringMass",
                                                        "OtherSettings85",
                                                        "OtherSettings86",
                                                        "MultiOscOutputs",
                                                        "BeatRepeater",
                                                        "OtherSettings89",
                                                        "BrelligModularChorus",
                                                        "MDAFlanger",
                                                        "MDADubDelay",
                                                        "MDADetune",
                                                        "MDALeslie",
                                                        "ParamEq10",
                                                        "MDADegrade",
                                                        "MDARoundPanner",
                                                        "MDASubBass",
                                                        "MDALimiter",
                                                        "VocalFilter",
                                                        nullptr};

// Same indexing as the long names, with shorter text for some kinds: kind 15 is "BS" here and
// "BodShift" there. kInstanceNameById spells these names out again, so a change here does not
// reach it.
const char* const kKindShortNames[kMaxModuleKind + 1] = {"AudioIN",
                                                         "KTRG",
                                                         "KBD",
                                                         "OSC",
                                                         "FLT",
                                                         "DualFilter",
                                                         "Envelope",
                                                         "Vca",
                                                         "Lfo",
                                                         "MiniMixer",
                                                         "ZoneConf",
                                                         "MultiModeFilter",
                                                         "RingModFx",
                                                         "Formant",
                                                         "RingMod",
                                                         "BS",
                                                         "SampleHold",
                                                         "JoyMixer",
                                                         "TrigDelays",
                                                         "EnvFollower",
                                                         "ElecSwitch",
                                                         "Trigger",
                                                         "VoltProc",
                                                         "Bypass",
                                                         "BitCrusher",
                                                         "Chorus",
                                                         "Flanger",
                                                         "Phaser",
                                                         "ReverbDat",
                                                         "Delay",
                                                         "Reverb",
                                                         "PlateReverb",
                                                         "AutoPan",
                                                         "Distortion",
                                                         "Mixer",
                                                         "ParamEQ",
                                                         "PingPongDelay",
                                                         "SynthOut",
                                                         "KbdFollowTransformer",
                                                         "VoiceModulator",
                                                         "Dual Phaser",
                                                         "Sequencer",
                                                         "Galaxy",
                                                         "Noise",
                                                         "AmbientNoise",
                                                         "PRG",
                                                         "Multi",
                                                         "PgIn",
                                                         "FXMixer",
                                                         "Effect",
                                                         "Conns",
                                                         "ScreenEncoders",
                                                         "ProgramMacro",
                                                         "AdvJoystick",
                                                         "FixedFilterBank",
                                                         "GlbLev",
                                                         "Coords",
                                                         "SamplePlayer",
                                                         "FakeSource",
                                                         "SampleServerSettings",
                                                         "BandDistortion",
                                                         "Switcher",
                                                         "Arpeggio",
                                                         "FakDest",
                                                         "Compr.",
                                                         "KSTING",
                                                         "AdvDualLfo",
                                                         "Env2D",
                                                         "WaveTableOsc",
                                                         "Sequence",
                                                         "FloatingCoords",
                                                         "Tuning",
                                                         "OtherSettings72",
                                                         "ToneWheels",
                                                         "CVModulator",
                                                         "SimpleFilter",
                                                         "SampleOscillator",
                                                         "Leslie",
                                                         "OtherSettings78",
                                                         "OtherSettings79",
                                                         "OtherSettings80",
                                                         "OtherSettings81",
                                                         "OtherSettings82",
                                                         "KarplusStrong",
                                                         "SpringMass",
                                                         "OtherSettings85",
                                                         "OtherSettings86",
                                                         "MultiOscOutputs",
                                                         "BeatRepeater",
                                                         "OtherSettings89",
                                                         "BMChorus",
                                                         "Flanger",
                                                         "DubDelay",
                                                         "MDADetune",
                                                         "MDALeslie",
                                                         "ParamEQ10",
                                                         "MDADegrade",
                                                         "MDARoundPanner",
                                                         "MDASubBass",
                                                         "MDALimiter",
                                                         "VocalFilter",
                                                         nullptr};

} // namespace

// Pool id by kind, with 255 for kinds that have no pool. Only three kinds are pooled: 63 in pool
// 0, 47 in pool 1 and 29 in pool 2, the same order as the slot counts and sizes in KernelPools. An
// entry left out at the end would become 0 and send its kind to the pool of kind 63, so the 255s
// must be written out.
const uint8_t kModulePoolIdByKind[kMaxModuleKind] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 2,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 1,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    0,   255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

// Number of outputs by kind. CleanUpModule loops up to this count over the module's output array,
// so a number larger than that array would make it write past the end. Kind 47 has the most with
// five, kind 15 has three, and the other kinds with outputs have two.
const int32_t kModuleOutputCount[kMaxModuleKind] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 2,
    0, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 2};

// Output types by kind, packed three bits per output and ten outputs per word, with the last word
// holding outputs 0 to 9. 0x9 is two fields of 1, 0x49 is three fields of 1, and 0x36DB is five
// fields of 3. The number of filled fields matches kModuleOutputCount, and both need changing
// together.
const uint32_t kModuleOutputTypes[kMaxModuleKind][4] = {
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x49}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x9}, {0, 0, 0, 0x9},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x9},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x9}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x9}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x9}, {0, 0, 0, 0x36DB},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x9}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x0}, {0, 0, 0, 0x0},
    {0, 0, 0, 0x9}, {0, 0, 0, 0x9}, {0, 0, 0, 0x9}, {0, 0, 0, 0x9},  {0, 0, 0, 0x9}, {0, 0, 0, 0x9},
    {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0}, {0, 0, 0, 0x0},  {0, 0, 0, 0x9}};

namespace
{

// Parameter area size in bytes by kind, 0 for kinds that no module id uses. The three ids of kind
// 63 share the single value 16.
const uint16_t kAreaSizeByKind[kMaxModuleKind] = {
    0, 0, 0,  0,  0, 0, 0, 0,  0, 0, 32, 0,  0,  0,  0,  32, 0,  0,  0, 0,  0,  0,  0,  0, 0,    0,
    0, 0, 48, 72, 0, 0, 0, 40, 0, 0, 0,  24, 0,  0,  72, 0,  0,  0,  0, 40, 48, 40, 0,  0, 1944, 0,
    0, 0, 0,  32, 0, 0, 0, 0,  0, 0, 0,  16, 40, 48, 0,  0,  0,  0,  0, 0,  0,  0,  0,  0, 0,    0,
    0, 0, 0,  0,  0, 0, 0, 0,  0, 0, 0,  0,  48, 32, 56, 32, 80, 64, 0, 0,  0,  0,  112};

// Number of synth types by kind. Synth types count from 1, so a 3 allows types 1, 2 and 3, and a 0
// makes IsSynthTypeValid reject every type. The counts add up to 42, the number of rows in
// kParamLists; raising one without adding a row would give a valid type whose parameter count is
// -1.
const uint8_t kSynthTypeCountByKind[kMaxModuleKind] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 3,
    0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 4, 4, 3, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 3, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1};

// One row of the parameter name index: the kind and synth type form the key, and the names with
// their count are the value.
struct SNameList
{
    int mKind;
    // Counts from 1, like the synth types passed to the lookups.
    int mSynthType;
    const char* const* mNames;
    // Kept by hand, because the pointer above no longer knows the length of its array.
    int mCount;
};

// In these lists a name's position is its parameter id minus 3. Here four zones of 12 names come
// first, followed by 16 slot names, 64 in all. "ZONE2_Active" is at position 12 + 1 = 13 and so
// has id 16, and "SLOT_ZONE_1" at position 48 has id 51.
const char* const kParams_10_1[] = {
    "ZONE1_MidiChannel",  "ZONE1_Active",       "ZONE1_LoNote",      "ZONE1_HiNote",
    "ZONE1_Transpose",    "ZONE1_EnAftertouch", "ZONE1_EnPitchbend", "ZONE1_EnModwheel",
    "ZONE1_EnExpression", "ZONE1_EnFootswitch", "ZONE1_EnRibbon",    "ZONE1_Local",
    "ZONE2_MidiChannel",  "ZONE2_Active",       "ZONE2_LoNote",      "ZONE2_HiNote",
    "ZONE2_Transpose",    "ZONE2_EnAftertouch", "ZONE2_EnPitchbend", "ZONE2_EnModwheel",
    "ZONE2_EnExpression", "ZONE2_EnFootswitch", "ZONE2_EnRibbon",    "ZONE2_Local",
    "ZONE3_MidiChannel",  "ZONE3_Active",       "ZONE3_LoNote",      "ZONE3_HiNote",
    "ZONE3_Transpose",    "ZONE3_EnAftertouch", "ZONE3_EnPitchbend", "ZONE3_EnModwheel",
    "ZONE3_EnExpression", "ZONE3_EnFootswitch", "ZONE3_EnRibbon",    "ZONE3_Local",
    "ZONE4_MidiChannel",  "ZONE4_Active",       "ZONE4_LoNote",      "ZONE4_HiNote",
    "ZONE4_Transpose",    "ZONE4_EnAftertouch", "ZONE4_EnPitchbend", "ZONE4_EnModwheel",
    "ZONE4_EnExpression", "ZONE4_EnFootswitch", "ZONE4_EnRibbon",    "ZONE4_Local",
    "SLOT_ZONE_1",        "SLOT_ZONE_2",        "SLOT_ZONE_3",       "SLOT_ZONE_4",
    "SLOT_ZONE_5",        "SLOT_ZONE_6",        "SLOT_ZONE_7",       "SLOT_ZONE_8",
    "SLOT_ZONE_9",        "SLOT_ZONE_10",       "SLOT_ZONE_11",      "SLOT_ZONE_12",
    "SLOT_ZONE_13",       "SLOT_ZONE_14",       "SLOT_ZONE_15",      "SLOT_ZONE_16"};
// kParamDisplay_15 follows the same order, so the two must be edited together.
const char* const kParams_15_1[] = {"synth_type",   "process_order", "enable_messaging",
                                    "message_rate", "dry_wet",       "out_gain",
                                    "range",        "freq",          "mixture"};
const char* const kParams_28_1[] = {"synth_type",        "dry_wet", "gain",          "damping",
                                    "bandwidth",         "decay",   "predelay_time", "predelay_feed_forward",
                                    "predelay_feed_back"};
const char* const kParams_29_1[] = {
    "synth_type",   "process_order", "enable_messaging",   "message_rate",
    "dry_wet",      "out_gain",      "time_ch1",           "time_ch2",
    "feedback_ch1", "feedback_ch2",  "cross_feedback_ch1", "cross_feedback_ch2",
    "filter_type",  "filter_cutoff", "filter_res",         "lock_ctrl_delay_time",
    "Midi_Sync",    "Ping_Pong_on"};
// The 18 names of type 1 with the two sync times added at the end, so the ids of the shared names
// are the same in both types.
const char* const kParams_29_2[] = {
    "synth_type",   "process_order", "enable_messaging",   "message_rate",
    "dry_wet",      "out_gain",      "time_ch1",           "time_ch2",
    "feedback_ch1", "feedback_ch2",  "cross_feedback_ch1", "cross_feedback_ch2",
    "filter_type",  "filter_cutoff", "filter_res",         "lock_ctrl_delay_time",
    "Midi_Sync",    "Ping_Pong_on",  "time_ch1_sync",      "time_ch2_sync"};
// Not an extension of type 2: the cross feedback, filter type, resonance and lock entries are
// absent and "link" is new. The ids therefore shift after "feedback_ch2": "filter_cutoff" has id
// 16 in types 1 and 2 but id 13 here.
const char* const kParams_29_3[] = {"synth_type",   "process_order", "enable_messaging", "message_rate",
                                    "dry_wet",      "out_gain",      "time_ch1",         "time_ch2",
                                    "feedback_ch1", "feedback_ch2",  "filter_cutoff",    "link",
                                    "Midi_Sync",    "Ping_Pong_on",  "time_ch1_sync",    "time_ch2_sync"};
const char* const kParams_33_1[] = {"synth_type",  "process_order", "enable_messaging", "message_rate",
                                    "dry_wet",     "out_gain",      "feedback",         "drive",
                                    "function",    "out_vol",       "feedback_frac",    "oversample",
                                    "mono_stereo", "dc_offset",     "norm_factor"};
// "damping" stands before "feedback", which pushes the names after it up by one: "feedback" has id
// 9 in type 1 and id 10 here.
const char* const kParams_33_2[] = {"synth_type", "process_order", "enable_messaging", "message_rate",
                                    "dry_wet",    "out_gain",      "damping",          "feedback",
                                    "drive",      "function",      "out_vol",          "feedback_frac",
                                    "oversample", "mono_stereo",   "dc_offset",        "norm_factor"};
// Has none of the four leading entries of types 1 and 2, so "dry_wet" has id 3 instead of 7 and
// "drive" has id 6.
const char* const kParams_33_3[] = {"dry_wet", "out_gain", "damping", "drive", "function"};
// These positions are not the word indices used while processing. SynthOutput::Process reads just
// words 0 and 1: the level, and a flag word whose bits 0 and 1 enable the limiter and the tanh
// stage, while bits 2 and 3 must be clear for the limiter to run.
const char* const kParams_37_1[] = {"master_volume", "limiter_on", "soft_clip_on", "limiter_mode"};
// The two halves of the phaser have their own groups of five names, "feedback_1" to "lfo_rate_1"
// at positions 7 to 11 and "feedback_2" to "lfo_rate_2" at 12 to 16. Adding 5 to an id of the
// first group gives its partner in the second.
const char* const kParams_40_1[] = {"synth_type",   "process_order",    "enable_messaging",
                                    "message_rate", "dry_wet",          "out_gain",
                                    "input_drive",  "feedback_1",       "sweep_1",
                                    "lfo_amount_1", "lfo_shape_1",      "lfo_rate_1",
                                    "feedback_2",   "sweep_2",          "lfo_amount_2",
                                    "lfo_shape_2",  "lfo_rate_2",       "mix_1_2",
                                    "invert_lfo",   "midi_sync",        "routing",
                                    "lock",         "in_stage_out_mix", "output_drive",
                                    "stereo",       "oversample",       "pad"};
// A shorter list with its own numbering: "feedback_1" has id 4 here and id 10 in type 1. Each rate
// is followed by its sync entry, which makes the step between the two groups also five.
const char* const kParams_40_2[] = {"dry_wet",     "feedback_1",      "lfo_amount_1",    "lfo_shape_1",
                                    "lfo_rate_1",  "lfo_rate_1_sync", "feedback_2",      "lfo_amount_2",
                                    "lfo_shape_2", "lfo_rate_2",      "lfo_rate_2_sync", "midi_sync",
                                    "routing",     "stereo"};
// Type 1 is the only list of kind 45 with "mGeneralTune", "mLoNote" and "mHiNote". Because
// "mGeneralTune" sits in the middle, at position 16, the names after it have different ids in the
// other types.
const char* const kParams_45_1[] = {"valid",
                                    "mPlayMode",
                                    "mRetrig",
                                    "mEnableBend",
                                    "mBendRange",
                                    "mEnableVelocity",
                                    "mEnableLegato",
                                    "mEnableAftertouch",
                                    "mEnablePortamento",
                                    "mPortamentoValue",
                                    "mEnableDecay",
                                    "mEnableExpression",
                                    "mVoiceDetuneValue",
                                    "mUnison",
                                    "mUnisonDetune",
                                    "mPolyphony",
                                    "mGeneralTune",
                                    "mPedalGlideOn",
                                    "mPedalReleaseOn",
                                    "mSequencerOn",
                                    "mSequencerBank",
                                    "mSequencerProgram",
                                    "mLoNote",
                                    "mHiNote"};
// The first 16 names match type 1. From "mPedalGlideOn" on, each id is one lower, 19 instead of 20
// for that name.
const char* const kParams_45_2[] = {"valid",
                                    "mPlayMode",
                                    "mRetrig",
                                    "mEnableBend",
                                    "mBendRange",
                                    "mEnableVelocity",
                                    "mEnableLegato",
                                    "mEnableAftertouch",
                                    "mEnablePortamento",
                                    "mPortamentoValue",
                                    "mEnableDecay",
                                    "mEnableExpression",
                                    "mVoiceDetuneValue",
                                    "mUnison",
                                    "mUnisonDetune",
                                    "mPolyphony",
                                    "mPedalGlideOn",
                                    "mPedalReleaseOn",
                                    "mSequencerOn",
                                    "mSequencerBank",
                                    "mSequencerProgram"};
// The 21 names of type 2 come first in the same order, and four more follow with ids 24 to 27.
const char* const kParams_45_3[] = {"valid",
                                    "mPlayMode",
                                    "mRetrig",
                                    "mEnableBend",
                                    "mBendRange",
                                    "mEnableVelocity",
                                    "mEnableLegato",
                                    "mEnableAftertouch",
                                    "mEnablePortamento",
                                    "mPortamentoValue",
                                    "mEnableDecay",
                                    "mEnableExpression",
                                    "mVoiceDetuneValue",
                                    "mUnison",
                                    "mUnisonDetune",
                                    "mPolyphony",
                                    "mPedalGlideOn",
                                    "mPedalReleaseOn",
                                    "mSequencerOn",
                                    "mSequencerBank",
                                    "mSequencerProgram",
                                    "mSwitchPedalMode",
                                    "mSwitchPedalDest",
                                    "mEnableReattack",
                                    "mPortamentoKind"};
// Type 3 with "mEnableDuophonic" added at the end as id 28, so types 2, 3 and 4 agree on the ids
// they share.
const char* const kParams_45_4[] = {"valid",
                                    "mPlayMode",
                                    "mRetrig",
                                    "mEnableBend",
                                    "mBendRange",
                                    "mEnableVelocity",
                                    "mEnableLegato",
                                    "mEnableAftertouch",
                                    "mEnablePortamento",
                                    "mPortamentoValue",
                                    "mEnableDecay",
                                    "mEnableExpression",
                                    "mVoiceDetuneValue",
                                    "mUnison",
                                    "mUnisonDetune",
                                    "mPolyphony",
                                    "mPedalGlideOn",
                                    "mPedalReleaseOn",
                                    "mSequencerOn",
                                    "mSequencerBank",
                                    "mSequencerProgram",
                                    "mSwitchPedalMode",
                                    "mSwitchPedalDest",
                                    "mEnableReattack",
                                    "mPortamentoKind",
                                    "mEnableDuophonic"};
// Four common names, then four slices of ten names each, 44 in all. A field of slice s is at 4 +
// 10 * (s - 1) plus its place in the slice: "SLICE2_MixLevel" is at 4 + 10 + 4 = 18 and has id 21.
const char* const kParams_46_1[] = {
    "synth_type",         "process_order",   "enable_messaging", "message_rate",    "SLICE1_Valid",
    "SLICE1_MidiChannel", "SLICE1_Priority", "SLICE1_Polyphony", "SLICE1_MixLevel", "SLICE1_Transpose",
    "SLICE1_Muted",       "SLICE1_Pattern",  "SLICE1_LoNote",    "SLICE1_HiNote",   "SLICE2_Valid",
    "SLICE2_MidiChannel", "SLICE2_Priority", "SLICE2_Polyphony", "SLICE2_MixLevel", "SLICE2_Transpose",
    "SLICE2_Muted",       "SLICE2_Pattern",  "SLICE2_LoNote",    "SLICE2_HiNote",   "SLICE3_Valid",
    "SLICE3_MidiChannel", "SLICE3_Priority", "SLICE3_Polyphony", "SLICE3_MixLevel", "SLICE3_Transpose",
    "SLICE3_Muted",       "SLICE3_Pattern",  "SLICE3_LoNote",    "SLICE3_HiNote",   "SLICE4_Valid",
    "SLICE4_MidiChannel", "SLICE4_Priority", "SLICE4_Polyphony", "SLICE4_MixLevel", "SLICE4_Transpose",
    "SLICE4_Muted",       "SLICE4_Pattern",  "SLICE4_LoNote",    "SLICE4_HiNote"};
// One common name and four slices of 11, 45 in all. "SLICE1_process_order" is part of the slice
// here, while type 1 has a single "process_order" at the front.
const char* const kParams_46_2[] = {"Valid",
                                    "SLICE1_valid",
                                    "SLICE1_process_order",
                                    "SLICE1_MidiChannel",
                                    "SLICE1_Priority",
                                    "SLICE1_Polyphony",
                                    "SLICE1_MixLevel",
                                    "SLICE1_Transpose",
                                    "SLICE1_Muted",
                                    "SLICE1_Pattern",
                                    "SLICE1_LoNote",
                                    "SLICE1_HiNote",
                                    "SLICE2_valid",
                                    "SLICE2_process_order",
                                    "SLICE2_MidiChannel",
                                    "SLICE2_Priority",
                                    "SLICE2_Polyphony",
                                    "SLICE2_MixLevel",
                                    "SLICE2_Transpose",
                                    "SLICE2_Muted",
                                    "SLICE2_Pattern",
                                    "SLICE2_LoNote",
                                    "SLICE2_HiNote",
                                    "SLICE3_valid",
                                    "SLICE3_process_order",
                                    "SLICE3_MidiChannel",
                                    "SLICE3_Priority",
                                    "SLICE3_Polyphony",
                                    "SLICE3_MixLevel",
                                    "SLICE3_Transpose",
                                    "SLICE3_Muted",
                                    "SLICE3_Pattern",
                                    "SLICE3_LoNote",
                                    "SLICE3_HiNote",
                                    "SLICE4_valid",
                                    "SLICE4_process_order",
                                    "SLICE4_MidiChannel",
                                    "SLICE4_Priority",
                                    "SLICE4_Polyphony",
                                    "SLICE4_MixLevel",
                                    "SLICE4_Transpose",
                                    "SLICE4_Muted",
                                    "SLICE4_Pattern",
                                    "SLICE4_LoNote",
                                    "SLICE4_HiNote"};
// One common name and four slices of nine, 37 in all. The note range is absent, and the channel
// entry has another name and is the last of the slice.
const char* const kParams_46_3[] = {"Valid",
                                    "SLICE1_valid",
                                    "SLICE1_process_order",
                                    "SLICE1_Priority",
                                    "SLICE1_Polyphony",
                                    "SLICE1_MixLevel",
                                    "SLICE1_Transpose",
                                    "SLICE1_Muted",
                                    "SLICE1_Pattern",
                                    "SLICE1_CtrlMidiChan",
                                    "SLICE2_valid",
                                    "SLICE2_process_order",
                                    "SLICE2_Priority",
                                    "SLICE2_Polyphony",
                                    "SLICE2_MixLevel",
                                    "SLICE2_Transpose",
                                    "SLICE2_Muted",
                                    "SLICE2_Pattern",
                                    "SLICE2_CtrlMidiChan",
                                    "SLICE3_valid",
                                    "SLICE3_process_order",
                                    "SLICE3_Priority",
                                    "SLICE3_Polyphony",
                                    "SLICE3_MixLevel",
                                    "SLICE3_Transpose",
                                    "SLICE3_Muted",
                                    "SLICE3_Pattern",
                                    "SLICE3_CtrlMidiChan",
                                    "SLICE4_valid",
                                    "SLICE4_process_order",
                                    "SLICE4_Priority",
                                    "SLICE4_Polyphony",
                                    "SLICE4_MixLevel",
                                    "SLICE4_Transpose",
                                    "SLICE4_Muted",
                                    "SLICE4_Pattern",
                                    "SLICE4_CtrlMidiChan"};
// One common name and four slices of 14, 57 in all. Each slice begins with the nine names of type
// 3 and adds five. Only the ids of slice 1 are shared with type 3; after that the longer slice
// shifts them, so "SLICE2_valid" has id 18 here and id 13 in type 3.
const char* const kParams_46_4[] = {"Valid",
                                    "SLICE1_valid",
                                    "SLICE1_process_order",
                                    "SLICE1_Priority",
                                    "SLICE1_Polyphony",
                                    "SLICE1_MixLevel",
                                    "SLICE1_Transpose",
                                    "SLICE1_Muted",
                                    "SLICE1_Pattern",
                                    "SLICE1_CtrlMidiChan",
                                    "SLICE1_PatternBank",
                                    "SLICE1_PlayMode",
                                    "SLICE1_Unison",
                                    "SLICE1_EnableBend",
                                    "SLICE1_BendRange",
                                    "SLICE2_valid",
                                    "SLICE2_process_order",
                                    "SLICE2_Priority",
                                    "SLICE2_Polyphony",
                                    "SLICE2_MixLevel",
                                    "SLICE2_Transpose",
                                    "SLICE2_Muted",
                                    "SLICE2_Pattern",
                                    "SLICE2_CtrlMidiChan",
                                    "SLICE2_PatternBank",
                                    "SLICE2_PlayMode",
                                    "SLICE2_Unison",
                                    "SLICE2_EnableBend",
                                    "SLICE2_BendRange",
                                    "SLICE3_valid",
                                    "SLICE3_process_order",
                                    "SLICE3_Priority",
                                    "SLICE3_Polyphony",
                                    "SLICE3_MixLevel",
                                    "SLICE3_Transpose",
                                    "SLICE3_Muted",
                                    "SLICE3_Pattern",
                                    "SLICE3_CtrlMidiChan",
                                    "SLICE3_PatternBank",
                                    "SLICE3_PlayMode",
                                    "SLICE3_Unison",
                                    "SLICE3_EnableBend",
                                    "SLICE3_BendRange",
                                    "SLICE4_valid",
                                    "SLICE4_process_order",
                                    "SLICE4_Priority",
                                    "SLICE4_Polyphony",
                                    "SLICE4_MixLevel",
                                    "SLICE4_Transpose",
                                    "SLICE4_Muted",
                                    "SLICE4_Pattern",
                                    "SLICE4_CtrlMidiChan",
                                    "SLICE4_PatternBank",
                                    "SLICE4_PlayMode",
                                    "SLICE4_Unison",
                                    "SLICE4_EnableBend",
                                    "SLICE4_BendRange"};
// Shares only its first two names with types 2 and 3, so id 5 means "enable_after_touch" here and
// "ribbon_mode" in the others.
const char* const kParams_47_1[] = {"synth_type", "process_order", "enable_after_touch", "enable_bend",
                                    "bend_range"};
const char* const kParams_47_2[] = {"synth_type",       "process_order",        "ribbon_mode",
                                    "ribbon_velocity",  "ribbon_basenote",      "ribbon_range",
                                    "ribbon_quantized", "ribbon_zero_position", "ribbon_return_to_zero"};
// Begins with the nine names of type 2 at the same ids and adds five more, from
// "use_param_sources" at id 12 to "exp_pedal" at id 16.
const char* const kParams_47_3[] = {"synth_type",
                                    "process_order",
                                    "ribbon_mode",
                                    "ribbon_velocity",
                                    "ribbon_basenote",
                                    "ribbon_range",
                                    "ribbon_quantized",
                                    "ribbon_zero_position",
                                    "ribbon_return_to_zero",
                                    "use_param_sources",
                                    "mod_wheel",
                                    "aftertouch",
                                    "pitch_bend",
                                    "exp_pedal"};
// The five lists of kind 50 hold the same eight names. Each synth type still needs its own row in
// kParamLists, because FindParamList matches the type exactly and has no fallback to another one.
const char* const kParams_50_1[] = {"src_level_has_default",
                                    "src_inst_kind",
                                    "dst_level_out_kind",
                                    "dst_level_polarity",
                                    "dst_inst_kind",
                                    "conn_tag_inp_kind",
                                    "amount",
                                    "mapping"};
const char* const kParams_50_2[] = {"src_level_has_default",
                                    "src_inst_kind",
                                    "dst_level_out_kind",
                                    "dst_level_polarity",
                                    "dst_inst_kind",
                                    "conn_tag_inp_kind",
                                    "amount",
                                    "mapping"};
const char* const kParams_50_3[] = {"src_level_has_default",
                                    "src_inst_kind",
                                    "dst_level_out_kind",
                                    "dst_level_polarity",
                                    "dst_inst_kind",
                                    "conn_tag_inp_kind",
                                    "amount",
                                    "mapping"};
const char* const kParams_50_4[] = {"src_level_has_default",
                                    "src_inst_kind",
                                    "dst_level_out_kind",
                                    "dst_level_polarity",
                                    "dst_inst_kind",
                                    "conn_tag_inp_kind",
                                    "amount",
                                    "mapping"};
const char* const kParams_50_5[] = {"src_level_has_default",
                                    "src_inst_kind",
                                    "dst_level_out_kind",
                                    "dst_level_polarity",
                                    "dst_inst_kind",
                                    "conn_tag_inp_kind",
                                    "amount",
                                    "mapping"};
const char* const kParams_55_1[] = {"valid", "audio_in", "master", "headphone"};
// Types 1 and 2 of kind 63 have equal parameter names; they differ in their inputs, one for type 1
// and five for type 2.
const char* const kParams_63_1[] = {"valid", "process_order", "enable_messaging", "message_rate"};
const char* const kParams_63_2[] = {"valid", "process_order", "enable_messaging", "message_rate"};
const char* const kParams_64_1[] = {"valid",    "process_order", "enable_messaging", "message_rate",
                                    "dry_wet",  "in_gain",       "threshold",        "ratio",
                                    "out_gain", "attack",        "release"};
// Types 2 and 3 only add names at the end, one and then two more, so an id valid for type 1 means
// the same in all three: "tune" is always id 6.
const char* const kParams_65_1[] = {"valid", "tempo", "transpose", "tune", "rate", "sync"};
const char* const kParams_65_2[] = {
    "valid", "tempo", "transpose", "tune", "rate", "sync", "seq_pattern_change_mode"};
const char* const kParams_65_3[] = {
    "valid",     "tempo",   "transpose", "tune", "rate", "sync", "seq_pattern_change_mode",
    "duophonic", "local_on"};
// The spelling is part of the data: GetParameterName returns these strings unchanged.
const char* const kParams_90_1[] = {"TypeEffet",        "LfoRate",      "LfoProfondeur", "StereoRate",
                                    "StereoProfondeur", "DelaiNominal", "NiveauSortie"};
const char* const kParams_91_1[] = {"rate", "depth", "feedback", "delay"};
const char* const kParams_92_1[] = {"out_gain",  "delay_time", "feedback", "feedback_tone",
                                    "LFO_depth", "LFO_rate",   "dry_wet"};
const char* const kParams_93_1[] = {"detune", "mix", "output", "latency"};
const char* const kParams_94_1[] = {"discrete_speed", "continuous_speed", "low_width",
                                    "low_throb",      "hi_width",         "hi_depth",
                                    "hi_throb",       "crossover",        "output"};
// Two shelves and eight peaks make ten bands, after the two common entries. "peak_gain_n" has id n
// + 6, so "peak_gain_8" has id 14.
const char* const kParams_95_1[] = {"dry_wet",     "out_gain",    "lfshelf_gain", "hfshelf_gain",
                                    "peak_gain_1", "peak_gain_2", "peak_gain_3",  "peak_gain_4",
                                    "peak_gain_5", "peak_gain_6", "peak_gain_7",  "peak_gain_8"};
// The position here is not the word that VocalFilter::Process reads. The first four names are
// words 0 to 3, but words 4 and 5 hold the rotation cosine and sine written by RateUpdate, so
// later names lie two words further on: "current_x" at position 4 is word 6, and "vowel1_X" at
// position 7 is word 9.
const char* const kParams_100_1[] = {
    "dry_wet",  "resonance", "lfo_on",    "lfo_rate", "current_x", "current_y", "vowel1_Is",
    "vowel1_X", "vowel1_Y",  "vowel2_Is", "vowel2_X", "vowel2_Y",  "vowel3_Is", "vowel3_X",
    "vowel3_Y", "vowel4_Is", "vowel4_X",  "vowel4_Y", "vowel5_Is", "vowel5_X",  "vowel5_Y"};
// Same order and length as kParams_10_1, but looked up by plain position, without the offset of 3.
// "ZONE2 Active" is index 13 here, while its parameter id is 16.
const char* const kParamDisplay_10[] = {"ZONE1 MidiChannel",
                                        "ZONE1 Active",
                                        "ZONE1 LoNote",
                                        "ZONE1 HiNote",
                                        "ZONE1 Transpose",
                                        "ZONE1 EnAftertouch",
                                        "ZONE1 EnPitchbend",
                                        "ZONE1 EnModwheel",
                                        "ZONE1 EnExpression",
                                        "ZONE1 EnFootswitch",
                                        "ZONE1 EnRibbon",
                                        "ZONE1 Local",
                                        "ZONE2 MidiChannel",
                                        "ZONE2 Active",
                                        "ZONE2 LoNote",
                                        "ZONE2 HiNote",
                                        "ZONE2 Transpose",
                                        "ZONE2 EnAftertouch",
                                        "ZONE2 EnPitchbend",
                                        "ZONE2 EnModwheel",
                                        "ZONE2 EnExpression",
                                        "ZONE2 EnFootswitch",
                                        "ZONE2 EnRibbon",
                                        "ZONE2 Local",
                                        "ZONE3 MidiChannel",
                                        "ZONE3 Active",
                                        "ZONE3 LoNote",
                                        "ZONE3 HiNote",
                                        "ZONE3 Transpose",
                                        "ZONE3 EnAftertouch",
                                        "ZONE3 EnPitchbend",
                                        "ZONE3 EnModwheel",
                                        "ZONE3 EnExpression",
                                        "ZONE3 EnFootswitch",
                                        "ZONE3 EnRibbon",
                                        "ZONE3 Local",
                                        "ZONE4 MidiChannel",
                                        "ZONE4 Active",
                                        "ZONE4 LoNote",
                                        "ZONE4 HiNote",
                                        "ZONE4 Transpose",
                                        "ZONE4 EnAftertouch",
                                        "ZONE4 EnPitchbend",
                                        "ZONE4 EnModwheel",
                                        "ZONE4 EnExpression",
                                        "ZONE4 EnFootswitch",
                                        "ZONE4 EnRibbon",
                                        "ZONE4 Local",
                                        " 1",
                                        " 2",
                                        " 3",
                                        " 4",
                                        " 5",
                                        " 6",
                                        " 7",
                                        " 8",
                                        " 9",
                                        " 10",
                                        " 11",
                                        " 12",
                                        " 13",
                                        " 14",
                                        " 15",
                                        " 16"};
const char* const kParamDisplay_15[] = {"synth type",   "process order", "enable_messaging",
                                        "message_rate", "dry wet",       "out gain",
                                        "range",        "freq",          "mixture"};

// One row per kind and synth type. The last number must equal the length of the named array: one
// too large lets GetParameterName read past the end, one too small hides the last name. Kind 29,
// for example, has rows of 18, 20 and 16 names. A new list needs a row here and a matching count
// in kSynthTypeCountByKind.
const SNameList kParamLists[] = {
    {10, 1, kParams_10_1, 64}, {15, 1, kParams_15_1, 9},  {28, 1, kParams_28_1, 9},
    {29, 1, kParams_29_1, 18}, {29, 2, kParams_29_2, 20}, {29, 3, kParams_29_3, 16},
    {33, 1, kParams_33_1, 15}, {33, 2, kParams_33_2, 16}, {33, 3, kParams_33_3, 5},
    {37, 1, kParams_37_1, 4},  {40, 1, kParams_40_1, 27}, {40, 2, kParams_40_2, 14},
    {45, 1, kParams_45_1, 24}, {45, 2, kParams_45_2, 21}, {45, 3, kParams_45_3, 25},
    {45, 4, kParams_45_4, 26}, {46, 1, kParams_46_1, 44}, {46, 2, kParams_46_2, 45},
    {46, 3, kParams_46_3, 37}, {46, 4, kParams_46_4, 57}, {47, 1, kParams_47_1, 5},
    {47, 2, kParams_47_2, 9},  {47, 3, kParams_47_3, 14}, {50, 1, kParams_50_1, 8},
    {50, 2, kParams_50_2, 8},  {50, 3, kParams_50_3, 8},  {50, 4, kParams_50_4, 8},
    {50, 5, kParams_50_5, 8},  {55, 1, kParams_55_1, 4},  {63, 1, kParams_63_1, 4},
    {63, 2, kParams_63_2, 4},  {64, 1, kParams_64_1, 11}, {65, 1, kParams_65_1, 6},
    {65, 2, kParams_65_2, 7},  {65, 3, kParams_65_3, 9},  {90, 1, kParams_90_1, 7},
    {91, 1, kParams_91_1, 4},  {92, 1, kParams_92_1, 7},  {93, 1, kParams_93_1, 4},
    {94, 1, kParams_94_1, 9},  {95, 1, kParams_95_1, 12}, {100, 1, kParams_100_1, 21},
};

// Scans the rows in order and returns the first match, so a duplicate row would never be reached.
// The result points into the constant table and must not be freed. Null means that the pair has no
// row.
const SNameList* FindParamList(int kind, int synthType)
{
    for (const SNameList& list : kParamLists)
        if (list.mKind == kind && list.mSynthType == synthType)
            return &list;
    return nullptr;
}

// Connection and display names of inputs and outputs.
const char* const kAnalog12[] = {"_ANALOG_1", "_ANALOG_2"};
const char* const kAnalogLR[] = {"_ANALOG_L", "_ANALOG_R"};
// The audio inputs come first, as in kAnalog12, so indices 0 and 1 mean the same for all synth
// types of kind 33.
const char* const kDistortionIn12[] = {"_ANALOG_1", "_ANALOG_2", "DRIVE_SMOD_", "FEEDBACK_SMOD_"};
const char* const kBodShiftIn[] = {"_ANALOG_", "FM_SMOD_", "AM_SMOD_"};
// Three names for the three outputs that kModuleOutputCount gives kind 15.
const char* const kBodShiftOut[] = {"_ANALOG_A", "_ANALOG_B", "_ANALOG_MIX"};
// "Ribbon_SMOD_" must stay last, because synth type 1 hides it by using only the first four
// entries.
const char* const kProgInputsOut[] = {"Pitch Bend_SMOD_", "Pressure_SMOD_", "Mod Wheel_SMOD_",
                                      "Expression_SMOD_", "Ribbon_SMOD_"};
const char* const kFakeDestIn1[] = {"_ANALOG_"};
// Starts with the same name as kFakeDestIn1, so index 0 is the audio input in both synth types of
// kind 63.
const char* const kFakeDestIn2[] = {"_ANALOG_", "_FMOD_", "_VENV_", "_TRIG_", "_SYNC_"};
// Eight audio inputs as left and right pairs, then four level inputs. The level names must stay at
// the end, since the other synth types cut the list after the eighth entry.
const char* const kMultiIn1[] = {"_ANALOG_1_L", "_ANALOG_1_R", "_ANALOG_2_L", "_ANALOG_2_R",
                                 "_ANALOG_3_L", "_ANALOG_3_R", "_ANALOG_4_L", "_ANALOG_4_R",
                                 "LEV_SMOD_1",  "LEV_SMOD_2",  "LEV_SMOD_3",  "LEV_SMOD_4"};

const char* const kDisplayAudio12[] = {"Audio 1", "Audio 2"};
const char* const kDisplayAudioLR[] = {"Audio L", "Audio R"};
const char* const kDisplayBodShiftIn[] = {"AUDIO", "FM", "AM"};
const char* const kDisplayBodShiftOut[] = {"Audio A", "Audio B", "MIX"};
const char* const kDisplayProgInputsOut[] = {"Pitch Bend", "Pressure", "Mod Wheel", "Expression", "Ribbon"};
const char* const kDisplayFakeDestIn[] = {"AUDIO", "MOD", "ENV", "TRIG", "SYNC"};

// A name list passed by value; it owns nothing and points at the constant arrays above.
struct SNames
{
    const char* const* mNames = nullptr;
    int mCount = 0;
    // Tells a kind without a name table from a table that lacks the wanted name. FindName returns
    // 0 in the first case and -1 in the second.
    bool mHasTable = false;
};

// Takes the count from the array type, so it cannot disagree with the array. Lists that are cut
// short on purpose build SNames by hand instead.
template <size_t N> SNames Names(const char* const (&names)[N])
{
    return SNames{names, static_cast<int>(N), true};
}

// Kinds whose audio inputs and outputs share the same pair of names. Kind 37 also has two
// channels, but it is absent because its names end in L and R instead of 1 and 2.
bool IsTwoChannelKind(int kind)
{
    switch (kind)
    {
    case 28:
    case 29:
    case 33:
    case 40:
    case 64:
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 100:
        return true;
    default:
        return false;
    }
}

SNames InputConnectionNames(int synthType, int kind)
{
    // Has to come before the two-channel test, which also accepts kind 33 and would hide the two
    // extra inputs. Synth type 3 falls through to that test and gets just the audio pair.
    if (kind == 33 && (synthType == 1 || synthType == 2))
        return Names(kDistortionIn12);
    if (IsTwoChannelKind(kind))
        return Names(kAnalog12);
    switch (kind)
    {
    case 15:
        return Names(kBodShiftIn);
    case 37:
        return Names(kAnalogLR);
    case 63:
        // Any synth type other than 1 gets the five-name list; the public callers have already
        // limited kind 63 to types 1 and 2.
        return synthType == 1 ? Names(kFakeDestIn1) : Names(kFakeDestIn2);
    case 46:
        // Type 1 exposes all 12 inputs, the other types only the first eight, without the level
        // inputs. Eight is also the room that kModuleIdInputBase leaves for this module, from 39
        // to 47.
        return synthType == 1 ? Names(kMultiIn1) : SNames{kMultiIn1, 8, true};
    default:
        return SNames{};
    }
}

// Works like the input lookup, but the synth type matters only for kind 47. Kinds 37 and 46 both
// name their outputs left and right.
SNames OutputConnectionNames(int synthType, int kind)
{
    if (IsTwoChannelKind(kind))
        return Names(kAnalog12);
    switch (kind)
    {
    case 15:
        return Names(kBodShiftOut);
    case 37:
    case 46:
        return Names(kAnalogLR);
    case 47:
        // Type 1 has four named outputs, although kModuleOutputCount gives kind 47 five regardless
        // of type. Index 4 therefore has a name only in types 2 and 3.
        return synthType == 1 ? SNames{kProgInputsOut, 4, true} : Names(kProgInputsOut);
    default:
        return SNames{};
    }
}

bool IsSynthTypeValid(int kind, int synthType)
{
    // The kind test must come first, because it guards the array index in the last condition. Kind
    // 40 has two types, so 1 and 2 pass while 0 and 3 fail.
    return IsValidModuleKind(kind) && synthType >= 1 && synthType <= kSynthTypeCountByKind[kind];
}

// Returns null for a missing table as well as for an index outside it, so callers cannot tell the
// two apart.
const char* NameAt(const SNames& names, int index)
{
    if (!names.mHasTable || index < 0 || index >= names.mCount)
        return nullptr;
    return names.mNames[index];
}

// Returns the index of the first exact, case-sensitive match. Without a table the answer is 0 for
// any name, even a null one, because that test comes first. With a table, a null or unknown name
// gives -1.
int FindName(const SNames& names, const char* name)
{
    if (!names.mHasTable)
        return 0;
    // strcmp must not be given a null pointer, so this test has to stand before the loop.
    if (name == nullptr)
        return -1;
    for (int i = 0; i < names.mCount; ++i)
        if (std::strcmp(names.mNames[i], name) == 0)
            return i;
    return -1;
}

} // namespace

// Finds the first id of the kind in the given level, adds the instance and checks the result
// against kModuleIdKind. For kind 33 at program level the base is 1 + 3 = 4, so instance 0 gives
// id 4. Returns -1 when the level lacks the kind or the instance does not exist.
int GetModuleId(int level, int kind, int instance)
{
    int base = -1;
    if (level == kModuleLevelVoice)
    {
        if (kind == 63)
            base = 0;
    }
    else if (level == kModuleLevelProgram)
    {
        // Must list the kinds in the order of ids 1 to 18 in kModuleIdKind, since the position
        // here plus 1 is the id. The loop bound of 18 is written by hand and has to grow with the
        // list.
        static const uint8_t kKinds[] = {15, 28, 29, 33, 37, 40, 45, 47, 50,
                                         63, 64, 90, 91, 92, 93, 94, 95, 100};
        for (int i = 0; i < 18; ++i)
            if (kKinds[i] == kind)
                base = 1 + i;
    }
    else
    {
        // Reached for any level other than voice and program, not just one value. These are the
        // kinds of ids 19 to 23, in that order.
        static const uint8_t kKinds[] = {10, 46, 55, 63, 65};
        for (int i = 0; i < 5; ++i)
            if (kKinds[i] == kind)
                base = 19 + i;
    }
    if (base < 0)
        return -1;
    const int id = base + instance;
    // Adding the instance can land on a neighbour: instance 1 of kind 33 gives id 5, which is kind
    // 37, so the kind test rejects it. The id must be checked first, because it is used as an
    // index.
    if (!IsValidModuleId(id) || kModuleIdKind[id] != kind)
        return -1;
    return id;
}

// Unpacks the type of one output. An invalid kind or output gives 0, the same value as an unused
// field, so 0 does not show that the output exists; GetModuleOutputCount does.
int GetModuleOutputType(int kind, int output)
{
    // Four words of ten fields give 40 outputs; a larger number would index before the start of
    // the row.
    if (!IsValidModuleKind(kind) || output < 0 || output >= 40)
        return 0;
    // Dividing by ten picks the word, counted from the end of the row, and the remainder picks the
    // three-bit field. For kind 47, output 4, that is 0x36DB >> 12 = 3. The mask keeps only the
    // lower two bits of the field.
    return static_cast<int>((kModuleOutputTypes[kind][3 - output / 10] >> (3 * (output % 10))) & 3u);
}

int GetModuleOutputCount(int kind)
{
    return IsValidModuleKind(kind) ? kModuleOutputCount[kind] : 0;
}

// Both an invalid kind and a kind without a pool give a value that names no pool, so callers must
// check the result before using it as an index, as KernelPools::AllocateModule does.
int GetModulePoolId(int kind)
{
    return IsValidModuleKind(kind) ? kModulePoolIdByKind[kind] : kModulePoolNone;
}

// The lookups from here to GetTargetName return pointers to constant strings, which the caller
// must not free, and null for an index out of range.
const char* GetModuleKindNameById(int id)
{
    return IsValidModuleId(id) ? kKindNameById[id] : nullptr;
}

const char* GetModuleInstanceNameById(int id)
{
    return IsValidModuleId(id) ? kInstanceNameById[id] : nullptr;
}

const char* GetModuleKindLongName(int kind)
{
    return IsValidModuleKind(kind) ? kKindLongNames[kind] : nullptr;
}

const char* GetModuleKindShortName(int kind)
{
    return IsValidModuleKind(kind) ? kKindShortNames[kind] : nullptr;
}

const char* GetTargetName(int index)
{
    return index >= 0 && index < kNumTargetNames ? kTargetNames[index] : nullptr;
}

int GetParameterAreaSize(int kind)
{
    return IsValidModuleKind(kind) ? kAreaSizeByKind[kind] : 0;
}

// Also the highest valid synth type, because types count from 1.
int GetSynthTypeCount(int kind)
{
    return IsValidModuleKind(kind) ? kSynthTypeCountByKind[kind] : 0;
}

// Parameter ids start at 3, so the name sits at id - 3. For kind 37, type 1, ids 3 to 6 give
// "master_volume" to "limiter_mode", and id 7 gives null. Ids 0 to 2 have no name in any kind.
const char* GetParameterName(int kind, int synthType, int parameterId)
{
    if (!IsSynthTypeValid(kind, synthType))
        return nullptr;
    const SNameList* list = FindParamList(kind, synthType);
    // The lower bound is tested before the subtraction is used, which keeps the index from going
    // negative.
    if (list == nullptr || parameterId < 3 || parameterId - 3 >= list->mCount)
        return nullptr;
    return list->mNames[parameterId - 3];
}

// Returns -1 rather than 0 for an unknown kind or type, so a caller looping up to the count simply
// does nothing. The highest valid parameter id is the count plus 2.
int GetParameterCount(int kind, int synthType)
{
    if (!IsSynthTypeValid(kind, synthType))
        return -1;
    const SNameList* list = FindParamList(kind, synthType);
    return list != nullptr ? list->mCount : -1;
}

// Takes a position from 0, not a parameter id from 3, and no synth type. Only kinds 10 and 15 have
// display names; the rest give null, and a caller that needs a text can turn to GetParameterName.
const char* GetParameterDisplayName(int kind, int index)
{
    if (kind == 10)
        return NameAt(Names(kParamDisplay_10), index);
    if (kind == 15)
        return NameAt(Names(kParamDisplay_15), index);
    return nullptr;
}

// The synth type comes before the kind here, the reverse of GetParameterName. Both are int, so
// swapped arguments compile without an error and look up the wrong entry.
const char* GetOutputConnectionName(int synthType, int kind, int index)
{
    if (!IsSynthTypeValid(kind, synthType))
        return nullptr;
    return NameAt(OutputConnectionNames(synthType, kind), index);
}

const char* GetInputConnectionName(int synthType, int kind, int index)
{
    if (!IsSynthTypeValid(kind, synthType))
        return nullptr;
    return NameAt(InputConnectionNames(synthType, kind), index);
}

// The reverse of GetOutputConnectionName. -1 means an invalid synth type or an unknown name. 0 is
// returned for the first name, but also for a valid kind without output names: kind 45, type 1,
// gives 0 for any text.
int FindOutputConnectionIndex(int synthType, int kind, const char* name)
{
    if (!IsSynthTypeValid(kind, synthType))
        return -1;
    return FindName(OutputConnectionNames(synthType, kind), name);
}

// Kind 33 shows how the type matters: "DRIVE_SMOD_" is found at index 2 in types 1 and 2, but
// gives -1 in type 3. As with the outputs, a kind without input names, such as 47, gives 0.
int FindInputConnectionIndex(int synthType, int kind, const char* name)
{
    if (!IsSynthTypeValid(kind, synthType))
        return -1;
    return FindName(InputConnectionNames(synthType, kind), name);
}

// Takes no synth type, so it can differ from GetInputConnectionName. For kind 33 the drive and
// feedback inputs at indices 2 and 3 have connection names but no display name, and kind 46 has no
// display names at all.
const char* GetInputDisplayName(int kind, int index)
{
    if (IsTwoChannelKind(kind))
        return NameAt(Names(kDisplayAudio12), index);
    switch (kind)
    {
    case 15:
        return NameAt(Names(kDisplayBodShiftIn), index);
    case 37:
        return NameAt(Names(kDisplayAudioLR), index);
    case 63:
        // All five names are offered even for synth type 1, which has just one input; the caller
        // has to limit the index by type.
        return NameAt(Names(kDisplayFakeDestIn), index);
    default:
        return nullptr;
    }
}

// Like the input lookup, it ignores the synth type: "Ribbon" is returned for index 4 of kind 47
// even in type 1, where GetOutputConnectionName gives null.
const char* GetOutputDisplayName(int kind, int index)
{
    if (IsTwoChannelKind(kind))
        return NameAt(Names(kDisplayAudio12), index);
    switch (kind)
    {
    case 15:
        return NameAt(Names(kDisplayBodShiftOut), index);
    case 37:
        return NameAt(Names(kDisplayAudioLR), index);
    case 47:
        return NameAt(Names(kDisplayProgInputsOut), index);
    default:
        return nullptr;
    }
}

// Writes the fixed parts of a program chunk: the table of area offsets at its start and the
// markers of the connection slots. All other bytes keep their content, so a caller that wants them
// cleared must do that first. The chunk must reach at least to the end of the last slot's marker,
// because no length is passed or checked.
void FormatProgramChunk(uint8_t* chunk)
{
    // Each 16-bit offset is widened to an eight-byte entry, so id 1 has its value 208 stored at
    // byte 8.
    for (int i = 0; i < kChunkOffsetTableEntries; ++i)
        StoreAt<int64_t>(chunk, 8 * i, kModuleIdAreaOffset[i]);
    // Only the first eight bytes of each slot are written, with all bits set. The step between
    // slots is the slot size, so anything a slot holds beyond its marker is left alone.
    for (int s = 0; s < kConnectionSlotCount; ++s)
        StoreAt<int64_t>(chunk, kConnectionSlotsOffset + kConnectionSlotSize * s, -1);
}

} // namespace Vantrel
