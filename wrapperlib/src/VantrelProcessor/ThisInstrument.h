#pragma once

#include "jucevantrellib/Preset/PresetUtils.h"

#include <cstdint>

namespace Vantrel::WrapperLib
{

// This plug-in's own row of the instrument table, as the bridge and the
// host-facing components count instruments.
inline uint32_t GetThisInstrumentId()
{
    return static_cast<uint32_t>(JuceVantrelLib::GetThisInstrumentId());
}

} // namespace Vantrel::WrapperLib
