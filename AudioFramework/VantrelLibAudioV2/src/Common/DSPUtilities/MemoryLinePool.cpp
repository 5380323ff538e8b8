/*
 * Hands out zeroed runs of 1024-sample blocks from one aligned allocation, using a first-fit
 * search over a table with one entry per block. An entry of 1 marks a free block, -n the first
 * block of a live run of n, and 0 the other blocks of that run. Init must come before any
 * allocation, and calls on one pool must not overlap because the table is updated without a lock.
 */
#include "AudioFramework/Common/DSPUtilities/MemoryLinePool.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/DSPUtilities/MemoryLinePool";
}

MemoryLinePool::~MemoryLinePool()
{
    Free();
}

void MemoryLinePool::Init()
{
    // Freeing first lets Init run again, but every pointer handed out earlier becomes invalid.
    Free();
    for (int32_t& entry : mBlockTable)
        entry = 1;
    mLastReleaseResult = 0;
    mLeadingRunEnd = 0;
    mPool = static_cast<float*>(std::aligned_alloc(16, static_cast<size_t>(kPoolBytes)));
    VANTREL_AF_ASSERT(mPool != 0, kSource);
}

void MemoryLinePool::Free()
{
    std::free(mPool);
    mPool = nullptr;
}

int32_t MemoryLinePool::BlocksFor(int64_t samples)
{
    // Multiplying by 1/1024 and rounding up gives 1 block for 1024 samples and 2 for 1025. Zero
    // and negative requests still take one block, and the cap keeps the conversion to int32_t in
    // range.
    const double blocks = std::ceil(static_cast<double>(samples) * 0.0009765625);
    if (!(blocks >= 1.0))
        return 1;
    return blocks > 1e9 ? 1000000000 : static_cast<int32_t>(blocks);
}

float* MemoryLinePool::Allocate(int64_t samples)
{
    return AllocateBlocks(BlocksFor(samples));
}

float* MemoryLinePool::AllocateBlocks(int32_t count)
{
    VANTREL_AF_ASSERT(mPool != 0, kSource);
    if (mPool == nullptr)
        return nullptr;
    if (count < 1 || count > kTableEntries)
    {
        AudioFrameworkAssert("0", kSource, __LINE__);
        return nullptr;
    }
    int32_t run = 0;
    for (int32_t b = 0; b < kTableEntries; ++b)
    {
        // A taken block restarts the count. With count 3 and blocks 5 to 7 free, the run completes
        // at b = 7, so first is 5 and the entries become -3, 0, 0.
        run = mBlockTable[b] == 1 ? run + 1 : 0;
        if (run < count)
            continue;
        const int32_t first = b - count + 1;
        mBlockTable[first] = -count;
        for (int32_t i = first + 1; i <= b; ++i)
            mBlockTable[i] = 0;
        if (first == 0)
            mLeadingRunEnd = count;
        float* memory = mPool + static_cast<size_t>(first) * kBlockSamples;
        // Reused blocks still hold the previous owner's samples, so they are cleared before a
        // delay line can play them.
        std::memset(memory, 0, static_cast<size_t>(count) * kBlockSamples * sizeof(float));
        return memory;
    }
    AudioFrameworkAssert("0", kSource, __LINE__);
    return nullptr;
}

void MemoryLinePool::Release(const float* memory, int64_t samples)
{
    ReleaseBlocks(memory, BlocksFor(samples));
}

bool MemoryLinePool::Contains(const float* memory) const
{
    return mPool != nullptr && memory >= mPool &&
           memory < mPool + static_cast<size_t>(kTableEntries) * kBlockSamples;
}

void MemoryLinePool::ReleaseBlocks(const float* memory, int32_t count)
{
    if (memory == nullptr)
        return;
    if (!Contains(memory) || (memory - mPool) % kBlockSamples != 0)
    {
        AudioFrameworkAssert("0", kSource, __LINE__);
        mLastReleaseResult = -1;
        return;
    }
    const int32_t first = static_cast<int32_t>((memory - mPool) / kBlockSamples);
    // Negating the entry gives the run length for a first block, 0 for a block inside a run and -1
    // for a free one, so a single test rejects both wrong cases.
    const int32_t length = -mBlockTable[first];
    if (length <= 0)
    {
        // Not the start of a live run: a second release, or a foreign pointer.
        AudioFrameworkAssert("0", kSource, __LINE__);
        mLastReleaseResult = -1;
        return;
    }
    // The run's own length is authoritative, so a wrong count never frees a
    // neighbour's blocks.
    if (length != count)
        AudioFrameworkAssert("0", kSource, __LINE__);
    for (int32_t i = first; i < first + length; ++i)
        mBlockTable[i] = 1;
    if (first == 0)
        mLeadingRunEnd = 0;
    mLastReleaseResult = length;
}

int32_t MemoryLinePool::GetFreeBlocks() const
{
    int32_t free = 0;
    for (int32_t entry : mBlockTable)
        free += entry == 1 ? 1 : 0;
    return free;
}

} // namespace Vantrel
