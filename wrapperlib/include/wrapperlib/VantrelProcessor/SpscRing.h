#pragma once

#include "basictools/BackgroundPages.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace Vantrel::WrapperLib
{

// Fixed-size single-producer, single-consumer ring of N entries (N - 1
// usable). The producer stores the entry, then publishes the write index;
// the consumer reads the write index, then the entry, then publishes the read
// index. The read index has its own cache line. The entries start as zeros
// (AllocateZeroed): their pages are made present by their owner.
template <typename T> class SpscRing
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "entries start as zero bytes");

public:
    explicit SpscRing(size_t capacity) : mCapacity(capacity), mEntries(AllocateZeroed<T>(capacity)) {}
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    bool Push(const T& entry)
    {
        const uint64_t write = mWrite.load(std::memory_order_relaxed);
        const uint64_t next = (write + 1) % mCapacity;
        if (next == mRead.load(std::memory_order_acquire))
        {
            return false;
        }
        mEntries[write] = entry;
        mWrite.store(next, std::memory_order_release);
        return true;
    }

    bool Pop(T& entry)
    {
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        if (read == mWrite.load(std::memory_order_acquire))
        {
            return false;
        }
        entry = mEntries[read];
        mRead.store((read + 1) % mCapacity, std::memory_order_release);
        return true;
    }

    // Consumer side: the entries waiting now (at least all pushed before).
    size_t GetWaitingCount() const
    {
        const uint64_t write = mWrite.load(std::memory_order_acquire);
        const uint64_t read = mRead.load(std::memory_order_relaxed);
        return static_cast<size_t>((write + mCapacity - read) % mCapacity);
    }
    bool IsFull() const
    {
        return (mWrite.load(std::memory_order_acquire) + 1) % mCapacity ==
               mRead.load(std::memory_order_acquire);
    }
    size_t GetCapacity() const { return mCapacity; }
    // The entries' pages are made present by the owner's pages.
    void AddStorage(BackgroundPages& pages) { pages.Add(mEntries.get(), mCapacity * sizeof(T)); }

private:
    const size_t mCapacity;
    std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
    ZeroedArray<T> mEntries;
};

} // namespace Vantrel::WrapperLib
