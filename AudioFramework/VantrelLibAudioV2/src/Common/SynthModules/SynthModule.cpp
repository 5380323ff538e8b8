/*
 * Shared services for all synth modules: they fill the packed header, attach output buffers, mix
 * modulation sources and detect gate changes. The header is the common state: InitModuleHeader and
 * SetModuleKind write the kind that the output helpers look up, and GateTransition keeps its
 * memory in two header bits that InitModuleHeader leaves alone.
 */
#include "AudioFramework/Common/SynthModules/SynthModule.h"

#include <cmath>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

uint32_t InitModuleHeader(SSynthModule* module, uint8_t* parameters, uint32_t voice, uint32_t kind,
                          KernelGlobals* globals)
{
    module->mGlobals = globals;
    module->mParameters = parameters;
    // Bits 0-9, 24-26 and 28-31 survive. Voice goes into bits 10-15 and kind into bits 16-22, so
    // voice 3 adds 0xC00 and kind 47 adds 0x2F0000; larger values are cut to 6 and 7 bits.
    uint32_t h = module->mHeader & (0x3FFu | (7u << 24) | 0xF0000000u);
    h |= (voice & 0x3Fu) << 10;
    h |= (kind & 0x7Fu) << 16;
    h |= (1u << 23) | (1u << 27);
    module->mHeader = h;
    return h;
}

void SetModuleKind(SSynthModule* module, uint32_t kind)
{
    module->mHeader = (module->mHeader & ~(0x7Fu << 16)) | ((kind & 0x7Fu) << 16) | kModuleHeaderPooled;
    // Kind 7 gets its header changed but its output pointers are not reset.
    if (kind == 7)
        return;
    AnalogBuffer** outputs = GetModuleOutputs(module);
    if (outputs == nullptr)
        return;
    const int count = GetModuleOutputCount(static_cast<int>(kind));
    // Outputs of type 1 start as null; the others point at the silent buffer, so a reader finds
    // valid samples before a real buffer is attached.
    for (int o = 0; o < count; ++o)
        outputs[o] = GetModuleOutputType(static_cast<int>(kind), o) == 1
                         ? nullptr
                         : KernelGlobals::GetSilentMediumBuffer();
}

int SetModuleOutput(SSynthModule* module, int index, AnalogBuffer* buffer)
{
    AnalogBuffer** outputs = GetModuleOutputs(module);
    // The range depends on the kind in the header, so the kind has to be set first. A bad index is
    // ignored, and the result is 0 either way.
    if (outputs != nullptr && index >= 0 && index < GetModuleOutputCount(static_cast<int>(module->GetKind())))
        outputs[index] = buffer;
    return 0;
}

