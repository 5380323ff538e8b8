/*
 * Moves parameters, notes, data messages and feedback audio between a VST3 host, the engine's
 * slots and the controller. Before a block, SetUpVantrelProcessData maps the host's buses, empties
 * the slot's input rings into the block's arrays and adds the host's parameter points and events.
 * After it, TearDownVantrelProcessData turns what the engine produced into entries of the output
 * rings. The timer drains those to the owner and frees the payloads that blocks have used. Rings
 * have one producer and one consumer, so a packet for another slot is staged on the audio thread
 * instead. SetUp has to name the owner first; without one, blocks get no input.
 */
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"

#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"
#include "wrapperlib/VantrelProcessor/IProcessorOwner.h"
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"

#include "jucevantrellib/Midi/MidiConfigManager.h"
#include "wrapperlib/Params/InstrumentParamDescProxy.h"

#include "basictools/logger/CLog.h"
#include "basictools/math/SaturatingCast.h"

#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace Vantrel::WrapperLib
{
namespace
{

constexpr const char* kSourceName = "ProcessDataManager.cpp";
constexpr uint32_t kMidiChannelParamId = 0x80000003u;
// The engine's id of an output that names no parameter.
constexpr uint32_t kNoEngineParam = 0xFFFFFFFFu;

// The payloads are copies made with malloc in PushParamDataFromProcessorNotify, so they go back
// with free, not delete. A null payload does no harm here.
void FreePayload(const Processor::DataMessage& message)
{
    std::free(const_cast<void*>(message.mData));
}

// The "MIDI Channel" item: 0 takes every channel, k channel k - 1 only.
int32_t SelectedChannelItem(IProcessorOwner& owner)
{
    // The 0 set here stands if the owner writes nothing, and 0 lets every channel through.
    float value = 0.0f;
    owner.GetInternalFloat(kMidiChannelParamId, value);
    // The stored value counts in sixteenths: 1/16 gives item 1, which is channel 0, and 1.0 gives
    // item 16, which is channel 15.
    return SaturatingCast<int32_t>(value * 16.0f);
}

// A host may keep a MIDI helper from a mapping made before "MIDI Channel"
// changed: a helper of a channel the mapping refuses now moves nothing.
bool IsSelectedChannel(IProcessorOwner& owner, int32_t channel)
{
    const int32_t selected = SelectedChannelItem(owner);
    // Channels count from 0 and items from 1: with item 10 selected, channel 9 passes and channel
    // 10 does not.
    return selected == 0 || channel == selected - 1;
}

// In a block of no frames a host parameter's last point is its change; the
// ledger still hears the points before it, which may be the host's returns
// of reported moves.
void NoteEarlierHostPoints(Steinberg::Vst::IParamValueQueue& queue, uint32_t paramId, uint32_t slot,
                           IProcessorOwner& owner)
{
    MappedMoveLedger* ledger = owner.GetMappedMoveLedger();
    // Each slot reads the same host queues, so slot 0 alone speaks to the ledger; otherwise it
    // would hear one point once per slot. Internal parameters are not the host's and stay out.
    if (ledger == nullptr || slot != 0 || (paramId & kInternalParamBit) != 0)
    {
        return;
    }
    // Stops one short of the end, because ApplyParameterPoint hands the last point to the ledger
    // itself. A queue of three points reports points 0 and 1 here, a queue of one point reports
    // none.
    for (Steinberg::int32 p = 0; p + 1 < queue.getPointCount(); ++p)
    {
        Steinberg::int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (queue.getPoint(p, offset, value) == Steinberg::kResultOk)
        {
            // The ledger's answer is not needed: these points are not applied whether it accepts
            // them or not.
            ledger->AcceptHostValue(paramId, static_cast<float>(value));
        }
    }
}

} // namespace

// Allocates every array and ring of every slot up front, so that a block fills memory that already
// exists. Each ring's storage is added to mPages before Start is called after the loop; a new ring
// belongs in the same place.
ProcessDataManager::SlotQueues::SlotQueues()
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        mBlockParameterPackets[slot].reset(new Processor::ParameterPacket[kBlockParameterPackets]);
        for (uint32_t i = 0; i < kBlockParameterPackets; ++i)
        {
            // An id of 0xFFFFFFFF marks an entry that names no parameter, the same value the
            // engine uses in kNoEngineParam.
            mBlockParameterPackets[slot][i] = Processor::ParameterPacket{0xFFFFFFFFu, 0, 0.0f};
        }
        mBlockDataMessages[slot].reset(new Processor::DataMessage[kBlockDataMessages]);
        for (uint32_t i = 0; i < kBlockDataMessages; ++i)
        {
            mBlockDataMessages[slot][i] = Processor::DataMessage{0xFFFFFFFFu, 0, 0, 0, nullptr};
        }
        mBlockMidiPackets[slot].reset(new Processor::MIDIPacket[kBlockMidiPackets]());
        mMessageInputQueue[slot] = std::make_unique<SpscRing<Processor::DataMessage>>(4097);
        mParamInputQueue[slot] = std::make_unique<SpscRing<Processor::ParameterPacket>>(16385);
        mMidiInputQueue[slot] = std::make_unique<SpscRing<Processor::MIDIPacket>>(1025);
        mParamOutputQueue[slot] = std::make_unique<SpscRing<Processor::ParameterPacket>>(513);
        // As large as the message input ring, so that ClearInputSide can move a full input ring
        // into an empty release ring.
        mMessageReleaseQueue[slot] = std::make_unique<SpscRing<Processor::DataMessage>>(4097);
        mHostOutputQueue[slot] = std::make_unique<SpscRing<Processor::ParameterPacket>>(513);
        mMessageInputQueue[slot]->AddStorage(mPages);
        mParamInputQueue[slot]->AddStorage(mPages);
        mMidiInputQueue[slot]->AddStorage(mPages);
        mMessageOutputQueue[slot].AddStorage(mPages);
        mParamOutputQueue[slot]->AddStorage(mPages);
        mMessageReleaseQueue[slot]->AddStorage(mPages);
        mHostOutputQueue[slot]->AddStorage(mPages);
    }
    mPages.Start();
}

ProcessDataManager::ProcessDataManager() : mSlotQueues(std::make_unique<SlotQueues>())
{
    // The capacities reserved here and on the next line are limits too: ReadHostParameterChanges
    // compares size with capacity and drops what does not fit, so its push_back calls do not
    // reallocate during a block.
    mRoutes.reserve(kBlockRoutes);
    mPoints.reserve(kBlockParameterPackets);
    // Cleared and refilled for each mapped point. clear() keeps the memory, so up to 100 entries
    // need no new allocation on the audio thread; the same goes for the linked ids below.
    mMappedValues.reserve(100);
    mLinkedParamIds.reserve(100);
    mKeyboardNoteOutputs.fill(Processor::ParameterPacket{0xFFFFFFFFu, 0, 0.0f});
    for (auto& notes : mTransposedNotes)
    {
        // 255 lies outside the MIDI note range of 0 to 127, so no entry starts out naming a note.
        notes.fill(255);
    }
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Publishes an empty list, so that a block that ends before SetFeedbackStreamCount was
        // called finds a list with no rings.
        mFeedbackStreamRings[slot].store(new SRingList());
    }
    AudioLogGate::Refresh();
    // Comes last, since the callback reads the queues created above. It then runs about every 20
    // ms.
    startTimer(20);
}

// The order matters: the timer goes first because its callback drains the same queues, then the
// queues are emptied, and the ring lists are deleted before the rings they point to.
ProcessDataManager::~ProcessDataManager()
{
    CLog* log = CLog::GetInstance();
    log->Log("exit", 0, "In : ", kSourceName, ":", __LINE__, " [ ~ProcessDataManager ] ");
    StopTimerAndWait();
    // With processing marked inactive, ClearSlotQueues empties the input side on this thread.
    // Otherwise it would leave a request for a next block, and none comes any more.
    mProcessingActive.store(false);
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        ClearSlotQueues(slot);
    }
    log->Log("exit", 0, "Out : ", kSourceName, ":", __LINE__, " [ ~ProcessDataManager ] ");
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // The list holds plain pointers into mRingOwners, so it goes before its rings do.
        delete mFeedbackStreamRings[slot].exchange(nullptr);
        mRingOwners[slot].clear();
    }
}

void ProcessDataManager::StopTimerAndWait()
{
    // Stopped from another thread, the timer returns while a callback may
    // still be running on the message thread; stopped there, none is.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    // On the message thread itself the plain stopTimer at the end is enough, because no callback
    // can be running beside this call. The same holds when no message manager exists.
    if (manager != nullptr && !manager->isThisTheMessageThread())
    {
        // Blocks until the message thread has run the function, so the caller must hold no lock
        // that thread may be waiting for. The pointer is cast to juce::Timer before it becomes
        // void*, since the function casts it back to exactly that type and a base class may lie at
        // another address than the object.
        manager->callFunctionOnMessageThread(
            [](void* timer) -> void*
            {
                static_cast<juce::Timer*>(timer)->stopTimer();
                return nullptr;
            },
            static_cast<juce::Timer*>(this));
    }
    // Also when the dispatch loop has already quit and the call above did not run.
    stopTimer();
}

