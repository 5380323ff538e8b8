/*
 * Runs a sound store on top of the preset browser: opening and closing it, following the selected
 * pack through its steps, showing pack states on the tiles and keeping a temporary folder for pack
 * files. Four pack lists share one filter record and differ by their flags. Opening saves the
 * current preset to a file; closing waits for a short timer that a new opening can cancel, and
 * then loads that preset again. Two kinds of state run side by side: mCurrentPackState holds the
 * step of the current pack, and mPackStates holds the simpler display state per product, which is
 * derived from that step or from files on disk.
 */
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/SoundStore/PackInstallGuard.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

namespace fs = std::filesystem;

namespace
{
// One 32-bit value of the system's random device seeds each draw.
uint32_t ReadUrandomSeed()
{
    uint32_t seed = 0;
    std::ifstream device("/dev/urandom", std::ios::binary);
    if (!device.read(reinterpret_cast<char*>(&seed), sizeof(seed)))
    {
        // Reached where the device cannot be opened or read in full, as on Windows.
        seed = std::random_device{}();
    }
    return seed;
}

// Returns four groups of four hexadecimal digits, such as 3fa0-91c2-07de-b45a. Nothing here checks
// that the name is free; MakeTemporaryFolderPath draws again when it is taken.
std::string DrawFolderName()
{
    static const char kDigits[] = "0123456789abcdef";
    std::mt19937 generator(ReadUrandomSeed());
    std::uniform_int_distribution<int> digit(0, 15);
    std::string name;
    for (int group = 0; group < 4; ++group)
    {
        if (group != 0)
        {
            name += '-';
        }
        for (int i = 0; i < 4; ++i)
        {
            name += kDigits[digit(generator)];
        }
    }
    return name;
}

bool EntryExists(const fs::path& path)
{
    std::error_code error;
    // The link itself is examined, not its target, so a dangling link counts as existing. A path
    // that cannot be examined counts as absent.
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::exists(status);
}
} // namespace

SoundStoreController::SoundStoreController(const std::string& databasePath, IPresetManager* presetManager,
                                           const std::vector<std::string>& instruments)
    : PresetBrowserController(databasePath, presetManager, instruments)
{
    // The path stays empty when none could be made, and code that uses the folder has to test for
    // that.
    CreateTemporaryFolder(mTemporaryFolder);
    SFilterFamilyRecord record;
    record.mTable = "Purchasable_Packs";
    record.mTitle = "Banks";
    record.mConditionColumn = "instrument_id";
    // The record holds its condition value as text; the list queries turn it back into an integer
    // with ReadColumnInteger.
    record.mConditionValue = std::to_string(GetOwnInstrumentId());
    record.mComparison = 0;
    record.mSortByName = true;
    record.mMultipleSelection = false;
    const std::pair<PurchasablePacksController*, int32_t> lists[] = {
        {&mPromosList, PurchasablePacksController::kPromotions},
        {&mLatestList, PurchasablePacksController::kLatestFive},
        {&mBanksList, PurchasablePacksController::kSkipLatestFive},
        {&mLibraryList, PurchasablePacksController::kLibrary},
    };
    for (const auto& [list, flags] : lists)
    {
        list->Configure(record, this);
        list->SetActive(false);
        list->SetListFlags(flags);
    }
    mCurrentList = &mBanksList;
}

SoundStoreController::~SoundStoreController()
{
    // Timers go first, so that no tick runs into members that are being torn down.
    for (int timer : {kCloseTimer, kRetryTimer, kInstallQueueTimer, kPreviewTimer})
    {
        stopTimer(timer);
    }
    // The source may still call in while it goes; the download service's
    // worker stops before the temporary folder is removed.
    mCatalogueSource.reset();
    mDownloadService.reset();
    if (mStoreWasOpened)
    {
        // An exception leaving a destructor would end the process, so a database error is logged
        // here and the folder is still removed.
        try
        {
            Db().execute("UPDATE `Purchasable_Packs` SET is_new=0");
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance()->Log("exit", 4, "SoundStoreController: ", error.what());
        }
    }
    DeleteTemporaryFolder(mTemporaryFolder);
}

