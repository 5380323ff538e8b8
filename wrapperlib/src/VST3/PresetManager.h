#pragma once

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

class IParametersModifier;

// Interim parameter wrapper of the plug-in's presets: applies and reads
// values by parameter name over the processor slots of a parameter base.
// The plug-in presets and projects extend it.
class PresetParamWrapper : public JuceVantrelLib::IPresetParamWrapper
{
public:
    // Low 14 bits of the selection word: descriptor flag bits that every
    // parameter taking part must carry.
    static constexpr uint32_t kSelectionMask = 0x3FFF;
    // "savedinstate" and "transmittedtoprocessor".
    static constexpr uint32_t kStateSelection = 9;

    PresetParamWrapper(JuceVantrelLib::IPresetManager* manager, IParametersModifier& parameters);

    void SetSelection(uint32_t word) { mSelection = word; }
    uint32_t GetSelection() const { return mSelection; }

    void ApplyPresetToSlot(const JuceVantrelLib::PresetData& preset, uint32_t processorSlot) override;
    void ReadSlotIntoPreset(JuceVantrelLib::PresetData& preset, uint32_t processorSlot) override;
    std::string GetSlotName(uint32_t processorSlot) override;
    int32_t GetSlotPart(uint32_t processorSlot) override;
    std::vector<uint32_t> GetSlotsToUpdate(int32_t slot) override;
    std::string GetInstrumentVersion(int32_t instrument) override;

private:
    bool Selected(uint64_t flags) const;

    IParametersModifier& mParameters;
    uint32_t mSelection = kStateSelection;
};

// Interim preset manager of the plug-in: the base manager with the wrapper
// above. The audio component makes a temporary one for each state operation.
class PresetManager : public JuceVantrelLib::IPresetManager
{
public:
    explicit PresetManager(IParametersModifier& parameters);

    static std::unique_ptr<PresetManager> Create(IParametersModifier& parameters);

    PresetParamWrapper& GetWrapper() { return *mWrapper; }

private:
    PresetParamWrapper* mWrapper = nullptr;
};

} // namespace Vantrel::WrapperLib
