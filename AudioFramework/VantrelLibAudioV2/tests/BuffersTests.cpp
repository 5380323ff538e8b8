/*
 * Checks the pool of 80 large and 80 medium analog buffers, and the sample operations of single
 * buffers. The pool tests share a fixture that wires a fresh pool into a KernelGlobals, then
 * allocate and release through the globals and read the free counts from the pool. The last two
 * tests build buffers on the stack and need no pool.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "Common/Connections/AnalogBufferPool.h"

using namespace Vantrel;

namespace
{
struct PoolFixture : ::testing::Test
{
    void SetUp() override
    {
        // The pool is built in raw 16-byte aligned memory because the tests require sample
        // addresses divisible by 16. Placement new means TearDown has to call the destructor
        // itself before freeing the block.
        mBlock = std::aligned_alloc(16, sizeof(AnalogBufferPool));
        mPool = new (mBlock) AnalogBufferPool();
        mPool->Init(&mGlobals);
        mPool->RelinkFreeLists();
        mGlobals.mAnalogBufferPool = mPool;
    }
    void TearDown() override
    {
        mPool->~AnalogBufferPool();
        std::free(mBlock);
    }
    KernelGlobals mGlobals;
    void* mBlock = nullptr;
    AnalogBufferPool* mPool = nullptr;
};
} // namespace

TEST_F(PoolFixture, AllocatesEightyOfEachThenNone)
{
    for (bool large : {true, false})
    {
        std::vector<AnalogBuffer*> taken;
        for (int i = 0; i < 80; ++i)
        {
            AnalogBuffer* b = mGlobals.AllocateBuffer(large ? 1 : 0);
            ASSERT_NE(b, nullptr) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b->Samples()) % 16, 0u);
            taken.push_back(b);
        }
        // The 81st request goes straight to the pool and must return null while the error word
        // stays 0.
        EXPECT_EQ(mPool->Allocate(large), nullptr);
        EXPECT_EQ(mGlobals.mLastError, 0u) << "exhaustion is not a kernel error";
    }
    EXPECT_EQ(mPool->GetLargeFreeCount(), 0);
    EXPECT_EQ(mPool->GetMediumFreeCount(), 0);
}

TEST_F(PoolFixture, ReleaseAndReuse)
{
    AnalogBuffer* b = mGlobals.AllocateLargeBuffer();
    ASSERT_NE(b, nullptr);
    // Samples, reader count and offset are dirtied first, so the checks after reallocation prove a
    // reset: zeros, no readers and an offset of 0.5, not 0.
    b->Fill(0.7f);
    b->SetReaderCount(3);
    b->mOffset = 0.1f;
    mGlobals.ReleaseBuffer(b);
    EXPECT_TRUE(b->IsFree());
    EXPECT_EQ(mPool->GetLargeFreeCount(), 80);
    AnalogBuffer* again = mGlobals.AllocateLargeBuffer();
    // The free list is last in, first out: the buffer just released is the next one handed out.
    EXPECT_EQ(again, b);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(again->Samples()[i], 0.0f);
    EXPECT_EQ(again->GetReaderCount(), 0u);
    EXPECT_EQ(again->mOffset, 0.5f);
    EXPECT_FALSE(again->IsFree());

    AnalogBuffer* m = mGlobals.AllocateMediumBuffer();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSizeCode(), AnalogBuffer::kSizeCodeMedium);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m->Samples()[i], 0.0f);
}

TEST_F(PoolFixture, DoubleReleaseAndForeignBuffersAreIgnored)
{
    AnalogBuffer* a = mGlobals.AllocateLargeBuffer();
    AnalogBuffer* b = mGlobals.AllocateLargeBuffer();
    mGlobals.ReleaseBuffer(a);
    mGlobals.ReleaseBuffer(a);
    // 80 less two allocations plus one counted release gives 79; the repeated release adds
    // nothing.
    EXPECT_EQ(mPool->GetLargeFreeCount(), 79);
    // The free list still hands out two distinct buffers.
    AnalogBuffer* c = mGlobals.AllocateLargeBuffer();
    AnalogBuffer* d = mGlobals.AllocateLargeBuffer();
    EXPECT_EQ(c, a);
    // Had the second release linked the buffer in twice, this allocation would return it again.
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);

    const int32_t before = mPool->GetLargeFreeCount();
    mGlobals.ReleaseBuffer(KernelGlobals::GetSilentLargeBuffer());
    mGlobals.ReleaseBuffer(KernelGlobals::GetSilentMediumBuffer());
    // A stack buffer must not enter the free list, which would outlive it.
    LargeAnalogBuffer own;
    mGlobals.ReleaseBuffer(&own);
    mGlobals.ReleaseBuffer(nullptr);
    EXPECT_EQ(mPool->GetLargeFreeCount(), before);
    EXPECT_EQ(mPool->GetMediumFreeCount(), 80);
}

TEST_F(PoolFixture, CorruptHeadReportsError)
{
    // Valid indices run from 0 to 79, so 80 is the first bad head. The error word carries 42 in
    // its upper half and 54 in its lower half.
    mPool->mLargeFreeHead = 80;
    EXPECT_EQ(mPool->AllocateLarge(), nullptr);
    EXPECT_EQ(mGlobals.mLastError, (42u << 16) | 54u);
}

TEST(AnalogBuffer, FillAveragesAndSpread)
{
    LargeAnalogBuffer b;
    b.Fill(1.0f);
    EXPECT_FLOAT_EQ(b.AverageLargeToValue(), 1.0f);
    for (int i = 0; i < 32; ++i)
        b.Samples()[i] = static_cast<float>(i);
    float medium[4];
    b.AverageLargeToMedium(medium);
    // Each medium value is the mean of eight neighbouring samples, here (0 + ... + 7) / 8 = 3.5.
    EXPECT_FLOAT_EQ(medium[0], 3.5f);
    EXPECT_FLOAT_EQ(medium[1], 11.5f);
    EXPECT_FLOAT_EQ(medium[2], 19.5f);
    EXPECT_FLOAT_EQ(medium[3], 27.5f);

    AnalogBuffer m;
    m.Samples()[0] = 1.0f;
    m.Samples()[1] = 1.0f;
    m.Samples()[2] = 0.0f;
    m.Samples()[3] = 0.0f;
    float out[32];
    const float previous = 0.0f;
    m.SpreadMediumToLarge(out, previous);
    // The step from previous to the first sample is 1, an eighth of it 0.125. The expected values
    // fit a ramp that starts at the sample itself: 1 + 1/8 at index 0 and 1 + 8/8 at index 7.
    EXPECT_FLOAT_EQ(out[0], 1.125f);
    EXPECT_FLOAT_EQ(out[7], 2.0f);

    m.Fill(0.25f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.Samples()[i], 0.25f);
}

TEST(AnalogBuffer, InvalidSizeCode)
{
    KernelGlobals g;
    AnalogBuffer b;
    b.SetSizeCode(5);
    b.Samples()[0] = 9.0f;
    b.Fill(1.0f); // no globals: nothing happens
    EXPECT_EQ(b.Samples()[0], 9.0f);
    // With globals attached the same call reports the bad size code, but still writes no samples.
    b.mKernGlobs = &g;
    b.Fill(1.0f);
    EXPECT_EQ(g.mLastError, (56u << 16) | 56u);
    EXPECT_EQ(b.Samples()[0], 9.0f);

    b.mFlags |= 0xFFC00000u | 7u;
    b.ResetMedium();
    EXPECT_EQ(b.mFlags & 0xFFC00000u, 0xFFC00000u) << "bits 22-31 are kept";
    EXPECT_EQ(b.GetReaderCount(), 0u);
    EXPECT_EQ(b.mPoolLink, -1);
}
