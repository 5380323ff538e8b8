#include "widgets/SoundStore.h"

#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/PackInfoViewer.h"
#include "widgets/PresetBrowser.h"
#include "widgets/PurchasablePacksFilter.h"
#include "widgets/SmartSearchBar.h"
#include "widgets/StoreResultList.h"

#include "FakeParamModel.h"
#include "PresetBrowser/CatalogueTestSupport.h"
#include "basictools/Resources.h"
#include "jucevantrellib/Preset/IPresetLoader.h"
#include "testsupport/TempFolder.h"
#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/GuiEnvironment.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;
namespace fs = std::filesystem;

constexpr const char* kListLook =
    R"(font="RobotoCondensed-Regular.ttf" fontsize="13" font-title="RobotoCondensed-Regular.ttf"
       fontsize-title="15" title-color="FFD8D4CC" header-color="FF8C929B" text-color="FFC8C8C8"
       text-color-grey="FF8C929B" text-active-color="FFF0B040" text-hover-color="FFE0E0E0"
       bg-active-color="FF3A3020" bg-hover-color="FF26292E" bar-color="FF505560" row-height="24"
       scrollbar-width="6")";

// The product's resources with the store's pages beside them in "store/",
// as a host that holds the store page ships them; the resource finder looks
// here while it lives.
class StoreResources
{
public:
    StoreResources()
    {
        Ui::UseUiResources();
        for (const fs::directory_entry& entry : fs::directory_iterator(Ui::UiResourcesFolder()))
        {
            fs::create_symlink(entry.path(), fs::path(mFolder.Path()) / entry.path().filename());
        }
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(CORVANA_STORE_PAGE).parent_path()))
        {
            mFolder.WriteFile("store/" + entry.path().filename().string(),
                              Vantrel::TestSupport::TempFolder::ReadFile(entry.path().string()));
        }
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mFolder.Path() + "/");
    }
    ~StoreResources() { Vantrel::Resources::GetInstance()->SetResourcesFolder(Ui::UiResourcesFolder()); }
    StoreResources(const StoreResources&) = delete;
    StoreResources& operator=(const StoreResources&) = delete;

    std::string Write(const std::string& name, const std::string& text) const
    {
        return mFolder.WriteFile(name, text);
    }

private:
    Vantrel::TestSupport::TempFolder mFolder;
};

// A host's interface around the store page: its toolbar with the store's
// toggle and new-packs mark, and a hidden browser window (the controller's
// browser view, which keeps the count of packs the user has seen).
std::string StoreHostDescription()
{
    const std::string look = kListLook;
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <components x="0" y="0" w="1000" h="660" bg-color="FF101214">
    <presetbrowser title="Preset Browser" x="0" y="80" w="1000" h="580" hide="1">
      <textbox title="searchbar" x="0" y="0" w="100" h="20"/>
      <presetbrowserresultlistheader title="PRL Header" x="0" y="0" w="200" h="40" )" +
           look + R"(>
        <button title="PRL Header Fav Button" x="170" y="8" w="24" h="24"/>
      </presetbrowserresultlistheader>
      <presetbrowserresultlist title="PRL Body" x="0" y="40" w="200" h="60" )" +
           look + R"(/>
      )" + Ui::kMessagePopupXml +
           R"(
    </presetbrowser>
    <smartcomponent title="Host Toolbar" x="0" y="0" w="1000" h="80" bg-color="FF1A1D21">
      <button title="Toolbar_SoundStore" x="840" y="26" w="120" h="28" text="Sound Store"
              font="RobotoCondensed-Bold.ttf" fontsize="14" text-color="FFE8E3DA" text-color-active="FF16181C"
              bg-color="FF2A2E35" bg-active-color="FFE0A04A" rounded-corners-size="4"/>
      <smartcomponent title="Toolbar_SoundStore_New_Icon" x="952" y="20" w="12" h="12" hide="1"
                      bg-color="FFE0A04A" rounded-corners-size="6" intercept-mouse="0"/>
    </smartcomponent>
    <xmlfile_component title="Store" filename="store/soundstore.xml"/>
  </components>
</rootnode>
)";
}

void Click(juce::Component& component)
{
    component.mouseDown(Ui::MouseEventAt(component, 5, 5, Ui::LeftButton()));
    component.mouseUp(Ui::MouseEventAt(component, 5, 5, Ui::LeftButton()));
}

