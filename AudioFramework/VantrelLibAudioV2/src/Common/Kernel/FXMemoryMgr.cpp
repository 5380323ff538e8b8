/*
 * Hands out delay-line memory from one pool and moves audio between the pool and small per-line
 * blocks. The pool has two slots, each split into four regions by block type. Open reserves a line
 * and gives the module pointers to its blocks, delay and write position; Transfer then copies
 * input into the pool and delayed output back through a chain of descriptor pairs. Close gives the
 * line back. Initialise must succeed first, or Allocate returns no memory and Transfer does
 * nothing.
 */
#include "AudioFramework/Common/Kernel/FXMemoryMgr.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/FXMemoryMgr";
std::atomic<bool> gFailNextInitialise{false};

constexpr uint32_t kChainContinues = 0x400000u;
constexpr uint32_t kLinkAlways = 0x2000000u;
constexpr uint32_t kPoolSide = 0x80000000u;
constexpr uint32_t kBlockSide = 0x40000000u;
constexpr uint32_t kOffsetMask = 0x7FFFFu;
} // namespace

FXMemoryMgr::~FXMemoryMgr()
{
    std::free(mPool);
}

void FXMemoryMgr::FailNextInitialiseForTesting()
{
    gFailNextInitialise = true;
}

// Maps a block type to its place in the tables of BlockBytes, RegionStart and BlocksInRegion,
// which share the order 2, 3, 1, 4. Another type gives -1, which those methods turn into 0.
int FXMemoryMgr::CounterIndex(int type)
{
    switch (type)
    {
    case 2:
        return 0;
    case 3:
        return 1;
    case 1:
        return 2;
    case 4:
        return 3;
    default:
        return -1;
    }
}

int64_t FXMemoryMgr::BlockBytes(int type)
{
    static constexpr int64_t kBytes[4] = {1920000, 65536, 32768, 2048};
    const int c = CounterIndex(type);
    return c < 0 ? 0 : kBytes[c];
}

int64_t FXMemoryMgr::RegionStart(int type)
{
    // Each start is the sum of the regions before it: 2 * 1920000 = 3840000, 8 * 65536 more is
    // 4364288, and 4 * 32768 more is 4495360. The last region ends at 4505600, half of kPoolBytes.
    // A changed block size or count must be carried through here.
    static constexpr int64_t kStart[4] = {0, 3840000, 4364288, 4495360};
    const int c = CounterIndex(type);
    return c < 0 ? 0 : kStart[c];
}

int32_t FXMemoryMgr::BlocksInRegion(int type)
{
    static constexpr int32_t kBlocks[4] = {2, 8, 4, 5};
    const int c = CounterIndex(type);
    return c < 0 ? 0 : kBlocks[c];
}

int32_t FXMemoryMgr::LineWords(int type)
{
    return static_cast<int32_t>(BlockBytes(type) / 4);
}

void FXMemoryMgr::Initialise(KernelGlobals* globals)
{
    // The flag is cleared as it is read, so one request fails one call.
    if (gFailNextInitialise.exchange(false))
        throw std::bad_alloc();
    std::free(mPool);
    mPool = nullptr;
    mInitialised = 0;
    std::memset(mCounters, 0, sizeof(mCounters));
    for (SLine& line : mLines)
        line = SLine{0, kFreeHeader, 0, 0, 0, 0, nullptr};
    std::memset(mInputBlocks, 0, sizeof(mInputBlocks));
    std::memset(mOutputBlocks, 0, sizeof(mOutputBlocks));
    mBusy = 0;
    mDescriptorCount = mPairCount = 0;
    mPool = static_cast<uint8_t*>(std::aligned_alloc(16, static_cast<size_t>(kPoolBytes)));
    if (mPool == nullptr)
        throw std::bad_alloc();
    mGlobals = globals;
    mSilent = mSilentBlock;
    // Set last: after a failed allocation mInitialised is 0 and mPool null, so Transfer does
    // nothing and Allocate returns -1.
    mInitialised = 1;
}

void FXMemoryMgr::Clear()
{
    mInitialised = 0;
    mBusy = 0;
    std::memset(mCounters, 0, sizeof(mCounters));
    mSilent = nullptr;
    mGlobals = nullptr;
    // The pool block stays owned and is freed with the manager.
}

