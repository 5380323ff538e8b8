// The component's state as a preset archive, preset application to the
// slots, and the processor's half of the state handshake.

#include "VST3/BaseProcessor.h"

#include "wrapperlib/VST3/PresetManager.h"

#include "Params/WrapperHelpers.h"
#include "jucevantrellib/Preset/InitPreset.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/Preset/TextArchive.h"
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"

#include "basictools/logger/CLog.h"

#include <atomic>
#include <exception>
#include <new>
#include <sstream>

namespace Vantrel::WrapperLib
{

using namespace Steinberg;
using JuceVantrelLib::PresetData;

namespace
{
// A state chunk is untrusted: one larger than this is refused before any
// buffer is sized for it.
constexpr int64 kMaxStateBytes = 64 * 1024 * 1024;
std::atomic<uint32_t> gStateDumpCounter{0};

class StateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
} // namespace

void BaseProcessor::ReadPresetDataFromStream(PresetData& preset, IBStream* stream)
{
    int64 position = 0;
    int64 end = 0;
    if (stream->tell(&position) != kResultOk || stream->seek(0, IBStream::kIBSeekEnd, &end) != kResultOk)
    {
        throw StateError("stream cannot be measured");
    }
    stream->seek(position, IBStream::kIBSeekSet, nullptr);
    const int64 length = end - position;
    if (length < 0 || length > kMaxStateBytes)
    {
        throw StateError("state chunk size out of range");
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    int32 read = 0;
    if (length > 0 &&
        (stream->read(bytes.data(), static_cast<int32>(length), &read) != kResultOk || read != length))
    {
        CLog::GetInstance()->Log("preset", 4, "error while reading in IBstream");
    }
    std::istringstream input(bytes);
    JuceVantrelLib::TextIArchive archive(input);
    JuceVantrelLib::Load(archive, preset);
}

bool BaseProcessor::WritePresetDataToStream(IBStream* stream, const PresetData& preset)
{
    std::ostringstream output;
    {
        JuceVantrelLib::TextOArchive archive(output);
        JuceVantrelLib::Save(archive, preset);
        archive.Close();
    }
    const std::string bytes = output.str();
    int32 written = 0;
    if (stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written) !=
            kResultOk ||
        written != static_cast<int32>(bytes.size()))
    {
        CLog::GetInstance()->Log("preset", 4, "error while writing in IBstream");
        return false;
    }
    return true;
}

tresult PLUGIN_API BaseProcessor::setState(IBStream* stream)
{
    CLog* log = CLog::GetInstance();
    try
    {
        log->Log("state", 0, "In : ", __FILE__, " +", __LINE__);
        if (stream == nullptr)
        {
            log->Log("state", 2, "Empty state");
            return kResultOk;
        }
        int64 position = 0;
        stream->tell(&position);
        char probe = 0;
        int32 read = 0;
        if (stream->read(&probe, 1, &read) != kResultOk || read < 1)
        {
            log->Log("state", 2, "Size null");
            return kResultOk;
        }
        stream->seek(position, IBStream::kIBSeekSet, nullptr);

        const uint32_t dump = gStateDumpCounter.load();
        DumpStreamToFile(stream, "debug_setStateProcessorIBStream" + std::to_string(dump) + ".bin");
        mStateReceived = true;
        PresetData received;
        ReadPresetDataFromStream(received, stream);
        received.mId.mFromHostState = true;
        received.mId.mConvertedToMulti = false;
        received.mId.mLoadedSlot = 0;
        received.mId.mPlaylistPreset = 0;
        received.ApplyCompatibilityFixes();
        mReceivedState = received;
        JuceVantrelLib::DumpStateToFile(received, "debug_setStateProcessor" + std::to_string(dump) + ".bin");
        gStateDumpCounter.fetch_add(1);

        int32_t syncId = -1;
        if (!GetInternalParamId(kStateSynchronisation, syncId, 0))
        {
            return setStateFromPresetData(received, true);
        }
        log->Log("state", 2, "[SYNCHRO] Processor state received");
        // The audio plays the restored state from the next block on, whether
        // or not a controller ever follows.
        mStateSyncStep.store(3);
        setStateFromPresetData(received, true);
        mStateSyncStep.store(4);
        // Told inside the host's call: a controller already holding its
        // state answers at once, one that loads later asks again.
        ReportProcessorStateLoaded();
        return kResultOk;
    }
    catch (const std::bad_alloc&)
    {
        log->Log("state", 4, "assert fail  => ", "false", "\n", "at file : ", __FILE__, " +", __LINE__, "\n",
                 "state chunk too large for memory");
    }
    catch (...)
    {
        log->Log("state", 4, "assert fail  => ", "false", "\n", "at file : ", __FILE__, " +", __LINE__, "\n");
    }
    return kResultFalse;
}

tresult PLUGIN_API BaseProcessor::getState(IBStream* stream)
{
    CLog* log = CLog::GetInstance();
    log->Log("state", 1, "In : ", __FILE__, " +", __LINE__);
    tresult result = kResultOk;
    try
    {
        if (stream == nullptr)
        {
            throw StateError("null stream");
        }
        std::unique_ptr<PresetManager> manager = PresetManager::Create(*this);
        manager->GetWrapper().SetSelection(PresetParamWrapper::kStateSelection);
        PresetData preset = manager->GetWrapper().BuildPresetDataFromParameters(0);
        preset.mId.mInstrumentVersion = manager->GetWrapper().GetInstrumentVersion(preset.mId.mInstrumentId);
        const size_t slots = mPlugInsManager ? mPlugInsManager->GetSlotCount() : 1;
        if (slots > 1)
        {
            preset.mChildren.resize(slots - 1);
            for (size_t slot = 1; slot < slots; ++slot)
            {
                const int32_t index = mParamDescProxy.GetInstrumentIndexForSlot(static_cast<uint32_t>(slot));
                JuceVantrelLib::PresetDataId& child = preset.mChildren[slot - 1];
                child.mInstrumentId = index < 0 || index >= 45 ? 0 : index;
                child.mInstrumentVersion = manager->GetWrapper().GetInstrumentVersion(child.mInstrumentId);
            }
        }
        if (!WritePresetDataToStream(stream, preset))
        {
            result = kResultFalse;
        }
        JuceVantrelLib::DumpStateToFile(preset, "debug_getStateProcessor.bin");
    }
    catch (...)
    {
        log->Log("state", 4, "assert fail  => ", "false", "\n", "at file : ", __FILE__, " +", __LINE__, "\n");
        result = kResultFalse;
    }
    log->Log("state", 0, "Out : ", __FILE__, " +", __LINE__);
    return result;
}

tresult BaseProcessor::setStateFromPresetData(const PresetData& preset, bool clearLoading)
{
    CLog* log = CLog::GetInstance();
    log->Log("state", 0, "In : ", __FILE__, " +", __LINE__);
    std::unique_ptr<PresetManager> manager = PresetManager::Create(*this);
    if (mIsProcessing.load())
    {
        log->Log("audio_engine", 4, "[Processor] STILL PROCESSING ON SET_STATE - SHOULD NEVER HAPPENED");
    }
    mStateLoading.store(true);
    bool failed = false;
    const size_t slots = mPlugInsManager ? mPlugInsManager->GetSlotCount() : 1;
    for (size_t slot = 1; slot < slots; ++slot)
    {
        if (slot - 1 >= preset.mChildren.size())
        {
            continue;
        }
        const int32_t instrument = preset.mChildren[slot - 1].mInstrumentId;
        const std::string name =
            JuceVantrelLib::GetInstrumentFullName(static_cast<uint32_t>(std::max(0, instrument)));
        log->Log("process", 2, "Loading Params and Engine on slot ", slot, " instrument id = ", name);
        if (LoadSlotInstrument(static_cast<uint32_t>(std::max(0, instrument)), static_cast<uint32_t>(slot)))
        {
            log->Log("process", 2, "Loading OK on slot ", slot);
        }
        else
        {
            log->Log("process", 4, "Loading FAILED on slot ", slot);
            failed = true;
        }
    }
    if (clearLoading)
    {
        mStateLoading.store(false);
    }
    if (failed)
    {
        return kResultFalse;
    }
    manager->GetWrapper().SetSelection(PresetParamWrapper::kStateSelection);
    const bool applied = manager->GetWrapper().ApplyPresetToParameterSlots(preset, 0);
    if (mStateReceived && !IsStandaloneHost(hostContext))
    {
        int32_t nameId = -1;
        if (GetHardwareParamId(kMidiControllerName, nameId, 0))
        {
            uint32_t size = 0;
            const void* data = nullptr;
            GetInternalValue(static_cast<uint32_t>(nameId), size, data);
            if (data != nullptr && size > 0)
            {
                std::string name(static_cast<const char*>(data), size);
                name = name.substr(0, name.find('\0'));
                if (!name.empty())
                {
                    SetCurrentControllerMIDIConfig(name);
                    log->Log("state", 2, "Reset the midi controller config to ", name,
                             " for state except for standalone");
                }
            }
        }
    }
    log->Log("state", 0, "Out : ", __FILE__, " +", __LINE__);
    return applied ? kResultOk : kResultFalse;
}

void BaseProcessor::OnStateSynchronisation(float value)
{
    CLog* log = CLog::GetInstance();
    const auto near = [value](float target) { return value > target - 0.05f && value < target + 0.05f; };
    if (near(0.1f))
    {
        log->Log("state", 2, "[SYNCHRO] P<-C : Controller state loading");
        // The component holds a state already (the one restored, or its
        // own): it is "loaded" for this controller's load, answered within
        // the controller's host call, since no later call may come. The
        // audio goes on meanwhile.
        if (mStateSyncStep.load() != 3)
        {
            mStateSyncStep.store(4);
            ReportProcessorStateLoaded();
        }
    }
    else if (near(0.2f) && mStateSyncStep.load() == 4)
    {
        log->Log("state", 2, "[SYNCHRO] P<-C : Controller state done and processor state done");
        FinishStateSynchronisation();
    }
}

void BaseProcessor::ReportProcessorStateLoaded()
{
    int32_t syncId = -1;
    if (!GetInternalParamId(kStateSynchronisation, syncId, 0) || !IsConnected())
    {
        return;
    }
    CLog::GetInstance()->Log("state", 2, "[SYNCHRO] P->C : Processor state loaded");
    const float value = StateSynchronisationToValue(4);
    SendMessageToController(&value, 4, static_cast<uint32_t>(syncId));
}

void BaseProcessor::FinishStateSynchronisation()
{
    mStateSyncStep.store(5);
    if (mPlugInsManager)
    {
        for (uint32_t slot = 1; slot < mPlugInsManager->GetSlotCount(); ++slot)
        {
            if (mParamDescProxy.HasInstrumentForSlot(slot))
            {
                SendEngineValuesToController(slot);
            }
        }
    }
}

} // namespace Vantrel::WrapperLib
