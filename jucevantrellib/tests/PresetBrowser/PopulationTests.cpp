#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "testsupport/FolderWatch.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;
using CatalogueTest::Query;

namespace
{
// The test's thread is JUCE's message thread, as the plug-in's is.
class CataloguePopulation : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    Vantrel::Tools::SPresetTree MakeTree(int count)
    {
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = count;
        options.mSeed = 5;
        return Vantrel::Tools::GeneratePresetTree(options);
    }

    // Writes the lock row as another instance left it.
    void WriteLock(const std::optional<std::string>& value, int64_t ageSeconds)
    {
        PresetBrowserModel model(mFolders.Catalogue(), {});
        Database& db = model.GetDatabase();
        db.execute("DELETE FROM Status");
        if (value)
        {
            SqlText row("INSERT INTO Status (name, value, timestamp) VALUES ('DBUpdate', ");
            row.Text(*value) << ", ";
            row.Text(std::to_string(Database::GetTimestamp() - ageSeconds)) << ")";
            db.execute(row);
        }
    }

    std::string Status(const char* name)
    {
        Database db(mFolders.Catalogue(), 1000);
        SqlText sql("SELECT value FROM Status WHERE name = ");
        sql.Text(name);
        return Query(db, sql);
    }

    // Timer 0 as the message thread runs it, every 10 ms, at most 30 s.
    // Hooks go in before the task starts: the controller waits for a lock
    // that is then abandoned, and takes it over at the next tick.
    void StartTaskWithHooks(PresetBrowserController& controller, const std::function<void()>& install)
    {
        ASSERT_TRUE(controller.IsPopulateIdle());
        install();
        WriteLock(std::string("1"), 121);
        controller.timerCallback(0);
        ASSERT_FALSE(controller.IsPopulateIdle());
    }

    static bool PumpUntilIdle(PresetBrowserController& controller)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!controller.IsPopulateIdle() && std::chrono::steady_clock::now() < end)
        {
            controller.timerCallback(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return controller.IsPopulateIdle();
    }

    // The message loop runs until the list asked for off the thread is shown.
    static bool UntilShown(PresetBrowserController& controller)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (controller.IsResultRequestPending() && std::chrono::steady_clock::now() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        }
        return !controller.IsResultRequestPending();
    }

    static void ExpectCatalogued(PresetBrowserController& controller, const Vantrel::Tools::SPresetTree& tree)
    {
        for (const auto& entry : tree.mEntries)
        {
            const PresetDataId id = controller.GetPresetIdByPath(entry.mPath);
            ASSERT_EQ(id.mName, entry.mExpected.mName) << entry.mPath;
            EXPECT_EQ(id.mPack, entry.mExpected.mPack) << entry.mPath;
            EXPECT_EQ(id.mVariation, entry.mExpected.mVariation) << entry.mPath;
        }
    }

    Folders mFolders;
};

struct SystemNameGuard
{
    explicit SystemNameGuard(bool missing)
    {
        if (missing)
        {
            Database::SetSystemLibraryNameForTesting("libcorvana-no-such-sqlite.so.0");
        }
    }
    ~SystemNameGuard() { Database::SetSystemLibraryNameForTesting(""); }
};
} // namespace

