/*
 * Map and Unmap share one formula because the reversal undoes itself: 0.25 gives 0.75, and 0.75
 * gives 0.25.
 */
#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// 1 - x, both ways.
class ReversePotardMapping : public IPotardMapping
{
public:
    float Map(float x) const override { return 1.0f - x; }
    float Unmap(float y) const override { return 1.0f - y; }
    void MapInPlace(float* values, uint32_t count) const override;
};

} // namespace Vantrel::MappingTools
