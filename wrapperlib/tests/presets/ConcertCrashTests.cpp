// A host that dies in the middle of a concert or playlist change: the
// change runs in a process of its own with the real project manager,
// playlist controller, catalogue file and folders, and is stopped by
// SIGKILL before each of its renames in turn. Two starts, edit controller
// first or audio component first as hosts start the plug-in, then find the
// concert before the change or the one after it, whole; the player's next
// Save and load work, and every archive holds what its concert held.
#include "ConcertArchives.h"
#include "ConcertStart.h"
#include "LogCapture.h"

#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

using ConcertArchives::ArchivedPlaylists;
using ConcertArchives::Describe;
using ConcertArchives::Join;
using ConcertArchives::SPlaylists;

constexpr EStartOrder kOrders[] = {EStartOrder::kEditControllerFirst, EStartOrder::kAudioComponentFirst};

const char* Describe(EStartOrder order)
{
    return order == EStartOrder::kAudioComponentFirst ? "audio component first" : "edit controller first";
}

struct SOutcome
{
    std::string mName;
    SPlaylists mPlaylists;
    // What does not agree: the tables, the rows and the concert file, and
    // entries whose file is gone.
    std::string mDisagreement;
    // The folders kept beside the live one, by name.
    std::vector<std::string> mKept;
};

