/*
 * Builds the store's tile list from a small description, binds it to a real store controller whose
 * downloads are scripted, and checks what the tiles show and which downloads they ask for. Pack
 * records go into the catalogue first; filtering then fills the controller's banks list, from
 * which the list makes its tiles, each with its own copies of the template buttons and markers.
 * Tests push states into the tiles or click them, then read the widgets or the product ids the
 * service received. The controller must exist before the list is built and must outlive it.
 */
#include "widgets/PurchasablePacksFilter.h"

#include "SoundStore/Local/ScriptedPackService.h"
#include "SoundStore/PackIcons.h"
#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "widgets/CircularStatusBar.h"
#include "widgets/FilterItem.h"
#include "widgets/Spinner.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

// White with alpha 0. The comparisons take in all four channels, so a hidden mark has to keep
// white in its colour and not turn to transparent black.
const juce::Colour kTransparentWhite(0x00FFFFFFu);
// The description below does not set this colour itself; the baseline drawable and the list's
// GetBaselineColour must both give it.
const juce::Colour kBaselineGrey(0xFF8C929Bu);
const juce::Colour kAccent(0xFFE0A04Au);

// One tile list with every template, over the shared tile look.
std::string Description()
{
    // The children whose titles end in "Template" are patterns: each tile gets its own copies
    // under short suffixes such as " action" or " progress". Both prices share one style and so
    // need their own x, and the strikethrough starts at 176, where the second price does.
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants>
    <string name="STORE_FONT" value="RobotoCondensed-Regular.ttf"/>
    <string name="STORE_BOLD_FONT" value="RobotoCondensed-Bold.ttf"/>
    <color name="STORE_DARK_TEXT_COLOR" value="FF16181C"/>
    <color name="STORE_BRIGHT_TEXT_COLOR" value="FFE8E3DA"/>
  </constants>
  <predefined-styles><predef-xml-file filename="store/store-tiles.xml"/></predefined-styles>
  <components x="0" y="0" w="1000" h="420" bg-color="FF121417">
    <purchasablepacksfilter title="Sound Banks List" predefined-style="store_tiles" x="12" y="12" w="944" h="150">
      <graphics>
        <drawable-image title="Sound Bank Icon" predefined-style="store_tile_icon"/>
        <drawable title="Sound Bank Play" predefined-style="store_tile_play"/>
        <drawable title="Sound Bank Name" predefined-style="store_tile_name"/>
        <drawable title="Sound Bank Baseline" predefined-style="store_tile_baseline"/>
        <drawable title="Sound Bank Count" predefined-style="store_tile_count"/>
        <drawable title="Sound Bank Price 1" predefined-style="store_tile_price" x="136"/>
        <drawable title="Sound Bank Price 2" predefined-style="store_tile_price" x="176"/>
        <line title="Sound Bank Price Strikethrough" x1="176" y1="93" x2="216" y2="93" line-color="FFE8E3DA"
              line-thickness="1"/>
      </graphics>
      <button title="Sound Banks List Action Template" predefined-style="store_tile_action"/>
      <spinner title="Sound Banks List Busy Template" predefined-style="store_tile_busy"/>
      <button title="Sound Banks List Delete Template" predefined-style="store_tile_delete"/>
      <button title="Sound Banks List Download Template" predefined-style="store_tile_download"/>
      <smartcomponent title="Sound Banks List Downloaded Template" predefined-style="store_tile_downloaded"/>
      <circularstatusbar title="Sound Banks List Status Bar Template" predefined-style="store_tile_ring"/>
    </purchasablepacksfilter>)") +
           Ui::kMessagePopupXml + "</components></rootnode>";
}

