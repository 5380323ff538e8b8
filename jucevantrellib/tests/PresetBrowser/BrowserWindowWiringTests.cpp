// The browser window's side of the controller without a GUI: the rows and
// texts it shows, its wiring, and the detach when the editor's views go.
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include "CatalogueTestSupport.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;

namespace
{

// Every call of a view, counted.
struct CallCount
{
    // Sum of the overrides that call Hit. Overrides that write to a log vector instead do not
    // raise it, so a class can keep ordered calls apart from the total.
    int mCalls = 0;
    void Hit() { ++mCalls; }
};

// Stands in for the browser window. Its void calls raise the count, while the two const getters
// answer without counting, so a query by the controller does not disturb the totals that the
// detach test compares.
class CountingWindow : public IPresetBrowserView, public CallCount
{
public:
    void UpdateCategoryCombobox() override { Hit(); }
    void RefreshResultCount() override { Hit(); }
    void SelectResultRow(int32_t, bool) override { Hit(); }
    void RefreshResultList(bool select) override
    {
        Hit();
        mRefreshes.push_back(select);
    }
    void ClearSearchFields() override { Hit(); }
    void SetHintText(const std::string&) override { Hit(); }
    void SetHintVisible(bool) override { Hit(); }
    std::string GetBrowserInstallHint() const override { return {}; }
    void EmitCategorySignal(int32_t) override { Hit(); }
    void ScrollResultListToRow(int32_t) override { Hit(); }
    // No manager comes from the window: the fixture hands its own one to the controller when it is
    // made.
    IPresetManager* GetPresetManager() const override { return nullptr; }
    void OnPresetLoaded() override { Hit(); }
    void OnLiveStarted() override { Hit(); }
    void OnLiveStopped() override { Hit(); }

    // The select flag of each RefreshResultList call in order. Wiring must leave exactly one false
    // here, and a finished Refilter ends it with true.
    std::vector<bool> mRefreshes;
};

class CountingToolbar : public IPresetToolbarView, public CallCount
{
public:
    bool IsPopupShowing() const override { return false; }
    void ShowLoadResult(int32_t) override { Hit(); }
    void RefreshAfterPresetLoad() override { Hit(); }
};

// Stands in for the playlist list. RebuildRows is both counted and logged; the reset of the
// pending index and the restore of the expanded state are logged alone, so that the order of the
// three steps can be compared as one list.
class CountingList : public IPlaylistListView, public CallCount
{
public:
    void RebuildRows() override
    {
        Hit();
        mLog.push_back("rebuild");
    }
    void SetLastActive(int32_t, bool) override { Hit(); }
    void ResetPendingPlaylistIndex() override { mLog.push_back("pending"); }
    void RestoreExpandedState() override { mLog.push_back("expanded"); }
    void ClearRows() override { Hit(); }
    bool IsPlaylistsAreaVisible() const override { return true; }
    void SetPanelVisible(bool) override { Hit(); }
    void SetPanelToggleState(bool) override { Hit(); }
    void HighlightRow(int32_t) override { Hit(); }
    void UnhighlightRow(int32_t) override { Hit(); }
    void ScrollToRow(int32_t) override { Hit(); }

    std::vector<std::string> mLog;
};

class CountingLive : public ILivePanelView, public CallCount
{
public:
    void SelectPreset(int32_t) override { Hit(); }
    void ScrollToPreset(int32_t) override { Hit(); }
    void SetCurrentEntry(int32_t) override { Hit(); }
    void Rebuild() override { Hit(); }
    void ClearBlocks() override { Hit(); }
};

// Stands in for one filter list. The steps whose order matters in the wiring (item refreshes,
// layout, repaint and attach) go to the two logs, and the other void calls raise the count.
class CountingFamily : public IFilterFamilyView, public CallCount
{
public:
    void FillWithNames(const std::vector<std::string>&, bool, bool) override { Hit(); }
    void RefreshItem(int32_t index) override { mRefreshed.push_back(index); }
    void UpdateLayout() override { mLog.push_back("layout"); }
    void UpdateItems() override { Hit(); }
    void SetShowSelectedOnly(bool) override { Hit(); }
    // Three items, so wiring has to refresh indices 0, 1 and 2 before it goes on to the layout.
    int32_t GetItemCount() const override { return 3; }
    bool IsEnabled() const override { return true; }
    void Open() override { Hit(); }
    void Close() override { Hit(); }
    void SetVisible(bool) override { Hit(); }
    bool IsVisible() const override { return true; }
    bool HasSection() const override { return false; }
    void SetSectionVisible(bool) override { Hit(); }
    void Repaint() override { mLog.push_back("repaint"); }
    void AttachFilterModel(SmartFilledController* model) override
    {
        mModel = model;
        mLog.push_back("attach");
    }

