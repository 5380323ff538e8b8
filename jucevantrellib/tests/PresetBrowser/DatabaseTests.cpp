/*
 * Runs the preset catalogue's database code against real files in temporary folders, from finding
 * the sqlite library up to blob writes and nested transactions. The usual path is to arrange a
 * file on disk, close it, open it through a Database, a PresetBrowserModel or a
 * PresetBrowserController, and then judge the result by queries, log text and what lies in the
 * folder. The library name, the resources folder and the pipe to the child process belong to the
 * whole process, so guards or explicit steps put them back. Order matters throughout: a file is
 * damaged or copied at a chosen moment relative to the connections on it, because closing the last
 * connection can change what is on disk.
 */
#include "CatalogueTestSupport.h"

#include "PresetBrowser/CatalogueSchema.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"

#include "basictools/Resources.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;
using CatalogueTest::Query;

// Declared at global scope and left incomplete: the child process below handles a connection by
// pointer alone and gets its functions through dlsym, so no sqlite header is needed.
struct sqlite3;

namespace
{
// The write end of the pipe that keeps the other process's connection open.
int gHoldPipe = -1;

// Loads the library by its soname and asks the dynamic linker which file it mapped. The result is
// empty when the load or the query fails, which the caller has to check.
std::string SystemSqlitePath()
{
    void* handle = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    link_map* map = nullptr;
    std::string path;
    if (handle != nullptr && ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr)
    {
        // The link map belongs to the handle, so the name is copied into a string before dlclose
        // can unload it.
        path = map->l_name;
    }
    if (handle != nullptr)
    {
        ::dlclose(handle);
    }
    return path;
}

// Swaps the process-wide resources folder for the length of a scope. The old folder is read in the
// initialiser list, before the body overwrites it; declared inside the loop, the guard puts it
// back before the next case begins.
struct ResourcesFolderGuard
{
    explicit ResourcesFolderGuard(const std::string& folder)
        : mOld(CSingleton<Vantrel::Resources>::GetInstance()->GetResourcesFolder())
    {
        CSingleton<Vantrel::Resources>::GetInstance()->SetResourcesFolder(folder);
    }
    ~ResourcesFolderGuard() { CSingleton<Vantrel::Resources>::GetInstance()->SetResourcesFolder(mOld); }
    std::string mOld;
};

// Changes the name under which the system's library is looked up. It remembers no earlier name,
// since the destructor sets a fixed value, so an inner guard would also undo an outer one.
struct SystemNameGuard
{
    explicit SystemNameGuard(const std::string& name) { Database::SetSystemLibraryNameForTesting(name); }
    ~SystemNameGuard() { Database::SetSystemLibraryNameForTesting(""); }
};

// Counts the tables listed in the schema, not the indexes. A table that sqlite keeps for itself
// and lists there, such as sqlite_sequence, counts as well, which matters when the expected number
// is adjusted after a schema change.
int CountTables(Database& database)
{
    return static_cast<int>(
        database.executeToInteger("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"));
}
} // namespace

// Where the library comes from, and what happens when it cannot be loaded.
TEST(CatalogueLoader, CandidatesInOrder)
{
    // The first three flags decide which files are put in place, and the fourth swaps the system
    // library's name for one that does not exist. The last two say whether loading works and which
    // text the log must hold.
    struct SCase
    {
        const char* label;
        bool textAtResPath;
        bool validAtDevPath;
        bool stubAtResPath;
        bool noSystemLibrary;
        bool expectLoaded;
        const char* expectLine;
    };
    // The rows pin the search order. In the second one a valid library lies at devPath and the
    // system's is available too, yet loading fails: a file that exists at resPath ends the search
    // even when it is no library. Only when both folders are empty does the system's library
    // serve.
    const SCase cases[] = {
        {"no library anywhere", false, false, false, true, false, "Failed to find sqlite dynamic library"},
        {"resPath is a text file, devPath valid", true, true, false, false, false,
         "Failed to load sqlite dynamic library from "},
        {"a library without sqlite3_prepare_v2", false, false, true, false, false,
         "Failed to load sqlite functions"},
        {"neither folder holds a file", false, false, false, false, true, "openDatabase"},
        {"devPath valid", false, true, false, true, true, "openDatabase"},
    };
    // The installed library doubles as the valid file copied to devPath, so the test cannot run
    // without one.
    const std::string system = SystemSqlitePath();
    ASSERT_FALSE(system.empty());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Folders folders;
        LogSink log;
        // The first candidate is a Shared folder beside the database's own folder, hence
        // cat/presets here and cat/Shared below. The second lies beside the resources folder in
        // the same way.
        const std::string dbFolder = folders.mTemp.MakeFolder("cat/presets");
        const std::string resPath = folders.mTemp.Path() + "/cat/Shared/libsqlite.so";
        const std::string resources = folders.mTemp.MakeFolder("app/Resources") + "/";
        const std::string devPath = folders.mTemp.Path() + "/app/Shared/libsqlite.so";
        // Both guards have to be in place before the Database is constructed, because the library
        // is already loaded or given up when the constructor returns.
        ResourcesFolderGuard resourcesGuard(resources);
        SystemNameGuard nameGuard(c.noSystemLibrary ? "libcorvana-no-such-sqlite.so.0" : "");
        fs::create_directories(fs::path(resPath).parent_path());
        fs::create_directories(fs::path(devPath).parent_path());
        if (c.textAtResPath)
        {
            folders.mTemp.WriteFile("cat/Shared/libsqlite.so", "not a library\n");
        }
        if (c.stubAtResPath)
        {
            // The stub is a loadable library that lacks a needed function, so this case gets past
            // loading and fails at the lookup of the functions.
            fs::copy_file(CORVANA_SQLITE_STUB, resPath);
        }
        if (c.validAtDevPath)
        {
            fs::copy_file(system, devPath);
        }
        Database database(dbFolder + "/db.db3", 1000);
        EXPECT_EQ(database.IsLoaded(), c.expectLoaded);
        EXPECT_TRUE(log.Contains(c.expectLine)) << log.Text();
        // Without a library a Database is still a usable object: statements give
        // kDatabaseNotLoaded, the version reads as 0, and no database file is made.
        if (!c.expectLoaded)
        {
            EXPECT_EQ(database.execute("SELECT 1"), kDatabaseNotLoaded);
            EXPECT_EQ(database.GetUserVersion(), 0);
            EXPECT_FALSE(fs::exists(dbFolder + "/db.db3"));
        }
        else
        {
            EXPECT_EQ(database.execute("SELECT 1"), 0);
        }
        // The message must name both candidates in the order they are tried. The row is picked by
        // its label, so renaming the label there means renaming it here too. The path is compared
        // as it is put together, with its /../ still in it.
        if (std::string(c.label) == "no library anywhere")
        {
            EXPECT_TRUE(
                log.Contains(dbFolder + "/../Shared/libsqlite.so  ; " + resources + "../Shared/libsqlite.so"))
                << log.Text();
        }
    }
}

