// Two concerts holding copies at the same paths, each edited and saved, then
// loaded in turn with an entry live: the entry shown live is the one that
// plays, and each archive holds only what was saved in it. The real preset
// manager, parameter wrapper, preset bar commands, playlist controller,
// project manager, catalogue file and archives.
#include "ConcertArchives.h"
#include "ContentFixture.h"
#include "FakeParameters.h"

#include "PresetBrowser/PresetToolbarCommands.h"
#include "ToolbarCommandFakes.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/ProjectManager.h"
#include "wrapperlib/VST3/ProjectModule.h"
#include "ziptool/FolderArchive.h"

#include "basictools/Resources.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/QuietBrowserViews.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::PlaylistController;
using Vantrel::JuceVantrelLib::PresetData;
using Vantrel::JuceVantrelLib::PresetDataId;
namespace fs = std::filesystem;

namespace
{

// The preset bar's Save behind the playlists' saver, as the bar is.
class BarSaver : public Vantrel::JuceVantrelLib::IPlaylistPresetSaver
{
public:
    explicit BarSaver(Vantrel::JuceVantrelLib::PresetToolbarCommands& commands) : mCommands(commands) {}
    void SavePreset(bool saveAs, int32_t part) override { mCommands.Save(saveAs, part); }
    Vantrel::JuceVantrelLib::PresetToolbarCommands& mCommands;
};

// The user's folders, shared by every instance of one test.
struct SharedFolders
{
    SharedFolders()
    {
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path() + "/resources/");
        PlaylistController::InitPaths();
    }
    Vantrel::TestSupport::TempFolder mFolder;
    Vantrel::TestSupport::ScopedUserFolders mUser{mFolder.Path() + "/user"};
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mCatalogue = mRoot + "/db.db3";
    int mReads = 0;
};