    // The family attached last. The test compares it with the controller's own family to show that
    // the link holds in both directions.
    SmartFilledController* mModel = nullptr;
    std::vector<int32_t> mRefreshed;
    std::vector<std::string> mLog;
};

// A category button that is never toggled on. Its colours are fixed and differ from one another,
// and repaints and colour changes raise the count, so a controller that still held the button
// after the detach would show up there.
class CountingButton : public ICategoryButton, public CallCount
{
public:
    bool GetToggleState() const override { return false; }
    uint32_t GetOnBackgroundColour() const override { return 0xFF00FF00u; }
    uint32_t GetOffBackgroundColour() const override { return 0xFF000000u; }
    uint32_t GetOnTextColour() const override { return 0xFFFFFFFFu; }
    uint32_t GetOffTextColour() const override { return 0xFF808080u; }
    uint32_t GetDisabledBackgroundColour() const override { return 0xFF202020u; }
    uint32_t GetDisabledTextColour() const override { return 0xFF404040u; }
    void SetBackgroundColour(uint32_t) override { Hit(); }
    void SetTextColour(uint32_t) override { Hit(); }
    void Repaint() override { Hit(); }
};

class CountingConcert : public IConcertPanel, public CallCount
{
public:
    void SendLoadProject(const std::string&) override { Hit(); }
};

// A loader that accepts every request with 0 and reads no file. Only the number of requests
// matters here, since a row load must reach it with and without views.
class AnsweringLoader : public IPresetLoader
{
public:
    int32_t InitPresetToLoad(int32_t, const std::string&, int32_t, int32_t, bool, bool) override
    {
        ++mRequests;
        return 0;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override {}

    PresetData mPending;
    int mRequests = 0;
};

// Owns the loader by value, so the reference it returns stays valid as long as the fixture does.
class LoaderManager : public IPresetManager
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    AnsweringLoader mLoader;
};

class BrowserWiring : public ::testing::Test
{
protected:
    // The message manager must exist before the controller, which shows its results through the
    // message loop. The own instrument and its variations are registered before the two preset
    // rows that name it, and the last call fills the result rows, so later tests can load rows 0
    // and 1.
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
        mOwn = GetThisInstrumentId();
        mController->InsertOrReplaceInstrument(static_cast<uint32_t>(mOwn));
        mController->RegisterInstrumentVariations();
        CatalogueTest::AddPresetRow(*mController, mFolders, "PackA", false, "Keys", "Alpha", mOwn);
        CatalogueTest::AddPresetRow(*mController, mFolders, "PackA", false, "Keys", "Beta", mOwn);
        mController->filterResultList(true, false);
    }
    // The order matters. The views are forgotten first, then the controller is let go through the
    // manager, and the JUCE singletons go last, because the controller may still use the message
    // loop while it is being destroyed.
    void TearDown() override
    {
        mController->SetBrowserViewReady(false);
        mManager.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Collects pointers to the fixture's own members, so the parts stay valid for the whole test.
    // The lists stand in the order packs, types, characteristics, variations, and the third is
    // left null to cover a window without that list.
    SBrowserWindowParts Parts()
    {
        SBrowserWindowParts parts;
        parts.mWindow = &mWindow;
        parts.mProjectPanel = &mConcert;
        parts.mFilterLists = {&mFamilies[0], &mFamilies[1], nullptr, &mFamilies[3]};
        for (std::size_t k = 0; k < mButtons.size(); ++k)
        {
            parts.mCategoryButtons[k] = &mButtons[k];
        }
        parts.mHasPlaylistsLabel = true;
        parts.mPlaylistsLabelColour = 0xFF336699u;
        parts.mPlaylistsLabelHighlight = 0xFF5588BBu;
        return parts;
    }

    // Declared before the manager and therefore destroyed after it, so the folders outlive what
    // works in them.
    Folders mFolders;
    LoaderManager mManager;
    // Not deleted by the fixture: TearDown releases it through mManager, and the pointer must not
    // be used after that.
    PresetBrowserController* mController = nullptr;
    int32_t mOwn = 0;
    CountingWindow mWindow;
    CountingToolbar mToolbar;
    CountingList mList;
    CountingLive mLive;
    CountingConcert mConcert;
    std::array<CountingFamily, 4> mFamilies;
    std::array<CountingButton, 5> mButtons;
};

} // namespace

