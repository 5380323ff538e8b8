#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "wrapperlib/Params/ChangeOrigin.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

// Reads a bank of patches from a SysEx file.
class ISysExBankParser
{
public:
    virtual ~ISysExBankParser() = default;
    virtual bool Open(const std::string& path) = 0;
    virtual int32_t GetPatchCount() = 0;
    virtual std::string GetPatchName(int32_t patch) = 0;
    // Values by parameter name.
    virtual std::map<std::string, float> GetFloatValues(int32_t patch) = 0;
    virtual std::map<std::string, std::string> GetDataValues(int32_t patch) = 0;
};

// What the plug-in's preset manager and project manager ask of the edit
// controller. The audio component's managers have none; the hooks with a
// body do nothing until the editor, the slot instruments and the samples
// manager exist.
class IPresetManagerHost
{
public:
    virtual ~IPresetManagerHost() = default;

    // Kind 0 stores the value, kind 1 sets it as from the origin, kind 2
    // applies the preloaded preset; handled at once on the message thread.
    virtual void PostParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value) = 0;
    // A direct write on the caller's thread. Values are read through the
    // parameter owner (the controller itself).
    virtual bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) = 0;

    virtual void LoadInstrumentInSlot(uint32_t /*slot*/, int32_t /*instrument*/) {}
    virtual void ShowSlotGUI(int32_t /*slot*/) {}

    virtual bool GetGuiPreference(const std::string& name, float& value) const = 0;
    virtual void SetGuiPreference(const std::string& name, float value) = 0;

    virtual void SetHardwareFilterDisplay(int32_t /*flag*/, float /*index*/) {}
    virtual bool IsMIDILearnActive() = 0;
    virtual std::unique_ptr<ISysExBankParser> GetSysExBankParser(const std::string& /*path*/)
    {
        return nullptr;
    }

    virtual void GetPresetFilesToExport(JuceVantrelLib::PresetData& /*preset*/,
                                        std::vector<JuceVantrelLib::FileToExport>& /*files*/)
    {
    }
    virtual void ResolvePresetFilesToImport(JuceVantrelLib::PresetData& /*preset*/,
                                            std::vector<JuceVantrelLib::FileToImport>& /*files*/)
    {
    }

    // The mapping manager's per-parameter base values of a slot, emptied
    // when a preset loads.
    virtual void ClearMappingBaseValues(uint32_t slot) = 0;
    virtual void ResetSplitAssignState() {}
    // A preset loaded into the main slot ends MIDI learn.
    virtual void EndLearningOnLoad() {}
    virtual void RestartComponent(int32_t flags) = 0;
    virtual void ShowHardwareDisplayText(const std::string& text) = 0;
    virtual void ShowProjectMessage(const std::string& name) = 0;
};

} // namespace Vantrel::WrapperLib
