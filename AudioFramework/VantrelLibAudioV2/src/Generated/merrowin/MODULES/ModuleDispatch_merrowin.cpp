/*
 * Routes generic module calls to the code of each module kind through switches on the kind number.
 * A module is set up by InitModuleByKind, stepped by ProcessModule or ControlStepModule, and ended
 * by CleanUpModule, which returns its output buffers. Null modules are ignored throughout, and
 * kinds without a case fall through to a default that does no work of its own.
 */
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"

#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/SynthModules/AnalogDualPhaser.h"
#include "AudioFramework/Common/SynthModules/BrelligModularChorus.h"
#include "AudioFramework/Common/SynthModules/Compressor.h"
#include "AudioFramework/Common/SynthModules/Distortion.h"
#include "AudioFramework/Common/SynthModules/FrequencyShifter.h"
#include "AudioFramework/Common/SynthModules/MDAModules.h"
#include "AudioFramework/Common/SynthModules/ParamEq10.h"
#include "Common/SynthModules/ProgInputs.h"
#include "AudioFramework/Common/SynthModules/Reverb2.h"
#include "AudioFramework/Common/SynthModules/StereoDelay.h"
#include "AudioFramework/Common/SynthModules/SynthOutput.h"
#include "AudioFramework/Common/SynthModules/VocalFilter.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

namespace
{
// The cast is unchecked: the caller must already have matched the kind, or the fields would be
// read with the wrong layout.
template <typename T> T* As(SSynthModule* module)
{
    return static_cast<T*>(module);
}
} // namespace

AnalogBuffer** GetModuleOutputs(SSynthModule* module)
{
    if (module == nullptr)
        return nullptr;
    switch (module->GetKind())
    {
    case 15:
    case 29:
    case 33:
    case 37:
    case 40:
    case 47:
    case 64:
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 100:
        // These kinds keep their output array at one common offset, so no cast to the record type
        // is needed. Kind 28 is the exception and is reached through its own record.
        return reinterpret_cast<AnalogBuffer**>(reinterpret_cast<uint8_t*>(module) + kModuleOutputsOffset);
    case 28:
        return As<SReverb2Module>(module)->mOutputs;
    default:
        return nullptr;
    }
}

AnalogBuffer* GetModuleOutput(SSynthModule* module, int output)
{
    AnalogBuffer** outputs = GetModuleOutputs(module);
    // A non-null array proves the module is non-null, so GetKind may be called in the last test.
    // The order of the conditions matters for that reason.
    if (outputs == nullptr || output < 0 ||
        output >= GetModuleOutputCount(static_cast<int>(module->GetKind())))
        return nullptr;
    return outputs[output];
}

// The kind comes in as an argument because the header of a new module is not filled yet; the
// Create functions and InitModuleHeader receive it to do that.
void InitModuleByKind(SSynthModule* m, uint32_t kind, uint8_t* parameters, uint32_t voice,
                      KernelGlobals* globals)
{
    if (m == nullptr)
        return;
    switch (kind)
    {
    case 15:
        FrequencyShifter::Create(As<SFrequencyShifterModule>(m), parameters, voice, kind, globals);
        break;
    case 28:
        Reverb2::Create(As<SReverb2Module>(m), parameters, voice, kind, globals);
        break;
    case 29:
        StereoDelay::Create(As<SDelayModule>(m), parameters, voice, kind, globals);
        break;
    case 33:
        Distortion::Create(As<SDistortionModule>(m), parameters, voice, kind, globals);
        break;
    case 37:
        SynthOutput::Create(As<SSynthOutputModule>(m), parameters, voice, kind, globals);
        break;
    case 40:
        AnalogDualPhaser::Create(As<SAnalogDualPhaserModule>(m), parameters, voice, kind, globals);
        break;
    case 47:
        ProgInputs::Create(As<SProgInputsModule>(m), parameters, voice, kind, globals);
        break;
    // Kind 63 has no Create function here; the common header is all it gets.
    case 63:
        InitModuleHeader(m, parameters, voice, kind, globals);
        break;
    case 64:
        Compressor::Create(As<SCompressorModule>(m), parameters, voice, kind, globals);
        break;
    case 90:
        BrelligModularChorus::Create(As<SBrelligModularChorusModule>(m), parameters, voice, kind, globals);
        break;
    case 91:
        MDAFlanger::Create(As<SMDAFlangerModule>(m), parameters, voice, kind, globals);
        break;
    case 92:
        MDADubDelay::Create(As<SMDADubDelayModule>(m), parameters, voice, kind, globals);
        break;
    case 93:
        MDADetune::Create(As<SMDADetuneModule>(m), parameters, voice, kind, globals);
        break;
    case 94:
        MDALeslie::Create(As<SMDALeslieModule>(m), parameters, voice, kind, globals);
        break;
    case 95:
        ParamEq10::Create(As<SParamEq10Module>(m), parameters, voice, kind, globals);
        break;
    case 100:
        VocalFilter::Create(As<SVocalFilterModule>(m), parameters, voice, kind, globals);
        break;
    default:
        break;
    }
}

