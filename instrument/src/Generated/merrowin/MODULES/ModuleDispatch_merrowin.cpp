#include "ModuleDispatch_merrowin.h"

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

} // namespace Vantrel
