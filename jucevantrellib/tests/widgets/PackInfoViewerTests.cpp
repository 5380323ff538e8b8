#include "widgets/PackInfoViewer.h"

#include "SoundStore/Local/ScriptedPackService.h"
#include "SoundStore/PackIcons.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/SmartFilledComponent.h"
#include "widgets/CircularStatusBar.h"
#include "widgets/FilterItem.h"

#include "PresetBrowser/CatalogueTestSupport.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

const char* const kStoreConstants = R"(<constants>
    <string name="STORE_FONT" value="RobotoCondensed-Regular.ttf"/>
    <string name="STORE_BOLD_FONT" value="RobotoCondensed-Bold.ttf"/>
    <color name="STORE_DARK_TEXT_COLOR" value="FF16181C"/>
    <color name="STORE_BRIGHT_TEXT_COLOR" value="FFE8E3DA"/>
  </constants>)";

// The page's fragment as the store page includes it, in a root of the
// store's size, beside the shared popup its icon list needs.
std::string Description(const std::string& constants)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>" + constants +
           R"(<components x="0" y="0" w="800" h="600" bg-color="FF121417">
    <smartcomponent title="Pack Shot" x="0" y="0" w="340" h="536" bg-color="FF121417">
      <smartcomponent title="Store Pack Page" x="10" y="10" w="320" h="516">
        <xmlfile_component title="Pack Page" filename="store/pack_info_viewer.xml"/>
      </smartcomponent>
    </smartcomponent>)" +
           Ui::kMessagePopupXml + "</components></rootnode>";
}

// The page's fragment where the store page includes it from.
void CopyFragment(const Ui::DescriptionFixture& files)
{
    std::ifstream in(CORVANA_PACK_INFO_VIEWER_XML);
    files.Write("store/pack_info_viewer.xml", std::string(std::istreambuf_iterator<char>(in), {}));
    // Searched after the assembled resources, which stay the resources folder.
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(files.Folder());
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
}

// A flat square icon of one colour.
void WriteIcon(const std::string& path, juce::Colour colour, int size = 128)
{
    juce::Image image(juce::Image::ARGB, size, size, true);
    juce::Graphics g(image);
    g.fillAll(colour);
    g.setColour(colour.brighter(0.6f));
    g.fillEllipse(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size))
                      .reduced(size * 0.22f));
    ASSERT_TRUE(Ui::SavePng(image, path));
}

// A store controller on the folders' catalogue, handed to the manager; its
// population lock is held by "another instance", so no task runs.
SoundStoreController* GiveIdleStore(const CatalogueTest::Folders& folders, IPresetManager& manager)
{
    {
        PresetBrowserModel model(folders.Catalogue(), {});
        model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
    }
    auto store = std::make_unique<SoundStoreController>(folders.Catalogue(), &manager,
                                                        std::vector<std::string>{"Corvana"});
    SoundStoreController* raw = store.get();
    manager.SetPresetBrowserController(std::move(store));
    return raw;
}

SoundStorePackInfo MakePack(int32_t id, const std::string& name, int32_t count, const std::string& icons)
{
    SoundStorePackInfo pack;
    pack.productId = id;
    pack.name = name;
    pack.presetCount = count;
    pack.iconsFolder = icons;
    pack.baseline = "Round bars, slow tremolo";
    pack.description = "Twelve warm tine sounds for slow songs, recorded through a small valve amplifier.";
    pack.soundDesigner = "Studio North";
    return pack;
}

