#include "CatalogueTestSupport.h"

#include "PresetBrowser/PresetInfoEditModel.h"
#include "jucevantrellib/Preset/IPresetLoader.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/QuietBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;

namespace fs = std::filesystem;

namespace
{
// One request to the loader. The instrument and the last flag are not kept, since no case here
// compares them.
struct SLoadCall
{
    int32_t mSlot;
    std::string mPath;
    int32_t mHotswap;
    bool mCheck;
};

// Answers each request with mResult and reads no file, so the paths in the tests need not exist.
class RecordingLoader : public IPresetLoader
{
public:
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t hotswapSlot,
                             int32_t /*instrument*/, bool check, bool /*flag*/) override
    {
        mCalls.push_back({slot, path, hotswapSlot, check});
        // Reset before the result is looked at, so a failing request leaves an empty pending
        // preset and not the one of the request before.
        mPending = PresetData();
        if (mResult == 0)
        {
            // The file name becomes the preset name: a request for "/a" leaves a pending preset
            // named "a".
            mPending.mId.mName = fs::path(path).filename().string();
            mPending.mId.mPack = "Pack";
        }
        return mResult;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override { ++mLoadsNow; }

    std::vector<SLoadCall> mCalls;
    PresetData mPending;
    // The answer to the next requests. 0 is success; another value makes the controller treat the
    // read as failed.
    int32_t mResult = 0;
    int mLoadsNow = 0;
};

// A manager whose current preset the tests write directly through the inherited mPresetState. Live
// values, live entries and conversions are recorded instead of being carried out.
class RecordingManager : public IPresetManager
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    void SetLiveValue(float value) override { mLiveValues.push_back(value); }
    void SelectLiveEntry(bool flag, int32_t number) override { mLiveEntries.emplace_back(flag, number); }
    // Leaves a state the controller accepts as a multi: mode 1 with two parts. Without the two
    // children, choosing part 2 after the conversion would find no part to choose.
    bool ConvertSingleToMulti() override
    {
        ++mConversions;
        mPresetState.mPreset.mId.mMode = 1;
        mPresetState.mPreset.mChildren.resize(2);
        return true;
    }
    // Replaces the whole id and the list of parts. A playlist mark set earlier is lost with the
    // old id, so tests set mPlaylistPreset after this call.
    void SetCurrent(const std::string& name, int32_t instrument, int32_t mode,
                    std::vector<std::pair<std::string, int32_t>> parts = {})
    {
        PresetData& preset = mPresetState.mPreset;
        preset.mId = PresetDataId("Pack", name, "Keys", "Someone", mode);
        preset.mId.mInstrumentId = instrument;
        preset.mChildren.clear();
        for (const auto& [partName, partInstrument] : parts)
        {
            PresetDataId part("Pack", partName, "Keys", "Someone", 0);
            part.mInstrumentId = partInstrument;
            preset.mChildren.push_back(part);
        }
    }

    RecordingLoader mLoader;
    std::vector<float> mLiveValues;
    std::vector<std::pair<bool, int32_t>> mLiveEntries;
    int mConversions = 0;
};

// Keeps each load answer in order. With mPopup set it reports an open popup, which must stop the
// browsing.
class RecordingToolbar : public IPresetToolbarView
{
public:
    bool IsPopupShowing() const override { return mPopup; }
    void ShowLoadResult(int32_t result) override { mResults.push_back(result); }
    void RefreshAfterPresetLoad() override { ++mRefreshes; }
    bool mPopup = false;
    std::vector<int32_t> mResults;
    int mRefreshes = 0;
};

// Overrides only the calls the cases look at; the rest fall to the quiet base class. Live mode is
// recorded as one list, true for a start and false for a stop, so the order shows too.
class RecordingView : public Vantrel::TestSupport::QuietBrowserView
{
public:
    void SelectResultRow(int32_t row, bool) override { mSelectedResults.push_back(row); }
    void SetSelectedRow(int32_t row) override { mBrowsed.push_back(row); }
    void OnHotswapSlotChanged(int32_t slot) override { mHotswaps.push_back(slot); }
    void OnLiveStarted() override { mLive.push_back(true); }
    void OnLiveStopped() override { mLive.push_back(false); }
    void OnPresetLoaded() override { ++mLoaded; }
    void SetFavoriteOnSelectedRows(bool favorite) override { mFavoriteMarks.push_back(favorite); }

    std::vector<int32_t> mSelectedResults;
    std::vector<int32_t> mBrowsed;
    std::vector<int32_t> mHotswaps;
    std::vector<bool> mLive;
    std::vector<bool> mFavoriteMarks;
    int mLoaded = 0;
};

// A row without a catalogue key, for cases that go by position, name and path. Cases that edit
// presets build their rows from keys instead.
SPresetResultRow Row(const std::string& name, int32_t instrument, const std::string& path)
{
    SPresetResultRow row;
    row.mId = PresetDataId("Pack", name, "Keys", "Someone", 0);
    row.mId.mInstrumentId = instrument;
    row.mFilePath = path;
    return row;
}

