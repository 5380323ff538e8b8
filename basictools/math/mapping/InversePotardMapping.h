#pragma once

#include "basictools/math/mapping/IPotardMapping.h"

namespace Vantrel::MappingTools
{

// The reciprocal of the value moves linearly with the knob, as a fraction of
// the range a..b falling from 1 to 0. The range must not touch or cross 0 and
// a must be below b; the constructor throws CException otherwise.
class InversePotardMapping : public IPotardMapping
{
public:
    InversePotardMapping(float minimum, float maximum);
    float Map(float x) const override;
    float Unmap(float y) const override;

private:
    float mMin;
    float mInvMax;
    float mMax;
    float mInvMin;
};

} // namespace Vantrel::MappingTools
