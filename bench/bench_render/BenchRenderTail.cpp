// Renders with corvana-render, as a user runs it, the two commands whose
// tail bound far outlasts their sound, and prints for each build given, each
// mode and each command the medians over the runs of: the output's length,
// the program's CPU time (user and system) and peak resident memory, and the
// largest size its file of held quiet frames reached (an unnamed file in the
// $TMPDIR the benchmark gives it, sampled every 2 ms while it runs).
//
//     bench_render_tail RUNS PROGRAM PROCESSOR BUNDLE DEMO_MIDI
//                       [OLD_PROGRAM OLD_PROCESSOR OLD_BUNDLE]
//
// With an older build's three files beside the current one's, the two are
// run in turns and the ratios current / older are printed.
//
// The commands: the demo with the delay's feedback at 0.8 (an infinite
// bound: the render goes on to the 600 s cap, the sound ends after 38 s),
// and one short note at 192 kHz with the delay's feedback at 0.6.

#include "QuietSpawn.h"

#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct SBuild
{
    const char* mName;
    std::string mProgram, mProcessor, mBundle;
};

struct SCommand
{
    const char* mName;
    std::string mMidi, mSettings;
    int mRate;
};

struct SFigures
{
    double mSeconds = 0.0; // the output's length
    double mCpu = 0.0;
    double mPeakMiB = 0.0;
    double mSpillMB = 0.0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

// The bytes of the child's open files in `folder`.
double OpenBytesIn(pid_t child, const std::string& folder)
{
    double bytes = 0.0;
    std::error_code error;
    for (fs::directory_iterator fd("/proc/" + std::to_string(child) + "/fd", error), end; !error && fd != end;
         fd.increment(error))
    {
        std::error_code linkError;
        const std::string target = fs::read_symlink(fd->path(), linkError).string();
        struct stat st = {};
        if (!linkError && target.rfind(folder + "/", 0) == 0 && stat(fd->path().c_str(), &st) == 0)
            bytes += double(st.st_size);
    }
    return bytes;
}

// One render; false when the program failed.
bool Run(const std::vector<std::string>& arguments, const std::string& spillFolder, const std::string& wav,
         SFigures& figures)
{
    const pid_t child = Vantrel::Bench::SpawnQuietly(arguments);
    if (child < 0)
        return false;
    int status = 0;
    rusage usage = {};
    double spill = 0.0;
    for (;;)
    {
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child || (done < 0 && errno != EINTR))
            break;
        spill = std::max(spill, OpenBytesIn(child, spillFolder));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    figures.mCpu = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6 +
                   double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
    figures.mPeakMiB = double(usage.ru_maxrss) / 1024.0;
    figures.mSpillMB = spill / 1e6;
    SF_INFO info = {};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    sf_close(file);
    figures.mSeconds = double(info.frames) / double(info.samplerate);
    return true;
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 9)
    {
        std::fprintf(stderr, "usage: bench_render_tail RUNS PROGRAM PROCESSOR BUNDLE DEMO_MIDI "
                             "[OLD_PROGRAM OLD_PROCESSOR OLD_BUNDLE]\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<SBuild> builds = {{"current", argv[2], argv[3], argv[4]}};
    if (argc == 9)
        builds.insert(builds.begin(), {"older", argv[6], argv[7], argv[8]});

    char folder[] = "/tmp/bench_render_tail.XXXXXX";
    if (mkdtemp(folder) == nullptr)
    {
        std::perror("bench_render_tail: mkdtemp");
        return 1;
    }
    const std::string root = folder;
    const std::string spill = root + "/spill";
    fs::create_directories(spill);
    setenv("TMPDIR", spill.c_str(), 1);
    // One E4 of 0.06 s, end of track at 0.5 s (480 ticks a quarter, 120 bpm).
    const unsigned char note[] = {'M', 'T',  'h', 'd',  0,   0,   0,    6,    0,    0,    0, 1,
                                  1,   0xE0, 'M', 'T',  'r', 'k', 0,    0,    0,    13,   0, 0x90,
                                  64,  100,  58,  0x80, 64,  0,   0x83, 0x26, 0xFF, 0x2F, 0};
    WriteFile(root + "/note.mid", std::string(reinterpret_cast<const char*>(note), sizeof note));
    const std::string delay = "Delay On/Off = step 1\n";
    const std::vector<SCommand> commands = {
        {"demo, Delay Time 0.3, Feedback 0.8, Mix 0.3, 48 kHz", argv[5],
         delay + "Delay Time = 0.3\nDelay Feedback = 0.8\nDelay Mix = 0.3\n", 48000},
        {"note, Delay Time 0.8, Feedback 0.6, Mix 0.5, 192 kHz", root + "/note.mid",
         delay + "Delay Time = 0.8\nDelay Feedback = 0.6\nDelay Mix = 0.5\n", 192000},
    };
    const std::string settings = root + "/settings.txt";
    const std::string wav = root + "/out.wav";

    int status = 0;
    std::printf("%d runs of each, medians; the held frames' file sampled every 2 ms\n", runs);
    for (const SCommand& command : commands)
        for (const bool direct : {false, true})
        {
            std::printf("\n%s, %s mode\n", command.mName, direct ? "--direct" : "plug-in");
            std::printf("  %-8s %10s %9s %10s %10s\n", "build", "file s", "CPU s", "peak MiB", "spill MB");
            WriteFile(settings, command.mSettings);
            std::vector<std::vector<SFigures>> figures(builds.size());
            for (int run = 0; run < runs && status == 0; ++run)
                for (size_t b = 0; b < builds.size(); ++b)
                {
                    const SBuild& build = builds[b];
                    std::vector<std::string> arguments = {
                        build.mProgram, "--no-progress", "-r", std::to_string(command.mRate), "-p", settings};
                    if (direct)
                        arguments.insert(arguments.end(), {"--direct", "--processor", build.mProcessor});
                    else
                        arguments.insert(arguments.end(), {"--plugin", build.mBundle});
                    arguments.insert(arguments.end(), {"-o", wav, command.mMidi});
                    SFigures f;
                    if (!Run(arguments, spill, wav, f))
                    {
                        std::fprintf(stderr, "bench_render_tail: the %s build failed\n", build.mName);
                        status = 1;
                        break;
                    }
                    figures[b].push_back(f);
                }
            if (status != 0)
                break;
            std::vector<SFigures> medians;
            for (size_t b = 0; b < builds.size(); ++b)
            {
                const auto median = [&](double SFigures::*field)
                {
                    std::vector<double> values;
                    for (const SFigures& f : figures[b])
                        values.push_back(f.*field);
                    return Median(values);
                };
                medians.push_back({median(&SFigures::mSeconds), median(&SFigures::mCpu),
                                   median(&SFigures::mPeakMiB), median(&SFigures::mSpillMB)});
                const SFigures& m = medians.back();
                std::printf("  %-8s %10.1f %9.2f %10.1f %10.1f\n", builds[b].mName, m.mSeconds, m.mCpu,
                            m.mPeakMiB, m.mSpillMB);
            }
            if (medians.size() == 2)
                std::printf("  ratio current / older: CPU %.3f, peak memory %.3f\n",
                            medians[1].mCpu / medians[0].mCpu, medians[1].mPeakMiB / medians[0].mPeakMiB);
        }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
