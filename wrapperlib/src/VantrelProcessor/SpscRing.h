#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

// Fixed-size single-producer, single-consumer ring of N entries (N - 1
// usable). The producer stores the entry, then publishes the write index;
// the consumer reads the write index, then the entry, then publishes the read
// index. The read index has its own cache line.
template <typename T> class SpscRing
{
public:
    explicit SpscRing(size_t capacity) : mCapacity(capacity), mEntries(new T[capacity]()) {}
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

    bool IsFull() const
    {
        return (mWrite.load(std::memory_order_acquire) + 1) % mCapacity ==
               mRead.load(std::memory_order_acquire);
    }
    size_t GetCapacity() const { return mCapacity; }

private:
    const size_t mCapacity;
    std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
    std::unique_ptr<T[]> mEntries;
};

} // namespace Vantrel::WrapperLib
