/*
 * Gives each audio module its own fixed-size block of raw parameter bytes, with accessors that
 * address it by word index. The structs below add no members to the shared template; they fix a
 * word count and make areas of equal size distinct types.
 */
#pragma once

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

#include <cstdint>

namespace Vantrel
{

// A module's parameter area as 32-bit words; words 0-3 are its header.
// Words are read and written through memcpy, never type-punned.
template <uint32_t kWordCount> struct ParameterArea
{
    static constexpr uint32_t kWords = kWordCount;
    // For example, 18 words take 72 bytes, with byte offsets 0 to 71.
    static constexpr uint32_t kBytes = kWordCount * 4;

    // The index must be below kWords: word 5 starts at byte 20.
    float GetFloat(uint32_t word) const { return LoadAt<float>(mBytes, 4 * word); }
    uint32_t GetBits(uint32_t word) const { return LoadAt<uint32_t>(mBytes, 4 * word); }
    int32_t GetInt(uint32_t word) const { return LoadAt<int32_t>(mBytes, 4 * word); }
    void SetFloat(uint32_t word, float value) { StoreAt<float>(mBytes, 4 * word, value); }
    // Stores the pattern unconverted, so 0x3F800000 reads back as 1.0f through GetFloat.
    void SetBits(uint32_t word, uint32_t value) { StoreAt<uint32_t>(mBytes, 4 * word, value); }
    void SetInt(uint32_t word, int32_t value) { StoreAt<int32_t>(mBytes, 4 * word, value); }

    // Has no initialiser, so a plain local area starts with indeterminate bytes.
    uint8_t mBytes[kBytes];
};

struct AnalogDualPhaserParameters : ParameterArea<18>
{
};
struct CompressorParameters : ParameterArea<10>
{
};
struct DistortionParameters : ParameterArea<10>
{
};
struct GlobalKernelSettingsParameters : ParameterArea<12>
{
};
struct MDADetuneParameters : ParameterArea<8>
{
};
struct MDADubDelayParameters : ParameterArea<14>
{
};
struct MDAFlangerParameters : ParameterArea<8>
{
};
struct MDALeslieParameters : ParameterArea<20>
{
};
struct BrelligModularChorusParameters : ParameterArea<12>
{
};
struct MultiParameters : ParameterArea<12>
{
};
struct ParamEq10Parameters : ParameterArea<16>
{
};
struct ProgInputsParameters : ParameterArea<10>
{
};
struct ProgramHeaderParameters : ParameterArea<10>
{
};
struct Reverb2Parameters : ParameterArea<12>
{
};
// The largest area here: 112 bytes, last word index 27.
struct VocalFilterParameters : ParameterArea<28>
{
};

} // namespace Vantrel