namespace
{
// The states before kCutToHalf are made by Arrange and opened through a model. The later ones
// start from a filled factory catalogue, are harmed by Damage and go through a controller.
enum class eStart
{
    kNoFile,
    kVersion0WithTables,
    kVersion25WithRows,
    kVersion27,
    kGarbage,
    kRollbackJournal,
    kGarbageWithStaleWal,
    kCurrentWithoutPackIndex,
    // A catalogue of the factory presets and two playlists (also in the
    // concert file), then damaged as a crash, a full disk or a sync tool
    // leaves it; each is started through a controller.
    kCutToHalf,
    kCutTo1000Bytes,
    kCutToNothing,
    kPageOverwritten,
    // Cut to half while an instance has it open, before it asks for its
    // presets: its own statements meet the damage.
    kCutUnderARunningInstance,
};

#ifndef CORVANA_FACTORY_PRESETS_DIR
// A tree configured without the factory content: those rows are skipped.
#define CORVANA_FACTORY_PRESETS_DIR ""
#endif

// Each state is named one by one. A new state that is left out here goes to Arrange instead, whose
// last branch would give it a small table and version 27.
bool ThroughController(eStart start)
{
    return start == eStart::kCutToHalf || start == eStart::kCutTo1000Bytes ||
           start == eStart::kCutToNothing || start == eStart::kPageOverwritten ||
           start == eStart::kCutUnderARunningInstance;
}

void Damage(eStart start, const std::string& path)
{
    // Overwriting keeps the file's length, so the damage lies in its content; the other states
    // shorten the file. A failed ASSERT leaves this function alone, and the calling test goes on,
    // marked as failed.
    if (start == eStart::kPageOverwritten)
    {
        ASSERT_FALSE(CatalogueTest::FlipPageBytes(path).empty());
        return;
    }
    // Both half-size states fall through to the last branch. A file of 90,000 bytes becomes
    // 45,000, while the other two end at exactly 1,000 and 0 bytes whatever the size was.
    const std::uintmax_t size = fs::file_size(path);
    fs::resize_file(path, start == eStart::kCutTo1000Bytes ? 1000
                          : start == eStart::kCutToNothing ? 0
                                                           : size / 2);
}

// Every file below the folder but the catalogue's own, by path: the user's
// presets, the concert file and the playlists' folders.
std::map<std::string, std::string> UserFiles(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        // The match is by prefix, so the write-ahead log, the damage mark and the copies kept
        // aside are left out along with db.db3 itself. Those are expected to change between
        // starts.
        if (entry.is_regular_file() && name.rfind("db.db3", 0) != 0)
        {
            files[entry.path().string()] = Vantrel::TestSupport::TempFolder::ReadFile(entry.path().string());
        }
    }
    return files;
}

// The files of before that are gone or changed (a backup the program adds
// beside one is not the user's).
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before)
    {
        const auto found = after.find(path);
        // Contents are compared whole, not by size or time. A file rewritten with the same bytes
        // therefore counts as unchanged.
        if (found == after.end() || found->second != bytes)
        {
            changed.push_back(path);
        }
    }
    return changed;
}

// One start of an instance: the controller asks for its presets, its scan
// runs to its end and the end of the update loads the concert file.
struct SStart
{
    // Read straight after the constructor, so it tells whether the open itself rebuilt the file,
    // before the scan has begun.
    bool mRebuilt = false;
    // Taken once the first results are shown and before this function polls the scan to its end;
    // the notice of a rebuild in progress is expected here.
    std::string mNotice;
    std::string mNoticeAfterScan;
    std::size_t mPresets = 0;
    // Preset counts by playlist name. Two playlists of the same name would fall into one entry, so
    // the arranged names have to differ.
    std::map<std::string, int32_t> mPlaylists;
};

