// The lock-free queue of host changes waiting for the message thread: what a
// drain hands over, in which order, and that no change is lost or torn when
// several threads record while another drains.
#include "wrapperlib/VST3/HostChangeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Vantrel::WrapperLib::HostChangeQueue;

namespace
{

// One recording step of a table row. mKind picks the call, and an unassignment passes on only
// mIndex, so its mValue and mPrevious are ignored.
struct SRecord
{
    uint32_t mIndex;
    uint8_t mKind;
    double mValue;
    float mPrevious;
};

TEST(HostChangeQueueTest, ADrainHandsOverEachWaitingEntryOnceOldestFirst)
{
    // The kinds are bits, so one taken entry can carry both, as the row expecting U | V does.
    constexpr uint8_t V = HostChangeQueue::kValue;
    constexpr uint8_t U = HostChangeQueue::kUnassign;
    const struct
    {
        const char* mName;
        std::vector<SRecord> mRecords;
        std::vector<HostChangeQueue::STaken> mTaken;
    } rows[] = {
        {"one value", {{3, V, 0.25, 0.5f}}, {{3, V, 0.25, 0.5f}}},
        {"the last value wins, the first previous stays",
         {{3, V, 0.25, 0.5f}, {3, V, 0.75, 0.25f}, {3, V, 0.125, 0.75f}},
         {{3, V, 0.125, 0.5f}}},
        {"order of the first change, not of the last",
         {{7, V, 0.1, 0.0f}, {2, V, 0.2, 0.0f}, {7, V, 0.3, 0.1f}, {0, U, 0.0, 0.0f}},
         {{7, V, 0.3, 0.0f}, {2, V, 0.2, 0.0f}, {0, U, 0.0, 0.0f}}},
        {"an unassignment and a value share the entry",
         {{5, U, 0.0, 0.0f}, {5, V, 0.6, 0.4f}},
         {{5, U | V, 0.6, 0.4f}}},
        {"the first and last index",
         {{0, V, 1.0, 0.0f}, {9, V, 0.0, 1.0f}},
         {{0, V, 1.0, 0.0f}, {9, V, 0.0, 1.0f}}},
    };
    for (const auto& row : rows)
    {
        // A new queue for each row keeps one row's entries out of the next. Room for 10 makes 0 to
        // 9 the valid indices, and the last row uses both ends.
        HostChangeQueue queue;
        queue.Reset(10);
        for (const SRecord& record : row.mRecords)
        {
            EXPECT_TRUE(record.mKind == V ? queue.RecordValue(record.mIndex, record.mValue, record.mPrevious)
                                          : queue.RecordUnassign(record.mIndex))
                << row.mName;
        }
        std::vector<HostChangeQueue::STaken> taken;
        queue.TakeAll(taken);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // entries by the size of the taken ones.
        ASSERT_EQ(taken.size(), row.mTaken.size()) << row.mName;
        for (size_t i = 0; i < taken.size(); ++i)
        {
            EXPECT_EQ(taken[i].mIndex, row.mTaken[i].mIndex) << row.mName << " #" << i;
            EXPECT_EQ(taken[i].mKinds, row.mTaken[i].mKinds) << row.mName << " #" << i;
            // An entry that was only unassigned has no value to compare; the zeros in its table
            // row are fillers.
            if ((taken[i].mKinds & V) != 0)
            {
                EXPECT_EQ(taken[i].mValue, row.mTaken[i].mValue) << row.mName << " #" << i;
                EXPECT_EQ(taken[i].mPrevious, row.mTaken[i].mPrevious) << row.mName << " #" << i;
            }
        }
        // Nothing waits after a drain; the next wait starts afresh.
        queue.TakeAll(taken);
        // The vector still held the first drain's entries when it was passed in again, so this
        // also shows that a drain replaces the contents instead of appending.
        EXPECT_TRUE(taken.empty()) << row.mName;
        // The first rows already used index 3 with a first previous of 0.5. Getting 0.8 back shows
        // that the kept previous ends with the drain.
        ASSERT_TRUE(queue.RecordValue(3, 0.9, 0.8f));
        queue.TakeAll(taken);
        ASSERT_EQ(taken.size(), 1u) << row.mName;
        EXPECT_EQ(taken[0].mPrevious, 0.8f) << row.mName;
    }
}

TEST(HostChangeQueueTest, IndicesOutOfRangeAreRefused)
{
    HostChangeQueue queue;
    EXPECT_FALSE(queue.RecordValue(0, 0.5, 0.0f)) << "before any room is made";
    queue.Reset(4);
    EXPECT_FALSE(queue.RecordValue(4, 0.5, 0.0f));
    // The largest index catches a range check that adds one first: the sum would wrap to 0 and
    // pass.
    EXPECT_FALSE(queue.RecordUnassign(0xFFFFFFFFu));
    EXPECT_TRUE(queue.RecordValue(3, 0.5, 0.0f));
    std::vector<HostChangeQueue::STaken> taken;
    queue.TakeAll(taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].mIndex, 3u);
}

