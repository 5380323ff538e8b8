/*
 * Checks the memory underneath the delays and the delay lines built on it. MemoryLinePool hands
 * out runs of 1024-sample blocks, and the pool delay lines draw from it. FXMemoryMgr opens long
 * lines by type and slot, reached through a handle: the caller fills the input, sets write
 * position and delay, calls Transfer and then reads the output. OwnDelayLines allocate for
 * themselves and must stay harmless when that fails. Tests that give memory back compare the free
 * or open counts with their starting values.
 */
#include <gtest/gtest.h>

#include "AudioFramework/Common/DSPUtilities/PoolDelayLines.h"
#include "Common/DSPUtilities/OwnDelayLines.h"
#include "DspRig.h"

namespace Vantrel::DspTest
{

// Memory line pool -------------------------------------------------------------

TEST(MemoryLinePool, RunsOfBlocksByRequestedSamples)
{
    KernelRig rig;
    MemoryLinePool& pool = rig.mPool;
    const int32_t all = pool.GetFreeBlocks();
    EXPECT_EQ(all, MemoryLinePool::kTableEntries);
    // The sample count is rounded up to whole blocks, with a minimum of one. 1025 samples need 2
    // blocks, 0 samples still take 1, and 768002 is two more than 750 x 1024, so it takes 751.
    struct
    {
        int64_t samples;
        int32_t blocks;
    } cases[] = {{1, 1}, {1024, 1}, {1025, 2}, {0, 1}, {768002, 751}};
    for (const auto& c : cases)
    {
        float* memory = pool.Allocate(c.samples);
        ASSERT_NE(memory, nullptr) << c.samples;
        EXPECT_EQ(all - pool.GetFreeBlocks(), c.blocks) << c.samples;
        // Release is given the same sample count as Allocate, and the whole run has to come back.
        pool.Release(memory, c.samples);
        EXPECT_EQ(pool.GetFreeBlocks(), all);
    }
    // A run that doesn't fit and a run of zero blocks are both refused with null and take nothing.
    // This differs from Allocate, where zero samples still get a block.
    EXPECT_EQ(pool.AllocateBlocks(2000), nullptr);
    EXPECT_EQ(pool.AllocateBlocks(0), nullptr);
    EXPECT_EQ(pool.GetFreeBlocks(), all);
}

// Counted from the start of a, the runs lie at blocks 0-1 (a), 2-4 (b) and 5 (c). Once b is
// released, d takes 2-3. The single free block 4 is too small for e, which goes behind c to 6-7.
TEST(MemoryLinePool, FirstFitAndZeroedReuse)
{
    KernelRig rig;
    MemoryLinePool& pool = rig.mPool;
    float* a = pool.AllocateBlocks(2);
    float* b = pool.AllocateBlocks(3);
    float* c = pool.AllocateBlocks(1);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(b, a + 2 * 1024);
    EXPECT_EQ(c, b + 3 * 1024);
    // The ones make stale content visible: a reused run has to read as zeros to its next owner.
    for (int i = 0; i < 3 * 1024; ++i)
        b[i] = 1.0f;
    pool.ReleaseBlocks(b, 3);
    // A smaller request fits the hole at its start; the rest stays free.
    float* d = pool.AllocateBlocks(2);
    EXPECT_EQ(d, b);
    for (int i = 0; i < 2 * 1024; ++i)
        ASSERT_EQ(d[i], 0.0f);
    float* e = pool.AllocateBlocks(2);
    EXPECT_EQ(e, c + 1024);
    // A release with a wrong count frees exactly its own run.
    const int32_t before = pool.GetFreeBlocks();
    pool.ReleaseBlocks(a, 5);
    EXPECT_EQ(pool.GetFreeBlocks(), before + 2);
    // The run is already free, so releasing it again must not change the count.
    pool.ReleaseBlocks(a, 2);
    EXPECT_EQ(pool.GetFreeBlocks(), before + 2);
}

// FX memory manager --------------------------------------------------------------

TEST(FXMemoryMgr, SeventeenLinesThenRefused)
{
    KernelRig rig;
    SFXLineHandle handles[18];
    const int types[4] = {2, 3, 1, 4};
    // Lines each type can have in one slot, in the same order as the types array.
    const int perSlot[4] = {2, 8, 4, 5};
    int opened = 0;
    for (int slot = 0; slot < 2 && opened < 17; ++slot)
        for (int t = 0; t < 4 && opened < 17; ++t)
            for (int k = 0; k < perSlot[t] && opened < 17; ++k)
                ASSERT_GE(rig.mFX.Open(handles[opened++], types[t], slot, 0), 0);
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 17);
    EXPECT_EQ(rig.mFX.Open(handles[17], 4, 1, 0), -1);
    EXPECT_EQ(rig.mGlobals.mLastError, (35u << 16) | 28u);
    // A refused Open leaves -1 in the handle, which is what lets Close ignore it.
    EXPECT_EQ(handles[17].mIndex, -1);
    rig.mFX.Close(handles[17]); // nothing open: nothing happens
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 17);
    for (int i = 0; i < 17; ++i)
        rig.mFX.Close(handles[i]);
    EXPECT_EQ(rig.mFX.GetOpenLineCount(), 0);
    for (int t : types)
        EXPECT_EQ(rig.mFX.GetBlockCount(t, 0) + rig.mFX.GetBlockCount(t, 1), 0);
}

