#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetLeftovers.h"

#include "PresetBrowser/FolderWalk.h"

#include "basictools/timing/CTiming.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
constexpr uint64_t kLockAgeLimit = 120;
constexpr int kPollWhileRunningMs = 100;
constexpr int kPollMs = 5000;
constexpr int kEndOfUpdateDelayMs = 20;
constexpr int kBatchesPerCheckpoint = 8;
#if defined(__linux__)
constexpr int kScanNiceness = 10;
#endif
const char kLockName[] = "DBUpdate";
const char kDamagedNotice[] =
    "The preset catalogue is damaged. It is rebuilt from your preset files at the next start.";
const char kRebuildingNotice[] = "The preset catalogue is being rebuilt from your preset files...";
const char kCounterName[] = "UpdateCounter";

// Timers run on the message thread; without one nothing could call them.
void StartTimerIfPossible(juce::MultiTimer& timer, int id, int periodMs)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        timer.startTimer(id, periodMs);
    }
}

uint64_t AgeOf(uint64_t timestamp)
{
    const auto now = static_cast<int64_t>(Database::GetTimestamp());
    const int64_t difference = now - static_cast<int64_t>(timestamp);
    return static_cast<uint64_t>(std::llabs(difference));
}
} // namespace

std::string PresetBrowserController::GetResultListNotice() const
{
    if (Db().IsKnownDamaged())
    {
        return kDamagedNotice;
    }
    if (mPopulationPending.load() && mModel.GetDatabase().WasRecreated())
    {
        return kRebuildingNotice;
    }
    return {};
}

void PresetBrowserController::RequestPopulation()
{
    if (mPopulationRequested)
    {
        return;
    }
    mPopulationRequested = true;
    // What changes interrupted at an earlier run left aside, before the
    // scan reads the folders.
    SettlePresetLeftovers(Db(), mModel.GetDatabasePath());
    StartPopulation();
}

void PresetBrowserController::StartPopulation()
{
    Database& db = Db();
    // Nothing may be written: no scan, no lock, no poll. The browser lists
    // what the file holds, and the user is told once why it may be behind.
    if (db.IsReadOnly())
    {
        mPopulationPending.store(false);
        mReadOnlyNoticePending = true;
        StartTimerIfPossible(*this, 2, kEndOfUpdateDelayMs);
        return;
    }
    std::string previous = "1";
    uint64_t timestamp = 0;
    const int result = mModel.SwapStatus(db, kLockName, previous, timestamp, 1);
    mPopulationPending.store(true);
    // Busy: another instance writes the file; it is polled. Damage: the file
    // is marked (by the failed statement) and rebuilt at the next open that
    // no other connection shares. Anything else (a full disk, an I/O error,
    // a read-only file) is tried again at the next poll; without the library
    // nothing can change before the next start.
    const bool retry = result != DatabaseResult::kOk && result != DatabaseResult::kNotLoaded &&
                       !DatabaseResult::IsBusy(result) && !DatabaseResult::IsDamage(result);
    if (retry && !mRetryPopulationStart)
    {
        CLog::GetInstance()->Log("database", 3, "The catalogue scan could not start (code ", result,
                                 "): it is tried again later");
    }
    mRetryPopulationStart = retry;
    if (result != DatabaseResult::kOk ||
        (AgeOf(timestamp) <= kLockAgeLimit && previous != "0" && !previous.empty()))
    {
        StartTimerIfPossible(*this, 0, kPollMs);
        return;
    }
    // The thread is never detached: the destructor and timer 0 join it, so
    // no library code runs once the controller has gone.
    std::promise<void> done;
    mPopulationFuture = done.get_future();
    mTaskStarted = true;
    mPopulationThread = std::thread(
        [this, done = std::move(done)]() mutable
        {
            populateDatabase();
            if (mTaskExitObserver)
            {
                mTaskExitObserver();
            }
            done.set_value();
        });
    StartTimerIfPossible(*this, 0, kPollWhileRunningMs);
}

void PresetBrowserController::populateDatabase()
{
#if defined(__linux__)
    // The scan is background work: the audio thread and the host's threads
    // go first whenever they are ready to run.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kScanNiceness);
#endif
    // A connection of the task's own: the message thread's statements never
    // run inside the scan's open batch, and a rolled-back batch cannot take
    // them with it.
    std::unique_ptr<Database> own;
    try
    {
        own =
            std::make_unique<Database>(mModel.GetDatabaseFilePath(), 1000, Database::eOpenCheck::kCatalogue);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("database", 4, "Error during populateDatabase: ", error.what());
    }
    std::optional<ScopedCatalogueConnection> connection;
    if (own)
    {
        // The catalogue is rebuilt from the files by the next scan: its
        // commits need not wait for the disk (the log keeps the file
        // consistent), and its checkpoints are taken between batches, where
        // a stop can skip them, never inside a commit.
        own->execute("PRAGMA synchronous=NORMAL");
        own->execute("PRAGMA wal_autocheckpoint=0");
        mBatchesSinceCheckpoint = 0;
        connection.emplace(*this, *own);
        std::lock_guard<std::mutex> lock(mTaskConnectionMutex);
        mTaskConnection = own.get();
    }
    // The full check runs here, off the message thread, once per process; a
    // damaged file is not written to.
    bool intact = false;
    if (own && !mStopRequested.load())
    {
        InterruptibleTaskStep step(*this);
        intact = own->CheckIntegrityOnce();
    }
    if (intact && !mStopRequested.load())
    {
        std::optional<WrapperLib::CTiming> timing;
        timing.emplace("complete Database update", 2);
        try
        {
            removeMissingPresets();
            const std::string root = mModel.GetDatabasePath();
            if (!root.empty())
            {
                PopulateFromRoot(root);
            }
        }
        catch (const std::exception& error)
        {
            timing.reset();
            CLog::GetInstance()->Log("database", 4, "Error during populateDatabase: ", error.what());
        }
    }
    EndDatabaseUpdate();
    std::lock_guard<std::mutex> lock(mTaskConnectionMutex);
    mTaskConnection = nullptr;
}

