// The bounded queue of MIDI controller changes waiting for the message
// thread: every change comes out once, in order, a full queue drops and
// counts, and several producing threads lose nothing while there is room.
#include "wrapperlib/VST3/ControllerStepQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Vantrel::WrapperLib::ControllerStepQueue;

namespace
{

TEST(ControllerStepQueueTest, StepsComeOutInOrderAndAFullQueueDropsAndCounts)
{
    const struct
    {
        uint32_t mAsked;
        uint32_t mCapacity;
        // Pushes before each pop round, and how many rounds.
        uint32_t mPushes;
        uint32_t mRounds;
    } rows[] = {
        {0, 2, 3, 5},                         // the smallest ring, overfilled each round
        {1, 2, 2, 7},                         // exactly full, many turns of the ring
        {3, 4, 4, 9},                         // rounded up to a power of two
        {4096, 4096, 4100, 2}, {5, 8, 5, 11}, // part full, the positions wrap around the ring
    };
    for (const auto& row : rows)
    {
        ControllerStepQueue queue;
        queue.Reset(row.mAsked);
        ASSERT_EQ(queue.GetCapacity(), row.mCapacity) << row.mAsked;
        uint32_t next = 0;
        for (uint32_t round = 0; round < row.mRounds; ++round)
        {
            const uint32_t first = next;
            for (uint32_t push = 0; push < row.mPushes; ++push, ++next)
            {
                EXPECT_EQ(queue.Push(next, static_cast<float>(next) / 8.0f), push < row.mCapacity)
                    << row.mAsked << " round " << round << " push " << push;
            }
            const uint32_t kept = std::min(row.mPushes, row.mCapacity);
            EXPECT_EQ(queue.TakeLost(), row.mPushes - kept) << row.mAsked << " round " << round;
            EXPECT_EQ(queue.TakeLost(), 0u) << "taken once";
            ControllerStepQueue::SStep step;
            for (uint32_t pop = 0; pop < kept; ++pop)
            {
                ASSERT_TRUE(queue.Pop(step)) << row.mAsked << " round " << round << " pop " << pop;
                EXPECT_EQ(step.mId, first + pop);
                EXPECT_EQ(step.mValue, static_cast<float>(first + pop) / 8.0f);
            }
            EXPECT_FALSE(queue.Pop(step)) << row.mAsked << " round " << round;
        }
    }
}

TEST(ControllerStepQueueTest, NoRingTakesNothingAndCountsNothing)
{
    ControllerStepQueue queue;
    EXPECT_FALSE(queue.Push(1, 0.5f));
    ControllerStepQueue::SStep step;
    EXPECT_FALSE(queue.Pop(step));
    EXPECT_EQ(queue.TakeLost(), 0u);
    queue.Reset(4);
    EXPECT_TRUE(queue.Push(1, 0.5f));
    queue.Reset(4);
    EXPECT_FALSE(queue.Pop(step)) << "a reset drops what waited";
}

// Producers push numbered steps while a consumer pops: each producer's steps
// come out in its order, none twice, and every step is either popped or
// counted lost (under ThreadSanitizer: no race on a cell).
TEST(ControllerStepQueueTest, SeveralProducersAndAConsumerLoseNothingUncounted)
{
    constexpr uint32_t kProducers = 4;
    constexpr uint32_t kSteps = 20000;
    ControllerStepQueue queue;
    queue.Reset(64);
    std::atomic<uint32_t> finished{0};
    std::vector<uint32_t> accepted(kProducers, 0);
    std::vector<std::thread> producers;
    for (uint32_t producer = 0; producer < kProducers; ++producer)
    {
        producers.emplace_back(
            [&, producer]
            {
                for (uint32_t step = 0; step < kSteps; ++step)
                {
                    if (queue.Push(producer, static_cast<float>(step)))
                    {
                        ++accepted[producer];
                    }
                }
                finished.fetch_add(1);
            });
    }
    std::vector<float> last(kProducers, -1.0f);
    std::vector<uint32_t> popped(kProducers, 0);
    bool ordered = true;
    uint64_t lost = 0;
    ControllerStepQueue::SStep step;
    for (;;)
    {
        const bool done = finished.load() == kProducers;
        while (queue.Pop(step))
        {
            ASSERT_LT(step.mId, kProducers);
            ordered = ordered && step.mValue > last[step.mId];
            last[step.mId] = step.mValue;
            ++popped[step.mId];
        }
        lost += queue.TakeLost();
        if (done)
        {
            break;
        }
        std::this_thread::yield();
    }
    for (std::thread& producer : producers)
    {
        producer.join();
    }
    EXPECT_TRUE(ordered);
    uint64_t total = 0;
    for (uint32_t producer = 0; producer < kProducers; ++producer)
    {
        EXPECT_EQ(popped[producer], accepted[producer]) << producer;
        total += popped[producer];
    }
    EXPECT_EQ(total + lost, uint64_t{kProducers} * kSteps);
}

} // namespace