// The page built from its fragment over a real store controller on a real
// catalogue, the controller told of the page as the store view does it.
class PackPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        mIcons = mFolders.mTemp.MakeFolder("mirror/icons");
        WriteIcon(mIcons + "/301.png", juce::Colour(0xFF3A6F8Eu));
        WriteIcon(mIcons + "/default.png", juce::Colour(0xFF6B5A3Au));
        WriteIcon(mIcons + "/5.png", juce::Colour(0xFF7E4A6Bu), 32);
        WriteIcon(mIcons + "/17.png", juce::Colour(0xFF4A7E52u), 32);
        mStore = GiveIdleStore(mFolders, mPresets);
        auto service = std::make_unique<ScriptedPackService>([this](std::function<void()> f)
                                                             { mPosted.push_back(std::move(f)); });
        mService = service.get();
        mService->SetMode(ScriptedPackService::Mode::SucceedOnComplete);
        mStore->SetPackDownloadService(std::move(service));

        CopyFragment(mFiles);
        mRoot.setSize(800, 600);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        ASSERT_TRUE(mBuilder->BuildUI(mFiles.Write("pack_gui.xml", Description(kStoreConstants)), "", false))
            << mBuilder->GetLastError();
        mViewer = dynamic_cast<PackInfoViewer*>(mBuilder->GetComponent("Pack Info Viewer"));
        ASSERT_NE(mViewer, nullptr);
        mStore->SetPackInfoViewer(mViewer);
        mButton = mViewer->GetActionButton();
        ASSERT_NE(mButton, nullptr);
        mRing = dynamic_cast<CircularStatusBar*>(mBuilder->GetComponent("Pack Status Bar"));
        ASSERT_NE(mRing, nullptr);
        mIconList = dynamic_cast<SmartFilledComponent*>(mBuilder->GetComponent("Pack Info Inst Icons"));
        ASSERT_NE(mIconList, nullptr);
    }

    void TearDown() override
    {
        if (mStore != nullptr)
        {
            mStore->SetViewsBound(false);
        }
        mBuilder.reset();
    }

    DeclarativeUI::SmartComponent* Child(const std::string& name) { return mBuilder->GetComponent(name); }
    std::string TextOf(const std::string& name) { return Child(name)->GetText(); }
    std::string IconPath()
    {
        return fs::path(Child("Pack Info Icon")->GetBackgroundImagePath()).lexically_normal().string();
    }
    std::vector<std::string> ShownIconFiles()
    {
        std::vector<std::string> files;
        for (int i = 0; i < mIconList->GetVisibleItemCount(); ++i)
        {
            files.push_back(mIconList->GetItem(i)->GetText());
        }
        return files;
    }
    void Drain()
    {
        while (!mPosted.empty())
        {
            auto f = std::move(mPosted.front());
            mPosted.erase(mPosted.begin());
            f();
        }
    }
    // Catalogues the pack and makes it the current one, as a click on its
    // tile does; it is then requested from the scripted service.
    void Choose(const SoundStorePackInfo& pack)
    {
        mStore->StorePackRecord(pack);
        mStore->SetStoreOpen(true);
        mStore->GetBanksList().SetSelectedItems({pack.name}, false);
        mStore->PurchasablePackSelected(mStore->GetBanksList());
    }
    void Click()
    {
        mButton->mouseDown(Ui::MouseEventAt(*mButton, 6, 6, Ui::LeftButton()));
        mButton->mouseUp(Ui::MouseEventAt(*mButton, 6, 6, Ui::LeftButton()));
    }
    // A downloaded copy of the pack in the store's temporary folder.
    void LeaveDownloaded(const std::string& name)
    {
        const std::string pack = mStore->GetTemporaryFolder() + "/" + name;
        fs::create_directories(pack + "/Presets/Corvana/Factory/" + name);
        std::ofstream(pack + "/Presets/Corvana/Factory/" + name + "/Tine One.vpreset") << "p";
        std::ofstream(pack + "/Presets/" + name + ".json") << "{}";
    }

    CatalogueTest::Folders mFolders;
    std::string mIcons;
    Ui::FakeParamModel mModel;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::DescriptionFixture mFiles;
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    SoundStoreController* mStore = nullptr;
    ScriptedPackService* mService = nullptr;
    std::vector<std::function<void()>> mPosted;
    PackInfoViewer* mViewer = nullptr;
    Button* mButton = nullptr;
    CircularStatusBar* mRing = nullptr;
    SmartFilledComponent* mIconList = nullptr;
};

} // namespace