// One instance: the real preset manager, preset bar commands, playlists and
// project manager on the shared folders.
class Player
{
public:
    explicit Player(SharedFolders& folders) : mShared(folders)
    {
        mParameters.InitAllSlots();
        EXPECT_TRUE(mParameters.GetInstrumentParamDescProxy().FindParamIdByName(0, "Volume", mVolume));
        mPresetManager = std::make_unique<PresetManager>(mParameters, &mHost);
        mPresetManager->mPresetsFolder = mShared.mRoot;
        auto browser = Vantrel::TestSupport::MakeIdleController(mShared.mCatalogue, mPresetManager.get());
        mBrowser = browser.get();
        mPresetManager->SetPresetBrowserController(std::move(browser));
        mView.mManager = mPresetManager.get();
        mBrowser->SetBrowserView(&mView);
        mBrowser->SetPresetToolbar(&mToolbar);
        mCommands = std::make_unique<Vantrel::JuceVantrelLib::PresetToolbarCommands>(*mPresetManager, mBar,
                                                                                     mMenus, mFiles, mUrls);
        mSaver = std::make_unique<BarSaver>(*mCommands);
        Playlists().SetPresetSaver(mSaver.get());
        mProjects = std::make_unique<ProjectManager>(&mHost, mPresetManager.get());
        mProjects->AddModule(
            std::make_unique<PlaylistProjectModule>(mProjects->GetResourcesFolder(), Playlists()));
    }
    ~Player()
    {
        Playlists().SetPresetSaver(nullptr);
        mBrowser->SetPresetToolbar(nullptr);
        mBrowser->SetBrowserView(nullptr);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    PlaylistController& Playlists() { return mBrowser->GetPlaylists(); }
    std::string Failure() const { return mPresetManager->GetLastProjectFailure(); }
    float Playing() { return mParameters.GetVstValue(mVolume); }
    std::string PlayingName() const { return mPresetManager->mPresetState.mPreset.mId.mName; }
    void Turn(float value)
    {
        mParameters.SetFloat(mVolume, value);
        mPresetManager->SetPresetModified(0);
    }

    // Loads the concert (from a new one when it is current) and steps onto
    // its Gig/Alpha.
    void Play(const std::string& concert)
    {
        if (mProjects->GetCurrentProjectName() == concert)
        {
            ASSERT_TRUE(mProjects->NewProject()) << Failure();
        }
        ASSERT_TRUE(mProjects->LoadProject(concert, false)) << Failure();
        ASSERT_TRUE(Playlists().SelectPreset(1));
        ASSERT_EQ(mPresetManager->mPresetState.mPreset.mId.mName, "Alpha");
        ASSERT_EQ(Playlists().GetCurrentEntry(), 1);
        // The hardware's place: Gig chosen, its Alpha browsed.
        ASSERT_TRUE(Playlists().SelectPlaylist(0));
        Playlists().SetBrowsedEntry(1, false);
    }

    // The Volume of the concert's archived preset of that name; nothing
    // when the archive holds none, or more than one.
    std::optional<float> Stored(const std::string& concert, const std::string& preset = "Alpha")
    {
        return ConcertArchives::ArchivedValue(
            mProjects->GetProjectArchivePath(concert),
            mShared.mFolder.Path() + "/read-" + std::to_string(mShared.mReads++), preset, "Volume");
    }

    // Whether the entry shown live is the one that plays: none, or one
    // whose file the manager loaded and, unedited, holds the sound.
    void ExpectLiveEntryPlays()
    {
        const int32_t live = Playlists().GetCurrentEntry();
        const std::string loaded = mPresetManager->GetLoadedPresetFile();
        if (live < 0)
        {
            for (const auto& row : Playlists().GetRowModel())
            {
                EXPECT_TRUE(row.mIsPlaylist || row.mFilePath != loaded)
                    << "no entry is live, yet the manager names " << loaded << " as the sound's file";
            }
            return;
        }
        ASSERT_LT(static_cast<std::size_t>(live), Playlists().GetRowModel().size());
        EXPECT_EQ(Playlists().GetRowModel()[static_cast<std::size_t>(live)].mFilePath, loaded);
        PresetData read;
        ASSERT_TRUE(Vantrel::JuceVantrelLib::ReadPresetFile(loaded, read, false, false)) << loaded;
        if (!mPresetManager->mPresetState.mModified)
        {
            EXPECT_FLOAT_EQ(read.mParamValues["Volume"], Playing())
                << "the live entry's file holds another sound";
        }
    }

    SharedFolders& mShared;
    FakeParameters mParameters;
    RecordingHost mHost{mParameters};
    std::unique_ptr<PresetManager> mPresetManager;
    Vantrel::JuceVantrelLib::PresetBrowserController* mBrowser = nullptr;
    Vantrel::TestSupport::QuietBrowserView mView;
    Vantrel::TestSupport::RecordingToolbar mToolbar;
    ToolbarFakes::RecordingToolbarHost mBar;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    std::unique_ptr<Vantrel::JuceVantrelLib::PresetToolbarCommands> mCommands;
    std::unique_ptr<BarSaver> mSaver;
    // Last: it goes first, while the preset manager it follows is there.
    std::unique_ptr<ProjectManager> mProjects;
    uint32_t mVolume = 0;
};

// Concert "A" (playlist "Gig": copies of Alpha at Volume 0.25, Beta at 0.4
// and Gamma at 0.9) saved as "A2", whose Alpha was then turned to 0.75 and
// the concert saved; A2 open with that Alpha live. With withOther, concert
// "C" too: A2 with its playlist renamed "Encore".
class TwinConcerts : public SharedFolders, public Player
{
public:
    explicit TwinConcerts(bool withOther = false) : Player(static_cast<SharedFolders&>(*this))
    {
        std::vector<std::string> paths;
        for (const auto& [name, volume] :
             std::vector<std::pair<std::string, float>>{{"Alpha", 0.25F}, {"Beta", 0.4F}, {"Gamma", 0.9F}})
        {
            PresetData preset;
            preset.mId = PresetDataId("Mine", name, "Keys", "Someone", 0);
            preset.mId.mInstrumentId = Vantrel::JuceVantrelLib::GetThisInstrumentId();
            preset.mParamValues["Volume"] = volume;
            const std::string path = Vantrel::JuceVantrelLib::GetPresetFilePath(
                preset.mId, mRoot + "/" +
                                Vantrel::JuceVantrelLib::GetInstrumentFullName(
                                    static_cast<uint32_t>(preset.mId.mInstrumentId)));
            fs::create_directories(fs::path(path).parent_path());
            EXPECT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(path, preset));
            mBrowser->addOrUpdatePreset(preset.mId, path, 10, true);
            paths.push_back(path);
        }
        mLibraryAlpha = paths.front();
        EXPECT_TRUE(
            Playlists().CreateOrRenamePlaylist("Gig", Playlists().GetNewPlaylistNumber(), true).empty());
        EXPECT_TRUE(Playlists().AppendPresetsToPlaylist(paths, 0, true).empty());
        EXPECT_TRUE(mProjects->SaveProject("A")) << Failure();
        EXPECT_TRUE(mProjects->SaveProject("A2")) << Failure();
        EXPECT_TRUE(Playlists().SelectPreset(1));
        Turn(0.75F);
        EXPECT_TRUE(mProjects->SaveCurrentProject()) << Failure();
        EXPECT_EQ(Stored("A2"), 0.75F);
        EXPECT_EQ(Stored("A"), 0.25F);
        if (withOther)
        {
            EXPECT_TRUE(Playlists().RenameShownPlaylist(0, "Encore").empty());
            EXPECT_TRUE(mProjects->SaveProject("C")) << Failure();
            EXPECT_TRUE(mProjects->LoadProject("A2", false)) << Failure();
            EXPECT_TRUE(Playlists().SelectPreset(1));
        }
    }

