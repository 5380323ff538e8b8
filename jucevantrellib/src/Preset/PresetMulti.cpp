/*
 * Rewrites a preset between the form an instrument uses alone and the form in which it is one of
 * two parts of the host. A part is stored in three places that must change together: its identity
 * in mChildren, its own children in mGroups, and its parameters, whose names start with the slot's
 * prefix. ConvertPresetToSonvistaSlot wraps a preset into a slot,
 * ConvertSonvistaSlotToPluginSingle takes it out again, and RemoveSlot blanks it. Slots count from
 * 1 while the lists count from 0. The converting and removing methods check their arguments before
 * they change anything, and return false when they refuse.
 */
#include "jucevantrellib/Preset/PresetData.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <cstring>

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kUnit[] = "PresetData";
const std::string kHardwareMappedPrefix = "__HW_Mapped__";
// Added when a part goes into slot 2 and subtracted when it is taken out, so both conversions have
// to use the same value.
constexpr int32_t kSlot2HardwareOffset = 20;

bool StartsWith(const std::string& name, const std::string& prefix)
{
    // The size test comes first so that a name shorter than the prefix fails at once. An empty
    // prefix matches every name, which is why ConvertPresetChildXToChildY refuses instruments that
    // have none.
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

std::string SlotPrefix(uint32_t slot)
{
    // Must give the same text as GetSlotParameterAffixes does for instrument 1. The closing
    // underscore keeps slot 1 from matching a name that starts with _Slot10_.
    return "_Slot" + std::to_string(slot) + "_";
}

// Shifts the integer of a hardware-mapped text; -1 is never shifted. Texts
// shorter than four bytes carry no integer and stay as they are.
std::string ShiftHardwareMapped(const std::string& text, int32_t delta)
{
    if (text.size() < sizeof(int32_t))
    {
        return text;
    }
    int32_t value = 0;
    // The text holds raw bytes in the machine's own byte order, not digits. Copying them avoids
    // reading an int32_t from an address that may not be aligned for it.
    std::memcpy(&value, text.data(), sizeof(value));
    if (value == -1)
    {
        return text;
    }
    // With a delta of 20 a stored 5 becomes 25, and with -20 the 25 becomes 5 again.
    value += delta;
    std::string shifted(sizeof(value), '\0');
    std::memcpy(&shifted[0], &value, sizeof(value));
    return shifted;
}

template <typename Map>
Map Renamed(const Map& map, const std::string& from, const std::string& to, bool keepOthers)
{
    // Map keys cannot be changed in place, so a new map is built. From "_Slot1_" to "", the name
    // "_Slot1_Volume" becomes "Volume"; without keepOthers, names that lack the prefix are
    // dropped.
    Map result;
    for (const auto& entry : map)
    {
        if (StartsWith(entry.first, from))
        {
            result[to + entry.first.substr(from.size())] = entry.second;
        }
        else if (keepOthers)
        {
            result[entry.first] = entry.second;
        }
    }
    return result;
}
} // namespace

bool PresetData::ConvertPresetToSonvistaSlot(uint32_t slot, int32_t mode)
{
    if (slot == 0)
    {
        LogPreset(1, "Cannot load a preset on slot 0 ", mId.ToString());
        return false;
    }
    if (slot > 2)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Cannot convert on slot bigger than 2 (sonvista slots nb)",
                  mId.ToString());
        return false;
    }
    // Copies, because both members are overwritten below before their old contents are stored in
    // the chosen slot.
    const PresetDataId keptId = mId;
    const std::vector<PresetDataId> keptChildren = mChildren;
    mChildren.assign(2, PresetDataId());
    mGroups.assign(2, std::vector<PresetDataId>());
    mChildren[slot - 1] = keptId;
    mGroups[slot - 1] = keptChildren;
    // Only the instrument and the mode change here; the rest of mId, such as the name, stays that
    // of the wrapped preset.
    mId.mInstrumentId = static_cast<int32_t>(kPresetHostInstrumentId);
    mId.mMode = mode;

    const std::string prefix = SlotPrefix(slot);
    std::map<std::string, float> values;
    for (const auto& entry : mParamValues)
    {
        values[prefix + entry.first] = entry.second;
    }
    std::map<std::string, std::string> texts;
    for (const auto& entry : mStringParams)
    {
        // The prefix is tested on the name as it was, before the slot prefix goes in front. Only
        // slot 2 shifts the integer; slot 1 keeps the text unchanged.
        texts[prefix + entry.first] = slot == 2 && StartsWith(entry.first, kHardwareMappedPrefix)
                                          ? ShiftHardwareMapped(entry.second, kSlot2HardwareOffset)
                                          : entry.second;
    }
    mParamValues = std::move(values);
    mStringParams = std::move(texts);
    return true;
}