// A controller on an empty catalogue with a recording manager, toolbar and
// view; the result rows are set by each case.
class Browsing : public ::testing::Test
{
protected:
    // The message manager comes first, because the controller uses timers. The view gets its
    // manager before it is attached, so the controller never meets it without one.
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        {
            // The inner block opens the catalogue, writes its status and closes it again, so the
            // controller later opens a prepared catalogue that no other model holds.
            PresetBrowserModel model(mFolders.Catalogue(), {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        mController = std::make_unique<PresetBrowserController>(mFolders.Catalogue(), &mManager,
                                                                std::vector<std::string>{"Corvana"});
        // The lists read, as by an editor; the tests then set the rows.
        mController->EnsureResults();
        mController->SetPresetToolbar(&mToolbar);
        mView.mManager = &mManager;
        mController->SetBrowserView(&mView);
        mOwn = GetThisInstrumentId();
    }
    // The controller goes before the JUCE singletons, as its timers need the message manager until
    // they are destroyed.
    void TearDown() override
    {
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // Puts the rows straight into the model without a query and drops the browsed and selected
    // row, since old indices would point into the new rows. A refilter afterwards replaces these
    // rows, so tests that write presets must call this again.
    void SetRows(std::vector<SPresetResultRow> rows)
    {
        mController->GetModel().mResultRows = std::move(rows);
        mController->GetModel().mBrowsedRow = -1;
        mController->GetModel().mSelectedRow = -1;
    }
    std::vector<std::string> LoadedPaths() const
    {
        std::vector<std::string> paths;
        for (const SLoadCall& call : mManager.mLoader.mCalls)
        {
            paths.push_back(call.mPath);
        }
        return paths;
    }

    Folders mFolders;
    // The manager, toolbar and view are declared before the controller, so they are destroyed
    // after it and its pointers to them stay valid to the end.
    RecordingManager mManager;
    RecordingToolbar mToolbar;
    RecordingView mView;
    std::unique_ptr<PresetBrowserController> mController;
    int32_t mOwn = 0;
};
} // namespace

TEST_F(Browsing, LoadPresetFileResolvesRefusesAndReports)
{
    LogSink log;
    // Lies beside the preset root and really exists, which is why it is loaded as it stands. The
    // path "/User/Bank/Name" has no such file and is taken as relative to the root.
    const std::string existing = mFolders.mTemp.Path() + "/outside.preset";
    std::ofstream(existing) << "x";
    const std::string root = mController->GetModel().GetDatabasePath();
    // An empty path is refused for slot 0 but passed on for slot 2. Paths that climb out of the
    // root with ".." are refused for either slot, and so is any load while the information panel
    // edits.
    struct SCase
    {
        int32_t mSlot;
        std::string mPath;
        bool mInfoEditing;
        bool mResult;
        std::string mLoaded;
    } cases[] = {
        {0, "", false, false, ""},
        {2, "", false, true, ""},
        {0, "/User/Bank/Name", false, true, root + "/User/Bank/Name"},
        {0, existing, false, true, existing},
        {0, "/../../etc/passwd", false, false, ""},
        {1, "/a/../../x", false, false, ""},
        {0, existing, true, false, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mPath + " slot " + std::to_string(c.mSlot));
        mManager.mLoader.mCalls.clear();
        mManager.mInfoEditing = c.mInfoEditing;
        EXPECT_EQ(mController->LoadPresetFile(c.mSlot, c.mPath, true), c.mResult);
        // The answer and the request go together: true means the loader was asked once, false
        // means it heard nothing.
        const bool asked = c.mResult;
        ASSERT_EQ(mManager.mLoader.mCalls.size(), asked ? 1u : 0u);
        if (asked)
        {
            EXPECT_EQ(mManager.mLoader.mCalls[0].mPath, c.mLoaded);
            EXPECT_EQ(mManager.mLoader.mCalls[0].mSlot, c.mSlot);
        }
    }
    EXPECT_TRUE(log.Contains("Do not load the preset when we changed its info through the info panel"));
    EXPECT_TRUE(log.Contains("Preset path outside the preset folder: /../../etc/passwd"));

    // The toolbar hears every answer; a failed read is not run at once but
    // still counts as handled.
    mManager.mInfoEditing = false;
    // The table above left answers in the toolbar, so they are cleared before the two loads whose
    // order is compared.
    mToolbar.mResults.clear();
    mManager.mLoader.mLoadsNow = 0;
    // Two loads of the same file, first answered 1 and then 0. Both return true and both reach the
    // toolbar, but only the second is run at once, so mLoadsNow ends at 1.
    mManager.mLoader.mResult = 1;
    EXPECT_TRUE(mController->LoadPresetFile(0, existing, false));
    mManager.mLoader.mResult = 0;
    EXPECT_TRUE(mController->LoadPresetFile(0, existing, false));
    EXPECT_EQ(mToolbar.mResults, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(mManager.mLoader.mLoadsNow, 1);
}

TEST_F(Browsing, ResultRowsBrowseWrapAndLoadOnceAfterTheDelay)
{
    // An instrument id the controller does not know; stepping passes over rows that carry it as
    // long as another row can be reached.
    const int32_t outside = 200;
    // Browsing starts at the current row and wraps at both ends: with three rows and row 0
    // current, -1 gives row 2 and +1 then gives row 0. With row 1 outside the table, +1 from row 0
    // gives row 2. If no row qualifies, the first one is browsed all the same.
    struct SCase
    {
        const char* mName;
        std::vector<SPresetResultRow> mRows;
        int32_t mCurrent;
        std::vector<int32_t> mSteps;
        std::vector<int32_t> mBrowsed;
        std::string mLastName;
    } cases[] = {
        {"three rows wrap",
         {Row("A", mOwn, "/a"), Row("B", mOwn, "/b"), Row("C", mOwn, "/c")},
         0,
         {-1, +1},
         {2, 0},
         "A"},
        {"no rows", {}, -1, {+1}, {}, ""},
        {"instrument outside the table is passed over",
         {Row("A", mOwn, "/a"), Row("X", outside, "/x"), Row("C", mOwn, "/c")},
         0,
         {+1},
         {2},
         "C"},
        {"every row outside the table",
         {Row("X", outside, "/x"), Row("Y", outside, "/y")},
         -1,
         {+1},
         {0},
         "X"},
    };
    for (SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        SetRows(c.mRows);
        // A case with -1 selects nothing, so its browsing starts without a current row.
        if (c.mCurrent >= 0)
        {
            ASSERT_TRUE(mController->SelectResultAtIndex(c.mCurrent));
        }
        std::vector<int32_t> browsed;
        PresetBrowserController::DisplayLines lines;
        for (int32_t step : c.mSteps)
        {
            lines = mController->BrowsePreset(step);
            // With no rows there is no browsed row to note; the step must simply return empty
            // lines.
            if (!c.mRows.empty())
            {
                browsed.push_back(mController->GetModel().GetBrowsedRow());
            }
        }
        EXPECT_EQ(browsed, c.mBrowsed);
        EXPECT_EQ(lines.second, c.mLastName);
    }

    // Two presses of next before the timer fires: one load, of the second row.
    SetRows({Row("A", mOwn, "/a"), Row("B", mOwn, "/b"), Row("C", mOwn, "/c")});
    ASSERT_TRUE(mController->SelectResultAtIndex(0));
    // Selecting row 0 may have asked the loader, so the calls are cleared to leave only what the
    // timer brings.
    mManager.mLoader.mCalls.clear();
    // A press only moves the browsed row: from 0 to 1, then from 1 to 2. The loader hears nothing
    // until the timer is called by hand, which loads "/c" and clears the browsed row.
    mController->LoadNextPreset(true, true);
    mController->LoadNextPreset(true, true);
    EXPECT_TRUE(mManager.mLoader.mCalls.empty());
    mController->timerCallback(1);
    EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{"/c"}));
    EXPECT_EQ(mController->GetModel().GetCurrentRow(), 2);
    EXPECT_EQ(mController->GetModel().GetBrowsedRow(), -1);
    // Passing false is the release of the button, which must end the pressed state.
    mController->LoadNextPreset(false, true);
    EXPECT_FALSE(mController->IsNextPressed());

    // Nothing browsed: the timer reloads the current row; a browsed row
    // outside the rows loads nothing.
    mManager.mLoader.mCalls.clear();
    mController->timerCallback(1);
    // Row 7 of three rows stands for rows that shrank between the press and the timer. The index
    // must be dropped to -1 without a load, so "/c" is still the only path recorded.
    mController->GetModel().mBrowsedRow = 7;
    mController->timerCallback(1);
    EXPECT_EQ(LoadedPaths(), (std::vector<std::string>{"/c"}));
    EXPECT_EQ(mController->GetModel().GetBrowsedRow(), -1);

    // A popup on the toolbar stops browsing.
    mToolbar.mPopup = true;
    EXPECT_EQ(mController->BrowsePreset(1), PresetBrowserController::DisplayLines());
}

TEST_F(Browsing, LoadedPresetBecomesTheCurrentRow)
{
    const std::string path = mFolders.mRoot + "/Corvana/User/Pack/Loaded";
    PresetDataId id("Pack", "Loaded", "Keys", "Someone", 0);
    id.mInstrumentId = mOwn;
    // The preset is stored in the catalogue as well, so the loaded preset can be matched to its
    // row and file path.
    mController->addOrUpdatePreset(id, path, 100, true);
    SetRows({Row("A", mOwn, "/a"), Row("Loaded", mOwn, path)});
    mManager.SetCurrent("Loaded", mOwn, 0);

    // A result other than 0 leaves the current row alone, yet the view and the toolbar are told
    // about it too. That is why both counts are 3 further down, after one failed and two
    // successful loads.
    mController->OnPresetLoaded(1);
    EXPECT_EQ(mController->GetModel().GetCurrentRow(), -1);
    mController->OnPresetLoaded(0);
    EXPECT_EQ(mController->GetModel().GetCurrentRow(), 1);
    EXPECT_EQ(mController->GetModel().GetCurrentFilePath(), path);

    SetRows({Row("A", mOwn, "/a")});
    // A stale selection on a row that is not the loaded preset. It must be dropped, while the
    // current id still names "Loaded" although no row shows it.
    mController->GetModel().mSelectedRow = 0;
    mController->OnPresetLoaded(0);
    EXPECT_EQ(mController->GetModel().GetCurrentRow(), -1);
    EXPECT_EQ(mController->GetModel().mCurrentId.mName, "Loaded");
    EXPECT_EQ(mView.mLoaded, 3);
    EXPECT_EQ(mToolbar.mRefreshes, 3);

    // A row load reaches the loader with the check on, even while the
    // information panel edits.
    mManager.mInfoEditing = true;
    mManager.mLoader.mCalls.clear();
    EXPECT_TRUE(mController->LoadResultAtIndex(0));
    // Only one row is left, so index 1 is out of range: the call answers false and the loader is
    // not asked.
    EXPECT_FALSE(mController->LoadResultAtIndex(1));
    ASSERT_EQ(mManager.mLoader.mCalls.size(), 1u);
    EXPECT_TRUE(mManager.mLoader.mCalls[0].mCheck);
    EXPECT_EQ(mView.mSelectedResults.back(), 0);
}

TEST_F(Browsing, HotswapSlotAroundTheMultiCategory)
{
    LogSink log;
    // Choosing part 1 while Multi (4) is shown switches to category 0, and going back to slot 0
    // restores 4. Starting from category 0 there is nothing to restore. Slots 3 and -1 lie outside
    // 0 to 2 and neither change the slot nor tell the view.
    struct SCase
    {
        const char* mName;
        int32_t mStartCategory;
        std::vector<int32_t> mSlots;
        std::vector<int32_t> mCategories;
        std::vector<int32_t> mNotified;
    } cases[] = {
        {"1 then 0 around Multi", 4, {1, 0}, {0, 4}, {1, 0}},
        {"1 then 2 keeps the category", 0, {1, 2}, {0, 0}, {1, 2}},
        {"out of range", 0, {3, -1}, {0, 0}, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mController->SetHotswapSlotValue(0);
        mController->SetInstrumentCategory(static_cast<uint32_t>(c.mStartCategory));
        // Cleared after the start state is set, so only the calls to SetHotswapSlot are compared.
        mView.mHotswaps.clear();
        std::vector<int32_t> categories;
        for (int32_t slot : c.mSlots)
        {
            mController->SetHotswapSlot(slot);
            categories.push_back(mController->GetCurrentInstrumentCategory());
        }
        EXPECT_EQ(categories, c.mCategories);
        EXPECT_EQ(mView.mHotswaps, c.mNotified);
    }
    EXPECT_TRUE(log.Contains("Hotswap mode for slot 1"));

    mController->SetHotswapSlotValue(0);
    // Live mode leaves no hot-swap slot to choose: the request for slot 1 must leave it at 0.
    mController->SetLiveMode(true);
    mController->SetHotswapSlot(1);
    EXPECT_EQ(mController->GetHotswapSlot(), 0);
}

TEST_F(Browsing, DisplayTextsAndPartButtons)
{
    const std::string piano = GetInstrumentDisplayName(static_cast<uint32_t>(mOwn));
    mManager.SetCurrent("Warm", mOwn, 0);
    mController->ActivatePresetMode();
    // Titles are cut at 15 bytes without splitting a character. Fourteen letters and a two-byte
    // "é" make 16 bytes, and a plain cut at 15 would leave half of the "é", so the whole character
    // goes and 14 letters remain. The "Part2 " prefix comes from the hot-swap slot.
    struct SCase
    {
        int32_t mHotswap;
        std::string mText;
        std::string mExpected;
    } titles[] = {
        {0, "", "Preset"},
        {0, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
        {2, "Piano", "Part2 Piano"},
        {0, "ABCDEFGHIJKLMN\xC3\xA9", "ABCDEFGHIJKLMN"},
    };
    for (const SCase& c : titles)
    {
        SCOPED_TRACE(c.mText);
        mController->SetHotswapSlotValue(c.mHotswap);
        EXPECT_EQ(mController->GetDisplayTitle(c.mText), c.mExpected);
    }
    mController->SetHotswapSlotValue(0);
    // The star marks the name of the current preset, "Warm"; any other name gets a space in its
    // place, so the texts keep the same width.
    EXPECT_EQ(mController->GetBrowseDisplayText("Piano", "Warm"), "Piano:\n*Warm");
    EXPECT_EQ(mController->GetBrowseDisplayText("Piano", "Cold"), "Piano:\n Cold");
    EXPECT_EQ(mController->GetHardwareDisplayText(0), mController->GetDisplayTitle(piano) + ":\n*Warm");
    EXPECT_EQ(mController->GetCurrentDisplayText(), "");

    // A multi of one part, browsing part 2.
    mManager.SetCurrent("Split", 1, 1, {{"Lower", mOwn}});
    mController->SetHotswapSlotValue(2);
    EXPECT_EQ(mController->GetHardwareDisplayText(2), "Part2 Preset:\nBrowse to load");
    EXPECT_EQ(mController->GetBrowseDisplayText("Piano", "Split"), "Part2 Piano:\n*Split");
    mController->SetHotswapSlotValue(0);

    // Part buttons: (current preset, live, part) -> (answer, hot-swap slot,
    // conversions, text).
    struct SPartCase
    {
        const char* mName;
        int32_t mMode;
        std::vector<std::pair<std::string, int32_t>> mParts;
        bool mLive;
        int32_t mPart;
        bool mAnswer;
        int32_t mSlot;
        int mConversions;
    } parts[] = {
        {"single, part 1", 0, {}, false, 1, true, 0, 0},
        {"single, part 2", 0, {}, false, 2, true, 2, 1},
        {"single, part 0", 0, {}, false, 0, false, 0, 0},
        {"single, part 2 live", 0, {}, true, 2, false, 0, 0},
        {"multi, part 1", 1, {{"L", mOwn}, {"U", mOwn}}, false, 1, true, 1, 0},
        {"multi, empty part 2 live", 1, {{"L", mOwn}, {"", 0}}, true, 2, false, 0, 0},
        {"multi, part 0", 1, {{"L", mOwn}, {"U", mOwn}}, false, 0, true, 0, 0},
        {"out of range", 0, {}, false, 7, false, 0, 0},
    };
    for (const SPartCase& c : parts)
    {
        SCOPED_TRACE(c.mName);
        mManager.SetCurrent("Now", mOwn, c.mMode, c.mParts);
        // Reset for each row, because the expected number of conversions is that of one button
        // press.
        mManager.mConversions = 0;
        // Marks the preset as a playlist copy, so entering live mode does not load an entry over
        // it. It has to follow SetCurrent, which replaces the id.
        mManager.mPresetState.mPreset.mId.mPlaylistPreset = 1;
        mController->SetLiveMode(c.mLive);
        mController->SetHotswapSlotValue(0);
        std::string text = "unchanged";
        EXPECT_EQ(mController->SelectPartFromHardware(0, c.mPart, text), c.mAnswer);
        EXPECT_EQ(mController->GetSelectedPart(), c.mSlot);
        EXPECT_EQ(mManager.mConversions, c.mConversions);
        if (c.mAnswer)
        {
            // Part 1 of a single shows the text of the whole preset, the one for slot 0; in the
            // other accepted cases the text is that of the part itself.
            EXPECT_EQ(text, mController->GetHardwareDisplayText(c.mPart == 1 && c.mMode == 0 ? 0 : c.mPart));
        }
        // Left before the next row, which sets its own preset and must not start in live mode.
        mController->SetLiveMode(false);
    }

    mController->SetControllerButtonState(1, true);
    // Button 3 is out of range: setting it is ignored and reading it gives false, while button 2
    // is valid and was merely never pressed.
    mController->SetControllerButtonState(3, true);
    EXPECT_TRUE(mController->GetControllerButtonState(1));
    EXPECT_FALSE(mController->GetControllerButtonState(2));
    EXPECT_FALSE(mController->GetControllerButtonState(3));
}

namespace
{
// A category button whose toggle the tests set and whose hover look shows that the hardware focus
// is on it. Colours and repaints are ignored.
class FakeCategoryButton : public ICategoryButton
{
public:
    bool GetToggleState() const override { return mOn; }
    uint32_t GetOnBackgroundColour() const override { return 1; }
    uint32_t GetOffBackgroundColour() const override { return 2; }
    uint32_t GetOnTextColour() const override { return 3; }
    uint32_t GetOffTextColour() const override { return 4; }
    uint32_t GetDisabledBackgroundColour() const override { return 5; }
    uint32_t GetDisabledTextColour() const override { return 6; }
    void SetBackgroundColour(uint32_t) override {}
    void SetTextColour(uint32_t) override {}
    void Repaint() override {}
    void SetToggleState(bool on) override { mOn = on; }
    void SetHoverLook(bool on) override { mHover = on; }
    bool mOn = false;
    bool mHover = false;
};

// A family whose names are fixed and all browsable.
class FixedFamily : public SmartFilledController
{
public:
    FixedFamily(const std::string& title, std::vector<std::string> names, bool multiple)
    {
        mRecord.mTitle = title;
        mRecord.mMultipleSelection = multiple;
        mNames = std::move(names);
    }
    // Offers each index, so no name is skipped while stepping, whatever the results hold.
    std::vector<int32_t> GetBrowsableIndices() const override
    {
        std::vector<int32_t> all;
        for (std::size_t i = 0; i < mNames.size(); ++i)
        {
            all.push_back(static_cast<int32_t>(i));
        }
        return all;
    }
};

// Every category offered (or none, as the store's list), and two families
// of fixed names in place of the catalogue's.
class HardwareController : public PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;
    std::vector<SHardwareItem> GetFilterSections() override
    {
        std::vector<SHardwareItem> items;
        if (mWithCategories)
        {
            // By reference, because the item keeps a pointer to the entry; a copy would be gone
            // after the loop turn. "All" (id 0) gets a kind of its own and so forms its own group
            // when stepping by groups.
            for (SCategoryEntry& entry : CategoryEntries())
            {
                SHardwareItem item;
                item.mCategory = &entry;
                item.mKind = entry.mId == 0 ? 0 : 1;
                items.push_back(item);
            }
        }
        return items;
    }
    // The number beside each family tells its group in the item list. It changes when the
    // categories are left out, so the same two families can stand in for both kinds of list.
    std::vector<std::pair<SmartFilledController*, int32_t>> GetFilterControllers() override
    {
        return {{&mFirst, mWithCategories ? 2 : 9}, {&mSecond, mWithCategories ? 3 : 10}};
    }
    bool mWithCategories = true;
    FixedFamily mFirst{"Instruments", {"VA", "VB", "VC"}, false};
    FixedFamily mSecond{"Types", {"TA", "TB"}, false};
};

// Puts a HardwareController in place of the base fixture's controller. The toolbar and view that
// were attached to the first one are not attached to this one.
class Hardware : public Browsing
{
protected:
    void SetUp() override
    {
        Browsing::SetUp();
        // The first controller is destroyed before the second is built, so two controllers never
        // work on the same catalogue and manager at once.
        mController.reset();
        mController = std::make_unique<HardwareController>(mFolders.Catalogue(), &mManager,
                                                           std::vector<std::string>{"Corvana"});
        // Valid because the object was created as a HardwareController just above; the base
        // fixture keeps the ownership and this is only a typed view of it.
        mHardware = static_cast<HardwareController*>(mController.get());
        for (std::size_t k = 0; k < 5; ++k)
        {
            mHardware->SetCategoryButton(k, &mButtons[k]);
        }
    }
    // The focused item's value, "" for none.
    std::string Focused()
    {
        int32_t focused = 0;
        const auto items = mHardware->BuildHardwareItems(true, focused);
        return items.empty() ? std::string() : mHardware->GetHardwareItemDisplay(items[focused]).mValue;
    }
    // Goes back to the first item with a step far beyond the list, then forward one at a time. Ten
    // steps are enough for the ten items, five categories and five names; a longer list needs a
    // higher limit. A failed ASSERT ends only this helper, not the test that called it.
    void FocusOn(const std::string& value)
    {
        mHardware->BrowseFilter(-100);
        for (int i = 0; i < 10 && Focused() != value; ++i)
        {
            mHardware->BrowseFilter(1);
        }
        ASSERT_EQ(Focused(), value);
    }

    HardwareController* mHardware = nullptr;
    FakeCategoryButton mButtons[5];
};
} // namespace

TEST_F(Hardware, FilterItemsBrowseGroupsAndValidate)
{
    const std::vector<std::string> all = {"All Sounds", "Synths", "Pianos", "Organs", "Multi",
                                          "VA",         "VB",     "VC",     "TA",     "TB"};
    // The items stand in the order All Sounds, Synths, Pianos, Organs, Multi, VA, VB, VC, TA, TB.
    // Steps of 100 stop at the ends. A group step goes to the first item of the neighbouring
    // group: from VB back to Synths, then to All Sounds. In the last group "next" stays where it
    // is, on TB as well as on TA.
    struct SCase
    {
        const char* mFrom;
        const char* mOperation;
        const char* mTo;
    } cases[] = {
        {"Pianos", "+100", "TB"},
        {"TB", "-100", "All Sounds"},
        {"Pianos", "next group", "VA"},
        {"TA", "next group", "TA"},
        {"TB", "next group", "TB"},
        {"VB", "previous group", "Synths"},
        {"Synths", "previous group", "All Sounds"},
        {"All Sounds", "previous group", "All Sounds"},
        {"VB", "last", "TB"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.mFrom) + " " + c.mOperation);
        FocusOn(c.mFrom);
        const std::string operation = c.mOperation;
        SHardwareDisplayRecord record;
        if (operation == "+100" || operation == "-100")
        {
            record = mHardware->BrowseFilter(operation == "+100" ? 100 : -100);
        }
        else if (operation == "next group")
        {
            record = mHardware->SelectNextFilterGroup();
        }
        else if (operation == "previous group")
        {
            record = mHardware->SelectPreviousFilterGroup();
        }
        else
        {
            record = mHardware->SelectLastFilterItem();
        }
        EXPECT_EQ(record.mValue, c.mTo);
        EXPECT_EQ(Focused(), c.mTo);
        // Exactly one item holds the focus.
        int hovered = 0;
        for (const FakeCategoryButton& button : mButtons)
        {
            hovered += button.mHover ? 1 : 0;
        }
        const int highlighted = (mHardware->mFirst.GetHighlightedIndex() >= 0 ? 1 : 0) +
                                (mHardware->mSecond.GetHighlightedIndex() >= 0 ? 1 : 0);
        EXPECT_EQ(hovered + highlighted, 1);
    }

    // Validating: a category not toggled on chooses it and moves on to the
    // first name; one toggled on goes back to "All".
    FocusOn("Pianos");
    SHardwareDisplayRecord record = mHardware->ValidateFilter(true);
    EXPECT_EQ(mHardware->GetCurrentInstrumentCategory(), 2);
    EXPECT_EQ(record.mValue, "VA");
    EXPECT_EQ(Focused(), "VA");
    FocusOn("Organs");
    // Sets the toggle by hand, as the window would for a chosen category. Validating it again
    // undoes the choice, and the focus stays on the item.
    mButtons[3].mOn = true;
    record = mHardware->ValidateFilter(true);
    EXPECT_EQ(mHardware->GetCurrentInstrumentCategory(), 0);
    EXPECT_EQ(Focused(), "Organs");

    // "Clear" empties the search and the packs and sets "All" either way.
    mHardware->SetSearchText("piano");
    FocusOn("All Sounds");
    mHardware->ValidateFilter(true);
    EXPECT_TRUE(mHardware->GetResultQuery().mSearchText.empty());
    EXPECT_EQ(mHardware->GetCurrentInstrumentCategory(), 0);

    // A name of a one-name family replaces the selection; without a press
    // nothing changes.
    mHardware->mSecond.SetSelectedItems({"TA"}, false);
    FocusOn("TB");
    record = mHardware->ValidateFilter(false);
    EXPECT_FALSE(record.mMarked);
    EXPECT_EQ(mHardware->mSecond.GetSelectedItems(), (std::vector<std::string>{"TA"}));
    record = mHardware->ValidateFilter(true);
    EXPECT_TRUE(record.mMarked);
    EXPECT_EQ(mHardware->mSecond.GetSelectedItems(), (std::vector<std::string>{"TB"}));
    EXPECT_EQ(mHardware->GetCurrentDisplayText(), "Types:\n*TB");

    // The store's list: no categories, the second family's names step back
    // to the first item of the list.
    mHardware->mWithCategories = false;
    mHardware->ClearHardwareFocus();
    // With the focus cleared the steps count from the first item, so 4 reaches the last of the
    // five names VA, VB, VC, TA and TB.
    mHardware->BrowseFilter(4);
    EXPECT_EQ(Focused(), "TB");
    EXPECT_EQ(mHardware->SelectPreviousFilterGroup().mValue, "VA");
}

namespace
{
SPlaylistRow PlaylistRow(int32_t index, const std::string& name)
{
    SPlaylistRow row;
    row.mIsPlaylist = true;
    row.mPlaylistIndex = index;
    row.mName = name;
    return row;
}

// The file name is what the tests see again, since TakeLoaded keeps only that part of the
// requested path.
SPlaylistRow EntryRow(int32_t position, const std::string& file, int64_t key)
{
    SPlaylistRow row;
    row.mPosition = position;
    row.mFilePath = "/User/Live/" + file;
    row.mPresetKey = key;
    return row;
}

// P0, a, b, P1, c, P2, d.
std::vector<SPlaylistRow> LiveRows()
{
    // The cases use these row indices: the playlists are rows 0, 3 and 5, and the entries a, b, c
    // and d are rows 1, 2, 4 and 6.
    return {PlaylistRow(0, "First"), EntryRow(0, "a", 10),    EntryRow(1, "b", 11), PlaylistRow(1, "Second"),
            EntryRow(0, "c", 12),    PlaylistRow(2, "Third"), EntryRow(0, "d", 13)};
}

class Live : public Browsing
{
protected:
    void SetUp() override
    {
        Browsing::SetUp();
        Playlists().SetRowsForTesting(LiveRows());
    }
    PlaylistController& Playlists() { return mController->GetPlaylists(); }
    // The file names the loader was asked for, then forgotten.
    std::string TakeLoaded()
    {
        std::string names;
        for (const SLoadCall& call : mManager.mLoader.mCalls)
        {
            names += fs::path(call.mPath).filename().string();
        }
        mManager.mLoader.mCalls.clear();
        return names;
    }
    // Puts fresh rows in, which leaves no entry current, then selects the given one. Selecting
    // asks the loader, so that request is thrown away before the case runs.
    void MakeCurrent(int32_t row)
    {
        Playlists().SetRowsForTesting(LiveRows());
        if (row >= 0)
        {
            Playlists().SelectPreset(row);
        }
        TakeLoaded();
    }
};
} // namespace

TEST_F(Live, EntryAndPlaylistStepsLoadAndWrap)
{
    // Entry steps pass over playlist rows, from b (2) to c (4), and stop at d. Playlist steps take
    // the first entry of the next playlist and wrap: from d to a, and from b back to d. Without a
    // current entry, "previous playlist" does nothing. Stepping back from a loads nothing but
    // moves to its playlist row 0.
    struct SCase
    {
        int32_t mCurrent;
        const char* mOperation;
        const char* mLoaded;
        int32_t mCurrentAfter;
    } cases[] = {
        {-1, "next entry", "a", 1},    {-1, "next playlist", "a", 1}, {-1, "previous playlist", "", -1},
        {2, "next entry", "c", 4},     {2, "next playlist", "c", 4},  {2, "previous playlist", "d", 6},
        {6, "next entry", "", 6},      {6, "next playlist", "a", 1},  {6, "previous playlist", "c", 4},
        {4, "previous entry", "b", 2}, {4, "nth 1", "c", 4},          {4, "nth 2", "", 4},
        {1, "previous entry", "", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mCurrent) + " " + c.mOperation);
        MakeCurrent(c.mCurrent);
        const std::string operation = c.mOperation;
        if (operation == "next entry")
        {
            Playlists().SelectNextEntry();
        }
        else if (operation == "previous entry")
        {
            Playlists().SelectPreviousEntry();
        }
        else if (operation == "next playlist")
        {
            Playlists().SelectNextPlaylist();
        }
        else if (operation == "previous playlist")
        {
            Playlists().SelectPreviousPlaylist();
        }
        else
        {
            // In live mode the category buttons pick entries of the playlist.
            const int32_t n = operation == "nth 1" ? 1 : 2;
            // The playlist mark keeps live mode from loading an entry on entry, so the only
            // possible load is that of the button.
            mManager.mPresetState.mPreset.mId.mPlaylistPreset = 1;
            mController->SetLiveMode(true);
            // The second playlist holds c alone, so button 1 picks it while button 2 finds no
            // entry and answers false. Button 0 picks nothing in live mode.
            EXPECT_EQ(mController->SelectHardwareCategory(n), n == 1);
            EXPECT_FALSE(mController->SelectHardwareCategory(0));
            // Live mode and the mark are undone here, because the following cases step outside
            // live mode with the same manager.
            mController->SetLiveMode(false);
            mManager.mPresetState.mPreset.mId.mPlaylistPreset = 0;
        }
        EXPECT_EQ(TakeLoaded(), c.mLoaded);
        EXPECT_EQ(Playlists().GetCurrentEntry(), c.mCurrentAfter);
    }

