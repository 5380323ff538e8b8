// Renders event-heavy MIDI files with corvana-render in both modes and prints,
// per file size, the wall time of each mode, the ratio plug-in / direct and
// the growth of each mode's time from the previous size (the size doubles
// each step: 2 is linear, 4 quadratic).
//
// Each file holds note-on / note-off pairs, all at the first tick, three
// bytes an event with running status: the worst case of one host block
// carrying the whole file. The program is run as a user runs it, so both
// figures include starting the program (loading the library or the bundle);
// the net ratio takes each mode's start-up (a file of one note) away.
//
//     bench_render_events PROGRAM PROCESSOR BUNDLE [LARGEST_MIB]
//
// LARGEST_MIB (default 0.5) is the largest file, from 0.125 MiB up; by hand
// up to the reader's limit, for example 8.

#include "QuietSpawn.h"

#include <sys/wait.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// A format-0 file of about `bytes` bytes of note events at tick 0, then a
// quarter note of nothing.
std::vector<uint8_t> EventHeavyFile(size_t bytes, size_t& events)
{
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0x90, 60, 100};
    events = 1;
    while (track.size() + 3 <= bytes)
    {
        const uint8_t note = uint8_t(21 + (events - 1) / 2 % 88);
        track.insert(track.end(), {0x00, note, uint8_t((events - 1) % 2 ? 0 : 100)});
        ++events;
    }
    track.insert(track.end(), {0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    Put32(file, uint32_t(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// The wall time of one run in seconds; negative when the program failed.
double Run(const std::vector<std::string>& arguments)
{
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = Vantrel::Bench::SpawnQuietly(arguments);
    if (child < 0)
        return -1.0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: bench_render_events PROGRAM PROCESSOR BUNDLE [LARGEST_MIB]\n");
        return 2;
    }
    const double largest = argc > 4 ? std::atof(argv[4]) : 0.5;
    char folder[] = "/tmp/bench_render_events.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::perror("bench_render_events: mkdtemp");
        return 1;
    }
    const std::string midi = std::string(folder) + "/events.mid";
    const std::string wav = std::string(folder) + "/events.wav";

    // Starting the program, once per mode: a file of one note. The net ratio
    // leaves it out.
    const auto write = [&](const std::vector<uint8_t>& file)
    {
        std::ofstream(midi, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    };
    const auto direct = [&] {
        return Run({argv[1], "--no-progress", "--direct", "--processor", argv[2], "-o", wav, midi});
    };
    const auto plugin = [&] { return Run({argv[1], "--no-progress", "--plugin", argv[3], "-o", wav, midi}); };
    size_t one = 0;
    write(EventHeavyFile(0, one));
    const double directStart = direct();
    const double pluginStart = plugin();
    if (directStart < 0.0 || pluginStart < 0.0)
    {
        std::fprintf(stderr, "bench_render_events: the program fails on a file of one note\n");
        return 1;
    }
    std::printf("start-up with one note: direct %.2f s, plug-in %.2f s\n", directStart, pluginStart);
    std::printf("%9s %9s %10s %10s %7s %9s %14s %14s\n", "MiB", "events", "direct s", "plug-in s", "ratio",
                "net ratio", "direct growth", "plug-in growth");
    double lastDirect = 0.0, lastPlugin = 0.0;
    int status = 0;
    for (double mib = 0.125; mib <= largest * 1.0001; mib *= 2.0)
    {
        size_t events = 0;
        const std::vector<uint8_t> file = EventHeavyFile(size_t(mib * 1024 * 1024), events);
        write(file);
        const double d = direct();
        const double p = plugin();
        if (d < 0.0 || p < 0.0)
        {
            std::fprintf(stderr, "bench_render_events: a render of %.3f MiB failed\n", mib);
            status = 1;
            break;
        }
        char growth[2][32] = {"", ""};
        if (lastDirect > 0.0)
        {
            std::snprintf(growth[0], sizeof growth[0], "%.2f", d / lastDirect);
            std::snprintf(growth[1], sizeof growth[1], "%.2f", p / lastPlugin);
        }
        const double net = std::max(p - pluginStart, 1e-3) / std::max(d - directStart, 1e-3);
        std::printf("%9.3f %9zu %10.2f %10.2f %7.2f %9.2f %14s %14s\n", mib, events, d, p, p / d, net,
                    growth[0], growth[1]);
        std::fflush(stdout);
        lastDirect = d;
        lastPlugin = p;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
