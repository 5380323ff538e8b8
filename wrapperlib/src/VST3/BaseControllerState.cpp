// The controller's half of the plug-in state and its handshake.
#include "wrapperlib/VST3/BaseController.h"

#include "Params/WrapperHelpers.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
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
// Untrusted chunks: a project travels between users.
constexpr size_t kMaxStateBytes = 64u << 20;

CLog& Log()
{
    return *CLog::GetInstance();
}

// Numbers the debug dumps so that successive restores do not overwrite each other. Only controller
// states advance it, once the archive has been read.
std::atomic<uint32_t> gRestoredStates{0};

// Appends blocks of up to 64 KiB until a read fails or yields nothing. The limit is checked before
// appending, so the string never grows past 67108864 bytes; a stream of exactly that size is
// accepted and one byte more returns false.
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
        if (stream == nullptr || !mPresetManager)
        {
            Log().Log("state", 4, "no state to write: ", stream == nullptr ? "no stream" : "not initialised");
            return kResultFalse;
        }
        // The parameters are the message thread's: host changes made off it
        // wait there in a queue, so the state is read there too, after the
        // changes the host made before asking for it.
        JuceVantrelLib::PresetData record;
        // The lambda captures a local record by reference, which is sound only because this call
        // waits until it has run.
        RunOnMessageThreadAndWait(
            [this, &record]
            {
                PresetParamWrapper& wrapper = mPresetManager->GetWrapper();
                // The flags choose which parameters the wrapper collects, so they must be set
                // before the record is built.
                wrapper.SetRequiredFlags(kParamFlagSavedInState);
                record = wrapper.BuildPresetDataFromParameters(0);
                const JuceVantrelLib::PresetData& current = mPresetManager->mPresetState.mPreset;
                // The identity, children and groups come from the current preset, not from the
                // parameter values collected above.
                record.mId = current.mId;
                record.mChildren = current.mChildren;
                record.mGroups = current.mGroups;
                // Stored as the text "1" or "0" under a key of its own; FinishPresetDataApply
                // reads it back and treats anything but "1" as unmodified.
                record.mStringParams[kStateModifiedKey] = mPresetManager->mPresetState.mModified ? "1" : "0";
            });
        std::ostringstream text;
        JuceVantrelLib::WritePresetArchive(text, record);
        const std::string bytes = text.str();
        Steinberg::int32 written = 0;
        // A short write counts as a failure even when the stream reports success, since a
        // truncated archive could not be restored.
        if (stream->write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()),
                          &written) != kResultOk ||
            written != static_cast<Steinberg::int32>(bytes.size()))
        {
            Log().Log("state", 4, "could not write the controller state");
            return kResultFalse;
        }
        DumpStateToFile(record, "debug_getStateController.bin");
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
    return RestoreFromHost(stream, false);
}

// The component's chunk is the same preset archive: the controller follows
// the restored values at once, as hosts read them right after this call.
tresult PLUGIN_API BaseController::setComponentState(Steinberg::IBStream* stream)
{
    Log().Log("state", 1, kLocation, " [ setComponentState ] ");
    return RestoreFromHost(stream, true);
}

