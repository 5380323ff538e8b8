#include "AudioFramework/Software/LibAParamMappers/MerrowinLibAMappersFactory.h"

#include "AudioFramework/Software/LibAParamMappers/ModuleParamMappers.h"

namespace Vantrel
{

namespace
{
template <typename M> void Register(LibAParamMapperMap& mappers, KernelGlobals* globals)
{
    if (mappers.find(M::kModuleKind) == mappers.end())
    {
        mappers.emplace(M::kModuleKind, std::make_unique<M>(globals));
    }
}
} // namespace

bool MerrowinLibAMappersFactory::RegisterMappers(LibAParamMapperMap& mappers)
{
    Register<GlobalKernelSettingsParamMapper>(mappers, mGlobals);
    Register<ProgramHeaderParamMapper>(mappers, mGlobals);
    Register<ProgInputsParamMapper>(mappers, mGlobals);
    Register<MultiParamMapper>(mappers, mGlobals);
    Register<BrelligModularChorusParamMapper>(mappers, mGlobals);
    Register<MDAFlangerParamMapper>(mappers, mGlobals);
    Register<AnalogDualPhaserParamMapper>(mappers, mGlobals);
    Register<ParamEq10ParamMapper>(mappers, mGlobals);
    Register<CompressorParamMapper>(mappers, mGlobals);
    Register<DistortionParamMapper>(mappers, mGlobals);
    Register<MDADubDelayParamMapper>(mappers, mGlobals);
    Register<MDADetuneParamMapper>(mappers, mGlobals);
    Register<VocalFilterParamMapper>(mappers, mGlobals);
    Register<Reverb2ParamMapper>(mappers, mGlobals);
    Register<MDALeslieParamMapper>(mappers, mGlobals);
    return true;
}

} // namespace Vantrel
