#include "wrapperlib/VST3/HostChangeQueue.h"

#include <algorithm>

namespace Vantrel::WrapperLib
{

void HostChangeQueue::Reset(uint32_t count)
{
    mEntries = std::make_unique<SEntry[]>(count);
    mCount = count;
    mHead.store(kNone);
    mDrainRequested.store(false);
    mOrder.clear();
    mOrder.reserve(count);
}

bool HostChangeQueue::RecordValue(uint32_t index, double value, float previous)
{
    return Record(index, kValue, value, previous);
}

bool HostChangeQueue::RecordUnassign(uint32_t index)
{
    return Record(index, kUnassign, 0.0, 0.0f);
}

bool HostChangeQueue::Record(uint32_t index, uint8_t kind, double value, float previous)
{
    if (index >= mCount)
    {
        return false;
    }
    SEntry& entry = mEntries[index];
    if (kind == kValue)
    {
        // The value before the wait began stays while the entry waits.
        if ((entry.mKinds.load() & kValue) == 0)
        {
            entry.mPrevious.store(previous);
        }
        entry.mValue.store(value);
    }
    // Written before the bit: whoever clears the bit reads them.
    if (entry.mKinds.fetch_or(kind) != 0)
    {
        return true;
    }
    // The entry was not waiting: it joins the stack. Only this caller can
    // push it until the consumer clears its bits, so its link is ours.
    uint32_t head = mHead.load();
    do
    {
        entry.mNext.store(head);
    } while (!mHead.compare_exchange_weak(head, index));
    return true;
}

void HostChangeQueue::TakeAll(std::vector<STaken>& taken)
{
    taken.clear();
    // Cleared first: a change recorded from here on asks for another drain.
    mDrainRequested.store(false);
    mOrder.clear();
    for (uint32_t index = mHead.exchange(kNone); index != kNone; index = mEntries[index].mNext.load())
    {
        mOrder.push_back(index);
    }
    // The stack holds the newest first.
    std::reverse(mOrder.begin(), mOrder.end());
    for (const uint32_t index : mOrder)
    {
        SEntry& entry = mEntries[index];
        // From here a producer may push the entry again, for the next drain.
        const uint8_t kinds = entry.mKinds.exchange(0);
        taken.push_back(STaken{index, kinds, entry.mValue.load(), entry.mPrevious.load()});
    }
}

} // namespace Vantrel::WrapperLib
