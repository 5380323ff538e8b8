// Save writes the preset that is loaded and nothing else, whichever way the
// presets arrived and whatever became of the other files since: the real
// catalogue, preset loader, playlist controller and toolbar commands on
// real files.
#include "PresetBrowser/PresetInfoEditModel.h"
#include "PresetBrowser/PresetToolbarCommands.h"

#include "CatalogueTestSupport.h"
#include "PanelRecord.h"
#include "ToolbarCommandFakes.h"

#include "testsupport/QuietBrowserViews.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

// One knob: a load sets it from the preset, the test turns it, a save reads it.
class KnobWrapper : public IPresetParamWrapper
{
public:
    explicit KnobWrapper(IPresetManager* manager) : IPresetParamWrapper(manager) {}
    void ApplyPresetToSlot(const PresetData& preset, uint32_t) override
    {
        // A preset without the value sets the knob to 0, so a load that brings no sound cannot be
        // mistaken for the 0.25 of Alpha and Beta.
        const auto found = preset.mParamValues.find("Volume");
        mVolume = found == preset.mParamValues.end() ? 0.0F : found->second;
    }
    void ReadSlotIntoPreset(PresetData& preset, uint32_t) override
    {
        preset.mParamValues["Volume"] = mVolume;
    }
    std::string GetSlotName(uint32_t) override { return "slot"; }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    // Every part is served by the one slot 0, so a single knob is enough.
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override { return {0}; }
    float mVolume = 0.0F;
};

// As the plug-in's manager does, a load tells the browser what it loaded.
class LoadingManager : public IPresetManager
{
public:
    // The browser is told after the base class has finished, so it finds the manager's new state.
    // It is told after a failed load too, and the caller gets the base class's answer unchanged.
    bool Load(const PresetData& preset, int32_t slot) override
    {
        const bool loaded = IPresetManager::Load(preset, slot);
        if (HasPresetBrowserController())
        {
            GetPresetBrowserController().OnPresetLoaded(slot);
        }
        return loaded;
    }
};

// The tests' trace prints these as numbers, from 0 for kNone to 3 for kNewer.
enum class EFault
{
    kNone,
    kMissing,
    kDamaged,
    kNewer,
};

// Alpha and Beta (Volume 0.25) in the user folder, a playlist "Gig" of
// their copies, the preset bar's commands.
class LoadedPresetSave : public ::testing::Test
{
public:
    // By the time this body runs, the member initialisers have already made the folders, the
    // manager and the idle controller. The instrument is put into the catalogue before presets
    // that carry its id are added.
    LoadedPresetSave()
    {
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mOwn = GetThisInstrumentId();
        mManager.mPresetsFolder = mFolders.mRoot;
        mManager.mPresetParamWrapper = std::make_unique<KnobWrapper>(&mManager);
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mController->RegisterInstrumentVariations();
        mAlpha = Add("Alpha");
        mBeta = Add("Beta");
        PlaylistController& playlists = mController->GetPlaylists();
        EXPECT_TRUE(playlists.CreateOrRenamePlaylist("Gig", 0, true).empty());
        EXPECT_TRUE(playlists.AppendPresetsToPlaylist({mAlpha, mBeta}, 0, true).empty());
        // A playlist's own row comes first, so row 0 is "Gig", row 1 Alpha's copy and row 2
        // Beta's. SelectPreset uses these row numbers, which is why the tests pass 1 for Alpha's
        // copy.
        const auto& rows = playlists.GetRowModel();
        EXPECT_EQ(rows.size(), 3U);
        // A fatal assertion cannot be used in a constructor, so the size is tested again before
        // the rows are indexed.
        if (rows.size() == 3U)
        {
            mAlphaCopy = rows[1].mFilePath;
            mBetaCopy = rows[2].mFilePath;
        }
        // Fills the result list from the catalogue, which ResultRow searches and LoadResultAtIndex
        // loads from.
        mController->UpdateSmartFilledControllers(false);
        mController->filterResultList(true, false);
    }
    // The controller is released first, while the message manager still exists, and mController
    // must not be used after that. Members of derived worlds, such as a panel that refers to the
    // controller, are already gone when this body runs.
    ~LoadedPresetSave() override
    {
        mManager.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Writes the file and its catalogue row together, so a preset is known without a scan. Returns
    // the path that both use.
    std::string Add(const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Mine", name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mParamValues["Volume"] = 0.25F;
        const std::string path = GetPresetFilePath(
            preset.mId, mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn)));
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 10, true);
        return path;
    }

    // Every file below the root (the catalogue aside) with its bytes, and
    // every catalogue row's name and file.
    std::map<std::string, std::string> Snapshot()
    {
        // Files and rows share one map, so a single comparison covers both. Rows have keys such as
        // "row 0", by which the restoring loop tells them from paths.
        std::map<std::string, std::string> files;
        for (const std::string& root : {mFolders.mRoot, PlaylistController::GetPlaylistFolder()})
        {
            for (fs::recursive_directory_iterator it(root), end; it != end; ++it)
            {
                // The prefix also leaves out files that SQLite keeps beside the database under the
                // same name, such as a journal, since they can change without any preset changing.
                if (it->is_regular_file() && it->path().filename().string().rfind("db.db3", 0) != 0)
                {
                    files[it->path().string()] =
                        Vantrel::TestSupport::TempFolder::ReadFile(it->path().string());
                }
            }
        }
        // Ordered by key, so a row keeps its place between two snapshots. A renamed row shows as a
        // changed value, an added one as a further key.
        std::vector<std::string> rows;
        mController->GetModel().GetDatabase().executeToStrings(
            SqlText("SELECT name || ' @ ' || file_path FROM Preset_Id ORDER BY key_id"), rows);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            files["row " + std::to_string(i)] = rows[i];
        }
        return files;
    }

    // Does nothing for kNone. The file has to be readable when kNewer is asked for, as it is read
    // and written back.
    void Spoil(const std::string& path, EFault fault)
    {
        if (fault == EFault::kMissing)
        {
            fs::remove(path);
        }
        else if (fault == EFault::kDamaged)
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a preset";
        }
        else if (fault == EFault::kNewer)
        {
            PresetData preset;
            ASSERT_TRUE(ReadPresetFile(path, preset, false, false));
            // Everything but the version stays as it was, so this file is refused for its version
            // alone and not for its content.
            preset.mId.mInstrumentVersion = "99.0.0.1";
            ASSERT_TRUE(WritePresetFile(path, preset));
        }
    }

    // Gives the first row of that name, or -1 when the list has none.
    int32_t ResultRow(const std::string& name) const
    {
        const auto& rows = mController->GetResults();
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].mId.mName == name)
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    PlaylistController& Playlists() { return mController->GetPlaylists(); }
    // The cast holds because the constructor gives the manager a KnobWrapper. The result is a
    // reference, so assigning to it turns the knob that the next save reads.
    float& Knob() { return static_cast<KnobWrapper&>(*mManager.mPresetParamWrapper).mVolume; }

    // The order of the members matters: the controller is made from the folders and the manager,
    // and the commands keep hold of the manager and the four fakes, so all of these must be
    // declared before their users.
    CatalogueTest::Folders mFolders;
    LoadingManager mManager;
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    ToolbarFakes::RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
    int32_t mOwn = 0;
    std::string mAlpha, mBeta, mAlphaCopy, mBetaCopy;
};

