/*
 * Runs playlist export and import through a real PlaylistController on temporary folders and a
 * catalogue database. Before each test the fixture builds one playlist, "Live", from two presets
 * on disk; a test then exports it or writes an archive by hand with Zip, and imports the result.
 * Success is judged by playlist names, entry paths and the stored concert file. Refusal is judged
 * by a false result, usually with the reason in the log, and by equal Snapshot maps from before
 * and after the call.
 */
#include "CatalogueTestSupport.h"
#include "DeepFile.h"
#include "RawZip.h"
#include "testsupport/DeepXml.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "ziptool/FolderArchive.h"

#include <Poco/Zip/ZipArchive.h>
#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

namespace
{
// Binary mode keeps the bytes unchanged, which the preset content needs. A path that cannot be
// opened yields an empty string, the same as an empty file.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A concert file with one playlist and its entries (path per entry).
std::string ConcertXml(const std::string& playlist, const std::vector<std::string>& paths)
{
    // Names and paths go into the attributes unescaped, so callers must pass text without quotes,
    // ampersands or angle brackets.
    std::string xml = "<rootnode><playlist index=\"0\" name=\"" + playlist + "\">";
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        // Two paths give P0 with index 0 and P1 with index 1. NumberedPast relies on index being
        // the last attribute, directly before the closing "/>".
        xml += "<preset name=\"P" + std::to_string(i) + "\" path=\"" + paths[i] + "\" index=\"" +
               std::to_string(i) + "\"/>";
    }
    return xml + "</playlist><info current_index=\"-1\"/></rootnode>";
}

// Real presets under the preset root, a playlist "Live" holding copies of
// two of them, and the playlist folder of the test's user folders.
class PlaylistArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Created first and deleted last in TearDown, so the message manager outlives the
        // controller.
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        // The tests append names straight to this path, as in mFolder + "Live_1/", so they count
        // on it ending in a separator. mExports has none and gets a "/" at each use.
        mFolder = PlaylistController::GetPlaylistFolder();
        mController = CatalogueTest::IdleController(mFolders);
        mPlaylists = &mController->GetPlaylists();
        std::vector<std::string> paths;
        for (const char* name : {"Alpha", "Beta"})
        {
            PresetData preset;
            preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
            // The id must be complete here, because the next step derives the file path from it.
            preset.mId.mInstrumentId = GetThisInstrumentId();
            const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot + "/Corvana");
            fs::create_directories(fs::path(path).parent_path());
            EXPECT_TRUE(WritePresetFile(path, preset));
            mController->addOrUpdatePreset(preset.mId, path, 100, true);
            paths.push_back(path);
        }
        mPlaylists->CreateOrRenamePlaylist("Live", 0, true);
        mPlaylists->AppendPresetsToPlaylist(paths, 0, true);
        // Lies under the temporary folder, so Snapshot covers the archives and anything left
        // beside them.
        mExports = mFolders.mTemp.MakeFolder("exports");
    }
    void TearDown() override
    {
        // The limits are not held by the fixture: a lowered entry count from one test would
        // otherwise still apply in the next.
        Vantrel::WrapperLib::SetArchiveLimits(Vantrel::WrapperLib::SArchiveLimits());
        // The order matters: mPlaylists points into the controller, so the views are detached
        // while it still exists. Only then do the controller, JUCE's shutdown objects and the
        // message manager go.
        mPlaylists->DetachViews();
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Every path below the temporary folder with its content (folders and
    // links by kind), so that a test sees anything written anywhere.
    std::map<std::string, std::string> Snapshot()
    {
        std::map<std::string, std::string> out;
        const fs::path root(mFolders.mTemp.Path());
        // The default iterator does not follow folder links, so a link is listed once and its
        // target is not walked.
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        {
            const fs::path relative = it->path().lexically_relative(root);
            // The database file and its "db.db3-" companions are left out, since their bytes may
            // change even when an import is refused. Tests look at the catalogue's playlists
            // through PlaylistNames instead. rfind with position 0 is a test for a prefix.
            if (it->path().filename() == "db.db3" || it->path().filename().string().rfind("db.db3-", 0) == 0)
            {
                continue;
            }
            // symlink_status describes the link itself; status would follow it and report the kind
            // of its target.
            const fs::file_status status = it->symlink_status();
            out[relative.string()] = fs::is_symlink(status)     ? "link"
                                     : fs::is_directory(status) ? "folder"
                                                                : ReadAll(it->path());
        }
        return out;
    }
    std::string PlaylistNames()
    {
        // Gives name and preset count in list order, such as "Live:2,Live_1:2", so one comparison
        // checks names, counts and order. No playlists give an empty string.
        std::string names;
        for (const PlaylistSummary& summary : mPlaylists->ListPlaylists())
        {
            names += (names.empty() ? "" : ",") + summary.mName + ":" + std::to_string(summary.mPresetCount);
        }
        return names;
    }
    // Writes into the exports folder, so a test must call this before it takes its first Snapshot,
    // or the new archive itself would show up as a difference.
    std::string Zip(const std::string& name, const std::vector<SRawEntry>& entries)
    {
        const std::string path = mExports + "/" + name;
        WriteRawZip(path, entries);
        return path;
    }

    // Members are destroyed in reverse order, so the folders outlast the log and the controller
    // declared after them.
    CatalogueTest::Folders mFolders;
    CatalogueTest::LogSink mLog{"playlist debug\ninternal debug\npreset debug\ngui debug\n"};
    std::string mFolder;
    std::string mExports;
    std::unique_ptr<PresetBrowserController> mController;
    // Borrowed from mController and invalid once that is reset.
    PlaylistController* mPlaylists = nullptr;
};
} // namespace

