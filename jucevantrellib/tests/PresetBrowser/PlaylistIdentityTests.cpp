/*
 * Tests that a playlist change reaches the playlist it was meant for and no other, when names hold
 * letters outside ASCII, numbers have gaps, another instance has changed the catalogue, or an
 * import fails. Each test builds a World, which owns temporary user folders and a controller, and
 * acts through its PlaylistController. What follows is checked in three places that must agree:
 * the rows shown, the catalogue tables and the files on disk. Second() gives another controller on
 * the same catalogue, and a change made there leaves the first one's list stale. Snapshot() is
 * taken before and after an action that must change nothing, and Restart() shows whether a result
 * outlives the controller.
 */
#include "CatalogueTestSupport.h"
#include "RawZip.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/PresetBrowser/PresetLeftovers.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

namespace
{
// Takes the place of the editor's list. The drawing calls do nothing, and what the controller
// tells the player is collected so that a test can count it.
class MessageView : public IPlaylistListView
{
public:
    void RebuildRows() override {}
    void SetLastActive(int32_t, bool) override {}
    bool IsPlaylistsAreaVisible() const override { return true; }
    void SetPanelVisible(bool) override {}
    void SetPanelToggleState(bool) override {}
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        // Title and text are joined into one string, so a search finds a phrase in either of them.
        mMessages.push_back(title + " / " + text);
    }
    std::vector<std::string> mMessages;
};

// Binary mode keeps the bytes as they are on disk, since callers compare files byte for byte. A
// file that cannot be opened reads as an empty string, the same as an empty file, so a caller that
// must tell the two apart has to check that the file exists.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One user's folders below a data folder of the given name, a catalogue of
// real preset files, and an editor's start and restart on them.
class World
{
public:
    explicit World(const std::string& data = "data")
        : mUser(mTemp.Path() + "/" + data), mRoot(mTemp.MakeFolder(data + "/presets"))
    {
        // The paths belong to the class and not to one controller, so they are set once mUser has
        // put the user folders in place, and before the playlist folder is read or a controller is
        // made.
        PlaylistController::InitPaths();
        mFolder = PlaylistController::GetPlaylistFolder();
        Start();
    }
    // Members are destroyed in reverse order, so mView would go before mController. Stopping here
    // detaches the view and drops the controller while both still exist.
    ~World() { Stop(); }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string Catalogue() const { return mRoot + "/db.db3"; }
    void Start()
    {
        mController = Vantrel::TestSupport::MakeIdleController(Catalogue(), nullptr);
        mPlaylists = &mController->GetPlaylists();
        // Order matters: folders set aside by earlier changes are settled first, then the concert
        // file is loaded. The old messages are dropped before the view is attached, so mMessages
        // holds only what this start's controller says.
        mPlaylists->SettleSetAsideFolders();
        mPlaylists->LoadPlaylistFile(true);
        mView.mMessages.clear();
        mPlaylists->SetListView(&mView);
    }
    void Stop()
    {
        // A second call does nothing more: mPlaylists is null by then and resetting an empty
        // pointer has no effect. The destructor relies on this if a test has stopped the world
        // itself.
        if (mPlaylists != nullptr)
        {
            mPlaylists->DetachViews();
        }
        // The pointer leads into the controller, so it is cleared before its owner is destroyed.
        mPlaylists = nullptr;
        mController.reset();
    }
    void Restart()
    {
        Stop();
        Start();
    }
    // A second instance already running on the same catalogue and folders.
    std::unique_ptr<PresetBrowserController> Second()
    {
        auto second = Vantrel::TestSupport::MakeIdleController(Catalogue(), nullptr);
        // Reads the tables as they are now and, unlike Start(), does not load the concert file, so
        // making a second instance changes nothing for the first.
        second->GetPlaylists().Refresh();
        return second;
    }
    std::string AddPreset(const std::string& name)
    {
        PresetData preset;
        // Only the name differs between presets made here, and the file path is derived from this
        // id, so two presets in one world need different names to get files of their own.
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, mRoot + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        // The file is written before it is catalogued, so the row refers to a file that exists.
        // The returned path is what the playlist calls take to name the preset.
        mController->addOrUpdatePreset(preset.mId, path, 100, true);
        return path;
    }
    // A playlist at that number holding copies of the presets.
    void AddPlaylist(const std::string& name, int32_t idx, const std::vector<std::string>& presets)
    {
        // The playlist calls return a list of failures, so an empty one means success. An ASSERT
        // in this helper leaves only the helper and the test goes on, which is why the tests check
        // their row counts afterwards.
        ASSERT_TRUE(mPlaylists->CreateOrRenamePlaylist(name, idx, true).empty());
        // A playlist's number and its position in the list are different things. Set B made at
        // number 5 after Set A at number 0 stands at position 1, and appending goes by position,
        // so it is looked up by name.
        const int32_t position = mPlaylists->GetPlaylistPosition(name);
        ASSERT_GE(position, 0);
        ASSERT_TRUE(mPlaylists->AppendPresetsToPlaylist(presets, position, true).empty());
    }
    // The catalogue's playlists with their entries, the copies' rows, and
    // every file below the playlist folder with its bytes.
    std::string Snapshot()
    {
        std::string out;
        // A connection of its own reads what was committed to the catalogue, not what a controller
        // still holds in memory.
        Database other(Catalogue(), 1000);
        // The left joins keep a playlist that has no entries. The test for key -1 stands in the
        // join condition and not in a WHERE, because there it would drop such a playlist
        // altogether instead of only its unfilled slots.
        other.executeRows(
            SqlText(
                "SELECT pl.name, pl.idx, pp.idx, pi.file_path FROM Playlists pl LEFT JOIN Preset_Playlists "
                "pp ON pp.playlist_key = pl.key_id AND pp.preset_key <> -1 LEFT JOIN Preset_Id pi ON "
                "pi.key_id = pp.preset_key ORDER BY pl.idx, pp.idx"),
            [&](const SqlRow& row)
            {
                // Set A at number 0 with an entry in slot 0 gives "Set A#0/0=" and then the copy's
                // path, so a change of name, number, slot or file shows in the text.
                out += row.String(0) + "#" + row.String(1) + "/" + row.String(2) + "=" + row.String(3) + "\n";
                return 0;
            });
        other.executeRows(
            SqlText("SELECT file_path FROM Preset_Id WHERE hide_in_browser = 1 ORDER BY file_path"),
            [&](const SqlRow& row)
            {
                out += "copy " + row.String(0) + "\n";
                return 0;
            });
        for (const auto& entry : fs::recursive_directory_iterator(mFolder))
        {
            // Folders are listed as well as files, so an empty folder left behind or lost also
            // makes two snapshots differ.
            out += entry.path().lexically_relative(mFolder).string() + ": " +
                   (entry.is_regular_file() ? ReadAll(entry.path()) : std::string("folder")) + "\n";
        }
        return out;
    }
    // The rows as "name" for playlist rows and "  file" for entries.
    static std::vector<std::string> Rows(const PlaylistController& playlists)
    {
        std::vector<std::string> rows;
        for (const SPlaylistRow& row : playlists.GetRowModel())
        {
            // Only the file name is kept, which makes lists of two controllers easy to compare.
            // The two leading spaces keep an entry from being taken for a playlist of the same
            // name.
            rows.push_back(row.mIsPlaylist ? row.mName : "  " + fs::path(row.mFilePath).filename().string());
        }
        return rows;
    }
    std::size_t ChangedElsewhereMessages() const
    {
        // Counts the notices instead of only looking for one, so that telling the player twice
        // fails a test just as silence does.
        return static_cast<std::size_t>(
            std::count_if(mView.mMessages.begin(), mView.mMessages.end(),
                          [](const std::string& message)
                          { return message.find("changed elsewhere") != std::string::npos; }));
    }

