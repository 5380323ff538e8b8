/*
 * Saves, loads, imports, exports and deletes concerts, which are zip archives of the live playlist
 * folder, and checks what stays on disk when a step fails. The fixture builds a project manager on
 * temporary user folders, with a playlist controller and a host that record their calls. Most
 * tests snapshot the live folder or an archive, break one step through the copy hook, a blocking
 * file or a full tmpfs, and then compare the contents, the current name, the failure text and the
 * log. Archive limits and the copy hook outlast a manager, so TearDown resets them.
 */
#include "FakeParameters.h"
#include "LogCapture.h"
#include "RawZip.h"

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/ProjectManager.h"
#include "wrapperlib/VST3/ProjectModule.h"
#include "ziptool/FolderArchive.h"

#include "basictools/Resources.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/NullPresetBrowser.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <Poco/Zip/ZipArchive.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Vantrel::WrapperLib;
namespace fs = std::filesystem;

namespace
{

// Stands in for the playlist controller and notes each save, load or clear in order, so tests can
// check both that a step ran and when. The two failure strings decide how the next saves answer.
class RecordingPlaylists : public Vantrel::JuceVantrelLib::IPlaylistController
{
public:
    Vantrel::JuceVantrelLib::SPlaylistEntry GetEditedPlaylistEntry() const override { return {}; }
    void ImportPlaylists(std::vector<Vantrel::JuceVantrelLib::PresetData>&,
                         const Vantrel::JuceVantrelLib::SPlaylists&) override
    {
    }
    std::string SaveEditedLivePreset() override
    {
        mCalls.push_back("save live");
        return mLiveFailure;
    }
    // The flag is recorded in the call's text. The result follows mFileFailure, and
    // GetConcertFailure gives the reason for it.
    bool SaveToFile(bool store) override
    {
        mCalls.push_back(store ? "save file with position" : "save file");
        return mFileFailure.empty();
    }
    std::string GetConcertFailure() const override { return mFileFailure; }
    void ClearModel() override { mCalls.push_back("clear model"); }
    void LoadPlaylistFile(bool inside) override { mCalls.push_back(inside ? "load inside" : "load"); }
    std::string ClearAll() override
    {
        mCalls.push_back("clear all");
        return std::string();
    }
    std::vector<std::string> mCalls;
    // What the next saves answer ("" for stored).
    std::string mLiveFailure;
    std::string mFileFailure;
};

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Creates missing parent folders and replaces an existing file, so tests can edit the live folder
// without preparing it.
void Write(const std::string& path, const std::string& content)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// Returns the names in the order the archive's header map yields them, folders included with their
// closing slash.
std::vector<std::string> EntryNames(const std::string& zip)
{
    std::ifstream in(zip, std::ios::binary);
    const Poco::Zip::ZipArchive archive(in);
    std::vector<std::string> names;
    for (auto it = archive.headerBegin(); it != archive.headerEnd(); ++it)
    {
        names.push_back(it->first);
    }
    return names;
}

// Every file below the folder, with its content, as one comparable text.
std::string Snapshot(const std::string& folder)
{
    // Each line is path=content, with "/" as the content of anything that is not a regular file. A
    // link to a file counts as a regular file here and shows its target's content. A missing
    // folder gives an empty text.
    std::vector<std::string> lines;
    if (fs::exists(folder))
    {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            lines.push_back(entry.path().lexically_relative(folder).string() + "=" +
                            (entry.is_regular_file() ? ReadAll(entry.path().string()) : std::string("/")));
        }
    }
    // Directory iteration has no fixed order, so without the sort two equal folders could give
    // different texts.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}

// The temporary files a checked copy keeps beside its target until the rename.
std::vector<std::string> TemporaryFiles(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (Vantrel::JuceVantrelLib::IsTemporaryPresetFileName(entry.path().filename().string()))
        {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Fills the file system below folder: a file grows until a write fails.
void FillDisk(const std::string& path)
{
    // Call this just on a small tmpfs, since on an ordinary disk it would use up the machine's
    // space. The flush per block makes the failure appear in the loop condition, and less than one
    // 4096 byte block stays free.
    std::ofstream file(path, std::ios::binary);
    const std::string block(4096, 'f');
    while (file.write(block.data(), static_cast<std::streamsize>(block.size())) && file.flush())
    {
    }
}

// How often the text holds needle.
int Count(const std::string& text, const std::string& needle)
{
    int count = 0;
    // The search moves on by one character, so overlapping matches count as well.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    {
        ++count;
    }
    return count;
}

// A module of one live file.
class FileModule : public IProjectModule
{
public:
    // Its own save and reload do nothing and succeed, which leaves the copying inherited from
    // IProjectModule as the part under test. The live path may have any name, while inside a
    // project the file is called settings.xml.
    explicit FileModule(const std::string& path) : IProjectModule(std::string()), mPath(path) {}
    bool ReloadData(std::string&) override { return true; }
    bool SaveData(std::string&) override { return true; }
    std::string GetDataPath() override { return mPath; }
    std::string GetFileName() override { return "settings.xml"; }

private:
    std::string mPath;
};

class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the user and resource folders are redirected before InitPaths, and
        // the live folder is derived from the playlist file after that. The two files written next
        // form the concert that most tests start from.
        juce::MessageManager::getInstance();
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "internal debug\n"));
        mUser = std::make_unique<Vantrel::TestSupport::ScopedUserFolders>(mFolder.Path() + "/user");
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path() + "/resources/");
        Vantrel::JuceVantrelLib::PlaylistController::InitPaths();
        mLive = fs::path(Vantrel::JuceVantrelLib::PlaylistController::GetPlaylistConfFile())
                    .parent_path()
                    .string();
        Write(mLive + "/plugin.concert.xml", "<rootnode/>");
        Write(mLive + "/Set/Warm Tines", "tines");
        mPresetManager = std::make_unique<PresetManager>(mParameters, &mHost);
        mPresetManager->SetPresetBrowserController(
            std::make_unique<Vantrel::TestSupport::NullPresetBrowser>(&mPlaylists));
        MakeProjects();
        // Small limits let tests exceed them with tiny archives: 17 entries are one too many, and
        // 100 KiB of zeros is more than the 64 KiB allowed for one entry.
        SArchiveLimits limits;
        limits.mMaxEntries = 16;
        limits.mMaxEntryBytes = 64 * 1024;
        limits.mMaxTotalBytes = 128 * 1024;
        SetArchiveLimits(limits);
    }
    void TearDown() override
    {
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "internal warning\n"));
        // Limits and hook are set through free functions and would carry over into the next test.
        SetArchiveLimits(SArchiveLimits());
        SetCopyHookForTesting(nullptr);
        // The project manager holds a plain pointer to the preset manager, so it is destroyed
        // first.
        mProjects.reset();
        mPresetManager.reset();
        mUser.reset();
        juce::MessageManager::deleteInstance();
    }

    // Builds a fresh manager on the same folders, which tests use as a restart of the program. The
    // old manager is destroyed once the new one exists, and pointers into it become invalid.
    void MakeProjects()
    {
        mProjects = std::make_unique<ProjectManager>(&mHost, mPresetManager.get());
        mProjects->AddModule(
            std::make_unique<PlaylistProjectModule>(mProjects->GetResourcesFolder(), mPlaylists));
        mFolderPath = mProjects->GetProjectsFolder();
    }