InstrumentParamDescProxy* ProcessDataManager::GetInstrumentParamDescProxy()
{
    // Null until SetUp has named an owner, as is the result of GetParametersModifier, so the
    // callers test both before use.
    return mProcessor ? mProcessor.load()->GetInstrumentParamDescProxy() : nullptr;
}

IProcessorOwner* ProcessDataManager::GetParametersModifier()
{
    return mProcessor;
}

// Returns whether an owner was set before this call, not whether this call worked: the first call
// with an owner gives false, a second one true. A null owner turns the set-up state off again.
bool ProcessDataManager::SetUp(IProcessorOwner* processor)
{
    if (mProcessor != nullptr)
    {
        // The second call is logged but still takes effect: the new owner replaces the old one
        // below.
        CLog::GetInstance()->Log("internal", 4,
                                 "second call to this function processDataManager::SetUp should not happen");
    }
    // Stored before the flag is raised, so a thread that sees mIsSetUp as true also sees the
    // owner.
    mProcessor = processor;
    return mIsSetUp.exchange(processor != nullptr);
}

int32_t ProcessDataManager::WellKnownId(uint32_t which, uint32_t slot)
{
    // -1 means there is no such parameter for the slot, or no owner to ask yet. Callers must test
    // for it before they add a note number to the id.
    int32_t id = -1;
    if (mProcessor == nullptr ||
        !mProcessor.load()->GetWellKnownParamId(static_cast<eBridgeParam>(which), id, slot))
    {
        return -1;
    }
    return id;
}

void ProcessDataManager::SetSampleRate(float rate)
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot)
    {
        // Walks the owning vector, not the list published to the audio thread.
        // SetFeedbackStreamCount resizes that vector without a lock, so the two must not run at
        // the same time.
        for (auto& ring : mRingOwners[slot])
        {
            ring->SetSampleRate(rate);
        }
    }
}

// Swaps in a new list of rings while blocks may be writing to the old one. Going from three rings
// to one moves two into removed, publishes a list with one pointer, waits until no block is
// reading, then destroys the old list and the two rings. Call it from one thread at a time.
void ProcessDataManager::SetFeedbackStreamCount(uint32_t slot, uint32_t count, float sampleRate)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    auto& owners = mRingOwners[slot];
    // Keeps the dropped rings alive for now: a block that loaded the old list may still write into
    // them.
    std::vector<std::unique_ptr<FeedbackStreamRing>> removed;
    while (owners.size() > count)
    {
        // Taken from the back, so the rings that stay keep their index.
        removed.push_back(std::move(owners.back()));
        owners.pop_back();
    }
    while (owners.size() < count)
    {
        owners.push_back(std::make_unique<FeedbackStreamRing>());
    }
    auto* list = new SRingList();
    for (auto& ring : owners)
    {
        list->mRings.push_back(ring.get());
    }
    // Blocks raise mRingReaders before they load the list. A count of 0 seen after this exchange
    // therefore means that a later block gets the new list. Both sides need sequentially
    // consistent order for that.
    SRingList* old = mFeedbackStreamRings[slot].exchange(list, std::memory_order_seq_cst);
    // Removed rings and the old list go once no block reads them.
    for (int i = 0; i < 2000 && mRingReaders[slot].load(std::memory_order_seq_cst) != 0; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    delete old;
    removed.clear();
    for (auto& ring : owners)
    {
        ring->SetSampleRate(sampleRate);
    }
}

bool ProcessDataManager::GetFeedbackStreamRing(uint32_t slot, uint32_t n, uint64_t& token)
{
    // The token is left untouched when the slot or the ring does not exist, so the caller must
    // look at the result first.
    if (slot >= kSlotCount || n >= mRingOwners[slot].size())
    {
        return false;
    }
    token = mRingOwners[slot][n]->GetToken();
    return true;
}

size_t ProcessDataManager::GetFeedbackStreamRingCount(uint32_t slot) const
{
    return slot < kSlotCount ? mRingOwners[slot].size() : 0;
}

// The host's buses to the slot's block: at most two channels each; the
// block's frame count.
void ProcessDataManager::MapHostBuses(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data)
{
    // Counts never exceed the pointer entries filled below.
    data.mFrameCount = static_cast<uint32_t>(host.numSamples);
    // A channel count is taken from a bus only when the host also gives the bus array; otherwise
    // it counts as 0 channels.
    const uint32_t outputChannels =
        host.numOutputs > 0 && host.outputs ? static_cast<uint32_t>(host.outputs[0].numChannels) : 0;
    const uint32_t inputChannels =
        host.numInputs > 0 && host.inputs ? static_cast<uint32_t>(host.inputs[0].numChannels) : 0;
    // The auxiliary input is the host's second input bus.
    const uint32_t auxChannels =
        host.numInputs > 1 && host.inputs ? static_cast<uint32_t>(host.inputs[1].numChannels) : 0;
    // The counts start at 0 and rise after the pointers have been copied, so a bus that is refused
    // below leaves no count without buffers behind it.
    data.mOutputCount = 0;
    data.mInputCount = 0;
    data.mAuxInputCount = 0;
    if (host.numOutputs <= 0 || host.outputs == nullptr)
    {
        // Without an output bus the inputs are not mapped either: all three counts stay 0.
        CountAudioEvent(eAudioEvent::kNoOutputBus);
    }
    else
    {
        if (inputChannels == 0)
        {
            data.mInputs = nullptr;
        }
        else if (inputChannels > 2)
        {
            // Too many channels are reported but do not silence the bus: a bus of 6 channels
            // counts the event and goes on with its first two.
            CountAudioEvent(eAudioEvent::kChannelsNotSupported, inputChannels);
        }
        if (inputChannels >= 1 && data.mInputs != nullptr)
        {
            const uint32_t used = inputChannels > 2 ? 2 : inputChannels;
            if (host.inputs[0].channelBuffers32 == nullptr || host.inputs[0].channelBuffers32[0] == nullptr)
            {
                // A bus whose first buffer is missing is treated as no input at all.
                data.mInputs = nullptr;
            }
            else
            {
                for (uint32_t i = 0; i < used; ++i)
                {
                    // The pointers are copied, not the audio. The caller must supply room for two
                    // entries in mInputs, and likewise in mAuxInputs, unless it passes them as
                    // null.
                    data.mInputs[i] = host.inputs[0].channelBuffers32[i];
                }
                data.mInputCount = used;
            }
        }
        if (outputChannels == 1 || outputChannels == 2 || outputChannels > 2)
        {
            if (outputChannels > 2)
            {
                CountAudioEvent(eAudioEvent::kChannelsNotSupported, outputChannels);
            }
            const uint32_t used = outputChannels > 2 ? 2 : outputChannels;
            if (host.outputs[0].channelBuffers32 != nullptr)
            {
                for (uint32_t i = 0; i < used; ++i)
                {
                    // mOutputs has no null test as the inputs do, so the caller must supply an
                    // array of two entries whenever the host has an output bus.
                    data.mOutputs[i] = host.outputs[0].channelBuffers32[i];
                }
                data.mOutputCount = used;
            }
        }
        else
        {
            CountAudioEvent(eAudioEvent::kChannelsNotSupported, outputChannels);
        }
        if (auxChannels == 0)
        {
            data.mAuxInputs = nullptr;
        }
        else if (data.mAuxInputs != nullptr)
        {
            if (auxChannels > 2)
            {
                CountAudioEvent(eAudioEvent::kAuxChannelsNotSupported, auxChannels);
            }
            const uint32_t used = auxChannels > 2 ? 2 : auxChannels;
            if (host.inputs[1].channelBuffers32 == nullptr || host.inputs[1].channelBuffers32[0] == nullptr)
            {
                data.mAuxInputs = nullptr;
            }
            else
            {
                for (uint32_t i = 0; i < used; ++i)
                {
                    data.mAuxInputs[i] = host.inputs[1].channelBuffers32[i];
                }
                data.mAuxInputCount = used;
            }
        }
    }
}

