#pragma once

#include "basictools/math/mapping/InvPolynomialPotardMapping.h"

namespace Vantrel::MappingTools
{

// Two power segments meeting at (c, c): flat at both ends and steepest at the
// centre for p > 1.
class BipolarVariableCenterInvPowPotardMapping : public InvPolynomialPotardMapping
{
public:
    BipolarVariableCenterInvPowPotardMapping(float order, float center)
        : InvPolynomialPotardMapping(order), mCenter(center)
    {
    }
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapInPlace(float* values, uint32_t count) const override;
    float GetCenter() const { return mCenter; }

private:
    float mCenter;
};

} // namespace Vantrel::MappingTools