    std::string mLibraryAlpha;
};

class ConcertLiveEntry : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        juce::MessageManager::getInstance();
        const std::string internal =
            "<param name=\"EngineLoading\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
            "<param name=\"PresetLoading\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>"
            "<param name=\"BuildNumber\" processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
        ASSERT_EQ(Load(Doc("<param name=\"Volume\"/>", internal)), 0) << mLog.All();
    }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
        ContentTest::TearDown();
    }
};

} // namespace

// From a concert whose Alpha plays (edited or not, the edit saved first or
// left unsaved as when the player answers "No"), a load of its twin, a
// reload or New concert; then a knob turned, the bar's Save or a step onto
// the new concert's Alpha; then the concert's Save. After a load no entry
// of the new concert is shown live while the concert before's sound plays
// (the browsed entry and the chosen playlist stay where it has them by
// name), the bar's Save asks for a name instead of writing into the new
// concert's copy; a reload keeps Alpha live, and its edit is saved into
// it; each archive holds what was saved in it; each concert loaded again
// plays its own Alpha.
TEST_F(ConcertLiveEntry, TheLiveEntryPlaysAndEachArchiveHoldsItsOwnSave)
{
    enum class EChange
    {
        kLoad,
        kReload,
        kNew
    };
    using Step = std::function<void(TwinConcerts&)>;
    struct SCase
    {
        const char* mLabel;
        // The concert whose Alpha plays first, the edit of it, and whether
        // the player answered "Yes" to saving the concert first.
        const char* mFrom;
        std::optional<float> mEdit;
        bool mSavedFirst;
        EChange mChange;
        // The concert current after the change ("" for a new one).
        const char* mTo;
        Step mThen;
        // What the archives hold at the end.
        float mA;
        float mA2;
    };
    const Step nothing = [](TwinConcerts&) {};
    const Step knob = [](TwinConcerts& w) { w.Turn(0.6F); };
    const Step barSave = [](TwinConcerts& w)
    {
        w.Turn(0.6F);
        w.mCommands->Save(false, 0);
        EXPECT_EQ(w.mBar.mSavePopupOpens.size(), 1U) << "the bar's Save did not ask for a name";
        EXPECT_TRUE(w.mPresetManager->mPresetState.mModified);
    };
    const Step barSaveInPlace = [](TwinConcerts& w)
    {
        w.Turn(0.6F);
        w.mCommands->Save(false, 0);
        EXPECT_TRUE(w.mBar.mSavePopupOpens.empty()) << "the bar's Save asked for a name";
        EXPECT_FALSE(w.mPresetManager->mPresetState.mModified);
    };
    const Step stepOn = [](TwinConcerts& w)
    {
        w.Playlists().SelectNextEntry();
        ASSERT_EQ(w.Playlists().GetCurrentEntry(), 1);
        w.ExpectLiveEntryPlays();
        w.Turn(0.6F);
    };
    const SCase cases[] = {
        {"A plays, A2 loaded", "A", std::nullopt, false, EChange::kLoad, "A2", nothing, 0.25F, 0.75F},
        {"A plays, A2 loaded, a knob turned", "A", std::nullopt, false, EChange::kLoad, "A2", knob, 0.25F,
         0.75F},
        {"A plays edited, A2 loaded", "A", 0.5F, false, EChange::kLoad, "A2", nothing, 0.25F, 0.75F},
        {"A plays edited, saved first, A2 loaded, a knob turned", "A", 0.5F, true, EChange::kLoad, "A2", knob,
         0.5F, 0.75F},
        {"A plays edited, A2 loaded, a knob turned", "A", 0.5F, false, EChange::kLoad, "A2", knob, 0.25F,
         0.75F},
        {"A plays edited, A2 loaded, the bar's Save", "A", 0.5F, false, EChange::kLoad, "A2", barSave, 0.25F,
         0.75F},
        {"A plays edited, A2 loaded, its Alpha stepped onto and turned", "A", 0.5F, false, EChange::kLoad,
         "A2", stepOn, 0.25F, 0.6F},
        {"A2 plays edited, A loaded", "A2", 0.5F, false, EChange::kLoad, "A", knob, 0.25F, 0.75F},
        {"A2 plays edited, A2 reloaded", "A2", 0.5F, false, EChange::kReload, "A2", knob, 0.25F, 0.6F},
        {"A2 plays edited, A2 reloaded, the bar's Save", "A2", 0.5F, false, EChange::kReload, "A2",
         barSaveInPlace, 0.25F, 0.6F},
        {"A plays edited, New concert", "A", 0.5F, false, EChange::kNew, "", knob, 0.25F, 0.75F},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        TwinConcerts w;
        w.Play(c.mFrom);
        EXPECT_FLOAT_EQ(w.Playing(), std::string(c.mFrom) == "A" ? 0.25F : 0.75F);
        if (c.mEdit)
        {
            w.Turn(*c.mEdit);
        }
        if (c.mSavedFirst)
        {
            ASSERT_TRUE(w.mProjects->SaveCurrentProject()) << w.Failure();
        }
        switch (c.mChange)
        {
        case EChange::kLoad:
            ASSERT_TRUE(w.mProjects->LoadProject(c.mTo, false)) << w.Failure();
            break;
        case EChange::kReload:
            ASSERT_TRUE(w.mProjects->ReloadCurrentProject()) << w.Failure();
            break;
        case EChange::kNew:
            ASSERT_TRUE(w.mProjects->NewProject()) << w.Failure();
            break;
        }
        ASSERT_EQ(w.mProjects->GetCurrentProjectName(), c.mTo);
        // The sound is the concert before's, as it was: nothing loaded it anew.
        EXPECT_FLOAT_EQ(w.Playing(), c.mEdit ? *c.mEdit : std::string(c.mFrom) == "A" ? 0.25F : 0.75F);
        // A reload keeps the place; another concert's Gig stays chosen and
        // its Alpha browsed, but none of its copies is live; New concert
        // has none.
        const int32_t kept = c.mChange == EChange::kNew ? -1 : 1;
        EXPECT_EQ(w.Playlists().GetCurrentEntry(), c.mChange == EChange::kReload ? 1 : -1);
        EXPECT_EQ(w.Playlists().GetSelectedRow(), c.mChange == EChange::kReload ? 1 : -1);
        EXPECT_EQ(w.Playlists().GetBrowsedEntry(), kept);
        EXPECT_EQ(w.Playlists().GetCurrentPlaylist(), kept < 0 ? -1 : 0);
        w.ExpectLiveEntryPlays();
        if (c.mChange == EChange::kNew)
        {
            EXPECT_FALSE(w.Playlists().SelectEntryOfCurrentPlaylist(0)) << "an entry button loaded a copy";
            EXPECT_FALSE(w.Playlists().SelectNthEntryOfCurrentPlaylist(1)) << "an entry button loaded a copy";
            EXPECT_EQ(w.Playlists().GetCurrentEntry(), -1);
        }

        c.mThen(w);
        if (c.mChange == EChange::kNew)
        {
            ASSERT_TRUE(w.mProjects->SaveProject("N")) << w.Failure();
            EXPECT_EQ(w.Playlists().ListPlaylists().size(), 0U);
            // New concert leaves the copies' files in the folder, named by
            // no playlist: none of them takes the edit.
            const std::optional<float> n = w.Stored("N");
            EXPECT_TRUE(!n || *n == 0.25F) << "the edit went into the new concert's archive";
        }
        else
        {
            ASSERT_TRUE(w.mProjects->SaveCurrentProject()) << w.Failure();
        }
        w.ExpectLiveEntryPlays();
        EXPECT_EQ(w.Stored("A"), c.mA);
        EXPECT_EQ(w.Stored("A2"), c.mA2);

        // Each concert loaded in turn plays what was saved in it.
        for (const auto& [concert, stored] : {std::pair<const char*, float>{"A", c.mA}, {"A2", c.mA2}})
        {
            SCOPED_TRACE(std::string("then ") + concert + " played");
            w.Play(concert);
            EXPECT_FLOAT_EQ(w.Playing(), stored);
            w.ExpectLiveEntryPlays();
        }
    }
}