    // Bank select then program change, as the edit controller sends them.
    MakeCurrent(-1);
    EXPECT_FALSE(mController->SelectPlaylist(3));
    // A program change counts only after a valid bank select; index 3 is refused, as there are
    // three playlists, 0 to 2.
    EXPECT_FALSE(mController->SelectPlaylistPresetViaCC(0));
    EXPECT_TRUE(mController->SelectPlaylist(0));
    // The program counts rows after the header of playlist 0, other headers included: 1 is row 2
    // (b), 2 is the header row 3 and loads nothing, 3 is row 4 (c). Number 9 lies past the end and
    // loads nothing but is still accepted; only the negative number is refused.
    const std::pair<int32_t, const char*> programs[] = {{1, "b"}, {2, ""}, {3, "c"}, {-1, ""}, {9, ""}};
    for (const auto& [program, loaded] : programs)
    {
        SCOPED_TRACE(program);
        EXPECT_EQ(mController->SelectPlaylistPresetViaCC(program), program >= 0);
        EXPECT_EQ(TakeLoaded(), loaded);
    }
    Playlists().SetRowsForTesting({});
    EXPECT_FALSE(mController->SelectPlaylistPresetViaCC(1));
}

TEST_F(Live, BrowsingHighlightsWithoutLoading)
{
    // A browsed header moves on to its first entry, so row 0 becomes 1. Going back from c (4)
    // passes the header to b (2), and before a (1) there is nothing, so it gives -1. Unlike
    // loading, stepping to the next playlist does not wrap: rows 5 and 6 in the last playlist
    // stay.
    struct SCase
    {
        int32_t mBrowsed;
        const char* mOperation;
        int32_t mBrowsedAfter;
    } cases[] = {
        {-1, "set 0", 1},
        {4, "previous", 2},
        {1, "previous", -1},
        {2, "next playlist", 4},
        {5, "next playlist", 5},
        {6, "next playlist", 6},
        {4, "previous playlist", 1},
        {2, "next", 4},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mBrowsed) + " " + c.mOperation);
        // With false the row is taken as it is, so a case can start on a header such as row 5.
        Playlists().SetBrowsedEntry(c.mBrowsed, false);
        const std::string operation = c.mOperation;
        if (operation == "set 0")
        {
            Playlists().SetBrowsedEntry(0, true);
        }
        else if (operation == "previous")
        {
            Playlists().BrowsePreviousEntry();
        }
        else if (operation == "next")
        {
            Playlists().BrowseNextEntry();
        }
        else if (operation == "next playlist")
        {
            Playlists().BrowseNextPlaylist(true);
        }
        else
        {
            Playlists().BrowsePreviousPlaylist(true);
        }
        EXPECT_EQ(Playlists().GetBrowsedEntry(), c.mBrowsedAfter);
    }
    // Checked once for all cases: none of the browsing steps may have reached the loader. Only
    // LoadBrowsedEntry below does.
    EXPECT_EQ(TakeLoaded(), "");
    Playlists().SetBrowsedEntry(6, false);
    Playlists().LoadBrowsedEntry();
    EXPECT_EQ(TakeLoaded(), "d");
}