int FXMemoryMgr::Allocate(int type, int slot, int32_t fillLimit)
{
    if (slot < 0 || slot > 1)
    {
        if (mGlobals != nullptr)
            mGlobals->ReportError(35, 36);
        return -1;
    }
    int index = -1;
    for (int i = 0; i < kLineCount && index < 0; ++i)
        if (mLines[i].mSize == 0)
            index = i;
    const int c = CounterIndex(type);
    // A region holds only so many blocks; one more would overlap its neighbour.
    if (index < 0 || mPool == nullptr || (c >= 0 && mCounters[c][slot] >= BlocksInRegion(type)))
    {
        if (mGlobals != nullptr)
            mGlobals->ReportError(35, 28);
        return -1;
    }
    SLine& line = mLines[index];
    line.mDelay = 0;
    // An unknown type returns a line without memory; its mSize stays 0, which Open treats as
    // failure.
    if (c < 0)
        return index;
    // The offset is built from slot, region and block. In slot 0, type 3 with one block open gives
    // 3840000 + 65536 = 3905536.
    uint8_t* block = mPool + slot * kSlotBytes + RegionStart(type) + mCounters[c][slot] * BlockBytes(type);
    // Only the new block is cleared: the slot's other lines keep their audio.
    std::memset(block, 0, static_cast<size_t>(BlockBytes(type)));
    line.mAddress = reinterpret_cast<float*>(block);
    line.mSize = LineWords(type);
    // The header packs line index, slot and type so that Free can find the right counter. Bit 16
    // makes Transfer send silence until the line has filled up to its limit; type 2 starts without
    // it.
    line.mHeader = (static_cast<uint32_t>(index) << 24) | (static_cast<uint32_t>(slot) << 8) |
                   static_cast<uint32_t>(type) | (type == 2 ? 0u : 0x10000u);
    line.mFillLimit = fillLimit;
    line.mWritePosition = 0;
    line.mSavedPosition = 0;
    ++mCounters[c][slot];
    return index;
}

int FXMemoryMgr::Open(SFXLineHandle& handle, int type, int slot, int32_t fillLimit)
{
    const int index = Allocate(type, slot, fillLimit);
    if (index < 0 || mLines[index].mSize == 0)
    {
        if (index >= 0)
            mLines[index] = SLine{0, kFreeHeader, 0, 0, 0, mLines[index].mFillLimit, nullptr};
        handle = SFXLineHandle{};
        return -1;
    }
    handle.mManager = this;
    handle.mIndex = index;
    handle.mInput = mInputBlocks[index];
    handle.mOutput = mOutputBlocks[index];
    // These point into the manager's own arrays, so what the module writes is read directly by the
    // next Transfer, and the manager must outlive the handle.
    handle.mDelay = &mLines[index].mDelay;
    handle.mWritePosition = &mLines[index].mWritePosition;
    return index;
}

void FXMemoryMgr::Close(SFXLineHandle& handle)
{
    if (handle.mManager == this && handle.mIndex >= 0)
        Free(handle.mIndex);
    handle = SFXLineHandle{};
}

void FXMemoryMgr::Free(int index)
{
    if (index < 0 || index >= kLineCount)
        return;
    SLine& line = mLines[index];
    std::memset(mInputBlocks[index], 0, sizeof(mInputBlocks[index]));
    std::memset(mOutputBlocks[index] + 32, 0, 32 * sizeof(float));
    if (line.mSize != 0)
    {
        // Type and slot come from the header, so the counter must be corrected before the header
        // is reset below.
        const int c = CounterIndex(static_cast<int>(line.mHeader & 0xFFu));
        const int slot = static_cast<int>((line.mHeader >> 8) & 0xFFu);
        if (c >= 0 && slot <= 1 && mCounters[c][slot] > 0)
            --mCounters[c][slot];
    }
    line.mAddress = nullptr;
    line.mDelay = 0;
    line.mSize = 0;
    line.mWritePosition = 0;
    line.mSavedPosition = 0;
    line.mHeader = kFreeHeader;
}

float* FXMemoryMgr::GetInputBlock(int index)
{
    return index >= 0 && index < kLineCount ? mInputBlocks[index] : nullptr;
}

float* FXMemoryMgr::GetOutputBlock(int index)
{
    return index >= 0 && index < kLineCount ? mOutputBlocks[index] : nullptr;
}

int32_t* FXMemoryMgr::GetDelayField(int index)
{
    return index >= 0 && index < kLineCount ? &mLines[index].mDelay : nullptr;
}

int32_t* FXMemoryMgr::GetWritePositionField(int index)
{
    return index >= 0 && index < kLineCount ? &mLines[index].mWritePosition : nullptr;
}

const FXMemoryMgr::SLine* FXMemoryMgr::GetLine(int index) const
{
    return index >= 0 && index < kLineCount ? &mLines[index] : nullptr;
}

int32_t FXMemoryMgr::GetOpenLineCount() const
{
    int32_t n = 0;
    for (const SLine& line : mLines)
        n += line.mSize > 0 ? 1 : 0;
    return n;
}

int32_t FXMemoryMgr::GetBlockCount(int type, int slot) const
{
    const int c = CounterIndex(type);
    return c >= 0 && slot >= 0 && slot <= 1 ? mCounters[c][slot] : 0;
}

