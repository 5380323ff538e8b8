// Peak memory of a catalogue population over a generated tree of presets,
// without and with a sparse 2 GiB file named like a user preset in one of
// its user packs: each population runs in a child process of its own (the
// tree is generated in another), and its peak resident size (ru_maxrss) is
// printed with the ratio of the two. The target is a ratio of at most 2.
//
//   bench_preset_scan_memory [--presets N]   (5,000 by default)
#include "PresetTreeGenerator.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;

namespace
{
// Runs the work in a child process; its peak resident size in KiB, or -1.
long PeakOfChild(const std::function<int()>& work)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0)
    {
        int status = 1;
        try
        {
            status = work();
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "%s\n", error.what());
        }
        std::fflush(stdout);
        ::_exit(status);
    }
    int status = 0;
    struct rusage usage
    {
    };
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
    {
        return -1;
    }
    return usage.ru_maxrss;
}

// A first population of the catalogue, as the controller's task runs it.
int Populate(const std::string& root)
{
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        std::error_code error;
        fs::remove(root + "/db.db3" + suffix, error);
    }
    juce::MessageManager::getInstance();
    {
        PresetBrowserController controller(root + "/db.db3", nullptr, {"Corvana"});
        controller.RequestPopulation();
        const auto start = std::chrono::steady_clock::now();
        while ((!controller.IsPopulateIdle() || controller.IsPopulationPending()) &&
               std::chrono::steady_clock::now() - start < std::chrono::minutes(10))
        {
            controller.timerCallback(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::printf("  rows: %llu\n", static_cast<unsigned long long>(controller.Db().executeToInteger(
                                          "SELECT COUNT(*) FROM Preset_Id")));
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    int presets = 5000;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--presets") == 0)
        {
            presets = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    char pattern[] = "/tmp/corvana-scan-memory-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string root = std::string(pattern) + "/presets";
    std::string userPack;
    const long generated = PeakOfChild(
        [&]
        {
            Vantrel::Tools::SPresetTreeOptions options;
            options.mRoot = root;
            options.mCount = presets;
            options.mSeed = 5;
            Vantrel::Tools::GeneratePresetTree(options);
            return 0;
        });
    for (const auto& level : fs::directory_iterator(root + "/Corvana/User"))
    {
        userPack = level.path().string();
        break;
    }
    int status = 0;
    std::printf("%d presets\n", presets);
    std::printf("without a huge file:\n");
    const long plain = PeakOfChild([&] { return Populate(root); });
    const std::string huge = userPack + "/Huge";
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (generated < 0 || userPack.empty() || fd < 0 || ::ftruncate(fd, off_t(2) << 30) != 0)
    {
        std::fprintf(stderr, "the tree could not be made\n");
        status = 1;
    }
    if (fd >= 0)
    {
        ::close(fd);
    }
    std::printf("with a sparse 2 GiB file in %s:\n", userPack.c_str());
    const long withHuge = status == 0 ? PeakOfChild([&] { return Populate(root); }) : -1;
    if (plain <= 0 || withHuge <= 0)
    {
        std::fprintf(stderr, "a population failed\n");
        status = 1;
    }
    else
    {
        const double ratio = static_cast<double>(withHuge) / static_cast<double>(plain);
        std::printf("peak resident size without  %10.1f MiB\n", static_cast<double>(plain) / 1024.0);
        std::printf("peak resident size with     %10.1f MiB\n", static_cast<double>(withHuge) / 1024.0);
        std::printf("ratio %.3f   target 2.000   %s\n", ratio, ratio <= 2.0 ? "ok" : "ABOVE THE TARGET");
    }
    std::error_code error;
    fs::remove_all(pattern, error);
    return status;
}
