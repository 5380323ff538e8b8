// Prints the cost of the kernel's command drain and of one generic block.
#include <chrono>
#include <cstdio>
#include <memory>

#include "TestKernels.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;
using Clock = std::chrono::steady_clock;

namespace
{
// 32 frames at 48 kHz last 32 / 48000 s, about 666,667 ns; both percentages printed by main are
// shares of this time.
constexpr double kBlockBudgetNs = 32.0 / 48000.0 * 1e9;

// Each round writes 10,000 commands and drains them with a single Process call, so the fixed cost
// of one block is spread over all of them. The lowest of the 20 rounds is returned instead of the
// mean, which leaves out rounds slowed by cold caches or other threads.
double DrainNsPerCommand()
{
    TestCommunicator comm;
    auto kernel = std::make_unique<InstrumentShapedTestKernel>(&comm);
    kernel->PostConstruct();
    RunStartUp(*kernel);
    TestFrame frame;
    constexpr int kCommands = 10000;
    double best = 1e30;
    for (int round = 0; round < 20; ++round)
    {
        // Cleared before the clock starts, so the clearing is not charged to the commands.
        kernel->ClearLog();
        const auto start = Clock::now();
        for (int i = 0; i < kCommands; ++i)
        {
            // The second word cycles through 0 to 89 and the third counts up, so no two commands
            // of a round are identical.
            const uint32_t words[3] = {0x000C01D3u, static_cast<uint32_t>(i % 90), static_cast<uint32_t>(i)};
            comm.SendWords(words, 3);
        }
        kernel->Process(&frame.mFrame);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCommands;
        if (ns < best)
            best = ns;
    }
    return best;
}

// Returns a mean over 20,000 consecutive blocks, unlike the best-of-rounds figure of the drain.
double GenericBlockNs()
{
    TestCommunicator comm;
    auto kernel = std::make_unique<TestKernel>(&comm);
    kernel->PostConstruct();
    const SConnectionRecord conns[] = {MakeConnection(0, 8, 0, 10, 0, 16256),
                                       MakeConnection(1, 3, 0, 10, 1, 8128),
                                       MakeConnection(1, 3, 1, 0, 0, 16256)};
    kernel->GetTestProgram()->SetConnections(conns, 3);
    RunStartUp(*kernel);
    TestFrame frame;
    kernel->Process(&frame.mFrame);
    // Eight note-ons (status 0x90, velocity 100) three semitones apart: 48, 51 and so on up to 69.
    for (int n = 0; n < 8; ++n)
        frame.mMidi.AddMidiMessage(0x90, static_cast<uint8_t>(48 + 3 * n), 100);
    // Four untimed blocks let the notes start, so their onset stays out of the measured span.
    for (int i = 0; i < 4; ++i)
        kernel->Process(&frame.mFrame);
    constexpr int kBlocks = 20000;
    const auto start = Clock::now();
    for (int i = 0; i < kBlocks; ++i)
        kernel->Process(&frame.mFrame);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBlocks;
}
} // namespace

int main()
{
    const double drain = DrainNsPerCommand();
    std::printf("internal-parameter command, write and drain: %.1f ns per command (target below 100 ns)\n",
                drain);
    // One factor of 100 is the number of changes, the other turns the share into percent: at 50 ns
    // per command, 5,000 ns of 666,667 ns print as 0.750 %.
    std::printf("100 parameter changes in one block: %.3f %% of the 48 kHz block budget\n",
                100.0 * 100.0 * drain / kBlockBudgetNs);
    const double block = GenericBlockNs();
    std::printf("generic block, loaded program and 8 voices: %.0f ns, %.3f %% of the block budget\n", block,
                100.0 * block / kBlockBudgetNs);
    return 0;
}
