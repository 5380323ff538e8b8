/*
 * Holds the display texts of the instrument's parameters, one constant or array entry for each
 * name. ParameterDescriptors_Merrowin::Init joins them to ids, ranges and curves, and the
 * processor's GetParameterInfo later copies them into the host's buffer, cut to fit. The constants
 * stand in id order, yet nothing here fixes an id: Init does that. Being constexpr at namespace
 * scope they have internal linkage, so several source files may include them without clashing
 * definitions.
 */
#pragma once

namespace Vantrel::Processor::MerrowinParameterNames
{

constexpr const char* kSustainPedal = "Sustain Pedal";
constexpr const char* kPickupDistance = "Pickup Distance";
constexpr const char* kPickupAlignment = "Pickup Alignment";
constexpr const char* kTuning = "Tuning";
constexpr const char* kTonebarResonance = "Tonebar Resonance";
constexpr const char* kDamperDistance = "Damper Distance";
constexpr const char* kDynamics = "Dynamics";
// Init gives this one id 7, a single control whose value the parameter mapper spreads over three
// kernel channels.
constexpr const char* kHammerHardness = "Hammer Hardness";
constexpr const char* kHammerNoise = "Hammer Noise";
constexpr const char* kChorusType = "Chorus Type";
constexpr const char* kChorusRate = "Chorus Rate";
constexpr const char* kChorusAmount = "Chorus Amount";
constexpr const char* kChorusStereoRate = "Chorus Stereo Rate";
constexpr const char* kChorusStereoWidth = "Chorus Stereo Width";
constexpr const char* kChorusDelay = "Chorus Delay";
constexpr const char* kChorusMix = "Chorus Mix";
// The On/Off entries become stepped parameters with two values, unlike the continuous controls
// around them.
constexpr const char* kChorusOnOff = "Chorus On/Off";
constexpr const char* kFlangerRate = "Flanger Rate";
constexpr const char* kFlangerDepth = "Flanger Depth";
constexpr const char* kFlangerRes = "Flanger Res";
constexpr const char* kFlangerDelay = "Flanger Delay";
constexpr const char* kFlangerOnOff = "Flanger On/Off";
constexpr const char* kPhaserRate = "Phaser Rate";
constexpr const char* kPhaserDepth = "Phaser Depth";
constexpr const char* kPhaserFeedback = "Phaser Feedback";
constexpr const char* kPhaserStereo = "Phaser Stereo";
constexpr const char* kPhaserOnOff = "Phaser On/Off";
constexpr const char* kCompressorThresh = "Compressor Thresh";
constexpr const char* kCompressorAttack = "Compressor Attack";
constexpr const char* kCompressorRelease = "Compressor Release";
constexpr const char* kCompressorRatio = "Compressor Ratio";
constexpr const char* kCompressorInput = "Compressor Input";
constexpr const char* kCompressorMakeup = "Compressor Makeup";
constexpr const char* kCompressorOnOff = "Compressor On/Off";
constexpr const char* kOverdriveDrive = "Overdrive Drive";
constexpr const char* kOverdriveTone = "Overdrive Tone";
constexpr const char* kOverdriveOutput = "Overdrive Output";
constexpr const char* kOverdriveOnOff = "Overdrive On/Off";
constexpr const char* kDelayTime = "Delay Time";
constexpr const char* kDelayFeedback = "Delay Feedback";
constexpr const char* kDelayFbTone = "Delay FB Tone";
constexpr const char* kDelayLfoDepth = "Delay LFO Depth";
constexpr const char* kDelayLfoRate = "Delay LFO Rate";
constexpr const char* kDelayMix = "Delay Mix";
constexpr const char* kDelayOnOff = "Delay On/Off";
// The values for frequency, modulation depth and the switch below reach the kernel according to
// the step of "FX in slot 1"; threshold and rate are sent whatever the step.
constexpr const char* kAutoWahFrequency = "Auto Wah Frequency";
constexpr const char* kAutoWahThreshold = "Auto Wah Threshold";
constexpr const char* kAutoWahModulationDepth = "Auto Wah Modulation Depth";
constexpr const char* kAutoWahAutoRate = "Auto Wah Auto Rate";
constexpr const char* kAutoWahOnOff = "Auto-Wah On/Off";
// The index is the band number, added to 50 to form the id: entry 0 belongs to id 50 and entry 9
// to id 59. The order must follow the ids, because the mapper treats 50 and 59 as the shelves and
// the ids between them as peaks.
constexpr const char* kEqGains[10] = {"32 Hz low shelf gain",  "63 Hz peak gain",  "125 Hz peak gain",
                                      "250 Hz peak gain",      "500 Hz peak gain", "1 kHz peak gain",
                                      "2 kHz peak gain",       "4 kHz peak gain",  "8 kHz peak gain",
                                      "16 kHz high shelf gain"};
constexpr const char* kGuitarAmpBass = "Guitar Amp Bass";
constexpr const char* kGuitarAmpMid = "Guitar Amp Mid";
constexpr const char* kGuitarAmpTreble = "Guitar Amp Trebble";
constexpr const char* kGuitarAmpVolume = "Guitar Amp Volume";
constexpr const char* kGuitarAmpBright = "Guitar Amp Bright";
constexpr const char* kGuitarAmpReverb = "Guitar Amp Reverb";
constexpr const char* kGuitarAmpSpeed = "Guitar Amp Speed";
constexpr const char* kGuitarAmpIntensity = "Guitar Amp Intensity";
constexpr const char* kGuitarAmpMvPulled = "Guitar Amp MvPulled";
constexpr const char* kGuitarAmpMasterVolume = "Guitar Amp Master Volume";
constexpr const char* kGuitarAmpOnAxis = "Guitar Amp On Axis";
constexpr const char* kGuitarAmpOn = "Guitar Amp On";
constexpr const char* kToneCircuitToneBassBoost = "Tone Circuit Tone/Bass Boost";
constexpr const char* kToneCircuitVolume = "Tone Circuit Volume";
constexpr const char* kToneCircuitModel = "Tone Circuit Model";
constexpr const char* kPreampVibratoOn = "Preamp Vibrato On";
constexpr const char* kPreampVibratoSpeed = "Preamp Vibrato Speed";
constexpr const char* kPreampVibratoIntensity = "Preamp Vibrato Intensity";
constexpr const char* kPreampVolume = "Preamp Volume";
constexpr const char* kPreampBass = "Preamp Bass";
constexpr const char* kPreampTreble = "Preamp Treble";
constexpr const char* kPowerAmpOn = "PowerAmp On";
// This and the volume pedal below are alternatives: the mapper passes the wah value on in step 1
// of the first FX slot and the volume value in step 0.
constexpr const char* kWahWahPedal = "Wah-wah pedal";
constexpr const char* kVolumePedal = "Volume pedal";
constexpr const char* kPitchBend = "Pitch-bend";
// For this and "Panic" a live change counts as an event whatever its value, while a restored value
// triggers nothing.
constexpr const char* kAllSoundsOff = "AllSoundsOff";
constexpr const char* kPanic = "Panic";
// Last of the host parameters, id 87; the mapper sends no kernel message for it.
constexpr const char* kBypass = "Bypass";
// The internal parameters begin here, at id 88.
constexpr const char* kPolyphonyLimit = "Polyphony Limit";
constexpr const char* kMidiChannel = "MIDI Channel";
constexpr const char* kSpectrumProfile = "Spectrum Profile";
constexpr const char* kKeyboardModel = "Keyboard Model";
// Entry 0 gets three steps and the other four get six, so the entries are not interchangeable in
// Init.
constexpr const char* kFxInSlot[5] = {"FX in slot 1", "FX in slot 2", "FX in slot 3", "FX in slot 4",
                                      "FX in slot 5"};
constexpr const char* kVelocityCurveNbPoints = "Velocity Curve Nb Points";
// Five heights but three horizontal positions: points 1 and 5 have no X parameter. Entry 0 of the
// X array below therefore belongs to point 2, not point 1.
constexpr const char* kVelocityCurveY[5] = {"Velocity Curve Point 1 Y", "Velocity Curve Point 2 Y",
                                            "Velocity Curve Point 3 Y", "Velocity Curve Point 4 Y",
                                            "Velocity Curve Point 5 Y"};
constexpr const char* kVelocityCurveX[3] = {"Velocity Curve Point 2 X", "Velocity Curve Point 3 X",
                                            "Velocity Curve Point 4 X"};
constexpr const char* kPresetLoading = "PresetLoading";
// A stem, not a finished name: Init appends a number from 1 upwards, giving "NoteColor1" for id
// 107.
constexpr const char* kNoteColor = "NoteColor";

} // namespace Vantrel::Processor::MerrowinParameterNames
