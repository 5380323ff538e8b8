/*
 * Builds a constant table that lets a host create, set up and destroy effect modules by index
 * without knowing their C++ types. Describe turns each module class into a ModuleDescriptor
 * holding its name, parameter names, channel counts and function pointers. The pointers come from
 * RegistryOperations, which inherits the general operations and supplies its own Destroy. Entries
 * exposes the whole table, Entry one checked slot.
 */
#include "AudioFramework/dsp/ModuleRegistry.h"

#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/BitCrusher.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/ConvoReverbModule.h"
#include "AudioFramework/dsp/DegradeModule.h"
#include "AudioFramework/dsp/DetuneModule.h"
#include "AudioFramework/dsp/Distortion.h"
#include "AudioFramework/dsp/DubDelayModule.h"
#include "AudioFramework/dsp/FlangerModule.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/Lfo.h"
#include "AudioFramework/dsp/Limiter.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/ParamEqModule.h"
#include "AudioFramework/dsp/PeakLimiterModule.h"
#include "AudioFramework/dsp/PlateReverb.h"
#include "AudioFramework/dsp/RotarySpeakerModule.h"
#include "AudioFramework/dsp/RoundPannerModule.h"
#include "AudioFramework/dsp/SineOscillator.h"
#include "AudioFramework/dsp/StereoDelay.h"
#include "AudioFramework/dsp/SubBassModule.h"
#include "AudioFramework/dsp/SynthOutputModule.h"
#include "AudioFramework/dsp/TS808.h"
#include "AudioFramework/dsp/VocalFilterModule.h"

namespace Vantrel::dsp
{

namespace
{

template <class T> struct RegistryOperations : ModuleOperations<T>
{
    // Counterpart of Create as seen through the descriptor: the block must hold a live T at its
    // start, and null is ignored.
    static void Destroy(void* block) noexcept
    {
        if (block == nullptr)
            return;
        // ModuleDestroy only releases raw memory, so the destructor has to run first. Without it,
        // memory a module owns, such as PlateReverb's delay buffers, would leak.
        static_cast<T*>(block)->~T();
        ModuleDestroy(block);
    }
};

template <class T>
constexpr ModuleDescriptor Describe(const char* name, const char* const* names, int32_t count)
{
    using Ops = RegistryOperations<T>;
    // The initialisers are positional and must follow the field order of ModuleDescriptor.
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

// Shorthand for classes that expose kName, kParamNames and kParamCount. ConvoReverbModule names
// these constants differently and so uses the three-argument form in the table.
template <class T> constexpr ModuleDescriptor Describe()
{
    return Describe<T>(T::kName, T::kParamNames, T::kParamCount);
}

// Position in this array is the index that Entry takes, so inserting or reordering rows changes
// what existing indices refer to.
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
    // Valid indices run from 0 to kCount - 1; others give null.
    if (index < 0 || index >= kCount)
        return nullptr;
    return &kEntries[index];
}

} // namespace Vantrel::dsp