    // Declared first because the initialisers of mUser and mRoot use its path. It is therefore
    // also destroyed last, after everything that works in the folder.
    Vantrel::TestSupport::TempFolder mTemp;
    Vantrel::TestSupport::ScopedUserFolders mUser;
    std::string mRoot;
    std::string mFolder;
    std::unique_ptr<PresetBrowserController> mController;
    // Not owned: it points into mController and is null between Stop() and Start().
    PlaylistController* mPlaylists = nullptr;
    MessageView mView;
};

class PlaylistIdentity : public ::testing::Test
{
protected:
    // JUCE's message manager has to exist before a test body makes controllers. Each World is
    // local to a test body, so it is gone by the time TearDown() runs.
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        // Objects that JUCE deletes at shutdown go first, while the message manager they may still
        // use exists.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    CatalogueTest::LogSink mLog{"playlist debug\ninternal debug\npreset debug\ngui debug\n"};
};

// A playlist archive of one playlist whose entries are preset files of its
// folder, at the given slots.
std::string PlaylistArchive(World& world, const std::string& name, const std::vector<int>& slots)
{
    // For "Gig" the archive holds Gig.svplaylist/plugin.concert.xml and, next to it, the folder
    // Gig.svplaylist/Gig/ with the preset files.
    const std::string top = name + ".svplaylist/";
    std::string xml = "<rootnode><playlist index=\"0\" name=\"" + name + "\">";
    std::vector<SRawEntry> entries;
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        // Files are named by letter, a.vpreset for the first and b.vpreset for the second. The
        // entry rename test refers to them by these names.
        const std::string file = std::string(1, static_cast<char>('a' + i)) + ".vpreset";
        // The slots go into the file unchecked, so a caller can ask for a sound playlist with {0,
        // 1} or for two entries claiming one slot with {0, 0}.
        xml += "<preset name=\"P" + std::to_string(i) + "\" path=\"" + file + "\" index=\"" +
               std::to_string(slots[i]) + "\"/>";
        PresetData preset;
        preset.mId = PresetDataId("Pack", "Imported " + std::to_string(i), "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string written = world.mTemp.Path() + "/" + file;
        EXPECT_TRUE(WritePresetFile(written, preset));
        // A real preset file is written only to obtain its bytes. It is removed again straight
        // after, which leaves the archive as the one place that holds the preset.
        entries.push_back({top + name + "/" + file, ReadAll(written)});
        fs::remove(written);
    }
    entries.push_back(
        {top + "plugin.concert.xml", xml + "</playlist><info current_index=\"-1\"/></rootnode>"});
    const std::string path = world.mTemp.Path() + "/" + name + ".svplaylist";
    WriteRawZip(path, entries);
    return path;
}
} // namespace

