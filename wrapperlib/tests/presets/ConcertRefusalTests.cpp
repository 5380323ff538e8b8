// A concert or playlist change is made whole or refused and told, with the
// real project manager, playlist controller, catalogue file and folders,
// while the catalogue is free and while a second connection holds its
// write lock for longer than the busy wait (another window's scan, import
// or concert load).
#include "FakeParameters.h"
#include "LogCapture.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/ProjectManager.h"
#include "wrapperlib/VST3/ProjectModule.h"

#include "basictools/Resources.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::Database;
using Vantrel::JuceVantrelLib::PlaylistController;
using Vantrel::JuceVantrelLib::PlaylistFailures;
using Vantrel::JuceVantrelLib::SqlText;
namespace fs = std::filesystem;

namespace
{

constexpr char kBusy[] = "the catalogue is busy in another window: try again";

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every file below the folder with its bytes.
std::string Snapshot(const std::string& folder)
{
    std::vector<std::string> lines;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        lines.push_back(it->path().lexically_relative(folder).string() + "=" +
                        (it->is_regular_file() ? ReadAll(it->path().string()) : std::string("/")));
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}

// What the player has of the current concert, and what is stored of all.
struct SConcertState
{
    std::string mName;
    std::vector<std::string> mTables;
    std::vector<std::string> mRows;
    std::vector<std::string> mFilePlaylists;
    std::string mLiveFolder;
    std::string mArchives;
    bool operator==(const SConcertState& other) const
    {
        return mName == other.mName && mTables == other.mTables && mRows == other.mRows &&
               mFilePlaylists == other.mFilePlaylists && mLiveFolder == other.mLiveFolder &&
               mArchives == other.mArchives;
    }
};

std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += name + ";";
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const SConcertState& state)
{
    return out << "concert \"" << state.mName << "\" tables " << Join(state.mTables) << " rows "
               << Join(state.mRows) << " file " << Join(state.mFilePlaylists);
}

// Where a small disk of its own is mounted before anything is written.
enum class EDiskOf
{
    kNone,
    kPlaylists,
    kCatalogue
};

// Concerts "A" (playlist "Gig") and "B" (playlist "Show"), both saved, "B"
// open; each holds a copy of the preset "Warm".
class ConcertWorld
{
public:
    explicit ConcertWorld(EDiskOf disk = EDiskOf::kNone)
    {
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path() + "/resources/");
        PlaylistController::InitPaths();
        mLive = PlaylistController::GetPlaylistFolder();
        if (disk != EDiskOf::kNone)
        {
            mDisk = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(
                disk == EDiskOf::kPlaylists ? mLive : mRoot, "8m");
        }
        mPresetManager = std::make_unique<PresetManager>(mParameters, &mHost);
        auto browser = Vantrel::TestSupport::MakeIdleController(mCatalogue, mPresetManager.get());
        mBrowser = browser.get();
        mPresetManager->SetPresetBrowserController(std::move(browser));
        mProjects = std::make_unique<ProjectManager>(&mHost, mPresetManager.get());
        mProjects->AddModule(
            std::make_unique<PlaylistProjectModule>(mProjects->GetResourcesFolder(), Playlists()));
        AddPreset("Warm");
        Make("Gig", "A");
        EXPECT_TRUE(mProjects->NewProject()) << mPresetManager->GetLastProjectFailure();
        Make("Show", "B");
        // A held lock is met past this wait, as past the usual second.
        Playlists().SetBusyTimeoutForTesting(100);
    }

    PlaylistController& Playlists() { return mBrowser->GetPlaylists(); }

    void AddPreset(const std::string& name)
    {
        Vantrel::JuceVantrelLib::PresetData preset;
        preset.mId = Vantrel::JuceVantrelLib::PresetDataId("Mine", name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = Vantrel::JuceVantrelLib::GetThisInstrumentId();
        mPreset = Vantrel::JuceVantrelLib::GetPresetFilePath(
            preset.mId, mRoot + "/" +
                            Vantrel::JuceVantrelLib::GetInstrumentFullName(
                                static_cast<uint32_t>(preset.mId.mInstrumentId)));
        fs::create_directories(fs::path(mPreset).parent_path());
        EXPECT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(mPreset, preset));
        mBrowser->addOrUpdatePreset(preset.mId, mPreset, 10, true);
    }

    // A playlist with a copy of the preset, saved as the concert.
    void Make(const std::string& playlist, const std::string& concert)
    {
        EXPECT_TRUE(
            Playlists().CreateOrRenamePlaylist(playlist, Playlists().GetNewPlaylistNumber(), true).empty());
        EXPECT_TRUE(Playlists().AppendPresetsToPlaylist({mPreset}, 0, true).empty());
        EXPECT_TRUE(mProjects->SaveProject(concert)) << mPresetManager->GetLastProjectFailure();
    }

    SConcertState State()
    {
        SConcertState state;
        state.mName = mProjects->GetCurrentProjectName();
        for (const auto& summary : Playlists().ListPlaylists())
        {
            state.mTables.push_back(summary.mName);
        }
        for (const auto& row : Playlists().GetRowModel())
        {
            if (row.mIsPlaylist)
            {
                state.mRows.push_back(row.mName);
            }
        }
        std::vector<Vantrel::JuceVantrelLib::SPlaylistInfo> read;
        EXPECT_TRUE(PlaylistController::ParseFromFile(read, ""));
        for (const auto& playlist : read)
        {
            state.mFilePlaylists.push_back(playlist.mName);
        }
        state.mLiveFolder = Snapshot(mLive);
        const std::string projects = mProjects->GetProjectsFolder();
        state.mArchives = ReadAll(projects + "/A.svconcert") + "|" + ReadAll(projects + "/B.svconcert") +
                          "|" + ReadAll(projects + "/project_info.xml");
        return state;
    }

    // Nothing of a load left beside the live folder.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        const fs::path live = fs::path(mLive).parent_path();
        for (const auto& entry : fs::directory_iterator(live.parent_path()))
        {
            const std::string name = entry.path().filename().string();
            if (name != live.filename().string() && name.rfind(live.filename().string(), 0) == 0)
            {
                found.push_back(name);
            }
        }
        return found;
    }

    Vantrel::TestSupport::TempFolder mFolder;
    Vantrel::TestSupport::ScopedUserFolders mUser{mFolder.Path() + "/user"};
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mCatalogue = mRoot + "/db.db3";
    FakeParameters mParameters;
    RecordingHost mHost{mParameters};
    std::unique_ptr<PresetManager> mPresetManager;
    Vantrel::JuceVantrelLib::PresetBrowserController* mBrowser = nullptr;
    std::unique_ptr<ProjectManager> mProjects;
    std::string mLive;
    std::string mPreset;
    // Destroyed first: unmounted before its folder goes.
    std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> mDisk;
};