// Slots are 0 and 1, so slot 2 is refused with its own error number, 36 instead of the 28 used
// when no room is left. The rest fills slot 0 and checks that no two lines share memory.
TEST(FXMemoryMgr, BadSlotAndRegionLimits)
{
    KernelRig rig;
    SFXLineHandle h;
    EXPECT_EQ(rig.mFX.Open(h, 3, 2, 0), -1);
    EXPECT_EQ(rig.mGlobals.mLastError, (35u << 16) | 36u);
    EXPECT_EQ(h.mIndex, -1);

    SFXLineHandle lines[3];
    ASSERT_GE(rig.mFX.Open(lines[0], 2, 0, 0), 0);
    ASSERT_GE(rig.mFX.Open(lines[1], 2, 0, 0), 0);
    // Type 2 has two lines per slot, so the third fails although the manager still has free lines.
    EXPECT_EQ(rig.mFX.Open(lines[2], 2, 0, 0), -1);
    EXPECT_EQ(rig.mGlobals.mLastError, (35u << 16) | 28u);
    // All open blocks of every type lie apart inside their regions.
    SFXLineHandle more[17];
    int n = 0;
    const int types[3] = {3, 1, 4};
    // Each type is opened until its region refuses, then the next one follows. The limit of 15
    // together with the two type 2 lines above makes 17.
    for (int t : types)
        while (n < 15 && rig.mFX.Open(more[n], t, 0, 0) >= 0)
            ++n;
    std::vector<std::pair<const uint8_t*, const uint8_t*>> spans;
    // Unused entries come back as null or with size 0 and are skipped.
    for (int i = 0; i < FXMemoryMgr::kLineCount; ++i)
        if (const auto* line = rig.mFX.GetLine(i); line != nullptr && line->mSize > 0)
        {
            const auto* start = reinterpret_cast<const uint8_t*>(line->mAddress);
            // Line sizes count samples of 4 bytes, while region starts and block sizes are in
            // bytes, hence the factor 4. The type is read from the low byte of the header.
            spans.emplace_back(start, start + line->mSize * 4);
            const int type = static_cast<int>(line->mHeader & 0xFF);
            const int64_t offset = start - rig.mFX.GetPool();
            EXPECT_GE(offset, FXMemoryMgr::RegionStart(type));
            EXPECT_LE(offset + line->mSize * 4,
                      FXMemoryMgr::RegionStart(type) +
                          FXMemoryMgr::BlocksInRegion(type) * FXMemoryMgr::BlockBytes(type));
        }
    for (size_t i = 0; i < spans.size(); ++i)
        for (size_t j = i + 1; j < spans.size(); ++j)
            EXPECT_TRUE(spans[i].second <= spans[j].first || spans[j].second <= spans[i].first);
}

TEST(FXMemoryMgr, ThirdTypeOneLineOfSlotOneAddress)
{
    KernelRig rig;
    SFXLineHandle h[3];
    for (auto& handle : h)
        ASSERT_GE(rig.mFX.Open(handle, 1, 1, 0), 0);
    const auto* line = rig.mFX.GetLine(h[2].mIndex);
    // Two earlier type 1 lines of 8192 samples lie in front, each 8192 x 4 = 32768 bytes. The
    // offset is 8935424 bytes in all.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(line->mAddress) - rig.mFX.GetPool(), 4505600 + 4364288 + 2 * 32768);
    EXPECT_EQ(line->mSize, 8192);
}

// Each memory cell holds its own index, so an output value tells where it was read from. The first
// Transfer only ends the silent phase. It also stores an input block, which is why the memory is
// filled again afterwards.
TEST(FXMemoryMgr, SplitReadAtTheLineEnd)
{
    KernelRig rig;
    SFXLineHandle h;
    ASSERT_GE(rig.mFX.Open(h, 1, 0, 0), 0);
    float* memory = const_cast<float*>(rig.mFX.GetLine(h.mIndex)->mAddress);
    for (int i = 0; i < 8192; ++i)
        memory[i] = static_cast<float>(i);
    // The line has been filled: reading no longer gives silence.
    *h.mWritePosition = 8192 - 32;
    rig.mFX.Transfer();
    for (int i = 0; i < 8192; ++i)
        memory[i] = static_cast<float>(i);
    for (int k = 0; k < 32; ++k)
        h.mInput[k] = static_cast<float>(8160 + k); // what the module wrote there
    *h.mWritePosition = 10;
    *h.mDelay = 20;
    rig.mFX.Transfer();
    // Reading starts at 10 - 20 - 2 = -12, which wraps to 8192 - 12 = 8180. The first 12 samples
    // come from the end of the line and the other 52 from its start.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(h.mOutput[k], 8180.0f + k);
    for (int k = 12; k < 64; ++k)
        EXPECT_EQ(h.mOutput[k], static_cast<float>(k - 12));
}

