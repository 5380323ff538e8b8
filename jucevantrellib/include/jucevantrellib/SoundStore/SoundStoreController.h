#pragma once

#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/Local/PackDownloadService.h"
#include "jucevantrellib/SoundStore/PurchasablePacksController.h"
#include "jucevantrellib/SoundStore/SoundStorePackInfo.h"
#include "jucevantrellib/SoundStore/StoreViews.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class ICatalogueSource;

// The row reader of the store's preset query (Database::execute): appends
// one StoreResultListRow to the vector<StoreResultListRow> context per row of
// 17 to 19 columns and skips any other row; always 0.
int ReadStoreResultRow(void* context, int columnCount, char** values, char** names);

// The sound store: a preset browser controller that also owns the pack
// catalogue in the preset database, the four pack lists of the store pages,
// the store search and result list, the current pack and the store's
// temporary folder. Built in place of the plain browser controller when the
// browser is created with the store flag. Message thread only.
class SoundStoreController : public PresetBrowserController, public IPackDownloadListener
{
public:
    // Timers of the store on the browser's multi-timer; the base keeps 0-2.
    enum eStoreTimer : int
    {
        kCloseTimer = 3,
        kRetryTimer = 4,
        kInstallQueueTimer = 6,
        kPreviewTimer = 7,
    };

    SoundStoreController(const std::string& databasePath, IPresetManager* presetManager,
                         const std::vector<std::string>& instruments);
    ~SoundStoreController() override;

    bool IsSoundStoreController() const override { return true; }
    void timerCallback(int timerId) override;
    SqlText GetVisibilityCondition(bool baseOnly) const override;

    // While the store is open the previous and next steps go through the
    // store's result list (the next step only on the pack page), and the
    // stepped row's preset loads 1000 ms after the last step (timer 7).
    void LoadPreviousPreset(bool pressed, bool stepPresets) override;
    void LoadNextPreset(bool pressed, bool stepPresets) override;
    // While the store is open the hardware browses the pack lists of the
    // visible page (home: promotions 9, latest 10, banks 11; library: 12),
    // with no filter sections, and its focus scrolls the banks viewport.
    std::vector<std::pair<SmartFilledController*, int32_t>> GetFilterControllers() override;
    std::vector<SHardwareItem> GetFilterSections() override;
    void ScrollFilterPanelToItem(const SHardwareItem& item) override;

    // Called by the edit controller at the end of its initialisation: the
    // catalogue source reads its first catalogue.
    void OnControllerInitialized();
    // The source of the catalogue; the controller owns it. Null: none.
    void SetCatalogueSource(std::unique_ptr<ICatalogueSource> source);
    ICatalogueSource* GetCatalogueSource() const { return mCatalogueSource.get(); }

    // Views.
    void AttachStoreView(ISoundStoreView* view);
    void SetViewsBound(bool bound);
    bool AreViewsBound() const { return mViewsBound; }
    ISoundStoreView* GetStoreView() const { return mStoreView; }
    // The pack page; null: none. Forgotten with the store view.
    void SetPackInfoViewer(IPackInfoView* viewer) { mPackInfoViewer = viewer; }
    IPackInfoView* GetPackInfoViewer() const { return mPackInfoViewer; }
    bool IsStoreOpen() const { return mStoreView != nullptr && mStoreOpen; }
    // Opens the store page; closing runs 20 ms later (timer 3), so that an
    // opening meanwhile cancels it.
    void SetStoreOpen(bool open);
    // The distinct packs of the catalogue, every instrument's.
    int32_t CountCataloguePacks();
    // The catalogued comment of a preset file; empty when none.
    std::string GetPresetComment(const std::string& presetPath);

    // Lists.
    PurchasablePacksController& GetPromosList() { return mPromosList; }
    PurchasablePacksController& GetLatestList() { return mLatestList; }
    PurchasablePacksController& GetBanksList() { return mBanksList; }
    PurchasablePacksController& GetLibraryList() { return mLibraryList; }
    SmartFilledController* GetCurrentList() const { return mCurrentList; }
    void SetCurrentList(SmartFilledController* list) { mCurrentList = list; }

