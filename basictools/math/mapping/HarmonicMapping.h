#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// A ratio from 1/h through 1 (at the centre) to h.
class HarmonicMapping : public IPotardMapping
{
public:
    explicit HarmonicMapping(float order) : mOrder(order) {}
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapInPlace(float* values, uint32_t count) const override;
    bool IsOutputNotNormalised() const override { return true; }
    float GetOrder() const { return mOrder; }

private:
    float mOrder;
};

} // namespace Vantrel::MappingTools