TEST(FXMemoryMgr, SilenceUntilTheFillLimit)
{
    KernelRig rig;
    SFXLineHandle h;
    // The last argument sets the fill limit to 1000 samples. The write position moves in steps of
    // 32, so 992 is the first one past 1000 - 32 = 968 and 1024 is the first that gives sound.
    ASSERT_GE(rig.mFX.Open(h, 3, 0, 1000), 0);
    int block = 0;
    for (int position = 32; position <= 1100; position += 32, ++block)
    {
        for (int k = 0; k < 32; ++k)
            h.mInput[k] = 1.0f + static_cast<float>(block);
        *h.mWritePosition = position;
        *h.mDelay = 30;
        rig.mFX.Transfer();
        bool silent = true;
        for (int k = 0; k < 64; ++k)
            silent = silent && h.mOutput[k] == 0.0f;
        // The block in which the position first passes 968 still reads silence.
        if (position < 968 + 32)
        {
            EXPECT_TRUE(silent) << position;
        }
        else
        {
            EXPECT_FALSE(silent) << position;
        }
    }
}

TEST(FXMemoryMgr, OpeningALineKeepsTheOthersAudio)
{
    KernelRig rig;
    SFXLineHandle first;
    ASSERT_GE(rig.mFX.Open(first, 3, 0, 0), 0);
    for (int b = 0; b < 8; ++b)
    {
        // Writes the values 1 to 256 in eight blocks. A lost or shifted sample would show up in
        // the check after the second Open.
        for (int k = 0; k < 32; ++k)
            first.mInput[k] = static_cast<float>(b * 32 + k + 1);
        *first.mWritePosition = (b + 1) * 32;
        rig.mFX.Transfer();
    }
    SFXLineHandle second;
    ASSERT_GE(rig.mFX.Open(second, 3, 0, 0), 0);
    // The address is read after the second Open, so the check looks at the line where it lies now.
    const float* a = rig.mFX.GetLine(first.mIndex)->mAddress;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(a[i], static_cast<float>(i + 1));
    const float* b = rig.mFX.GetLine(second.mIndex)->mAddress;
    for (int i = 0; i < 16384; ++i)
        ASSERT_EQ(b[i], 0.0f);
}

// Pool delay lines ---------------------------------------------------------------

TEST(PoolDelayLines, AllpassOfLengthOne)
{
    KernelRig rig;
    AllpassLine line;
    line.Init(1, true, &rig.mGlobals, 0.5f);
    EXPECT_FLOAT_EQ(line.Process(1, 1.0f), -0.5f);
    EXPECT_FLOAT_EQ(line.Process(1, 0.0f), 0.75f);
    EXPECT_FLOAT_EQ(line.Process(1, 0.0f), 0.375f);
    line.Free();
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), MemoryLinePool::kTableEntries);
}

// Lengths are cut down to a multiple of the four lanes, so 4413 becomes 4412. The requests 8888, 0
// and -5 all end at one fixed length per line type: 16284 for the comb and 8192 for the allpass.
TEST(PoolDelayLines, FourLaneLengths)
{
    KernelRig rig;
    struct
    {
        int32_t request;
        uint32_t comb;
        uint32_t allpass;
    } cases[] = {
        {8888, 16284, 8192}, {4412, 4412, 4412}, {4413, 4412, 4412}, {0, 16284, 8192}, {-5, 16284, 8192}};
    for (const auto& c : cases)
    {
        CombLine4 comb;
        comb.Init(c.request, true, &rig.mGlobals, 0.5f);
        EXPECT_EQ(comb.mLength, c.comb) << c.request;
        AllpassLine4 allpass;
        allpass.Init(c.request, true, &rig.mGlobals, 0.5f);
        EXPECT_EQ(allpass.mLength, c.allpass) << c.request;
        comb.Free();
        allpass.Free();
    }
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), MemoryLinePool::kTableEntries);
}

