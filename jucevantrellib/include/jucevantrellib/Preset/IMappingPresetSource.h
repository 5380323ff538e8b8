#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{
class PresetDataId;
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::PresetDataId;

// Listener of the preset manager. The preset manager's IListener is this type.
class PresetManagerListener
{
public:
    virtual ~PresetManagerListener() = default;
    virtual void OnPresetManagerChanged() = 0;
    virtual void OnCurrentPresetChanged() = 0;
    // subIndex -1: the slot's own preset.
    virtual void OnPresetInfoChanged(const PresetDataId& /*id*/, int32_t /*slot*/, int32_t /*subIndex*/) {}
};

// What the mapping manager reads of the preset manager and its current
// record. The preset records' adapter provides it: macros linked =
// mConvertedToMulti, last part = mLoadedSlot, R1 = the identity's state-from-
// host flag, R2 = (mLoadedSlot, mConvertedToMulti), R3 = not
// mPlaylistPresetMappingInitialized.
class IMappingPresetSource
{
public:
    struct SReloadState
    {
        bool mR1 = false;
        int32_t mR2Slot = 0;
        bool mR2Flag = false;
        bool mR3 = false;
    };

    virtual ~IMappingPresetSource() = default;
    virtual void AddListener(PresetManagerListener* listener) = 0;
    virtual void RemoveListener(PresetManagerListener* listener) = 0;
    virtual bool IsPresetLoading() const = 0;
    // 0 single, 1 multi.
    virtual int32_t GetPresetMode() const = 0;
    virtual bool AreMacrosLinked() const = 0;
    virtual int32_t GetLastPartSlot() const = 0;
    virtual SReloadState GetReloadState() const = 0;
    virtual int32_t GetSlot0InstrumentIndex() const = 0;
    // The preset browser's part selection from a hardware button; false when
    // refused or when there is no browser.
    virtual bool SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text) = 0;
    // 1 or 2 while a part of a multi is selected; 0 without a browser.
    virtual int32_t GetSelectedPart() const = 0;
};

} // namespace Vantrel::WrapperLib
