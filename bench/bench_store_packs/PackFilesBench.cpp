// The store's pack files on a local disk: MB/s of the guarded install of a
// downloaded pack (it runs on the message thread, target 100 MB/s) and MB/s
// of the local service's verify-and-extract (copy with SHA-256, archive
// check, extraction and rename, on its worker thread). The pack holds 200
// presets and samples, about --megabytes in all.
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"
#include "jucevantrellib/SoundStore/PackInstallGuard.h"
#include "testsupport/TempFolder.h"
#include "ziptool/FolderArchive.h"

#include <Poco/DigestEngine.h>
#include <Poco/SHA2Engine.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

namespace
{

// Bytes that deflate only a little, like recorded samples.
std::string SampleBytes(std::size_t size, uint32_t seed)
{
    // The standard fixes the output of mt19937, so a seed gives the same bytes on each run and
    // platform, and figures from different runs compare the same pack.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
    {
        // Four random bits on top of a ramp from 0 to 63: the largest value is 15 + 63 = 78, which
        // fits a signed char.
        bytes[i] = static_cast<char>((generator() & 0x0F) + (i % 64));
    }
    return bytes;
}

// bytes sizes the samples alone; the presets add 200 x 4,096 bytes on top. For 100 MB each of the
// 50 samples gets 104,857,600 / 50 = 2,097,152 bytes. Presets use seeds 0 to 199 and samples 1000
// to 1049, so no two files share a seed.
void MakePack(const Vantrel::TestSupport::TempFolder& temp, const std::string& relative, std::size_t bytes)
{
    const std::string base = relative + "/";
    for (int i = 0; i < 200; ++i)
    {
        temp.WriteFile(base + "Presets/Corvana/Factory/Bench Pack/Preset " + std::to_string(i) + ".vpreset",
                       SampleBytes(4096, static_cast<uint32_t>(i)));
    }
    temp.WriteFile(base + "Presets/Bench Pack.json", "{}");
    const std::size_t sampleCount = 50;
    for (std::size_t i = 0; i < sampleCount; ++i)
    {
        temp.WriteFile(base + "Samples/Bench/s" + std::to_string(i) + ".wav",
                       SampleBytes(bytes / sampleCount, static_cast<uint32_t>(1000 + i)));
    }
}

uint64_t FolderBytes(const fs::path& folder)
{
    uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            total += entry.file_size();
        }
    }
    return total;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Turns the listener's callback into something main can block on. mFinished is kept apart from
// mSuccess so that a failed download also ends the wait. Both are written under the mutex, since
// the callback may arrive on another thread.
struct Waiter : IPackDownloadListener
{
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    bool mSuccess = false;
    void OnDownloadProgress(int32_t, float) override {}
    void OnDownloadFinished(int32_t, bool success) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFinished = true;
        mSuccess = success;
        mDone.notify_all();
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::size_t megabytes = 100;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--megabytes") == 0)
        {
            // Text that is not a number gives 0 from atoi and is raised to 1. An option in last
            // place, with no value after it, is ignored by the loop bound.
            megabytes = static_cast<std::size_t>(std::max(1, std::min(2000, std::atoi(argv[i + 1]))));
        }
    }
    Vantrel::TestSupport::TempFolder temp;
    MakePack(temp, "source", megabytes << 20);
    // The real size is measured because it exceeds the requested one by the presets and the small
    // JSON file. Both rates below use this figure, in units of 2^20 bytes.
    const double packMB = static_cast<double>(FolderBytes(temp / "source")) / (1 << 20);

    // The install: a copy of the pack in the temporary folder into fresh targets.
    fs::create_directories(temp / "tmp/Bench Pack");
    // The install works on a copy, so the source folder is still whole for the archive made later,
    // whatever happens to the copy. The copying is done before the clock starts.
    fs::copy(temp / "source", temp / "tmp/Bench Pack", fs::copy_options::recursive);
    const SPackInstallTargets targets{temp.MakeFolder("data/Presets"), temp / "data/Shared",
                                      temp.MakeFolder("data/Samples")};
    auto start = std::chrono::steady_clock::now();
    const SPackInstallResult installed =
        InstallDownloadedPack(temp / "tmp/Bench Pack", "Bench Pack", targets);
    const double installSeconds = Seconds(start);
    if (!installed.mPresetsInstalled)
    {
        std::fprintf(stderr, "the install failed\n");
        return 1;
    }
    const double installRate = packMB / installSeconds;
    std::printf("InstallDownloadedPack, %.1f MB, 200 presets: %.1f MB/s (target 100 MB/s, ratio %.2f)\n",
                packMB, installRate, installRate / 100.0);

    // The local service: archive, verify, extract.
    std::string error;
    const std::string zip = temp / "mirror/bench.zip";
    fs::create_directories(temp / "mirror");
    if (!Vantrel::WrapperLib::WriteFolderArchive(zip, temp / "source", "", error, 0))
    {
        std::fprintf(stderr, "no archive: %s\n", error.c_str());
        return 1;
    }
    // The size and hash describe the finished zip, so they can only be filled in after it is
    // written. Hashing here happens before the second clock starts and does not count towards the
    // service's time.
    SPackArchive archive{zip, fs::file_size(zip), std::string()};
    {
        Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
        const std::string bytes = Vantrel::TestSupport::TempFolder::ReadFile(zip);
        sha.update(bytes.data(), bytes.size());
        archive.mSha256 = Poco::DigestEngine::digestToHex(sha.digest());
    }
    const std::string tmp = temp.MakeFolder("store-tmp");
    // Declared outside the block so that it outlives the service, which is handed a reference to
    // it.
    Waiter waiter;
    {
        // The lookup ignores the pack id and gives the same archive for any request. The last
        // callable runs what it is given at once, on the calling thread: main is blocked in the
        // wait below and could not serve a message queue.
        LocalPackService service(
            tmp,
            [&archive](int32_t, SPackArchive& out)
            {
                out = archive;
                return true;
            },
            [](std::function<void()> function) { function(); });
        start = std::chrono::steady_clock::now();
        if (!service.Request(1, tmp + "/Bench Pack", waiter))
        {
            std::fprintf(stderr, "request refused\n");
            return 1;
        }
        std::unique_lock<std::mutex> lock(waiter.mMutex);
        // The predicate covers a download that finishes before the wait begins, as well as
        // spurious wake-ups. At the end of the block the lock is released first and the service
        // destroyed second, so a callback still holding up its thread can get the mutex.
        waiter.mDone.wait(lock, [&waiter] { return waiter.mFinished; });
    }
    // Read after the block, so the time includes the service's destructor as well as the request
    // itself.
    const double serviceSeconds = Seconds(start);
    if (!waiter.mSuccess)
    {
        std::fprintf(stderr, "the download failed\n");
        return 1;
    }
    std::printf(
        "LocalPackService verify and extract, %.1f MB archive, %.1f MB unpacked: %.1f MB/s unpacked\n",
        static_cast<double>(archive.mSize) / (1 << 20), packMB, packMB / serviceSeconds);
    return 0;
}
