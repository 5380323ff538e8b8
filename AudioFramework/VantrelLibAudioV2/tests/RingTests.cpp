/*
 * Checks the command ring at its edges: full, empty, wrapping, uncommitted words and pushes at the
 * head. The cases sit in a table of functions that share one ring, and the loop resets it before
 * each case and checks its invariants afterwards. Many cases look straight at the ring's indices,
 * counters and buffer, because a wrong position can still give the right words back. A separate
 * test covers the small MIDI input ring, which also reports an error when full.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioFramework/Common/Kernel/DspCommandFifo_T.h"

using namespace Vantrel;

namespace
{
// Consecutive values make each word's position recognisable: Seq(100, 12) gives 100 to 111.
std::vector<uint32_t> Seq(uint32_t first, int n)
{
    std::vector<uint32_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = first + i;
    return v;
}

// Reads until ReadWord fails, so the result holds just the committed words.
std::vector<uint32_t> ReadAll(KernelCommandFifo& f)
{
    std::vector<uint32_t> out;
    uint32_t w;
    while (f.ReadWord(w))
        out.push_back(w);
    return out;
}

// Places the ring's positions at `index` as if that many words had passed.
void Advance(KernelCommandFifo& f, int32_t index)
{
    // The three indices move together, which keeps an empty ring empty at its new position. The
    // word counters are not touched, so call this only while nothing is stored.
    f.mWrIndex = f.mCommittedWrIndex = f.mRdIndex = index;
}
} // namespace

class CommandRing : public ::testing::Test
{
protected:
    std::unique_ptr<KernelCommandFifo> mFifo = std::make_unique<KernelCommandFifo>();
};

TEST_F(CommandRing, EdgeCases)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. A failed ASSERT
        // inside one leaves that case only; the loop still checks the invariants and goes on.
        void (*run)(KernelCommandFifo&);
    } cases[] = {
        {"exact fit then one word over",
         [](KernelCommandFifo& f)
         {
             // Four words stay free. Five are refused as a whole, with the free count still 4,
             // then four fit exactly and even one more is refused.
             std::vector<uint32_t> big(KernelCommandFifo::kCapacity - 4, 7);
             ASSERT_TRUE(f.WriteWords(big.data(), static_cast<int32_t>(big.size())));
             const auto four = Seq(1, 4);
             const auto five = Seq(1, 5);
             EXPECT_FALSE(f.WriteWords(five.data(), 5));
             EXPECT_EQ(f.mFreeWords, 4);
             EXPECT_TRUE(f.WriteWords(four.data(), 4));
             EXPECT_EQ(f.mFreeWords, 0);
             EXPECT_FALSE(f.WriteWords(four.data(), 1));
             EXPECT_EQ(f.mReadableWords, KernelCommandFifo::kCapacity);
         }},
        {"12-word command wraps at the end",
         [](KernelCommandFifo& f)
         {
             // Starting five slots before the end, 100 to 104 fill the tail of the buffer and 105
             // to 111 go to slots 0 to 6, which leaves the write index at 7.
             Advance(f, KernelCommandFifo::kCapacity - 5);
             const auto cmd = Seq(100, 12);
             ASSERT_TRUE(f.WriteWords(cmd.data(), 12));
             EXPECT_EQ(f.mCommandBuffer[KernelCommandFifo::kCapacity - 1], 104u);
             EXPECT_EQ(f.mCommandBuffer[0], 105u);
             EXPECT_EQ(f.mCommandBuffer[6], 111u);
             EXPECT_EQ(f.mWrIndex, 7);
             uint32_t out[12];
             EXPECT_EQ(f.Read(out, 12, false), 12);
             EXPECT_EQ(std::vector<uint32_t>(out, out + 12), cmd);
         }},
        {"16 bytes at index 131070",
         [](KernelCommandFifo& f)
         {
             // Four words from 131070 end at read index 2, so the wrap happens at 131072 words.
             Advance(f, 131070);
             const auto cmd = Seq(1, 4);
             ASSERT_TRUE(f.Write(cmd.data(), 16));
             EXPECT_EQ(ReadAll(f), cmd);
             EXPECT_EQ(f.mRdIndex, 2);
         }},
        {"length 0 stores nothing and still commits",
         [](KernelCommandFifo& f)
         {
             // RequeueAtTail stores the word without committing it, so nothing is readable yet.
             // The empty write adds no data but publishes the waiting word, and accepts a null
             // pointer for it.
             ASSERT_TRUE(f.RequeueAtTail(9));
             EXPECT_EQ(f.mReadableWords, 0);
             EXPECT_TRUE(f.Write(nullptr, 0));
             EXPECT_EQ(f.mReadableWords, 1);
             EXPECT_EQ(f.mFreeWords, KernelCommandFifo::kCapacity - 1);
         }},
        {"partial word is padded with zeros",
         [](KernelCommandFifo& f)
         {
             const uint8_t bytes[5] = {1, 2, 3, 4, 5};
             // The slot is filled with ones first so that missing padding would show: the fifth
             // byte must give 5, not 0xFFFFFF05.
             f.mCommandBuffer[1] = 0xFFFFFFFFu;
             ASSERT_TRUE(f.Write(bytes, 5));
             EXPECT_EQ(f.mReadableWords, 2);
             EXPECT_EQ(f.mCommandBuffer[1], 5u);
         }},
        {"head push of 4 with read index 2",
         [](KernelCommandFifo& f)
         {
             // Pushing four words moves the read index back from 2 to capacity - 2. The block
             // keeps its own order across the wrap and is read before the 50 and 51 already
             // waiting.
             Advance(f, 2);
             const auto tail = Seq(50, 2);
             ASSERT_TRUE(f.WriteWords(tail.data(), 2));
             const auto head = Seq(10, 4);
             ASSERT_TRUE(f.PushToHead(head.data(), 4));
             EXPECT_EQ(f.mCommandBuffer[KernelCommandFifo::kCapacity - 2], 10u);
             EXPECT_EQ(f.mCommandBuffer[KernelCommandFifo::kCapacity - 1], 11u);
             EXPECT_EQ(f.mCommandBuffer[0], 12u);
             EXPECT_EQ(f.mCommandBuffer[1], 13u);
             EXPECT_EQ(ReadAll(f), (std::vector<uint32_t>{10, 11, 12, 13, 50, 51}));
         }},
        {"re-queued word readable only after the next commit",
         [](KernelCommandFifo& f)
         {
             const uint32_t w = 0x21;
             ASSERT_TRUE(f.WriteWords(&w, 1));
             uint32_t got;
             ASSERT_TRUE(f.ReadWord(got));
             ASSERT_TRUE(f.RequeueAtTail(got));
             // The stored word stays invisible until the following write commits, and then it
             // comes out ahead of that write's own word.
             EXPECT_FALSE(f.ReadWord(got));
             const uint32_t next = 0x55;
             ASSERT_TRUE(f.WriteWords(&next, 1));
             EXPECT_EQ(ReadAll(f), (std::vector<uint32_t>{0x21, 0x55}));
         }},
        {"head push without room changes nothing",
         [](KernelCommandFifo& f)
         {
             // With one slot free, a two-word push is refused whole instead of storing half. The
             // single word then fills the ring, and both ends refuse more.
             std::vector<uint32_t> big(KernelCommandFifo::kCapacity - 1, 3);
             ASSERT_TRUE(f.WriteWords(big.data(), static_cast<int32_t>(big.size())));
             const auto two = Seq(1, 2);
             EXPECT_FALSE(f.PushToHead(two.data(), 2));
             EXPECT_TRUE(f.PushWordToHead(1));
             EXPECT_FALSE(f.PushWordToHead(2));
             EXPECT_FALSE(f.RequeueAtTail(2));
         }},
        {"read and skip stop at the readable words",
         [](KernelCommandFifo& f)
         {
             const auto cmd = Seq(1, 3);
             ASSERT_TRUE(f.WriteWords(cmd.data(), 3));
             uint32_t out[8] = {};
             // The last argument makes this a peek: three words are returned for a request of
             // eight, and all three remain for Skip.
             EXPECT_EQ(f.Read(out, 8, true), 3);
             EXPECT_EQ(f.mReadableWords, 3);
             EXPECT_EQ(f.Skip(8), 3);
             EXPECT_TRUE(f.IsEmpty());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mFifo->Reset();
        c.run(*mFifo);
        EXPECT_TRUE(mFifo->CheckInvariants());
    }
}

TEST(MidiInputRing, FullRingReportsAndCommits)
{
    KernelGlobals g;
    MidiInputRing ring;
    for (uint32_t i = 0; i < 32; ++i)
        ASSERT_EQ(ring.WriteMidiWord(i, &g), 0);
    EXPECT_EQ(ring.mReadableWords, 32);
    // The ring holds 32 words. The next one is refused with -1, the error goes into the globals as
    // 79 in the upper half and 83 in the lower, and the oldest word, 0, is still first to be read.
    EXPECT_EQ(ring.WriteMidiWord(99, &g), -1);
    EXPECT_EQ(g.mLastError, (79u << 16) | 83u);
    EXPECT_TRUE(ring.CheckInvariants());
    uint32_t w;
    ASSERT_TRUE(ring.ReadWord(w));
    EXPECT_EQ(w, 0u);
}
