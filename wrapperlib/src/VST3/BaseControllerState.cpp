// The controller's half of the plug-in state and its handshake.
#include "VST3/BaseController.h"

#include "Params/WrapperHelpers.h"

#include "basictools/logger/CLog.h"

#include <cstring>
#include <new>
#include <sstream>

namespace Vantrel::WrapperLib
{

namespace
{

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

constexpr const char* kLocation = "BaseControllerState.cpp";
constexpr int32_t kTypeFloat = Processor::ParamInfo::kType_Float;
// Untrusted chunks: a project travels between users.
constexpr size_t kMaxStateBytes = 64u << 20;

CLog& Log()
{
    return *CLog::GetInstance();
}

std::atomic<uint32_t> gRestoredStates{0};

bool ReadAll(Steinberg::IBStream* stream, std::string& bytes)
{
    char buffer[65536];
    for (;;)
    {
        Steinberg::int32 read = 0;
        if (stream->read(buffer, sizeof(buffer), &read) != kResultOk || read <= 0)
        {
            return true;
        }
        if (bytes.size() + static_cast<size_t>(read) > kMaxStateBytes)
        {
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(read));
    }
}

} // namespace

tresult PLUGIN_API BaseController::getState(Steinberg::IBStream* stream)
{
    Log().Log("state", 1, kLocation, " [ getState ] ");
    try
    {
        if (stream == nullptr)
        {
            return kResultFalse;
        }
        JuceVantrelLib::PresetData record;
        record.mId = mCurrentPreset.mId;
        record.mChildren = mCurrentPreset.mChildren;
        record.mGroups = mCurrentPreset.mGroups;
        for (uint32_t index = 0; index < mParamDescProxy.GetNbVstParams(0); ++index)
        {
            const SParamDescriptor& descriptor = GetDescriptor(index);
            if ((descriptor.mFlags & kParamFlagSavedInState) != 0)
            {
                record.mParamValues[descriptor.mName] = GetVstParameterValue(index);
            }
        }
        for (uint32_t index = 0; index < mParamDescProxy.GetNbInternalParams(0); ++index)
        {
            uint32_t id = 0;
            mParamDescProxy.EncodeParamId(0, index, false, id);
            const SParamDescriptor& descriptor = GetDescriptor(id);
            if ((descriptor.mFlags & kParamFlagSavedInState) == 0 || descriptor.mData.GetType() != kTypeFloat)
            {
                continue;
            }
            uint32_t size = 0;
            const void* data = nullptr;
            GetInternalValue(id, size, data);
            if (data != nullptr && size == sizeof(float))
            {
                float value = 0.0f;
                std::memcpy(&value, data, sizeof(value));
                record.mParamValues[descriptor.mName] = value;
            }
        }
        record.mStringParams[kStateModifiedKey] = mPresetModified ? "1" : "0";
        std::ostringstream text;
        JuceVantrelLib::WritePresetArchive(text, record);
        const std::string bytes = text.str();
        Steinberg::int32 written = 0;
        if (stream->write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()),
                          &written) != kResultOk ||
            written != static_cast<Steinberg::int32>(bytes.size()))
        {
            Log().Log("state", 4, "could not write the controller state");
            return kResultFalse;
        }
        return kResultOk;
    }
    catch (const std::exception& error)
    {
        Log().SoftAssert(false, error.what(), __LINE__, kLocation, "state");
        return kResultFalse;
    }
    catch (...)
    {
        Log().SoftAssert(false, "false", __LINE__, kLocation, "state");
        return kResultFalse;
    }
}