class ConcertRefusal : public ::testing::Test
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

// Each step on concert "B" open, with the catalogue free and then held by
// another connection: done whole, or refused and told with nothing of the
// current concert changed. Once the lock is free again, the next playlist
// write names only B's playlists: never one of A's beside them.
TEST_F(ConcertRefusal, EachStepIsDoneWholeOrRefusedAndTold)
{
    struct SStep
    {
        const char* mLabel;
        // Runs the step; what the player was told, "" when it was done.
        std::function<std::string(ConcertWorld&)> mRun;
        // The current concert and its playlists once it was done.
        std::string mName;
        std::vector<std::string> mPlaylists;
    };
    const auto told = [](ConcertWorld& w, bool done)
    {
        const std::string failure = w.mPresetManager->GetLastProjectFailure();
        EXPECT_EQ(done, failure.empty()) << failure;
        return done ? std::string() : failure.empty() ? std::string("refused, but not told") : failure;
    };
    const auto lines = [](const PlaylistFailures& failures)
    {
        std::string text;
        for (const std::string& line : failures)
        {
            text += line;
        }
        return text;
    };
    const std::vector<SStep> steps{
        {"New concert", [&](ConcertWorld& w) { return told(w, w.mProjects->NewProject()); }, "", {}},
        {"loading A (the page's Load, the list's Load and Go on Stage)",
         [&](ConcertWorld& w) { return told(w, w.mProjects->LoadProject("A", false)); },
         "A",
         {"Gig"}},
        {"loading B again (Reload)",
         [&](ConcertWorld& w) { return told(w, w.mProjects->ReloadCurrentProject()); },
         "B",
         {"Show"}},
        {"creating a playlist",
         [&](ConcertWorld& w) {
             return lines(
                 w.Playlists().CreateOrRenamePlaylist("Extra", w.Playlists().GetNewPlaylistNumber(), true));
         },
         "B",
         {"Show", "Extra"}},
        {"renaming a playlist",
         [&](ConcertWorld& w) { return lines(w.Playlists().RenameShownPlaylist(0, "Encore")); },
         "B",
         {"Encore"}},
        {"deleting a playlist",
         [&](ConcertWorld& w)
         {
             PlaylistFailures failures;
             const bool deleted = w.Playlists().DeleteShownPlaylist(0, failures);
             EXPECT_EQ(deleted, failures.empty());
             return lines(failures);
         },
         "B",
         {}},
    };
    for (const SStep& step : steps)
    {
        for (const bool held : {false, true})
        {
            SCOPED_TRACE(std::string(step.mLabel) + (held ? ", the catalogue held" : ", the catalogue free"));
            ConcertWorld world;
            const SConcertState before = world.State();
            ASSERT_EQ(before.mName, "B");
            ASSERT_EQ(before.mTables, std::vector<std::string>{"Show"});
            Database other(world.mCatalogue, 1000);
            if (held)
            {
                ASSERT_EQ(other.execute(SqlText("BEGIN IMMEDIATE")),
                          Vantrel::JuceVantrelLib::DatabaseResult::kOk);
            }
            const std::string failure = step.mRun(world);
            const SConcertState after = world.State();
            if (held)
            {
                EXPECT_NE(failure, "") << "done while another window held the catalogue";
                EXPECT_NE(failure.find("catalogue"), std::string::npos) << failure;
                EXPECT_EQ(after, before);
                other.execute(SqlText("ROLLBACK"));
                // The next write of the concert file: B's playlists only.
                ASSERT_TRUE(
                    world.Playlists()
                        .CreateOrRenamePlaylist("After", world.Playlists().GetNewPlaylistNumber(), true)
                        .empty());
                EXPECT_EQ(world.State().mFilePlaylists, (std::vector<std::string>{"Show", "After"}));
            }
            else
            {
                EXPECT_EQ(failure, "");
                EXPECT_EQ(after.mName, step.mName);
                EXPECT_EQ(after.mTables, step.mPlaylists);
                EXPECT_EQ(after.mRows, step.mPlaylists);
                EXPECT_EQ(after.mFilePlaylists, step.mPlaylists);
            }
            EXPECT_EQ(world.Leftovers(), std::vector<std::string>{});
        }
    }
}

