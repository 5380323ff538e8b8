#pragma once

#include "Common/Connections/AnalogBuffer.h"
#include "Common/SynthModules/SynthModule.h"

namespace Vantrel
{

// The module's array of output buffer pointers, or null for a kind without one.
AnalogBuffer** GetModuleOutputs(SSynthModule* module);
AnalogBuffer* GetModuleOutput(SSynthModule* module, int output);

} // namespace Vantrel
