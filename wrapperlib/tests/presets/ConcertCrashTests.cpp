// A host that dies in the middle of a concert or playlist change: the
// change runs in a process of its own with the real project manager,
// playlist controller, catalogue file and folders, and is stopped by
// SIGKILL before each of its renames in turn. Two starts and the player's
// next Save then find the concert before the change or the one after it,
// whole, and every archive holds what its concert held.
#include "ConcertStart.h"
#include "LogCapture.h"

#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "ziptool/FolderArchive.h"

#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

using SPlaylists = std::vector<std::string>;

// "name:entries" of each playlist, in name order.
SPlaylists Describe(const std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo>& playlists)
{
    SPlaylists names;
    for (const auto& playlist : playlists)
    {
        names.push_back(playlist.mName + ":" + std::to_string(playlist.mPresets.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Join(const SPlaylists& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += name + " ";
    }
    return text;
}

// The playlists an archive holds; "missing" without one.
std::string ArchivedPlaylists(const std::string& projects, const std::string& name,
                              const std::string& scratch)
{
    const std::string archive = projects + "/" + name + ".svconcert";
    if (!fs::exists(archive))
    {
        return "missing";
    }
    fs::remove_all(scratch);
    if (!Vantrel::WrapperLib::ExtractArchive(archive, scratch))
    {
        return "unreadable";
    }
    std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo> read;
    const std::string file = scratch + "/" + name + ".svconcert/Playlist/plugin.concert.xml";
    if (!Vantrel::JuceVantrelLib::ParseConcertFile(read, file))
    {
        return fs::exists(file) ? "damaged" : "no concert file";
    }
    return Join(Describe(read));
}

struct SOutcome
{
    std::string mName;
    SPlaylists mPlaylists;
    // What does not agree: the tables, the rows and the concert file, and
    // entries whose file is gone.
    std::string mDisagreement;
};

// What the second of two starts shows; then that start's Save.
SOutcome StartTwiceAndSave(const std::string& root)
{
    {
        ConcertStart first(root);
    }
    ConcertStart start(root);
    SOutcome outcome;
    outcome.mName = start.Projects().GetCurrentProjectName();
    auto& playlists = start.Playlists();
    std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo> shown = playlists.GetPlaylists();
    outcome.mPlaylists = Describe(shown);
    std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo> onFile;
    if (!Vantrel::JuceVantrelLib::PlaylistController::ParseFromFile(onFile, "") ||
        Describe(onFile) != outcome.mPlaylists)
    {
        outcome.mDisagreement += "concert file: " + Join(Describe(onFile)) + "; ";
    }
    SPlaylists tables;
    for (const auto& summary : playlists.ListPlaylists())
    {
        tables.push_back(summary.mName);
    }
    std::sort(tables.begin(), tables.end());
    SPlaylists names;
    for (const auto& playlist : shown)
    {
        names.push_back(playlist.mName);
        for (const auto& entry : playlist.mPresets)
        {
            if (!fs::is_regular_file(entry.mPath))
            {
                outcome.mDisagreement += "missing file " + entry.mPath + "; ";
            }
        }
    }
    std::sort(names.begin(), names.end());
    if (tables != names)
    {
        outcome.mDisagreement += "tables: " + Join(tables) + "; ";
    }
    // Nothing of a change beside the live folder or the concerts.
    const fs::path live =
        fs::path(Vantrel::JuceVantrelLib::PlaylistController::GetPlaylistFolder()).parent_path();
    for (const auto& entry : fs::directory_iterator(live.parent_path()))
    {
        const std::string name = entry.path().filename().string();
        if (name != live.filename().string() && name.rfind(live.filename().string(), 0) == 0)
        {
            outcome.mDisagreement += "left beside the live folder: " + name + "; ";
        }
    }
    const std::string projects = start.Projects().GetProjectsFolder();
    for (const char* left : {"project_change.xml", "tmp"})
    {
        if (fs::exists(projects + "/" + left))
        {
            outcome.mDisagreement += std::string("left in the projects folder: ") + left + "; ";
        }
    }
    // Save, or Save As for a concert without a name.
    const bool saved =
        outcome.mName.empty() ? start.Projects().SaveProject("Fresh") : start.Projects().SaveCurrentProject();
    if (!saved)
    {
        outcome.mDisagreement += "not saved: " + start.Failure() + "; ";
    }
    return outcome;
}

// The step program on the world, stopped before its nth rename (0: never);
// its exit status as waitpid gives it, -1 when it did not start.
int RunStep(const std::string& root, const std::string& step, int nth, const std::string& removed)
{
    std::vector<std::string> args{CORVANA_CONCERT_STEP, root, step, std::to_string(nth)};
    if (!removed.empty())
    {
        args.push_back(removed);
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
    {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return status;
}

void CopyTree(const std::string& from, const std::string& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

class ConcertCrash : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    LogCapture mLog;
};

} // namespace

TEST_F(ConcertCrash, AChangeStoppedAtAnyRenameLeavesTheConcertBeforeOrAfterWhole)
{
    struct SStep
    {
        const char* mStep;
        // The current concert and its playlists once the step is done.
        std::string mName;
        SPlaylists mPlaylists;
    };
    const std::vector<SStep> steps{
        {"load A", "A", {"Gig:1"}},
        {"reload B", "B", {"Show:1"}},
        {"new concert", "", {}},
        {"save as C", "C", {"Extra:1", "Show:1"}},
        {"create a playlist", "B", {"Extra:1", "New:0", "Show:1"}},
        {"add an entry", "B", {"Extra:1", "Show:2"}},
        {"rename an entry", "B", {"Extra:1", "Show:1"}},
        {"move a playlist", "B", {"Extra:1", "Show:1"}},
        // A new concert keeps the folders of the playlists it empties: "Gig"
        // is taken in B's playlist folder.
        {"import a playlist archive", "B", {"Extra:1", "Gig_0:1", "Show:1"}},
        {"rename Show", "B", {"Encore:1", "Extra:1"}},
        {"delete Extra", "B", {"Show:1"}},
        {"move an entry into Extra", "B", {"Extra:2", "Show:0"}},
        {"remove an entry", "B", {"Extra:1", "Show:0"}},
    };
    const SOutcome before{"B", {"Extra:1", "Show:1"}, ""};
    const std::map<std::string, std::string> archivedBefore{
        {"A", "Gig:1 "}, {"B", "Show:1 "}, {"C", "missing"}, {"Fresh", "missing"}};

    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    const std::string pristine = folder / "pristine";
    ASSERT_EQ(MakeConcerts(root), "");
    CopyTree(root, pristine);
    const std::string projects = root + "/user/data/Vantrel/Corvana/projects";
    ASSERT_TRUE(fs::exists(projects + "/B.svconcert")) << "the projects folder moved: " << projects;

    // Besides each rename, the last steps after them: the data set aside and
    // the change's record removed.
    const char* const removals[] = {"", "Playlist.previous", "project_change.xml"};
    for (const SStep& step : steps)
    {
        const SOutcome after{step.mName, step.mPlaylists, ""};
        int stops = 0;
        for (const char* removed : removals)
        {
            for (int nth = 1;; ++nth)
            {
                SCOPED_TRACE(std::string(step.mStep) + ", stopped before " +
                             (*removed != '\0' ? std::string("removing ") + removed
                                               : "rename " + std::to_string(nth)));
                CopyTree(pristine, root);
                const int status = RunStep(root, step.mStep, nth, removed);
                ASSERT_TRUE(WIFEXITED(status) || WIFSIGNALED(status)) << status;
                const bool stopped = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                ASSERT_TRUE(stopped || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
                    << "the step failed: status " << status;
                const SOutcome outcome = StartTwiceAndSave(root);
                EXPECT_EQ(outcome.mDisagreement, "");
                const bool isBefore =
                    outcome.mName == before.mName && outcome.mPlaylists == before.mPlaylists;
                const bool isAfter = outcome.mName == after.mName && outcome.mPlaylists == after.mPlaylists;
                EXPECT_TRUE(isBefore || isAfter)
                    << "concert \"" << outcome.mName << "\" with " << Join(outcome.mPlaylists);
                if (!stopped)
                {
                    EXPECT_TRUE(isAfter) << "the step done whole shows the concert after it";
                }
                // Every archive as it was, but the one the Save wrote.
                std::map<std::string, std::string> archived = archivedBefore;
                archived[outcome.mName.empty() ? "Fresh" : outcome.mName] = Join(outcome.mPlaylists);
                for (const auto& [name, playlists] : archived)
                {
                    EXPECT_EQ(ArchivedPlaylists(projects, name, folder / "scratch"), playlists)
                        << "archive " << name;
                }
                if (!stopped || *removed != '\0')
                {
                    stops += stopped ? 1 : 0;
                    break;
                }
                ++stops;
                ASSERT_LT(nth, 60) << "the step never ends";
            }
        }
        EXPECT_GT(stops, 0) << step.mStep << " renames nothing";
        std::printf("[ stopped  ] %s: at %d points\n", step.mStep, stops);
    }
}

// The start that settles a stopped concert change is itself stopped at each
// of its renames and removals: the start after it still finds the concert
// before or after the change, whole.
TEST_F(ConcertCrash, AStartStoppedWhileSettlingAChangeIsSettledByTheNext)
{
    struct SStep
    {
        const char* mStep;
        std::string mName;
        SPlaylists mPlaylists;
    };
    const SStep steps[] = {
        {"load A", "A", {"Gig:1"}},
        {"new concert", "", {}},
    };
    const SPlaylists before{"Extra:1", "Show:1"};
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    const std::string pristine = folder / "pristine";
    const std::string stopped = folder / "stopped";
    ASSERT_EQ(MakeConcerts(root), "");
    CopyTree(root, pristine);
    const char* const removals[] = {"", "Playlist.previous", "Playlist.restore", "project_change.xml"};
    for (const SStep& step : steps)
    {
        for (int nth = 1;; ++nth)
        {
            CopyTree(pristine, root);
            const int status = RunStep(root, step.mStep, nth, "");
            if (!WIFSIGNALED(status))
            {
                break;
            }
            CopyTree(root, stopped);
            for (const char* removed : removals)
            {
                for (int startNth = 1;; ++startNth)
                {
                    SCOPED_TRACE(std::string(step.mStep) + " stopped before rename " + std::to_string(nth) +
                                 ", its start before " +
                                 (*removed != '\0' ? std::string("removing ") + removed
                                                   : "rename " + std::to_string(startNth)));
                    CopyTree(stopped, root);
                    const int start = RunStep(root, "start", startNth, removed);
                    const SOutcome outcome = StartTwiceAndSave(root);
                    EXPECT_EQ(outcome.mDisagreement, "");
                    EXPECT_TRUE((outcome.mName == "B" && outcome.mPlaylists == before) ||
                                (outcome.mName == step.mName && outcome.mPlaylists == step.mPlaylists))
                        << "concert \"" << outcome.mName << "\" with " << Join(outcome.mPlaylists);
                    if (!WIFSIGNALED(start) || *removed != '\0')
                    {
                        break;
                    }
                    ASSERT_LT(startNth, 60);
                }
            }
            ASSERT_LT(nth, 60);
        }
    }
}

// Folders an older version's load left when it was stopped (it recorded
// nothing and wrote the concert's name last): each start puts the live
// folder set aside back, so "B" shows its own playlists, the one only the
// live folder held among them, and A's copy goes.
TEST_F(ConcertCrash, AnUnrecordedLoadStoppedMidwayIsUndone)
{
    struct SCase
    {
        const char* mLabel;
        bool mSetAside;
        // Where A's copy of the playlist folder is: staged or live.
        bool mCopyLive;
    };
    const SCase cases[] = {
        {"stopped while copying A's playlists", false, false},
        {"stopped between the two renames", true, false},
        {"stopped after the swap, before the name", true, true},
    };
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    const std::string pristine = folder / "pristine";
    ASSERT_EQ(MakeConcerts(root), "");
    CopyTree(root, pristine);
    const std::string projects = root + "/user/data/Vantrel/Corvana/projects";
    const std::string live = root + "/user/data/Vantrel/Corvana/User/Playlist";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        CopyTree(pristine, root);
        const std::string scratch = folder / "scratch";
        fs::remove_all(scratch);
        ASSERT_TRUE(Vantrel::WrapperLib::ExtractArchive(projects + "/A.svconcert", scratch));
        if (c.mSetAside)
        {
            fs::rename(live, live + ".previous");
        }
        CopyTree(scratch + "/A.svconcert/Playlist", c.mCopyLive ? live : live + ".restore");
        const SOutcome outcome = StartTwiceAndSave(root);
        EXPECT_EQ(outcome.mDisagreement, "");
        EXPECT_EQ(outcome.mName, "B");
        EXPECT_EQ(outcome.mPlaylists, (SPlaylists{"Extra:1", "Show:1"}));
        EXPECT_EQ(ArchivedPlaylists(projects, "A", scratch), "Gig:1 ");
        EXPECT_EQ(ArchivedPlaylists(projects, "B", scratch), "Extra:1 Show:1 ");
    }
}

// A change record that names anything but what its kind of change touches
// (edited by hand, or not this program's) is dropped unread: nothing it
// names is renamed or removed, and the concert stays as it was.
TEST_F(ConcertCrash, ARecordNamingOtherFilesTouchesNothing)
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    ASSERT_EQ(MakeConcerts(root), "");
    const std::string projects = root + "/user/data/Vantrel/Corvana/projects";
    const std::string other = folder.MakeFolder("other");
    folder.WriteFile("other.previous/file", "mine");
    folder.WriteFile("other.restore/file", "mine too");
    const std::string records[] = {
        "<change kind=\"load\" from=\"B\" to=\"A\" file=\"\"><folder path=\"" + other +
            "\" live=\"1\"/></change>",
        "<change kind=\"save\" from=\"B\" to=\"A\" file=\"" + projects + "/B.svconcert\"/>",
        "<change kind=\"save\" from=\"B\" to=\"../x\" file=\"" + projects + "/../x.svconcert.part\"/>",
        "<change kind=\"new\" from=\"B\" to=\"\" file=\"" + other + ".previous/file\"/>",
        "<change kind=\"rename\" from=\"B\" to=\"A\" file=\"\"/>",
    };
    for (const std::string& record : records)
    {
        SCOPED_TRACE(record);
        folder.WriteFile("world/user/data/Vantrel/Corvana/projects/project_change.xml",
                         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>" + record + "</rootnode>\n");
        const SOutcome outcome = StartTwiceAndSave(root);
        EXPECT_EQ(outcome.mDisagreement, "");
        EXPECT_EQ(outcome.mName, "B");
        EXPECT_EQ(outcome.mPlaylists, (SPlaylists{"Extra:1", "Show:1"}));
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(folder / "other.previous/file"), "mine");
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(folder / "other.restore/file"), "mine too");
        EXPECT_EQ(ArchivedPlaylists(projects, "A", folder / "scratch"), "Gig:1 ");
    }
}
