#pragma once

#include <cstdint>

#include "AudioFramework/Common/SynthModules/ModuleRecords.h"

namespace Vantrel
{

// The program's performance controls (kind 47): pitch bend, channel pressure,
// modulation wheel, foot controller and the touch controller (ribbon) with
// its state machine, smoothed once per block into five outputs and into the
// program chunk. While bit 31 of the area's mode word is set the module takes
// its four inputs from its parameter area instead of from MIDI.
namespace ProgInputs
{

enum TouchState : uint32_t
{
    kFollowing = 0,
    kReturning = 1,
    kWaitingForValue = 2,
    kIdle = 3
};

void Create(SProgInputsModule* module, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals);
void SetBend(SProgInputsModule* module, float value);
void SetPressure(SProgInputsModule* module, float value);
void SetWheel(SProgInputsModule* module, float value);
void SetFoot(SProgInputsModule* module, float value);
// Touch value (event 1) and touch switch (event 0, 0-127).
void SetTouchValue(SProgInputsModule* module, float value);
void SetTouchSwitch(SProgInputsModule* module, int value);
// Event 2, once per block through the control-step dispatcher.
void ControlStep(SProgInputsModule* module);
// The per-block computation, run by the program after its level-0 modules.
void Update(SProgInputsModule* module);
bool UsesParameterSources(const SProgInputsModule* module);

uint32_t GetTouchState(const SProgInputsModule* module);
// The first sample of output k (1..5).
float GetOutput(const SProgInputsModule* module, int k);
// Ribbon note, ribbon velocity and event flag; clears the event flag.
void QueryStatus(SProgInputsModule* module, int& note, int& velocity, int& event);
void SnapshotOutputs(const SProgInputsModule* module, uint32_t words[10]);
void RestoreOutputs(SProgInputsModule* module, const uint32_t words[10]);

} // namespace ProgInputs

} // namespace Vantrel
