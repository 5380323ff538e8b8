#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::PumpUntilShown;
using Clock = std::chrono::steady_clock;

namespace
{
// What the browser shows of a refresh: the rows in order, the names of each
// family that still match, the categories offered.
struct SShown
{
    std::vector<std::string> mPaths;
    std::array<std::set<std::string>, 4> mMatching;
    std::array<bool, 5> mCategories{};
    std::array<std::vector<std::string>, 4> mNames;

    bool operator==(const SShown& other) const
    {
        return mPaths == other.mPaths && mMatching == other.mMatching && mCategories == other.mCategories &&
               mNames == other.mNames;
    }
};

SShown Shown(PresetBrowserController& c)
{
    SShown shown;
    for (const SPresetResultRow& row : c.GetModel().mResultRows)
    {
        shown.mPaths.push_back(row.mFilePath);
    }
    const SmartFilledController* families[] = {&c.GetPacksController(), &c.GetTypesController(),
                                               &c.GetCharacteristicsController(),
                                               &c.GetVariationsController()};
    for (std::size_t i = 0; i < 4; ++i)
    {
        shown.mMatching[i] = families[i]->GetMatching();
        shown.mNames[i] = families[i]->GetNames();
    }
    for (std::size_t k = 0; k < 5; ++k)
    {
        shown.mCategories[k] = c.IsCategoryAvailable(k);
    }
    return shown;
}

void Pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// Holds the query worker inside its read until released.
class ReadGate
{
public:
    std::function<void()> Observer()
    {
        return [this]
        {
            std::unique_lock<std::mutex> lock(mMutex);
            ++mEntered;
            mChanged.notify_all();
            mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mOpen; });
        };
    }
    bool WaitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mEntered >= count; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mEntered = 0;
    bool mOpen = false;
};

// A populated catalogue of a generated tree, its lists read once.
class CatalogueQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = 120;
        options.mSeed = 21;
        Vantrel::Tools::GeneratePresetTree(options);
        mController = CatalogueTest::IdleController(mFolders);
        CatalogueTest::PopulateWhilePolling(*mController);
        mController->TakeDatabaseChanged();
        mController->UpdateSmartFilledControllers(true);
        ASSERT_GE(mController->GetModel().mResultRows.size(), 40u);
    }
    void TearDown() override
    {
        mController.reset();
        Pump(5);
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // The first name of a family's list.
    static std::vector<std::string> First(const SmartFilledController& family)
    {
        return family.GetNames().empty() ? std::vector<std::string>()
                                         : std::vector<std::string>{family.GetNames()[0]};
    }

    Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController;
};
} // namespace

// For a table of filters, the list read off the message thread shows what the
// same refresh read on it shows: the rows in their order, the names that still
// match, the categories and the names lists.
TEST_F(CatalogueQueries, AListReadOffTheThreadShowsWhatOneReadHereShows)
{
    PresetBrowserController& c = *mController;
    struct SCase
    {
        const char* mName;
        std::function<void()> mArrange;
    };
    const std::vector<SCase> cases = {
        {"nothing selected", [] {}},
        {"a pack", [&] { c.GetPacksController().SetSelectedItems(First(c.GetPacksController()), false); }},
        {"a type and a search",
         [&]
         {
             c.GetTypesController().SetSelectedItems(First(c.GetTypesController()), false);
             c.SetSearchText("a");
         }},
        {"a characteristic",
         [&] {
             c.GetCharacteristicsController().SetSelectedItems(First(c.GetCharacteristicsController()),
                                                               false);
         }},
        {"an instrument",
         [&] { c.GetVariationsController().SetSelectedItems(First(c.GetVariationsController()), false); }},
        {"a search matching nothing", [&] { c.SetSearchText("zzqqxx"); }},
        {"by name, descending, favourites first",
         [&] { c.filterPresetList("e", true, 2, 1, true, 3, false); }},
        {"a slot targeted", [&] { c.SetHotswapSlotValue(1); }},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mName);
        c.ClearAllFilters(false);
        c.SetHotswapSlotValue(0);
        test.mArrange();
        c.UpdateSmartFilledControllers(false);
        c.filterResultList(true, true);
        const SShown here = Shown(c);

        // Another refresh in between, so that the request has a list to replace.
        c.GetModel().mResultRows.clear();
        c.RequestResults(true, true, true);
        EXPECT_TRUE(c.IsResultRequestPending());
        ASSERT_TRUE(PumpUntilShown(c));
        EXPECT_TRUE(Shown(c) == here)
            << here.mPaths.size() << " rows here, " << c.GetModel().mResultRows.size() << " off the thread";
    }
    c.SetHotswapSlotValue(0);
}

