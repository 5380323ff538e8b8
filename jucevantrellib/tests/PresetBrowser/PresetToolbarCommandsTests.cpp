/*
 * Drives the preset toolbar's commands through fakes and checks what they select, load, save and
 * delete. A step or a menu pick first changes the selection in the browser model and starts a
 * timer on the host; firing that timer by hand passes the pending path to the recording loader.
 * Two states stay apart throughout: the preset held by the manager, which saving and deleting
 * start from, and the selection in the controller's model, which stepping starts from. The fixture
 * writes real preset files below a root folder and catalogues them, so saves and deletions can be
 * checked on disk. Tests usually add presets, refilter, set up the selection or the held preset,
 * and then call a command.
 */
#include "PresetBrowser/PresetToolbarCommands.h"

#include "CatalogueTestSupport.h"
#include "ToolbarCommandFakes.h"

#include "jucevantrellib/Preset/IPresetLoader.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using ToolbarFakes::RecordingToolbarHost;
namespace fs = std::filesystem;

// Records what the browser asks to load; the loads themselves are not run.
class RecordingLoader : public IPresetLoader
{
public:
    // The three lists grow together, so one index describes one request across path, slot and
    // check flag. Nothing is opened; the caller just gets whatever result the test has set.
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t /*hotswap*/,
                             int32_t /*instrument*/, bool check, bool /*flag*/) override
    {
        mLoads.push_back(path);
        mSlots.push_back(slot);
        mChecks.push_back(check);
        return mResult;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override {}

    std::vector<std::string> mLoads;
    std::vector<int32_t> mSlots;
    std::vector<bool> mChecks;
    PresetData mPending;
    // By default a request is recorded but reported as failed. A test that needs the caller to go
    // on as if the load had been taken must set another result before it triggers the load.
    int32_t mResult = kCannotOpen;
};

// Replaces the loader and the sound-design switch with members a test can set, while saves still
// go through to the base class, because the save test looks for the written file afterwards.
class CommandsManager : public IPresetManager
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    bool IsSoundDesignMode() override { return mSoundDesign; }
    bool SavePreset(const PresetData& preset, int32_t slot) override
    {
        // Recorded before the base class runs, so an entry here means that a save was requested,
        // not that it succeeded.
        mSaved.push_back(preset);
        mSavedSlots.push_back(slot);
        return IPresetManager::SavePreset(preset, slot);
    }

    RecordingLoader mLoader;
    bool mSoundDesign = false;
    std::vector<PresetData> mSaved;
    std::vector<int32_t> mSavedSlots;
};

// The commands over a real catalogue of generated preset files, with a
// recording toolbar and scripted menus; the reload timer is fired by hand.
class ToolbarCommands : public ::testing::Test
{
protected:
    // The members, including the controller and the commands, are already built when this body
    // runs. The body then supplies what they need for use: the message manager, the root folder, a
    // parameter wrapper and a held preset.
    ToolbarCommands()
    {
        juce::MessageManager::getInstance();
        // Must be set before SetCurrent is called, which uses it to fill in an instrument id of 0.
        mOwn = GetThisInstrumentId();
        mManager.mPresetsFolder = mFolders.mRoot;
        mManager.mPresetParamWrapper = std::make_unique<ToolbarFakes::OneValueWrapper>(&mManager, 0.5F);
        SetCurrent(PresetDataId("Mine", "Edited", "Keys", "Someone", 0));
        // The population's first steps: the result query joins these.
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mController->RegisterInstrumentVariations();
    }
    // This body runs before the members are destroyed, so the controller is released while the
    // folders and the manager still exist; mController must not be used afterwards. JUCE's
    // shutdown objects go before the message manager because their destructors may still need it.
    ~ToolbarCommands() override
    {
        mManager.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Changes just the preset the manager holds, not the selection in the browser model. The id is
    // taken by value, so filling in the instrument leaves the caller's copy with its 0.
    void SetCurrent(PresetDataId id, std::vector<PresetDataId> children = {})
    {
        if (id.mInstrumentId == 0)
        {
            id.mInstrumentId = mOwn;
        }
        mManager.mPresetState.mPreset.mId = id;
        mManager.mPresetState.mPreset.mChildren = std::move(children);
    }

    // A preset file below the root, catalogued; its path.
    std::string AddPreset(const std::string& pack, const std::string& name, const std::string& type,
                          bool factory = false)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, type, "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mId.mFactory = factory;
        preset.mParamValues["Volume"] = 0.25F;
        const fs::path folder = fs::path(mFolders.mRoot) / pack;
        // The pack name doubles as the folder name, and the folder has to exist before the file
        // can be written into it.
        fs::create_directories(folder);
        const std::string path = (folder / (name + ".svpreset")).string();
        // A non-fatal check, since GoogleTest's ASSERT macros return without a value and so cannot
        // be used in a function that returns a string.
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 10, true);
        return path;
    }

    // The catalogue's presets as the result list, nothing selected.
    void Refilter()
    {
        // The reset comes last, so a test starts without a selection whatever the filtering left
        // behind. A test that needs a starting row selects it after this call.
        mController->UpdateSmartFilledControllers(false);
        mController->filterResultList(true, false);
        mController->GetModel().ResetCurrentPreset();
    }

    // Names come in row order, so comparisons cover sorting as well as content: "Warm Bark",
    // "Grit", "Night" added in that order are expected back as "Grit", "Night", "Warm Bark".
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (const SPresetResultRow& row : mController->GetResults())
        {
            names.push_back(row.mId.mName);
        }
        return names;
    }

    // Reads the model's selection at the time of the call. It changes as soon as a step or pick is
    // made, before any load, and can differ from the preset the manager holds.
    const std::string& SelectedName() const { return mController->GetModel().mCurrentId.mName; }

    Folders mFolders;
    CommandsManager mManager;
    // Declaration order matters from here: the controller is made from the folders and the manager
    // above it, and the commands further down are given the manager, host, menus, file picker and
    // URL opener, all of which must be constructed first. Destruction runs the other way round, so
    // the commands go before what they were given.
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
    int32_t mOwn = 0;
};