// A load whose playlists were read but whose name cannot be written is put
// back: the concert before's copies are live again, so its entry stays live,
// browsed and chosen, and stays its file's preset: the concert's Save then
// stores the edit in that concert, and in no other.
TEST_F(ConcertLiveEntry, ALoadPutBackKeepsTheLiveEntry)
{
    TwinConcerts w;
    w.Play("A2");
    w.Turn(0.5F);
    const std::string live = w.Playlists().GetSelectedEntry().mPath;
    const std::string list = w.mProjects->GetProjectsFolder() + "/project_info.xml";
    fs::rename(list, list + ".kept");
    fs::create_directory(list);
    EXPECT_FALSE(w.mProjects->LoadProject("A", false));
    EXPECT_NE(w.Failure().find("the concert's name could not be written"), std::string::npos) << w.Failure();
    fs::remove(list);
    fs::rename(list + ".kept", list);
    EXPECT_EQ(w.mProjects->GetCurrentProjectName(), "A2");
    EXPECT_EQ(w.Playlists().GetCurrentEntry(), 1);
    EXPECT_EQ(w.Playlists().GetSelectedEntry().mPath, live);
    EXPECT_EQ(w.Playlists().GetBrowsedEntry(), 1);
    EXPECT_EQ(w.mPresetManager->GetLoadedPresetFile(), live);
    w.ExpectLiveEntryPlays();
    EXPECT_TRUE(w.Playlists().SelectEntryOfCurrentPlaylist(0)) << "the chosen playlist went";
    w.Turn(0.5F);
    ASSERT_TRUE(w.mProjects->SaveCurrentProject()) << w.Failure();
    EXPECT_EQ(w.Stored("A2"), 0.5F);
    EXPECT_EQ(w.Stored("A"), 0.25F);
}