TEST_F(Live, EnteringLiveModeAndItsTexts)
{
    // A preset from elsewhere: the entry after the current one is loaded.
    mManager.SetCurrent("Elsewhere", mOwn, 0);
    // A slot left over from browsing a part; entering live mode must set it back to 0.
    mController->SetHotswapSlotValue(2);
    mController->SetLiveMode(true);
    EXPECT_EQ(TakeLoaded(), "a");
    EXPECT_EQ(mController->GetHotswapSlot(), 0);
    EXPECT_FALSE(mController->IsFilterMode());
    EXPECT_EQ(mManager.mLiveValues, (std::vector<float>{1.0f}));
    EXPECT_EQ(mView.mLive, (std::vector<bool>{true}));
    mController->SetLiveMode(false);
    // Leaving live mode keeps the entry that was loaded, so live mode can go on from the same
    // place.
    EXPECT_EQ(Playlists().GetCurrentEntry(), 1);

    // A playlist preset stays loaded.
    mManager.mPresetState.mPreset.mId.mPlaylistPreset = 1;
    mController->SetLiveMode(true);
    EXPECT_EQ(TakeLoaded(), "");

    // Next and previous step through the entries and stop at the ends.
    mController->LoadNextPreset(true, true);
    EXPECT_EQ(TakeLoaded(), "b");
    MakeCurrent(6);
    mController->LoadNextPreset(true, true);
    EXPECT_EQ(TakeLoaded(), "");
    EXPECT_EQ(Playlists().GetCurrentEntry(), 6);

    MakeCurrent(4);
    EXPECT_EQ(Playlists().GetCurrentEntryTexts(), std::make_pair(std::string("Second"), std::string("c")));
    EXPECT_EQ(Playlists().GetCurrentPlaylistTexts(),
              std::make_pair(std::string("Playlist"), std::string("Second")));
    EXPECT_EQ(mController->GetHardwareDisplayText(0), "Second:\n c");
    MakeCurrent(-1);
    EXPECT_EQ(Playlists().GetCurrentEntryTexts(), std::make_pair(std::string(), std::string()));
    // The text follows the mode: filter mode shows the playlist, with "No Playlist" when there is
    // none, and preset mode shows the entry, whose two texts are both empty here and leave just
    // ":" and the line break.
    mController->ActivateFilterMode();
    EXPECT_EQ(mController->GetCurrentDisplayText(), "Playlist:\nNo Playlist");
    mController->ActivatePresetMode();
    EXPECT_EQ(mController->GetCurrentDisplayText(), ":\n");
}

