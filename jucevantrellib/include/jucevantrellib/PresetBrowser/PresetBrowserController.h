#pragma once

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/IPresetLoader.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/CatalogueQueries.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include "basictools/PathTools.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class PresetBrowserController;

// Superseded instrument -> the instrument that replaces it.
inline const std::map<uint32_t, uint32_t>& kSupersededInstruments = kLegacyInstrumentReplacements;

// Catalogue path -> (time_last_save text, key_id text) of its row.
using KnownPresetFiles = std::map<std::string, std::pair<std::string, std::string>>;

// The pack folders of one population pass, by device and inode: those the
// walk reaches without a link, and those it has scanned. A pack folder is
// scanned once; one reached through a link only when no plain path leads to
// it.
struct SScanPass
{
    std::set<std::pair<uint64_t, uint64_t>> mDirect;
    std::set<std::pair<uint64_t, uint64_t>> mScanned;
};

// One file queued by the folder scan: its identity, its path (new file) or
// row key (changed file), and its modification time in seconds.
struct ScannedPresetFile
{
    PresetDataId mId;
    std::string mText;
    uint64_t mSaveTime = 0;
};

// One button of the instrument-category selector.
struct SCategoryEntry
{
    ICategoryButton* mButton = nullptr;
    int32_t mId = 0;
    std::string mTitle;
    std::string mValue;
    bool mAvailable = true;
    bool mHardwareFocus = false;
};

// One item of the hardware controller's filter list; exactly one of the
// three references is set. Kinds: 0 "Clear", 1 the other categories, 2
// variations, 3 types, 4 characteristics, 5 packs, 8 playlist rows.
struct SHardwareItem
{
    PlaylistController* mPlaylist = nullptr;
    SCategoryEntry* mCategory = nullptr;
    SmartFilledController* mFamily = nullptr;
    int32_t mIndex = -1;
    int32_t mKind = 0;
};

// The parts of the browser window that it hands over when it wires itself
// to the controller; each is null when the window has none.
struct SBrowserWindowParts
{
    IPresetBrowserView* mWindow = nullptr;
    IConcertPanel* mProjectPanel = nullptr;
    // Packs, Types, Characteristics, Variations.
    std::array<IFilterFamilyView*, 4> mFilterLists{};
    // Category 0 ("All") is the clear-filter button.
    std::array<ICategoryButton*, 5> mCategoryButtons{};
    bool mHasPlaylistsLabel = false;
    // AARRGGBB: the label's text colour and its highlighted form.
    uint32_t mPlaylistsLabelColour = 0;
    uint32_t mPlaylistsLabelHighlight = 0;
};

// The last result query.
struct SResultQuery
{
    std::string mSearchText;
    std::string mSoundDesignFilter;
    bool mFavoritesFirst = false;
    int32_t mMultiMode = 2;
    int32_t mPrimaryColumn = 6;
    bool mPrimaryDescending = false;
    int32_t mSecondaryColumn = 2;
    bool mSecondaryDescending = false;
};

// Installs a connection of its own for the calling thread: every catalogue
// statement that the controller runs on this thread goes through it.
class ScopedCatalogueConnection
{
public:
    ScopedCatalogueConnection(const PresetBrowserController& controller, Database& database);
    ~ScopedCatalogueConnection();
    ScopedCatalogueConnection(const ScopedCatalogueConnection&) = delete;
    ScopedCatalogueConnection& operator=(const ScopedCatalogueConnection&) = delete;

private:
    const PresetBrowserController* mPreviousController;
    Database* mPreviousDatabase;
};

// 1 (multi presets only) for instrument 26, 2 (any mode) otherwise.
int32_t PresetModeForInstrument(int64_t instrument);
// The path made absolute and canonical; the input when that fails.
std::string ResolvePath(const std::string& path);
// The condition over Preset_Id pi (and Packs p) that keeps the presets of
// the instruments.
SqlText BuildInstrumentCondition(const std::vector<int64_t>& instrumentIds, bool ignoreMode, bool showLegacy);
// Restricts a list of conditions to a preset mode (2 is any) and an
// instrument (the instrument count is any).
void AppendModeAndInstrument(SqlText& conditions, int32_t mode, int32_t instrument);

// The creator that the preset manager's registry takes: a controller, or
// null with a logged error when the catalogue cannot be opened or its task
// cannot start, so that the plug-in goes on without a browser.
std::unique_ptr<IPresetBrowserController>
CreatePresetBrowserControllerOrNull(const std::string& databasePath, IPresetManager& manager,
                                    const std::vector<std::string>& instruments, bool isDefault,
                                    int32_t value, bool soundStore);

// A preset as a view showed it: its catalogue key and the file its row
// named then. An action on it changes nothing once the row is gone or names
// another file (another instance changed the preset in the meantime).
struct SShownPreset
{
    std::string mKey;
    std::string mFilePath;
};

// The end of the failure of an action refused because its view was stale.
constexpr const char kChangedElsewhere[] = " was changed in another window: the list is shown again";
// Whether a failure is such a refusal.
bool WasChangedElsewhere(const std::string& failure);