// Makes a row for placing straight into the model. Unlike AddPreset it writes no file and
// catalogues nothing, so the path may be empty or name a file that does not exist.
SPresetResultRow Row(const std::string& name, const std::string& path, int32_t instrument)
{
    SPresetResultRow row;
    row.mId = PresetDataId("Pack", name, "Keys", "Someone", 0);
    row.mId.mInstrumentId = instrument;
    row.mFilePath = path;
    return row;
}

// A button release sends 0: neither it nor a negative value steps.
TEST(PresetToolbarSteps, ZeroAndNegativeValuesDoNothing)
{
    // A plain manager without the fixture's folders and catalogue is enough, since these values
    // must not lead to a selection. The three checks below cover the possible traces: a started
    // timer, a changed button text and a pending path.
    IPresetManager manager;
    RecordingToolbarHost host;
    ToolbarFakes::ScriptedMenuPresenter menus;
    ToolbarFakes::ScriptedFilePicker files;
    ToolbarFakes::RecordingUrlOpener urls;
    PresetToolbarCommands commands{manager, host, menus, files, urls};
    for (const double value : {0.0, -1.0, -0.5})
    {
        commands.GoToNextPreset(value);
        commands.GoToPreviousPreset(value);
    }
    EXPECT_EQ(host.mTimerStarts, 0);
    EXPECT_TRUE(host.mTexts.empty());
    EXPECT_TRUE(commands.GetPendingPath().empty());
}

