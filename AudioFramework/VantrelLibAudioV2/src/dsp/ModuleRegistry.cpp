#include "dsp/ModuleRegistry.h"

#include "dsp/AnalogDualPhaser.h"
#include "dsp/BitCrusher.h"
#include "dsp/Compressor.h"
#include "dsp/ConvoReverbModule.h"
#include "dsp/DegradeModule.h"
#include "dsp/DetuneModule.h"
#include "dsp/Distortion.h"
#include "dsp/DubDelayModule.h"
#include "dsp/FlangerModule.h"
#include "dsp/FlangerStereo.h"
#include "dsp/Lfo.h"
#include "dsp/Limiter.h"
#include "dsp/ModularChorus.h"
#include "dsp/ParamEqModule.h"
#include "dsp/PeakLimiterModule.h"
#include "dsp/PlateReverb.h"
#include "dsp/RotarySpeakerModule.h"
#include "dsp/RoundPannerModule.h"
#include "dsp/SineOscillator.h"
#include "dsp/StereoDelay.h"
#include "dsp/SubBassModule.h"
#include "dsp/SynthOutputModule.h"
#include "dsp/TS808.h"
#include "dsp/VocalFilterModule.h"

namespace Vantrel::dsp
{

namespace
{

template <class T> struct RegistryOperations : ModuleOperations<T>
{
    static void Destroy(void* block) noexcept
    {
        if (block == nullptr)
            return;
        static_cast<T*>(block)->~T();
        ModuleDestroy(block);
    }
};

template <class T>
constexpr ModuleDescriptor Describe(const char* name, const char* const* names, int32_t count)
{
    using Ops = RegistryOperations<T>;
    return ModuleDescriptor{name,
                            names,
                            count,
                            T::kInputs,
                            T::kOutputs,
                            &Ops::Create,
                            &Ops::Destroy,
                            &Ops::Init,
                            &Ops::Reset,
                            &Ops::GetParameters,
                            &Ops::SetSampleRate,
                            &Ops::CheckChannels};
}

template <class T> constexpr ModuleDescriptor Describe()
{
    return Describe<T>(T::kName, T::kParamNames, T::kParamCount);
}

const ModuleDescriptor kEntries[ModuleRegistry::kCount] = {
    Describe<SineOscillator>(),
    Describe<FlangerModule>(),
    Describe<DubDelayModule>(),
    Describe<ModularChorus>(),
    Describe<PlateReverb>(),
    Describe<StereoDelay>(),
    Describe<AnalogDualPhaser>(),
    Describe<Distortion>(),
    Describe<Compressor>(),
    Describe<BitCrusher>(),
    Describe<ParamEq10Module>(),
    Describe<ParamEq13Module>(),
    Describe<VocalFilterModule>(),
    Describe<PeakLimiterModule>(),
    Describe<Limiter>(),
    Describe<RoundPannerModule>(),
    Describe<DegradeModule>(),
    Describe<RotarySpeakerModule>(),
    Describe<SubBassModule>(),
    Describe<DetuneModule>(),
    Describe<ConvoReverbModule>("ConvoReverbModule", ConvoReverbModule::kParameterNames,
                                ConvoReverbModule::kNumParameters),
    Describe<Lfo>(),
    Describe<FlangerStereo>(),
    Describe<TS808>(),
    Describe<SynthOutputModule>(),
};

} // namespace

const ModuleDescriptor* ModuleRegistry::Entries()
{
    return kEntries;
}

const ModuleDescriptor* ModuleRegistry::Entry(int index)
{
    if (index < 0 || index >= kCount)
        return nullptr;
    return &kEntries[index];
}

} // namespace Vantrel::dsp