// The concert steps say why in the player's words: the catalogue is busy
// in another window, and trying again works once it is free.
TEST_F(ConcertRefusal, ABusyCatalogueIsToldAndTheStepWorksOnceItIsFree)
{
    ConcertWorld world;
    Database other(world.mCatalogue, 1000);
    ASSERT_EQ(other.execute(SqlText("BEGIN IMMEDIATE")), Vantrel::JuceVantrelLib::DatabaseResult::kOk);
    EXPECT_FALSE(world.mProjects->NewProject());
    EXPECT_EQ(world.mPresetManager->GetLastProjectFailure(),
              std::string("No new concert was started: ") + kBusy);
    EXPECT_FALSE(world.mProjects->LoadProject("A", false));
    EXPECT_EQ(world.mPresetManager->GetLastProjectFailure(),
              std::string("Concert A could not be loaded, the current concert stays as it was: ") + kBusy);
    other.execute(SqlText("ROLLBACK"));
    EXPECT_TRUE(world.mProjects->LoadProject("A", false)) << world.mPresetManager->GetLastProjectFailure();
    EXPECT_EQ(world.State().mTables, std::vector<std::string>{"Gig"});
    EXPECT_TRUE(world.mProjects->NewProject()) << world.mPresetManager->GetLastProjectFailure();
    EXPECT_EQ(world.State().mTables, std::vector<std::string>{});
}

// The catalogue taken between the check and the load (another window
// starting its scan just then): the concert's files go back, and B stays
// current and whole.
TEST_F(ConcertRefusal, ALoadRefusedAfterItsFilesWereInPlacePutsThemBack)
{
    ConcertWorld world;
    const SConcertState before = world.State();
    Database other(world.mCatalogue, 1000);
    bool taken = false;
    SetCopyHookForTesting(
        [&](const std::string&)
        {
            if (!taken)
            {
                taken =
                    other.execute(SqlText("BEGIN IMMEDIATE")) == Vantrel::JuceVantrelLib::DatabaseResult::kOk;
            }
        });
    EXPECT_FALSE(world.mProjects->LoadProject("A", false));
    SetCopyHookForTesting(nullptr);
    ASSERT_TRUE(taken);
    EXPECT_NE(world.mPresetManager->GetLastProjectFailure().find(kBusy), std::string::npos)
        << world.mPresetManager->GetLastProjectFailure();
    EXPECT_EQ(world.State(), before);
    EXPECT_EQ(world.Leftovers(), std::vector<std::string>{});
    other.execute(SqlText("ROLLBACK"));
    ASSERT_TRUE(world.Playlists()
                    .CreateOrRenamePlaylist("After", world.Playlists().GetNewPlaylistNumber(), true)
                    .empty());
    EXPECT_EQ(world.State().mFilePlaylists, (std::vector<std::string>{"Show", "After"}));
}

