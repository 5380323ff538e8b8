#include "StoreTestSupport.h"

#include "SoundStore/StorePages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using namespace StoreTest;

// The page shown is the first visible of home, browse and library; "back"
// returns to the page a pack was chosen on, and does nothing after browse.
TEST(StorePages, VisiblePageAndBack)
{
    const struct
    {
        bool home, browse, library;
        int32_t page;
    } visible[] = {
        {true, true, true, kStoreHomePage},      {false, true, true, kStoreBrowsePage},
        {false, false, true, kStoreLibraryPage}, {false, false, false, kStoreOtherPage},
        {true, false, true, kStoreHomePage},
    };
    for (const auto& row : visible)
    {
        EXPECT_EQ(FirstVisibleStorePage(row.home, row.browse, row.library), row.page)
            << row.home << row.browse << row.library;
    }

    const auto signal = [](const StorePageHistory& history)
    { return std::string(history.GoBackSignal() != nullptr ? history.GoBackSignal() : "nothing"); };
    StorePageHistory history;
    EXPECT_EQ(history.GetLastPage(), kStoreHomePage);
    EXPECT_EQ(signal(history), "ShowHomePage");
    const struct
    {
        int32_t chosenOn;
        int32_t last;
        const char* back;
    } steps[] = {
        {kStoreLibraryPage, kStoreLibraryPage, "ShowLibraryPage"},
        {kStoreOtherPage, kStoreLibraryPage, "ShowLibraryPage"},
        {kStoreBrowsePage, kStoreBrowsePage, "nothing"},
        {-1, kStoreBrowsePage, "nothing"},
        {kStoreHomePage, kStoreHomePage, "ShowHomePage"},
    };
    for (const auto& step : steps)
    {
        history.OnPackChosen(step.chosenOn);
        EXPECT_EQ(history.GetLastPage(), step.last) << step.chosenOn;
        EXPECT_EQ(signal(history), step.back) << step.chosenOn;
    }
}

// Opening shows the home page, refreshes the lists, tells whether the
// catalogue is still empty and drops the list selection of a former visit;
// a close within the interval is cancelled by the opening.
TEST(StoreOpening, SignalsTheHomePageAndTheCatalogueState)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    store->AttachStoreView(&fixture.mView);
    store->SetViewsBound(true);
    EXPECT_EQ(store->CountCataloguePacks(), 0);

    store->SetStoreOpen(true);
    EXPECT_TRUE(store->IsStoreOpen());
    EXPECT_EQ(fixture.mView.mHomePageShown, 1);
    EXPECT_EQ(fixture.mView.mSignals["StoreInitializing"], 1);
    EXPECT_EQ(fixture.mView.mTexts["CollectionTitle"], "COLLECTION");

    store->StorePackRecord(Pack(3, "Three"));
    store->StorePackRecord(Pack(4, "Four"));
    EXPECT_EQ(store->CountCataloguePacks(), 2);
    store->GetBanksList().SetSelectedItems({"Three"}, false);
    ASSERT_TRUE(store->GetBanksList().HasSelection());
    fixture.mView.mSignals.clear();
    store->SetStoreOpen(false);
    store->SetStoreOpen(true);
    store->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_TRUE(store->IsStoreOpen());
    EXPECT_EQ(fixture.mView.mSignals["StoreInitializing"], 0);
    EXPECT_EQ(fixture.mView.mSignals["ShowLatest"], 1);
    EXPECT_FALSE(store->GetBanksList().HasSelection());
}

// The comment comes from the catalogue row of the resolved file path, bound
// as a value: quotes and wildcards in the path are plain characters.
TEST(StoreOpening, PresetCommentOfAFilePath)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    PresetDataId id("Tines", "Bell", "Standard", "Ann", 0);
    id.mComment = "Soft hammer, long tail";
    const std::string path = fixture.mFolders.mRoot + "/O'Neil_%/Bell";
    AddPreset(*store, id, path, true);
    EXPECT_EQ(store->GetPresetComment(path), "Soft hammer, long tail");
    EXPECT_EQ(store->GetPresetComment(fixture.mFolders.mRoot + "/O'Neil_x/Bell"), "");
    EXPECT_EQ(store->GetPresetComment(""), "");
}

} // namespace
