#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// What the preset browser asks of the plug-in's preset loader.
class IPresetLoader
{
public:
    enum eLoadResult : int32_t
    {
        kLoadPending = 0,
        kCannotOpen = 1,
        kCannotRead = 2,
        kDamaged = 3,
    };

    virtual ~IPresetLoader() = default;
    // Reads the file and makes it the pending preset of the slot. For slot 0
    // and a preset that is not a multi, the load goes into the hot-swap slot
    // when one is set. 0 pending, 1 the file cannot be opened, 2 it needs a
    // newer plug-in, 3 it is damaged.
    virtual int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t hotswapSlot,
                                     int32_t instrument, bool checkAgainstFiles, bool flag) = 0;
    virtual const PresetData& GetPendingPreset() const = 0;
    // Runs the load step at once when the pending preset has a name and a pack.
    virtual void LoadPendingNow() = 0;
};

} // namespace Vantrel::JuceVantrelLib
