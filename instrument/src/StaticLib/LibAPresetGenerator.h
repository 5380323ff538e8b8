#pragma once

#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"

#include <cstdint>

namespace Vantrel
{

class LibAPresetGenerator
{
public:
    virtual ~LibAPresetGenerator() = default;
    virtual bool Generate(const ProgramDataBanks::SBankSlots& bank) = 0;
};

// Writes the instrument's initial program (the module values before any
// parameter arrives) into a bank that is not current.
class MerrowinLibAPresetGenerator : public LibAPresetGenerator
{
public:
    // Byte positions of the module areas.
    static constexpr uint32_t kZonesConfig = 0;
    static constexpr uint32_t kMulti = 32;
    static constexpr uint32_t kGlobalKernelLevels = 80;
    static constexpr uint32_t kGlobalKernelSettings = 128;
    static constexpr uint32_t kReverb2 = 240;
    static constexpr uint32_t kDistortion = 360;
    static constexpr uint32_t kAnalogDualPhaser = 424;
    static constexpr uint32_t kProgramHeader = 496;
    static constexpr uint32_t kProgInputs = 536;
    static constexpr uint32_t kCompressor = 2536;
    static constexpr uint32_t kBrelligModularChorus = 2576;
    static constexpr uint32_t kMDAFlanger = 2624;
    static constexpr uint32_t kMDADubDelay = 2656;
    static constexpr uint32_t kMDADetune = 2712;
    static constexpr uint32_t kMDALeslie = 2744;
    static constexpr uint32_t kParamEq10 = 2824;
    static constexpr uint32_t kVocalFilter = 2888;

    bool Generate(const ProgramDataBanks::SBankSlots& bank) override;
};

} // namespace Vantrel
