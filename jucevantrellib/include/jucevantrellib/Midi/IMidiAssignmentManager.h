#pragma once

#include "jucevantrellib/Midi/MidiConfigManager.h"

#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// The MIDI-learn model of a host-facing component, with the seven operations
// that the component answers itself.
class IMidiAssignmentManager : public MidiConfigManager
{
public:
    ~IMidiAssignmentManager() override = default;
    virtual bool IsAftertouchController(int32_t cc) = 0;
    virtual bool IsPitchBendController(int32_t cc) = 0;
    virtual bool IsMIDIConfigLayoutSupported(int32_t channels, int32_t controllersPerChannel) = 0;
    virtual bool IsMIDILearnActive() = 0;
    virtual uint32_t GetMIDIAssignParamId() = 0;
    virtual uint32_t GetMIDIAssignmentChangedParamId() = 0;
    virtual std::string GetParamName(uint32_t paramId) = 0;
};

} // namespace Vantrel::JuceVantrelLib