// What the other threads queued for the slot: data messages, parameter
// packets (the linked-slot ones staged first) and the editor's notes.
void ProcessDataManager::TakeQueuedInput(const Steinberg::Vst::ProcessData& host,
                                         Processor::ProcessData& data, uint32_t slot)
{
    // Relies on the packet counts having been set to 0 by SetUpVantrelProcessData, since each loop
    // below appends at its count.
    SlotQueues& queues = *mSlotQueues;
    // Data messages: consumed payloads travel back to the timer to be freed.
    data.mDataMessages = queues.mBlockDataMessages[slot].get();
    // The room is tested before Pop, which writes straight into the next free entry. What does not
    // fit stays in the ring for the slot's next block.
    while (data.mDataMessageCount < kBlockDataMessages &&
           queues.mMessageInputQueue[slot]->Pop(data.mDataMessages[data.mDataMessageCount]))
    {
        ++data.mDataMessageCount;
    }
    data.mParameterPackets = queues.mBlockParameterPackets[slot].get();
    // Linked-slot packets staged on this thread by earlier slots.
    for (uint32_t i = 0; i < queues.mStagedCount[slot] && data.mParameterPacketCount < kBlockParameterPackets;
         ++i)
    {
        data.mParameterPackets[data.mParameterPacketCount++] = queues.mStagedPackets[slot][i];
    }
    // Whatever is staged for this slot from here on, by itself or by a slot that runs after it, is
    // heard in the slot's next block.
    queues.mStagedCount[slot] = 0;
    while (data.mParameterPacketCount < kBlockParameterPackets &&
           queues.mParamInputQueue[slot]->Pop(data.mParameterPackets[data.mParameterPacketCount]))
    {
        ++data.mParameterPacketCount;
    }
    data.mMidiPackets = queues.mBlockMidiPackets[slot].get();
    // The editor's notes leave room for the host's events (the mixer hands
    // over at most a block's worth); the rest wait in their ring.
    const uint32_t hostEvents =
        host.inputEvents != nullptr
            ? std::min<uint32_t>(static_cast<uint32_t>(std::max(0, host.inputEvents->getEventCount())),
                                 kBlockMidiPackets)
            : 0;
    Processor::MIDIPacket note{};
    // hostEvents keeps that many entries free, so a burst of editor notes cannot push the host's
    // events out of the block. Because the room is tested first, no note is popped without a place
    // for it.
    while (data.mMidiPacketCount + hostEvents < kBlockMidiPackets && queues.mMidiInputQueue[slot]->Pop(note))
    {
        // The last argument tells the editor's notes (true) from the host's events (false).
        ProcessMidiEventInSlots(slot, data, note, true);
    }
}

// The host's parameter changes for the slot, MIDI-learn helpers resolved to
// their learned parameter; false when one names no parameter or one the
// engine does not know. The points of every queue are taken in the order of
// their frames, as the processor takes them, so the later of two changes of
// one parameter in a block (host automation and a controller, say) is the
// one kept and heard, whatever the order of the queues. In a block of no
// frames a plain value's last point is its change.
bool ProcessDataManager::ReadHostParameterChanges(const Steinberg::Vst::ProcessData& host,
                                                  Processor::ProcessData& data, uint32_t slot,
                                                  PlugInsManager& manager, InstrumentParamDescProxy* proxy,
                                                  IProcessorOwner* owner)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    MappedMoveLedger* ledger = owner->GetMappedMoveLedger();
    // Each slot reads the same block, so slot 0 alone moves the ledger's time on; otherwise a
    // block would count once per slot. This comes before the early return below, because blocks
    // without changes take time too.
    if (slot == 0 && ledger != nullptr)
    {
        ledger->AdvanceBlock(static_cast<uint32_t>(std::max(0, host.numSamples)));
    }
    if (host.inputParameterChanges == nullptr)
    {
        return true;
    }
    // Turns false in RouteQueue for a queue that cannot be delivered. The other queues of the
    // block are applied all the same.
    bool result = true;
    JuceVantrelLib::MidiConfigManager* midi = owner->GetMidiConfigManager();
    IParameterChanges& changes = *host.inputParameterChanges;
    const int32 queueCount = changes.getParameterCount();
    const uint32_t firstHelper = queueCount > 0 ? proxy->GetFirstMIDICCHelperVstIndex(0) : 0;
    const bool flush = host.numSamples <= 0;
    // Routes and points are members so that their memory lasts from block to block. They hold one
    // call's data, so two calls must not overlap.
    mRoutes.clear();
    mPoints.clear();
    for (int32 q = 0; q < queueCount; ++q)
    {
        IParamValueQueue* queue = changes.getParameterData(q);
        if (slot == 0 && queue != nullptr)
        {
            // Must come before RouteQueue, which refuses bank selects. Slot 0 alone forwards them,
            // or the controller would get one bank select per slot.
            ForwardBankSelect(*queue, firstHelper);
        }
        SParamRoute route{};
        if (queue == nullptr || queue->getPointCount() <= 0 ||
            !RouteQueue(queue->getParameterId(), firstHelper, slot, manager, *proxy, owner, midi, route,
                        result))
        {
            continue;
        }
        // At the reserved limit the queue is dropped and counted, because growing the vector would
        // allocate on the audio thread.
        if (mRoutes.size() == mRoutes.capacity())
        {
            CountAudioEvent(eAudioEvent::kParamInputOverflow, route.mParamId);
            continue;
        }
        mRoutes.push_back(route);
        const int32 points = queue->getPointCount();
        if (flush && !route.mHelper)
        {
            NoteEarlierHostPoints(*queue, route.mParamId, slot, *owner);
        }
        // With no frames, a plain queue of four points starts at point 3, but a helper's queue
        // starts at point 0: relative steps add up and a take-over depends on the moves before, so
        // each of its points counts.
        for (int32 p = flush && !route.mHelper ? points - 1 : 0; p < points; ++p)
        {
            int32 offset = 0;
            Steinberg::Vst::ParamValue read = 0.0;
            if (queue->getPoint(p, offset, read) == kResultFalse)
            {
                CountAudioEvent(eAudioEvent::kEventReadError);
                continue;
            }
            if (mPoints.size() == mPoints.capacity())
            {
                CountAudioEvent(eAudioEvent::kParamInputOverflow, route.mParamId);
                break;
            }
            // Points refer to their route by index, here the one just pushed. In a flush every
            // offset is 0, so the sort falls back to the order of queues and points.
            mPoints.push_back(SPoint{flush ? 0 : offset, static_cast<uint32_t>(mRoutes.size() - 1),
                                     static_cast<uint32_t>(p), static_cast<float>(read)});
        }
    }
    // Frame, then queue, then point: a total order, so the sort keeps the
    // host's order among changes of one frame.
    std::sort(mPoints.begin(), mPoints.end(),
              [](const SPoint& a, const SPoint& b)
              {
                  // Queue 0 with a point at frame 40 and queue 1 with one at frame 10 are applied
                  // as 10, then 40. With both at frame 40, queue 1 comes second and its value
                  // stands.
                  return a.mOffset != b.mOffset
                             ? a.mOffset < b.mOffset
                             : (a.mRoute != b.mRoute ? a.mRoute < b.mRoute : a.mPoint < b.mPoint);
              });
    for (const SPoint& point : mPoints)
    {
        ApplyParameterPoint(host, mRoutes[point.mRoute], point.mOffset, point.mValue, data, slot, manager,
                            *proxy, *owner, midi);
    }
    return result;
}

// A bank select the host passes through its MIDI mapping chooses a playlist
// in the edit controller, which the host tells on a thread and at a time of
// its own; the program change that follows reaches the controller through
// this component. The bank select goes the same way first, so that the
// controller takes the two in the player's order (a host that tells it too
// tells it the same bank).
void ProcessDataManager::ForwardBankSelect(Steinberg::Vst::IParamValueQueue& queue, uint32_t firstHelper)
{
    const uint32_t id = queue.getParameterId();
    // Each channel has 130 helper ids, so a remainder of 0 is controller 0, the bank select: an id
    // of firstHelper + 260 is controller 0 on channel 2, counted from 0.
    if (!IsMIDICCHelperParam(firstHelper, id) || (id - firstHelper) % 130 != 0)
    {
        return;
    }
    const Steinberg::int32 points = queue.getPointCount();
    for (Steinberg::int32 p = 0; p < points; ++p)
    {
        Steinberg::int32 offset = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (queue.getPoint(p, offset, value) == Steinberg::kResultTrue)
        {
            // Uses slot 0's output ring, the one ReadHostEvents uses for program changes.
            // Parameter changes are read before events, so a bank select enters the ring ahead of
            // the program change of the same block.
            AddParameterPacketOnOutputQueue(Processor::ParameterPacket{id, 0, static_cast<float>(value)}, 0);
        }
    }
}

