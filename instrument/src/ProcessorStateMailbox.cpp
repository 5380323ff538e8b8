#include "ProcessorStateMailbox.h"

namespace Vantrel::Processor
{

void ProcessorStateMailbox::Publish()
{
    mLastPublished = mBack;
    const uint32_t previous = mMiddle.exchange(mBack | kFreshBit, std::memory_order_acq_rel);
    mBack = previous & ~kFreshBit;
}

const ProcessorStateMailbox::Record* ProcessorStateMailbox::Pending() const
{
    const uint32_t middle = mMiddle.load(std::memory_order_acquire);
    if ((middle & kFreshBit) == 0 || (middle & ~kFreshBit) != mLastPublished)
        return nullptr;
    // Only the state thread rewrites a record, and only the back one, so this
    // one stays intact while it is read here even if the audio thread takes it.
    return &mRecords[mLastPublished];
}

const ProcessorStateMailbox::Record* ProcessorStateMailbox::Take()
{
    if ((mMiddle.load(std::memory_order_relaxed) & kFreshBit) == 0)
        return nullptr;
    const uint32_t previous = mMiddle.exchange(mFront, std::memory_order_acq_rel);
    mFront = previous & ~kFreshBit;
    return &mRecords[mFront];
}

} // namespace Vantrel::Processor