void FXMemoryMgr::AddPair(float* from, float* to, int32_t words, bool toPool)
{
    if (mDescriptorCount >= kMaxDescriptors || words <= 0)
        return;
    const int i = mDescriptorCount++;
    const uint32_t count = (static_cast<uint32_t>(words) << 16) | 1u;
    // Links are byte offsets into the descriptor arrays, so pair 0 links to sizeof(SDescriptor). A
    // pair is written as if another follows; RunDescriptors ends the chain at the last one.
    const uint32_t next = static_cast<uint32_t>((i + 1) * sizeof(SDescriptor)) & kOffsetMask;
    mSource[i] =
        SDescriptor{from, count, 0, next | kChainContinues | kLinkAlways | (toPool ? kBlockSide : kPoolSide)};
    mDestination[i] =
        SDescriptor{to, count, 0, next | kChainContinues | kLinkAlways | (toPool ? kPoolSide : kBlockSide)};
    ++mPairCount;
}

void FXMemoryMgr::RunDescriptors()
{
    if (mDescriptorCount == 0)
        return;
    SDescriptor& lastSource = mSource[mDescriptorCount - 1];
    SDescriptor& lastDestination = mDestination[mDescriptorCount - 1];
    // Keeps the side bits and kLinkAlways but drops the continue bit and the offset, so the walk
    // stops at this pair.
    lastSource.mLink = (lastSource.mLink & (kPoolSide | kBlockSide)) | kLinkAlways;
    lastDestination.mLink = (lastDestination.mLink & (kPoolSide | kBlockSide)) | kLinkAlways;

    uint32_t s = 0;
    uint32_t d = 0;
    for (int steps = 0; steps < kMaxDescriptors; ++steps)
    {
        const SDescriptor& src = mSource[s];
        const SDescriptor& dst = mDestination[d];
        const uint32_t src_dma_size = src.mCount >> 16;
        const uint32_t dst_dma_size = dst.mCount >> 16;
        const bool src_tcb_is_chained = (src.mLink & kChainContinues) != 0;
        const bool dst_tcb_is_chained = (dst.mLink & kChainContinues) != 0;
        VANTREL_AF_ASSERT(src_dma_size == dst_dma_size, kSource);
        VANTREL_AF_ASSERT(src_tcb_is_chained == dst_tcb_is_chained, kSource);
        const uint32_t words = src_dma_size < dst_dma_size ? src_dma_size : dst_dma_size;
        if (src.mAddress != nullptr && dst.mAddress != nullptr)
            std::memmove(dst.mAddress, src.mAddress, words * sizeof(float));
        if (!src_tcb_is_chained || !dst_tcb_is_chained)
            break;
        s = (src.mLink & kOffsetMask) / sizeof(SDescriptor);
        d = (dst.mLink & kOffsetMask) / sizeof(SDescriptor);
        if (s >= static_cast<uint32_t>(mDescriptorCount) || d >= static_cast<uint32_t>(mDescriptorCount))
            break;
    }
}

void FXMemoryMgr::Transfer()
{
    if (mBusy != 0 || mInitialised == 0)
        return;
    mDescriptorCount = 0;
    mPairCount = 0;
    for (int i = 0; i < kLineCount; ++i)
    {
        SLine& line = mLines[i];
        if (line.mSize <= 0 || line.mAddress == nullptr)
            continue;
        const int32_t size = line.mSize;
        // Positions come from the module: keep them inside the line.
        const int32_t saved = ((line.mSavedPosition % size) + size) % size / 32 * 32;
        // Queued before the output pairs so that this line's read can include the words just
        // stored. Line sizes are multiples of 32, so 32 words from this position do not cross the
        // end.
        AddPair(mInputBlocks[i], line.mAddress + saved, kInputWords, true);

        // The remainder of a negative number is negative in C++, so size is added before the
        // second remainder. With size 512, write position 64 and delay 100, back is -38 and r is
        // 474, which leaves 38 words before the line wraps.
        const int64_t back = static_cast<int64_t>(line.mWritePosition) - line.mDelay - 2;
        const int32_t r = static_cast<int32_t>(((back % size) + size) % size);
        const bool silent = (line.mHeader & 0x10000u) != 0;
        const int32_t first = size - r < kOutputWords ? size - r : kOutputWords;
        AddPair(silent ? mSilentBlock : line.mAddress + r, mOutputBlocks[i], first, false);
        if (first < kOutputWords)
            AddPair(line.mAddress, mOutputBlocks[i] + first, kOutputWords - first, false);
        // Tested after the pair is queued, so this block is still silent and the line's own audio
        // starts with the next Transfer.
        if (silent && line.mWritePosition >= line.mFillLimit - 32)
            line.mHeader &= ~0x10000u;
        // The next Transfer stores its input block where the write position stands now.
        line.mSavedPosition = line.mWritePosition;
    }
    RunDescriptors();
}

} // namespace Vantrel