#ifdef CORVANA_PROJECTS_RESOURCES
    // The bundle's resources with the generated demo under projects/reserved/;
    // the shipped file meets the product's archive limits, not the fixture's
    // small ones.
    void ShipDemoConcert()
    {
        // Call this before MakeProjects: the demo is copied when a manager is built, and the one
        // from SetUp was made without these resources.
        SetArchiveLimits(SArchiveLimits());
        fs::create_directories(mFolder.Path() + "/resources");
        fs::copy(CORVANA_PROJECTS_RESOURCES, mFolder.Path() + "/resources/projects",
                 fs::copy_options::recursive);
    }
#endif
    // The live playlist folder of a concert named label, and nothing else.
    void WriteConcert(const std::string& label) const
    {
        // Removes the earlier concert first, so the folder holds nothing but files carrying this
        // label and a mixed-up restore is visible in a snapshot.
        fs::remove_all(mLive);
        Write(mLive + "/plugin.concert.xml", "<rootnode name=\"" + label + "\"/>");
        Write(mLive + "/Set/" + label, label + " tines");
    }
    std::string Info() const
    {
        return ReadAll(mFolderPath + "/project_info.xml");
    }
    static std::string WithoutDates(const std::string& text)
    {
        // The saved date changes from run to run, so it is replaced by a fixed letter before texts
        // are compared.
        return std::regex_replace(text, std::regex("date=\"[0-9]+\""), "date=\"T\"");
    }
    // The paths outside the projects and playlist folders.
    std::string Outside() const
    {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(mFolder.Path()))
        {
            const std::string path = entry.path().string();
            if (path.find("Corvana/projects") == std::string::npos &&
                path.find("Corvana/User/Playlist") == std::string::npos)
            {
                paths.push_back(path);
            }
        }
        std::sort(paths.begin(), paths.end());
        std::string text;
        for (const std::string& path : paths)
        {
            text += path + "\n";
        }
        return text;
    }

    // Declared first and therefore destroyed last, after the members that keep paths inside it.
    Vantrel::TestSupport::TempFolder mFolder;
    LogCapture mLog;
    std::unique_ptr<Vantrel::TestSupport::ScopedUserFolders> mUser;
    FakeParameters mParameters;
    RecordingHost mHost{mParameters};
    RecordingPlaylists mPlaylists;
    std::unique_ptr<PresetManager> mPresetManager;
    std::unique_ptr<ProjectManager> mProjects;
    std::string mLive;
    std::string mFolderPath;
};

} // namespace

TEST_F(ProjectTest, SaveAndLoadRestoreThePlaylistFolder)
{
    const std::string secret = mFolder.WriteFile("private/key", "secret");
    // A link to a file outside the live folder, which the archive must not contain or follow.
    fs::create_symlink(secret, mLive + "/link");
    const std::string saved = Snapshot(mLive);
    ASSERT_TRUE(mProjects->SaveProject("Live")) << mLog.All();
    // The edited live preset is stored before the playlist file, and both before the folder is
    // archived; otherwise the archive would lack the latest edits.
    EXPECT_EQ(mPlaylists.mCalls, (std::vector<std::string>{"save live", "save file with position"}));
    EXPECT_EQ(mHost.mCalls.back(), "project Live");
    EXPECT_FALSE(fs::exists(mFolderPath + "/tmp")) << "the gathering folder goes after the save";
    EXPECT_EQ(EntryNames(mFolderPath + "/Live.svconcert"),
              (std::vector<std::string>{
                  "Live.svconcert/", "Live.svconcert/Playlist/", "Live.svconcert/Playlist/Set/",
                  "Live.svconcert/Playlist/Set/Warm Tines", "Live.svconcert/Playlist/plugin.concert.xml"}))
        << "the link is left out";
    EXPECT_EQ(WithoutDates(Info()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
              "\t<project name=\"Live\" date=\"T\"/>\n\t<current name=\"Live\"/>\n</rootnode>\n");

    // The live folder now lacks one playlist set and has a new one. The reload has to undo both,
    // so it must replace the folder and not merge into it.
    fs::remove_all(mLive + "/Set");
    Write(mLive + "/Other/New", "new");
    EXPECT_FALSE(mProjects->LoadProject("Live", false)) << "the current project again without force";
    mPlaylists.mCalls.clear();
    ASSERT_TRUE(mProjects->ReloadCurrentProject()) << mLog.All();
    fs::remove(mLive + "/link");
    // The snapshot was taken with the link in place, and the archive left it out. Its line is
    // therefore cut from the expected text, and any link still on disk is removed before
    // comparing.
    std::string expected = saved;
    expected = std::regex_replace(expected, std::regex("link=[^\n]*\n"), "");
    EXPECT_EQ(Snapshot(mLive), expected);
    // The old model is cleared before the restored file is read.
    EXPECT_EQ(mPlaylists.mCalls, (std::vector<std::string>{"clear model", "load inside"}));
    EXPECT_TRUE(mLog.Contains("Project Live successfully loaded"));

    // A new manager knows the current project from the description file.
    mHost.mCalls.clear();
    MakeProjects();
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Live");
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"project Live"}));
}

