/*
 * Sorts synth modules by their kind number to find their output buffers, write their headers and
 * clean them up. GetModuleOutputs decides which kinds have an output array, and GetModuleOutput
 * and CleanUpModule rely on its null result for the rest. A null module is accepted throughout.
 */
#include "ModuleDispatch_merrowin.h"

#include "Common/Kernel/KernelGlobals.h"
#include "ModuleTables_merrowin.h"

namespace Vantrel
{

AnalogBuffer** GetModuleOutputs(SSynthModule* module)
{
    if (module == nullptr)
        return nullptr;
    switch (module->GetKind())
    {
    case 15:
    case 29:
    case 33:
    case 37:
    case 40:
    case 47:
    case 64:
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 100:
        return reinterpret_cast<AnalogBuffer**>(reinterpret_cast<uint8_t*>(module) + kModuleOutputsOffset);
    default:
        // Kind 28 keeps its array behind its lines; its record comes with the kind.
        return nullptr;
    }
}

AnalogBuffer* GetModuleOutput(SSynthModule* module, int output)
{
    AnalogBuffer** outputs = GetModuleOutputs(module);
    if (outputs == nullptr || output < 0 ||
        output >= GetModuleOutputCount(static_cast<int>(module->GetKind())))
        return nullptr;
    return outputs[output];
}

void InitModuleByKind(SSynthModule* module, uint32_t kind, uint8_t* parameters, uint32_t voice,
                      KernelGlobals* globals)
{
    if (module == nullptr)
        return;
    switch (kind)
    {
    // Kinds 28 and 63 get a header here although GetModuleOutputs returns null for them.
    case 15:
    case 28:
    case 29:
    case 33:
    case 37:
    case 40:
    case 47:
    case 63:
    case 64:
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 100:
        InitModuleHeader(module, parameters, voice, kind, globals);
        break;
    default:
        break;
    }
}

void SetModuleSampleRate(SSynthModule*) {}

void CleanUpModule(SSynthModule* module)
{
    if (module == nullptr)
        return;
    const uint32_t kind = module->GetKind();
    KernelGlobals* globals = module->mGlobals;
    if (globals != nullptr && globals->mAbortFlag != 0)
        return;
    AnalogBuffer** outputs = GetModuleOutputs(module);
    // Keeps the kind in the upper 16 bits and clears the lower ones, so kind 15 leaves 0x000F0000.
    // A raised abort flag returns before this point with the record untouched.
    module->mHeader = kind << 16;
    module->mFlags = 0;
    if (kind == 7 || outputs == nullptr)
        return;
    const int count = GetModuleOutputCount(static_cast<int>(kind));
    for (int o = 0; o < count; ++o)
    {
        if (globals != nullptr)
            globals->ReleaseBuffer(outputs[o]);
        // Outputs of type 1 become null, while the others point at a silent buffer, so whoever
        // reads them still finds one.
        outputs[o] = GetModuleOutputType(static_cast<int>(kind), o) == 1
                         ? nullptr
                         : KernelGlobals::GetSilentMediumBuffer();
    }
}

void ProcessModule(SSynthModule* module, const SConnectionRecord*, AnalogBuffer* const*, const int32_t*)
{
    if (module == nullptr)
        return;
    // Clears bits 3 and 4 and keeps the others: 0x1F becomes 0x07.
    module->mFlags &= static_cast<uint8_t>(~0x18u);
}

void ControlStepModule(SSynthModule*) {}

} // namespace Vantrel
