// Two concerts holding copies at the same paths, each edited and saved, then
// loaded in turn with an entry live: the entry shown live is the one that
// plays, and each archive holds only what was saved in it. The real preset
// manager, parameter wrapper, preset bar commands, playlist controller,
// project manager, catalogue file and archives.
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

// Concert "A" (playlist "Gig", a copy of Alpha at Volume 0.25) saved as
// "A2", whose Alpha was then turned to 0.75 and the concert saved; A2 open
// with that Alpha live.
class TwinConcerts
{
public:
    TwinConcerts()
    {
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path() + "/resources/");
        PlaylistController::InitPaths();
        mParameters.InitAllSlots();
        EXPECT_TRUE(mParameters.GetInstrumentParamDescProxy().FindParamIdByName(0, "Volume", mVolume));
        mPresetManager = std::make_unique<PresetManager>(mParameters, &mHost);
        mPresetManager->mPresetsFolder = mRoot;
        auto browser = Vantrel::TestSupport::MakeIdleController(mCatalogue, mPresetManager.get());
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

        PresetData alpha;
        alpha.mId = PresetDataId("Mine", "Alpha", "Keys", "Someone", 0);
        alpha.mId.mInstrumentId = Vantrel::JuceVantrelLib::GetThisInstrumentId();
        alpha.mParamValues["Volume"] = 0.25F;
        const std::string path = Vantrel::JuceVantrelLib::GetPresetFilePath(
            alpha.mId, mRoot + "/" +
                           Vantrel::JuceVantrelLib::GetInstrumentFullName(
                               static_cast<uint32_t>(alpha.mId.mInstrumentId)));
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(path, alpha));
        mBrowser->addOrUpdatePreset(alpha.mId, path, 10, true);
        EXPECT_TRUE(
            Playlists().CreateOrRenamePlaylist("Gig", Playlists().GetNewPlaylistNumber(), true).empty());
        EXPECT_TRUE(Playlists().AppendPresetsToPlaylist({path}, 0, true).empty());
        EXPECT_TRUE(mProjects->SaveProject("A")) << Failure();
        EXPECT_TRUE(mProjects->SaveProject("A2")) << Failure();
        EXPECT_TRUE(Playlists().SelectPreset(1));
        Turn(0.75F);
        EXPECT_TRUE(mProjects->SaveCurrentProject()) << Failure();
        EXPECT_EQ(Stored("A2"), 0.75F);
        EXPECT_EQ(Stored("A"), 0.25F);
    }
    ~TwinConcerts()
    {
        Playlists().SetPresetSaver(nullptr);
        mBrowser->SetPresetToolbar(nullptr);
        mBrowser->SetBrowserView(nullptr);
    }
    TwinConcerts(const TwinConcerts&) = delete;
    TwinConcerts& operator=(const TwinConcerts&) = delete;

    PlaylistController& Playlists() { return mBrowser->GetPlaylists(); }
    std::string Failure() const { return mPresetManager->GetLastProjectFailure(); }
    float Playing() { return mParameters.GetVstValue(mVolume); }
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

    // The Volume of the concert's archived Alpha; nothing when the archive
    // holds none, or more than one.
    std::optional<float> Stored(const std::string& concert)
    {
        const std::string unpacked = mFolder.Path() + "/read-" + std::to_string(mReads++);
        if (!ExtractArchive(mProjects->GetProjectArchivePath(concert), unpacked))
        {
            return std::nullopt;
        }
        std::optional<float> found;
        int copies = 0;
        for (fs::recursive_directory_iterator it(unpacked), end; it != end; ++it)
        {
            PresetData read;
            if (it->is_regular_file() && it->path().extension() != ".xml" &&
                Vantrel::JuceVantrelLib::ReadPresetFile(it->path().string(), read, false, false) &&
                read.mId.mName == "Alpha")
            {
                ++copies;
                found = read.mParamValues["Volume"];
            }
        }
        return copies == 1 ? found : std::nullopt;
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

    Vantrel::TestSupport::TempFolder mFolder;
    Vantrel::TestSupport::ScopedUserFolders mUser{mFolder.Path() + "/user"};
    std::string mRoot = mFolder.MakeFolder("presets");
    std::string mCatalogue = mRoot + "/db.db3";
    FakeParameters mParameters;
    RecordingHost mHost{mParameters};
    std::unique_ptr<PresetManager> mPresetManager;
    Vantrel::JuceVantrelLib::PresetBrowserController* mBrowser = nullptr;
    std::unique_ptr<ProjectManager> mProjects;
    Vantrel::TestSupport::QuietBrowserView mView;
    Vantrel::TestSupport::RecordingToolbar mToolbar;
    ToolbarFakes::RecordingToolbarHost mBar;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    std::unique_ptr<Vantrel::JuceVantrelLib::PresetToolbarCommands> mCommands;
    std::unique_ptr<BarSaver> mSaver;
    uint32_t mVolume = 0;
    int mReads = 0;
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
// the new concert's Alpha; then the concert's Save. After the change no
// entry of the new concert is shown live while the concert before's sound
// plays (the browsed entry and the chosen playlist go too, so the entry
// buttons load nothing of it), the bar's Save asks for a name instead of
// writing into the new concert's copy, and each archive holds what was
// saved in it; each concert loaded again plays its own Alpha.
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
        {"A2 plays edited, A2 reloaded", "A2", 0.5F, false, EChange::kReload, "A2", knob, 0.25F, 0.75F},
        {"A2 plays edited, A2 reloaded, the bar's Save", "A2", 0.5F, false, EChange::kReload, "A2", barSave,
         0.25F, 0.75F},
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
        EXPECT_EQ(w.Playlists().GetCurrentEntry(), -1);
        EXPECT_EQ(w.Playlists().GetSelectedRow(), -1);
        EXPECT_EQ(w.Playlists().GetBrowsedEntry(), -1);
        w.ExpectLiveEntryPlays();
        EXPECT_FALSE(w.Playlists().SelectEntryOfCurrentPlaylist(0)) << "an entry button loaded a copy";
        EXPECT_FALSE(w.Playlists().SelectNthEntryOfCurrentPlaylist(1)) << "an entry button loaded a copy";
        EXPECT_EQ(w.Playlists().GetCurrentEntry(), -1);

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
