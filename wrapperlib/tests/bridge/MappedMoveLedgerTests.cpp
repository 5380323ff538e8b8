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

TEST(MappedMoveLedgerTest, OnlyARegisteredReturnOfAnOvertakenEditIsDroppedAndOnce)
{
    MappedMoveLedger ledger(8);
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(127));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(127)));
    ledger.HandBack(kTarget, Cc(127));
    // The release reaches the component before the host returns the press.
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    EXPECT_FALSE(ledger.AcceptHostValue(kTarget, Cc(127)));
    // The same value again is the host's own (its automation, say).
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(127)));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(64)));

    // A press overtaken before the host returned anything: a host value
    // equal to it is the host's, however soon it comes.
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(127));
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(127)));

    // A return of the newest move stands and uses its registration up. A
    // host value ends the wait for the others: a host that merged the edit
    // into its value never returns it, and one that returns it after its
    // own value holds the edit's value as its newer one.
    ledger.Report(kTarget, Cc(40));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(40)));
    ledger.HandBack(kTarget, Cc(40));
    ledger.HandBack(kTarget, Cc(40));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(40)));
    ledger.Report(kTarget, Cc(50));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(50)));
    ledger.HandBack(kTarget, Cc(50));
    ledger.Report(kTarget, Cc(60));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(60)));
    ledger.HandBack(kTarget, Cc(60));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(90)));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(60)));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(50)));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(40)));

    // The controller's own edit of a value no return is waited for any more:
    // a host that never returned the edit.
    ledger.Report(kTarget, Cc(127));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(127)));
    ledger.HandBack(kTarget, Cc(127));
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    ledger.ForgetHandBack(kTarget, Cc(127));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(127)));

    // A press and its release passed on to the controller before the
    // host's next block: the host merges the two edits into the release's
    // value and never returns the press. The player's click on the switch
    // right after is the host's own.
    ledger.Report(kTarget, Cc(127));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(127)));
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(0)));
    ledger.HandBack(kTarget, Cc(127));
    ledger.HandBack(kTarget, Cc(0));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(0)));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(127))) << "the click is taken for the merged press";

    // Registrations of other parameters and out of range touch nothing.
    ledger.HandBack(8, 1.0f);
    ledger.HandBack(kTarget + 1, 0.0f);
    EXPECT_TRUE(ledger.AcceptHostValue(8, 1.0f));
    ledger.Report(kTarget, Cc(1));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(0)));
}

// A host that returns the controller's edits, or hands the reports back
// itself, or both, each 0, 1 or 2 blocks late, before or after the block's
// controller move: in every block the component holds the newest move, and
// the host's own value afterwards equal to an overtaken move is taken.
TEST(MappedMoveLedgerTest, ReturnsOfOvertakenMovesAreDroppedWhateverTheLagAndHostValuesTaken)
{
    const std::vector<int> knob = {100, 90, 30, 60, 10};
    const std::vector<int> button = {127, 0};
    constexpr int kNone = -1;
    for (const int editLag : {kNone, 0, 1, 2})
    {
        for (const int echoLag : {kNone, 0, 1, 2})
        {
            for (const auto* moves : {&knob, &button})
            {
                for (const bool returnsFirst : {false, true})
                {
                    for (const uint32_t frames : {512u, 0u})
                    {
                        SCOPED_TRACE("edits " + std::to_string(editLag) + ", reports " +
                                     std::to_string(echoLag) + " blocks late, " +
                                     (moves == &knob ? "a knob, " : "a button, ") +
                                     (returnsFirst ? "returns first, " : "returns last, ") +
                                     std::to_string(frames) + " frames");
                        MappedMoveLedger ledger(8);
                        float held = 0.5f;
                        // A warm-up move the host hands back while it
                        // stands, then the moves, one a block (none
                        // where -1); what the host hands back in each block.
                        std::vector<int> played = {64, -1, -1, -1};
                        played.insert(played.end(), moves->begin(), moves->end());
                        std::vector<std::vector<float>> returns(played.size() + 16);
                        int newest = 64;
                        for (size_t b = 0; b < returns.size(); ++b)
                        {
                            ledger.AdvanceBlock(frames);
                            const auto giveBack = [&]
                            {
                                for (const float value : returns[b])
                                {
                                    if (ledger.AcceptHostValue(kTarget, value))
                                    {
                                        held = value;
                                    }
                                }
                            };
                            if (returnsFirst)
                            {
                                giveBack();
                            }
                            if (b < played.size() && played[b] >= 0)
                            {
                                newest = played[b];
                                held = Cc(newest);
                                ledger.Report(kTarget, held);
                            }
                            if (!returnsFirst)
                            {
                                giveBack();
                            }
                            EXPECT_EQ(held, Cc(newest)) << "block " << b;
                            // The host passes on the block's report (the
                            // controller's edit returned next block) and
                            // hands it back itself.
                            const auto late = [&](int lag, float& value)
                            {
                                if (lag == kNone || b < static_cast<size_t>(lag) ||
                                    b - static_cast<size_t>(lag) >= played.size() ||
                                    played[b - static_cast<size_t>(lag)] < 0)
                                {
                                    return false;
                                }
                                value = Cc(played[b - static_cast<size_t>(lag)]);
                                return true;
                            };
                            float value = 0.0f;
                            if (late(editLag, value) && ledger.TakeNewest(kTarget, value))
                            {
                                ledger.HandBack(kTarget, value);
                                returns[b + 1].push_back(value);
                            }
                            if (late(echoLag, value))
                            {
                                returns[b + 1].push_back(value);
                            }
                        }
                        // The player's click, or the host's automation, of
                        // an overtaken move's value.
                        ledger.AdvanceBlock(frames);
                        EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(moves->front())));
                        ledger.AdvanceBlock(frames);
                        EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(moves->back())));
                    }
                }
            }
        }
    }
}