void SoundStoreController::timerCallback(int timerId)
{
    switch (timerId)
    {
    case kCloseTimer:
        // A tick that an opening has cancelled closes nothing.
        if (!isTimerRunning(kCloseTimer))
        {
            break;
        }
        // A timer repeats until it is stopped; stopping it before the work makes each close
        // request run once.
        stopTimer(kCloseTimer);
        try
        {
            CloseStoreNow();
        }
        catch (const std::exception& error)
        {
            CLog::GetInstance()->Log("gui", 4, "SoundStoreController: closing the store: ", error.what());
        }
        break;
    case kRetryTimer:
        // Stopped before the request, so that one start of the timer gives one retry and
        // DownloadPack may start it again.
        stopTimer(kRetryTimer);
        // The retry repeats the current pack's request, and only while it
        // is still looking for its files.
        if (mCurrentPackState == 1)
        {
            DownloadPack(mCurrentPack.productId, mCurrentPack.name, mDownloadRetries);
        }
        break;
    case kInstallQueueTimer:
        RunInstallQueue();
        break;
    case kPreviewTimer:
        LoadSteppedResultRow();
        break;
    default:
        // Other timer ids belong to the base class and have to be passed on, or its timers would
        // do nothing.
        PresetBrowserController::timerCallback(timerId);
        break;
    }
}

// SetCatalogueSource merely stores the source, so it has to be called before this point for the
// source to be started here.
void SoundStoreController::OnControllerInitialized()
{
    if (mCatalogueSource)
    {
        mCatalogueSource->Start(*this);
    }
}

void SoundStoreController::SetCatalogueSource(std::unique_ptr<ICatalogueSource> source)
{
    mCatalogueSource = std::move(source);
}

void SoundStoreController::AttachStoreView(ISoundStoreView* view)
{
    mStoreView = view;
    // A null view clears the pointer alone. The lists keep their components until
    // SetViewsBound(false) detaches them.
    if (view == nullptr)
    {
        return;
    }
    const std::pair<const char*, PurchasablePacksController*> lists[] = {
        {"Sound Banks Promos List", &mPromosList},
        {"Sound Banks Latest List", &mLatestList},
        {"Sound Banks List", &mBanksList},
        {"My Library List", &mLibraryList},
    };
    for (const auto& [name, list] : lists)
    {
        // A view need not offer all four lists; a list it does not have keeps the component it had
        // before.
        if (IFilterFamilyView* component = view->FindPackListView(name))
        {
            // The tiles read and select through their list, as the
            // browser's filter lists do.
            component->AttachFilterModel(list);
            list->SetComponent(component);
        }
    }
}

void SoundStoreController::SetViewsBound(bool bound)
{
    mViewsBound = bound;
    // Unbinding drops the view pointers here and in the lists, so that later state changes and
    // signals reach no view that has gone.
    if (!bound)
    {
        mStoreView = nullptr;
        mPackInfoViewer = nullptr;
        for (PurchasablePacksController* list : {&mPromosList, &mLatestList, &mBanksList, &mLibraryList})
        {
            list->SetComponent(nullptr);
        }
    }
}

void SoundStoreController::SetStoreOpen(bool open)
{
    if (!open)
    {
        // The close happens 20 ms later in timerCallback. If the store is opened again within that
        // time, the timer is stopped below and neither the pack state nor the saved preset is
        // touched.
        startTimer(kCloseTimer, 20);
        return;
    }
    stopTimer(kCloseTimer);
    mStoreOpen = true;
    mStoreWasOpened = true;
    if (mStoreView != nullptr)
    {
        mStoreView->ShowHomePage();
    }
    RefreshPackLists();
    SavePresetBeforeStore();
    const int32_t packs = CountCataloguePacks();
    if (IPresetBrowserView* browser = GetBrowserView())
    {
        browser->SetViewedPacksCount(packs);
    }
    // An empty catalogue sends 1, and StorePackRecord sends 0 as soon as a pack arrives. With
    // packs already stored, 0 goes out at once.
    SendSignal("StoreInitializing", packs == 0 ? 1 : 0);
    if (mCurrentList != nullptr && mCurrentList->HasSelection())
    {
        mCurrentList->ClearSelection(true);
    }
    if (IPresetManager* manager = GetPresetManager())
    {
        manager->SendUsageEvent("SoundStore", {{"Opened", "1"}});
    }
}