// Shared by both host entry points. A null or empty stream returns kResultOk and leaves everything
// as it was; an oversized or unreadable chunk returns kResultFalse. Exceptions are caught here so
// that none crosses into the host.
tresult BaseController::RestoreFromHost(Steinberg::IBStream* stream, bool componentState)
{
    try
    {
        if (stream == nullptr)
        {
            Log().Log("state", 2, "Empty state");
            return kResultOk;
        }
        if (!componentState)
        {
            DumpStreamToFile(stream, "debug_setStateControllerIBStream" +
                                         std::to_string(gRestoredStates.load()) + ".bin");
        }
        // Tests for an empty stream by reading one byte, then seeks back to the saved position.
        // Without the seek, ReadAll would miss the first byte of the archive.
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
        mHostRestored.store(true);
        // Read into a fresh record: a refused chunk changes nothing.
        JuceVantrelLib::PresetData record;
        std::istringstream text(bytes);
        JuceVantrelLib::ReadPresetArchive(record, text);
        // Overwrites the fields that describe a past session rather than the sound, such as the
        // loaded slot and the playlist position. This comes after the archive is read, which would
        // otherwise put the stored values back.
        record.mId.mFromHostState = true;
        record.mId.mRuntimeInfo = record.mId.mInstrumentVersion;
        record.mId.mConvertedToMulti = false;
        record.mId.mLoadedSlot = 0;
        record.mId.mPlaylistPreset = 0;
        record.ApplyCompatibilityFixes();
        if (!componentState)
        {
            // Only the controller's own chunk is kept as the host state. FinishPresetDataApply
            // relies on this flag before it selects a MIDI controller.
            mHasHostState = true;
            mHostState = record;
            DumpStateToFile(record,
                            "debug_setStateController" + std::to_string(gRestoredStates.load()) + ".bin");
            ++gRestoredStates;
        }

        // The component's chunk carries no modified mark of the controller's.
        const bool checkModified = !componentState;
        tresult result = kResultOk;
        // Edits still waiting belong to the values about to be replaced. They are dropped before
        // the restore begins, so that they cannot land on top of the restored ones.
        DropWaitingEdits();
        FlushHostCalls();
        mHostRestore = true;
        int32_t stateSync = -1;
        if (!GetInternalParamId(kStateSynchronisation, stateSync, 0))
        {
            // Without the handshake parameter there is no answer to wait for, so this call
            // finishes the load itself.
            result = setStateFromPresetData(record, true, checkModified);
        }
        else
        {
            Log().Log("state", 2, "[SYNCHRO] Controller state received host= ", mHostName);
            // The three fields are set before the send because the answer may arrive inside it;
            // resetting mProcessorStateLoaded afterwards would wipe out that answer.
            mProcessorStateLoaded = false;
            mApplyingPresetData = true;
            mStateSyncStep = 1;
            // A component that holds its state answers 0.4 inside this send.
            const bool told = SendStateSynchronisation(1);
            // Passing false for finish keeps mApplyingPresetData set after the values are applied.
            // It is cleared by FinishStateSynchronisation, either just below or when the answer
            // comes later.
            result = setStateFromPresetData(record, false, checkModified);
            mStateSyncStep = 2;
            // Without a peer no answer can come: the load ends here.
            if (!told || mProcessorStateLoaded)
            {
                FinishStateSynchronisation(told);
            }
        }
        mHostRestore = false;
        FlushHostCalls();
        // The host is asked to read all values again only after the restore flag is down and the
        // pending calls have been flushed.
        if (componentHandler != nullptr)
        {
            componentHandler->restartComponent(Steinberg::Vst::kParamValuesChanged);
        }
        return result;
    }
    catch (const std::bad_alloc&)
    {
        // Each handler lowers the flag by hand, because a throw skips the line that does so above.
        // A new early exit after the flag is raised must do the same.
        mHostRestore = false;
        Log().Log("state", 4, "state chunk asks for more memory than there is: refused");
        return kResultFalse;
    }
    catch (const std::exception& error)
    {
        mHostRestore = false;
        Log().SoftAssert(false, error.what(), __LINE__, kLocation, "state");
        return kResultFalse;
    }
    catch (...)
    {
        mHostRestore = false;
        Log().SoftAssert(false, "false", __LINE__, kLocation, "state");
        return kResultFalse;
    }
}

// Closes the handshake that RestoreFromHost opened. The final message is sent only if a processor
// was reached in the first place.
void BaseController::FinishStateSynchronisation(bool tellProcessor)
{
    Log().Log("state", 2, "[SYNCHRO] C<-P : Processor done");
    mStateSyncStep = 5;
    mApplyingPresetData = false;
    if (tellProcessor)
    {
        SendStateSynchronisation(2);
    }
}

// Stores the record as the preloaded preset and has it applied on the message thread. With finish
// false the caller stays responsible for clearing mApplyingPresetData. Without a preset manager
// the record is dropped and the result is still kResultOk.
tresult BaseController::setStateFromPresetData(const JuceVantrelLib::PresetData& preset, bool finish,
                                               bool checkModified)
{
    Log().Log("state", 1, "In : ", kLocation, " [ setStateFromPresetData ] ");
    mApplyingPresetData = true;
    if (!mPresetManager)
    {
        Log().Log("state", 4, "no preset manager: the record is not applied");
        if (finish)
        {
            mApplyingPresetData = false;
        }
        return kResultOk;
    }
    if (IsAaxWrapperHost())
    {
        mPresetManager->ResetEngineLoading();
        mPresetManager->LoadPresetOnEngine(false, 0);
    }
    mPresetManager->StorePreloadedPreset(preset);
    // Applied on the message thread, which the parameters' listeners live
    // on, and waited for: the values read back when this returns.
    mPendingFinish = finish;
    mPendingCheckModified = checkModified;
    ParamValue apply;
    apply.SetFloat(1.0f);
    if (mMessageListener)
    {
        RunOnMessageThreadAndWait(
            [this, &apply]
            { HandleParamMessage(ParamMessageKind::kApplyPreloadedPreset, kOriginPreset, 0, apply); });
    }
    mOutputHWDisplay.ShowText("Preset:\n" + preset.mId.mName);
    // With no listener no message was handled, so the closing steps are run directly.
    if (!mMessageListener)
    {
        FinishPresetDataApply();
    }
    Log().Log("state", 1, "Out : ", kLocation, " [ setStateFromPresetData ] ");
    return kResultOk;
}