// Where one host queue goes for the slot: false when it is not the slot's,
// not assigned, or names no parameter (result then false).
bool ProcessDataManager::RouteQueue(uint32_t id, uint32_t firstHelper, uint32_t slot, PlugInsManager& manager,
                                    InstrumentParamDescProxy& proxy, IProcessorOwner* owner,
                                    JuceVantrelLib::MidiConfigManager* midi, SParamRoute& route, bool& result)
{
    const bool helper = IsMIDICCHelperParam(firstHelper, id);
    // Starts as an absolute route over the range 0 to 1 with no target. A plain parameter keeps
    // these values; a helper has them replaced below.
    route = SParamRoute{id, helper, -1, 0.0f, 1.0f, false, 0, 0, 0, false};
    if (helper)
    {
        // With 130 ids per channel, firstHelper + 271 gives controller 271 % 130 = 11 on channel
        // 271 / 130 = 2. In VST3, numbers 128 and 129 are aftertouch and pitch bend, which is why
        // there are more than 128.
        route.mController = static_cast<int32_t>((id - firstHelper) % 130);
        route.mChannel = static_cast<int32_t>((id - firstHelper) / 130);
        // Bank selects cannot drive a learned parameter. Neither refusal touches result, since a
        // controller on another channel is no error.
        if (JuceVantrelLib::IsBankSelectController(route.mController) ||
            !IsSelectedChannel(*owner, route.mChannel))
        {
            return false;
        }
        if (mIsSetUp.load(std::memory_order_acquire) && midi != nullptr)
        {
            midi->GetAssignment(route.mController, route.mChannel, route.mTarget, route.mMinimum,
                                route.mMaximum, route.mRelative, route.mMode, true);
            // Follows GetAssignment because it compares the stored target with the one being
            // learnt, and replaces the range and mode when they differ.
            LearnTarget(owner, route.mController, route.mTarget, route.mMinimum, route.mMaximum,
                        route.mRelative, route.mMode);
        }
        // Nobody has assigned this controller, which is normal, so result keeps its value.
        if (route.mTarget == -1)
        {
            return false;
        }
        // From here on the route is checked like a host parameter: it needs a descriptor and must
        // belong to this slot.
        route.mParamId = static_cast<uint32_t>(route.mTarget);
    }
    const SParamDescriptor& desc = proxy.GetDescriptor(route.mParamId);
    // An empty name is how the proxy's descriptor shows that the id is unknown.
    if (desc.mName.empty())
    {
        CountAudioEvent(eAudioEvent::kParamUnknown, route.mParamId);
        result = false;
        return false;
    }
    if (desc.mShouldBeSentToEngine)
    {
        // The parameter belongs to another slot. That is no failure: the pass for that slot reads
        // the same queues and takes it.
        if (desc.mProcessorInstanceId != manager.GetSlotProcessorId(slot))
        {
            return false;
        }
        if (desc.mEngineParamIndex == -1)
        {
            CountAudioEvent(eAudioEvent::kParamNotConnected, route.mParamId);
            result = false;
            return false;
        }
    }
    else if (slot != 0 && desc.mProcessorInstanceId == -1)
    {
        // A parameter that neither reaches the engine nor belongs to a processor is left to slot
        // 0, so that the passes for the other slots do not apply it again.
        return false;
    }
    route.mMappable = desc.mMappable;
    return true;
}

// While the controller learns for a host parameter, a controller's move
// drives that parameter over its whole range, as the pair it teaches will
// (controller 32 teaches nothing). The pair already learnt for it keeps its
// own range, relative mode and take-over.
void ProcessDataManager::LearnTarget(IProcessorOwner* owner, int32_t controller, int32_t& target,
                                     float& minimum, float& maximum, bool& relative, int32_t& mode)
{
    // Changes the route of the current block alone; nothing is stored here. If the controller
    // drives parameter 12 over 0.2 to 0.7 while 57 is being learnt, this move drives 57 over 0 to
    // 1.
    const MappedMoveLedger* ledger = owner->GetMappedMoveLedger();
    const int32_t learning = ledger != nullptr ? ledger->GetLearnTarget() : -1;
    if (learning < 0 || controller == 32 || target == learning)
    {
        return;
    }
    target = learning;
    minimum = 0.0f;
    maximum = 1.0f;
    relative = false;
    mode = 0;
}

// The value a controller's point gives its parameter: a relative step, a
// value scaled into the range and taken over. False when the take-over
// leaves the parameter where it is.
bool ProcessDataManager::ControllerValue(const SParamRoute& route, float v, IProcessorOwner& owner,
                                         JuceVantrelLib::MidiConfigManager* midi, float& value)
{
    const auto target = static_cast<uint32_t>(route.mTarget);
    if (route.mRelative)
    {
        // Steps from the parameter's present value. This works for several points in a block
        // because AddParameterPacketOnAudioEngineQueue stores each result before the next point is
        // worked out.
        value = JuceVantrelLib::RelativeControllerValue(owner.GetVstParameterValue(target), v, route.mMinimum,
                                                        route.mMaximum);
        return true;
    }
    // Maps the controller's 0 to 1 into the learned range: 0.2 to 0.7 with v = 0.5 gives 0.45. A
    // range with its ends swapped also works: 1.0 to 0.0 with v = 0.25 gives 0.75.
    float scaled = route.mMinimum + (route.mMaximum - route.mMinimum) * v;
    if (midi == nullptr)
    {
        value = scaled;
        return true;
    }
    if (route.mMode == JuceVantrelLib::kTakeoverLegacyRelative)
    {
        // In this mode the scaled value is passed as both the current and the incoming one, and
        // the answer is not used, so a move is not held back; what the call leaves in scaled is
        // the value.
        midi->ApplyTakeover(route.mController, route.mChannel, route.mMode, &scaled, scaled);
        value = scaled;
        return true;
    }
    float current = owner.GetVstParameterValue(target);
    // current goes in as the parameter's value and comes out as the one to use. On false the
    // caller stops, so there is no packet and no report to the host.
    if (!midi->ApplyTakeover(route.mController, route.mChannel, route.mMode, &current, scaled))
    {
        return false;
    }
    value = current;
    return true;
}

// One point of a host queue: the value (a learned move made relative, scaled
// or taken over), the host's report of a learned move, the linked slots' and
// the mapped parameters' packets.
void ProcessDataManager::ApplyParameterPoint(const Steinberg::Vst::ProcessData& host,
                                             const SParamRoute& route, int32_t offset, float v,
                                             Processor::ProcessData& data, uint32_t slot,
                                             PlugInsManager& manager, InstrumentParamDescProxy& proxy,
                                             IProcessorOwner& owner, JuceVantrelLib::MidiConfigManager* midi)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    const uint32_t paramId = route.mParamId;
    MappedMoveLedger* ledger = owner.GetMappedMoveLedger();
    float value = v;
    // A host parameter's value: the host's return of a learned move a newer
    // move overtook is dropped, the newer one stands.
    const bool hostParam = slot == 0 && (paramId & kInternalParamBit) == 0;
    // Comes before anything is stored or queued, so a dropped return leaves no trace. Moves from
    // helpers skip this test because they come from the player, not from the host's automation.
    if (!route.mHelper && hostParam && ledger != nullptr && !ledger->AcceptHostValue(paramId, v))
    {
        return;
    }
    if (route.mHelper && !ControllerValue(route, v, owner, midi, value))
    {
        return;
    }
    // Stores the value with the owner and queues the packet. The result is not tested: the value
    // of a parameter the engine does not take still has to reach the host, the linked slots and
    // the mapping below.
    AddParameterPacketOnAudioEngineQueue(data, manager, paramId, offset, false, value);
    // A MIDI-learned move is the host's parameter too: reported in this
    // block, so that its control and automation follow, and the host passes
    // it on to the controller.
    if (route.mHelper && hostParam && host.outputParameterChanges != nullptr)
    {
        int32 index = 0;
        if (IParamValueQueue* reported =
                host.outputParameterChanges->addParameterData(static_cast<ParamID>(paramId), index))
        {
            // The ledger notes the move once the host has taken the point, since a point the host
            // refused has no return to wait for.
            if (reported->addPoint(offset, static_cast<Steinberg::Vst::ParamValue>(value), index) ==
                    kResultOk &&
                ledger != nullptr)
            {
                ledger->Report(paramId, value);
            }
        }
    }
    IBridgeMapping* mapping = owner.GetParamMapping();
    // While one of the slot select keys is held, the change stays with its own parameter and is
    // not copied to the linked slots.
    if (mapping != nullptr && !mapping->IsFirstSlotSelectHeld() && !mapping->IsSecondSlotSelectHeld() &&
        !mapping->IsThirdSlotSelectHeld())
    {
        mLinkedParamIds.clear();
        owner.SlotTransfer(paramId, mLinkedParamIds);
        for (uint32_t linked : mLinkedParamIds)
        {
            // The true asks for staging, because a linked parameter belongs to another slot, whose
            // array of packets is not the one in data.
            AddParameterPacketOnAudioEngineQueue(data, manager, linked, offset, true, value);
        }
    }
    if (route.mMappable && mapping != nullptr)
    {
        mMappedValues.clear();
        mapping->ComputeMappedUpdates(paramId, value, mMappedValues);
        for (const auto& [mappedId, mappedValue] : mMappedValues)
        {
            uint32_t mappedSlot = 0;
            // Keeps the mapped parameters of this slot, whose packets belong in data; those of
            // other slots are passed over.
            if (proxy.GetSlotIdFromParamId(mappedId, mappedSlot) && mappedSlot == slot)
            {
                AddParameterPacketOnAudioEngineQueue(data, manager, mappedId, offset, false, mappedValue);
            }
        }
    }
}