// A renamed playlist keeps every entry whatever the letters of its names
// and of the data folder: each entry's file is there, now and after a
// restart.
TEST_F(PlaylistIdentity, RenamesKeepEveryEntryWhateverTheNames)
{
    struct SCase
    {
        const char* mData;
        const char* mFrom;
        const char* mTo;
    };
    // Letters outside ASCII stand in the old name, the new name and the data folder in turn. "Sét
    // A" has 5 letters but 6 bytes in UTF-8, so replacing the folder part of a path goes wrong if
    // one side counts letters and the other bytes.
    const SCase cases[] = {
        {"data", "Sét A", "Set Z"}, {"data", "夜 Set", "Night"}, {"data", "🎹 Live", "Live"},
        {"dätä", "Set A", "Set Z"}, {"data", "Set A", "Sét Z"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mData) + ": " + c.mFrom + " to " + c.mTo);
        World world(c.mData);
        const std::string alpha = world.AddPreset("Alpha");
        const std::string beta = world.AddPreset("Beta");
        world.AddPlaylist(c.mFrom, 0, {alpha, beta});
        ASSERT_TRUE(world.mPlaylists->RenameShownPlaylist(0, c.mTo).empty()) << mLog.Text();
        // Reaches the list through world at each call, so the same check works after Restart(),
        // when mPlaylists points to a new controller.
        const auto entriesThere = [&]
        {
            std::size_t entries = 0;
            for (const SPlaylistRow& row : world.mPlaylists->GetRowModel())
            {
                if (!row.mIsPlaylist)
                {
                    ++entries;
                    // Searching backwards from position 0 can match only at the start, so this
                    // asks whether the path begins with the renamed playlist's folder.
                    EXPECT_EQ(row.mFilePath.rfind(world.mFolder + c.mTo + "/", 0), 0u) << row.mFilePath;
                    EXPECT_TRUE(fs::is_regular_file(row.mFilePath)) << row.mFilePath;
                }
            }
            return entries;
        };
        // The count is checked as well, because with no entry rows the loop would run through
        // without testing anything.
        EXPECT_EQ(entriesThere(), 2u);
        // The old folder must be gone, so the rename has to move the files and not just copy them.
        EXPECT_FALSE(fs::exists(world.mFolder + c.mFrom));
        world.Restart();
        ASSERT_EQ(world.mPlaylists->ListPlaylists().size(), 1u);
        EXPECT_EQ(world.mPlaylists->ListPlaylists()[0].mName, c.mTo);
        EXPECT_EQ(world.mPlaylists->ListPlaylists()[0].mPresetCount, 2);
        EXPECT_EQ(entriesThere(), 2u);
    }
}

