/*
 * Hands out fixed-size module slots from one caller-supplied buffer, without allocating memory
 * itself. Free slots are chained by index through the word at the head of each slot, and the slot
 * released last is the first reused. InitPool leaves the chain empty, so ResetPool must follow it
 * before Allocate can succeed. There is no locking, so callers must keep these calls from
 * overlapping.
 */
#include "ModulePool.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/SynthModules/ModulePool";

int32_t SignExtend12(uint32_t v)
{
    // Turns the end mark 0xFFF into -1. Values from 0x800 up also come out negative, so usable
    // indices end at 2047.
    return static_cast<int32_t>((v & 0xFFFu) << 20) >> 20;
}
} // namespace

void ModulePool::InitPool(uint8_t* buffer, int32_t count, int32_t stride, int32_t poolId)
{
    mPoolBuffer = buffer;
    mCount = buffer != nullptr && count > 0 ? count : 0;
    mStride = stride;
    mPoolId = poolId;
    mFreeHead = -1;
    mFreeCount = 0;
    // With 4 slots of 256 bytes this is buffer + 784, the highest address that Contains accepts.
    mPoolTop =
        mCount > 0 ? buffer + static_cast<size_t>(stride) * (mCount - 1) + kModuleSlotHeaderSize : buffer;
    // Make the memory resident before audio runs.
    volatile uint8_t sink = 0;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(mCount);
    for (size_t offset = 0; offset < bytes; offset += 4096)
        sink = sink + buffer[offset];
    (void)sink;
}

uint32_t& ModulePool::SlotWord(int32_t index)
{
    return *reinterpret_cast<uint32_t*>(mPoolBuffer + static_cast<size_t>(mStride) * index);
}

uint32_t* ModulePool::SlotWordOf(SSynthModule* module)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(module) - kModuleSlotHeaderSize);
}

bool ModulePool::Contains(const SSynthModule* module) const
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(module);
    if (mCount == 0 || p < mPoolBuffer + kModuleSlotHeaderSize || p > mPoolTop)
        return false;
    return (static_cast<size_t>(p - mPoolBuffer) - kModuleSlotHeaderSize) % static_cast<size_t>(mStride) == 0;
}

// Marks every slot free without looking at its use, so module pointers handed out earlier must no
// longer be used.
void ModulePool::ResetPool()
{
    for (int32_t i = 0; i < mCount; ++i)
    {
        const uint32_t next = i + 1 < mCount ? static_cast<uint32_t>(i + 1) : kSlotNextMask;
        SlotWord(i) = next | (static_cast<uint32_t>(i) << 12) |
                      ((static_cast<uint32_t>(mPoolId) & 0x3Fu) << 24) | kSlotFreeFlag;
    }
    mFreeHead = mCount > 0 ? 0 : -1;
    mFreeCount = mCount;
}

SSynthModule* ModulePool::Allocate(uint32_t kind)
{
    if (mFreeHead < 0 || mFreeHead >= mCount)
        return nullptr;
    uint8_t* slot = mPoolBuffer + static_cast<size_t>(mStride) * mFreeHead;
    uint32_t word;
    // The word has to be saved before the slot is zeroed, as it holds the link to the next free
    // slot as well as the index and pool id that must survive.
    std::memcpy(&word, slot, sizeof(word));
    std::memset(slot, 0, static_cast<size_t>(mStride));
    mFreeHead = SignExtend12(word & kSlotNextMask);
    word = (word & ~(kSlotFreeFlag | kSlotNextMask | kSlotCheckMark)) | kSlotNextMask;
    std::memcpy(slot, &word, sizeof(word));
    SSynthModule* module = reinterpret_cast<SSynthModule*>(slot + kModuleSlotHeaderSize);
    SetModuleKind(module, kind);
    --mFreeCount;
    return module;
}

uint32_t ModulePool::Release(SSynthModule* module)
{
    const bool inside = Contains(module);
    VANTREL_AF_ASSERT((inside), kSource);
    if (!inside)
        return 0;
    uint32_t& word = *SlotWordOf(module);
    if (word & kSlotFreeFlag)
        return word;
    const uint32_t own = (word >> 12) & 0xFFFu;
    // Keeps the slot's index and pool id and links to the old head; a head of -1 masks to 0xFFF,
    // the end mark. The record itself is only cleared by the next Allocate.
    word = (word & 0x3FFFF000u) | kSlotFreeFlag | (static_cast<uint32_t>(mFreeHead) & kSlotNextMask);
    mFreeHead = SignExtend12(own);
    ++mFreeCount;
    return word;
}

int ModulePool::CheckFreeList()
{
    // Marks from an earlier check stay in the words, so they must go first or a sound list would
    // look like a repeat.
    for (int32_t i = 0; i < mCount; ++i)
        SlotWord(i) &= ~kSlotCheckMark;
    if (mFreeHead < 0)
        return 0;
    int32_t index = mFreeHead;
    // One step more than there are slots, so a cycle through every slot is
    // seen as a repeat.
    for (int32_t step = 0; step <= mCount; ++step)
    {
        if (index < 0 || index >= mCount)
            return -2;
        uint32_t& word = SlotWord(index);
        if (word & kSlotCheckMark)
            return -1;
        word |= kSlotCheckMark;
        if ((word & kSlotNextMask) == kSlotNextMask)
            return 0;
        index = SignExtend12(word & kSlotNextMask);
    }
    return -2;
}

} // namespace Vantrel
