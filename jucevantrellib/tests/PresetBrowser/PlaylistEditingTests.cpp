/*
 * Runs playlist edits against a real catalogue and real preset files in the test's own folders,
 * then checks that the tables, the folders on disk, the row list and the concert file agree. The
 * fixture registers four presets and reads the tables back through its own database connection, so
 * a check sees what was stored and not what the controller remembers. Rows and slots count
 * differently: the row list holds a row for a playlist followed by its occupied slots, so slot 0
 * of the first playlist is row 1. Appended presets become copies in folders of their own, while
 * placed presets keep pointing at the file under the preset root.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// Stands in for the playlist panel: it counts rebuilds and keeps messages as "title / text", so a
// test can compare them exactly. It reports the area as visible and ignores the other calls.
class MessageView : public IPlaylistListView
{
public:
    void RebuildRows() override { ++mRebuilds; }
    void SetLastActive(int32_t, bool) override {}
    bool IsPlaylistsAreaVisible() const override { return true; }
    void SetPanelVisible(bool) override {}
    void SetPanelToggleState(bool) override {}
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        mMessages.push_back(title + " / " + text);
    }
    int mRebuilds = 0;
    std::vector<std::string> mMessages;
};

// Real preset files under the preset root, catalogued, and the playlist
// folder of the test's user folders.
class PlaylistEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The JUCE message manager has to exist before the controller is built, and TearDown
        // deletes it last.
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mFolder = PlaylistController::GetPlaylistFolder();
        mController = CatalogueTest::IdleController(mFolders);
        // The order fixes the indices used throughout: mPaths[0] is Alpha, [1] Beta, [2] a_b and
        // [3] axb. The last two differ only where "_" would act as a wildcard in an SQL LIKE
        // pattern.
        for (const char* name : {"Alpha", "Beta", "a_b", "axb"})
        {
            mPaths.push_back(Add(name));
        }
        mPlaylists = &mController->GetPlaylists();
        mPlaylists->SetListView(&mView);
    }
    void TearDown() override
    {
        // The order matters: mPlaylists points into the controller, so it is used before the
        // reset, and JUCE's shutdown objects go before the message manager they may depend on.
        mPlaylists->DetachViews();
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // Writes the preset file first and then registers the same path in the catalogue, so file and
    // row agree. The returned path is how the tests name the preset to the playlist calls.
    std::string Add(const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        preset.mId.mCharacteristics = {"Warm"};
        const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 100, true);
        return path;
    }
    // Every row of a statement as "a|b|c", rows joined by ",".
    std::string Rows(const SqlText& sql)
    {
        // A separate connection for each query, closed on return, so nothing is read from the
        // controller's own state.
        Database other(mFolders.Catalogue(), 1000);
        std::string out;
        other.executeRows(sql,
                          [&out](const SqlRow& row)
                          {
                              std::string line;
                              for (int i = 0; i < row.Count(); ++i)
                              {
                                  line += (i > 0 ? "|" : "") + row.String(i);
                              }
                              // No rows gives an empty string, which is why the tests compare with
                              // "" to say that nothing is there.
                              out += (out.empty() ? "" : ",") + line;
                              return 0;
                          });
        return out;
    }
    // The occupied slots of playlist idx as "slot:preset file name".
    std::string Entries(int32_t idx)
    {
        // A preset_key of -1 marks an empty slot and is filtered out. The LEFT JOIN keeps an
        // occupied slot whose preset row is gone, so a dangling key shows up in the result instead
        // of vanishing. The filter is by playlist number alone, not by instrument.
        SqlText sql(
            "SELECT pp.idx, pi.name FROM Preset_Playlists pp JOIN Playlists pl ON pl.key_id = "
            "pp.playlist_key LEFT JOIN Preset_Id pi ON pi.key_id = pp.preset_key WHERE pp.preset_key <> -1 "
            "AND pl.idx = ");
        sql.Int(idx) << " ORDER BY pp.idx";
        return Rows(sql);
    }
    // Counts every slot row, occupied or empty, with the lowest and highest number. A complete
    // playlist gives "128|0|127" whatever it holds.
    std::string SlotCount(int32_t idx)
    {
        SqlText sql("SELECT COUNT(*), MIN(pp.idx), MAX(pp.idx) FROM Preset_Playlists pp JOIN Playlists pl ON "
                    "pl.key_id = pp.playlist_key WHERE pl.idx = ");
        sql.Int(idx);
        return Rows(sql);
    }

    CatalogueTest::Folders mFolders;
    // Names are appended to this without a separator, so it has to end with one.
    std::string mFolder;
    std::unique_ptr<PresetBrowserController> mController;
    // Owned by mController and invalid once that is reset.
    PlaylistController* mPlaylists = nullptr;
    MessageView mView;
    std::vector<std::string> mPaths;
};
} // namespace

TEST_F(PlaylistEditing, LifeCycleOnOneCatalogue)
{
    CatalogueTest::LogSink log;
    // Create: 128 slots and a folder; a duplicate is refused; another
    // instrument's name is free.
    mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
    EXPECT_EQ(SlotCount(0), "128|0|127");
    EXPECT_TRUE(fs::is_directory(mFolder + "Set A"));
    {
        // Written behind the controller's back under instrument number 999. It has number 0 like
        // "Set A" but no slot rows, so Entries(0) and SlotCount(0) are unaffected.
        Database other(mFolders.Catalogue(), 1000);
        other.execute("INSERT INTO Playlists (name, idx, instrument_id) VALUES ('Foreign', 0, 999)");
    }
    // Both calls are refused: the first wants a new playlist under a taken name, the second
    // renames playlist 0 to the name it already has.
    mPlaylists->CreateOrRenamePlaylist("Set A", 1, true);
    mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
    EXPECT_EQ(mView.mMessages,
              (std::vector<std::string>{"Action canceled / Playlists names must be unique",
                                        "Action canceled / Playlists names must be unique"}));
    mPlaylists->CreateOrRenamePlaylist("Foreign", 1, true);
    mPlaylists->CreateOrRenamePlaylist("Set C", 2, true);
    ASSERT_EQ(mPlaylists->GetPlaylists().size(), 3u);

    // Copies: hidden rows with the source's characteristics, one hex folder
    // each; slots packed from 0.
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[0], mPaths[1]}, 0, true);
    EXPECT_EQ(Entries(0), "0|Alpha,1|Alpha,2|Beta");
    SqlText copies(
        "SELECT pi.file_path, pi.hide_in_browser, COUNT(pc.characteristic_key) FROM Preset_Id pi LEFT "
        "JOIN Preset_Characteristics pc ON pc.preset_key = pi.key_id WHERE pi.hide_in_browser = 1 GROUP "
        "BY pi.key_id");
    const std::string rows = Rows(copies);
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(mFolder + "Set A"))
    {
        folders.insert(entry.path().filename().string());
        EXPECT_EQ(entry.path().filename().string().size(), 10u);
        EXPECT_TRUE(fs::is_regular_file(entry.path() / "User/Live Pack/Alpha") ||
                    fs::is_regular_file(entry.path() / "User/Live Pack/Beta"));
    }
    EXPECT_EQ(folders.size(), 3u);
    // Two separating commas mean three hidden rows, which holds as long as no path contains a
    // comma.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), ','), 2) << rows;
    // The columns after the path are the hidden flag and the number of characteristics, here the
    // single "Warm" that Add() gave the source.
    EXPECT_NE(rows.find("|1|1"), std::string::npos) << rows;
    PresetData copy;
    // Row 0 is the playlist itself, so row 1 is the first copy. The file is read, not the table,
    // to show that the copy on disk carries its own marking.
    ASSERT_TRUE(ReadPresetFile(mPlaylists->GetRowModel()[1].mFilePath, copy, false, false));
    EXPECT_FALSE(copy.mId.mFactory);
    EXPECT_EQ(copy.mId.mPlaylistPreset, 1);

    // Rename moves the folder and every copy's path.
    mPlaylists->CreateOrRenamePlaylist("Set B", 0, true);
    EXPECT_FALSE(fs::exists(mFolder + "Set A"));
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder + "Set B"), fs::directory_iterator()), 3);
    SqlText moved("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1 AND file_path LIKE ");
    // The pattern escapes wildcards with a backslash, so the statement has to name that character
    // in its ESCAPE clause.
    moved.LikeContains("/Set B/") << " ESCAPE '\\'";
    EXPECT_EQ(Rows(moved), "3");
    EXPECT_EQ(Entries(0), "0|Alpha,1|Alpha,2|Beta");

    // Removing a copy removes its folder and row; removing a placed preset
    // of the preset root only empties its slot.
    mPlaylists->PlacePresetsInSlots({mPaths[2]}, 2, 0, true);
    EXPECT_EQ(Entries(2), "0|a_b");
    mPlaylists->RemovePresetFromPlaylist(mPaths[2], 2);
    EXPECT_EQ(Entries(2), "");
    EXPECT_TRUE(fs::is_regular_file(mPaths[2]));
    SqlText kept("SELECT name FROM Preset_Id WHERE file_path = ");
    kept.Text(mPaths[2]);
    EXPECT_EQ(Rows(kept), "a_b");
    // Rows are 0 Set B, 1 Alpha, 2 Alpha, 3 Beta, so this is the copy of Beta.
    const std::string removed = mPlaylists->GetRowModel()[3].mFilePath;
    // A copy lies at "<folder>/User/Live Pack/Beta", so three steps up from the file reach the
    // copy's own folder.
    const fs::path removedFolder = fs::path(removed).parent_path().parent_path().parent_path();
    mPlaylists->RemovePresetFromPlaylist(removed, 0);
    EXPECT_EQ(Entries(0), "0|Alpha,1|Alpha");
    EXPECT_FALSE(fs::exists(removedFolder));
    // The source of the removed copy must survive; only the copy's folder may go.
    EXPECT_TRUE(fs::is_regular_file(mPaths[1]));

    // Deleting a playlist removes its folder and slots, keeps its copies'
    // rows, and the numbers are made consecutive again.
    mPlaylists->DeletePlaylist(0, true);
    EXPECT_FALSE(fs::exists(mFolder + "Set B"));
    SqlText hidden("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 1");
    // The two Alpha copies are left: their files went with the playlist folder, but their hidden
    // rows stay.
    EXPECT_EQ(Rows(hidden), "2");
    // Closes the gap left by number 0: "Foreign" goes from 1 to 0 and "Set C" from 2 to 1. The
    // "Foreign" row of instrument 999 is not listed, hence two playlists and not three.
    mPlaylists->NormalizePlaylistIndices();
    ASSERT_EQ(mPlaylists->ListPlaylists().size(), 2u);
    EXPECT_EQ(mPlaylists->ListPlaylists()[0].mName, "Foreign");
    EXPECT_EQ(mPlaylists->ListPlaylists()[0].mIndex, 0);
    EXPECT_EQ(mPlaylists->ListPlaylists()[1].mIndex, 1);
}

// Copies inserted at a row join the playlist that holds the row, below its
// own row; the live entry follows its row.
TEST_F(PlaylistEditing, InsertAtARowGoesBelowItsPlaylist)
{
    CatalogueTest::LogSink log;
    mPlaylists->CreateOrRenamePlaylist("Set A", 0, true);
    mPlaylists->CreateOrRenamePlaylist("Set B", 1, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
    // Rows are 0 Set A, 1 Alpha, 2 Beta, 3 Set B. Inserting at row 2 pushes Beta to row 3, and the
    // current entry has to move with it, or it would point at axb.
    ASSERT_TRUE(mPlaylists->SelectPreset(2));
    const std::string beta = mPlaylists->GetRowModel()[2].mFilePath;
    mPlaylists->InsertPresetsAtRow({mPaths[3]}, 2, true);
    EXPECT_EQ(Entries(0), "0|Alpha,1|axb,2|Beta");
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 3);
    EXPECT_EQ(mPlaylists->GetRowModel()[3].mFilePath, beta);
    // The row of the second playlist itself: below it, into that playlist.
    mPlaylists->InsertPresetAtRow(mPaths[2], 4, true);
    EXPECT_EQ(Entries(0), "0|Alpha,1|axb,2|Beta");
    EXPECT_EQ(Entries(1), "0|a_b");
    // Rows outside the list are ignored, below zero as well as past the end.
    for (const int32_t row : {-1, 99})
    {
        mPlaylists->InsertPresetAtRow(mPaths[2], row, true);
    }
    EXPECT_EQ(Entries(1), "0|a_b");
    // Slots may have gaps: slot 3 is filled while 1 and 2 stay empty. Appended entries, by
    // contrast, are packed.
    mPlaylists->PlacePresetInSlot(mPaths[0], 1, 3, true);
    EXPECT_EQ(Entries(1), "0|a_b,3|Alpha");
}

TEST_F(PlaylistEditing, NamesAndFoldersStayInsideThePlaylistFolder)
{
    CatalogueTest::LogSink log;
    fs::create_directories(mFolders.mTemp / "outside");
    std::ofstream(mFolders.mTemp / "outside/keep") << "x";
    // A link inside the playlist folder that leads out of it. Any recursive delete or move that
    // follows it would reach "outside/keep".
    fs::create_directory_symlink(mFolders.mTemp / "outside", mFolder + "Linked");
    int32_t idx = 0;
    // The explicit length keeps the embedded NUL, which a plain string literal would cut at "nul".
    // The first seven names are refused outright; "Linked" is a legal name that only collides with
    // the link on disk.
    const std::vector<std::string> names = {
        ".", "..", "a/b", "..\\x", "tab\there", std::string("nul\0x", 5), std::string(256, 'n'), "Linked"};
    for (const std::string& name : names)
    {
        mPlaylists->CreateOrRenamePlaylist(name, idx++, true);
    }
    // Either outcome is accepted for "Linked", whether it is stored or not, but none of the
    // refused names may be in the tables.
    EXPECT_TRUE(mPlaylists->ListPlaylists().empty() || mPlaylists->ListPlaylists().back().mName == "Linked");
    EXPECT_EQ(std::count(mView.mMessages.begin(), mView.mMessages.end(),
                         "Action canceled / Playlist name not allowed"),
              7);
    // A playlist row that names a link: deleting it leaves the link's target.
    mPlaylists->CreateOrRenamePlaylist("Real", 10, true);
    mPlaylists->Refresh();
    // The names took the numbers from 0 in order, so 7 is the one "Linked" was given.
    mPlaylists->DeletePlaylist(7, true);
    EXPECT_TRUE(fs::exists(mFolders.mTemp / "outside/keep"));
    EXPECT_TRUE(fs::is_directory(mFolder));
    // Renaming onto the link's name: nothing is moved through it.
    std::ofstream(mFolder + "Real/file") << "x";
    // Number 10 is "Real", so this is a rename whose target folder is the link. The failure is
    // logged and the source folder keeps its file.
    mPlaylists->CreateOrRenamePlaylist("Linked", 10, true);
    EXPECT_TRUE(fs::is_regular_file(mFolder + "Real/file"));
    EXPECT_TRUE(log.Contains("There was an error on copy file while renaming the playlist ("));
    // One item means only "keep" is there: nothing was written through the link either.
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolders.mTemp / "outside"), fs::directory_iterator()), 1);
}

TEST_F(PlaylistEditing, FullPlaylistAndSuffixMatches)
{
    CatalogueTest::LogSink log;
    mPlaylists->CreateOrRenamePlaylist("Big", 0, true);
    mPlaylists->CreateOrRenamePlaylist("Next", 1, true);
    mPlaylists->PlacePresetsInSlots({mPaths[3]}, 1, 0, true);
    // A snapshot of the neighbouring playlist. Overflow from playlist 0 must not spill into its
    // slots.
    const std::string nextBefore = SlotCount(1) + Entries(1);
    // Fills slots 0 to 126 and leaves exactly one free.
    std::vector<std::string> many(127, mPaths[1]);
    mPlaylists->PlacePresetsInSlots(many, 0, 0, true);
    EXPECT_EQ(SlotCount(0), "128|0|127");
    // An append takes what fits: of three presets one goes into slot 127 and the other two are
    // logged and dropped. Placing into given slots is stricter and refuses the whole call, as
    // shown further down.
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[0], mPaths[0]}, 0, true);
    SqlText full(
        "SELECT COUNT(*) FROM Preset_Playlists pp JOIN Playlists pl ON pl.key_id = pp.playlist_key WHERE "
        "pp.preset_key <> -1 AND pl.idx = 0");
    EXPECT_EQ(Rows(full), "128");
    EXPECT_TRUE(log.Contains("[Playlist] Playlist full, preset not added: " + mPaths[0]));
    EXPECT_EQ(SlotCount(1) + Entries(1), nextBefore);
    EXPECT_EQ(Entries(1), "0|axb");

    // Slots from 126: two fit, the third would not, so none is placed.
    mPlaylists->CreateOrRenamePlaylist("Tail", 2, true);
    // 126 plus 2 entries is 128, the exact limit. The next call needs 126 plus 3, that is 129, and
    // must leave the two existing entries in place.
    mPlaylists->PlacePresetsInSlots({mPaths[0], mPaths[1]}, 2, 126, true);
    EXPECT_EQ(Entries(2), "126|Alpha,127|Beta");
    mPlaylists->PlacePresetsInSlots({mPaths[2], mPaths[2], mPaths[2]}, 2, 126, true);
    EXPECT_EQ(Entries(2), "126|Alpha,127|Beta");
    EXPECT_TRUE(log.Contains("The playlist Tail would hold 129 entries, more than 128"));

    // A path stored under another root finds its preset by its exact
    // "/"-suffix; "a_b" does not match "axb".
    const std::string suffix = "Corvana/User/Live Pack/a_b";
    SPlaylistRow row;
    row.mFilePath = suffix;
    std::vector<SPlaylistRow> rows = mPlaylists->GetRowModel();
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [](const SPlaylistRow& r) { return r.mIsPlaylist && r.mName == "Next"; });
    ASSERT_NE(at, rows.end());
    // Replaces the only entry row below "Next", which was axb, with a row that carries just the
    // path suffix.
    rows.erase(at + 1, at + 2);
    rows.insert(at + 1, row);
    mPlaylists->SetRowsForTesting(rows);
    // Writes the altered rows back to the tables, looking up each preset by its path. Were "_"
    // treated as a wildcard, "axb" would match as well and the result could be the wrong preset.
    mPlaylists->RewritePlaylistEntries(1);
    EXPECT_EQ(Entries(1), "0|a_b");
}

TEST_F(PlaylistEditing, ConcertLoadIsConfined)
{
    CatalogueTest::LogSink log;
    std::ofstream(mFolders.mTemp / "outside.preset") << "x";
    // A path that climbs out of the playlist folder with ".." is still legitimate when it ends at
    // a catalogued preset under the preset root, so "A" must load while "B" and "C" must not.
    const std::string relative = fs::relative(mPaths[1], mFolder + "P").generic_string();
    std::ofstream(PlaylistController::GetPlaylistConfFile())
        << "<rootnode><playlist index=\"0\" name=\"P\"><preset name=\"A\" path=\"" << relative
        << "\" index=\"0\"/><preset name=\"B\" path=\"../../../../../../outside.preset\" "
           "index=\"1\"/><preset "
           "name=\"C\" path=\""
        << (mFolders.mTemp / "outside.preset")
        << "\" index=\"2\"/></playlist><playlist index=\"1\" name=\"..\"/>"
        << "</rootnode>";
    mPlaylists->LoadPlaylistFile(true);
    // The file holds two playlists, but ".." is not a usable folder name and never reaches the
    // tables.
    ASSERT_EQ(mPlaylists->ListPlaylists().size(), 1u);
    EXPECT_EQ(Entries(0), "0|Beta");
    EXPECT_TRUE(log.Contains("not found on filesystem for playlist P"));
    // Loading keeps the previous content as ".bck", which the second half of the test relies on.
    EXPECT_TRUE(fs::exists(PlaylistController::GetPlaylistConfFile() + ".bck")) << log.Text();
    EXPECT_TRUE(fs::exists(mFolders.mTemp / "outside.preset"));

    // A file that does not parse is set aside, and written again from the
    // catalogue's playlists and what only ".bck" held (its playlist "..",
    // which the tables refuse, stays in the file).
    std::ofstream(PlaylistController::GetPlaylistConfFile(), std::ios::trunc)
        << "<rootnode><playlist name=\"x\"/></rootnode>";
    mPlaylists->LoadPlaylistFile(true);
    EXPECT_EQ(Entries(0), "0|Beta");
    EXPECT_TRUE(log.Contains("[Playlist] The concert file does not read: kept as ")) << log.Text();
    std::vector<SPlaylistInfo> written;
    // Reads the file back without the controller's state, so it shows what was really written,
    // including the ".." playlist that the tables lack.
    ASSERT_TRUE(PlaylistController::ParseFromFile(written, ""));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].mName, "P");
    EXPECT_EQ(written[1].mName, "..");
    EXPECT_EQ(mPlaylists->ListPlaylists().size(), 1u);
}

// A playlist of the tables that the panel does not show (another
// instance's, or rows never rebuilt) keeps its number (its program change),
// its row, its folder and its entries when a new playlist is made at the
// number after the shown ones: the new one takes the first free number.
TEST_F(PlaylistEditing, ANewPlaylistNeverTakesAHiddenOne)
{
    mPlaylists->CreateOrRenamePlaylist("My Gig", 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
    // Collects everything below a playlist folder relative to it, so the sets taken before and
    // after can be compared directly.
    const auto folder = [&](const std::string& name)
    {
        std::set<std::string> items;
        for (const auto& entry : fs::recursive_directory_iterator(mFolder + name))
        {
            items.insert(entry.path().lexically_relative(mFolder + name).string());
        }
        return items;
    };
    const std::set<std::string> gig = folder("My Gig");
    ASSERT_FALSE(gig.empty());
    // Empties the shown list only. The tables, the folder and the concert file still hold "My
    // Gig".
    mPlaylists->Clear();
    ASSERT_TRUE(mPlaylists->GetPlaylists().empty());

    // Number 0 looks free from the empty list but is taken in the tables. Going by the list alone
    // would turn this into a rename of "My Gig"; instead the new playlist gets number 1.
    mPlaylists->CreateOrRenamePlaylist("Set", 0, true);
    std::vector<std::string> names;
    for (const PlaylistSummary& summary : mPlaylists->ListPlaylists())
    {
        names.push_back(std::to_string(summary.mIndex) + ":" + summary.mName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"0:My Gig", "1:Set"}));
    EXPECT_EQ(Entries(0), "0|Alpha,1|Beta");
    EXPECT_EQ(Entries(1), "");
    EXPECT_EQ(folder("My Gig"), gig);
    EXPECT_TRUE(folder("Set").empty());
    std::vector<SPlaylistInfo> written;
    ASSERT_TRUE(PlaylistController::ParseFromFile(written, ""));
    ASSERT_EQ(written.size(), 2u);
    // The concert file has to be written from the tables too, or the hidden playlist and its two
    // entries would drop out of it.
    EXPECT_EQ(written[0].mName, "My Gig");
    EXPECT_EQ(written[0].mPresets.size(), 2u);
}

TEST_F(PlaylistEditing, DetachedViewsAreNotCalled)
{
    mPlaylists->CreateOrRenamePlaylist("Set", 0, true);
    const int before = mView.mRebuilds;
    // Makes sure the view was connected at first, since the comparison at the end would otherwise
    // prove nothing.
    EXPECT_GT(before, 0);
    mPlaylists->DetachViews();
    mPlaylists->Refresh();
    // The name is a duplicate, which sends a message to an attached view. Together with Refresh()
    // this would trigger both kinds of call if the view were still held.
    mPlaylists->CreateOrRenamePlaylist("Set", 1, true);
    EXPECT_EQ(mView.mRebuilds, before);
    EXPECT_TRUE(mView.mMessages.empty());
}

TEST_F(PlaylistEditing, MovesOfPlaylistsAndEntries)
{
    CatalogueTest::LogSink log;
    for (int32_t i = 0; i < 3; ++i)
    {
        mPlaylists->CreateOrRenamePlaylist("P" + std::to_string(i), i, true);
    }
    // Moves number 0 to number 2, so the playlists between shift down by one: P1 goes from 1 to 0
    // and P2 from 2 to 1.
    mPlaylists->MovePlaylist("P0", 0, 2, true);
    std::vector<std::string> order;
    for (const PlaylistSummary& summary : mPlaylists->ListPlaylists())
    {
        order.push_back(summary.mName + "=" + std::to_string(summary.mIndex));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"P1=0", "P2=1", "P0=2"}));
    std::vector<SPlaylistInfo> saved;
    ASSERT_TRUE(PlaylistController::ParseFromFile(saved, ""));
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[2].mName, "P0");

    // P1 holds Alpha and Beta, P2 holds a_b: rows 0 P1, 1 Alpha, 2 Beta,
    // 3 P2, 4 a_b, 5 P0.
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[2]}, 1, true);
    ASSERT_EQ(mPlaylists->GetRowModel().size(), 6u);
    mPlaylists->SelectPreset(1);
    const std::string alpha = mPlaylists->GetRowModel()[1].mFilePath;
    const fs::path alphaFolder = fs::path(alpha).parent_path().parent_path().parent_path();
    // Puts Beta before Alpha. The selection was on Alpha in row 1 and has to end up at row 2.
    mPlaylists->MoveEntryRow(2, 1);
    EXPECT_EQ(Entries(0), "0|Beta,1|Alpha");
    EXPECT_EQ(mPlaylists->GetCurrentEntry(), 2) << "the selection follows its entry";

    // Alpha (row 2) into P2 before a_b: its copy folder and path follow.
    mPlaylists->MoveEntryRow(2, 4);
    EXPECT_EQ(Entries(0), "0|Beta");
    EXPECT_EQ(Entries(1), "0|Alpha,1|a_b");
    EXPECT_FALSE(fs::exists(alphaFolder));
    // The copy keeps its own folder name and only the playlist part of the path changes. File,
    // preset row and row list all have to show the new path.
    const std::string moved = mFolder + "P2/" + alphaFolder.filename().string() + "/User/Live Pack/Alpha";
    EXPECT_TRUE(fs::is_regular_file(moved));
    SqlText row("SELECT COUNT(*) FROM Preset_Id WHERE file_path = ");
    row.Text(moved);
    EXPECT_EQ(Rows(row), "1");
    EXPECT_EQ(mPlaylists->GetRowModel()[mPlaylists->GetCurrentEntry()].mFilePath, moved);
}

TEST_F(PlaylistEditing, MovingAnEntryPastTheLastRowEndsTheLastPlaylist)
{
    mPlaylists->CreateOrRenamePlaylist("One", 0, true);
    mPlaylists->CreateOrRenamePlaylist("Two", 1, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[2]}, 1, true);
    // Rows: 0 One, 1 Alpha, 2 Beta, 3 Two, 4 a_b.
    mPlaylists->MoveEntryRow(1, 5);
    EXPECT_EQ(Entries(0), "0|Beta");
    EXPECT_EQ(Entries(1), "0|a_b,1|Alpha");
    // Searching backwards from position 0 only finds a match at the start, so this tests that the
    // path begins with the folder of "Two".
    EXPECT_EQ(mPlaylists->GetRowModel()[4].mFilePath.rfind(mFolder + "Two/", 0), 0u);
    // Inside the last playlist: a_b (row 3) to its end.
    mPlaylists->MoveEntryRow(3, 5);
    EXPECT_EQ(Entries(1), "0|Alpha,1|a_b");
    EXPECT_EQ(mPlaylists->GetRowModel().size(), 5u);
}

TEST_F(PlaylistEditing, RenamePresetWritesTheNewFileAndCleansUp)
{
    CatalogueTest::LogSink log;
    mPlaylists->CreateOrRenamePlaylist("Set", 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[0]}, 0, true);
    mPlaylists->SelectPreset(1);
    const std::string oldPath = mPlaylists->GetRowModel()[1].mFilePath;
    const std::string copyFolder = fs::path(oldPath).parent_path().string();
    // Refused are an empty name, a path separator, "..", a "*" and a name of 39 characters. A
    // refusal must leave the old file untouched.
    for (const std::string bad : {"", "a/b", "..", "Bad*Name", "This name is far longer than thirty-two"})
    {
        EXPECT_FALSE(mPlaylists->RenamePreset(0, 0, bad)) << bad;
    }
    // A valid name does not help when the slot number is out of range.
    EXPECT_FALSE(mPlaylists->RenamePreset(0, -1, "B"));
    EXPECT_TRUE(fs::exists(oldPath));

    ASSERT_TRUE(mPlaylists->RenamePreset(0, 0, "Renamed"));
    // The old file is removed by a separate cleanup, so its absence can only be checked after
    // waiting for it.
    mPlaylists->WaitForRenameCleanup();
    EXPECT_FALSE(fs::exists(oldPath));
    const std::string newPath = copyFolder + "/Renamed";
    PresetData renamed;
    ASSERT_TRUE(ReadPresetFile(newPath, renamed, false, false));
    EXPECT_EQ(renamed.mId.mName, "Renamed");
    EXPECT_TRUE(renamed.mId.mFactory);
    EXPECT_EQ(Entries(0), "0|Renamed");
    EXPECT_EQ(mPlaylists->GetRowModel()[1].mFilePath, newPath);
    const std::string concert = TempFolder::ReadFile(PlaylistController::GetPlaylistConfFile());
    // The concert file stores the path relative to the playlist's folder, beginning with the
    // copy's own folder. Two steps up from "Live Pack" give that folder's name.
    EXPECT_NE(concert.find("<preset name=\"Renamed\" path=\"" +
                           fs::path(copyFolder).parent_path().parent_path().filename().string() +
                           "/User/Live Pack/Renamed\" index=\"0\"/>"),
              std::string::npos)
        << concert;

    // The same name again: the file is rewritten and not removed.
    ASSERT_TRUE(mPlaylists->RenamePreset(0, 0, "Renamed"));
    mPlaylists->WaitForRenameCleanup();
    EXPECT_TRUE(fs::is_regular_file(newPath));
}

namespace
{
// Records the order in which a new project is requested and saved; load requests are ignored.
class RecordingConcertPanel : public IConcertPanel
{
public:
    void SendLoadProject(const std::string&) override {}
    void EmitNewProject() override { mCalls.push_back("new"); }
    void SaveProjectAsName(const std::string& name) override { mCalls.push_back("save " + name); }
    std::vector<std::string> mCalls;
};
} // namespace

TEST_F(PlaylistEditing, ImportTakesFreeNumbersAndRenamesClashes)
{
    CatalogueTest::LogSink log;
    // Leaves 2 and 4 as the first two free numbers, so the test sees a gap being filled as well as
    // the numbers after it.
    for (int32_t idx : {0, 1, 3})
    {
        mPlaylists->CreateOrRenamePlaylist("Stored " + std::to_string(idx), idx, false);
    }
    PresetData clash;
    clash.mId = PresetDataId("Live Pack", "Alpha", "Standard", "Someone", 0);
    clash.mId.mInstrumentId = GetThisInstrumentId();
    PresetData fresh = clash;
    fresh.mId.mName = "Fresh";
    const std::string root = GetInstrumentFullName(static_cast<uint32_t>(GetThisInstrumentId()));
    const std::string alphaPath = root + "/User/Live Pack/Alpha";
    std::vector<PresetData> presets = {clash, fresh};
    // Both playlists ask for number 9, which is free, yet they receive 2 and 4: the imported
    // number is not kept. Both refer to the clashing preset, so its new name has to reach both
    // paths.
    std::vector<SPlaylistInfo> playlists = {
        {9, "One", {{0, alphaPath, "Alpha"}, {1, root + "/User/Live Pack/Fresh", ""}}},
        {9, "Two", {{0, alphaPath, "Alpha"}}}};
    // Changes both lists in place: playlists get their numbers, and a clashing preset gets a new
    // name together with the entries that point to it.
    ASSERT_TRUE(mPlaylists->PrepareImportedPlaylists(presets, playlists));
    EXPECT_EQ(playlists[0].mIndex, 2);
    EXPECT_EQ(playlists[1].mIndex, 4);
    EXPECT_EQ(presets[0].mId.mName, "Alpha_1");
    EXPECT_EQ(presets[1].mId.mName, "Fresh");
    EXPECT_EQ(playlists[0].mPresets[0].mPath, root + "/User/Live Pack/Alpha_1");
    EXPECT_EQ(playlists[1].mPresets[0].mPath, root + "/User/Live Pack/Alpha_1");
    EXPECT_EQ(playlists[0].mPresets[1].mPath, root + "/User/Live Pack/Fresh");

    // "_1" stored too: "_2".
    Add("Alpha_1");
    presets = {clash};
    ASSERT_TRUE(mPlaylists->PrepareImportedPlaylists(presets, playlists));
    EXPECT_EQ(presets[0].mId.mName, "Alpha_2");

    // Too few free numbers: nothing is left to import.
    for (int32_t idx = 5; idx < 128; ++idx)
    {
        mPlaylists->CreateOrRenamePlaylist("Filler " + std::to_string(idx), idx, false);
    }
    presets = {clash};
    playlists = {{0, "A", {}}, {0, "B", {}}, {0, "C", {}}};
    EXPECT_FALSE(mPlaylists->PrepareImportedPlaylists(presets, playlists));
    // Both lists are emptied on failure, so a caller that goes on regardless has nothing to import
    // in part.
    EXPECT_TRUE(presets.empty());
    EXPECT_TRUE(playlists.empty());
    EXPECT_TRUE(log.Contains("[Import Playlist] Not enough space to import playlist"));
}

TEST_F(PlaylistEditing, LegacyPlaylistsBecomeANewConcert)
{
    CatalogueTest::LogSink log;
    RecordingConcertPanel panel;
    mPlaylists->SetConcertPanel(&panel);
    const std::string root = GetPresetsRootFolder();
    ASSERT_FALSE(root.empty());
    // The older file names presets below the preset root; the catalogue
    // knows them there.
    std::vector<std::string> relative;
    for (const char* name : {"Old One", "Old Two"})
    {
        PresetData preset;
        preset.mId = PresetDataId("Old Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, root + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        ASSERT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 100, true);
        // Keeps the leading "/", because the root is joined to the rest with one.
        relative.push_back(path.substr(root.size()));
    }
    // Unlike a normal import, the numbers 4, 7 and 9 are kept as they are, gaps included. The path
    // in "Escape" climbs out of the preset root, so that playlist is created without its entry.
    const std::vector<SPlaylistInfo> legacy = {{4, "Gig", {{0, relative[0], ""}, {1, relative[1], ""}}},
                                               {7, "Rehearsal", {{0, relative[1], ""}}},
                                               {9, "Escape", {{0, "/../../../etc/passwd", ""}}}};
    EXPECT_EQ(mPlaylists->ImportLegacyPlaylists(legacy), 3);
    // The new project has to come before the save, or the playlists would be stored under the
    // previous one.
    EXPECT_EQ(panel.mCalls, (std::vector<std::string>{"new", "save Sonvista 3 Playlists"}));
    std::vector<std::string> names;
    for (const PlaylistSummary& summary : mPlaylists->ListPlaylists())
    {
        names.push_back(summary.mName + "=" + std::to_string(summary.mIndex));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Gig=4", "Rehearsal=7", "Escape=9"}));
    EXPECT_EQ(Entries(4), "0|Old One,1|Old Two");
    EXPECT_EQ(Entries(7), "0|Old Two");
    EXPECT_EQ(Entries(9), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder + "Gig"), fs::directory_iterator()), 2);
    EXPECT_TRUE(log.Contains("not found on filesystem for playlist Escape"));
    // The panel lives only in this test body and is gone before TearDown runs, so the views are
    // detached while it still exists.
    mPlaylists->DetachViews();
}

TEST_F(PlaylistEditing, SelectedEntryOperations)
{
    CatalogueTest::LogSink log;
    mPlaylists->CreateOrRenamePlaylist("Set", 0, true);
    mPlaylists->AppendPresetsToPlaylist({mPaths[0], mPaths[1]}, 0, true);
    // Nothing is selected yet, so the entry comes back with an empty path and renaming it fails.
    EXPECT_EQ(mPlaylists->GetSelectedEntry().mPath, "");
    EXPECT_FALSE(mPlaylists->RenameSelectedEntry("New"));
    mPlaylists->SelectPreset(0);
    EXPECT_EQ(mPlaylists->GetSelectedEntry().mPath, "") << "a playlist row is no entry";
    mPlaylists->SelectPreset(2);
    const SPlaylistEntry selected = mPlaylists->GetSelectedEntry();
    // Row 2 is slot 1: the entry's number counts slots within its playlist, not rows.
    EXPECT_EQ(selected.mNumber, 1);
    EXPECT_EQ(selected.mName, "Beta");
    EXPECT_EQ(mPlaylists->GetEditedPlaylistEntry().mPath, selected.mPath);
    ASSERT_TRUE(mPlaylists->RenameSelectedEntry("Gamma"));
    mPlaylists->WaitForRenameCleanup();
    EXPECT_EQ(Entries(0), "0|Alpha,1|Gamma");
    mPlaylists->SelectPreset(2);
    mPlaylists->RemoveSelectedEntry();
    EXPECT_EQ(Entries(0), "0|Alpha");
    // The path was taken before the rename, but a rename stays in the same copy folder, so three
    // steps up still give the folder that must be gone.
    EXPECT_FALSE(fs::exists(fs::path(selected.mPath).parent_path().parent_path().parent_path()));
}

// Whatever would take a playlist past its 128 slots is refused whole: the
// tables and the concert file stay as they were, and the log names the
// playlist and the count.
TEST_F(PlaylistEditing, AThousandEntriesAreRefusedNotCut)
{
    mPlaylists->CreateOrRenamePlaylist("Set", 0, true);
    mPlaylists->PlacePresetsInSlots({mPaths[0], mPaths[1]}, 0, 0, true);
    mPlaylists->CreateOrRenamePlaylist("Full", 1, true);
    mPlaylists->PlacePresetsInSlots(std::vector<std::string>(128, mPaths[2]), 1, 0, true);
    ASSERT_EQ(SlotCount(1), "128|0|127");
    const std::string concert = PlaylistController::GetPlaylistConfFile();
    const std::string concertBefore = TempFolder::ReadFile(concert);
    ASSERT_FALSE(concertBefore.empty());
    const std::string setBefore = Entries(0);
    const std::string fullBefore = Entries(1);
    ASSERT_EQ(setBefore, "0|Alpha,1|Beta");
    // A copy, not a reference, since the cases below change the row list.
    const std::vector<SPlaylistRow> rowsBefore = mPlaylists->GetRowModel();

    // One refused operation with the exact log text expected for it. The cases share one
    // catalogue, so each has to leave it as it found it for the next.
    struct SCase
    {
        const char* label;
        std::function<void()> operation;
        const char* message;
    };
    const SCase cases[] = {
        {"placing 1,000 presets",
         [&] { mPlaylists->PlacePresetsInSlots(std::vector<std::string>(1000, mPaths[3]), 0, 0, true); },
         "The playlist Set would hold 1000 entries, more than 128: placing its entries is refused"},
        {"writing 1,000 rows",
         [&]
         {
             std::vector<SPlaylistRow> rows = rowsBefore;
             SPlaylistRow entry;
             entry.mFilePath = mPaths[3];
             entry.mPlaylistIndex = 0;
             // 998 new rows plus the existing Alpha and Beta make the 1,000 entries that the
             // message names.
             rows.insert(rows.begin() + 1, 998, entry);
             mPlaylists->SetRowsForTesting(rows);
             mPlaylists->RewritePlaylistEntries(0);
         },
         "The playlist Set would hold 1000 entries, more than 128: writing its entries is refused"},
        {"moving an entry into a full playlist",
         [&]
         {
             const auto& rows = mPlaylists->GetRowModel();
             const auto full =
                 std::find_if(rows.begin(), rows.end(),
                              [](const SPlaylistRow& r) { return r.mIsPlaylist && r.mName == "Full"; });
             // "Full" is row 3, so the target is row 5, inside its entries. Row 1 is Alpha of
             // "Set", which would become entry 129.
             mPlaylists->MoveEntryRow(1, static_cast<int32_t>(full - rows.begin()) + 2);
         },
         "The playlist Full would hold 129 entries, more than 128: moving an entry into it is refused"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A sink for each case, so a message logged by an earlier case cannot satisfy this one.
        CatalogueTest::LogSink log;
        c.operation();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(Entries(0), setBefore);
        EXPECT_EQ(Entries(1), fullBefore);
        EXPECT_EQ(TempFolder::ReadFile(concert), concertBefore);
        // The second case puts 1,130 rows into the list by hand. Finding 132 again afterwards
        // shows that a refusal also brings the row list back to what the tables hold, which the
        // third case needs for its row numbers.
        EXPECT_EQ(mPlaylists->GetRowModel().size(), rowsBefore.size());
    }
}
