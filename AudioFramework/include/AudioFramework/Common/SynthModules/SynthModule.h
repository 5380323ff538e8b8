#pragma once

#include <cstddef>
#include <cstdint>

#include "AudioFramework/Common/ChunkUtils/ConnectionRecord.h"
#include "AudioFramework/Common/Connections/AnalogBuffer.h"

namespace Vantrel
{

class KernelGlobals;

// The common part of every module record. Modules are plain records handled
// by per-kind switch tables; the output array (if any) follows the header.
struct SSynthModule
{
    KernelGlobals* mGlobals;
    uint8_t* mParameters; // the module's area in the program data
    // bits 10-15 voice, 16-22 kind, 23 and 27 set by initialisation, 24-25 gate
    // flags, 28 set when handed out by a pool
    uint32_t mHeader;
    uint8_t mFlags; // bit 0 retrigger; bits 3-4 cleared after every block

    uint32_t GetKind() const { return (mHeader >> 16) & 0x7Fu; }
    uint32_t GetVoice() const { return (mHeader >> 10) & 0x3Fu; }
};

static_assert(sizeof(SSynthModule) == 24, "the module header is 24 bytes");

constexpr size_t kModuleOutputsOffset = sizeof(SSynthModule);
constexpr uint8_t kModuleFlagRetrigger = 0x01;
constexpr uint32_t kModuleHeaderPooled = 1u << 28;

uint32_t InitModuleHeader(SSynthModule* module, uint8_t* parameters, uint32_t voice, uint32_t kind,
                          KernelGlobals* globals);
void SetModuleKind(SSynthModule* module, uint32_t kind);
inline uint32_t GetModuleHeader(const SSynthModule* module)
{
    return module->mHeader;
}
int SetModuleOutput(SSynthModule* module, int index, AnalogBuffer* buffer);

// Sums the incoming connections per input into four control values each.
// `sums` holds one entry per input; `d0`/`e0` seed the mode-3 carry.
int SumModulationInputs(SSynthModule* module, const SConnectionRecord* connections,
                        AnalogBuffer* const* sources, const int32_t* countsPerInput, int inputCount,
                        float (*sums)[4], bool controlOnly, float d0 = 0.0f, float e0 = 1.0f);
int GateTransition(SSynthModule* module, AnalogBuffer* const* sources, int count);
float OutputPeak(SSynthModule* module, int index);

constexpr float kAmountScale = 6.151575e-5f; // 1 / 16256

} // namespace Vantrel
