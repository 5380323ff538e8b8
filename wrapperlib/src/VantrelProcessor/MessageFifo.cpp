/*
 * Carries messages from one pushing thread to one popping thread without a lock, through a ring of
 * entries whose payloads are copied into a shared byte pool or into overflow blocks. Push fills an
 * entry and publishes it, Pop hands out a copy that still points at the stored bytes, and Free
 * gives those bytes back. A pooled entry has to be freed before the next pooled one is popped,
 * because Pop and Free both check the data pointer against the release mark.
 */
#include "wrapperlib/VantrelProcessor/MessageFifo.h"

#include <cstring>
#include <stdexcept>

namespace Vantrel::WrapperLib
{

MessageFifo::MessageFifo()
    : mEntries(new Entry[kSlots]()), mPool(AllocateZeroed<uint8_t>(kPoolSize)),
      mOverflow(AllocateZeroed<uint8_t>(kOverflowBlocks * kOverflowBlockSize))
{
    for (std::atomic<bool>& used : mOverflowUsed)
    {
        used.store(false);
    }
}

MessageFifo::~MessageFifo() = default;

void MessageFifo::AddStorage(BackgroundPages& pages)
{
    pages.Add(mPool.get(), kPoolSize);
    pages.Add(mOverflow.get(), kOverflowBlocks * kOverflowBlockSize);
}

bool MessageFifo::Push(uint32_t id, const void* payload, uint64_t size, bool allowMalloc)
{
    const uint64_t write = mWrite.load(std::memory_order_relaxed);
    const uint64_t next = (write + 1) % kSlots;
    // One slot stays unused, so equal indexes can only mean an empty ring; it holds at most kSlots
    // - 1 entries.
    if (next == mRead.load(std::memory_order_acquire))
    {
        return false;
    }
    uint8_t* destination = nullptr;
    int32_t overflowBlock = -1;
    if (size <= kMaxPooled)
    {
        const uint64_t release = mRelease.load(std::memory_order_acquire);
        uint64_t& alloc = mAllocation;
        if (alloc < release)
        {
            // The writer has wrapped and sits behind the release mark. It must not catch up, since
            // equal marks read as an empty pool: with alloc 100 and release 300, 199 bytes fit and
            // 200 do not.
            if (alloc + size < release && alloc <= kWrapLimit)
            {
                destination = mPool.get() + alloc;
                alloc += size;
            }
        }
        else if (alloc <= kWrapLimit)
        {
            destination = mPool.get() + alloc;
            alloc += size;
        }
        else if (release > size)
        {
            destination = mPool.get();
            alloc = size;
        }
    }
    const bool pooled = destination != nullptr;
    if (!pooled)
    {
        // Despite its name, allowMalloc allocates nothing here: it permits the use of the overflow
        // blocks reserved in the constructor.
        if (!allowMalloc)
        {
            return false;
        }
        if (size <= kOverflowBlockSize)
        {
            for (uint32_t i = 0; i < kOverflowBlocks; ++i)
            {
                if (!mOverflowUsed[i].load(std::memory_order_acquire))
                {
                    mOverflowUsed[i].store(true, std::memory_order_relaxed);
                    overflowBlock = static_cast<int32_t>(i);
                    destination = mOverflow.get() + i * kOverflowBlockSize;
                    break;
                }
            }
        }
        if (destination == nullptr)
        {
            mDroppedOverflow.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    if (size != 0 && payload != nullptr)
    {
        std::memcpy(destination, payload, size);
    }
    Entry& entry = mEntries[write];
    entry.mId = id;
    entry.mPooled = pooled ? 1 : 0;
    entry.mSize = size;
    entry.mData = destination;
    entry.mOverflowBlock = overflowBlock;
    // Publishes the entry; the release order makes the payload and fields visible to the Pop that
    // reads the new index.
    mWrite.store(next, std::memory_order_release);
    return true;
}

bool MessageFifo::Pop(Entry& entry)
{
    const uint64_t read = mRead.load(std::memory_order_relaxed);
    if (read == mWrite.load(std::memory_order_acquire))
    {
        return false;
    }
    const Entry& stored = mEntries[read];
    if (stored.mPooled != 0)
    {
        const uint64_t release = mRelease.load(std::memory_order_relaxed);
        // Repeats Push's wrap rule: a mark beyond kWrapLimit means the next payload went to the
        // pool's start.
        const uint8_t* expected = release <= kWrapLimit ? mPool.get() + release : mPool.get();
        if (stored.mData != expected)
        {
            throw std::logic_error("forgot to free");
        }
    }
    entry = stored;
    mRead.store((read + 1) % kSlots, std::memory_order_release);
    return true;
}

void MessageFifo::Free(Entry& entry)
{
    if (entry.mData == nullptr)
    {
        throw std::logic_error("invalid free");
    }
    if (entry.mPooled != 0)
    {
        const uint64_t release = mRelease.load(std::memory_order_relaxed);
        const uint8_t* data = static_cast<uint8_t*>(entry.mData);
        uint64_t next;
        if (release <= kWrapLimit && data == mPool.get() + release)
        {
            next = release + entry.mSize;
        }
        else if (release > kWrapLimit && data == mPool.get())
        {
            next = entry.mSize;
        }
        else
        {
            throw std::logic_error("double free");
        }
        mRelease.exchange(next, std::memory_order_acq_rel);
    }
    else if (entry.mOverflowBlock >= 0)
    {
        mOverflowUsed[entry.mOverflowBlock].store(false, std::memory_order_release);
    }
    // Clears the caller's copy, so freeing it again ends in the null check above.
    entry = Entry{};
}

} // namespace Vantrel::WrapperLib