TEST(BrowserWindowRows, ColumnsHeaderChoicesAndCountTexts)
{
    // The information column: 3 > 2 > 4 > 5, name orders carry none.
    const struct
    {
        int32_t mFirst, mSecond, mColumn;
    } columns[] = {{6, 2, 2}, {2, 3, 3}, {3, 5, 3}, {4, 2, 2}, {5, 4, 4}, {1, 5, 5}, {6, 1, 0}, {0, 7, 0}};
    for (const auto& c : columns)
    {
        EXPECT_EQ(BrowserInformationColumn(c.mFirst, c.mSecond), c.mColumn) << c.mFirst << "," << c.mSecond;
        // Swapping the two columns must not change the answer. For 6 and 2 both orders give 2,
        // because 6 carries no information, and for 5 and 4 both give 4, which ranks higher.
        EXPECT_EQ(BrowserInformationColumn(c.mSecond, c.mFirst), c.mColumn) << "either column";
    }
    // The header's choices of the controller's column types.
    const std::pair<int32_t, int32_t> choices[] = {{1, 1}, {2, 0}, {3, 1}, {4, 3},
                                                   {5, 2}, {6, 0}, {0, 0}, {-1, 0}};
    // Types 1 and 3 share choice 1, while type 2, type 6 and numbers outside the known range such
    // as 0 and -1 fall back to 0.
    for (const auto& [type, choice] : choices)
    {
        EXPECT_EQ(HeaderChoiceOfColumnType(type), choice) << type;
    }
    // The plural starts at two rows, so 0 and 1 both read "preset". The selected part appears from
    // two selected rows on: 2 rows with 1 selected stay "2 presets", and 12 with 3 give "12
    // presets ( 3 selected )".
    const struct
    {
        std::size_t mRows, mSelected;
        const char* mText;
    } counts[] = {{0, 0, "0 preset"},
                  {1, 0, "1 preset"},
                  {1, 1, "1 preset"},
                  {2, 1, "2 presets"},
                  {2, 2, "2 presets ( 2 selected )"},
                  {12, 3, "12 presets ( 3 selected )"}};
    for (const auto& c : counts)
    {
        EXPECT_EQ(BrowserResultCountText(c.mRows, c.mSelected), c.mText);
    }
}

TEST(BrowserWindowRows, RowsCarryNameDetailAndMarks)
{
    std::vector<SPresetResultRow> results(3);
    results[0].mId = PresetDataId("PackA", "Warm Keys", "Standard", "Ann", 0);
    results[0].mId.mInstrumentId = GetThisInstrumentId();
    results[0].mId.mFavorite = true;
    results[1].mId = PresetDataId("PackB", "Duo", "Processed", "Ben", 1);
    results[1].mId.mInstrumentId = 1;
    results[1].mFeatured = true;
    results[2].mId = PresetDataId("PackC", "Odd", "Experimental", "Cy", 1);
    results[2].mId.mInstrumentId = GetThisInstrumentId();

    // Starts with seven rows for three results, so a build that only appended or overwrote would
    // fail the size check.
    std::vector<SBrowserRow> rows(7);
    const std::pair<int32_t, std::vector<std::string>> details[] = {
        {3, {"Ann", "Ben", "Cy"}},
        {2, {"Standard", "Processed", "Experimental"}},
        {5, {"PackA", "PackB", "PackC"}},
        {4,
         {GetInstrumentDisplayName(static_cast<uint32_t>(GetThisInstrumentId())), GetInstrumentDisplayName(1),
          GetInstrumentDisplayName(static_cast<uint32_t>(GetThisInstrumentId()))}},
        {0, {"", "", ""}}};
    for (const auto& [column, texts] : details)
    {
        // The same vector is filled again for each column, so texts left from the previous column
        // would be caught as well.
        BuildBrowserRows(results, column, rows);
        ASSERT_EQ(rows.size(), 3u);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i].mText1, results[i].mId.mName);
            EXPECT_EQ(rows[i].mText2, texts[i]) << "column " << column << " row " << i;
        }
    }
    EXPECT_FALSE(GetInstrumentDisplayName(1).empty());
    // These rows come from the last build, column 0. The marks therefore have to be set even when
    // no detail text is shown.
    EXPECT_TRUE(rows[0].mFavorite);
    EXPECT_FALSE(rows[0].mFeatured);
    EXPECT_FALSE(rows[0].mMulti);
    EXPECT_TRUE(rows[1].mFeatured);
    EXPECT_TRUE(rows[1].mMulti) << "mode 1 of instrument 1";
    EXPECT_FALSE(rows[2].mMulti) << "mode 1 of another instrument";
    // Empty results must clear the rows of the build before.
    BuildBrowserRows({}, 2, rows);
    EXPECT_TRUE(rows.empty());
}

