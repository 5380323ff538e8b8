// Seconds of archive round trips at 2,500 to 20,000 entries: the export
// bundles' ZIP file (entries added, written, read back) and the folder
// archives of playlists and concerts (a folder of small files written,
// checked and extracted, in memory where the system has a tmpfs). Both grow
// linearly with the entries; the target is 20,000 entries in at most 1 s.
// Arguments: the entry counts.
#include "ziptool/FolderArchive.h"
#include "ziptool/ZipFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string EntryText(int index)
{
    return "entry " + std::to_string(index) + " " + std::string(48, static_cast<char>('a' + index % 26));
}

// Entries added, written to memory and read back; false when the read
// archive differs.
bool ZipRoundTrip(int entries, double& seconds)
{
    const auto start = Clock::now();
    Vantrel::ZipFile zip;
    for (int i = 0; i < entries; ++i)
    {
        std::istringstream content(EntryText(i));
        if (!zip.AddFile("Bundle/Presets/" + std::to_string(i) + ".preset", content))
        {
            return false;
        }
    }
    std::stringstream archive;
    zip.WriteTo(archive);
    Vantrel::ZipFile read;
    read.ReadFrom(archive);
    seconds = Seconds(start);
    return read.GetData() == zip.GetData();
}

// A folder of entries files in ten sub-folders zipped, checked and
// extracted (the folder's making is not timed).
bool FolderRoundTrip(const std::string& scratch, int entries, double& seconds)
{
    const fs::path source = fs::path(scratch) / "source";
    const fs::path target = fs::path(scratch) / "target";
    const std::string zip = scratch + "/Set.svplaylist";
    fs::remove_all(source);
    fs::remove_all(target);
    for (int i = 0; i < entries; ++i)
    {
        const fs::path file =
            source / ("Playlist " + std::to_string(i % 10)) / (std::to_string(i) + ".preset");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << EntryText(i);
    }
    fs::create_directories(target);
    const auto start = Clock::now();
    std::string error;
    std::string top;
    const bool ok =
        Vantrel::WrapperLib::WriteFolderArchive(zip, source.string(), "Set.svplaylist", error, 0) &&
        Vantrel::WrapperLib::CheckArchive(zip, ".svplaylist", top) &&
        Vantrel::WrapperLib::ExtractArchive(zip, target.string());
    seconds = Seconds(start);
    if (!ok)
    {
        std::fprintf(stderr, "folder archive of %d entries failed: %s\n", entries, error.c_str());
        return false;
    }
    return fs::exists(target / "Set.svplaylist" / "Playlist 0" / "0.preset");
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
    {
        counts.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (counts.empty())
    {
        counts = {2500, 5000, 10000, 20000};
    }
    // In memory where the system has it: the figures are the code's, not the disk's.
    std::error_code shm;
    const std::string base =
        fs::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string patternText = base + "/corvana-archive-bench-XXXXXX";
    std::vector<char> pattern(patternText.begin(), patternText.end());
    pattern.push_back(0);
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string scratch = pattern.data();
    Vantrel::WrapperLib::SArchiveLimits limits = Vantrel::WrapperLib::GetArchiveLimits();
    limits.mMaxEntries = 100000;
    Vantrel::WrapperLib::SetArchiveLimits(limits);

    int status = 0;
    std::printf("%-8s %14s %14s   (target: 20000 entries <= 1 s)\n", "entries", "zip file s", "folder zip s");
    for (const int entries : counts)
    {
        double zipSeconds = 0.0;
        double folderSeconds = 0.0;
        if (!ZipRoundTrip(entries, zipSeconds) || !FolderRoundTrip(scratch, entries, folderSeconds))
        {
            std::fprintf(stderr, "round trip of %d entries does not read back\n", entries);
            status = 1;
        }
        std::printf("%-8d %14.3f %14.3f\n", entries, zipSeconds, folderSeconds);
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return status;
}
