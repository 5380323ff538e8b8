/*
 * Moves preset data between PresetData records and the processor slots that hold the live
 * parameters, for a whole preset or for one part. GetSlotsToUpdate expands a slot number into
 * processor slots, and GetSlotsOfPart narrows that list to one part. The copy and load operations
 * build a record, move its child from source to destination, convert it to slot form and only then
 * apply it to the destination's slots.
 */
#include "jucevantrellib/Preset/IPresetParamWrapper.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kThisInstrumentVersion[] = "1.2.0.1500";
} // namespace

std::string IPresetParamWrapper::GetInstrumentVersion(int32_t instrument)
{
    if (instrument == GetThisInstrumentId())
    {
        return kThisInstrumentVersion;
    }
    return std::to_string(JuceVantrelLib::GetInstrumentVersion(static_cast<uint32_t>(instrument)));
}

bool IPresetParamWrapper::ApplyPresetToParameterSlots(const PresetData& preset, int32_t slot)
{
    // A mode 0 preset of the host instrument goes to slot 0 whatever slot the caller asked for.
    if (preset.mId.mInstrumentId == static_cast<int32_t>(kPresetHostInstrumentId) && preset.mId.mMode == 0)
    {
        slot = 0;
    }
    for (uint32_t processorSlot : GetSlotsToUpdate(slot))
    {
        ApplyPresetToSlot(preset, processorSlot);
    }
    return true;
}

PresetData IPresetParamWrapper::BuildPresetDataFromParameters(int32_t slot)
{
    // Starts from the manager's current preset, so fields that the slot reads do not fill keep its
    // values. ReadPartParameters starts from an empty record instead.
    PresetData preset = mManager->mPresetState.mPreset;
    for (uint32_t processorSlot : GetSlotsToUpdate(slot))
    {
        ReadSlotIntoPreset(preset, processorSlot);
    }
    return preset;
}

std::vector<uint32_t> IPresetParamWrapper::GetSlotsOfPart(int32_t part, int32_t slot)
{
    std::vector<uint32_t> slots;
    for (uint32_t processorSlot : GetSlotsToUpdate(slot))
    {
        if (GetSlotPart(processorSlot) == part)
        {
            slots.push_back(processorSlot);
        }
    }
    return slots;
}

PresetData IPresetParamWrapper::ReadPartParameters(int32_t part, int32_t slot)
{
    PresetData preset;
    for (uint32_t processorSlot : GetSlotsOfPart(part, slot))
    {
        ReadSlotIntoPreset(preset, processorSlot);
    }
    return preset;
}

bool IPresetParamWrapper::CopyPartParameters(int32_t sourcePart, int32_t destinationPart, int32_t slot)
{
    PresetData preset = ReadPartParameters(sourcePart, slot);
    if (slot >= 1)
    {
        // This instrument ID lasts only for the conversion, since the whole mId is replaced right
        // after this block.
        preset.mId.mInstrumentId = static_cast<int32_t>(kPresetHostInstrumentId);
        preset.mChildren.resize(2);
        preset.mGroups.resize(2);
        preset.ConvertSonvistaSlotToPluginSingle(static_cast<uint32_t>(slot));
    }
    preset.mId = mManager->GetCurrentEditedPreset();
    preset.ConvertPresetChildXToChildY(sourcePart, destinationPart);
    preset.ConvertPresetToSonvistaSlot(static_cast<uint32_t>(slot), 2);
    for (uint32_t processorSlot : GetSlotsOfPart(destinationPart, slot))
    {
        ApplyPresetToSlot(preset, processorSlot);
    }
    return true;
}

bool IPresetParamWrapper::ResetPartParameters(int32_t part, int32_t slot)
{
    // Resetting means applying a default-constructed record to each slot of the part.
    const PresetData empty;
    for (uint32_t processorSlot : GetSlotsOfPart(part, slot))
    {
        ApplyPresetToSlot(empty, processorSlot);
    }
    return true;
}

bool IPresetParamWrapper::LoadPresetFileIntoPart(const PresetDataId& id, int32_t sourcePart,
                                                 int32_t destinationPart, int32_t slot)
{
    PresetData preset;
    // With no browser controller or no stored path, the record stays default-constructed and goes
    // through the steps below as it is.
    if (mManager->HasPresetBrowserController())
    {
        const std::string path = mManager->GetPresetBrowserController().GetStoredPresetFilePath(id);
        if (!path.empty())
        {
            ReadPresetFile(path, preset, true, false);
        }
    }
    // A sourcePart of -1 selects child 0, so -1 with destination 1 converts child 0 to child 1.
    preset.ConvertPresetChildXToChildY(sourcePart == -1 ? 0 : sourcePart, destinationPart);
    preset.ConvertPresetToSonvistaSlot(static_cast<uint32_t>(slot), 2);
    for (uint32_t processorSlot : GetSlotsOfPart(destinationPart, slot))
    {
        ApplyPresetToSlot(preset, processorSlot);
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
