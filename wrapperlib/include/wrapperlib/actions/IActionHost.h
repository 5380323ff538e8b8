#pragma once

#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"
#include "wrapperlib/Params/ParameterDescriptors.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vantrel::WrapperLib
{

class PresetManagerListener;

using ParamNameToId = std::function<uint32_t(const std::string&)>;

// What the parameter actions and the samples manager use of the edit
// controller. The controller implements it; the action tests use a fake.
// Everything runs on the message thread.
class IActionHost
{
public:
    virtual ~IActionHost() = default;

    // Throws std::out_of_range "ParamInterface <id> not found" for an unknown id.
    virtual BaseParameter* GetParamInterface(uint32_t id) = 0;
    // The fallback descriptor for an unknown id.
    virtual const SParamDescriptor& GetDescriptor(uint32_t id) const = 0;
    virtual const InstrumentParamDescProxy& GetParamDescProxy() const = 0;

    // Values: internal ids (bit 31) as 4-byte floats, host ids as normalised values.
    virtual float GetParamValue(uint32_t id) = 0;
    virtual void SetParamValue(uint32_t id, int32_t origin, float value) = 0;
    virtual void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) = 0;
    virtual bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) = 0;

    // Gestures toward the host.
    virtual void BeginParamEdit(uint32_t id) = 0;
    virtual void EndParamEdit(uint32_t id) = 0;
    // Presentation of a parameter: a new name of a host parameter asks the
    // host to reread the titles.
    virtual void SetParamName(uint32_t id, const std::string& name) = 0;
    virtual void SetParamDefaultValue(uint32_t id, float value) = 0;
    virtual void SetParamUnit(uint32_t id, const std::string& unit) = 0;

    // Ids of the well-known parameters of a slot; false when the product has none.
    virtual bool GetInternalParamId(uint32_t entry, int32_t& id, uint32_t slot) const = 0;
    virtual bool GetHelperParamId(uint32_t entry, int32_t& id, uint32_t slot) const = 0;

    // A slot's parameter name to its global id, 0xFFFFFFFF when unknown.
    virtual std::function<uint32_t(const std::string&)> GetFunParamNameToId(uint32_t slot) = 0;
    // A fresh origin code for a writer that must recognise its own changes.
    virtual uint32_t TakeRegistrationToken() = 0;

    // The preset manager: true while a preset loads or preloads; listeners
    // are not owned and remove themselves before they go.
    virtual bool IsPresetLoading() = 0;
    // False when the controller has no preset manager (the samples manager
    // needs one).
    virtual bool HasPresetManager() { return true; }
    virtual void AddPresetListener(PresetManagerListener* listener) = 0;
    virtual void RemovePresetListener(PresetManagerListener* listener) = 0;
};

} // namespace Vantrel::WrapperLib
