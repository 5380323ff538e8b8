#pragma once

// One start of the player on the folders below a root, in the order the
// edit controller makes its parts: the project manager, then the preset
// browser on the catalogue with the playlist module, then the concert file
// read as the browser reads it once the catalogue is populated; with the
// audio component's start before it, as hosts start the plug-in. Used by
// the concert step program and by the tests that start again after it
// stopped.
#include "FakeParameters.h"
#include "VST3/PluginFiles.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/ProjectManager.h"
#include "wrapperlib/VST3/ProjectModule.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"

#include <filesystem>
#include <memory>
#include <string>

// Which component's start comes first. The audio component's makes the
// playlist folder where none is (empty), before the edit controller's
// project manager settles what a stopped change left.
enum class EStartOrder
{
    kEditControllerFirst,
    kAudioComponentFirst
};

class ConcertStart
{
public:
    explicit ConcertStart(const std::string& root, EStartOrder order = EStartOrder::kEditControllerFirst)
        : mWorld(root), mUser(root + "/user"), mRoot(root + "/presets"), mCatalogue(mRoot + "/db.db3")
    {
        std::filesystem::create_directories(mRoot);
        Vantrel::Resources::GetInstance()->SetResourcesFolder(root + "/resources/");
        if (order == EStartOrder::kAudioComponentFirst)
        {
            // The files the audio component's initialize touches, as it does.
            Vantrel::UserFolders::CreateFolders(Vantrel::WrapperLib::PluginFiles::UserConfigurationFolder());
            Vantrel::JuceVantrelLib::PlaylistController::InitPaths();
        }
        mPresetManager = std::make_unique<Vantrel::WrapperLib::PresetManager>(mParameters, &mHost);
        mProjects = std::make_unique<Vantrel::WrapperLib::ProjectManager>(&mHost, mPresetManager.get());
        Vantrel::JuceVantrelLib::PlaylistController::InitPaths();
        auto browser = Vantrel::TestSupport::MakeIdleController(mCatalogue, mPresetManager.get());
        mBrowser = browser.get();
        mPresetManager->SetPresetBrowserController(std::move(browser));
        mProjects->AddModule(std::make_unique<Vantrel::WrapperLib::PlaylistProjectModule>(
            mProjects->GetResourcesFolder(), Playlists()));
        // As the browser does once the catalogue is populated.
        Playlists().SettleSetAsideFolders();
        Playlists().LoadPlaylistFile(true);
    }

    Vantrel::JuceVantrelLib::PlaylistController& Playlists() { return mBrowser->GetPlaylists(); }
    Vantrel::WrapperLib::ProjectManager& Projects() { return *mProjects; }
    std::string Failure() const { return mPresetManager->GetLastProjectFailure(); }
    const std::string& Root() const { return mWorld; }
    const std::string& Catalogue() const { return mCatalogue; }