namespace
{
// A small tree of real preset files with their rows.
class Edits : public Browsing
{
protected:
    // Two user presets share PackA, so one can be renamed onto the other's folder, and a third
    // lies in the factory tree, where edits follow other rules. The controller takes the keys as
    // text, so they are kept that way.
    void SetUp() override
    {
        Browsing::SetUp();
        mUser = mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn)) + "/User";
        mKeyA = AddPreset("PackA", "Alpha", mOwn, false, mUser);
        mKeyB = AddPreset("PackA", "Beta", mOwn, false, mUser);
        mKeyF =
            AddPreset("Factory", "Gamma", mOwn, true,
                      mFolders.mRoot + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn)) + "/Factory");
    }
    // Writes a readable preset file and its catalogue row under the same path, level, pack and
    // name. File and row must agree at the start, because the edits have to change both or
    // neither. The folder is made first, since the writer is only given the file's path.
    std::string AddPreset(const std::string& pack, const std::string& name, int32_t instrument, bool factory,
                          const std::string& level)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = instrument;
        preset.mId.mFactory = factory;
        preset.mParamValues["Volume"] = 0.5f;
        const std::string path = level + "/" + pack + "/" + name;
        fs::create_directories(level + "/" + pack);
        EXPECT_TRUE(WritePresetFile(path, preset));
        return std::to_string(mController->addOrUpdatePreset(preset.mId, path, 100, true));
    }
    // Every file below the root but the catalogue's own, with its size.
    std::map<std::string, uintmax_t> Tree() const
    {
        std::map<std::string, uintmax_t> files;
        for (const auto& entry : fs::recursive_directory_iterator(mFolders.mRoot))
        {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.rfind("db.db3", 0) != 0)
            {
                files[fs::relative(entry.path(), mFolders.mRoot).string()] = entry.file_size();
            }
        }
        return files;
    }
    std::string Name(const std::string& key) { return mController->GetPresetIdByKey(std::stoll(key)).mName; }

    std::string mUser;
    std::string mKeyA;
    std::string mKeyB;
    std::string mKeyF;
};
} // namespace

TEST_F(Edits, RenameAndMoveChangeTheFileAndTheRowTogether)
{
    const std::string alpha = mUser + "/PackA/Alpha";
    // Makes Alpha the current preset at row 3. After the rename its path has to follow the file,
    // while the row is dropped to -1, since the old position no longer holds after the refilter.
    mController->GetModel().SetCurrentPreset(mController->GetPresetIdByKey(std::stoll(mKeyA)), alpha, 3);
    PresetInfoFields fields;
    fields.mPresetName = "Renamed";
    fields.mFavorite = "1";
    // Fields left empty keep their values: only the name and the favourite are given, so the file
    // stays in PackA.
    mController->updatePreset(fields, mKeyA, false);
    const std::string renamed = mUser + "/PackA/Renamed";
    EXPECT_FALSE(fs::exists(alpha));
    EXPECT_TRUE(fs::exists(renamed));
    EXPECT_EQ(mController->GetFilePathByKey(mKeyA), renamed);
    EXPECT_EQ(Name(mKeyA), "Renamed");
    EXPECT_TRUE(mController->GetPresetIdByKey(std::stoll(mKeyA)).mFavorite);
    EXPECT_EQ(mController->GetModel().GetCurrentFilePath(), renamed);
    EXPECT_EQ(mController->GetModel().GetCurrentRow(), -1);
    EXPECT_EQ(mManager.GetCurrentEditedPreset().mName, "Renamed");
    PresetData read;
    // The name is read back from the file, because moving the file alone would leave the old name
    // inside it.
    ASSERT_TRUE(ReadPresetFile(renamed, read, false, false));
    EXPECT_EQ(read.mId.mName, "Renamed");

    // A new pack: its folder is made; in sound-design mode the factory one.
    fields = PresetInfoFields();
    fields.mPackName = "NewPack";
    mController->updatePreset(fields, mKeyB, false);
    const std::string moved = mUser + "/NewPack/Beta";
    EXPECT_TRUE(fs::exists(moved));
    EXPECT_FALSE(fs::exists(mUser + "/PackA/Beta"));
    EXPECT_EQ(mController->GetFilePathByKey(mKeyB), moved);

    // Onto an existing file: refused, nothing changes.
    LogSink log;
    const auto before = Tree();
    fields = PresetInfoFields();
    fields.mPresetName = "Renamed";
    // The target is PackA/Renamed, the file the first step made out of Alpha.
    fields.mPackName = "PackA";
    mController->updatePreset(fields, mKeyB, false);
    EXPECT_EQ(Tree(), before);
    EXPECT_EQ(mController->GetFilePathByKey(mKeyB), moved);
    EXPECT_TRUE(log.Contains("Target preset file already exists: "));

    // While the playlist view has an entry selected the name stays and the
    // row is hidden from the browser.
    SPlaylistRow playlist;
    playlist.mIsPlaylist = true;
    SPlaylistRow entry;
    entry.mPresetKey = std::stoll(mKeyB);
    entry.mFilePath = moved;
    mController->GetPlaylists().SetRowsForTesting({playlist, entry});
    // Row 1 is the entry that points to Beta, and selecting it is what changes how the next edit
    // treats the name.
    mController->GetPlaylists().SelectPreset(1);
    fields = PresetInfoFields();
    fields.mPresetName = "Hidden";
    mController->updatePreset(fields, mKeyB, false);
    // The file keeps its old name even though "Hidden" was asked for, and the query shows that the
    // row is now marked as hidden.
    EXPECT_TRUE(fs::exists(moved));
    EXPECT_EQ(CatalogueTest::Query(
                  mController->GetModel().GetDatabase(),
                  SqlText("SELECT hide_in_browser FROM Preset_Id WHERE key_id = ").Int(std::stoll(mKeyB))),
              "1");
}

