#include "StoreTestSupport.h"

#include "SoundStore/Local/ScriptedPackService.h"
#include "TestLog.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/SoundStore/Local/LocalCatalogueSource.h"
#include "jucevantrellib/SoundStore/Local/LocalPackService.h"
#include "testsupport/PostQueue.h"
#include "testsupport/TempFolder.h"
#include "ziptool/FolderArchive.h"

#include <Poco/DigestEngine.h>
#include <Poco/SHA2Engine.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace StoreTest;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// The message thread of the scripted service's reports.
struct PostedReports
{
    std::deque<std::function<void()>> mPosted;
    void Drain()
    {
        while (!mPosted.empty())
        {
            auto f = std::move(mPosted.front());
            mPosted.pop_front();
            f();
        }
    }
};

struct StatesFixture : StoreFixture
{
    PostedReports reports;
    LoaderManager manager;
    std::unique_ptr<SoundStoreController> store = MakeStore(&manager);
    ScriptedPackService& service = InstallService();
    TempFolder packs;

    ScriptedPackService& InstallService()
    {
        manager.mStore = store.get();
        auto scripted = std::make_unique<ScriptedPackService>([this](std::function<void()> f)
                                                              { reports.mPosted.push_back(std::move(f)); });
        ScriptedPackService& result = *scripted;
        store->SetPackDownloadService(std::move(scripted));
        return result;
    }

    StatesFixture()
    {
        for (const auto& [id, name] :
             {std::pair<int32_t, const char*>{7, "Warm Keys"}, {8, "Alpha"}, {9, "Beta"}})
        {
            store->StorePackRecord(Pack(id, name));
            packs.WriteFile(std::string(name) + "/Presets/Corvana/Factory/" + name + "/Preset", "p");
            packs.WriteFile(std::string(name) + "/Presets/" + name + ".json", "{}");
        }
        Open(*store);
    }
    std::string Root() { return store->GetModel().GetDatabasePath(); }
    std::string Download(const std::string& name) { return store->GetTemporaryFolder() + "/" + name; }
    // Leaves a downloaded copy of the pack in the temporary folder.
    void Downloaded(const std::string& name)
    {
        fs::copy(packs / name, Download(name), fs::copy_options::recursive);
    }
    void Select(const std::string& name)
    {
        store->GetBanksList().SetSelectedItems({name}, false);
        store->PurchasablePackSelected(store->GetBanksList());
    }
    bool Installed(const std::string& name) { return fs::exists(Root() + "/" + name + ".json"); }
};

} // namespace

TEST(StorePackStates, InstalledPackIsDoneWithoutADownload)
{
    StatesFixture f;
    std::ofstream(f.Root() + "/Warm Keys.json") << "{}";
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 8);
    EXPECT_EQ(f.store->GetPackState(7), 3);
    EXPECT_TRUE(f.service.GetRequests().empty());
}

TEST(StorePackStates, DownloadedPackWaitsForTheInstall)
{
    StatesFixture f;
    f.Downloaded("Warm Keys");
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 7);
    EXPECT_EQ(f.store->GetPackState(7), 2);
    EXPECT_FALSE(f.Installed("Warm Keys"));

    f.store->InstallCurrentPack();
    EXPECT_EQ(f.store->GetCurrentPackState(), 8);
    EXPECT_EQ(f.store->GetPackState(7), 3);
    EXPECT_TRUE(f.Installed("Warm Keys"));
    EXPECT_TRUE(fs::exists(f.Root() + "/Corvana/Factory/Warm Keys/Preset"));
    EXPECT_FALSE(fs::exists(f.Download("Warm Keys") + "/Presets"));
    EXPECT_FALSE(f.store->IsCurrentPackBusy());
}

