#pragma once

#include "AudioFramework/Software/LibAParamMappers/ILibAParamMapper.h"

namespace Vantrel
{

// Registers the fifteen module mappers of this engine.
class MerrowinLibAMappersFactory : public ILibAParamMappersFactory
{
public:
    explicit MerrowinLibAMappersFactory(KernelGlobals* globals) : mGlobals(globals) {}
    bool RegisterMappers(LibAParamMapperMap& mappers) override;

private:
    KernelGlobals* mGlobals;
};

} // namespace Vantrel
