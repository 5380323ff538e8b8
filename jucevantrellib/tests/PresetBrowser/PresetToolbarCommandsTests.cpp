#include "PresetBrowser/PresetToolbarCommands.h"

#include "CatalogueTestSupport.h"
#include "ToolbarCommandFakes.h"

#include "Preset/IPresetLoader.h"
#include "Preset/IPresetManager.h"
#include "Preset/IPresetParamWrapper.h"
#include "Preset/PresetFiles.h"
#include "Preset/PresetUtils.h"
#include "PresetBrowser/PlaylistController.h"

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
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t /*hotswap*/, int32_t /*instrument*/,
                             bool check, bool /*flag*/) override
    {
        mLoads.push_back(path);
        mSlots.push_back(slot);
        mChecks.push_back(check);
        return kCannotOpen;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override {}

    std::vector<std::string> mLoads;
    std::vector<int32_t> mSlots;
    std::vector<bool> mChecks;
    PresetData mPending;
};

// Parameters of one value map, enough for a real save.
class PlainWrapper : public IPresetParamWrapper
{
public:
    explicit PlainWrapper(IPresetManager* manager) : IPresetParamWrapper(manager) {}
    void ApplyPresetToSlot(const PresetData&, uint32_t) override {}
    void ReadSlotIntoPreset(PresetData& preset, uint32_t) override { preset.mParamValues["Volume"] = 0.5F; }
    std::string GetSlotName(uint32_t) override { return "slot"; }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override { return {0}; }
};

class CommandsManager : public IPresetManager
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    bool IsSoundDesignMode() override { return mSoundDesign; }
    bool SavePreset(const PresetData& preset, int32_t slot) override
    {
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
    ToolbarCommands()
    {
        juce::MessageManager::getInstance();
        mOwn = GetThisInstrumentId();
        mManager.mPresetsFolder = mFolders.mRoot;
        mManager.mPresetParamWrapper = std::make_unique<PlainWrapper>(&mManager);
        SetCurrent(PresetDataId("Mine", "Edited", "Keys", "Someone", 0));
        // The population's first steps: the result query joins these.
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mController->RegisterInstrumentVariations();
    }
    ~ToolbarCommands() override
    {
        mManager.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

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
        fs::create_directories(folder);
        const std::string path = (folder / (name + ".svpreset")).string();
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 10, true);
        return path;
    }

    // The catalogue's presets as the result list, nothing selected.
    void Refilter()
    {
        mController->UpdateSmartFilledControllers(false);
        mController->filterResultList(true, false);
        mController->GetModel().ResetCurrentPreset();
    }

    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (const SPresetResultRow& row : mController->GetResults())
        {
            names.push_back(row.mId.mName);
        }
        return names;
    }

    const std::string& SelectedName() const { return mController->GetModel().mCurrentId.mName; }

    Folders mFolders;
    CommandsManager mManager;
    PresetBrowserController* mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
    RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFakes::ScriptedFilePicker mFiles;
    ToolbarFakes::RecordingUrlOpener mUrls;
    PresetToolbarCommands mCommands{mManager, mHost, mMenus, mFiles, mUrls};
    int32_t mOwn = 0;
};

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