// A result read for an earlier request is never shown after a later one: not
// after a refresh on the message thread overtook it, nor after a later request
// was made before the result arrived.
TEST_F(CatalogueQueries, AnEarlierResultNeverReplacesALaterOne)
{
    for (const bool laterRequest : {false, true})
    {
        SCOPED_TRACE(laterRequest ? "a later request" : "a refresh on the message thread");
        auto controller = CatalogueTest::IdleController(mFolders);
        PresetBrowserController& c = *controller;
        c.filterResultList(true, true);
        const std::vector<std::string> everything = Shown(c).mPaths;
        ASSERT_FALSE(everything.empty());
        ReadGate gate;
        c.SetQueryReadObserver(gate.Observer());
        std::vector<std::pair<uint64_t, bool>> snapshots;
        c.SetSnapshotObserver([&](uint64_t generation, bool taken)
                              { snapshots.emplace_back(generation, taken); });

        // The worker reads a search that matches nothing, and is held there.
        c.SetSearchText("zzqqxx");
        c.RequestResults(false, true, true);
        ASSERT_TRUE(gate.WaitEntered(1));
        c.SetSearchText("");
        if (laterRequest)
        {
            c.RequestResults(false, true, true);
        }
        else
        {
            c.filterResultList(true, true);
            EXPECT_EQ(Shown(c).mPaths, everything);
        }
        gate.Open();
        ASSERT_TRUE(PumpUntilShown(c));
        Pump(50);
        EXPECT_EQ(Shown(c).mPaths, everything);
        std::set<uint64_t> taken;
        uint64_t last = 0;
        for (const auto& [generation, took] : snapshots)
        {
            last = std::max(last, generation);
            if (took)
            {
                taken.insert(generation);
            }
        }
        // Only the later request's result was shown (its rows, then its
        // facets); the overtaken one never.
        EXPECT_EQ(taken, laterRequest ? std::set<uint64_t>{last} : std::set<uint64_t>{});
        controller.reset();
        Pump(5);
    }
}

// The worker reads only the latest request, so a request that replaced one
// not yet read also reads what that one asked for: names asked for and then
// overtaken by a request for rows still reach the lists.
TEST_F(CatalogueQueries, AnOvertakenRequestStillGetsWhatItAskedFor)
{
    auto controller = CatalogueTest::IdleController(mFolders);
    PresetBrowserController& c = *controller;
    c.filterResultList(true, true);
    ReadGate gate;
    c.SetQueryReadObserver(gate.Observer());
    // The first request is held in its read; the names request waits behind
    // it and is replaced by a request for rows.
    c.RequestResults(false, true, true);
    ASSERT_TRUE(gate.WaitEntered(1));
    c.RequestResults(true, false, false);
    c.RequestResults(false, true, true);
    gate.Open();
    ASSERT_TRUE(PumpUntilShown(c));
    EXPECT_EQ(c.GetPacksController().GetNames(), mController->GetPacksController().GetNames());
    EXPECT_FALSE(c.GetPacksController().GetNames().empty());
    EXPECT_EQ(Shown(c).mPaths, Shown(*mController).mPaths);
    controller.reset();
    Pump(5);
}

// A controller destroyed while its query worker reads, or after the worker
// posted what it read, neither crashes nor touches the freed controller (the
// sanitizer trees check the second), and its close does not wait for a
// message thread that is the one closing it.
TEST_F(CatalogueQueries, ClosingWithAReadInFlightIsSafe)
{
    for (const bool posted : {false, true})
    {
        SCOPED_TRACE(posted ? "the result posted, not yet taken" : "inside the read");
        auto controller = CatalogueTest::IdleController(mFolders);
        std::mutex mutex;
        std::condition_variable entered;
        bool inside = false;
        controller->SetQueryReadObserver(
            [&]
            {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    inside = true;
                }
                entered.notify_all();
                std::this_thread::sleep_for(std::chrono::milliseconds(posted ? 0 : 50));
            });
        int taken = 0;
        controller->SetSnapshotObserver([&](uint64_t, bool) { ++taken; });
        controller->RequestResults(true, true, true);
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(entered.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }));
        }
        if (posted)
        {
            // Long enough for a read of this size on a loaded machine.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        controller.reset();
        Pump(50);
        EXPECT_EQ(taken, 0);
    }
}

// A read cancelled while it runs (a newer request, or the close) starts no
// further statement and keeps no row of the statement it was in: the
// interrupt of the worker's connection reaches only the statement running
// when it comes, so the read looks at the flag itself.
TEST_F(CatalogueQueries, ACancelledReadRunsNoFurtherStatement)
{
    SCatalogueQuery query;
    mController->FillNamesQuery(query);
    mController->FillRowsQuery(query);
    Database db(mController->GetModel().GetDatabaseFilePath(), 1000);
    int statements = 0;
    int rowsStatement = 0;
    std::atomic<bool> cancel{false};
    int cancelAt = 0;
    db.SetStatementObserver(
        [&](const std::string& text)
        {
            ++statements;
            if (text == query.mRowStatement.GetText())
            {
                rowsStatement = statements;
            }
            if (statements == cancelAt)
            {
                cancel.store(true);
            }
        });
    const SCatalogueSnapshot whole = ReadCatalogueSnapshot(db, query, &cancel);
    ASSERT_FALSE(whole.mInterrupted);
    ASSERT_EQ(whole.mRows.size(), mController->GetModel().mResultRows.size());
    ASSERT_GT(rowsStatement, 1);
    ASSERT_GT(statements, rowsStatement);

    struct SCase
    {
        const char* mName;
        int mAt;
        bool mNamesKept;
    };
    const SCase cases[] = {{"before the read", 0, false},
                           {"at the first names list", 1, false},
                           {"at the rows", rowsStatement, true}};
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mName);
        statements = 0;
        cancelAt = test.mAt;
        cancel.store(test.mAt == 0);
        const SCatalogueSnapshot cut = ReadCatalogueSnapshot(db, query, &cancel);
        EXPECT_TRUE(cut.mInterrupted);
        EXPECT_EQ(statements, test.mAt);
        EXPECT_TRUE(cut.mRows.empty());
        EXPECT_EQ(cut.mNames, test.mNamesKept ? whole.mNames : decltype(whole.mNames){});
    }
}

