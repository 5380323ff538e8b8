// The files the plug-in keeps in the user's folders beside the presets,
// each damaged three ways, followed by two starts of the real edit
// controller with the real catalogue: nothing of the user's is lost where a
// good copy of it exists, the damaged bytes stay on the disk (or the file is
// restored whole), every other file keeps its bytes, and the log says what
// happened.
#include "CatalogueFixture.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetLoader.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/DamagedFiles.h"
#include "testsupport/QuietBrowserViews.h"

#include "VST3/PluginFiles.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;
using Vantrel::TestSupport::EDamage;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;
namespace jvl = Vantrel::JuceVantrelLib;

namespace
{

// Where the user's files of one test lie, known after the first start.
struct SWorld
{
    std::string mPreferences;
    std::string mMidi;
    std::string mRoot;
    std::string mConcert;
    std::string mPlaylistCopy;
    std::string Shipped(const std::string& relative) const { return mRoot + "/" + relative; }
    std::string FactoryPreset() const { return mRoot + "/Corvana/Factory/Factory/Init"; }
    std::string Favorite() const { return jvl::GetPresetFactoryModifiedFilePath(FactoryPreset()); }
    std::string UserPreset() const { return mRoot + "/Corvana/User/Gig/My Tines"; }
};

enum class EOutcome
{
    // The damaged bytes stay on the disk, in place or set aside.
    kKept,
    // The file holds its good bytes again.
    kRestored,
    // Every line of the good file is in it again (a list written anew).
    kRelisted,
};

// One side file: where it lies, what becomes of it, the log line that says
// so (per damage: half, empty, junk; null where nothing is logged), and the
// user's work that is lost with it because no other copy exists.
struct SSideFile
{
    const char* mName;
    std::function<std::string(const SWorld&)> mPath;
    EOutcome mOutcome;
    const char* mLog[3];
    // What this file alone holds, checked everywhere else.
    bool mHoldsPreferences = false;
    bool mHoldsConfigurations = false;
    bool mHoldsUserPreset = false;
    // What else happens to the user's folder with the damage.
    std::function<void(const SWorld&)> mAlso;
    // The file is the playlist entry's copy: selecting the entry says the
    // file is damaged.
    bool mPlaylistEntry = false;
};

const SSideFile kSideFiles[] = {
    {"preferences",
     [](const SWorld& w) { return w.mPreferences; },
     EOutcome::kKept,
     {"Damaged preferences kept as ", "Damaged preferences kept as ", "Damaged preferences kept as "},
     true},
    {"midi_configurations",
     [](const SWorld& w) { return w.mMidi; },
     EOutcome::kKept,
     {"Damaged MIDI configurations kept as ", "Damaged MIDI configurations kept as ",
      "Damaged MIDI configurations kept as "},
     false,
     true},
    {"featured_list",
     [](const SWorld& w) { return w.Shipped("Corvana/presets.featured.xml"); },
     EOutcome::kRestored,
     {"Seeded file empty or unreadable, seeded again: ", "Seeded file empty or unreadable, seeded again: ",
      "Seeded file empty or unreadable, seeded again: "}},
    {"root_featured_list",
     [](const SWorld& w) { return w.Shipped("presets.featured.xml"); },
     EOutcome::kRestored,
     {"Featured presets list unreadable, replaced from the product's list: ", nullptr,
      "Featured presets list unreadable, replaced from the product's list: "}},
    {"seed_manifest",
     [](const SWorld& w) { return w.Shipped(jvl::kSeedManifestName); },
     EOutcome::kRelisted,
     {nullptr, nullptr, nullptr}},
    {"favorite_info",
     [](const SWorld& w) { return w.Favorite(); },
     EOutcome::kRestored,
     {"[SCAN] Unreadable favourite file written again from the catalogue: ",
      "[SCAN] Unreadable favourite file written again from the catalogue: ",
      "[SCAN] Unreadable favourite file written again from the catalogue: "},
     false,
     false,
     false,
     // A factory update writes the preset again: the scan reads its row again.
     [](const SWorld& w)
     {
         fs::last_write_time(w.FactoryPreset(),
                             fs::last_write_time(w.FactoryPreset()) + std::chrono::seconds(5));
     }},
    {"user_preset",
     [](const SWorld& w) { return w.UserPreset(); },
     EOutcome::kKept,
     {"[SCAN] Unreadable user preset moved unchanged to ",
      "[SCAN] Unreadable user preset moved unchanged to ",
      "[SCAN] Unreadable user preset moved unchanged to "},
     false,
     false,
     true},
    {"factory_preset",
     [](const SWorld& w) { return w.FactoryPreset(); },
     EOutcome::kRestored,
     {"Seeded file empty or unreadable, seeded again: ", "Seeded file empty or unreadable, seeded again: ",
      "Seeded file empty or unreadable, seeded again: "}},
    // The catalogue still holds the playlists: the file is written again
    // from it, the damaged bytes set aside.
    {"concert_file",
     [](const SWorld& w) { return w.mConcert; },
     EOutcome::kKept,
     {"[Playlist] The concert file does not read: kept as ",
      "[Playlist] The concert file does not read: kept as ",
      "[Playlist] The concert file does not read: kept as "}},
    {"playlist_entry_copy",
     [](const SWorld& w) { return w.mPlaylistCopy; },
     EOutcome::kKept,
     {"Invalid preset : could not read data ", "Invalid preset : could not read data ",
      "Invalid preset : could not read data "},
     false,
     false,
     false,
     nullptr,
     true},
};

struct SCase
{
    const SSideFile* mFile;
    EDamage mDamage;
};

std::vector<SCase> AllCases()
{
    std::vector<SCase> cases;
    for (const SSideFile& file : kSideFiles)
    {
        for (EDamage damage : {EDamage::kHalf, EDamage::kEmpty, EDamage::kJunk})
        {
            cases.push_back({&file, damage});
        }
    }
    return cases;
}

const char kFactoryMidi[] =
    "<rootnode><defaultmidiconfig name=\"Stage\"/><midiconfig name=\"Stage\">"
    "<assignment controller=\"7\" channel=\"0\" paramid=\"0\"/></midiconfig></rootnode>";
const char kTourPreference[] = "Pref_WelcomeTourSeen";

class SideFilesTest : public CatalogueFixture, public ::testing::WithParamInterface<SCase>
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        mFolder.WriteFile("Resources/plugin.prefmidi.xml", kFactoryMidi);
        WriteFactoryPreset("Init");
    }

    // A start as a musician makes it: the controller initialised, the editor
    // opened (its toolbar attached and the catalogue scanned).
    BaseController* Start()
    {
        BaseController* controller = Launch();
        if (mBrowser == nullptr)
        {
            return controller;
        }
        mToolbar.mMessages.clear();
        OnMessageThread(
            [&]
            {
                mBrowser->SetPresetToolbar(&mToolbar);
                mBrowser->RequestPopulation();
            });
        EXPECT_TRUE(WaitForScan(false)) << "the scan ends";
        return controller;
    }
    // Closing the instance: terminate writes the user's files, then the host
    // releases it.
    void Stop(BaseController* controller)
    {
        OnMessageThread([&] { mBrowser->SetPresetToolbar(nullptr); });
        End(controller);
    }
    std::string CatalogueKey(const std::string& path)
    {
        std::string key;
        OnMessageThread(
            [&]
            {
                jvl::SqlText statement("SELECT key_id FROM Preset_Id WHERE file_path = ");
                statement.Text(path);
                mBrowser->GetModel().GetDatabase().executeToString(statement, key);
            });
        return key;
    }
    int64_t CatalogueFavorite(const std::string& path)
    {
        int64_t favorite = -1;
        OnMessageThread(
            [&]
            {
                jvl::SqlText statement("SELECT favorite FROM Preset_Id WHERE file_path = ");
                statement.Text(path);
                favorite =
                    static_cast<int64_t>(mBrowser->GetModel().GetDatabase().executeToInteger(statement));
            });
        return favorite;
    }

    // The first start: the user's own preferences, MIDI configuration
    // (set as current), user preset and favourite.
    void MakeTheUsersWork()
    {
        BaseController* controller = Start();
        ASSERT_NE(mBrowser, nullptr);
        mWorld.mPreferences = PluginFiles::UserConfigurationFolder() + Preferences::kFileName;
        mWorld.mMidi = BaseController::GetUserMidiLearnFilePath();
        mWorld.mRoot = controller->GetPresetManager()->mPresetsFolder;
        ASSERT_TRUE(fs::is_regular_file(mWorld.FactoryPreset())) << mLog->All();
        controller->SetGuiPreference(kTourPreference, 1.0f);
        jvl::PresetData preset;
        preset.mId.mName = "My Tines";
        preset.mId.mPack = "Gig";
        preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
        bool saved = false;
        OnMessageThread(
            [&]
            {
                saved = controller->GetPresetManager()->SavePreset(preset, 0);
                jvl::MidiAssignmentConfig rig = *controller->GetMIDIConfig("Stage");
                rig.SetName("My Rig");
                controller->StoreMIDIConfig("My Rig", &rig, false);
                controller->SetCurrentMIDIConfig("My Rig");
            });
        ASSERT_TRUE(saved) << mLog->All();
        ASSERT_TRUE(fs::is_regular_file(mWorld.UserPreset()));
        // A playlist with the user preset's copy, in the concert file.
        OnMessageThread(
            [&]
            {
                jvl::PlaylistController& playlists = mBrowser->GetPlaylists();
                playlists.CreateOrRenamePlaylist("My Gig", 0, true);
                playlists.AppendPresetsToPlaylist({mWorld.UserPreset()}, 0, true);
                if (playlists.GetRowModel().size() == 2)
                {
                    mWorld.mPlaylistCopy = playlists.GetRowModel()[1].mFilePath;
                }
            });
        mWorld.mConcert = jvl::PlaylistController::GetPlaylistConfFile();
        ASSERT_TRUE(fs::is_regular_file(mWorld.mPlaylistCopy)) << mLog->All();
        ASSERT_TRUE(fs::is_regular_file(mWorld.mConcert));
        const std::string key = CatalogueKey(mWorld.FactoryPreset());
        ASSERT_FALSE(key.empty());
        OnMessageThread([&] { mBrowser->SetFavorites({key}, true); });
        ASSERT_EQ(CatalogueFavorite(mWorld.FactoryPreset()), 1);
        Stop(controller);
    }

    std::map<std::string, std::string> ReadAll() const
    {
        std::map<std::string, std::string> bytes;
        for (const SSideFile& file : kSideFiles)
        {
            const std::string path = file.mPath(mWorld);
            bytes[file.mName] = fs::is_regular_file(path) ? TempFolder::ReadFile(path) : "(no file)";
        }
        return bytes;
    }
    // Every file below the user's folders that holds exactly these bytes.
    std::vector<std::string> FilesHolding(const std::string& bytes) const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(mFolder / "user"))
        {
            if (entry.is_regular_file() && entry.file_size() == bytes.size() &&
                TempFolder::ReadFile(entry.path().string()) == bytes)
            {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    SWorld mWorld;
    // The preset toolbar of an open editor, as far as the browser talks to it.
    Vantrel::TestSupport::RecordingToolbar mToolbar;
};

TEST_P(SideFilesTest, TwoStartsLoseNothingThatHasAGoodCopy)
{
    const SSideFile& file = *GetParam().mFile;
    const EDamage damage = GetParam().mDamage;
    MakeTheUsersWork();
    ASSERT_FALSE(HasFatalFailure());
    const std::map<std::string, std::string> before = ReadAll();
    const std::string path = file.mPath(mWorld);
    ASSERT_FALSE(before.at(file.mName).empty()) << path;
    const std::string damaged = Vantrel::TestSupport::DamageFile(path, damage);
    if (file.mAlso)
    {
        file.mAlso(mWorld);
    }
    mLog->Clear();
    mLogText.clear();

    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        BaseController* controller = Start();
        ASSERT_NE(mBrowser, nullptr);
        const std::string notice = controller->TakeFileNotice();
        if (file.mHoldsConfigurations && start == 0)
        {
            EXPECT_NE(notice.find("The damaged file was kept as " + path + ".damaged-"), std::string::npos)
                << notice;
        }
        else
        {
            EXPECT_EQ(notice, "") << "told once";
        }
        if (file.mHoldsUserPreset && start == 0)
        {
            EXPECT_EQ(CatalogueKey(path), "") << "out of the list in the session that moved it";
            ASSERT_EQ(mToolbar.mMessages.size(), 1u);
            EXPECT_EQ(mToolbar.mMessages[0], "Damaged presets | A preset that could not be read was moved, "
                                             "unchanged, to:\n" +
                                                 mWorld.mRoot + "/Corvana/User/Gig/Damaged");
        }
        else
        {
            EXPECT_EQ(mToolbar.mMessages, std::vector<std::string>{});
        }
        // What the user made, wherever a good copy of it exists.
        float tour = 0.0f;
        EXPECT_EQ(controller->GetGuiPreference(kTourPreference, tour), !file.mHoldsPreferences);
        OnMessageThread(
            [&]
            {
                EXPECT_EQ(controller->HasMIDIConfig("My Rig"), !file.mHoldsConfigurations);
                EXPECT_EQ(controller->GetCurrentMIDIConfigName(),
                          file.mHoldsConfigurations ? "Stage" : "My Rig");
            });
        EXPECT_EQ(CatalogueKey(mWorld.UserPreset()).empty(), file.mHoldsUserPreset);
        EXPECT_EQ(CatalogueFavorite(mWorld.FactoryPreset()), 1);
        // The playlist and its entry, whatever file was damaged.
        std::vector<jvl::PlaylistSummary> playlists;
        OnMessageThread([&] { playlists = mBrowser->GetPlaylists().ListPlaylists(); });
        ASSERT_EQ(playlists.size(), 1u) << LogText();
        EXPECT_EQ(playlists[0].mName, "My Gig");
        EXPECT_EQ(playlists[0].mPresetCount, 1);
        if (file.mPlaylistEntry)
        {
            mToolbar.mLoadResults.clear();
            OnMessageThread([&] { mBrowser->GetPlaylists().SelectPreset(1); });
            EXPECT_EQ(mToolbar.mLoadResults, std::vector<int32_t>{jvl::IPresetLoader::kDamaged});
        }
        Stop(controller);
    }

    const char* logLine = file.mLog[static_cast<int>(damage)];
    if (logLine != nullptr)
    {
        EXPECT_NE(LogText().find(logLine), std::string::npos) << LogText();
    }
    const std::map<std::string, std::string> after = ReadAll();
    for (const auto& [name, bytes] : before)
    {
        // The entry selected is the live position the concert file stores.
        const bool selected = file.mPlaylistEntry && name == std::string("concert_file");
        if (name != file.mName && !selected)
        {
            EXPECT_EQ(after.at(name), bytes) << name << " keeps its bytes";
        }
    }
    if (file.mOutcome == EOutcome::kRestored)
    {
        EXPECT_EQ(after.at(file.mName), before.at(file.mName)) << path;
    }
    else if (file.mOutcome == EOutcome::kRelisted)
    {
        std::istringstream lines(before.at(file.mName));
        for (std::string line; std::getline(lines, line);)
        {
            EXPECT_NE(after.at(file.mName).find(line + "\n"), std::string::npos) << line << " in " << path;
        }
    }
    else
    {
        EXPECT_FALSE(FilesHolding(damaged).empty()) << "the damaged bytes of " << path << " are kept";
    }
    jvl::PresetDataId favorite;
    EXPECT_EQ(jvl::ReadFavoriteSideFile(mWorld.FactoryPreset(), favorite), jvl::ESideFile::kRead);
    EXPECT_TRUE(favorite.mFavorite);
}

INSTANTIATE_TEST_SUITE_P(UserFiles, SideFilesTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SCase>& info)
                         {
                             return std::string(info.param.mFile->mName) + "_" +
                                    Vantrel::TestSupport::DamageName(info.param.mDamage);
                         });

} // namespace