void SoundStoreController::SavePresetBeforeStore()
{
    IPresetManager* manager = GetPresetManager();
    // An opening that cancelled a pending close keeps the sound saved at the
    // first opening: saving again would keep a store preview instead.
    if (manager == nullptr || !mPresetPathBeforeStore.empty())
    {
        return;
    }
    // The flag is read together with the preset because the restore hands both to the loader.
    mPresetFlagBeforeStore = manager->mPresetFlagBeforeStore;
    try
    {
        std::string path;
        if (manager->SaveSlotToTemporaryFile(path, 0))
        {
            // The path is kept only after a successful save, so an empty path later means that
            // there is nothing to restore.
            mPresetPathBeforeStore = path;
        }
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("gui", 4,
                                 "SoundStoreController: the current preset was not saved: ", error.what());
    }
}

bool SoundStoreController::IsOwnInstrument(int32_t instrument) const
{
    const IPresetManager* manager = GetPresetManager();
    return manager != nullptr && manager->IsOwnInstrument(instrument);
}

void SoundStoreController::CloseStoreNow()
{
    // State 0 also empties mCurrentPack, and a retry tick that comes later finds a state other
    // than 1 and requests nothing.
    SetCurrentPackState(0);
    mStoreOpen = false;
    mSearchText.clear();
    if (mStoreView != nullptr)
    {
        mStoreView->ClearSearch();
    }
    if (mCurrentList != nullptr && mCurrentList->HasSelection())
    {
        mCurrentList->ClearSelection(true);
    }
    RestorePresetBeforeStore();
}

// Replaces the preset that closing the store will load. An empty path makes the restore do
// nothing.
void SoundStoreController::SetPresetBeforeStore(const std::string& path, bool flag)
{
    mPresetPathBeforeStore = path;
    mPresetFlagBeforeStore = flag;
}

void SoundStoreController::RestorePresetBeforeStore()
{
    if (mPresetPathBeforeStore.empty())
    {
        return;
    }
    if (IPresetManager* manager = GetPresetManager())
    {
        // The user's preset comes back; a load left pending runs at once.
        IPresetLoader& loader = manager->GetBrowserPresetLoader();
        if (loader.InitPresetToLoad(0, mPresetPathBeforeStore, GetHotswapSlot(),
                                    static_cast<int32_t>(InstrumentId()), mPresetFlagBeforeStore, false) == 0)
        {
            // The file is deleted a few lines below, so the load must not stay pending past this
            // point.
            loader.LoadPendingNow();
        }
    }
    std::error_code ignored;
    fs::remove(mPresetPathBeforeStore, ignored);
    // SavePresetBeforeStore skips its work while this path is set; clearing it lets the next
    // opening save again, even when there was no manager to load the preset.
    mPresetPathBeforeStore.clear();
}

void SoundStoreController::SetCurrentPackState(int32_t state)
{
    // Repeating the current state does nothing, so signals and view updates go out on real changes
    // only.
    if (state == mCurrentPackState)
    {
        return;
    }
    const int32_t old = mCurrentPackState;
    mCurrentPackState = state;
    if (state == 0)
    {
        // The pack is emptied before the views are updated. With state 0,
        // UpdateCurrentPackDisplayState then returns early and the tiles keep their last state.
        mCurrentPack = SoundStorePackInfo();
    }
    if (mStoreView != nullptr)
    {
        // The signal spans states 2 and 3 as one stretch. Going 1, 2, 3, 8 sends 1 on entering 2,
        // nothing between 2 and 3, and 0 on leaving 3; going from 2 straight to 8 sends 0 at once.
        if (old == 3 || (old == 2 && state != 3))
        {
            SendSignal("PackDownloading", 0);
        }
        else if (state == 2)
        {
            if (mPackInfoViewer != nullptr)
            {
                // Progress goes back to zero before the signal, so that the display does not start
                // from the value of an earlier download.
                mPackInfoViewer->SetProgress(0.0f);
            }
            SendSignal("PackDownloading", 1);
        }
    }
    if (mPackInfoViewer != nullptr)
    {
        mPackInfoViewer->UpdatePriceText(mCurrentPackState);
    }
    UpdateCurrentPackDisplayState();
}