// With numbers that have gaps, the playlist the user chose goes whole (its
// rows, folder and concert file entry) and the other stays as it was.
TEST_F(PlaylistIdentity, ADeleteTakesOnlyItsPlaylistWhateverTheNumbers)
{
    struct SCase
    {
        const char* mLabel;
        // Returns true only for a delete that reported success and listed no failures.
        std::function<bool(PlaylistController&)> mDelete;
        const char* mGone;
        const char* mKept;
    };
    // The first two cases delete by position in the list, the last by number. Set B is at position
    // 1 with number 5, so mixing up the two would hit the wrong playlist or none.
    const SCase cases[] = {
        {"the bin of the second",
         [](PlaylistController& p)
         {
             PlaylistFailures failures;
             return p.DeleteShownPlaylist(1, failures) && failures.empty();
         },
         "Set B", "Set A"},
        {"the bin of the first",
         [](PlaylistController& p)
         {
             PlaylistFailures failures;
             return p.DeleteShownPlaylist(0, failures) && failures.empty();
         },
         "Set A", "Set B"},
        {"number 5", [](PlaylistController& p) { return p.DeletePlaylist(5, true).empty(); }, "Set B",
         "Set A"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        World world;
        const std::string alpha = world.AddPreset("Alpha");
        const std::string beta = world.AddPreset("Beta");
        world.AddPlaylist("Set A", 0, {alpha});
        world.AddPlaylist("Set B", 5, {beta});
        // Confirms the gap the test depends on: if position 1 had number 1, confusing position
        // with number would go unnoticed.
        ASSERT_EQ(world.mPlaylists->GetPlaylistNumber(1), 5);
        const std::vector<std::string> keptEntries = World::Rows(*world.mPlaylists);
        // Keyed by path, so the order in which the folder is walked does not matter when the maps
        // are compared.
        std::map<std::string, std::string> keptFiles;
        for (const auto& entry : fs::recursive_directory_iterator(world.mFolder + c.mKept))
        {
            keptFiles[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path()) : "folder";
        }
        ASSERT_TRUE(c.mDelete(*world.mPlaylists)) << mLog.Text();
        // Run once on the controller that made the delete and once after a restart, so that a
        // right list over a wrong concert file is caught.
        const auto check = [&]
        {
            const std::vector<PlaylistSummary> listed = world.mPlaylists->ListPlaylists();
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0].mName, c.mKept);
            EXPECT_EQ(listed[0].mPresetCount, 1);
            EXPECT_FALSE(fs::exists(world.mFolder + c.mGone));
            std::map<std::string, std::string> files;
            for (const auto& entry : fs::recursive_directory_iterator(world.mFolder + c.mKept))
            {
                files[entry.path().string()] = entry.is_regular_file() ? ReadAll(entry.path()) : "folder";
            }
            EXPECT_EQ(files, keptFiles);
            std::vector<SPlaylistInfo> onFile;
            ASSERT_TRUE(PlaylistController::ParseFromFile(onFile, ""));
            ASSERT_EQ(onFile.size(), 1u);
            EXPECT_EQ(onFile[0].mName, c.mKept);
            EXPECT_EQ(onFile[0].mPresets.size(), 1u);
            Database other(world.Catalogue(), 1000);
            // The playlist that stays has one entry but 128 rows in this table, since unfilled
            // slots have rows too. Rows left over from the deleted playlist would raise the count.
            EXPECT_EQ(CatalogueTest::Query(other, SqlText("SELECT COUNT(*) FROM Preset_Playlists")), "128");
        };
        check();
        world.Restart();
        check();
        // One row for the playlist and one for its entry.
        EXPECT_EQ(World::Rows(*world.mPlaylists).size(), 2u);
    }
}