TEST_F(Edits, HostileNamesFailedWritesAndTamperedRowsChangeNothing)
{
    LogSink log;
    const auto before = Tree();
    const std::string path = mController->GetFilePathByKey(mKeyA);
    // A step to the parent, a separator, a leading dot, and 300 characters, which is longer than
    // common file systems take for one name. Each is tried as a preset name, as a pack name and as
    // the pack to delete.
    for (const std::string& name :
         {std::string("../x"), std::string("a/b"), std::string(".hidden"), std::string(300, 'n')})
    {
        SCOPED_TRACE(name.substr(0, 10));
        for (bool asPack : {false, true})
        {
            PresetInfoFields fields;
            (asPack ? fields.mPackName : fields.mPresetName) = name;
            mController->updatePreset(fields, mKeyA, false);
            EXPECT_EQ(Tree(), before);
            EXPECT_EQ(mController->GetFilePathByKey(mKeyA), path);
        }
        mController->DeleteUserPack(name);
        EXPECT_EQ(Tree(), before);
    }

    // The move's pack folder cannot be made: its parent is a regular file.
    const uint32_t other = static_cast<uint32_t>(mOwn) == 2 ? 3 : 2;
    const std::string otherLevel = mFolders.mRoot + "/" + GetInstrumentFullName(other);
    fs::create_directories(otherLevel);
    std::ofstream(otherLevel + "/User") << "not a folder";
    // The file itself is put below the own instrument's folder, while the row names the other
    // instrument. A change of pack then aims at the other instrument's user folder, which cannot
    // be made because a plain file has its name.
    const std::string keyO = AddPreset("PackA", "Other", static_cast<int32_t>(other), false, mUser);
    const auto withOther = Tree();
    PresetInfoFields fields;
    fields.mPackName = "Elsewhere";
    mController->updatePreset(fields, keyO, false);
    EXPECT_EQ(Tree(), withOther);
    // The row still names the old path after the failed move, so it goes on pointing at the file,
    // which has not moved.
    EXPECT_EQ(mController->GetFilePathByKey(keyO), mUser + "/PackA/Other");
    EXPECT_TRUE(log.Contains("updatePreset failed: "));

    // A row that points outside the preset root: the file there stays.
    const std::string outside = mFolders.mTemp.Path() + "/outside";
    std::ofstream(outside) << "keep";
    // Changes the row behind the controller's back. The delete must check the stored path against
    // the preset root, and when it lies outside, both the file and the row stay.
    mController->GetModel().GetDatabase().execute(
        (SqlText("UPDATE Preset_Id SET file_path = ").Text(outside) << " WHERE key_id = ")
            .Int(std::stoll(mKeyB)));
    mController->DeletePresetByKey(mKeyB);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(mController->GetFilePathByKey(mKeyB), outside);

    // A file that cannot be removed keeps every row of its preset.
    const std::string stuck = mUser + "/PackA/Stuck";
    // A folder with something in it stands where the preset file should be, so removing that path
    // fails.
    fs::create_directories(stuck + "/inside");
    mController->GetModel().GetDatabase().execute(
        (SqlText("UPDATE Preset_Id SET file_path = ").Text(stuck) << " WHERE key_id = ")
            .Int(std::stoll(mKeyA)));
    // Gives the preset a tag row, to show that a failed removal keeps the linked rows too and does
    // not stop halfway.
    mController->GetModel().GetDatabase().execute(
        (SqlText("INSERT INTO Preset_Tags (preset_key, tag_key) VALUES (").Int(std::stoll(mKeyA)) << ", 1)"));
    mController->DeletePresetByKey(mKeyA);
    EXPECT_EQ(mController->GetFilePathByKey(mKeyA), stuck);
    EXPECT_EQ(CatalogueTest::Query(
                  mController->GetModel().GetDatabase(),
                  SqlText("SELECT COUNT(*) FROM Preset_Tags WHERE preset_key = ").Int(std::stoll(mKeyA))),
              "1");
    EXPECT_TRUE(log.Contains("Failed to remove preset " + mKeyA + " with error : "));

    // A deleted preset takes its tag and metadata rows along.
    mController->GetModel().GetDatabase().execute(
        (SqlText("UPDATE Preset_Id SET file_path = ").Text(path) << " WHERE key_id = ")
            .Int(std::stoll(mKeyA)));
    // The path was set back to the real file, so this time the removal works. The row is gone, an
    // unknown key gives an empty path, and no tag row is left.
    mController->DeletePresetByKey(mKeyA);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(mController->GetFilePathByKey(mKeyA), "");
    EXPECT_EQ(CatalogueTest::Query(
                  mController->GetModel().GetDatabase(),
                  SqlText("SELECT COUNT(*) FROM Preset_Tags WHERE preset_key = ").Int(std::stoll(mKeyA))),
              "0");
}

TEST_F(Edits, FavouritesPacksAndStepping)
{
    // A factory favourite writes only the side file.
    const std::string gamma = mController->GetFilePathByKey(mKeyF);
    const auto sizeBefore = fs::file_size(gamma);
    // Size and time together show that the factory file was not written again, even with the same
    // content.
    const auto timeBefore = fs::last_write_time(gamma);
    mController->SetFavorites({mKeyF}, true);
    EXPECT_EQ(fs::file_size(gamma), sizeBefore);
    EXPECT_EQ(fs::last_write_time(gamma), timeBefore);
    EXPECT_TRUE(fs::exists(GetPresetFactoryModifiedFilePath(gamma)));
    EXPECT_TRUE(mController->GetPresetIdByKey(std::stoll(mKeyF)).mFavorite);
    // An empty list still marks the selected rows.
    mController->SetFavorites({}, false);
    EXPECT_EQ(mView.mFavoriteMarks, (std::vector<bool>{true, false}));

    // "Factory" is never deleted; a user pack goes with its description.
    const auto before = Tree();
    mController->DeleteUserPack("Factory");
    EXPECT_EQ(Tree(), before);
    // The pack's description lies at the preset root and not in the pack folder, so deleting the
    // folder alone would leave it behind.
    std::ofstream(mFolders.mRoot + "/PackA.json") << "{}";
    mController->UpdateSmartFilledControllers(false);
    // The bank view deletes through the packs family.
    const auto withDescription = Tree();
    // The refusal to delete "Factory" has to hold on this way in as well, and the snapshot
    // includes the new description file.
    mController->GetPacksController().DeletePack("Factory");
    EXPECT_EQ(Tree(), withDescription);
    mController->GetPacksController().DeletePack("PackA");
    EXPECT_FALSE(fs::exists(mUser + "/PackA/Alpha"));
    EXPECT_FALSE(fs::exists(mUser + "/PackA/Beta"));
    EXPECT_FALSE(fs::exists(mFolders.mRoot + "/PackA.json"));
    EXPECT_TRUE(fs::exists(gamma));

    // Stepping passes rows without a file.
    SetRows({Row("A", mOwn, "/a"), Row("B", mOwn, ""), Row("C", mOwn, "/c")});
    // The start row itself is the first candidate: backwards from 2 gives 2, and only row 1, which
    // has no file, is passed, to 2 going forward and to 0 going back. A start outside the rows, -1
    // or 3, selects nothing.
    struct SCase
    {
        bool mNext;
        int32_t mStart;
        int32_t mCurrent;
    } cases[] = {{true, 1, 2}, {true, 3, -1}, {true, -1, -1}, {false, 2, 2}, {false, 1, 0}, {false, 3, -1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mStart));
        // Clears the row of the case before, so an expected -1 really means that nothing was
        // chosen.
        mController->ClearCurrentPreset();
        if (c.mNext)
        {
            mController->SelectNextPresetWithFile(c.mStart);
        }
        else
        {
            mController->SelectPreviousPresetWithFile(c.mStart);
        }
        EXPECT_EQ(mController->GetModel().GetCurrentRow(), c.mCurrent);
    }
}

