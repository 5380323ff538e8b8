#pragma once

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/MappingPresetSource.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "wrapperlib/VST3/IPresetManagerHost.h"
#include "wrapperlib/VST3/PresetParamWrapper.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

class IParametersModifier;

// The plug-in's preset manager: binds the preset model to the parameters
// and to the edit controller. It preloads presets of the preset-host format,
// brackets every preset load with the preset-loading parameters, stamps the
// build number into saved presets, guards the Single/Multi conversions
// against a pending load, exports presets for the preset host and imports
// SysEx banks through the controller's parser. The audio component makes a
// temporary one without an edit controller for each state operation; such an
// instance only serves its wrapper.
class PresetManager : public JuceVantrelLib::IPresetManager
{
public:
    // The build number 1500 of "1.2.0.1500", as the parameter stores it.
    static constexpr float kBuildNumber = 0.015f;
    static constexpr int32_t kRestartMidiCCAssignmentChanged = 32;
    static constexpr uint32_t kExcludedInstrumentId = 172;
    // Origins of the manager's writes.
    static constexpr int32_t kOriginController = ChangeOrigin::kController;
    static constexpr int32_t kOriginEngineLoadingReset = ChangeOrigin::kEngineLoadingReset;
    static constexpr int32_t kOriginPresetLoad = ChangeOrigin::kPreset;

    PresetManager(IParametersModifier& parameters, IPresetManagerHost* host = nullptr);
    ~PresetManager() override;

    static std::unique_ptr<PresetManager> Create(IParametersModifier& parameters);

    PresetParamWrapper& GetWrapper() { return *mWrapper; }
    IPresetManagerHost* GetHost() const { return mHost; }

    // The bracket of every preset load: silences the instrument at its start
    // and raises, then lowers, the preset-loading parameters.
    void LoadPresetOnEngine(bool start, int32_t slot);
    bool IsLoadingPreset() const { return mLoadInProgress; }
    virtual void ResetEngineLoading();
    virtual bool RemoveSlotFromCurrentPreset(int32_t slot);
    virtual bool IsPreloading() const { return mPreloadInProgress; }
    void ShowHardwareDisplayText(const std::string& text);

    // The record that the next kind-2 parameter message applies, and the
    // preset of the last preload, published whole: a reader keeps the
    // snapshot it took while a later restore on another thread stores the
    // next one. Never null.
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

    // The base's operations.
    std::string GetDefaultPresetPath(int32_t instrument) override;
    // A store pack goes to the download service installed on the store
    // controller; without a store controller or a service: refused.
    bool RequestPackDownload(int32_t productId, const std::string& destination) override;
    bool IsSpecialParameter(uint32_t instrumentId) override { return instrumentId == kExcludedInstrumentId; }
    bool IsSoundDesignMode() override { return mSoundDesignMode; }
    // The edit controller's "MIDI Assign" mode; off without a controller.
    bool IsMidiAssignActive() override { return mHost != nullptr && mHost->IsMIDILearnActive(); }
    void SetLiveValue(float value) override;
    bool IsPresetLoading() override { return mLoadInProgress; }
    void SetPresetLoading(bool loading, int32_t slot) override { LoadPresetOnEngine(loading, slot); }
    void UpdateMultiParameter(int32_t slot) override;
    void SetPresetOnSlot(const JuceVantrelLib::PresetData& preset, int32_t slot) override;
    bool Preload(const JuceVantrelLib::PresetData& preset, int32_t slot) override;
    bool Load(const JuceVantrelLib::PresetData& preset, int32_t slot) override;
    bool SavePreset(const JuceVantrelLib::PresetData& preset, int32_t slot) override;
    bool ConvertSingleToMulti() override;
    bool ConvertMultiToSingle(int32_t slotToRemove) override;
    bool UsesSecondSlotOrEffects() override;
    void SetEditedSlot(int32_t slot) override;
    void ImportBankFile(const std::string& path, std::vector<JuceVantrelLib::PresetData>& presets) override;
    bool CanImportBankFile(const std::string& path,
                           std::vector<JuceVantrelLib::PresetData>& presets) override;
    bool GetPreferenceValue(const std::string& name, float& value) override;
    float SetPreferenceValue(const std::string& name, float value) override;
    void SelectLiveEntry(bool flag, int32_t number) override;
    bool GetControllerFlag() override;
    std::string GetParameterDisplayName(const std::string& displayName) override;
    void CollectFilesToExport(JuceVantrelLib::PresetData& preset,
                              std::vector<JuceVantrelLib::FileToExport>& files) override;
    void PrepareImportedFiles(JuceVantrelLib::PresetData& preset,
                              std::vector<JuceVantrelLib::FileToImport>& files) override;
    bool ExportToInAppFormat(const std::string& name,
                             const std::vector<JuceVantrelLib::PresetDataId>& presets,
                             std::vector<std::string>& errors) override;

    // What the parameter-mapping manager reads of this manager.
    IMappingPresetSource& GetMappingSource() { return *mMappingSource; }

private:
    bool FindParam(uint32_t slot, const std::string& name, uint32_t& id) const;
    void WriteParam(uint32_t id, float value, int32_t origin);
    bool PreloadBelongsTo(const JuceVantrelLib::PresetData& preset, int32_t slot) const;
    void StartPreload(const JuceVantrelLib::PresetData& preset, int32_t slot);

    IParametersModifier& mParameters;
    IPresetManagerHost* mHost;
    bool mSoundDesignMode = false;
    bool mLoadInProgress = false;
    bool mPreloadInProgress = false;
    mutable std::mutex mPreloadedMutex;
    std::shared_ptr<const JuceVantrelLib::PresetData> mPreloadedPreset =
        std::make_shared<const JuceVantrelLib::PresetData>();
    PresetParamWrapper* mWrapper = nullptr;
    std::unique_ptr<JuceVantrelLib::MappingPresetSource> mMappingSource;
};

// The class version digit of a preset file's archive header; -1, with an
// error line, when the header is not one (too short, not a digit).
int32_t ReadPresetFileHeaderVersion(std::vector<std::string>& errors, const std::string& path);

} // namespace Vantrel::WrapperLib
