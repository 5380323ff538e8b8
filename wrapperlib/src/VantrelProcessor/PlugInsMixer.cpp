/*
 * Renders one host audio block through the plug-in slots and mixes the result. Process takes the
 * block and, by the converter's rate, either passes it straight to ProcessInner or lets
 * ProcessResampled cut it into pieces rendered at the inner rate and converted back. ProcessInner
 * sends a block within the frame and event limits to ProcessChunk, and a larger one through
 * ProcessInParts, which lends each part a view of the host's points and events. ProcessChunk then
 * runs the slots from the highest index down, so that slot 0 can mix what the others wrote. The
 * list, buffer and adapter members are reused from call to call without locking here, so two
 * Process calls on one mixer must not overlap. Both managers have to be set before Process renders
 * anything.
 */
#include "wrapperlib/VantrelProcessor/PlugInsMixer.h"

#include "VantrelProcessor/InnerTimeline.h"
#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"
#include "wrapperlib/VantrelProcessor/PlugInsManager.h"
#include "wrapperlib/VantrelProcessor/ProcessDataManager.h"
#include "wrapperlib/VantrelProcessor/Rebufferizer.h"

#include "basictools/logger/CLog.h"

#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Vantrel::WrapperLib
{

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// Preallocated views of one chunk of a host block.
struct SChunkWindow
{
    // First frame of the chunk, counted from the start of the host block; the views subtract it
    // from host offsets.
    int32 mStart = 0;
    int32 mLength = 0;
    // Length of the whole host block, not of the chunk. Holds needs it to recognise the last
    // chunk.
    int32 mHostLength = 0;

    // Points and events belong to the chunk that holds their offset; offsets
    // at or past the host block's end go to the last chunk.
    bool Holds(int32 offset) const
    {
        if (offset >= mStart && offset < mStart + mLength)
        {
            return true;
        }
        // With a host block of 1024 frames, the chunk at 512 of length 512 ends at the block's
        // end, so it also takes an offset of 1024 or 1100. The chunk at 0 of length 512 refuses
        // both, which keeps such a point from appearing twice.
        return mStart + mLength >= mHostLength && offset >= mHostLength;
    }
};

} // namespace

// A view of one host parameter queue limited to one chunk. It stores indexes into the source
// instead of values, so the source queue and the window must outlive the use of the view, and Bind
// must run before the getters.
class PlugInsMixer::ChunkQueue : public IParamValueQueue
{
public:
    static constexpr int32 kMaxPoints = 256;

    // kMaxPoints entries of the owner's storage.
    void SetIndexStorage(int32* indexes) { mIndexes = indexes; }
    // Scans the source once and remembers which points fall in the window. It allocates nothing,
    // and once kMaxPoints indexes are stored the remaining points are left out.
    void Bind(IParamValueQueue* source, const SChunkWindow* window)
    {
        mSource = source;
        mWindow = window;
        mCount = 0;
        const int32 points = source->getPointCount();
        for (int32 i = 0; i < points && mCount < kMaxPoints; ++i)
        {
            int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;
            if (source->getPoint(i, offset, value) != kResultTrue)
            {
                // A point that cannot be read has no offset to test, so it keeps a place as a
                // negative index: point 0 becomes -1 and point 3 becomes -4. getPoint then reports
                // the failure to the reader in turn.
                mIndexes[mCount++] = -1 - i;
                continue;
            }
            if (window->Holds(offset))
            {
                mIndexes[mCount++] = i;
            }
        }
    }
    ParamID PLUGIN_API getParameterId() override { return mSource->getParameterId(); }
    int32 PLUGIN_API getPointCount() override { return mCount; }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= mCount || mIndexes[index] < 0)
        {
            return kResultFalse;
        }
        const tresult result = mSource->getPoint(mIndexes[index], sampleOffset, value);
        // Offsets become relative to the chunk: host offset 600 in a chunk starting at 512 is read
        // as 88.
        sampleOffset -= mWindow->mStart;
        return result;
    }
    // The view is read-only, as an added point would have no entry in the source behind it.
    tresult PLUGIN_API addPoint(int32, Steinberg::Vst::ParamValue, int32&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Reference counts are constant because the mixer owns the views; a release by a reader must
    // not destroy them.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    IParamValueQueue* mSource = nullptr;
    const SChunkWindow* mWindow = nullptr;
    int32 mCount = 0;
    int32* mIndexes = nullptr;
};