// The hardware's category buttons: (button) -> (category, family made active,
// its selected names); a row is loaded whenever a category is chosen and the
// list has one.
TEST_F(Edits, CategoryButtonsChooseCategoryFamilyAndNames)
{
    using Names = std::vector<std::string>;
    // Buttons 0 and 12 both end at category 0 without a family or a load. Some buttons share a
    // category and differ only in the names they select, such as 4 to 8, which all choose category
    // 1 with different types.
    struct SCase
    {
        int32_t mButton;
        int32_t mCategory;
        const char* mFamily;
        Names mNames;
    } cases[] = {
        {0, 0, "", {}},
        {1, 2, "variations", {"Piano Grand", "Piano Upright"}},
        {2, 2, "variations", {"Darodezo", "Merrowin", "Pluckord", "Podium"}},
        {3, 3, "variations", {}},
        {4, 1, "types", {"Pad", "Strings"}},
        {5, 1, "types", {"Bass"}},
        {6, 1, "types", {"Lead"}},
        {7, 1, "types", {"Sequence"}},
        {8, 1, "types", {"Keys"}},
        {9, 4, "", {}},
        {12, 0, "", {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mButton);
        // A type, a pack and a search text are set first, so each case proves that the button
        // clears what was chosen before. "Organ" is in none of the expected lists.
        mController->GetTypesController().SetSelectedItems({"Organ"}, false);
        mController->GetPacksController().SetSelectedItems({"PackA"}, false);
        mController->SetSearchText("word");
        mManager.mLoader.mCalls.clear();
        EXPECT_TRUE(mController->SelectHardwareCategory(c.mButton));
        EXPECT_EQ(mController->GetCurrentInstrumentCategory(), c.mCategory);
        EXPECT_FALSE(mController->GetPacksController().HasSelection());
        EXPECT_TRUE(mController->GetResultQuery().mSearchText.empty());
        const std::string family = c.mFamily;
        SmartFilledController& types = mController->GetTypesController();
        SmartFilledController& variations = mController->GetVariationsController();
        EXPECT_EQ(types.GetSelectedItems(), family == "types" ? c.mNames : Names{});
        EXPECT_EQ(variations.GetSelectedItems(), family == "variations" ? c.mNames : Names{});
        if (!family.empty())
        {
            EXPECT_TRUE((family == "types" ? types : variations).IsActive());
        }
        // Whether a row can be loaded depends on the catalogue's content after filtering, so the
        // expected count is worked out from the rows instead of being written into the table.
        const bool loads = c.mCategory != 0 && !mController->GetModel().GetRows().empty();
        EXPECT_EQ(mManager.mLoader.mCalls.size(), loads ? 1u : 0u);
    }
}

namespace
{
// The information view's pack or type selector.
class RecordingSelector : public IInfoNameSelector
{
public:
    int32_t GetCurrentIndex() const override { return mIndex; }
    std::string GetItemText(int32_t index) const override
    {
        return index >= 0 && static_cast<std::size_t>(index) < mItems.size()
                   ? mItems[static_cast<std::size_t>(index)]
                   : std::string();
    }
    std::string GetText() const override { return mText; }
    void SetItems(const std::vector<std::string>& items) override
    {
        mItems = items;
        ++mRefills;
    }
    void SetText(const std::string& text) override { mShown = text; }
    int32_t mIndex = -1;
    std::string mText;
    std::vector<std::string> mItems;
    std::string mShown;
    int mRefills = 0;
};

// Adds presets that agree in some fields and differ in others, so merging can be checked. Alpha
// and Delta share the pack and the designer but differ in type, comment and characteristics; Gamma
// is the factory preset.
class InfoModel : public Edits
{
protected:
    void SetUp() override
    {
        Edits::SetUp();
        // Alpha (no comment, Bright and Warm), Delta (another type, a
        // comment, Dark) and the factory Gamma.
        LinkCharacteristics(mKeyA, {"Bright", "Warm"});
        PresetData preset;
        preset.mId = PresetDataId("PackA", "Delta", "Pads", "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        preset.mId.mComment = "Warm tone";
        preset.mId.mCharacteristics = {"Dark"};
        const std::string path = mUser + "/PackA/Delta";
        EXPECT_TRUE(WritePresetFile(path, preset));
        mKeyD = std::to_string(mController->addOrUpdatePreset(preset.mId, path, 100, true));
        std::vector<SPresetResultRow> rows;
        for (const std::string& key : {mKeyA, mKeyD, mKeyF})
        {
            SPresetResultRow row;
            // The rows carry nothing but their key, so the model has to read all values from the
            // catalogue.
            row.mKey = std::stoll(key);
            rows.push_back(row);
        }
        // Kept as a copy, because a write lets the controller refilter and replace the rows. Tests
        // that write more than once put these back, so that indices 0, 1 and 2 mean the same
        // presets again.
        mRows = rows;
        SetRows(rows);
    }
    void LinkCharacteristics(const std::string& key, const std::vector<std::string>& names)
    {
        // The names are stored before they are linked, as a link needs a stored name to point to.
        mController->InsertCharacteristics(names);
        mController->linkPresetToCharacteristics(names, key, true);
    }
    std::vector<std::string> Characteristics(PresetInfoEditModel& model, int32_t index)
    {
        std::vector<std::string> names;
        model.GetCharacteristicNames(names, index);
        return names;
    }
    std::string mKeyD;
    // Alpha, Delta, Gamma; a write refilters the browser's own rows.
    std::vector<SPresetResultRow> mRows;
};
} // namespace

// A selection shows the values its presets share; a field empty in one takes
// the other's value, and two different values leave it empty and marked.
TEST_F(InfoModel, SelectionMergesSharedFieldsAndMarksDifferences)
{
    PresetInfoEditModel model(*mController);
    // The names in the catalogue are Bright, Warm and Dark.
    EXPECT_EQ(model.GetCharacteristicMap().size(), 3u);
    // Indices -1 and 7 lie outside the three rows and are skipped, which leaves the keys of Alpha
    // and Delta.
    model.LoadSelection({0, 1, -1, 7});
    const PresetInfoFields& record = model.GetRecord();
    EXPECT_EQ(record.mPresetKeys, (std::vector<std::string>{mKeyA, mKeyD}));
    EXPECT_EQ(record.mPackName, "PackA");
    EXPECT_EQ(record.mPackKey, model.GetPackKey("PackA", false));
    EXPECT_FALSE(record.mPackKey.empty());
    // Keys and Pads differ, so both the type's name and its key are empty. The shared pack keeps
    // both.
    EXPECT_EQ(record.mTypeName, "");
    EXPECT_EQ(record.mTypeKey, "");
    // Only the low ten bits are compared. Bits 0, 1, 2 and 8 stand for the name, the type key, the
    // type name and the file path. The comment has no bit set, because one side is empty and takes
    // the other's text.
    EXPECT_EQ(record.mDiffersMask & 0x3FFu, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 8))
        << "name, type key, type name and file path differ";
    EXPECT_EQ(record.mComment, "Warm tone") << "an empty comment takes the other's";
    EXPECT_FALSE(record.mFactory);
    EXPECT_TRUE(model.IsEditable());
    EXPECT_TRUE(model.ShouldWriteComment()) << "a comment shown for several";
    // Index -1 gives the names of all shown presets together, sorted and without repeats; index 1
    // gives those of Delta alone.
    EXPECT_EQ(Characteristics(model, -1), (std::vector<std::string>{"Bright", "Dark", "Warm"}));
    EXPECT_EQ(Characteristics(model, 1), (std::vector<std::string>{"Dark"}));

    model.LoadSelection({});
    EXPECT_EQ(model.GetKeyCount(), 2u) << "no row: the record stays";
    // One factory preset in the selection is enough to make the whole of it read-only. A current
    // playlist copy or sound-design mode lifts that again, as the next checks show.
    model.LoadSelection({0, 2});
    EXPECT_TRUE(model.GetRecord().mFactory);
    EXPECT_FALSE(model.IsEditable());
    mManager.mPresetState.mPreset.mId.mPlaylistPreset = 1;
    EXPECT_TRUE(model.IsEditable()) << "a playlist copy is current";
    mManager.mPresetState.mPreset.mId.mPlaylistPreset = 0;
    mController->SetSoundDesignMode(true);
    EXPECT_TRUE(model.IsEditable());
    EXPECT_TRUE(model.IsBrowserViewAttached());

    // A record from elsewhere: its preset found by file and name, or by
    // pack, instrument, name and origin; an empty key when none matches.
    model.LoadSelection({0});
    PresetInfoFields copy = model.GetRecord();
    // Without keys the model must look the preset up. It goes by file path and name first; with
    // the path cleared as well, it falls back to the pack, instrument, name and origin.
    copy.mPresetKeys.clear();
    ASSERT_TRUE(model.LoadFromRecord(copy));
    EXPECT_EQ(model.GetRecord().mPresetKeys, std::vector<std::string>{mKeyA});
    copy.mFilePath.clear();
    model.LoadFromRecord(copy);
    EXPECT_EQ(model.GetRecord().mPresetKeys, std::vector<std::string>{mKeyA});
    // No factory preset has Alpha's pack and name, so the lookup fails. The record then holds one
    // empty key, not an empty list.
    copy.mFactory = true;
    model.LoadFromRecord(copy);
    EXPECT_EQ(model.GetRecord().mPresetKeys, std::vector<std::string>{""});
}

// Several presets keep their own names and take only the pending switches;
// one preset takes exactly the names.
TEST_F(InfoModel, CharacteristicsAndTagsApplyOnlyThePendingChanges)
{
    PresetInfoEditModel model(*mController);
    model.LoadSelection({0, 1});
    // With two presets the list of names is ignored. Alpha had Bright and Warm, loses Warm and
    // gains Soft; Delta had Dark and gains Soft, and switching Warm off changes nothing there.
    // Writing the list itself would have given Alpha the name Dark.
    ASSERT_TRUE(model.WriteCharacteristics({"Bright", "Dark", "Soft"}, {{"Warm", false}, {"Soft", true}}));
    EXPECT_EQ(Characteristics(model, 0), (std::vector<std::string>{"Bright", "Soft"}));
    EXPECT_EQ(Characteristics(model, 1), (std::vector<std::string>{"Dark", "Soft"}));
    // Only the switch is given, so both presets gain the tag although the list of names is empty.
    ASSERT_TRUE(model.WriteTags({}, {{"Live", true}}));
    std::vector<std::string> tags;
    model.GetTagNames(tags, -1);
    EXPECT_EQ(tags, std::vector<std::string>{"Live"});

    model.LoadSelection({1});
    // With one preset the roles are reversed: the list is written as it stands and the switch is
    // ignored, so Dark is gone although the switch asks for it.
    ASSERT_TRUE(model.WriteCharacteristics({"Airy"}, {{"Dark", true}}));
    EXPECT_EQ(Characteristics(model, -1), std::vector<std::string>{"Airy"});
    // The model keeps its own map of keys and names. It has to be read again to show a name that
    // was stored after the map was filled.
    model.ReloadCharacteristicMap();
    bool airy = false;
    for (const auto& [key, name] : model.GetCharacteristicMap())
    {
        airy = airy || (name == "Airy" && !key.empty());
    }
    EXPECT_TRUE(airy);
}

// Names with quotes are bound, stored and found; a name already there is not
// stored again, and the selector is refilled and shows the typed text.
TEST_F(InfoModel, NewPackAndTypeNamesAreStoredOnce)
{
    PresetInfoEditModel model(*mController);
    // A second connection to the same catalogue, so the count shows what was really stored and not
    // a state only the model's connection can see.
    Database other(mFolders.Catalogue(), 1000);
    // Holds both kinds of quote, a semicolon and a dash pair, which would break a statement if the
    // name were pasted into it without being quoted or bound.
    const std::string pack = "O'Brien \"Keys\"; --";
    RecordingSelector packs;
    packs.mText = pack;
    model.AddNewName(packs, "Packs");
    // The second call finds the name and stores nothing, so the count stays 1, but the selector is
    // filled again each time, which makes two refills.
    model.AddNewName(packs, "Packs");
    SqlText count("SELECT COUNT(*) FROM Packs WHERE name = ");
    count.Text(pack);
    EXPECT_EQ(CatalogueTest::Query(other, count), "1");
    EXPECT_FALSE(model.GetPackKey(pack, false).empty());
    // The same name looked up as a factory pack finds nothing: user and factory packs are kept
    // apart by the second argument.
    EXPECT_TRUE(model.GetPackKey(pack, true).empty());
    EXPECT_EQ(packs.mRefills, 2);
    EXPECT_TRUE(packs.mShown == pack ||
                std::find(packs.mItems.begin(), packs.mItems.end(), pack) != packs.mItems.end());

    RecordingSelector types;
    types.mText = "It's 'soft'";
    model.AddNewName(types, "Types");
    EXPECT_FALSE(model.GetTypeKey("It's 'soft'").empty());
    // The chosen item as typed: nothing is stored, nothing refilled.
    RecordingSelector chosen;
    chosen.mItems = {"Keys", "Unlisted"};
    // The typed text equals the item at this index, so it counts as a choice from the list and not
    // as a new name.
    chosen.mIndex = 1;
    chosen.mText = "Unlisted";
    model.AddNewName(chosen, "Types");
    EXPECT_TRUE(model.GetTypeKey("Unlisted").empty());
    EXPECT_EQ(chosen.mRefills, 0);
    model.AddNewName(chosen, "Sound_Designers");
    EXPECT_EQ(chosen.mRefills, 0);
    // An empty name has no key, so an empty field cannot be taken for a stored pack or type.
    EXPECT_TRUE(model.GetPackKey("", false).empty());
    EXPECT_TRUE(model.GetTypeKey("").empty());
}

// A record goes into every shown preset's file and row; a comment only when
// one preset is shown or the comment was typed.
TEST_F(InfoModel, RecordIsWrittenIntoEveryShownPreset)
{
    LogSink log;
    PresetInfoEditModel model(*mController);
    model.LoadSelection({0, 1});
    PresetInfoFields record = model.GetRecord();
    // The comment is emptied in the record only. Two presets are shown and the user typed no
    // comment, so Delta must keep "Warm tone" while both take the new designer.
    record.mComment.clear();
    record.mSoundDesignerName = "Night 'Owl'";
    model.WriteRecord(record);
    for (const std::string& key : {mKeyA, mKeyD})
    {
        EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(key)).mSoundDesigner, "Night 'Owl'") << key;
    }
    EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(mKeyD)).mComment, "Warm tone");
    PresetData read;
    // The designer must also be in the preset file, as the catalogue row alone would lose it when
    // the files are read again.
    ASSERT_TRUE(ReadPresetFile(mController->GetFilePathByKey(mKeyD), read, false, false));
    EXPECT_EQ(read.mId.mSoundDesigner, "Night 'Owl'");

    // The write refiltered the browser's rows, so the known ones are put back before an index is
    // used.
    SetRows(mRows);
    // With Delta alone the same empty comment is meant as an edit and is written, so "Warm tone"
    // is gone.
    model.LoadSelection({1});
    EXPECT_TRUE(model.ShouldWriteComment());
    record = model.GetRecord();
    record.mComment.clear();
    model.WriteRecord(record);
    EXPECT_EQ(mController->GetPresetIdByKey(std::stoll(mKeyD)).mComment, "") << log.Text();

    SetRows(mRows);
    model.LoadSelection({0, 1});
    model.SetFavorites(true);
    EXPECT_TRUE(mController->GetPresetIdByKey(std::stoll(mKeyA)).mFavorite);
    EXPECT_TRUE(mController->GetPresetIdByKey(std::stoll(mKeyD)).mFavorite);
    // Read before the delete, because the row that holds the path goes with the preset.
    const std::string alpha = mController->GetFilePathByKey(mKeyA);
    model.DeleteShownPresets();
    EXPECT_FALSE(fs::exists(alpha));
    EXPECT_EQ(mController->GetFilePathByKey(mKeyD), "");
}