namespace
{

// What a step after a concert change gave: "done", "told" (refused, with
// the reason for the player), "asks a name" (the bar's Save opened its
// name popup) or "nothing".
using Action = std::function<std::string(TwinConcerts&)>;

std::string Told(TwinConcerts& w, bool done)
{
    return done ? "done" : w.Failure().empty() ? "nothing" : "told";
}

const std::map<std::string, Action>& Actions()
{
    static const std::map<std::string, Action> actions{
        {"concert Save",
         [](TwinConcerts& w)
         {
             const bool done = w.mProjects->GetCurrentProjectName().empty()
                                   ? w.mProjects->SaveProject("N")
                                   : w.mProjects->SaveCurrentProject();
             return Told(w, done);
         }},
        {"Yes to saving first",
         [](TwinConcerts& w)
         {
             const std::string other = w.mProjects->GetCurrentProjectName() == "A" ? "A2" : "A";
             if (!w.mProjects->SaveCurrentProject())
             {
                 return Told(w, false);
             }
             const bool loaded = w.mProjects->LoadProject(other, false);
             return Told(w, loaded);
         }},
        {"bar's Save",
         [](TwinConcerts& w)
         {
             w.mCommands->Save(false, 0);
             return w.mBar.mSavePopupOpens.empty() ? std::string("done") : std::string("asks a name");
         }},
        {"rename",
         [](TwinConcerts& w)
         {
             Vantrel::JuceVantrelLib::PlaylistFailures failures;
             const bool renamed = w.Playlists().RenameSelectedEntry("Bravo", &failures);
             if (renamed)
             {
                 EXPECT_EQ(w.Playlists().GetSelectedEntry().mName, "Bravo");
             }
             return renamed            ? std::string("done")
                    : failures.empty() ? std::string("nothing")
                                       : std::string("told");
         }},
        {"Previous",
         [](TwinConcerts& w)
         {
             w.Playlists().SelectPreviousEntry();
             return std::string("done");
         }},
        {"Next",
         [](TwinConcerts& w)
         {
             w.Playlists().SelectNextEntry();
             return std::string("done");
         }},
        {"program change 0",
         [](TwinConcerts& w) { return w.mBrowser->SelectPlaylistPresetViaCC(0) ? "done" : "nothing"; }},
    };
    return actions;
}

} // namespace