// With the lock held by another instance the controller only polls; the
// population's steps then run as the task would run them.
TEST_F(CataloguePopulation, ByHand)
{
    const auto tree = MakeTree(50);
    WriteLock(std::string("1"), 0);
    PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
    controller.RequestPopulation();
    EXPECT_TRUE(controller.IsPopulateIdle());
    EXPECT_TRUE(controller.isTimerRunning(0));
    EXPECT_EQ(controller.getTimerInterval(0), 5000);
    EXPECT_TRUE(controller.IsPopulationPending());
    // The task's body on a thread of its own; between folders it waits for
    // timer 0 to take each folder's change.
    std::atomic<bool> done{false};
    std::thread task(
        [&]
        {
            controller.populateDatabase();
            done = true;
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done.load() && std::chrono::steady_clock::now() < end)
    {
        controller.timerCallback(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    task.join();
    EXPECT_EQ(Status("DBUpdate"), "0");
    EXPECT_FALSE(controller.IsPopulationPending());
    controller.timerCallback(0);
    ExpectCatalogued(controller, tree);
}

// Which lock states let a new controller populate.
TEST_F(CataloguePopulation, LockAges)
{
    struct SCase
    {
        const char* label;
        std::optional<std::string> value;
        int64_t age;
        bool missingLibrary;
        bool expectTask;
    };
    const SCase cases[] = {
        {"held 10 s ago", std::string("1"), 10, false, false},
        {"held 121 s ago", std::string("1"), 121, false, true},
        {"released", std::string("0"), 10, false, true},
        {"no row", std::nullopt, 0, false, true},
        {"no library", std::string("0"), 0, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteLock(c.value, c.age);
        SystemNameGuard guard(c.missingLibrary);
        LogSink log;
        PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
        controller.RequestPopulation();
        EXPECT_EQ(!controller.IsPopulateIdle(), c.expectTask);
        EXPECT_EQ(controller.getTimerInterval(0), c.expectTask ? 100 : 5000);
        if (c.expectTask)
        {
            ASSERT_TRUE(PumpUntilIdle(controller));
            EXPECT_EQ(Status("DBUpdate"), "0");
            EXPECT_EQ(controller.getTimerInterval(0), 5000);
        }
    }
}

// A disk that is full or read-only when an instance starts costs nothing:
// the catalogue is neither marked nor set aside and its rows stay. Once the
// disk takes writes again the scan starts at the next poll. A catalogue on a
// read-only disk is opened read-only: its presets are listed, nothing is
// written or tried again, and the next start scans.
TEST_F(CataloguePopulation, AFullOrReadOnlyDiskIsTriedAgainLater)
{
    enum class eDisk
    {
        kFull,
        kReadOnly
    };
    const struct
    {
        const char* label;
        eDisk disk;
        bool retriedByThisInstance;
    } cases[] = {
        {"full", eDisk::kFull, true},
        {"read-only", eDisk::kReadOnly, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Folders folders;
        Vantrel::TestSupport::ScopedTmpfs disk(folders.mRoot, "8m");
        if (!disk.mMounted)
        {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = folders.mRoot;
        options.mCount = 20;
        options.mSeed = 5;
        const auto tree = Vantrel::Tools::GeneratePresetTree(options);
        {
            PresetBrowserController first(folders.Catalogue(), nullptr, {"Corvana"});
            first.RequestPopulation();
            ASSERT_TRUE(PumpUntilIdle(first));
        }
        const std::string catalogue = Vantrel::TestSupport::TempFolder::ReadFile(folders.Catalogue());
        const std::string filler = folders.mRoot + "/filler";
        if (c.disk == eDisk::kFull)
        {
            std::ofstream out(filler, std::ios::binary);
            const std::string block(4096, 'f');
            while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush())
            {
            }
        }
        else
        {
            ASSERT_TRUE(disk.SetReadOnly(true));
        }
        LogSink log;
        auto instance = std::make_unique<PresetBrowserController>(folders.Catalogue(), nullptr,
                                                                  std::vector<std::string>{"Corvana"});
        PresetBrowserController& controller = *instance;
        controller.RequestPopulation();
        EXPECT_TRUE(controller.IsPopulateIdle()) << "no scan on a disk that takes no writes";
        controller.timerCallback(0);
        EXPECT_TRUE(controller.IsPopulateIdle());
        EXPECT_FALSE(controller.GetModel().GetDatabase().IsKnownDamaged());
        EXPECT_FALSE(controller.GetModel().GetDatabase().WasRecreated());
        EXPECT_EQ(controller.GetResultListNotice(), "");
        EXPECT_EQ(controller.GetModel().GetDatabase().IsReadOnly(), c.disk == eDisk::kReadOnly);
        if (c.disk == eDisk::kReadOnly)
        {
            ExpectCatalogued(controller, tree);
            EXPECT_FALSE(controller.isTimerRunning(0)) << "nothing to try again";
            EXPECT_TRUE(log.Contains("opened read-only")) << log.Text();
            EXPECT_FALSE(log.Contains("query failed")) << log.Text();
        }
        else
        {
            EXPECT_TRUE(log.Contains("The catalogue scan could not start")) << log.Text();
        }
        EXPECT_FALSE(fs::exists(folders.Catalogue() + ".needs-check"));
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(folders.Catalogue()), catalogue);
        if (c.disk == eDisk::kFull)
        {
            fs::remove(filler);
        }
        else
        {
            ASSERT_TRUE(disk.SetReadOnly(false));
        }
        controller.timerCallback(0);
        EXPECT_EQ(!controller.IsPopulateIdle(), c.retriedByThisInstance) << "the next poll starts the scan";
        if (!c.retriedByThisInstance)
        {
            instance = std::make_unique<PresetBrowserController>(folders.Catalogue(), nullptr,
                                                                 std::vector<std::string>{"Corvana"});
            instance->RequestPopulation();
        }
        ASSERT_TRUE(PumpUntilIdle(*instance));
        ExpectCatalogued(*instance, tree);
        std::size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(folders.mRoot))
        {
            aside += entry.path().filename().string().rfind("db.db3.damaged-", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(aside, 0u);
    }
}

// The task on its own thread, timer 0 pumped: the catalogue follows the tree.
TEST_F(CataloguePopulation, Threaded)
{
    const auto tree = MakeTree(200);
    PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
    controller.RequestPopulation();
    ASSERT_FALSE(controller.IsPopulateIdle());
    ASSERT_TRUE(PumpUntilIdle(controller));
    EXPECT_EQ(Status("DBUpdate"), "0");
    EXPECT_EQ(Status("UpdateCounter"), "0");
    ExpectCatalogued(controller, tree);

    // A second controller built afterwards finds the lock released and
    // populates again without changing a row.
    PresetBrowserController second(mFolders.Catalogue(), nullptr, {"Corvana"});
    second.RequestPopulation();
    EXPECT_FALSE(second.IsPopulateIdle());
    ASSERT_TRUE(PumpUntilIdle(second));
    ExpectCatalogued(second, tree);
}

// Destroying the controller in the middle of a scan waits for the task,
// which still releases the lock.
TEST_F(CataloguePopulation, DestructionDuringAScan)
{
    MakeTree(120);
    WriteLock(std::string("1"), 0);
    std::atomic<bool> exited{false};
    std::atomic<int> files{0};
    {
        PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
        StartTaskWithHooks(controller,
                           [&]
                           {
                               controller.SetTaskExitObserver([&exited] { exited = true; });
                               controller.SetScanBatchObserver(
                                   [&files]
                                   {
                                       ++files;
                                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                   });
                           });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (files.load() == 0 && !exited.load() && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(files.load(), 0);
        EXPECT_FALSE(exited.load());
    }
    EXPECT_TRUE(exited.load());
    EXPECT_EQ(Status("DBUpdate"), "0");
}

namespace
{
// Rows and the check of the catalogue file as another connection reads it.
struct SCatalogueState
{
    int64_t mRows = 0;
    std::string mIntegrity;
};
SCatalogueState ReadState(const std::string& catalogue)
{
    Database db(catalogue, 1000);
    return {std::stoll(Query(db, "SELECT COUNT(*) FROM Preset_Id")), Query(db, "PRAGMA integrity_check")};
}
} // namespace

// Instances closed in the middle of their scans: each close stops inside the
// folder (the task reads no file after it) and keeps the batches written,
// the file stays whole and unlocked, and the next instance goes on from
// there, so the third one completes the catalogue with every row.
TEST_F(CataloguePopulation, ScanInterruptedTwiceCompletesOnTheThirdInstance)
{
    const auto tree = MakeTree(300);
    std::size_t catalogued = 0;
    for (const auto& entry : tree.mEntries)
    {
        catalogued += entry.mCatalogued ? 1 : 0;
    }
    int64_t previousRows = 0;
    for (int instance = 0; instance < 2; ++instance)
    {
        SCOPED_TRACE(instance);
        WriteLock(std::string("1"), 0);
        std::atomic<int> written{0};
        std::atomic<int> readAfterClose{0};
        std::atomic<bool> closing{false};
        {
            PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
            StartTaskWithHooks(controller,
                               [&]
                               {
                                   controller.SetScanBatchObserver(
                                       [&]
                                       {
                                           ++written;
                                           std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                       });
                                   controller.SetScanReadObserver(
                                       [&](const std::string&)
                                       {
                                           if (closing.load())
                                           {
                                               ++readAfterClose;
                                           }
                                       });
                               });
            const int until = written.load() + 40;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (written.load() < until && std::chrono::steady_clock::now() < end)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_GE(written.load(), until);
            closing = true;
        }
        // At most the file being read when the close came.
        EXPECT_LE(readAfterClose.load(), 1);
        EXPECT_EQ(Status("DBUpdate"), "0");
        const SCatalogueState state = ReadState(mFolders.Catalogue());
        EXPECT_EQ(state.mIntegrity, "ok");
        EXPECT_GT(state.mRows, previousRows);
        EXPECT_LT(state.mRows, static_cast<int64_t>(catalogued));
        previousRows = state.mRows;
    }
    PresetBrowserController third(mFolders.Catalogue(), nullptr, {"Corvana"});
    third.RequestPopulation();
    ASSERT_FALSE(third.IsPopulateIdle());
    ASSERT_TRUE(PumpUntilIdle(third));
    const SCatalogueState state = ReadState(mFolders.Catalogue());
    EXPECT_EQ(state.mIntegrity, "ok");
    EXPECT_EQ(state.mRows, static_cast<int64_t>(catalogued));
    ExpectCatalogued(third, tree);
}

// Two controllers built at the same moment take the lock one after the
// other: at least one task starts, a second one only once the first has
// released the lock (the scan never waits for the message thread, so a quick
// first scan may be over by then), and no file is catalogued twice.
TEST_F(CataloguePopulation, TwoControllersStartOneTask)
{
    const auto tree = MakeTree(300);
    WriteLock(std::nullopt, 0);
    std::unique_ptr<PresetBrowserController> controllers[2];
    std::atomic<int> ready{0};
    auto build = [&](int index)
    {
        ++ready;
        while (ready.load() < 2)
        {
        }
        controllers[index] = std::make_unique<PresetBrowserController>(mFolders.Catalogue(), nullptr,
                                                                       std::vector<std::string>{"Corvana"});
        controllers[index]->RequestPopulation();
    };
    std::thread first(build, 0);
    std::thread second(build, 1);
    first.join();
    second.join();
    EXPECT_GE((controllers[0]->IsPopulateIdle() ? 0 : 1) + (controllers[1]->IsPopulateIdle() ? 0 : 1), 1);
    for (auto& controller : controllers)
    {
        ASSERT_TRUE(PumpUntilIdle(*controller));
    }
    ExpectCatalogued(*controllers[0], tree);
    controllers[0].reset();
    controllers[1].reset();
    EXPECT_EQ(Status("DBUpdate"), "0");
    Database db(mFolders.Catalogue(), 1000);
    EXPECT_EQ(Query(db, "SELECT COUNT(*) - COUNT(DISTINCT file_path) FROM Preset_Id"), "0");
}

// A controller built while another instance holds the lock starts no task,
// also not while the first one's own task runs, and lists the presets once
// that task has released the lock.
TEST_F(CataloguePopulation, LaterControllerFollowsTheFirstOnesPopulation)
{
    MakeTree(200);
    WriteLock(std::string("1"), 0);
    PresetBrowserController second(mFolders.Catalogue(), nullptr, {"Corvana"});
    second.RequestPopulation();
    EXPECT_TRUE(second.IsPopulateIdle());
    EXPECT_TRUE(second.IsPopulationPending());
    // Its list is asked for, as by an editor: the end of the population
    // refreshes it.
    second.EnsureResults();
    EXPECT_TRUE(second.GetModel().mResultRows.empty());
    PresetBrowserController first(mFolders.Catalogue(), nullptr, {"Corvana"});
    StartTaskWithHooks(first, [] {});
    second.timerCallback(0);
    EXPECT_TRUE(second.IsPopulateIdle());

    ASSERT_TRUE(PumpUntilIdle(first));
    EXPECT_EQ(Status("DBUpdate"), "0");
    second.timerCallback(0);
    EXPECT_FALSE(second.IsPopulationPending());
    EXPECT_TRUE(second.IsPopulateIdle());
    ASSERT_TRUE(UntilShown(second));
    first.filterResultList(true, true);
    ASSERT_GT(first.GetModel().mResultRows.size(), 100u);
    std::set<std::string> listedByFirst;
    std::set<std::string> listedBySecond;
    for (const SPresetResultRow& row : first.GetModel().mResultRows)
    {
        listedByFirst.insert(row.mFilePath);
    }
    for (const SPresetResultRow& row : second.GetModel().mResultRows)
    {
        listedBySecond.insert(row.mFilePath);
    }
    EXPECT_EQ(listedBySecond, listedByFirst);
}

// A lock that its holder stopped writing is taken over at the next tick.
TEST_F(CataloguePopulation, TakeOverOfAnAbandonedLock)
{
    MakeTree(20);
    WriteLock(std::string("1"), 0);
    PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
    ASSERT_TRUE(controller.IsPopulateIdle());
    controller.timerCallback(0);
    EXPECT_TRUE(controller.IsPopulateIdle());
    WriteLock(std::string("1"), 121);
    controller.timerCallback(0);
    EXPECT_FALSE(controller.IsPopulateIdle());
    ASSERT_TRUE(PumpUntilIdle(controller));
    EXPECT_EQ(Status("DBUpdate"), "0");
}

// The message thread's edits are its own: a scan batch that fails cannot
// take them with it.
TEST_F(CataloguePopulation, MessageThreadEditsSurviveAFailedBatch)
{
    MakeTree(40);
    WriteLock(std::string("1"), 0);
    LogSink log;
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool release = false;
    bool thrown = false;
    PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
    StartTaskWithHooks(controller,
                       [&]
                       {
                           controller.SetScanBatchObserver(
                               [&]
                               {
                                   std::unique_lock<std::mutex> lock(mutex);
                                   if (thrown)
                                   {
                                       return;
                                   }
                                   open = true;
                                   changed.notify_all();
                                   changed.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
                                   thrown = true;
                                   throw std::runtime_error("batch fails");
                               });
                       });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return open; }));
    }
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
            changed.notify_all();
        });
    PresetDataId saved(std::string("Mine"), "Saved While Scanning", "Standard", "Me", 0);
    saved.mInstrumentId = 17;
    saved.mFavorite = true;
    const std::string path = mFolders.mRoot + "/Corvana/User/Mine/Saved While Scanning";
    const int64_t key = controller.addOrUpdatePreset(saved, path, 5, true);
    releaser.join();
    ASSERT_TRUE(PumpUntilIdle(controller));
    EXPECT_GT(key, 0);
    EXPECT_TRUE(log.Contains("Error during populateDatabase")) << log.Text();
    const PresetDataId back = controller.GetPresetIdByPath(path);
    EXPECT_EQ(back.mName, "Saved While Scanning");
    EXPECT_TRUE(back.mFavorite);
    EXPECT_EQ(Status("DBUpdate"), "0");
}

