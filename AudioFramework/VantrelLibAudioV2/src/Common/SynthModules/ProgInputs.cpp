#include "ProgInputs.h"

#include "Common/Kernel/FrameworkHelpers.h"

namespace Vantrel::ProgInputs
{

bool UsesParameterSources(const SProgInputsModule* module)
{
    return module->mParameters != nullptr && (LoadAt<uint32_t>(module->mParameters, 16) & 0x80000000u) != 0;
}

void SetBend(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mBendInput = value;
}

void SetPressure(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mPressureInput = value;
}

void SetWheel(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mWheelInput = value;
}

void SetFoot(SProgInputsModule* module, float value)
{
    if (module != nullptr && !UsesParameterSources(module))
        module->mFootInput = value;
}

void SetTouchValue(SProgInputsModule*, float) {}

void SetTouchSwitch(SProgInputsModule*, int) {}

} // namespace Vantrel::ProgInputs
