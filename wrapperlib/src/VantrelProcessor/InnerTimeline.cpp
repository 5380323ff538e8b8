/*
 * Presents host events and parameter changes to a processor call as if they were on its own
 * timeline. Bind scans the host's list through the window and records which entries belong to the
 * call; later reads go back to the host's object and rebase the offset. Source and window are kept
 * as plain pointers, so both must stay valid, and the window unchanged, until the call has
 * finished reading. Output runs the other way: added queues are wrapped so that their points are
 * converted to host frames.
 */
#include "VantrelProcessor/InnerTimeline.h"

#include "wrapperlib/VantrelProcessor/AudioThreadEvents.h"

namespace Vantrel::WrapperLib
{

using namespace Steinberg;
using namespace Steinberg::Vst;

void InnerEvents::Bind(IEventList* source, const SInnerWindow* window)
{
    mSource = source;
    mWindow = window;
    mCount = 0;
    const int32 count = source->getEventCount();
    int32 dropped = 0;
    for (int32 i = 0; i < count; ++i)
    {
        Event event{};
        if (source->getEvent(i, event) != kResultTrue || !window->Takes(event.sampleOffset))
        {
            continue;
        }
        if (mCount >= kMaxEvents)
        {
            ++dropped;
            continue;
        }
        // Keeps the host's index, not a copy of the event. If the window takes host events 1 and
        // 3, mIndexes starts 1, 3 and getEvent(1) reads host event 3.
        mIndexes[static_cast<size_t>(mCount++)] = i;
    }
    if (dropped != 0)
    {
        CountAudioEvent(eAudioEvent::kMidiInputOverflow, dropped);
    }
}

tresult PLUGIN_API InnerEvents::getEvent(int32 index, Event& e)
{
    if (index < 0 || index >= mCount)
    {
        return kResultFalse;
    }
    const tresult result = mSource->getEvent(mIndexes[static_cast<size_t>(index)], e);
    e.sampleOffset = mWindow->Rebased(e.sampleOffset);
    return result;
}

void InnerChanges::Bind(IParameterChanges* source, const SInnerWindow* window)
{
    mCount = 0;
    const int32 count = source->getParameterCount();
    for (int32 i = 0; i < count && mCount < kMaxQueues; ++i)
    {
        IParamValueQueue* queue = source->getParameterData(i);
        // A queue with no points for this window leaves mCount alone, so the next one reuses the
        // slot and the list has no gaps.
        if (queue != nullptr && mQueues[static_cast<size_t>(mCount)].Bind(queue, window))
        {
            ++mCount;
        }
    }
}

IParamValueQueue* PLUGIN_API InnerChanges::getParameterData(int32 index)
{
    return index >= 0 && index < mCount ? &mQueues[static_cast<size_t>(index)] : nullptr;
}

bool InnerChanges::Queue::Bind(IParamValueQueue* source, const SInnerWindow* window)
{
    mSource = source;
    mWindow = window;
    mFirst = -1;
    int32 last = -1;
    const int32 points = source->getPointCount();
    for (int32 i = 0; i < points; ++i)
    {
        int32 offset = 0;
        ParamValue value = 0.0;
        if (source->getPoint(i, offset, value) == kResultTrue && window->Takes(offset))
        {
            mFirst = mFirst < 0 ? i : mFirst;
            last = i;
        }
    }
    // Only a first index and a length are stored, which relies on the taken points being adjacent,
    // as time order makes them. Taking points 2 to 4 gives mFirst 2 and mCount 3, so getPoint(2)
    // reads source point 4.
    mCount = mFirst < 0 ? 0 : last - mFirst + 1;
    return mCount > 0;
}

tresult PLUGIN_API InnerChanges::Queue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= mCount)
    {
        return kResultFalse;
    }
    const tresult result = mSource->getPoint(mFirst + index, sampleOffset, value);
    sampleOffset = mWindow->Rebased(sampleOffset);
    return result;
}

IParamValueQueue* PLUGIN_API OutputChanges::addParameterData(const ParamID& id, int32& index)
{
    IParamValueQueue* queue = mHost != nullptr ? mHost->addParameterData(id, index) : nullptr;
    if (queue == nullptr)
    {
        return nullptr;
    }
    for (int32 i = 0; i < mCount; ++i)
    {
        // Matched by the host's queue pointer, so adding a parameter again returns the wrapper it
        // already has.
        if (mQueues[static_cast<size_t>(i)].Host() == queue)
        {
            return &mQueues[static_cast<size_t>(i)];
        }
    }
    if (mCount >= kMaxQueues)
    {
        return nullptr;
    }
    // In a part there is no window and mStart is added instead: with mStart 128, a point at 10
    // reaches the host at 138.
    mQueues[static_cast<size_t>(mCount)].Bind(queue, mWindow, mStart);
    return &mQueues[static_cast<size_t>(mCount++)];
}

} // namespace Vantrel::WrapperLib
