// Parameter access, the side effects of the well-known parameters, and the
// messages to and from the edit controller.

#include "VST3/BaseProcessor.h"

#include "wrapperlib/VST3/ControllerChannel.h"

#include "Params/ControllerProcessorMessages.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"
#include "wrapperlib/VantrelProcessor/PlugInHandler.h"
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"
#include "wrapperlib/VantrelProcessor/PlugInsMixer.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"
#include "wrapperlib/VantrelProcessor/ProcessorDescriptors.h"

#include "basictools/Resources.h"
#include "basictools/logger/CLog.h"
#include "basictools/math/SaturatingCast.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

namespace Vantrel::WrapperLib
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// min(int(n * v), n - 1), never below 0; n must be at least 1.
uint32_t ItemIndex(size_t count, float value)
{
    // An empty list also gives 0, so a caller must check for emptiness before indexing with the
    // result. Otherwise the range splits into equal parts: with 5 items, 0.5 gives 2, and 1.0
    // would give 5 but is held at 4.
    if (count == 0)
    {
        return 0;
    }
    return static_cast<uint32_t>(
        SaturatingCast<int64_t>(static_cast<float>(count) * value, 0, static_cast<int64_t>(count) - 1));
}

// Reads the first four bytes as a float. Null or short data gives 0.0 rather than an error, so a
// caller that has to tell the two apart must check the size itself.
float ReadFloat(const void* data, uint32_t size)
{
    float value = 0.0f;
    if (data != nullptr && size >= 4)
    {
        // A byte copy, because the data comes out of a message or a state and need not be aligned
        // for a float.
        std::memcpy(&value, data, 4);
    }
    return value;
}
} // namespace

// Looks the entry up in slot 0 only. The comparison counts only after a successful lookup;
// otherwise the initial -1 would match the id 0xFFFFFFFF.
bool BaseProcessor::IsWellKnown(uint32_t id, uint32_t entry) const
{
    int32_t known = -1;
    return GetInternalParamId(entry, known, 0) && static_cast<uint32_t>(known) == id;
}

std::string BaseProcessor::ParamName(uint32_t id) const
{
    return mParamDescProxy.GetDescriptor(id).mName;
}

// Resolves a bridge parameter by its name within one of the slots 0 to 2. On failure id keeps the
// value the caller gave it, so the result must be checked first.
bool BaseProcessor::OwnerView::GetWellKnownParamId(eBridgeParam param, int32_t& id, uint32_t slot)
{
    if (slot > 2)
    {
        return false;
    }
    uint32_t found = 0;
    if (!mOwner.mParamDescProxy.FindParamIdByName(slot, GetBridgeParamName(param), found))
    {
        return false;
    }
    id = static_cast<int32_t>(found);
    return true;
}

// Reads a host-visible value. An internal id, or one outside the allocated slots, is logged and
// answered with -1.0, which callers have to treat as "no such parameter".
float BaseProcessor::GetVstParameterValue(uint32_t id)
{
    uint32_t local = 0;
    uint32_t slot = 0;
    if ((id & kInternalParamBit) == 0 && mParamDescProxy.DecodeParamId(id, local, slot) &&
        slot < mVstValues.size() && local < mVstValues[slot].size())
    {
        // Relaxed order is enough here: each value stands alone and no other data is published
        // through it.
        return mVstValues[slot][local].load(std::memory_order_relaxed);
    }
    CLog::GetInstance()->Log("parameters", 4, "GetVstParameterValue: bad param id: ", id);
    return -1.0f;
}

// The internal counterpart of GetVstParameterValue, but it reports failure through its result,
// logs nothing, and leaves value untouched when the id is not found.
bool BaseProcessor::GetInternalFloat(uint32_t id, float& value)
{
    uint32_t local = 0;
    uint32_t slot = 0;
    uint32_t bits = 0;
    // Decoding yields the index without the internal bit, while the store is keyed with it, so the
    // bit is put back before the lookup. The word is loaded whole and then reinterpreted as a
    // float.
    if ((id & kInternalParamBit) == 0 || !mParamDescProxy.DecodeParamId(id, local, slot) ||
        slot >= mInternalValues.size() || !mInternalValues[slot].LoadWord(local | kInternalParamBit, bits))
    {
        return false;
    }
    std::memcpy(&value, &bits, 4);
    return true;
}

