#pragma once

#include "basictools/math/mapping/ExponentialPotardMapping.h"

namespace Vantrel::MappingTools
{

// The exponential curve mirrored about the centre.
class BipolarExpPotardMapping : public ExponentialPotardMapping
{
public:
    explicit BipolarExpPotardMapping(float order) : ExponentialPotardMapping(order) {}
    float Map(float x) const override;
    float Unmap(float y) const override;
    void MapInPlace(float* values, uint32_t count) const override;
};

} // namespace Vantrel::MappingTools
