/*
 * Runs the playlist code against real files: lists are saved through a controller or written by
 * hand, then read back by the static parser, and stored preset paths are resolved to files on
 * disk. The playlist folder and the concert file's path are static state set by InitPaths, so the
 * user folders have to be in place before that call and the controller is built after it. Most
 * tests share one fixture with a small catalogue. The last test stands apart because it needs the
 * user folders to be absent.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "testsupport/DeepXml.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// A catalogue with three presets under the preset root and one playlist copy
// below its playlist's folder, and the default concert file's paths set.
class ConcertFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message manager is created before the controller and deleted after it in TearDown.
        // mFolders is a member, so its folders already exist when InitPaths runs.
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mFolder = PlaylistController::GetPlaylistFolder();
        mController = CatalogueTest::IdleController(mFolders);
        // The order fixes the indices that the tests use: mPaths[0] is One, mPaths[1] is Two and
        // mPaths[2] is Three.
        for (const char* name : {"One", "Two", "Three"})
        {
            mPaths.push_back(Add(mFolders.mRoot + "/Corvana/User/Live Pack/" + name, name));
        }
        // mFolder already ends in a slash, so the playlist name follows directly. The part after
        // "Set A/" is what the concert file stores for this preset.
        mCopy = Add(mFolder + "Set A/0a1b2c3d4e/User/Live Pack/Copy", "Copy");
    }
    void TearDown() override
    {
        // The controller goes first, while the message manager and the folders it works with still
        // exist.
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // Creates a real file as well as the catalogue entry, because path resolution rejects a path
    // with no file behind it. Needs mController to be set.
    std::string Add(const std::string& path, const std::string& name)
    {
        PresetDataId id("Live Pack", name, "Standard", "Someone", 0);
        id.mInstrumentId = GetThisInstrumentId();
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalogue is told about it.
        std::ofstream(path) << "preset";
        mController->addOrUpdatePreset(id, path, 100, true);
        return path;
    }
    // Builds playlists from names and preset paths alone. Each preset gets index 0 and an empty
    // name, so a name found in a saved file did not come from here.
    static SPlaylists Lists(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists)
    {
        SPlaylists out;
        for (const auto& [name, paths] : lists)
        {
            SPlaylistInfo playlist;
            playlist.mName = name;
            for (const std::string& path : paths)
            {
                playlist.mPresets.push_back({0, path, ""});
            }
            out.mPlaylists.push_back(playlist);
        }
        return out;
    }
    std::string Conf() const { return PlaylistController::GetPlaylistConfFile(); }

    CatalogueTest::Folders mFolders;
    std::string mFolder;
    std::unique_ptr<PresetBrowserController> mController;
    std::vector<std::string> mPaths;
    std::string mCopy;
};
} // namespace

TEST_F(ConcertFile, WrittenFileMatchesTheGoldenFile)
{
    CatalogueTest::LogSink log;
    EXPECT_EQ(mFolder, mFolders.mUser.DataHome() + "/Vantrel/Corvana/User/Playlist/");
    EXPECT_TRUE(fs::is_directory(mFolder)) << "the folders are created at start-up";
    PlaylistController& playlists = mController->GetPlaylists();
    ASSERT_EQ(CatalogueTest::StorePlaylists(
                  playlists, Lists({{"Set A", {mCopy, mPaths[0]}}, {"Set \"B\" & <C>", {mPaths[2]}}})),
              2);
    // A save without a new index carries over the one already in the file, so an existing file
    // could make the output differ from the golden one.
    std::remove(Conf().c_str());
    ASSERT_TRUE(playlists.SaveToFile(false));
    EXPECT_EQ(TempFolder::ReadFile(Conf()),
              TempFolder::ReadFile(CORVANA_PRESETBROWSER_GOLDEN "/plugin.concert.xml"));
    // Folders such as "Set A" may lie beside the concert file, but no other plain file may.
    for (const auto& entry : fs::directory_iterator(mFolder))
    {
        EXPECT_TRUE(entry.path().filename() == "plugin.concert.xml" || fs::is_directory(entry.path()))
            << "no temporary file stays: " << entry.path();
    }

    // Read back with the paths resolved: the copy below its folder and the
    // preset that the path climbs out to.
    std::vector<SPlaylistInfo> read;
    // An empty path makes the parser read the default concert file, the one just saved.
    ASSERT_TRUE(PlaylistController::ParseFromFile(read, ""));
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].mPresets.size(), 2u);
    EXPECT_EQ(read[0].mPresets[0].mPath, "0a1b2c3d4e/User/Live Pack/Copy");
    EXPECT_EQ(read[1].mName, "Set \"B\" & <C>");
    for (const SPresetInfo& preset : read[0].mPresets)
    {
        const auto resolved = ResolveConcertPresetPath(mFolder, read[0].mName, preset.mPath, mFolders.mRoot);
        ASSERT_TRUE(resolved.has_value()) << preset.mPath;
        // Compares the files themselves and not the path text, since a resolved path may be
        // spelled differently from the one the fixture built.
        EXPECT_TRUE(fs::equivalent(*resolved, preset.mName == "Copy" ? mCopy : mPaths[0]));
    }
}

TEST_F(ConcertFile, CurrentIndexIsCarriedOrStored)
{
    CatalogueTest::LogSink log;
    PlaylistController& playlists = mController->GetPlaylists();
    CatalogueTest::StorePlaylists(playlists, Lists({{"Set A", {mPaths[0], mPaths[1]}}}));
    playlists.Refresh();
    // Reads the file again on each call, so the checks see what was saved and not the controller's
    // selection.
    const auto current = [&] { return ReadConcertCurrentIndex(Conf()); };
    std::remove(Conf().c_str());
    ASSERT_TRUE(playlists.SaveToFile(false));
    EXPECT_EQ(current(), -1) << "a first save";
    // Selecting alone does not reach the file: the save with false keeps -1, and only the save
    // with true writes 2. Selecting 1 afterwards and saving with false leaves that 2 in place.
    playlists.SelectPreset(2);
    ASSERT_TRUE(playlists.SaveToFile(false));
    EXPECT_EQ(current(), -1) << "carried";
    ASSERT_TRUE(playlists.SaveToFile(true));
    EXPECT_EQ(current(), 2);
    playlists.SelectPreset(1);
    ASSERT_TRUE(playlists.SaveToFile(false));
    EXPECT_EQ(current(), 2) << "carried again";

    // A save onto a folder fails and changes nothing there.
    const std::string before = TempFolder::ReadFile(Conf());
    fs::remove(Conf());
    // A folder with something in it now occupies the concert file's path, so the save cannot put a
    // file there.
    fs::create_directory(Conf());
    std::ofstream(Conf() + "/inside") << "kept";
    EXPECT_FALSE(playlists.SaveToFile(true));
    EXPECT_TRUE(log.Contains(" Failed to save playlist on file " + Conf()));
    EXPECT_EQ(TempFolder::ReadFile(Conf() + "/inside"), "kept");
    fs::remove_all(Conf());
    // Puts a regular file back at this path before TearDown destroys the controller.
    std::ofstream(Conf()) << before;
}

TEST_F(ConcertFile, ReadersRulesAndBadInput)
{
    CatalogueTest::LogSink log;
    const std::string name = GetInstrumentDisplayName(1);
    struct Case
    {
        const char* mLabel;
        std::string mText;
        // The expected return value. It is separate from the playlist count because a failed read
        // can still leave entries: "missing path" returns false yet keeps the playlist read before
        // the bad one.
        bool mRead;
        std::size_t mPlaylists;
        // Counts the presets of the first playlist only, and is checked only when there is one.
        std::size_t mPresets;
    };
    // Positions matter here: the fourth case is used again below as cases[3], and "renamed paths"
    // must stay last because its text is taken with back(). In the index case -1, 128 and
    // 99999999999 are dropped, and of the two playlists with index 5 the first wins, which leaves
    // one playlist and a successful read.
    std::vector<Case> cases = {
        {"empty root", "<rootnode/>", true, 0, 0},
        {"no root", "<other/>", false, 0, 0},
        {"not xml", "<rootnode><playlist", false, 0, 0},
        {"name from path",
         "<rootnode><playlist index=\"0\" name=\"P\"><preset path=\"a/b/Tine\" index=\"0\"/>"
         "<preset path=\"Solo\" index=\"x\"/></playlist><info current_index=\"3\"/></rootnode>",
         true, 1, 2},
        {"missing path",
         "<rootnode><playlist index=\"0\" name=\"Kept\"/><playlist index=\"1\" name=\"P\">"
         "<preset name=\"A\" index=\"0\"/></playlist></rootnode>",
         false, 1, 0},
        {"missing name", "<rootnode><playlist index=\"0\"/></rootnode>", false, 0, 0},
        {"indices outside and twice",
         "<rootnode><playlist index=\"-1\" name=\"Low\"/><playlist index=\"128\" name=\"High\"/>"
         "<playlist index=\"5\" name=\"First\"/><playlist index=\"5\" name=\"Again\"/>"
         "<playlist index=\"99999999999\" name=\"Huge\"/></rootnode>",
         true, 1, 0},
        {"renamed paths",
         "<rootnode><playlist index=\"0\" name=\"P\"><preset name=\"A\" path=\"" + name + " 2/x/" + name +
             " 2\" index=\"0\"/></playlist></rootnode>",
         true, 1, 1},
    };
    // Copied before the deep cases are appended, as they change what back() returns and may move
    // the elements.
    const std::string renamedText = cases.back().mText;
    // Nesting deeper than the reader accepts, even behind a document type.
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        cases.push_back(
            {deep.mLabel,
             Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode", "<playlist index=\"0\" name=\"P\"/>"),
             false, 0, 0});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // Each case starts with a valid concert file and no backup, so a backup found afterwards
        // could only come from this read.
        std::ofstream(Conf(), std::ios::trunc) << "<rootnode><info current_index=\"1\"/></rootnode>";
        fs::remove(Conf() + ".bck");
        const std::string path = mFolders.mTemp.WriteFile("case.xml", c.mText);
        std::vector<SPlaylistInfo> read;
        EXPECT_EQ(PlaylistController::ParseFromFile(read, path), c.mRead);
        ASSERT_EQ(read.size(), c.mPlaylists);
        if (c.mPlaylists > 0)
        {
            EXPECT_EQ(read[0].mPresets.size(), c.mPresets);
        }
        // Reading never writes the backup, which keeps the last good copy.
        EXPECT_FALSE(fs::exists(Conf() + ".bck"));
    }
    std::vector<SPlaylistInfo> read;
    PlaylistController::ParseFromFile(read, mFolders.mTemp.WriteFile("named.xml", cases[3].mText));
    // A preset without a name takes the last part of its path: "a/b/Tine" gives Tine, and "Solo"
    // has no slash and stays whole. The index "x" is not a number and reads as 0.
    EXPECT_EQ(read[0].mPresets[0].mName, "Tine");
    EXPECT_EQ(read[0].mPresets[1].mName, "Solo");
    EXPECT_EQ(read[0].mPresets[1].mIndex, 0);
    // The same vector is passed again, and its first entry must now come from the new file, so a
    // read replaces earlier contents instead of adding to them.
    PlaylistController::ParseFromFile(read, mFolders.mTemp.WriteFile("renamed.xml", renamedText));
    // Both path parts that end in " 2" after the instrument name come back ending in " 3", while
    // "x" between them is unchanged.
    EXPECT_EQ(read[0].mPresets[0].mPath, name + " 3/x/" + name + " 3");
    EXPECT_TRUE(log.Contains("[Playlist] Ignored playlist Again"));
    EXPECT_TRUE(log.Contains("[XML] Error on parse playlist file "));
    EXPECT_FALSE(PlaylistController::ParseFromFile(read, mFolders.mTemp / "absent.xml"));
    EXPECT_TRUE(log.Contains(" File not found : "));

    // Oversized files are refused before they are read.
    {
        // The inner scope closes the stream before the parse. The text is well formed and its two
        // tags add 21 bytes to the limit, so size is the only ground for refusal.
        std::ofstream big(mFolders.mTemp / "big.xml");
        big << "<rootnode>" << std::string(kMaxPlaylistFileSize, ' ') << "</rootnode>";
    }
    EXPECT_FALSE(PlaylistController::ParseFromFile(read, mFolders.mTemp / "big.xml"));

    // The older layout: "idx" and "item", no names, no backup.
    SPlaylists legacy;
    PlaylistController& playlists = mController->GetPlaylists();
    fs::remove(Conf() + ".bck");
    EXPECT_TRUE(playlists.ParseFromFileLegacy(
        legacy,
        mFolders.mTemp.WriteFile("old.xml", "<rootnode><playlist idx=\"2\" name=\"Old\"><item idx=\"0\" "
                                            "path=\"" +
                                                name + " 2\"/></playlist></rootnode>")));
    ASSERT_EQ(legacy.mPlaylists.size(), 1u);
    // The index comes from the "idx" attribute and not from the position, which is 0 here.
    EXPECT_EQ(legacy.mPlaylists[0].mIndex, 2);
    EXPECT_EQ(legacy.mPlaylists[0].mPresets[0].mPath, name + " 3");
    EXPECT_EQ(legacy.mPlaylists[0].mPresets[0].mName, "");
    // The playlist has a name but no "idx", and that fails the read.
    EXPECT_FALSE(playlists.ParseFromFileLegacy(
        legacy, mFolders.mTemp.WriteFile("bad.xml", "<rootnode><playlist name=\"x\"/></rootnode>")));
    EXPECT_FALSE(fs::exists(Conf() + ".bck"));
}

TEST_F(ConcertFile, StoredPathsStayInsideTheirFolders)
{
    fs::create_directories(mFolder + "Set A");
    // The link lies inside the playlist's folder but its target does not, so a check on the path
    // text alone would accept it.
    fs::create_symlink(mFolders.mTemp.WriteFile("outside/secret", "x"), mFolder + "Set A/linked");
    // Climbs out of "Set A" with ".." yet ends in the preset root, which is allowed: the place a
    // path ends at decides, not the climbing.
    const std::string relativeRoot = fs::relative(mPaths[1], mFolder + "Set A").generic_string();
    struct Case
    {
        std::string mStored;
        bool mAccepted;
    };
    // A leading slash is accepted when the rest names a file below the playlist's folder, while
    // absolute paths to files elsewhere are refused. A folder, a missing file and an empty path
    // give no result either.
    const std::vector<Case> cases = {
        {"0a1b2c3d4e/User/Live Pack/Copy", true},
        {"/0a1b2c3d4e/User/Live Pack/Copy", true},
        {relativeRoot, true},
        {"../../../../../../outside/secret", false},
        {mFolders.mTemp / "outside/secret", false},
        {"/etc/passwd", false},
        {"linked", false},
        {"0a1b2c3d4e/User/Live Pack", false},
        {"0a1b2c3d4e/User/Live Pack/Missing", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ResolveConcertPresetPath(mFolder, "Set A", c.mStored, mFolders.mRoot).has_value(),
                  c.mAccepted)
            << c.mStored;
    }
}

// A playlist longer than the 128 entries the tables keep: its first 128 are
// shown, the user is told, and neither a save after a change nor the close
// rewrites the file, which keeps all 1,000 entries byte for byte.
TEST_F(ConcertFile, OverlongPlaylistKeepsTheFileUntouched)
{
    CatalogueTest::LogSink log;
    SPlaylistInfo longList;
    longList.mIndex = 0;
    longList.mName = "Long";
    for (int i = 0; i < 1000; ++i)
    {
        // Cycles through the three presets, so entry 999 uses mPaths[0] again. The numbered names
        // keep the entries distinct.
        longList.mPresets.push_back(
            {i, mPaths[static_cast<std::size_t>(i) % mPaths.size()], "Entry " + std::to_string(i)});
    }
    SPlaylistInfo shortList;
    shortList.mIndex = 1;
    shortList.mName = "Short";
    shortList.mPresets.push_back({0, mPaths[0], "First"});
    // Written directly, because this function stores all 1,000 entries whereas the controller
    // keeps 128. The -1 stands for no current index.
    ASSERT_TRUE(WriteConcertFile(Conf(), {longList, shortList}, mFolder, -1));
    const std::string before = TempFolder::ReadFile(Conf());
    ASSERT_EQ(FindOverlongPlaylists(Conf()).size(), 1u);
    EXPECT_EQ(FindOverlongPlaylists(Conf()).front().second, 1000u);

    PlaylistController& playlists = mController->GetPlaylists();
    playlists.LoadPlaylistFile(true);
    EXPECT_EQ(playlists.GetPlaylistEntries(0).size(), kPlaylistSlots);
    EXPECT_EQ(playlists.GetPlaylistEntries(1).size(), 1u);
    EXPECT_TRUE(log.Contains("Long holds 1000 entries")) << log.Text();

    // The refusal covers the whole file, including the short playlist that fits.
    EXPECT_FALSE(playlists.SaveToFile(false));
    EXPECT_TRUE(log.Contains("The concert file is kept as it is, and changes to the playlists are not saved"))
        << log.Text();
    EXPECT_EQ(TempFolder::ReadFile(Conf()), before);
    // Destroying the controller here is the close, done early so that the file can be compared
    // afterwards. The reset in TearDown then has nothing left to do.
    mController.reset();
    EXPECT_EQ(TempFolder::ReadFile(Conf()), before);
}

TEST(ConcertFileFolders, NoUserFolderRefusesEverySave)
{
    juce::MessageManager::getInstance();
    {
        // This block ends before the message manager is deleted, so the controller inside it is
        // destroyed first.
        CatalogueTest::LogSink log("description debug\ngui debug\ninit debug\n");
        TempFolder temp;
        // Must come before InitPaths, which then finds no user folder and leaves the concert
        // file's path empty.
        Vantrel::TestSupport::ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
        PlaylistController::InitPaths();
        EXPECT_TRUE(log.Contains("Resources Folder not yet defined"));
        EXPECT_EQ(PlaylistController::GetPlaylistConfFile(), "");
        PlaylistController playlists(temp / "db.db3", nullptr);
        EXPECT_EQ(playlists.GetPlaylistFolder("Set A"), "");
        EXPECT_FALSE(playlists.SaveToFile(true));
        EXPECT_TRUE(log.Contains(" Cannot save playlist to file because sPlaylistConfFile is empty"));
        std::vector<SPlaylistInfo> read;
        // The empty argument selects the default concert file, whose path is empty too, so the
        // read fails.
        EXPECT_FALSE(PlaylistController::ParseFromFile(read, ""));
        // The controller's database may appear in the temporary folder, but a "User" folder may
        // not.
        EXPECT_TRUE(fs::is_empty(temp.Path()) || !fs::exists(temp / "User"));
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
