#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Vantrel::WrapperLib
{

class IParamManager;
class InstrumentParamDescProxy;

// The parameter id of a name of the slot's description, 0xFFFFFFFF when
// the slot has no such name. In strict mode an unknown name throws
// CException ("Internal" or "Vst" after the caller's flag) and a known one
// sets the flag to whether the parameter is internal; otherwise the flag
// stays as it is.
uint32_t ParamNameToId(const InstrumentParamDescProxy& proxy, uint32_t slot, const std::string& componentName,
                       const std::string& paramName, bool& internal, bool strict);

// The listing of the slot's parameters, one line per parameter ("Param: ",
// name, id, current value) and one per item: host parameters (without the
// MIDI CC helpers unless withHelpers), then the internal ones.
void WriteParameterInfos(std::ostream& out, const InstrumentParamDescProxy& proxy, IParamManager& manager,
                         uint32_t slot, bool withHelpers);

// Writes that listing to "param.txt" in the per-user log folder; an open
// failure is logged ("gui", warning). Returns the file's path, empty when
// nothing was written.
std::string DumpParameterInfos(const InstrumentParamDescProxy& proxy, IParamManager& manager, uint32_t slot,
                               bool withHelpers);

// Whether a build dumps its parameters, from CORVANA_DUMP_PARAMS: set means
// yes, "1" also lists the MIDI CC helpers.
bool ShouldDumpParameters(bool& withHelpers);

} // namespace Vantrel::WrapperLib