// Each step moves the selection, shows the name and restarts the timer, but leaves the loader
// alone. Starting at "A", five steps give five timer starts and no load; one timer call then loads
// "F".
TEST_F(ToolbarCommands, QuickStepsShowEveryNameAndLoadOnlyTheLast)
{
    std::vector<std::string> paths;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
    {
        paths.push_back(AddPreset("Mine", name, "Keys"));
    }
    Refilter();
    // Fatal on mismatch, because the rest of the test relies on row numbers and positions in paths
    // being the same.
    ASSERT_EQ(ResultNames(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    ASSERT_TRUE(mController->SelectResultAtIndex(0));

    for (int step = 0; step < 5; ++step)
    {
        mCommands.GoToNextPreset(1.0);
    }
    // The history keeps each text in turn. "A" is missing because it was selected directly on the
    // controller, which does not go through the commands.
    EXPECT_EQ(mHost.mTextHistory[EToolbarButton::kPresetName],
              (std::vector<std::string>{"B", "C", "D", "E", "F"}));
    EXPECT_EQ(mHost.mTimerStarts, 5);
    EXPECT_EQ(mHost.mTimerPeriod, 150);
    EXPECT_TRUE(mHost.mTimerRunning);
    EXPECT_TRUE(mManager.mLoader.mLoads.empty());

    // The handler has to stop the timer itself; one that kept running would request the same load
    // again every period.
    mCommands.OnReloadTimer();
    EXPECT_FALSE(mHost.mTimerRunning);
    ASSERT_EQ(mManager.mLoader.mLoads.size(), 1U);
    // Comparing as fs::path ignores differences such as repeated separators, which a plain string
    // comparison would report.
    EXPECT_EQ(fs::path(mManager.mLoader.mLoads[0]), fs::path(paths[5]));
    EXPECT_EQ(mManager.mLoader.mSlots[0], 0);
    EXPECT_TRUE(mManager.mLoader.mChecks[0]);
    // The pending path stays after the load.
    EXPECT_EQ(fs::path(mCommands.GetPendingPath()), fs::path(paths[5]));

    // A save popup on screen holds the steps.
    mHost.mSavePopupShowing = true;
    // Without the popup this step would have selected "E".
    mCommands.GoToPreviousPreset(1.0);
    EXPECT_EQ(SelectedName(), "F");
}

// Next on the last row and previous on the first do nothing.
TEST_F(ToolbarCommands, StepsDoNotWrap)
{
    for (const char* name : {"A", "B", "C"})
    {
        AddPreset("Mine", name, "Keys");
    }
    Refilter();
    struct SCase
    {
        int32_t mStart;
        bool mForward;
        std::string mExpected;
        int32_t mTimerStarts;
    };
    // Three rows have indices 0 to 2. Forward from 2 and back from 0 keep the row and start no
    // timer, while from the middle row 1 forward reaches "C" and back reaches "A", each with one
    // start.
    const std::vector<SCase> cases{
        {2, true, "C", 0}, {0, false, "A", 0}, {1, true, "C", 1}, {1, false, "A", 1}};
    for (const SCase& c : cases)
    {
        // The host is shared by the cases, so the count is cleared to make each expectation stand
        // for one step.
        mHost.mTimerStarts = 0;
        ASSERT_TRUE(mController->SelectResultAtIndex(c.mStart));
        c.mForward ? mCommands.GoToNextPreset(1.0) : mCommands.GoToPreviousPreset(1.0);
        EXPECT_EQ(SelectedName(), c.mExpected) << c.mStart << " " << c.mForward;
        EXPECT_EQ(mHost.mTimerStarts, c.mTimerStarts) << c.mStart << " " << c.mForward;
    }
}

// Without a selected name either direction starts at the first row that
// has a file; a selection not in the results does the same.
TEST_F(ToolbarCommands, WithoutSelectionTheFirstRowWithAFileIsSelected)
{
    // No file is created at these paths. The timer is not fired in this test, so the rows and the
    // pending path are all that matter.
    const std::string second = mFolders.mRoot + "/Mine/Two.svpreset";
    for (const bool forward : {true, false})
    {
        mController->GetModel().mResultRows = {Row("One", "", mOwn), Row("Two", second, mOwn),
                                               Row("Three", mFolders.mRoot + "/Mine/Three.svpreset", mOwn)};
        mController->GetModel().ResetCurrentPreset();
        forward ? mCommands.GoToNextPreset(1.0) : mCommands.GoToPreviousPreset(1.0);
        // "One" is passed over because its path is empty. Going back also gives "Two" and not
        // "Three", so the search runs from the top in both directions.
        EXPECT_EQ(SelectedName(), "Two") << forward;
        EXPECT_EQ(mCommands.GetPendingPath(), second) << forward;

        // The selection has a name this time, but no row matches it. The step must fall back to
        // the first usable row instead of stopping or counting from row -1.
        mController->GetModel().SetCurrentPreset(Row("Elsewhere", "/x/Elsewhere", mOwn).mId, "/x/Elsewhere",
                                                 -1);
        forward ? mCommands.GoToNextPreset(1.0) : mCommands.GoToPreviousPreset(1.0);
        EXPECT_EQ(SelectedName(), "Two") << forward;
    }
    // An empty list selects nothing and starts no load.
    mController->GetModel().mResultRows.clear();
    // The steps above have started the timer, so the count is cleared before checking that an
    // empty list adds nothing.
    mHost.mTimerStarts = 0;
    mCommands.GoToNextPreset(1.0);
    mCommands.GoToPreviousPreset(1.0);
    EXPECT_EQ(mHost.mTimerStarts, 0);
}

// With a current live entry the steps walk the playlist, skipping its
// playlist rows, and the playlist loads the entry itself.
TEST_F(ToolbarCommands, LivePlaylistEntryStepsThroughThePlaylist)
{
    // Both presets are also in the result list, with "First" selected there. Had a step used that
    // list, it would have started the reload timer, which the zero counts below rule out.
    const std::string first = AddPreset("Mine", "First", "Keys");
    const std::string second = AddPreset("Mine", "Second", "Keys");
    Refilter();
    ASSERT_TRUE(mController->SelectResultAtIndex(0));
    // A heading row: it has a name but no file, so a step must pass over it.
    auto playlistRow = [](const std::string& name)
    {
        SPlaylistRow row;
        row.mIsPlaylist = true;
        row.mName = name;
        return row;
    };
    auto entryRow = [](const std::string& path)
    {
        SPlaylistRow row;
        row.mFilePath = path;
        return row;
    };
    PlaylistController& playlists = mController->GetPlaylists();
    // The row indices used below count headings too: 0 is "Set 1", 1 the first preset, 2 "Set 2"
    // and 3 the second preset.
    playlists.SetRowsForTesting(
        {playlistRow("Set 1"), entryRow(first), playlistRow("Set 2"), entryRow(second)});
    // The loads are taken (and never finish): the entries become current.
    mManager.mLoader.mResult = IPresetLoader::kLoadPending;
    ASSERT_TRUE(playlists.SelectPreset(1));
    // Selecting the entry has already requested a load; it is dropped so that the counts below
    // cover the steps alone.
    mManager.mLoader.mLoads.clear();

    // Moves from entry 1 over the heading at 2 to entry 3. The load is requested within the call,
    // without the 150 ms wait used for the result list.
    mCommands.GoToNextPreset(1.0);
    EXPECT_EQ(playlists.GetCurrentEntry(), 3);
    ASSERT_EQ(mManager.mLoader.mLoads.size(), 1U);
    EXPECT_EQ(fs::path(mManager.mLoader.mLoads[0]), fs::path(second));
    EXPECT_EQ(mHost.mTimerStarts, 0);

    // After the last entry nothing is loaded.
    mCommands.GoToNextPreset(1.0);
    EXPECT_EQ(mManager.mLoader.mLoads.size(), 1U);
    EXPECT_EQ(playlists.GetCurrentEntry(), 3);

    // Goes from entry 3 back over the heading to entry 1. The load count becomes 2 because the
    // step past the end added none.
    mCommands.GoToPreviousPreset(1.0);
    EXPECT_EQ(playlists.GetCurrentEntry(), 1);
    ASSERT_EQ(mManager.mLoader.mLoads.size(), 2U);
    EXPECT_EQ(fs::path(mManager.mLoader.mLoads[1]), fs::path(first));
    EXPECT_EQ(mHost.mTimerStarts, 0);
}

// The type menu holds the result list (FILTER), ALL TYPES, then a section
// per type: a FILTER item changes no filter, an ALL TYPES item clears the
// filters, a type item filters by its type; each selects the chosen preset
// for the reload timer.
TEST_F(ToolbarCommands, TypeMenuSectionsSetTheTypeFilter)
{
    AddPreset("Amber", "Warm Bark", "Standard", true);
    AddPreset("Amber", "Grit", "Processed", true);
    AddPreset("Mine", "Night", "Standard");
    Refilter();
    // The button's width must come back as the menu's minimum width, which the anchor check below
    // compares.
    mHost.mWidths[EToolbarButton::kType] = 140;

    // Dismissed: the button goes on and off again, nothing else happens.
    mCommands.OpenTypeMenu();
    ASSERT_EQ(mMenus.mShown.size(), 1U);
    EXPECT_EQ(mMenus.mAnchors[0].mMinimumWidth, 140);
    EXPECT_EQ(mHost.mToggles[EToolbarButton::kType], (std::vector<bool>{true, false}));
    EXPECT_EQ(mHost.mTimerStarts, 0);

    struct SCase
    {
        std::string mSection;
        std::string mName;
        std::string mButtonText;
        std::vector<std::string> mSelectedTypes;
        std::vector<std::string> mResults;
    };
    // The cases build on each other, as the filter left by one is the starting point of the next.
    // "Processed" narrows the list to "Grit", "ALL TYPES" brings back all three names, and the
    // last "FILTER" pick keeps the "Standard" filter and button text set just before it.
    const std::vector<SCase> cases{
        {"FILTER", "Night", "", {}, {"Grit", "Night", "Warm Bark"}},
        {"Processed", "Grit", "Processed", {"Processed"}, {"Grit"}},
        {"ALL TYPES", "Night", "ALL TYPES", {}, {"Grit", "Night", "Warm Bark"}},
        {"Standard", "Warm Bark", "Standard", {"Standard"}, {"Night", "Warm Bark"}},
        {"FILTER", "Night", "Standard", {"Standard"}, {"Night", "Warm Bark"}},
    };
    for (const SCase& c : cases)
    {
        // Items are looked up by section and name, since a preset appears in several sections:
        // "Night" is under FILTER, ALL TYPES and Standard, and what the pick does to the filter
        // depends on which one is chosen.
        mMenus.mChooser = [&c](const ToolbarFakes::SMenuTree& menu)
        { return ToolbarFakes::ScriptedMenuPresenter::FindIn(menu, c.mSection, c.mName); };
        // Remembered per case so that exactly one more start is expected from a pick, without
        // resetting the host.
        const int starts = mHost.mTimerStarts;
        mCommands.OpenTypeMenu();
        const std::string label = c.mSection + "/" + c.mName;
        EXPECT_EQ(SelectedName(), c.mName) << label;
        EXPECT_EQ(mHost.mTexts[EToolbarButton::kType], c.mButtonText) << label;
        EXPECT_EQ(mController->GetTypesController().GetSelectedItems(), c.mSelectedTypes) << label;
        EXPECT_EQ(ResultNames(), c.mResults) << label;
        EXPECT_EQ(mHost.mTexts[EToolbarButton::kPresetName], c.mName) << label;
        EXPECT_EQ(fs::path(mCommands.GetPendingPath()).filename(), c.mName + ".svpreset") << label;
        EXPECT_EQ(mHost.mTimerStarts, starts + 1) << label;
    }
}

} // namespace

namespace
{

// What one save leads to: the popup or a save in place, what reached the
// preset manager and whether the toolbar heard "SaveDone".
TEST_F(ToolbarCommands, SaveRefusesInPlaceWhereItMustAndSavesTheRest)
{
    // An empty mSavedName means that no save may succeed. mPopup tells which route is expected:
    // straight to the manager, or through the popup and then PopupSaveOk if a confirmation is
    // given.
    struct SCase
    {
        std::string mLabel;
        std::function<void(CommandsManager&)> mArrange;
        bool mSaveAs;
        // Confirmed in the popup when it opens; none leaves it open.
        std::optional<PresetDataId> mConfirm;
        bool mPopup;
        std::string mSavedName;
    };
    auto confirmed = [](const std::string& name)
    {
        PresetDataId id("Mine", name, "Keys", "Me", 0);
        return id;
    };
    // Saving in place is expected for the plain user preset and for a factory preset in
    // sound-design mode. The other cases must ask first: a factory preset elsewhere, an empty
    // pack, a playlist mark of 3 with no such entry, and "save as". Even after confirmation, an
    // empty name or "../Escape" must not be saved.
    const std::vector<SCase> cases{
        {"user preset in place", [](CommandsManager&) {}, false, std::nullopt, false, "Edited"},
        {"factory preset outside sound design",
         [](CommandsManager& m) { m.mPresetState.mPreset.mId.mFactory = true; }, false, std::nullopt, true,
         ""},
        {"factory preset in sound design",
         [](CommandsManager& m)
         {
             m.mPresetState.mPreset.mId.mFactory = true;
             m.mSoundDesign = true;
         },
         false, std::nullopt, false, "Edited"},
        {"empty pack, confirmed without a name",
         [](CommandsManager& m) { m.mPresetState.mPreset.mId.mPack.clear(); }, false, confirmed(""), true,
         ""},
        {"playlist copy whose entry is gone",
         [](CommandsManager& m) { m.mPresetState.mPreset.mId.mPlaylistPreset = 3; }, false, confirmed("Kept"),
         true, "Kept"},
        {"save as", [](CommandsManager&) {}, true, confirmed("New One"), true, "New One"},
        {"save as under a name that names a folder", [](CommandsManager&) {}, true, confirmed("../Escape"),
         true, ""},
    };
    for (const SCase& c : cases)
    {
        // An earlier save may have changed the held preset, so each case starts from the same one,
        // and mArrange runs after the resets so that they cannot undo it.
        SetCurrent(PresetDataId("Mine", "Edited", "Keys", "Someone", 0));
        mManager.mSoundDesign = false;
        mManager.mSaved.clear();
        mHost.mSignals.clear();
        mHost.mSavePopupOpens.clear();
        c.mArrange(mManager);

        mCommands.Save(c.mSaveAs, 0);
        // Fatal on mismatch, because the first recorded popup is read just below.
        ASSERT_EQ(mHost.mSavePopupOpens.size(), c.mPopup ? 1U : 0U) << c.mLabel;
        if (c.mPopup)
        {
            // The popup is offered the current name, but with the playlist mark cleared, so what
            // gets confirmed is an ordinary preset. In the playlist case the mark goes from 3 to
            // 0.
            const auto& [opened, slot] = mHost.mSavePopupOpens[0];
            EXPECT_EQ(slot, 0) << c.mLabel;
            EXPECT_EQ(opened.mName, "Edited") << c.mLabel;
            EXPECT_EQ(opened.mPlaylistPreset, 0) << c.mLabel;
            // Opening the popup must not save anything by itself; that waits for the confirmation.
            EXPECT_TRUE(mManager.mSaved.empty()) << c.mLabel;
            if (c.mConfirm)
            {
                mCommands.PopupSaveOk(*c.mConfirm);
            }
        }
        const bool saved = !c.mSavedName.empty();
        EXPECT_EQ(mHost.Count("SaveDone"), saved ? 1 : 0) << c.mLabel;
        // The bar's "Save" signal comes back to this command through the
        // information panel: a save that emitted it would never end.
        EXPECT_EQ(mHost.Count("Save"), 0) << c.mLabel;
        // An upper bound and not an exact count, because the manager records a request before it
        // is carried out. Whether the save succeeded is judged by "SaveDone".
        EXPECT_LE(mManager.mSaved.size(), 1U) << c.mLabel;
        if (saved)
        {
            ASSERT_FALSE(mManager.mSaved.empty()) << c.mLabel;
            EXPECT_EQ(mManager.mSaved.back().mId.mName, c.mSavedName) << c.mLabel;
            PresetDataId stored = mManager.mSaved.back().mId;
            // The saved preset has to be findable through the catalogue as well as on disk; a file
            // without its catalogue entry would not show up in the browser.
            const std::string path = mController->GetFilePathOfPreset(stored);
            EXPECT_FALSE(path.empty()) << c.mLabel;
            EXPECT_TRUE(fs::exists(path)) << c.mLabel << " " << path;
            EXPECT_EQ(mManager.mPresetState.mPreset.mId.mPlaylistPreset, 0) << c.mLabel;
        }
        if (c.mLabel == "save as under a name that names a folder")
        {
            EXPECT_FALSE(fs::exists(fs::path(mFolders.mRoot).parent_path() / "Escape.svpreset"));
        }
    }
}

// The identity a save starts from and the preset it writes, per slot.
TEST(PresetToolbarSave, SlotIdentityAndPresetToSave)
{
    // Three variants that differ in one respect at a time: a single without children, a multi with
    // two, and the same multi under another instrument id.
    PresetData single;
    single.mId = PresetDataId("Pack", "Single", "Keys", "Someone", 0);
    single.mId.mInstrumentId = 1;
    PresetData multi = single;
    multi.mId.mName = "Multi";
    multi.mId.mMode = 1;
    multi.mChildren = {PresetDataId("Pack", "Lower", "Keys", "A", 0),
                       PresetDataId("Pack", "Upper", "Keys", "B", 0)};
    PresetData other = multi;
    other.mId.mInstrumentId = 17;

    struct SCase
    {
        const PresetData* mPreset;
        int32_t mSlot;
        std::string mName;
        int32_t mCorrectedSlot;
    };
    // Slots count from 1, with 0 for the whole preset: slot 2 of the multi is its second child,
    // "Upper". Slot 3 has no child, so the multi's own name is returned and the slot stays 3. A
    // single corrects any of these slots to 1, and the multi with instrument 17 answers as a whole
    // with slot 0.
    const std::vector<SCase> cases{
        {&single, 0, "Single", 1}, {&single, 2, "Single", 1}, {&multi, 0, "Multi", 0},
        {&multi, 2, "Upper", 2},   {&multi, 3, "Multi", 3},   {&other, 2, "Multi", 0},
    };
    for (const SCase& c : cases)
    {
        // The function corrects the slot through its argument, so it is given a copy and the table
        // entry stays as it was.
        int32_t slot = c.mSlot;
        EXPECT_EQ(GetSlotPresetId(*c.mPreset, slot).mName, c.mName) << c.mPreset->mId.mName << " " << c.mSlot;
        EXPECT_EQ(slot, c.mCorrectedSlot) << c.mPreset->mId.mName << " " << c.mSlot;
    }

    // Slot 3 and the conversion flag are set on purpose: neither may turn up in the identity that
    // is written.
    PresetDataId confirmed("Mine", "Chosen", "Pad", "Me", 0);
    confirmed.mInstrumentId = 17;
    confirmed.mLoadedSlot = 3;
    confirmed.mConvertedToMulti = true;
    // Slot 2 of a single: the second child and the preset's own identity.
    const PresetData written = BuildPresetToSave(confirmed, single, 2, 17);
    EXPECT_EQ(written.mId.mName, "Chosen");
    // The instrument id is the 1 of the preset being saved, not the 17 of the confirmed identity.
    EXPECT_EQ(written.mId.mInstrumentId, 1);
    EXPECT_EQ(written.mId.mMode, 0);
    // The single had no children, so the list must grow to two before the second can be filled.
    // Fatal on mismatch, since that element is read next.
    ASSERT_EQ(written.mChildren.size(), 2U);
    EXPECT_EQ(written.mChildren[1].mName, "Chosen");
    EXPECT_EQ(written.mId.mLoadedSlot, 0);
    EXPECT_FALSE(written.mId.mConvertedToMulti);
    EXPECT_TRUE(written.mParamValues.empty());

    // Slot 2 of a multi: only that child changes.
    const PresetData child = BuildPresetToSave(confirmed, multi, 2, 17);
    // The multi keeps its own name and its first child; the confirmed name goes to the second
    // child alone.
    EXPECT_EQ(child.mId.mName, "Multi");
    EXPECT_EQ(child.mChildren[0].mName, "Lower");
    EXPECT_EQ(child.mChildren[1].mName, "Chosen");

    // Slot 0: the confirmed identity for this instrument.
    const PresetData whole = BuildPresetToSave(confirmed, multi, 0, 17);
    EXPECT_EQ(whole.mId.mName, "Chosen");
    EXPECT_EQ(whole.mId.mInstrumentId, 17);
    EXPECT_EQ(whole.mChildren.size(), multi.mChildren.size());
}

TEST(PresetToolbarSave, DateStampOfTheLocalClock)
{
    Vantrel::TestSupport::ScopedEnvVar zone("TZ", std::string("UTC"));
    // The C library takes up a changed TZ when tzset is called. Without it the stamps could still
    // be made in the zone read earlier, and the expected hours would depend on the machine.
    tzset();
    // 31 January 2024, 14:05:59 UTC.
    EXPECT_EQ(MakeDateStamp(1706709959), "20240131_14h05");
    // Zero is a valid time, the start of the Unix epoch, and must not be taken as missing. The
    // stamp above also shows that seconds are cut off, not rounded: 14:05:59 gives 14h05.
    EXPECT_EQ(MakeDateStamp(0), "19700101_00h00");
}

// After the popup closes the step buttons are off.
TEST_F(ToolbarCommands, PopupClosedSwitchesTheStepButtonsOff)
{
    // One button is present and switched on, the other is absent from the host's map. Switching
    // off must change the first without adding an entry for the second.
    mHost.mButtons[EToolbarButton::kNext] = true;
    mHost.mButtons.erase(EToolbarButton::kPrevious);
    mCommands.PopupClosed();
    EXPECT_FALSE(mHost.mButtons[EToolbarButton::kNext]);
    // Checked with count because reading the entry with square brackets would itself create it.
    EXPECT_EQ(mHost.mButtons.count(EToolbarButton::kPrevious), 0U);

    EXPECT_FALSE(mCommands.IsPopupShowing());
    mHost.mPopup.Open();
    EXPECT_TRUE(mCommands.IsPopupShowing());
    // The message popup is closed again so that the save popup alone has to account for the next
    // answer.
    mHost.mPopup.Close();
    mHost.mSavePopupShowing = true;
    EXPECT_TRUE(mCommands.IsPopupShowing());
}

} // namespace

namespace
{

// Turns a menu into lines that can be compared whole: id, text, then the marks, as in "3 C
// [ticked]". A separator becomes "---" without an id.
std::vector<std::string> Describe(const ToolbarFakes::SMenuTree& menu)
{
    std::vector<std::string> lines;
    for (const ToolbarFakes::SMenuTreeItem& item : menu)
    {
        if (item.mKind == ToolbarFakes::SMenuTreeItem::EKind::kSeparator)
        {
            lines.emplace_back("---");
            continue;
        }
        lines.push_back(std::to_string(item.mId) + " " + item.mText + (item.mTicked ? " [ticked]" : "") +
                        (item.mEnabled ? "" : " [disabled]"));
    }
    return lines;
}

// The result list by name, rows without a name left out without shifting
// the numbers; "Delete current" only with "inline-delete" and rows.
TEST_F(ToolbarCommands, ResultListMenuItems)
{
    const std::string a = mFolders.mRoot + "/Mine/A.svpreset";
    const std::string c = mFolders.mRoot + "/Mine/C.svpreset";
    struct SCase
    {
        std::vector<SPresetResultRow> mRows;
        std::string mInlineDelete;
        std::vector<std::string> mMenu;
    };
    // An item's number is its row index plus one. The nameless row at index 1 is left out but
    // keeps number 2, so "C" at index 2 stays number 3. The delete item uses -1, which no row can
    // have. An empty list shows nothing, even with the attribute set to "true".
    const std::vector<SCase> cases{
        {{Row("A", a, mOwn), Row("", "", mOwn), Row("C", c, mOwn)},
         "true",
         {"1 A", "3 C [ticked]", "---", "-1 Delete current"}},
        {{Row("A", a, mOwn), Row("", "", mOwn), Row("C", c, mOwn)}, "", {"1 A", "3 C [ticked]"}},
        {{Row("A", a, mOwn), Row("", "", mOwn), Row("C", c, mOwn)}, "false", {"1 A", "3 C [ticked]"}},
        {{}, "true", {}},
    };
    mHost.mWidths[EToolbarButton::kPresetName] = 210;
    for (const SCase& k : cases)
    {
        mController->GetModel().mResultRows = k.mRows;
        // Index 2 ticks item 3. It is also set for the empty list, where it points past the end
        // and must be tolerated.
        mController->GetModel().mSelectedRow = 2;
        mHost.mAttributes["inline-delete"] = k.mInlineDelete;
        mCommands.OpenResultList();
        // The last menu shown is compared, so in the empty case an empty menu must really have
        // been presented; otherwise the menu of the case before would still be found here.
        EXPECT_EQ(Describe(mMenus.mShown.back()), k.mMenu) << k.mRows.size() << " " << k.mInlineDelete;
        EXPECT_EQ(mMenus.mAnchors.back().mMinimumWidth, 210);
    }
    EXPECT_EQ(mHost.mTimerStarts, 0);

    // A pick selects the row and starts the reload timer.
    mController->GetModel().mResultRows = cases[0].mRows;
    // Answer 3 stands for row index 2, which is "C".
    mMenus.mAnswers = {3};
    mCommands.OpenResultList();
    EXPECT_EQ(SelectedName(), "C");
    // A pick sets the selected identity and the pending path but leaves the current row at -1, so
    // code that follows a pick cannot rely on that row.
    EXPECT_EQ(mController->GetModel().GetCurrentRow(), -1);
    EXPECT_EQ(mCommands.GetPendingPath(), c);
    EXPECT_EQ(mHost.mTexts[EToolbarButton::kPresetName], "C");
    EXPECT_EQ(mHost.mTimerStarts, 1);
    // The row without a file is not selected; the timer restarts all the same.
    mMenus.mAnswers = {2};
    mCommands.OpenResultList();
    EXPECT_EQ(SelectedName(), "C");
    EXPECT_EQ(mHost.mTimerStarts, 2);
}

// Who may delete what: factory presets only in sound-design mode, and a
// child-slot toolbar the child's preset when the preset has that child.
TEST_F(ToolbarCommands, DeleteCurrentRefusesFactoryPresetsAndNamesTheEditedOne)
{
    // The delete item needs at least one row in the list. This row is just there for that; the
    // question is about the preset the manager holds.
    mController->GetModel().mResultRows = {Row("A", mFolders.mRoot + "/A.svpreset", mOwn)};
    mHost.mAttributes["inline-delete"] = "true";
    PresetDataId factory("Amber", "Shipped", "Keys", "Someone", 0);
    factory.mFactory = true;
    struct SCase
    {
        PresetDataId mPreset;
        std::vector<PresetDataId> mChildren;
        uint32_t mSlot;
        bool mSoundDesign;
        std::string mMessage;
        std::vector<std::string> mButtons;
    };
    // A factory preset gets a refusal with "Ok" alone, or the question in sound-design mode. For
    // slot 2 the second child is named when there are two children; with a single child that slot
    // is empty, and the question falls back to "Whole".
    const std::vector<SCase> cases{
        {factory, {}, 0, false, "You are not allowed to delete the selected preset", {"Ok"}},
        {factory, {}, 0, true, "Are you sure you want to delete preset Shipped?", {"Ok", "Cancel"}},
        {PresetDataId("Mine", "Whole", "Keys", "Me", 1),
         {PresetDataId("Mine", "Lower", "Keys", "Me", 0), PresetDataId("Mine", "Upper", "Keys", "Me", 0)},
         2,
         false,
         "Are you sure you want to delete preset Upper?",
         {"Ok", "Cancel"}},
        {PresetDataId("Mine", "Whole", "Keys", "Me", 1),
         {PresetDataId("Mine", "Lower", "Keys", "Me", 0)},
         2,
         false,
         "Are you sure you want to delete preset Whole?",
         {"Ok", "Cancel"}},
    };
    for (const SCase& c : cases)
    {
        SetCurrent(c.mPreset, c.mChildren);
        mHost.mSlot = c.mSlot;
        mManager.mSoundDesign = c.mSoundDesign;
        mHost.mPopup.mCalls.clear();
        // Answer -1 picks "Delete current", whose handler opens the message popup.
        mMenus.mAnswers = {-1};
        mCommands.OpenResultList();
        ToolbarFakes::FakeMessagePopup& popup = mHost.mPopup;
        // The reset has to come first: the popup is reused, and a "Cancel" button left from an
        // earlier question would otherwise remain beside a refusal.
        EXPECT_EQ(popup.mCalls.front(), "Reset") << c.mMessage;
        EXPECT_EQ(popup.mCalls.back(), "Open") << c.mMessage;
        EXPECT_EQ(popup.mTitle, "Delete Presets");
        EXPECT_EQ(popup.mMessage, c.mMessage);
        std::vector<std::string> buttons;
        for (const auto& [index, button] : popup.mButtons)
        {
            buttons.push_back(button.mText);
            EXPECT_TRUE(button.mVisible);
            EXPECT_TRUE(button.mCloseOnClick);
        }
        EXPECT_EQ(buttons, c.mButtons) << c.mMessage;
        // Clicks the last button, which is "Ok" for the refusal and "Cancel" for the questions, so
        // nothing is deleted and the popup is answered before the next case.
        EXPECT_TRUE(popup.Click(c.mButtons.back()));
    }
}

// Cancel keeps everything; Ok removes the file and its rows of the preset
// the question named (here the second child, for a toolbar of slot 2), even
// after another preset was loaded, and the loaded preset stays.
TEST_F(ToolbarCommands, DeleteCurrentRemovesTheFileAndRowsOnlyOnOk)
{
    const std::string doomed = AddPreset("Mine", "Doomed", "Keys");
    AddPreset("Mine", "Stays", "Keys");
    Refilter();
    // Copied from the result row, so the child put into the held preset below has the identity the
    // catalogue knows, and the copy is still usable for the lookup after the row is gone.
    PresetDataId edited = mController->GetResults().at(0).mId;
    ASSERT_EQ(edited.mName, "Doomed");
    const PresetDataId whole("Mine", "Whole", "Keys", "Someone", 1);
    SetCurrent(whole, {PresetDataId("Mine", "Lower", "Keys", "Someone", 0), edited});
    // Slot 2 stands for the second child, so the question is about "Doomed" and not about the
    // surrounding "Whole".
    mHost.mSlot = 2;
    mHost.mAttributes["inline-delete"] = "1";

    mMenus.mAnswers = {-1};
    mCommands.OpenResultList();
    ASSERT_TRUE(mHost.mPopup.Click("Cancel"));
    EXPECT_TRUE(fs::exists(doomed));
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Doomed", "Stays"}));

    mMenus.mAnswers = {-1};
    mCommands.OpenResultList();
    // Replaces the held preset between the question and the answer. The deletion must keep to the
    // preset named when the popup opened; looking it up again on "Ok" would remove "Stays".
    SetCurrent(PresetDataId("Mine", "Stays", "Keys", "Someone", 0));
    ASSERT_TRUE(mHost.mPopup.Click("Ok"));
    EXPECT_FALSE(fs::exists(doomed));
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"Stays"}));
    // The catalogue entry has to go with the file, or a later lookup would return a path that no
    // longer exists.
    EXPECT_TRUE(mController->GetFilePathOfPreset(edited).empty());
    EXPECT_EQ(mManager.mPresetState.mPreset.mId.mName, "Stays");
}

