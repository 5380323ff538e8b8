// Two instances of the player on one user's files (two plug-ins in one
// song, or two hosts): each keeps the concert's name it read, while the
// other changes the concert on disk. Every concert change of the second
// acts on the concert current on disk or is refused and told, every
// archive holds the playlists it was saved with, and the next start shows
// a concert with its own playlists.
#include "ConcertArchives.h"
#include "ConcertStart.h"
#include "LogCapture.h"

#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using ConcertArchives::ArchivedPlaylists;
using ConcertArchives::Describe;
using ConcertArchives::Join;

// What a step gave: "done", "nothing" (refused with nothing told), or
// "told" (refused, with the reason on the concert page).
std::string RunStep(ConcertStart& start, const std::string& step)
{
    Vantrel::WrapperLib::ProjectManager& projects = start.Projects();
    bool done = false;
    if (step == "save")
    {
        done = projects.SaveCurrentProject();
    }
    else if (step == "reload")
    {
        done = projects.ReloadCurrentProject();
    }
    else if (step == "new concert")
    {
        done = projects.NewProject();
    }
    else if (step.rfind("load ", 0) == 0)
    {
        done = projects.LoadProject(step.substr(5), false);
    }
    else if (step.rfind("save as ", 0) == 0)
    {
        done = projects.SaveProject(step.substr(8));
    }
    else if (step.rfind("delete ", 0) == 0)
    {
        done = projects.DeleteProject(step.substr(7));
    }
    else if (step.rfind("import ", 0) == 0)
    {
        // A copy of that concert's archive from elsewhere, which takes a
        // free name of its own.
        const std::string outside = start.Root() + "/outside/" + step.substr(7) + ".svconcert";
        fs::create_directories(fs::path(outside).parent_path());
        fs::copy_file(projects.GetProjectArchivePath(step.substr(7)), outside,
                      fs::copy_options::overwrite_existing);
        done = projects.ImportProject(outside);
    }
    else
    {
        return "no such step: " + step;
    }
    if (done)
    {
        return start.Failure().empty() ? "done" : "done, yet told: " + start.Failure();
    }
    return start.Failure().empty() ? "nothing" : "told";
}

struct SCase
{
    const char* mFirst;
    // The second instance's steps; "Yes" to saving before a switch is a
    // save and then the load.
    std::vector<std::string> mSteps;
    std::vector<std::string> mOutcomes;
    // The concert current on disk afterwards ("" a new one).
    std::string mCurrent;
    // What each archive holds afterwards.
    std::map<std::string, std::string> mArchives;
};

class ConcertTwoInstances : public ::testing::Test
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

// Both instances start on concert B (playlists "Show", saved, and "Extra",
// live only); the first then loads A (playlist "Gig") or starts a new
// concert; the second, whose page reads the current concert from disk,
// makes its change; the first then saves. The archives never take another
// concert's playlists, and a third start shows the current concert with
// its own.
TEST_F(ConcertTwoInstances, EachChangeActsOnTheConcertCurrentOnDiskOrIsToldRefused)
{
    const std::string a = "Gig:1 ";
    const std::string b = "Show:1 ";
    const std::vector<SCase> cases{
        {"load A", {"save"}, {"done"}, "A", {{"A", a}, {"B", b}}},
        {"load A", {"reload"}, {"done"}, "A", {{"A", a}, {"B", b}}},
        {"load A", {"load A"}, {"nothing"}, "A", {{"A", a}, {"B", b}}},
        {"load A", {"load B"}, {"done"}, "B", {{"A", a}, {"B", b}}},
        {"load A", {"save", "load B"}, {"done", "done"}, "B", {{"A", a}, {"B", b}}},
        {"load A", {"save as C"}, {"done"}, "C", {{"A", a}, {"B", b}, {"C", a}}},
        {"load A", {"new concert", "save as C"}, {"done", "done"}, "C", {{"A", a}, {"B", b}, {"C", ""}}},
        {"load A",
         {"import A", "delete B"},
         {"done", "done"},
         "A",
         {{"A", a}, {"A (1)", a}, {"B", "missing"}}},
        {"new concert", {"save"}, {"told"}, "", {{"A", a}, {"B", b}}},
        {"new concert", {"reload"}, {"told"}, "", {{"A", a}, {"B", b}}},
        {"new concert", {"load B"}, {"done"}, "B", {{"A", a}, {"B", b}}},
        {"new concert", {"save as C"}, {"done"}, "C", {{"A", a}, {"B", b}, {"C", ""}}},
    };
    for (const SCase& row : cases)
    {
        std::string trace = std::string(row.mFirst) + ", then the second:";
        for (const std::string& step : row.mSteps)
        {
            trace += " " + step + ";";
        }
        SCOPED_TRACE(trace);
        Vantrel::TestSupport::TempFolder folder;
        const std::string root = folder.Path();
        ASSERT_EQ(MakeConcerts(root), "");
        std::string projectsFolder;
        {
            ConcertStart first(root);
            ConcertStart second(root);
            ASSERT_EQ(first.Projects().GetCurrentProjectName(), "B");
            ASSERT_EQ(second.Projects().GetCurrentProjectName(), "B");
            ASSERT_EQ(RunStep(first, row.mFirst), "done");
            std::vector<std::string> outcomes;
            for (const std::string& step : row.mSteps)
            {
                outcomes.push_back(RunStep(second, step));
            }
            EXPECT_EQ(outcomes, row.mOutcomes);
            EXPECT_EQ(second.Projects().GetCurrentProjectName(), row.mCurrent);
            // The first's Save too acts on the concert current now.
            EXPECT_EQ(RunStep(first, "save"), row.mCurrent.empty() ? "told" : "done");
            EXPECT_EQ(first.Projects().GetCurrentProjectName(), row.mCurrent);
            projectsFolder = first.Projects().GetProjectsFolder();
        }
        std::map<std::string, std::string> archives;
        for (const auto& expected : row.mArchives)
        {
            archives[expected.first] = ArchivedPlaylists(projectsFolder, expected.first, root + "/scratch");
        }
        EXPECT_EQ(archives, row.mArchives);
        ConcertStart next(root);
        EXPECT_EQ(next.Projects().GetCurrentProjectName(), row.mCurrent);
        const std::string own = row.mCurrent.empty() ? std::string() : row.mArchives.at(row.mCurrent);
        EXPECT_EQ(Join(Describe(next.Playlists().GetPlaylists())), own);
        EXPECT_EQ(next.Projects().SaveCurrentProject(), !row.mCurrent.empty()) << next.Failure();
    }
}
