/*
 * Fills the descriptor table of one instrument with names, ranges, step counts and curve numbers.
 * Init runs once per object and passes each entry through one of two short lambdas, for continuous
 * or stepped parameters, which look the descriptor up by id and overwrite its fields. The ids
 * written here must agree with those the parameter mapper switches on, since both sides use plain
 * numbers.
 */
#include "instrument/StaticLib/ParameterDescriptors_Merrowin.h"

#include "MerrowinParameterNames.h"

#include <string>

namespace Vantrel::Processor
{

namespace
{

// A value count of 0 goes with a continuous parameter. The curve number is stored unchecked.
void SetContinuous(ParameterDescriptor& d, const char* name, float min, float max, uint32_t curve)
{
    d.mIsDiscrete = false;
    d.mValuesNb = 0;
    d.mMin = min;
    d.mMax = max;
    d.mName = name;
    d.mMappingType = curve;
}

// The range is fixed at 0 to 1 whatever the number of steps. The steps count from 0, so 12 steps
// means indexes 0 to 11.
void SetStepped(ParameterDescriptor& d, const char* name, int32_t steps)
{
    d.mIsDiscrete = true;
    d.mValuesNb = steps;
    d.mMin = 0.0f;
    d.mMax = 1.0f;
    d.mName = name;
    d.mMappingType = 0;
}

} // namespace

void ParameterDescriptors_Merrowin::Init()
{
    // A later call keeps the table as it stands, including changes made to it since the first.
    if (mFilled)
    {
        return;
    }
    mFilled = true;

    namespace N = MerrowinParameterNames;
    auto c = [this](int32_t id, const char* name, float min, float max, uint32_t curve)
    { SetContinuous(GetDescriptor(id), name, min, max, curve); };
    auto s = [this](int32_t id, const char* name, int32_t steps)
    { SetStepped(GetDescriptor(id), name, steps); };

    c(0, N::kSustainPedal, 0.0f, 1.0f, 0);
    c(1, N::kPickupDistance, 0.2f, 2.0f, 0);
    c(2, N::kPickupAlignment, 0.0f, 1.0f, 0);
    c(3, N::kTuning, 400.0f, 480.0f, 0);
    c(4, N::kTonebarResonance, 0.3f, 1.245f, 0);
    c(5, N::kDamperDistance, 0.0f, 1.0f, 8);
    c(6, N::kDynamics, 1.0f, 80.0f, 0);
    c(7, N::kHammerHardness, 0.0f, 1.0f, 0);
    c(8, N::kHammerNoise, 0.2f, 1.88f, 0);
    c(9, N::kChorusType, 0.0f, 1.0f, 0);
    c(10, N::kChorusRate, 0.0f, 1.0f, 8);
    c(11, N::kChorusAmount, 0.0f, 1.0f, 0);
    c(12, N::kChorusStereoRate, 0.0f, 1.0f, 0);
    c(13, N::kChorusStereoWidth, 0.0f, 1.0f, 0);
    c(14, N::kChorusDelay, 0.0f, 1.0f, 7);
    c(15, N::kChorusMix, 0.0f, 1.0f, 0);
    s(16, N::kChorusOnOff, 2);
    c(17, N::kFlangerRate, 0.0f, 1.0f, 9);
    c(18, N::kFlangerDepth, 0.0f, 1.0f, 1);
    c(19, N::kFlangerRes, 0.0f, 1.0f, 0);
    c(20, N::kFlangerDelay, 0.0f, 1.0f, 0);
    s(21, N::kFlangerOnOff, 2);
    c(22, N::kPhaserRate, 0.0f, 1.0f, 9);
    c(23, N::kPhaserDepth, 0.0f, 1.0f, 0);
    c(24, N::kPhaserFeedback, 0.0f, 1.0f, 0);
    c(25, N::kPhaserStereo, 0.0f, 1.0f, 0);
    s(26, N::kPhaserOnOff, 2);
    c(27, N::kCompressorThresh, 0.0f, 1.0f, 0);
    c(28, N::kCompressorAttack, 0.0f, 1.0f, 12);
    c(29, N::kCompressorRelease, 0.0f, 1.0f, 12);
    c(30, N::kCompressorRatio, 0.0f, 1.0f, 0);
    c(31, N::kCompressorInput, 0.0f, 1.0f, 0);
    c(32, N::kCompressorMakeup, 0.0f, 1.0f, 0);
    s(33, N::kCompressorOnOff, 2);
    c(34, N::kOverdriveDrive, 0.0f, 1.0f, 0);
    c(35, N::kOverdriveTone, 0.0f, 1.0f, 0);
    c(36, N::kOverdriveOutput, 0.0f, 1.0f, 0);
    s(37, N::kOverdriveOnOff, 2);
    c(38, N::kDelayTime, 0.0f, 1.0f, 1);
    c(39, N::kDelayFeedback, 0.0f, 1.0f, 0);
    c(40, N::kDelayFbTone, 0.0f, 1.0f, 0);
    c(41, N::kDelayLfoDepth, 0.0f, 1.0f, 0);
    c(42, N::kDelayLfoRate, 0.0f, 1.0f, 10);
    c(43, N::kDelayMix, 0.0f, 1.0f, 0);
    s(44, N::kDelayOnOff, 2);
    c(45, N::kAutoWahFrequency, 0.0f, 1.0f, 0);
    // The range runs downwards, from 0 to -32, so readers of a descriptor can't assume that mMin
    // is the smaller number.
    c(46, N::kAutoWahThreshold, 0.0f, -32.0f, 0);
    c(47, N::kAutoWahModulationDepth, 0.0f, 1.0f, 0);
    c(48, N::kAutoWahAutoRate, 0.0f, 14.0f, 0);
    s(49, N::kAutoWahOnOff, 2);
    for (int32_t band = 0; band < 10; ++band)
    {
        // Gains are in decibels and symmetric, so the middle of the range is 0 dB, which the
        // mapper turns into a factor of 1.
        c(50 + band, N::kEqGains[band], -20.0f, 20.0f, 4);
    }
    c(60, N::kGuitarAmpBass, 0.0f, 1.0f, 0);
    c(61, N::kGuitarAmpMid, 0.0f, 1.0f, 0);
    c(62, N::kGuitarAmpTreble, 0.0f, 1.0f, 0);
    c(63, N::kGuitarAmpVolume, 0.0f, 1.0f, 0);
    s(64, N::kGuitarAmpBright, 2);
    c(65, N::kGuitarAmpReverb, 0.0f, 1.0f, 0);
    c(66, N::kGuitarAmpSpeed, 0.0f, 1.0f, 0);
    c(67, N::kGuitarAmpIntensity, 0.0f, 1.0f, 0);
    s(68, N::kGuitarAmpMvPulled, 2);
    c(69, N::kGuitarAmpMasterVolume, 0.0f, 1.0f, 0);
    s(70, N::kGuitarAmpOnAxis, 2);
    s(71, N::kGuitarAmpOn, 2);
    c(72, N::kToneCircuitToneBassBoost, 0.0f, 1.0f, 0);
    c(73, N::kToneCircuitVolume, 0.0f, 1.0f, 0);
    s(74, N::kToneCircuitModel, 2);
    s(75, N::kPreampVibratoOn, 2);
    c(76, N::kPreampVibratoSpeed, 0.0f, 1.0f, 0);
    c(77, N::kPreampVibratoIntensity, 0.0f, 1.0f, 0);
    c(78, N::kPreampVolume, 0.0f, 1.0f, 0);
    c(79, N::kPreampBass, 0.0f, 1.0f, 0);
    c(80, N::kPreampTreble, 0.0f, 1.0f, 0);
    s(81, N::kPowerAmpOn, 2);
    c(82, N::kWahWahPedal, 0.0f, 1.0f, 0);
    c(83, N::kVolumePedal, -80.0f, 0.0f, 12);
    // Symmetric around 0, so the rest position is the middle of the range.
    c(84, N::kPitchBend, -200.0f, 200.0f, 0);
    c(85, N::kAllSoundsOff, 0.0f, 1.0f, 0);
    c(86, N::kPanic, 0.0f, 1.0f, 0);
    s(87, N::kBypass, 2);

    // Internal parameters start here; the processor saves them in the second block of its state,
    // counted from 88.
    s(88, N::kPolyphonyLimit, 12);
    s(89, N::kMidiChannel, 17);
    s(90, N::kSpectrumProfile, 8);
    s(91, N::kKeyboardModel, 2);
    // The first slot has three steps, one for each case the mapper's SendPedalSlot handles: volume
    // pedal, wah pedal and auto-wah. The other slots have six, hence the loop starting at 1.
    s(92, N::kFxInSlot[0], 3);
    for (int32_t slot = 1; slot < 5; ++slot)
    {
        s(92 + slot, N::kFxInSlot[slot], 6);
    }
    s(97, N::kVelocityCurveNbPoints, 6);
    for (int32_t point = 0; point < 5; ++point)
    {
        // Heights for points 1 to 5 take ids 98 to 102. The horizontal positions that follow take
        // 103 to 105 and belong to points 2 to 4.
        c(98 + point, N::kVelocityCurveY[point], 0.0f, 1.0f, 0);
    }
    for (int32_t point = 0; point < 3; ++point)
    {
        c(103 + point, N::kVelocityCurveX[point], 0.0f, 1.0f, 0);
    }
    c(106, N::kPresetLoading, 0.0f, 1.0f, 0);
    for (int32_t id = 107; id < kCount; ++id)
    {
        // The numbering starts at 1: id 107 becomes "NoteColor1". The string dies at the end of
        // each pass, so the descriptor has to hold its own copy of the text.
        const std::string name = std::string(N::kNoteColor) + std::to_string(id - 106);
        c(id, name.c_str(), 0.0f, 17.0f, 0);
    }
}

} // namespace Vantrel::Processor