int SumModulationInputs(SSynthModule* module, const SConnectionRecord* connections,
                        AnalogBuffer* const* sources, const int32_t* countsPerInput, int inputCount,
                        float (*sums)[4], bool controlOnly, float d0, float e0)
{
    // Cleared before the early return, so the caller gets zero sums even when there are no counts.
    for (int j = 0; j < inputCount; ++j)
        for (int q = 0; q < 4; ++q)
            sums[j][q] = 0.0f;
    if (countsPerInput == nullptr)
        return 0;

    const uint32_t levelWord = module->mParameters != nullptr ? LoadAt<uint32_t>(module->mParameters, 12) : 0;
    KernelGlobals* globals = module->mGlobals;
    float d = d0;
    float e = e0;
    int visited = 0;
    int c = 0;
    for (int j = 0; j < inputCount; ++j)
    {
        // connections and sources are flat lists ordered by input, so c runs on across inputs and
        // must advance for skipped entries too; the loop header does that on continue.
        for (int k = 0; k < countsPerInput[j]; ++k, ++c)
        {
            ++visited;
            const SConnectionRecord& r = connections[c];
            const AnalogBuffer* src = sources[c];
            if (src == nullptr)
                continue;
            const uint32_t code = src->GetSizeCode();
            float h[4];
            if (code == AnalogBuffer::kSizeCodeMedium)
            {
                for (int q = 0; q < 4; ++q)
                    h[q] = src->Samples()[q];
            }
            else
            {
                // Still counted in visited, but it adds nothing and leaves d and e unchanged.
                if (controlOnly)
                    continue;
                // A one-value buffer has no 32 samples to average.
                const float v =
                    code == AnalogBuffer::kSizeCodeLarge ? src->AverageLargeToValue() : src->Samples()[0];
                for (float& x : h)
                    x = v;
            }
            // The mode sets the mapping d + e * h. With mOffset 0.5 and a sample of 0.25, mode 0
            // gives 0.75, mode 1 gives 0.25 and mode 2 gives the inverted 0.25. Any other mode
            // reuses d and e from the last connection that set them, or the caller's d0 and e0.
            switch (r.GetMode())
            {
            case 0:
                d = src->mOffset;
                e = 1.0f;
                break;
            case 1:
                d = 0.0f;
                e = 1.0f;
                break;
            case 2:
                d = 1.0f - src->mOffset;
                e = -1.0f;
                break;
            default:
                break;
            }
            if (r.GetSourceModule() == kModuleIdProgInputs)
            {
                const uint32_t output = r.GetSourceOutput();
                // Channel pressure can be replaced for each voice, but not when bits 8-15 of the
                // level word are set.
                if (output == 1 && ((levelWord >> 8) & 0xFFu) == 0 && globals != nullptr)
                {
                    const uint32_t voice = module->GetVoice();
                    const float pressure = (globals->mPerVoicePressure != nullptr && voice < kMaxVoices)
                                               ? globals->mPerVoicePressure[voice]
                                               : -0.5f;
                    float value = h[0];
                    bool replace = false;
                    // -0.5 means the voice has no pressure of its own, so the channel value stays
                    // unless the chunk's flag forces it to rest.
                    if (pressure != -0.5f)
                    {
                        value = pressure;
                        replace = true;
                    }
                    else
                    {
                        const int slot = static_cast<int>((levelWord >> 24) & 0xFFu) - 1;
                        const uint8_t* chunk = globals->mProgramDataBanks != nullptr && slot == 0
                                                   ? globals->mProgramDataBanks->GetProgramChunk(0)
                                                   : nullptr;
                        if (chunk != nullptr && (chunk[kPressureFlagByteOffset] & 0x08u) != 0)
                        {
                            value = -0.5f;
                            replace = true;
                        }
                    }
                    if (replace)
                        for (float& x : h)
                            x = value;
                }
                else if (output == 4 && h[0] == -2.0f)
                {
                    // ProgInputs::Update writes -2 when the ribbon is inactive; adding it would
                    // shift the sum by a false value.
                    continue;
                }
            }
            const float amount = static_cast<float>(r.GetAmountValue()) * kAmountScale;
            for (int q = 0; q < 4; ++q)
                sums[j][q] += amount * (d + e * h[q]);
        }
    }
    return visited;
}

int GateTransition(SSynthModule* module, AnalogBuffer* const* sources, int count)
{
    bool any = false;
    bool all = count > 0;
    for (int i = 0; i < count; ++i)
    {
        // Returns before the header is written, so the remembered gate state is unchanged after an
        // error.
        if (sources[i] == nullptr)
            return module->mGlobals != nullptr ? module->mGlobals->ReportError(22, 14) : -1;
        const bool on = sources[i]->Samples()[0] > 0.0f;
        any = any || on;
        all = all && on;
    }
    const bool wasAny = (module->mHeader >> 24) & 1u;
    const bool wasAll = (module->mHeader >> 25) & 1u;
    // Returns 1 when the first gate opens or the last one joins, and 2 when one leaves a full set
    // or the last closes. With two gates going on, on, off, off in turn, the results are 1, 1, 2,
    // 2. With count 0 both flags are false, so gates that were open report 2.
    int result = 0;
    if ((any && !wasAny) || (all && !wasAll))
        result = 1;
    else if ((!all && wasAll) || (!any && wasAny))
        result = 2;
    module->mHeader = (module->mHeader & ~(3u << 24)) | (any ? 1u << 24 : 0u) | (all ? 1u << 25 : 0u);
    return result;
}

float OutputPeak(SSynthModule* module, int index)
{
    AnalogBuffer* b = GetModuleOutput(module, index);
    if (b == nullptr)
        return 0.0f;
    // Buffers that are not large are read as four samples, so reading a full block would run past
    // them.
    const int n = b->GetSizeCode() == AnalogBuffer::kSizeCodeLarge ? AnalogBuffer::kBlockSize : 4;
    float peak = 0.0f;
    // fmax returns the other operand when one is NaN, so a NaN sample does not replace the peak.
    for (int i = 0; i < n; ++i)
        peak = std::fmax(peak, std::fabs(b->Samples()[i]));
    return peak;
}

} // namespace Vantrel
