#pragma once

#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/MappingPresetSource.h"
#include "Preset/PresetData.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

class BaseController;
class IParametersModifier;

// Interim parameter wrapper of the plug-in's presets: applies and reads
// values by parameter name over the processor slots of a parameter base,
// limited to the parameters whose descriptor flags hold every required flag.
// The full wrapper (versioned values, reset-on-load, optimised loads and
// saves, data-size repair) replaces it.
class PresetParamWrapper : public JuceVantrelLib::IPresetParamWrapper
{
public:
    // Low 14 bits of the required-flags word: descriptor flag bits that every
    // parameter taking part must carry. The upper bits are kept as they are.
    static constexpr uint64_t kSelectionMask = 0x3FFF;
    // "savedinstate" and "transmittedtoprocessor".
    static constexpr uint32_t kStateSelection = 9;
    static constexpr int32_t kOriginState = 1;
    static constexpr int32_t kOriginPreset = 4;

    PresetParamWrapper(JuceVantrelLib::IPresetManager* manager, IParametersModifier& parameters);

    // The required-flags word; 0 when created, so nothing takes part.
    void SetSelection(uint64_t word) { mSelection = word; }
    uint64_t GetSelection() const { return mSelection; }
    void ClearRequiredFlags() { mSelection &= ~kSelectionMask; }
    void SetRequiredFlags(uint64_t flags)
    {
        mSelection = (mSelection & ~kSelectionMask) | (flags & kSelectionMask);
    }
    // A state: values written with the state origin, only "savedinstate" parameters.
    void PrepareForState();
    // The origin of every write; the preset origin until a preparing operation
    // sets another one (the audio component sets the flags directly).
    int32_t GetOrigin() const { return mOrigin; }

    void ApplyPresetToSlot(const JuceVantrelLib::PresetData& preset, uint32_t processorSlot) override;
    void ReadSlotIntoPreset(JuceVantrelLib::PresetData& preset, uint32_t processorSlot) override;
    std::string GetSlotName(uint32_t processorSlot) override;
    int32_t GetSlotPart(uint32_t processorSlot) override;
    std::vector<uint32_t> GetSlotsToUpdate(int32_t slot) override;
    std::string GetInstrumentVersion(int32_t instrument) override;

private:
    bool Selected(uint64_t flags) const;

    IParametersModifier& mParameters;
    uint64_t mSelection = 0;
    int32_t mOrigin = kOriginPreset;
};

// Interim preset manager of the plug-in: the base manager with the wrapper
// above, the preset-loading bracket, the engine-loading reset and the
// preloaded copy that a host state travels in. The audio component makes a
// temporary one without an edit controller for each state operation; such an
// instance only serves its wrapper. The full plug-in preset manager (preload
// of preset-host presets, preset loads and saves, conversions, exports, SysEx
// import) replaces it.
class PresetManager : public JuceVantrelLib::IPresetManager
{
public:
    PresetManager(IParametersModifier& parameters, BaseController* controller = nullptr);
    ~PresetManager() override;

    static std::unique_ptr<PresetManager> Create(IParametersModifier& parameters);

    PresetParamWrapper& GetWrapper() { return *mWrapper; }

    // The bracket of every preset load: silences the instrument at its start
    // and raises, then lowers, the preset-loading parameters.
    void LoadPresetOnEngine(bool start, int32_t slot);
    bool IsLoadingPreset() const { return mLoadInProgress; }
    // Only presets of the preset-host format preload, and this product loads
    // none: nothing raises this flag here.
    bool IsPreloading() const { return mPreloadInProgress; }
    void ResetEngineLoading();

    // The record that the next kind-2 parameter message applies, published
    // whole: a reader keeps the snapshot it took while a later restore on
    // another thread stores the next one. Never null.
    void StorePreloadedPreset(const JuceVantrelLib::PresetData& preset)
    {
        auto next = std::make_shared<const JuceVantrelLib::PresetData>(preset);
        std::lock_guard<std::mutex> lock(mPreloadedMutex);
        mPreloadedPreset.swap(next);
    }
    std::shared_ptr<const JuceVantrelLib::PresetData> GetPreloadedPreset() const
    {
        std::lock_guard<std::mutex> lock(mPreloadedMutex);
        return mPreloadedPreset;
    }

    // The base's names of the same bracket (its part operations use them).
    bool IsPresetLoading() override { return mLoadInProgress; }
    void SetPresetLoading(bool loading, int32_t slot) override { LoadPresetOnEngine(loading, slot); }

    // What the parameter-mapping manager reads of this manager.
    IMappingPresetSource& GetMappingSource() { return *mMappingSource; }

private:
    bool FindParam(uint32_t slot, const std::string& name, uint32_t& id) const;
    void WriteParam(uint32_t id, float value);

    IParametersModifier& mParameters;
    BaseController* mController;
    bool mLoadInProgress = false;
    bool mPreloadInProgress = false;
    mutable std::mutex mPreloadedMutex;
    std::shared_ptr<const JuceVantrelLib::PresetData> mPreloadedPreset =
        std::make_shared<const JuceVantrelLib::PresetData>();
    PresetParamWrapper* mWrapper = nullptr;
    std::unique_ptr<JuceVantrelLib::MappingPresetSource> mMappingSource;
};

} // namespace Vantrel::WrapperLib