// Name, baseline, count, description, instruments and the icon files of the
// other instruments; the price line stays empty.
TEST_F(PackPage, ShowsThePackWithItsInstrumentsAndCount)
{
    const int32_t own = static_cast<int32_t>(mStore->GetOwnInstrumentId());
    ASSERT_EQ(own, 17) << "the fixture's icons name the plug-in's own instrument 17";
    struct Case
    {
        int32_t count;
        std::vector<std::pair<int32_t, std::string>> parents;
        std::string countText;
        std::string instruments;
        std::vector<std::string> icons;
    };
    const Case cases[] = {
        {12,
         {{5, "Studio Grand"}, {17, "Corvana"}},
         "12 presets",
         "Studio Grand, Corvana",
         {mIcons + "/5.png"}},
        {1, {{17, "Corvana"}}, "1 presets", "Corvana", {}},
        {0, {}, "0 presets", "", {}},
        {3,
         {{5, "Studio Grand"}, {9, "Reed Keys"}},
         "3 presets",
         "Studio Grand, Reed Keys",
         {mIcons + "/5.png", mIcons + "/9.png"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.countText + " / " + c.instruments);
        SoundStorePackInfo pack = MakePack(301, "Warm Tines", c.count, mIcons);
        pack.parents = c.parents;
        mViewer->SetPackInfo(pack);
        EXPECT_EQ(TextOf("Pack Info Name"), "Warm Tines");
        EXPECT_EQ(TextOf("Pack Info Baseline"), pack.baseline);
        EXPECT_EQ(TextOf("Pack Info Count"), c.countText);
        EXPECT_EQ(TextOf("Pack Info Description"), pack.description);
        EXPECT_EQ(TextOf("Pack Info Description Short"), pack.description);
        EXPECT_EQ(TextOf("Pack Info Instruments"), c.instruments);
        EXPECT_EQ(ShownIconFiles(), c.icons);
        EXPECT_EQ(TextOf("Pack Info Price"), "");
    }
    ASSERT_GT(mIconList->GetVisibleItemCount(), 0);
    EXPECT_NE(mIconList->GetItem(0)->GetBackgroundImage(), nullptr) << "5.png shown";
}

// The pack's own icon, else the folder's default, else none; an empty
// icons folder keeps the icon shown; files that are no small PNG of the
// folder are never loaded.
TEST_F(PackPage, IconFollowsThePackIconRule)
{
    mViewer->SetPackInfo(MakePack(301, "Warm Tines", 2, mIcons));
    EXPECT_EQ(IconPath(), mIcons + "/301.png");
    EXPECT_EQ(Child("Pack Info Icon")->getWidth(), 128) << "sized to the image";

    mViewer->SetPackInfo(MakePack(302, "Dry Reeds", 2, mIcons));
    EXPECT_EQ(IconPath(), mIcons + "/default.png");

    mViewer->SetPackInfo(MakePack(303, "No Icons", 2, ""));
    EXPECT_EQ(IconPath(), mIcons + "/default.png") << "the previous icon stays";

    const std::string bare = mFolders.mTemp.MakeFolder("mirror/bare");
    mViewer->SetPackInfo(MakePack(304, "Bare", 2, bare));
    EXPECT_EQ(IconPath(), "");
    EXPECT_EQ(Child("Pack Info Icon")->GetBackgroundImage(), nullptr);

    // Present but refused: an oversize file, a text file, a link out of the
    // folder and a picture larger than an icon, each named as the product's
    // icon.
    const std::string hostile = mFolders.mTemp.MakeFolder("mirror/hostile");
    const std::string outside = mFolders.mTemp.Path() + "/outside.png";
    WriteIcon(outside, juce::Colours::red);
    WriteIcon(hostile + "/401.png", juce::Colours::red);
    fs::resize_file(hostile + "/401.png", kMaxPackIconBytes + 1);
    std::ofstream(hostile + "/402.png") << "not an image";
    fs::create_symlink(outside, hostile + "/403.png");
    WriteIcon(hostile + "/404.png", juce::Colours::red, kMaxPackIconSide + 1);
    for (int32_t id : {401, 402, 403, 404})
    {
        mViewer->SetPackInfo(MakePack(301, "Warm Tines", 2, mIcons));
        ASSERT_NE(Child("Pack Info Icon")->GetBackgroundImage(), nullptr);
        Ui::Log().Clear();
        mViewer->SetPackInfo(MakePack(id, "Hostile", 2, hostile));
        EXPECT_EQ(Child("Pack Info Icon")->GetBackgroundImage(), nullptr) << id;
        EXPECT_TRUE(Ui::Log().Contains("Pack icon not shown: " + hostile + "/" + std::to_string(id) + ".png"))
            << id;
    }
}

// Display states: 2 "Install" enabled, 3 "Installed" disabled, anything else
// enabled with the label it had; the busy note hides at every update.
TEST_F(PackPage, ButtonLabelsFollowTheDisplayStates)
{
    auto* busy = Child("Pack Action Busy");
    const std::pair<int32_t, std::pair<const char*, bool>> steps[] = {
        {2, {"Install", true}},   {5, {"Install", true}},    {3, {"Installed", false}},
        {2, {"Install", true}},   {3, {"Installed", false}}, {5, {"Installed", true}},
        {9, {"Installed", true}}, {0, {"Installed", true}},  {2, {"Install", true}},
    };
    for (const auto& [state, expected] : steps)
    {
        busy->setVisible(true);
        mViewer->UpdateActionButton(state);
        EXPECT_EQ(mButton->GetText(), expected.first) << state;
        EXPECT_EQ(mButton->isEnabled(), expected.second) << state;
        EXPECT_TRUE(mButton->isVisible());
        EXPECT_FALSE(busy->isVisible()) << state;
    }
}

// The page's button through the controller: a click installs a downloaded
// pack only in display state 2, and the controller then shows "Installed".
TEST_F(PackPage, ClickInstallsOnlyInStateTwo)
{
    const SoundStorePackInfo pack = MakePack(301, "Warm Tines", 1, mIcons);
    mStore->StorePackRecord(pack);
    LeaveDownloaded(pack.name);
    Choose(pack);
    ASSERT_EQ(mStore->GetCurrentPackState(), 7);
    const std::string marker = mStore->GetModel().GetDatabasePath() + "/Warm Tines.json";
    for (int32_t state : {3, 5})
    {
        mStore->SetPackState(301, state);
        Click();
        EXPECT_FALSE(fs::exists(marker)) << state;
        EXPECT_EQ(mStore->GetCurrentPackState(), 7) << state;
    }
    mStore->SetPackState(301, 2);
    EXPECT_EQ(mButton->GetText(), "Install");
    Click();
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_EQ(mStore->GetCurrentPackState(), 8);
    EXPECT_EQ(mButton->GetText(), "Installed");
    EXPECT_FALSE(mButton->isEnabled());
}

// A download's progress reaches the ring: 0 resets it, a fraction shows;
// fractions of other packs do not.
TEST_F(PackPage, ProgressRingShowsTheCurrentDownload)
{
    Choose(MakePack(301, "Warm Tines", 1, mIcons));
    ASSERT_EQ(mStore->GetCurrentPackState(), 2);
    EXPECT_FALSE(mRing->IsActive()) << "reset when the download started";
    mStore->OnDownloadProgress(301, 0.5f);
    EXPECT_TRUE(mRing->IsActive());
    EXPECT_DOUBLE_EQ(mRing->GetOwnValue(), 0.5);
    mStore->OnDownloadProgress(999, 0.9f);
    EXPECT_DOUBLE_EQ(mRing->GetOwnValue(), 0.5);
    const juce::Image half = Ui::Render(*mRing);
    mStore->OnDownloadProgress(301, 0.0f);
    EXPECT_FALSE(mRing->IsActive());
    EXPECT_DOUBLE_EQ(mRing->GetOwnValue(), 0.0);
    const juce::Image reset = Ui::Render(*mRing);
    EXPECT_GT(Ui::MeanDifference(half, reset), 1.0) << "the half ring is gone";
    EXPECT_EQ(Ui::InkBounds(reset), juce::Rectangle<int>()) << "nothing drawn after a reset";
}

// A destroyed page is forgotten by the controller, whose later reports on
// the current pack then reach no page; a page it does not hold leaves its
// binding alone.
TEST_F(PackPage, DestroyedPageIsForgottenByTheController)
{
    Choose(MakePack(301, "Warm Tines", 1, mIcons));
    ASSERT_EQ(mStore->GetCurrentPackState(), 2);
    {
        PackInfoViewer other("Other Pack Info Viewer", *mStore, {}, {});
    }
    EXPECT_EQ(mStore->GetPackInfoViewer(), mViewer);

    // The built page goes with the editor's components.
    mBuilder.reset();
    mRoot.ClearChildren();
    ASSERT_EQ(mStore->GetPackInfoViewer(), nullptr);
    mStore->OnDownloadProgress(301, 0.5f);
    mStore->SetPackState(301, 3);
    mStore->SetCurrentPackState(2);
}

// "UpdatePackInfo" and opening the page show the controller's current pack;
// "PackStateChanged" touches only the price line.
TEST_F(PackPage, SlotsAndOpeningShowTheCurrentPack)
{
    Choose(MakePack(301, "Warm Tines", 12, mIcons));
    mViewer->SetPackInfo(MakePack(302, "Dry Reeds", 4, mIcons));
    ASSERT_EQ(TextOf("Pack Info Name"), "Dry Reeds");
    Ui::SlotOf<void(int)>(*mViewer, "UpdatePackInfo")(-7);
    EXPECT_EQ(TextOf("Pack Info Name"), "Warm Tines");
    EXPECT_EQ(TextOf("Pack Info Count"), "12 presets");
    EXPECT_EQ(mViewer->GetShownPack().productId, 301);

    mButton->SetText("Kept");
    Child("Pack Info Price")->SetText("stale");
    Ui::SlotOf<void()>(*mViewer, "PackStateChanged")();
    EXPECT_EQ(TextOf("Pack Info Price"), "");
    EXPECT_EQ(mButton->GetText(), "Kept");

    mViewer->SetPackInfo(MakePack(302, "Dry Reeds", 4, mIcons));
    mViewer->setVisible(false);
    mViewer->OpenComponent("");
    EXPECT_TRUE(mViewer->isVisible());
    EXPECT_EQ(TextOf("Pack Info Name"), "Warm Tines");
}

// The builder needs the store's constants and a store controller.
TEST(PackPageBuilder, NeedsTheStoreConstantsAndAStoreController)
{
    Ui::UseUiResources();
    Ui::FakeParamModel model;
    Ui::FakeMidiAssignmentManager midi;
    Ui::DescriptionFixture files;
    struct Case
    {
        bool store;
        std::string constants;
        std::string error;
    };
    CatalogueTest::Folders folders;
    CopyFragment(files);
    const Case cases[] = {
        {false, kStoreConstants, "Can't use PackInfoViewer if there's no SoundStoreController !"},
        {true, "<constants><string name=\"STORE_BOLD_FONT\" value=\"RobotoCondensed-Bold.ttf\"/></constants>",
         "String constant is missing : STORE_FONT"},
        {true, kStoreConstants, ""},
    };
    for (const Case& c : cases)
    {
        Ui::FakePresetManager presets;
        if (c.store)
        {
            GiveIdleStore(folders, presets);
        }
        DeclarativeUI::SmartComponent root("View Component");
        root.setSize(800, 600);
        Ui::TestUIBuilder builder(model, presets, midi, &root);
        const bool built = builder.BuildUI(files.Write("pack_gui.xml", Description(c.constants)), "", false);
        EXPECT_EQ(built, c.error.empty()) << c.error;
        if (!c.error.empty())
        {
            EXPECT_NE(builder.GetLastError().find(c.error), std::string::npos) << builder.GetLastError();
        }
    }
}

// The page in its three main states, saved for review: not installed (the
// Install button), downloading (the ring and the busy note) and installed.
TEST_F(PackPage, ScreenshotsOfTheMainStates)
{
    SoundStorePackInfo pack = MakePack(301, "Warm Tines", 12, mIcons);
    pack.parents = {{5, "Studio Grand"}, {17, "Corvana"}};
    pack.description = "Twelve warm tine sounds for slow songs and late sets, recorded through a small valve "
                       "amplifier with the tremolo set slow. Each preset keeps the bark of the lower octaves "
                       "and softens the bell of the top ones.";
    mStore->StorePackRecord(pack);
    mRoot.setVisible(true);
    const fs::path folder = fs::path(CORVANA_UI_OUTPUT) / "store";
    fs::create_directories(folder);
    auto* busy = Child("Pack Action Busy");
    struct Shot
    {
        const char* file;
        int32_t state;
        float progress;
    };
    for (const Shot& shot :
         {Shot{"pack-page-install.png", 2, 0.0f}, Shot{"pack-page-downloading.png", 5, 0.4f},
          Shot{"pack-page-installed.png", 3, 0.0f}})
    {
        SCOPED_TRACE(shot.file);
        pack.state = shot.state;
        mViewer->SetPackInfo(pack);
        mViewer->SetProgress(shot.progress);
        busy->setVisible(shot.progress != 0.0f);
        const juce::Image image = Ui::Render(*Child("Pack Shot"));
        ASSERT_TRUE(Ui::SavePng(image, (folder / shot.file).string()));
        EXPECT_GT(Ui::DistinctColours(image), 16);
        const juce::Rectangle<int> button = mButton->getBoundsInParent().translated(10, 10);
        EXPECT_FALSE(Ui::Near(Ui::RegionColour(image, button), juce::Colour(0xFF1A1D21u), 8))
            << "button drawn";
    }
}
