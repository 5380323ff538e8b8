#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// (e^(k x) - 1) s with s = 1 / (e^k - 1): a positive k starts slowly.
class ExponentialPotardMapping : public IPotardMapping
{
public:
    explicit ExponentialPotardMapping(float order);
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapInPlace(float* values, uint32_t count) const override;
    float GetOrder() const { return mOrder; }
    float GetScale() const { return mScale; }

protected:
    float mOrder;
    float mScale;
};

} // namespace Vantrel::MappingTools