// Accepts either kind of id and picks the store by the internal bit. Both paths answer -1.0 for an
// unknown id.
float BaseProcessor::ReadParamValue(uint32_t id)
{
    if ((id & kInternalParamBit) == 0)
    {
        return GetVstParameterValue(id);
    }
    float value = 0.0f;
    return GetInternalFloat(id, value) ? value : -1.0f;
}

// Stores a host-visible value, runs the preset loading handshake, and passes the value on to the
// plug-ins unless it came from them. The value is stored even when the later steps cannot run, for
// example before initialisation.
void BaseProcessor::SetVstValue(uint32_t id, int32_t origin, float value)
{
    CLog* log = CLog::GetInstance();
    // The audio thread comes here for every parameter change: the name is
    // looked at in place, never copied.
    if (mParamDescProxy.GetDescriptor(id).mName.empty())
    {
        log->Log("parameters", 4, "descriptor is not initialized ", "\n", "[LOG] ## ", "inParamId", " = ",
                 id);
        return;
    }
    uint32_t local = 0;
    uint32_t slot = 0;
    if ((id & kInternalParamBit) != 0 || !mParamDescProxy.DecodeParamId(id, local, slot) ||
        slot >= mVstValues.size() || local >= mVstValues[slot].size())
    {
        log->Log("parameters", 4, "BaseProcessor: vst param id does not exist: ", "\n", "[LOG] ## ",
                 "slot_id", " = ", slot, "\n", "[LOG] ## ", "slot_param_idx", " = ", local);
        return;
    }
    mVstValues[slot][local].store(value, std::memory_order_relaxed);

    int32_t vstPresetLoading = -1;
    if (GetHelperParamId(kVST_PresetLoading, vstPresetLoading, 0) &&
        static_cast<uint32_t>(vstPresetLoading) == id)
    {
        // The host-side flag has to drop before SetInternalValue is called below: with the flag
        // still up, that call would return early and leave the preset marked as loading.
        mVstPresetLoading.store(value > 0.0f);
        log->Log("audio_engine", 2, "[Processor] set VstPresetLoading status to ", value > 0.0f);
        int32_t presetLoading = -1;
        // This finishes a preset load whose internal half ended first. SetInternalValue ignored
        // that earlier 0 because host parameters were still arriving, so the 0 is repeated here
        // now that the host side is done.
        if (mPresetLoading.load() && value == 0.0f && GetInternalParamId(kPresetLoading, presetLoading, 0))
        {
            const float zero = 0.0f;
            SetInternalValue(static_cast<uint32_t>(presetLoading), 4, &zero, kOriginComponent);
        }
    }
    // A value with processor origin was read from the engine, so pushing it back would only echo
    // it.
    if (origin == kOriginProcessor || !mInitialized)
    {
        return;
    }
    if (!mPlugInsManager || !mProcessDataManager)
    {
        log->Log("parameters", 4, "Processor: could not process vst paramdata (id:", id,
                 ") PluginManager or ProcessDataMgr not initialized");
        return;
    }
    if (!mProcessDataManager->PushParamDataFromProcessorNotify(static_cast<int32_t>(id), &value, 4,
                                                               *mPlugInsManager))
    {
        log->Log("parameters", 4, "Processor: could not process vst paramdata (id:", id, ")");
    }
}

// Hands out the stored data and its size. Both outputs are cleared first, so a null pointer means
// nothing was found; an unknown parameter in a valid slot ends that way without a log entry.
void BaseProcessor::GetInternalValue(uint32_t id, uint32_t& size, const void*& data)
{
    size = 0;
    data = nullptr;
    uint32_t local = 0;
    uint32_t slot = 0;
    if ((id & kInternalParamBit) != 0 && mParamDescProxy.DecodeParamId(id, local, slot) &&
        slot < mInternalValues.size())
    {
        ParamValue* value = mInternalValues[slot].GetValue(local | kInternalParamBit);
        if (value != nullptr)
        {
            value->GetDataAndSize(data, size);
        }
        return;
    }
    CLog::GetInstance()->Log("parameters", 4, "BaseProcessor: internal param id does not exist: ", "\n",
                             "[LOG] ## ", "inParamId", " = ", id);
}

// Maps a normalised value to a controller name and makes it the current MIDI configuration. With 4
// names, 0.5 picks index 2 and 1.0 picks index 3; an empty list changes nothing.
void BaseProcessor::SelectControllerConfigByItem(const SParamDescriptor& descriptor, float value)
{
    const std::vector<std::string>& items = descriptor.mItemNames;
    if (items.empty())
    {
        return;
    }
    SetCurrentControllerMIDIConfig(items[ItemIndex(items.size(), value)]);
}

