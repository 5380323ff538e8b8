/*
 * Declares an abstract base that carries values between a PresetData record and processor slots. A
 * derived class supplies the per-slot reads, writes and lookups, while the preset-wide and
 * part-wide operations are non-virtual and shared by all implementations.
 */
#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// The bridge between presets and the plug-in's parameters. The plug-in's
// parameter wrapper implements the pure operations.
class IPresetParamWrapper
{
public:
    explicit IPresetParamWrapper(IPresetManager* manager) : mManager(manager) {}
    virtual ~IPresetParamWrapper() = default;

    // These four hooks do nothing by default, so an implementation overrides just those it needs.
    virtual void ResetApplyMode() {}
    virtual void SelectApplyMode() {}
    virtual void PrepareLoad() {}
    virtual void PrepareSave() {}
    virtual void ApplyPresetToSlot(const PresetData& preset, uint32_t processorSlot) = 0;
    virtual void ReadSlotIntoPreset(PresetData& preset, uint32_t processorSlot) = 0;
    virtual std::string GetSlotName(uint32_t processorSlot) = 0;
    virtual int32_t GetSlotPart(uint32_t processorSlot) = 0;
    // The argument is signed but the results are unsigned: -1 converted to uint32_t becomes
    // 4294967295, so check for negatives before converting.
    virtual std::vector<uint32_t> GetSlotsToUpdate(int32_t slot) = 0;
    virtual std::string GetInstrumentVersion(int32_t instrument);

    bool ApplyPresetToParameterSlots(const PresetData& preset, int32_t slot);
    PresetData BuildPresetDataFromParameters(int32_t slot);

    std::vector<uint32_t> GetSlotsOfPart(int32_t part, int32_t slot);
    PresetData ReadPartParameters(int32_t part, int32_t slot);
    bool CopyPartParameters(int32_t sourcePart, int32_t destinationPart, int32_t slot);
    bool ResetPartParameters(int32_t part, int32_t slot);
    bool LoadPresetFileIntoPart(const PresetDataId& id, int32_t sourcePart, int32_t destinationPart,
                                int32_t slot);

protected:
    // Not owned: the defaulted destructor leaves it alone, so the manager must outlive every use
    // made through this pointer.
    IPresetManager* mManager;
};

} // namespace Vantrel::JuceVantrelLib