// The description beside a copy of the store's tile look.
std::string WriteDescription(const Ui::DescriptionFixture& files)
{
    // The description refers to the look by the relative path store/store-tiles.xml, so the copy
    // is written under that same path. An unreadable source would give an empty copy here, not an
    // error.
    std::ifstream look(std::string(CORVANA_TEST_GUI_DATA) + "/store/store-tiles.xml");
    files.Write("store/store-tiles.xml", std::string(std::istreambuf_iterator<char>(look), {}));
    return files.Write("tiles_gui.xml", Description());
}

// The store page as far as the tiles go: it finds the tile list by name.
class TilesPage : public ISoundStoreView
{
public:
    // Signals are swallowed and the other requests answered with false, so what the tests observe
    // comes from the tiles, the store and the download service.
    void SendSignal(const std::string&, int32_t) override {}
    void SendTextSignal(const std::string&, const std::string&) override {}
    // Null for any other name, so the controller gets no other list from this page.
    IFilterFamilyView* FindPackListView(const std::string& name) override
    {
        return name == "Sound Banks List" ? mTiles : nullptr;
    }
    bool ShowResultRows(const std::vector<StoreResultListRow>&) override { return false; }
    void OpenStore() override {}
    bool SelectPreset(const std::string&) override { return false; }

    // Borrowed from the builder's component tree, and null until SetUp has built the list.
    IFilterFamilyView* mTiles = nullptr;
};