// Another instance changed the playlists; this one's list, not read again,
// still shows Set A and Set B. Whatever it then does to Set A changes
// nothing anywhere, says so once and shows the list again.
TEST_F(PlaylistIdentity, AStaleListChangesNothingAndIsShownAgain)
{
    struct SChange
    {
        const char* mLabel;
        std::function<void(PlaylistController&)> mRun;
    };
    // Each change spoils a different way of finding Set A. Closing up the numbers puts Set B at
    // number 0, where the stale list still shows Set A. Deleting alone leaves number 0 without a
    // playlist, and renaming leaves the number in place under another name.
    const SChange elsewhere[] = {
        {"deleted Set A and closed up the numbers",
         [](PlaylistController& p)
         {
             PlaylistFailures failures;
             ASSERT_TRUE(p.DeleteShownPlaylist(0, failures));
             p.NormalizePlaylistIndices();
         }},
        {"deleted Set A",
         [](PlaylistController& p)
         {
             PlaylistFailures failures;
             ASSERT_TRUE(p.DeleteShownPlaylist(0, failures));
         }},
        {"renamed Set A",
         [](PlaylistController& p) { ASSERT_TRUE(p.RenameShownPlaylist(0, "Set Z").empty()); }},
    };
    // Rows: 0 Set A, 1 its copy of Alpha, 2 Set B, 3 its copy of Beta.
    const SChange here[] = {
        {"delete",
         [](PlaylistController& p)
         {
             PlaylistFailures failures;
             // The delete reports a stale list by returning false, whereas the rename after it is
             // expected to return no failures at all. The notice to the player is what all these
             // actions have in common, so the loop checks that.
             EXPECT_FALSE(p.DeleteShownPlaylist(0, failures));
         }},
        {"rename", [](PlaylistController& p) { EXPECT_TRUE(p.RenameShownPlaylist(0, "Set Q").empty()); }},
        {"add",
         [](PlaylistController& p) { p.AppendPresetsToPlaylist({p.GetRowModel()[3].mFilePath}, 0, true); }},
        {"insert",
         [](PlaylistController& p) { p.InsertPresetsAtRow({p.GetRowModel()[3].mFilePath}, 1, true); }},
        {"remove an entry", [](PlaylistController& p)
         { p.RemovePresetFromPlaylist(p.GetRowModel()[1].mFilePath, p.GetPlaylistNumber(0)); }},
        {"rename an entry", [](PlaylistController& p) { EXPECT_FALSE(p.RenamePreset(0, 0, "Renamed")); }},
        {"move an entry", [](PlaylistController& p) { p.MoveEntryRow(1, 4); }},
        {"move the playlist", [](PlaylistController& p) { p.MovePlaylist("Set A", 0, 1, true); }},
    };
    for (const SChange& change : elsewhere)
    {
        for (const SChange& action : here)
        {
            // Three changes times eight actions make 24 worlds, each built afresh, so the trace
            // names the pair that failed.
            SCOPED_TRACE(std::string(change.mLabel) + ", then " + action.mLabel);
            World world;
            world.AddPlaylist("Set A", 0, {world.AddPreset("Alpha")});
            world.AddPlaylist("Set B", 1, {world.AddPreset("Beta")});
            // Made once both playlists exist, so the two lists agree until the change below.
            auto second = world.Second();
            change.mRun(second->GetPlaylists());
            // Taken after the other instance's change, so that change is part of the baseline and
            // only what the stale list does can make a difference.
            const std::string before = world.Snapshot();
            // Two playlists and two entries still shown, which confirms that the list has not been
            // read again by itself.
            ASSERT_EQ(World::Rows(*world.mPlaylists).size(), 4u);
            action.mRun(*world.mPlaylists);
            EXPECT_EQ(world.Snapshot(), before);
            EXPECT_EQ(world.ChangedElsewhereMessages(), 1u) << mLog.Text();
            // Only the second instance is refreshed here. The first must have read its list again
            // on its own as part of the refused action, otherwise the rows differ.
            second->GetPlaylists().Refresh();
            EXPECT_EQ(World::Rows(*world.mPlaylists), World::Rows(second->GetPlaylists()));
            second.reset();
        }
    }
}

// Another instance renamed an entry of Set A or added one to it. A move, an
// addition or an insertion on this list, not read again, would write the
// entries it shows back over those: it changes nothing, says so once and
// shows the list again.
TEST_F(PlaylistIdentity, AnEntryChangeOnAStaleListChangesNothing)
{
    struct SChange
    {
        const char* mLabel;
        std::function<void(PlaylistController&)> mRun;
    };
    // Rows: 0 Set A, 1 its copy of Alpha, 2 of Gamma, 3 Set B, 4 its copy of Beta.
    const SChange elsewhere[] = {
        {"renamed an entry of Set A",
         [](PlaylistController& p) { ASSERT_TRUE(p.RenamePreset(0, 1, "Renamed There")); }},
        {"added an entry to Set A", [](PlaylistController& p)
         { ASSERT_TRUE(p.AppendPresetsToPlaylist({p.GetRowModel()[4].mFilePath}, 0, true).empty()); }},
    };
    for (const SChange& change : elsewhere)
    {
        // Row targets name a place between rows: moving row 1 to 3 puts Alpha behind Gamma, at the
        // end of Set A, and moving row 4 to 2 puts Beta's copy between the two.
        const SChange here[] = {
            {"a move in Set A", [](PlaylistController& p) { EXPECT_TRUE(p.MoveEntryRow(1, 3).empty()); }},
            {"a move into Set A", [](PlaylistController& p) { EXPECT_TRUE(p.MoveEntryRow(4, 2).empty()); }},
            {"an addition to Set A", [](PlaylistController& p)
             { EXPECT_TRUE(p.AppendPresetsToPlaylist({p.GetRowModel()[4].mFilePath}, 0, true).empty()); }},
            {"an insertion into Set A", [](PlaylistController& p)
             { EXPECT_TRUE(p.InsertPresetsAtRow({p.GetRowModel()[4].mFilePath}, 2, true).empty()); }},
        };
        for (const SChange& action : here)
        {
            SCOPED_TRACE(std::string(change.mLabel) + ", then " + action.mLabel);
            World world;
            world.AddPlaylist("Set A", 0, {world.AddPreset("Alpha"), world.AddPreset("Gamma")});
            world.AddPlaylist("Set B", 1, {world.AddPreset("Beta")});
            auto second = world.Second();
            change.mRun(second->GetPlaylists());
            // A rename can leave file work that ends after the call returns. Without the wait,
            // that work could change the folder between the two snapshots and look like an effect
            // of the stale action.
            second->GetPlaylists().WaitForRenameCleanup();
            const std::string before = world.Snapshot();
            // Two playlists and three entries as they were. A list read again after the addition
            // would show six rows.
            ASSERT_EQ(World::Rows(*world.mPlaylists).size(), 5u);
            action.mRun(*world.mPlaylists);
            EXPECT_EQ(world.Snapshot(), before);
            EXPECT_EQ(world.ChangedElsewhereMessages(), 1u) << mLog.Text();
            second->GetPlaylists().Refresh();
            EXPECT_EQ(World::Rows(*world.mPlaylists), World::Rows(second->GetPlaylists()));
        }
    }
}