namespace
{
class PreferenceManager : public IPresetManager
{
public:
    bool GetPreferenceValue(const std::string& name, float& value) override
    {
        const auto found = mValues.find(name);
        if (found == mValues.end())
        {
            return false;
        }
        value = found->second;
        return true;
    }
    std::map<std::string, float> mValues;
};
} // namespace

// The sort columns of the result list come from the preferences, truncated;
// a value that no int holds keeps the default.
TEST_F(CataloguePopulation, SortColumnPreferences)
{
    WriteLock(std::string("1"), 0);
    struct SCase
    {
        const char* label;
        std::optional<float> first;
        std::optional<float> second;
        int32_t expectFirst;
        int32_t expectSecond;
    };
    const SCase cases[] = {
        {"no preferences", std::nullopt, std::nullopt, 6, 2},
        {"3.7 and none", 3.7f, std::nullopt, 3, 2},
        {"both", 1.0f, 4.9f, 1, 4},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), std::nullopt, 6, 2},
        {"infinity", std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 6, 2},
        {"1e30", 1e30f, -1e30f, 6, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        PreferenceManager manager;
        if (c.first)
        {
            manager.mValues["Pref_presetbrowserresultlist_column1_type"] = *c.first;
        }
        if (c.second)
        {
            manager.mValues["Pref_presetbrowserresultlist_column2_type"] = *c.second;
        }
        PresetBrowserController controller(mFolders.Catalogue(), &manager, {"Corvana"});
        EXPECT_EQ(controller.GetResultQuery().mPrimaryColumn, c.expectFirst);
        EXPECT_EQ(controller.GetResultQuery().mSecondaryColumn, c.expectSecond);
    }
    IPresetManager plain;
    float value = 1.0f;
    EXPECT_FALSE(plain.GetPreferenceValue("any", value));
    EXPECT_EQ(plain.SetPreferenceValue("any", 2.5f), 2.5f);
}