void PresetBrowserController::PopulateFromRoot(const std::string& root)
{
    RegisterInstrumentVariations();
    KnownPresetFiles known = ReadKnownPresetFiles();
    // A file whose variation stays invalid is read once a scan.
    std::set<std::string> variationsRead;
    // The instrument folders, this instrument's first; a link is not one
    // (only pack folders are followed through links).
    const std::string ownFolder = root + "/" + GetInstrumentFullName(mOwnInstrumentId);
    std::vector<std::string> names;
    std::string reason;
    if (!ListFolder(root, names, reason))
    {
        NoteSkippedPresetPath(root, reason);
    }
    names.erase(std::remove(names.begin(), names.end(), GetInstrumentFullName(mOwnInstrumentId)),
                names.end());
    names.insert(names.begin(), GetInstrumentFullName(mOwnInstrumentId));
    std::vector<std::string> instruments;
    for (const std::string& name : names)
    {
        const std::string folder = root + "/" + name;
        const SPathKind kind = KindOf(folder);
        if (kind.mError != 0 && kind.mError != ENOENT)
        {
            NoteSkippedPresetPath(folder, std::strerror(kind.mError));
        }
        else if (kind.mError == 0 && S_ISDIR(kind.mMode) && kind.mLink)
        {
            NoteSkippedPresetPath(folder,
                                  "a link to a folder that is not a pack folder of the preset folder");
        }
        else if (kind.mError == 0 && S_ISDIR(kind.mMode))
        {
            instruments.push_back(ResolvePath(folder));
        }
    }
    SScanPass pass;
    for (const std::string& folder : instruments)
    {
        AddDirectPackFolders(folder, pass);
    }
    const bool ownFirst = !instruments.empty() && instruments.front() == ResolvePath(ownFolder);
    for (std::size_t i = 0; i < instruments.size() && !mStopRequested.load(); ++i)
    {
        processPresetsFiles(instruments[i], false, known, "", true, false, &pass);
        if (i == 0 && ownFirst && !mStopRequested.load())
        {
            PopulateFeatured();
            PopulateVariations(&variationsRead);
        }
    }
    RefreshInvalidVariations(&variationsRead);
    if (!mStopRequested.load())
    {
        PopulateFeatured();
        PopulateVariations(&variationsRead);
    }
}

PresetBrowserController::InterruptibleTaskStep::InterruptibleTaskStep(PresetBrowserController& controller)
    : mController(controller)
{
    std::lock_guard<std::mutex> lock(mController.mTaskConnectionMutex);
    mOnTask = mController.mTaskConnection != nullptr && &mController.Db() == mController.mTaskConnection;
    if (mOnTask)
    {
        mController.mTaskInterruptible = true;
    }
}

PresetBrowserController::InterruptibleTaskStep::~InterruptibleTaskStep()
{
    End();
}

void PresetBrowserController::InterruptibleTaskStep::End()
{
    if (mOnTask)
    {
        std::lock_guard<std::mutex> lock(mController.mTaskConnectionMutex);
        mController.mTaskInterruptible = false;
        mOnTask = false;
    }
}

void PresetBrowserController::SetPresetToolbar(IPresetToolbarView* toolbar)
{
    mPresetToolbar = toolbar;
    if (toolbar != nullptr && mReadOnlyNoticePending)
    {
        StartTimerIfPossible(*this, 2, kEndOfUpdateDelayMs);
    }
}

void PresetBrowserController::ShowReadOnlyNotice()
{
    if (!mReadOnlyNoticePending || mPresetToolbar == nullptr)
    {
        return;
    }
    mReadOnlyNoticePending = false;
    mPresetToolbar->ShowMessage(
        "Presets read-only",
        "The preset folder " + mModel.GetDatabasePath() +
            " cannot be written. Its presets can be browsed and loaded, but changes to presets and playlists "
            "cannot be saved, and preset files added since the catalogue was last written are not listed.");
}

void PresetBrowserController::InterruptTaskStep()
{
    std::lock_guard<std::mutex> lock(mTaskConnectionMutex);
    if (mTaskInterruptible && mTaskConnection != nullptr)
    {
        mTaskConnection->Interrupt();
    }
}