TEST_F(PlaylistArchive, ExportReadsBackAndImportsBesideTakenNames)
{
    const std::string archive = mExports + "/Live.svplaylist";
    ASSERT_TRUE(mPlaylists->ExportPlaylists(archive)) << mLog.Text();
    // The first parent_path() only drops the trailing separator of mFolder and the second steps
    // up, so the export's working folder lies beside the playlist folder. It must be gone after a
    // successful export.
    EXPECT_FALSE(fs::exists(fs::path(mFolder).parent_path().parent_path() / "PlaylistExport"));

    // Every entry lies under one folder named after the archive's file.
    std::ifstream in(archive, std::ios::binary);
    const Poco::Zip::ZipArchive zip(in);
    std::set<std::string> names;
    for (auto it = zip.headerBegin(); it != zip.headerEnd(); ++it)
    {
        EXPECT_EQ(it->first.rfind("Live.svplaylist/", 0), 0u) << it->first;
        names.insert(it->first);
    }
    EXPECT_TRUE(names.count("Live.svplaylist/plugin.concert.xml")) << mLog.Text();
    EXPECT_TRUE(names.count("Live.svplaylist/Live/"));
    std::size_t presets = 0;
    for (const std::string& name : names)
    {
        // The folder entry "Live.svplaylist/Live/" ends in a slash and adds 0; each file below it
        // adds 1.
        presets += name.rfind("Live.svplaylist/Live/", 0) == 0 && name.back() != '/' ? 1 : 0;
    }
    EXPECT_EQ(presets, 2u);

    // Live is taken and so is the folder Live_0: the copy becomes Live_1.
    fs::create_directories(mFolder + "Live_0");
    ASSERT_TRUE(mPlaylists->ImportPlaylists(archive)) << mLog.Text();
    EXPECT_EQ(PlaylistNames(), "Live:2,Live_1:2");
    EXPECT_FALSE(fs::exists(mFolder + "tmp"));
    const std::vector<PlaylistEntry> entries = mPlaylists->GetPlaylistEntries(1);
    ASSERT_EQ(entries.size(), 2u);
    for (const PlaylistEntry& entry : entries)
    {
        EXPECT_EQ(entry.mPath.rfind(mFolder + "Live_1/", 0), 0u) << entry.mPath;
        EXPECT_TRUE(fs::is_regular_file(entry.mPath)) << entry.mPath;
    }
    // The two visible rows are the originals Alpha and Beta from SetUp. Had the import shown its
    // copies, the count would be 4.
    EXPECT_EQ(CatalogueTest::Query(mController->GetModel().GetDatabase(),
                                   SqlText("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0")),
              "2")
        << "imported copies stay out of the browser";
    // The concert file names the new playlist.
    std::vector<SPlaylistInfo> stored;
    ASSERT_TRUE(PlaylistController::ParseFromFile(stored, ""));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].mName, "Live_1");
    EXPECT_EQ(stored[1].mPresets.size(), 2u);
}

