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

} // namespace

MappedMoveLedger::MappedMoveLedger(uint32_t count)
    : mEntries(std::make_unique<SEntry[]>(count)), mMoves(std::make_unique<SMove[]>(kMoveCount)),
      mCount(count)
{
}

void MappedMoveLedger::AdvanceBlock(uint32_t frames)
{
    ++mBlock;
    mFrame += frames;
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
    entry.mBlock = mBlock;
    entry.mFrame = mFrame;
    mMoves[mNextMove] = SMove{index, sequence, Bits(value), false, mBlock, mFrame};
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

bool MappedMoveLedger::AcceptHostValue(uint32_t index, float value)
{
    if (index >= mCount)
    {
        return true;
    }
    const SEntry& entry = mEntries[index];
    const uint64_t newest = entry.mReported.load();
    // The newest move's value stands, and so does every value long after.
    if (Sequence(newest) == 0 || ValueBits(newest) == Bits(value) || !MayReturn(entry.mBlock, entry.mFrame))
    {
        return true;
    }
    // Each move comes back once, the latest moves looked at first.
    for (uint32_t i = 1; i <= kMoveCount; ++i)
    {
        SMove& move = mMoves[(mNextMove + kMoveCount - i) % kMoveCount];
        if (move.mSequence == 0 || !MayReturn(move.mBlock, move.mFrame))
        {
            break;
        }
        if (move.mIndex == index && move.mBits == Bits(value) && move.mSequence != Sequence(newest))
        {
            if (move.mReturned)
            {
                continue;
            }
            move.mReturned = true;
            return false;
        }
    }
    return true;
}

} // namespace Vantrel::WrapperLib