#ifdef CORVANA_PROJECTS_RESOURCES
// The shipped demo concert holds preset copies but no concert file: loaded
// over "B", it is a concert of no playlists, never B's under its name, and
// the next playlist write names none of B's in its file.
TEST_F(ConcertRefusal, TheDemoConcertLoadsNoneOfThePlaylistsBefore)
{
    ConcertWorld world;
    const std::string reserved = world.mProjects->GetProjectsFolder() + "/reserved";
    fs::create_directories(reserved);
    fs::copy_file(std::string(CORVANA_PROJECTS_RESOURCES) + "/reserved/Demo Concert.svconcert",
                  reserved + "/Demo Concert.svconcert");
    const std::string archiveB = ReadAll(world.mProjects->GetProjectsFolder() + "/B.svconcert");
    ASSERT_TRUE(world.mProjects->LoadDemoProject()) << mLog.All();
    EXPECT_EQ(world.mPresetManager->GetLastProjectFailure(), "");
    EXPECT_EQ(world.mProjects->GetCurrentProjectName(), "Demo Concert");
    EXPECT_EQ(world.Playlists().ListPlaylists().size(), 0U);
    EXPECT_TRUE(fs::exists(world.mLive + "/Demo/Init")) << Snapshot(world.mLive);
    EXPECT_FALSE(fs::exists(world.mLive + "/Show")) << "the demo replaces the live playlists";
    EXPECT_EQ(world.Leftovers(), std::vector<std::string>{});

    ASSERT_TRUE(world.Playlists()
                    .CreateOrRenamePlaylist("After", world.Playlists().GetNewPlaylistNumber(), true)
                    .empty());
    const SConcertState after = world.State();
    EXPECT_EQ(after.mName, "Demo Concert");
    EXPECT_EQ(after.mTables, std::vector<std::string>{"After"});
    EXPECT_EQ(after.mRows, std::vector<std::string>{"After"});
    EXPECT_EQ(after.mFilePlaylists, std::vector<std::string>{"After"});
    EXPECT_EQ(ReadAll(world.mProjects->GetProjectsFolder() + "/B.svconcert"), archiveB);

    // B comes back whole, without the demo's playlist.
    ASSERT_TRUE(world.mProjects->LoadProject("B", false)) << world.mPresetManager->GetLastProjectFailure();
    const SConcertState back = world.State();
    EXPECT_EQ(back.mTables, std::vector<std::string>{"Show"});
    EXPECT_EQ(back.mFilePlaylists, std::vector<std::string>{"Show"});
}
#endif