// A second manager on the same folder, as a second instance has, keeps the
// name it read until a change of its own: that change reads the current
// concert again, shows it, and saves or reloads that one; with a new
// concert current, Save and Reload are refused and told.
TEST_F(ProjectTest, AnotherInstancesConcertIsFollowedAndShown)
{
    WriteConcert("A");
    ASSERT_TRUE(mProjects->SaveProject("A")) << mLog.All();
    WriteConcert("B");
    ASSERT_TRUE(mProjects->SaveProject("B")) << mLog.All();
    // The second manager gets its own host, playlists and preset manager, so its calls can be told
    // apart. The projects folder and the live files are all that the two share.
    FakeParameters parameters;
    RecordingHost host{parameters};
    RecordingPlaylists playlists;
    PresetManager presets(parameters, &host);
    presets.SetPresetBrowserController(std::make_unique<Vantrel::TestSupport::NullPresetBrowser>(&playlists));
    ProjectManager second(&host, &presets);
    second.AddModule(std::make_unique<PlaylistProjectModule>(second.GetResourcesFolder(), playlists));
    ASSERT_EQ(second.GetCurrentProjectName(), "B");
    // Changes the current concert to A behind the second manager's back, which still answers B.
    ASSERT_TRUE(mProjects->LoadProject("A", false)) << mLog.All();
    const std::string archiveB = ReadAll(mFolderPath + "/B.svconcert");

    host.mCalls.clear();
    ASSERT_TRUE(second.SaveCurrentProject()) << presets.GetLastProjectFailure();
    EXPECT_EQ(second.GetCurrentProjectName(), "A");
    ASSERT_FALSE(host.mCalls.empty());
    // The name must be the first call recorded, so the user sees A before anything is written into
    // it.
    EXPECT_EQ(host.mCalls.front(), "project A") << "the page shows the concert the save acts on";
    EXPECT_EQ(ReadAll(mFolderPath + "/B.svconcert"), archiveB);
    EXPECT_TRUE(mLog.Contains("The current concert is A, made so by another instance; this one had B"));

    const std::string archiveA = ReadAll(mFolderPath + "/A.svconcert");
    // From here the description names no current concert. Saving or reloading the remembered A
    // would then overwrite that archive or the unsaved playlists.
    ASSERT_TRUE(mProjects->NewProject()) << mLog.All();
    for (const auto& change :
         std::vector<std::function<bool()>>{[&second] { return second.SaveCurrentProject(); },
                                            [&second] { return second.ReloadCurrentProject(); }})
    {
        host.mCalls.clear();
        // Playlists found in no archive, so a reload that went ahead would change the snapshot.
        WriteConcert("unsaved");
        const std::string live = Snapshot(mLive);
        EXPECT_FALSE(change());
        EXPECT_NE(presets.GetLastProjectFailure().find("the current concert is a new one"), std::string::npos)
            << presets.GetLastProjectFailure();
        EXPECT_EQ(second.GetCurrentProjectName(), "");
        EXPECT_EQ(Snapshot(mLive), live) << "the live playlists stay";
        EXPECT_EQ(ReadAll(mFolderPath + "/A.svconcert"), archiveA);
        EXPECT_EQ(ReadAll(mFolderPath + "/B.svconcert"), archiveB);
    }
}

TEST_F(ProjectTest, ImportFindsAFreeNameAndLoadRenamesTheTopFolder)
{
    ASSERT_TRUE(mProjects->SaveProject("Live"));
    const std::string outside = mFolder.Path() + "/Live.svconcert";
    fs::copy_file(mFolderPath + "/Live.svconcert", outside);
    // This copy is put on disk without an import, so the project list does not know it. The free
    // name has to be found from the files as well: Live and Live (1) are taken, which leaves Live
    // (2).
    fs::copy_file(outside, mFolderPath + "/Live (1).svconcert");
    ASSERT_TRUE(mProjects->ImportProject(outside)) << mLog.All();
    EXPECT_TRUE(fs::exists(mFolderPath + "/Live (2).svconcert"));
    EXPECT_NE(Info().find("<project name=\"Live (2)\""), std::string::npos);
    EXPECT_FALSE(mProjects->ImportProject(mFolder.WriteFile("Live.SVCONCERT", "x")));
    EXPECT_FALSE(mProjects->ImportProject(mFolder.WriteFile("Live.zip", "x")));

    fs::remove_all(mLive + "/Set");
    // The archive is a plain copy, so its top folder is still Live.svconcert while the concert is
    // called Live (2). Loading has to cope with the difference.
    ASSERT_TRUE(mProjects->LoadProject("Live (2)", false)) << mLog.All();
    EXPECT_EQ(ReadAll(mLive + "/Set/Warm Tines"), "tines");
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Live (2)");
}