void PresetBrowserController::CheckpointDuringScan()
{
    if (++mBatchesSinceCheckpoint < kBatchesPerCheckpoint || mStopRequested.load())
    {
        return;
    }
    InterruptibleTaskStep step(*this);
    if (step.OnTask())
    {
        mBatchesSinceCheckpoint = 0;
        Db().Checkpoint(0);
    }
}

void PresetBrowserController::RefreshInvalidVariations(std::set<std::string>* read)
{
    if (mStopRequested.load())
    {
        return;
    }
    std::vector<std::string> invalid;
    InterruptibleTaskStep step(*this);
    Db().executeToStrings(
        "SELECT DISTINCT pi.file_path FROM Preset_Id pi INNER JOIN Instruments i ON i.key_id = "
        "pi.instrument_key INNER JOIN Variations v ON v.key_id = pi.instrument_variation_key_id "
        "WHERE v.name == 'Undefined' OR v.name == 'Dual' OR v.name == 'Split' OR v.name == 'Multi'",
        invalid);
    step.End();
    if (invalid.empty() || mStopRequested.load())
    {
        return;
    }
    CLog::GetInstance()->Log("database", 3, invalid.size(), " presets with invalid variations: read again.");
    DatabaseTransaction transaction(Db());
    RefreshVariationsOnce(invalid, read);
    transaction.Commit();
}

void PresetBrowserController::EndDatabaseUpdate()
{
    Database& db = Db();
    mModel.SetStatus(db, kLockName, "0");
    mModel.SetStatus(db, kCounterName, "0");
    // A stopped scan leaves its last batches in the log for the next one.
    if (!mStopRequested.load())
    {
        InterruptibleTaskStep step(*this);
        db.Checkpoint(0);
    }
    mPopulationPending.store(false);
    // Timers belong to the message thread: the start is posted there.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        std::shared_ptr<std::atomic<PresetBrowserController*>> self = mSelf;
        juce::MessageManager::callAsync(
            [self]
            {
                if (PresetBrowserController* controller = self->load())
                {
                    controller->startTimer(2, kEndOfUpdateDelayMs);
                }
            });
    }
}

void PresetBrowserController::JoinPopulationThread()
{
    if (mPopulationThread.joinable())
    {
        mPopulationThread.join();
    }
}

void PresetBrowserController::PollPopulation()
{
    if (mPopulationFuture.valid() &&
        mPopulationFuture.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready)
    {
        mPopulationFuture.get();
        JoinPopulationThread();
        mDatabaseChanged.store(false);
        if (!mResultsStale)
        {
            RequestResults(true, true, true);
        }
        StartTimerIfPossible(*this, 0, kPollMs);
        return;
    }
    if (mDatabaseChanged.load())
    {
        mDatabaseChanged.exchange(false);
        // Lists nobody has asked for yet are read when they are asked for.
        if (!mResultsStale)
        {
            RequestResults(true, true, true);
        }
        return;
    }
    if (mPopulationFuture.valid())
    {
        return;
    }
    Database& db = Db();
    // A damaged catalogue has nothing to read until an open rebuilds it.
    if (db.IsKnownDamaged())
    {
        if (mBrowserView != nullptr)
        {
            mBrowserView->RefreshResultListNotice();
        }
        return;
    }
    if (!mTaskStarted && mRetryPopulationStart)
    {
        StartPopulation();
        if (mTaskStarted)
        {
            return;
        }
    }
    std::string lock;
    uint64_t lockTime = 0;
    const int lockRead = mModel.GetStatus(db, kLockName, lock, lockTime);
    // An instance that found the lock held takes it over once its holder has
    // stopped writing it for the age limit.
    if (!mTaskStarted && lockRead == 0 && lock == "1" && AgeOf(lockTime) > kLockAgeLimit)
    {
        StartPopulation();
        if (mTaskStarted)
        {
            return;
        }
    }
    std::string counter;
    uint64_t counterTime = 0;
    const int counterRead = mModel.GetStatus(db, kCounterName, counter, counterTime);
    bool changed = counterRead == 0 && counter != mLastSeenCounter;
    const bool finished = mPopulationPending.load() && lockRead == 0 && lock == "0";

    std::vector<std::string> uncategorised;
    db.executeToStrings("SELECT DISTINCT name FROM Instruments WHERE category_id IS NULL", uncategorised);
    if (!uncategorised.empty())
    {
        CLog::GetInstance()->Log("database", 3, "Categories invalid, refresh instrument id on database.");
        mModel.AddInstruments(uncategorised, false);
        changed = true;
    }
    // Rows with an invalid variation are mended by the scan, which reads
    // their files off this thread.
    const bool names = changed || finished;
    if (names)
    {
        mLastSeenCounter = counterRead == 0 ? counter : std::string();
        RegisterInstrumentVariations();
    }
    if (finished)
    {
        mPopulationPending.store(false);
    }
    if (!mResultsStale)
    {
        RequestResults(names, finished, true);
    }
    if (finished)
    {
        ImportLegacyPlaylistOnce();
    }
}

} // namespace Vantrel::JuceVantrelLib
