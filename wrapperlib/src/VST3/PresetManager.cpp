#include "VST3/PresetManager.h"

#include "Params/IParametersModifier.h"
#include "Preset/PresetUtils.h"
#include "VST3/BaseController.h"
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

void PresetParamWrapper::PrepareForState()
{
    mOrigin = kOriginState;
    SetRequiredFlags(kParamFlagSavedInState);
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
    // The on-screen keys are held keys, not settings: nothing a preset or
    // state holds for them plays a note (no note-off would ever follow), and
    // a key still down when one is applied goes up.
    int32_t firstKey = -1;
    mParameters.GetInternalParamId(IParametersModifier::kKeyboardNote1, firstKey, processorSlot);
    const auto isKey = [firstKey](uint32_t id)
    { return firstKey != -1 && id - static_cast<uint32_t>(firstKey) < 128; };
    const auto keepKeyUp = [&](uint32_t id, const std::string& name, bool down)
    {
        if (down)
        {
            log->Log("preset", 2, "This preset [", preset.mId.ToString(), "] holds the key ", name,
                     " down: ignored, keys are not restored");
        }
        if (mParameters.GetParamValue(id) != 0.0f)
        {
            const float up = 0.0f;
            mParameters.SetInternalValue(id, 4, &up, mOrigin);
        }
    };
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
        if (isKey(id))
        {
            keepKeyUp(id, name, value != 0.0f);
            continue;
        }
        if ((id & kInternalParamBit) == 0)
        {
            mParameters.SetVstValue(id, mOrigin, value);
        }
        else if (descriptor.mData.GetDataSize() == 4)
        {
            mParameters.SetInternalValue(id, 4, &value, mOrigin);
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
        // A key's value as text is the same held key.
        if (isKey(id))
        {
            keepKeyUp(id, name, text.find_first_not_of('\0') != std::string::npos);
            continue;
        }
        if (text.size() > descriptor.mData.GetDataSize())
        {
            log->Log("preset", 3, "Data size too big for parameter ", name);
            continue;
        }
        mParameters.SetInternalValue(id, static_cast<uint32_t>(text.size()), text.data(), mOrigin);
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

namespace
{

CLog& Log()
{
    return *CLog::GetInstance();
}

const char* OneOrZero(bool start)
{
    return start ? "1" : "0";
}

} // namespace

PresetManager::PresetManager(IParametersModifier& parameters, BaseController* controller)
    : mParameters(parameters), mController(controller)
{
    auto wrapper = std::make_unique<PresetParamWrapper>(this, parameters);
    mWrapper = wrapper.get();
    mPresetParamWrapper = std::move(wrapper);
    mMappingSource = std::make_unique<JuceVantrelLib::MappingPresetSource>(*this);
    mPresetState.mPreset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
}

PresetManager::~PresetManager()
{
    mPresetParamWrapper.reset();
    mWrapper = nullptr;
}

std::unique_ptr<PresetManager> PresetManager::Create(IParametersModifier& parameters)
{
    return std::make_unique<PresetManager>(parameters);
}

bool PresetManager::FindParam(uint32_t slot, const std::string& name, uint32_t& id) const
{
    return mParameters.GetInstrumentParamDescProxy().FindParamIdByName(slot, name, id);
}

void PresetManager::WriteParam(uint32_t id, float value)
{
    ParamValue posted;
    posted.SetFloat(value);
    mController->PostParamMessage(1, BaseController::kOriginController, id, posted);
}

void PresetManager::LoadPresetOnEngine(bool start, int32_t slot)
{
    mLoadInProgress = start;
    if (mController == nullptr)
    {
        return;
    }
    const uint32_t s = slot < 0 ? IParametersModifier::kSlotCount : static_cast<uint32_t>(slot);
    if (start && s < IParametersModifier::kSlotCount)
    {
        // Silence first: all sounds off, or all notes off when the first is
        // not declared; never both.
        uint32_t id = 0;
        if (FindParam(s, "VST3_CtrlAllSoundsOff", id))
        {
            Log().Log("audio_engine", 2, "[Controller] set param kVST3_CtrlAllSoundsOff to 1");
            WriteParam(id, 1.0f);
        }
        else if (FindParam(s, "VST3_CtrlAllNotesOff", id))
        {
            Log().Log("audio_engine", 2, "[Controller] set param VST3_CtrlAllNotesOff to 1");
            WriteParam(id, 1.0f);
        }
    }
    const float value = start ? 1.0f : 0.0f;
    int32_t id = -1;
    if (mParameters.GetHelperParamId(IParametersModifier::kVST_PresetLoading, id, 0))
    {
        Log().Log("audio_engine", 2, "[Controller] set param VST_PresetLoading to ", OneOrZero(start));
        WriteParam(static_cast<uint32_t>(id), value);
    }
    if (mParameters.GetInternalParamId(IParametersModifier::kPresetLoading, id, 0))
    {
        Log().Log("audio_engine", 2, "[Controller] set param internal PresetLoading to ", OneOrZero(start));
        WriteParam(static_cast<uint32_t>(id), value);
    }
    std::vector<uint32_t> slots;
    if (slot == 0)
    {
        slots = {1, 2};
    }
    else if (slot == 1 || slot == 2)
    {
        slots = {static_cast<uint32_t>(slot)};
    }
    for (uint32_t loaded : slots)
    {
        if (mParameters.GetInternalParamId(IParametersModifier::kPresetLoading, id, loaded))
        {
            Log().Log("audio_engine", 2, "[Controller] set param internal PresetLoading to ",
                      OneOrZero(start), " on slot ", loaded);
            WriteParam(static_cast<uint32_t>(id), value);
        }
    }
}

void PresetManager::ResetEngineLoading()
{
    mPreloadInProgress = false;
    int32_t id = -1;
    if (mController == nullptr || !mParameters.GetInternalParamId(IParametersModifier::kEngineLoading, id, 0))
    {
        return;
    }
    Log().Log("audio_engine", 2, "[Controller] reset param EngineLoading to 0");
    const float zero = 0.0f;
    mController->SetInternalValue(static_cast<uint32_t>(id), sizeof(zero), &zero,
                                  BaseController::kOriginEngineLoadingReset);
}

} // namespace Vantrel::WrapperLib
