#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "wrapperlib/Params/BaseParameter.h"

#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{
class IMidiAssignmentManager;
namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI
} // namespace Vantrel::JuceVantrelLib

namespace Vantrel::WrapperLib
{

// The edit controller's parameter interface, used by the editor's parameter
// controllers and the mapping manager. The edit controller implements it;
// tests use a fake that owns real parameter objects.
class IParamManager
{
public:
    virtual ~IParamManager() = default;
    using SmartComponent = JuceVantrelLib::DeclarativeUI::SmartComponent;

    // The MIDI-learn model whose learn query the editor's controls ask.
    virtual JuceVantrelLib::IMidiAssignmentManager* GetMidiAssignmentManager() = 0;
    // Selects the parameter for MIDI learn or mapping assignment: unassign
    // removes its MIDI assignments, toggle switches learn mode instead of
    // opening the assignment dialog beside the owner (which may be null).
    virtual void SetLastSelectedParameterId(uint32_t id, bool unassign, bool toggle,
                                            SmartComponent* owner) = 0;
    // The id selected for MIDI learn, -1 when none.
    virtual int32_t MIDICCAssignmentParamChanged() = 0;
    virtual void BeginParamEdit(uint32_t id) = 0;
    virtual void EndParamEdit(uint32_t id) = 0;
    // Must run on the message thread; false when the value does not fit the parameter.
    virtual bool SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value) = 0;
    // What a control did, for the editor view (which ignores it).
    virtual void NotifyGuiParamChanged(uint32_t, SmartComponent*) {}
    virtual void NotifyGuiBeginEdit(uint32_t, SmartComponent*) {}
    virtual void NotifyGuiEndEdit(uint32_t, SmartComponent*) {}
    virtual void SetParamName(uint32_t, const std::string&) {}
    // The host's default and the parameter object's normalised default.
    virtual void SetParamDefaultValue(uint32_t, float) {}
    virtual void SetParamMapping(uint32_t, const MappingTools::Mapping&) {}
    virtual void SetParamUnit(uint32_t, const std::string&) {}
    // Adds the listener to the parameter (none for an unknown id) and answers
    // the origin code that marks the listener's own changes.
    virtual uint32_t RegisterController(uint32_t id, IParamListener* listener) = 0;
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
