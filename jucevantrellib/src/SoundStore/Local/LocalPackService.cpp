/*
 * Serves pack downloads from archives on the local disk, one after another on a worker thread.
 * Request checks a job and queues it; Run takes it from the queue, and Download copies the
 * archive, verifies and extracts it, and renames the result into place. The queue, the stop flag
 * and a generation counter are shared under one mutex, and raising the counter is how CancelAll
 * and the destructor reach a job that is already running. Reports go to the listener through the
 * post function, guarded by a flag that outlives the service.
 */
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"

#include "basictools/PathTools.h"
#include "basictools/logger/CLog.h"
#include "jucevantrellib/SoundStore/PackInstallGuard.h"

#include <Poco/DigestEngine.h>
#include <Poco/SHA2Engine.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{

// The result is always false, so a caller can log the reason and give up in one return statement.
bool Fail(int32_t productId, const std::string& reason)
{
    CLog::GetInstance()->Log("internal", 4, "[SoundStore] Pack download of product ", productId,
                             " failed: ", reason);
    return false;
}

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void LogRemovalError(const fs::path& path, const std::error_code& error)
{
    CLog::GetInstance()->Log("internal", 4, "[SoundStore] Could not remove ", path.string(), ": ",
                             error.message());
}

// The folder without trailing separators: "<tmp>/" names "<tmp>".
fs::path WithoutTrailingSeparator(const fs::path& folder)
{
    fs::path normal = folder.lexically_normal();
    // "/tmp/store/" has an empty file name, so its parent "/tmp/store" is taken. The second
    // condition ends the loop at a bare root, which is its own parent.
    while (!normal.has_filename() && normal.has_relative_path())
    {
        normal = normal.parent_path();
    }
    return normal;
}

} // namespace

// Works depth first and asks keepGoing before each entry of a folder, but not for the path it is
// called with. False means that it was stopped or failed, and part of the tree may already be
// gone.
bool RemoveTreeWhile(const fs::path& path, const std::function<bool()>& keepGoing)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
    {
        // A missing path counts as removed, so clean-up can name things that were never created.
        return true;
    }
    if (fs::is_directory(status))
    {
        // An error on opening the folder keeps the loop from starting and is reported below it, as
        // is one from increment.
        fs::directory_iterator entry(path, error);
        for (const fs::directory_iterator end; !error && entry != end; entry.increment(error))
        {
            if (!keepGoing() || !RemoveTreeWhile(entry->path(), keepGoing))
            {
                return false;
            }
        }
        if (error)
        {
            LogRemovalError(path, error);
            return false;
        }
    }
    // A link goes as a link; what it names stays.
    fs::remove(path, error);
    if (error)
    {
        LogRemovalError(path, error);
        return false;
    }
    return true;
}

MessageThreadPost PostToJuceMessageThread()
{
    return [](std::function<void()> function)
    {
        // Without a message manager the function is dropped, and its report never arrives.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            juce::MessageManager::callAsync(std::move(function));
        }
    };
}

WrapperLib::SArchiveRules GetStorePackArchiveRules()
{
    WrapperLib::SArchiveRules rules;
    rules.mTopFolders = {"Presets", "Samples", "Shared"};
    rules.mMaxEntries = 65536;
    rules.mMaxNameBytes = 1024;
    // 4 GiB. The shift needs the 64-bit suffix, since the value does not fit a 32-bit integer.
    rules.mMaxTotalBytes = 4ull << 30;
    return rules;
}

LocalPackService::LocalPackService(std::string temporaryFolder, PackArchiveLookup lookup,
                                   MessageThreadPost post, WrapperLib::SArchiveRules rules)
    : mTemporaryFolder(std::move(temporaryFolder)), mLookup(std::move(lookup)), mPost(std::move(post)),
      mRules(std::move(rules))
{
    // Started in the body, once the members that Run uses have been set up.
    mWorker = std::thread([this] { Run(); });
}

LocalPackService::~LocalPackService()
{
    // Cleared first, so that reports still waiting in the message queue find the flag down and
    // leave their listener alone. For the same reason the jobs dropped below get no finished
    // report.
    mAlive->store(false);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
        mJobs.clear();
        // Ends a running download at its next cancel check, so that the join need not wait for a
        // whole archive.
        ++mGeneration;
    }
    mWake.notify_all();
    if (mWorker.joinable())
    {
        mWorker.join();
    }
}