TEST_F(PlaylistArchive, ExportClearsAStaleCopyLeavesLinksOutAndKeepsTheTargetOnFailure)
{
    const fs::path stale = fs::path(mFolder).parent_path().parent_path() / "PlaylistExport";
    fs::create_directories(stale / "Old");
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the export runs.
    std::ofstream(stale / "Old" / "left.txt") << "from an interrupted export";
    // The link sits inside the folder of a playlist being exported, where a copy that followed
    // links would pick up the target's content.
    fs::create_symlink("/etc/passwd", mFolder + "Live/link");
    const std::string archive = mExports + "/Set.svplaylist";
    std::ofstream(archive) << "an older archive";
    ASSERT_TRUE(mPlaylists->ExportPlaylists(archive)) << mLog.Text();
    EXPECT_FALSE(fs::exists(stale));
    std::ifstream in(archive, std::ios::binary);
    const Poco::Zip::ZipArchive zip(in);
    for (auto it = zip.headerBegin(); it != zip.headerEnd(); ++it)
    {
        // A search of the whole name, not just its start, catches the stale folder at any depth.
        EXPECT_EQ(it->first.find("Old"), std::string::npos) << it->first;
        EXPECT_EQ(it->first.find("link"), std::string::npos) << it->first;
    }

    // A target that cannot be replaced stays as it was, with nothing beside it.
    const fs::path blocked = fs::path(mExports) / "Blocked.svplaylist";
    // A folder with something in it cannot be replaced by a file, which forces the export to fail
    // at its target.
    fs::create_directories(blocked / "inside");
    const auto before = Snapshot();
    EXPECT_FALSE(mPlaylists->ExportPlaylists(blocked.string()));
    EXPECT_TRUE(mLog.Contains("Failed to Export playlists: "));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PlaylistArchive, RenamedArchiveImportsAndATopFolderWithoutConcertFileIsRefused)
{
    const std::string archive = mExports + "/Live.svplaylist";
    ASSERT_TRUE(mPlaylists->ExportPlaylists(archive));
    // Only the file name changes, including the case of its extension; the top folder inside is
    // still "Live.svplaylist". The import must therefore not require the two names to match.
    const std::string renamed = mExports + "/Renamed.SVPLAYLIST";
    fs::rename(archive, renamed);
    ASSERT_TRUE(mPlaylists->ImportPlaylists(renamed)) << mLog.Text();
    EXPECT_EQ(PlaylistNames(), "Live:2,Live_0:2");

    // Holds folder entries only, without a plugin.concert.xml. It is written before the Snapshot,
    // so it appears in both maps.
    const std::string empty =
        Zip("Empty.svplaylist", {{"Empty.svplaylist/", ""}, {"Empty.svplaylist/Live/", ""}});
    const auto before = Snapshot();
    EXPECT_FALSE(mPlaylists->ImportPlaylists(empty));
    EXPECT_FALSE(mPlaylists->ImportPlaylists(mExports + "/missing.svplaylist"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(PlaylistNames(), "Live:2,Live_0:2");
}

namespace
{
// The concert text with its first entry numbered 200.
std::string NumberedPast(std::string xml)
{
    // The closing "/>" keeps the search off the playlist element, whose index="0" is followed by
    // its name. Text without a match comes back unchanged.
    const std::string first = "index=\"0\"/>";
    const std::size_t at = xml.find(first);
    return at == std::string::npos ? xml : xml.replace(at, first.size(), "index=\"200\"/>");
}
} // namespace

TEST_F(PlaylistArchive, HostileArchivesChangeNothing)
{
    const std::string top = "Live.svplaylist/";
    const std::string good = ConcertXml("Live", {"a.vpreset"});
    PresetData preset;
    preset.mId = PresetDataId("Pack", "A", "Standard", "Someone", 0);
    // Written only to obtain the bytes of a readable preset, then removed. Cases built on these
    // bytes are refused for their one bad part and not for the preset.
    const std::string presetFile = mExports + "/a.vpreset";
    ASSERT_TRUE(WritePresetFile(presetFile, preset));
    const std::string presetBytes = ReadAll(presetFile);
    fs::remove(presetFile);
    // Two valid entries plus four extras make 6, one more than the limit of 5 set for this case.
    std::vector<SRawEntry> many = {{top + "plugin.concert.xml", good}, {top + "Live/a.vpreset", presetBytes}};
    for (int i = 0; i < 4; ++i)
    {
        many.push_back({top + "Live/extra" + std::to_string(i), "x"});
    }
    struct SCase
    {
        const char* mLabel;
        std::vector<SRawEntry> mEntries;
        uint64_t mMaxEntries;
        // A part of the log text that must appear, so an archive refused for some other reason
        // still fails the test.
        const char* mReason;
    };
    // Each row spoils one aspect of an archive. The 1,000 entries all name the one file a.vpreset,
    // so that archive has just two zip entries, far below its limit of 100, and it is the
    // playlist's limit of 128 that refuses it.
    std::vector<SCase> cases = {
        {"dot dot entry",
         {{top + "plugin.concert.xml", good}, {top + "Live/a.vpreset", presetBytes}, {top + "../evil", "x"}},
         100,
         "\"..\" component"},
        {"absolute entry", {{top + "plugin.concert.xml", good}, {"/abs", "x"}}, 100, "absolute entry name"},
        {"link entry",
         {{top + "plugin.concert.xml", good}, {top + "Live/a.vpreset", "/etc/passwd", 0120777}},
         100,
         "symbolic link entry"},
        {"climbing playlist name",
         {{top + "plugin.concert.xml", ConcertXml("../../x", {"a.vpreset"})},
          {top + "x/a.vpreset", presetBytes}},
         100,
         "playlist name ../../x"},
        {"climbing entry",
         {{top + "plugin.concert.xml", ConcertXml("Live", {"../../etc/passwd"})},
          {top + "Live/a.vpreset", presetBytes}},
         100,
         "entry ../../etc/passwd of playlist Live"},
        {"over the entry limit", many, 5, "more than 5 entries"},
        {"unreadable preset",
         {{top + "plugin.concert.xml", ConcertXml("Live", {"a.vpreset", "b.vpreset"})},
          {top + "Live/a.vpreset", presetBytes},
          {top + "Live/b.vpreset", "not a preset"}},
         100,
         "preset b.vpreset of playlist Live cannot be read"},
        {"entry without its file",
         {{top + "plugin.concert.xml", good}, {top + "Live/", ""}},
         100,
         "entry a.vpreset of playlist Live"},
        {"a playlist of 1,000 entries",
         {{top + "plugin.concert.xml", ConcertXml("Live", std::vector<std::string>(1000, "a.vpreset"))},
          {top + "Live/a.vpreset", presetBytes}},
         100,
         "the playlist Live holds 1000 entries, more than 128"},
        {"an entry numbered past the slots",
         {{top + "plugin.concert.xml", NumberedPast(good)}, {top + "Live/a.vpreset", presetBytes}},
         100,
         "entry a.vpreset of playlist Live is numbered 200, past the playlist's 128 slots"},
        {"not a playlist archive",
         {{"Live.zip/plugin.concert.xml", good}, {"Live.zip/Live/a.vpreset", presetBytes}},
         100,
         "top folder Live.zip is not a playlist archive"},
    };
    // A concert file nested deeper than the reader accepts, even behind a
    // document type.
    for (const auto& deep : Vantrel::TestSupport::DeepXmlCases())
    {
        const std::string concert =
            Vantrel::TestSupport::DeepXml(deep.mShape, "rootnode",
                                          "<playlist index=\"0\" name=\"Live\"><preset name=\"P0\" "
                                          "path=\"a.vpreset\" index=\"0\"/></playlist>");
        cases.push_back({deep.mLabel,
                         {{top + "plugin.concert.xml", concert}, {top + "Live/a.vpreset", presetBytes}},
                         100,
                         "Error on opening playlist XML file"});
    }
    // A folder "tmp" beside the playlists is neither mixed in nor removed.
    fs::create_directories(mFolder + "tmp/Live.svplaylist/Live");
    // This is the very file that the case "entry without its file" lacks. An import that unpacked
    // into this folder would find it here and wrongly succeed.
    std::ofstream(mFolder + "tmp/Live.svplaylist/Live/a.vpreset") << presetBytes;
    for (const SCase& test : cases)
    {
        Vantrel::WrapperLib::SArchiveLimits limits;
        limits.mMaxEntries = test.mMaxEntries;
        Vantrel::WrapperLib::SetArchiveLimits(limits);
        // Every case reuses this file name, so the archive is written before the Snapshot that the
        // import is measured against.
        const std::string path = Zip("Live.svplaylist", test.mEntries);
        const auto before = Snapshot();
        // Without this, a reason logged by an earlier case could satisfy the check for the current
        // one.
        mLog.Clear();
        EXPECT_FALSE(mPlaylists->ImportPlaylists(path)) << test.mLabel;
        EXPECT_TRUE(mLog.Contains(test.mReason)) << test.mLabel << "\n" << mLog.Text();
        EXPECT_EQ(Snapshot(), before) << test.mLabel << "\n" << mLog.Text();
        EXPECT_EQ(PlaylistNames(), "Live:2") << test.mLabel;
        // Snapshot sees only the temporary folder, so the root of the file system is checked
        // separately.
        EXPECT_FALSE(fs::exists("/evil") || fs::exists(fs::path(mFolder).parent_path() / "evil"))
            << test.mLabel;
    }
}

TEST_F(PlaylistArchive, StoredPlaylistNamedTmpSurvivesImport)
{
    std::vector<std::string> paths;
    for (const PlaylistEntry& entry : mPlaylists->GetPlaylistEntries(0))
    {
        paths.push_back(entry.mPath);
    }
    ASSERT_EQ(paths.size(), 2u);
    mPlaylists->CreateOrRenamePlaylist("tmp", 1, true);
    mPlaylists->AppendPresetsToPlaylist(paths, 1, true);
    // Taken before the import, so the loop below checks that these same paths still exist
    // afterwards.
    const std::vector<PlaylistEntry> stored = mPlaylists->GetPlaylistEntries(1);
    ASSERT_EQ(stored.size(), 2u);
    const std::string archive = mExports + "/Live.svplaylist";
    ASSERT_TRUE(mPlaylists->ExportPlaylists(archive)) << mLog.Text();

    ASSERT_TRUE(mPlaylists->ImportPlaylists(archive)) << mLog.Text();
    // The archive carries both playlists, so the import adds two; each takes the suffix _0 because
    // its own name is in use.
    EXPECT_EQ(PlaylistNames(), "Live:2,tmp:2,Live_0:2,tmp_0:2");
    for (const PlaylistEntry& entry : stored)
    {
        EXPECT_EQ(entry.mPath.rfind(mFolder + "tmp/", 0), 0u) << entry.mPath;
        EXPECT_TRUE(fs::is_regular_file(entry.mPath)) << entry.mPath;
    }
    // Nothing of the import's own working folders stays.
    for (const auto& item : fs::directory_iterator(mFolder))
    {
        // The import's working folders are recognised by a leading dot, so no name in the playlist
        // folder may start with one.
        EXPECT_NE(item.path().filename().string().front(), '.') << item.path();
    }
}

TEST_F(PlaylistArchive, ExportWithAFileThatCannotBeCopiedFailsAndKeepsTheTarget)
{
    // The export's copy lies in a folder with a longer path than the
    // playlist folder: this file cannot be named there.
    MakeDeepFile(mFolder + "Live", 4090);
    const std::string archive = mExports + "/Set.svplaylist";
    std::ofstream(archive) << "an older archive";
    EXPECT_FALSE(mPlaylists->ExportPlaylists(archive));
    EXPECT_TRUE(mLog.Contains("cannot be copied")) << mLog.Text();
    // The old content shows that the target is left alone when copying fails; the check below
    // shows that the partial copy is removed as well.
    EXPECT_EQ(ReadAll(archive), "an older archive");
    EXPECT_FALSE(fs::exists(fs::path(mFolder).parent_path().parent_path() / "PlaylistExport"));
}

TEST_F(PlaylistArchive, AFailureAfterTheChecksTakesBackThePlacedFolders)
{
    const std::string archive = mExports + "/Live.svplaylist";
    ASSERT_TRUE(mPlaylists->ExportPlaylists(archive));
    // The catalogue loses its playlist table under the controller: the
    // checks pass, creating the playlist fails.
    {
        // A second connection to the same catalogue file. The block closes it before the Snapshot
        // and the import.
        Database other(mFolders.Catalogue(), 1000);
        ASSERT_EQ(other.execute(SqlText("DROP TABLE Preset_Playlists")), 0);
        ASSERT_EQ(other.execute(SqlText("DROP TABLE Playlists")), 0);
    }
    const auto before = Snapshot();
    EXPECT_FALSE(mPlaylists->ImportPlaylists(archive));
    EXPECT_TRUE(mLog.Contains("Failed to import playlist: playlist Live_0 cannot be created")) << mLog.Text();
    // The failure comes after the playlist folders were put in place, so equal maps mean they were
    // removed again and the concert file is unchanged.
    EXPECT_EQ(Snapshot(), before);
}
