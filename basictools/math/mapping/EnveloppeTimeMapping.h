#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// Envelope times from an interpolated 21-point table, 11 to 40000.
class EnveloppeTimeMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    // Searched in the rising table.
    float Unmap(float y) const override;
};

} // namespace Vantrel::MappingTools
