#pragma once

#include "basictools/BackgroundPages.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Vantrel::WrapperLib
{

// Outgoing data messages of one slot, audio thread to message thread.
// Payloads of up to 3,072 bytes are copied into the FIFO's own pool, a
// circular byte arena released strictly in queue order; larger ones go to a
// preallocated overflow pool when the caller allows it (the audio thread
// never calls the heap), and are dropped when that is full.
class MessageFifo
{
public:
    static constexpr uint32_t kSlots = 513;
    static constexpr uint64_t kWrapLimit = 32768;
    static constexpr uint64_t kMaxPooled = 3072;
    static constexpr uint64_t kPoolSize = kWrapLimit + kMaxPooled + 1;
    // Overflow pool for payloads above 3,072 bytes: fixed blocks.
    static constexpr uint32_t kOverflowBlocks = 4;
    static constexpr uint64_t kOverflowBlockSize = 65536;

    struct Entry
    {
        uint32_t mId = 0;
        uint8_t mPooled = 0;
        uint64_t mSize = 0;
        void* mData = nullptr;
        int32_t mOverflowBlock = -1;
    };

    MessageFifo();
    ~MessageFifo();
    MessageFifo(const MessageFifo&) = delete;
    MessageFifo& operator=(const MessageFifo&) = delete;

    bool Push(uint32_t id, const void* payload, uint64_t size, bool allowMalloc);
    // Throw std::logic_error on a broken release order ("forgot to free",
    // "double free", "invalid free").
    bool Pop(Entry& entry);
    void Free(Entry& entry);

    uint64_t GetDroppedOverflowCount() const { return mDroppedOverflow.load(std::memory_order_relaxed); }
    const uint8_t* GetPool() const { return mPool.get(); }
    // The byte pools start as zeros from calloc: their pages are made
    // present by the owner.
    void AddStorage(BackgroundPages& pages);

private:
    std::atomic<uint64_t> mWrite{0};
    alignas(64) std::atomic<uint64_t> mRead{0};
    std::unique_ptr<Entry[]> mEntries;
    ZeroedArray<uint8_t> mPool;
    alignas(64) std::atomic<uint64_t> mRelease{0};
    uint64_t mAllocation = 0;
    ZeroedArray<uint8_t> mOverflow;
    std::atomic<bool> mOverflowUsed[kOverflowBlocks];
    std::atomic<uint64_t> mDroppedOverflow{0};
};

} // namespace Vantrel::WrapperLib
