#pragma once

#include <cstdint>

namespace Vantrel
{

// Delay-line memory of the kernel: 2000 pages of 4096 bytes in one 16-byte
// aligned block, allocated once while the kernel is built. Line allocation
// comes with the delay-line kinds.
class MemoryLinePool
{
public:
    static constexpr int32_t kPageSize = 4096;
    static constexpr int32_t kPageCount = 2000;
    static constexpr int64_t kPoolBytes = static_cast<int64_t>(kPageSize) * kPageCount;

    MemoryLinePool() = default;
    ~MemoryLinePool();
    MemoryLinePool(const MemoryLinePool&) = delete;
    MemoryLinePool& operator=(const MemoryLinePool&) = delete;

    // Allocates the block with every page free; throws std::bad_alloc.
    void Init();
    void Free();

    uint8_t* GetMemory() const { return mMemory; }
    int32_t GetFreePages() const { return mFreePages; }

private:
    uint8_t* mMemory = nullptr;
    int32_t mFreePages = 0;
};

} // namespace Vantrel