// While a window shows the list, what its clicks change is read on the query
// worker: no statement on the message thread's connection reads the presets,
// and the list that arrives is the one the same change read here shows.
TEST_F(CatalogueQueries, AWindowsClicksAreReadOffTheMessageThread)
{
    PresetBrowserController& c = *mController;
    struct SCase
    {
        const char* mName;
        std::function<void()> mClick;
    };
    const std::vector<SCase> cases = {
        {"a pack clicked",
         [&]
         {
             c.GetPacksController().SetSelectedItems(First(c.GetPacksController()), false);
             c.Refilter();
         }},
        {"sorted by name, descending", [&] { c.OnColumnSortChanged(0, 1, false); }},
        {"favourites first", [&] { c.OnFavoritesFirstChanged(true); }},
        {"the names and the list after an edit", [&] { c.UpdateSmartFilledControllers(true); }},
        {"a slot targeted",
         [&]
         {
             c.SetHotswapSlotValue(0);
             c.SetHotswapSlot(1);
         }},
    };
    std::vector<std::string> statements;
    c.GetModel().GetDatabase().SetStatementObserver([&](const std::string& text)
                                                    { statements.push_back(text); });
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mName);
        c.SetBrowserViewReady(false);
        test.mClick();
        ASSERT_TRUE(PumpUntilShown(c));
        const SShown here = Shown(c);

        c.GetModel().mResultRows.clear();
        c.SetBrowserViewReady(true);
        statements.clear();
        test.mClick();
        // The statements are built here, which looks up a selected pack's
        // key; no statement here reads the presets.
        for (const std::string& statement : statements)
        {
            EXPECT_EQ(statement.find("Preset_"), std::string::npos) << statement;
        }
        EXPECT_TRUE(c.IsResultRequestPending());
        ASSERT_TRUE(PumpUntilShown(c));
        EXPECT_TRUE(Shown(c) == here)
            << here.mPaths.size() << " rows here, " << c.GetModel().mResultRows.size() << " off the thread";
        EXPECT_FALSE(here.mPaths.empty());
    }
    c.SetBrowserViewReady(false);
    c.SetHotswapSlotValue(0);
    c.GetModel().GetDatabase().SetStatementObserver(nullptr);
}

// A read whose BEGIN fails (a close or a newer request interrupting it) is
// read as it comes and ends no transaction: the list still arrives, and no
// COMMIT or ROLLBACK of a transaction that never began fails in the log.
TEST_F(CatalogueQueries, AReadWhoseBeginFailsEndsNoTransaction)
{
    // The catalogue's connections load the library beside the preset folder
    // first: the system's SQLite, but for BEGIN when the test says so.
    const std::string shim = mFolders.mTemp.Path() + "/Shared/libsqlite.so";
    std::filesystem::create_directories(mFolders.mTemp.Path() + "/Shared");
    std::filesystem::copy_file(CORVANA_SQLITE_BEGIN_SHIM, shim);
    void* library = dlopen(shim.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    void (*failBegin)(int) = nullptr;
    int (*beginsFailed)() = nullptr;
    *reinterpret_cast<void**>(&failBegin) = dlsym(library, "corvana_shim_fail_begin");
    *reinterpret_cast<void**>(&beginsFailed) = dlsym(library, "corvana_shim_begins_failed");
    ASSERT_NE(failBegin, nullptr);
    ASSERT_NE(beginsFailed, nullptr);
    {
        auto controller = CatalogueTest::IdleController(mFolders);
        CatalogueTest::LogSink log;
        failBegin(1);
        controller->RequestResults(true, true, true);
        ASSERT_TRUE(PumpUntilShown(*controller));
        failBegin(0);
        EXPECT_GE(beginsFailed(), 1);
        EXPECT_EQ(Shown(*controller).mPaths, Shown(*mController).mPaths);
        EXPECT_FALSE(log.Contains("no transaction is active")) << log.Text();
        EXPECT_FALSE(log.Contains("[execute] query failed")) << log.Text();
        controller.reset();
        Pump(5);
    }
    dlclose(library);
}