// Gig chosen by bank select and its Beta picked by a program change, edited
// or not; then a Revert of the same concert, a load of its twin (a Gig of
// its own, copies at the same paths), a load of C (no Gig) or New concert;
// then one step. The step acts on the entry that plays (after a Revert),
// on the new concert's copies, or is refused and told; the sound shown live
// is the one that plays, and each archive holds only what was saved in it.
TEST_F(ConcertLiveEntry, AfterAConcertChangeEveryStepActsOnTheEntryThatPlays)
{
    struct SCase
    {
        const char* mChange;
        const char* mAction;
        std::string mOutcome;
        // The live entry afterwards and the preset that plays ("" for the
        // sound before, edited or not, and its concert's Volume; a renamed
        // entry plays from its file again).
        int32_t mLive;
        std::string mPlays;
        float mVolume;
    };
    const std::vector<SCase> cases{
        {"Revert", "concert Save", "done", 2, "", 0},
        {"Revert", "Yes to saving first", "done", -1, "", 0},
        {"Revert", "bar's Save", "done", 2, "", 0},
        {"Revert", "rename", "done", 2, "Bravo", 0.4F},
        {"Revert", "Previous", "done", 1, "Alpha", 0.25F},
        {"Revert", "Next", "done", 3, "Gamma", 0.9F},
        {"Revert", "program change 0", "done", 1, "Alpha", 0.25F},
        {"load A2", "concert Save", "done", -1, "", 0},
        {"load A2", "Yes to saving first", "done", -1, "", 0},
        {"load A2", "bar's Save", "asks a name", -1, "", 0},
        {"load A2", "rename", "told", -1, "", 0},
        {"load A2", "Previous", "done", -1, "", 0},
        {"load A2", "Next", "done", 1, "Alpha", 0.75F},
        {"load A2", "program change 0", "done", 1, "Alpha", 0.75F},
        {"load C", "concert Save", "done", -1, "", 0},
        {"load C", "Yes to saving first", "done", -1, "", 0},
        {"load C", "bar's Save", "asks a name", -1, "", 0},
        {"load C", "rename", "told", -1, "", 0},
        {"load C", "Previous", "done", -1, "", 0},
        {"load C", "Next", "done", 1, "Alpha", 0.75F},
        {"load C", "program change 0", "nothing", -1, "", 0},
        {"New concert", "concert Save", "done", -1, "", 0},
        {"New concert", "Yes to saving first", "told", -1, "", 0},
        {"New concert", "bar's Save", "asks a name", -1, "", 0},
        {"New concert", "rename", "told", -1, "", 0},
        {"New concert", "Previous", "done", -1, "", 0},
        {"New concert", "Next", "done", -1, "", 0},
        {"New concert", "program change 0", "nothing", -1, "", 0},
    };
    for (const SCase& c : cases)
    {
        for (const bool edited : {false, true})
        {
            SCOPED_TRACE(std::string(c.mChange) + ", then " + c.mAction + (edited ? ", Beta edited" : ""));
            TwinConcerts w(true);
            w.Play("A");
            ASSERT_TRUE(w.mBrowser->SelectPlaylist(0));
            ASSERT_TRUE(w.mBrowser->SelectPlaylistPresetViaCC(1));
            ASSERT_EQ(w.PlayingName(), "Beta");
            w.Playlists().SetBrowsedEntry(2, false);
            if (edited)
            {
                w.Turn(0.5F);
            }
            const float before = edited ? 0.5F : 0.4F;
            const std::string change = c.mChange;
            if (change == "Revert")
            {
                ASSERT_TRUE(w.mProjects->ReloadCurrentProject()) << w.Failure();
            }
            else if (change == "New concert")
            {
                ASSERT_TRUE(w.mProjects->NewProject()) << w.Failure();
            }
            else
            {
                ASSERT_TRUE(w.mProjects->LoadProject(change.substr(5), false)) << w.Failure();
            }
            // The sound is the one before: nothing loaded it anew.
            EXPECT_FLOAT_EQ(w.Playing(), before);
            const bool same = change == "Revert";
            const bool gig = same || change == "load A2";
            EXPECT_EQ(w.Playlists().GetCurrentEntry(), same ? 2 : -1);
            EXPECT_EQ(w.Playlists().GetBrowsedEntry(), gig ? 2 : -1);
            EXPECT_EQ(w.Playlists().GetCurrentPlaylist(), gig ? 0 : -1);
            w.ExpectLiveEntryPlays();

            const std::string outcome = Actions().at(c.mAction)(w);
            EXPECT_EQ(outcome, c.mOutcome) << w.Failure();
            if (std::string(c.mAction) != "Yes to saving first")
            {
                EXPECT_EQ(w.Playlists().GetCurrentEntry(), c.mLive);
                EXPECT_EQ(w.PlayingName(), c.mPlays.empty() ? std::string("Beta") : c.mPlays);
                EXPECT_FLOAT_EQ(w.Playing(), c.mPlays.empty() ? before : c.mVolume);
            }
            w.ExpectLiveEntryPlays();
            // Only a save after a Revert stores the edit, into A's Beta.
            const std::string action = c.mAction;
            const bool saved = same && (action == "concert Save" || action == "Yes to saving first");
            EXPECT_EQ(w.Stored("A", "Beta"), saved && edited ? 0.5F : 0.4F);
            EXPECT_EQ(w.Stored("A2", "Beta"), 0.4F);
            EXPECT_EQ(w.Stored("A"), 0.25F);
            EXPECT_EQ(w.Stored("A2"), 0.75F);
            EXPECT_EQ(w.Stored("C"), 0.75F);
            if (same && action == "bar's Save")
            {
                // Saved in place: the concert's Save then stores it.
                ASSERT_TRUE(w.mProjects->SaveCurrentProject()) << w.Failure();
                EXPECT_EQ(w.Stored("A", "Beta"), before);
            }
            if (!same && edited && (action == "bar's Save" || action == "rename"))
            {
                // The concert before's edited Beta goes into no archive.
                EXPECT_TRUE(w.mProjects->GetCurrentProjectName().empty() ? w.mProjects->SaveProject("N")
                                                                         : w.mProjects->SaveCurrentProject())
                    << w.Failure();
                EXPECT_EQ(w.Stored("A", "Beta"), 0.4F);
                EXPECT_EQ(w.Stored("A2", "Beta"), 0.4F);
            }
        }
    }
}

