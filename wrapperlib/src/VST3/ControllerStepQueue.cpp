#include "wrapperlib/VST3/ControllerStepQueue.h"

namespace Vantrel::WrapperLib
{

void ControllerStepQueue::Reset(uint32_t capacity)
{
    // Two cells at least: with one, a full cell and a free one look alike.
    uint64_t size = 2;
    while (size < capacity)
    {
        size <<= 1;
    }
    mCells = std::make_unique<SCell[]>(size);
    for (uint64_t index = 0; index < size; ++index)
    {
        mCells[index].mTurn.store(index, std::memory_order_relaxed);
    }
    mMask = size - 1;
    mPushAt.store(0);
    mPopAt = 0;
    mLost.store(0);
}

bool ControllerStepQueue::Push(uint32_t id, float value)
{
    if (!mCells)
    {
        return false;
    }
    uint64_t position = mPushAt.load(std::memory_order_relaxed);
    for (;;)
    {
        SCell& cell = mCells[position & mMask];
        const uint64_t turn = cell.mTurn.load(std::memory_order_acquire);
        if (turn == position)
        {
            // The cell is free for this position: claim the position.
            if (mPushAt.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.mId = id;
                cell.mValue = value;
                // Sequentially consistent, like the drain request that
                // follows: a consumer that clears the request and then pops
                // finds the step.
                cell.mTurn.store(position + 1);
                return true;
            }
        }
        else if (turn < position)
        {
            // The cell still holds the step of the ring's previous turn.
            mLost.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        else
        {
            // Another producer took this position meanwhile.
            position = mPushAt.load(std::memory_order_relaxed);
        }
    }
}

bool ControllerStepQueue::Pop(SStep& step)
{
    if (!mCells)
    {
        return false;
    }
    SCell& cell = mCells[mPopAt & mMask];
    if (cell.mTurn.load() != mPopAt + 1)
    {
        return false;
    }
    step.mId = cell.mId;
    step.mValue = cell.mValue;
    // Free for the producer of the next turn.
    cell.mTurn.store(mPopAt + mMask + 1, std::memory_order_release);
    ++mPopAt;
    return true;
}

} // namespace Vantrel::WrapperLib