void BaseProcessor::ApplyMidiAssignmentRecord(const void* data, uint32_t size)
{
    // The record takes 22 bytes: parameter id at 0, controller at 4, channel at 8, minimum at 12,
    // maximum at 16, then one flag byte each at 20 and 21. Anything shorter is ignored; extra
    // bytes are not read.
    if (data == nullptr || size < 22)
    {
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t paramId = 0;
    int32_t controller = 0;
    int32_t channel = 0;
    float minimum = 0.0f;
    float maximum = 1.0f;
    std::memcpy(&paramId, bytes, 4);
    std::memcpy(&controller, bytes + 4, 4);
    std::memcpy(&channel, bytes + 8, 4);
    std::memcpy(&minimum, bytes + 12, 4);
    std::memcpy(&maximum, bytes + 16, 4);
    // Only the lowest bit of each flag byte counts, so a value of 2 reads as false.
    const bool relative = (bytes[20] & 1) != 0;
    const bool controllerList = (bytes[21] & 1) != 0;
    // Every preset and state holds a record, all zero bytes by default: a
    // bank select there would make the keyboard's sound choice move a
    // parameter. Such a record changes nothing, not even the named
    // parameter's other assignment.
    if (JuceVantrelLib::IsBankSelectController(controller))
    {
        CLog::GetInstance()->Log("midi", 0, "MIDI assignment of bank select controller ", controller,
                                 " to param ", paramId, " ignored");
        return;
    }
    // An end outside 0 .. 1 (NaN included) would make undefined MIDI values:
    // the record is refused, the assignment kept. Either end may be the
    // higher: a minimum above the maximum turns the control round, as the
    // dialog's sliders and the user's file allow.
    const auto inUnit = [](float end) { return end >= 0.0f && end <= 1.0f; };
    // Controller -1 skips the range check because its range is never used. For other controllers
    // 0.8 .. 0.2 passes as a reversed range, while 0 .. 1.2 is refused; NaN fails because each
    // comparison with it is false.
    if (controller != -1 && !(inUnit(minimum) && inUnit(maximum)))
    {
        CLog::GetInstance()->Log("midi", 4, "MIDI assignment refused for param ", paramId, ": range ",
                                 minimum, " .. ", maximum, " is not within 0 .. 1");
        return;
    }
    // The record's assignment, flag and range reach the audio thread as one
    // published copy.
    const PublishHold hold(*this);
    // The assignment comes first; mode and range are then set on the same controller, channel and
    // list flag. With controller -1 there is no control to carry them, so this is the only call
    // made.
    SetMIDICCAssigned(paramId, controller, channel, controllerList);
    if (controller != -1)
    {
        SetMIDICCRelative(relative, controller, channel, controllerList);
        SetMIDICCRange(controller, channel, controllerList, minimum, maximum);
    }
}

// Validates the id and size, runs the side effects of well-known parameters, stores the value and
// then pushes it to the plug-ins. The result tells whether that push succeeded, not whether the
// value was stored: a processor-origin value is stored and still gives false. It can block, since
// it may wait for a running block or load an instrument.
bool BaseProcessor::SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin)
{
    CLog* log = CLog::GetInstance();
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    if (descriptor.mName.empty())
    {
        log->Log("parameters", 4, "descriptor is not initialized");
        return false;
    }
    if ((id & kInternalParamBit) == 0)
    {
        log->Log("parameters", 4, "Not an internal param : id=", id);
        return false;
    }
    uint32_t local = 0;
    uint32_t slot = 0;
    if (!mParamDescProxy.DecodeParamId(id, local, slot) || slot >= mInternalValues.size())
    {
        log->Log("parameters", 4, "BaseProcessor: internal param id does not exist: ", "\n", "[LOG] ## ",
                 "slot_id", " = ", slot, "\n", "[LOG] ## ", "param_idx", " = ", local);
        return false;
    }
    // The descriptor's size is an upper limit. A shorter value passes, and a float parameter with
    // fewer than four bytes then acts as 0.0 in the side effects below.
    if (descriptor.mData.GetDataSize() < size)
    {
        log->Log("parameters", 4, " desc size shorter than param size received ", "\n", "[LOG] ## ",
                 "inByteSize", " = ", size, "\n", "[LOG] ## ", "desc.mData.GetDataSize()", " = ",
                 descriptor.mData.GetDataSize(), "\n", "[LOG] ## ", "inParamId", " = ", id);
        return false;
    }

    if (descriptor.mData.GetType() == Processor::ParamInfo::kType_Float)
    {
        const float v = ReadFloat(data, size);
        int32_t hardwareId = -1;
        int32_t slotChoice = -1;
        // Tested apart from the chain below because this id is found through the hardware
        // parameter lookup, not the internal one.
        if (GetHardwareParamId(kMIDIController, hardwareId, 0) && static_cast<uint32_t>(hardwareId) == id)
        {
            SelectControllerConfigByItem(descriptor, v);
        }
        if (IsWellKnown(id, kPresetLoading))
        {
            log->Log("audio_engine", 2, "[Processor] set internal PresetLoading status to ", v > 0.0f);
            if (v > 0.0f)
            {
                mPresetLoading.store(true);
                // The component's own bracket (init preset) has no host-side
                // half to wait for: raising the host flag there would keep
                // the audio muted for good.
                if (mProcessStarted.load() && origin != kOriginComponent)
                {
                    mVstPresetLoading.store(true);
                }
            }
            else if (mPresetLoading.load())
            {
                // The preset counts as loaded only when both halves are done. While the host flag
                // is up, the 0 is neither applied nor stored; SetVstValue sends it again once the
                // host side finishes.
                if (mVstPresetLoading.load())
                {
                    log->Log("audio_engine", 2,
                             "[Processor] set internal PresetLoading status to false, BUT still some vst "
                             "parameters loading -> dont do anything");
                    return true;
                }
                mPresetLoading.store(false);
                log->Log("audio_engine", 2, "[Processor] set GLOBAL PresetLoading status to ", false);
            }
        }
        else if (IsWellKnown(id, kEngineLoading))
        {
            // The value is a plain count of engines, not a normalised one. Each slot choice that
            // arrives later takes one off.
            const uint32_t count = SaturatingCast<uint32_t>(v);
            mEnginesToLoad.store(count);
            int32_t presetLoading = -1;
            if (count != 0 && GetInternalParamId(kPresetLoading, presetLoading, 0))
            {
                // Pending engines mark the preset as loading even if no separate preset message
                // came before.
                mPresetLoading.store(true);
            }
            // Engines about to load let the block in flight end first. With
            // none to load (what a restored state says) nothing is gated: a
            // host restoring a state while blocks run does not wait on them.
            for (int i = 0; count != 0 && i < 20 && mIsProcessing.load(); ++i)
            {
                // At most 20 waits of 10 ms, so about 200 ms on the calling thread. After that the
                // code goes on regardless and only logs that a block is still running.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (count != 0 && mIsProcessing.load())
            {
                log->Log("audio_engine", 4, "[Processor] STILL PROCESSING - SHOULD NEVER HAPPENED");
            }
            log->Log("audio_engine", 2,
                     "[Processor] receive nb engine to load from controller or RunWorkingThread ", count);
        }
        else if (GetInternalParamId(kSlotChoice1, slotChoice, 0) &&
                 (static_cast<uint32_t>(slotChoice) == id || static_cast<uint32_t>(slotChoice) + 1 == id))
        {
            // The two slot choices have consecutive ids: the first loads slot 1, the next one slot
            // 2. Inserting a parameter between them would break this mapping.
            const uint32_t targetSlot = static_cast<uint32_t>(slotChoice) == id ? 1 : 2;
            if (descriptor.mItemNames.empty() && descriptor.mDiscreteProcessorValues.empty())
            {
                log->Log("parameters", 4, "no instrument list for ", descriptor.mName, ": nothing loaded");
            }
            else
            {
                // Discrete values, when present, translate the list position into an instrument
                // index. With values 0, 7 and 9, an input of 0.5 gives position 1 and so
                // instrument 7. Without them the position itself is the index, and 0 empties the
                // slot.
                const size_t count = descriptor.mDiscreteProcessorValues.empty()
                                         ? descriptor.mItemNames.size()
                                         : descriptor.mDiscreteProcessorValues.size();
                const uint32_t item = ItemIndex(count, v);
                const uint32_t instrument = descriptor.mDiscreteProcessorValues.empty()
                                                ? item
                                                : descriptor.mDiscreteProcessorValues[item];
                LoadSlotInstrument(instrument, targetSlot);
            }
            int32_t engineLoading = -1;
            if (GetInternalParamId(kEngineLoading, engineLoading, 0))
            {
                const uint32_t before = mEnginesToLoad.load();
                // Counts down without going below zero: 2 becomes 1, while 1 and 0 both become 0.
                // This runs even when nothing could be loaded, so an empty instrument list cannot
                // leave the count pending.
                const uint32_t after = before < 2 ? 0 : before - 1;
                mEnginesToLoad.store(after);
                log->Log("audio_engine", 2, "[Processor] set param EngineLoading to ", after);
                if (after == 0 && mProcessDataManager)
                {
                    log->Log(
                        "audio_engine", 2,
                        "[Processor] EngineLoading Done - send it to the controller through asynchronous "
                        "RunWorkingThread call");
                    // The controller learns that loading has ended through an EngineLoading value
                    // of 0 on slot 0's output queue, not through a direct message from here.
                    Processor::ParameterPacket packet{};
                    packet.mId = static_cast<uint32_t>(engineLoading);
                    packet.mSampleOffset = 0;
                    packet.mValue = 0.0f;
                    if (!mProcessDataManager->AddParameterPacketOnOutputQueue(packet, 0))
                    {
                        // If the packet is not accepted, what is queued for slot 0 is dropped to
                        // make room and the packet is offered once more. The end of loading
                        // matters more than the queued values.
                        mProcessDataManager->ClearSlotQueues(0);
                        mProcessDataManager->AddParameterPacketOnOutputQueue(packet, 0);
                    }
                }
            }
        }
        else if (IsWellKnown(id, kMIDITakeOverMode) || IsWellKnown(id, kMIDIAccelerationMode))
        {
            const size_t count = descriptor.mItemNames.size();
            int32_t mode = count < 1 ? 0 : static_cast<int32_t>(ItemIndex(count, v));
            if (mode < 1)
            {
                mode = 0;
            }
            // Modes 0 to 2 are accepted. With three items, 0.5 gives mode 1 and 1.0 gives mode 2;
            // a longer list can yield a higher index, which changes no mode although the value is
            // still stored below.
            if (mode <= 2)
            {
                if (IsWellKnown(id, kMIDITakeOverMode))
                {
                    SetGlobalTakeoverMode(mode);
                }
                else
                {
                    SetAccelerationMode(mode);
                }
            }
        }
        else if (IsWellKnown(id, kStateSynchronisation))
        {
            OnStateSynchronisation(v);
        }
    }
    else if (id == kMidiAssignmentChangedId)
    {
        // A record that is ignored or refused there is still stored below like any other value;
        // only its effect on the MIDI assignments is left out.
        ApplyMidiAssignmentRecord(data, size);
    }

    try
    {
        // Storing comes after the side effects, so code called from them still sees the old value
        // in the store. An out_of_range exception from the store is treated as a plain refusal.
        if (!mInternalValues[slot].SetValue(local | kInternalParamBit, size, data))
        {
            return false;
        }
    }
    catch (const std::out_of_range&)
    {
        return false;
    }
    if (origin == kOriginProcessor || !mInitialized)
    {
        return false;
    }
    if (!mPlugInsManager || !mProcessDataManager)
    {
        log->Log("parameters", 4, "Processor: could not process internal paramdata (id:", id,
                 ") PluginManager or ProcessDataMgr not initialized");
        return false;
    }
    return mProcessDataManager->PushParamDataFromProcessorNotify(static_cast<int32_t>(id), data, size,
                                                                 *mPlugInsManager);
}

// Replaces the instrument of a slot: detach the old one, read the new parameter file, set up the
// values, bind the engine, then tell the controller. Index 0 means no instrument and stops after
// detaching.
bool BaseProcessor::LoadSlotInstrument(uint32_t instrumentIndex, uint32_t slot)
{
    CLog* log = CLog::GetInstance();
    if (!mPlugInsManager || slot >= mPlugInsManager->GetSlotCount() || slot >= mInternalValues.size())
    {
        log->Log("audio_engine", 4, "[Processor] no slot ", slot, " to load");
        return false;
    }
    const std::string name = JuceVantrelLib::GetInstrumentFullName(instrumentIndex);
    const int32_t processorId =
        instrumentIndex == 0 ? -1 : ProcessorDescriptors::GetInstance()->FindByFullName(name).mProcessorId;
    // Choosing the loaded instrument again is a cheap success. The id -1 is excluded because it
    // stands for both an empty slot and instrument 0, which must still go through the detaching
    // below.
    if (mPlugInsManager->GetSlotProcessorId(slot) == processorId && processorId != -1)
    {
        log->Log("audio_engine", 2, "[Processor] ", name, " already loaded on slot ", slot);
        return true;
    }
    log->Log("audio_engine", 2, "[Processor] Loading Params and Engine on slot ", slot,
             " instrument id = ", name);
    if (mProcessDataManager)
    {
        // Queued entries belong to the old instrument's parameters and must not reach the next
        // one, which may use the same local ids differently.
        mProcessDataManager->ClearSlotQueues(slot);
    }
    // From here until the new index is set, the slot has neither an engine nor an instrument
    // description. A failed parse returns in that state, leaving the slot empty rather than half
    // loaded.
    mPlugInsManager->SetSlotProcessor(-1, slot, 0);
    mParamDescProxy.SetInstrumentIndexForSlot(slot, -1);
    if (instrumentIndex == 0)
    {
        return true;
    }
    const std::string xmlName = name + ".xml";
    std::string folder;
    // A parameter file that is not found does not stop the load; only a file that is found and
    // fails to parse does.
    if (Resources::GetInstance()->FindFile(xmlName, folder, false, Resources::eSearchScope::kInstalled))
    {
        ContentLoader loader(instrumentIndex, mControllerNames);
        if (loader.Init(folder + xmlName, std::string()) == 3)
        {
            log->Log("parameters", 4, "The parameter file '", folder + xmlName,
                     "' has not been parsed correctly");
            return false;
        }
    }
    if (mProcessDataManager)
    {
        // Cleared a second time, since entries may have been queued while the file was being read.
        mProcessDataManager->ClearSlotQueues(slot);
    }
    mParamDescProxy.SetInstrumentIndexForSlot(slot, static_cast<int32_t>(instrumentIndex));
    // Both steps run whatever the other returns, and the results are combined at the end. A false
    // result therefore does not mean that the slot was rolled back.
    const bool stored = AllocateAndInitParameters(slot);
    const bool bound = mPlugInsManager->SetSlotProcessor(processorId, slot, instrumentIndex);
    LoadMidiControllerPrefs(slot, name);
    if (PlugInHandler* handler = mPlugInsManager->GetSlotHandler(slot))
    {
        if (mProcessDataManager)
        {
            // The stream count must be set before the engine values are sent, because that call
            // fetches the ring tokens of these streams. A negative count is raised to 0 first;
            // cast directly, -1 would become 4294967295.
            mProcessDataManager->SetFeedbackStreamCount(
                slot, static_cast<uint32_t>(std::max(0, handler->GetFeedbackStreamCount())),
                mPlugInsMixer ? mPlugInsMixer->GetSampleRate() : 0.0f);
        }
        SendEngineValuesToController(slot);
    }
    return stored && bound;
}

// Gives the controller a ring token for each feedback stream parameter of a slot, so that it can
// find the matching ring. Slot 0 is exempt from the instrument check.
void BaseProcessor::SendEngineValuesToController(uint32_t slot)
{
    if (!mProcessDataManager || (slot != 0 && !mParamDescProxy.HasInstrumentForSlot(slot)))
    {
        return;
    }
    CLog* log = CLog::GetInstance();
    const InstrumentParamDesc& instrument = mParamDescProxy.GetInstrumentParamDesc(slot);
    // Ascending as unsigned: host-visible ids first.
    for (uint32_t local : instrument.GetStreamParams())
    {
        uint32_t id = 0;
        const bool isVst = (local & kInternalParamBit) == 0;
        if (!mParamDescProxy.EncodeParamId(slot, local & ~kInternalParamBit, isVst, id))
        {
            log->Log("parameters", 4, "Can't send engine value to controller: param ", local,
                     " doesn't exist in slot ", slot);
            // An id that cannot be encoded ends the whole run, whereas a parameter with the wrong
            // size or no ring is merely skipped.
            return;
        }
        const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
        uint32_t size = 0;
        const void* stored = nullptr;
        GetInternalValue(id, size, stored);
        // The token is 64 bits wide, so a parameter that does not already hold exactly 8 bytes
        // cannot carry it.
        if (stored == nullptr || size != 8)
        {
            log->Log("parameters", 4, "stream parameter ", descriptor.mName,
                     " does not hold 8 bytes: skipped");
            continue;
        }
        uint64_t token = 0;
        if (descriptor.mStreamIndex < 0 || !mProcessDataManager->GetFeedbackStreamRing(
                                               slot, static_cast<uint32_t>(descriptor.mStreamIndex), token))
        {
            continue;
        }
        // An opaque ring token, never an address.
        mInternalValues[slot].SetValue(local | kInternalParamBit, 8, &token);
        // The token was written straight to the store, bypassing SetInternalValue and its side
        // effects. The controller gets the same 8 bytes under the full id, which includes the
        // slot.
        SendMessageToController(&token, 8, id);
    }
}

// Reads one value back from the engine, stores it and reports it to the controller, but only if it
// differs from the stored one. Parameters that are not four bytes wide are left alone.
void BaseProcessor::SendEngineValueToController(uint32_t slot, uint32_t localId)
{
    if (!mPlugInsManager)
    {
        return;
    }
    PlugInHandler* handler = mPlugInsManager->GetSlotHandler(slot);
    if (handler == nullptr)
    {
        return;
    }
    uint32_t id = 0;
    const bool isVst = (localId & kInternalParamBit) == 0;
    if (!mParamDescProxy.EncodeParamId(slot, localId & ~kInternalParamBit, isVst, id))
    {
        CLog::GetInstance()->Log("parameters", 4, "Can't send engine value to controller: param ", localId,
                                 " doesn't exist in slot ", slot);
        return;
    }
    const SParamDescriptor& descriptor = mParamDescProxy.GetDescriptor(id);
    if (descriptor.mData.GetDataSize() == 4)
    {
        float value = 0.0f;
        if (descriptor.mEngineParamIndex < 0 ||
            !handler->GetParameter(static_cast<uint32_t>(descriptor.mEngineParamIndex), &value))
        {
            return;
        }
        if (descriptor.mData.GetType() == Processor::ParamInfo::kType_Float)
        {
            // The engine works in its own units, so float values are scaled to the parameter's
            // range before the comparison. Other four-byte types are compared and sent as they
            // are.
            value = handler->ScaleIProcessorValueToParam(descriptor, value);
        }
        if (isVst)
        {
            if (GetVstParameterValue(id) == value)
            {
                return;
            }
            // Processor origin keeps the value from being pushed back into the engine it was just
            // read from.
            SetVstValue(id, kOriginProcessor, value);
        }
        else
        {
            float stored = 0.0f;
            // An internal parameter without a stored value is not reported at all, as there is
            // nothing to compare with.
            if (!GetInternalFloat(id, stored) || stored == value)
            {
                return;
            }
            SetInternalValue(id, 4, &value, kOriginProcessor);
        }
        SendMessageToController(&value, 4, id);
    }
}

// Sends a parameter's data to the controller, either through the in-process channel or as a host
// message, depending on the calling thread. The result tells whether the receiving side accepted
// it.
bool BaseProcessor::SendMessageToController(const void* data, uint32_t size, uint32_t paramId)
{
    // The bundle's message thread never calls the host: what its timers send
    // goes to the controller in this process through its channel.
    if (Vst3::MessageThread::IsMessageThread())
    {
        return ControllerChannel::Deliver(mControllerAddress.load(), data, size, paramId);
    }
    CLog* log = CLog::GetInstance();
    IPtr<IMessage> message = owned(allocateMessage());
    const uint32_t index = paramId & ~kInternalParamBit;
    const int internal = (paramId & kInternalParamBit) != 0 ? 1 : 0;
    IPtr<IConnectionPoint> peer;
    bool encoded = false;
    {
        // The lock covers the peer pointer and the shared attribute buffer used for encoding. It
        // is released before notify, since the peer may call back into this object and the mutex
        // is not recursive; the copied reference keeps the peer alive meanwhile.
        std::lock_guard<std::mutex> lock(mPeerMutex);
        peer = peerConnection;
        encoded = message && SetInternalParamMessageData(paramId, data, size, message, mMessageAttributes);
    }
    if (!encoded)
    {
        log->Log("message", 4, "BP::could not process message to steinberg message - idx = ", index,
                 " internal = ", internal, " name : ", ParamName(paramId));
        return false;
    }
    if (!peer || peer->notify(message) != kResultOk)
    {
        log->Log("message", 4, "BP::could not send message to the controller - idx = ", index,
                 " internal = ", internal, " name : ", ParamName(paramId));
        return false;
    }
    return true;
}

bool BaseProcessor::IsConnected() const
{
    std::lock_guard<std::mutex> lock(mPeerMutex);
    return peerConnection != nullptr;
}

tresult PLUGIN_API BaseProcessor::connect(IConnectionPoint* other)
{
    // The base class changes peerConnection, which senders on other threads read under the same
    // mutex.
    std::lock_guard<std::mutex> lock(mPeerMutex);
    return IBaseProcessor::connect(other);
}

tresult PLUGIN_API BaseProcessor::disconnect(IConnectionPoint* other)
{
    IPtr<IConnectionPoint> released;
    tresult result = kResultFalse;
    {
        std::lock_guard<std::mutex> lock(mPeerMutex);
        // This extra reference keeps the base class from dropping the last one while the mutex is
        // held; a destructor that called back in here would then deadlock.
        released = peerConnection;
        result = IBaseProcessor::disconnect(other);
    }
    // Cleared whatever the base class answers, so that message thread sends no longer target the
    // old controller and its ledger stops being reported to.
    mControllerAddress.store(0);
    AdoptLedger(nullptr);
    // The last reference on the peer goes outside the lock.
    released = nullptr;
    return result;
}

// Makes a ledger the current one, or none when given null. The list keeps shared ownership of each
// ledger adopted so far, so a thread that has already loaded the raw pointer from mLedger can go
// on using it after a switch.
void BaseProcessor::AdoptLedger(std::shared_ptr<MappedMoveLedger> ledger)
{
    std::lock_guard<std::mutex> lock(mLedgerMutex);
    if (ledger != nullptr && std::find(mLedgers.begin(), mLedgers.end(), ledger) == mLedgers.end())
    {
        mLedgers.push_back(ledger);
    }
    // The pointer is swapped before the old ledger is told that it is no longer reported. Adopting
    // the same ledger twice skips that step, so its flag never drops in between.
    MappedMoveLedger* previous = mLedger.exchange(ledger.get());
    if (previous != nullptr && previous != ledger.get())
    {
        previous->SetReported(false);
    }
    if (ledger != nullptr)
    {
        ledger->SetReported(true);
    }
}

// Entry point for messages from the controller. Parameter data is tried first, then the
// controller's address; what fits neither goes to the base class.
tresult PLUGIN_API BaseProcessor::notify(IMessage* message)
{
    CLog* log = CLog::GetInstance();
    if (message == nullptr)
    {
        log->Log("message", 4, "input message ptr is null");
        return kResultFalse;
    }
    // Exceptions are caught here because they must not cross the plug-in interface into the host.
    try
    {
        uint32_t paramId = 0;
        const void* data = nullptr;
        uint64_t size = 0;
        bool handled = false;
        bool carriedParam = false;
        if (GetInternalParamMessageData(message, paramId, data, size))
        {
            carriedParam = true;
            bool ok = false;
            if ((paramId & kInternalParamBit) != 0)
            {
                // The message carries a 64-bit size. Without this check the cast would cut it
                // down: 0x100000004 would pass as 4.
                ok = size <= 0xFFFFFFFFu &&
                     SetInternalValue(paramId, static_cast<uint32_t>(size), data, kOriginController);
            }
            else if (size == 4)
            {
                // Host-visible parameters are single floats, so another size counts as
                // unprocessed. SetVstValue returns nothing, so an id it rejects still counts as
                // handled here.
                SetVstValue(paramId, kOriginController, ReadFloat(data, 4));
                ok = true;
            }
            if (!ok)
            {
                log->Log("message", 4, "could not process the paramdata (id:", paramId,
                         ", name:", ParamName(paramId), ")");
            }
            handled = ok;
        }
        tresult result = kResultOk;
        uint64_t address = 0;
        if (GetControllerToProcessorMessageData(message, &address))
        {
            // The address is stored for sends from the message thread, and the ledger found under
            // it becomes the current one. If none is found, the null result detaches the previous
            // ledger.
            mControllerAddress.store(address);
            AdoptLedger(ControllerChannel::FindLedger(address));
            result = kResultOk;
        }
        else if (!handled)
        {
            result = IBaseProcessor::notify(message);
        }
        if (result != kResultOk)
        {
            log->Log("message", 4, "assert fail  => ", "res == Steinberg::kResultOk", "\n",
                     "at file : ", __FILE__, " +", __LINE__, "\n", "could not convert message", "\n",
                     "[LOG] ## ", "paramid", " = ", carriedParam ? paramId : 0u, "\n", "[LOG] ## ",
                     "InternalParamIds::GetParamIndex(paramid)", " = ",
                     carriedParam ? (paramId & ~kInternalParamBit) : 0u);
        }
        return result;
    }
    catch (const std::exception& error)
    {
        log->Log("message", 4, "exception in notify : ", error.what());
    }
    catch (...)
    {
        log->Log("message", 4, "exception in notify");
    }
    return kResultFalse;
}

} // namespace Vantrel::WrapperLib