TEST_F(ProjectTest, DemoDeleteExportAndNew)
{
    ASSERT_TRUE(mProjects->SaveProject("Demo Concert"));
    ASSERT_TRUE(mProjects->NewProject());
    // Moves the saved archive into reserved/, so this test has a demo concert without the shipped
    // resources.
    fs::create_directories(mFolderPath + "/reserved");
    fs::rename(mFolderPath + "/Demo Concert.svconcert", mFolderPath + "/reserved/Demo Concert.svconcert");
    ASSERT_TRUE(mProjects->DeleteProject("Demo Concert") == false);
    // Even without a live folder to replace, the load must create one.
    fs::remove_all(mLive);
    ASSERT_TRUE(mProjects->LoadDemoProject()) << mLog.All();
    EXPECT_EQ(ReadAll(mLive + "/Set/Warm Tines"), "tines") << "restored though the live folder was missing";
    // Loading takes a copy through the projects folder, and that copy must be gone afterwards. The
    // demo would otherwise be listed among the user's own concerts.
    EXPECT_FALSE(fs::exists(mFolderPath + "/Demo Concert.svconcert"));
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Demo Concert");
    fs::copy_file(mFolderPath + "/reserved/Demo Concert.svconcert", mFolderPath + "/Demo Concert.svconcert");
    EXPECT_FALSE(mProjects->LoadDemoProject()) << "already in the projects folder";

    struct SExport
    {
        std::string mName;
        std::string mTarget;
        bool mResult;
    };
    // A link stays and the file it names is replaced; a folder or a FIFO is
    // never replaced.
    const std::string linked = mFolder.WriteFile("linked.svconcert", "old");
    fs::create_symlink(linked, mFolder.Path() + "/link.svconcert");
    fs::create_directories(mFolder.Path() + "/folder.svconcert");
    // Opening a FIFO for writing waits until somebody reads it, so an export that did not check
    // the kind of target first could hang here.
    ASSERT_EQ(::mkfifo((mFolder.Path() + "/fifo.svconcert").c_str(), 0644), 0);
    // The refused rows cover a missing concert, a missing parent folder, a relative path, a folder
    // and a FIFO.
    const std::vector<SExport> exports = {
        {"Demo Concert", mFolder.Path() + "/out.svconcert", true},
        {"Missing", mFolder.Path() + "/out2.svconcert", false},
        {"Demo Concert", mFolder.Path() + "/no/such/folder/out.svconcert", false},
        {"Demo Concert", "relative.svconcert", false},
        {"Demo Concert", mFolder.Path() + "/link.svconcert", true},
        {"Demo Concert", mFolder.Path() + "/folder.svconcert", false},
        {"Demo Concert", mFolder.Path() + "/fifo.svconcert", false},
    };
    for (const SExport& test : exports)
    {
        EXPECT_EQ(mProjects->ExportProject(test.mName, test.mTarget), test.mResult) << test.mTarget;
    }
    const std::string archive = ReadAll(mFolderPath + "/Demo Concert.svconcert");
    EXPECT_EQ(ReadAll(mFolder.Path() + "/out.svconcert"), archive);
    // The link itself must survive and the file behind it receive the archive, so the export has
    // to resolve the link before it puts the new file in place.
    EXPECT_TRUE(fs::is_symlink(mFolder.Path() + "/link.svconcert"));
    EXPECT_EQ(ReadAll(linked), archive);
    EXPECT_TRUE(fs::is_directory(mFolder.Path() + "/folder.svconcert"));
    EXPECT_TRUE(fs::is_fifo(mFolder.Path() + "/fifo.svconcert"));
    EXPECT_TRUE(mLog.Contains("Cannot export project Demo Concert to " + mFolder.Path() +
                              "/fifo.svconcert: the target is not a file"));

    EXPECT_TRUE(mProjects->DeleteProject("Demo Concert"));
    EXPECT_FALSE(fs::exists(mFolderPath + "/Demo Concert.svconcert"));
    EXPECT_FALSE(mProjects->DeleteProject("Demo Concert"));
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Demo Concert") << "a delete keeps the current name";

    mPlaylists.mCalls.clear();
    mHost.mCalls.clear();
    // A new concert clears the playlists and has no name. SaveCurrentProject below is therefore
    // refused, and the description holds an empty current name.
    EXPECT_TRUE(mProjects->NewProject());
    EXPECT_EQ(mPlaylists.mCalls, (std::vector<std::string>{"clear all"}));
    EXPECT_EQ(mHost.mCalls.back(), "project New Concert (unsaved)");
    EXPECT_FALSE(mProjects->SaveCurrentProject());
    EXPECT_NE(Info().find("<current name=\"\"/>"), std::string::npos);
}

// Names that would leave the folder, are empty, or at 300 characters exceed the 255 that common
// Linux file systems take must be refused by all four operations before a file is touched.
TEST_F(ProjectTest, HostileNamesChangeNothing)
{
    ASSERT_TRUE(mProjects->SaveProject("Live"));
    const std::string before = Outside();
    const std::string projects = Snapshot(mFolderPath);
    for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string("."),
                                    std::string(".."), std::string(""), std::string(300, 'n')})
    {
        // Cleared for each name, so the line found below belongs to this name.
        mLog.Clear();
        EXPECT_FALSE(mProjects->SaveProject(name)) << name;
        // Loaded with force, so the refusal comes from the name and not from the rule about the
        // current concert.
        EXPECT_FALSE(mProjects->LoadProject(name, true)) << name;
        EXPECT_FALSE(mProjects->DeleteProject(name)) << name;
        EXPECT_FALSE(mProjects->ExportProject(name, mFolder.Path() + "/x.svconcert")) << name;
        if (!name.empty())
        {
            EXPECT_TRUE(mLog.Contains("Invalid project name: " + name)) << name;
        }
    }
    EXPECT_EQ(Outside(), before);
    EXPECT_EQ(Snapshot(mFolderPath), projects);
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Live");
}

// Each archive breaks one rule: a path that climbs out, an absolute path, a link entry, 17 entries
// against a limit of 16, 100 KiB in one entry against 64 KiB, the same content with an extra 8 in
// its record, and two top folders. None may change the live folder, whether it comes by import or
// lies in the projects folder already.
TEST_F(ProjectTest, HostileArchivesLeaveTheLiveFolderAlone)
{
    const std::string live = Snapshot(mLive);
    std::vector<SRawEntry> many;
    for (int i = 0; i < 17; ++i)
    {
        many.push_back({"Bad.svconcert/Playlist/f" + std::to_string(i), "x"});
    }
    const std::string zeros(100 * 1024, '\0');
    const std::vector<std::vector<SRawEntry>> archives = {
        {{"Bad.svconcert/../evil", "x"}},
        {{"/abs/x", "x"}},
        {{"Bad.svconcert/Playlist/link", mFolder.Path() + "/private", 0120777}},
        many,
        {{"Bad.svconcert/Playlist/zeros", zeros}},
        {{"Bad.svconcert/Playlist/zeros", zeros, 0100644, true, 8}},
        {{"Bad.svconcert/Playlist/a", "x"}, {"Other.svconcert/Playlist/b", "y"}},
    };
    const std::string before = Outside();
    for (std::size_t i = 0; i < archives.size(); ++i)
    {
        const std::string outside = mFolder.Path() + "/incoming/Bad.svconcert";
        fs::create_directories(fs::path(outside).parent_path());
        WriteRawZip(outside, archives[i]);
        // The sixth archive passes the import and is refused when it is loaded. The index is tied
        // to the order of the list, so a case inserted before it moves it.
        const bool lying = i == 5;
        EXPECT_EQ(mProjects->ImportProject(outside), lying) << i << " " << mLog.All();
        // Written straight into the projects folder, replacing the imported copy if there is one,
        // so the load meets the archive whatever the import decided.
        WriteRawZip(mFolderPath + "/Bad.svconcert", archives[i]);
        EXPECT_FALSE(mProjects->LoadProject("Bad", false)) << i;
        EXPECT_EQ(Snapshot(mLive), live) << i;
        EXPECT_FALSE(fs::exists(mFolderPath + "/tmp")) << i;
        fs::remove(mFolderPath + "/Bad.svconcert");
        // Removing a file that does not exist is no error, so the cleanup fits both outcomes of
        // the import.
        fs::remove(mFolderPath + "/Bad (1).svconcert");
        fs::remove(outside);
    }
    // Outside() would list this folder, so it goes before the comparison.
    fs::remove_all(mFolder.Path() + "/incoming");
    EXPECT_EQ(Outside(), before);
    EXPECT_FALSE(fs::exists(mFolderPath + "/evil"));
}