// The preset manager of the tests, whose browser loader records the files
// it is asked to load.
class RecordingPresets : public Ui::FakePresetManager, public IPresetLoader
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return *this; }
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t, int32_t, bool, bool) override
    {
        mLoads.push_back(std::to_string(slot) + ":" + path);
        return kCannotOpen;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override {}

    std::vector<std::string> mLoads;
    PresetData mPending;
};

// One editor: the store page built by the real builder.
struct BuiltStore
{
    BuiltStore(Ui::FakeParamModel& model, IPresetManager& presets, Ui::FakeMidiAssignmentManager& midi,
               const StoreResources& files, const std::string& description)
    {
        mRoot.setSize(1000, 660);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(model, presets, midi, &mRoot, 0);
        mBuilt = mBuilder->BuildUI(files.Write("store_gui.xml", description), "", false);
        mStore = dynamic_cast<SoundStore*>(mBuilder->GetComponent("Sound Store"));
    }
    template <class T = DeclarativeUI::SmartComponent> T* Find(const std::string& name)
    {
        return dynamic_cast<T*>(mBuilder->GetComponent(name));
    }
    bool Visible(const std::string& name) { return Find(name) != nullptr && Find(name)->isVisible(); }

    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    bool mBuilt = false;
    SoundStore* mStore = nullptr;
};

// A store controller over a real catalogue in private folders, the
// preset manager's browser controller.
class StorePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            PresetBrowserModel model(mFolders.Catalogue(), {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        auto store = std::make_unique<SoundStoreController>(mFolders.Catalogue(), &mPresets,
                                                            std::vector<std::string>{"Corvana"});
        mStore = store.get();
        mPresets.SetPresetBrowserController(std::move(store));
    }

    void TearDown() override
    {
        mEditors.clear();
        mPresets.ReleasePresetBrowserController();
    }

    BuiltStore& Open()
    {
        mEditors.push_back(
            std::make_unique<BuiltStore>(mModel, mPresets, mMidi, mFiles, StoreHostDescription()));
        BuiltStore& editor = *mEditors.back();
        if (!editor.mBuilt || editor.mStore == nullptr)
        {
            throw std::runtime_error("the store page was not built: " + editor.mBuilder->GetLastError());
        }
        return editor;
    }

    // What the editor's view does when it goes: the browser window and the
    // store page are unbound, then the interface goes.
    void CloseEditors()
    {
        mStore->SetViewAttached(false);
        mStore->SetViewsBound(false);
        mEditors.clear();
    }

    void AddPacks(int32_t first, int32_t last)
    {
        for (int32_t id = first; id <= last; ++id)
        {
            SoundStorePackInfo pack;
            pack.productId = id;
            pack.name = "Pack " + std::to_string(id);
            mStore->StorePackRecord(pack);
        }
    }

    StoreResources mFiles;
    CatalogueTest::Folders mFolders;
    RecordingPresets mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    SoundStoreController* mStore = nullptr;
    std::vector<std::unique_ptr<BuiltStore>> mEditors;
};

} // namespace

// Without a store controller behind the preset manager the element cannot
// be built, and the builder says why.
TEST(StorePageBuilder, NeedsAStoreController)
{
    StoreResources files;
    CatalogueTest::Folders folders;
    Ui::FakePresetManager presets;
    Ui::FakeMidiAssignmentManager midi;
    Ui::FakeParamModel model;
    CatalogueTest::IdleControllerOf(folders, presets);
    {
        BuiltStore editor(model, presets, midi, files, StoreHostDescription());
        EXPECT_FALSE(editor.mBuilt);
        EXPECT_NE(editor.mBuilder->GetLastError().find(
                      "Can't use the SoundStore if there's no SoundStoreController !"),
                  std::string::npos)
            << editor.mBuilder->GetLastError();
    }
    presets.ReleasePresetBrowserController();
}

