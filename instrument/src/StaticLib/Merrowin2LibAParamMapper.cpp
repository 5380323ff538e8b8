/*
 * Turns parameter values into kernel messages for one instrument. Host values arrive in
 * SetVstParamSpecialized and internal ones in SetInternalParamSpecialized; both end in
 * SendChannel, except the equaliser bands, which address a module directly. The two paths share
 * internal parameter 92, the pedal slot: it decides which of the competing pedal and auto-wah
 * values may reach channels 20, 21, 24 and 64. Changing the slot sends the stored values again, so
 * a value held back earlier takes effect then.
 */
#include "instrument/StaticLib/Merrowin2LibAParamMapper.h"

#include "AudioFramework/Software/LibAParamMappers/LibAParamMappersMgr.h"

#include <cmath>
#include <cstring>

namespace Vantrel::Processor
{

namespace
{
float AsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint32_t IntBits(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// The two shelves at the ends of the band list take module ids 5 and 6, and the peaks between them
// follow from 7: host id 51 gives 7 and 58 gives 14.
int32_t EqualiserParamId(uint32_t hostId)
{
    if (hostId == 50)
        return 5;
    if (hostId == 59)
        return 6;
    return static_cast<int32_t>(hostId) - 51 + 7;
}
} // namespace

// The value travels as raw bits, so the caller must pass the representation the channel expects,
// float or integer. The result counts the message sent.
int32_t Merrowin2LibAParamMapper::SendChannel(bool fromState, uint32_t channel, uint32_t bits)
{
    LibANormParam message;
    message.mKind = LibANormParam::kKernelChannel;
    message.mUid = channel;
    message.mModuleParamId = -1;
    message.mValue.ui32 = bits;
    mMappersMgr->SendParam(fromState ? 1 : 0, message);
    return 1;
}

int32_t Merrowin2LibAParamMapper::SendChannelFloat(bool fromState, uint32_t channel, float value)
{
    return SendChannel(fromState, channel, FloatBits(value));
}

int32_t Merrowin2LibAParamMapper::PedalSlot() const
{
    // The stored value can be a float or a data block, depending on how it was last set. Data
    // shorter than four bytes gives step 0.
    const ParamValue& value = GetInternalMappedValue(92);
    if (value.GetType() == ParamInfo::kType_Float)
        return static_cast<int32_t>(value.GetFloat());
    // A data send: its first word is the step that went to the kernel.
    int32_t step = 0;
    if (value.GetDataSize() >= 4)
        std::memcpy(&step, value.GetDataPtr(), 4);
    return step;
}

// Contiguous id ranges are shifted by a fixed amount, and the rest go through the switch. A result
// of 0 means that nothing was sent, which is no error.
int32_t Merrowin2LibAParamMapper::SetVstParamSpecialized(bool fromState, uint32_t id, uint64_t mapped)
{
    const uint32_t bits = static_cast<uint32_t>(mapped);
    if (id >= 9 && id <= 20)
        return SendChannel(fromState, id + 16, bits);
    if (id >= 22 && id <= 25)
        return SendChannel(fromState, id + 17, bits);
    if (id >= 27 && id <= 44)
        return SendChannel(fromState, id + 18, bits);
    if (id >= 50 && id <= 59)
    {
        LibANormParam message;
        message.mKind = LibANormParam::kModuleParam;
        message.mUid = kEqualiserUid;
        message.mModuleParamId = EqualiserParamId(id);
        // Half the decibel value is turned into a linear factor, 10^(dB/40): 0 dB gives 1, 20 dB
        // about 3.162 and -20 dB about 0.316. The neutral 1 equals what the preset generator
        // writes into the equaliser area.
        message.mValue.f = std::pow(10.0f, AsFloat(bits) * 0.5f * 0.05f);
        mMappersMgr->SendParam(fromState ? 1 : 0, message);
        return 1;
    }
    if (id >= 60 && id <= 81)
        return SendChannel(fromState, id + 6, bits);

    const int32_t pedal = PedalSlot();
    switch (id)
    {
    case 0:
        return SendChannel(fromState, 16, bits);
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return SendChannel(fromState, id + 2, bits);
    case 7:
    {
        // One control drives three channels in fixed proportion. A value of 0.61 gives h = 1.22,
        // so channels 10, 11 and 12 receive 0.13, 0.59 and 1.22.
        const double h = 2.0 * static_cast<double>(AsFloat(bits));
        SendChannelFloat(fromState, 10, static_cast<float>(h * 0.13 / 1.22));
        SendChannelFloat(fromState, 11, static_cast<float>(h * 0.59 / 1.22));
        SendChannelFloat(fromState, 12, static_cast<float>(h));
        return 3;
    }
    case 8:
        return SendChannel(fromState, 13, bits);
    case 21:
        return SendChannel(fromState, 38, bits);
    case 26:
        return SendChannel(fromState, 44, bits);
    case 45:
        // Channel 21 is shared with parameter 82. Sending while another step is active would
        // overwrite the value that step put there.
        return pedal == 2 ? SendChannel(fromState, 21, bits) : 0;
    case 46:
        return SendChannel(fromState, 22, bits);
    case 47:
        return pedal == 2 ? SendChannel(fromState, 24, bits) : 0;
    case 48:
        return SendChannel(fromState, 23, bits);
    case 49:
    {
        // Step 1 forces the effect on whatever the switch says; step 2 obeys the switch; other
        // steps keep it off.
        const bool on = pedal == 1 || (pedal == 2 && bits != 0);
        return SendChannel(fromState, 20, IntBits(on ? 1 : 0));
    }
    case 82:
        return pedal == 1 ? SendChannel(fromState, 21, bits) : 0;
    case 83:
        return pedal == 0 ? SendChannel(fromState, 64, bits) : 0;
    case 84:
        return SendChannel(fromState, 17, bits);
    case 85:
    case 86:
        // A point of the control is the event, whatever its value (hosts
        // send 0 for the controller's value 0); a restored value is none.
        if (!fromState)
            return SendChannel(fromState, 18, bits);
        return 0;
    default:
        return 0; // 87 "Bypass"
    }
}

int32_t Merrowin2LibAParamMapper::SendPedalSlot(bool fromState, int32_t step)
{
    switch (step)
    {
    case 0:
        SendChannel(fromState, 20, IntBits(0));
        SendChannel(fromState, 64, Mapped(83));
        return 2;
    case 1:
        // Step 1 switches the effect on, takes its position from parameter 82 and clears channel
        // 24, which step 2 would have filled from 47. Channel 64 goes to 1.0 because parameter 83
        // no longer controls it.
        SendChannel(fromState, 20, IntBits(1));
        SendChannel(fromState, 21, Mapped(82));
        SendChannelFloat(fromState, 24, 0.0f);
        SendChannelFloat(fromState, 64, 1.0f);
        return 4;
    case 2:
        SendChannel(fromState, 20, IntBits(Mapped(49) != 0 ? 1 : 0));
        SendChannel(fromState, 21, Mapped(45));
        SendChannel(fromState, 24, Mapped(47));
        SendChannelFloat(fromState, 64, 1.0f);
        return 4;
    default:
        return 1;
    }
}

int32_t Merrowin2LibAParamMapper::SetInternalParamSpecialized(bool fromState, uint32_t id, uint32_t size,
                                                              const void* data)
{
    if (id >= 106)
        return 1;
    if (size < 4 || data == nullptr)
        return 1;
    uint32_t bits;
    std::memcpy(&bits, data, 4);
    const int32_t step = static_cast<int32_t>(bits);
    switch (id)
    {
    case 88:
        // The step indexes a table, so it is checked first; a step outside it sends nothing and
        // still returns 1.
        if (step >= 0 && step < DiscreteParamValues_Merrowin::kPolyphonyLimit_valuenb)
            SendChannelFloat(fromState, 19, DiscreteParamValues_Merrowin::kPolyphonyVoices[step]);
        return 1;
    case 89:
        return SendChannel(fromState, 93, bits);
    case 90:
        return SendChannel(fromState, 65, bits);
    case 91:
        return SendChannel(fromState, 92, bits);
    case 92:
        return SendPedalSlot(fromState, step);
    case 93:
    case 94:
    case 95:
    case 96:
        return SendChannel(fromState, id - 5, bits);
    case 97:
        return SendChannel(fromState, 96, bits);
    default:
        return SendChannel(fromState, id - 1, bits); // 98-105
    }
}

} // namespace Vantrel::Processor