    // Catalogue.
    void StorePackRecord(const SoundStorePackInfo& pack);
    void UpdatePackRecord(const SoundStorePackInfo& pack);
    void RemovePacksNotIn(const std::vector<int32_t>& productIds);
    void UpdateTestPack();
    void InitCurrentPresetPackInfo();
    void OnCatalogueUpdated();
    const SoundStorePackInfo& GetCurrentPackInfo() const { return mCurrentPack; }
    int32_t GetCurrentProductId() const { return mCurrentPack.productId; }
    int32_t GetCurrentPackState() const { return mCurrentPackState; }
    // The test pack's folder: "Shared/Test Pack" beside the preset root.
    std::string GetTestPackFolder();

    // Look-ups by name and product id, for this instrument.
    SoundStorePackInfo GetPackInfo(const std::string& name);
    int32_t GetProductId(const std::string& name);
    std::string GetPackName(int32_t productId);
    bool IsPackInstalled(int32_t productId);
    bool IsPackDownloaded(int32_t productId);
    bool IsDownloading(int32_t productId) const;
    int32_t GetPackState(int32_t productId) const;

    // The current pack's progress state: 0 clears the current pack.
    void SetCurrentPackState(int32_t state);

    // Display states of the packs.
    void SetPackState(int32_t productId, int32_t state);
    void RefreshPackState(int32_t productId);
    void UpdateCurrentPackDisplayState();

    // Reads the pack's presets (installed: from the preset root; else from
    // its downloaded folder) into the database, hidden when asked.
    void AddPackPresetsToDB(int32_t productId, bool hidden);

    // The current pack's state machine and the downloads. The download
    // service's reports arrive here, on the message thread.
    // The service that fetches packs; the controller owns it and hears its
    // reports. Without one every download request is refused.
    void SetPackDownloadService(std::unique_ptr<IPackDownloadService> service);
    IPackDownloadService* GetPackDownloadService() const { return mDownloadService.get(); }
    // The installed service's request, with this controller as its
    // listener; false without a service. The plug-in's preset manager
    // forwards its download requests here.
    bool RequestFromInstalledService(int32_t productId, const std::string& destination);
    void PurchasablePackSelected(SmartFilledController& list);
    void AdvanceCurrentPack();
    void DownloadPack(int32_t productId, const std::string& packName, int32_t retries);
    void SetDownloading(int32_t productId, bool downloading);
    void OnDownloadProgress(int32_t productId, float fraction) override;
    void OnDownloadFinished(int32_t productId, bool success) override;
    bool IsCurrentPackDownloading() const { return mCurrentPackState == 2; }
    bool IsCurrentPackBusy() const { return mCurrentPackBusy; }
    const std::deque<int32_t>& GetInstallQueue() const { return mInstallQueue; }

    // Installation of downloaded packs, through the install guard.
    bool IsPackDownloadedOrInstalled(int32_t productId);
    bool IsCurrentPackDownloaded();
    bool IsCurrentPackInstalled();
    void InstallPack(int32_t productId, const std::string& packName);
    void InstallCurrentPack();
    // The pack page's action button: installs the current pack in display
    // state 2, does nothing in any other.
    void PerformPackAction();

    // The preset file saved when the store opened, given back to the user
    // (through the preset loader) and removed when the store closes.
    void SetPresetBeforeStore(const std::string& path, bool flag);
    // The preset manager's answer; false without one.
    bool IsOwnInstrument(int32_t instrument) const;
    const std::string& GetPresetBeforeStore() const { return mPresetPathBeforeStore; }

    // Search, pack lists and result list.
    void SetSearchText(const std::string& text);
    const std::string& GetSearchText() const { return mSearchText; }
    void RefreshPackLists();
    void RefreshResultList();
    void SetSort(int32_t column, bool ascending);
    static const char* GetSortColumnName(int32_t column);
    // Opens the store on a pack: selected in the first list that holds it.
    void SelectFilterItem(const std::string& packName);
    // Selects a preset of the store's result list through the store view.
    bool SelectResultByName(const std::string& presetName);
    const std::vector<StoreResultListRow>& GetResultRows() const { return mResultRows; }