// Wiring: the window, its panel, lists, buttons and label are kept, each
// list refreshed, laid out and repainted before its family takes it, then
// the results are shown without a query.
TEST_F(BrowserWiring, InitBrowserViewWiresTheWindowParts)
{
    EXPECT_FALSE(mController->IsBrowserViewReady()) << "no window wired yet";
    // The inner handler checks the text and throws on, because EXPECT_THROW sees only the type.
    // Parts without a window must fail and leave no view behind.
    EXPECT_THROW(
        {
            try
            {
                mController->InitBrowserView(SBrowserWindowParts{});
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "Failed to load preset browser");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(mController->GetBrowserView(), nullptr);

    mController->SetBrowserViewReady(true);
    mController->InitBrowserView(Parts());
    EXPECT_TRUE(mController->IsBrowserViewReady());
    EXPECT_EQ(mController->GetBrowserView(), &mWindow);
    EXPECT_EQ(mController->GetProjectPanel(), &mConcert);
    // The whole list is compared, not just its end: wiring shows the results once and without
    // selecting a row.
    EXPECT_EQ(mWindow.mRefreshes, std::vector<bool>{false});
    SmartFilledController* families[] = {
        &mController->GetPacksController(), &mController->GetTypesController(),
        &mController->GetCharacteristicsController(), &mController->GetVariationsController()};
    // Index 2 is left out because Parts gives no list for it; its family is checked after the
    // loop.
    for (std::size_t i : {0u, 1u, 3u})
    {
        // The family refreshes its list again once the results are shown.
        ASSERT_GE(mFamilies[i].mRefreshed.size(), 3u);
        ASSERT_GE(mFamilies[i].mLog.size(), 3u);
        // Only the first three entries are compared, since the later refresh adds more of them.
        EXPECT_EQ(std::vector<int32_t>(mFamilies[i].mRefreshed.begin(), mFamilies[i].mRefreshed.begin() + 3),
                  (std::vector<int32_t>{0, 1, 2}))
            << i;
        EXPECT_EQ(std::vector<std::string>(mFamilies[i].mLog.begin(), mFamilies[i].mLog.begin() + 3),
                  (std::vector<std::string>{"layout", "repaint", "attach"}))
            << i;
        EXPECT_EQ(mFamilies[i].mModel, families[i]);
        EXPECT_EQ(families[i]->GetComponent(), &mFamilies[i]);
    }
    EXPECT_EQ(families[2]->GetComponent(), nullptr) << "a list the window lacks";
    for (std::size_t k = 0; k < mButtons.size(); ++k)
    {
        EXPECT_EQ(mController->GetCategoryEntry(k).mButton, &mButtons[k]);
    }
    EXPECT_TRUE(mController->HasPlaylistsLabel());
    EXPECT_EQ(mController->GetPlaylistsLabelColours(), std::make_pair(0xFF336699u, 0xFF5588BBu));

    // The two texts land in separate fields of the query. Both are emptied again before the
    // refilter, so that neither narrows its results.
    mController->SetSearchTexts("alp", "Volume>0.1");
    EXPECT_EQ(mController->GetResultQuery().mSearchText, "alp");
    EXPECT_EQ(mController->GetResultQuery().mSoundDesignFilter, "Volume>0.1");
    mController->SetSearchTexts("", "");
    mController->Refilter();
    // The refilter ends through the message loop, so messages are pumped until the results are
    // shown; checking straight after Refilter would be too early.
    ASSERT_TRUE(CatalogueTest::PumpUntilShown(*mController));
    EXPECT_EQ(mWindow.mRefreshes.back(), true);

    mController->SetPlaylistViews(&mList, &mLive);
    // The pending index is reset before the rows are rebuilt, and the expanded state is restored
    // after it, when there are rows to expand.
    EXPECT_EQ(mList.mLog, (std::vector<std::string>{"pending", "rebuild", "expanded"}));
    EXPECT_EQ(mController->GetPlaylists().GetListView(), &mList);
    EXPECT_EQ(mController->GetPlaylists().GetLivePanel(), &mLive);
}

// When the editor's views go, the controllers keep no view: a playlist
// refresh and a row load that follow reach none of them.
TEST_F(BrowserWiring, ViewsAreForgottenWhenTheWindowIsNoLongerReady)
{
    mController->SetBrowserViewReady(true);
    mController->InitBrowserView(Parts());
    mController->SetPlaylistViews(&mList, &mLive);
    mController->SetPresetToolbar(&mToolbar);
    PlaylistController& playlists = mController->GetPlaylists();
    playlists.SetConcertPanel(&mConcert);
    // Rows 0 and 1 are loaded below, one before and one after the detach, so the test stops here
    // if either is missing.
    ASSERT_EQ(mController->GetModel().GetRows().size(), 2u);

    // Wired, both reach the views.
    playlists.Refresh();
    EXPECT_TRUE(mController->LoadResultAtIndex(0));
    // Shows that these counters do move while the views are wired. Without it, the equal counts
    // after the detach would prove nothing.
    EXPECT_GT(mList.mCalls, 0);
    EXPECT_GT(mLive.mCalls, 0);
    EXPECT_GT(mWindow.mCalls, 0);
    EXPECT_GT(mToolbar.mCalls, 0);
    EXPECT_EQ(mManager.mLoader.mRequests, 1);

    mController->SetBrowserViewReady(false);
    EXPECT_FALSE(mController->IsBrowserViewReady());
    EXPECT_EQ(mController->GetBrowserView(), nullptr);
    EXPECT_EQ(mController->GetPresetToolbar(), nullptr);
    EXPECT_EQ(mController->GetProjectPanel(), nullptr);
    EXPECT_EQ(playlists.GetListView(), nullptr);
    EXPECT_EQ(playlists.GetLivePanel(), nullptr);
    for (std::size_t k = 0; k < mButtons.size(); ++k)
    {
        EXPECT_EQ(mController->GetCategoryEntry(k).mButton, nullptr) << k;
    }
    // A braced list needs a single element type, so the families whose getters return a derived
    // class are cast to the base. Tags are included although the window parts carry no list for
    // them.
    for (SmartFilledController* family :
         {static_cast<SmartFilledController*>(&mController->GetPacksController()),
          &mController->GetTypesController(),
          static_cast<SmartFilledController*>(&mController->GetCharacteristicsController()),
          &mController->GetVariationsController(),
          static_cast<SmartFilledController*>(&mController->GetTagsController())})
    {
        EXPECT_EQ(family->GetComponent(), nullptr) << family->GetTitle();
    }

    // Every view's calls so far: the window, toolbar, playlist list, live
    // panel, concert panel, then the buttons and the filter lists together.
    const auto calls = [this]
    {
        std::vector<int> all = {
            mWindow.mCalls, mToolbar.mCalls, mList.mCalls, mLive.mCalls, mConcert.mCalls, 0, 0};
        for (const CountingButton& button : mButtons)
        {
            all[5] += button.mCalls;
        }
        for (const CountingFamily& family : mFamilies)
        {
            all[6] += family.mCalls;
        }
        return all;
    };
    // Taken after the detach, so calls made by the detach itself are not held against the steps
    // that follow.
    const std::vector<int> before = calls();
    playlists.Refresh();
    EXPECT_TRUE(mController->LoadResultAtIndex(1)) << "the load itself goes on";
    EXPECT_EQ(mManager.mLoader.mRequests, 2);
    // Going in and out of live mode, refiltering and refreshing the families are all steps that
    // reach views while the window is wired.
    mController->SetLiveMode(true);
    mController->SetLiveMode(false);
    mController->filterResultList(true, true);
    mController->UpdateSmartFilledControllers(true);
    EXPECT_EQ(calls(), before);

    // A window built with the next editor wires itself again.
    mController->SetBrowserViewReady(true);
    // The same parts can be wired a second time: a detach leaves the controller ready for another
    // window.
    mController->InitBrowserView(Parts());
    EXPECT_EQ(mController->GetBrowserView(), &mWindow);
}
