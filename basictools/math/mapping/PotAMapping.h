#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// A fixed fifth-degree curve through (0, 0), (0.5, 0.1) and (1, 1).
class PotAMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    // Solved by bisection on the rising polynomial.
    float Unmap(float y) const override;
};

} // namespace Vantrel::MappingTools
