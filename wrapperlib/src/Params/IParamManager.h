#pragma once

#include "Params/BaseParameter.h"
#include "Params/ParamValue.h"

#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

class IMidiAssignmentManager;

// The edit controller's parameter interface, used by the editor's parameter
// controllers and the mapping manager. The edit controller implements it;
// tests use a fake that owns real parameter objects.
class IParamManager
{
public:
    virtual ~IParamManager() = default;
    virtual IMidiAssignmentManager* GetMidiAssignmentManager() = 0;
    virtual void SetLastSelectedParameterId(uint32_t id) = 0;
    virtual void MIDICCAssignmentParamChanged(uint32_t id) = 0;
    virtual void BeginParamEdit(uint32_t id) = 0;
    virtual void EndParamEdit(uint32_t id) = 0;
    // Must run on the message thread; false when the value does not fit the parameter.
    virtual bool SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value) = 0;
    virtual void ViewHook3(int32_t, int32_t) {}
    virtual void ViewHook2(int32_t, int32_t) {}
    virtual void ViewHook1(int32_t, int32_t) {}
    virtual void SetParamName(uint32_t, const std::string&) {}
    virtual void SetParamDefaultValue(uint32_t, float) {}
    virtual void SetParamMapping(uint32_t, const MappingTools::Mapping&) {}
    virtual void SetParamUnit(uint32_t, const std::string&) {}
    virtual void RegisterController(uint32_t id, IParamListener* listener) = 0;
    virtual void UnregisterController(uint32_t id, IParamListener* listener) = 0;
    virtual void ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId) = 0;
    // Throws std::out_of_range "ParamInterface " + id + " not found" for an unknown id.
    virtual BaseParameter* GetParamInterface(uint32_t id) = 0;
    // Entry n of the well-known internal names of slot 0, or null.
    virtual BaseParameter* GetInternalParamInterface(uint32_t entry) = 0;
    // Throws std::out_of_range when the slot has no such parameter.
    virtual BaseParameter* GetHardwareParamInterface(uint32_t entry, uint32_t slot) = 0;
    virtual BaseParameter* GetHelperParamInterface(uint32_t entry, uint32_t slot) = 0;
    virtual void ReservedHook() {}
};

} // namespace Vantrel::WrapperLib
