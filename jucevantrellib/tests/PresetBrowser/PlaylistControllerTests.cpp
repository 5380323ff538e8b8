/*
 * Exercises playlist storage, row selection and playlist import against a real catalogue in
 * temporary folders, where the fixture registers two user presets, One and Two. Playlists go in
 * through StorePlaylists, ImportPlaylists or an older file, and are checked in the flat row model,
 * in the catalogue tables and in the concert file. Recording fakes take the place of the list
 * view, the live panel and the preset manager, so a test can tell exactly who heard of a
 * selection. Tests that read or write the concert file call InitPaths first, which sets its path
 * and makes its folder.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;

namespace
{
// Records the selections the controller passes on, in call order. Everything else is inherited, so
// the bundle test can run the ordinary Export and Import through the same class.
class LiveEntryManager : public IPresetManager
{
public:
    void SelectLiveEntry(bool flag, int32_t number) override { mCalls.emplace_back(flag, number); }
    std::vector<std::pair<bool, int32_t>> mCalls;
};

// Counts rebuilds and clears separately, so a refresh can be told from a clear. The counters run
// from construction, which is why tests zero them just before the step they measure.
class RecordingListView : public IPlaylistListView
{
public:
    void RebuildRows() override { ++mRebuilds; }
    // Repeats are kept: comparing with a one-element list therefore proves that the view was told
    // once, not merely that it was told.
    void SetLastActive(int32_t row, bool) override { mSelected.push_back(row); }
    bool IsPlaylistsAreaVisible() const override { return mVisible; }
    void SetPanelVisible(bool visible) override { mVisible = visible; }
    void SetPanelToggleState(bool on) override { mToggle = on; }
    void ClearRows() override { ++mClears; }
    int mRebuilds = 0;
    int mClears = 0;
    std::vector<int32_t> mSelected;
    bool mVisible = false;
    bool mToggle = false;
};

// Selects again from inside the notification: the nested call must be refused.
class ReenteringLivePanel : public ILivePanelView
{
public:
    void SelectPreset(int32_t) override {}
    void ScrollToPreset(int32_t row) override { mScrolled.push_back(row); }
    void SetCurrentEntry(int32_t row) override
    {
        mCurrent.push_back(row);
        // Only row 1 triggers the nested call, and that call asks for row 2, so even an accepted
        // one could not recurse without end.
        if (mPlaylists != nullptr && row == 1)
        {
            mNested = mPlaylists->SelectPreset(2);
        }
    }
    // Not owned. While it is null the panel only records and never selects.
    PlaylistController* mPlaylists = nullptr;
    std::vector<int32_t> mCurrent;
    std::vector<int32_t> mScrolled;
    // Starts true, so that finding it false proves the nested call really ran and was refused.
    bool mNested = true;
};

// Owns the temporary folders, the controller under test and the stored presets' paths. TearDown
// undoes SetUp in reverse, so the controller is gone before JUCE's message manager is.
class Playlists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Makes the calling thread JUCE's message thread before any controller exists.
        juce::MessageManager::getInstance();
        mController = CatalogueTest::IdleController(mFolders);
        for (const char* name : {"One", "Two"})
        {
            PresetDataId id("Live Pack", name, "Standard", "Someone", 0);
            // Playlists are kept per instrument, so the presets carry the id of the instrument
            // under test.
            id.mInstrumentId = GetThisInstrumentId();
            const std::string path = mFolders.mRoot + "/Corvana/User/Live Pack/" + name;
            // Only the catalogue learns of the preset; no preset file is written here. Tests that
            // need a loadable file write their own.
            mController->addOrUpdatePreset(id, path, 100, true);
            // mPaths[0] is One and mPaths[1] is Two; the tests rely on that order.
            mPaths.push_back(path);
        }
    }
    void TearDown() override
    {
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Turns name and path pairs into the structure the controller takes. Only names and paths are
    // filled in, so the playlist order and slots that the tests expect follow from the order of
    // the given lists.
    SPlaylists Lists(std::vector<std::pair<std::string, std::vector<std::string>>> lists) const
    {
        SPlaylists out;
        for (auto& [name, paths] : lists)
        {
            SPlaylistInfo playlist;
            playlist.mName = name;
            for (const std::string& path : paths)
            {
                SPresetInfo preset;
                preset.mPath = path;
                playlist.mPresets.push_back(preset);
            }
            out.mPlaylists.push_back(playlist);
        }
        return out;
    }

    Folders mFolders;
    std::unique_ptr<PresetBrowserController> mController;
    std::vector<std::string> mPaths;
};

TEST_F(Playlists, PathsLieInTheUserFolderAndAreCreated)
{
    const std::string folder = mFolders.mUser.DataHome() + "/Vantrel/Corvana/User/Playlist/";
    // Checked first, so that the directory found at the end can only come from InitPaths.
    EXPECT_FALSE(std::filesystem::exists(folder));
    PlaylistController::InitPaths();
    EXPECT_EQ(PlaylistController::GetPlaylistFolder(), folder);
    EXPECT_EQ(PlaylistController::sPlaylistConfFile, folder + "plugin.concert.xml");
    EXPECT_EQ(PlaylistController::GetPlaylistConfFile(), folder + "plugin.concert.xml");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Playlists go into the catalogue and come back as the flat row model, after
// any there already; deleting removes this instrument's playlists only.
TEST_F(Playlists, StoredPlaylistsBecomeTheRowModel)
{
    LogSink log;
    PlaylistController& playlists = mController->GetPlaylists();
    RecordingListView view;
    playlists.SetListView(&view);
    const std::string unknown = mFolders.mRoot + "/Corvana/User/Live Pack/Gone";
    // Two is put before One, against the order in which they were registered, so the rows below
    // show that slot order is what counts. The return value is the number of playlists stored; an
    // empty one counts too.
    EXPECT_EQ(
        CatalogueTest::StorePlaylists(playlists, Lists({{"Set 1", {mPaths[1], mPaths[0]}}, {"Empty", {}}})),
        2);
    // The apostrophe checks that a name survives being put into SQL. The unknown preset is dropped
    // with a log line, and One moves up to position 0 of this playlist.
    EXPECT_EQ(CatalogueTest::StorePlaylists(playlists, Lists({{"It's late", {unknown, mPaths[0]}}})), 1);
    EXPECT_TRUE(log.Contains("[Playlist] Preset " + unknown + " not found on filesystem")) << log.Text();
    // A second connection to the same catalogue file plants a playlist of instrument 999. It must
    // not show up among the rows, and must still be there after DeleteAllPlaylists.
    Database other(mFolders.Catalogue(), 1000);
    ASSERT_EQ(other.execute("INSERT INTO Playlists (name, idx, instrument_id) VALUES ('Foreign', 0, 999)"),
              0);

    view.mRebuilds = 0;
    playlists.Refresh();
    EXPECT_EQ(view.mRebuilds, 1);
    struct SRow
    {
        bool playlist;
        int32_t index;
        int32_t position;
        std::string text;
    };
    // Row numbers used further down: 0 is Set 1, 1 is Two, 2 is One, 3 is Empty, 4 is It's late
    // and 5 is One again. The stored playlists continue the numbering, so the later one has index
    // 2.
    const std::vector<SRow> expected = {
        {true, 0, 0, "Set 1"}, {false, 0, 0, mPaths[1]},  {false, 0, 1, mPaths[0]},
        {true, 1, 0, "Empty"}, {true, 2, 0, "It's late"}, {false, 2, 0, mPaths[0]},
    };
    const std::vector<SPlaylistRow>& rows = playlists.GetRowModel();
    // Has to stop the test on a mismatch, because the loop indexes both vectors with the same i.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].mIsPlaylist, expected[i].playlist);
        EXPECT_EQ(rows[i].mPlaylistIndex, expected[i].index);
        // A playlist row is identified by its name, an entry row by its file path.
        EXPECT_EQ(rows[i].mIsPlaylist ? rows[i].mName : rows[i].mFilePath, expected[i].text);
        if (!rows[i].mIsPlaylist)
        {
            EXPECT_EQ(rows[i].mPosition, expected[i].position);
        }
    }
    ASSERT_EQ(playlists.GetPlaylists().size(), 3u);
    EXPECT_EQ(playlists.GetPlaylists()[0].mPresets.size(), 2u);
    const PlaylistEntry second = playlists.GetEntry(0, 1);
    EXPECT_EQ(second.mSlot, 1);
    EXPECT_EQ(second.mPath, mPaths[0]);
    // The list held only the path, so this name was looked up in the catalogue.
    EXPECT_EQ(second.mName, "One");
    // In turn: a negative playlist, the playlist without entries, one past the last of two
    // entries, and a playlist past the end. Each gives an entry with an empty path instead of
    // failing.
    for (const auto& [position, entry] :
         std::vector<std::pair<int32_t, int32_t>>{{-1, 0}, {1, 0}, {0, 2}, {9, 0}})
    {
        EXPECT_TRUE(playlists.GetEntry(position, entry).mPath.empty()) << position << "," << entry;
    }

    // The same preset in two playlists: a refresh finds the live entry in
    // the playlist it was in.
    ASSERT_TRUE(playlists.SelectPreset(5));
    playlists.Refresh();
    EXPECT_EQ(playlists.GetCurrentEntry(), 5);
    // The lookup needs both playlist name and path: One under Set 1 is row 2, although row 5 has
    // the same path. Empty does not hold One, so the next call ends with no selection rather than
    // taking the preset from another playlist.
    playlists.ReselectEntry("Set 1", mPaths[0]);
    EXPECT_EQ(playlists.GetCurrentEntry(), 2);
    playlists.ReselectEntry("Empty", mPaths[0]);
    EXPECT_EQ(playlists.GetCurrentEntry(), -1);

    // A slot whose preset row went stays occupied in the catalogue, listed
    // with empty texts, but is neither counted nor a row.
    SqlText gone("DELETE FROM Preset_Id WHERE file_path = ");
    gone.Text(mPaths[1]);
    ASSERT_EQ(other.execute(gone), 0);
    // Two was in slot 0 of Set 1 and One in slot 1. The entry list keeps both slots, the preset
    // count falls to 1, and the row model goes from 6 rows to 5.
    const std::vector<PlaylistEntry> entries = playlists.GetPlaylistEntries(0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].mPath.empty() && entries[0].mName.empty());
    EXPECT_EQ(playlists.ListPlaylists()[0].mPresetCount, 1);
    playlists.Refresh();
    EXPECT_EQ(playlists.GetRowModel().size(), expected.size() - 1);

    playlists.DeleteAllPlaylists();
    playlists.Refresh();
    EXPECT_TRUE(playlists.GetRowModel().empty());
    // The links between playlists and presets must go along with the playlists, or they would be
    // left pointing at nothing.
    EXPECT_EQ(CatalogueTest::Query(other, "SELECT COUNT(*) FROM Preset_Playlists"), "0");
    EXPECT_EQ(CatalogueTest::Query(other, "SELECT name FROM Playlists"), "Foreign");
    // -1 means no selection and is accepted even when there are no rows.
    EXPECT_TRUE(playlists.SelectPreset(-1));
    EXPECT_FALSE(playlists.SelectPreset(0)) << "with no rows only -1 is a row";

    // A bundle's playlist: its entry paths are relative to the preset root.
    // It stays only once the concert file holds it, so that file's folder is made.
    PlaylistController::InitPaths();
    std::vector<PresetData> presets;
    // The bundle brings no presets, so its entries can only match stored ones. The path leading
    // out of the preset root is dropped and One is found, which leaves two rows: the playlist and
    // its one entry. The playlist named ".." is ignored as a whole.
    playlists.ImportPlaylists(
        presets, Lists({{"Imported", {"../../outside", "Corvana/User/Live Pack/One"}}, {"..", {}}}));
    EXPECT_EQ(playlists.GetRowModel().size(), 2u);
    EXPECT_TRUE(
        log.Contains("[Playlist] Preset ../../outside not found on filesystem for playlist Imported"));
    EXPECT_TRUE(log.Contains("[Playlist] Ignored playlist .."));
    EXPECT_EQ(playlists.GetEditedPlaylistEntry().mPath, "");
    PlaylistController::InitPaths();
    EXPECT_TRUE(playlists.SaveToFile(true));
}

// A bundle whose playlist names the presets it brings: those entries are
// placed once the presets are stored, under the name and pack the import gave
// them; an entry naming a preset already stored is placed at once.
TEST_F(Playlists, BundlePlaylistNamesThePresetsItBrought)
{
    LogSink log;
    PlaylistController::InitPaths();
    LiveEntryManager manager;
    // The paths inside a bundle are relative to this folder, so it has to be the root under which
    // the fixture registered its presets.
    manager.mPresetsFolder = mFolders.mRoot;
    auto browser = std::make_unique<PresetBrowserController>(mFolders.Catalogue(), &manager,
                                                             std::vector<std::string>{"Corvana"});
    // Taken before the controller is moved into the manager. Moving the unique_ptr leaves the
    // object where it is, so the reference stays valid.
    PlaylistController& playlists = browser->GetPlaylists();
    manager.SetPresetBrowserController(std::move(browser));
    auto preset = [](const std::string& name, bool factory)
    {
        PresetData data;
        data.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        data.mId.mInstrumentId = GetThisInstrumentId();
        data.mId.mFactory = factory;
        data.mParamValues = {{"Volume", 0.5f}};
        return data;
    };
    // "One" clashes with the stored preset of that name; "Three" leaves the
    // factory bank and is stored as a user preset.
    const std::string bundle = mFolders.mTemp / "gig.bundle";
    // Two is named by the playlist but not exported with it, so on import it has to be found among
    // the stored presets.
    ASSERT_TRUE(manager.Export(bundle, {preset("One", false), preset("Three", true)},
                               Lists({{"Gig",
                                       {"Corvana/User/Live Pack/One", "Corvana/User/Live Pack/Two",
                                        "Corvana/Factory/Live Pack/Three"}}})));

    std::vector<PresetData> imported;
    SPlaylists read;
    ASSERT_TRUE(manager.Import(bundle, imported, read));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].mId.mName, "One_1");
    const std::string user = mFolders.mRoot + "/Corvana/User/Live Pack/";
    const std::vector<PlaylistEntry> entries = playlists.GetPlaylistEntries(0);
    ASSERT_EQ(entries.size(), 3u) << log.Text();
    // The bundle says One, but the preset it brought was stored as One_1. The entry has to follow
    // the new name and not settle on the One that was there before.
    EXPECT_EQ(entries[0].mPath, user + "One_1");
    EXPECT_EQ(entries[1].mPath, mPaths[1]);
    // The entry named a path under Factory; it must now point to the copy under User.
    EXPECT_EQ(entries[2].mPath, user + "Three");
    EXPECT_EQ(playlists.ListPlaylists()[0].mPresetCount, 3);
    EXPECT_FALSE(log.Contains("not found on filesystem")) << log.Text();
    manager.ReleasePresetBrowserController();
}

// A new concert: the playlists go from the catalogue, the rows and the
// concert file, so that reading the file again brings none back.
TEST_F(Playlists, NewConcertEmptiesThePlaylists)
{
    LogSink log;
    PlaylistController::InitPaths();
    PlaylistController& playlists = mController->GetPlaylists();
    RecordingListView view;
    playlists.SetListView(&view);
    ASSERT_EQ(CatalogueTest::StorePlaylists(playlists, Lists({{"Set 1", {mPaths[0]}}})), 1);
    ASSERT_TRUE(playlists.SelectPreset(1));
    view.mClears = 0;
    // ClearModel empties the rows and tells the view once, but keeps the current entry.
    // ResetPlaylists below also empties the tables and drops the selection.
    playlists.ClearModel();
    EXPECT_TRUE(playlists.GetRowModel().empty());
    EXPECT_EQ(view.mClears, 1);
    EXPECT_EQ(playlists.GetCurrentEntry(), 1) << "clearing keeps the selection";

    EXPECT_TRUE(playlists.ResetPlaylists());
    EXPECT_TRUE(playlists.ListPlaylists().empty());
    EXPECT_TRUE(playlists.GetRowModel().empty());
    EXPECT_EQ(playlists.GetCurrentEntry(), -1);
    std::vector<SPlaylistInfo> read;
    // The empty path means the concert file. It must still parse, so a reset leaves a readable
    // file with no playlists in it.
    ASSERT_TRUE(PlaylistController::ParseFromFile(read, ""));
    EXPECT_TRUE(read.empty());
    playlists.LoadPlaylistFile(true);
    EXPECT_TRUE(playlists.ListPlaylists().empty());
    // The view lives on this function's stack while the controller lives until TearDown, so the
    // controller has to let go of it here.
    playlists.DetachViews();
}

// A new concert while another instance (or this one's scan) holds the
// catalogue's write lock: it says it failed, and the tables and the concert
// file keep the playlists, so nothing comes back half removed.
TEST_F(Playlists, ANewConcertOnABusyCatalogueKeepsThePlaylistsAndSaysSo)
{
    LogSink log;
    PlaylistController::InitPaths();
    PlaylistController& playlists = mController->GetPlaylists();
    ASSERT_EQ(CatalogueTest::StorePlaylists(playlists, Lists({{"Set 1", {mPaths[0]}}})), 1);
    // Puts Set 1 into the concert file, so the check after the failed reset has something to find
    // there.
    ASSERT_TRUE(playlists.SaveToFile(false));
    // With no waiting time the blocked write fails at once instead of holding up the test.
    playlists.SetBusyTimeoutForTesting(0);
    Database other(mController->GetModel().GetDatabasePath() + "/db.db3", 1000);
    // IMMEDIATE takes SQLite's write lock right away; a plain BEGIN would not take it before the
    // first write, and the reset would go through.
    ASSERT_EQ(other.execute(SqlText("BEGIN IMMEDIATE")), DatabaseResult::kOk);
    EXPECT_FALSE(playlists.ResetPlaylists());
    other.execute(SqlText("ROLLBACK"));
    EXPECT_EQ(playlists.ListPlaylists().size(), 1u);
    std::vector<SPlaylistInfo> read;
    ASSERT_TRUE(PlaylistController::ParseFromFile(read, ""));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].mName, "Set 1");
    EXPECT_TRUE(log.Contains("The playlists were not removed")) << log.Text();
    // With the lock released the same call succeeds, so the failed attempt left nothing behind
    // that blocks a later one.
    EXPECT_TRUE(playlists.ResetPlaylists());
    EXPECT_TRUE(playlists.ListPlaylists().empty());
}

// SelectPreset over P0, a, b, P1, c: entries become the current entry and
// reach the views and the manager; playlist rows only highlight.
TEST_F(Playlists, SelectPresetGuardsRowsAndReentry)
{
    // Declared before the controller, which holds a pointer to it, so that it is destroyed after
    // it.
    LiveEntryManager manager;
    PresetBrowserController controller(mFolders.Catalogue(), &manager, {"Corvana"});
    PlaylistController& playlists = controller.GetPlaylists();
    // Files the loader takes: an entry whose file is refused stays unselected.
    auto entry = [this](const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        SPlaylistRow row;
        row.mFilePath = mFolders.mRoot + "/" + name;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return void and this lambda
        // returns a row.
        EXPECT_TRUE(WritePresetFile(row.mFilePath, preset));
        return row;
    };
    auto playlist = [](const std::string& name)
    {
        SPlaylistRow row;
        row.mIsPlaylist = true;
        row.mName = name;
        return row;
    };
    // One step: the row asked for, the current entry expected afterwards, and whether the call is
    // accepted and passed on.
    struct SCase
    {
        int32_t row;
        int32_t current;
        bool told;
    };
    // The steps build on each other, so their order matters. With rows 0 to 4, both -2 and 5 are
    // refused. Row 0 is a playlist: it is announced, but the current entry stays -1. Row 4 is an
    // entry and becomes current, playlist row 3 leaves it at 4, -1 clears it, and row 2 sets it
    // again.
    const SCase cases[] = {{-2, -1, false}, {5, -1, false}, {0, -1, true}, {4, 4, true},
                           {3, 4, true},    {-1, -1, true}, {2, 2, true}};
    RecordingListView view;
    ReenteringLivePanel panel;
    playlists.SetListView(&view);
    playlists.SetLivePanel(&panel);
    playlists.SetRowsForTesting({playlist("P0"), entry("a"), entry("b"), playlist("P1"), entry("c")});
    EXPECT_EQ(playlists.GetPlaylists().size(), 2u);
    using Calls = std::vector<std::pair<bool, int32_t>>;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.row);
        view.mSelected.clear();
        panel.mCurrent.clear();
        manager.mCalls.clear();
        EXPECT_EQ(playlists.SelectPreset(c.row), c.told);
        EXPECT_EQ(playlists.GetCurrentEntry(), c.current);
        // A refused row must reach nobody; an accepted one must reach the list view, the panel and
        // the manager exactly once each.
        const std::vector<int32_t> told = c.told ? std::vector<int32_t>{c.row} : std::vector<int32_t>{};
        EXPECT_EQ(view.mSelected, told);
        EXPECT_EQ(panel.mCurrent, told);
        const Calls calls = c.told ? Calls{{false, c.row}} : Calls{};
        EXPECT_EQ(manager.mCalls, calls);
    }
    // -1 scrolls to the current entry, and to nothing without one.
    panel.mScrolled.clear();
    playlists.ScrollToRow(-1);
    // The last step above left row 2 as the current entry.
    EXPECT_EQ(panel.mScrolled, std::vector<int32_t>{2});

    panel.mPlaylists = &playlists;
    // Selecting row 1 makes the panel ask for row 2 in the middle of the call. The outer selection
    // still completes and stays on row 1.
    EXPECT_TRUE(playlists.SelectPreset(1));
    EXPECT_FALSE(panel.mNested) << "a selection from a view during a selection is refused";
    EXPECT_EQ(playlists.GetCurrentEntry(), 1);

    // Without the live panel the manager is not told.
    playlists.SetLivePanel(nullptr);
    manager.mCalls.clear();
    EXPECT_TRUE(playlists.SelectPreset(4));
    EXPECT_TRUE(manager.mCalls.empty());
    EXPECT_EQ(controller.GetPlaylistController(), &playlists);
}

// The older playlist file is taken over once; the answer says when it held
// no playlist.
TEST_F(Playlists, LegacyPlaylistFileIsTakenOverOnce)
{
    PlaylistController::InitPaths();
    const std::string user = mFolders.mUser.DataHome() + "/Vantrel/Corvana/User/";
    // A null file means that none is written. The removed field says whether the import is
    // expected to delete the file it found.
    struct SCase
    {
        const char* label;
        const char* file;
        int parser;
        PlaylistController::ELegacyImport result;
        bool removed;
        std::size_t rows;
    };
    // parser: 0 the real reader, which refuses this file, 1 one playlist, 2 no playlist.
    using E = PlaylistController::ELegacyImport;
    // kDone covers nothing to import and an unreadable file as well as a successful import. A file
    // that cannot be read stays on disk; one that was read is deleted, even when it held no
    // playlist.
    const SCase cases[] = {
        {"no file", nullptr, 1, E::kDone, false, 0},
        {"unreadable", "plugin.playlist.xml", 0, E::kDone, false, 0},
        {"one playlist", "plugin.playlist.xml", 1, E::kDone, true, 1},
        {"inner folder", "User/plugin.playlist.xml", 1, E::kDone, true, 1},
        {"no playlist", "plugin.playlist.xml", 2, E::kEmpty, true, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        PlaylistController playlists(mFolders.Catalogue(), mController.get());
        // All cases share one catalogue, so whatever the case before stored has to go first.
        playlists.DeleteAllPlaylists();
        CatalogueTest::StorePlaylists(playlists, Lists({{"Before", {mPaths[1]}}, {"Also", {}}}));
        std::string file;
        if (c.file != nullptr)
        {
            file = user + c.file;
            // The inner folder case needs a subfolder, and an ofstream does not create folders.
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            std::ofstream(file) << "<playlists/>";
        }
        // Stays empty unless the replaced parser runs; otherwise it holds the path the import
        // chose, which shows that both locations are searched.
        std::string seen;
        if (c.parser != 0)
        {
            playlists.SetLegacyParserForTesting(
                [&, c](SPlaylists& out, const std::string& path)
                {
                    seen = path;
                    if (c.parser == 1)
                    {
                        out = Lists({{"Legacy", {mPaths[0]}}});
                    }
                    // Reports success even when nothing was filled in, which is how a readable
                    // file without playlists looks to the import.
                    return true;
                });
        }
        EXPECT_EQ(playlists.ImportLegacyPlaylistFile(), c.result);
        if (c.file != nullptr)
        {
            EXPECT_EQ(std::filesystem::exists(file), !c.removed);
            EXPECT_EQ(seen, c.parser != 0 ? file : "");
            // A file that was not taken over would otherwise be found by the next case.
            std::filesystem::remove(file);
        }
        if (c.result == E::kDone && c.removed)
        {
            // The older playlists replace the stored ones.
            ASSERT_EQ(playlists.GetRowModel().size(), c.rows);
            EXPECT_EQ(playlists.GetRowModel()[0].mName, "Legacy");
        }
        else if (c.parser == 2)
        {
            // An older file without playlists still replaces the stored ones, so Before and Also
            // must be gone.
            playlists.Refresh();
            EXPECT_TRUE(playlists.GetRowModel().empty());
        }
    }
}

} // namespace

// A bundle's playlist of 1,000 entries would come in cut to the 128 slots:
// it does not come in, the user is told, and the bundle's other playlist
// comes in whole.
TEST_F(Playlists, ABundlesPlaylistOfAThousandEntriesIsNotImported)
{
    LogSink log;
    PlaylistController::InitPaths();
    PlaylistController& playlists = mController->GetPlaylists();
    std::vector<PresetData> presets;
    // Each of the 1000 entries names the stored preset One, so the length is the only reason to
    // refuse the list.
    playlists.ImportPlaylists(presets,
                              Lists({{"Long", std::vector<std::string>(1000, "Corvana/User/Live Pack/One")},
                                     {"Short", {"Corvana/User/Live Pack/Two"}}}));
    EXPECT_TRUE(
        log.Contains("The playlist Long would hold 1000 entries, more than 128: importing it is refused"))
        << log.Text();
    // Asks the catalogue rather than the row model, so a partly stored Long would show up here.
    const std::vector<PlaylistSummary> summaries = playlists.ListPlaylists();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].mName, "Short");
    EXPECT_EQ(summaries[0].mPresetCount, 1);
}