// A download that the user asked to install meanwhile is installed as soon
// as it ends; the page hears "PackDownloading" 1 and then 0.
TEST(StorePackStates, BusyDownloadIsInstalledWhenItEnds)
{
    StatesFixture f;
    f.service.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    f.service.SetPackFolder(f.packs / "Warm Keys");
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 2);
    EXPECT_EQ(f.mView.mSignals["PackDownloading"], 1);
    EXPECT_TRUE(f.store->IsDownloading(7));
    f.store->InstallCurrentPack();
    EXPECT_TRUE(f.store->IsCurrentPackBusy());
    EXPECT_EQ(f.store->GetCurrentPackState(), 2);

    LogCapture log("timing debug\ninternal debug\n");
    ASSERT_TRUE(f.service.Complete(7));
    f.reports.Drain();
    EXPECT_EQ(f.store->GetCurrentPackState(), 8);
    EXPECT_TRUE(f.Installed("Warm Keys"));
    EXPECT_FALSE(f.store->IsDownloading(7));
    EXPECT_FALSE(f.store->IsCurrentPackBusy());
    EXPECT_EQ(f.mView.mSignals["PackDownloading"], 0);
    EXPECT_TRUE(log.Contains("[SoundStore] Download OK"));
    EXPECT_FALSE(log.Contains("[SoundStore] Download failed"));
}

TEST(StorePackStates, RefusedRequestIsRetriedOnceInStateOne)
{
    StatesFixture f;
    f.service.RefuseNext(5);
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 1);
    EXPECT_TRUE(f.store->isTimerRunning(SoundStoreController::kRetryTimer));
    f.store->timerCallback(SoundStoreController::kRetryTimer);
    EXPECT_EQ(f.service.GetRequests().size(), 2u);
    EXPECT_FALSE(f.store->isTimerRunning(SoundStoreController::kRetryTimer));
    EXPECT_FALSE(f.store->IsDownloading(7));
    EXPECT_EQ(f.store->GetPackState(7), 5);
    // A retry tick in another state asks for nothing.
    f.store->startTimer(SoundStoreController::kRetryTimer, 500);
    f.store->SetCurrentPackState(3);
    f.store->timerCallback(SoundStoreController::kRetryTimer);
    EXPECT_EQ(f.service.GetRequests().size(), 2u);
}

TEST(StorePackStates, FailedDownloadGoesBackToStateOne)
{
    StatesFixture f;
    f.service.SetMode(ScriptedPackService::Mode::Fail);
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 2);
    f.store->InstallCurrentPack();
    LogCapture log("timing debug\ninternal debug\n");
    f.reports.Drain();
    EXPECT_EQ(f.store->GetCurrentPackState(), 1);
    EXPECT_FALSE(f.store->IsDownloading(7));
    EXPECT_FALSE(f.store->IsCurrentPackBusy());
    EXPECT_FALSE(f.Installed("Warm Keys"));
    EXPECT_TRUE(log.Contains("[SoundStore] Download failed"));
    EXPECT_FALSE(log.Contains("[SoundStore] Download OK"));
}

