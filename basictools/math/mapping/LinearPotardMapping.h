/*
 * Passes positions and values through unchanged and without clamping, for use where a curve object
 * is required but no bending is wanted.
 */
#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// The identity curve.
class LinearPotardMapping : public IPotardMapping
{
public:
    float Map(float x) const override { return x; }
    float Unmap(float y) const override { return y; }
    // The buffer already holds the result.
    void MapInPlace(float* /*values*/, uint32_t /*count*/) const override {}
};

} // namespace Vantrel::MappingTools
