#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// x^p.
class PolynomialPotardMapping : public IPotardMapping
{
public:
    explicit PolynomialPotardMapping(float order) : mOrder(order) {}
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapInPlace(float* values, uint32_t count) const override;
    float GetOrder() const { return mOrder; }

private:
    float mOrder;
};

} // namespace Vantrel::MappingTools