namespace
{
void RemoveCatalogueFiles(const std::string& catalogue)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    {
        std::error_code error;
        std::filesystem::remove(catalogue + suffix, error);
    }
}
} // namespace

// A controller that nothing asks for presets reads no preset file and keeps
// no timer: the message loop runs, the tree is never opened, no row comes.
// Each request an editor, a host or a hardware controller makes then starts
// the scan, which catalogues the tree.
TEST_F(CataloguePopulation, TheScanWaitsForTheFirstRequest)
{
    const auto tree = MakeTree(20);
    const auto& first = tree.mEntries.front();
    struct SCase
    {
        const char* label;
        std::function<void(PresetBrowserController&)> request;
    };
    const SCase cases[] = {
        {"the browser's lists", [](PresetBrowserController& c) { c.EnsureResults(); }},
        {"a refilter", [](PresetBrowserController& c) { c.filterResultList(true, true); }},
        {"the filter names", [](PresetBrowserController& c) { c.UpdateSmartFilledControllers(false); }},
        {"a preset asked for by name",
         [&](PresetBrowserController& c) { c.GetStoredPresetFilePath(first.mExpected); }},
        {"a bank select", [](PresetBrowserController& c) { c.SelectPlaylist(0); }},
        {"a program change", [](PresetBrowserController& c) { c.SelectPlaylistPresetViaCC(0); }},
        {"a hardware controller's browse", [](PresetBrowserController& c) { c.BrowsePreset(1); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        RemoveCatalogueFiles(mFolders.Catalogue());
        Vantrel::TestSupport::FolderWatch watch(mFolders.mRoot);
        ASSERT_GT(watch.WatchedFolders(), 0);
        PresetBrowserController controller(mFolders.Catalogue(), nullptr, {"Corvana"});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        EXPECT_EQ(watch.Touched(), std::vector<std::string>{});
        EXPECT_FALSE(controller.IsPopulationRequested());
        EXPECT_TRUE(controller.IsPopulateIdle());
        EXPECT_FALSE(controller.IsPopulationPending());
        EXPECT_FALSE(controller.isTimerRunning(0));
        EXPECT_EQ(Status("DBUpdate"), "");
        {
            Database db(mFolders.Catalogue(), 1000);
            EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Preset_Id"), "0");
        }

        c.request(controller);
        EXPECT_TRUE(controller.IsPopulationRequested());
        EXPECT_FALSE(controller.IsPopulateIdle());
        ASSERT_TRUE(PumpUntilIdle(controller));
        EXPECT_FALSE(watch.Touched().empty());
        ExpectCatalogued(controller, tree);
        EXPECT_EQ(controller.GetStoredPresetFilePath(first.mExpected), first.mPath);
    }
}

// A row whose variation is invalid is read from its file again by the scan,
// off the message thread; the message thread's poll reads no preset file for
// it, however often it runs.
TEST_F(CataloguePopulation, AnInvalidVariationIsMendedByTheScanNotByThePoll)
{
    MakeTree(40);
    auto controller = CatalogueTest::IdleController(mFolders);
    CatalogueTest::PopulateWhilePolling(*controller);
    Database db(mFolders.Catalogue(), 1000);
    const std::string key =
        Query(db, SqlText("SELECT key_id FROM Preset_Id WHERE instrument_variation_key_id != 1 "
                          "ORDER BY key_id LIMIT 1"));
    ASSERT_FALSE(key.empty());
    SqlText variationOf("SELECT instrument_variation_key_id FROM Preset_Id WHERE key_id = ");
    variationOf.Text(key);
    const std::string stored = Query(db, variationOf);
    SqlText spoil("UPDATE Preset_Id SET instrument_variation_key_id = 1 WHERE key_id = ");
    spoil.Text(key);
    ASSERT_EQ(db.execute(spoil), 0);

    for (int poll = 0; poll < 3; ++poll)
    {
        controller->timerCallback(0);
    }
    EXPECT_EQ(Query(db, variationOf), "1");

    controller->populateDatabase();
    EXPECT_EQ(Query(db, variationOf), stored);
}
