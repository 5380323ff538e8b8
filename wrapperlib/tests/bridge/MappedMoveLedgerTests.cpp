// The ledger of learned moves between the audio component and its edit
// controller: which host values become the controller's edits, and which of
// the host's returns the component drops.
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Vantrel::WrapperLib::MappedMoveLedger;

constexpr uint32_t kTarget = 3;

float Cc(int value)
{
    return static_cast<float>(value) / 127.0f;
}

TEST(MappedMoveLedgerTest, OnlyTheNewestMoveBecomesAnEditAndOnlyOnce)
{
    MappedMoveLedger ledger(8);
    // A host value that no move produced is the host's own.
    EXPECT_FALSE(ledger.IsNewest(kTarget, 0.5f));
    EXPECT_FALSE(ledger.TakeNewest(kTarget, 0.5f));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, 0.5f));

    // A knob turned 100, 90, 30 within one host turn: the host passes on the
    // older values late, after the newest was reported.
    for (const int value : {100, 90, 30})
    {
        ledger.Report(kTarget, Cc(value));
    }
    EXPECT_FALSE(ledger.TakeNewest(kTarget, Cc(100)));
    EXPECT_FALSE(ledger.TakeNewest(kTarget, Cc(90)));
    EXPECT_TRUE(ledger.IsNewest(kTarget, Cc(30)));
    EXPECT_TRUE(ledger.TakeNewest(kTarget, Cc(30)));
    EXPECT_FALSE(ledger.TakeNewest(kTarget, Cc(30))) << "the host's second pass of one move is no edit";
    EXPECT_TRUE(ledger.IsNewest(kTarget, Cc(30)));
    // The edit comes back to the component as the host's value: it stands.
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(30)));

    // A button pressed, released and pressed again: each press is a move.
    ledger.Report(kTarget, 1.0f);
    EXPECT_TRUE(ledger.TakeNewest(kTarget, 1.0f));
    ledger.Report(kTarget, 0.0f);
    ledger.Report(kTarget, 1.0f);
    EXPECT_TRUE(ledger.TakeNewest(kTarget, 1.0f));

    // Other parameters and indices out of range are never moves.
    EXPECT_FALSE(ledger.TakeNewest(kTarget + 1, 1.0f));
    ledger.Report(8, 1.0f);
    EXPECT_FALSE(ledger.TakeNewest(8, 1.0f));
    EXPECT_TRUE(ledger.AcceptHostValue(8, 1.0f));
}

TEST(MappedMoveLedgerTest, TheHostsReturnOfAnOvertakenEditIsDroppedOnce)
{
    MappedMoveLedger ledger(8);
    ledger.Report(kTarget, Cc(127));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(127)));
    // The release reaches the component before the host returns the press.
    ledger.Report(kTarget, Cc(0));
    EXPECT_FALSE(ledger.AcceptHostValue(kTarget, Cc(127)));
    // Later the same value is the host's own again (its automation, say).
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(127)));
    // The host's values that are no return stand.
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(64)));
    EXPECT_TRUE(ledger.TakeNewest(kTarget, Cc(0)));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(0)));
}

// A host hands each reported move back lag blocks later (its echo of the
// report, or the controller's edit of it): in every block the component
// holds the newest move. Values the host sends long after are its own.
TEST(MappedMoveLedgerTest, ReturnsOfOvertakenMovesAreDroppedWhateverTheLag)
{
    const std::vector<int> knob = {100, 90, 30, 60, 10};
    const std::vector<int> button = {127, 0};
    for (const int lag : {0, 1, 2, 5})
    {
        for (const auto* moves : {&knob, &button})
        {
            for (const uint32_t frames : {512u, 0u})
            {
                SCOPED_TRACE(std::to_string(lag) + " blocks late, " + std::to_string(frames) + " frames");
                MappedMoveLedger ledger(8);
                float held = 0.5f;
                const size_t blocks = moves->size() + static_cast<size_t>(lag) + 1;
                for (size_t b = 0; b < blocks; ++b)
                {
                    ledger.AdvanceBlock(frames);
                    if (b < moves->size())
                    {
                        held = Cc((*moves)[b]);
                        ledger.Report(kTarget, held);
                    }
                    if (b >= static_cast<size_t>(lag) && b - static_cast<size_t>(lag) < moves->size())
                    {
                        const float returned = Cc((*moves)[b - static_cast<size_t>(lag)]);
                        if (ledger.AcceptHostValue(kTarget, returned))
                        {
                            held = returned;
                        }
                    }
                    EXPECT_EQ(held, Cc((*moves)[std::min(b, moves->size() - 1)])) << "block " << b;
                }
            }
        }
    }

    // Long after the last move the host's value equal to an older move is
    // the host's own: after 64 blocks and a second's frames, or 1024 blocks.
    const struct
    {
        uint32_t mFrames;
        int mBlocks;
        bool mAccepted;
    } windows[] = {{1024, 65, true}, {0, 65, false}, {0, 1025, true}, {32, 1025, true}, {32, 1000, false}};
    for (const auto& window : windows)
    {
        MappedMoveLedger ledger(8);
        ledger.Report(kTarget, Cc(127));
        ledger.Report(kTarget, Cc(0));
        for (int b = 0; b < window.mBlocks; ++b)
        {
            ledger.AdvanceBlock(window.mFrames);
        }
        EXPECT_EQ(ledger.AcceptHostValue(kTarget, Cc(127)), window.mAccepted)
            << window.mBlocks << " blocks of " << window.mFrames << " frames";
    }
}

// An audio thread sweeps while a host thread passes the reports on late and
// in order: the edits it makes only ever move forward, and the last move is
// one of them.
TEST(MappedMoveLedgerTest, EditsOfAConcurrentSweepNeverGoBack)
{
    MappedMoveLedger ledger(8);
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<float> forwarded;
    bool done = false;
    std::thread audio(
        [&]
        {
            for (int value = 0; value < 64; ++value)
            {
                ledger.Report(kTarget, Cc(value * 2));
                std::lock_guard<std::mutex> lock(mutex);
                forwarded.push_back(Cc(value * 2));
                changed.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            changed.notify_one();
        });
    std::vector<float> edits;
    for (;;)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return done || !forwarded.empty(); });
        if (forwarded.empty())
        {
            break;
        }
        const float value = forwarded.front();
        forwarded.pop_front();
        lock.unlock();
        if (ledger.TakeNewest(kTarget, value))
        {
            edits.push_back(value);
        }
    }
    audio.join();
    ASSERT_FALSE(edits.empty());
    for (size_t i = 1; i < edits.size(); ++i)
    {
        EXPECT_LT(edits[i - 1], edits[i]);
    }
    EXPECT_EQ(edits.back(), Cc(126));
}

} // namespace