// Copies of one preset in three playlists answer to one identity (hidden
// rows of one name, pack and instrument): the loaded copy, neither the first
// nor the last row, is the one deleted.
TEST_F(ToolbarCommands, DeleteCurrentOnAPlaylistCopyRemovesTheLoadedCopyOnly)
{
    AddPreset("Mine", "Shown", "Keys");
    PresetData copy;
    // One identity is used for all three files, so they differ by path alone. The playlist mark
    // sets them apart from ordinary presets.
    copy.mId = PresetDataId("Mine", "Shared", "Keys", "Someone", 0);
    copy.mId.mInstrumentId = mOwn;
    copy.mId.mPlaylistPreset = 1;
    std::vector<std::string> copies;
    for (const char* playlist : {"A", "B", "C"})
    {
        const fs::path folder = fs::path(mFolders.mRoot) / "Playlist" / playlist / "0123456789";
        fs::create_directories(folder);
        copies.push_back((folder / "Shared").string());
        ASSERT_TRUE(WritePresetFile(copies.back(), copy));
        mController->addPresetFromFile(copy.mId, copies.back(), 0, true, true);
    }
    Refilter();
    SetCurrent(copy.mId);
    // The identity cannot tell the copies apart, so the path stored with the selection must
    // decide. Taking the middle one exposes a lookup that settles for the first or the last match.
    mController->GetModel().SetCurrentPreset(copy.mId, copies[1], -1);
    mHost.mAttributes["inline-delete"] = "1";

    mMenus.mAnswers = {-1};
    mCommands.OpenResultList();
    ASSERT_TRUE(mHost.mPopup.Click("Ok"));
    EXPECT_FALSE(fs::exists(copies[1]));
    EXPECT_TRUE(fs::exists(copies[0]));
    EXPECT_TRUE(fs::exists(copies[2]));
}