// Only the first store page of an editor binds; once the editor has gone
// (its tear-down unbinds), the next editor's page binds again. A page that
// goes without that tear-down leaves the controller no pointer to it.
TEST_F(StorePage, BindsOncePerEditor)
{
    BuiltStore& first = Open();
    EXPECT_TRUE(first.mStore->IsBound());
    EXPECT_TRUE(mStore->AreViewsBound());
    EXPECT_EQ(mStore->GetStoreView(), static_cast<ISoundStoreView*>(first.mStore));
    EXPECT_EQ(&first.mStore->GetController(), mStore);
    EXPECT_EQ(mStore->GetPackInfoViewer(),
              static_cast<IPackInfoView*>(first.Find<PackInfoViewer>("Pack Info Viewer")));
    EXPECT_NE(mStore->GetPackInfoViewer(), nullptr);

    const std::pair<const char*, PurchasablePacksController*> lists[] = {
        {"Sound Banks Promos List", &mStore->GetPromosList()},
        {"Sound Banks Latest List", &mStore->GetLatestList()},
        {"Sound Banks List", &mStore->GetBanksList()},
        {"My Library List", &mStore->GetLibraryList()},
    };
    for (const auto& [name, list] : lists)
    {
        auto* view = first.Find<PurchasablePacksFilter>(name);
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(list->GetComponent(), static_cast<IFilterFamilyView*>(view)) << name;
    }

    BuiltStore& second = Open();
    EXPECT_FALSE(second.mStore->IsBound());
    EXPECT_EQ(second.mStore->GetCurrentPage(), kStoreOtherPage) << "its pages were never looked up";
    EXPECT_EQ(mStore->GetStoreView(), static_cast<ISoundStoreView*>(first.mStore));

    // The window's tear-down; a window that shows the same interface again
    // binds its page again.
    mStore->SetViewsBound(false);
    EXPECT_EQ(mStore->GetStoreView(), nullptr);
    first.mBuilder->BindSoundStore();
    EXPECT_EQ(mStore->GetStoreView(), static_cast<ISoundStoreView*>(first.mStore));
    EXPECT_EQ(mStore->GetBanksList().GetComponent(),
              static_cast<IFilterFamilyView*>(first.Find<PurchasablePacksFilter>("Sound Banks List")));
    mStore->SetViewsBound(false);
    mEditors.clear();
    EXPECT_FALSE(mStore->AreViewsBound());

    BuiltStore& third = Open();
    EXPECT_TRUE(third.mStore->IsBound());
    EXPECT_EQ(mStore->GetStoreView(), static_cast<ISoundStoreView*>(third.mStore));
    mEditors.clear();
    EXPECT_EQ(mStore->GetStoreView(), nullptr);
    EXPECT_FALSE(mStore->AreViewsBound());
    mStore->RefreshPackLists();
}