// What the second of two starts shows; then that start's Save, and a load
// of another concert.
SOutcome StartTwiceAndSave(const std::string& root, EStartOrder order = EStartOrder::kEditControllerFirst)
{
    {
        ConcertStart first(root, order);
    }
    ConcertStart start(root, order);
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
        if (name.rfind(Vantrel::WrapperLib::kKeptPrefix, 0) == 0)
        {
            outcome.mKept.push_back(name);
        }
    }
    std::sort(outcome.mKept.begin(), outcome.mKept.end());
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
    if (!start.Projects().LoadProject(outcome.mName == "A" ? "B" : "A", false))
    {
        outcome.mDisagreement += "not loaded next: " + start.Failure() + "; ";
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

// Every folder and file below a folder, by relative path, with each file's
// bytes.
std::map<std::string, std::string> Tree(const fs::path& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        const std::string relative = it->path().lexically_relative(folder).string();
        tree[relative] = it->is_regular_file()
                             ? Vantrel::TestSupport::TempFolder::ReadFile(it->path().string())
                             : std::string("folder");
    }
    return tree;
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
        // Refused when done whole: the concert stays as it was.
        bool mRefused = false;
    };
    const std::vector<SStep> steps{
        {"load A", "A", {"Gig:1"}},
        // Stopped before it puts anything back, its copy is live and whole:
        // the start finishes it.
        {"load A, refused once in place", "A", {"Gig:1"}, true},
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
    const SOutcome before{"B", {"Extra:1", "Show:1"}, "", {}};
    const std::map<std::string, std::string> archivedBefore{
        {"A", "Gig:1 "}, {"B", "Show:1 "}, {"C", "missing"}, {"Fresh", "missing"}};

    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    const std::string pristine = folder / "pristine";
    const std::string stoppedWorld = folder / "stopped";
    ASSERT_EQ(MakeConcerts(root), "");
    CopyTree(root, pristine);
    const std::string projects = root + "/user/data/Vantrel/Corvana/projects";
    ASSERT_TRUE(fs::exists(projects + "/B.svconcert")) << "the projects folder moved: " << projects;

    // Besides each rename, the last steps after them: the data set aside, the
    // copy put back out of the way and the change's record removed.
    const char* const removals[] = {"", "Playlist.previous", "Playlist.restore", "project_change.xml"};
    for (const SStep& step : steps)
    {
        const SOutcome after{step.mName, step.mPlaylists, "", {}};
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
                CopyTree(root, stoppedWorld);
                for (const EStartOrder order : kOrders)
                {
                    SCOPED_TRACE(Describe(order));
                    CopyTree(stoppedWorld, root);
                    const SOutcome outcome = StartTwiceAndSave(root, order);
                    EXPECT_EQ(outcome.mDisagreement, "");
                    EXPECT_EQ(outcome.mKept, std::vector<std::string>());
                    const bool isBefore =
                        outcome.mName == before.mName && outcome.mPlaylists == before.mPlaylists;
                    const bool isAfter =
                        outcome.mName == after.mName && outcome.mPlaylists == after.mPlaylists;
                    EXPECT_TRUE(isBefore || isAfter)
                        << "concert \"" << outcome.mName << "\" with " << Join(outcome.mPlaylists);
                    if (!stopped)
                    {
                        EXPECT_TRUE(step.mRefused ? isBefore : isAfter)
                            << "the step done whole shows the concert after it, or the one before when "
                               "refused";
                    }
                    // Every archive as it was, but the one the Save wrote.
                    std::map<std::string, std::string> archived = archivedBefore;
                    archived[outcome.mName.empty() ? "Fresh" : outcome.mName] = Join(outcome.mPlaylists);
                    for (const auto& [name, playlists] : archived)
                    {
                        EXPECT_EQ(ArchivedPlaylists(projects, name, folder / "scratch"), playlists)
                            << "archive " << name;
                    }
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

// The start that settles a stopped concert change, either component's
// first, is itself stopped at each of its renames and removals: the start
// after it still finds the concert before or after the change, whole.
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
            for (const EStartOrder order : kOrders)
            {
                for (const char* removed : removals)
                {
                    for (int startNth = 1;; ++startNth)
                    {
                        SCOPED_TRACE(std::string(step.mStep) + " stopped before rename " +
                                     std::to_string(nth) + ", its start (" + Describe(order) + ") before " +
                                     (*removed != '\0' ? std::string("removing ") + removed
                                                       : "rename " + std::to_string(startNth)));
                        CopyTree(stopped, root);
                        const int start = RunStep(
                            root, order == EStartOrder::kAudioComponentFirst ? "start audio first" : "start",
                            startNth, removed);
                        const SOutcome outcome = StartTwiceAndSave(root, order);
                        EXPECT_EQ(outcome.mDisagreement, "");
                        EXPECT_EQ(outcome.mKept, std::vector<std::string>());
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
            }
            ASSERT_LT(nth, 60);
        }
    }
}

// Another instance starts on another thread, its audio component first,
// while a load is copying its playlists: its playlist folder is made at
// once, its project manager waits at the projects folder's lock and
// settles nothing of the load under way, and then shows the concert
// loaded. The starts after show it whole.
TEST_F(ConcertCrash, AStartOnAnotherThreadWaitsForALoadInProgress)
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    ASSERT_EQ(MakeConcerts(root), "");
    {
        ConcertStart first(root);
        std::thread second;
        std::string secondName = "not started";
        std::mutex mutex;
        std::condition_variable started;
        bool audioStarted = false;
        Vantrel::WrapperLib::SetCopyHookForTesting(
            [&](const std::string&)
            {
                if (second.joinable())
                {
                    return;
                }
                second = std::thread(
                    [&]
                    {
                        Vantrel::JuceVantrelLib::PlaylistController::InitPaths();
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            audioStarted = true;
                        }
                        started.notify_all();
                        const Vantrel::WrapperLib::ProjectManager projects(nullptr, nullptr);
                        secondName = projects.GetCurrentProjectName();
                    });
                std::unique_lock<std::mutex> lock(mutex);
                EXPECT_TRUE(started.wait_for(lock, std::chrono::minutes(2), [&] { return audioStarted; }));
            });
        EXPECT_TRUE(first.Projects().LoadProject("A", false)) << first.Failure();
        Vantrel::WrapperLib::SetCopyHookForTesting(nullptr);
        ASSERT_TRUE(second.joinable());
        second.join();
        EXPECT_EQ(secondName, "A");
    }
    const SOutcome outcome = StartTwiceAndSave(root, EStartOrder::kAudioComponentFirst);
    EXPECT_EQ(outcome.mDisagreement, "");
    EXPECT_EQ(outcome.mKept, std::vector<std::string>());
    EXPECT_EQ(outcome.mName, "A");
    EXPECT_EQ(outcome.mPlaylists, (SPlaylists{"Gig:1"}));
}

