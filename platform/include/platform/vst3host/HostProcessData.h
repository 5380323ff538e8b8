/*
 * Models the input side of a host's process call with fixed arrays, so filling and reading them
 * does not allocate. A caller clears the containers, adds points and events, and the plug-in then
 * reads them back by index through the SDK interfaces. Clearing only resets a count; old entries
 * remain in memory but are out of reach until overwritten. Points and events can also be marked
 * unreadable, so that they are counted but fail when read.
 */
#pragma once

// Host-side VST 3 classes on preallocated storage: the parameter-change list,
// its value queues and the event list that a host hands to process(). Used by
// tests and benchmarks that drive the plug-in's audio path as a host would.

#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace Vantrel::HostSide
{

// One parameter's points within a block, at most kMaxPoints.
class ParamValueQueue : public Steinberg::Vst::IParamValueQueue
{
public:
    static constexpr int32_t kMaxPoints = 64;

    // Gives the queue to a parameter and drops its points. The arrays keep their old contents,
    // which getPoint refuses because it checks the index against mCount.
    void Reset(Steinberg::Vst::ParamID id)
    {
        mId = id;
        mCount = 0;
    }
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        // On failure the output arguments are left as the caller had them.
        if (index < 0 || index >= mCount || mUnreadable[index])
        {
            return Steinberg::kResultFalse;
        }
        sampleOffset = mOffsets[index];
        value = mValues[index];
        return Steinberg::kResultTrue;
    }
    // Points stay in the order they were added and are not sorted by offset, so callers add them
    // in the order the reader should see.
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        if (mCount >= kMaxPoints)
        {
            return Steinberg::kResultFalse;
        }
        mOffsets[mCount] = sampleOffset;
        mValues[mCount] = value;
        // Slots are reused after Reset, so a mark left from an earlier block has to be removed
        // here.
        mUnreadable[mCount] = false;
        index = mCount++;
        return Steinberg::kResultTrue;
    }
    // A point whose read fails, as a broken host may deliver.
    void AddUnreadablePoint()
    {
        Steinberg::int32 index = 0;
        if (addPoint(0, 0.0, index) == Steinberg::kResultTrue)
        {
            // The mark is set after addPoint because addPoint clears it. A full queue adds nothing
            // and so marks nothing.
            mUnreadable[index] = true;
        }
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // The count is a constant and release never deletes, so whoever declares the object owns it
    // and must keep it alive while the plug-in uses it.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID mId = 0;
    Steinberg::int32 mCount = 0;
    std::array<Steinberg::int32, kMaxPoints> mOffsets{};
    std::array<Steinberg::Vst::ParamValue, kMaxPoints> mValues{};
    std::array<bool, kMaxPoints> mUnreadable{};
};

// Keeps one queue per parameter id, in order of first use. Adding a point to parameter 7, then 3,
// then 7 again gives two queues: index 0 for id 7 with two points, and index 1 for id 3 with one.
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    static constexpr int32_t kMaxQueues = 256;

    // Queues are not reset here but when addParameterData hands them out again, so a queue pointer
    // from before Clear may later belong to another parameter.
    void Clear() { mCount = 0; }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return mCount; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        return index >= 0 && index < mCount ? &mQueues[static_cast<size_t>(index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        // An id already present gets its existing queue back, which keeps ids unique in the list.
        // This works even when all 256 queues are taken.
        for (Steinberg::int32 i = 0; i < mCount; ++i)
        {
            if (mQueues[static_cast<size_t>(i)].getParameterId() == id)
            {
                index = i;
                return &mQueues[static_cast<size_t>(i)];
            }
        }
        if (mCount >= kMaxQueues)
        {
            return nullptr;
        }
        // Must happen before the queue is returned, since the slot may still hold the id and
        // points of an earlier block.
        mQueues[static_cast<size_t>(mCount)].Reset(id);
        index = mCount;
        return &mQueues[static_cast<size_t>(mCount++)];
    }
    // Convenience: one point on a parameter.
    void Add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, double value)
    {
        Steinberg::int32 index = 0;
        if (Steinberg::Vst::IParamValueQueue* queue = addParameterData(id, index))
        {
            // Here index is reused: it held the queue's position and now receives the point's. A
            // point that finds no free queue or no room in its queue is dropped without notice.
            queue->addPoint(offset, value, index);
        }
    }
    // Gives the concrete class rather than the interface, so a caller can reach
    // AddUnreadablePoint. The index is not checked against the count and must lie within the
    // array.
    ParamValueQueue& QueueAt(Steinberg::int32 index) { return mQueues[static_cast<size_t>(index)]; }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::int32 mCount = 0;
    std::array<ParamValueQueue, kMaxQueues> mQueues;
};