// The host's MIDI events: a program change (a data event or the legacy
// controller event of its number) goes to the program helper, a note or
// controller on the selected channel (or any, when none is) to the slots.
void ProcessDataManager::ReadHostEvents(const Steinberg::Vst::ProcessData& host, Processor::ProcessData& data,
                                        uint32_t slot, InstrumentParamDescProxy* proxy,
                                        IProcessorOwner* owner)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    if (host.inputEvents != nullptr)
    {
        IEventList& events = *host.inputEvents;
        int32 count = events.getEventCount();
        // The editor's notes were taken earlier and have used part of the array, so the room is
        // what is left of the block. Events beyond it are dropped from the end of the host's list
        // and counted.
        const int32 room = static_cast<int32>(kBlockMidiPackets - data.mMidiPacketCount);
        if (count > room)
        {
            CountAudioEvent(eAudioEvent::kMidiInputOverflow, count - room);
            count = room;
        }
        for (int32 e = 0; e < count; ++e)
        {
            Event event{};
            if (events.getEvent(e, event) == Steinberg::kResultFalse)
            {
                CountAudioEvent(eAudioEvent::kEventReadError);
                continue;
            }
            int32_t program = -1;
            if (HostProgramChange(event, program))
            {
                if (mProcessor == nullptr)
                {
                    break;
                }
                // A program change whose number could not be read is told apart from an ordinary
                // event by a negative program, and skipped.
                if (program < 0)
                {
                    CountAudioEvent(eAudioEvent::kEventReadError);
                    continue;
                }
                if (!proxy->HasInstrumentForSlot(0))
                {
                    continue;
                }
                const uint32_t programId = proxy->GetInstrumentParamDesc(0).GetMIDICCHelperVstIndex(0);
                // -1 lies below any value a program can give, so the value sent next differs from
                // the stored one even when the same program is chosen twice.
                owner->SetVstValue(programId, ComponentOrigin::kProcessor, -1.0f);
                // The factor is 1/127, which brings program numbers into the range of a parameter:
                // program 0 gives 0.0, program 64 about 0.504 and program 127 gives 1.0.
                Processor::ParameterPacket packet{programId, 0, static_cast<float>(program) * 0.007874016f};
                AddParameterPacketOnOutputQueue(packet, 0);
                continue;
            }
            Processor::MIDIPacket packet{};
            if (!SteinbergToVantrelMIDIPacket(event, packet))
            {
                continue;
            }
            // The lowest byte of the word is the MIDI status, and its low four bits are the
            // channel: 0x643C91 is a note on for channel 1, counted from 0.
            const uint32_t eventChannel = packet.mData & 0x0F;
            const int32_t selected = SelectedChannelItem(*owner);
            // The gate is asked first, so the log call is skipped on the audio thread unless this
            // kind of message is wanted.
            if (AudioLogGate::Passes(AudioLogGate::kMidi, 1))
            {
                CLog::GetInstance()->Log("midi", 1, "Note on channel ", eventChannel,
                                         " - selected channel = ", selected);
            }
            if (selected == 0 || static_cast<int32_t>(eventChannel) == selected - 1)
            {
                ProcessMidiEventInSlots(slot, data, packet, false);
            }
        }
    }
}

// Call it once per slot before the slot's block, and TearDownVantrelProcessData with the same data
// after it. False means that there is no owner, the slot is out of range or a host parameter could
// not be delivered; in the last case the block is still filled and can be played.
bool ProcessDataManager::SetUpVantrelProcessData(const Steinberg::Vst::ProcessData& host,
                                                 Processor::ProcessData& data, uint32_t slot,
                                                 PlugInsManager& manager)
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
    IProcessorOwner* owner = GetParametersModifier();
    // Set to 0 before the first early return, so that a call that fails leaves no packets of an
    // earlier block to be read again.
    data.mMidiPacketCount = 0;
    data.mParameterPacketCount = 0;
    data.mDataMessageCount = 0;
    data.mOutParameterCount = 0;
    data.mOutMessageCount = 0;
    data.mOutMidiEventCount = 0;
    if (proxy == nullptr || owner == nullptr)
    {
        return false;
    }
    if (slot >= kSlotCount)
    {
        CountAudioEvent(eAudioEvent::kBadSlot, slot);
        return false;
    }

    MapHostBuses(host, data);

    PlugInHandler* handler = manager.GetSlotHandler(slot);
    // A slot without a handler has no feedback streams, which also keeps the next step from using
    // a null handler.
    data.mFeedbackStreamCount = handler ? static_cast<uint32_t>(handler->GetFeedbackStreamCount()) : 0;
    if (data.mFeedbackStreamCount != 0)
    {
        data.mFeedbackStreams = handler->GetFeedbackStreamBuffers();
    }

    // ClearSlotQueues leaves this request when processing is active, because the input rings may
    // be popped on this thread alone. It is served before the rings are read, so old input is not
    // played, and exchange serves each request once.
    if (mClearRequested[slot].exchange(false, std::memory_order_acq_rel))
    {
        ClearInputSide(slot);
    }

    // The order decides the order in the block: staged and queued packets first, then the host's,
    // and the events last, when the room left for them is known.
    TakeQueuedInput(host, data, slot);
    const bool result = ReadHostParameterChanges(host, data, slot, manager, proxy, owner);
    ReadHostEvents(host, data, slot, proxy, owner);
    return result;
}

void ProcessDataManager::FlushParameterChanges(const Steinberg::Vst::ProcessData& host,
                                               PlugInsManager& manager)
{
    InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
    IProcessorOwner* owner = GetParametersModifier();
    if (proxy == nullptr || owner == nullptr)
    {
        return;
    }
    // Read as a block that plays reads them, slot by slot: a record that
    // names no block of packets stages every packet for the slot's next block.
    const auto slots =
        static_cast<uint32_t>(std::min<size_t>(std::max<size_t>(manager.GetSlotCount(), 1), kSlotCount));
    // Counts down with an unsigned index, testing before the decrement: three slots give 2, 1, 0.
    // The bounds above ensure that slot 0 has its turn even when the manager has no slots yet.
    for (uint32_t slot = slots; slot-- > 0;)
    {
        // A fresh record for each slot. Staging does not raise its packet count, so the limit on a
        // block's packets does not cut a long flush short.
        Processor::ProcessData staged{};
        ReadHostParameterChanges(host, staged, slot, manager, proxy, owner);
    }
}

// Stores the value with the owner, then builds the engine's packet and puts it in the block or in
// the staging of the parameter's own slot. The result tells whether a packet was placed: it is
// also false for a parameter the engine does not take, although its value was stored.
bool ProcessDataManager::AddParameterPacketOnAudioEngineQueue(Processor::ProcessData& data,
                                                              PlugInsManager& manager, uint32_t paramId,
                                                              int32_t sampleOffset, bool toInputRing,
                                                              float value)
{
    InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
    if (proxy == nullptr)
    {
        return false;
    }
    const SParamDescriptor& desc = proxy->GetDescriptor(paramId);
    IProcessorOwner* owner = GetParametersModifier();
    if (owner == nullptr)
    {
        return false;
    }
    // Stored before the tests below, so the owner knows the value even if the parameter has no
    // engine side or the block is full.
    owner->SetVstValue(paramId, ComponentOrigin::kProcessor, value);
    if (!desc.mShouldBeSentToEngine)
    {
        return false;
    }
    if (data.mParameterPacketCount >= kBlockParameterPackets)
    {
        CountAudioEvent(eAudioEvent::kParamInputOverflow, paramId);
        return false;
    }
    uint32_t slot = 0;
    Processor::ParameterPacket packet{0xFFFFFFFFu, 0, 0.0f};
    if (!proxy->GetSlotIdFromParamId(paramId, slot) || slot >= kSlotCount ||
        !manager.CreateParameterPacket(slot, desc, packet, value))
    {
        CountAudioEvent(eAudioEvent::kParamPacketFailed, paramId);
        return false;
    }
    // The value alone is taken from the manager's packet. The id is the engine's index, not the
    // global id, and the offset is the one of the host's point.
    const Processor::ParameterPacket sent{static_cast<uint32_t>(desc.mEngineParamIndex), sampleOffset,
                                          packet.mValue};
    SlotQueues& queues = *mSlotQueues;
    // The parameter's own slot decides: in slot 0's block a parameter of slot 2 finds another
    // array in data and is staged for slot 2. A flush has no array at all, so all its packets go
    // this way.
    if (toInputRing || data.mParameterPackets != queues.mBlockParameterPackets[slot].get())
    {
        // Staged on this thread: the input ring keeps its one producer.
        return StagePacket(slot, sent);
    }
    data.mParameterPackets[data.mParameterPacketCount++] = sent;
    if (AudioLogGate::Passes(AudioLogGate::kParameters, 2))
    {
        CLog::GetInstance()->Log("parameters", 2, "Create Parameter Packet - proc_id:", sent.mId,
                                 " val:", sent.mValue, " timestamp:", sampleOffset, " slot:", slot);
    }
    return true;
}