// An archive import that fails after its playlist was made takes back that
// playlist only, whatever the numbers and whatever this list still shows.
TEST_F(PlaylistIdentity, AFailedImportTakesBackOnlyWhatItMade)
{
    struct SCase
    {
        const char* mLabel;
        bool mSecondDeletes;
    };
    const SCase cases[] = {{"numbers with a gap", false}, {"after another instance deleted Set A", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        World world;
        world.AddPlaylist("Set A", 0, {world.AddPreset("Alpha")});
        // With numbers 0 and 5 in use, the number of playlists says nothing about which numbers
        // are taken, so undoing the import by counting or by position could remove the wrong one.
        world.AddPlaylist("Set B", 5, {world.AddPreset("Beta")});
        if (c.mSecondDeletes)
        {
            // The second instance lives only in this block. The world's own list is not refreshed,
            // so it still shows Set A when the import begins.
            auto second = world.Second();
            PlaylistFailures failures;
            ASSERT_TRUE(second->GetPlaylists().DeleteShownPlaylist(0, failures));
            second->GetPlaylists().NormalizePlaylistIndices();
        }
        // Two entries in one slot: the playlist is made, its entries cannot
        // all be catalogued.
        const std::string archive = PlaylistArchive(world, "Gig", {0, 0});
        // Taken after the other instance's delete, so Set A is already missing from the state the
        // failed import has to return to.
        const std::string before = world.Snapshot();
        EXPECT_FALSE(world.mPlaylists->ImportPlaylists(archive));
        // The reason is checked too, because an import refused earlier, before its playlist was
        // made, would leave the snapshot equal without testing the undoing.
        EXPECT_NE(world.mPlaylists->GetLastArchiveFailure().find("could not be catalogued"),
                  std::string::npos)
            << world.mPlaylists->GetLastArchiveFailure();
        EXPECT_EQ(world.Snapshot(), before);
        world.Restart();
        // The restart reads the concert file, which must not name the imported playlist either.
        EXPECT_EQ(world.mPlaylists->ListPlaylists().size(), c.mSecondDeletes ? 1u : 2u);
        for (const PlaylistSummary& summary : world.mPlaylists->ListPlaylists())
        {
            EXPECT_EQ(summary.mPresetCount, 1) << summary.mName;
        }
    }
}

// Entries that share a folder: a rename onto a name in use there is refused
// before anything is written, and both files stay byte for byte.
TEST_F(PlaylistIdentity, AnEntryRenameNeverWritesOverAFile)
{
    struct SCase
    {
        const char* mName;
        bool mRenamed;
    };
    // The first name belongs to the other entry's file, the second to a file no playlist knows of,
    // so looking only at the entries would miss it. The third is free and shows that the rename
    // itself works.
    const SCase cases[] = {{"b.vpreset", false}, {"notes", false}, {"c.vpreset", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        World world;
        ASSERT_TRUE(world.mPlaylists->ImportPlaylists(PlaylistArchive(world, "Gig", {0, 1}))) << mLog.Text();
        const std::string folder = world.mFolder + "Gig/";
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before they are read below.
        std::ofstream(folder + "notes") << "the user's own notes";
        std::map<std::string, std::string> files;
        for (const char* name : {"a.vpreset", "b.vpreset", "notes"})
        {
            files[name] = ReadAll(folder + name);
        }
        ASSERT_EQ(World::Rows(*world.mPlaylists).size(), 3u);
        PlaylistFailures failures;
        EXPECT_EQ(world.mPlaylists->RenamePreset(0, 0, c.mName, &failures), c.mRenamed);
        // The old file may be removed only after the rename has returned, so the checks on the
        // folder wait for that to end.
        world.mPlaylists->WaitForRenameCleanup();
        if (c.mRenamed)
        {
            EXPECT_TRUE(fs::is_regular_file(folder + c.mName));
            EXPECT_FALSE(fs::exists(folder + "a.vpreset"));
            // The renamed file is no longer under its old name. The others stay in the map and
            // must still match byte for byte.
            files.erase("a.vpreset");
        }
        else
        {
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures[0].find("a preset file of that name already exists"), std::string::npos)
                << failures[0];
        }
        for (const auto& [name, bytes] : files)
        {
            EXPECT_EQ(ReadAll(folder + name), bytes) << name;
        }
        // The playlist has two entries whether the rename was done or refused.
        EXPECT_EQ(world.mPlaylists->GetPlaylistEntries(world.mPlaylists->GetPlaylistNumber(0)).size(), 2u);
    }
}

// The start settles only what a change set aside itself, in the exact forms
// and places it makes them; files and folders of the user with names that
// look alike stay with what they hold.
TEST_F(PlaylistIdentity, TheStartsSettleLeavesLookAlikesAlone)
{
    World world;
    const std::string alpha = world.AddPreset("Alpha");
    world.AddPlaylist("Set A", 0, {alpha});
    const std::string pack = fs::path(alpha).parent_path().string() + "/";
    std::string presetBytes = ReadAll(alpha);
    // The catalogue's key for Alpha, which the name of a file set aside during a change of that
    // preset ends with.
    std::string alphaKey;
    {
        Database other(world.Catalogue(), 1000);
        SqlText key("SELECT key_id FROM Preset_Id WHERE file_path = ");
        key.Text(alpha);
        alphaKey = CatalogueTest::Query(other, key);
    }
    ASSERT_FALSE(alphaKey.empty());
    struct SCase
    {
        std::string mPath;
        std::string mBytes;
        // Where it is after the start: the same path (kept), or the path it
        // was settled to (empty: removed).
        std::string mAfter;
    };
    const std::string playlists = world.mFolder;
    // The look-alikes miss the form or the place by little: an x after the digits, or the right
    // form inside Set A instead of directly in the playlist folder. Of the real leftovers, the one
    // ending in Alpha's key goes back to Alpha's path, as the catalogue still lists that preset,
    // while .Gone has another number and is removed.
    const std::vector<SCase> cases = {
        {pack + ".setlist-notes.txt.deleting-1", "my set list", pack + ".setlist-notes.txt.deleting-1"},
        {playlists + ".removed-old-sets/notes.txt", "old sets", playlists + ".removed-old-sets/notes.txt"},
        {playlists + "Set A/.removed-by-me/keep.txt", "keep", playlists + "Set A/.removed-by-me/keep.txt"},
        {playlists + ".removed-0123456789x-Set Q/f", "near", playlists + ".removed-0123456789x-Set Q/f"},
        {playlists + "Set A/.removed-0123456789-notes/f", "near",
         playlists + "Set A/.removed-0123456789-notes/f"},
        // Real leftovers: a deleted preset's file, a deleted playlist's
        // folder, a preset file whose change was rolled back.
        {pack + ".Gone.deleting-987654", presetBytes, ""},
        {playlists + ".removed-0123456789-Set Q/f", "gone", ""},
        {pack + ".Alpha.deleting-" + alphaKey, presetBytes, alpha},
    };
    // Leaves the set-aside file as the only copy of Alpha, as when a change stops halfway. If the
    // original stayed, finding its bytes later would prove nothing.
    fs::remove(alpha);
    for (const SCase& c : cases)
    {
        fs::create_directories(fs::path(c.mPath).parent_path());
        std::ofstream(c.mPath, std::ios::binary) << c.mBytes;
    }
    world.Restart();
    // Start() settles only the playlist folders set aside, so the preset files are settled by this
    // separate call.
    SettlePresetLeftovers(world.mController->GetModel().GetDatabase(),
                          world.mController->GetModel().GetDatabasePath());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mPath);
        if (c.mAfter.empty())
        {
            EXPECT_FALSE(fs::exists(c.mPath));
            continue;
        }
        EXPECT_EQ(ReadAll(c.mAfter), c.mBytes);
        // The set-aside name may exist only where the file was to stay. For Alpha the bytes must
        // be at the preset's path and the other name gone.
        EXPECT_EQ(fs::exists(c.mPath), c.mAfter == c.mPath);
    }
    // The folder itself has to go, not just the file in it.
    EXPECT_FALSE(fs::exists(playlists + ".removed-0123456789-Set Q"));
    EXPECT_EQ(world.mPlaylists->ListPlaylists().size(), 1u);
}