// Copies the preloaded preset's values into the parameters of slot 0, between the two
// LoadPresetOnEngine calls that mark the load's start and end. With install set, the preset is
// also placed on the slot, provided it has both a name and a pack.
void BaseController::ApplyPreloadedPreset(bool install)
{
    if (!mPresetManager)
    {
        return;
    }
    EndLearningOnLoad();
    PresetParamWrapper& wrapper = mPresetManager->GetWrapper();
    wrapper.PrepareForState();
    mPresetManager->LoadPresetOnEngine(true, 0);
    // One snapshot for the whole apply, whatever a restore stores meanwhile.
    const std::shared_ptr<const JuceVantrelLib::PresetData> preloaded = mPresetManager->GetPreloadedPreset();
    // The handshake's own parameter and the modified mark are no values to
    // apply: the handshake's value is skipped, not reset to its default.
    JuceVantrelLib::PresetData applied = *preloaded;
    applied.mStringParams.erase(kStateModifiedKey);
    int32_t stateSync = -1;
    GetInternalParamId(kStateSynchronisation, stateSync, 0);
    for (uint32_t id : wrapper.GetParamIds(0))
    {
        if (id != static_cast<uint32_t>(stateSync))
        {
            wrapper.ApplyParamFromPreset(applied, id);
        }
    }
    if (install && !preloaded->mId.mName.empty() && !preloaded->mId.mPack.empty())
    {
        mPresetManager->SetPresetOnSlot(*preloaded, 0);
    }
    mPresetManager->LoadPresetOnEngine(false, 0);
}

void BaseController::FinishPresetDataApply()
{
    // exchange reads and clears each option in one step, so a later load that sets neither does
    // not inherit them.
    const bool finish = mPendingFinish.exchange(false);
    const bool checkModified = mPendingCheckModified.exchange(false);
    if (mPresetManager && checkModified)
    {
        const std::shared_ptr<const JuceVantrelLib::PresetData> record = mPresetManager->GetPreloadedPreset();
        const auto found = record->mStringParams.find(kStateModifiedKey);
        JuceVantrelLib::SPresetState& state = mPresetManager->mPresetState;
        // A record without the mark, such as one written before it existed, counts as unmodified.
        state.mModified = found != record->mStringParams.end() && found->second == "1";
        if (state.mModified)
        {
            mPresetManager->NotifyPresetInfo(state.mPreset.mId, 0, -1);
        }
    }
    // Skipped in the standalone application, where a restored state does not replace the selected
    // MIDI controller.
    if (mHasHostState && !IsStandaloneHostName())
    {
        try
        {
            const ParamValue& stored = GetHardwareParamInterface(kMidiControllerName, 0)->GetValue();
            const void* data = nullptr;
            uint32_t size = 0;
            stored.GetDataAndSize(data, size);
            std::string name =
                data == nullptr ? std::string() : std::string(static_cast<const char*>(data), size);
            // Cuts the stored bytes at the first null character, which would otherwise become part
            // of the name and make the search below fail. Without one, find returns npos and the
            // whole string stays.
            name = name.substr(0, name.find('\0'));
            // A state that names no controller leaves the current one alone.
            if (!name.empty())
            {
                SetCurrentControllerMIDIConfig(name);
                mOutputMidiManager.SelectController(name);
                Log().Log("state", 2, "Reset the midi controller config to ", name,
                          " for state except for standalone");
                int32_t id = -1;
                if (GetHardwareParamId(kMIDIController, id, 0))
                {
                    const std::vector<std::string>& items =
                        GetDescriptor(static_cast<uint32_t>(id)).mItemNames;
                    const auto item = std::find(items.begin(), items.end(), name);
                    if (item != items.end())
                    {
                        const size_t position = static_cast<size_t>(item - items.begin());
                        // Converts the list position to the range 0 to 1: the second of three
                        // names gives 1 / 2 = 0.5. A single name gives 0, avoiding a division by
                        // zero.
                        SetParamValue(static_cast<uint32_t>(id), kOriginController,
                                      items.size() == 1 ? 0.0f
                                                        : static_cast<float>(position) /
                                                              static_cast<float>(items.size() - 1));
                    }
                }
            }
        }
        catch (const std::exception& error)
        {
            Log().Log("state", 4, "hardware controller of the state not selected: ", error.what());
        }
    }
    OnPresetLoaded(0);
    if (mPresetManager)
    {
        mPresetManager->ResetEngineLoading();
    }
    if (finish)
    {
        mApplyingPresetData = false;
    }
}

} // namespace Vantrel::WrapperLib
