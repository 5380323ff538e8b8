/*
 * The order passed in is stored unchecked and has no setter, so one object stands for one fixed
 * curve that callers can share.
 */
#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// Two straight segments through (0, 0), (0.75, v) and (1, 1).
class PiecewiseLinearPotardMapping : public IPotardMapping
{
public:
    explicit PiecewiseLinearPotardMapping(float order) : mOrder(order) {}
    float Map(float x) const override;
    float Unmap(float y) const override;
    float GetOrder() const { return mOrder; }

private:
    float mOrder;
};

} // namespace Vantrel::MappingTools