TEST_F(ProjectTest, StaleExtractionFolderIsNotRestored)
{
    ASSERT_TRUE(mProjects->SaveProject("Live"));
    // Imitates what an interrupted load leaves behind: an extracted concert of another name. If
    // tmp were not emptied first, its Playlist folder could be picked instead of the right one.
    Write(mFolderPath + "/tmp/Other.svconcert/Playlist/stale", "wrong concert");
    Write(mLive + "/Set/Warm Tines", "edited");
    ASSERT_TRUE(mProjects->LoadProject("Live", true)) << mLog.All();
    EXPECT_EQ(ReadAll(mLive + "/Set/Warm Tines"), "tines");
    EXPECT_FALSE(fs::exists(mLive + "/stale"));
}

TEST_F(ProjectTest, FailuresKeepTheUsersData)
{
    ASSERT_TRUE(mProjects->SaveProject("Live"));
    const std::string archive = ReadAll(mFolderPath + "/Live.svconcert");

    // A copy that fails midway leaves the live folder as it was.
    Write(mLive + "/Set/Warm Tines", "edited");
    const std::string live = Snapshot(mLive);
    int copies = 0;
    SetCopyHookForTesting(
        [&copies](const std::string&)
        {
            // The first copy succeeds and the second throws, so the restore is half done when it
            // fails. Failing on the first copy would not show whether finished copies are kept
            // away from the live folder.
            if (++copies == 2)
            {
                throw std::runtime_error("disk full");
            }
        });
    EXPECT_FALSE(mProjects->LoadProject("Live", true));
    SetCopyHookForTesting(nullptr);
    EXPECT_TRUE(mLog.Contains("Error while restoring project file: disk full"));
    EXPECT_EQ(Snapshot(mLive), live);
    // The folder in which the restore is gathered must not stay beside the live one.
    EXPECT_FALSE(fs::exists(mLive + ".restore"));

    // A save whose temporary archive cannot be written keeps the old one and the old name.
    fs::create_directories(mFolderPath + "/Live.svconcert.part");
    Write(mLive + "/Set/Warm Tines", "changed again");
    EXPECT_FALSE(mProjects->SaveProject("Live"));
    EXPECT_EQ(ReadAll(mFolderPath + "/Live.svconcert"), archive);
    fs::create_directories(mFolderPath + "/Other.svconcert.part");
    EXPECT_FALSE(mProjects->SaveProject("Other"));
    // The name changes with a successful save, so after the failed save as Other the current
    // concert is still Live.
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Live");

    // No preset manager: no gathering folder, so nothing is written.
    ProjectManager alone(&mHost, nullptr);
    EXPECT_FALSE(alone.SaveProject("Alone"));
    EXPECT_TRUE(mLog.Contains("Cannot save project: no project folder"));
    // With an empty project folder a joined path could become relative, so the working folder is
    // checked for a stray archive.
    EXPECT_FALSE(fs::exists("Alone.svconcert"));
}

// A single live file is copied into a project and back through a checked
// temporary file: a restore that fails on a full disk keeps the live file.
TEST_F(ProjectTest, SingleFileRestoreOnAFullDiskKeepsTheLiveFile)
{
    const std::string folder = mFolder.Path() + "/settings";
    // Just the live file's folder is on the small disk. The project copy lies outside it, so the
    // restore can read its source and fails on writing.
    Vantrel::TestSupport::ScopedTmpfs disk(folder, "8m");
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::string live = folder + "/settings.xml";
    Write(live, "<settings saved=\"1\"/>");
    FileModule module(live);
    const std::string project = mFolder.Path() + "/gathered";
    fs::create_directories(project);
    std::string failure;
    EXPECT_TRUE(module.SaveToProject(project, failure)) << failure;
    EXPECT_EQ(ReadAll(project + "/settings.xml"), "<settings saved=\"1\"/>");

    // 64 KiB cannot fit in the rest of less than 4 KiB that FillDisk leaves. Both files are
    // written before the disk is filled, as they could not be afterwards.
    Write(project + "/settings.xml", std::string(64 * 1024, 'p'));
    Write(live, "<settings live=\"1\"/>");
    FillDisk(folder + "/filler");
    EXPECT_FALSE(module.RestoreFromProject(project + "/settings.xml", failure));
    EXPECT_EQ(failure.rfind(live + ": ", 0), 0u) << failure;
    EXPECT_TRUE(mLog.Contains("Error while restoring project file: ")) << mLog.All();
    EXPECT_EQ(ReadAll(live), "<settings live=\"1\"/>");
    // The unfinished temporary copy must be removed, or it would go on taking space beside the
    // live file.
    EXPECT_EQ(TemporaryFiles(folder), std::vector<std::string>());

    fs::remove(folder + "/filler");
    // With space available the same call succeeds, which shows that the failure above came from
    // the full disk alone.
    EXPECT_TRUE(module.RestoreFromProject(project + "/settings.xml", failure)) << failure;
    EXPECT_EQ(ReadAll(live), std::string(64 * 1024, 'p'));
}