// Every packet is kept while there is room, in its order. Once the staging
// is full (a host that flushes each edit in a block of no frames while
// stopped), a packet takes the place of the newest one staged for its
// parameter: what is lost is a value a later one overrides, so every
// parameter's last value reaches the slot's next block. Only a packet of a
// parameter not staged yet finds no room.
bool ProcessDataManager::StagePacket(uint32_t slot, const Processor::ParameterPacket& packet)
{
    SlotQueues& queues = *mSlotQueues;
    uint32_t& staged = queues.mStagedCount[slot];
    std::array<Processor::ParameterPacket, kStagedPackets>& packets = queues.mStagedPackets[slot];
    if (staged < kStagedPackets)
    {
        packets[staged++] = packet;
        return true;
    }
    // Searched from the newest down: with ids 7, 5, 7 staged and no room left, a new 7 replaces
    // the last one. Replacing the first would let the older value behind it win.
    for (uint32_t i = staged; i-- > 0;)
    {
        if (packets[i].mId == packet.mId)
        {
            packets[i] = packet;
            return true;
        }
    }
    CountAudioEvent(eAudioEvent::kParamInputOverflow, packet.mId);
    return false;
}

// Queues a value for the controller without storing it with the owner; a caller that wants it
// stored does so itself. The ring has one producer, so calls must come from the thread that runs
// the blocks.
bool ProcessDataManager::AddParameterPacketOnOutputQueue(const Processor::ParameterPacket& packet,
                                                         uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    if (!mSlotQueues->mParamOutputQueue[slot]->Push(packet))
    {
        CountAudioEvent(eAudioEvent::kOutputQueueFull, slot);
        return false;
    }
    return true;
}

// Fills a ring of its own, which the timer drains after the engine's one, because a ring with a
// single producer cannot also take packets from a second thread.
bool ProcessDataManager::AddHostParameterPacketOnOutputQueue(const Processor::ParameterPacket& packet,
                                                             uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return false;
    }
    if (!mSlotQueues->mHostOutputQueue[slot]->Push(packet))
    {
        CLog::GetInstance()->Log("parameters", 4, "No more space available in the parameter output queue");
        return false;
    }
    return true;
}

// Run it after the engine has processed the block: it hands back the message payloads the engine
// was given, and reads the engine's outputs and notes out of data.
bool ProcessDataManager::TearDownVantrelProcessData(Processor::ProcessData& data, uint32_t slot,
                                                    PlugInsManager& manager)
{
    if (slot >= kSlotCount)
    {
        CountAudioEvent(eAudioEvent::kBadSlot, slot);
        return true;
    }
    SlotQueues& queues = *mSlotQueues;
    InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
    IProcessorOwner* owner = GetParametersModifier();

    // Outgoing data messages: at most what the FIFO can take.
    const int32_t messageCount = data.mOutMessages ? data.mOutMessageCount : 0;
    int32_t dropped = 0;
    for (int32_t i = 0; i < messageCount; ++i)
    {
        const Processor::DataMessage& message = data.mOutMessages[i];
        uint32_t globalId = 0;
        if (message.mId == kNoEngineParam)
        {
            continue;
        }
        // The engine knows a parameter by its index within the slot; the controller needs the
        // global id. A message without one is counted and skipped.
        if (proxy == nullptr || !proxy->FindParamIdByEngineIndex(slot, message.mId, globalId))
        {
            CountAudioEvent(eAudioEvent::kEngineParamNotFound, message.mId);
            continue;
        }
        // A message that must not be lost may go past the queue's normal limit. One that may be
        // lost is dropped when there is no room, and the drops are reported once for the whole
        // block.
        const bool allowOverflow = !proxy->GetDescriptor(globalId).mCanLoseMessageFromProcessor;
        if (!queues.mMessageOutputQueue[slot].Push(globalId, message.mData, message.mSize, allowOverflow))
        {
            ++dropped;
        }
    }
    if (dropped > 0)
    {
        CountAudioEvent(eAudioEvent::kTooManyOutputMessages, dropped);
    }
    data.mOutMessageCount = 0;

    PlugInHandler* handler = manager.GetSlotHandler(slot);
    // After a full ring, the slot's output values are skipped until the timer has drained it. They
    // are not stored with the owner either, so a value that still differs in a later block is sent
    // then.
    if (!mOutputQueueFull[slot].load(std::memory_order_acquire) && data.mOutParameters != nullptr && proxy &&
        owner)
    {
        for (int32_t i = 0; i < data.mOutParameterCount; ++i)
        {
            const Processor::ParameterPacket& out = data.mOutParameters[i];
            uint32_t globalId = 0;
            if (out.mId == kNoEngineParam)
            {
                continue;
            }
            if (!proxy->FindParamIdByEngineIndex(slot, out.mId, globalId))
            {
                CountAudioEvent(eAudioEvent::kEngineParamNotFound, out.mId);
                continue;
            }
            const SParamDescriptor& desc = proxy->GetDescriptor(globalId);
            const float value = handler ? handler->ScaleIProcessorValueToParam(desc, out.mValue) : out.mValue;
            if ((globalId & kInternalParamBit) == 0)
            {
                // The engine may repeat a value in each block; an unchanged one is not sent. If it
                // gives 0.5 in ten blocks, the controller hears of it once, because the store
                // below makes the next comparison equal.
                if (owner->GetVstParameterValue(globalId) == value)
                {
                    continue;
                }
                owner->SetVstValue(globalId, ComponentOrigin::kProcessor, value);
            }
            else
            {
                float stored = 0.0f;
                // For an internal parameter the read can fail; then there is nothing to compare
                // with or to store, and the value is skipped.
                if (!owner->GetInternalFloat(globalId, stored) || stored == value)
                {
                    continue;
                }
                owner->SetInternalValue(globalId, 4, &value, ComponentOrigin::kProcessor);
            }
            if (!queues.mParamOutputQueue[slot]->Push(
                    Processor::ParameterPacket{globalId, out.mSampleOffset, value}))
            {
                CountAudioEvent(eAudioEvent::kOutputQueueFull, slot);
                // Lowered by DrainTimerSlot once it has emptied the ring. Until then the blocks do
                // not try to push the engine's values.
                mOutputQueueFull[slot].store(true, std::memory_order_release);
                break;
            }
        }
        data.mOutParameterCount = 0;
    }

    for (uint32_t i = 0; i < data.mDataMessageCount && data.mDataMessages; ++i)
    {
        // The engine has finished with the payloads, so they travel to the timer, which frees them
        // away from the audio thread.
        queues.mMessageReleaseQueue[slot]->Push(data.mDataMessages[i]);
    }
    data.mDataMessageCount = 0;
    // With the count at 0 and the pointer null, a second call cannot release the same payloads
    // again.
    data.mDataMessages = nullptr;

    // Has to come before the list is loaded: SetFeedbackStreamCount deletes the old list when it
    // sees this count at 0.
    mRingReaders[slot].fetch_add(1, std::memory_order_seq_cst);
    const SRingList* rings = mFeedbackStreamRings[slot].load(std::memory_order_seq_cst);
    if (rings != nullptr && data.mFeedbackStreamCount > 0)
    {
        // With more streams than rings none is written, since the ring index would run past the
        // list. This can happen while the number of streams is being changed.
        if (data.mFeedbackStreamCount > rings->mRings.size())
        {
            CountAudioEvent(eAudioEvent::kTooManyFeedbackStreams, slot);
        }
        else if (data.mFeedbackStreams != nullptr)
        {
            for (uint32_t i = 0; i < data.mFeedbackStreamCount; ++i)
            {
                rings->mRings[i]->Write(data.mFeedbackStreams[i], data.mFrameCount);
            }
        }
    }
    // Follows the last use of rings; after this the list and its rings may be destroyed.
    mRingReaders[slot].fetch_sub(1, std::memory_order_seq_cst);

    // Keyboard notes for the editor: only a block with notes has any, and the
    // parameters' ids are looked up by name, so blocks without notes skip it.
    const bool hasNotes = (data.mOutMidiEvents != nullptr && data.mOutMidiEventCount > 0) ||
                          (data.mMidiPackets != nullptr && data.mMidiPacketCount > 0);
    if (!hasNotes)
    {
        return true;
    }
    // The note parameters have 128 consecutive ids, so note n is the base plus n. Slots other than
    // 0 also need slot 0's base, because their notes are shown there as well.
    const int32_t noteBase = WellKnownId(static_cast<uint32_t>(eBridgeParam::kKeyboardNote1), slot);
    const int32_t mainBase =
        slot == 0 ? noteBase : WellKnownId(static_cast<uint32_t>(eBridgeParam::kKeyboardNote1), 0);
    if (noteBase == -1 || mainBase == -1)
    {
        return true;
    }
    for (auto& entry : mKeyboardNoteOutputs)
    {
        // Clears the marks of the last block. The table has one entry per note, so of several
        // events for a note the last one scanned is sent.
        entry.mId = 0xFFFFFFFFu;
    }
    auto scan = [&](const Processor::MIDIPacket* packets, int64_t count)
    {
        for (int64_t i = 0; packets != nullptr && i < count; ++i)
        {
            const uint32_t word = packets[i].mData;
            // The mask lets status 0x80 (note off) and 0x90 (note on) through on any channel. A
            // controller, 0xB0, gives 0xA0 and is skipped.
            if ((word & 0xE0) != 0x80)
            {
                continue;
            }
            const uint32_t note = (word >> 8) & 0xFF;
            if (note > 127)
            {
                CountAudioEvent(eAudioEvent::kOutputNoteOutOfRange, note);
                continue;
            }
            const uint32_t velocity = (word >> 16) & 0xFF;
            // In MIDI a note on with velocity 0 is a note off. The word 0x643C90 is note 60 with
            // velocity 100 and gives 100 / 127, about 0.787; with 0x003C90 the value is 0.
            const bool on = (word & 0xF0) == 0x90 && velocity != 0;
            mKeyboardNoteOutputs[note] =
                Processor::ParameterPacket{static_cast<uint32_t>(noteBase) + note, packets[i].mSampleOffset,
                                           on ? static_cast<float>(velocity) / 127.0f : 0.0f};
        }
    };
    scan(data.mOutMidiEvents, data.mOutMidiEventCount);
    // Scanned second, so for a note that is in both lists the packet that went into the engine
    // wins over the one that came out.
    scan(data.mMidiPackets, data.mMidiPacketCount);
    for (uint32_t note = 0; note < 128; ++note)
    {
        const Processor::ParameterPacket& entry = mKeyboardNoteOutputs[note];
        if (entry.mId == 0xFFFFFFFFu)
        {
            continue;
        }
        if (!queues.mParamOutputQueue[slot]->Push(entry))
        {
            CountAudioEvent(eAudioEvent::kOutputQueueFull, slot);
        }
        // Shows the note on slot 0's keyboard too. It goes through this slot's own ring, since the
        // id alone tells the controller which parameter it is.
        if (slot != 0 && !queues.mParamOutputQueue[slot]->Push(Processor::ParameterPacket{
                             static_cast<uint32_t>(mainBase) + note, 0, entry.mValue}))
        {
            CountAudioEvent(eAudioEvent::kOutputQueueFull, slot);
        }
    }
    return true;
}

