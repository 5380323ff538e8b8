/*
 * Exercises the small kernel helpers one by one: bit scanning and packed fields, the trace ring,
 * the initial values of caches and constants, and the host clock. The trace ring is the only one
 * with state that builds up over calls; it writes into storage owned by the caller and wraps
 * there.
 */
#include <gtest/gtest.h>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "Common/Kernel/HostTime.h"

using namespace Vantrel;
using namespace Vantrel::FrameworkHelpers;

TEST(FrameworkHelpers, LowestSetBit)
{
    EXPECT_EQ(LowestSetBit(0x00000010u), 4);
    EXPECT_EQ(LowestSetBit(0x80000000u), 31);
    // Zero gives 0, the same answer as a word with bit 0 set, so a caller that must tell them
    // apart has to test for zero first.
    EXPECT_EQ(LowestSetBit(0u), 0);
    EXPECT_EQ(LowestSetBit(0x00000001u), 0);
    EXPECT_EQ(LowestSetBit(0x00060000u), 17);
}

TEST(FrameworkHelpers, BitFields)
{
    // A field 4 bits wide at bit 8 has the mask 0xF00, so putting 3 into 0xFFFF gives 0xF3FF.
    const uint32_t d48 = MakeFieldDescriptor(4, 8);
    EXPECT_EQ(SetField(0xFFFFu, 0x3u, d48), 0xF3FFu);
    EXPECT_EQ(GetField(0xF3FFu, d48), 3u);
    // The top bit of the field is its sign: 0xF reads as -1, while 0x7 stays 7.
    EXPECT_EQ(GetFieldSigned(0x0F00u, d48), -1);
    EXPECT_EQ(GetFieldSigned(0x0700u, d48), 7);
    // Width 32 covers the whole word.
    const uint32_t d32 = MakeFieldDescriptor(32, 0);
    EXPECT_EQ(SetField(0x12345678u, 0xCAFEBABEu, d32), 0xCAFEBABEu);
    EXPECT_EQ(GetField(0xCAFEBABEu, d32), 0xCAFEBABEu);
    EXPECT_EQ(GetFieldSigned(0xFFFFFFFEu, d32), -2);
    // Values wider than the field are cut to it.
    EXPECT_EQ(SetField(0u, 0x1Fu, d48), 0xF00u);
}

TEST(FrameworkHelpers, SetBitCount)
{
    EXPECT_EQ(CountSetBits(0xFFFFFFFFu), 32);
    EXPECT_EQ(CountSetBits(0u), 0);
    EXPECT_EQ(CountSetBits(0x80000001u), 2);
}

TEST(FrameworkHelpers, TraceRingWrapsAtCapacity)
{
    uint32_t words[4];
    int32_t source = 7;
    TraceRing ring;
    ring.Init(4, words);
    ring.SetSource(&source);
    for (uint32_t w : words)
        EXPECT_EQ(w, TraceRing::kEmptyMarker);
    ring.Write(1); // new source: marker, source, value
    EXPECT_EQ(ring.mWriteIndex, 3);
    EXPECT_EQ(words[0], TraceRing::kNewSourceMarker);
    EXPECT_EQ(words[1], 7u);
    ring.Write(2); // same source: marker, value; wraps after the fourth word
    EXPECT_EQ(words[3], TraceRing::kSameSourceMarker);
    EXPECT_EQ(ring.mWriteIndex, 1);
    EXPECT_EQ(words[0], 2u);
    // This record takes words 1 and 2. The count of 7 is 3 + 2 + 2 words written, so it runs past
    // the capacity of 4 and is no measure of what the ring still holds.
    ring.Write(3);
    EXPECT_EQ(ring.mWriteIndex, 3);
    EXPECT_EQ(ring.mCount, 7);

    ring.Clear();
    EXPECT_EQ(ring.mCount, 0);
    EXPECT_EQ(ring.mWriteIndex, 0);
    ring.SetEnabled(false);
    ring.Write(5);
    EXPECT_EQ(ring.mCount, 0);
    EXPECT_EQ(ring.SkipToNextRecord(), -1);
}

TEST(FrameworkHelpers, TraceRingSkipsToNextRecord)
{
    uint32_t words[8];
    int32_t source = 1;
    TraceRing ring;
    ring.Init(8, words);
    ring.SetSource(&source);
    ring.Write(10);
    // The ring was given the address of this variable, so the source is changed without calling
    // SetSource again.
    source = 2;
    ring.Write(11);
    ring.mWriteIndex = 0;
    EXPECT_EQ(ring.SkipToNextRecord(), 0);
    // The first record fills words 0 to 2 with marker, source and value, so the next marker is at
    // 3.
    EXPECT_EQ(ring.mWriteIndex, 3);
}

TEST(FrameworkHelpers, ValueCachesAndConstants)
{
    SIdValueEntry entry{};
    InitIdValueEntry(entry);
    uint32_t bits;
    // The value is copied out as raw bits so that the unset marker is compared exactly.
    std::memcpy(&bits, &entry.mSlot.mValue, 4);
    EXPECT_EQ(bits, kUnsetValueBits);
    EXPECT_EQ(entry.mId, 0xFFFF);
    const SVectorConstants& c = GetVectorConstants();
    EXPECT_EQ(c.mOneOver32.mLanes[2], 0.03125f);
    EXPECT_EQ(c.mInt1023[3], 1023);
    EXPECT_FLOAT_EQ(c.mApprox[9].mLanes[0], 1.44269502f);
    EXPECT_EQ(ExchangeToHost32(0x01020304u), 0x01020304u);
}

TEST(HostTime, MonotonicNanoseconds)
{
    EXPECT_EQ(GetHostClockFrequency(), 1e9);
    const uint64_t a = GetCurrentHostTime();
    const uint64_t b = GetCurrentHostTime();
    // Two readings in a row may be equal, so the clock is only required not to run backwards.
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0u);
}