// A view of the host's parameter changes for one chunk, made of reusable ChunkQueue objects. Their
// index arrays lie side by side in one block, so binding during processing needs no allocation.
class PlugInsMixer::ChunkChanges : public IParameterChanges
{
public:
    // The queues' point indexes are one zeroed block (a megabyte), whose
    // pages the mixer has made present off the constructing thread.
    ChunkChanges() : mIndexStorage(AllocateZeroed<int32>(kIndexCount))
    {
        for (size_t i = 0; i < mQueues.size(); ++i)
        {
            // Queue i gets the entries from i * kPointsPerQueue on, so queue 2 starts at entry 512
            // and no two queues share an entry.
            mQueues[i].SetIndexStorage(mIndexStorage.get() + i * kPointsPerQueue);
        }
    }
    void AddStorage(BackgroundPages& pages) { pages.Add(mIndexStorage.get(), kIndexCount * sizeof(int32)); }
    void Bind(IParameterChanges* source, const SChunkWindow* window)
    {
        mCount = 0;
        const int32 count = std::min<int32>(source->getParameterCount(), kMaxChunkQueues);
        for (int32 i = 0; i < count; ++i)
        {
            // A null queue is skipped without leaving a gap, so indexes here can be lower than in
            // the source. A queue with no point in the window is still listed, with a point count
            // of 0.
            if (IParamValueQueue* queue = source->getParameterData(i))
            {
                mQueues[static_cast<size_t>(mCount++)].Bind(queue, window);
            }
        }
    }
    int32 PLUGIN_API getParameterCount() override { return mCount; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < mCount ? &mQueues[static_cast<size_t>(index)] : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    static constexpr size_t kPointsPerQueue = static_cast<size_t>(ChunkQueue::kMaxPoints);
    static constexpr size_t kIndexCount = kMaxChunkQueues * kPointsPerQueue;
    int32 mCount = 0;
    ZeroedArray<int32> mIndexStorage;
    std::array<ChunkQueue, kMaxChunkQueues> mQueues;
};

// A view of the host's event list for one part. Like ChunkQueue it keeps source indexes and reads
// the event again on request, so the list must stay unchanged while the part is processed.
class PlugInsMixer::ChunkEvents : public IEventList
{
public:
    // Selects events by offset, for lists that are not in time order. It reads the whole list for
    // each part until the index array is full.
    void Bind(IEventList* source, const SChunkWindow* window)
    {
        mSource = source;
        mWindow = window;
        mCount = 0;
        const int32 count = source->getEventCount();
        for (int32 i = 0; i < count && mCount < kMaxEvents; ++i)
        {
            Event event{};
            if (source->getEvent(i, event) != kResultTrue)
            {
                mIndexes[static_cast<size_t>(mCount++)] = -1;
                continue;
            }
            if (window->Holds(event.sampleOffset))
            {
                mIndexes[static_cast<size_t>(mCount++)] = i;
            }
        }
    }
    // Events first .. first + count - 1 of a list in time order.
    void BindRange(IEventList* source, const SChunkWindow* window, int32 first, int32 count)
    {
        mSource = source;
        mWindow = window;
        mCount = std::min(count, kMaxEvents);
        for (int32 i = 0; i < mCount; ++i)
        {
            mIndexes[static_cast<size_t>(i)] = first + i;
        }
    }
    int32 PLUGIN_API getEventCount() override { return mCount; }
    tresult PLUGIN_API getEvent(int32 index, Event& e) override
    {
        // A negative index marks an event that Bind could not read; the caller sees a failed read
        // in its place.
        if (index < 0 || index >= mCount || mIndexes[static_cast<size_t>(index)] < 0)
        {
            return kResultFalse;
        }
        const tresult result = mSource->getEvent(mIndexes[static_cast<size_t>(index)], e);
        e.sampleOffset -= mWindow->mStart;
        return result;
    }
    tresult PLUGIN_API addEvent(Event&) override { return kResultFalse; }
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    static constexpr int32 kMaxEvents = 4096;

private:
    IEventList* mSource = nullptr;
    const SChunkWindow* mWindow = nullptr;
    int32 mCount = 0;
    std::array<int32, kMaxEvents> mIndexes{};
};

namespace
{

// Nanoseconds of a monotonic clock, so the difference of two readings does not go negative when
// the system time is changed.
uint64_t NowTicks()
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

PlugInsMixer::PlugInsMixer()
    : mInnerEvents(std::make_unique<InnerEvents>()), mInnerChanges(std::make_unique<InnerChanges>()),
      mOutputChanges(std::make_unique<OutputChanges>()),
      mPartOutputChanges(std::make_unique<OutputChanges>()), mChunkChanges(std::make_unique<ChunkChanges>()),
      mChunkEvents(std::make_unique<ChunkEvents>())
{
    // The index storage has to be registered before Start, so that the page work includes it.
    mChunkChanges->AddStorage(mPages);
    mPages.Start();
}

// Defined here because the unique_ptr members delete ChunkChanges and ChunkEvents, and their full
// definitions are in this source file.
PlugInsMixer::~PlugInsMixer() = default;

// The first manager stays for the mixer's lifetime: a later call changes nothing and returns
// false.
bool PlugInsMixer::SetProcessDataManager(ProcessDataManager* manager)
{
    if (mProcessDataManager != nullptr)
    {
        return false;
    }
    mProcessDataManager = manager;
    return true;
}

// Keeps the first non-null manager and silently ignores later ones. Set it before the sample rate,
// since SetSampleRate skips the processors' set-up while it is null.
void PlugInsMixer::SetPlugInsManager(PlugInsManager* manager)
{
    if (mPlugInsManager == nullptr)
    {
        mPlugInsManager = manager;
    }
}

void PlugInsMixer::SetSampleRate(float rate)
{
    // The page work begun in the constructor is waited for here, at set-up time, rather than
    // during processing.
    mPages.Wait();
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(rate));
    CLog::GetInstance()->Log("init", 2, "PlugInsMixer : set sample rate to ", text);
    mSampleRate = rate;
    // The processors' own rate: no stage, until SetHostSampleRate makes one.
    SInnerRate direct;
    direct.mHostRate = rate;
    direct.mInnerRate = rate;
    mHostRate = rate;
    mConverter.Prepare(direct, 1);
    if (mPlugInsManager != nullptr)
    {
        // The manager receives the address of the member, so mSampleRate must hold the new rate
        // before this call.
        mPlugInsManager->SetUpProcessing(&mSampleRate);
    }
}

// Splits the host rate into an inner rate and a whole factor, sets the processors up at the inner
// rate, then prepares the converter for the real pair of rates.
void PlugInsMixer::SetHostSampleRate(double hostRate)
{
    const SInnerRate rate = SInnerRate::For(hostRate);
    // Beyond the largest factor the processors keep a rate of their range
    // and the blocks are silent.
    const double inner = std::clamp(rate.mInnerRate, SInnerRate::kMinRate, SInnerRate::kMaxRate);
    // SetSampleRate leaves the converter without a stage and sets mHostRate to the inner rate. The
    // Prepare call and the mHostRate assignment below therefore have to follow it, or resampling
    // would be lost.
    SetSampleRate(static_cast<float>(inner));
    // At least 1, because the factor divides below even when the rate is not supported.
    const int32_t factor = std::max(1, rate.mFactor);
    // The most inner frames a piece of a host block takes.
    const int32_t most = rate.mAbove ? static_cast<int32_t>(kMaxFrames) / factor + 1
                                     : std::max(static_cast<int32_t>(kMaxFrames) / factor, 1) * factor;
    mConverter.Prepare(rate, most);
    mHostRate = hostRate;
    CLog* log = CLog::GetInstance();
    if (!rate.IsSupported())
    {
        log->Log("init", 4, "sample rate ", hostRate, " Hz is beyond ", SInnerRate::kMaxFactor,
                 " times the processor's range: the plug-in renders silence");
    }
    else if (rate.IsResampled())
    {
        log->Log("init", 2, "sample rate ", hostRate, " Hz: the processor runs at ", rate.mInnerRate,
                 " Hz, resampled by ", rate.mFactor, ", ", mConverter.DelayFrames(), " frames of delay");
    }
}

// Converts a length in the processors' frames to the host's and adds the converter's own delay,
// which is already in host frames. Without resampling there is no such delay and the count passes
// through.
int64_t PlugInsMixer::ToHostFrames(int64_t innerFrames) const
{
    if (!mConverter.Rate().IsResampled())
    {
        return innerFrames;
    }
    // Far below the largest count, so that no product overflows.
    const int64_t bounded = std::min<int64_t>(innerFrames, int64_t{1} << 40);
    return mConverter.InnerToHostFrames(bounded) + mConverter.DelayFrames();
}

namespace
{

// The host events of one part: what a slot takes in one block.
constexpr int32 kPartEvents = static_cast<int32>(ProcessDataManager::kBlockMidiPackets);

// Whether the event offsets are in time order, as hosts send them (else the
// part boundaries follow frames only).
bool EventsInOrder(IEventList& events, int32 count)
{
    int32 previous = std::numeric_limits<int32>::min();
    for (int32 i = 0; i < count; ++i)
    {
        Event event{};
        if (events.getEvent(i, event) != kResultTrue || event.sampleOffset < previous)
        {
            return false;
        }
        previous = event.sampleOffset;
    }
    return true;
}

int32 EventOffset(IEventList& events, int32 index)
{
    Event event{};
    return events.getEvent(index, event) == kResultTrue ? event.sampleOffset : 0;
}

using PartChannels = std::array<std::array<Sample32*, PlugInsMixer::kMaxBusChannels>, 2>;

// The first two of the host's buses as seen from frame offset on, their
// channel pointers in channels; returns how many buses there are.
int32 OffsetBuses(const AudioBusBuffers* host, int32 hostBuses, int32 offset,
                  std::array<AudioBusBuffers, 2>& buses, PartChannels& channels)
{
    const int32 count = std::min<int32>(hostBuses, 2);
    for (int32 b = 0; b < count && host; ++b)
    {
        const auto bus = static_cast<size_t>(b);
        buses[bus] = host[b];
        const int32 used = std::min<int32>(host[b].numChannels, PlugInsMixer::kMaxBusChannels);
        buses[bus].numChannels = used;
        for (int32 c = 0; c < used; ++c)
        {
            Sample32* base = host[b].channelBuffers32 ? host[b].channelBuffers32[c] : nullptr;
            channels[bus][static_cast<size_t>(c)] = base ? base + offset : nullptr;
        }
        buses[bus].channelBuffers32 = host[b].channelBuffers32 ? channels[bus].data() : nullptr;
    }
    return count;
}

} // namespace

// Renders the block and keeps the load meter. It returns false when a manager is missing, the
// frame count is negative, or the resampled path cannot handle the rate. Zero frames are valid and
// can carry events.
bool PlugInsMixer::Process(const Steinberg::Vst::ProcessData& data)
{
    const uint64_t start = NowTicks();
    if (mProcessDataManager == nullptr || mPlugInsManager == nullptr)
    {
        return false;
    }
    if (data.numSamples < 0)
    {
        return false;
    }
    const int32 total = data.numSamples;
    bool rendered = true;
    if (mConverter.Rate().IsResampled())
    {
        rendered = ProcessResampled(data);
    }
    else
    {
        ProcessInner(data);
    }

    const float ticks = static_cast<float>(NowTicks() - start);
    // The host's rate, not the processors': the frames counted in total are host frames in both
    // paths.
    const float hostRate = static_cast<float>(mHostRate);
    const float numerator = ticks * 0.000001f * hostRate;
    // Rendering time relative to the block's own duration. mTicksPerMicrosecond has to match the
    // unit of NowTicks, and a block of no frames counts as 0 to avoid dividing by zero.
    const float instant =
        total > 0 ? static_cast<float>(numerator / (static_cast<double>(total) * mTicksPerMicrosecond))
                  : 0.0f;
    // A running average that damps single slow blocks: a load of 0.2 followed by an instant value
    // of 0.6 becomes 0.06 + 0.18 = 0.24.
    mCpuLoad = 0.1f * instant + 0.9f * mCpuLoad;
    mFramesSinceReport += static_cast<float>(total);
    // Reports about twice per second of audio, at 48000 Hz once 24000 frames have been gathered,
    // so the output queue does not get a packet for each block.
    if (mFramesSinceReport >= 0.5f * hostRate)
    {
        mFramesSinceReport = 0.0f;
        mCpuLoadPacket.mValue = mCpuLoad;
        mProcessDataManager->AddParameterPacketOnOutputQueue(mCpuLoadPacket, 0);
    }
    return rendered;
}

void PlugInsMixer::ProcessInner(const Steinberg::Vst::ProcessData& data)
{
    const int32 eventCount = data.inputEvents != nullptr ? data.inputEvents->getEventCount() : 0;
    if (data.numSamples <= static_cast<int32>(kMaxFrames) && eventCount <= kPartEvents)
    {
        ProcessChunk(data);
    }
    else
    {
        ProcessInParts(data, eventCount);
    }
}

// A host block longer than the processors' buffers, or with more events than
// a slot takes in one block, runs as consecutive parts: at most kMaxFrames
// frames and kPartEvents events each, every part ending where the first event
// that does not fit lies, so that each event keeps its frame. Events beyond
// the capacity at one frame go in parts of no frames, which hand them to the
// processor block being filled. A block within both limits is never split.
void PlugInsMixer::ProcessInParts(const Steinberg::Vst::ProcessData& data, int32 eventCount)
{
    const int32 total = data.numSamples;
    if (total > static_cast<int32>(kMaxFrames))
    {
        CountAudioEvent(eAudioEvent::kHostBlockChunked, total);
    }
    // Cutting by event position needs a sorted list. Otherwise next stays 0, ProcessPart gets -1
    // as the first event, and the window decides by offset.
    const bool ordered = eventCount > 0 && EventsInOrder(*data.inputEvents, eventCount);
    int32 frame = 0;
    int32 next = 0;
    // Events can remain after the last frame is done; they then go in further parts of no frames
    // at the block's end. Each pass moves frame or next forward, so the loop ends.
    while (frame < total || (ordered && next < eventCount))
    {
        int32 end = std::min<int32>(total, frame + static_cast<int32>(kMaxFrames));
        int32 last = next;
        if (ordered)
        {
            // The last part also takes the events at or past the block's end.
            const auto inPart = [&](int32 index)
            { return end >= total || EventOffset(*data.inputEvents, index) < end; };
            while (last < eventCount && last - next < kPartEvents && inPart(last))
            {
                ++last;
            }
            // The part is full and one more event belongs to it, so the part must end at that
            // event's frame.
            if (last < eventCount && last - next == kPartEvents && inPart(last))
            {
                // Suppose a block of 100 frames, within kMaxFrames, has 2 * kPartEvents events at
                // frame 40. The first part is cut to frames 0 to 39 and takes no event. The next
                // has no frames and takes kPartEvents events at 40. The last covers frames 40 to
                // 99 with the rest.
                const int32 cut = std::clamp(EventOffset(*data.inputEvents, last), frame, total);
                if (cut > frame)
                {
                    end = cut;
                    // Events at the cut frame that were already taken are given back, as they lie
                    // past the shortened part.
                    while (last > next && EventOffset(*data.inputEvents, last - 1) >= cut)
                    {
                        --last;
                    }
                }
                else
                {
                    end = frame;
                }
            }
        }
        ProcessPart(data, frame, end - frame, ordered ? next : -1, last - next);
        frame = end;
        next = last;
    }
}

// Builds a shallow copy of the host's data that describes one part and renders it. The adapters
// keep a pointer to the local window, so they are usable only until this method returns. A
// negative firstEvent selects events by offset instead of by range.
void PlugInsMixer::ProcessPart(const Steinberg::Vst::ProcessData& data, int32 offset, int32 length,
                               int32 firstEvent, int32 events)
{
    SChunkWindow window;
    window.mStart = offset;
    window.mLength = length;
    window.mHostLength = data.numSamples;
    ChunkChanges& changes = *mChunkChanges;
    ChunkEvents& eventList = *mChunkEvents;
    std::array<AudioBusBuffers, 2> inputs{};
    std::array<AudioBusBuffers, 2> outputs{};
    PartChannels inputChannels{};
    PartChannels outputChannels{};
    Steinberg::Vst::ProcessData chunk = data;
    chunk.numSamples = window.mLength;
    const int32 inputBuses = OffsetBuses(data.inputs, data.numInputs, offset, inputs, inputChannels);
    chunk.numInputs = inputBuses;
    chunk.inputs = inputBuses > 0 ? inputs.data() : nullptr;
    const int32 outputBuses = OffsetBuses(data.outputs, data.numOutputs, offset, outputs, outputChannels);
    chunk.numOutputs = outputBuses;
    chunk.outputs = outputBuses > 0 ? outputs.data() : nullptr;
    // A part of no frames carries events only: its parameter points belong
    // to the part with frames at their offset.
    chunk.inputParameterChanges = nullptr;
    if (data.inputParameterChanges != nullptr && window.mLength > 0)
    {
        changes.Bind(data.inputParameterChanges, &window);
        chunk.inputParameterChanges = &changes;
    }
    // What the part reports lands on the host block's frames.
    if (data.outputParameterChanges != nullptr)
    {
        // A separate adapter from mOutputChanges, because both can be active at once: a resampled
        // call with too many events arrives here with mOutputChanges as its target, and this one
        // wraps it.
        mPartOutputChanges->BindPart(data.outputParameterChanges, offset);
        chunk.outputParameterChanges = mPartOutputChanges.get();
    }
    chunk.inputEvents = nullptr;
    if (data.inputEvents != nullptr)
    {
        if (firstEvent >= 0)
        {
            eventList.BindRange(data.inputEvents, &window, firstEvent, events);
        }
        else
        {
            eventList.Bind(data.inputEvents, &window);
        }
        chunk.inputEvents = &eventList;
    }
    ProcessChunk(chunk);
}

// Runs the slots over one part that fits the buffers. Slots from 1 up write to the secondary
// buffers, and slot 0 takes those as inputs.
bool PlugInsMixer::ProcessChunk(const Steinberg::Vst::ProcessData& data)
{
    const uint32_t slots = static_cast<uint32_t>(mPlugInsManager->GetSlotCount());
    if (slots >= 2)
    {
        // Cleared first, so that a slot skipped below or stopped by an exception adds silence to
        // the mix rather than sound from an earlier block.
        for (uint32_t k = 0; k + 1 < slots && k < 2; ++k)
        {
            for (auto& channel : mSecondaryBuffers[k])
            {
                channel.fill(0.0f);
            }
        }
    }
    // Counting down matters: slot 0 reads the secondary buffers and has to run after the slots
    // that fill them. The test decrements afterwards, so the unsigned index stops at 0 without
    // wrapping.
    for (uint32_t slot = slots; slot-- > 0;)
    {
        PlugInHandler* handler = mPlugInsManager->AcquireSlotHandler(slot);
        if (handler == nullptr || !handler->IsInitialized())
        {
            // Every acquire is paired with a release, also when no usable handler was found.
            mPlugInsManager->ReleaseSlotHandler(slot);
            continue;
        }
        const Processor::ProcessorInfo& info = *handler->GetProcessorInfo();
        Processor::ProcessData record;
        ResetProcessData(record);
        mOutputList.fill(nullptr);
        mInputList.fill(nullptr);
        mSidechainList.fill(nullptr);
        record.mOutputs = mOutputList.data();
        record.mOutputCount = 2;
        record.mInputs = mInputList.data();
        record.mInputCount = static_cast<uint32_t>(std::max(0, info.mInputChannels));
        if (info.mInterfaceVersion >= 4)
        {
            record.mAuxInputs = mSidechainList.data();
            record.mAuxInputCount = static_cast<uint32_t>(std::max(0, info.mAuxInputChannels));
        }
        record.mFrameCount = static_cast<uint32_t>(data.numSamples);

        Processor::TransportInfo transport{};
        transport.mOffline = data.processMode == kOffline ? 1 : 0;
        // Without a context the processor keeps the rate it was set up with.
        transport.mSampleRate = mSampleRate;
        transport.mTempo = 120.0f;
        if (data.processContext != nullptr)
        {
            const ProcessContext& context = *data.processContext;
            // On the resampled path this is already the inner rate, written into the context copy
            // by ProcessInnerCall.
            transport.mSampleRate = static_cast<float>(context.sampleRate);
            transport.mTempo =
                (context.state & ProcessContext::kTempoValid) ? static_cast<float>(context.tempo) : 120.0f;
            transport.mPlaying = (context.state & ProcessContext::kPlaying) ? 1 : 0;
            if (info.mInterfaceVersion >= 3)
            {
                record.mQuarterPosition = static_cast<float>(context.projectTimeMusic);
            }
        }
        // Processors from interface version 3 on get the transport in both fields, older ones only
        // in mTransport.
        if (info.mInterfaceVersion >= 3)
        {
            record.mTransportV3 = transport;
            record.mTransport = transport;
        }
        else
        {
            record.mTransport = transport;
        }

        try
        {
            mProcessDataManager->SetUpVantrelProcessData(data, record, slot, *mPlugInsManager);
            const uint32_t declaredInputs = static_cast<uint32_t>(std::max(0, info.mInputChannels));
            // Placed after SetUpVantrelProcessData so that the mixer's own buffers have the last
            // word in the record. A lone slot 0 keeps what the set-up gave it.
            if (slot >= 1)
            {
                mOutputList[0] = mSecondaryBuffers[slot - 1][0].data();
                mOutputList[1] = mSecondaryBuffers[slot - 1][1].data();
                record.mOutputs = mOutputList.data();
                record.mOutputCount = 2;
            }
            else if (slots >= 2)
            {
                mInputList[0] = mSecondaryBuffers[0][0].data();
                mInputList[1] = mSecondaryBuffers[0][1].data();
                mInputList[2] = mSecondaryBuffers[1][0].data();
                mInputList[3] = mSecondaryBuffers[1][1].data();
                record.mInputs = mInputList.data();
                // Two channels per secondary slot: with 3 slots slot 0 is offered 4 inputs. If its
                // processor declared 2, the limit below leaves the first pair.
                record.mInputCount = 2 * (slots - 1);
            }
            // Never more inputs than the processor declared.
            record.mInputCount = std::min(record.mInputCount, declaredInputs);
            if (record.mInputCount == 0)
            {
                record.mInputs = nullptr;
            }
            handler->Process(&record);
            mProcessDataManager->TearDownVantrelProcessData(record, slot, *mPlugInsManager);
        }
        catch (...)
        {
            // The exception ends here and is counted, so the remaining slots still run and the
            // release below still happens.
            CountAudioEvent(eAudioEvent::kProcessException);
        }
        mPlugInsManager->ReleaseSlotHandler(slot);
    }
    return true;
}

namespace
{

// C++ division rounds toward zero, which would shift positions before the project start. Here -3
// by 2 gives -2 instead of -1, while -4 by 2 stays -2.
int64_t FloorDivide(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

void ClearChannels(const AudioBusBuffers& bus, int32 fromChannel, int32 frames)
{
    for (int32 c = fromChannel; c < bus.numChannels && bus.channelBuffers32 != nullptr; ++c)
    {
        if (bus.channelBuffers32[c] != nullptr)
        {
            std::memset(bus.channelBuffers32[c], 0, static_cast<size_t>(frames) * sizeof(float));
        }
    }
}

} // namespace

// The host block in pieces whose inner frames fit the processors' buffers;
// each piece's inner frames are rendered, then converted to its host frames.
bool PlugInsMixer::ProcessResampled(const Steinberg::Vst::ProcessData& data)
{
    const SInnerRate& rate = mConverter.Rate();
    const int32 total = data.numSamples;
    if (!rate.IsSupported())
    {
        // The host's output buffers are left untouched here; Process hands the false on to its
        // caller.
        return false;
    }
    if (total == 0)
    {
        // Events only: they join the block being filled.
        SInnerWindow window;
        // A window one frame long stands in for the empty block, and mTrailing makes
        // ProcessInnerCall ask for 0 frames.
        window.mConverter = &mConverter;
        window.mHostLength = 1;
        window.mHostTotal = 1;
        window.mTrailing = true;
        ProcessInnerCall(data, window);
        return true;
    }
    // Counted in host frames. Above the inner rate kMaxFrames of them shrink to fewer inner
    // frames; below it they multiply, so if kMaxFrames were 1024 and the factor 4, a piece would
    // have 256 host frames.
    const int32 most = rate.mAbove ? static_cast<int32>(kMaxFrames)
                                   : std::max(1, static_cast<int32>(kMaxFrames) / rate.mFactor);
    std::array<float*, RateConverter::kChannels> outputs{};
    const bool hasOutput = data.numOutputs > 0 && data.outputs != nullptr && data.outputs[0].channelBuffers32;
    const int32 channels = hasOutput ? std::min(data.outputs[0].numChannels, RateConverter::kChannels) : 0;
    for (int32 start = 0; start < total; start += most)
    {
        SInnerWindow window;
        window.mConverter = &mConverter;
        window.mHostStart = start;
        window.mHostLength = std::min(most, total - start);
        window.mHostTotal = total;
        window.mInnerLength = mConverter.InnerFrames(window.mHostLength);
        // A slot that renders nothing leaves silence, not the last piece.
        for (int32 c = 0; c < RateConverter::kChannels; ++c)
        {
            std::memset(mConverter.InnerChannel(c), 0,
                        static_cast<size_t>(window.mInnerLength) * sizeof(float));
        }
        // Called twice per piece: first for its inner frames, then with mTrailing set and no
        // frames, for what the adapters assign to the piece's end. Convert comes after both, when
        // the inner channels are complete.
        ProcessInnerCall(data, window);
        window.mTrailing = true;
        ProcessInnerCall(data, window);
        for (int32 c = 0; c < channels; ++c)
        {
            float* channel = data.outputs[0].channelBuffers32[c];
            outputs[static_cast<size_t>(c)] = channel != nullptr ? channel + start : nullptr;
        }
        mConverter.Convert(window.mInnerLength, outputs.data(), channels, window.mHostLength);
    }
    // Every other channel the host gave is written too, with silence.
    for (int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
    {
        // If two channels of a four-channel first bus were converted, channels 2 and 3 are cleared
        // here; the other buses are cleared from channel 0.
        ClearChannels(data.outputs[bus], bus == 0 ? channels : 0, total);
    }
    return true;
}

// Runs the processors for one window, with points and events translated by the adapters and the
// converter's inner channels as output. It returns false without rendering when there are neither
// frames nor anything to carry.
bool PlugInsMixer::ProcessInnerCall(const Steinberg::Vst::ProcessData& data, const SInnerWindow& window)
{
    const SInnerRate& rate = mConverter.Rate();
    Steinberg::Vst::ProcessData inner = data;
    inner.numSamples = window.mTrailing ? 0 : window.mInnerLength;
    // The host's inputs are at its own rate: the processors hear none.
    inner.numInputs = 0;
    inner.inputs = nullptr;
    inner.inputEvents = nullptr;
    inner.inputParameterChanges = nullptr;
    inner.outputParameterChanges = nullptr;
    bool carries = false;
    if (data.inputEvents != nullptr)
    {
        mInnerEvents->Bind(data.inputEvents, &window);
        carries = mInnerEvents->getEventCount() > 0;
        inner.inputEvents = mInnerEvents.get();
    }
    if (data.inputParameterChanges != nullptr)
    {
        mInnerChanges->Bind(data.inputParameterChanges, &window);
        carries = carries || mInnerChanges->getParameterCount() > 0;
        inner.inputParameterChanges = mInnerChanges.get();
    }
    if (inner.numSamples == 0 && !carries)
    {
        return false;
    }
    if (data.outputParameterChanges != nullptr)
    {
        mOutputChanges->Bind(data.outputParameterChanges, &window);
        inner.outputParameterChanges = mOutputChanges.get();
    }
    for (int32 c = 0; c < RateConverter::kChannels; ++c)
    {
        mInnerChannels[static_cast<size_t>(c)] = mConverter.InnerChannel(c);
    }
    mInnerBus = AudioBusBuffers{};
    mInnerBus.numChannels = RateConverter::kChannels;
    mInnerBus.channelBuffers32 = mInnerChannels.data();
    inner.numOutputs = 1;
    inner.outputs = &mInnerBus;
    if (data.processContext != nullptr)
    {
        // The transport at the piece's start, in the processors' frames.
        mInnerContext = *data.processContext;
        const int64_t factor = rate.mFactor;
        // With a factor of 2, host frame 100 becomes inner frame 50 when the host runs above the
        // inner rate, and 200 when it runs below.
        const auto toInner = [&](int64_t hostFrames)
        { return rate.mAbove ? FloorDivide(hostFrames, factor) : hostFrames * factor; };
        mInnerContext.sampleRate = rate.mInnerRate;
        mInnerContext.projectTimeSamples = toInner(mInnerContext.projectTimeSamples + window.mHostStart);
        mInnerContext.continousTimeSamples = toInner(mInnerContext.continousTimeSamples + window.mHostStart);
        if ((mInnerContext.state & ProcessContext::kTempoValid) != 0 && window.mHostStart > 0 &&
            std::isfinite(mInnerContext.tempo) && rate.mHostRate > 0.0)
        {
            // Moves the musical position to the piece's start: 24000 frames at 48000 Hz and tempo
            // 120 add 24000 * 120 / (60 * 48000) = 1 quarter note. The conditions above keep a
            // non-finite tempo or a zero rate out of the sum.
            mInnerContext.projectTimeMusic +=
                static_cast<double>(window.mHostStart) * mInnerContext.tempo / (60.0 * rate.mHostRate);
        }
        inner.processContext = &mInnerContext;
    }
    // Goes through ProcessInner rather than ProcessChunk, because a window can still hold more
    // events than one part takes.
    ProcessInner(inner);
    return true;
}

} // namespace Vantrel::WrapperLib