TEST(PoolDelayLines, CombFourLaneDelaysByItsLength)
{
    KernelRig rig;
    CombLine4 comb;
    comb.Init(8, true, &rig.mGlobals, 1.0f);
    // _mm_store_ps needs an address aligned to 16 bytes.
    alignas(16) float out[4];
    _mm_store_ps(out, comb.Process(_mm_setr_ps(1, 2, 3, 4)));
    // The comb passes its input straight through, so the first vector is heard at once. Eight
    // samples are two vectors, so its echo comes with the third call.
    EXPECT_EQ(out[0], 1.0f);
    comb.Process(_mm_setzero_ps());
    _mm_store_ps(out, comb.Process(_mm_setzero_ps()));
    EXPECT_EQ(out[3], 4.0f); // one length (8 samples) later, fed back with g = 1
    comb.Free();
}

TEST(PoolDelayLines, TwoCoefficientLineGrowsWithZeros)
{
    KernelRig rig;
    DualCoefAllpassLine4 line;
    line.Init(8, true, &rig.mGlobals, 0.0f, 0.0f);
    // Four calls write 16 samples, twice round the 8-sample line, so all of it holds used values
    // before it grows. The added samples 8 to 31 must be zero, or old pool content would be heard.
    for (int i = 0; i < 4; ++i)
        line.Process(_mm_set1_ps(7.0f));
    line.Init(32, false, &rig.mGlobals, 0.0f, 0.0f);
    EXPECT_EQ(line.mLength, 32u);
    for (uint32_t i = 8; i < 32; ++i)
        EXPECT_EQ(line.mMemory[i], 0.0f);
    line.Free();
}

TEST(FractionalDelay, KindsAtKnownFractions)
{
    KernelRig rig(48000.0f);
    FractionalDelay d;
    ASSERT_TRUE(d.Init(0, &rig.mGlobals, 0.01f));
    for (int i = 0; i < 10; ++i)
        d.Write(static_cast<float>(i)); // s(0) = 9, s(1) = 8, s(2) = 7
    // Delay times are in seconds, so a quarter of a sample is 0.25 / 48000.
    const float quarter = 0.25f / 48000.0f;
    EXPECT_EQ(d.ReadNearest(0.0f), 9.0f);
    EXPECT_NEAR(d.ReadLinear(quarter), 8.75f, 1e-4f);
    const double f = 0.25;
    // The three weights are 0.28125, 0.6875 and 0.03125, which gives 8.25. The reader returns it
    // with the sign reversed.
    const double quadratic = -(0.5 * (1 - f) * (1 - f) * 9 + (0.5 + f - f * f) * 8 + 0.5 * f * f * 7);
    EXPECT_NEAR(d.ReadQuadratic(quarter), quadratic, 1e-3);
    const float a1 = d.ReadAllpass(quarter); // state 0: (1 - f) s0 + s1
    EXPECT_NEAR(a1, 0.75f * 9.0f + 8.0f, 1e-3f);
    // This read keeps its last output as state, so the order of the two calls matters: the first
    // gives 14.75 and the second 0.75 x (9 - 14.75) + 8 = 3.6875.
    EXPECT_NEAR(d.ReadAllpass(quarter), 0.75f * (9.0f - a1) + 8.0f, 1e-3f);
    // Out-of-range and broken delay times stay inside the line.
    EXPECT_TRUE(std::isfinite(d.ReadLinear(1e30f)));
    // NaN counts as zero delay and returns the newest sample.
    EXPECT_EQ(d.ReadLinear(std::nanf("")), 9.0f);
    d.Free();
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), MemoryLinePool::kTableEntries);
}

// Own-memory delays ------------------------------------------------------------

TEST(OwnDelayLines, FailedAllocationLeavesAnInertDelay)
{
    DelayLine line;
    DelayLine::FailNextAllocationForTesting();
    EXPECT_FALSE(line.Init(100));
    EXPECT_EQ(line.Process(1, 1.0f), 0.0f);
    EXPECT_EQ(line.Read(), 0.0f);
    line.SetLength(10);
    EXPECT_EQ(line.Process(1, 1.0f), 0.0f);
    ASSERT_TRUE(line.Init(4));
    EXPECT_EQ(line.Process(1, 1.0f), 0.0f);
    for (int i = 0; i < 3; ++i)
        line.Process(1, 0.0f);
    // A length of 4 means the impulse from the first call comes out on the fifth.
    EXPECT_EQ(line.Process(1, 0.0f), 1.0f);
    line.Free();

    DampedFeedbackDelay damped;
    ASSERT_TRUE(damped.Init(5000));
    EXPECT_EQ(damped.mSize, 1024u);
    damped.SetParameters(2, 0.5f, 0.0f);
    damped.Process(1.0f);
    EXPECT_EQ(damped.ReadAt(0), 1.0f);
    // 4096 is 4 x 1024, so an index wrapped into the line would find the 1 again. Reading beyond
    // the line has to give 0 instead.
    EXPECT_EQ(damped.ReadAt(4096), 0.0f);
}

} // namespace Vantrel::DspTest