void ProcessDataManager::timerCallback()
{
    CLog* log = CLog::GetInstance();
    // Comes before any early return, so that events counted on the audio thread are reported even
    // without an owner.
    ReportAudioEvents();
    // The timer runs from the component's initialisation, before the host
    // sets processing up.
    if (!mIsSetUp.load())
    {
        log->Log("message", 0, "you need to call setup first");
    }
    log->Log("message", 0, "run ProcessDataManager::timerCallback");
    if (mProcessor == nullptr)
    {
        return;
    }
    IProcessorOwner& owner = *mProcessor.load();
    // "Processor state loaded" goes to the controller inside the host's
    // calls (the component's state and the controller's messages); while a
    // state loads, nothing else is sent.
    const int32_t syncId = WellKnownId(static_cast<uint32_t>(eBridgeParam::kStateSynchronisation), 0);
    // The rings are not drained during that time; what they hold waits for the first callback
    // after loading ends.
    if (mIsSetUp.load() && owner.IsConnected() && syncId != -1 && owner.IsLoadingState())
    {
        return;
    }
    for (uint32_t slot = 0; slot < 3; ++slot)
    {
        InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
        if (proxy == nullptr)
        {
            log->Log("parameters", 0,
                     "No Parameter Descriptors, can't run the ProcessDataManager timerCallback!");
            return;
        }
        // One try per slot, so that an exception in one slot does not keep the slots after it from
        // being drained.
        try
        {
            DrainTimerSlot(slot, *proxy);
        }
        catch (const std::out_of_range&)
        {
        }
        catch (...)
        {
            log->Log("message", 4, "ProcessDataManager::timerCallback working quit unexpectedly");
        }
    }
}

void ProcessDataManager::DrainTimerSlot(uint32_t slot, InstrumentParamDescProxy& proxy)
{
    CLog* log = CLog::GetInstance();
    SlotQueues& queues = *mSlotQueues;
    IProcessorOwner& owner = *mProcessor.load();
    Processor::DataMessage released{};
    // The limit is just above the ring's size of 4097: one call can empty a full ring, but it
    // still ends when blocks keep adding payloads.
    for (int i = 0; i < 4098 && queues.mMessageReleaseQueue[slot]->Pop(released); ++i)
    {
        FreePayload(released);
    }
    MessageFifo::Entry entry;
    int handled = 0;
    // At most 514 messages are sent per call, so that a flood does not hold the message thread;
    // the rest wait for the next one.
    while (handled < 514 && queues.mMessageOutputQueue[slot].Pop(entry))
    {
        ++handled;
        if (!mIsSetUp.load())
        {
            queues.mMessageOutputQueue[slot].Free(entry);
            break;
        }
        owner.SendMessageToController(entry.mData, static_cast<uint32_t>(entry.mSize), entry.mId);
        // Freed after the send, which reads the entry's data.
        queues.mMessageOutputQueue[slot].Free(entry);
    }
    if (handled > 512)
    {
        log->Log("message", 4, "assert fail  => ", "nb_messages_max >= 0", "\n", "at file : ", kSourceName,
                 " +", __LINE__, "\n", "too many messages pushed on mMessageOutputQueue by audioengine");
    }
    Processor::ParameterPacket packet{};
    // The engine's values go out before those of the host ring. Both are sent as 4 bytes, the size
    // of a float.
    for (auto* ring : {queues.mParamOutputQueue[slot].get(), queues.mHostOutputQueue[slot].get()})
    {
        for (int i = 0; i < 514 && ring->Pop(packet); ++i)
        {
            if (!mIsSetUp.load())
            {
                break;
            }
            owner.SendMessageToController(&packet.mValue, 4, packet.mId);
        }
    }
    // Comes after the drain, so the next block that pushes the engine's values finds room.
    mOutputQueueFull[slot].store(false, std::memory_order_release);
    if (mIsSetUp.load() && owner.IsConnected() && proxy.HasInstrumentForSlot(slot))
    {
        const std::set<uint32_t> listeners = proxy.GetInstrumentParamDesc(slot).GetEngineListenerParams();
        for (uint32_t local : listeners)
        {
            uint32_t id = 0;
            // The set holds ids local to the slot, with the internal bit marking the engine's own
            // parameters. EncodeParamId wants the plain number and the kind apart, so the bit is
            // removed from the id and passed, inverted, as a flag.
            if (proxy.EncodeParamId(slot, local & ~kInternalParamBit, (local & kInternalParamBit) == 0, id))
            {
                owner.SendEngineValueToController(slot, id);
            }
        }
    }
}

