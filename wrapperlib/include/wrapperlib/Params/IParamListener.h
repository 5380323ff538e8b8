#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "wrapperlib/Params/ChangeOrigin.h"

#include <cstdint>

namespace Vantrel::WrapperLib
{

// Told about every change of a parameter with the change's origin. Parameters
// do not own their listeners.
class IParamListener
{
public:
    virtual ~IParamListener() = default;
    virtual void OnParamChanged(uint32_t paramId, const ParamValue& value, int32_t origin) = 0;
};

} // namespace Vantrel::WrapperLib