// Two downloads that end while another pack is current are installed one
// per install-queue tick, in the order they ended.
TEST(StorePackStates, DownloadsOfOtherPacksInstallInArrivalOrder)
{
    StatesFixture f;
    std::ofstream(f.Root() + "/Warm Keys.json") << "{}";
    f.Select("Warm Keys");
    f.service.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    f.store->InstallPack(8, "Alpha");
    f.store->InstallPack(9, "Beta");
    EXPECT_EQ(f.store->GetPackState(8), 5);
    f.service.SetPackFolder(f.packs / "Beta");
    f.service.Complete(9);
    f.service.SetPackFolder(f.packs / "Alpha");
    f.service.Complete(8);
    f.reports.Drain();
    EXPECT_EQ(f.store->GetInstallQueue(), (std::deque<int32_t>{9, 8}));
    EXPECT_TRUE(f.store->isTimerRunning(SoundStoreController::kInstallQueueTimer));

    f.store->timerCallback(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(f.Installed("Beta"));
    EXPECT_FALSE(f.Installed("Alpha"));
    EXPECT_TRUE(f.store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    f.store->timerCallback(SoundStoreController::kInstallQueueTimer);
    EXPECT_TRUE(f.Installed("Alpha"));
    EXPECT_FALSE(f.store->isTimerRunning(SoundStoreController::kInstallQueueTimer));
    EXPECT_EQ(f.store->GetPackState(8), 3);
    EXPECT_EQ(f.store->GetPackState(9), 3);
    EXPECT_EQ(f.store->GetCurrentPackState(), 8);
}

// The downloaded presets are listed hidden from the store's temporary
// folder; after the install they are read again from the preset root and
// shown, and the hidden copies' rows are gone.
TEST(StorePackStates, InstalledPresetsAreShownFromThePresetRoot)
{
    StatesFixture f;
    f.Downloaded("Warm Keys");
    PresetData preset;
    preset.mId = PresetDataId("Warm Keys", "Glass", "Standard", "Designer", 0);
    preset.mId.mInstrumentId = GetThisInstrumentId();
    preset.mId.mFactory = true;
    preset.mId.mProductIds = {7};
    preset.mParamValues["Volume"] = 0.5f;
    ASSERT_TRUE(
        WritePresetFile(f.Download("Warm Keys") + "/Presets/Corvana/Factory/Warm Keys/Glass", preset));
    fs::remove(f.Download("Warm Keys") + "/Presets/Corvana/Factory/Warm Keys/Preset");

    f.Select("Warm Keys");
    ASSERT_EQ(f.store->GetCurrentPackState(), 7);
    const SqlText rows("SELECT hide_in_browser || ' ' || file_path FROM Preset_Id ORDER BY file_path");
    EXPECT_EQ(Column(f.store->Db(), rows),
              std::vector<std::string>{"1 " + fs::canonical(f.Download("Warm Keys")).string() +
                                       "/Presets/Corvana/Factory/Warm Keys/Glass"});

    f.store->InstallCurrentPack();
    EXPECT_EQ(Column(f.store->Db(), rows), std::vector<std::string>{"0 " + fs::canonical(f.Root()).string() +
                                                                    "/Corvana/Factory/Warm Keys/Glass"});
}

// Closing gives the user's saved preset back through the loader and deletes
// its file; an opening within the delay keeps everything.
TEST(StoreClosing, GivesTheSavedPresetBack)
{
    StoreFixture fixture;
    LoaderManager manager;
    auto store = fixture.MakeStore(&manager);
    fixture.Open(*store);
    TempFolder temp;
    const std::string saved = temp.WriteFile("before-store.vpreset", "preset");
    store->SetPresetBeforeStore(saved, true);

    store->SetStoreOpen(false);
    store->SetStoreOpen(true);
    store->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_TRUE(manager.mLoader.mCalls.empty());
    EXPECT_TRUE(fs::exists(saved));

    store->SetStoreOpen(false);
    store->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_EQ(manager.mLoader.mCalls, std::vector<std::string>{"0 " + saved});
    EXPECT_EQ(manager.mLoader.mLoadsNow, 1);
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(store->GetPresetBeforeStore(), "");
}

// The local service over the mirror's catalogue, reached through the preset
// manager as the plug-in reaches it: the pack downloads into the store's
// temporary folder; destroying the store mid-download stops the worker and
// delivers nothing afterwards.
TEST(StorePackStates, LocalDownloadArrivesAndDestructionDeliversNothing)
{
    for (const bool destroyEarly : {false, true})
    {
        StoreFixture fixture;
        TempFolder mirror;
        mirror.WriteFile("pack/Presets/Corvana/Factory/Warm Keys/Preset", "p");
        mirror.WriteFile("pack/Presets/Warm Keys.json", "{}");
        mirror.WriteFile("pack/Samples/big.wav", std::string(destroyEarly ? (24u << 20) : 1000u, 's'));
        std::string error;
        fs::create_directories(mirror / "packs");
        ASSERT_TRUE(
            Vantrel::WrapperLib::WriteFolderArchive(mirror / "packs/7.zip", mirror / "pack", "", error, 0));
        Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
        const std::string bytes = TempFolder::ReadFile(mirror / "packs/7.zip");
        sha.update(bytes.data(), bytes.size());
        mirror.WriteFile("catalogue.json", R"({"version":1,"packs":[{"product_id":7,"name":"Warm Keys",)"
                                           R"("archive":"packs/7.zip","size":)" +
                                               std::to_string(bytes.size()) + R"(,"sha256":")" +
                                               Poco::DigestEngine::digestToHex(sha.digest()) +
                                               R"("},{"product_id":8,"name":"No Archive"}]})");
        const std::string config = fixture.mFolders.mUser.ConfigHome() + "/Vantrel/Corvana";
        fs::create_directories(config);
        std::ofstream(config + "/store.json") << R"({"mirror":")" + std::string(mirror.Path()) + R"("})";

        Vantrel::TestSupport::PostQueue queue;
        LoaderManager manager;
        auto store = fixture.MakeStore(&manager);
        manager.mStore = store.get();
        auto source = std::make_unique<LocalCatalogueSource>();
        const PackArchiveLookup lookup = source->GetArchiveLookup();
        store->SetCatalogueSource(std::move(source));
        store->OnControllerInitialized();
        SPackArchive archive;
        EXPECT_FALSE(lookup(8, archive));
        EXPECT_FALSE(lookup(9, archive));
        ASSERT_TRUE(lookup(7, archive));
        EXPECT_EQ(archive.mPath, mirror / "packs/7.zip");
        EXPECT_EQ(archive.mSize, bytes.size());
        store->SetPackDownloadService(
            std::make_unique<LocalPackService>(store->GetTemporaryFolder(), lookup, queue.Poster()));
        fixture.Open(*store);
        store->GetBanksList().SetSelectedItems({"Warm Keys"}, false);
        store->PurchasablePackSelected(store->GetBanksList());
        ASSERT_EQ(store->GetCurrentPackState(), 2);
        if (destroyEarly)
        {
            ASSERT_TRUE(queue.DrainUntil([&] { return store->GetPackState(7) == 2 && queue.Size() == 0; }));
            store.reset();
            // The service was joined with the store: what it queued is dropped.
            queue.Drain();
            continue;
        }
        ASSERT_TRUE(
            queue.DrainUntil([&] { return store->GetCurrentPackState() == 7; }, std::chrono::seconds(60)));
        EXPECT_TRUE(store->IsCurrentPackDownloaded());
        EXPECT_FALSE(store->IsDownloading(7));
        store->InstallCurrentPack();
        EXPECT_EQ(store->GetCurrentPackState(), 8);
        EXPECT_TRUE(fs::is_regular_file(store->GetModel().GetDatabasePath() + "/Warm Keys.json"));
    }
}