// False means that nothing was queued and the listener will hear nothing. After true, the listener
// is held by address and must live until its finished report has run or the service is gone.
bool LocalPackService::Request(int32_t productId, const std::string& destination,
                               IPackDownloadListener& listener)
{
    if (mTemporaryFolder.empty())
    {
        return Fail(productId, "no temporary folder");
    }
    const fs::path target(destination);
    // With the temporary folder "/tmp/store/", the destination "/tmp/store/Pack" passes, while
    // "/tmp/store/a/Pack" has the parent "/tmp/store/a" and is refused. The name check is needed
    // as well: "/tmp/store/.." has the right parent but a name that starts with a dot.
    if (target.parent_path().lexically_normal() != WithoutTrailingSeparator(mTemporaryFolder) ||
        !IsInstallablePackName(target.filename().string()))
    {
        return Fail(productId, "destination outside the temporary folder: " + destination);
    }
    Job job;
    if (!mLookup || !mLookup(productId, job.mArchive) || job.mArchive.mPath.empty())
    {
        return Fail(productId, "no archive in the catalogue");
    }
    job.mProductId = productId;
    job.mDestination = target.lexically_normal().string();
    job.mListener = &listener;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Read under the same lock as the push: a CancelAll either finds this job in the queue or
        // came before it and does not concern it.
        job.mGeneration = mGeneration.load();
        mJobs.push_back(std::move(job));
    }
    mWake.notify_one();
    return true;
}

void LocalPackService::CancelAll()
{
    std::deque<Job> cancelled;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The queue is taken out under the lock and reported after it, so a post function that
        // runs its argument at once may lead back into Request without a deadlock. A running job
        // is no longer in the queue; Run posts its finished report.
        cancelled.swap(mJobs);
        ++mGeneration;
    }
    for (const Job& job : cancelled)
    {
        PostFinished(job, false);
    }
}

void LocalPackService::WaitIdle()
{
    std::unique_lock<std::mutex> lock(mMutex);
    // Idle also means that a replaced copy has been dealt with, because Run clears mRunning at the
    // top of its next turn. Reports that were posted may still be waiting to run.
    mIdle.wait(lock, [this] { return mStop || (mJobs.empty() && !mRunning); });
}

void LocalPackService::Run()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mRunning = false;
            mIdle.notify_all();
            mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
            // Tested before the queue is touched, so a stopping service takes no further job.
            if (mStop)
            {
                return;
            }
            job = std::move(mJobs.front());
            mJobs.pop_front();
            mRunning = true;
        }
        // A listener sees 0 first. A success then ends with 1 and a finished report, a failure
        // with the finished report alone.
        PostProgress(job, 0.0f);
        fs::path replaced;
        const bool success = Download(job, replaced);
        if (success)
        {
            PostProgress(job, 1.0f);
        }
        PostFinished(job, success);
        // The copy the download replaced goes after the report, one entry at
        // a time, and stops at a cancel or when the service goes; what is
        // left lies in the store's temporary folder, which the store removes.
        if (!replaced.empty())
        {
            RemoveTreeWhile(replaced, [this, &job] { return !Cancelled(job); });
        }
    }
}

