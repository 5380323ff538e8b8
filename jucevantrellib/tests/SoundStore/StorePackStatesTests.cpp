#include "StoreTestSupport.h"

#include "Preset/PresetFiles.h"
#include "SoundStore/Local/ScriptedPackService.h"
#include "TestLog.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

using namespace StoreTest;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// The plug-in's preset manager with a download service installed: requests
// go to the scripted service, its reports to the store.
class ServiceManager : public IPresetManager
{
public:
    bool RequestPackDownload(int32_t productId, const std::string& destination) override
    {
        return mService.Request(productId, destination, *mListener);
    }

    std::deque<std::function<void()>> mPosted;
    ScriptedPackService mService{[this](std::function<void()> f) { mPosted.push_back(std::move(f)); }};
    IPackDownloadListener* mListener = nullptr;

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
    ServiceManager manager;
    std::unique_ptr<SoundStoreController> store = MakeStore(&manager);
    TempFolder packs;

    StatesFixture()
    {
        manager.mListener = store.get();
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
    EXPECT_TRUE(f.manager.mService.GetRequests().empty());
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
    f.manager.mService.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    f.manager.mService.SetPackFolder(f.packs / "Warm Keys");
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 2);
    EXPECT_EQ(f.mView.mSignals["PackDownloading"], 1);
    EXPECT_TRUE(f.store->IsDownloading(7));
    f.store->InstallCurrentPack();
    EXPECT_TRUE(f.store->IsCurrentPackBusy());
    EXPECT_EQ(f.store->GetCurrentPackState(), 2);

    LogCapture log("timing debug\ninternal debug\n");
    ASSERT_TRUE(f.manager.mService.Complete(7));
    f.manager.Drain();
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
    f.manager.mService.RefuseNext(5);
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 1);
    EXPECT_TRUE(f.store->isTimerRunning(SoundStoreController::kRetryTimer));
    f.store->timerCallback(SoundStoreController::kRetryTimer);
    EXPECT_EQ(f.manager.mService.GetRequests().size(), 2u);
    EXPECT_FALSE(f.store->isTimerRunning(SoundStoreController::kRetryTimer));
    EXPECT_FALSE(f.store->IsDownloading(7));
    EXPECT_EQ(f.store->GetPackState(7), 5);
    // A retry tick in another state asks for nothing.
    f.store->startTimer(SoundStoreController::kRetryTimer, 500);
    f.store->SetCurrentPackState(3);
    f.store->timerCallback(SoundStoreController::kRetryTimer);
    EXPECT_EQ(f.manager.mService.GetRequests().size(), 2u);
}

TEST(StorePackStates, FailedDownloadGoesBackToStateOne)
{
    StatesFixture f;
    f.manager.mService.SetMode(ScriptedPackService::Mode::Fail);
    f.Select("Warm Keys");
    EXPECT_EQ(f.store->GetCurrentPackState(), 2);
    f.store->InstallCurrentPack();
    LogCapture log("timing debug\ninternal debug\n");
    f.manager.Drain();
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
    f.manager.mService.SetMode(ScriptedPackService::Mode::SucceedOnComplete);
    f.store->InstallPack(8, "Alpha");
    f.store->InstallPack(9, "Beta");
    EXPECT_EQ(f.store->GetPackState(8), 5);
    f.manager.mService.SetPackFolder(f.packs / "Beta");
    f.manager.mService.Complete(9);
    f.manager.mService.SetPackFolder(f.packs / "Alpha");
    f.manager.mService.Complete(8);
    f.manager.Drain();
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
