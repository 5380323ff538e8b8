#pragma once

#include "Params/BaseParameter.h"
#include "Params/IMappingPresetSource.h"

#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

// What a samples manager needs of the edit controller. The controller's
// adapter (ControllerSamples.h) implements it; tests use a fake over real
// parameter objects.
class ISamplesHost
{
public:
    virtual ~ISamplesHost() = default;

    // Null for an unknown id.
    virtual BaseParameter* FindParameter(uint32_t id) = 0;
    // The bytes of the parameter's current value; none and 0 when unknown.
    virtual void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) = 0;
    // Applied at once on the message thread, listeners included.
    virtual bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) = 0;
    // A fresh origin code for the manager's own writes.
    virtual uint32_t TakeOriginId() = 0;
    // The descriptor's name of a parameter; empty when unknown.
    virtual std::string GetParamName(uint32_t id) = 0;
    // False when the controller has no preset manager.
    virtual bool HasPresetManager() = 0;
    // True while the preset manager loads or preloads a preset.
    virtual bool IsPresetLoading() = 0;
    virtual void AddPresetListener(PresetManagerListener* listener) = 0;
    virtual void RemovePresetListener(PresetManagerListener* listener) = 0;
};

} // namespace Vantrel::WrapperLib