// Stores events by value in the order added, without sorting by sample offset. The Add helpers
// build a zeroed event, fill in the fields for its type and pass it to addEvent; they return
// nothing, so a full list shows only in getEventCount.
class EventList : public Steinberg::Vst::IEventList
{
public:
    static constexpr int32_t kMaxEvents = 2048;

    void Clear() { mCount = 0; }
    Steinberg::int32 PLUGIN_API getEventCount() override { return mCount; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= mCount || mUnreadable[static_cast<size_t>(index)])
        {
            return Steinberg::kResultFalse;
        }
        e = mEvents[static_cast<size_t>(index)];
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        if (mCount >= kMaxEvents)
        {
            return Steinberg::kResultFalse;
        }
        // Clears a mark that an earlier use of this slot may have left, before the count moves on.
        mUnreadable[static_cast<size_t>(mCount)] = false;
        mEvents[static_cast<size_t>(mCount++)] = e;
        return Steinberg::kResultTrue;
    }
    void AddNoteOn(Steinberg::int32 offset, Steinberg::int16 channel, Steinberg::int16 pitch, float velocity)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOnEvent;
        e.sampleOffset = offset;
        e.noteOn.channel = channel;
        e.noteOn.pitch = pitch;
        e.noteOn.velocity = velocity;
        addEvent(e);
    }
    void AddNoteOff(Steinberg::int32 offset, Steinberg::int16 channel, Steinberg::int16 pitch)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kNoteOffEvent;
        e.sampleOffset = offset;
        e.noteOff.channel = channel;
        e.noteOff.pitch = pitch;
        addEvent(e);
    }
    // A MIDI data event; the bytes must outlive the list's use.
    void AddData(Steinberg::int32 offset, const Steinberg::uint8* bytes, Steinberg::uint32 size,
                 Steinberg::uint32 type = 1)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kDataEvent;
        e.sampleOffset = offset;
        // Only the pointer is stored, and copying the event in addEvent or getEvent does not copy
        // the bytes behind it.
        e.data.bytes = bytes;
        e.data.size = size;
        e.data.type = type;
        addEvent(e);
    }
    // A legacy MIDI controller event, as some hosts (JUCE's among them) pass
    // channel pressure, pitch bend and program changes.
    void AddLegacyController(Steinberg::int32 offset, Steinberg::int8 channel, Steinberg::uint8 controlNumber,
                             Steinberg::int8 value, Steinberg::int8 value2 = 0)
    {
        Steinberg::Vst::Event e{};
        e.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
        e.sampleOffset = offset;
        e.midiCCOut.controlNumber = controlNumber;
        e.midiCCOut.channel = channel;
        e.midiCCOut.value = value;
        e.midiCCOut.value2 = value2;
        addEvent(e);
    }
    // Adds an event that getEventCount includes but getEvent refuses, to exercise a reader's
    // handling of failed reads.
    void AddUnreadable()
    {
        Steinberg::Vst::Event e{};
        // The result matters: with 2048 events already stored nothing is added, and marking the
        // last slot would spoil a valid event.
        if (addEvent(e) == Steinberg::kResultTrue)
        {
            mUnreadable[static_cast<size_t>(mCount - 1)] = true;
        }
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    // As with the queues, lifetime belongs to the declaring code and not to a count.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::int32 mCount = 0;
    std::array<Steinberg::Vst::Event, kMaxEvents> mEvents{};
    std::array<bool, kMaxEvents> mUnreadable{};
};

} // namespace Vantrel::HostSide
