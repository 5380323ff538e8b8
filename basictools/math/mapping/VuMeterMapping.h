#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// A meter scale over 70 dB. Unmap reads its input as an attenuation (60 dB per
// unit) and gives the meter position; Map inverts that broken line.
class VuMeterMapping : public IPotardMapping
{
public:
    float Map(float x) const override;
    float Unmap(float y) const override;
};

} // namespace Vantrel::MappingTools
