#pragma once

#include "jucevantrellib/SoundStore/Local/PackDownloadService.h"
#include "ziptool/FolderArchive.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Vantrel::JuceVantrelLib
{

// A pack archive of the store mirror with the size and SHA-256 (hexadecimal)
// that the catalogue gives for it.
struct SPackArchive
{
    std::string mPath;
    uint64_t mSize = 0;
    std::string mSha256;
};

// Finds the archive of a catalogue product; false when it has none.
using PackArchiveLookup = std::function<bool(int32_t productId, SPackArchive& archive)>;

// The rules of a store pack archive: top folders "Presets", "Samples" and
// "Shared", at most 65,536 entries, names of at most 1,024 bytes, 4 GiB in all.
WrapperLib::SArchiveRules GetStorePackArchiveRules();

// Removes a file or a folder tree entry by entry while keepGoing answers
// true; links are removed, never followed. False when it stopped early or an
// entry could not be removed (logged); what was not reached stays.
bool RemoveTreeWhile(const std::filesystem::path& path, const std::function<bool()>& keepGoing);

// Downloads from a local store mirror. One worker thread copies the archive
// into a staging file of the temporary folder while hashing it, checks its
// size and SHA-256, checks and extracts it into "<destination>.part-<random>"
// and renames that folder to the destination. A refusal or failure leaves
// neither the staging file nor the partial folder behind. Reports are posted
// to the message thread behind an alive token: none arrives once the service
// is gone. The destructor cancels the worker and joins it.
class LocalPackService : public IPackDownloadService
{
public:
    LocalPackService(std::string temporaryFolder, PackArchiveLookup lookup,
                     MessageThreadPost post = PostToJuceMessageThread(),
                     WrapperLib::SArchiveRules rules = GetStorePackArchiveRules());
    ~LocalPackService() override;
    LocalPackService(const LocalPackService&) = delete;
    LocalPackService& operator=(const LocalPackService&) = delete;

    // Accepts only products with an archive, and a destination that is a
    // pack folder directly inside the temporary folder (given with or
    // without a trailing separator).
    bool Request(int32_t productId, const std::string& destination, IPackDownloadListener& listener) override;
    void CancelAll() override;
    // Returns once no request is queued or running: every report of the
    // requests so far has been posted.
    void WaitIdle();

private:
    struct Job
    {
        int32_t mProductId = 0;
        std::string mDestination;
        IPackDownloadListener* mListener = nullptr;
        SPackArchive mArchive;
        uint64_t mGeneration = 0;
    };

    void Run();
    // True with the pack in place; `replaced` names the older copy moved
    // aside, for removal after the report.
    bool Download(const Job& job, std::filesystem::path& replaced);
    bool Cancelled(const Job& job) const { return mGeneration.load() != job.mGeneration; }
    void PostProgress(const Job& job, float fraction);
    void PostFinished(const Job& job, bool success);
    // Posts a report that reaches the listener only while the service lives.
    void Post(const Job& job, std::function<void(IPackDownloadListener&, int32_t)> report);

    const std::string mTemporaryFolder;
    const PackArchiveLookup mLookup;
    const MessageThreadPost mPost;
    const WrapperLib::SArchiveRules mRules;
    const std::shared_ptr<std::atomic<bool>> mAlive = std::make_shared<std::atomic<bool>>(true);

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Job> mJobs;
    bool mStop = false;
    // A job taken from the queue and not yet reported finished.
    bool mRunning = false;
    std::condition_variable mIdle;
    // Raised by every cancel: a job of an older generation stops.
    std::atomic<uint64_t> mGeneration{0};
    std::thread mWorker;
};

} // namespace Vantrel::JuceVantrelLib