// The toggle opens the store on its home page; the store's signals switch
// the pages and sections, the search field reaches "FilterBanks", and back
// returns to the page the pack was chosen on (nothing after browse).
TEST_F(StorePage, PagesAndSectionsFollowTheStoreSignals)
{
    BuiltStore& editor = Open();
    SoundStore& store = *editor.mStore;
    auto* toggle = editor.Find<Button>("Toolbar_SoundStore");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(editor.Visible("Sound Store"));

    Click(*toggle);
    EXPECT_TRUE(toggle->GetToggleState());
    EXPECT_TRUE(mStore->IsStoreOpen());
    EXPECT_TRUE(editor.Visible("Sound Store"));
    EXPECT_TRUE(editor.Visible("Store Home Page"));
    EXPECT_EQ(store.GetCurrentPage(), kStoreHomePage);
    EXPECT_TRUE(editor.Visible("Store Initializing Label")) << "the catalogue is empty";
    EXPECT_FALSE(editor.Visible("Store Latest Section"));

    AddPacks(1, 7);
    EXPECT_FALSE(editor.Visible("Store Initializing Label"));
    mStore->RefreshPackLists();
    EXPECT_FALSE(editor.Visible("Store Promos Section"));
    EXPECT_TRUE(editor.Visible("Store Latest Section"));
    EXPECT_TRUE(editor.Visible("Store Collection Section"));
    EXPECT_EQ(editor.Find("Store Collection Title")->GetText(), "COLLECTION");

    auto* search = editor.Find<SmartSearchBar>("SearchBar SoundStore");
    ASSERT_NE(search, nullptr);
    search->SetText("pack 3");
    search->timerCallback();
    EXPECT_EQ(mStore->GetSearchText(), "pack 3");
    EXPECT_FALSE(editor.Visible("Store Latest Section"));
    EXPECT_EQ(editor.Find("Store Collection Title")->GetText(), "SEARCH RESULTS");
    store.ClearSearch();
    EXPECT_EQ(search->GetText(), "");
    search->timerCallback();
    EXPECT_EQ(editor.Find("Store Collection Title")->GetText(), "COLLECTION");

    // The banks viewport scrolls towards a content position, moved by the
    // reference's screen position against its content's.
    auto* viewport = editor.Find<ZoomableComponent>("Sound Banks Viewport");
    ASSERT_NE(viewport, nullptr);
    const int contentScreenY = editor.Find("Sound Banks Content")->getScreenY();
    store.ScrollBanksViewport(5, 20, 30, std::nullopt);
    EXPECT_EQ(viewport->GetViewArea().getY(), 0);
    store.ScrollBanksViewport(5, 20, 30, contentScreenY);
    EXPECT_EQ(viewport->GetViewArea().getY(), 0);
    store.ScrollBanksViewport(5, 20, 30, contentScreenY + 1000);
    EXPECT_GT(viewport->GetViewArea().getY(), 0);

    const struct
    {
        const char* tab;
        int32_t page;
        const char* afterBack;
    } rows[] = {
        {"Store Library Tab", kStoreLibraryPage, "Store Library Page"},
        {"Store Browse Tab", kStoreBrowsePage, "Store Pack Page"},
        {"Store Home Tab", kStoreHomePage, "Store Home Page"},
    };
    const char* pages[] = {"Store Home Page", "Store Browse Page", "Store Library Page", "Store Pack Page"};
    for (const auto& row : rows)
    {
        Click(*editor.Find(row.tab));
        EXPECT_EQ(store.GetCurrentPage(), row.page) << row.tab;
        store.OpenPackPage();
        EXPECT_EQ(store.GetLastPage(), row.page) << row.tab;
        EXPECT_EQ(store.GetCurrentPage(), kStoreOtherPage) << row.tab;
        EXPECT_TRUE(editor.Visible("Store Pack Page")) << row.tab;
        EXPECT_FALSE(editor.Visible("Sound Banks Viewport")) << row.tab;
        Click(*editor.Find("Store Back Button"));
        for (const char* page : pages)
        {
            EXPECT_EQ(editor.Find(page)->isVisible(), std::string(page) == row.afterBack)
                << row.tab << " " << page;
        }
    }

    // The download of the current pack shows the busy mark.
    store.SendSignal("PackDownloading", 1);
    EXPECT_TRUE(editor.Find("Pack Action Busy")->isVisible());
    store.SendSignal("PackDownloading", 0);
    EXPECT_FALSE(editor.Find("Pack Action Busy")->isVisible());

    // The comment container shows exactly while there is a comment.
    store.SetPresetComment("Soft hammer");
    EXPECT_TRUE(editor.Find("Sound Store Comments Container")->isVisible());
    EXPECT_EQ(editor.Find("Sound Store Preset Comments")->GetText(), "Soft hammer");
    store.SetPresetComment("");
    EXPECT_FALSE(editor.Find("Sound Store Comments Container")->isVisible());
}

// Opening the pack page shows the controller's current pack on it.
TEST_F(StorePage, PackPageShowsTheChosenPack)
{
    BuiltStore& editor = Open();
    Click(*editor.Find<Button>("Toolbar_SoundStore"));
    AddPacks(1, 3);
    mStore->GetBanksList().SetSelectedItems({"Pack 2"}, false);
    mStore->PurchasablePackSelected(mStore->GetBanksList());
    ASSERT_EQ(mStore->GetCurrentProductId(), 2);
    // The controller opened the pack page on the chosen pack; opening it
    // again shows the same pack.
    EXPECT_EQ(editor.Find("Pack Info Name")->GetText(), "Pack 2");
    editor.mStore->OpenPackPage();
    EXPECT_TRUE(editor.Visible("Store Pack Page"));
    EXPECT_EQ(editor.Find("Pack Info Name")->GetText(), "Pack 2");
    EXPECT_EQ(editor.Find("Pack Info Count")->GetText(), "0 presets");
}

