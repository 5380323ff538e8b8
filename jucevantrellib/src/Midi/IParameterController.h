#pragma once

#include <cstdint>

namespace Vantrel::JuceVantrelLib
{

// Interim seam until the editor's parameter controllers exist: the three
// descriptor queries MidiAssignable asks of a bound parameter, and its id.
// The editor's GUI parameter controller implements it.
class IParameterController
{
public:
    virtual ~IParameterController() = default;
    virtual bool IsMidiAssignable() const = 0; // the descriptor's "midiassignable"
    virtual bool IsMappingParam() const = 0;   // the descriptor's "mappable"
    virtual bool IsAutomatable() const = 0;    // bit 0 of the descriptor's flags
    virtual uint32_t GetParamId() const = 0;
};

} // namespace Vantrel::JuceVantrelLib
