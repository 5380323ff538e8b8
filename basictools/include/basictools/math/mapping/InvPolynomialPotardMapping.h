#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// 1 - (1 - x)^p.
class InvPolynomialPotardMapping : public IPotardMapping
{
public:
    explicit InvPolynomialPotardMapping(float order) : mOrder(order) {}
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapInPlace(float* values, uint32_t count) const override;
    float GetOrder() const { return mOrder; }

protected:
    float mOrder;
};

} // namespace Vantrel::MappingTools
