// The ledger of learned moves between the audio component and its edit
// controller: which host values become the controller's edits, and which of
// the host's returns the component drops.
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // The controller's own edit (the player's click) is newer than the moves
    // before it: a host that never returned the press delivers the click.
    ledger.Report(kTarget, Cc(127));
    ASSERT_TRUE(ledger.TakeNewest(kTarget, Cc(127)));
    ledger.HandBack(kTarget, Cc(127));
    ledger.AdvanceBlock(512);
    ledger.Report(kTarget, Cc(0));
    ledger.HandBackOwn(kTarget, Cc(127));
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

// The forms of host the ledger meets: one that returns the controller's
// edits 0 to 3 blocks late, never, or merged (one value a parameter every
// second or third block), and hands the component's reports back in its next
// block or not.
struct SHostForm
{
    static constexpr int kNever = -1;
    int mEditLag = kNever;
    int mMergeEvery = 0;
    bool mHandsReportsBack = false;

    bool ReturnsEdits() const { return mEditLag != kNever || mMergeEvery > 0; }
    std::string Name() const
    {
        std::string name = mMergeEvery > 0 ? "edits merged every " + std::to_string(mMergeEvery) + " blocks"
                           : mEditLag == kNever ? std::string("edits never returned")
                                                : "edits " + std::to_string(mEditLag) + " blocks late";
        return name + (mHandsReportsBack ? ", reports handed back" : "");
    }
};

std::vector<SHostForm> HostForms()
{
    std::vector<SHostForm> forms;
    for (const bool back : {false, true})
    {
        for (const int lag : {0, 1, 2, 3, SHostForm::kNever})
        {
            forms.push_back({lag, 0, back});
        }
        for (const int every : {2, 3})
        {
            forms.push_back({SHostForm::kNever, every, back});
        }
    }
    return forms;
}

// One block of a row: the learned moves it carries, a value of the host's
// own (none where -1), an edit the controller makes itself after it (a
// learn's edit, a load; none where -1), and whether quiet blocks come first
// (until no return may come any more).
struct SStep
{
    std::vector<int> mMoves;
    int mHostValue = -1;
    int mOwnEdit = -1;
    bool mAfterQuiet = false;
};

// Past the longest window in which a host may still deliver an edit.
constexpr size_t kQuiet = 20;

// Plays a row through a host of the form in blocks of frames: the host passes
// each block's reports on to the controller at once, which makes the newest
// its edit (registered); the host delivers the edits as its form does. Then
// quiet blocks until no return may come any more, and the host's value: the
// component must take it. Where the host returns edits and hands no report
// back, no older move after any block.
void PlayRow(const std::vector<SStep>& steps, int hostValue, const SHostForm& form, uint32_t frames,
             bool returnsFirst)
{
    MappedMoveLedger ledger(8);
    float held = 0.5f;
    float newest = held;
    // The row's blocks, quiet blocks, the host's value.
    std::vector<SStep> blocks;
    for (const SStep& step : steps)
    {
        blocks.resize(step.mAfterQuiet ? blocks.size() + kQuiet : blocks.size());
        blocks.push_back(step);
    }
    blocks.resize(blocks.size() + kQuiet);
    const size_t hostBlock = blocks.size();
    std::vector<std::vector<float>> deliveries(hostBlock + 8);
    float merged = -1.0f;
    for (size_t b = 0; b <= hostBlock; ++b)
    {
        ledger.AdvanceBlock(frames);
        const SStep step = b < blocks.size() ? blocks[b] : SStep{};
        std::vector<float> reports;
        const auto deliver = [&]
        {
            for (const float value : deliveries[b])
            {
                if (ledger.AcceptHostValue(kTarget, value))
                {
                    held = value;
                }
            }
        };
        if (returnsFirst)
        {
            deliver();
        }
        for (const int move : step.mMoves)
        {
            newest = held = Cc(move);
            ledger.Report(kTarget, held);
            reports.push_back(held);
        }
        if (!returnsFirst)
        {
            deliver();
        }
        const int own = b == hostBlock ? hostValue : step.mHostValue;
        if (own >= 0)
        {
            EXPECT_TRUE(ledger.AcceptHostValue(kTarget, Cc(own))) << "the host's own value, block " << b;
            newest = held = Cc(own);
        }
        if (form.ReturnsEdits() && !form.mHandsReportsBack)
        {
            EXPECT_EQ(held, newest) << "block " << b;
        }
        // After the block: the controller's edits, and what the host does
        // with them and with the block's reports.
        std::vector<float> edits;
        for (const float value : reports)
        {
            if (ledger.TakeNewest(kTarget, value))
            {
                ledger.HandBack(kTarget, value);
                edits.push_back(value);
            }
        }
        if (step.mOwnEdit >= 0)
        {
            ledger.HandBackOwn(kTarget, Cc(step.mOwnEdit));
            edits.push_back(Cc(step.mOwnEdit));
        }
        if (form.mHandsReportsBack)
        {
            deliveries[b + 1].insert(deliveries[b + 1].end(), reports.begin(), reports.end());
        }
        if (form.mEditLag != SHostForm::kNever)
        {
            auto& at = deliveries[b + 1 + static_cast<size_t>(form.mEditLag)];
            at.insert(at.end(), edits.begin(), edits.end());
        }
        if (form.mMergeEvery > 0)
        {
            merged = edits.empty() ? merged : edits.back();
            if ((b + 1) % static_cast<size_t>(form.mMergeEvery) == 0 && merged >= 0.0f)
            {
                deliveries[b + 1].push_back(merged);
                merged = -1.0f;
            }
        }
    }
    EXPECT_EQ(held, Cc(hostValue)) << "the host's value";
}

