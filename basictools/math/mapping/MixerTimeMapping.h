#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// Mixer times from an interpolated 10-point table, 0 to 40525.
class MixerTimeMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    // Searched in the rising table.
    float Unmap(float y) const override;
};

} // namespace Vantrel::MappingTools