void SoundStoreController::SendSignal(const char* name, int32_t value)
{
    if (mStoreView != nullptr)
    {
        mStoreView->SendSignal(name, value);
    }
}

// ---- Look-ups -------------------------------------------------------------

std::string SoundStoreController::GetPackName(int32_t productId)
{
    // A product can have one row per instrument, so both ids are needed to reach this instrument's
    // row.
    SqlText query("SELECT name FROM `Purchasable_Packs` WHERE product_id=");
    query.Int(productId);
    query << " AND instrument_id=";
    query.Int(InstrumentId());
    std::string name;
    Db().executeToString(query, name);
    return name;
}

int32_t SoundStoreController::GetProductId(const std::string& name)
{
    SqlText query("SELECT product_id FROM `Purchasable_Packs` WHERE name=");
    query.Text(name);
    query << " AND instrument_id=";
    query.Int(InstrumentId());
    std::string id;
    Db().executeToString(query, id);
    // Text without a leading integer reads as 0, so an unknown name gives product 0, which
    // RefreshPackState treats as no current pack.
    return ReadColumnInteger(id);
}

SoundStorePackInfo SoundStoreController::GetPackInfo(const std::string& name)
{
    SoundStorePackInfo info;
    SqlText query("SELECT name, price, base_price, is_free, is_currently_free, preset_count, icons_folder, "
                  "product_id, baseline, discount, offer_label FROM `Purchasable_Packs` WHERE name=");
    query.Text(name);
    query << " AND instrument_id=";
    query.Int(InstrumentId());
    Db().executeRows(query,
                     [&info](const SqlRow& row)
                     {
                         // A row with too few columns leaves the defaults in place. The indexes
                         // below follow the column order of the SELECT, and both have to change
                         // together.
                         if (row.Count() < 11)
                         {
                             return 0;
                         }
                         info.name = row.String(0);
                         info.price = row.String(1);
                         info.basePrice = row.String(2);
                         info.isFree = row.Text(3) == "1";
                         info.isCurrentlyFree = row.Text(4) == "1";
                         info.presetCount = ReadColumnInteger(row.String(5));
                         info.iconsFolder = row.String(6);
                         info.productId = ReadColumnInteger(row.String(7));
                         info.baseline = row.String(8);
                         info.discount = row.String(9);
                         info.offerLabel = row.String(10);
                         return 0;
                     });
    // The state comes from memory, not from the table; a product that was given none in this
    // session has state 0.
    info.state = GetPackState(info.productId);
    return info;
}

bool SoundStoreController::IsPresetsFolderMarker(const std::string& packName, bool installed)
{
    // A name that cannot be a file name marks nothing.
    if (!IsInstallablePackName(packName))
    {
        return false;
    }
    // A pack counts as present when its marker file exists. For a pack named Glass Pads that is
    // Glass Pads.json in the database folder when installed, and Glass Pads/Presets/Glass
    // Pads.json below the temporary folder when downloaded.
    const std::string folder =
        installed ? GetModel().GetDatabasePath() : mTemporaryFolder + "/" + packName + "/Presets";
    // The second test is needed because an empty temporary folder would still give a non-empty
    // text, /Glass Pads/Presets, which starts at the root of the disk.
    if (folder.empty() || (!installed && mTemporaryFolder.empty()))
    {
        return false;
    }
    return EntryExists(fs::path(folder) / (packName + ".json"));
}

bool SoundStoreController::IsPackInstalled(int32_t productId)
{
    return IsPresetsFolderMarker(GetPackName(productId), true);
}

bool SoundStoreController::IsPackDownloaded(int32_t productId)
{
    return IsPresetsFolderMarker(GetPackName(productId), false);
}

// An entry set to false counts the same as no entry, and find avoids adding one for each product
// asked about.
bool SoundStoreController::IsDownloading(int32_t productId) const
{
    const auto found = mDownloading.find(productId);
    return found != mDownloading.end() && found->second;
}

int32_t SoundStoreController::GetPackState(int32_t productId) const
{
    const auto found = mPackStates.find(productId);
    return found == mPackStates.end() ? 0 : found->second;
}