tresult PLUGIN_API BaseController::setState(Steinberg::IBStream* stream)
{
    Log().Log("state", 1, kLocation, " [ setState ] ");
    try
    {
        if (stream == nullptr)
        {
            Log().Log("state", 2, "Empty state");
            return kResultOk;
        }
        DumpStreamToFile(stream, "debug_setStateControllerIBStream" + std::to_string(gRestoredStates.load()) +
                                     ".bin");
        Steinberg::int64 position = 0;
        stream->tell(&position);
        char probe = 0;
        Steinberg::int32 probed = 0;
        stream->read(&probe, 1, &probed);
        stream->seek(position, Steinberg::IBStream::kIBSeekSet, nullptr);
        if (probed <= 0)
        {
            Log().Log("state", 2, "Size null");
            return kResultOk;
        }
        std::string bytes;
        if (!ReadAll(stream, bytes))
        {
            Log().Log("state", 4, "state chunk larger than ", kMaxStateBytes, " bytes refused");
            return kResultFalse;
        }
        // Read into a fresh record: a refused chunk changes nothing.
        JuceVantrelLib::PresetData record;
        std::istringstream text(bytes);
        JuceVantrelLib::ReadPresetArchive(record, text);
        mStateReceived = true;
        record.mId.mFromHostState = true;
        record.mId.mRuntimeInfo = record.mId.mInstrumentVersion;
        record.mId.mConvertedToMulti = false;
        record.mId.mLoadedSlot = 0;
        record.mId.mPlaylistPreset = 0;
        record.ApplyCompatibilityFixes();
        ++gRestoredStates;

        int32_t stateSync = -1;
        if (!GetInternalParamId(kStateSynchronisation, stateSync, 0))
        {
            return setStateFromPresetData(record, true, true);
        }
        Log().Log("state", 2, "[SYNCHRO] Controller state received host= ", mHostName);
        mStateSyncStep = 1;
        SendStateSynchronisation(1);
        const tresult result = setStateFromPresetData(record, false, true);
        mStateSyncStep = 2;
        return result;
    }
    catch (const std::bad_alloc&)
    {
        Log().Log("state", 4, "state chunk asks for more memory than there is: refused");
        return kResultFalse;
    }
    catch (const std::exception& error)
    {
        Log().SoftAssert(false, error.what(), __LINE__, kLocation, "state");
        return kResultFalse;
    }
    catch (...)
    {
        Log().SoftAssert(false, "false", __LINE__, kLocation, "state");
        return kResultFalse;
    }
}

tresult BaseController::setStateFromPresetData(const JuceVantrelLib::PresetData& preset, bool finish,
                                               bool checkModified)
{
    Log().Log("state", 1, "In : ", kLocation, " [ setStateFromPresetData ] ");
    mApplyingPresetData = true;
    mPreloadedPreset = preset;
    ParamValue apply;
    apply.SetFloat(1.0f);
    PostParamMessage(2, kOriginPreset, 0, apply);
    ShowText("Preset:\n" + preset.mId.mName);
    if (checkModified)
    {
        const auto found = preset.mStringParams.find(kStateModifiedKey);
        mPresetModified = found != preset.mStringParams.end() && found->second == "1";
    }
    if (finish)
    {
        mApplyingPresetData = false;
    }
    Log().Log("state", 1, "Out : ", kLocation, " [ setStateFromPresetData ] ");
    return kResultOk;
}

void BaseController::ApplyPreloadedPreset()
{
    // The preset-loading bracket of the plug-in preset manager, as the state
    // needs it: values with the state origin, only "savedinstate" parameters.
    const JuceVantrelLib::PresetData record = mPreloadedPreset;
    const auto apply = [this, &record](uint32_t id)
    {
        const SParamDescriptor& descriptor = GetDescriptor(id);
        if ((descriptor.mFlags & kParamFlagSavedInState) == 0 || descriptor.mData.GetType() != kTypeFloat)
        {
            return;
        }
        const auto found = record.mParamValues.find(descriptor.mName);
        if (found == record.mParamValues.end())
        {
            return;
        }
        ParamValue value;
        value.SetFloat(found->second);
        SetParamFromX(kOriginState, id, value);
    };
    for (uint32_t index = 0; index < mParamDescProxy.GetNbVstParams(0); ++index)
    {
        apply(index);
    }
    for (uint32_t index = 0; index < mParamDescProxy.GetNbInternalParams(0); ++index)
    {
        uint32_t id = 0;
        mParamDescProxy.EncodeParamId(0, index, false, id);
        int32_t stateSync = -1;
        if (GetInternalParamId(kStateSynchronisation, stateSync, 0) && static_cast<uint32_t>(stateSync) == id)
        {
            continue;
        }
        apply(id);
    }
}

} // namespace Vantrel::WrapperLib
