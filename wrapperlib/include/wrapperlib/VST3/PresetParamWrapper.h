#pragma once

#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "wrapperlib/Params/ChangeOrigin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{
class IPresetManager;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

class IParametersModifier;
struct SParamDescriptor;

// The plug-in's parameter wrapper: decides which parameters a preset or a
// state carries (every descriptor flag of the required set), under which key
// (slot-qualified above slot 0), translates values saved under an older
// content version, repairs data blocks of the wrong size and skips writes
// that change nothing where the descriptor asks for it.
class PresetParamWrapper : public JuceVantrelLib::IPresetParamWrapper
{
public:
    // Low 14 bits of the required-flags word: descriptor flag bits that every
    // parameter taking part must carry. The upper bits are kept as they are.
    static constexpr uint64_t kSelectionMask = 0x3FFF;
    // "savedinstate" and "transmittedtoprocessor".
    static constexpr uint32_t kStateSelection = 9;
    static constexpr int32_t kOriginState = ChangeOrigin::kState;
    static constexpr int32_t kOriginPreset = ChangeOrigin::kPreset;

    PresetParamWrapper(JuceVantrelLib::IPresetManager* manager, IParametersModifier& parameters);

    // The required-flags word; 0 when created, so nothing takes part. Setting
    // it directly keeps the origin last set.
    void SetSelection(uint64_t word) { mSelection = word; }
    uint64_t GetSelection() const { return mSelection; }
    void ClearRequiredFlags() { mSelection &= ~kSelectionMask; }
    void SetRequiredFlags(uint64_t flags)
    {
        mSelection = (mSelection & ~kSelectionMask) | (flags & kSelectionMask);
    }
    // A state: values written with the state origin, only "savedinstate" parameters.
    void PrepareForState();
    // A preset load or save: the preset origin, only "savedinpreset" parameters.
    void PrepareForPresetLoad();
    void PrepareForPresetSave() { PrepareForPresetLoad(); }
    // The origin of every write; the preset origin until a preparing operation
    // sets another one.
    int32_t GetOrigin() const { return mOrigin; }

    // One parameter from the preset, or into it; an id of no slot is ignored.
    void ApplyParamFromPreset(const JuceVantrelLib::PresetData& preset, uint32_t id);
    void StoreParamInPreset(JuceVantrelLib::PresetData& preset, uint32_t id);
    std::string GetParamName(uint32_t id) const;
    int32_t GetSingleId(uint32_t id) const;
    // The ids that take part: for slot 0 the slots 0, 1 and 2 that hold an
    // instrument, each with its internal parameters before its host ones.
    std::vector<uint32_t> GetParamIds(uint32_t slot) const;

    // The base's names of the same operations.
    void ResetApplyMode() override { ClearRequiredFlags(); }
    void PrepareLoad() override { PrepareForPresetLoad(); }
    void PrepareSave() override { PrepareForPresetSave(); }
    void ApplyPresetToSlot(const JuceVantrelLib::PresetData& preset, uint32_t processorSlot) override;
    void ReadSlotIntoPreset(JuceVantrelLib::PresetData& preset, uint32_t processorSlot) override;
    std::string GetSlotName(uint32_t processorSlot) override;
    int32_t GetSlotPart(uint32_t processorSlot) override;
    std::vector<uint32_t> GetSlotsToUpdate(int32_t slot) override;
    std::string GetInstrumentVersion(int32_t instrument) override;

private:
    bool Selected(uint64_t flags) const;
    void AppendSlotParamIds(uint32_t slot, std::vector<uint32_t>& ids) const;
    bool IsKeyboardKey(uint32_t id, uint32_t slot) const;
    void KeepKeyUp(const JuceVantrelLib::PresetData& preset, uint32_t id, const std::string& key, bool down);
    // False when the value must stay as it is (an item that no longer exists).
    bool TranslateVersionedValue(const JuceVantrelLib::PresetData& preset, uint32_t slot,
                                 const SParamDescriptor& descriptor, float& value) const;
    bool CurrentFloat(uint32_t id, float& value);
    void WriteFloat(uint32_t id, const SParamDescriptor& descriptor, float value);

    IParametersModifier& mParameters;
    uint64_t mSelection = 0;
    int32_t mOrigin = kOriginPreset;
};

} // namespace Vantrel::WrapperLib