// Each flow loads Alpha (or its copy), then something arrives or happens to
// a file; the knob moves 0.25 -> 0.5 and the bar's Save runs. Exactly the
// expected file changes (none when Save As must open instead), and the bar
// shows the loaded name without the modified mark.
TEST_F(LoadedPresetSave, SaveWritesOnlyTheLoadedPresetsFile)
{
    using Step = std::function<void(LoadedPresetSave&, EFault)>;
    struct SFlow
    {
        const char* mLabel;
        // Loads Alpha or its copy.
        Step mLoad;
        // What arrives or happens afterwards, with the fault of its file.
        Step mThen;
        // The flow runs once for each fault listed, each time from restored files. Flows that
        // spoil nothing list kNone alone.
        std::vector<EFault> mFaults;
        // The file Save must write; empty: Save As opens, nothing is written.
        std::string LoadedPresetSave::*mWritten;
    };
    const Step loadCopy = [](LoadedPresetSave& t, EFault) { ASSERT_TRUE(t.Playlists().SelectPreset(1)); };
    // Loads the original from the result list. Its name is that of the playlist copy too, so only
    // the path tells the two files apart.
    const Step loadAlpha = [](LoadedPresetSave& t, EFault)
    { ASSERT_TRUE(t.mController->LoadResultAtIndex(t.ResultRow("Alpha"))); };
    const std::vector<EFault> refusals{EFault::kMissing, EFault::kDamaged, EFault::kNewer};
    const std::vector<SFlow> flows{
        {"playlist click on a copy that does not load", loadCopy,
         [](LoadedPresetSave& t, EFault f)
         {
             // Spoiled after Alpha's copy is loaded, so the refusal comes while another preset is
             // live. The click's answer is not checked here; what counts is where the later Save
             // writes.
             t.Spoil(t.mBetaCopy, f);
             t.Playlists().SelectPreset(2);
         },
         refusals, &LoadedPresetSave::mAlphaCopy},
        {"the bar's next onto a copy that does not load", loadCopy,
         [](LoadedPresetSave& t, EFault f)
         {
             t.Spoil(t.mBetaCopy, f);
             t.mCommands.GoToNextPreset(1.0);
         },
         refusals, &LoadedPresetSave::mAlphaCopy},
        {"program change onto a copy that does not load",
         [](LoadedPresetSave& t, EFault)
         {
             // Program changes count a playlist's presets from 0, without the playlist's own row:
             // 0 is Alpha's copy, which is row 1, and 1 is Beta's copy, which is row 2.
             ASSERT_TRUE(t.mController->SelectPlaylist(0));
             ASSERT_TRUE(t.mController->SelectPlaylistPresetViaCC(0));
         },
         [](LoadedPresetSave& t, EFault f)
         {
             t.Spoil(t.mBetaCopy, f);
             t.mController->SelectPlaylistPresetViaCC(1);
         },
         refusals, &LoadedPresetSave::mAlphaCopy},
        {"browser click on a preset that does not load", loadAlpha,
         [](LoadedPresetSave& t, EFault f)
         {
             t.Spoil(t.mBeta, f);
             t.mController->LoadResultAtIndex(t.ResultRow("Beta"));
         },
         refusals, &LoadedPresetSave::mAlpha},
        {"browser click leaves a playlist copy loaded", loadCopy,
         [](LoadedPresetSave& t, EFault f)
         {
             t.Spoil(t.mBeta, f);
             // The click leaves the playlist for the browser, but its load fails. The copy is
             // still what sounds, so Save must write the copy and neither Beta nor Alpha's
             // original.
             t.mController->LoadResultAtIndex(t.ResultRow("Beta"));
         },
         refusals, &LoadedPresetSave::mAlphaCopy},
        {"the bar's step onto a preset that does not load", loadAlpha,
         [](LoadedPresetSave& t, EFault f)
         {
             t.Spoil(t.mBeta, f);
             // The step shows the next name at once and leaves the loading to the timer. When the
             // timer's load is refused, the bar has to go back to the name of the preset that is
             // really loaded.
             t.mCommands.GoToNextPreset(1.0);
             EXPECT_EQ(t.mHost.mTexts[EToolbarButton::kPresetName], "Beta");
             t.mCommands.OnReloadTimer();
             EXPECT_EQ(t.mHost.mTexts[EToolbarButton::kPresetName], "Alpha");
         },
         refusals, &LoadedPresetSave::mAlpha},
        {"save while the bar's step is still pending",
         loadAlpha,
         [](LoadedPresetSave& t, EFault) { t.mCommands.GoToNextPreset(1.0); },
         {EFault::kNone},
         &LoadedPresetSave::mAlpha},
        {"the host restores the state of the loaded copy",
         loadCopy,
         [](LoadedPresetSave& t, EFault)
         {
             // State saved and restored while the same copy stays loaded: the manager must still
             // know the copy's file afterwards, so Save writes there without asking.
             std::stringstream state;
             t.mManager.SaveStateToArchive(state);
             t.mManager.LoadStateFromArchive(state);
         },
         {EFault::kNone},
         &LoadedPresetSave::mAlphaCopy},
        {"the host restores a copy's state over another loaded copy",
         loadCopy,
         [](LoadedPresetSave& t, EFault)
         {
             std::stringstream state;
             t.mManager.SaveStateToArchive(state);
             // The state holds Alpha, but Beta's copy is the loaded file when it comes back. The
             // sound is then Alpha's with no file that surely belongs to it, so Save must open
             // Save As and not write over Beta's copy.
             ASSERT_TRUE(t.Playlists().SelectPreset(2));
             ASSERT_EQ(t.mManager.mPresetState.mPreset.mId.mName, "Beta");
             t.mManager.LoadStateFromArchive(state);
         },
         {EFault::kNone},
         nullptr},
        {"the loaded copy removed or replaced elsewhere",
         loadCopy,
         [](LoadedPresetSave& t, EFault f)
         {
             // Here kNone means replaced: Beta's bytes are put at the path of Alpha's copy, a
             // readable preset of another name. Spoil then leaves it alone, while the other faults
             // remove, ruin or re-version the copy. Save As must open in all four.
             if (f == EFault::kNone)
             {
                 fs::copy_file(t.mBetaCopy, t.mAlphaCopy, fs::copy_options::overwrite_existing);
             }
             t.Spoil(t.mAlphaCopy, f);
         },
         {EFault::kNone, EFault::kMissing, EFault::kDamaged, EFault::kNewer},
         nullptr},
        {"the loaded preset's file removed elsewhere",
         loadAlpha,
         [](LoadedPresetSave& t, EFault f) { t.Spoil(t.mAlpha, f); },
         {EFault::kMissing},
         &LoadedPresetSave::mAlpha},
    };
    // Taken once, before any flow has run, as the state to which every run returns the files.
    const auto snapshotAtStart = Snapshot();
    for (const SFlow& flow : flows)
    {
        for (const EFault fault : flow.mFaults)
        {
            SCOPED_TRACE(std::string(flow.mLabel) + " / fault " + std::to_string(static_cast<int>(fault)));
            // Every flow starts from the same files and nothing loaded.
            for (const auto& [path, bytes] : snapshotAtStart)
            {
                // Only files are written back; rows are not. That is enough because each run takes
                // its own snapshot before the save and compares the rows with that one.
                if (path.rfind("row ", 0) != 0)
                {
                    fs::create_directories(fs::path(path).parent_path());
                    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
                }
            }
            // The manager's state, its file and the playlist's current entry are cleared
            // separately, since each of them could carry the preset of the run before into this
            // one. -1 stands for no entry.
            mManager.mPresetState = SPresetState();
            mManager.SetLoadedPresetFile("");
            mController->GetPlaylists().SelectPreset(-1);
            mHost.mSavePopupOpens.clear();
            mHost.mSavePopupShowing = false;
            mHost.mTexts.clear();
            mHost.mTimerRunning = false;

            flow.mLoad(*this, fault);
            // An assertion that fails inside a step only leaves the step, so the outcome of the
            // load is checked here again before going on.
            ASSERT_EQ(mManager.mPresetState.mPreset.mId.mName, "Alpha");
            ASSERT_FLOAT_EQ(Knob(), 0.25F);
            flow.mThen(*this, fault);
            // Taken after the step, so the spoiled file is in both snapshots and only changes made
            // by the save count.
            const auto before = Snapshot();
            Knob() = 0.5F;
            // Writing to the knob tells nobody, so the manager is told by hand that part 0 was
            // modified.
            mManager.SetPresetModified(0);
            mCommands.Save(false, 0);

            auto after = Snapshot();
            // A null member pointer marks the flows in which Save must ask: the popup opens
            // exactly once and neither a file nor a row changes.
            if (flow.mWritten == nullptr)
            {
                EXPECT_EQ(mHost.mSavePopupOpens.size(), 1U);
                EXPECT_EQ(after, before);
                continue;
            }
            // The table holds pointers to members because the paths differ with each fixture; this
            // takes the path from the running one.
            const std::string& written = this->*flow.mWritten;
            EXPECT_TRUE(mHost.mSavePopupOpens.empty());
            // Also holds where the loaded preset's own file had been removed: Save has to create
            // it again at the same path.
            ASSERT_EQ(after.count(written), 1U) << written << ": " << mManager.GetLastSaveFailure();
            PresetData read;
            ASSERT_TRUE(ReadPresetFile(written, read, false, false));
            EXPECT_EQ(read.mId.mName, "Alpha");
            EXPECT_FLOAT_EQ(read.mParamValues.at("Volume"), 0.5F);
            // The written file is checked by its content above, so it is taken out of both maps.
            // What remains, rows included, must be equal.
            after.erase(written);
            auto expected = before;
            expected.erase(written);
            EXPECT_EQ(after, expected) << "a file other than " << written << " changed";
            EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Alpha");
            EXPECT_EQ(mManager.GetModifiedMarker(), "");
            EXPECT_EQ(mHost.mTexts[EToolbarButton::kPresetName], "Alpha");
            // A step that was still waiting when Save ran must not load its preset afterwards, so
            // no timer may be left running.
            EXPECT_FALSE(mHost.mTimerRunning);
            // For a playlist copy the entry in the list must stay in step with the loaded file:
            // row 1, even after a click or step to row 2 was refused.
            if (flow.mWritten == &LoadedPresetSave::mAlphaCopy)
            {
                EXPECT_EQ(Playlists().GetCurrentEntry(), 1);
            }
        }
    }
}