// The new-packs mark: the first binding only stores the count; a catalogue
// with more packs shows the mark at the next editor's binding; opening the
// store hides it and stores the new count.
TEST_F(StorePage, NewPacksMark)
{
    AddPacks(1, 3);
    {
        BuiltStore& editor = Open();
        EXPECT_FALSE(editor.Visible("Toolbar_SoundStore_New_Icon"));
        EXPECT_EQ(mPresets.mPreferences[PresetBrowser::kPacksViewedPreference], 3.0f);
        CloseEditors();
    }
    {
        BuiltStore& editor = Open();
        EXPECT_FALSE(editor.Visible("Toolbar_SoundStore_New_Icon")) << "nothing new";
        CloseEditors();
    }
    AddPacks(4, 5);
    BuiltStore& editor = Open();
    EXPECT_TRUE(editor.Find("Toolbar_SoundStore_New_Icon")->isVisible());
    EXPECT_EQ(mPresets.mPreferences[PresetBrowser::kPacksViewedPreference], 3.0f);
    Click(*editor.Find("Toolbar_SoundStore"));
    EXPECT_FALSE(editor.Find("Toolbar_SoundStore_New_Icon")->isVisible());
    EXPECT_EQ(mPresets.mPreferences[PresetBrowser::kPacksViewedPreference], 5.0f);
}

// Escape reaches the store through the builder: the toggle goes off and the
// store closes 20 ms later, on timer 3; an opening in between keeps it open.
TEST_F(StorePage, EscapeClosesTheStore)
{
    BuiltStore& editor = Open();
    auto* toggle = editor.Find<Button>("Toolbar_SoundStore");
    editor.mBuilder->OpenSoundStore();
    EXPECT_TRUE(toggle->GetToggleState());
    EXPECT_TRUE(mStore->IsStoreOpen());

    editor.mBuilder->CloseSoundStore();
    EXPECT_FALSE(toggle->GetToggleState());
    EXPECT_FALSE(editor.Visible("Sound Store"));
    EXPECT_TRUE(mStore->isTimerRunning(SoundStoreController::kCloseTimer));
    editor.mBuilder->OpenSoundStore();
    mStore->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_TRUE(mStore->IsStoreOpen());

    editor.mBuilder->CloseSoundStore();
    mStore->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_FALSE(mStore->IsStoreOpen());
    editor.mBuilder->CloseSoundStore();
    EXPECT_FALSE(toggle->GetToggleState());
}