// The controller lives inside this call, so its connection is closed again by the time the caller
// looks at the files. The optional hook runs after the open and before the first request for
// presets, which is the gap where a file can be damaged under a running instance.
SStart StartInstance(const Folders& folders, const std::function<void()>& afterOpen = {})
{
    SStart start;
    PresetBrowserController controller(folders.Catalogue(), nullptr, {"Corvana"});
    start.mRebuilt = controller.GetModel().GetDatabase().WasRecreated();
    if (afterOpen)
    {
        afterOpen();
    }
    controller.RequestPopulation();
    controller.EnsureResults();
    CatalogueTest::PumpUntilShown(controller);
    start.mNotice = controller.GetResultListNotice();
    // A scan that does not end within a minute ends the loop instead of hanging the run; the
    // checks on the returned values then have to show the failure.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!controller.IsPopulateIdle() && std::chrono::steady_clock::now() < end)
    {
        // The timer callbacks are made by hand on this thread, with a short pause so that the scan
        // can get on between them.
        controller.timerCallback(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop can end on a scan that became idle during the last pause, after the last callback.
    // One more callback lets the controller take that end in before the second timer and the final
    // notice.
    controller.timerCallback(0);
    controller.timerCallback(2);
    CatalogueTest::PumpUntilShown(controller);
    start.mNoticeAfterScan = controller.GetResultListNotice();
    start.mPresets = controller.GetModel().GetResultCount();
    for (const PlaylistSummary& summary : controller.GetPlaylists().ListPlaylists())
    {
        start.mPlaylists[summary.mName] = summary.mPresetCount;
    }
    return start;
}

// The shipped factory presets in the folder, and two playlists of them in
// the catalogue and the concert file.
void ArrangeFactoryCatalogue(const Folders& folders)
{
    // The content is copied rather than used in place, so that damage, rebuilds and saved files
    // stay inside the temporary folder.
    fs::copy(std::string(CORVANA_FACTORY_PRESETS_DIR) + "/Corvana", folders.mRoot + "/Corvana",
             fs::copy_options::recursive);
    const std::string factory = folders.mRoot + "/Corvana/Factory/";
    // The catalogue is filled before the playlists are stored, so the presets they name by path
    // are already listed in it.
    auto controller = CatalogueTest::IdleController(folders);
    CatalogueTest::PopulateWhilePolling(*controller);
    controller->timerCallback(2);
    SPlaylists lists;
    lists.mPlaylists.push_back(
        {0,
         "Opening Set",
         {{0, factory + "Studio Keys/Warm Ballad", ""}, {1, factory + "Factory/Init", ""}}});
    lists.mPlaylists.push_back({1, "Encore", {{0, factory + "Sound Lab/Metal Tines", ""}}});
    // Two lists go in, with two presets and one. StartStates expects these same counts by name
    // after each start, so a change here has to be made there as well.
    ASSERT_EQ(CatalogueTest::StorePlaylists(controller->GetPlaylists(), lists), 2);
    ASSERT_TRUE(controller->GetPlaylists().SaveToFile(false));
}

// Leaves the file closed on return, since each connection is a local object. The scratch path is
// used by the stale-log state alone, so callers arranging another state may pass an empty one.
void Arrange(eStart start, const std::string& path, const std::string& scratch)
{
    switch (start)
    {
    case eStart::kNoFile:
        return;
    case eStart::kGarbage:
    {
        // Sixteen bytes would already show that this is no database, as sqlite's header is
        // missing. The full length matters because the test compares it with the 4,096 bytes kept
        // aside.
        std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
        return;
    }
    case eStart::kGarbageWithStaleWal:
    {
        // A valid write-ahead log of another database, left beside garbage.
        {
            Database other(scratch, 1000);
            // Without automatic checkpoints the rows stay in the write-ahead log instead of moving
            // into the main file, which gives a log with real content to copy.
            other.execute("PRAGMA wal_autocheckpoint=0");
            other.execute("CREATE TABLE stale (v INTEGER)");
            other.execute("INSERT INTO stale VALUES (1)");
            // Copied while the other database is still open: closing its last connection would
            // checkpoint the log and delete it, leaving nothing to copy.
            fs::copy_file(scratch + "-wal", path + "-wal");
        }
        std::ofstream(path, std::ios::binary) << std::string(8192, 'g');
        return;
    }
    case eStart::kCurrentWithoutPackIndex:
    {
        // As an earlier build made it: the current schema, no pack index.
        PresetBrowserModel earlier(path, {"Corvana"});
        // The model has just made the current schema, index included. Dropping the index leaves
        // the version number as it is, so the next open cannot tell from the version that
        // something is missing.
        earlier.GetDatabase().execute("DROP INDEX Preset_Id_pack");
        return;
    }
    default:
        break;
    }
    Database database(path, 1000);
    if (start == eStart::kRollbackJournal)
    {
        // The journal mode is stored in the file's header, so the next open finds a
        // rollback-journal file. The test then expects it to report wal, with this one table still
        // there.
        database.execute("PRAGMA journal_mode=DELETE");
        database.execute("CREATE TABLE kept (v INTEGER)");
        database.SetUserVersion(26);
        return;
    }
    // This table has a name column but no pack column. It can therefore show that a row survived,
    // yet cannot carry the index by pack.
    database.execute("CREATE TABLE Preset_Id (key_id INTEGER PRIMARY KEY, name TEXT)");
    database.execute("INSERT INTO Preset_Id (name) VALUES ('old row')");
    // What remains here is version 0, 25 or 27, that is unset, older and newer than the current
    // 26. The contents are the same, so differences in the outcome come from the version alone.
    database.SetUserVersion(start == eStart::kVersion0WithTables  ? 0
                            : start == eStart::kVersion25WithRows ? 25
                                                                  : 27);
}
} // namespace

// Every start state of the file ends in a catalogue of the current schema,
// or is left alone when it is newer.
TEST(CatalogueOpening, StartStates)
{
    // The expected outcome of each state. The controller states are judged by rebuildingStart, not
    // by the table count, version, index and kept-file fields, which the model branch reads.
    struct SCase
    {
        const char* label;
        eStart start;
        int tables;
        int version;
        // Looked at only when the table count is not 21, because a catalogue with the full set of
        // tables is expected to hold no presets. The rollback-journal row has no Preset_Id table,
        // so it says false.
        bool rowsKept;
        // The index of the presets by pack (not in a newer file, nor where
        // the preset table has no pack column).
        bool packIndex;
        // Bytes of the damaged file kept aside (0: nothing kept aside).
        std::uintmax_t keptBytes;
        // Whether the write-ahead log is set aside too. Left beside the new file, a log of another
        // database would not belong to it.
        bool walKept;
        // Through a controller: the start that sets the damaged file aside,
        // byte for byte, and rebuilds it (0: none, the file is a new one).
        int rebuildingStart = 0;
    };
    // Three rows show the rule for versions. Version 0 is stamped 26 and keeps its one table and
    // row; 25 is rebuilt as 21 tables without the old row; 27 stays 27 with its row. None of them
    // leaves a copy aside, since an outdated file is not a damaged one.
    const SCase cases[] = {
        {"no file", eStart::kNoFile, 21, 26, false, true, 0, false},
        {"version 0 with tables", eStart::kVersion0WithTables, 1, 26, true, false, 0, false},
        {"version 25 with rows", eStart::kVersion25WithRows, 21, 26, false, true, 0, false},
        {"version 27", eStart::kVersion27, 1, 27, true, false, 0, false},
        {"garbage", eStart::kGarbage, 21, 26, false, true, 4096, false},
        {"rollback journal", eStart::kRollbackJournal, 1, 26, false, false, 0, false},
        {"garbage beside a stale write-ahead log", eStart::kGarbageWithStaleWal, 21, 26, false, true, 8192,
         true},
        {"current version without the pack index", eStart::kCurrentWithoutPackIndex, 21, 26, false, true, 0,
         false},
        // The open's first read fails: confirmed and rebuilt by that start.
        {"cut to half its size", eStart::kCutToHalf, 21, 26, false, true, 0, false, 1},
        {"cut to 1,000 bytes", eStart::kCutTo1000Bytes, 21, 26, false, true, 0, false, 1},
        // An empty file is an empty database: its tables are made again.
        {"cut to nothing", eStart::kCutToNothing, 21, 26, false, true, 0, false, 0},
        // Found by the scan's check at one start, rebuilt by the next.
        {"junk over a page in its middle", eStart::kPageOverwritten, 21, 26, false, true, 0, false, 2},
        // Its statements mark it; the next start rebuilds it.
        {"cut under a running instance", eStart::kCutUnderARunningInstance, 21, 26, false, true, 0, false, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Folders folders;
        LogSink log;
        if (ThroughController(c.start) && std::string(CORVANA_FACTORY_PRESETS_DIR).empty())
        {
            // The controller rows need real presets to list, so they are passed over when the tree
            // has no factory content; the model rows still run.
            continue;
        }
        if (ThroughController(c.start))
        {
            // The controller relies on JUCE's message manager, which is made for this case on the
            // current thread and taken down again at the end of the branch.
            juce::MessageManager::getInstance();
            PlaylistController::InitPaths();
            ArrangeFactoryCatalogue(folders);
            // The snapshot is taken before the damage and compared after each start, so a loss at
            // the first start cannot be hidden by the second.
            const auto before = UserFiles(folders.mTemp.Path());
            const bool underInstance = c.start == eStart::kCutUnderARunningInstance;
            if (!underInstance)
            {
                Damage(c.start, folders.Catalogue());
            }
            // Filled just before the start that should set the file aside. An earlier start may
            // still write to the catalogue, so bytes read before the loop could differ from those
            // kept.
            std::string damaged;
            const std::map<std::string, int32_t> stored = {{"Encore", 1}, {"Opening Set", 2}};
            // There are two starts in each case, whichever one rebuilds. A file rebuilt by the
            // first must open as an ordinary catalogue at the second, without another rebuild.
            for (int number = 1; number <= 2; ++number)
            {
                SCOPED_TRACE("start " + std::to_string(number));
                if (number == c.rebuildingStart)
                {
                    damaged = Vantrel::TestSupport::TempFolder::ReadFile(folders.Catalogue());
                }
                // Just the first start of the running-instance case gets the hook. Its second
                // start meets a file that is already cut and marked.
                const SStart start = StartInstance(
                    folders, underInstance && number == 1
                                 ? std::function<void()>([&] { Damage(c.start, folders.Catalogue()); })
                                 : std::function<void()>());
                EXPECT_EQ(start.mRebuilt, number == c.rebuildingStart);
                // Once the damage is found the browser says so until the
                // rebuild; during it, that it is being rebuilt; then nothing.
                const bool marked = number < c.rebuildingStart;
                // With rebuildingStart 2, start 1 is marked and ends with the damage notice, and
                // start 2 shows the rebuild. With 1, the first start rebuilds at once and neither
                // is marked; with 0, neither notice appears at all.
                EXPECT_EQ(start.mNotice.find("being rebuilt") != std::string::npos, start.mRebuilt)
                    << start.mNotice;
                EXPECT_EQ(start.mNoticeAfterScan.find("damaged") != std::string::npos, marked)
                    << start.mNoticeAfterScan;
                EXPECT_EQ(fs::exists(folders.Catalogue() + ".needs-check"), marked);
                if (!marked)
                {
                    // A start that is not left marked must end complete: no notice, the 16 factory
                    // presets, and both playlists. After a rebuild the playlists can no longer
                    // come from the old catalogue, which is why the concert file was saved as
                    // well.
                    EXPECT_EQ(start.mNoticeAfterScan, "");
                    EXPECT_EQ(start.mPresets, 16u) << "every factory preset is listed";
                    EXPECT_EQ(start.mPlaylists, stored);
                }
                EXPECT_EQ(ChangedFiles(before, UserFiles(folders.mTemp.Path())), std::vector<std::string>())
                    << "nothing of the user's changes";
            }
            // The file itself (its write-ahead log, when it had one, beside it).
            std::vector<std::string> aside;
            for (const auto& entry : fs::directory_iterator(fs::path(folders.Catalogue()).parent_path()))
            {
                const std::string name = entry.path().filename().string();
                // A log kept aside has the same prefix, so it is left out by its -wal ending; the
                // count below is of database files.
                if (name.rfind("db.db3.damaged-", 0) == 0 && name.find("-wal") == std::string::npos)
                {
                    aside.push_back(Vantrel::TestSupport::TempFolder::ReadFile(entry.path().string()));
                }
            }
            // Counted after both starts, so a second copy made by a needless rebuild would fail
            // here too.
            ASSERT_EQ(aside.size(), c.rebuildingStart != 0 ? 1u : 0u);
            if (!aside.empty())
            {
                EXPECT_EQ(aside[0], damaged) << "the damaged file is kept as it was";
            }
            // JUCE's shutdown objects go first and the message manager after them, so the next
            // controller case begins with a new one.
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
            continue;
        }
        Arrange(c.start, folders.Catalogue(), folders.mTemp.Path() + "/scratch.db3");
        // The constructor does the work under test: it opens the file, then creates, upgrades,
        // rebuilds or leaves the schema. The checks below read what it left.
        PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
        Database& db = model.GetDatabase();
        EXPECT_EQ(CountTables(db), c.tables);
        EXPECT_EQ(db.GetUserVersion(), c.version);
        EXPECT_EQ(Query(db, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(Query(db, "PRAGMA journal_mode"), "wal");
        // The arranged log holds a table of this name. Finding none shows that the old log was not
        // replayed into the new file.
        EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'stale'"), "0");
        EXPECT_EQ(
            Query(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'Preset_Id_pack'"),
            c.packIndex ? "1" : "0");
        // A full schema comes with its two Booleans rows filled in and no presets. The version 25
        // row proves by this that its old preset is not carried over.
        if (c.tables == 21)
        {
            std::vector<std::string> booleans;
            db.executeToStrings("SELECT value FROM Booleans ORDER BY value", booleans);
            EXPECT_EQ(booleans, (std::vector<std::string>{"0", "1"}));
            EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Preset_Id"), "0");
        }
        else if (c.rowsKept)
        {
            EXPECT_EQ(Query(db, "SELECT name FROM Preset_Id"), "old row");
        }
        // Recreated means that a damaged file was replaced. The rebuild of an outdated schema does
        // not count, so version 25 expects false here though its tables are new.
        EXPECT_EQ(db.WasRecreated(), c.keptBytes != 0);
        std::vector<fs::path> aside;
        std::vector<fs::path> asideWal;
        for (const auto& entry : fs::directory_iterator(fs::path(folders.Catalogue()).parent_path()))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("db.db3.damaged-", 0) == 0)
            {
                (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0 ? asideWal : aside)
                    .push_back(entry.path());
            }
        }
        // An ASSERT, because the size check below reads the first entry; the log's copy is counted
        // apart from the file's.
        ASSERT_EQ(aside.size(), c.keptBytes != 0 ? 1u : 0u);
        EXPECT_EQ(asideWal.size(), c.walKept ? 1u : 0u);
        if (!aside.empty())
        {
            EXPECT_EQ(fs::file_size(aside[0]), c.keptBytes);
        }
    }
}

// A file that opens but fails its integrity check is not checked at open
// (the full check is the scan's, off the message thread); once a check has
// found it damaged, in this process or an earlier one that left its mark
// beside the file, the next open keeps it aside, byte for byte, before the
// new catalogue is made.
TEST(CatalogueOpening, DamagedFileIsKeptAside)
{
    enum class eFound
    {
        kNotYet,
        kByThisProcess,
        kByAnEarlierProcess
    };
    // The three cases share one kind of damage and differ in who has noticed it before the model
    // opens the file.
    const struct
    {
        const char* label;
        eFound found;
    } cases[] = {
        {"not checked yet", eFound::kNotYet},
        {"found by this process's check", eFound::kByThisProcess},
        {"marked by an earlier process", eFound::kByAnEarlierProcess},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Folders folders;
        {
            // The model's scope ends before the file is damaged, so its connection is closed and
            // cannot write pages back over the damage afterwards.
            PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
            Database& db = model.GetDatabase();
            db.execute("CREATE TABLE filler (v TEXT)");
            // Each row is 400 hex characters, so 200 rows add about 80,000 characters. The file
            // then spans many pages and there is one to damage away from its start.
            for (int i = 0; i < 200; ++i)
            {
                db.execute("INSERT INTO filler VALUES (hex(randomblob(200)))");
            }
        }
        // Returns the file's bytes as they are after the damage, or nothing when it could not be
        // done. They are the reference for the copy kept aside.
        const std::string damaged = CatalogueTest::FlipPageBytes(folders.Catalogue());
        ASSERT_FALSE(damaged.empty());
        const std::string mark = folders.Catalogue() + ".needs-check";
        if (c.found == eFound::kByThisProcess)
        {
            // Opening for the catalogue's use does not run the full check, so the damage goes
            // unnoticed until CheckIntegrityOnce, which returns false and leaves the mark. This
            // connection closes before the model opens the file.
            Database scan(folders.Catalogue(), 1000, Database::eOpenCheck::kCatalogue);
            EXPECT_FALSE(scan.WasRecreated());
            EXPECT_FALSE(scan.CheckIntegrityOnce());
            EXPECT_TRUE(fs::exists(mark));
        }
        else if (c.found == eFound::kByAnEarlierProcess)
        {
            // The mark is written by hand here, without any check in this process. That shows the
            // next open acts on the file beside the catalogue and not on something remembered in
            // memory.
            std::ofstream(mark) << "x";
        }
        PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
        const bool rebuilt = c.found != eFound::kNotYet;
        EXPECT_EQ(model.GetDatabase().WasRecreated(), rebuilt);
        // This has to come before the integrity query. In the unchecked case the query is what
        // meets the damage and makes the mark, so the same look at the file gives another answer
        // two steps later.
        EXPECT_FALSE(fs::exists(mark));
        EXPECT_EQ(Query(model.GetDatabase(), "PRAGMA integrity_check") == "ok", rebuilt);
        // A statement that meets the damage marks the file for the next open.
        EXPECT_EQ(fs::exists(mark), !rebuilt);
        std::string kept;
        for (const auto& entry : fs::directory_iterator(fs::path(folders.Catalogue()).parent_path()))
        {
            if (entry.path().filename().string().rfind("db.db3.damaged-", 0) == 0)
            {
                std::ifstream in(entry.path(), std::ios::binary);
                kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
        // In the unchecked case nothing is set aside and kept stays empty. It cannot equal the
        // damaged bytes, which were asserted not to be empty, so one comparison serves both
        // outcomes.
        EXPECT_EQ(kept == damaged, rebuilt) << "the damaged file is kept as it was";
    }
}

namespace
{
// Another program with the catalogue open: a child process that opens it
// through the system's library alone, reads it, says so on the pipe and
// keeps it open until the pipe back is closed.
pid_t OpenInAnotherProcess(const std::string& path)
{
    // One pipe for each direction: the child reports on ready, and the parent keeps the child
    // waiting through hold.
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
    {
        return -1;
    }
    // A real second process is needed because POSIX file locks belong to a process. A second
    // connection in this one would not conflict with them in the same way.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(ready[0]);
        ::close(hold[1]);
        using Open = int (*)(const char*, sqlite3**);
        using Exec = int (*)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
        void* library = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        auto open = library != nullptr ? reinterpret_cast<Open>(::dlsym(library, "sqlite3_open")) : nullptr;
        auto exec = library != nullptr ? reinterpret_cast<Exec>(::dlsym(library, "sqlite3_exec")) : nullptr;
        sqlite3* connection = nullptr;
        // Opening alone is not enough, since sqlite puts off reading the file until the first
        // statement. The query makes the connection really use the catalogue before the parent is
        // told.
        const bool read =
            open != nullptr && exec != nullptr && open(path.c_str(), &connection) == 0 &&
            exec(connection, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == 0;
        // A failure is reported as well, so the parent gets an answer either way and does not take
        // a broken child for an open catalogue.
        const char answer = read ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        // Blocks until the last write end of hold is closed. The child has closed its own copy
        // above; if it had kept it, the end of the pipe would not come and the child would wait
        // for good.
        char ignored;
        (void)!::read(hold[0], &ignored, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char answer = '0';
    // The parent's write end of ready is closed by now, so a child that dies without answering
    // gives an end of file and the read returns 0. A failed fork is caught by the test on child.
    const bool opened = child > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
    ::close(ready[0]);
    // Handed to the caller through the global, since the return value is the process id. Closing
    // it lets the child end, after which the caller should wait for that process.
    gHoldPipe = hold[1];
    return opened ? child : -1;
}
} // namespace

// A damaged catalogue that another program (a second host) has open is not
// set aside under it: it stays marked, and the first open after that program
// has closed it rebuilds it.
TEST(CatalogueOpening, ADamagedFileOpenInAnotherProcessIsKept)
{
    Folders folders;
    LogSink log;
    {
        PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
        model.GetDatabase().execute("CREATE TABLE filler (v TEXT)");
        // The filler rows make the file large enough that cutting it in half takes away pages in
        // use.
        for (int i = 0; i < 100; ++i)
        {
            model.GetDatabase().execute("INSERT INTO filler VALUES (hex(randomblob(200)))");
        }
    }
    // The other process opens and reads the file while it is still whole; after the cut its query
    // could fail and the helper would return -1.
    const pid_t other = OpenInAnotherProcess(folders.Catalogue());
    ASSERT_GT(other, 0);
    fs::resize_file(folders.Catalogue(), fs::file_size(folders.Catalogue()) / 2);
    {
        PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
        // The damage is known and the rebuild is put off: the model can still be constructed,
        // reports the damage and leaves the file in place.
        EXPECT_FALSE(model.GetDatabase().WasRecreated());
        EXPECT_TRUE(model.GetDatabase().IsKnownDamaged());
        EXPECT_TRUE(log.Contains("The damaged catalogue is open in another program")) << log.Text();
    }
    EXPECT_TRUE(fs::exists(folders.Catalogue() + ".needs-check"));
    ::close(gHoldPipe);
    int status = 0;
    // Waiting for the child makes sure that it has ended and its locks are gone. Closing the pipe
    // merely lets it go on, so the next open could otherwise still find the file in use.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    EXPECT_TRUE(model.GetDatabase().WasRecreated());
    EXPECT_FALSE(model.GetDatabase().IsKnownDamaged());
    EXPECT_EQ(Query(model.GetDatabase(), "PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(fs::exists(folders.Catalogue() + ".needs-check"));
}

// What stands where the catalogue or a file beside it belongs is looked at
// before anything is opened: a FIFO (which would hold the open until a
// program writes into it), a folder, a socket or a device is never opened,
// and the catalogue counts as one that cannot be opened, for the reason that
// names the path. Nothing there is changed, moved or made.
TEST(CatalogueOpening, OnlyRegularFilesAreOpened)
{
    // Each value tells the switch below what to make at the path. The link kinds check that what a
    // link leads to is judged, not the link itself.
    enum class eKind
    {
        kFifo,
        kFolder,
        kSocket,
        kLinkToDevice,
        kLinkToFifo,
        kFileAsFolder
    };
    const struct
    {
        const char* label;
        const char* suffix;
        eKind kind;
        const char* reason;
    } cases[] = {
        {"a FIFO named db.db3", "", eKind::kFifo, "db.db3 is a named pipe (FIFO), not a file"},
        {"a folder named db.db3", "", eKind::kFolder, "db.db3 is a folder, not a file"},
        {"a socket named db.db3", "", eKind::kSocket, "db.db3 is a socket, not a file"},
        {"a link to a device", "", eKind::kLinkToDevice, "db.db3 is a device, not a file"},
        {"a link to a FIFO", "", eKind::kLinkToFifo, "db.db3 is a named pipe (FIFO), not a file"},
        {"the presets folder is a file", "", eKind::kFileAsFolder, "presets is a file, not a folder"},
        {"a FIFO named db.db3-wal", "-wal", eKind::kFifo, "db.db3-wal is a named pipe (FIFO), not a file"},
        {"a FIFO named db.db3-shm", "-shm", eKind::kFifo, "db.db3-shm is a named pipe (FIFO), not a file"},
        {"a folder named db.db3-journal", "-journal", eKind::kFolder,
         "db.db3-journal is a folder, not a file"},
        {"a FIFO as the damage mark", ".needs-check", eKind::kFifo,
         "db.db3.needs-check is a named pipe (FIFO), not a file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Folders folders;
        std::string catalogue = folders.Catalogue();
        // A file beside the catalogue needs a catalogue to stand beside, so one is made and closed
        // first. Closing it also removes its own log and shared-memory file, which leaves those
        // names free for the odd entries.
        const bool beside = std::string(c.suffix).size() > 0;
        std::string before;
        if (beside)
        {
            {
                PresetBrowserModel model(catalogue, {"Corvana"});
            }
            before = Vantrel::TestSupport::TempFolder::ReadFile(catalogue);
        }
        const std::string odd = catalogue + c.suffix;
        switch (c.kind)
        {
        case eKind::kFifo:
            ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
            break;
        case eKind::kFolder:
            fs::create_directories(odd);
            break;
        case eKind::kSocket:
        {
            // Binding creates the entry in the folder, and it stays there after the socket is
            // closed, so no listener is needed.
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            // A socket address holds a short, fixed path. The strict comparison leaves room for
            // the terminating zero, so a temporary folder with a long name fails here instead of
            // binding a cut-off path.
            ASSERT_LT(odd.size(), sizeof(address.sun_path));
            std::strncpy(address.sun_path, odd.c_str(), sizeof(address.sun_path) - 1);
            ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            ::close(socket);
            break;
        }
        case eKind::kLinkToDevice:
            fs::create_symlink("/dev/null", odd);
            break;
        case eKind::kLinkToFifo:
            ASSERT_EQ(::mkfifo((folders.mRoot + "/pipe").c_str(), 0644), 0);
            fs::create_symlink(folders.mRoot + "/pipe", odd);
            break;
        case eKind::kFileAsFolder:
            // The presets folder itself gives way to a file, so the catalogue's path now runs
            // through something that is no folder. The lookups below therefore have to take errors
            // without throwing.
            fs::remove_all(folders.mRoot);
            std::ofstream(folders.mRoot) << "a file where the presets folder belongs";
            break;
        }
        const auto kindOf = [](const std::string& path)
        {
            std::error_code error;
            // Looks at the entry without following links, so a link replaced by a file or a new
            // link target type is told apart from the link that was made.
            return fs::symlink_status(path, error).type();
        };
        const fs::file_type oddKind = kindOf(odd);
        // Gives an empty set when the folder cannot be listed, as in the case where a file has
        // taken its place; the set is then empty before and after.
        const auto entries = [&]
        {
            std::set<std::string> names;
            std::error_code error;
            for (fs::directory_iterator it(folders.mRoot, error), end; !error && it != end;
                 it.increment(error))
            {
                names.insert(it->path().filename().string());
            }
            return names;
        };
        const std::set<std::string> namesBefore = entries();

        // Each way in: a connection, the model, the browser through its creator.
        Vantrel::JuceVantrelLib::IPresetManager manager;
        // The opens run on another thread, because opening a FIFO can block for as long as nobody
        // holds its other end. This thread can then notice the wait and end it.
        auto attempt =
            std::async(std::launch::async,
                       [&]
                       {
                           std::vector<std::string> reasons;
                           for (int way = 0; way < 2; ++way)
                           {
                               try
                               {
                                   if (way == 0)
                                   {
                                       Database database(catalogue, 1000, Database::eOpenCheck::kCatalogue);
                                   }
                                   else
                                   {
                                       PresetBrowserModel model(catalogue, {"Corvana"});
                                   }
                                   // Reached when nothing was thrown. The word matches none of the
                                   // expected reasons, so an open that works fails the comparison
                                   // further down.
                                   reasons.emplace_back("opened");
                               }
                               catch (const DatabaseError& error)
                               {
                                   reasons.emplace_back(error.what());
                                   EXPECT_EQ(error.code, DatabaseResult::kCannotOpen);
                               }
                           }
                           // The creator reports the same failure differently: it returns null,
                           // and the reason is read back from the manager afterwards.
                           EXPECT_EQ(CreatePresetBrowserControllerOrNull(catalogue, manager, {"Corvana"},
                                                                         true, 0, false),
                                     nullptr);
                           return reasons;
                       });
        if (attempt.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
        {
            // Lets a blocked open go, so that the test can end.
            for (const std::string& path : {odd, folders.mRoot + "/pipe"})
            {
                // Opening a FIFO for both reading and writing without blocking succeeds on Linux
                // with no partner, and gives the waiting open the other end it lacks. Without
                // this, get() below would wait for the blocked thread. A path that does not exist
                // gives a negative result and is passed over.
                const int release = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
                if (release >= 0)
                {
                    ::close(release);
                }
            }
            ADD_FAILURE() << "the open waited for a writer";
        }
        for (const std::string& reason : attempt.get())
        {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
        const std::string told = manager.GetPresetBrowserUnavailableReason();
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        // Type and names are compared with those from before the attempts, so an entry that was
        // removed, renamed or replaced by a database would be seen.
        EXPECT_EQ(kindOf(odd), oddKind);
        EXPECT_EQ(entries(), namesBefore) << "nothing made, moved or removed";
        if (beside)
        {
            EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(catalogue), before);
        }
    }
}

// A catalogue on a disk that takes no writes opens read-only: after a clean
// close (no shared-memory file, which that folder cannot get) as immutable,
// after a crash (its log and shared-memory file beside it) through them, so
// that what the log holds is read too. Nothing is written, made or rebuilt;
// a file of an older schema, which could not be rebuilt there, is one that
// cannot be opened.
TEST(CatalogueOpening, ACatalogueThatCannotBeWrittenIsRead)
{
    // The rows are 16 packs written by the loop, plus one that exists in the log alone. A count of
    // 16 in the crashed case would mean that the log was not read.
    const struct
    {
        const char* label;
        bool crashed;
        int version;
        uint64_t rows;
    } cases[] = {
        {"closed cleanly", false, 26, 16},
        {"left by a crash, one row in its log", true, 26, 17},
        {"of an older schema", false, 25, 16},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Folders folders;
        const std::string disk = folders.mTemp.MakeFolder("disk");
        Vantrel::TestSupport::ScopedTmpfs tmpfs(disk, "8m");
        if (!tmpfs.mMounted)
        {
            // Mounting needs rights that the machine running the tests may not give, so the whole
            // test is skipped and not failed.
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        // The catalogue is made in the ordinary folder and copied over, so the state that reaches
        // the disk is chosen file by file.
        const std::string scratch = folders.Catalogue();
        {
            PresetBrowserModel model(scratch, {"Corvana"});
            for (int i = 0; i < 16; ++i)
            {
                SqlText insert("INSERT INTO Packs (name, factory) VALUES (");
                insert.Text("Pack " + std::to_string(i)) << ", 0)";
                model.GetDatabase().execute(insert);
            }
            // Version 25 is stamped on a file whose tables are current. The number alone makes it
            // count as an older schema.
            model.GetDatabase().SetUserVersion(c.version);
        }
        // Held in an optional so that the connection can be closed at a chosen point, after the
        // copies, and not at the end of the loop.
        std::optional<Database> holder;
        if (c.crashed)
        {
            holder.emplace(scratch, 1000);
            // Keeps the added row in the log. A checkpoint would move it into the main file, and
            // the case would no longer show anything about reading the log.
            holder->execute("PRAGMA wal_autocheckpoint=0");
            holder->execute("INSERT INTO Packs (name, factory) VALUES ('In the log', 0)");
        }
        // The copies are made while the holder is open, which gives the files as a crash leaves
        // them. After a clean close the log and shared-memory file are gone, so the existence
        // check passes over them.
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            if (fs::exists(scratch + suffix))
            {
                fs::copy_file(scratch + suffix, disk + "/db.db3" + suffix);
            }
        }
        holder.reset();
        // The disk turns read-only after the copies and before the first listing, so the listing
        // shows what the opens begin with.
        ASSERT_TRUE(tmpfs.SetReadOnly(true));
        const std::string catalogue = disk + "/db.db3";
        const auto listing = [&]
        {
            std::map<std::string, std::string> files;
            for (const auto& entry : fs::directory_iterator(disk))
            {
                files[entry.path().filename().string()] =
                    Vantrel::TestSupport::TempFolder::ReadFile(entry.path().string());
            }
            return files;
        };
        const auto before = listing();
        LogSink log;
        {
            Database database(catalogue, 1000, Database::eOpenCheck::kCatalogue);
            EXPECT_TRUE(database.IsReadOnly());
            // A Database reads the rows at version 25 too; it is the model that judges the schema.
            // That is why the old case passes here and throws below.
            EXPECT_EQ(database.executeToInteger("SELECT COUNT(*) FROM Packs"), c.rows);
            EXPECT_EQ(Query(database, "PRAGMA integrity_check"), "ok");
            EXPECT_NE(database.execute("INSERT INTO Packs (name, factory) VALUES ('x', 0)"),
                      DatabaseResult::kOk);
        }
        if (c.version == 26)
        {
            PresetBrowserModel model(catalogue, {"Corvana"});
            EXPECT_EQ(model.GetDatabase().executeToInteger("SELECT COUNT(*) FROM Packs"), c.rows);
        }
        else
        {
            // The model would have to rebuild the older file and cannot write, so its constructor
            // throws and no half-usable model is left.
            EXPECT_THROW(PresetBrowserModel(catalogue, {"Corvana"}), DatabaseError);
        }
        EXPECT_TRUE(log.Contains("opened read-only")) << log.Text();
        // Names and bytes are both compared, so a new log or shared-memory file would fail this as
        // surely as a changed catalogue.
        EXPECT_EQ(listing(), before) << "nothing written";
        ASSERT_TRUE(tmpfs.SetReadOnly(false));
    }
}

// The defaults of a bare row and the two UNIQUE constraints of the schema.
TEST(CatalogueOpening, DefaultsAndConstraints)
{
    Folders folders;
    PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    Database& db = model.GetDatabase();
    // The insert leaves out the eight columns read below, so their values come from the schema's
    // defaults.
    ASSERT_EQ(
        db.execute("INSERT INTO Preset_Id (name, type, instrument_key, sound_designer, pack, file_path, "
                   "time_last_save) VALUES ('n', 1, 17, 1, 1, '/p', '0')"),
        0);
    std::map<std::string, std::string> row;
    db.executeToMap("SELECT instrument_variation_key_id, featured_idx, favorite, mode, hide_in_browser, "
                    "sample_duration, rating, comment FROM Preset_Id",
                    row);
    EXPECT_EQ(row["instrument_variation_key_id"], "1");
    EXPECT_EQ(row["featured_idx"], "10000");
    EXPECT_EQ(row["favorite"], "0");
    EXPECT_EQ(row["mode"], "0");
    EXPECT_EQ(row["hide_in_browser"], "0");
    EXPECT_EQ(row["sample_duration"], "0");
    EXPECT_EQ(row["rating"], "0.0");
    EXPECT_EQ(row["comment"], "");
    // Uniqueness is on name and factory together: ('Same', 1) and ('Same', 0) both go in, and a
    // second ('Same', 0) is refused. The pair of preset and characteristic below follows the same
    // rule.
    EXPECT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES ('Same', 1)"), 0);
    EXPECT_EQ(db.execute("INSERT INTO Packs (name, factory) VALUES ('Same', 0)"), 0);
    EXPECT_NE(db.execute("INSERT INTO Packs (name, factory) VALUES ('Same', 0)"), 0);
    EXPECT_EQ(db.execute("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (1, 2)"),
              0);
    EXPECT_NE(db.execute("INSERT INTO Preset_Characteristics (preset_key, characteristic_key) VALUES (1, 2)"),
              0);
}

// Two controllers opening one outdated file at once rebuild it once.
TEST(CatalogueOpening, ConcurrentRebuildHappensOnce)
{
    Folders folders;
    Arrange(eStart::kVersion25WithRows, folders.Catalogue(), "");
    // The sink starts after the arranging, so the lines counted below come from the two concurrent
    // opens and the check that follows them.
    LogSink log;
    // Each thread counts itself in and spins until both have arrived, so the two constructors
    // begin as close together as possible.
    std::atomic<int> ready{0};
    auto open = [&]()
    {
        ready++;
        while (ready.load() < 2)
        {
        }
        PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    };
    std::thread first(open);
    std::thread second(open);
    first.join();
    second.join();
    Database db(folders.Catalogue(), 1000);
    EXPECT_EQ(db.GetUserVersion(), 26);
    EXPECT_EQ(CountTables(db), 21);
    const std::string text = log.Text();
    std::size_t rebuilds = 0;
    // A rebuild logs one line for creating the Status table, so counting that line counts
    // rebuilds. A thread that rebuilt the file again after the other would make it two.
    for (std::size_t at = text.find("Creating table Status : "); at != std::string::npos;
         at = text.find("Creating table Status : ", at + 1))
    {
        ++rebuilds;
    }
    EXPECT_EQ(rebuilds, 1u) << text;
}

// An integrity check that cannot run (the file is locked) keeps the file;
// a CREATE that fails is reported as such.
TEST(CatalogueOpening, BusyIntegrityCheckKeepsRowsAndFailuresAreReported)
{
    Folders folders;
    {
        PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
        model.GetDatabase().execute("INSERT INTO Tags (name) VALUES ('kept')");
        // In rollback-journal mode an exclusive transaction shuts out readers too. Under
        // write-ahead logging readers go on, and the check would not be held up.
        model.GetDatabase().execute("PRAGMA journal_mode=DELETE");
    }
    Database holder(folders.Catalogue(), 0);
    // Opening a catalogue can switch it to write-ahead logging, so the mode is set again on this
    // connection before the lock is taken.
    holder.execute("PRAGMA journal_mode=DELETE");
    ASSERT_EQ(holder.execute("BEGIN EXCLUSIVE"), 0);
    {
        LogSink log;
        // With a timeout of 0 the check gives up at once. The lock is no evidence of damage, so
        // the log must say that the check did not run and show no rebuild.
        Database busy(folders.Catalogue(), 0);
        EXPECT_FALSE(log.Contains("ReCreateDatabase")) << log.Text();
        EXPECT_TRUE(log.Contains("Integrity check did not run")) << log.Text();
    }
    holder.execute("COMMIT");
    Database after(folders.Catalogue(), 1000);
    EXPECT_EQ(Query(after, "SELECT name FROM Tags"), "kept");

    LogSink log;
    PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    // The constructor has already made the tables, so making them again fails with 1, sqlite's
    // general error, and that has to reach the log.
    model.CreateTables();
    EXPECT_TRUE(log.Contains("Creating table Purchasable_Packs : ")) << log.Text();
    EXPECT_TRUE(log.Contains("-> fail (1)")) << log.Text();
}

// A statement that stays busy runs four times, 50 ms apart, and gives 5.
TEST(CatalogueStatements, BusyRetry)
{
    Folders folders;
    PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    Database other(folders.Catalogue(), 0);
    // Holds the write lock for the whole test, so each run of the insert meets a busy database.
    ASSERT_EQ(other.execute("BEGIN EXCLUSIVE"), 0);
    Database& db = model.GetDatabase();
    // Turns off sqlite's own waiting, so the repeated runs come from the statement layer and not
    // from a timeout inside sqlite.
    db.SetBusyTimeout(0);
    int runs = 0;
    // The observer is called for each run of a statement, not once for each call, which is what
    // makes the retries countable.
    db.SetStatementObserver([&runs](const std::string&) { ++runs; });
    LogSink log;
    EXPECT_EQ(db.execute("INSERT INTO Tags (name) VALUES ('x')"), 5);
    EXPECT_EQ(runs, 4);
    EXPECT_TRUE(log.Contains("[execute] query failed with error code 5")) << log.Text();
    other.execute("ROLLBACK");
}

// The statement layer's contract: one statement, bound values, no stacked
// text, no attached file, exceptions kept in C++.
TEST(CatalogueStatements, OneStatementWithBoundValues)
{
    Folders folders;
    PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    Database& db = model.GetDatabase();
    LogSink log;

    // 21 is sqlite's code for misuse. Both Booleans rows are still there afterwards, so the second
    // statement did not run behind the first.
    EXPECT_EQ(db.execute("SELECT 1; DELETE FROM Booleans"), 21);
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Booleans"), "2");

    const std::string attached = folders.mTemp.Path() + "/attached.db3";
    // Attaching is refused whether the path is a bound value or part of the text, and no file
    // appears, so the refusal comes before anything is created.
    SqlText attach("ATTACH DATABASE ");
    attach.Text(attached) << " AS other";
    EXPECT_NE(db.execute(attach), 0);
    EXPECT_NE(db.execute("ATTACH DATABASE 'forged.db3' AS other"), 0);
    EXPECT_FALSE(fs::exists(attached));

    SqlText insert("INSERT INTO Tags (name) VALUES (");
    // The length is given because a plain literal would end at the zero byte. Reading back three
    // characters shows that neither binding nor reading stops there.
    insert.Text(std::string("a\0b", 3)) << ")";
    ASSERT_EQ(db.execute(insert), 0);
    std::string back;
    db.executeRows("SELECT name FROM Tags",
                   [&back](const SqlRow& row)
                   {
                       back = row.String(0);
                       return 0;
                   });
    EXPECT_EQ(back, std::string("a\0b", 3));

    // The percent sign must count as a character: 'x100%y' holds "0%" and matches, 'x100y' does
    // not. Left unescaped, it would be a wildcard and the second query would match too. The C++
    // literal for the ESCAPE clause comes out as a single backslash.
    SqlText like("SELECT COUNT(*) FROM Booleans WHERE 'x100%y' LIKE ");
    like.LikeContains("0%") << " ESCAPE '\\'";
    EXPECT_EQ(db.executeToInteger(like), 2u);
    SqlText noLike("SELECT COUNT(*) FROM Booleans WHERE 'x100y' LIKE ");
    noLike.LikeContains("0%") << " ESCAPE '\\'";
    EXPECT_EQ(db.executeToInteger(noLike), 0u);

    // An exception from a row callback must not reach the caller; it comes back as code 1 and as
    // log lines.
    auto thrower = [](const SqlRow&) -> int { throw std::runtime_error("callback"); };
    EXPECT_EQ(db.executeRows("SELECT value FROM Booleans", thrower), 1);
    EXPECT_TRUE(log.Contains("[execute] PREVIOUS CMD THROW")) << log.Text();
    EXPECT_TRUE(log.Contains("Unknown sqlite error")) << log.Text();

    // The log already holds an "Unknown sqlite error" from the callback, so it is emptied before
    // the next check looks for similar text.
    log.Clear();
    // Text that is no number gives 0, which a caller cannot tell from a real 0; the log entry is
    // what shows the difference.
    EXPECT_EQ(db.executeToInteger("SELECT 'letters'"), 0u);
    EXPECT_TRUE(log.Contains("[execute] query failed with error code 1 (Unknown sqlite error)"))
        << log.Text();

    std::string out = "kept";
    // Two columns, no row and a NULL each leave the output as it was. A caller should therefore
    // set a default first and not expect the string to be cleared.
    db.executeToString("SELECT 1, 2", out);
    db.executeToString("SELECT 1 WHERE 0", out);
    db.executeToString("SELECT NULL", out);
    EXPECT_EQ(out, "kept");

    EXPECT_EQ(db.executeToKey("SELECT 'text'"), 0);
    EXPECT_TRUE(log.Contains("not an integer")) << log.Text();
}

// The update-or-insert builder, the blob operations and the guard.
TEST(CatalogueStatements, InsertOrUpdateBlobsAndTransactions)
{
    Folders folders;
    PresetBrowserModel model(folders.Catalogue(), {"Corvana"});
    Database& db = model.GetDatabase();
    const std::vector<std::pair<std::string, SqlValue>> key = {{"key_id", SqlValue::Int(3)}};
    // The first call finds no row 3 and inserts it; the second finds it and changes the name. The
    // quote in the first value needs no escaping, since it is passed as a value.
    EXPECT_EQ(db.InsertOrUpdate("Tags", key, {{"name", SqlValue::Text("A'")}}), 0);
    EXPECT_EQ(db.InsertOrUpdate("Tags", key, {{"name", SqlValue::Text("B")}}), 0);
    EXPECT_EQ(Query(db, "SELECT name FROM Tags WHERE key_id = 3"), "B");
    // Table and column names cannot be bound, so they go into the statement's text. A name that is
    // more than an identifier gives 21.
    EXPECT_EQ(db.InsertOrUpdate("Tags; DROP TABLE Tags", key, {{"name", SqlValue::Text("C")}}), 21);
    EXPECT_EQ(db.InsertOrUpdate("Tags", key, {{"name = 'x', key_id", SqlValue::Text("C")}}), 21);

    db.execute("CREATE TABLE blobs (data BLOB)");
    const uint8_t bytes[] = {0, 1, 2, 255};
    // These calls return sqlite's step codes and not 0: 101 when a statement is done, 100 when
    // there is a row. The bytes include 0 and 255 to show that the length rules, not a terminator.
    EXPECT_EQ(db.WriteBlob("INSERT INTO blobs (data) VALUES (?)", bytes, 4), 101);
    uint8_t* read = nullptr;
    int count = 0;
    EXPECT_EQ(db.ReadBlob("SELECT data FROM blobs", read, count), 100);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(std::vector<uint8_t>(read, read + count), std::vector<uint8_t>(bytes, bytes + 4));
    // ReadBlob hands over an array that the caller has to free with delete[].
    delete[] read;
    // The pointer still holds the old address at this point, so the null below shows that ReadBlob
    // resets it when no row is found.
    EXPECT_EQ(db.ReadBlob("SELECT data FROM blobs WHERE 0", read, count), 101);
    EXPECT_EQ(read, nullptr);

    {
        // The scope ends without a Commit, and the destructor rolls the insert back.
        DatabaseTransaction transaction(db);
        EXPECT_TRUE(transaction.HasBegun());
        db.execute("INSERT INTO Tags (name) VALUES ('rolled back')");
    }
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Tags WHERE name = 'rolled back'"), "0");
    {
        // A nested change joins the open one: undone alone, kept with it.
        DatabaseTransaction outer(db);
        {
            DatabaseTransaction inner(db);
            EXPECT_TRUE(inner.HasBegun());
            db.execute("INSERT INTO Tags (name) VALUES ('committed')");
            // Committing the inner change does not write it for good; that still depends on the
            // outer transaction.
            EXPECT_EQ(inner.Commit(), DatabaseResult::kOk);
        }
        {
            DatabaseTransaction undone(db);
            EXPECT_TRUE(undone.HasBegun());
            db.execute("INSERT INTO Tags (name) VALUES ('undone')");
        }
        // One inner change has been kept and one undone, and the outer transaction is still open.
        // Had the second rollback ended it, the committed row would be lost as well.
        EXPECT_TRUE(db.InTransaction());
        outer.Commit();
    }
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Tags WHERE name = 'committed'"), "1");
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Tags WHERE name = 'undone'"), "0");

    EXPECT_EQ(EscapeSqlString("plain"), "plain");
    // Each single quote is doubled, so two of them become four.
    EXPECT_EQ(EscapeSqlString("''"), "''''");
    // Gives the folder part without its closing slash. A bare file name, or the root alone, leaves
    // nothing.
    EXPECT_EQ(NormalizePathSeparators("/a/b/db.db3"), "/a/b");
    EXPECT_EQ(NormalizePathSeparators("/"), "");
    EXPECT_EQ(NormalizePathSeparators("db.db3"), "");
    EXPECT_EQ(model.GetDatabasePath(), folders.mRoot);
}
