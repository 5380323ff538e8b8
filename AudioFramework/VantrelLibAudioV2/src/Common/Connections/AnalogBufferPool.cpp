/*
 * Hands out and takes back buffers from two fixed arrays, each threaded by a free list of indices
 * stored inside the buffers. Init resets the buffers first and links them afterwards, because the
 * reset wipes the link and globals that LinkList sets. Allocation pops the head of a list and
 * release pushes onto it, so the buffer released last is reused first. An empty list yields a null
 * pointer.
 */
#include "AnalogBufferPool.h"

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Connections/AnalogBufferPool";

template <typename Buffer> void LinkList(Buffer* buffers, int count, KernelGlobals* globals)
{
    for (int i = 0; i < count; ++i)
    {
        Buffer& b = buffers[i];
        const uint32_t next = (i + 1 < count) ? static_cast<uint32_t>(i + 1) : 0xFFFFu;
        // The high half is the buffer's own index and the low half the next free one: buffer 2
        // gets 0x00020003, and the last of 80 gets 0x004FFFFF.
        b.mPoolLink = static_cast<int32_t>((static_cast<uint32_t>(i) << 16) | next);
        b.mKernGlobs = globals;
        b.mFlags |= AnalogBuffer::kFreeFlag | AnalogBuffer::kPoolOwnedFlag;
    }
}
} // namespace

void AnalogBufferPool::Init(KernelGlobals* kernelGlobals)
{
    for (LargeAnalogBuffer& b : mLargeBuffers)
        b.Reset();
    for (AnalogBuffer& b : mMediumBuffers)
        b.ResetMedium();
    mKernelGlobals = kernelGlobals;
    RelinkFreeLists();
}

// Puts every buffer back on its list, including those still held by callers, so pointers handed
// out earlier must no longer be used. Samples are not cleared here; TakeFrom does that on
// allocation.
void AnalogBufferPool::RelinkFreeLists()
{
    mLargeFreeCount = k_SIZE_LBUFPOOL;
    mMediumFreeCount = k_SIZE_MBUFPOOL;
    mLargeFreeHead = 0;
    mMediumFreeHead = 0;
    LinkList(mLargeBuffers, k_SIZE_LBUFPOOL, mKernelGlobals);
    LinkList(mMediumBuffers, k_SIZE_MBUFPOOL, mKernelGlobals);
}

AnalogBuffer* AnalogBufferPool::TakeFrom(int32_t& head, int32_t& count, AnalogBuffer* first, int stride,
                                         int size)
{
    // A negative head means an empty list, so GetNextFree has to return the 0xFFFF end mark as a
    // negative number.
    if (head < 0)
        return nullptr;
    if (head >= size)
    {
        if (mKernelGlobals != nullptr)
            mKernelGlobals->ReportError(42, 54);
        return nullptr;
    }
    // The step is counted in bytes because large buffers are bigger than the AnalogBuffer type
    // that first points to.
    AnalogBuffer* buffer = reinterpret_cast<AnalogBuffer*>(reinterpret_cast<uint8_t*>(first) +
                                                           static_cast<size_t>(head) * stride);
    if (count > 0)
    {
        // The next index must be read before ClearForUse, which overwrites it with the end mark.
        head = buffer->GetNextFree();
        --count;
    }
    buffer->ClearForUse();
    // ClearForUse has just removed this flag, and without it Release would ignore the buffer.
    buffer->mFlags |= AnalogBuffer::kPoolOwnedFlag;
    buffer->Fill(0.0f);
    return buffer;
}

AnalogBuffer* AnalogBufferPool::Allocate(bool large)
{
    return large ? AllocateLarge() : AllocateMedium();
}

AnalogBuffer* AnalogBufferPool::AllocateLarge()
{
    return TakeFrom(mLargeFreeHead, mLargeFreeCount, mLargeBuffers, sizeof(LargeAnalogBuffer),
                    k_SIZE_LBUFPOOL);
}

AnalogBuffer* AnalogBufferPool::AllocateMedium()
{
    return TakeFrom(mMediumFreeHead, mMediumFreeCount, mMediumBuffers, sizeof(AnalogBuffer), k_SIZE_MBUFPOOL);
}

void AnalogBufferPool::Release(AnalogBuffer* buffer)
{
    if (buffer == nullptr || !buffer->IsPoolOwned())
        return;
    // A second release would link the buffer into its list twice.
    if (buffer->IsFree())
        return;
    const int index = buffer->GetPoolIndex();
    // The size code picks the list, so it must not change between allocation and release.
    const bool large = buffer->GetSizeCode() == AnalogBuffer::kSizeCodeLarge;
    int32_t& head = large ? mLargeFreeHead : mMediumFreeHead;
    int32_t& count = large ? mLargeFreeCount : mMediumFreeCount;
    if (large)
        VANTREL_AF_ASSERT((unsigned)index < k_SIZE_LBUFPOOL, kSource);
    else
        VANTREL_AF_ASSERT((unsigned)index < k_SIZE_MBUFPOOL, kSource);
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(large ? k_SIZE_LBUFPOOL : k_SIZE_MBUFPOOL))
        return;
    // The old head becomes this buffer's next index. Releasing buffer 5 into an empty list (head
    // -1) stores 0x0005FFFF and makes 5 the head.
    buffer->mPoolLink = static_cast<int32_t>((static_cast<uint32_t>(buffer->mPoolLink) & 0xFFFF0000u) |
                                             (static_cast<uint32_t>(head) & 0xFFFFu));
    head = index;
    ++count;
    buffer->mFlags |= AnalogBuffer::kFreeFlag;
}

} // namespace Vantrel