    // The preset of the user's bank with that name.
    Vantrel::JuceVantrelLib::PresetData Preset(const std::string& name) const
    {
        using namespace Vantrel::JuceVantrelLib;
        PresetData preset;
        preset.mId = PresetDataId("Mine", name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        return preset;
    }
    std::string PresetPath(const std::string& name) const
    {
        using namespace Vantrel::JuceVantrelLib;
        const PresetData preset = Preset(name);
        return GetPresetFilePath(
            preset.mId, mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(preset.mId.mInstrumentId)));
    }
    // Such a preset written and in the catalogue; its file's path.
    std::string AddPreset(const std::string& name)
    {
        const std::string path = PresetPath(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Vantrel::JuceVantrelLib::WritePresetFile(path, Preset(name));
        mBrowser->addOrUpdatePreset(Preset(name).mId, path, 10, true);
        return path;
    }

private:
    std::string mWorld;
    Vantrel::TestSupport::ScopedUserFolders mUser;
    std::string mRoot;
    std::string mCatalogue;
    FakeParameters mParameters;
    RecordingHost mHost{mParameters};
    std::unique_ptr<Vantrel::WrapperLib::PresetManager> mPresetManager;
    Vantrel::JuceVantrelLib::PresetBrowserController* mBrowser = nullptr;
    std::unique_ptr<Vantrel::WrapperLib::ProjectManager> mProjects;
};

// The concert and playlist changes that move several files, by name, on
// the concerts MakeConcerts leaves: "" when done, else what the player was
// told.
inline std::string RunConcertStep(ConcertStart& start, const std::string& step)
{
    Vantrel::WrapperLib::ProjectManager& projects = start.Projects();
    Vantrel::JuceVantrelLib::PlaylistController& playlists = start.Playlists();
    const auto told = [&start](bool done) { return done ? std::string() : "refused: " + start.Failure(); };
    const auto lines = [](const Vantrel::JuceVantrelLib::PlaylistFailures& failures)
    {
        std::string text;
        for (const std::string& line : failures)
        {
            text += line + "; ";
        }
        return text;
    };
    // The row of the playlist's own line; its entries follow it.
    const auto rowOf = [&playlists](const std::string& name)
    {
        const auto& rows = playlists.GetRowModel();
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            if (rows[row].mIsPlaylist && rows[row].mName == name)
            {
                return static_cast<int32_t>(row);
            }
        }
        return static_cast<int32_t>(-1);
    };
    const auto positionOf = [&playlists, &rowOf](const std::string& name)
    {
        const int32_t row = rowOf(name);
        return row < 0 ? -1 : playlists.GetRowModel()[static_cast<std::size_t>(row)].mPlaylistIndex;
    };
    if (step == "load A")
    {
        return told(projects.LoadProject("A", false));
    }
    if (step == "load A, refused once in place")
    {
        // Another window takes the catalogue while A's copy is made: the
        // load is refused once its files are in place, and puts them back.
        playlists.SetBusyTimeoutForTesting(100);
        Vantrel::JuceVantrelLib::Database other(start.Catalogue(), 1000);
        bool taken = false;
        Vantrel::WrapperLib::SetCopyHookForTesting(
            [&](const std::string&)
            {
                taken = taken || other.execute(Vantrel::JuceVantrelLib::SqlText("BEGIN IMMEDIATE")) ==
                                     Vantrel::JuceVantrelLib::DatabaseResult::kOk;
            });
        const bool loaded = projects.LoadProject("A", false);
        Vantrel::WrapperLib::SetCopyHookForTesting(nullptr);
        other.execute(Vantrel::JuceVantrelLib::SqlText("ROLLBACK"));
        return !taken   ? "the catalogue was not taken"
               : loaded ? "loaded over a taken catalogue"
                        : std::string();
    }
    if (step == "reload B")
    {
        return told(projects.ReloadCurrentProject());
    }
    if (step == "new concert")
    {
        return told(projects.NewProject());
    }
    if (step == "save as C")
    {
        return told(projects.SaveProject("C"));
    }
    if (step == "create a playlist")
    {
        return lines(playlists.CreateOrRenamePlaylist("New", playlists.GetNewPlaylistNumber(), true));
    }
    if (step == "add an entry")
    {
        return lines(playlists.AppendPresetsToPlaylist(
            {start.PresetPath("Warm")}, playlists.GetPlaylists()[positionOf("Show")].mIndex, true));
    }
    if (step == "rename an entry")
    {
        Vantrel::JuceVantrelLib::PlaylistFailures failures;
        playlists.RenamePreset(positionOf("Show"), 0, "Warmer", &failures);
        playlists.WaitForRenameCleanup();
        return lines(failures);
    }
    if (step == "move a playlist")
    {
        const int32_t number = playlists.GetPlaylists()[positionOf("Extra")].mIndex;
        return lines(playlists.MovePlaylist("Extra", number, 0, true));
    }
    if (step == "import a playlist archive")
    {
        return playlists.ImportPlaylists(start.Root() + "/Gig.svplaylist") ? std::string() : "refused";
    }
    if (step == "rename Show")
    {
        return lines(playlists.RenameShownPlaylist(positionOf("Show"), "Encore"));
    }
    if (step == "delete Extra")
    {
        Vantrel::JuceVantrelLib::PlaylistFailures failures;
        playlists.DeleteShownPlaylist(positionOf("Extra"), failures);
        return lines(failures);
    }
    if (step == "move an entry into Extra")
    {
        return lines(playlists.MoveEntryRow(rowOf("Show") + 1, rowOf("Extra") + 1));
    }
    if (step == "remove an entry")
    {
        const int32_t row = rowOf("Show") + 1;
        return lines(playlists.RemovePresetFromPlaylist(
            playlists.GetRowModel()[static_cast<std::size_t>(row)].mFilePath, positionOf("Show")));
    }
    return "no such step: " + step;
}

// Concerts "A" (playlist "Gig") and "B" (playlist "Show") saved, each with a
// copy of the preset "Warm"; "B" open with one more playlist, "Extra",
// that only the live folder holds.
inline std::string MakeConcerts(const std::string& root)
{
    ConcertStart start(root);
    Vantrel::JuceVantrelLib::PlaylistController& playlists = start.Playlists();
    const std::string warm = start.AddPreset("Warm");
    std::string failure;
    const auto playlist = [&](const std::string& name)
    {
        const int32_t number = playlists.GetNewPlaylistNumber();
        for (const std::string& line : playlists.CreateOrRenamePlaylist(name, number, true))
        {
            failure += line + "; ";
        }
        for (const std::string& line : playlists.AppendPresetsToPlaylist({warm}, number, true))
        {
            failure += line + "; ";
        }
    };
    playlist("Gig");
    if (!playlists.ExportPlaylists(root + "/Gig.svplaylist"))
    {
        failure += "Gig not exported; ";
    }
    if (!start.Projects().SaveProject("A") || !start.Projects().NewProject())
    {
        return start.Failure();
    }
    playlist("Show");
    if (!start.Projects().SaveProject("B"))
    {
        return start.Failure();
    }
    playlist("Extra");
    return failure;
}