// Past a playlist entry that does not load, the next step goes on to the
// entry after it; the loaded one stays current until one loads.
TEST_F(LoadedPresetSave, StepsGoPastAnEntryThatDoesNotLoad)
{
    PlaylistController& playlists = Playlists();
    // Appended last, so the rows are "Gig" 0, Alpha 1, Beta 2 and Gamma 3. Beta's copy is the one
    // removed below.
    const std::string gamma = Add("Gamma");
    ASSERT_TRUE(playlists.AppendPresetsToPlaylist({gamma}, 0, true).empty());
    ASSERT_EQ(playlists.GetRowModel().size(), 4U);
    ASSERT_TRUE(playlists.SelectPreset(1));
    fs::remove(mBetaCopy);
    mCommands.GoToNextPreset(1.0);
    // The first step tries row 2 and is refused, so row 1 stays current. If the second step
    // counted from the current row it would try row 2 for ever; it has to go on to row 3.
    EXPECT_EQ(playlists.GetCurrentEntry(), 1);
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Alpha");
    mCommands.GoToNextPreset(1.0);
    EXPECT_EQ(playlists.GetCurrentEntry(), 3);
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Gamma");
    // The entry, the name and the file must agree, since a save relies on the file the manager
    // holds.
    EXPECT_EQ(mManager.GetLoadedPresetFile(), playlists.GetRowModel()[3].mFilePath);
}