// The pack page's presets: a row the list reports as clicked (or that the
// store selects) is loaded and its comment shown; hovering shows each row's
// comment, leaving falls back to the selected row's, or hides the comment.
TEST_F(StorePage, ResultRowsLoadTheirPresetsAndShowTheirComments)
{
    BuiltStore& editor = Open();
    SoundStore& store = *editor.mStore;
    auto* list = editor.Find<StoreResultList>("Store PRL Body");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(store.GetResultList(), list);
    auto* header = editor.Find<ResultListHeader>("Store PRL Header");
    ASSERT_EQ(store.GetResultListHeader(), header);
    ASSERT_FALSE(header->mColumns.empty());

    std::vector<StoreResultListRow> rows;
    const struct
    {
        const char* name;
        const char* comment;
    } presets[] = {{"Velvet", "Round and soft"}, {"Glass", ""}, {"Bark", "Growling drive"}};
    for (const auto& preset : presets)
    {
        const std::string path = mFiles.Write(std::string("Pack 9/") + preset.name, "preset");
        PresetDataId id("Pack 9", preset.name, "Standard", "Ann", 0);
        id.mInstrumentId = GetThisInstrumentId();
        id.mComment = preset.comment;
        mStore->addOrUpdatePreset(id, path, 10, true);
        StoreResultListRow row;
        row.mPresetName = preset.name;
        row.mFilePath = path;
        row.mEnabled = true;
        rows.push_back(row);
    }
    ASSERT_TRUE(store.ShowResultRows(rows));
    EXPECT_EQ(list->GetRows().size(), 3u);

    list->NotifyRowActivated(2, true);
    ASSERT_EQ(mPresets.mLoads.size(), 1u);
    EXPECT_EQ(mPresets.mLoads.back(), "0:" + rows[2].mFilePath);
    EXPECT_TRUE(editor.Visible("Sound Store Comments Container"));
    EXPECT_EQ(editor.Find("Sound Store Preset Comments")->GetText(), "Growling drive");
    list->NotifyRowActivated(1, false);
    EXPECT_EQ(mPresets.mLoads.back(), "0:" + rows[1].mFilePath) << "double clicks load too";
    EXPECT_FALSE(editor.Find("Sound Store Comments Container")->isVisible()) << "no comment";

    list->SetSelectedRows({2}, false);
    const struct
    {
        int hovered;
        const char* comment;
    } hovers[] = {{0, "Round and soft"}, {1, ""}, {-1, "Growling drive"}};
    for (const auto& hover : hovers)
    {
        list->NotifyHoveredRowChanged(hover.hovered);
        EXPECT_EQ(editor.Find("Sound Store Preset Comments")->GetText(), hover.comment) << hover.hovered;
    }
    list->SetSelectedRows({}, false);
    list->NotifyHoveredRowChanged(-1);
    EXPECT_FALSE(editor.Find("Sound Store Comments Container")->isVisible());

    // The controller's row navigation: one row with the navigation mark, or
    // a selection without one.
    EXPECT_TRUE(store.HasResultList());
    EXPECT_EQ(store.GetResultRowCount(), 3);
    StoreResultListRow copy;
    EXPECT_TRUE(store.GetResultRow(2, copy));
    EXPECT_EQ(copy.mPresetName, "Bark");
    EXPECT_FALSE(store.GetResultRow(3, copy));
    store.SetSelectedResultRow(1);
    EXPECT_EQ(store.GetNavigationRow(), 1);
    EXPECT_EQ(store.GetSelectedResultRows(), std::vector<int32_t>{1});
    store.SetSelectedResultRows({});
    EXPECT_EQ(store.GetNavigationRow(), -1);
    EXPECT_TRUE(store.GetSelectedResultRows().empty());

    // By name through the controller, and the first row after a pack was
    // chosen; an unknown name changes nothing.
    const std::size_t loads = mPresets.mLoads.size();
    EXPECT_FALSE(mStore->SelectResultByName("Nothing"));
    EXPECT_EQ(mPresets.mLoads.size(), loads);
    EXPECT_TRUE(list->GetSelectedRows().empty());
    EXPECT_TRUE(mStore->SelectResultByName("Glass"));
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int32_t>{1});
    EXPECT_EQ(mPresets.mLoads.back(), "0:" + rows[1].mFilePath);
    store.SelectFirstPreset();
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int32_t>{0});
    EXPECT_EQ(mPresets.mLoads.back(), "0:" + rows[0].mFilePath);

    // A chosen pack starts unselected, sorted by name, without a comment.
    header->SetColumnSortFlag(2, false);
    store.OpenPackPage();
    EXPECT_TRUE(list->GetSelectedRows().empty());
    EXPECT_EQ(header->GetActiveColumn(), 0);
    EXPECT_TRUE(header->mColumns[0].mSortFlag);
    EXPECT_FALSE(editor.Find("Sound Store Comments Container")->isVisible());
}

// The page as a musician sees it, one picture per page.
TEST_F(StorePage, Screenshots)
{
    AddPacks(1, 7);
    BuiltStore& editor = Open();
    SoundStore& store = *editor.mStore;
    Click(*editor.Find("Toolbar_SoundStore"));
    const auto save = [&](const std::string& file)
    {
        const juce::Image image = Ui::Render(editor.mRoot);
        EXPECT_GT(Ui::DistinctColours(image), 4) << file;
        Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/" + file);
    };
    save("store_home.png");
    Click(*editor.Find("Store Browse Tab"));
    save("store_browse.png");
    Click(*editor.Find("Store Library Tab"));
    save("store_library.png");
    store.OpenPackPage();
    std::vector<StoreResultListRow> rows;
    for (const char* name : {"Velvet Room", "Glass Bell", "Bark Drive", "Night Tines"})
    {
        StoreResultListRow row;
        row.mPresetName = name;
        row.mSoundDesigner = "Studio A";
        row.mInstrumentName = "Corvana";
        row.mTypeName = "Standard";
        row.mEnabled = true;
        rows.push_back(row);
    }
    store.ShowResultRows(rows);
    editor.Find<StoreResultList>("Store PRL Body")->SetSelectedRows({1}, false);
    editor.Find("Pack Info Name")->SetText("Pack 7");
    editor.Find("Pack Info Count")->SetText("12 presets");
    editor.Find("Pack Action Button")->SetText("Install");
    store.SetPresetComment("A warm tine sound with a slow tremolo.");
    save("store_pack.png");
}
