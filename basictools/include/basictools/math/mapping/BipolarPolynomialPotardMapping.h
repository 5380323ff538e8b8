#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// Odd-symmetric power curve about the centre: 0.5 + 0.5 sign(t) |t|^p, t = 2x - 1.
class BipolarPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit BipolarPolynomialPotardMapping(float order) : mOrder(order) {}
    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const { return mOrder; }

private:
    float mOrder;
};

} // namespace Vantrel::MappingTools