// Concert "B" open, the player on the first of Show's two entries: New
// concert refused by a full or read-only playlist disk, a load of A or a
// reload of B by a full catalogue disk, each by a held catalogue. The same
// entry stays live and selected, the browsed entry and the chosen playlist
// stay, and the entry buttons step on from them.
TEST_F(ConcertRefusal, ARefusedStepKeepsTheLiveEntry)
{
    enum class ERefusal
    {
        kFull,
        kReadOnly,
        kHeld
    };
    struct SCase
    {
        const char* mLabel;
        EDiskOf mDisk;
        ERefusal mRefusal;
        std::function<bool(ConcertWorld&)> mStep;
    };
    const auto newConcert = [](ConcertWorld& w) { return w.mProjects->NewProject(); };
    const auto loadA = [](ConcertWorld& w) { return w.mProjects->LoadProject("A", false); };
    const auto reloadB = [](ConcertWorld& w) { return w.mProjects->ReloadCurrentProject(); };
    const SCase cases[] = {
        {"New concert, the playlist disk full", EDiskOf::kPlaylists, ERefusal::kFull, newConcert},
        {"New concert, the playlist folder read-only", EDiskOf::kPlaylists, ERefusal::kReadOnly, newConcert},
        {"New concert, the catalogue held", EDiskOf::kNone, ERefusal::kHeld, newConcert},
        {"loading A, the catalogue disk full", EDiskOf::kCatalogue, ERefusal::kFull, loadA},
        {"loading A, the catalogue held", EDiskOf::kNone, ERefusal::kHeld, loadA},
        {"reloading B, the catalogue disk full", EDiskOf::kCatalogue, ERefusal::kFull, reloadB},
        {"reloading B, the catalogue held", EDiskOf::kNone, ERefusal::kHeld, reloadB},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        ConcertWorld world(c.mDisk);
        if (world.mDisk != nullptr && !world.mDisk->mMounted)
        {
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no disk refuses a step";
        }
        PlaylistController& playlists = world.Playlists();
        ASSERT_TRUE(playlists.AppendPresetsToPlaylist({world.mPreset}, 0, true).empty());
        ASSERT_TRUE(world.mProjects->SaveProject("B")) << world.mPresetManager->GetLastProjectFailure();
        ASSERT_EQ(playlists.GetRowModel().size(), 3U);
        ASSERT_TRUE(playlists.SelectPreset(1));
        ASSERT_EQ(playlists.GetCurrentEntry(), 1);
        // The hardware's place: Show chosen, its second entry browsed.
        ASSERT_TRUE(playlists.SelectPlaylist(0));
        playlists.SetBrowsedEntry(2, false);
        const std::string live = playlists.GetSelectedEntry().mPath;
        ASSERT_NE(live, "");
        Database other(world.mCatalogue, 1000);
        switch (c.mRefusal)
        {
        case ERefusal::kFull:
        {
            std::ofstream filler(world.mDisk->mFolder + "/.filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()))
            {
            }
            break;
        }
        case ERefusal::kReadOnly:
            ASSERT_TRUE(world.mDisk->SetReadOnly(true));
            break;
        case ERefusal::kHeld:
            ASSERT_EQ(other.execute(SqlText("BEGIN IMMEDIATE")),
                      Vantrel::JuceVantrelLib::DatabaseResult::kOk);
            break;
        }
        EXPECT_FALSE(c.mStep(world)) << "done although refused";
        EXPECT_NE(world.mPresetManager->GetLastProjectFailure(), "");
        other.execute(SqlText("ROLLBACK"));
        if (world.mDisk != nullptr)
        {
            world.mDisk->SetReadOnly(false);
            fs::remove(world.mDisk->mFolder + "/.filler");
        }
        EXPECT_EQ(world.mProjects->GetCurrentProjectName(), "B");
        ASSERT_EQ(playlists.GetRowModel().size(), 3U);
        EXPECT_EQ(playlists.GetCurrentEntry(), 1);
        EXPECT_EQ(playlists.GetSelectedRow(), 1);
        EXPECT_EQ(playlists.GetSelectedEntry().mPath, live);
        EXPECT_EQ(playlists.GetBrowsedEntry(), 2);
        playlists.SelectNextEntry();
        EXPECT_EQ(playlists.GetCurrentEntry(), 2);
        EXPECT_TRUE(playlists.SelectEntryOfCurrentPlaylist(0));
        EXPECT_EQ(playlists.GetCurrentEntry(), 1);
    }
}

// A concert saved in one user's folders and imported through the concert
// page in another's: loaded, its playlist copies (which that catalogue has
// no rows for) are catalogued hidden, and the browser lists none of them.
TEST_F(ConcertRefusal, AnImportedConcertsCopiesAreNotListedInTheBrowser)
{
    Vantrel::TestSupport::TempFolder carried;
    const std::string archive = carried.Path() + "/A.svconcert";
    {
        ConcertWorld elsewhere;
        fs::copy_file(elsewhere.mProjects->GetProjectsFolder() + "/A.svconcert", archive);
    }
    ConcertWorld world;
    ASSERT_TRUE(world.mProjects->ImportProject(archive));
    ASSERT_TRUE(world.mProjects->LoadProject("A (1)", false))
        << world.mPresetManager->GetLastProjectFailure();
    ASSERT_EQ(world.Playlists().GetRowModel().size(), 2U);
    const std::string copy = world.Playlists().GetRowModel()[1].mFilePath;
    EXPECT_EQ(copy.rfind(world.mLive, 0), 0U) << copy;
    Database catalogue(world.mCatalogue, 1000);
    std::string shown;
    SqlText count("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0 AND instr(file_path, ");
    count.Text(world.mLive) << ") = 1";
    catalogue.executeToString(count, shown);
    EXPECT_EQ(shown, "0");
    std::string hidden;
    SqlText row("SELECT hide_in_browser FROM Preset_Id WHERE file_path = ");
    row.Text(copy);
    catalogue.executeToString(row, hidden);
    EXPECT_EQ(hidden, "1");
}