// Works with three names that share a random suffix. For product 7, destination "/tmp/store/Pack"
// and suffix "ab", the archive copy is ".download-7-ab", the extracted folder "Pack.part-ab" and
// the older copy "Pack.old-ab". All lie in the temporary folder, so the pack is moved by renames
// within one folder. The caller gets a path in replaced only after a success that moved an older
// copy aside.
bool LocalPackService::Download(const Job& job, fs::path& replaced)
{
    const int32_t id = job.mProductId;
    const std::string suffix = MakeRandomSuffix();
    const fs::path staging = fs::path(mTemporaryFolder) / (".download-" + std::to_string(id) + "-" + suffix);
    const fs::path part = job.mDestination + ".part-" + suffix;
    const fs::path old = job.mDestination + ".old-" + suffix;
    // What this download wrote goes with a failure: nothing is left.
    const auto removeLeftover = [](const fs::path& path) { RemoveTreeWhile(path, [] { return true; }); };
    // The older copy is not touched here, so a path that has moved it aside must put it back
    // before calling this.
    const auto fail = [&](const std::string& reason)
    {
        removeLeftover(staging);
        removeLeftover(part);
        return Fail(id, reason);
    };
    try
    {
        fs::create_directories(mTemporaryFolder);
        // Copy and hash in one pass; a file longer than stated stops early.
        {
            std::error_code error;
            // The error code form turns a missing archive into an ordinary failure with its own
            // reason instead of an exception.
            if (!fs::is_regular_file(fs::status(job.mArchive.mPath, error)))
            {
                return fail("no archive file " + job.mArchive.mPath);
            }
            std::ifstream in(job.mArchive.mPath, std::ios::binary);
            std::ofstream out(staging, std::ios::binary | std::ios::trunc);
            if (!in || !out)
            {
                return fail("cannot copy " + job.mArchive.mPath);
            }
            Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
            std::vector<char> buffer(256 * 1024);
            uint64_t copied = 0;
            float reported = 0.0f;
            while (in)
            {
                if (Cancelled(job))
                {
                    return fail("cancelled");
                }
                in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                // The last read usually comes up short and puts the stream in a failed state, yet
                // its bytes count. They are handled here before the loop condition ends the copy.
                const auto got = static_cast<std::size_t>(in.gcount());
                if (got == 0)
                {
                    break;
                }
                copied += got;
                // Also protects the division below: with a stated size of 0, the first byte read
                // ends the download here.
                if (copied > job.mArchive.mSize)
                {
                    return fail("archive larger than the catalogue states");
                }
                // The hash covers the very bytes written to the staging copy, and later steps read
                // that copy alone, so a change to the source archive after this pass has no
                // effect.
                sha.update(buffer.data(), got);
                out.write(buffer.data(), static_cast<std::streamsize>(got));
                const float fraction =
                    0.5f * static_cast<float>(copied) / static_cast<float>(job.mArchive.mSize);
                // Copying makes up the first half of the progress, reported in steps of at least
                // 0.05. An archive of 1 MiB is read in four blocks of 256 KiB and reports 0.125,
                // 0.25, 0.375 and 0.5.
                if (fraction - reported >= 0.05f)
                {
                    reported = fraction;
                    PostProgress(job, fraction);
                }
            }
            // Closing flushes the buffer, so a full disk shows in the state of out. For the input
            // only bad() is asked, because reaching the end sets the fail bit too.
            out.close();
            if (in.bad() || !out)
            {
                return fail("cannot copy " + job.mArchive.mPath);
            }
            // Catches the archive that is too short; one that is too long has ended in the loop.
            if (copied != job.mArchive.mSize)
            {
                return fail("archive size " + std::to_string(copied) + " instead of " +
                            std::to_string(job.mArchive.mSize));
            }
            // Poco writes the digest in lower case, so the catalogue's text is lowered to match in
            // either case.
            if (Poco::DigestEngine::digestToHex(sha.digest()) != Lower(job.mArchive.mSha256))
            {
                return fail("archive SHA-256 differs from the catalogue");
            }
        }
        std::string error;
        // Checked before the part folder is created, so a refused archive has nothing extracted.
        if (!WrapperLib::CheckArchive(staging.string(), mRules, error))
        {
            return fail(error);
        }
        fs::create_directories(part);
        if (!WrapperLib::ExtractArchive(
                staging.string(), part.string(), mRules, [this, &job](uint64_t) { return !Cancelled(job); },
                error))
        {
            return fail(error);
        }
        removeLeftover(staging);
        PostProgress(job, 0.9f);
        if (Cancelled(job))
        {
            return fail("cancelled");
        }
        // The temporary folder is the store's own: an older copy is replaced.
        // It is moved aside first and removed after the report, so that no
        // removal of a large old copy holds up the move or a cancel.
        std::error_code status;
        // The status of the entry itself is asked, so a link at the destination, even a dangling
        // one, is moved aside like any older copy and not followed.
        const bool hadOld = fs::exists(fs::symlink_status(job.mDestination, status));
        if (hadOld)
        {
            fs::rename(job.mDestination, old);
        }
        if (Cancelled(job))
        {
            if (hadOld)
            {
                fs::rename(old, job.mDestination);
            }
            return fail("cancelled");
        }
        fs::rename(part, job.mDestination);
        // A cancel that came while the pack was moved in still ends it as
        // failed: the new copy goes and the old one comes back.
        if (Cancelled(job))
        {
            // Goes back under its part name, which frees the destination for the older copy and
            // lets fail remove the new one.
            fs::rename(job.mDestination, part);
            if (hadOld)
            {
                fs::rename(old, job.mDestination);
            }
            return fail("cancelled");
        }
        if (hadOld)
        {
            // Hands the older copy to Run, which deletes it after the finished report.
            replaced = old;
        }
        return true;
    }
    catch (const std::exception& exception)
    {
        // An older copy moved aside comes back when nothing took its place.
        std::error_code error;
        // This is the case when moving the part folder in throws: the destination was renamed to
        // old just before and now stands empty.
        if (fs::exists(fs::symlink_status(old, error)) &&
            !fs::exists(fs::symlink_status(job.mDestination, error)))
        {
            fs::rename(old, job.mDestination, error);
        }
        return fail(exception.what());
    }
}

void LocalPackService::PostProgress(const Job& job, float fraction)
{
    Post(job, [fraction](IPackDownloadListener& listener, int32_t id)
         { listener.OnDownloadProgress(id, fraction); });
}

void LocalPackService::PostFinished(const Job& job, bool success)
{
    Post(job, [success](IPackDownloadListener& listener, int32_t id)
         { listener.OnDownloadFinished(id, success); });
}

void LocalPackService::Post(const Job& job, std::function<void(IPackDownloadListener&, int32_t)> report)
{
    // The function may run after the job and the service are gone, so it holds copies: the shared
    // flag, the listener's address and the product id.
    std::shared_ptr<std::atomic<bool>> alive = mAlive;
    IPackDownloadListener* listener = job.mListener;
    const int32_t id = job.mProductId;
    mPost(
        [alive, listener, id, report = std::move(report)]
        {
            if (alive->load())
            {
                report(*listener, id);
            }
        });
}

} // namespace Vantrel::JuceVantrelLib