namespace
{

struct PackPageFixture : StatesFixture
{
    FakePackPage page;
    PackPageFixture() { store->SetPackInfoViewer(&page); }
};

} // namespace

// The page hears every change of the current pack: its price label with each
// progress state, its button with each display state, its bar reset when
// the download starts and the fractions of the current pack only.
TEST(StorePackPage, FollowsTheCurrentPackThroughDownloadAndInstall)
{
    PackPageFixture f;
    f.service.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    f.service.SetPackFolder(f.packs / "Warm Keys");
    f.Select("Warm Keys");
    // The catalogue left the pack in display state 2: the button hears 5
    // (requested) and 2 again (downloading).
    EXPECT_EQ(f.page.Take(), (std::vector<std::string>{"price 1", "button 5", "progress 0.000000",
                                                       "progress 0.000000", "price 2", "button 2"}));

    f.store->OnDownloadProgress(7, 0.5f);
    f.store->OnDownloadProgress(8, 0.25f);
    EXPECT_EQ(f.page.Take(), (std::vector<std::string>{"progress 0.500000"}));

    ASSERT_TRUE(f.service.Complete(7));
    f.reports.Drain();
    EXPECT_EQ(f.store->GetCurrentPackState(), 7);
    EXPECT_EQ(f.page.Take(),
              (std::vector<std::string>{"progress 0.000000", "progress 0.500000", "progress 1.000000",
                                        "price 3", "progress 0.000000", "price 7"}));

    f.store->PerformPackAction();
    EXPECT_EQ(f.store->GetCurrentPackState(), 8);
    EXPECT_TRUE(f.Installed("Warm Keys"));
    EXPECT_EQ(f.page.Take(), (std::vector<std::string>{"price 8", "button 3"}));
}

// The button installs only in display state 2; 3 (installed), 5 (busy) and a
// pack without a state do nothing.
TEST(StorePackPage, ActionInstallsOnlyInStateTwo)
{
    struct Case
    {
        int32_t state;
        bool installs;
    };
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{5, false}, Case{0, false}})
    {
        SCOPED_TRACE(c.state);
        PackPageFixture f;
        f.Downloaded("Warm Keys");
        f.Select("Warm Keys");
        ASSERT_EQ(f.store->GetCurrentPackState(), 7);
        f.store->SetPackState(7, c.state);
        f.store->PerformPackAction();
        EXPECT_EQ(f.Installed("Warm Keys"), c.installs);
        EXPECT_EQ(f.store->GetCurrentPackState(), c.installs ? 8 : 7);
    }
}

