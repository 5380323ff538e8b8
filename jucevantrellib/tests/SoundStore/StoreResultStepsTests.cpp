#include "StoreTestSupport.h"

#include "PresetBrowser/RowReaders.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace StoreTest;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// A result row of `count` columns: column i holds "c<i>", with the key,
// instrument and the given overrides in their places.
struct RawRow
{
    explicit RawRow(int count)
        : mTexts(static_cast<std::size_t>(count)), mValues(static_cast<std::size_t>(count))
    {
        for (int i = 0; i < count; ++i)
        {
            mTexts[static_cast<std::size_t>(i)] = "c" + std::to_string(i);
        }
        Set(4, "42");
        Set(11, "17");
    }
    void Set(int column, const char* text)
    {
        if (column >= static_cast<int>(mTexts.size()))
        {
            return;
        }
        if (text == nullptr)
        {
            mNull.push_back(column);
            return;
        }
        mTexts[static_cast<std::size_t>(column)] = text;
    }
    char** Values()
    {
        for (std::size_t i = 0; i < mTexts.size(); ++i)
        {
            mValues[i] = mTexts[i].data();
        }
        for (int column : mNull)
        {
            mValues[static_cast<std::size_t>(column)] = nullptr;
        }
        return mValues.data();
    }
    int Count() const { return static_cast<int>(mTexts.size()); }

    std::vector<std::string> mTexts;
    std::vector<char*> mValues;
    std::vector<int> mNull;
};

// The store reads rows of 17 to 19 columns of its preset query; a null text
// is empty, a null number 0, an instrument outside the table has no name.
TEST(StoreResultRows, ReadsOnlyRowsOfTheStoreQuery)
{
    const struct
    {
        int mColumns;
        bool mRead;
    } shapes[] = {{16, false}, {17, true}, {18, true}, {19, true}, {20, false}, {0, false}};
    for (const auto& shape : shapes)
    {
        RawRow raw(shape.mColumns);
        std::vector<StoreResultListRow> rows;
        EXPECT_EQ(ReadStoreResultRow(&rows, raw.Count(), raw.Values(), nullptr), 0);
        ASSERT_EQ(rows.size(), shape.mRead ? 1u : 0u) << shape.mColumns;
        if (!shape.mRead)
        {
            continue;
        }
        const StoreResultListRow& row = rows.front();
        EXPECT_EQ(row.mPresetName, "c1");
        EXPECT_EQ(row.mTypeName, "c2");
        EXPECT_EQ(row.mPackName, "c3");
        EXPECT_EQ(row.mPresetKey, 42);
        EXPECT_EQ(row.mFilePath, "c5");
        EXPECT_EQ(row.mSoundDesigner, "c6");
        EXPECT_EQ(row.mInstrumentName, GetInstrumentDisplayName(17));
        EXPECT_FALSE(row.mInstrumentName.empty());
        EXPECT_TRUE(row.mEnabled);
    }

    const struct
    {
        const char* mKey;
        const char* mInstrument;
        int32_t mExpectedKey;
    } values[] = {{nullptr, nullptr, 0}, {"7", "45", 7}, {"x", "-3", 0}, {"9", "99999", 9}};
    for (const auto& value : values)
    {
        RawRow raw(17);
        raw.Set(1, nullptr);
        raw.Set(5, nullptr);
        raw.Set(4, value.mKey);
        raw.Set(11, value.mInstrument);
        std::vector<StoreResultListRow> rows;
        ReadStoreResultRow(&rows, raw.Count(), raw.Values(), nullptr);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front().mPresetName, "");
        EXPECT_EQ(rows.front().mFilePath, "");
        EXPECT_EQ(rows.front().mPresetKey, value.mExpectedKey);
        // A null instrument reads as 0; the others lie outside the table.
        EXPECT_EQ(rows.front().mInstrumentName,
                  value.mInstrument == nullptr ? GetInstrumentDisplayName(0) : std::string());
    }
    RawRow raw(17);
    EXPECT_EQ(ReadStoreResultRow(nullptr, raw.Count(), raw.Values(), nullptr), 0);
}

// An open store page with a result list of preset files on disk.
struct ResultListFixture : StoreFixture
{
    LoaderManager manager;
    std::unique_ptr<SoundStoreController> store = MakeStore(&manager);
    TempFolder files;

    explicit ResultListFixture(const std::vector<std::string>& paths = {"a", "b", "c"})
    {
        Open(*store);
        mView.mRows.clear();
        for (const std::string& name : paths)
        {
            StoreResultListRow row;
            row.mPresetName = name;
            row.mFilePath = name.empty() ? std::string() : files.WriteFile(name, "preset");
            row.mEnabled = true;
            mView.mRows.push_back(row);
        }
        manager.mLoader.mCalls.clear();
    }
    std::string Loaded(const std::string& name) const { return "0 " + (files / name); }
    bool PreviewWaiting() const { return store->isTimerRunning(SoundStoreController::kPreviewTimer); }
};

