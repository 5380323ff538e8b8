#pragma once

#include "jucevantrellib/Preset/IPresetManager.h"

#include "jucevantrellib/Preset/IMappingPresetSource.h"

namespace Vantrel::JuceVantrelLib
{

// What the parameter-mapping manager reads of a preset manager: the current
// record's mode and flags, the loading state, the browser's part selection,
// and the manager's listeners (the mapping manager is one of them).
class MappingPresetSource : public WrapperLib::IMappingPresetSource
{
public:
    explicit MappingPresetSource(IPresetManager& manager);
    MappingPresetSource(const MappingPresetSource&) = delete;
    MappingPresetSource& operator=(const MappingPresetSource&) = delete;

    void AddListener(WrapperLib::PresetManagerListener* listener) override;
    void RemoveListener(WrapperLib::PresetManagerListener* listener) override;
    bool IsPresetLoading() const override;
    int32_t GetPresetMode() const override;
    bool AreMacrosLinked() const override;
    int32_t GetLastPartSlot() const override;
    SReloadState GetReloadState() const override;
    int32_t GetSlot0InstrumentIndex() const override;
    bool SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text) override;
    int32_t GetSelectedPart() const override;

private:
    const PresetDataId& Current() const { return mManager.mPresetState.mPreset.mId; }

    IPresetManager& mManager;
};

} // namespace Vantrel::JuceVantrelLib