// A start loads the concert while another instance, already running, creates
// a playlist. The load empties and fills the tables in one change under the
// catalogue's write lock: the other instance neither reads them half loaded
// nor writes the file from them, and every playlist stays.
TEST_F(PlaylistIdentity, AStartsLoadKeepsThePlaylistsAnotherInstanceWritesMeanwhile)
{
    World world;
    world.AddPlaylist("Set A", 0, {world.AddPreset("Alpha")});
    world.AddPlaylist("Set B", 1, {world.AddPreset("Beta")});
    auto second = world.Second();
    // Waits as long as the load takes, however loaded the machine.
    second->GetPlaylists().SetBusyTimeoutForTesting(60000);
    auto starting = Vantrel::TestSupport::MakeIdleController(world.Catalogue(), nullptr);
    // A connection apart from both instances, so it sees only what has been committed.
    Database probe(world.Catalogue(), 0);
    PlaylistFailures created;
    std::thread other;
    // Called in the middle of the load, on the thread that runs it. The other thread is started
    // here but must not be joined here: its create waits for the lock that the load holds until
    // this function has returned, so neither would go on.
    starting->GetPlaylists().SetLoadObserverForTesting(
        [&]()
        {
            // Half loaded: the tables are empty for this instance only.
            EXPECT_TRUE(DatabaseResult::IsBusy(probe.execute(SqlText("BEGIN IMMEDIATE"))));
            int64_t playlists = -1;
            probe.executeRows(SqlText("SELECT count(*) FROM Playlists"),
                              [&](const SqlRow& row)
                              {
                                  playlists = row.Key(0);
                                  return 0;
                              });
            // Set A and Set B are still seen from outside, although the load has emptied the
            // tables within its own transaction. The start value -1 sets a query that gave no row
            // apart from a count of 0.
            EXPECT_EQ(playlists, 2);
            // Had the lock been granted against expectation, it would have to be given back, or
            // the load and the create would be held up by this connection.
            probe.execute(SqlText("ROLLBACK"));
            other = std::thread(
                [&]() { created = second->GetPlaylists().CreateOrRenamePlaylist("Live", 2, true); });
        });
    starting->GetPlaylists().LoadPlaylistFile(true);
    // Also proves that the observer ran; without it none of the checks inside would have been
    // made.
    ASSERT_TRUE(other.joinable());
    // The failures are written by the other thread, so they are read only after it has ended.
    other.join();
    EXPECT_TRUE(created.empty()) << (created.empty() ? "" : created.front());
    const std::string concert = ReadAll(PlaylistController::GetPlaylistConfFile());
    for (const char* name : {"Set A", "Set B", "Live"})
    {
        // The name is looked for with its quotes, so it has to stand as a whole value and not as
        // part of a longer one.
        EXPECT_NE(concert.find(std::string("\"") + name + "\""), std::string::npos) << name << "\n"
                                                                                    << concert;
    }
    starting.reset();
    second.reset();
    world.Restart();
    std::vector<std::string> names;
    for (const PlaylistSummary& summary : world.mPlaylists->ListPlaylists())
    {
        names.push_back(summary.mName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Set A", "Set B", "Live"}));
    // Three playlists and two entries, as Live was made empty.
    EXPECT_EQ(World::Rows(*world.mPlaylists).size(), 5u);
}

// A playlist of the concert file that the load could not take into the
// tables is not one this instance holds: its next write keeps it in the file.
TEST_F(PlaylistIdentity, APlaylistTheLoadDidNotTakeStaysInTheConcertFile)
{
    World world;
    world.AddPlaylist("Set A", 0, {world.AddPreset("Alpha")});
    const std::string conf = PlaylistController::GetPlaylistConfFile();
    std::vector<SPlaylistInfo> playlists;
    ASSERT_TRUE(PlaylistController::ParseFromFile(playlists, ""));
    // A slash separates folders in a path, so this name cannot be that of a single playlist
    // folder.
    playlists.push_back(SPlaylistInfo{1, "Here/There", {}});
    // Written straight to the file, past the controller, so neither the tables nor the list know
    // of the added playlist.
    ASSERT_TRUE(WriteConcertFile(conf, playlists, world.mFolder, -1));
    const auto names = [&]()
    {
        std::vector<SPlaylistInfo> read;
        EXPECT_TRUE(PlaylistController::ParseFromFile(read, ""));
        std::set<std::string> found;
        for (const SPlaylistInfo& playlist : read)
        {
            found.insert(playlist.mName);
        }
        return found;
    };
    // Confirms that the file does name both before the restart, so that a later loss can be put
    // down to the load or the write.
    ASSERT_EQ(names(), (std::set<std::string>{"Set A", "Here/There"}));
    world.Restart();
    ASSERT_EQ(world.mPlaylists->ListPlaylists().size(), 1u);
    // Creating a playlist makes this instance write the concert file from what it holds, which is
    // where a playlist it does not know could be dropped.
    ASSERT_TRUE(world.mPlaylists->CreateOrRenamePlaylist("Live", 2, true).empty());
    // Compared as a set: a lost or an extra name shows, while the order in the file is left open.
    EXPECT_EQ(names(), (std::set<std::string>{"Set A", "Here/There", "Live"}));
}