// Concert A is open and B saved; each case makes B's load fail at one step:
// A stays current with its playlists, B's archive stays, the player is told
// once, and the next save writes A's playlists into A only.
TEST_F(ProjectTest, AFailedLoadKeepsTheCurrentConcert)
{
    // The parent of the live folder is where the tmpfs is mounted and where the filler goes. The
    // filler thus takes the live folder's space without appearing in its snapshot.
    const std::string userFolder = fs::path(mLive).parent_path().string();
    const std::string archiveB = mFolderPath + "/B.svconcert";
    std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> disk;
    struct SCase
    {
        const char* mLabel;
        bool mFullDisk;
        std::function<void()> mBreak;
        std::string mReason;
    };
    const std::vector<SCase> cases = {
        {"one copy fails", false,
         []
         {
             SetCopyHookForTesting(
                 [copies = 0](const std::string&) mutable
                 {
                     if (++copies == 2)
                     {
                         throw std::runtime_error("disk full");
                     }
                 });
         },
         "Playlist could not be restored: disk full"},
        {"a full disk", true, [&] { FillDisk(userFolder + "/filler"); }, ": No space left on device"},
        {"no Playlist folder", false,
         [&] {
             WriteRawZip(archiveB, {{"B.svconcert/Other/x", "x"}});
         },
         "its archive is damaged, it holds no Playlist folder"},
        {"a file named Playlist", false,
         [&] {
             WriteRawZip(archiveB, {{"B.svconcert/Playlist", "x"}});
         },
         "its archive is damaged, it holds no Playlist folder"},
    };
    bool skipped = false;
    for (const SCase& test : cases)
    {
        if (test.mFullDisk)
        {
            // Mounted before the concerts are written, because a mount hides what the folder held
            // and the live files have to lie on the small disk.
            disk = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(userFolder, "8m");
            if (!disk->mMounted)
            {
                skipped = true;
                continue;
            }
        }
        // B is saved before A, so A is the current concert when the load of B is tried.
        WriteConcert("B");
        ASSERT_TRUE(mProjects->SaveProject("B")) << test.mLabel << mLog.All();
        WriteConcert("A");
        ASSERT_TRUE(mProjects->SaveProject("A")) << test.mLabel << mLog.All();
        const std::string liveA = Snapshot(mLive);
        test.mBreak();
        // Read after the break, since two cases replace B's archive with a damaged one. The check
        // is that the load itself does not touch it.
        const std::string bytesB = ReadAll(archiveB);
        mLog.Clear();
        mHost.mCalls.clear();
        mPlaylists.mCalls.clear();

        EXPECT_FALSE(mProjects->LoadProject("B", false)) << test.mLabel;
        // Hook and filler are removed before the checks, so they cannot disturb the save of A
        // further down.
        SetCopyHookForTesting(nullptr);
        fs::remove(userFolder + "/filler");
        EXPECT_EQ(mProjects->GetCurrentProjectName(), "A") << test.mLabel;
        EXPECT_EQ(Snapshot(mLive), liveA) << test.mLabel;
        EXPECT_EQ(ReadAll(archiveB), bytesB) << test.mLabel;
        const std::string failure = mPresetManager->GetLastProjectFailure();
        EXPECT_EQ(failure.rfind("Concert B could not be loaded, the current concert stays as it was: ", 0),
                  0u)
            << test.mLabel << ": " << failure;
        EXPECT_NE(failure.find(test.mReason), std::string::npos) << test.mLabel << ": " << failure;
        // One line, not one per layer: the failure passes through the module and the manager but
        // is reported once.
        EXPECT_EQ(Count(mLog.All(), "could not be loaded"), 1) << test.mLabel << mLog.All();
        EXPECT_FALSE(mLog.Contains("successfully loaded")) << test.mLabel;
        EXPECT_TRUE(mHost.mCalls.empty()) << test.mLabel << " the shown name stays";
        EXPECT_TRUE(mPlaylists.mCalls.empty()) << test.mLabel << " nothing is read again";
        EXPECT_FALSE(fs::exists(mLive + ".restore")) << test.mLabel;
        EXPECT_FALSE(fs::exists(mFolderPath + "/tmp")) << test.mLabel;

        // This is the risk after a failed load: had the name moved to B, the save would write A's
        // playlists into B's archive.
        ASSERT_TRUE(mProjects->SaveCurrentProject()) << test.mLabel << mLog.All();
        // A successful save clears the earlier failure text.
        EXPECT_EQ(mPresetManager->GetLastProjectFailure(), "") << test.mLabel;
        EXPECT_EQ(ReadAll(archiveB), bytesB) << test.mLabel;
        const std::vector<std::string> entries = EntryNames(mFolderPath + "/A.svconcert");
        EXPECT_NE(std::find(entries.begin(), entries.end(), "A.svconcert/Playlist/Set/A"), entries.end())
            << test.mLabel;
        // Unmounts the small disk, so the next case starts on the ordinary folder again.
        disk.reset();
    }
    if (skipped)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here for the full-disk case";
    }
}