bool PresetData::ConvertSonvistaSlotToPluginSingle(uint32_t slot)
{
    if (slot == 0)
    {
        LogPreset(1, "Cannot convert slot 0 (Not supported) - ", mId.ToString());
        return false;
    }
    if (mId.mInstrumentId != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Can convert ONLY sonvista - ", mId.ToString());
        return false;
    }
    // A single holds its instrument in slot 1, so that slot can still be extracted in mode 0.
    if (slot != 1 && mId.mMode == 0)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Cannot convert slot ", slot,
                  " as the current slot is a Single - ", mId.ToString());
        return false;
    }
    if (slot > mChildren.size())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Trying to extract slot ", slot,
                  " to single when preset only has ", mChildren.size(), " children - ", mId.ToString());
        return false;
    }
    // Raises the standard out-of-range error when the groups list is short,
    // before anything changes.
    std::vector<PresetDataId> children = mGroups.at(slot - 1);
    // Has to come before mChildren is replaced, since the new identity is read from it.
    mId = mChildren[slot - 1];
    mChildren = std::move(children);
    mGroups.resize(mChildren.size());

    const std::string prefix = SlotPrefix(slot);
    // What belongs to the other slot or to the host itself lacks this prefix and is dropped.
    mParamValues = Renamed(mParamValues, prefix, "", false);
    std::map<std::string, std::string> texts;
    for (const auto& entry : mStringParams)
    {
        if (!StartsWith(entry.first, prefix))
        {
            continue;
        }
        const std::string name = entry.first.substr(prefix.size());
        texts[name] = slot == 2 && StartsWith(name, kHardwareMappedPrefix)
                          ? ShiftHardwareMapped(entry.second, -kSlot2HardwareOffset)
                          : entry.second;
    }
    mStringParams = std::move(texts);
    return true;
}

bool PresetData::RemoveSlot(uint32_t slot)
{
    if (slot == 0)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "This preset is a Single - cannot remove slot - ",
                  mId.ToString());
        return false;
    }
    if (mId.mInstrumentId != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Can remove slot ONLY on sonvista - ", mId.ToString());
        return false;
    }
    if (slot > mChildren.size())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Trying to remove slot ", slot, " when preset only has ",
                  mChildren.size(), " children - ", mId.ToString());
        return false;
    }
    // The child is blanked rather than erased, so the other part keeps its index: after slot 1 is
    // removed, part 2 is still mChildren[1].
    mChildren[slot - 1] = PresetDataId();
    if (slot - 1 < mGroups.size())
    {
        mGroups[slot - 1].clear();
    }
    const std::string prefix = SlotPrefix(slot);
    for (auto it = mParamValues.begin(); it != mParamValues.end();)
    {
        // erase returns the iterator after the removed entry; advancing an iterator that was
        // already erased would be invalid.
        it = StartsWith(it->first, prefix) ? mParamValues.erase(it) : std::next(it);
    }
    for (auto it = mStringParams.begin(); it != mStringParams.end();)
    {
        it = StartsWith(it->first, prefix) ? mStringParams.erase(it) : std::next(it);
    }
    return true;
}