// ---- Display states -------------------------------------------------------

void SoundStoreController::SetPackState(int32_t productId, int32_t state)
{
    const int32_t old = GetPackState(productId);
    mPackStates[productId] = state;
    // The action button is updated only when the state of the current pack changes, whereas the
    // tiles below are told on each call.
    if (old != state && productId == mCurrentPack.productId)
    {
        mCurrentPack.state = state;
        if (mPackInfoViewer != nullptr)
        {
            mPackInfoViewer->UpdateActionButton(state);
        }
    }
    // The library's tiles show no state.
    const std::string name = GetPackName(productId);
    ForEachPackTiles({&mPromosList, &mLatestList, &mBanksList},
                     [&name, state](IPackTilesView& tiles) { tiles.ShowPackState(name, state); });
}

void SoundStoreController::UpdateCurrentPackDisplayState()
{
    if (mCurrentPack.productId == 0 || mCurrentPackState == 0)
    {
        return;
    }
    // The steps collapse into two display states: step 8 shows as 3, the value RefreshPackState
    // uses for an installed pack, and each other non-zero step shows as 2.
    SetPackState(mCurrentPack.productId, mCurrentPackState == 8 ? 3 : 2);
}

void SoundStoreController::RefreshPackState(int32_t productId)
{
    // The current pack takes its display state from its step; other packs take theirs from the
    // marker file on disk, 3 when installed and 2 otherwise.
    if (productId != 0 && productId == mCurrentPack.productId)
    {
        UpdateCurrentPackDisplayState();
        return;
    }
    SetPackState(productId, IsPackInstalled(productId) ? 3 : 2);
}

// ---- Temporary folder -----------------------------------------------------

std::string SoundStoreController::MakeTemporaryFolderPath()
{
    const std::string data = UserFolders::GetProgramDataFolder();
    if (data.empty())
    {
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
        return std::string();
    }
    try
    {
        const fs::path base = fs::path(data) / UserFolders::kMakerFolder / "Corvana" / "tmp";
        fs::path candidate;
        do
        {
            // Names are drawn until one is free. Nothing is created yet; CreateTemporaryFolder
            // does that next.
            candidate = base / DrawFolderName();
        } while (fs::exists(fs::symlink_status(candidate)));
        return candidate.string();
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::GetInstance()->Log(
            "init", 4, "SoundStoreController: failed to get temporary directory path: ", error.what());
    }
    return std::string();
}

void SoundStoreController::CreateTemporaryFolder(std::string& path)
{
    path = MakeTemporaryFolderPath();
    EnsureFolderExists(path);
}

void SoundStoreController::EnsureFolderExists(const std::string& path)
{
    // Every store file operation refuses an empty folder: it would name the
    // working folder.
    if (path.empty())
    {
        return;
    }
    std::error_code error;
    if (!fs::is_directory(path, error))
    {
        // This call overwrites the error left by the test above, so what gets logged is the result
        // of the creation alone.
        fs::create_directories(path, error);
        if (error)
        {
            CLog::GetInstance()->Log(
                "init", 4, "SoundStoreController: failed to create temporary directory: ", error.message());
        }
    }
}

void SoundStoreController::DeleteTemporaryFolder(const std::string& path)
{
    if (path.empty())
    {
        return;
    }
    std::error_code error;
    // A link standing in place of the folder is found too, and remove_all then deletes the link
    // and not what it points to.
    if (EntryExists(path))
    {
        fs::remove_all(path, error);
        if (error)
        {
            CLog::GetInstance()->Log(
                "exit", 4, "SoundStoreController: failed to delete temporary directory: ", error.message());
        }
    }
}

std::string SoundStoreController::GetCurrentPackTemporaryFolder()
{
    const std::string name = GetPackName(mCurrentPack.productId);
    // Without a usable pack name the result is the temporary folder shared by the packs, and it
    // may be empty. A caller that deletes or writes there has to allow for both.
    if (mTemporaryFolder.empty() || !IsInstallablePackName(name))
    {
        return mTemporaryFolder;
    }
    return (fs::path(mTemporaryFolder) / name).string();
}

} // namespace Vantrel::JuceVantrelLib