// Each case makes one step of a save fail: the old archive stays byte for
// byte, the save answers false, and the player is told the file and why.
TEST_F(ProjectTest, AFailedSaveKeepsTheOldArchive)
{
    const std::string archive = mFolderPath + "/Live.svconcert";
    std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> disk;
    struct SCase
    {
        const char* mLabel;
        bool mFullDisk;
        // Set for a case that depends on file permissions, which do not bind root.
        bool mNeedsUser;
        std::function<void()> mBreak;
        std::string mReason;
        // The concert's playlists through the real controller on a real
        // catalogue, not the recording stand-in.
        bool mRealPlaylists = false;
    };
    // Declared before the cases run and alive until the test ends, because the module of the last
    // case refers to its playlists.
    const std::unique_ptr<Vantrel::JuceVantrelLib::PresetBrowserController> browser =
        Vantrel::TestSupport::MakeIdleController(mFolder.MakeFolder("catalogue") + "/db.db3", nullptr);
    const std::string concertFile = mLive + "/plugin.concert.xml";
    const std::vector<SCase> cases = {
        {"a FIFO", false, false, [&] { ASSERT_EQ(::mkfifo((mLive + "/Set/pipe").c_str(), 0644), 0); },
         mLive + "/Set/pipe: "},
        {"an unreadable file", false, true,
         [&]
         {
             Write(mLive + "/Set/closed", "closed");
             ::chmod((mLive + "/Set/closed").c_str(), 0);
         },
         mLive + "/Set/closed: "},
        {"a failing copy", false, false,
         [] {
             SetCopyHookForTesting([](const std::string&)
                                   { throw std::runtime_error("No space left on device"); });
         },
         "No space left on device"},
        {"a full disk", true, false, [&] { FillDisk(mFolderPath + "/filler"); }, ": No space left on device"},
        {"a failing archive write", false, false,
         [&] { fs::create_directories(mFolderPath + "/Live.svconcert.part"); }, archive + ": "},
        {"a playlist file that cannot be written", false, false,
         [&] { mPlaylists.mFileFailure = "the concert file could not be written: Read-only file system"; },
         "the concert file could not be written: Read-only file system"},
        {"an edited live preset that cannot be saved", false, false,
         [&]
         { mPlaylists.mLiveFailure = "the edited playlist preset Warm was not saved: Permission denied"; },
         "the edited playlist preset Warm was not saved: Permission denied"},
        {"a playlist file the real controller cannot write: a folder stands there", false, false,
         [&]
         {
             // A folder with content takes the place of the playlist file, so the real controller
             // cannot write there whatever the user's rights are.
             fs::remove(concertFile);
             fs::create_directories(concertFile + "/inside");
         },
         concertFile, true},
    };
    std::vector<std::string> skipped;
    for (const SCase& test : cases)
    {
        if (test.mNeedsUser && ::geteuid() == 0)
        {
            // Root reads every file; the FIFO and the failing copy stand for it.
            RecordProperty("not run", std::string(test.mLabel) + ": permissions do not hold for root");
            continue;
        }
        if (test.mFullDisk)
        {
            // The mount hides the archives saved by earlier cases, so the save below creates a new
            // Live.svconcert on the small disk before it is filled.
            disk = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(mFolderPath, "8m");
            if (!disk->mMounted)
            {
                skipped.push_back(std::string(test.mLabel) + ": no tmpfs can be mounted here");
                continue;
            }
        }
        if (test.mRealPlaylists)
        {
            // Replaces the manager with one whose module uses the real controller. MakeProjects at
            // the end of the case puts the recording one back.
            mProjects = std::make_unique<ProjectManager>(&mHost, mPresetManager.get());
            mProjects->AddModule(std::make_unique<PlaylistProjectModule>(mProjects->GetResourcesFolder(),
                                                                         browser->GetPlaylists()));
        }
        WriteConcert("Live");
        Write(mLive + "/Other/Bright", "bright");
        ASSERT_TRUE(mProjects->SaveProject("Live"))
            << test.mLabel << mPresetManager->GetLastProjectFailure() << mLog.All();
        const std::string saved = ReadAll(archive);
        // After this edit a new archive would differ from the saved one, so equal bytes below
        // prove that nothing was replaced.
        Write(mLive + "/Set/Live", "edited");
        test.mBreak();
        mLog.Clear();
        mHost.mCalls.clear();

        EXPECT_FALSE(mProjects->SaveProject("Live")) << test.mLabel;
        SetCopyHookForTesting(nullptr);
        // Compared inside EXPECT_TRUE, so a failure does not print two binary archives.
        EXPECT_TRUE(ReadAll(archive) == saved) << test.mLabel;
        const std::string failure = mPresetManager->GetLastProjectFailure();
        EXPECT_EQ(failure.rfind("Concert Live could not be saved, its archive stays as it was: ", 0), 0u)
            << test.mLabel << ": " << failure;
        EXPECT_NE(failure.find(test.mReason), std::string::npos) << test.mLabel << ": " << failure;
        EXPECT_EQ(Count(mLog.All(), "could not be saved"), 1) << test.mLabel << mLog.All();
        EXPECT_FALSE(mLog.Contains("successfully saved")) << test.mLabel;
        EXPECT_TRUE(mHost.mCalls.empty()) << test.mLabel;
        EXPECT_FALSE(fs::exists(mFolderPath + "/tmp")) << test.mLabel;
        // In one case the test itself put a folder at the .part path. A regular file there would
        // be the save's own leftover, so just that counts.
        EXPECT_FALSE(fs::exists(archive + ".part") && fs::is_regular_file(archive + ".part")) << test.mLabel;
        EXPECT_EQ(mProjects->GetCurrentProjectName(), "Live") << test.mLabel;

        mPlaylists.mFileFailure.clear();
        mPlaylists.mLiveFailure.clear();
        // Undoes whatever the case broke. Calls for things it did not create do nothing, and a
        // file without permissions can be removed because that depends on its folder.
        fs::remove(mLive + "/Set/pipe");
        fs::remove(mLive + "/Set/closed");
        fs::remove(mFolderPath + "/filler");
        fs::remove_all(archive + ".part");
        disk.reset();
        if (test.mRealPlaylists)
        {
            // A whole folder stands at this path in the last case, which a plain remove would
            // refuse.
            fs::remove_all(concertFile);
            MakeProjects();
        }
    }
    for (const std::string& reason : skipped)
    {
        // Leaves the test at the first reason, after the other cases have run.
        GTEST_SKIP() << reason;
    }
}

#ifdef CORVANA_PROJECTS_RESOURCES
TEST_F(ProjectTest, ShippedDemoConcertIsSeededAndLoads)
{
    ShipDemoConcert();
    // The second manager is the one that finds the resources and seeds the reserved folder.
    MakeProjects();
    const std::string seeded = mFolderPath + "/reserved/Demo Concert.svconcert";
    ASSERT_TRUE(fs::exists(seeded));
    EXPECT_TRUE(mProjects->LoadDemoProject()) << mLog.All();
    EXPECT_TRUE(fs::exists(mLive + "/Demo/Init")) << Snapshot(mLive);
    EXPECT_FALSE(fs::exists(mLive + "/Set")) << "the demo replaces the live playlists";
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Demo Concert");
}

