#pragma once

#include <cstdint>

namespace Vantrel
{

// Delay-line memory of the kernel: one 16-byte aligned block of 2000 blocks
// of 1024 floats, allocated once while the kernel is built. Lines take runs
// of consecutive blocks (first fit from block 0), zeroed when handed out, so
// no delay touches the heap while audio runs.
class MemoryLinePool
{
public:
    static constexpr int32_t kBlockSamples = 1024;
    static constexpr int32_t kBlockCount = 2000;
    static constexpr int32_t kTableEntries = 1999; // blocks that can be handed out
    static constexpr int64_t kPoolBytes = static_cast<int64_t>(kBlockSamples) * kBlockCount * 4;

    MemoryLinePool() = default;
    ~MemoryLinePool();
    MemoryLinePool(const MemoryLinePool&) = delete;
    MemoryLinePool& operator=(const MemoryLinePool&) = delete;

    // Marks every block free and allocates the block; a failed allocation
    // reports "mPool != 0" and leaves a pool that hands out nothing.
    void Init();
    void Free();

    // ceil(samples / 1024) blocks (at least 1); null when no run is free.
    float* Allocate(int64_t samples);
    float* AllocateBlocks(int32_t count);
    void Release(const float* memory, int64_t samples);
    void ReleaseBlocks(const float* memory, int32_t count);

    static int32_t BlocksFor(int64_t samples);

    uint8_t* GetMemory() const { return reinterpret_cast<uint8_t*>(mPool); }
    int32_t GetFreeBlocks() const;
    bool Contains(const float* memory) const;

private:
    float* mPool = nullptr;
    // 1 free; 0 inside a run; -n at the first block of a run of n blocks.
    int32_t mBlockTable[kTableEntries] = {};
    int32_t mLastReleaseResult = 0;
    int32_t mLeadingRunEnd = 0;
};

} // namespace Vantrel
