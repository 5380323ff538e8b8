#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"

#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t Sequence(uint64_t packed)
{
    return static_cast<uint32_t>(packed >> 32);
}

uint32_t ValueBits(uint64_t packed)
{
    return static_cast<uint32_t>(packed);
}

uint64_t HandBackKey(uint32_t index, uint32_t bits)
{
    return (static_cast<uint64_t>(index + 1) << 32) | bits;
}

} // namespace

MappedMoveLedger::MappedMoveLedger(uint32_t count)
    : mEntries(std::make_unique<SEntry[]>(count)), mHandBacks(std::make_unique<SHandBack[]>(kHandBackCount)),
      mCount(count)
{
}

void MappedMoveLedger::AdvanceBlock(uint32_t frames)
{
    mBlock.store(mBlock.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    mFrame.store(mFrame.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    // A registration no return comes for goes once it has expired, so that
    // host values look through the ring only while one may still come.
    if (mHandBacksHeld.load(std::memory_order_relaxed) == 0)
    {
        return;
    }
    for (uint32_t i = 0; i < kHandBackCount; ++i)
    {
        SHandBack& slot = mHandBacks[i];
        uint64_t key = slot.mKey.load(std::memory_order_acquire);
        if (key != 0 &&
            !MayReturn(slot.mBlock.load(std::memory_order_relaxed),
                       slot.mFrame.load(std::memory_order_relaxed)) &&
            slot.mKey.compare_exchange_strong(key, 0))
        {
            mHandBacksHeld.fetch_sub(1);
        }
    }
}

void MappedMoveLedger::Report(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return;
    }
    SEntry& entry = mEntries[index];
    uint32_t sequence = Sequence(entry.mReported.load()) + 1;
    if (sequence == 0)
    {
        sequence = 1;
    }
    entry.mReported.store((static_cast<uint64_t>(sequence) << 32) | Bits(value));
    entry.mNewest.store(HandBackKey(0, Bits(value)));
}

bool MappedMoveLedger::TakeNewest(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return false;
    }
    SEntry& entry = mEntries[index];
    const uint64_t reported = entry.mReported.load();
    if (Sequence(reported) == 0 || ValueBits(reported) != Bits(value))
    {
        return false;
    }
    uint64_t taken = entry.mTaken.load();
    do
    {
        if (Sequence(taken) == Sequence(reported))
        {
            return false;
        }
    } while (!entry.mTaken.compare_exchange_weak(taken, reported));
    return true;
}

bool MappedMoveLedger::IsNewest(uint32_t index, float value) const
{
    if (index >= mCount)
    {
        return false;
    }
    const uint64_t reported = mEntries[index].mReported.load();
    return Sequence(reported) != 0 && ValueBits(reported) == Bits(value);
}

void MappedMoveLedger::HandBack(uint32_t index, float value)
{
    if (index < mCount)
    {
        Register(index, Bits(value));
    }
}

void MappedMoveLedger::HandBackOwn(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return;
    }
    // Newer than the moves before it: their returns no longer stand.
    mEntries[index].mNewest.store(HandBackKey(0, Bits(value)));
    Register(index, Bits(value));
}

void MappedMoveLedger::Register(uint32_t index, uint32_t bits)
{
    const uint32_t ticket = mNextHandBack.fetch_add(1);
    SHandBack& slot = mHandBacks[ticket % kHandBackCount];
    if (slot.mKey.exchange(0) != 0)
    {
        mHandBacksHeld.fetch_sub(1);
    }
    slot.mBlock.store(mBlock.load(std::memory_order_relaxed), std::memory_order_relaxed);
    slot.mFrame.store(mFrame.load(std::memory_order_relaxed), std::memory_order_relaxed);
    slot.mTicket.store(ticket, std::memory_order_relaxed);
    mHandBacksHeld.fetch_add(1);
    slot.mKey.store(HandBackKey(index, bits), std::memory_order_release);
}

// One registered edit of this value comes back: the oldest, used up.
// Expired registrations of it are cleared on the way. A host returns the
// controller's edits in the order they were made, so the parameter's edits
// registered before it came back already or never will: the host merged
// them into this one (JUCE's host keeps one value a parameter for its next
// block), and they go too.
bool MappedMoveLedger::TakeHandBack(uint32_t index, uint32_t bits)
{
    if (mHandBacksHeld.load(std::memory_order_relaxed) == 0)
    {
        return false;
    }
    const uint64_t key = HandBackKey(index, bits);
    SHandBack* oldest = nullptr;
    uint32_t oldestTicket = 0;
    for (uint32_t i = 0; i < kHandBackCount; ++i)
    {
        SHandBack& slot = mHandBacks[i];
        uint64_t found = slot.mKey.load(std::memory_order_acquire);
        if (found != key)
        {
            continue;
        }
        if (!MayReturn(slot.mBlock.load(std::memory_order_relaxed),
                       slot.mFrame.load(std::memory_order_relaxed)))
        {
            if (slot.mKey.compare_exchange_strong(found, 0))
            {
                mHandBacksHeld.fetch_sub(1);
            }
            continue;
        }
        const uint32_t ticket = slot.mTicket.load(std::memory_order_relaxed);
        if (oldest == nullptr || static_cast<int32_t>(ticket - oldestTicket) < 0)
        {
            oldest = &slot;
            oldestTicket = ticket;
        }
    }
    uint64_t found = key;
    if (oldest == nullptr || !oldest->mKey.compare_exchange_strong(found, 0))
    {
        return false;
    }
    mHandBacksHeld.fetch_sub(1);
    for (uint32_t i = 0; i < kHandBackCount; ++i)
    {
        SHandBack& slot = mHandBacks[i];
        uint64_t earlier = slot.mKey.load(std::memory_order_acquire);
        if ((earlier >> 32) == static_cast<uint64_t>(index) + 1 &&
            static_cast<int32_t>(slot.mTicket.load(std::memory_order_relaxed) - oldestTicket) < 0 &&
            slot.mKey.compare_exchange_strong(earlier, 0))
        {
            mHandBacksHeld.fetch_sub(1);
        }
    }
    return true;
}

// A host value came: a host may merge an edit waiting to go to the component
// with it (JUCE's host keeps one value a parameter), and an edit it returns
// after its own value is newer for the host too.
void MappedMoveLedger::ForgetHandBacks(uint32_t index)
{
    if (mHandBacksHeld.load(std::memory_order_relaxed) == 0)
    {
        return;
    }
    for (uint32_t i = 0; i < kHandBackCount; ++i)
    {
        uint64_t found = mHandBacks[i].mKey.load(std::memory_order_relaxed);
        if ((found >> 32) == static_cast<uint64_t>(index) + 1 &&
            mHandBacks[i].mKey.compare_exchange_strong(found, 0))
        {
            mHandBacksHeld.fetch_sub(1);
        }
    }
}

bool MappedMoveLedger::AcceptHostValue(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return true;
    }
    const uint64_t newest = mEntries[index].mNewest.load();
    if (Sequence(newest) == 0)
    {
        return true;
    }
    const uint32_t bits = Bits(value);
    // The return of a registered edit: it was made after the last host value
    // of the parameter (which ended the ones before it), so it stands unless
    // a newer move or edit of the controller's overtook it.
    if (TakeHandBack(index, bits))
    {
        return ValueBits(newest) == bits;
    }
    // The host's own value: taken, and it overtakes every move before it.
    ForgetHandBacks(index);
    return true;
}

} // namespace Vantrel::WrapperLib
