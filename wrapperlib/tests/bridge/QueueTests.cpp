#include "BridgeFixture.h"

#include "basictools/feedback/FeedbackStreamRing.h"
#include "wrapperlib/VantrelProcessor/MessageFifo.h"
#include "wrapperlib/VantrelProcessor/SpscRing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace BridgeTest;

TEST(SpscRingTest, HoldsOneLessThanItsSizeInOrder)
{
    SpscRing<int> ring(8);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_TRUE(ring.Push(i));
    }
    EXPECT_FALSE(ring.Push(99));
    EXPECT_TRUE(ring.IsFull());
    for (int i = 0; i < 7; ++i)
    {
        int value = -1;
        ASSERT_TRUE(ring.Pop(value));
        EXPECT_EQ(value, i);
    }
    int value = 0;
    EXPECT_FALSE(ring.Pop(value));
}

TEST(SpscRingTest, TwoThreadsKeepOrder)
{
    SpscRing<uint32_t> ring(513);
    constexpr uint32_t kCount = 200000;
    std::thread producer(
        [&ring]
        {
            for (uint32_t i = 0; i < kCount;)
            {
                if (ring.Push(i))
                {
                    ++i;
                }
            }
        });
    uint32_t expected = 0;
    while (expected < kCount)
    {
        uint32_t value = 0;
        if (ring.Pop(value))
        {
            ASSERT_EQ(value, expected);
            ++expected;
        }
    }
    producer.join();
}

TEST(MessageFifoTest, CapacityPoolAndOverhang)
{
    MessageFifo fifo;
    std::vector<uint8_t> small(8, 7);
    for (int i = 0; i < 512; ++i)
    {
        ASSERT_TRUE(fifo.Push(static_cast<uint32_t>(i), small.data(), small.size(), false));
    }
    EXPECT_FALSE(fifo.Push(512, small.data(), small.size(), true));
    MessageFifo::Entry entry;
    ASSERT_TRUE(fifo.Pop(entry));
    EXPECT_EQ(entry.mId, 0u);
    EXPECT_EQ(entry.mPooled, 1);
    fifo.Free(entry);
    EXPECT_TRUE(fifo.Push(512, small.data(), small.size(), false));
    while (fifo.Pop(entry))
    {
        fifo.Free(entry);
    }

    // Fill up to 32,768 bytes, then a 3,072-byte payload runs into the overhang.
    MessageFifo pool;
    std::vector<uint8_t> block(4096, 1);
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(pool.Push(1, block.data(), 3072, false));
    }
    std::vector<uint8_t> rest(32768 - 10 * 3072, 2);
    ASSERT_TRUE(pool.Push(2, rest.data(), rest.size(), false));
    std::vector<uint8_t> last(3072, 3);
    ASSERT_TRUE(pool.Push(3, last.data(), last.size(), false));
    std::vector<MessageFifo::Entry> entries;
    while (pool.Pop(entry))
    {
        entries.push_back(entry);
        if (entries.size() < 12)
        {
            pool.Free(entries.back());
        }
    }
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(static_cast<uint8_t*>(entries[11].mData) - pool.GetPool(), 32768);
    EXPECT_EQ(static_cast<uint8_t*>(entries[11].mData) + 3072 - pool.GetPool(), 35840);
    pool.Free(entries[11]);
    // The allocation position is past the wrap limit: the next pooled push
    // starts at the pool's beginning once the release position exceeds it.
    ASSERT_TRUE(pool.Push(4, small.data(), small.size(), false));
    ASSERT_TRUE(pool.Pop(entry));
    EXPECT_EQ(entry.mData, static_cast<const void*>(pool.GetPool()));
    pool.Free(entry);
}