TEST(StorePackPage, ForgottenWithTheViewsAndOwnInstrumentNeedsAManager)
{
    PackPageFixture f;
    f.store->SetViewsBound(false);
    EXPECT_EQ(f.store->GetPackInfoViewer(), nullptr);
    f.Select("Warm Keys");
    EXPECT_TRUE(f.page.mCalls.empty());

    const int32_t own = static_cast<int32_t>(f.store->GetOwnInstrumentId());
    EXPECT_FALSE(f.MakeStore()->IsOwnInstrument(own)) << "no preset manager";
    IPresetManager manager;
    std::unique_ptr<SoundStoreController> managed = f.MakeStore(&manager);
    EXPECT_TRUE(managed->IsOwnInstrument(own));
    EXPECT_FALSE(managed->IsOwnInstrument(own + 1));
    EXPECT_FALSE(managed->IsOwnInstrument(-1));
}

namespace
{
bool Has(const std::vector<std::string>& calls, const std::string& call)
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
} // namespace

// The views follow the packs: choosing a pack opens the pack page on its
// first preset; the tiles of the promotions, latest and banks lists show the
// display states, those of all four lists the download marks and progress.
// A download that ends while the pack page shows plays its first preset.
TEST(StorePackStates, PagesAndTilesFollowThePacks)
{
    StatesFixture f;
    const char* const names[] = {"Sound Banks Promos List", "Sound Banks Latest List", "Sound Banks List",
                                 "My Library List"};
    std::map<std::string, FakePackTiles> tiles;
    for (const char* name : names)
    {
        f.mView.mListViews[name] = &tiles[name];
    }
    f.store->AttachStoreView(&f.mView);
    f.service.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    f.service.SetPackFolder(f.packs / "Warm Keys");

    f.Select("Warm Keys");
    ASSERT_EQ(f.store->GetCurrentPackState(), 2);
    EXPECT_EQ(f.mView.mPackPageOpened, 1);
    EXPECT_EQ(f.mView.mFirstPresetSelected, 1);
    for (const char* name : names)
    {
        const std::vector<std::string>& calls = tiles[name].mCalls;
        const bool library = std::string(name) == "My Library List";
        EXPECT_EQ(Has(calls, "state:Warm Keys:5"), !library) << name;
        EXPECT_TRUE(Has(calls, "download:Warm Keys")) << name;
        EXPECT_TRUE(Has(calls, "progress:Warm Keys:0")) << name;
    }

    // Another pack's state and progress reach its tiles.
    f.store->SetPackState(8, 3);
    f.store->OnDownloadProgress(8, 0.5f);
    EXPECT_TRUE(Has(tiles["Sound Banks List"].mCalls, "state:Alpha:3"));
    EXPECT_TRUE(Has(tiles["My Library List"].mCalls, "progress:Alpha:50"));

    f.mView.mPage = kStoreOtherPage;
    ASSERT_TRUE(f.service.Complete(7));
    f.reports.Drain();
    EXPECT_EQ(f.store->GetCurrentPackState(), 7);
    EXPECT_EQ(f.mView.mFirstPresetSelected, 2);

    // Choosing it again only shows the page again; back on the home page a
    // finished download plays nothing.
    f.Select("Warm Keys");
    EXPECT_EQ(f.mView.mPackPageOpened, 2);
    EXPECT_EQ(f.mView.mFirstPresetSelected, 3);
    EXPECT_EQ(f.store->GetCurrentPackState(), 7);
    f.mView.mPage = kStoreHomePage;
    f.Select("Alpha");
    ASSERT_TRUE(f.service.Complete(8));
    f.reports.Drain();
    EXPECT_EQ(f.mView.mFirstPresetSelected, 4);

    // Unbound: the lists forget their tiles.
    f.store->SetViewsBound(false);
    for (PurchasablePacksController* list : {&f.store->GetPromosList(), &f.store->GetLatestList(),
                                             &f.store->GetBanksList(), &f.store->GetLibraryList()})
    {
        EXPECT_EQ(list->GetComponent(), nullptr);
    }
}