// Sends a controller's value to the engine in one of three forms: a keyboard parameter becomes a
// MIDI note, a float becomes a parameter packet, and the rest is copied into a data message.
// Before the first block the last two go straight to the slot's handler. The rings filled here
// allow one producer, so calls must not overlap.
bool ProcessDataManager::PushParamDataFromProcessorNotify(int32_t paramId, const void* value, uint64_t size,
                                                          PlugInsManager& manager)
{
    CLog* log = CLog::GetInstance();
    if (!mIsSetUp.load())
    {
        log->Log("message", 4, "you need to call setup first to use the base processor ptr");
    }
    InstrumentParamDescProxy* proxy = GetInstrumentParamDescProxy();
    uint32_t slot = 0;
    const uint32_t id = static_cast<uint32_t>(paramId);
    // Also fills slot, which the steps below use to choose the ring.
    if (proxy == nullptr || !proxy->GetSlotIdFromParamId(id, slot))
    {
        log->Log("internal", 4, "out of range param id ", paramId, "\n[LOG] ## slot_id = ", slot);
        return false;
    }
    const SParamDescriptor& desc = proxy->GetDescriptor(id);
    if (desc.mName.empty())
    {
        log->Log("internal", 4, "message could not be delivered because descriptor does not exist for param ",
                 desc.mName);
        return false;
    }
    if ((desc.mFlags & kParamFlagTransmittedToProcessor) == 0)
    {
        log->Log("internal", 3, "this message should not be transmitted to the processor for param ",
                 desc.mName);
        return false;
    }
    if (!desc.mShouldBeSentToEngine)
    {
        // Note parameters do not go to the engine as parameters; an id within the 128 from the
        // base on is a key of the editor's keyboard.
        const int32_t base = WellKnownId(static_cast<uint32_t>(eBridgeParam::kKeyboardNote1), slot);
        if (mProcessor != nullptr && base != -1 && id >= static_cast<uint32_t>(base) &&
            id < static_cast<uint32_t>(base) + 128 && size >= 4 && value != nullptr)
        {
            float velocityValue = 0.0f;
            std::memcpy(&velocityValue, value, 4);
            // Limited to 0 to 127, because the velocity must fit in seven bits: 1.0 gives 127, and
            // a value above 1.0 gives 127 as well.
            const int32_t velocity = SaturatingCast<int32_t>(velocityValue * 127.0f, 0, 127);
            // Builds status, note and velocity from the lowest byte up, on channel 0. Key 60 with
            // value 1.0 gives 0x7F3C90; with value 0.0 the status turns into a note off, 0x003C80.
            const uint32_t word = ((velocity & 0xFF) != 0 ? 0x90u : 0x80u) | (((id - base) & 0x7F) << 8) |
                                  ((static_cast<uint32_t>(velocity) & 0x7F) << 16);
            const Processor::MIDIPacket packet{word, 0, 3, 0};
            if (slot != 0)
            {
                mSlotQueues->mMidiInputQueue[slot]->Push(packet);
            }
            else
            {
                // Slot 0's keyboard plays all slots, each through its own ring; the keyboard of
                // another slot plays that slot alone.
                for (uint32_t s = 0; s < kSlotCount; ++s)
                {
                    mSlotQueues->mMidiInputQueue[s]->Push(packet);
                }
            }
            return true;
        }
        log->Log("internal", 1, "this message is not handled yet for param ", desc.mName);
        // True although nothing was queued: the parameter is known and may be sent to the
        // processor, it just has no use here.
        return true;
    }
    // A parameter of fixed size may come with fewer bytes than declared, but not with more.
    if ((desc.mFlags & kParamFlagVariableSize) == 0 && size > desc.mData.GetDataSize())
    {
        log->Log("internal", 4, "message and data size are not coherent for param ", desc.mName);
        return false;
    }
    if (slot > 3)
    {
        log->Log("process", 4, "Slot id not defined ", slot);
        return false;
    }
    // No block has emptied the rings before the first one, so until then values are set on the
    // handler directly, under its lock.
    const bool firstBlockDone = mProcessor != nullptr && mProcessor.load()->HasProcessedFirstBlock();
    if (desc.mData.GetType() == Processor::kType_Float)
    {
        float floatValue = 0.0f;
        if (value != nullptr && size >= 4)
        {
            // Copied with memcpy because the bytes of a message need not be aligned for a float.
            // Without four readable bytes the value stays 0.0.
            std::memcpy(&floatValue, value, 4);
        }
        Processor::ParameterPacket packet{0xFFFFFFFFu, 0, 0.0f};
        if (!manager.CreateParameterPacket(slot, desc, packet, floatValue))
        {
            log->Log("message", 4, "PushParamDataFromProcessorNotify", " CreateParamPacket failed for param ",
                     desc.mName);
            return false;
        }
        if (!firstBlockDone)
        {
            PlugInHandler* handler = manager.GetSlotHandler(slot);
            return handler != nullptr &&
                   handler->SetParameterLocked(static_cast<uint32_t>(desc.mEngineParamIndex), packet.mValue);
        }
        log->Log("message", 0, " Push on param queue ", desc.mName, " = ", packet.mValue);
        // Offset 0 puts the change at the start of the block that takes it from the ring.
        if (!mSlotQueues->mParamInputQueue[slot]->Push(
                Processor::ParameterPacket{static_cast<uint32_t>(desc.mEngineParamIndex), 0, packet.mValue}))
        {
            log->Log("message", 4, "PushParamDataFromProcessorNotify",
                     " Push failed in mParamInputQueue for param ", desc.mName);
            return false;
        }
        return true;
    }
    const uint32_t byteCount = static_cast<uint32_t>(size);
    if (!firstBlockDone)
    {
        PlugInHandler* handler = manager.GetSlotHandler(slot);
        return handler != nullptr && handler->SetParameterDataLocked(
                                         static_cast<uint32_t>(desc.mEngineParamIndex), value, &byteCount);
    }
    // The block reads the payload later, when the caller's buffer may be gone, so it gets a copy.
    // malloc(0) may return null, which would look like a failure, so an empty message asks for one
    // byte.
    void* copy = std::malloc(size == 0 ? 1 : size);
    if (copy == nullptr)
    {
        return false;
    }
    if (size != 0 && value != nullptr)
    {
        std::memcpy(copy, value, size);
    }
    log->Log("message", 0, " Push on message queue ", desc.mName, " : data ");
    const Processor::DataMessage message{static_cast<uint32_t>(desc.mEngineParamIndex), 0, byteCount, 0,
                                         copy};
    // A successful push hands the copy over: the block uses it, the release ring carries it to the
    // timer, and FreePayload frees it. When the push fails, it is still owned here and freed
    // below.
    if (!mSlotQueues->mMessageInputQueue[slot]->Push(message))
    {
        std::free(copy);
        log->Log("message", 4, "PushParamDataFromProcessorNotify",
                 " Push failed in mMessageInputQueue for param ", desc.mName);
        return false;
    }
    return true;
}

void ProcessDataManager::ClearInputSide(uint32_t slot)
{
    // Audio thread or an inactive host: consumer of the input rings. Payloads
    // are freed by the message side, so they travel to the release ring.
    SlotQueues& queues = *mSlotQueues;
    Processor::DataMessage message{};
    while (queues.mMessageInputQueue[slot]->Pop(message))
    {
        if (!queues.mMessageReleaseQueue[slot]->Push(message))
        {
            break;
        }
    }
    Processor::ParameterPacket packet{};
    // Popping is enough to discard parameter and MIDI packets, as they own no memory.
    while (queues.mParamInputQueue[slot]->Pop(packet))
    {
    }
    Processor::MIDIPacket midi{};
    while (queues.mMidiInputQueue[slot]->Pop(midi))
    {
    }
    // The staged packets are part of the slot's input too; left in place, they would reach the
    // engine in the next block.
    queues.mStagedCount[slot] = 0;
}

// Takes the timer's place as consumer of the output rings, so it must not run at the same time as
// timerCallback.
void ProcessDataManager::ClearOutputSide(uint32_t slot)
{
    CLog* log = CLog::GetInstance();
    SlotQueues& queues = *mSlotQueues;
    Processor::DataMessage message{};
    while (queues.mMessageReleaseQueue[slot]->Pop(message))
    {
        FreePayload(message);
    }
    // An exception from the message queue ends the clearing of that queue alone; the parameter
    // rings below are still emptied.
    try
    {
        MessageFifo::Entry entry;
        while (queues.mMessageOutputQueue[slot].Pop(entry))
        {
            queues.mMessageOutputQueue[slot].Free(entry);
        }
    }
    catch (const std::exception& error)
    {
        log->Log("message", 4, "ClearSlotQueues: message queue of slot ", slot,
                 " left in order: ", error.what());
    }
    Processor::ParameterPacket packet{};
    while (queues.mParamOutputQueue[slot]->Pop(packet))
    {
    }
    while (queues.mHostOutputQueue[slot]->Pop(packet))
    {
    }
}

void ProcessDataManager::ClearSlotQueues(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    if (mProcessingActive.load(std::memory_order_acquire))
    {
        // A block may be popping the input rings right now, so they are left to the audio thread,
        // which serves the request at the start of the slot's next block.
        mClearRequested[slot].store(true, std::memory_order_release);
    }
    else
    {
        // With no block running, this thread may stand in as the consumer of the input rings.
        ClearInputSide(slot);
        // Payloads moved to the release ring by the input side.
        Processor::DataMessage message{};
        while (mSlotQueues->mMessageReleaseQueue[slot]->Pop(message))
        {
            FreePayload(message);
        }
    }
    // The output side is emptied at once in both cases, because its consumer is not the audio
    // thread.
    ClearOutputSide(slot);
}

} // namespace Vantrel::WrapperLib