// A store controller on a real catalogue in private user folders with three
// packs, the tile list built from the description and bound to the store's
// banks list, and a scripted download service.
class PackTiles : public ::testing::Test
{
protected:
    // The order is fixed by what each step needs: controller and service first, then the pack
    // records, then the builder, then the binding, and last a filter that fills the list. A failed
    // assertion ends SetUp early, but TearDown still runs.
    void SetUp() override
    {
        // The description's folder first, then the assembled resources.
        Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
        mFiles = std::make_unique<Ui::DescriptionFixture>();
        {
            // The extra model lives only inside this block, so it has written its status and is
            // gone before the controller opens the same catalogue.
            PresetBrowserModel model(mFolders.Catalogue(), {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        // Ownership passes to mPresets in the next statement; mStore stays behind as a plain
        // pointer for the tests.
        mStore =
            new SoundStoreController(mFolders.Catalogue(), &mPresets, std::vector<std::string>{"Corvana"});
        mPresets.SetPresetBrowserController(std::unique_ptr<IPresetBrowserController>(mStore));
        // Reports are queued instead of run, and no test here runs one. A pack that has been asked
        // for therefore stays in the downloading state, which later checks rely on.
        auto service = std::make_unique<ScriptedPackService>([this](std::function<void()> report)
                                                             { mReports.push_back(std::move(report)); });
        // Taken before the service is moved into the store, which owns it from then on.
        mService = service.get();
        mService->SetMode(ScriptedPackService::Mode::SucceedOnComplete);
        mStore->SetPackDownloadService(std::move(service));

        // Icon files are named after the product id. Pack 303 gets none, and no baseline text
        // either, so it stands for a pack with gaps in its data.
        mIcons = mTemp.MakeFolder("icons");
        WritePng(mIcons + "/301.png", juce::Colour(0xFF3A7D8Cu));
        WritePng(mIcons + "/302.png", juce::Colour(0xFF8C5A3Au));
        // Stored oldest first; the tests expect the tiles in the reverse order.
        AddPack(301, "Warm Tines", 24, "Bell-like tines for ballads");
        AddPack(302, "Glass Bars", 12, "Bright bars, short decay");
        AddPack(303, "Night Pads", 8, "");

        mRoot.setSize(1000, 420);
        // The builder reaches the store controller through mPresets, so this has to come after the
        // controller was handed over; without one the list refuses to build.
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        ASSERT_TRUE(mBuilder->BuildUI(WriteDescription(*mFiles), "", false)) << mBuilder->GetLastError();
        mList = dynamic_cast<PurchasablePacksFilter*>(mBuilder->GetComponent("Sound Banks List"));
        ASSERT_NE(mList, nullptr);
        // Bound by the store as its page finds the list.
        mPage.mTiles = mList;
        mStore->AttachStoreView(&mPage);
        mStore->SetViewsBound(true);
        // The list must point at the controller's own banks list, not at a copy, or later
        // filtering would not reach the tiles.
        ASSERT_EQ(mList->GetFilterModel(), &mStore->GetBanksList());
        // The records were stored before the list was bound, so an empty search text is used to
        // bring all three in.
        FilterBanks("");
        ASSERT_EQ(mList->GetVisibleItemCount(), 3);
    }

    // Unbinds the views while the list still exists, then destroys the builder, and only then
    // releases the controller, since the list holds a pointer to the controller's banks list.
    void TearDown() override
    {
        if (mStore != nullptr)
        {
            mStore->SetViewsBound(false);
        }
        mBuilder.reset();
        mPresets.ReleasePresetBrowserController();
    }

    // All packs share one icon folder; what tells their icons apart is the product id in the file
    // name.
    void AddPack(int32_t id, const std::string& name, int32_t presets, const std::string& baseline)
    {
        SoundStorePackInfo pack;
        pack.productId = id;
        pack.name = name;
        pack.presetCount = presets;
        pack.baseline = baseline;
        pack.iconsFolder = mIcons;
        mStore->StorePackRecord(pack);
    }

    // A JUCE file output stream starts at the end of an existing file, so the path must be free
    // before a picture is written to it. A failed assertion leaves only this helper, not the
    // calling test.
    static void WritePng(const std::string& path, juce::Colour colour, int width = 64, int height = 64)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        juce::Graphics(image).fillAll(colour);
        juce::FileOutputStream out{juce::File(path)};
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    // Goes through the slot registered under this name, as a connected signal would, so the test
    // also fails if the slot is missing or has another signature.
    void FilterBanks(const std::string& text)
    {
        const auto slot = Ui::SlotOf<void(const std::string&)>(*mList, "FilterBanks");
        ASSERT_TRUE(slot);
        slot(text);
    }

    // Meant for packs that have a tile at the moment; a test that filters a pack out must not ask
    // for it here.
    FilterItem& Tile(const std::string& name)
    {
        FilterItem* tile = mList->FindTile(name);
        EXPECT_NE(tile, nullptr) << name;
        return *tile;
    }

    // Finds a tile's copy of a template by the tile's component name plus a suffix, which begins
    // with a space. Null means either that there is no such child or that it is of another type
    // than T.
    template <typename T> T* Extra(const std::string& pack, const char* suffix)
    {
        FilterItem& tile = Tile(pack);
        return dynamic_cast<T*>(tile.GetChildByName(tile.getName().toStdString() + suffix, false, 1));
    }

    ADrawable* Drawable(const std::string& pack, const char* name)
    {
        return dynamic_cast<ADrawable*>(Tile(pack).FindDrawable(name));
    }

    // Hands the events straight to the component, without a hit test, so a tile and a button on it
    // can be clicked separately.
    void Click(DeclarativeUI::SmartComponent& component)
    {
        component.mouseDown(Ui::MouseEventAt(component, 4.0f, 4.0f, Ui::LeftButton()));
        component.mouseUp(Ui::MouseEventAt(component, 4.0f, 4.0f, Ui::LeftButton()));
    }

    // Product ids in the order they were asked for, repeats included. Comparing the whole list
    // therefore also proves that a click caused no further request.
    std::vector<int32_t> RequestedProducts() const
    {
        std::vector<int32_t> ids;
        for (const auto& request : mService->GetRequests())
        {
            ids.push_back(request.first);
        }
        return ids;
    }

    // Members are destroyed in reverse order, so the folders outlast the controller, and the fakes
    // and the root component outlast the builder that was given references to them.
    CatalogueTest::Folders mFolders;
    Vantrel::TestSupport::TempFolder mTemp;
    std::string mIcons;
    std::unique_ptr<Ui::DescriptionFixture> mFiles;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    // Owned by mPresets, as mService is by the store; neither pointer may be used after TearDown
    // has released the controller.
    SoundStoreController* mStore = nullptr;
    ScriptedPackService* mService = nullptr;
    std::deque<std::function<void()>> mReports;
    PurchasablePacksFilter* mList = nullptr;
    TilesPage mPage;
};

// The same description that the fixture builds, with a preset manager that was given no
// controller. That difference alone must make the build fail, and with a message that names the
// cause.
TEST(PackTilesWithoutStore, TheBuilderRefusesTheList)
{
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
    Ui::DescriptionFixture files;
    Ui::FakePresetManager presets;
    Ui::FakeMidiAssignmentManager midi;
    Ui::FakeParamModel model;
    DeclarativeUI::SmartComponent root{"View Component"};
    root.setSize(1000, 420);
    Ui::TestUIBuilder builder(model, presets, midi, &root);
    EXPECT_FALSE(builder.BuildUI(WriteDescription(files), "", false));
    EXPECT_NE(
        builder.GetLastError().find("Can't use PurchasablePacksFilter if there's no SoundStoreController !"),
        std::string::npos)
        << builder.GetLastError();
}

TEST_F(PackTiles, TilesShowTheirPacksNewestFirstWithOneSetOfExtras)
{
    // The reverse of the order in which SetUp stored the packs.
    const std::vector<std::string> names = {"Night Pads", "Glass Bars", "Warm Tines"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mList->GetItem(i)->GetText(), names[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(Drawable("Warm Tines", "Sound Bank Name")->GetText(), "Warm Tines");
    EXPECT_EQ(Drawable("Warm Tines", "Sound Bank Count")->GetText(), "24 presets");
    EXPECT_EQ(Drawable("Warm Tines", "Sound Bank Baseline")->GetText(), "Bell-like tines for ballads");
    EXPECT_EQ(Drawable("Warm Tines", "Sound Bank Baseline")->GetTextColour(), kBaselineGrey);
    EXPECT_EQ(mList->GetBaselineColour(), kBaselineGrey);
    // AddPack sets no price, so both fields stay empty and the line that would cross out the old
    // price has to be invisible.
    for (const char* price : {"Sound Bank Price 1", "Sound Bank Price 2"})
    {
        EXPECT_EQ(Drawable("Glass Bars", price)->GetText(), "") << price;
    }
    auto* strike =
        dynamic_cast<DrawableLine*>(Tile("Glass Bars").FindDrawable("Sound Bank Price Strikethrough"));
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->GetLineColour(), kTransparentWhite);
    // The icon of its own file, none where the pack has no icon and no default.
    auto* icon = dynamic_cast<DrawableImage*>(Tile("Warm Tines").FindDrawable("Sound Bank Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(fs::path(icon->GetImagePath()).filename(), "301.png");
    EXPECT_EQ(
        dynamic_cast<DrawableImage*>(Tile("Night Pads").FindDrawable("Sound Bank Icon"))->GetImagePath(), "");

    // Laying out again adds no second set of extras.
    const int children = Tile("Warm Tines").getNumChildComponents();
    // One child for each of the six templates: action, busy, delete, download, downloaded and
    // status bar.
    EXPECT_EQ(children, 6);
    // Forces a new layout in two ways, directly and by filtering again; both must reuse the extras
    // already there.
    mList->UpdateLayout();
    FilterBanks("");
    EXPECT_EQ(Tile("Warm Tines").getNumChildComponents(), children);
    // The tile's own list of child entries has to agree with JUCE's children, or an extra would be
    // known to one side only.
    EXPECT_EQ(Tile("Warm Tines").GetNumChildEntries(), children);

    // The extras sit where the templates say, in the tile.
    auto* action = Extra<PurchasablePacksFilter::IndexedButton>("Glass Bars", " action");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getBounds(), juce::Rectangle<int>(12, 110, 110, 28));
    // The position in the list, counted from 0: Glass Bars comes second, after Night Pads.
    EXPECT_EQ(action->mIndex, 1);
    EXPECT_EQ(action->mKind, PurchasablePacksFilter::IndexedButton::kAction);
    EXPECT_FALSE(action->IsToggle());
    EXPECT_TRUE(action->GetBoundsOnlyHitTest());
    // A catalogued pack is available as soon as its tile shows.
    EXPECT_EQ(action->GetText(), "Available");
    EXPECT_FALSE(action->isEnabled());
    auto* download = Extra<PurchasablePacksFilter::IndexedButton>("Glass Bars", " download");
    ASSERT_NE(download, nullptr);
    EXPECT_TRUE(download->IsToggle());
    EXPECT_EQ(download->mKind, PurchasablePacksFilter::IndexedButton::kDownload);
    // The templates themselves never show.
    EXPECT_FALSE(mBuilder->GetComponent("Sound Banks List Action Template")->isVisible());
}

// Each row puts something different at the one path where the icon of pack 302 is looked for, then
// checks whether the tile takes it up.
TEST_F(PackTiles, OnlySmallPngFilesInsideThePackIconsFolderAreShown)
{
    const std::string outside = mTemp.MakeFolder("elsewhere");
    WritePng(outside + "/any.png", juce::Colours::red);
    const struct
    {
        const char* mLabel;
        std::function<void(const std::string&)> mMake;
        // Compared with whether the drawable has an image path after the refresh; a refused file
        // must leave it empty.
        bool mShown;
    } rows[] = {
        {"a PNG file", [](const std::string& path) { WritePng(path, juce::Colours::green); }, true},
        {"text named .png", [](const std::string& path) { std::ofstream(path) << "not an image"; }, false},
        {"a link out of the folder",
         [&](const std::string& path) { fs::create_symlink(outside + "/any.png", path); }, false},
        {"a folder", [](const std::string& path) { fs::create_directories(path); }, false},
        {"a PNG wider than an icon",
         [](const std::string& path) { WritePng(path, juce::Colours::green, kMaxPackIconSide + 1, 4); },
         false},
    };
    // Fetched once for all rows, which works because filtering again reuses the tile and its
    // drawables.
    auto* icon = dynamic_cast<DrawableImage*>(Tile("Glass Bars").FindDrawable("Sound Bank Icon"));
    ASSERT_NE(icon, nullptr);
    for (const auto& row : rows)
    {
        // remove_all also clears the folder an earlier row left behind, and of a link it removes
        // the link itself, not the picture it points to. WritePng needs the path to be free as
        // well.
        fs::remove_all(mIcons + "/302.png");
        row.mMake(mIcons + "/302.png");
        // A changed path is read again: show another pack's icon in between.
        icon->SetImagePath({}, false);
        // Filtering again makes the tile look up its icon anew.
        FilterBanks("");
        EXPECT_EQ(!icon->GetImagePath().empty(), row.mShown) << row.mLabel;
    }
}

TEST_F(PackTiles, ATileWithoutACatalogueRowShowsNothingAndAsksForNothing)
{
    // Puts a name straight into the list, past the store, so that the tile has no record to read
    // from.
    mList->FillWithNames({"Ghost"}, false, true);
    ASSERT_EQ(mList->GetVisibleItemCount(), 1);
    EXPECT_EQ(Drawable("Ghost", "Sound Bank Name")->GetText(), "");
    // Without a record the count reads as zero, and the text is still built around it.
    EXPECT_EQ(Drawable("Ghost", "Sound Bank Count")->GetText(), "0 presets");
    EXPECT_EQ(Drawable("Ghost", "Sound Bank Baseline")->GetText(), "");
    auto* action = Extra<Button>("Ghost", " action");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetText(), "Install");
    EXPECT_TRUE(action->isEnabled());
    // The action button is enabled and does take the click, so it is the lack of a product behind
    // the name that keeps the request list empty.
    Click(*action);
    Click(*Extra<Button>("Ghost", " download"));
    EXPECT_TRUE(mService->GetRequests().empty());
}

TEST_F(PackTiles, TheActionButtonFollowsTheDisplayState)
{
    // Expected look of the action button for each state: states 2 and 5 share one label, and 7 and
    // 12 hide the button. The label is null in the hidden rows because it is not read there.
    const struct
    {
        int32_t mState;
        bool mVisible;
        const char* mLabel;
        bool mEnabled;
    } rows[] = {
        {0, true, "Install", true},    {2, true, "Available", false}, {3, true, "Installed", false},
        {5, true, "Available", false}, {7, false, nullptr, false},    {12, false, nullptr, false},
    };
    // Driven as the store drives the list it finds by name.
    IFilterFamilyView* found = mList;
    auto* tiles = dynamic_cast<IPackTilesView*>(found);
    ASSERT_NE(tiles, nullptr);
    auto* action = Extra<Button>("Warm Tines", " action");
    auto* busy = Extra<Spinner>("Warm Tines", " busy");
    ASSERT_NE(action, nullptr);
    ASSERT_NE(busy, nullptr);
    for (const auto& row : rows)
    {
        // Puts the tile back to state 0 and turns the busy spinner on, so each row starts alike
        // and has to hide the spinner itself. The first row shows that even repeating state 0 does
        // so.
        tiles->ShowPackState("Warm Tines", 0);
        busy->setVisible(true);
        tiles->ShowPackState("Warm Tines", row.mState);
        EXPECT_EQ(action->isVisible(), row.mVisible) << row.mState;
        EXPECT_FALSE(busy->isVisible()) << row.mState;
        if (row.mVisible)
        {
            EXPECT_EQ(action->GetText(), row.mLabel) << row.mState;
            EXPECT_EQ(action->isEnabled(), row.mEnabled) << row.mState;
        }
    }
    // A pack without a tile changes nothing.
    mList->ShowPackState("Warm Tines", 3);
    mList->ShowPackState("Unknown", 0);
    EXPECT_EQ(action->GetText(), "Installed");
}

TEST_F(PackTiles, DownloadButtonMarkerAndRingFollowTheDownload)
{
    // These pointers are kept through all the refreshes below, so the updates have to change the
    // existing extras and not replace them.
    auto* download = Extra<Button>("Glass Bars", " download");
    auto* marker = Extra<DeclarativeUI::SmartComponent>("Glass Bars", " downloaded");
    auto* ring = Extra<CircularStatusBar>("Glass Bars", " progress");
    ASSERT_NE(download, nullptr);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(download->isVisible());
    EXPECT_TRUE(download->isEnabled());
    EXPECT_FALSE(download->GetToggleState());
    EXPECT_FALSE(marker->isVisible());
    EXPECT_FALSE(ring->isVisible());

    // The store keeps the download under the product id, while the tile is addressed by pack name.
    // Setting the flag alone does not count as an update here; the refresh makes the tile read it.
    mStore->SetDownloading(302, true);
    mList->RefreshDownloadState("Glass Bars");
    EXPECT_TRUE(download->isVisible());
    EXPECT_FALSE(download->isEnabled());
    EXPECT_TRUE(download->GetToggleState());
    EXPECT_FALSE(marker->isVisible());
    // A share above zero brings the ring up, and zero takes it away again.
    mList->ShowDownloadProgress("Glass Bars", 0.5f);
    EXPECT_TRUE(ring->isVisible());
    // 0.5 has an exact binary form, so the float passed in equals the double read back; a value
    // such as 0.4 would not match.
    EXPECT_DOUBLE_EQ(ring->GetOwnValue(), 0.5);
    mList->ShowDownloadProgress("Glass Bars", 0.0f);
    EXPECT_FALSE(ring->isVisible());

    // Installed: the marker instead of the button.
    mStore->SetDownloading(302, false);
    // A file named after the pack in the database folder is enough to make it count as installed,
    // even with an empty JSON object in it. The download flag was cleared first, so it cannot be
    // what changes the button.
    std::ofstream(mStore->GetModel().GetDatabasePath() + "/Glass Bars.json") << "{}";
    mList->RefreshDownloadState("Glass Bars");
    EXPECT_FALSE(download->isVisible());
    EXPECT_TRUE(marker->isVisible());
    // Another pack's tile is untouched.
    EXPECT_TRUE(Extra<Button>("Warm Tines", " download")->isVisible());
}

TEST_F(PackTiles, ThePlayMarkLightsWhileThePointerIsOverTheTile)
{
    FilterItem& tile = Tile("Night Pads");
    ADrawable* play = Drawable("Night Pads", "Sound Bank Play");
    ASSERT_NE(play, nullptr);
    // Only the alpha is checked before the first hover; the exact colour is checked once the
    // pointer has left.
    EXPECT_EQ(play->GetTextColour().getAlpha(), 0);
    const juce::MouseEvent event = Ui::MouseEventAt(tile, 10.0f, 10.0f);
    tile.mouseEnter(event);
    EXPECT_EQ(play->GetTextColour(), juce::Colours::white);
    EXPECT_EQ(play->GetBorderColour(), juce::Colours::white);
    EXPECT_EQ(Drawable("Warm Tines", "Sound Bank Play")->GetTextColour().getAlpha(), 0);
    // Over the tile's button the mark stays as it is.
    auto* action = Extra<Button>("Night Pads", " action");
    // Moving onto a child button must not count as leaving the tile, or the mark would flicker
    // while the pointer crosses the tile.
    action->mouseEnter(Ui::MouseEventAt(*action, 2.0f, 2.0f));
    EXPECT_EQ(play->GetTextColour(), juce::Colours::white);
    tile.mouseExit(event);
    EXPECT_EQ(play->GetTextColour(), kTransparentWhite);
    EXPECT_EQ(play->GetBorderColour(), kTransparentWhite);
    // The same object has to be there afterwards, because hiding works through its colours alone.
    EXPECT_EQ(Tile("Night Pads").FindDrawable("Sound Bank Play"), play) << "hidden, not removed";
}

TEST_F(PackTiles, TileButtonsGiveStoreActions)
{
    // The download button and the action button ask for their pack; the
    // delete button does nothing.
    Click(*Extra<Button>("Glass Bars", " download"));
    EXPECT_EQ(RequestedProducts(), (std::vector<int32_t>{302}));
    Click(*Extra<Button>("Warm Tines", " delete"));
    EXPECT_EQ(RequestedProducts(), (std::vector<int32_t>{302}));
    // Catalogued packs are available (state 2), whose action button waits;
    // one without a state yet installs through it.
    EXPECT_FALSE(Extra<Button>("Warm Tines", " action")->isEnabled());
    // State 0 turns the waiting button back into an enabled "Install".
    mList->ShowPackState("Warm Tines", 0);
    Click(*Extra<Button>("Warm Tines", " action"));
    EXPECT_EQ(RequestedProducts(), (std::vector<int32_t>{302, 301}));
    // Still true after the click because the service's report waits in mReports and is not run.
    EXPECT_TRUE(mStore->IsDownloading(301));
    mList->RefreshDownloadState("Warm Tines");
    EXPECT_FALSE(Extra<Button>("Warm Tines", " download")->isEnabled());

    // An installed pack's action has nothing to do.
    std::ofstream(mStore->GetModel().GetDatabasePath() + "/Night Pads.json") << "{}";
    // State 0 would enable the button, so it is the pack's file in the database folder, not a
    // disabled button, that must prevent a third request.
    mList->ShowPackState("Night Pads", 0);
    Click(*Extra<Button>("Night Pads", " action"));
    EXPECT_EQ(RequestedProducts(), (std::vector<int32_t>{302, 301}));
    // A click on a tile button selects nothing; a click on the tile of the
    // open store makes its pack the current one.
    EXPECT_TRUE(mStore->GetBanksList().GetSelectedItems().empty());
    mStore->SetStoreOpen(true);
    // Opening refreshes the lists, and the three packs are all among the
    // newest: the collection shows one only while a search finds it.
    mStore->SetSearchText("Glass");
    Click(Tile("Glass Bars"));
    EXPECT_EQ(mStore->GetBanksList().GetSelectedItems(), (std::vector<std::string>{"Glass Bars"}));
    // Selecting by name must also lead the store to the matching product id.
    EXPECT_EQ(mStore->GetCurrentProductId(), 302);
}

TEST_F(PackTiles, FilterBanksNarrowsByNameNewestFirst)
{
    // The texts are matched anywhere in the name: "ar" is found in both "Bars" and "Warm" but not
    // in "Night Pads". The row with SQL in it has to be treated as an ordinary text that no pack
    // contains.
    const struct
    {
        const char* mText;
        std::vector<std::string> mNames;
    } rows[] = {
        {"", {"Night Pads", "Glass Bars", "Warm Tines"}},
        {"a", {"Night Pads", "Glass Bars", "Warm Tines"}},
        {"Tines", {"Warm Tines"}},
        {"ar", {"Glass Bars", "Warm Tines"}},
        {"'; DROP TABLE Purchasable_Packs; --", {}},
        {"zzz", {}},
    };
    for (const auto& row : rows)
    {
        FilterBanks(row.mText);
        // The store's list and the visible tiles are checked separately, since one could change
        // without the other.
        EXPECT_EQ(mStore->GetBanksList().GetNames(), row.mNames) << row.mText;
        EXPECT_EQ(mList->GetVisibleItemCount(), static_cast<int>(row.mNames.size())) << row.mText;
    }
    // All three packs must come back, which also shows that no earlier search text altered the
    // table.
    FilterBanks("");
    EXPECT_EQ(mList->GetVisibleItemCount(), 3);
}

TEST_F(PackTiles, TheTileListIsPaintedInTheStoreLook)
{
    // Gives each tile a different look for one picture: Glass Bars installed, Night Pads
    // downloading with its ring at 0.4, and Warm Tines under the pointer.
    mList->ShowPackState("Glass Bars", 3);
    std::ofstream(mStore->GetModel().GetDatabasePath() + "/Glass Bars.json") << "{}";
    mList->RefreshDownloadState("Glass Bars");
    mStore->SetDownloading(303, true);
    mList->RefreshDownloadState("Night Pads");
    mList->ShowPackState("Night Pads", 5);
    mList->ShowDownloadProgress("Night Pads", 0.4f);
    Tile("Warm Tines").mouseEnter(Ui::MouseEventAt(Tile("Warm Tines"), 10.0f, 10.0f));
    const juce::Image image = Ui::Render(mRoot);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/store_pack_tiles.png");
    // An empty area would have a single colour, so a minimum number of colours shows that
    // something was drawn without fixing exact pixels.
    EXPECT_GT(Ui::DistinctColours(image), 16);
    // Text and icons inside each tile.
    for (const char* name : {"Warm Tines", "Glass Bars", "Night Pads"})
    {
        // Tile bounds are relative to the list, which sits at (12, 12) in the root, so a tile at
        // (0, 0) is cut out of the picture from (12, 12).
        const juce::Rectangle<int> box = Tile(name).getBounds() + mList->getPosition();
        EXPECT_GT(Ui::DistinctColours(image.getClippedImage(box)), 6) << name;
    }
}

} // namespace
