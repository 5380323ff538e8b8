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
    : mEntries(std::make_unique<SEntry[]>(count)), mMoves(std::make_unique<SMove[]>(kMoveCount)),
      mHandBacks(std::make_unique<SHandBack[]>(kHandBackCount)), mCount(count)
{
}

void MappedMoveLedger::AdvanceBlock(uint32_t frames)
{
    mBlock.store(mBlock.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    mFrame.store(mFrame.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    if (mForgetHost.load(std::memory_order_relaxed) && mForgetHost.exchange(false))
    {
        mEchoes = false;
    }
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
    entry.mBlock = mBlock.load(std::memory_order_relaxed);
    entry.mFrame = mFrame.load(std::memory_order_relaxed);
    entry.mOvertaken = false;
    mMoves[mNextMove] = SMove{index, sequence, Bits(value), entry.mBlock, entry.mFrame};
    mNextMove = (mNextMove + 1) % kMoveCount;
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
    if (index >= mCount)
    {
        return;
    }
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
    slot.mKey.store(HandBackKey(index, Bits(value)), std::memory_order_release);
}

void MappedMoveLedger::ForgetHandBack(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return;
    }
    const uint64_t key = HandBackKey(index, Bits(value));
    for (uint32_t i = 0; i < kHandBackCount; ++i)
    {
        uint64_t found = key;
        if (mHandBacks[i].mKey.compare_exchange_strong(found, 0))
        {
            mHandBacksHeld.fetch_sub(1);
        }
    }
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

// A report the host hands back itself: before the host has shown that it
// does, only the newest move while it stands (which shows it); after that,
// the oldest report of the parameter not yet handed back that holds the
// value, from an earlier block. Reports it skipped are not waited for.
bool MappedMoveLedger::TakeEcho(uint32_t index, uint32_t bits, uint64_t newest)
{
    SEntry& entry = mEntries[index];
    const uint64_t block = mBlock.load(std::memory_order_relaxed);
    if (!mEchoes)
    {
        if (entry.mOvertaken || ValueBits(newest) != bits || entry.mBlock >= block ||
            Sequence(newest) == entry.mEchoed || !MayReturn(entry.mBlock, entry.mFrame))
        {
            return false;
        }
        mEchoes = true;
        entry.mEchoed = Sequence(newest);
        return true;
    }
    const SMove* oldest = nullptr;
    for (uint32_t i = 1; i <= kMoveCount; ++i)
    {
        const SMove& move = mMoves[(mNextMove + kMoveCount - i) % kMoveCount];
        if (move.mSequence == 0 || !MayReturn(move.mBlock, move.mFrame))
        {
            break;
        }
        if (move.mIndex != index)
        {
            continue;
        }
        if (move.mSequence == entry.mEchoed)
        {
            break;
        }
        if (move.mBits == bits && move.mBlock < block)
        {
            oldest = &move;
        }
    }
    if (oldest == nullptr)
    {
        return false;
    }
    entry.mEchoed = oldest->mSequence;
    return true;
}

bool MappedMoveLedger::AcceptHostValue(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return true;
    }
    SEntry& entry = mEntries[index];
    const uint64_t newest = entry.mReported.load();
    if (Sequence(newest) == 0)
    {
        return true;
    }
    const uint32_t bits = Bits(value);
    // The newest move stands until a host value differing from it comes:
    // its value handed back changes nothing.
    const bool standing = !entry.mOvertaken && ValueBits(newest) == bits;
    // A registered edit was made after the last host value (which ended the
    // ones before it): newer than that value, for the host too.
    if (TakeHandBack(index, bits))
    {
        return ValueBits(newest) == bits;
    }
    if (TakeEcho(index, bits, newest))
    {
        return standing;
    }
    // The host's own value: taken, and it overtakes every move before it.
    entry.mOvertaken = ValueBits(newest) != bits;
    ForgetHandBacks(index);
    return true;
}

} // namespace Vantrel::WrapperLib