// Folders an older version's load left when it was stopped (it recorded
// nothing and wrote the concert's name last): each start, either
// component's first, puts the live folder set aside back, so "B" shows its
// own playlists, the one only the live folder held among them. Nothing
// says that A's copy live was not the player's since: it is kept beside.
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
        for (const EStartOrder order : kOrders)
        {
            SCOPED_TRACE(std::string(c.mLabel) + ", " + Describe(order));
            CopyTree(pristine, root);
            const std::string scratch = folder / "scratch";
            fs::remove_all(scratch);
            ASSERT_TRUE(Vantrel::WrapperLib::ExtractArchive(projects + "/A.svconcert", scratch));
            if (c.mSetAside)
            {
                fs::rename(live, live + ".previous");
            }
            CopyTree(scratch + "/A.svconcert/Playlist", c.mCopyLive ? live : live + ".restore");
            const auto copy = Tree(scratch + "/A.svconcert/Playlist");
            const SOutcome outcome = StartTwiceAndSave(root, order);
            EXPECT_EQ(outcome.mDisagreement, "");
            EXPECT_EQ(outcome.mName, "B");
            EXPECT_EQ(outcome.mPlaylists, (SPlaylists{"Extra:1", "Show:1"}));
            EXPECT_EQ(ArchivedPlaylists(projects, "A", scratch), "Gig:1 ");
            EXPECT_EQ(ArchivedPlaylists(projects, "B", scratch), "Extra:1 Show:1 ");
            ASSERT_EQ(outcome.mKept.size(), c.mCopyLive ? 1u : 0u);
            if (c.mCopyLive)
            {
                EXPECT_EQ(Tree(fs::path(live).parent_path() / outcome.mKept[0]), copy);
            }
        }
    }
}

// A folder an older version's load set aside and could not remove, beside
// a live folder with a playlist made since that no archive holds: with no
// record to say which is right, the start puts the one set aside back and
// keeps the live one, every file of it, beside under a name of its own
// that no playlist lists; it says so in the log. Later changes work, and
// so does a start after one stopped at any of its renames.
TEST_F(ConcertCrash, AnUnrecordedSetAsideFolderLosesNothingOfTheLiveOne)
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    const std::string pristine = folder / "pristine";
    ASSERT_EQ(MakeConcerts(root), "");
    const std::string projects = root + "/user/data/Vantrel/Corvana/projects";
    const std::string live = root + "/user/data/Vantrel/Corvana/User/Playlist";
    const std::string scratch = folder / "scratch";
    ASSERT_TRUE(Vantrel::WrapperLib::ExtractArchive(projects + "/A.svconcert", scratch));
    CopyTree(scratch + "/A.svconcert/Playlist", live + ".previous");
    const auto liveBefore = Tree(live);
    ASSERT_NE(liveBefore.find("Extra"), liveBefore.end());
    CopyTree(root, pristine);
    for (const EStartOrder order : kOrders)
    {
        int stops = 0;
        // Started whole, then stopped before each rename of its own.
        for (int nth = 0;; ++nth)
        {
            SCOPED_TRACE(std::string(Describe(order)) + ", the first start stopped before rename " +
                         std::to_string(nth));
            CopyTree(pristine, root);
            if (nth > 0)
            {
                const int status =
                    RunStep(root, order == EStartOrder::kAudioComponentFirst ? "start audio first" : "start",
                            nth, "");
                if (!WIFSIGNALED(status))
                {
                    break;
                }
                ++stops;
            }
            mLog.Clear();
            const SOutcome outcome = StartTwiceAndSave(root, order);
            EXPECT_EQ(outcome.mDisagreement, "");
            EXPECT_EQ(outcome.mPlaylists, (SPlaylists{"Gig:1"}));
            ASSERT_EQ(outcome.mKept.size(), 1u);
            const fs::path kept = fs::path(live).parent_path() / outcome.mKept[0];
            EXPECT_EQ(Tree(kept), liveBefore);
            if (nth == 0)
            {
                EXPECT_TRUE(mLog.Contains("is kept as " + kept.string())) << mLog.All();
            }
            EXPECT_FALSE(fs::exists(live + ".previous"));
            EXPECT_EQ(ArchivedPlaylists(projects, "A", scratch), "Gig:1 ");
            ASSERT_LT(nth, 60);
        }
        // At least between keeping the live folder and putting the other back.
        EXPECT_GE(stops, 2) << Describe(order);
    }
}

// A change record that names anything but what its kind of change touches
// (edited by hand, or not this program's) is dropped unread: nothing it
// names is renamed or removed, and the concert stays as it was.
TEST_F(ConcertCrash, ARecordNamingOtherFilesTouchesNothing)
{
    Vantrel::TestSupport::TempFolder folder;
    const std::string root = folder / "world";
    const std::string pristine = folder / "pristine";
    ASSERT_EQ(MakeConcerts(root), "");
    CopyTree(root, pristine);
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
        // Each on the concerts as they were: a start's check ends on a load.
        CopyTree(pristine, root);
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
