/*
 * Checks a ring of log lines that several threads write and one thread drains. The first test runs
 * both sides at once and verifies each writer's order and the drop count; the others use one
 * thread to pin down a full ring, the cutting of long lines and the handling of arbitrary bytes.
 * Write reports whether a line was taken, Drain passes the waiting lines to a callback, and
 * TakeDropped returns the refusals since it was last called.
 */
#include "jucevantrellib/widgets/logic/LogLineRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Vantrel::JuceVantrelLib::Widgets::LogLineRing;

std::vector<std::string> DrainAll(LogLineRing& ring)
{
    std::vector<std::string> lines;
    // Each view is copied into a string, so the result does not depend on the ring's storage after
    // the callback returns.
    ring.Drain([&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

TEST(LogLineRing, ManyWritersOneReaderKeepEveryLineInItsWritersOrder)
{
    constexpr int kWriters = 8;
    constexpr int kLines = 10000;
    LogLineRing ring;
    std::atomic<int> finished{0};
    std::atomic<uint64_t> refused{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
    {
        writers.emplace_back(
            [&, w]
            {
                for (int i = 0; i < kLines; ++i)
                {
                    const std::string line = std::to_string(w) + ":" + std::to_string(i) + "\n";
                    // The ring drops a line that finds it full; this writer
                    // offers it again so that the order can be checked.
                    while (!ring.Write(line))
                    {
                        // Each refused Write adds one here and should add one to the ring's own
                        // count, so the two totals must agree at the end.
                        refused.fetch_add(1);
                        std::this_thread::yield();
                    }
                }
                finished.fetch_add(1);
            });
    }
    // Writer threads touch only the ring and the two atomics, so these plain variables belong to
    // the reading thread alone.
    std::vector<int> next(kWriters, 0);
    int received = 0;
    bool ordered = true;
    auto check = [&](std::string_view line)
    {
        const size_t colon = line.find(':');
        const int writer = std::stoi(std::string(line.substr(0, colon)));
        // The text after the colon still ends in a newline; stoi stops at the first character that
        // is not a digit.
        const int index = std::stoi(std::string(line.substr(colon + 1)));
        ordered = ordered && writer >= 0 && writer < kWriters && index == next[static_cast<size_t>(writer)];
        ++next[static_cast<size_t>(writer)];
        ++received;
    };
    uint64_t dropped = 0;
    // Draining has to come before the joins: a writer facing a full ring retries until a slot is
    // free and would otherwise not finish.
    while (finished.load() < kWriters || received < kWriters * kLines)
    {
        if (ring.Drain(check) == 0)
        {
            std::this_thread::yield();
        }
        // Taking the count also resets it, so the parts are added up.
        dropped += ring.TakeDropped();
        if (finished.load() == kWriters && received >= kWriters * kLines)
        {
            break;
        }
    }
    for (std::thread& writer : writers)
    {
        writer.join();
    }
    ring.Drain(check);
    dropped += ring.TakeDropped();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received, kWriters * kLines);
    for (int w = 0; w < kWriters; ++w)
    {
        EXPECT_EQ(next[static_cast<size_t>(w)], kLines) << w;
    }
    EXPECT_EQ(dropped, refused.load());
}

TEST(LogLineRing, FullRingDropsAndCounts)
{
    LogLineRing ring(4);
    ASSERT_EQ(ring.GetSlotCount(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(ring.Write("line " + std::to_string(i)));
    }
    EXPECT_FALSE(ring.Write("lost"));
    EXPECT_FALSE(ring.Write("lost too"));
    EXPECT_EQ(ring.TakeDropped(), 2u);
    EXPECT_EQ(ring.TakeDropped(), 0u);
    // The four oldest lines survive: a full ring refuses the new line and does not overwrite.
    EXPECT_EQ(DrainAll(ring), (std::vector<std::string>{"line 0", "line 1", "line 2", "line 3"}));
    // Drained slots are free again, and the ring wraps around.
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_TRUE(ring.Write("again"));
        EXPECT_EQ(DrainAll(ring), (std::vector<std::string>{"again"}));
    }
    // Asking for 3 slots gives as many as asking for 4.
    EXPECT_EQ(ring.GetSlotCount(), LogLineRing(3).GetSlotCount());
}

TEST(LogLineRing, LongLinesAreCutAtACharacterBoundary)
{
    constexpr size_t kSlot = LogLineRing::kSlotBytes;
    const std::string ellipsis(LogLineRing::kEllipsis);
    struct Case
    {
        std::string line;
        std::string expected;
    };
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    std::vector<Case> cases;
    // A line of exactly kSlot bytes is kept whole; one byte more makes room for the ellipsis by
    // cutting at kSlot - 3.
    cases.push_back({std::string(kSlot, 'a'), std::string(kSlot, 'a')});
    cases.push_back({std::string(kSlot + 1, 'a'), std::string(kSlot - 3, 'a') + ellipsis});
    // The euro sign would straddle the cut at kSlot - 3: it goes whole.
    cases.push_back(
        {std::string(kSlot - 4, 'a') + euro + std::string(10, 'b'), std::string(kSlot - 4, 'a') + ellipsis});
    // Here two of the three euro bytes lie before the cut, and they are still removed.
    cases.push_back(
        {std::string(kSlot - 5, 'a') + euro + std::string(10, 'b'), std::string(kSlot - 5, 'a') + ellipsis});
    // The euro sign now ends exactly at kSlot - 3, so it stays.
    cases.push_back({std::string(kSlot - 6, 'a') + euro + std::string(10, 'b'),
                     std::string(kSlot - 6, 'a') + euro + ellipsis});
    // An empty line still takes a slot and is delivered as a line.
    cases.push_back({"", ""});
    for (const Case& c : cases)
    {
        LogLineRing ring(2);
        ASSERT_TRUE(ring.Write(c.line));
        const std::vector<std::string> lines = DrainAll(ring);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.expected) << c.line.size();
        EXPECT_LE(lines[0].size(), kSlot);
    }
}

TEST(LogLineRing, AnyBytesAreAccepted)
{
    LogLineRing ring(2);
    // The length is given because the bytes include a zero, which would otherwise end the string
    // after two bytes.
    const std::string bytes("\xFF\xC3\0\x80z", 5);
    ASSERT_TRUE(ring.Write(bytes));
    EXPECT_EQ(DrainAll(ring), (std::vector<std::string>{bytes}));
}

} // namespace
