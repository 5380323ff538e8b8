#pragma once

#include <cstdint>

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"
#include "AudioFramework/Common/Connections/AnalogBuffer.h"
#include "AudioFramework/Common/SynthModules/SynthModule.h"

namespace Vantrel
{

class KernelGlobals;

// Per-kind dispatch of the module operations of this engine. The kinds'
// own state and block steps come with the module kinds; until then every
// kind is initialised with its common header and steps nothing.

// The module's array of output buffer pointers, or null for a kind without one.
AnalogBuffer** GetModuleOutputs(SSynthModule* module);
AnalogBuffer* GetModuleOutput(SSynthModule* module, int output);

void InitModuleByKind(SSynthModule* module, uint32_t kind, uint8_t* parameters, uint32_t voice,
                      KernelGlobals* globals);
void SetModuleSampleRate(SSynthModule* module);
// The kind's release, then (unless the globals' abort flag is set) the header
// reset and the outputs' buffers given back.
void CleanUpModule(SSynthModule* module);
void ProcessModule(SSynthModule* module, const SConnectionRecord* connections, AnalogBuffer* const* sources,
                   const int32_t* countsPerInput);
void ControlStepModule(SSynthModule* module);

} // namespace Vantrel
