#include "StoreTestSupport.h"

#include "Preset/PresetFiles.h"
#include "SoundStore/Local/LocalPackService.h"
#include "SoundStore/Local/ScriptedPackService.h"
#include "VST3/FolderArchive.h"
#include "testsupport/PostQueue.h"
#include "TestLog.h"
#include "testsupport/TempFolder.h"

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
    std::unique_ptr<SoundStoreController> store = MakeStore();
    ScriptedPackService& service = InstallService();
    TempFolder packs;

    ScriptedPackService& InstallService()
    {
        auto scripted = std::make_unique<ScriptedPackService>(
            [this](std::function<void()> f) { reports.mPosted.push_back(std::move(f)); });
        ScriptedPackService& result = *scripted;
        store->SetPackDownloadService(std::move(scripted));
        return result;
    }

    StatesFixture()
    {
        for (const auto& [id, name] : {std::pair<int32_t, const char*>{7, "Warm Keys"}, {8, "Alpha"}, {9, "Beta"}})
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
    void Downloaded(const std::string& name) { fs::copy(packs / name, Download(name), fs::copy_options::recursive); }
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
    ASSERT_TRUE(WritePresetFile(f.Download("Warm Keys") + "/Presets/Corvana/Factory/Warm Keys/Glass", preset));
    fs::remove(f.Download("Warm Keys") + "/Presets/Corvana/Factory/Warm Keys/Preset");

    f.Select("Warm Keys");
    ASSERT_EQ(f.store->GetCurrentPackState(), 7);
    const SqlText rows("SELECT hide_in_browser || ' ' || file_path FROM Preset_Id ORDER BY file_path");
    EXPECT_EQ(Column(f.store->Db(), rows),
              std::vector<std::string>{"1 " + fs::canonical(f.Download("Warm Keys")).string() +
                                       "/Presets/Corvana/Factory/Warm Keys/Glass"});

    f.store->InstallCurrentPack();
    EXPECT_EQ(Column(f.store->Db(), rows),
              std::vector<std::string>{"0 " + fs::canonical(f.Root()).string() + "/Corvana/Factory/Warm Keys/Glass"});
}

namespace
{
// The browser's preset loader, recorded; it leaves every load pending.
class RecordingLoader : public IPresetLoader
{
public:
    int32_t InitPresetToLoad(int32_t slot, const std::string& path, int32_t, int32_t, bool, bool) override
    {
        mCalls.push_back(std::to_string(slot) + " " + path);
        return kLoadPending;
    }
    const PresetData& GetPendingPreset() const override { return mPending; }
    void LoadPendingNow() override { ++mLoadsNow; }

    std::vector<std::string> mCalls;
    int mLoadsNow = 0;
    PresetData mPending;
};

class LoaderManager : public IPresetManager
{
public:
    IPresetLoader& GetBrowserPresetLoader() override { return mLoader; }
    RecordingLoader mLoader;
};
} // namespace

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

// The local service downloads into the store's temporary folder; destroying
// the store mid-download stops the worker and delivers nothing afterwards.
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
        ASSERT_TRUE(Vantrel::WrapperLib::WriteFolderArchive(mirror / "7.zip", mirror / "pack", "", error, 0));
        Poco::SHA2Engine sha(Poco::SHA2Engine::SHA_256);
        const std::string bytes = TempFolder::ReadFile(mirror / "7.zip");
        sha.update(bytes.data(), bytes.size());
        const SPackArchive archive{mirror / "7.zip", bytes.size(), Poco::DigestEngine::digestToHex(sha.digest())};

        Vantrel::TestSupport::PostQueue queue;
        auto store = fixture.MakeStore();
        store->SetPackDownloadService(std::make_unique<LocalPackService>(
            store->GetTemporaryFolder(),
            [archive](int32_t id, SPackArchive& out)
            {
                out = archive;
                return id == 7;
            },
            queue.Poster()));
        store->StorePackRecord(Pack(7, "Warm Keys"));
        fixture.Open(*store);
        store->GetBanksList().SetSelectedItems({"Warm Keys"}, false);
        store->PurchasablePackSelected(store->GetBanksList());
        ASSERT_EQ(store->GetCurrentPackState(), 2);
        if (destroyEarly)
        {
            ASSERT_TRUE(queue.DrainUntil([&] { return store->GetPackState(7) == 2 && queue.Size() == 0; }));
            store.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            queue.Drain();
            continue;
        }
        ASSERT_TRUE(queue.DrainUntil([&] { return store->GetCurrentPackState() == 7; }, std::chrono::seconds(60)));
        EXPECT_TRUE(store->IsCurrentPackDownloaded());
        EXPECT_FALSE(store->IsDownloading(7));
        store->InstallCurrentPack();
        EXPECT_EQ(store->GetCurrentPackState(), 8);
        EXPECT_TRUE(fs::is_regular_file(store->GetModel().GetDatabasePath() + "/Warm Keys.json"));
    }
}

namespace
{

// The pack page as the controller sees it: every call recorded in order.
struct FakePackPage : IPackInfoView
{
    void UpdateActionButton(int32_t state) override { mCalls.push_back("button " + std::to_string(state)); }
    void UpdatePriceText(int32_t state) override { mCalls.push_back("price " + std::to_string(state)); }
    void SetProgress(float progress) override { mCalls.push_back("progress " + std::to_string(progress)); }
    std::vector<std::string> Take() { return std::exchange(mCalls, {}); }
    std::vector<std::string> mCalls;
};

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
    EXPECT_EQ(f.page.Take(), (std::vector<std::string>{"progress 0.000000", "progress 0.500000", "progress 1.000000",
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
    EXPECT_FALSE(f.store->IsOwnInstrument(own)) << "no preset manager";
    IPresetManager manager;
    std::unique_ptr<SoundStoreController> managed = f.MakeStore(&manager);
    EXPECT_TRUE(managed->IsOwnInstrument(own));
    EXPECT_FALSE(managed->IsOwnInstrument(own + 1));
    EXPECT_FALSE(managed->IsOwnInstrument(-1));
}