// Each start copies the shipped demo concert into reserved/ again unless a
// whole concert archive is there; a user's own valid copy stays.
TEST_F(ProjectTest, ReservedDemoConcertIsSeededAgainUntilWhole)
{
    ShipDemoConcert();
    // The reference is read from the resources themselves, so the comparison below is byte for
    // byte with what is shipped.
    const std::string shipped =
        ReadAll(std::string(CORVANA_PROJECTS_RESOURCES) + "/reserved/Demo Concert.svconcert");
    ASSERT_GT(shipped.size(), 16u * 1024) << "the full-disk case needs a concert above the disk's size";
    ASSERT_TRUE(mProjects->SaveProject("Live")) << mLog.All();
    // A valid concert that differs from the demo. It shows that an archive is kept for being whole
    // and not for matching the shipped one.
    const std::string own = ReadAll(mFolderPath + "/Live.svconcert");
    const std::string reserved = mFolderPath + "/reserved";
    const std::string seeded = reserved + "/Demo Concert.svconcert";
    std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> disk;

    struct SCase
    {
        const char* mLabel;
        std::function<void()> mPrepare;
        std::string mExpected;
    };
    const std::vector<SCase> cases = {
        {"absent", [&] { fs::remove(seeded); }, shipped},
        {"0 bytes", [&] { Write(seeded, ""); }, shipped},
        {"truncated", [&] { Write(seeded, shipped.substr(0, shipped.size() / 2)); }, shipped},
        {"not an archive", [&] { Write(seeded, "not a concert"); }, shipped},
        {"a user's own valid copy", [&] { Write(seeded, own); }, own},
        {"a write failing on a full disk",
         [&]
         {
             // Mounts an empty disk over reserved/ that is too small for the demo, checks that the
             // failed copy leaves nothing behind, and then enlarges it. The MakeProjects call in
             // the loop is the next start, which has to succeed.
             fs::remove_all(reserved);
             disk = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(reserved);
             if (!disk->mMounted)
             {
                 return;
             }
             mLog.Clear();
             MakeProjects();
             EXPECT_TRUE(mLog.Contains("Cannot copy the demo concert: ")) << mLog.All();
             // symlink_status looks at the entry itself, so a dangling link under that name would
             // be noticed too.
             EXPECT_FALSE(fs::exists(fs::symlink_status(seeded))) << "no partial copy";
             EXPECT_EQ(TemporaryFiles(mFolderPath), std::vector<std::string>());
             ASSERT_TRUE(disk->Grow());
         },
         shipped},
    };
    for (const SCase& test : cases)
    {
        // The first start brings the folder to its normal state, the case spoils it, and the
        // second start has to repair it.
        MakeProjects();
        test.mPrepare();
        MakeProjects();
        const std::string copy = ReadAll(seeded);
        EXPECT_TRUE(copy == test.mExpected) << test.mLabel << ": " << copy.size() << " bytes";
        EXPECT_EQ(TemporaryFiles(mFolderPath), std::vector<std::string>()) << test.mLabel;
        // The seeding belongs in reserved/ and must not put a concert among the user's own.
        EXPECT_FALSE(fs::exists(mFolderPath + "/Demo Concert.svconcert")) << test.mLabel;
    }
    if (disk != nullptr && !disk->mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here for the full-disk case";
    }
}

// The demo's copy in projects/ is the user's name space: a copy that fails on
// a full disk leaves nothing there, a later one loads, and a file of the
// user's under that name is never replaced, by a start or by the demo.
TEST_F(ProjectTest, DemoConcertCopyOnAFullDiskLeavesNoPartialFile)
{
    ShipDemoConcert();
    Vantrel::TestSupport::ScopedTmpfs disk(mFolderPath, "8m");
    if (!disk.mMounted)
    {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    // The mount hid the folder that SetUp prepared, so a new manager seeds reserved/ on the small
    // disk while there is still room.
    MakeProjects();
    const std::string demo = mFolderPath + "/Demo Concert.svconcert";
    const std::string exported = mFolderPath + "/Exported.svconcert";
    ASSERT_TRUE(fs::exists(mFolderPath + "/reserved/Demo Concert.svconcert")) << mLog.All();
    ASSERT_TRUE(mProjects->SaveProject("Live")) << mLog.All();
    Write(exported, "an earlier export");
    // Everything the failing calls need to read is written by now; what follows fails for lack of
    // space.
    FillDisk(mFolderPath + "/filler");

    mLog.Clear();
    EXPECT_FALSE(mProjects->LoadDemoProject());
    EXPECT_TRUE(mLog.Contains("Cannot copy the demo concert: ")) << mLog.All();
    EXPECT_FALSE(fs::exists(fs::symlink_status(demo)));
    // The target already holds an earlier export. It must keep its content, so the new archive may
    // not be written directly over it.
    EXPECT_FALSE(mProjects->ExportProject("Live", exported));
    EXPECT_TRUE(mLog.Contains("Cannot export project Live to " + exported + ": ")) << mLog.All();
    EXPECT_EQ(ReadAll(exported), "an earlier export");
    // The import would choose Live (1), as Live is taken, and a cut-off copy must not remain under
    // that name.
    EXPECT_FALSE(mProjects->ImportProject(mFolderPath + "/Live.svconcert"));
    EXPECT_FALSE(fs::exists(mFolderPath + "/Live (1).svconcert"));
    EXPECT_EQ(TemporaryFiles(mFolderPath), std::vector<std::string>());
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Live");

    fs::remove(mFolderPath + "/filler");
    // The failed attempt left nothing under the demo's name; a leftover would make this second try
    // refuse.
    ASSERT_TRUE(mProjects->LoadDemoProject()) << mLog.All();
    EXPECT_EQ(mProjects->GetCurrentProjectName(), "Demo Concert");
    EXPECT_TRUE(fs::exists(mLive + "/Demo/Init")) << Snapshot(mLive);
    EXPECT_FALSE(fs::exists(fs::symlink_status(demo)));

    // The file is no archive at all and must still be left alone: neither a start nor the demo
    // load may replace something the user put under that name.
    Write(demo, "the user's own");
    MakeProjects();
    EXPECT_FALSE(mProjects->LoadDemoProject());
    EXPECT_EQ(ReadAll(demo), "the user's own");
}
#endif