bool PresetData::ConvertPresetChildXToChildY(int32_t sourcePart, int32_t destinationPart)
{
    if (sourcePart == destinationPart)
    {
        LogPreset(1, "Do not convert when src and dest are identical");
        return false;
    }
    // An empty prefix for slot 0 marks an instrument without named parts. It also turns away the
    // host, whose slots start at 1.
    if (GetSlotParameterAffixes(0, mId.mInstrumentId).first.empty())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Cannot convert slot when no instrument specified - ",
                  mId.ToString());
        return false;
    }
    // The arguments are one lower than the number in the names: on instrument 26, source 0 and
    // destination 1 rename Voice1_ entries to Voice2_. Entries outside the source part are not
    // kept.
    const std::string from = GetSlotParameterAffixes(sourcePart + 1, mId.mInstrumentId).first;
    const std::string to = GetSlotParameterAffixes(destinationPart + 1, mId.mInstrumentId).first;
    mParamValues = Renamed(mParamValues, from, to, false);
    mStringParams = Renamed(mStringParams, from, to, false);
    return true;
}

bool PresetData::RemoveSingleParameters(int32_t part)
{
    // In a host preset the names begin with the slot prefix, so part prefixes would not be found
    // at their start.
    if (mId.mInstrumentId == static_cast<int32_t>(kPresetHostInstrumentId))
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), " Not usable in Sonvista preset.", mId.ToString());
        return false;
    }
    const std::string prefix = GetSlotParameterAffixes(part + 1, mId.mInstrumentId).first;
    for (auto it = mParamValues.begin(); it != mParamValues.end();)
    {
        it = StartsWith(it->first, prefix) ? mParamValues.erase(it) : std::next(it);
    }
    for (auto it = mStringParams.begin(); it != mStringParams.end();)
    {
        it = StartsWith(it->first, prefix) ? mStringParams.erase(it) : std::next(it);
    }
    return true;
}

void PresetData::SetMulti()
{
    mId.mMode = 1;
    // UpdateToSingleOrMultiMode reads this flag to reconsider the mode after a whole preset was
    // loaded, not just after a slot load.
    mId.mConvertedToMulti = true;
}

bool PresetData::UpdateVariation()
{
    // Cleared first, so an instrument without variations, or a preset that lacks the parameter,
    // ends with 0. Only the second case returns false.
    mId.mVariation = 0;
    auto entry = kInstrumentVariations.find(static_cast<uint32_t>(mId.mInstrumentId));
    if (entry != kInstrumentVariations.end())
    {
        auto value = mParamValues.find(entry->second.mParamName);
        if (value == mParamValues.end())
        {
            return false;
        }
        // For instrument 17, "Keyboard Model" at 0.6 with two names gives 2 * 0.6 = 1.2, hence
        // variation 1.
        mId.mVariation = ComputeVariation(entry->second, value->second);
    }
    if (mId.mInstrumentId == 7)
    {
        mId.mMode = mId.mVariation != 0 ? 1 : 0;
    }
    return true;
}

int32_t PresetData::GetSingleInstrumentId() const
{
    if (mId.mInstrumentId != static_cast<int32_t>(kPresetHostInstrumentId))
    {
        return mId.mInstrumentId;
    }
    int32_t result = 0;
    if (mChildren.empty())
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                  "This preset is a Single of Sonvista, it should have children - ", mId.ToString());
    }
    else
    {
        result = mChildren[0].mInstrumentId;
    }
    // A multi has no single instrument and answers with 1; a single of the host answers with the
    // instrument of its first child, or 0 when it has no children.
    return mId.mMode == 1 ? 1 : result;
}

int32_t PresetData::GetInstrumentOnSlot(uint32_t slot) const
{
    // Slot 0 means the preset itself, and the children follow from slot 1. A slot past the list is
    // logged and gives 0.
    if (slot == 0)
    {
        return mId.mInstrumentId;
    }
    if (slot <= mChildren.size())
    {
        return mChildren[slot - 1].mInstrumentId;
    }
    LogPreset(1, "Cannot get instrument on slot ", slot, " - only ", mChildren.size(), " slots availables");
    return 0;
}

} // namespace Vantrel::JuceVantrelLib