TEST(HostChangeQueueTest, ConcurrentProducersLoseNothingAndKeepEachEntrysOrder)
{
    // Each producer owns four entries and writes rising values to them, and
    // all of them write to entry 0. A consumer drains whenever a drain was
    // asked for, as the message thread does.
    constexpr uint32_t kProducers = 4;
    constexpr uint32_t kOwned = 4;
    // Entry 0 is shared, and producer p owns 1 + 4p to 4 + 4p: producer 0 has 1 to 4, producer 3
    // has 13 to 16, which makes 17 entries.
    constexpr uint32_t kCount = 1 + kProducers * kOwned;
    constexpr int kSteps = 4000;
    HostChangeQueue queue;
    queue.Reset(kCount);
    std::atomic<int> requests{0};
    std::atomic<bool> producing{true};
    // Recorded values start at 1, so -1 lets the first one pass the rising check. This vector and
    // the two flags need no lock: only the consumer touches them until it is joined.
    std::vector<double> lastSeen(kCount, -1.0);
    bool risingPerEntry = true;
    bool oncePerDrain = true;
    std::vector<HostChangeQueue::STaken> taken;
    taken.reserve(kCount);
    auto drain = [&]
    {
        queue.TakeAll(taken);
        std::set<uint32_t> seen;
        for (const HostChangeQueue::STaken& change : taken)
        {
            // The insertion fails when the index already came up in this drain. Once the flag is
            // false it stays false.
            oncePerDrain = oncePerDrain && seen.insert(change.mIndex).second;
            // Entry 0 is left out because its writers interleave: 2000005 from producer 2 may
            // rightly be followed by 1000006 from producer 1.
            if (change.mIndex != 0)
            {
                risingPerEntry = risingPerEntry && change.mValue >= lastSeen[change.mIndex];
            }
            lastSeen[change.mIndex] = change.mValue;
        }
    };
    std::thread consumer(
        [&]
        {
            int handled = 0;
            // The order of the two reads matters. Once producing reads false, the producers have
            // been joined and requests is final; reading requests first could miss a request made
            // just before the end.
            while (producing.load() || handled < requests.load())
            {
                if (handled < requests.load())
                {
                    ++handled;
                    drain();
                }
                else
                {
                    std::this_thread::yield();
                }
            }
        });
    std::vector<std::thread> producers;
    for (uint32_t p = 0; p < kProducers; ++p)
    {
        producers.emplace_back(
            [&, p]
            {
                for (int step = 1; step <= kSteps; ++step)
                {
                    // Producer 1 at step 6 writes entry 1 + 4 + 2 = 7, within its own 5 to 8.
                    const uint32_t index = 1 + p * kOwned + static_cast<uint32_t>(step) % kOwned;
                    queue.RecordValue(index, step, 0.0f);
                    // The offset of a million exceeds kSteps, so a value in entry 0 names its
                    // writer.
                    queue.RecordValue(0, p * 1.0e6 + step, 0.0f);
                    // Asked after both records, so that a request granted here follows the changes
                    // it has to cover.
                    if (queue.TakeDrainRequest())
                    {
                        requests.fetch_add(1);
                    }
                }
            });
    }
    for (std::thread& producer : producers)
    {
        producer.join();
    }
    producing = false;
    consumer.join();
    EXPECT_TRUE(oncePerDrain);
    EXPECT_TRUE(risingPerEntry);
    // Every change was covered by a drain that was asked for.
    queue.TakeAll(taken);
    EXPECT_TRUE(taken.empty());
    for (uint32_t p = 0; p < kProducers; ++p)
    {
        for (uint32_t k = 0; k < kOwned; ++k)
        {
            // The last step that wrote this entry.
            int last = kSteps;
            // Goes back three steps at most: with 4000 steps, k = 0 ends at 4000, k = 1 at 3997, k
            // = 2 at 3998 and k = 3 at 3999.
            while (static_cast<uint32_t>(last) % kOwned != k)
            {
                --last;
            }
            EXPECT_EQ(lastSeen[1 + p * kOwned + k], static_cast<double>(last)) << p << " " << k;
        }
    }
    // The shared entry ends with some producer's last value.
    bool someLast = false;
    for (uint32_t p = 0; p < kProducers; ++p)
    {
        // Each producer writes entry 0 in every step, so the final value must be 4000, 1004000,
        // 2004000 or 3004000.
        someLast = someLast || lastSeen[0] == p * 1.0e6 + kSteps;
    }
    EXPECT_TRUE(someLast) << lastSeen[0];
}

} // namespace