// Every host form, in blocks of 32, 512 and 4,096 frames and of none, the
// returns before or after the block's moves: moves, then the host's own
// value equal to a move a newer one overtook is taken. A host value equal to
// the standing move, a registration the controller's own edit of its value
// ended (a learn's edit, a load of an unchanged value), a host that never
// returns or merges edits: none of them makes a later host value dropped.
TEST(MappedMoveLedgerTest, OnlyReturnsOfRegisteredEditsAreDroppedAndTheHostsOwnValuesTaken)
{
    const struct
    {
        const char* mCase;
        std::vector<SStep> mSteps;
        int mHostValue;
    } rows[] = {
        {"a knob 100, 90, 30, 60, 10, then the host at 90", {{{100}}, {{90}}, {{30}}, {{60}}, {{10}}}, 90},
        {"a knob 64, 100, then the host at 64", {{{64}}, {{100}}}, 64},
        {"a knob 64, 65, 64, then the host at 65", {{{64}}, {{65}}, {{64}}}, 65},
        {"a button on, off, then the switch clicked on", {{{127}}, {{0}}}, 127},
        {"a button on, off, on, then the switch clicked off", {{{127}}, {{0}}, {{127}}}, 0},
        {"a knob at 64 and the host's own 64 in one block, 90, 100, then the host at 90",
         {{{64}, 64}, {{90}}, {{100}}},
         90},
        {"a knob at 64 and the host's own 64 in one block, 90, 100, the host's 30, then the host at 90",
         {{{64}, 64}, {{90}}, {{100}}, {{}, 30, -1, true}},
         90},
        {"a knob 64, the host's 30, then the host back at 64", {{{64}}, {{}, 30, -1, true}}, 64},
        {"a learning move and the learn's own edit of it, then 64, 100, the host at 64",
         {{{20}, -1, 20}, {{64}}, {{100}}},
         64},
        {"a button on, off, a load's edit of the unchanged off, on, then the switch clicked off",
         {{{127}}, {{0}, -1, 0}, {{127}}},
         0},
        {"a knob 64, a load's edit to 30, 100, then the host at 30", {{{64}, -1, 30}, {{100}}}, 30},
        {"a knob 50, 60 in one block, then the host at 50", {{{50, 60}}}, 50},
    };
    for (const auto& row : rows)
    {
        for (const SHostForm& form : HostForms())
        {
            for (const uint32_t frames : {32u, 512u, 4096u, 0u})
            {
                for (const bool returnsFirst : {false, true})
                {
                    SCOPED_TRACE(std::string(row.mCase) + "; " + form.Name() + ", " + std::to_string(frames) +
                                 " frames" + (returnsFirst ? ", returns first" : ", returns last"));
                    PlayRow(row.mSteps, row.mHostValue, form, frames, returnsFirst);
                }
            }
        }
    }
}

// A registered edit the host never returns expires once the host may no
// longer deliver it: after its first 4 process calls, in short blocks once
// they played more than 512 frames, after 16 calls at most.
TEST(MappedMoveLedgerTest, ARegisteredEditTheHostNeverReturnsExpires)
{
    const struct
    {
        uint32_t mFrames;
        int mBlocks;
        bool mAccepted;
    } windows[] = {{4096, 4, false}, {4096, 5, true}, {512, 4, false}, {512, 5, true}, {128, 5, true},
                   {32, 16, false},  {32, 17, true},  {0, 16, false},  {0, 17, true}};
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
// the returns as they come: the value it holds never goes back. The host
// runs beside the audio thread and delivers each edit within a few of its
// process calls, as a host does (a later return is the host's value).
TEST(MappedMoveLedgerTest, ReturnsOfAConcurrentSweepNeverSetItBack)
{
    MappedMoveLedger ledger(8);
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<float> reports;
    std::deque<float> returns;
    int handled = 0;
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
                const bool edit = ledger.TakeNewest(kTarget, value);
                if (edit)
                {
                    ledger.HandBack(kTarget, value);
                }
                lock.lock();
                if (edit)
                {
                    returns.push_back(value);
                }
                ++handled;
                changed.notify_all();
            }
        });
    float held = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        ledger.AdvanceBlock(64);
        std::deque<float> arrived;
        {
            // The reports of three blocks ago are handled: their edits are
            // delivered in this call at the latest.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return handled >= std::min(block, 128) - 2; });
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
            changed.notify_all();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    }
    host.join();
    EXPECT_EQ(held, Cc(127));
}

} // namespace
