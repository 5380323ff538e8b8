// The MIDI file's events on the render's block grid, as both render modes
// take them.
#include "EventSchedule.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace Vantrel::Render
{
namespace
{

// Frame in the render, status, data 1, data 2.
using Placed = std::tuple<int64_t, int, int, int>;

// At 1000 Hz a second is 1000 frames; the pre-roll is 10 frames.
constexpr double kRate = 1000.0;
constexpr int64_t kPreRoll = 10;

SMidiFile File()
{
    SMidiFile midi;
    auto add = [&](double seconds, uint8_t status, uint8_t data1, uint8_t data2) {
        midi.mEvents.push_back({seconds, 0, status, data1, data2, 0});
    };
    add(0.000, 0x90, 60, 100);
    add(0.020, 0x91, 64, 90);
    add(0.050, 0xB0, 64, 127); // pedal down
    add(0.050, 0x80, 60, 0);   // same frame as the pedal
    add(0.070, 0xE0, 0, 80);   // bend
    add(0.100, 0x90, 67, 0);   // a note-on with velocity 0 ends nothing held
    add(0.120, 0x90, 72, 70);
    add(0.130, 0xD0, 40, 0);
    midi.mLengthSeconds = 0.200;
    return midi;
}

// Every event of a render in blocks of `size` (split at controllers when asked).
std::vector<Placed> Schedule(const SMidiFile& midi, int size, bool split, std::vector<int64_t>* starts,
                             double maxSeconds = 0.0)
{
    EventSchedule schedule(midi, kRate, kPreRoll, maxSeconds);
    std::vector<Placed> placed;
    const int64_t total = schedule.LastEventFrame() + 50;
    for (int64_t start = 0; start < total;)
    {
        const int frames = schedule.BlockLength(start, int(std::min<int64_t>(size, total - start)), split);
        EXPECT_GT(frames, 0);
        if (starts != nullptr)
        {
            starts->push_back(start);
        }
        schedule.Take(start, frames,
                      [&](int at, uint8_t status, uint8_t data1, uint8_t data2)
                      {
                          EXPECT_GE(at, 0);
                          EXPECT_LT(at, frames);
                          placed.emplace_back(start + at, status, data1, data2);
                      });
        start += frames;
    }
    EXPECT_TRUE(schedule.Released());
    return placed;
}

std::vector<Placed> Expected()
{
    std::vector<Placed> expected = {{10, 0x90, 60, 100}, {30, 0x91, 64, 90}, {60, 0xB0, 64, 127},
                                    {60, 0x80, 60, 0},   {80, 0xE0, 0, 80},  {110, 0x90, 67, 0},
                                    {130, 0x90, 72, 70}, {140, 0xD0, 40, 0}};
    // At the last event's frame: the keys still held, then the pedal on every channel.
    expected.emplace_back(210, 0x80, 72, 64);
    expected.emplace_back(210, 0x81, 64, 64);
    for (int channel = 0; channel < 16; ++channel)
    {
        expected.emplace_back(210, 0xB0 | channel, 64, 0);
    }
    return expected;
}

TEST(EventSchedule, SameFramesInEveryBlockSizeAndTheReleaseAtTheEnd)
{
    const SMidiFile midi = File();
    for (int size : {1, 7, 32, 64, 4096})
    {
        for (bool split : {false, true})
        {
            SCOPED_TRACE(testing::Message() << size << (split ? " split" : ""));
            EXPECT_EQ(Schedule(midi, size, split, nullptr), Expected());
        }
    }
}

TEST(EventSchedule, SplitBlocksStartAtControllersBendPressureAndTheRelease)
{
    const SMidiFile midi = File();
    std::vector<int64_t> starts;
    Schedule(midi, 4096, true, &starts);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 60, 80, 140, 210}));
    starts.clear();
    Schedule(midi, 64, true, &starts);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 60, 80, 140, 204, 210}));
    starts.clear();
    Schedule(midi, 4096, false, &starts);
    EXPECT_EQ(starts, (std::vector<int64_t>{0}));
}

TEST(EventSchedule, LengthLimitLeavesLaterEventsOutAndReleasesAtTheLimit)
{
    const SMidiFile midi = File();
    std::vector<int64_t> starts;
    const std::vector<Placed> placed = Schedule(midi, 4096, true, &starts, 0.060);
    std::vector<Placed> expected = {
        {10, 0x90, 60, 100}, {30, 0x91, 64, 90}, {60, 0xB0, 64, 127}, {60, 0x80, 60, 0}};
    expected.emplace_back(70, 0x81, 64, 64);
    for (int channel = 0; channel < 16; ++channel)
    {
        expected.emplace_back(70, 0xB0 | channel, 64, 0);
    }
    EXPECT_EQ(placed, expected);
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 60, 70}));
}

} // namespace
} // namespace Vantrel::Render