// One world per case: the cases rename files and rows.
struct SSaveWorld : LoadedPresetSave
{
    // testing::Test leaves this pure virtual. The empty body lets a test make the fixture as a
    // plain local object, one for each case.
    void TestBody() override {}

    // The information panel's record of the loaded preset, as it reads it.
    void ShowInPanel()
    {
        PresetInfoFields record = CatalogueTest::PanelRecordOf(mManager.GetCurrentEditedPreset(), mPanel);
        // The loaded file is named explicitly, so edits in the panel go to the playlist copy when
        // a copy is loaded and not to the original of the same name.
        record.mFilePath = mManager.GetLoadedPresetFile();
        mPanel.LoadFromRecord(record);
    }
    // Reads the preset into the panel afresh, so an edit after a rename starts from the new name
    // and file. Returns the failures; an empty list means that the comment and tags were stored.
    std::vector<std::string> PanelComment(const std::string& comment, const std::vector<std::string>& tags)
    {
        ShowInPanel();
        PresetInfoFields edited = mPanel.GetRecord();
        edited.mComment = comment;
        return mPanel.WriteRecord(edited, std::nullopt, PresetInfoEditModel::SLinkedNamesEdit{tags, {}});
    }

    // The base class is complete before this is initialised, so the controller already exists.
    PresetInfoEditModel mPanel{*mController};
};

