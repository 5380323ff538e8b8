#pragma once

#include "ModuleRecords.h"

namespace Vantrel
{

// The program input module's setters, fed by the kernel's MIDI handling. While
// bit 31 of the area's mode word is set the module takes its inputs from its
// parameter area instead. The touch controller's state machine comes with the
// module's block step.
namespace ProgInputs
{
void SetBend(SProgInputsModule* module, float value);
void SetPressure(SProgInputsModule* module, float value);
void SetWheel(SProgInputsModule* module, float value);
void SetFoot(SProgInputsModule* module, float value);
void SetTouchValue(SProgInputsModule* module, float value);
void SetTouchSwitch(SProgInputsModule* module, int value);
bool UsesParameterSources(const SProgInputsModule* module);
} // namespace ProgInputs

} // namespace Vantrel