    // The temporary folder.
    const std::string& GetTemporaryFolder() const { return mTemporaryFolder; }
    std::string GetCurrentPackTemporaryFolder();
    // A fresh path "<data>/Vantrel/Corvana/tmp/xxxx-xxxx-xxxx-xxxx" that does
    // not exist yet; empty without a data folder (logged).
    static std::string MakeTemporaryFolderPath();
    static void CreateTemporaryFolder(std::string& path);
    static void EnsureFolderExists(const std::string& path);
    static void DeleteTemporaryFolder(const std::string& path);

private:
    // The instrument of the catalogue rows and queries.
    int64_t InstrumentId() const { return static_cast<int64_t>(GetOwnInstrumentId()); }
    // The rank column and its condition for a search text.
    static void BuildSearchRank(const std::string& text, SqlText& column, SqlText& condition);
    void WritePreviewRows(const SoundStorePackInfo& pack);
    void SendSignal(const char* name, int32_t value);
    // Timer 3: the current pack, the open flag, the search and the list's
    // selection are cleared.
    void CloseStoreNow();
    void RestorePresetBeforeStore();
    // Saves the user's current sound once per opening: a pending close that
    // an opening cancelled keeps the preset saved first.
    void SavePresetBeforeStore();
    // Where a step through the result list starts: the navigation row, else
    // the first selected row; none when nothing is selected.
    std::optional<int32_t> GetResultStepOrigin() const;
    void StepResultRow(int32_t row);
    // Timer 7: the stepped row becomes the selection and its preset loads.
    void LoadSteppedResultRow();
    // The tile views of the lists (those whose view has tiles).
    void ForEachPackTiles(std::initializer_list<PurchasablePacksController*> lists,
                          const std::function<void(IPackTilesView&)>& call);
    bool IsPresetsFolderMarker(const std::string& packName, bool installed);
    // A change of the current pack's state without the full setter's status
    // bar step; "PackDownloading" 0 is sent when leaving a state in
    // leavingSends (bit 1 << state).
    void ChangeCurrentPackState(int32_t state, uint32_t leavingSends);
    // The copies of an install; true when the presets and the marker are in
    // place. The downloaded folders that were copied are removed.
    bool CopyDownloadedPack(const std::string& packName);
    void RunInstallQueue();
    // The store page opens the pack page on its first preset.
    void ShowPackPage();

    bool mViewsBound = false;
    ISoundStoreView* mStoreView = nullptr;
    IPackInfoView* mPackInfoViewer = nullptr;
    PurchasablePacksController mPromosList;
    PurchasablePacksController mLatestList;
    PurchasablePacksController mBanksList;
    PurchasablePacksController mLibraryList;
    SmartFilledController* mCurrentList = nullptr;
    bool mStoreOpen = false;
    bool mStoreWasOpened = false;
    std::string mSearchText;
    std::string mPresetPathBeforeStore;
    bool mPresetFlagBeforeStore = false;
    std::string mLastSelectedPackName;
    SoundStorePackInfo mCurrentPack;
    int32_t mCurrentPackState = 0;
    bool mCurrentPackBusy = false;
    int32_t mDownloadRetries = 1;
    std::map<int32_t, bool> mDownloading;
    std::deque<int32_t> mInstallQueue;
    std::map<int32_t, int32_t> mPackStates;
    int32_t mSortColumn = 0;
    bool mSortAscending = true;
    std::string mTemporaryFolder;
    std::vector<StoreResultListRow> mResultRows{StoreResultListRow()};
    std::unique_ptr<ICatalogueSource> mCatalogueSource;
    std::unique_ptr<IPackDownloadService> mDownloadService;
};

// Where the store's catalogue comes from. The controller starts it when the
// edit controller has initialised; it reports through StorePackRecord,
// RemovePacksNotIn and OnCatalogueUpdated on the message thread.
class ICatalogueSource
{
public:
    virtual ~ICatalogueSource() = default;
    virtual void Start(SoundStoreController& store) = 0;
};

} // namespace Vantrel::JuceVantrelLib
