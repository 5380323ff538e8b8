#include "VST3/PresetManager.h"

#include "Params/IParametersModifier.h"
#include "Preset/PresetUtils.h"
#include "VantrelProcessor/ThisInstrument.h"

#include "basictools/logger/CLog.h"

#include <cstring>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::PresetData;

PresetParamWrapper::PresetParamWrapper(JuceVantrelLib::IPresetManager* manager,
                                       IParametersModifier& parameters)
    : IPresetParamWrapper(manager), mParameters(parameters)
{
}

bool PresetParamWrapper::Selected(uint64_t flags) const
{
    const uint64_t mask = mSelection & kSelectionMask;
    return (flags & mask) == mask;
}

void PresetParamWrapper::ApplyPresetToSlot(const PresetData& preset, uint32_t processorSlot)
{
    CLog* log = CLog::GetInstance();
    InstrumentParamDescProxy& proxy = mParameters.GetInstrumentParamDescProxy();
    if (processorSlot != 0 && !proxy.HasInstrumentForSlot(processorSlot))
    {
        return;
    }
    const InstrumentParamDesc& instrument = proxy.GetInstrumentParamDesc(processorSlot);
    for (const auto& [name, value] : preset.mParamValues)
    {
        uint32_t id = 0;
        if (!proxy.FindParamIdByName(processorSlot, name, id))
        {
            log->Log("preset", 2, "This preset [", preset.mId.ToString(), "] has the parameter ", name,
                     " which does not exist anymore.");
            continue;
        }
        const SParamDescriptor& descriptor = proxy.GetDescriptor(id);
        if (!Selected(descriptor.mFlags))
        {
            continue;
        }
        if ((id & kInternalParamBit) == 0)
        {
            mParameters.SetVstValue(id, 4, value);
        }
        else if (descriptor.mData.GetDataSize() == 4)
        {
            mParameters.SetInternalValue(id, 4, &value, 4);
        }
        else
        {
            log->Log("preset", 3, "Unexpected data size for parameter ", name);
        }
    }
    for (const auto& [name, text] : preset.mStringParams)
    {
        uint32_t id = 0;
        if (!proxy.FindParamIdByName(processorSlot, name, id))
        {
            log->Log("preset", 2, "This preset [", preset.mId.ToString(), "] has the parameter ", name,
                     " which does not exist anymore.");
            continue;
        }
        const SParamDescriptor& descriptor = proxy.GetDescriptor(id);
        if (!Selected(descriptor.mFlags) || (id & kInternalParamBit) == 0)
        {
            continue;
        }
        if (text.size() > descriptor.mData.GetDataSize())
        {
            log->Log("preset", 3, "Data size too big for parameter ", name);
            continue;
        }
        mParameters.SetInternalValue(id, static_cast<uint32_t>(text.size()), text.data(), 4);
    }
    (void)instrument;
}

void PresetParamWrapper::ReadSlotIntoPreset(PresetData& preset, uint32_t processorSlot)
{
    InstrumentParamDescProxy& proxy = mParameters.GetInstrumentParamDescProxy();
    if (processorSlot != 0 && !proxy.HasInstrumentForSlot(processorSlot))
    {
        return;
    }
    const InstrumentParamDesc& instrument = proxy.GetInstrumentParamDesc(processorSlot);
    for (uint32_t local = 0; local < instrument.GetNbVstDescriptors(); ++local)
    {
        const SParamDescriptor& descriptor = instrument.GetDescriptor(local);
        uint32_t id = 0;
        if (descriptor.mName.empty() || !Selected(descriptor.mFlags) ||
            !proxy.EncodeParamId(processorSlot, local, true, id))
        {
            continue;
        }
        preset.mParamValues[descriptor.mName] = mParameters.GetVstValue(id);
    }
    for (uint32_t local = 0; local < instrument.GetNbInternalDescriptors(); ++local)
    {
        const SParamDescriptor& descriptor = instrument.GetDescriptor(local | kInternalParamBit);
        uint32_t id = 0;
        if (descriptor.mName.empty() || !Selected(descriptor.mFlags) ||
            !proxy.EncodeParamId(processorSlot, local, false, id))
        {
            continue;
        }
        uint32_t size = 0;
        const void* data = nullptr;
        mParameters.GetInternalValue(id, size, data);
        if (data == nullptr)
        {
            continue;
        }
        if (descriptor.mData.GetType() == Processor::ParamInfo::kType_Float && size == 4)
        {
            float value = 0.0f;
            std::memcpy(&value, data, 4);
            preset.mParamValues[descriptor.mName] = value;
        }
        else
        {
            preset.mStringParams[descriptor.mName] = std::string(static_cast<const char*>(data), size);
        }
    }
}

std::string PresetParamWrapper::GetSlotName(uint32_t processorSlot)
{
    const int32_t instrument =
        mParameters.GetInstrumentParamDescProxy().GetInstrumentIndexForSlot(processorSlot);
    return instrument > 0 ? JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(instrument))
                          : std::string();
}

int32_t PresetParamWrapper::GetSlotPart(uint32_t processorSlot)
{
    return static_cast<int32_t>(processorSlot);
}

std::vector<uint32_t> PresetParamWrapper::GetSlotsToUpdate(int32_t slot)
{
    if (slot >= 0)
    {
        return {static_cast<uint32_t>(slot)};
    }
    std::vector<uint32_t> slots{0};
    for (uint32_t s = 1; s < IParametersModifier::kSlotCount; ++s)
    {
        if (mParameters.GetInstrumentParamDescProxy().HasInstrumentForSlot(s))
        {
            slots.push_back(s);
        }
    }
    return slots;
}

std::string PresetParamWrapper::GetInstrumentVersion(int32_t instrument)
{
    if (instrument == static_cast<int32_t>(GetThisInstrumentId()))
    {
        return "1.2.0.1500";
    }
    return IPresetParamWrapper::GetInstrumentVersion(instrument);
}

PresetManager::PresetManager(IParametersModifier& parameters)
{
    auto wrapper = std::make_unique<PresetParamWrapper>(this, parameters);
    mWrapper = wrapper.get();
    mPresetParamWrapper = std::move(wrapper);
}

std::unique_ptr<PresetManager> PresetManager::Create(IParametersModifier& parameters)
{
    return std::make_unique<PresetManager>(parameters);
}

} // namespace Vantrel::WrapperLib
