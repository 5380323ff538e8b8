#pragma once

#include "instrument/StaticLib/BaseProduct2LibAParamMapper.h"

namespace Vantrel::Processor
{

namespace DiscreteParamValues_Merrowin
{
constexpr int32_t kPolyphonyLimit_valuenb = 12;
constexpr float kPolyphonyVoices[kPolyphonyLimit_valuenb] = {1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128, 256};
} // namespace DiscreteParamValues_Merrowin

// Which kernel channels or module parameters each of the instrument's
// parameters reaches.
class Merrowin2LibAParamMapper : public BaseProduct2LibAParamMapper
{
public:
    using BaseProduct2LibAParamMapper::BaseProduct2LibAParamMapper;

    // Module address of the ten-band equaliser of the engine's program.
    static constexpr uint32_t kEqualiserUid = 0x0101005Fu;

protected:
    int32_t SetVstParamSpecialized(bool fromState, uint32_t id, uint64_t mapped) override;
    int32_t SetInternalParamSpecialized(bool fromState, uint32_t id, uint32_t size,
                                        const void* data) override;

private:
    int32_t SendChannel(bool fromState, uint32_t channel, uint32_t bits);
    int32_t SendChannelFloat(bool fromState, uint32_t channel, float value);
    uint32_t Mapped(uint32_t hostId) const { return static_cast<uint32_t>(mVstMappedValues[hostId]); }
    int32_t PedalSlot() const;
    int32_t SendPedalSlot(bool fromState, int32_t step);
};

} // namespace Vantrel::Processor