// A Revert whose concert no longer holds the edited live entry (added after
// the last save): the edit has nowhere to go, so the concert's Save is
// refused and says so, and the archive stays as it was.
TEST_F(ConcertLiveEntry, AnEditWithNowhereToGoIsToldAndNotSaved)
{
    TwinConcerts w;
    w.Play("A");
    ASSERT_TRUE(w.Playlists().AppendPresetsToPlaylist({w.mLibraryAlpha}, 0, true).empty());
    ASSERT_TRUE(w.Playlists().SelectPreset(4));
    w.Turn(0.3F);
    ASSERT_TRUE(w.mProjects->ReloadCurrentProject()) << w.Failure();
    EXPECT_EQ(w.Playlists().GetCurrentEntry(), -1);
    EXPECT_FALSE(w.mProjects->SaveCurrentProject());
    EXPECT_NE(w.Failure().find("is in no playlist of this concert"), std::string::npos) << w.Failure();
    EXPECT_EQ(w.Stored("A"), 0.25F);
    Vantrel::JuceVantrelLib::PlaylistFailures failures;
    EXPECT_FALSE(w.Playlists().RenameSelectedEntry("Bravo", &failures));
    EXPECT_EQ(failures.size(), 1U);
}

// Two instances on A, the first playing Gig/Alpha (chosen by bank select),
// edited or not; the second loads A2 (copies at the same paths), reloads A
// or starts a new concert; then the first saves the concert, presses the
// bar's Save and then saves the concert, steps on or takes a program
// change. No Save of the first writes A's sound into A2 or a new concert:
// it is refused and told, or asks for a name; a save into A itself stores
// the edit made in A; every step acts on the concert current now.
TEST_F(ConcertLiveEntry, TwoInstancesNeverSaveOneConcertsSoundIntoAnother)
{
    struct SCase
    {
        const char* mSecond;
        const char* mAction;
        // Unedited and edited: the outcome, the archives' Alpha afterwards.
        std::string mOutcome;
        std::string mEditedOutcome;
        float mA;
        float mEditedA;
        float mA2;
        // What plays afterwards: "" the first's Alpha as it was.
        std::string mPlays;
        float mVolume;
    };
    const std::vector<SCase> cases{
        {"load A2", "concert Save", "done", "told", 0.25F, 0.25F, 0.75F, "", 0},
        {"load A2", "bar's Save, concert Save", "asks a name, done", "asks a name, told", 0.25F, 0.25F, 0.75F,
         "", 0},
        {"load A2", "Next, concert Save", "done", "done", 0.25F, 0.25F, 0.75F, "Alpha", 0.75F},
        {"load A2", "program change 1, concert Save", "done", "done", 0.25F, 0.25F, 0.75F, "Beta", 0.4F},
        {"reload", "concert Save", "done", "done", 0.25F, 0.5F, 0.75F, "", 0},
        {"reload", "bar's Save, concert Save", "done, done", "done, done", 0.25F, 0.5F, 0.75F, "", 0},
        {"reload", "Next, concert Save", "done", "done", 0.25F, 0.25F, 0.75F, "Beta", 0.4F},
        {"reload", "program change 1, concert Save", "done", "done", 0.25F, 0.25F, 0.75F, "Beta", 0.4F},
        {"new concert", "concert Save", "told", "told", 0.25F, 0.25F, 0.75F, "", 0},
        {"new concert", "bar's Save, concert Save", "asks a name, told", "asks a name, told", 0.25F, 0.25F,
         0.75F, "", 0},
        {"new concert", "Next, concert Save", "told", "told", 0.25F, 0.25F, 0.75F, "", 0},
        {"new concert", "program change 1, concert Save", "told", "told", 0.25F, 0.25F, 0.75F, "", 0},
    };
    for (const SCase& c : cases)
    {
        for (const bool edited : {false, true})
        {
            SCOPED_TRACE(std::string("the second: ") + c.mSecond + "; the first: " + c.mAction +
                         (edited ? ", Alpha edited" : ""));
            TwinConcerts w;
            w.Play("A");
            ASSERT_TRUE(w.mBrowser->SelectPlaylist(0));
            if (edited)
            {
                w.Turn(0.5F);
            }
            const float before = edited ? 0.5F : 0.25F;
            Player second(static_cast<SharedFolders&>(w));
            ASSERT_EQ(second.mProjects->GetCurrentProjectName(), "A");
            const std::string step = c.mSecond;
            if (step == "load A2")
            {
                ASSERT_TRUE(second.mProjects->LoadProject("A2", false)) << second.Failure();
            }
            else if (step == "reload")
            {
                ASSERT_TRUE(second.mProjects->ReloadCurrentProject()) << second.Failure();
            }
            else
            {
                ASSERT_TRUE(second.mProjects->NewProject()) << second.Failure();
            }

            std::string outcome;
            const std::string action = c.mAction;
            if (action.rfind("bar's Save", 0) == 0)
            {
                w.mCommands->Save(false, 0);
                outcome = w.mBar.mSavePopupOpens.empty() ? "done, " : "asks a name, ";
            }
            else if (action.rfind("Next", 0) == 0)
            {
                w.Playlists().SelectNextEntry();
            }
            else if (action.rfind("program change", 0) == 0)
            {
                w.mBrowser->SelectPlaylistPresetViaCC(1);
            }
            EXPECT_EQ(w.PlayingName(), c.mPlays.empty() ? "Alpha" : c.mPlays);
            EXPECT_FLOAT_EQ(w.Playing(), c.mPlays.empty() ? before : c.mVolume);
            const bool saved = w.mProjects->SaveCurrentProject();
            outcome += Told(w, saved);
            // Told of the other's change by its own steps, the first shows
            // live only the entry that plays.
            w.ExpectLiveEntryPlays();
            EXPECT_EQ(outcome, edited ? c.mEditedOutcome : c.mOutcome) << w.Failure();
            EXPECT_EQ(w.Stored("A"), edited ? c.mEditedA : c.mA);
            EXPECT_EQ(w.Stored("A2"), c.mA2);
            EXPECT_EQ(w.Stored("A", "Beta"), 0.4F);
            EXPECT_EQ(w.Stored("A2", "Beta"), 0.4F);
        }
    }
}
