/*
 * Gives well-known parameter names fixed entry numbers and maps them to parameter ids for each
 * slot, with -1 for a name the slot lacks. InitSlotParamIds fills the internal, helper and
 * hardware tables, and LoadMidiControllerPrefs fills the controller table from the slot's own
 * parameters or a MIDI preference file. SlotTransfer then uses the controller table to find which
 * parameters in slots 1 and 2 follow a slot 0 parameter. Float access is routed by a bit in the id
 * to internal or VST storage, and two free functions convert between item values and the 0 to 1
 * range.
 */
#include "wrapperlib/Params/IParametersModifier.h"

#include "wrapperlib/Params/InitPreset.h"

#include "jucevantrellib/Midi/MidiPrefsReader.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"

#include <cmath>
#include <cstring>
#include <mutex>

namespace Vantrel::WrapperLib
{

namespace
{

// N is the row width, so entry is checked against the name list's length. Out-of-range arguments
// leave id untouched, while an empty cell writes -1 to it and also returns false.
template <size_t N>
bool ReadCell(const std::vector<std::array<int32_t, N>>& table, uint32_t entry, int32_t& id, uint32_t slot)
{
    if (entry >= N || slot >= table.size())
    {
        return false;
    }
    id = table[slot][entry];
    return id != -1;
}

} // namespace

// A name's position is its entry number: "KeyboardNote1" is entry 0. Inserting or reordering names
// changes the meaning of each later entry for callers that pass numbers. The text must match the
// parameter's name, since it is the key for the lookup.
const std::array<const char*, IParametersModifier::kInternalParamCount>
    IParametersModifier::kInternalParamNames = {
        "KeyboardNote1",
        "NoteColor1",
        "SlotChoice1",
        "ControllerTabSelect1",
        "PresetLoading",
        "BuildNumber",
        "PresetMode",
        "EngineLoading",
        "StateSynchronisation",
        "GUI Size",
        "Anti-aliasing",
        "FrameLimiter",
        "Mono",
        "MapAssignModeOn",
        "MapControllerTab",
        "MapFilterMode",
        "Macro Edited",
        "MacroAssignIndex",
        "CurrentMapAssignTargetParamId",
        "FirstPlayableNote",
        "MIDITakeOverMode",
        "MIDIAccelerationMode",
        "Split Mode",
        "Split Point",
        "Bass On/Off",
        "Grey Keys",
        "Lower Split",
        "Upper Split",
        "MIDI Mode",
        "Slot1_LowNote",
        "Slot1_HighNote",
        "Slot1_MidiChannel",
        "Slot1_Transpose",
        "Slot1_TransposeOctave",
        "Slot2_LowNote",
        "Slot2_HighNote",
        "Slot2_MidiChannel",
        "Slot2_Transpose",
        "Slot2_TransposeOctave",
};

// Position is the entry number for GetHelperParamId, so new names belong at the end.
const std::array<const char*, IParametersModifier::kHelperParamCount> IParametersModifier::kHelperParamNames =
    {
        "VST_ProgramChange",
        "VST_PresetLoading",
        "Select Preset Timeout",
        "Browse Preset",
        "Validate Preset",
        "Browse Filter",
        "Validate Filter",
        "Select Multi Filter",
        "Clear Filters",
        "Active Filter Preset",
        "Active Filter Category",
        "SendValuesToMIDIController",
        "Previous Preset",
        "Next Preset",
        "Oct Minus",
        "Oct Plus",
        "Select DorvikTwo Filter",
};

// Position is the entry number for GetHardwareParamId.
const std::array<const char*, IParametersModifier::kHardwareParamCount>
    IParametersModifier::kHardwareParamNames = {
        "__Mapped__0",        "__HW_Mapped__0",   "MIDI Controller",
        "MidiControllerName", "Hardware Display", "Hardware DorvikTwo Filter Display",
        "ShowLegacy",         "GUI Visible",
};

// These names do more than index a row: SlotTransfer compares them with slot 0 names and builds
// its switch names from them, so renaming one affects those lookups too.
const std::array<const char*, IParametersModifier::kVst3ControllerCount>
    IParametersModifier::kVst3SpecialControllerNames = {
        "VST3_PitchBend",          "VST3_AfterTouch",         "VST3_CtrlSustainOnOff",
        "VST3_CtrlSustenutoOnOff", "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression",
        "VST3_CtrlModWheel",       "VST3_CtrlBreath",         "VST3_CtrlAllNotesOff",
        "VST3_CtrlAllSoundsOff",   "VST3_CtrlOmniModeOff",    "VST3_CtrlOmniModeOn",
        "VST3_CtrlPolyModeOnOff",  "VST3_CtrlPolyModeOn",
};

// Each cell starts at -1, so lookups made before a slot is initialised report no parameter instead
// of id 0.
IParametersModifier::IParametersModifier() : mParamDescProxy(kSlotCount)
{
    mInternalParamIds.resize(kSlotCount);
    mHelperParamIds.resize(kSlotCount);
    mHardwareParamIds.resize(kSlotCount);
    mVst3ControllerParamIds.resize(kSlotCount);
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        mInternalParamIds[slot].fill(-1);
        mHelperParamIds[slot].fill(-1);
        mHardwareParamIds[slot].fill(-1);
        mVst3ControllerParamIds[slot].fill(-1);
    }
}