// The window that owns the toolbar may be closed while one of its menus
// shows: once the menu returns, neither the commands nor their host is
// touched and the choice is dropped.
TEST_F(ToolbarCommands, MenusReturningAfterTheToolbarWasDestroyedTouchNothing)
{
    AddPreset("Mine", "A", "Keys");
    AddPreset("Mine", "B", "Fuzz");
    Refilter();
    ASSERT_TRUE(mController->SelectResultAtIndex(0));
    struct SCase
    {
        const char* mLabel;
        // A pointer to the member function lets both menus run through the same steps below.
        void (PresetToolbarCommands::*mOpen)();
        int32_t mAnswer;
    };
    const std::vector<SCase> cases{{"result list", &PresetToolbarCommands::OpenResultList, 2},
                                   {"type menu", &PresetToolbarCommands::OpenTypeMenu, 1}};
    for (const SCase& c : cases)
    {
        // Each case gets a host and commands of its own, because they are destroyed halfway
        // through; the fixture's pair stays intact.
        auto host = std::make_unique<RecordingToolbarHost>();
        auto commands = std::make_unique<PresetToolbarCommands>(mManager, *host, mMenus, mFiles, mUrls);
        // Runs while the menu is showing, that is, inside the command's own call. The commands are
        // destroyed before the host they were given, and a valid answer is still returned, so a
        // pick that was not dropped would have an effect.
        mMenus.mChooser = [&](const ToolbarFakes::SMenuTree&)
        {
            commands.reset();
            host.reset();
            return c.mAnswer;
        };
        // The unique_ptr is emptied during the call, so the call is made through a separate
        // pointer, which must not be used once it returns.
        PresetToolbarCommands* const raw = commands.get();
        (raw->*c.mOpen)();
        // Shows that the menu was really opened and the commands destroyed; without this the
        // checks below would also pass if nothing had happened.
        EXPECT_EQ(commands, nullptr) << c.mLabel;
        // Answer 2 in the result list stands for "B", so a selection still on "A" shows that the
        // choice was dropped.
        EXPECT_EQ(SelectedName(), "A") << c.mLabel;
        EXPECT_TRUE(mManager.mLoader.mLoads.empty()) << c.mLabel;
    }
    // The chooser holds references to locals of the finished loop, while the menu presenter
    // belongs to the fixture and lives on. Clearing it keeps a later menu from calling through
    // dangling references.
    mMenus.mChooser = nullptr;
}

} // namespace