// Before a concert is saved, a modified playlist copy that is the live entry
// is saved in place; nothing else is; an edit that is not stored, or has
// nowhere to go, is told.
TEST_F(Browsing, ModifiedPlaylistCopyIsSavedBeforeAConcert)
{
    PlaylistController& playlists = mController->GetPlaylists();
    SPlaylistRow playlist;
    playlist.mIsPlaylist = true;
    playlist.mName = "Gig";
    SPlaylistRow entry;
    entry.mFilePath = mFolders.mRoot + "/copy";
    // Records each request to save and can pretend that nothing was stored. It is local to this
    // test, while the controller that points to it belongs to the fixture.
    CatalogueTest::RecordingSaver saver(mManager);
    // A real copy in a real playlist, loaded when a case says so.
    PresetData warm;
    warm.mId = PresetDataId("Live Pack", "Warm", "Standard", "Someone", 0);
    warm.mId.mInstrumentId = mOwn;
    const std::string original = GetPresetFilePath(warm.mId, mFolders.mRoot + "/Corvana");
    fs::create_directories(fs::path(original).parent_path());
    ASSERT_TRUE(WritePresetFile(original, warm));
    mController->addOrUpdatePreset(warm.mId, original, 100, true);
    // The playlist paths are set up before the first playlist is made, as its files go below them.
    PlaylistController::InitPaths();
    // These calls answer with an error text, so an empty one means success.
    ASSERT_TRUE(playlists.CreateOrRenamePlaylist("Gig", 0, true).empty());
    ASSERT_TRUE(playlists.AppendPresetsToPlaylist({original}, 0, true).empty());
    ASSERT_EQ(playlists.GetRowModel().size(), 2u);
    // Row 0 is the playlist and row 1 its entry. The entry has a file of its own, made from the
    // original, and that path is what the manager is later told it has loaded.
    const std::string copy = playlists.GetRowModel()[1].mFilePath;
    PresetData copyRead;
    ASSERT_TRUE(ReadPresetFile(copy, copyRead, false, false));
    // The id is read from the copy and not taken from the original, so the current preset looks as
    // if that copy had been loaded.
    mManager.mPresetState.mPreset.mId = copyRead.mId;
    const std::string noEntry = "the edited playlist preset Warm has no playlist entry to be saved in";
    const std::string nowhere = "the edited playlist preset Warm is in no playlist of this concert: save it "
                                "under a name or load another preset, then save the concert";
    // The saved column says whether the saver is asked, and failure is the text returned. The two
    // can go together: a save that stores nothing is asked for and still reported. A preset that
    // is unmodified or no copy, and a missing window, are no failure. Without a live entry, the
    // text depends on whether the loaded copy is still found in a playlist.
    struct SCase
    {
        const char* label;
        bool saver;
        bool modified;
        int32_t copy;
        int32_t row;
        bool view;
        bool stores;
        bool saved;
        std::string failure;
        // The defaults let most rows leave out the last two columns, which matter only when there
        // is no live entry.
        bool loadsCopy = false;
        bool removesIt = false;
    } cases[] = {
        {"all", true, true, 1, 1, true, true, true, ""},
        {"a save that stores nothing", true, true, 1, 1, true, false, true,
         "the edited playlist preset Warm was not saved: Permission denied"},
        {"no saver", false, true, 1, 1, true, true, false,
         "the edited playlist preset Warm cannot be saved without the preset bar"},
        {"unmodified", true, false, 1, 1, true, true, false, ""},
        {"not a copy", true, true, 0, 1, true, true, false, ""},
        {"no entry, the loaded copy unknown", true, true, 1, -1, true, true, false, nowhere},
        {"no entry, the loaded copy in a playlist", true, true, 1, -1, true, true, false, noEntry, true},
        {"no entry, the loaded copy removed from its playlist", true, true, 1, -1, true, true, false, nowhere,
         true, true},
        {"no window", true, true, 1, 1, false, true, false, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The rows and the selection come first, because selecting an entry asks for a load; the
        // state of the current preset is set after that and so holds when the save is tried.
        playlists.SetRowsForTesting({playlist, entry});
        playlists.SelectPreset(c.row);
        playlists.SetPresetSaver(c.saver ? &saver : nullptr);
        mController->SetBrowserView(c.view ? &mView : nullptr);
        mManager.mPresetState.mModified = c.modified;
        mManager.mPresetState.mPreset.mId.mPlaylistPreset = c.copy;
        // A failure text left from the case before must not show up in this one.
        mManager.mLastSaveFailure.clear();
        saver.mStores = c.stores;
        saver.mCalls.clear();
        // An empty path means that the manager does not know which file it loaded.
        mManager.SetLoadedPresetFile(c.loadsCopy ? copy : std::string());
        if (c.removesIt)
        {
            // Really takes the copy out of the playlist and does not put it back, so a case that
            // needs it there has to stand earlier in the table. The test's rows are then set and
            // selected again, as the removal works on the controller's own rows.
            ASSERT_TRUE(playlists.RemovePresetFromPlaylist(copy, 0).empty());
            playlists.SetRowsForTesting({playlist, entry});
            playlists.SelectPreset(c.row);
        }
        EXPECT_EQ(playlists.SaveEditedLivePreset(), c.failure);
        using Calls = std::vector<std::pair<bool, int32_t>>;
        // A save in place is exactly one call with these two values; a second call would fail the
        // comparison as well as a missing one.
        const Calls expected = c.saved ? Calls{{false, 0}} : Calls{};
        EXPECT_EQ(saver.mCalls, expected);
    }
    // The local saver is destroyed when this test body ends, before the fixture's controller, so
    // the playlists are detached while it still exists.
    playlists.DetachViews();
}
