// Reads MIDI files that carry a tempo change before every note and prints,
// per file, the median parse time of five runs (the sizes run side by side,
// one after another in each round), the time per event, and each size's time
// per event against the smallest's: 1 is linear.
//
//     bench_tempo_map [LARGEST_TEMPO_EVENTS]
//
// LARGEST_TEMPO_EVENTS (default 160000) is the largest file, from 20000 up,
// doubling.

#include "MidiFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace
{

void PutVlq(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[5];
    int n = 0;
    do
    {
        bytes[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back(uint8_t(bytes[--n] | 0x80));
    out.push_back(bytes[0]);
}

// A format-0 file of `tempi` notes, a tempo change before each and its note
// off after it: 2 x `tempi` channel events.
std::vector<uint8_t> TempoHeavyFile(std::size_t tempi)
{
    std::vector<uint8_t> track;
    for (std::size_t i = 0; i < tempi; ++i)
    {
        const uint32_t micros = 400000 + uint32_t(i * 7919 % 200000);
        track.insert(track.end(),
                     {0x00, 0xFF, 0x51, 0x03, uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)});
        const uint8_t note = uint8_t(36 + i % 48);
        track.insert(track.end(), {0x00, 0x90, note, 90});
        PutVlq(track, 60 + uint32_t(i % 5) * 30);
        track.insert(track.end(), {0x80, note, 0});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(uint8_t(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

double ParseSeconds(const std::vector<uint8_t>& file, std::size_t& events)
{
    const auto began = std::chrono::steady_clock::now();
    const Vantrel::Render::SMidiFile midi = Vantrel::Render::ParseMidiFile(file.data(), file.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    events = midi.mEvents.size();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const long largest = argc > 1 ? std::atol(argv[1]) : 160000;
    if (largest < 20000)
    {
        std::fprintf(stderr, "usage: bench_tempo_map [LARGEST_TEMPO_EVENTS, 20000 or more]\n");
        return 2;
    }
    constexpr int kRuns = 5;
    std::vector<std::size_t> sizes;
    for (std::size_t n = 20000; n <= std::size_t(largest); n *= 2)
        sizes.push_back(n);
    std::vector<std::vector<uint8_t>> files;
    for (const std::size_t n : sizes)
        files.push_back(TempoHeavyFile(n));
    std::vector<std::vector<double>> times(sizes.size());
    std::vector<std::size_t> events(sizes.size(), 0);
    try
    {
        for (int run = 0; run < kRuns; ++run)
            for (std::size_t i = 0; i < sizes.size(); ++i)
                times[i].push_back(ParseSeconds(files[i], events[i]));
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "bench_tempo_map: %s\n", error.what());
        return 1;
    }
    std::printf("%13s %15s %11s %10s %16s\n", "tempo events", "channel events", "median ms", "ns/event",
                "against 20000");
    double first = 0.0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
    {
        std::vector<double>& t = times[i];
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        // Every event the reader walks: the tempo changes and the notes.
        const double perEvent = median / double(sizes[i] + events[i]);
        if (i == 0)
            first = perEvent;
        std::printf("%13zu %15zu %11.2f %10.1f %16.2f\n", sizes[i], events[i], median * 1e3, perEvent * 1e9,
                    perEvent / first);
    }
    return 0;
}