TEST_F(ToolbarCommands, QuickStepsShowEveryNameAndLoadOnlyTheLast)
{
    std::vector<std::string> paths;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
    {
        paths.push_back(AddPreset("Mine", name, "Keys"));
    }
    Refilter();
    ASSERT_EQ(ResultNames(), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
    ASSERT_TRUE(mController->SelectResultAtIndex(0));

    for (int step = 0; step < 5; ++step)
    {
        mCommands.GoToNextPreset(1.0);
    }
    EXPECT_EQ(mHost.mTextHistory[EToolbarButton::kPresetName],
              (std::vector<std::string>{"B", "C", "D", "E", "F"}));
    EXPECT_EQ(mHost.mTimerStarts, 5);
    EXPECT_EQ(mHost.mTimerPeriod, 150);
    EXPECT_TRUE(mHost.mTimerRunning);
    EXPECT_TRUE(mManager.mLoader.mLoads.empty());

    mCommands.OnReloadTimer();
    EXPECT_FALSE(mHost.mTimerRunning);
    ASSERT_EQ(mManager.mLoader.mLoads.size(), 1U);
    EXPECT_EQ(fs::path(mManager.mLoader.mLoads[0]), fs::path(paths[5]));
    EXPECT_EQ(mManager.mLoader.mSlots[0], 0);
    EXPECT_TRUE(mManager.mLoader.mChecks[0]);
    // The pending path stays after the load.
    EXPECT_EQ(fs::path(mCommands.GetPendingPath()), fs::path(paths[5]));

    // A save popup on screen holds the steps.
    mHost.mSavePopupShowing = true;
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
    const std::vector<SCase> cases{{2, true, "C", 0}, {0, false, "A", 0}, {1, true, "C", 1}, {1, false, "A", 1}};
    for (const SCase& c : cases)
    {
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
    const std::string second = mFolders.mRoot + "/Mine/Two.svpreset";
    for (const bool forward : {true, false})
    {
        mController->GetModel().mResultRows = {Row("One", "", mOwn), Row("Two", second, mOwn),
                                               Row("Three", mFolders.mRoot + "/Mine/Three.svpreset", mOwn)};
        mController->GetModel().ResetCurrentPreset();
        forward ? mCommands.GoToNextPreset(1.0) : mCommands.GoToPreviousPreset(1.0);
        EXPECT_EQ(SelectedName(), "Two") << forward;
        EXPECT_EQ(mCommands.GetPendingPath(), second) << forward;

        mController->GetModel().SetCurrentPreset(Row("Elsewhere", "/x/Elsewhere", mOwn).mId, "/x/Elsewhere", -1);
        forward ? mCommands.GoToNextPreset(1.0) : mCommands.GoToPreviousPreset(1.0);
        EXPECT_EQ(SelectedName(), "Two") << forward;
    }
    // An empty list selects nothing and starts no load.
    mController->GetModel().mResultRows.clear();
    mHost.mTimerStarts = 0;
    mCommands.GoToNextPreset(1.0);
    mCommands.GoToPreviousPreset(1.0);
    EXPECT_EQ(mHost.mTimerStarts, 0);
}

// With a current live entry the steps walk the playlist, skipping its
// playlist rows, and the playlist loads the entry itself.
TEST_F(ToolbarCommands, LivePlaylistEntryStepsThroughThePlaylist)
{
    const std::string first = AddPreset("Mine", "First", "Keys");
    const std::string second = AddPreset("Mine", "Second", "Keys");
    Refilter();
    ASSERT_TRUE(mController->SelectResultAtIndex(0));
    auto playlistRow = [](const std::string& name) {
        SPlaylistRow row;
        row.mIsPlaylist = true;
        row.mName = name;
        return row;
    };
    auto entryRow = [](const std::string& path) {
        SPlaylistRow row;
        row.mFilePath = path;
        return row;
    };
    PlaylistController& playlists = mController->GetPlaylists();
    playlists.SetRowsForTesting({playlistRow("Set 1"), entryRow(first), playlistRow("Set 2"), entryRow(second)});
    ASSERT_TRUE(playlists.SelectPreset(1));
    mManager.mLoader.mLoads.clear();

    mCommands.GoToNextPreset(1.0);
    EXPECT_EQ(playlists.GetCurrentEntry(), 3);
    ASSERT_EQ(mManager.mLoader.mLoads.size(), 1U);
    EXPECT_EQ(fs::path(mManager.mLoader.mLoads[0]), fs::path(second));
    EXPECT_EQ(mHost.mTimerStarts, 0);

    // After the last entry nothing is loaded.
    mCommands.GoToNextPreset(1.0);
    EXPECT_EQ(mManager.mLoader.mLoads.size(), 1U);
    EXPECT_EQ(playlists.GetCurrentEntry(), 3);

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
    const std::vector<SCase> cases{
        {"FILTER", "Night", "", {}, {"Grit", "Night", "Warm Bark"}},
        {"Processed", "Grit", "Processed", {"Processed"}, {"Grit"}},
        {"ALL TYPES", "Night", "ALL TYPES", {}, {"Grit", "Night", "Warm Bark"}},
        {"Standard", "Warm Bark", "Standard", {"Standard"}, {"Night", "Warm Bark"}},
        {"FILTER", "Night", "Standard", {"Standard"}, {"Night", "Warm Bark"}},
    };
    for (const SCase& c : cases)
    {
        mMenus.mChooser = [&c](const ToolbarFakes::SMenuTree& menu) {
            return ToolbarFakes::ScriptedMenuPresenter::FindIn(menu, c.mSection, c.mName);
        };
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