// Three quick steps wait for one preview: timer 7 loads only the row reached
// last, makes it the selection and stops.
TEST(StoreResultList, QuickStepsLoadOnlyTheLastRow)
{
    ResultListFixture f;
    f.mView.mPage = kStoreOtherPage;
    for (int step = 0; step < 3; ++step)
    {
        f.store->LoadNextPreset(true, false);
        f.store->LoadNextPreset(false, false);
    }
    EXPECT_EQ(f.mView.mNavigationRow, 2);
    EXPECT_EQ(f.mView.mHovered, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(f.PreviewWaiting());
    EXPECT_TRUE(f.manager.mLoader.mCalls.empty());
    EXPECT_EQ(f.mView.mListChanged, 0);

    f.store->timerCallback(SoundStoreController::kPreviewTimer);
    EXPECT_EQ(f.manager.mLoader.mCalls, std::vector<std::string>{f.Loaded("c")});
    EXPECT_EQ(f.mView.mSelection, std::vector<int32_t>{2});
    EXPECT_EQ(f.mView.mListChanged, 1);
    EXPECT_FALSE(f.PreviewWaiting());

    // Back up twice: only the first row is loaded.
    f.mView.mNavigationRow = 2;
    f.store->LoadPreviousPreset(true, false);
    f.store->LoadPreviousPreset(true, false);
    f.store->timerCallback(SoundStoreController::kPreviewTimer);
    EXPECT_EQ(f.manager.mLoader.mCalls, (std::vector<std::string>{f.Loaded("c"), f.Loaded("a")}));
}

// The steps' edge cases: where a step starts (navigation row, else the first
// selected row), the ends of the list, the pages on which the next step
// works, a release and a closed store.
TEST(StoreResultList, StepsFromTheNavigationRowOrTheSelection)
{
    enum Step
    {
        kPrevious,
        kNext
    };
    const struct
    {
        const char* mCase;
        Step mStep;
        int32_t mPage;
        int32_t mNavigation;
        std::vector<int32_t> mSelection;
        std::optional<int32_t> mStepped;
        bool mPressed = true;
        bool mOpen = true;
    } cases[] = {
        {"previous on row 0", kPrevious, kStoreOtherPage, 0, {0}, std::nullopt},
        {"previous from the navigation row", kPrevious, kStoreOtherPage, 2, {0}, 1},
        {"previous from the selection", kPrevious, kStoreOtherPage, -1, {2, 0}, 1},
        {"previous without selection", kPrevious, kStoreOtherPage, -1, {}, std::nullopt},
        {"previous on the home page", kPrevious, kStoreHomePage, 1, {1}, 0},
        {"previous released", kPrevious, kStoreOtherPage, 2, {2}, std::nullopt, false},
        {"next on the last row", kNext, kStoreOtherPage, 2, {2}, std::nullopt},
        {"next without selection", kNext, kStoreOtherPage, -1, {}, 0},
        {"next from the selection", kNext, kStoreOtherPage, -1, {1}, 2},
        {"next on the home page", kNext, kStoreHomePage, -1, {}, std::nullopt},
        {"next on the browse page", kNext, kStoreBrowsePage, 0, {0}, std::nullopt},
        {"next on the library page", kNext, kStoreLibraryPage, 0, {0}, std::nullopt},
        {"next released", kNext, kStoreOtherPage, -1, {}, std::nullopt, false},
        {"next with the store closed", kNext, kStoreOtherPage, -1, {}, std::nullopt, true, false},
        {"previous with the store closed", kPrevious, kStoreOtherPage, 2, {2}, std::nullopt, true, false},
    };
    for (const auto& c : cases)
    {
        ResultListFixture f;
        if (!c.mOpen)
        {
            f.store->SetStoreOpen(false);
            f.store->timerCallback(SoundStoreController::kCloseTimer);
        }
        f.mView.mPage = c.mPage;
        f.mView.mNavigationRow = c.mNavigation;
        f.mView.mSelection = c.mSelection;
        if (c.mStep == kNext)
        {
            f.store->LoadNextPreset(c.mPressed, false);
        }
        else
        {
            f.store->LoadPreviousPreset(c.mPressed, false);
        }
        if (c.mStepped.has_value())
        {
            EXPECT_EQ(f.mView.mNavigationRow, *c.mStepped) << c.mCase;
            EXPECT_EQ(f.mView.mHovered, std::vector<int32_t>{*c.mStepped}) << c.mCase;
            EXPECT_TRUE(f.PreviewWaiting()) << c.mCase;
        }
        else
        {
            EXPECT_EQ(f.mView.mNavigationRow, c.mNavigation) << c.mCase;
            EXPECT_EQ(f.mView.mSelection, c.mSelection) << c.mCase;
            EXPECT_TRUE(f.mView.mHovered.empty()) << c.mCase;
            EXPECT_FALSE(f.PreviewWaiting()) << c.mCase;
        }
        EXPECT_TRUE(f.manager.mLoader.mCalls.empty()) << c.mCase;
    }
}

// A stepped row without a file, or one that may not be activated, is
// selected by the step but loads nothing; an empty list offers no row 0.
TEST(StoreResultList, RowsWithoutAPresetLoadNothing)
{
    {
        ResultListFixture f({""});
        f.store->LoadNextPreset(true, false);
        EXPECT_EQ(f.mView.mNavigationRow, 0);
        f.store->timerCallback(SoundStoreController::kPreviewTimer);
        EXPECT_TRUE(f.manager.mLoader.mCalls.empty());
        EXPECT_EQ(f.mView.mListChanged, 0);
        EXPECT_FALSE(f.PreviewWaiting());
    }
    {
        ResultListFixture f({"a"});
        f.mView.mRows[0].mEnabled = false;
        f.store->LoadNextPreset(true, false);
        f.store->timerCallback(SoundStoreController::kPreviewTimer);
        EXPECT_TRUE(f.manager.mLoader.mCalls.empty());
    }
    {
        ResultListFixture f(std::vector<std::string>{});
        f.store->LoadNextPreset(true, false);
        EXPECT_EQ(f.mView.mNavigationRow, -1);
        EXPECT_FALSE(f.PreviewWaiting());
        // A tick with the navigation row outside the rows loads nothing.
        f.mView.mNavigationRow = 4;
        f.store->timerCallback(SoundStoreController::kPreviewTimer);
        EXPECT_TRUE(f.manager.mLoader.mCalls.empty());
    }
    {
        ResultListFixture f;
        f.mView.mHasResultList = false;
        f.store->LoadNextPreset(true, false);
        f.mView.mNavigationRow = 1;
        f.store->timerCallback(SoundStoreController::kPreviewTimer);
        EXPECT_TRUE(f.mView.mHovered.empty());
        EXPECT_TRUE(f.manager.mLoader.mCalls.empty());
    }
}

// While the store is open the hardware browses its pack lists: kinds 9, 10
// and 11 on the home page, 12 on the library page, none on the others, and
// no filter sections; closed, or without a view, the browser's own.
TEST(StoreFilterLists, KindsFollowTheVisiblePage)
{
    ResultListFixture f;
    auto* store = f.store.get();
    using Lists = std::vector<std::pair<SmartFilledController*, int32_t>>;
    const Lists browser = store->PresetBrowserController::GetFilterControllers();
    const std::size_t browserSections = store->PresetBrowserController::GetFilterSections().size();
    ASSERT_FALSE(browser.empty());
    ASSERT_GT(browserSections, 0u);

    const struct
    {
        int32_t mPage;
        Lists mLists;
    } pages[] = {
        {kStoreHomePage,
         {{&store->GetPromosList(), 9}, {&store->GetLatestList(), 10}, {&store->GetBanksList(), 11}}},
        {kStoreBrowsePage, {}},
        {kStoreLibraryPage, {{&store->GetLibraryList(), 12}}},
        {kStoreOtherPage, {}},
    };
    for (const auto& page : pages)
    {
        f.mView.mPage = page.mPage;
        EXPECT_EQ(store->GetFilterControllers(), page.mLists) << page.mPage;
        EXPECT_TRUE(store->GetFilterSections().empty()) << page.mPage;
    }

    store->SetStoreOpen(false);
    store->timerCallback(SoundStoreController::kCloseTimer);
    f.mView.mPage = kStoreHomePage;
    EXPECT_EQ(store->GetFilterControllers(), browser);
    EXPECT_EQ(store->GetFilterSections().size(), browserSections);

    store->SetStoreOpen(true);
    store->SetViewsBound(false);
    EXPECT_EQ(store->GetFilterControllers(), browser);
    EXPECT_EQ(store->GetFilterSections().size(), browserSections);
}

// The hardware focus on a pack tile scrolls the banks viewport: the row's
// top (translated by the list's screen position), twice its height as the
// border, speed 10000. Closed, the store's viewport stays where it is.
TEST(StoreFilterLists, FocusScrollsTheBanksViewport)
{
    ResultListFixture f;
    FakePackTiles tiles;
    tiles.mNames = {"One", "Two", "Three"};
    tiles.mScreenY = 300;
    f.store->GetBanksList().SetComponent(&tiles);
    SHardwareItem item;
    item.mFamily = &f.store->GetBanksList();
    item.mIndex = 2;
    item.mKind = 11;

    f.store->ScrollFilterPanelToItem(item);
    ASSERT_EQ(f.mView.mScrolls.size(), 1u);
    EXPECT_EQ(f.mView.mScrolls[0].mY, 80);
    EXPECT_EQ(f.mView.mScrolls[0].mBorder, 80);
    EXPECT_EQ(f.mView.mScrolls[0].mMaxSpeed, 10000);
    EXPECT_EQ(f.mView.mScrolls[0].mReference, std::optional<int32_t>(300));

    f.store->SetStoreOpen(false);
    f.store->timerCallback(SoundStoreController::kCloseTimer);
    f.store->ScrollFilterPanelToItem(item);
    EXPECT_EQ(f.mView.mScrolls.size(), 1u);
    f.store->GetBanksList().SetComponent(nullptr);
}

} // namespace