// The preset browser's controller: owner of the catalogue for one plug-in
// instance. This part holds the catalogue's rows, lookups, folder scan and
// name lists.
class PresetBrowserController : public juce::MultiTimer,
                                public IPresetBrowserResultListListener,
                                public IPresetBrowserResultListHeaderListener,
                                public IPresetBrowserController
{
public:
    PresetBrowserController(const std::string& databasePath, IPresetManager* presetManager,
                            const std::vector<std::string>& instruments);
    ~PresetBrowserController() override;
    PresetBrowserController(const PresetBrowserController&) = delete;
    PresetBrowserController& operator=(const PresetBrowserController&) = delete;

    void timerCallback(int timerId) override;

    virtual int64_t addOrUpdatePreset(const PresetDataId& id, const std::string& filePath, uint64_t saveTime,
                                      bool ownTransaction);
    std::string GetFilePathOfPreset(const PresetDataId& id) override;
    bool PresetNameExists(const std::string& name) override;
    virtual bool PackExists(const std::string& name);
    virtual PresetDataId GetPresetIdByKey(int64_t key);
    virtual std::vector<std::string> GetPackNamesByMode(int32_t packKind, int32_t mode, int32_t instrument);
    virtual int64_t addPresetFromFile(const PresetDataId& id, const std::string& filePath, uint64_t saveTime,
                                      bool ownTransaction, bool hidden);

    // The connection of the calling thread: the one a ScopedCatalogueConnection
    // installed, else the model's.
    Database& Db() const;
    PresetBrowserModel& GetModel() { return mModel; }
    uint32_t GetOwnInstrumentId() const { return mOwnInstrumentId; }
    bool IsGroupedInstrument() const { return mGroupedInstrument; }
    const SResultQuery& GetResultQuery() const { return mResultQuery; }

    // Lookups.
    PresetDataId GetPresetIdByPath(const std::string& path);
    void GetPresetCharacteristicNames(int64_t key, std::vector<std::string>& names);
    void GetPresetCharacteristicNames(const std::string& key, std::vector<std::string>& names);
    void GetPresetTagNames(int64_t key, std::vector<std::string>& names);
    void GetPresetTagNames(const std::string& key, std::vector<std::string>& names);
    void GetPresetMetadata(int64_t key, std::map<std::string, std::string>& metadata);
    void GetPresetMetadata(const std::string& key, std::map<std::string, std::string>& metadata);
    int32_t GetVariationIndex(int64_t variationKey);
    int64_t GetVariationKey(int32_t variation, uint32_t instrument, bool ensure);
    bool RefreshPresetVariation(const std::string& path);
    std::set<int32_t> GetProductIds();

    // Folder scan.
    // Scans an instrument folder's <level>/<pack>/<file> tree; pass (one of
    // the call's own when null) holds the pack folders met so far.
    void processPresetsFiles(const std::string& folder, bool skipWait, KnownPresetFiles& knownFiles,
                             const std::string& packFilter, bool useTransactions, bool hidden,
                             SScanPass* pass = nullptr);
    // The files of one pack folder, into the scan's batch; throughLink: the
    // folder was reached through a link, so nothing in it is moved.
    struct SFolderScan;
    void ScanPackFolder(SFolderScan& scan, const std::string& pack, bool userPack, bool throughLink);
    // The identity of a file the scan reads (rowKey: its row, none for a new
    // file); a factory preset's favourite side file that is there and cannot
    // be read is mended (MendDamagedFavoriteFile).
    // fileRead says how the file itself read.
    bool ReadScannedFile(const std::string& path, PresetDataId& id, const std::string* rowKey,
                         EPresetFileRead* fileRead = nullptr);
    // A user's preset that the scan found damaged (read whole and not a
    // preset, or too large to be one) goes to "Damaged/" beside it and its
    // folder is noted for the message; true when it was moved.
    bool SetAsideDamagedUserPreset(const std::string& path);
    // A factory preset whose favourite side file is there and cannot be
    // read: written again as a favourite when the row of rowKey (none for a
    // new file) is one, set aside and logged otherwise.
    void MendDamagedFavoriteFile(const std::string& path, PresetDataId& id, const std::string* rowKey);
    void updatePresetFromFile(const PresetDataId& id, const std::string& key, uint64_t saveTime,
                              bool ownTransaction, bool hidden);
    void removeMissingPresets();
    // The catalogue row of the key and every row that hangs off it.
    void DeletePresetRow(int64_t key);
    // True while the row of the key names the file (read in the caller's
    // transaction).
    bool RowNamesFile(int64_t key, const std::string& path);
    // A folder the scan moved an unreadable user preset into, for the
    // message the end of the update shows (message thread, once a toolbar is
    // there to show it).
    void NoteDamagedPresetFolder(const std::string& folder);
    // A folder or file the scan skipped because it could not read it, or a
    // link it does not follow, with the reason: logged, and named in the
    // same message.
    void NoteSkippedPresetPath(const std::string& path, const std::string& reason);
    void ShowDamagedPresetFolders();
    // Once per instance, on the toolbar: a read-only catalogue is not saved to and may miss new files.
    void ShowReadOnlyNotice();
    // Reads the variation of every row whose variation is invalid from its
    // file again; on the scan's thread, until a stop is requested. A file
    // in read (the scan's files read so far) is not read again; each one
    // read is added.
    void RefreshInvalidVariations(std::set<std::string>* read = nullptr);
    void RemoveUnusedReferences(bool ownTransaction);
    void IncrementUpdateCounter();
    // Every row's path, save time and key, for one population.
    KnownPresetFiles ReadKnownPresetFiles();
    // On the scan's thread: copies the write-ahead log into the file every
    // few batches (the scan's connection takes no checkpoint at its commits),
    // never once a stop is requested.
    void CheckpointDuringScan();
    // A step of the scan that a close interrupts: a read outside a write
    // transaction, or a checkpoint. Writes are never interrupted (the rest of
    // a rolled-back batch would run outside it); they stop at the flag.
    class InterruptibleTaskStep
    {
    public:
        explicit InterruptibleTaskStep(PresetBrowserController& controller);
        ~InterruptibleTaskStep();
        InterruptibleTaskStep(const InterruptibleTaskStep&) = delete;
        InterruptibleTaskStep& operator=(const InterruptibleTaskStep&) = delete;
        // Whether the step runs on the scan's thread (elsewhere it is never
        // interrupted); End closes it early.
        bool OnTask() const { return mOnTask; }
        void End();

    private:
        PresetBrowserController& mController;
        bool mOnTask = false;
    };
    // Interrupts the scan's step in progress if it may be interrupted.
    void InterruptTaskStep();
    SqlText GetInstrumentExclusionCondition(uint32_t instrument, bool showLegacy) const;

    // Featured presets and variations.
    void PopulateFeatured();
    // The variations of rows that have none read from their files; read as
    // for RefreshInvalidVariations.
    void PopulateVariations(std::set<std::string>* read = nullptr);
    // Reads the variation of each file not in read, until a stop is requested.
    void RefreshVariationsOnce(const std::vector<std::string>& paths, std::set<std::string>* read);
    void RegisterInstrumentVariations();

    // Rows.
    int64_t InsertPresetRow(const PresetDataId& id, int64_t typeKey, int64_t instrument,
                            int64_t soundDesignerKey, int64_t packKey, int64_t variationKey,
                            const std::string& filePath, uint64_t saveTime, const std::string& comment,
                            int32_t mode, bool favorite, const std::vector<int32_t>& productIds,
                            const std::map<std::string, std::string>& metadata, bool hidden);
    // Unset keys and mode leave their columns alone.
    struct SRowUpdate
    {
        std::optional<int64_t> mSoundDesignerKey;
        bool mFavorite = false;
        std::string mComment;
        uint64_t mSaveTime = 0;
        std::optional<int32_t> mMode;
        std::optional<int64_t> mTypeKey;
        std::optional<int64_t> mPackKey;
        std::optional<int64_t> mVariationKey;
        std::string mName;
        std::string mFilePath;
        bool mWriteComment = false;
        bool mWriteFavorite = false;
        bool mHidden = false;
        std::map<std::string, std::string> mMetadata;
        bool mWriteMetadata = false;
    };
    void UpdatePresetRow(int64_t key, const SRowUpdate& update);
    void UpdatePresetRow(const std::string& key, const SRowUpdate& update);
    int64_t GetOrAddPack(const std::string& name, bool factory);
    int64_t GetOrAddSoundDesigner(const std::string& name);
    // The rows of one preset and its links, in the caller's transaction: the
    // first failed statement's result, or kOk.
    int DeletePresetRows(int64_t key);
    int64_t GetOrAddType(const std::string& name);
    void InsertOrReplaceInstrument(uint32_t instrument);
    void InsertInstruments(const std::set<uint32_t>& instruments);
    void InsertTypes(const std::set<std::string>& names);
    void InsertSoundDesigners(const std::set<std::string>& names);
    // (name, factory) pairs: a factory pack and a user pack may share a name.
    void InsertPacks(const std::set<std::pair<std::string, bool>>& packs);
    void InsertCharacteristics(const std::set<std::string>& names);
    void InsertCharacteristics(const std::vector<std::string>& names);
    void InsertTags(const std::vector<std::string>& names);
    void LinkPresetToProductIds(int64_t key, const std::vector<int32_t>& productIds);
    void LinkPresetToProductIds(const std::string& key, const std::vector<int32_t>& productIds);
    void LinkPresetToMetadata(int64_t key, const std::map<std::string, std::string>& metadata);
    void LinkPresetToMetadata(const std::string& key, const std::map<std::string, std::string>& metadata);
    void linkPresetToCharacteristics(const std::vector<std::string>& names, int64_t key, bool ownTransaction);
    void linkPresetToCharacteristics(const std::vector<std::string>& names, const std::string& key,
                                     bool ownTransaction);
    void linkPresetToCharacteristics(const PresetDataId& id, int64_t key, bool ownTransaction);
    void LinkPresetToTags(const std::vector<std::string>& names, int64_t key, bool ownTransaction);
    void LinkPresetToTags(const std::vector<std::string>& names, const std::string& key, bool ownTransaction);
    int64_t QueryInteger(const SqlText& statement);

    // Name lists.
    std::vector<std::string> GetPackNames(int32_t packKind);
    void GetTypeNames(std::vector<std::string>& names, int32_t category);
    // The type names of the presets of a pack (empty: any), an origin (0
    // factory, 1 user, 2 both), a mode (2: any) and an instrument (45: any).
    std::vector<std::string> GetTypesOfPack(int32_t mode, const std::string& pack, int32_t factoryState,
                                            int32_t instrument);
    void GetCharacteristicNames(std::vector<std::string>& names, int32_t category);
    void GetTagNames(std::vector<std::string>& names, int32_t category);
    std::vector<PresetDataId> GetAllPresets(int32_t mode, int32_t instrument);
    // The presets of the conditions (over Preset_Id pi, Packs p, Types t),
    // by name; counted first so that the list is sized once.
    std::vector<PresetDataId> GetPresetsWhere(const SqlText& conditions);

    // Population.
    void populateDatabase();
    // The scan of every instrument folder below the root, and the featured
    // and variation steps.
    void PopulateFromRoot(const std::string& root);
    void EndDatabaseUpdate();
    bool IsPopulateIdle() const { return !mPopulationFuture.valid(); }
    bool IsPopulationPending() const { return mPopulationPending.load(); }
    // What the browser shows in the result list's place while the catalogue
    // has nothing to list: found damaged (rebuilt at the next start), or
    // rebuilt by this start and still being filled from the preset files.
    // Empty otherwise.
    std::string GetResultListNotice() const;
    // The folder scan starts the first time an editor or a preset request
    // needs the catalogue, not while the host creates the instance: an
    // instance that never shows its browser nor loads a preset by name
    // reads no preset file. Message thread only; later calls do nothing.
    void RequestPopulation();
    bool IsPopulationRequested() const { return mPopulationRequested; }
    // Filter families and result list.
    void UpdateSmartFilledControllers(bool refilter) override;
    // Reads the names and the result list when nothing has asked for them
    // yet (the controller starts without them).
    void EnsureResults();
    bool AreResultsStale() const { return mResultsStale; }
    // Reads the result list (and with names the families' names lists) on
    // the query worker and shows it when it arrives on the message thread;
    // a later request or refresh supersedes it; then runs the request's
    // action once the rows are shown. The sound store reads at once.
    void RequestResults(bool names, bool rows, bool select, std::function<void()> afterShown = {});
    // The rows of the latest request are not shown yet; the second also while
    // its matching names and categories, or requested names lists, have not
    // arrived yet.
    bool AreRequestedRowsPending() const { return mRowsIssued != mRowsApplied; }
    bool IsResultRequestPending() const
    {
        return mRowsIssued != mRowsApplied || mRowsIssued != mFacetsApplied ||
               mNamesIssued != mNamesApplied || !mModel.mRowsComplete;
    }
    // The list shows rows [first, end) of the view's rows: those marked
    // pending whose result row has been read are filled; for the others the
    // query worker reads the rows around them, and the list is repainted
    // when they arrive. The window read first follows the last rows shown.
    void ReadShownRows(std::size_t first, std::size_t end, std::vector<SBrowserRow>& shown);
    // The row of the file among the results, or -1 (a row not read yet is
    // found by its key).
    int32_t FindResultRowByPath(const std::string& path) const;
    // Rows read with all their columns around the window and the current
    // preset, each way, before the rest; the rest's reading waits for the
    // second hook (tests).
    void SetResultWindowRows(std::size_t rows) { mWindowRows = rows; }
    void SetQueryRestObserver(std::function<void()> observer) { mQueryRestObserver = std::move(observer); }
    // Test hooks: the first sees every snapshot that reaches the message
    // thread, with whether it was taken; the second runs on the query worker
    // at the start of each read.
    void SetSnapshotObserver(std::function<void(uint64_t, bool)> observer)
    {
        mSnapshotObserver = std::move(observer);
    }
    void SetQueryReadObserver(std::function<void()> observer) { mQueryReadObserver = std::move(observer); }

    // What the preset manager asks of the browser.
    std::string GetStoredPresetFilePath(const PresetDataId& id) override
    {
        RequestPopulation();
        return GetFilePathOfPreset(id);
    }
    bool PackNameExists(const std::string& name) override { return PackExists(name); }
    void UpdatePresetEntry(const PresetDataId& id, const std::string& path, bool /*unused*/,
                           bool ownTransaction) override
    {
        addOrUpdatePreset(id, path, 0, ownTransaction);
    }
    std::string WritePresetEntry(const PresetDataId& id, const std::string& path) override;
    IPlaylistController* GetPlaylistController() override { return mPlaylistController.get(); }
    PlaylistController& GetPlaylists() { return *mPlaylistController; }
    IPresetManager* GetPresetManager() const override { return mPresetManager; }
    std::vector<std::string> ListPackNames(int32_t mode) override { return GetPackNames(mode); }
    std::vector<std::string> ListTypeNames(int32_t category) override
    {
        std::vector<std::string> names;
        GetTypeNames(names, category);
        return names;
    }
    bool GetShowAllPacks() const override { return mShowAllPacks; }
    // Set by the preset toolbar.
    void SetShowAllPacks(bool on) { mShowAllPacks = on; }

    // What the result list and its header report.
    bool OnResultClicked(int32_t row) override;
    void OnResultSelectionChanged() override;
    void OnResultFavoriteToggled(int32_t row, const SBrowserRow& listRow) override;
    void OnColumnTypeChanged(int32_t column, int32_t choice) override;
    void OnColumnSortChanged(int32_t column, int32_t choice, bool ascending) override;
    void OnFavoritesFirstChanged(bool on) override;

    // Result-list services.
    // mode 2 any, empty pack any, factory kind 0 factory / 1 user / 2 any,
    // empty type any, instrument 45 any.
    std::vector<PresetDataId> GetPresetsOfPack(int32_t mode, const std::string& pack, int32_t factoryKind,
                                               const std::string& type, int32_t instrument);
    void LoadFirstResult();
    void ReserveResultRows();
    // Keeps the rows whose preset file satisfies the sound-design expression
    // "name<value", "name=value" or "name>value".
    void ApplySoundDesignFilter();
    void SetSoundDesignMode(bool on) { mSoundDesignMode = on; }
    bool IsSoundDesignMode() const { return mSoundDesignMode; }
    void SetSoundDesignFilter(const std::string& expression) { mResultQuery.mSoundDesignFilter = expression; }
    void SetProjectPanel(IConcertPanel* panel) { mProjectPanel = panel; }
    IConcertPanel* GetProjectPanel() const { return mProjectPanel; }

    // Loading and browsing. A relative path is taken below the preset root.
    bool LoadPresetFile(int32_t slot, const std::string& path, bool checkAgainstFiles);
    // The loader's answer to the last load asked for (IPresetLoader's
    // results); -1 before any.
    int32_t GetLastLoadResult() const { return mLastLoadResult; }
    bool SelectResultAtIndex(int32_t index);
    virtual bool LoadResultAtIndex(int32_t index);
    void OnPresetLoaded(int32_t slot) override;
    void RequestPresetLoad(int32_t step, bool fast) override;
    DisplayLines BrowsePreset(int32_t step) override;
    void LoadPreviousPreset(bool pressed, bool stepPresets) override;
    void LoadNextPreset(bool pressed, bool stepPresets) override;
    void SetHotswapSlot(int32_t slot);
    int32_t GetHotswapSlot() const override { return mHotswapSlot; }
    void SetPreviousNextDelegated(bool delegated) { mPreviousNextDelegated = delegated; }
    bool IsPreviousNextDelegated() const { return mPreviousNextDelegated; }
    int32_t GetCurrentResultIndex() const
    {
        return FindPresetInResults(mModel.mCurrentId, mModel.mSelectedRow);
    }
    // A notice waiting for a toolbar (a read-only catalogue's) shows once one is set.
    void SetPresetToolbar(IPresetToolbarView* toolbar);
    IPresetToolbarView* GetPresetToolbar() const { return mPresetToolbar; }
    bool IsPreviousPressed() const { return mButtonStates[0]; }
    bool IsNextPressed() const { return mButtonStates[1]; }
    bool GetControllerButtonState(int32_t index) const
    {
        return index >= 0 && index < 3 && mButtonStates[static_cast<std::size_t>(index) + 2];
    }

    // Live playlist mode.
    void SetLiveMode(bool on);
    bool IsLiveMode() const override { return mLiveMode; }
    bool SelectPlaylist(int32_t playlist) override;
    bool SelectPlaylistPresetViaCC(int32_t entry) override;
    void SelectLivePlaylistEntry(int32_t row);

    // Hardware controller browsing.
    bool IsFilterMode() const override { return mFilterMode; }
    SHardwareDisplayRecord ActivateFilterMode() override;
    DisplayLines ActivatePresetMode() override;
    virtual std::vector<std::pair<SmartFilledController*, int32_t>> GetFilterControllers();
    virtual std::vector<SHardwareItem> GetFilterSections();
    virtual std::vector<SHardwareItem> GetLivePlaylistItems();
    virtual void ScrollFilterPanelToItem(const SHardwareItem& item);
    virtual void RefreshResults();
    std::vector<SHardwareItem> BuildHardwareItems(bool allNames, int32_t& focused);
    void FocusHardwareItem(const SHardwareItem& item);
    void UnfocusHardwareItem(const SHardwareItem& item);
    void ActivateHardwareItem(const SHardwareItem& item);
    void SetHardwareItemActive(const SHardwareItem& item, bool active);
    SHardwareDisplayRecord GetHardwareItemDisplay(const SHardwareItem& item);
    int32_t GetHardwareItemOffset(const SHardwareItem& item) const;
    int32_t GetHardwareItemHeight(const SHardwareItem& item) const;
    SHardwareDisplayRecord BrowseFilter(int32_t step) override;
    SHardwareDisplayRecord ValidateFilter(bool pressed) override;
    SHardwareDisplayRecord SelectNextFilterGroup();
    SHardwareDisplayRecord SelectPreviousFilterGroup();
    SHardwareDisplayRecord SelectLastFilterItem();
    void ClearHardwareFocus();

    // Hardware controller commands and display texts.
    void LoadBrowsedPreset() override;
    bool SelectHardwareCategory(int32_t button) override;
    bool SelectMultiFilter(bool on) override;
    bool SelectPartOrLive(int32_t part, std::string& text);
    bool SelectPartFromHardware(int32_t /*controllerSlot*/, int32_t part, std::string& text) override
    {
        return SelectPartOrLive(part, text);
    }
    int32_t GetSelectedPart() const override { return mHotswapSlot; }
    void SetControllerButtonState(int32_t index, bool pressed) override;
    void SetHardwareFilterDisplay(int32_t slot, float value);
    std::string GetDisplayTitle(const std::string& text) const override;
    std::string GetHardwareDisplayText(int32_t slot) override;
    std::string GetBrowseDisplayText(const std::string& first, const std::string& second) override;
    std::string GetCurrentDisplayText() override;

    // The characteristic and tag names an edit links its preset to, each
    // list only when given (names not stored yet are added).
    struct SPresetLinks
    {
        std::optional<std::vector<std::string>> mCharacteristics;
        std::optional<std::vector<std::string>> mTags;
    };
    // Edits of catalogued presets: the file and its row change together.
    // Each returns what failed, as "file: reason" (empty when done); the
    // file and its row then stay as they were. updatePreset writes the
    // links given with the row, and the file takes them.
    // The fields' favourite flag "1" or "0" goes into the row and the file;
    // an empty one leaves both.
    std::string updatePreset(const PresetInfoFields& fields, const SShownPreset& shown, bool applyComment,
                             const SPresetLinks& links = {});
    // The preset the key's row holds now.
    std::string updatePreset(const PresetInfoFields& fields, const std::string& key, bool applyComment,
                             const SPresetLinks& links = {});
    std::string GetFilePathByKey(const std::string& key);
    // Deletes the preset of the key when its row still names the path; a
    // row that is gone or names another file deletes nothing and fails.
    std::string DeletePreset(const std::string& key, const std::string& path);
    std::string DeletePresetByKey(const std::string& key);
    // Fails when neither a row nor a file of the path is there to delete.
    std::string DeletePresetByPath(const std::string& path);
    // Every failure; the pack's description stays while any preset does.
    std::vector<std::string> DeletePackPresets(const std::string& pack, int32_t instrumentFilter);
    // Reports the presets it could not delete once, on the toolbar.
    void DeleteUserPack(const std::string& pack);
    // One message on the toolbar: the intro and one line per failure;
    // nothing without failures or without a toolbar (the operations logged).
    void ReportEditFailures(const std::string& title, const std::string& intro,
                            const std::vector<std::string>& failures);
    // A preset's favourite: its file first (a factory preset's side file, a
    // user preset's own file), then its row. False when either could not be
    // written, with the file and the reason in failure; both then keep the
    // state they had.
    // A preset whose row is gone or names another file is not touched.
    bool SetFavorite(const SShownPreset& shown, bool favorite, std::string& failure);
    // The preset the key's row holds now.
    bool SetFavorite(const std::string& key, bool favorite, std::string& failure);
    // Each preset as above. When one fails, the result rows are shown again
    // from what the presets hold and one message on the toolbar names each
    // file that failed and why. True when every preset took the state.
    bool SetShownFavorites(const std::vector<SShownPreset>& shown, bool favorite);
    // The presets the keys' rows hold now.
    bool SetFavorites(const std::vector<std::string>& keys, bool favorite);
    void SetFavoriteOnSelectedRows(bool favorite);
    void SelectNextPresetWithFile(int32_t start);
    void SelectPreviousPresetWithFile(int32_t start);
    // One step of the toolbar through the results, or through the live
    // playlist when it has a current entry (which then loads the preset
    // itself): the new current row, -1 when nothing is left to load here.
    int32_t SelectNextResult();
    int32_t SelectPreviousResult();
    const std::vector<SPresetResultRow>& GetResults() const { return mModel.GetRows(); }
    bool IsSoundDesignerMode() const { return mSoundDesignMode; }
    // The factory argument of the pack lists: every pack in sound-design
    // mode, else the user packs.
    int32_t GetPackFactoryChoice() const { return mSoundDesignMode ? 2 : 1; }
    void ClearCurrentPreset();
    bool IsSoundStoreController() const override { return false; }
    std::vector<std::string> GetInstrumentList() const override { return mModel.GetInstrumentIds(); }
    // Shows the result list, read anew with requery. While a window shows
    // the list, a new list is read on the query worker (as RequestResults);
    // otherwise here, at once.
    void filterResultList(bool requery, bool select);
    virtual void Refilter();
    // The statements of a refresh, built from the present filters.
    void FillRowsQuery(SCatalogueQuery& query);
    void FillNamesQuery(SCatalogueQuery& query);
    void filterPresetList(const std::string& searchText, bool favoritesFirst, int32_t multiMode,
                          int32_t primaryColumn, bool primaryDescending, int32_t secondaryColumn,
                          bool secondaryDescending);
    // The conditions shared by the result statement and the names
    // statements; with baseOnly no family is asked for its condition.
    struct SFilterConditions
    {
        SqlText mBase;
        SqlText mPacks;
        SqlText mTypes;
        SqlText mCharacteristics;
        SqlText mInstruments;
        SqlText mVariations;
        SqlText mSearch;
        SqlText mJoins;
    };
    SFilterConditions BuildFilterConditions(const std::string& searchText, int32_t multiMode, bool baseOnly);
    virtual SqlText GetVisibilityCondition(bool baseOnly) const;
    SqlText BuildResultSelect(const std::string& searchText) const;
    // The result statement of the conditions; all receives its conditions
    // (with the grouping of the characteristics).
    SqlText BuildResultStatement(const SFilterConditions& c, const std::string& searchText,
                                 bool favoritesFirst, int32_t primaryColumn, bool primaryDescending,
                                 int32_t secondaryColumn, bool secondaryDescending, SqlText& all,
                                 bool keysOnly = false) const;
    void SetMetadataFilter(const std::string& name, const std::string& value);
    void SetRandomOrder(bool random) { mRandomOrder = random; }
    void SetShowLegacyPresets(bool show) { mShowLegacyPresets = show; }
    bool GetShowLegacyPresets() const { return mShowLegacyPresets; }
    // More than one type, or any pack, characteristic or variation selected,
    // or a search text: the result list is narrowed beyond one type.
    bool IsFilterActive() const;
    void SetSearchText(const std::string& text) { mResultQuery.mSearchText = text; }
    void SetInstrumentCategory(uint32_t category);
    int32_t GetCurrentInstrumentCategory() const { return mInstrumentCategory; }
    void UpdateFilterAvailability();
    void ClearAllFilters(bool refilter) override;
    virtual uint32_t GetPresetCount();
    virtual uint32_t GetInstrumentPresetCount();
    int32_t FindPresetInResults(const PresetDataId& id, int32_t hint) const;
    bool SelectResultByName(const std::string& name);
    void SelectResultByPath(const PresetDataId& id, const std::string& path);
    void SetViewAttached(bool attached) override { SetBrowserViewReady(attached); }
    bool IsViewAttached() const { return mViewAttached; }
    // The browser window's wiring. A null window throws std::runtime_error
    // "Failed to load preset browser".
    void InitBrowserView(const SBrowserWindowParts& parts);
    // Sets the window-wired flag; false also forgets every view: the window
    // with its category buttons and filter lists, the toolbar, the concert
    // panel and the playlist views.
    void SetBrowserViewReady(bool ready);
    bool IsBrowserViewReady() const { return mViewAttached; }
    // The playlist list (rebuilt at once) and the live panel.
    void SetPlaylistViews(IPlaylistListView* list, ILivePanelView* live);
    // The search text and the sound-design filter text of the window.
    void SetSearchTexts(const std::string& text, const std::string& designerText);
    bool HasPlaylistsLabel() const { return mHasPlaylistsLabel; }
    // The playlists label's text colour and its highlighted form.
    std::pair<uint32_t, uint32_t> GetPlaylistsLabelColours() const { return mPlaylistsLabelColours; }
    void SetBrowserView(IPresetBrowserView* view) { mBrowserView = view; }
    IPresetBrowserView* GetBrowserView() const { return mBrowserView; }
    void SetCategoryButton(std::size_t category, ICategoryButton* button)
    {
        if (category < mCategoryEntries.size())
        {
            mCategoryEntries[category].mButton = button;
        }
    }
    const SCategoryEntry& GetCategoryEntry(std::size_t category) const
    {
        return mCategoryEntries.at(category);
    }
    // Test hook: the instrument this plug-in is taken to be.
    void SetOwnInstrumentId(uint32_t instrument) { mOwnInstrumentId = instrument; }
    bool IsCategoryAvailable(std::size_t category) const
    {
        return category < mCategoryEntries.size() && mCategoryEntries[category].mAvailable;
    }
    void SetHotswapSlotValue(int32_t slot) { mHotswapSlot = slot; }
    // Tells the browser view that a family's selection changed.
    void NotifyCategoryCombobox()
    {
        if (mBrowserView != nullptr)
        {
            mBrowserView->UpdateCategoryCombobox();
        }
    }

    PacksController& GetPacksController() { return mPacks; }
    SmartFilledController& GetTypesController() { return mTypes; }
    FilterCharacteristicsController& GetCharacteristicsController() { return mCharacteristics; }
    SmartFilledController& GetVariationsController() { return mVariations; }
    FilterTagsController& GetTagsController() { return mTags; }
    void ImportLegacyPlaylistOnce();

    // Test hooks: the task calls the first as its last step; the second runs
    // after each file of a scan batch, inside the batch's transaction.
    void SetTaskExitObserver(std::function<void()> observer) { mTaskExitObserver = std::move(observer); }
    void SetScanBatchObserver(std::function<void()> observer) { mScanBatchObserver = std::move(observer); }

    // The database-changed flag, cleared by the caller that took the change.
    bool TakeDatabaseChanged() { return mDatabaseChanged.exchange(false); }
    bool IsDatabaseChanged() const { return mDatabaseChanged.load(); }
    void RequestStop() { mStopRequested.store(true); }

    // Test hook: runs when the removal of missing files' rows has read the
    // rows, before it takes the catalogue's write lock.
    void SetMissingRowsObserverForTesting(std::function<void()> observer)
    {
        mMissingRowsObserver = std::move(observer);
    }

    // Test hook: sees the path of every preset file the scan reads.
    void SetScanReadObserver(std::function<void(const std::string&)> observer)
    {
        mScanReadObserver = std::move(observer);
    }

protected:
    // The category entries, for a derived controller's item list.
    std::array<SCategoryEntry, 5>& CategoryEntries() { return mCategoryEntries; }
    // The previous (0) and next (1) buttons' pressed states, for a derived
    // controller's own stepping.
    void SetStepButtonPressed(std::size_t button, bool pressed)
    {
        if (button < 2)
        {
            mButtonStates[button] = pressed;
        }
    }

private:
    // Shows the rows of a snapshot; takes the names of one and tells whether
    // every selected name survived.
    void ApplyRows(SCatalogueSnapshot& snapshot);
    // Hands rows let go to the query worker to free; without one they are
    // freed here.
    void DiscardRows(std::vector<SPresetResultRow>&& rows);
    void ApplyFacets(SCatalogueSnapshot& snapshot);
    bool ApplyNames(SCatalogueSnapshot& snapshot);
    void ShowResults(bool select);
    void TakeSnapshot(uint64_t generation, SCatalogueSnapshot& snapshot);
    // Takes rows read after the first part of a windowed read.
    void TakeRowsRead(uint64_t generation, SCatalogueSnapshot& snapshot);
    // Reads rows that hold only their key here, from first on.
    void ReadRowsHere(std::size_t first, std::size_t end);
    void RunAfterResultsShown();
    bool CanQueryOffThread() const;
    // A window shows the list: its refreshes are read on the query worker,
    // so the host's thread never waits for the catalogue. Without one
    // (hardware browsing, a render) the rows are read where they are asked.
    bool RefreshesOffThread() const;
    void ReadResultsHere(bool requery, bool select);
    // Multi presets are left out while a slot is targeted.
    int32_t CurrentMultiMode() const { return mHotswapSlot != 0 ? 0 : 2; }
    // Takes the "DBUpdate" lock and starts the task, or polls for another
    // instance's population.
    void StartPopulation();
    void ReadSortColumnPreference(const char* name, int32_t& column);
    void ConfigureFilterFamilies();
    void FillCategoryEntries();
    // The first column of every row, NULL skipped.
    std::vector<std::string> CollectNames(const SqlText& statement);
    void PollPopulation();
    void JoinPopulationThread();
    PresetDataId GetPresetIdWhere(const SqlText& condition);
    std::vector<std::string> GetTableNames(eTable table, int32_t mode, int32_t instrument, eColumn column,
                                           bool withFactoryCondition, bool factory);
    void DeleteUnreferencedRows(eTable table, eColumn column, eTable referring, bool keepUserPack);
    void LinkPresetToNames(eTable names, eTable links, eColumn linkColumn, const char* operation,
                           const std::vector<std::string>& list, int64_t key, bool ownTransaction);
    bool ParseKey(const std::string& text, int64_t& key, const char* operation) const;
    // The loader's answer handed to the toolbar, then a read preset run now.
    void FinishLoadRequest(IPresetLoader& loader, int32_t result);
    // The item's component's screen y; false when the item has no component.
    bool GetHardwareItemScreenY(const SHardwareItem& item, int32_t& screenY) const;
    // The name shown for what the hot-swap slot holds.
    std::string GetHotswapPresetName() const;
    // The path inside the canonical preset root, or false (logged).
    bool IsInsidePresetRoot(const std::string& path) const;
    // Where a preset file may be edited: below the preset root, or a
    // playlist's copy below the playlist folder; kNone elsewhere (logged).
    enum class EEditFolder
    {
        kNone,
        kPresets,
        kPlaylists
    };
    EEditFolder EditFolderOf(const std::string& path) const;
    std::string ConfinementRoot(const std::string& folder) const;

    IPresetManager* mPresetManager;
    PresetBrowserModel mModel;
    std::array<bool, 5> mButtonStates{};
    int32_t mInstrumentCategory = 0;
    std::array<SCategoryEntry, 5> mCategoryEntries;
    bool mRefilterGuard = false;
    bool mResultsStale = false;
    bool mFilterMode = true;
    bool mShowLegacyPresets = false;
    bool mLiveMode = false;
    bool mRandomOrder = false;
    IPresetBrowserView* mBrowserView = nullptr;
    // No window is wired until one wires itself.
    bool mViewAttached = false;
    bool mHasPlaylistsLabel = false;
    std::pair<uint32_t, uint32_t> mPlaylistsLabelColours{0, 0};
    IPresetToolbarView* mPresetToolbar = nullptr;
    std::mutex mDamagedFoldersMutex;
    std::vector<std::string> mDamagedPresetFolders;
    std::vector<std::string> mSkippedPresetPaths;
    IConcertPanel* mProjectPanel = nullptr;
    PacksController mPacks;
    SmartFilledController mTypes;
    FilterCharacteristicsController mCharacteristics;
    SmartFilledController mVariations;
    std::unique_ptr<PlaylistController> mPlaylistController;
    FilterTagsController mTags;
    bool mSoundDesignMode = false;
    SqlText mMetadataCondition;
    SResultQuery mResultQuery;
    std::atomic<bool> mDatabaseChanged{false};
    std::atomic<bool> mStopRequested{false};
    std::string mLastSeenCounter = "0";
    std::atomic<bool> mPopulationPending{false};
    uint32_t mOwnInstrumentId;
    int32_t mHotswapSlot = 0;
    int32_t mLastLoadResult = -1;
    bool mCategoryWasMulti = false;
    bool mPreviousNextDelegated = false;
    bool mGroupedInstrument;
    std::function<void(const std::string&)> mScanReadObserver;
    std::function<void()> mScanBatchObserver;
    std::function<void()> mMissingRowsObserver;
    std::function<void()> mTaskExitObserver;
    std::future<void> mPopulationFuture;
    std::thread mPopulationThread;
    bool mTaskStarted = false;
    // The last start of the scan failed with neither a busy nor a damaged
    // file: the next poll starts it again.
    bool mRetryPopulationStart = false;
    // A read-only catalogue's notice, until a toolbar has shown it.
    bool mReadOnlyNoticePending = false;
    // The playlists of a read-only catalogue were said to be read-only.
    bool mReadOnlyPlaylistsLogged = false;
    bool mPopulationRequested = false;
    // The task's own connection while it is open, for a close to interrupt,
    // and whether its statement in progress may be interrupted.
    std::mutex mTaskConnectionMutex;
    Database* mTaskConnection = nullptr;
    bool mTaskInterruptible = false;
    // Scan batches written since the scan's last checkpoint; its thread only.
    int mBatchesSinceCheckpoint = 0;
    // The message thread's posted start of timer 2 finds the controller
    // through this, and nothing once it has gone.
    std::shared_ptr<std::atomic<PresetBrowserController*>> mSelf;
    // Seeded once per controller for the random result order.
    std::mt19937 mShuffleGenerator{std::random_device{}()};
    bool mShowAllPacks = false;
    // Refreshes read off the message thread: each request takes the next
    // number; a list shows only the snapshot of its latest request.
    std::unique_ptr<CatalogueQueryWorker> mQueryWorker;
    uint64_t mQueryCounter = 0;
    uint64_t mNamesIssued = 0;
    uint64_t mRowsIssued = 0;
    uint64_t mRowsApplied = 0;
    uint64_t mFacetsApplied = 0;
    uint64_t mNamesApplied = 0;
    bool mRequestedSelect = false;
    std::function<void()> mAfterResultsShown;
    std::function<void(uint64_t, bool)> mSnapshotObserver;
    std::function<void()> mQueryReadObserver;
    std::function<void()> mQueryRestObserver;
    // The windowed read: rows each way around the window, the window's
    // first row, and the window last asked of the worker (by request).
    std::size_t mWindowRows = 64;
    std::size_t mShownFirst = 0;
    uint64_t mWindowAskedFor = 0;
    std::size_t mWindowAskedFirst = 0;
    std::size_t mWindowAskedEnd = 0;
};

} // namespace Vantrel::JuceVantrelLib
