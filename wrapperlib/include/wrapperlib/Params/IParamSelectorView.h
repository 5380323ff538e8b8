#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::WrapperLib
{

// The editor's parameter-selector component as the mapping manager drives
// it. The editor implements it.
class IParamSelectorView
{
public:
    virtual ~IParamSelectorView() = default;
    // -1 when not bound to a link position.
    virtual int32_t GetLinkPosition() const = 0;
    virtual bool GetShowPrefix() const = 0;
    virtual void SetComponentSkin(const std::string& skin) = 0;
    virtual void SetParamDefined(bool defined) = 0;
    virtual void SetNbDiscretizationSteps(int32_t steps) = 0;
    virtual void SetBipolar(bool bipolar) = 0;
};

} // namespace Vantrel::WrapperLib