// Before a host has shown that it hands reports back, its value equal to an
// overtaken report is its own; once shown, until the component is activated
// again, each report it hands back is dropped once, in order.
TEST(MappedMoveLedgerTest, AHostShowsThatItHandsReportsBack)
{
    MappedMoveLedger ledger(8);
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(127));
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(127))) << "not shown: the host's value";
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(0))) << "not in the block of the report";
    ledger.AdvanceBlock(512);
    // The newest report handed back while it stands: the host shows it.
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(0)));
    for (const int value : {100, 90, 30})
    {
        ledger.AdvanceBlock(512);
        ledger.Report(kTarget, Cc(value));
    }
    ledger.AdvanceBlock(512);
    EXPECT_FALSE(ledger.AcceptHostValue(kTarget, Cc(100)));
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(100))) << "each report once";
    EXPECT_FALSE(ledger.AcceptHostValue(kTarget, Cc(90))) << "the next report handed back";

    ledger.ForgetHost();
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(20));
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(10));
    ledger.AdvanceBlock(512);
    EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(20))) << "activated again: to be shown again";
}

// A registered edit the host never returns expires: after 64 blocks and a
// second's frames, or 1024 blocks, a value equal to it is the host's.
TEST(MappedMoveLedgerTest, ARegisteredEditTheHostNeverReturnsExpires)
{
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
        ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(127)));
        ledger.HandBack(kTarget, Cc(127));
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

// The audio thread sweeps while a host thread passes each report on, makes
// the newest its edit and hands it back to the audio thread, which takes
// the returns as they come: the value it holds never goes back.
TEST(MappedMoveLedgerTest, ReturnsOfAConcurrentSweepNeverSetItBack)
{
    MappedMoveLedger ledger(8);
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<float> reports;
    std::deque<float> returns;
    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            for (;;)
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return done.load() || !reports.empty(); });
                if (reports.empty())
                {
                    return;
                }
                const float value = reports.front();
                reports.pop_front();
                lock.unlock();
                if (ledger.TakeNewest(kTarget, value))
                {
                    ledger.HandBack(kTarget, value);
                    lock.lock();
                    returns.push_back(value);
                }
            }
        });
    float held = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        ledger.AdvanceBlock(64);
        std::deque<float> arrived;
        {
            std::lock_guard<std::mutex> lock(mutex);
            arrived.swap(returns);
        }
        for (const float value : arrived)
        {
            if (ledger.AcceptHostValue(kTarget, value))
            {
                EXPECT_GE(value, held) << "block " << block;
                held = value;
            }
        }
        if (block < 128)
        {
            held = Cc(block);
            ledger.Report(kTarget, held);
            std::lock_guard<std::mutex> lock(mutex);
            reports.push_back(held);
            changed.notify_one();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_one();
    }
    host.join();
    EXPECT_EQ(held, Cc(127));
}

} // namespace
