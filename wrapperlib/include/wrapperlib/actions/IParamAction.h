#pragma once

#include "wrapperlib/Params/IParamListener.h"

namespace Vantrel::WrapperLib
{

// One parameter action of a slot's actions file: a listener of the parameters
// it watches, registered by its constructor and removed by its destructor.
// Values it writes carry origin 2. Owned by the slot, deleted last first.
class IParamAction : public IParamListener
{
public:
    static constexpr int32_t kOrigin = ChangeOrigin::kController;
    ~IParamAction() override = default;
};

} // namespace Vantrel::WrapperLib
