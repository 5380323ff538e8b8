/*
 * Declares one mapper class per supported module kind, all stamped from a single macro so that
 * they differ only in parameter struct and kind number. Each class inherits GetParams, which finds
 * the module's area in the current bank and casts it to that struct, and overrides the two
 * conversion calls. The macro is undefined after the list, so it can't leak into files that
 * include this header.
 */
#pragma once

#include "AudioFramework/Software/LibAParamMappers/ILibAParamMapper.h"
#include "AudioFramework/Software/LibAParamMappers/ModuleParameters.h"

namespace Vantrel
{

// Params must offer kBytes, because the inherited GetParams passes it to the area lookup. The body
// ends without a semicolon, so each use supplies it. Both overrides are only declared here, and
// every listed class needs its own definitions.
#define VANTREL_DECLARE_PARAM_MAPPER(Name, Params, KindValue)                                                \
    class Name : public LibAParamMapper<Params>                                                              \
    {                                                                                                        \
    public:                                                                                                  \
        static constexpr int32_t kModuleKind = KindValue;                                                    \
        using LibAParamMapper<Params>::LibAParamMapper;                                                      \
        uint8_t GetIndexedParams(uint32_t moduleParamId, uint8_t indices[4]) override;                       \
        uint8_t MapParam(const LibANormParam& param, uint64_t values[4]) override;                           \
    }

// The last argument has to equal the low 16 bits of a message's mUid: ModuleKind() gives 40 for
// this one.
VANTREL_DECLARE_PARAM_MAPPER(AnalogDualPhaserParamMapper, AnalogDualPhaserParameters, 40);
VANTREL_DECLARE_PARAM_MAPPER(CompressorParamMapper, CompressorParameters, 64);
VANTREL_DECLARE_PARAM_MAPPER(DistortionParamMapper, DistortionParameters, 33);
VANTREL_DECLARE_PARAM_MAPPER(GlobalKernelSettingsParamMapper, GlobalKernelSettingsParameters, 65);
VANTREL_DECLARE_PARAM_MAPPER(MDADetuneParamMapper, MDADetuneParameters, 93);
VANTREL_DECLARE_PARAM_MAPPER(MDADubDelayParamMapper, MDADubDelayParameters, 92);
VANTREL_DECLARE_PARAM_MAPPER(MDAFlangerParamMapper, MDAFlangerParameters, 91);
VANTREL_DECLARE_PARAM_MAPPER(MDALeslieParamMapper, MDALeslieParameters, 94);
VANTREL_DECLARE_PARAM_MAPPER(BrelligModularChorusParamMapper, BrelligModularChorusParameters, 90);
VANTREL_DECLARE_PARAM_MAPPER(MultiParamMapper, MultiParameters, 46);
VANTREL_DECLARE_PARAM_MAPPER(ParamEq10ParamMapper, ParamEq10Parameters, 95);
VANTREL_DECLARE_PARAM_MAPPER(ProgInputsParamMapper, ProgInputsParameters, 47);
VANTREL_DECLARE_PARAM_MAPPER(ProgramHeaderParamMapper, ProgramHeaderParameters, 45);
VANTREL_DECLARE_PARAM_MAPPER(Reverb2ParamMapper, Reverb2Parameters, 28);
// 100 is the highest number that IsValidModuleKind accepts, as kMaxModuleKind is 101.
VANTREL_DECLARE_PARAM_MAPPER(VocalFilterParamMapper, VocalFilterParameters, 100);

#undef VANTREL_DECLARE_PARAM_MAPPER

// Rate values of the phaser's tempo-synchronised settings, by index.
extern const float kPhaserRateSyncTable[17];

} // namespace Vantrel
