// Writers log 100,000 lines each into the log view's ring while its reader
// drains it, except for 200 ms in the middle when the reader is blocked (as
// the message thread may be). Prints the writer-side nanoseconds per line
// (median, p99), the lines drained per second and the lines dropped.
#include "jucevantrellib/widgets/logic/LogLineRing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using Vantrel::JuceVantrelLib::Widgets::LogLineRing;

constexpr int kLinesPerWriter = 100000;

// Starts the writer threads and acts as the reader itself, on the calling thread. The figures are
// worked out after the join, when no thread touches the ring or the cost lists any more.
void Run(int writers)
{
    LogLineRing ring;
    std::atomic<int> done{0};
    std::atomic<uint64_t> written{0};
    // One list per writer, so recording a cost needs no lock. The outer vector gets its full size
    // before the first thread starts, because the threads hold references into it.
    std::vector<std::vector<uint32_t>> costs(static_cast<size_t>(writers));
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
    {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back(
            [&, w]
            {
                std::vector<uint32_t>& mine = costs[static_cast<size_t>(w)];
                mine.reserve(kLinesPerWriter);
                const std::string prefix =
                    "[LOG] 1234 | 0x7f00 | audio       | info   | writer " + std::to_string(w) + " line ";
                std::string line;
                for (int i = 0; i < kLinesPerWriter; ++i)
                {
                    // The line is built before the clock is read, so only the ring's Write is
                    // timed.
                    line = prefix + std::to_string(i) + "\n";
                    const auto start = Clock::now();
                    ring.Write(line);
                    const auto end = Clock::now();
                    mine.push_back(static_cast<uint32_t>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
                    // Relaxed order is enough: the count only tells the reader when to pause and
                    // guards no other data.
                    written.fetch_add(1, std::memory_order_relaxed);
                }
                done.fetch_add(1);
            });
    }
    const uint64_t total = static_cast<uint64_t>(writers) * kLinesPerWriter;
    uint64_t drained = 0;
    bool blocked = false;
    const auto begin = Clock::now();
    while (done.load() < writers)
    {
        // Blocks once, when half of the lines are written: with 4 writers, at 200,000 of 400,000.
        if (!blocked && written.load(std::memory_order_relaxed) >= total / 2)
        {
            blocked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        drained += ring.Drain([](std::string_view) {});
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    // Lines written after the loop's last drain are still in the ring and are collected here.
    drained += ring.Drain([](std::string_view) {});
    // The 200 ms pause is part of this time, so it lowers the printed lines per second.
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::vector<uint32_t> all;
    for (const std::vector<uint32_t>& mine : costs)
    {
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    // With one writer there are 100,000 sorted costs, and the median is at index 50,000 and p99 at
    // index 99,000.
    const uint32_t median = all[all.size() / 2];
    const uint32_t p99 = all[all.size() * 99 / 100];
    std::printf("writers %d: write median %u ns, p99 %u ns; drained %.0f lines/s; dropped %llu of %llu\n",
                writers, median, p99, static_cast<double>(drained) / seconds,
                static_cast<unsigned long long>(ring.TakeDropped()), static_cast<unsigned long long>(total));
}

} // namespace

int main()
{
    for (int writers : {1, 2, 4})
    {
        Run(writers);
    }
    return 0;
}