// Only these three kinds recompute something from the sample rate here; for kind 100 that is the
// rotation step and the weight smoothing.
void SetModuleSampleRate(SSynthModule* m)
{
    if (m == nullptr)
        return;
    switch (m->GetKind())
    {
    case 94:
        MDALeslie::RateUpdate(As<SMDALeslieModule>(m));
        break;
    case 95:
        ParamEq10::RateUpdate(As<SParamEq10Module>(m));
        break;
    case 100:
        VocalFilter::RateUpdate(As<SVocalFilterModule>(m));
        break;
    default:
        // Kinds 29, 33, 40 and 63 have a rate update with nothing to do.
        break;
    }
}

void CleanUpModule(SSynthModule* module)
{
    if (module == nullptr)
        return;
    const uint32_t kind = module->GetKind();
    // Kinds that hold resources of their own release them first, while the header and outputs are
    // still intact.
    switch (kind)
    {
    case 28:
        Reverb2::Release(As<SReverb2Module>(module));
        break;
    case 29:
        StereoDelay::Release(As<SDelayModule>(module));
        break;
    case 90:
        BrelligModularChorus::Release(As<SBrelligModularChorusModule>(module));
        break;
    case 92:
        MDADubDelay::Release(As<SMDADubDelayModule>(module));
        break;
    default:
        break;
    }
    KernelGlobals* globals = module->mGlobals;
    // With the abort flag set, the header and outputs stay as they are and no buffer goes back.
    if (globals != nullptr && globals->mAbortFlag != 0)
        return;
    AnalogBuffer** outputs = GetModuleOutputs(module);
    // The kind survives the reset in bits 16 and up, so kind 29 leaves 0x001D0000 and the module
    // can still be identified.
    module->mHeader = kind << 16;
    module->mFlags = 0;
    if (kind == 7 || outputs == nullptr)
        return;
    const int count = GetModuleOutputCount(static_cast<int>(kind));
    for (int o = 0; o < count; ++o)
    {
        // Without globals there is nowhere to return the buffers, but the pointers are still reset
        // below.
        if (globals != nullptr)
            globals->ReleaseBuffer(outputs[o]);
        // Type 1 outputs become null; others point at the shared silent buffer, so a reader still
        // finds valid samples. Kind 29 has two type 1 outputs, while the five outputs of kind 47
        // are type 3 and turn silent.
        outputs[o] = GetModuleOutputType(static_cast<int>(kind), o) == 1
                         ? nullptr
                         : KernelGlobals::GetSilentMediumBuffer();
    }
}

void ProcessModule(SSynthModule* module, const SConnectionRecord* connections, AnalogBuffer* const* sources,
                   const int32_t* countsPerInput)
{
    if (module == nullptr)
        return;
    switch (module->GetKind())
    {
    case 15:
        FrequencyShifter::Step(As<SFrequencyShifterModule>(module), connections, sources, countsPerInput);
        break;
    case 29:
        StereoDelay::Step(As<SDelayModule>(module), countsPerInput);
        break;
    case 47:
        ProgInputs::Update(As<SProgInputsModule>(module));
        break;
    default:
        // The steps of 33, 37, 40, 63, 64, 90, 95 and 100 are empty.
        break;
    }
    // Bits 3 and 4 are cleared after the step, so the step itself still sees them and the next one
    // does not. This also happens for kinds whose step is empty.
    module->mFlags &= static_cast<uint8_t>(~0x18u);
}

void ControlStepModule(SSynthModule* module)
{
    if (module == nullptr)
        return;
    // Kind 47 is the only one with work in the control step; the others just have their flags
    // cleared.
    if (module->GetKind() == 47)
        ProgInputs::ControlStep(As<SProgInputsModule>(module));
    // Header bits 27 and 28 keep what initialisation and the pool set.
    module->mFlags &= static_cast<uint8_t>(~0x18u);
}

} // namespace Vantrel
