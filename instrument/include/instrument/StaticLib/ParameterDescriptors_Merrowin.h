/*
 * Declares the concrete descriptor table, whose Init overrides the base class's pure one.
 */
#pragma once

#include "instrument/StaticLib/ParameterDescriptors.h"

namespace Vantrel::Processor
{

class ParameterDescriptors_Merrowin : public BaseParameterDescriptors
{
public:
    void Init() override;
};

} // namespace Vantrel::Processor