// Internal parameters are stored as raw bytes, so the float is handed over as a block of
// sizeof(float) bytes, the size GetParamValue later insists on.
void IParametersModifier::SetParamValue(uint32_t id, int32_t origin, float value)
{
    if ((id & kInternalParamBit) != 0)
    {
        SetInternalValue(id, sizeof(value), &value, origin);
        return;
    }
    SetVstValue(id, origin, value);
}

float IParametersModifier::GetParamValue(uint32_t id)
{
    if ((id & kInternalParamBit) == 0)
    {
        return GetVstValue(id);
    }
    uint32_t size = 0;
    const void* data = nullptr;
    GetInternalValue(id, size, data);
    // An internal value may hold something other than a float. A different size or no data gives
    // -1, which also covers a lookup that leaves both locals at their starting values.
    if (size != sizeof(float) || data == nullptr)
    {
        return -1.0f;
    }
    float value = 0.0f;
    std::memcpy(&value, data, sizeof(value));
    return value;
}

// Must run again when the instrument in a slot changes, since the ids are cached. The controller
// row is left alone here; LoadMidiControllerPrefs rewrites that one.
void IParametersModifier::InitSlotParamIds(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    if (!mParamDescProxy.HasInstrumentForSlot(slot))
    {
        mInternalParamIds[slot].fill(-1);
        mHelperParamIds[slot].fill(-1);
        mHardwareParamIds[slot].fill(-1);
        return;
    }
    // One generic lambda serves the three tables, whose rows differ in length; each row is as long
    // as its name list.
    auto fill = [this, slot](auto& row, const auto& names)
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            uint32_t id = 0;
            uint32_t idSlot = 0;
            // An id counts only if it decodes to the slot being filled. A name that resolves to a
            // parameter of another slot is stored as -1.
            row[i] = mParamDescProxy.FindParamIdByName(slot, names[i], id) &&
                             mParamDescProxy.GetSlotIdFromParamId(id, idSlot) && idSlot == slot
                         ? static_cast<int32_t>(id)
                         : -1;
        }
    };
    fill(mInternalParamIds[slot], kInternalParamNames);
    fill(mHelperParamIds[slot], kHelperParamNames);
    fill(mHardwareParamIds[slot], kHardwareParamNames);
}

bool IParametersModifier::GetInternalParamId(uint32_t entry, int32_t& id, uint32_t slot) const
{
    return ReadCell(mInternalParamIds, entry, id, slot);
}

bool IParametersModifier::GetHelperParamId(uint32_t entry, int32_t& id, uint32_t slot) const
{
    return ReadCell(mHelperParamIds, entry, id, slot);
}

bool IParametersModifier::GetHardwareParamId(uint32_t entry, int32_t& id, uint32_t slot) const
{
    return ReadCell(mHardwareParamIds, entry, id, slot);
}

// ReadCell leaves id alone for bad arguments, so the initial -1 is also the answer for an entry or
// slot out of range.
int32_t IParametersModifier::GetVst3ControllerParamId(uint32_t entry, uint32_t slot) const
{
    int32_t id = -1;
    ReadCell(mVst3ControllerParamIds, entry, id, slot);
    return id;
}

const SParamDescriptor& IParametersModifier::GetDescriptor(uint32_t id) const
{
    return mParamDescProxy.GetDescriptor(id);
}