TEST(MessageFifoTest, LargePayloadsAndReleaseOrder)
{
    MessageFifo fifo;
    std::vector<uint8_t> large(3073, 5);
    EXPECT_FALSE(fifo.Push(1, large.data(), large.size(), false));
    ASSERT_TRUE(fifo.Push(1, large.data(), large.size(), true));
    MessageFifo::Entry entry;
    ASSERT_TRUE(fifo.Pop(entry));
    EXPECT_EQ(entry.mPooled, 0);
    EXPECT_EQ(static_cast<uint8_t*>(entry.mData)[3072], 5);
    fifo.Free(entry);

    std::vector<uint8_t> small(16, 1);
    ASSERT_TRUE(fifo.Push(1, small.data(), small.size(), false));
    ASSERT_TRUE(fifo.Push(2, small.data(), small.size(), false));
    MessageFifo::Entry first;
    MessageFifo::Entry second;
    ASSERT_TRUE(fifo.Pop(first));
    EXPECT_THROW(fifo.Pop(second), std::logic_error);
    MessageFifo::Entry copy = first;
    fifo.Free(first);
    EXPECT_THROW(fifo.Free(copy), std::logic_error);
    EXPECT_THROW(fifo.Free(first), std::logic_error); // cleared: "invalid free"
    try
    {
        fifo.Free(first);
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "invalid free");
    }
}

TEST(MessageFifoTest, ProducerAndConsumerThreads)
{
    MessageFifo fifo;
    constexpr uint32_t kCount = 20000;
    std::thread producer(
        [&fifo]
        {
            uint8_t payload[64];
            for (uint32_t i = 0; i < kCount;)
            {
                std::memset(payload, static_cast<int>(i & 0xFF), sizeof(payload));
                if (fifo.Push(i, payload, 1 + (i % 64), false))
                {
                    ++i;
                }
            }
        });
    uint32_t expected = 0;
    MessageFifo::Entry entry;
    while (expected < kCount)
    {
        if (fifo.Pop(entry))
        {
            ASSERT_EQ(entry.mId, expected);
            ASSERT_EQ(static_cast<uint8_t*>(entry.mData)[0], static_cast<uint8_t>(expected & 0xFF));
            fifo.Free(entry);
            ++expected;
        }
    }
    producer.join();
}

TEST(FeedbackStreamRingTest, SizesFollowTheSampleRate)
{
    FeedbackStreamRing ring;
    EXPECT_FALSE(ring.HasBody());
    ring.SetSampleRate(0.0f);
    EXPECT_FALSE(ring.HasBody());
    ring.SetSampleRate(44100.0f);
    EXPECT_EQ(ring.GetCapacity(), 3529u);
    EXPECT_EQ(ring.GetFreeSpace(), 3528u);
    std::vector<float> samples(4000, 0.5f);
    EXPECT_EQ(ring.Write(samples.data(), samples.size()), 3528u);
    EXPECT_EQ(ring.Write(samples.data(), 1), 0u);
    std::vector<float> out(100);
    EXPECT_EQ(ring.Read(out.data(), out.size()), 100u);
    EXPECT_EQ(ring.Write(samples.data(), 256), 100u);
    ring.SetSampleRate(48000.0f);
    EXPECT_EQ(ring.GetCapacity(), 3841u);
    ring.SetSampleRate(48000.0f);
    EXPECT_EQ(ring.GetFreeSpace(), 3840u);
}

TEST(FeedbackStreamRingTest, TokensResolveOnlyLiveRings)
{
    uint64_t token = 0;
    {
        FeedbackStreamRing ring;
        token = ring.GetToken();
        EXPECT_EQ(ResolveFeedbackRing(token), &ring);
        EXPECT_EQ(ResolveFeedbackRing(token ^ (1ull << 32)), nullptr);
        EXPECT_EQ(ResolveFeedbackRing(reinterpret_cast<uint64_t>(&ring)), nullptr);
        EXPECT_EQ(ResolveFeedbackRing(0), nullptr);
    }
    EXPECT_EQ(ResolveFeedbackRing(token), nullptr);
    FeedbackStreamRing reused;
    EXPECT_EQ(ResolveFeedbackRing(token), nullptr);
    EXPECT_NE(ResolveFeedbackRing(reused.GetToken()), nullptr);
}

TEST(FeedbackStreamRingTest, BodyReplacementWhileWriting)
{
    FeedbackStreamRing ring;
    ring.SetSampleRate(44100.0f);
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            float samples[64] = {};
            while (!stop.load())
            {
                ring.Write(samples, 64);
            }
        });
    std::vector<float> out(512);
    for (int i = 0; i < 50; ++i)
    {
        ring.SetSampleRate(i % 2 ? 44100.0f : 48000.0f);
        ring.Read(out.data(), out.size());
    }
    stop.store(true);
    writer.join();
    EXPECT_EQ(ring.GetCapacity(), 3529u);
}