// Opening the store: the home page, the user's sound saved once (an opening
// that cancels a pending close keeps the first save), "StoreInitializing"
// from the catalogue's size, the list's selection cleared and the usage
// event; closing gives back the first save only.
TEST(StoreOpening, SavesTheUsersSoundOncePerVisit)
{
    StoreFixture fixture;
    LoaderManager manager;
    TempFolder saves;
    manager.mSaveFolder = saves.Path();
    manager.mPresetFlagBeforeStore = true;
    auto store = fixture.MakeStore(&manager);
    store->AttachStoreView(&fixture.mView);
    store->SetViewsBound(true);

    store->SetStoreOpen(true);
    EXPECT_EQ(fixture.mView.mHomePageShown, 1);
    EXPECT_EQ(fixture.mView.mSignals["StoreInitializing"], 1);
    EXPECT_EQ(manager.mEvents, std::vector<std::string>{"SoundStore Opened=1"});
    const std::string first = saves / "saved-1-slot0";
    EXPECT_EQ(store->GetPresetBeforeStore(), first);

    store->SetStoreOpen(false);
    store->SetStoreOpen(true);
    EXPECT_EQ(store->GetPresetBeforeStore(), first);
    EXPECT_EQ(manager.mSaves, 1);
    EXPECT_EQ(manager.mEvents.size(), 2u);
    store->SetStoreOpen(false);
    store->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_EQ(manager.mLoader.mCalls, std::vector<std::string>{"0 " + first});
    EXPECT_FALSE(fs::exists(first));

    // A catalogue with a pack: the store stops waiting; a selection made
    // before is cleared.
    store->StorePackRecord(Pack(5, "Five"));
    store->GetBanksList().SetSelectedItems({"Five"}, false);
    store->SetStoreOpen(true);
    EXPECT_EQ(fixture.mView.mSignals["StoreInitializing"], 0);
    EXPECT_FALSE(store->GetBanksList().HasSelection());
    EXPECT_EQ(store->GetPresetBeforeStore(), saves / "saved-2-slot0");

    // The own instrument is the manager's; without one nothing is.
    EXPECT_TRUE(store->IsOwnInstrument(GetThisInstrumentId()));
    EXPECT_FALSE(store->IsOwnInstrument(1));
    auto alone = fixture.MakeStore();
    EXPECT_FALSE(alone->IsOwnInstrument(GetThisInstrumentId()));
    alone->AttachStoreView(&fixture.mView);
    alone->SetStoreOpen(true);
    EXPECT_EQ(alone->GetPresetBeforeStore(), "");
}

// The tiles follow a download that fails and a pack that is installed: the
// promotions, latest and banks lists hear the display states (the library's
// tiles show none); all four hear the progress and the download marks, in
// the order they happen, so a failed download leaves no ring running and no
// download button held down.
TEST(StorePackStates, TilesFollowDownloadAndInstall)
{
    // The views outlive the store, which holds them until it goes.
    std::map<std::string, FakePackTiles> tiles;
    StatesFixture f;
    const std::string library = "My Library List";
    const std::string names[] = {"Sound Banks Promos List", "Sound Banks Latest List", "Sound Banks List",
                                 library};
    for (const std::string& name : names)
    {
        f.mView.mListViews[name] = &tiles[name];
    }
    f.store->AttachStoreView(&f.mView);
    f.service.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    // The calls the three lists with states hear, and those of the library.
    auto expectCalls = [&](const char* step, const std::vector<std::string>& shown,
                           const std::vector<std::string>& libraryCalls)
    {
        for (const std::string& name : names)
        {
            EXPECT_EQ(std::exchange(tiles[name].mCalls, {}), name == library ? libraryCalls : shown)
                << step << ", " << name;
        }
    };

    f.Select("Warm Keys");
    ASSERT_EQ(f.store->GetCurrentPackState(), 2);
    for (auto& [name, view] : tiles)
    {
        view.mCalls.clear();
    }
    f.store->OnDownloadProgress(7, 0.5f);
    expectCalls("progress", {"progress:Warm Keys:50"}, {"progress:Warm Keys:50"});

    ASSERT_TRUE(f.service.Complete(7, false));
    f.reports.Drain();
    ASSERT_FALSE(f.store->IsDownloading(7));
    expectCalls("failed download",
                {"progress:Warm Keys:0", "state:Warm Keys:2", "progress:Warm Keys:0", "download:Warm Keys"},
                {"progress:Warm Keys:0", "progress:Warm Keys:0", "download:Warm Keys"});

    f.Downloaded("Alpha");
    f.Select("Alpha");
    ASSERT_EQ(f.store->GetCurrentPackState(), 7);
    for (auto& [name, view] : tiles)
    {
        view.mCalls.clear();
    }
    f.store->InstallCurrentPack();
    ASSERT_EQ(f.store->GetPackState(8), 3);
    expectCalls("install", {"state:Alpha:3"}, {});
}