// Fills the slot's controller row. Slot 0 is the source that other slots follow, so it gets no
// row. A slot beyond the table makes at() throw std::out_of_range.
void IParametersModifier::LoadMidiControllerPrefs(uint32_t slot, const std::string& instrumentName)
{
    if (slot == 0)
    {
        return;
    }
    auto& row = mVst3ControllerParamIds.at(slot);
    const std::string programData = Resources::GetInstance()->GetProgramDataFolder();
    std::vector<std::string> candidates = {
        programData + "/Vantrel/" + instrumentName + "/tmp/plugin.prefmidi.xml",
        programData + "/Vantrel/" + instrumentName + "/resources/plugin.prefmidi.xml",
    };
    // The preset player's folder is the last choice, tried only when its name is set and neither
    // of the instrument's own files could be read.
    if (!mPresetPlayerFullName.empty())
    {
        candidates.push_back(programData + "/Vantrel/" + mPresetPlayerFullName + "/resources/" +
                             instrumentName + "/resources/plugin.prefmidi.xml");
    }
    std::vector<SMidiAssignmentSlot> assignments(IMidiPrefsReader::kSlotCount);
    // The first candidate that the reader can open wins.
    const std::shared_ptr<IMidiPrefsReader> reader = GetMidiPrefsReader();
    for (const std::string& candidate : candidates)
    {
        if (reader->Read(candidate, assignments))
        {
            break;
        }
    }
    // Restores the expected length in case the reader resized the vector. If no file was read, the
    // default entries remain and the loop below can still find the slot's own parameters.
    assignments.resize(IMidiPrefsReader::kSlotCount);

    for (size_t i = 0; i < kVst3ControllerCount; ++i)
    {
        // Resetting first means each continue below leaves the entry without a target, not with
        // one from an earlier load.
        row[i] = -1;
        uint32_t ownId = 0;
        // A parameter of that name in the slot itself wins over the preference file.
        if (mParamDescProxy.FindParamIdByName(slot, kVst3SpecialControllerNames[i], ownId))
        {
            row[i] = static_cast<int32_t>(ownId);
            continue;
        }
        uint32_t slot0Id = 0;
        // Without a slot-0 parameter of that name there is no controller to follow.
        if (!mParamDescProxy.FindParamIdByName(0, kVst3SpecialControllerNames[i], slot0Id))
        {
            continue;
        }
        int32_t controller = -1;
        try
        {
            // The slot 0 parameter is translated to a controller number, which indexes the
            // assignments. If it maps to controller 7, assignments[7] names the parameter index to
            // drive in this slot. A nonzero result means no number was found.
            if (mParamDescProxy.GetInstrumentParamDesc(0).FindSteinbergIdOfParam(slot0Id, controller) != 0)
            {
                continue;
            }
        }
        catch (const std::out_of_range&)
        {
            // A missing slot 0 description is treated like a parameter without a controller
            // number.
            continue;
        }
        if (controller < 0 || static_cast<size_t>(controller) >= assignments.size())
        {
            continue;
        }
        const SMidiAssignmentSlot& assignment = assignments[static_cast<size_t>(controller)];
        uint32_t target = 0;
        // The file holds a parameter index, so it must be encoded with the slot to become an id;
        // -1 means none.
        if (assignment.mAssigned && assignment.mParamIndex != -1 &&
            mParamDescProxy.EncodeParamId(slot, static_cast<uint32_t>(assignment.mParamIndex), true, target))
        {
            row[i] = static_cast<int32_t>(target);
        }
    }
}