// The loaded preset or playlist copy is starred, commented, tagged or
// renamed (in the result list, the information panel or the playlist),
// the knob moves 0.25 -> 0.5 and the bar's Save runs: the file of the
// preset's name now takes the sound and keeps the description its file and
// row held, its row too; no Save As opens; a copy stays the current entry.
TEST(LoadedPresetDescription, SaveKeepsWhatWasEditedSinceTheLoad)
{
    using Edit = std::function<void(SSaveWorld&)>;
    struct SCase
    {
        const char* mLabel;
        bool mCopy;
        Edit mEdit;
        // The name the written file and preset carry.
        std::string mName;
        bool mFavorite;
        std::string mComment;
        std::vector<std::string> mTags;
    };
    const Edit listStar = [](SSaveWorld& w)
    {
        // The index says which preset is meant; the row only brings the new state of the star.
        SBrowserRow row;
        row.mFavorite = true;
        w.mController->OnResultFavoriteToggled(w.ResultRow("Alpha"), row);
    };
    const Edit panelStar = [](SSaveWorld& w)
    {
        w.ShowInPanel();
        EXPECT_TRUE(w.mPanel.SetFavorites(true));
    };
    const Edit panelText = [](SSaveWorld& w)
    { EXPECT_EQ(w.PanelComment("Warm", {"Live"}), std::vector<std::string>{}); };
    const Edit listRename = [](SSaveWorld& w)
    {
        PlaylistFailures failures;
        // The arguments count playlists and their presets from 0, so the copy at row 1 is preset 0
        // of playlist 0.
        EXPECT_TRUE(w.Playlists().RenamePreset(0, 0, "Alto", &failures)) << failures.size();
    };
    const Edit panelEntryRename = [](SSaveWorld& w)
    { EXPECT_TRUE(w.Playlists().RenameSelectedEntry("Alto")); };
    const Edit panelRename = [](SSaveWorld& w)
    {
        // The record is loaded first, so only the name differs between what the panel holds and
        // what it writes.
        w.ShowInPanel();
        PresetInfoFields edited = w.mPanel.GetRecord();
        edited.mPresetName = "Alto";
        EXPECT_EQ(w.mPanel.WriteRecord(edited), std::vector<std::string>{});
    };
    // Both edits are captured by value because the returned function outlives the arguments.
    // Nesting gives longer chains: both(listRename, both(panelStar, panelText)) renames, then
    // stars, then comments.
    const auto both = [](Edit first, Edit second) -> Edit
    {
        return [first, second](SSaveWorld& w)
        {
            first(w);
            second(w);
        };
    };
    const std::vector<SCase> cases{
        {"preset starred in the list", false, listStar, "Alpha", true, "", {}},
        {"preset starred in the panel", false, panelStar, "Alpha", true, "", {}},
        {"preset commented and tagged in the panel", false, panelText, "Alpha", false, "Warm", {"Live"}},
        {"preset starred in the list, then commented in the panel",
         false,
         both(listStar, panelText),
         "Alpha",
         true,
         "Warm",
         {"Live"}},
        {"preset renamed in the panel", false, panelRename, "Alto", false, "", {}},
        {"copy untouched", true, [](SSaveWorld&) {}, "Alpha", false, "", {}},
        {"copy starred in the panel", true, panelStar, "Alpha", true, "", {}},
        {"copy commented and tagged in the panel", true, panelText, "Alpha", false, "Warm", {"Live"}},
        {"copy renamed in the list", true, listRename, "Alto", false, "", {}},
        {"copy renamed in the panel", true, panelEntryRename, "Alto", false, "", {}},
        {"copy renamed in the list, then starred and commented",
         true,
         both(listRename, both(panelStar, panelText)),
         "Alto",
         true,
         "Warm",
         {"Live"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // The world is destroyed at the end of each round, message manager included, and the next
        // case builds its own.
        SSaveWorld w;
        if (c.mCopy)
        {
            ASSERT_TRUE(w.Playlists().SelectPreset(1));
        }
        else
        {
            ASSERT_TRUE(w.mController->LoadResultAtIndex(w.ResultRow("Alpha")));
        }
        const std::string loaded = c.mCopy ? w.mAlphaCopy : w.mAlpha;
        ASSERT_EQ(w.mManager.GetLoadedPresetFile(), loaded);
        // The edit runs between the load and the save, so the manager's preset has to take it
        // over; a save from the state at load time would put the old description back.
        c.mEdit(w);
        w.Knob() = 0.5F;
        w.mManager.SetPresetModified(0);
        w.mCommands.Save(false, 0);

        EXPECT_TRUE(w.mHost.mSavePopupOpens.empty());
        // Preset files carry the bare preset name, so a rename to "Alto" must lead to "Alto" in
        // the folder where the loaded file lay.
        const std::string written = (fs::path(loaded).parent_path() / c.mName).string();
        PresetData read;
        ASSERT_TRUE(ReadPresetFile(written, read, false, false)) << w.mManager.GetLastSaveFailure();
        EXPECT_EQ(read.mId.mName, c.mName);
        // The sound comes from the knob, while favourite, comment and tags come from the edit: one
        // written file must hold both.
        EXPECT_FLOAT_EQ(read.mParamValues.at("Volume"), 0.5F);
        EXPECT_EQ(read.mId.mFavorite, c.mFavorite);
        EXPECT_EQ(read.mId.mComment, c.mComment);
        EXPECT_EQ(read.mId.mTags, c.mTags);
        EXPECT_EQ(w.mManager.GetLoadedPresetFile(), written);
        EXPECT_EQ(w.mManager.GetModifiedMarker(), "");
        std::vector<std::string> row;
        // The columns come back as one flat list, so four values mean exactly one row for this
        // path; two rows would give eight. COALESCE makes a missing comment compare equal to an
        // empty one.
        w.mController->GetModel().GetDatabase().executeToStrings(
            SqlText("SELECT key_id, name, favorite, COALESCE(comment, '') FROM Preset_Id WHERE file_path = ")
                .Text(written),
            row);
        ASSERT_EQ(row.size(), 4U);
        EXPECT_EQ(row[1], c.mName);
        EXPECT_EQ(row[2], c.mFavorite ? "1" : "0");
        EXPECT_EQ(row[3], c.mComment);
        std::vector<std::string> tags;
        // row[0] is the key just read, so the tags are looked up for the very row whose name and
        // star were checked.
        w.mController->GetPresetTagNames(row[0], tags);
        EXPECT_EQ(tags, c.mTags);
        if (c.mCopy)
        {
            EXPECT_EQ(w.Playlists().GetCurrentEntry(), 1);
            // What the next start reads: the concert file names the file.
            std::vector<SPlaylistInfo> concert;
            ASSERT_TRUE(PlaylistController::ParseFromFile(concert, ""));
            ASSERT_EQ(concert.size(), 1U);
            ASSERT_FALSE(concert[0].mPresets.empty());
            // The parsed playlist has no row for itself, so the copy at row 1 of the list is
            // preset 0 here. Name and path are both checked because a rename has to change both.
            EXPECT_EQ(concert[0].mPresets[0].mName, c.mName);
            EXPECT_EQ(fs::path(concert[0].mPresets[0].mPath).filename(), c.mName);
        }
    }
}

// Edits stay confined: a catalogued file outside the preset and playlist
// folders, reached by "..", or through a link out of either, is refused and
// left as it was.
TEST(LoadedPresetDescription, EditsOutsideThePresetAndPlaylistFoldersAreRefused)
{
    SSaveWorld w;
    const std::string outside = w.mFolders.mTemp.MakeFolder("outside");
    PresetData preset;
    preset.mId = PresetDataId("Mine", "Stray", "Keys", "Someone", 0);
    preset.mId.mInstrumentId = w.mOwn;
    // The stray file is a readable preset, so a refusal can only come from where it lies.
    ASSERT_TRUE(WritePresetFile(outside + "/Stray", preset));
    // GetPlaylistFolder ends with a separator, so the playlist's name is appended directly.
    const std::string playlist = PlaylistController::GetPlaylistFolder() + "Gig";
    fs::create_directory_symlink(outside, playlist + "/link");
    fs::create_directory_symlink(outside, w.mFolders.mRoot + "/link");
    const std::string bytes = Vantrel::TestSupport::TempFolder::ReadFile(outside + "/Stray");
    // Four ways to name one file: directly, by ".." from the playlist folder, and through the link
    // in either folder. Joining with "/" does not normalise, so the ".." stays in the path given
    // to the catalogue.
    for (const std::string& path :
         {outside + "/Stray", (fs::path(playlist) / fs::relative(outside, playlist) / "Stray").string(),
          playlist + "/link/Stray", w.mFolders.mRoot + "/link/Stray"})
    {
        SCOPED_TRACE(path);
        // The row is added without complaint whatever its path, so the refusal being tested is
        // that of updatePreset.
        const std::string key = std::to_string(w.mController->addOrUpdatePreset(preset.mId, path, 10, true));
        PresetInfoFields fields;
        fields.mComment = "Changed";
        const std::string refused = w.mController->updatePreset(fields, key, true);
        EXPECT_NE(refused.find("outside the preset folder"), std::string::npos) << refused;
        // Checked after each path, since all four lead to the same file.
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(outside + "/Stray"), bytes);
    }
}

// The preset bar's save behind the playlists' saver, as the bar is.
class BarSaver : public IPlaylistPresetSaver
{
public:
    // Keeps a reference only, so the commands have to outlive the saver. In SMoveWorld they do, as
    // they belong to the base class.
    explicit BarSaver(PresetToolbarCommands& commands) : mCommands(commands) {}
    void SavePreset(bool saveAs, int32_t part) override { mCommands.Save(saveAs, part); }
    PresetToolbarCommands& mCommands;
};

// Counts the manager's word that the current preset changed.
class CurrentPresetListener : public IPresetManager::IListener
{
public:
    void OnPresetManagerChanged() override {}
    // The notice arrives through the message loop, so a test has to run the loop before it reads
    // the count.
    void OnCurrentPresetChanged() override { ++mChanged; }
    int mChanged = 0;
};

// A world with a second playlist "Set" after "Gig".
struct SMoveWorld : SSaveWorld
{
    SMoveWorld() { EXPECT_TRUE(Playlists().CreateOrRenamePlaylist("Set", 1, true).empty()); }
    ~SMoveWorld() override
    {
        // The view, toolbar, saver and listener are members of this struct and are destroyed
        // before the base class releases the controller. They are taken off first so that neither
        // the controller nor the manager is left pointing at them. This also runs in tests that
        // never attached them.
        Playlists().SetPresetSaver(nullptr);
        mController->SetPresetToolbar(nullptr);
        mController->SetBrowserView(nullptr);
        mManager.RemoveListener(&mListener);
    }
    // The information panel's Save: the panel reads the loaded preset's
    // record as it does when told the current preset changed (its file
    // from the current entry), applies it, then the bar saves.
    void PanelSave()
    {
        const PresetDataId& current = mManager.GetCurrentEditedPreset();
        PresetInfoFields record = CatalogueTest::PanelRecordOf(current, mPanel);
        const SPlaylistEntry entry = Playlists().GetSelectedEntry();
        // The entry's path is taken only if its name is the loaded preset's. Otherwise the
        // selected entry is another preset, and the panel would write the record into the wrong
        // file.
        if (!entry.mPath.empty() && entry.mName == current.mName)
        {
            record.mFilePath = entry.mPath;
        }
        mPanel.LoadFromRecord(record);
        // The record is written back without an edit, so the panel's step adds no change of its
        // own before the bar saves.
        EXPECT_EQ(mPanel.WriteRecord(mPanel.GetRecord()), std::vector<std::string>{});
        mCommands.Save(false, 0);
    }
    // The concert's Save of the edited live copy.
    void ConcertSave()
    {
        // The view, the toolbar and the saver are connected before the call, which goes through
        // BarSaver to the same Save as the bar's. An empty answer means that the edit was stored.
        mView.mManager = &mManager;
        mController->SetBrowserView(&mView);
        mController->SetPresetToolbar(&mToolbar);
        Playlists().SetPresetSaver(&mSaver);
        EXPECT_EQ(Playlists().SaveEditedLivePreset(), "");
    }
    Vantrel::TestSupport::QuietBrowserView mView;
    Vantrel::TestSupport::RecordingToolbar mToolbar;
    BarSaver mSaver{mCommands};
    CurrentPresetListener mListener;
};

// The loaded copy of Alpha is edited, then its playlist is renamed, moved
// to another number or the copy is moved into another playlist, here; then
// the bar's, the information panel's or the concert's Save: the copy is
// written in place in its new folder, no Save As opens, nothing else
// changes and the copy stays the current entry.
TEST(LoadedPresetDescription, ACopyWhosePlaylistChangedIsSavedInPlace)
{
    using Step = std::function<void(SMoveWorld&)>;
    struct SChange
    {
        const char* mLabel;
        Step mRun;
        // The playlist folder the copy lies in afterwards.
        std::string mFolder;
        // Whether the copy's file moved, which the views are told.
        bool mMoved;
    };
    // Renaming and moving change the copy's path; renumbering leaves the folder "Gig" and changes
    // only the order of the playlists. So mMoved is false there and no notice is awaited.
    const std::vector<SChange> changes{
        {"its playlist renamed",
         [](SMoveWorld& w) { EXPECT_TRUE(w.Playlists().RenameShownPlaylist(0, "Show").empty()); }, "Show",
         true},
        {"its playlist renumbered",
         [](SMoveWorld& w)
         {
             // Moves "Gig" from number 0 to 1, which puts "Set" first. The refresh rebuilds the
             // rows from the new order.
             EXPECT_TRUE(w.Playlists().MovePlaylist("Gig", 0, 1, true).empty());
             w.Playlists().Refresh();
             EXPECT_EQ(w.Playlists().GetRowModel()[0].mName, "Set");
         },
         "Gig", false},
        {"the copy moved into another playlist",
         [](SMoveWorld& w)
         {
             // The row count is one past the last row, so the copy lands at the end of the last
             // playlist, which is "Set".
             const auto rows = static_cast<int32_t>(w.Playlists().GetRowModel().size());
             EXPECT_TRUE(w.Playlists().MoveEntryRow(1, rows).empty());
         },
         "Set", true},
    };
    const std::vector<std::pair<const char*, Step>> saves{
        {"the bar's Save", [](SMoveWorld& w) { w.mCommands.Save(false, 0); }},
        {"the panel's Save", [](SMoveWorld& w) { w.PanelSave(); }},
        {"the concert's Save", [](SMoveWorld& w) { w.ConcertSave(); }},
    };
    for (const SChange& change : changes)
    {
        for (const auto& [saveLabel, save] : saves)
        {
            SCOPED_TRACE(std::string(change.mLabel) + ", then " + saveLabel);
            // Each pairing of a change with a save gets a new world, since every change alters
            // folders and rows for good.
            SMoveWorld w;
            w.mManager.AddListener(&w.mListener);
            ASSERT_TRUE(w.Playlists().SelectPreset(1));
            w.Knob() = 0.5F;
            w.mManager.SetPresetModified(0);
            // The part of the path below "Gig/" stays the same through every change, so putting it
            // behind the new folder gives the expected path. After renumbering this is the old
            // path again.
            const std::string tail =
                w.mAlphaCopy.substr((PlaylistController::GetPlaylistFolder() + "Gig/").size());
            const std::string moved = PlaylistController::GetPlaylistFolder() + change.mFolder + "/" + tail;
            // What the load and the edit posted is delivered first.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            // Notices from the load and the edit have been delivered by now; from here on the
            // count belongs to the change alone.
            w.mListener.mChanged = 0;
            change.mRun(w);
            ASSERT_EQ(w.mManager.GetLoadedPresetFile(), moved);
            // Read after the change and not assumed to be 1, because moving a playlist or the copy
            // can give it another row number.
            const int32_t current = w.Playlists().GetCurrentEntry();
            ASSERT_GE(current, 0);
            EXPECT_EQ(w.Playlists().GetRowModel()[static_cast<std::size_t>(current)].mFilePath, moved);
            // The loop ends with the first notice, so a passing run waits only briefly; the 20
            // seconds are the limit for a slow machine. Where the file did not move the loop is
            // skipped.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (change.mMoved && w.mListener.mChanged == 0 && std::chrono::steady_clock::now() < end)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            }
            if (change.mMoved)
            {
                EXPECT_GT(w.mListener.mChanged, 0) << "the views were not told the loaded file moved";
            }
            // Taken after the change, so files moved by renaming or moving do not count as changes
            // made by the save.
            const auto before = w.Snapshot();

            save(w);

            EXPECT_TRUE(w.mHost.mSavePopupOpens.empty()) << "Save As opened";
            EXPECT_EQ(w.mManager.GetModifiedMarker(), "") << w.mManager.GetLastSaveFailure();
            PresetData read;
            ASSERT_TRUE(ReadPresetFile(moved, read, false, false));
            EXPECT_EQ(read.mId.mName, "Alpha");
            EXPECT_FLOAT_EQ(read.mParamValues.at("Volume"), 0.5F);
            auto after = w.Snapshot();
            after.erase(moved);
            auto expected = before;
            expected.erase(moved);
            EXPECT_EQ(after, expected) << "a file other than " << moved << " changed";
            // The save must not move the selection, whatever row the change has given the copy.
            EXPECT_EQ(w.Playlists().GetCurrentEntry(), current);
        }
    }
}

// Another window renames the playlist of this window's edited copy: the
// concert's Save does not answer that it stored the edit; the edit stays.
TEST(LoadedPresetDescription, AnEditTheConcertSaveCannotStoreIsNeverToldStored)
{
    SMoveWorld w;
    ASSERT_TRUE(w.Playlists().SelectPreset(1));
    w.Knob() = 0.5F;
    w.mManager.SetPresetModified(0);
    {
        // A second controller on the same catalogue plays the other window. Its scope ends before
        // this window refreshes, so only what it left on disk and in the catalogue is seen.
        const auto other = Vantrel::TestSupport::MakeIdleController(w.mFolders.Catalogue(), nullptr);
        other->GetPlaylists().Refresh();
        ASSERT_TRUE(other->GetPlaylists().RenameShownPlaylist(0, "Show").empty());
    }
    // This window learns of the new folder only here, after its copy was loaded and edited under
    // the old one.
    w.Playlists().Refresh();
    w.mView.mManager = &w.mManager;
    w.mController->SetBrowserView(&w.mView);
    w.mController->SetPresetToolbar(&w.mToolbar);
    w.Playlists().SetPresetSaver(&w.mSaver);
    const std::string told = w.Playlists().SaveEditedLivePreset();
    // An empty answer would mean stored. The text must say otherwise, and the modified flag must
    // remain so that the edit can still be saved elsewhere.
    EXPECT_NE(told, "");
    EXPECT_TRUE(w.mManager.mPresetState.mModified) << told;
}

} // namespace