// Lists the slot 1 and slot 2 parameters that should follow a change of the slot 0 parameter id.
// The list is cleared first, so an id from another slot or an unrelated name gives an empty
// result.
void IParametersModifier::SlotTransfer(uint32_t id, std::vector<uint32_t>& out)
{
    out.clear();
    uint32_t slot = 0;
    uint32_t index = 0;
    if (!mParamDescProxy.DecodeParamId(id, index, slot) || slot != 0)
    {
        return;
    }
    const std::string name = GetDescriptor(id).mName;
    // Both "OnlySlot1_" and "OnlySlot2_" are 10 characters long. "OnlySlot1_VST3_PitchBend"
    // therefore splits into the prefix and "VST3_PitchBend", which is entry 0, and slot 2 is ruled
    // out.
    const std::string prefix = name.substr(0, 10);
    const std::string rest = name.size() > 10 ? name.substr(10) : std::string();
    auto entryOf = [](const std::string& text) -> int
    {
        for (size_t k = 0; k < kVst3ControllerCount; ++k)
        {
            if (text == kVst3SpecialControllerNames[k])
            {
                return static_cast<int>(k);
            }
        }
        return -1;
    };
    int entry = entryOf(name);
    bool allowSlot1 = true;
    bool allowSlot2 = true;
    bool panic = false;
    if (entry < 0)
    {
        if (prefix == "OnlySlot1_" && !rest.empty() && entryOf(rest) >= 0)
        {
            entry = entryOf(rest);
            allowSlot2 = false;
        }
        else if (prefix == "OnlySlot2_" && !rest.empty() && entryOf(rest) >= 0)
        {
            entry = entryOf(rest);
            allowSlot1 = false;
        }
        else if (name == "Panic")
        {
            panic = true;
        }
        else
        {
            return;
        }
    }
    for (uint32_t s = 1; s <= 2; ++s)
    {
        if (!mParamDescProxy.HasInstrumentForSlot(s) || (s == 1 && !allowSlot1) || (s == 2 && !allowSlot2))
        {
            continue;
        }
        // Panic goes to each loaded slot that has such a parameter; it is handled before the
        // transfer switches, so they cannot block it.
        if (panic)
        {
            uint32_t panicId = 0;
            if (mParamDescProxy.FindParamIdByName(s, "Panic", panicId))
            {
                out.push_back(panicId);
            }
            continue;
        }
        uint32_t switchId = 0;
        const std::string switchName = "SlotTransfer" + std::to_string(s) + "_" +
                                       kVst3SpecialControllerNames[static_cast<size_t>(entry)];
        // The switch lives in slot 0, for example "SlotTransfer1_VST3_PitchBend". Only a value of
        // exactly 0 blocks the transfer; a slot without that switch still receives it.
        if (mParamDescProxy.FindParamIdByName(0, switchName, switchId) && GetParamValue(switchId) == 0.0f)
        {
            continue;
        }
        const int32_t target = mVst3ControllerParamIds[s][static_cast<size_t>(entry)];
        if (target != -1)
        {
            out.push_back(static_cast<uint32_t>(target));
        }
    }
}

// This can also write to disk, because GetInitPresetPath may replace the featured list in the
// presets root before choosing from it.
bool IParametersModifier::LoadInitPreset()
{
    // The product name is fixed: the plug-in file may be renamed.
    const std::string root = JuceVantrelLib::GetPresetsRootFolder();
    if (root.empty())
    {
        // No user data folder (logged): an empty root would put the featured
        // list at the file-system root. Reported as a missing init preset.
        return ReadInitPreset(std::string(), root, mInitPreset);
    }
    return ReadInitPreset(GetInitPresetPath("Corvana", root, "presets.featured.xml"), root, mInitPreset);
}

// The steps are not evenly spaced: 4 gives 0.4 but 5 gives 1.0, so the table cannot be replaced by
// a multiplication. Other steps give 0.
float IParametersModifier::StateSynchronisationToValue(int32_t step)
{
    switch (step)
    {
    case 1:
        return 0.1f;
    case 2:
        return 0.2f;
    case 3:
        return 0.3f;
    case 4:
        return 0.4f;
    case 5:
        return 1.0f;
    default:
        return 0.0f;
    }
}

// Spreads the list positions evenly from 0 to 1: with four values, the one at position 2 gives
// 2/3. The first match wins if a value occurs twice.
float ItemValueToNormalised(const SParamDescriptor& descriptor, uint32_t itemValue)
{
    const std::vector<uint32_t>& values = descriptor.mDiscreteProcessorValues;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (values[i] == itemValue)
        {
            // A single value would otherwise divide 0 by 0.
            return values.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(values.size() - 1);
        }
    }
    // An item that is not in the list falls back to the descriptor's own float, or to 0 if it
    // holds another type.
    return descriptor.mData.GetType() == Processor::ParamInfo::kType_Float ? descriptor.mData.GetFloat()
                                                                           : 0.0f;
}

// Divides the range into as many equal parts as there are values. With four values, 2/3 scales to
// about 2.67 and selects position 2, the one ItemValueToNormalised started from. An input of 1
// scales to 4 and is clamped to position 3.
uint32_t NormalisedToItemValue(const SParamDescriptor& descriptor, float normalised)
{
    const std::vector<uint32_t>& values = descriptor.mDiscreteProcessorValues;
    if (values.empty())
    {
        return 0;
    }
    const int64_t count = static_cast<int64_t>(values.size());
    const float scaled = static_cast<float>(count) * normalised;
    // Converting a float outside the integer's range is undefined, so the value is limited before
    // the cast. NaN and infinities select position 0.
    int64_t index =
        std::isfinite(scaled) ? static_cast<int64_t>(std::fmax(std::fmin(scaled, 1.0e9f), -1.0e9f)) : 0;
    if (index > count - 1)
    {
        index = count - 1;
    }
    if (index < 0)
    {
        index = 0;
    }
    return values[static_cast<size_t>(index)];
}

} // namespace Vantrel::WrapperLib
