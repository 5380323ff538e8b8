#pragma once

// The instrument's playlists: the catalogue's Playlists and Preset_Playlists
// rows, mirrored in the concert file, with the flat row model that the
// playlist list and the live panel show and the live entry whose preset is
// loaded. Everything runs on the message thread; only the cleanup of a
// renamed entry's old file runs on a task of its own.

#include "jucevantrellib/Preset/IPresetBrowserController.h"
#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PresetRenameCleanupTask.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;
class IPlaylistListView;
class ILivePanelView;
class IConcertPanel;
class IPlaylistPresetSaver;
class CatalogueChange;

// One row of the flat playlist list: a playlist row followed by one preset
// row (an entry) per preset of that playlist.
struct SPlaylistRow
{
    bool mIsPlaylist = false;
    // Playlist rows: the playlist's place in the list, its name and entries.
    int32_t mPlaylistIndex = 0;
    std::string mName;
    std::vector<SPresetInfo> mPresets;
    // Preset rows: the entry's place in its playlist, its catalogue key (-1
    // when the preset is not catalogued) and the file it loads.
    int32_t mPosition = 0;
    int64_t mPresetKey = -1;
    std::string mFilePath;
};

// One playlist as the catalogue lists it: its number and the number of its
// slots whose preset has a file.
struct PlaylistSummary
{
    std::string mName;
    int32_t mIndex = 0;
    int32_t mPresetCount = 0;
};

// One occupied slot: its number and the preset's file and name (both empty
// when the preset row is gone).
struct PlaylistEntry
{
    int32_t mSlot = 0;
    std::string mPath;
    std::string mName;
};

// What a change of the playlists could not do: one line per failure, each
// naming the change, the playlist (and preset or file) and the reason.
// mNotUndone is set when taking the change back left something where it
// should not be (a line then names it by path): the change is not "left as
// it was".
struct PlaylistFailures : std::vector<std::string>
{
    using std::vector<std::string>::vector;
    bool mNotUndone = false;
    // Adds the lines of another part of the same change.
    PlaylistFailures& operator+=(const PlaylistFailures& more)
    {
        insert(end(), more.begin(), more.end());
        mNotUndone = mNotUndone || more.mNotUndone;
        return *this;
    }
    // A line of an undo that failed.
    void NotUndone(const std::string& line)
    {
        push_back(line);
        mNotUndone = true;
    }
};

class PlaylistController : public IPlaylistController
{
public:
    // The default playlist file: <playlist folder>/plugin.concert.xml. Set
    // by InitPaths; read it through GetPlaylistConfFile from other threads.
    static std::string sPlaylistConfFile;
    // Computes the per-user playlist folder, creates it, and sets
    // sPlaylistConfFile; without a per-user folder it logs and leaves the
    // file empty. Each host-facing component runs it when it initialises.
    static void InitPaths();
    // <data>/Vantrel/Corvana/User/Playlist/ (empty without a user folder).
    static std::string GetPlaylistFolder();
    static std::string GetPlaylistConfFile();
    // <data>/Vantrel/Corvana/User/: the older playlist file lies there.
    static std::string GetUserFolder();
    // The two places of the older playlist file, in the order they are tried.
    static std::string GetLegacyPlaylistFilePath();
    static std::string GetLegacyPlaylistFileAltPath();
    // Reads a concert file (empty path: the default one); see ParseConcertFile.
    static bool ParseFromFile(std::vector<SPlaylistInfo>& playlists, const std::string& path);
    // Copies the default concert file to "<file>.bck" when it parses.
    static void BackupPlaylistFile();

    // Opens its own connection to the catalogue; the owner is not owned and
    // may be null (then nothing is loaded and no manager is told).
    PlaylistController(const std::string& databasePath, PresetBrowserController* owner);
    ~PlaylistController() override;
    PlaylistController(const PlaylistController&) = delete;
    PlaylistController& operator=(const PlaylistController&) = delete;

    // What the preset manager asks.
    SPlaylistEntry GetEditedPlaylistEntry() const override;
    void ImportPlaylists(std::vector<PresetData>& presets, const SPlaylists& playlists) override;
    std::vector<std::string> GetImportedPlaylistFailures() const override
    {
        return mImportedPlaylistFailures;
    }
    void PlaceImportedPresets(const std::vector<PresetData>& stored) override;

    // Rebuilds the rows from this instrument's playlists in the catalogue,
    // in playlist order, and tells the list view.
    void Refresh();
    // This instrument's playlists in number order, and the occupied slots of
    // one of them in slot order.
    // read, when given, is false when the catalogue did not answer.
    virtual std::vector<PlaylistSummary> ListPlaylists(bool* read = nullptr);
    virtual std::vector<PlaylistEntry> GetPlaylistEntries(int32_t index, bool* read = nullptr);
    // Writes every playlist of the catalogue to the default concert file,
    // with the current entry (storeCurrentIndex) or the one the file had,
    // after a change. Playlists of the file this instance never saw (another
    // instance's, the user's own) are kept, with free numbers; a file that
    // is not the one this instance last read or wrote is copied to ".bck"
    // first. A catalogue found damaged or whose playlists do not read whole
    // writes nothing: the file stays as it is. A file that does not parse
    // is set aside and restored first (see LoadPlaylistFile).
    bool SaveToFile(bool storeCurrentIndex) override;
    // The same when nothing changed (an instance closing): only when the
    // tables were read from the file or changed here, or there is no file.
    bool SaveToFileOnClose(bool storeCurrentIndex);
    // Makes sure the playlist folder exists and replaces the stored
    // playlists by those of the default concert file. A file that does not
    // parse is renamed aside ("<file>.damaged-<time>") and written again
    // from what remains (MergeConcertSources: the tables, ".bck", the
    // playlist folders), and the list view says so once.
    void LoadPlaylistFile(bool resolvePaths) override;
    // The same after a concert was copied into the playlist folder: the
    // tables may hold the concert before it and are never a source. The
    // rows are emptied only once the load is under way; "" when the
    // concert's playlists were loaded, else why not (the tables, the rows
    // and the live entry then stay the concert's before).
    std::string ReloadProjectPlaylistFile() override;
    std::string CheckPlaylistsReplaceable() override;
    // Before a concert is saved: a modified playlist copy that is the live
    // entry is saved in place through the saver. Why an edit of the live
    // copy was not stored, or "".
    std::string SaveModifiedPlaylistPreset();
    // Empties the rows and both views; the selection stays.
    virtual void Clear();
    // An empty concert: this instrument's playlists deleted, the rows
    // rebuilt and the concert file emptied. False, with every playlist
    // kept and why in failure, when the catalogue or the file refused.
    bool ResetPlaylists(std::string* failure = nullptr);
    // The concert module's names for the three above.
    std::string SaveEditedLivePreset() override { return SaveModifiedPlaylistPreset(); }
    std::string GetConcertFailure() const override { return mConcertFailure; }
    void ClearModel() override { Clear(); }
    std::string ClearAll() override
    {
        std::string failure;
        ResetPlaylists(&failure);
        return failure;
    }
    // A reload of the same concert keeps the live entry, the browsed entry
    // and the chosen playlist where the reload found them again (by
    // playlist name and file). Another concert, and New concert, keep the
    // chosen playlist and the browsed entry where the refresh found them
    // by name, but leave no entry live; a loaded copy of the playlist
    // folder is no longer its file's preset (its file is the new concert's,
    // or no entry's): the sound stays, with its edits, a save of it asks
    // for a name instead of writing into the new concert, and the concert's
    // Save stores the new concert without it.
    void ConcertReplaced(bool sameConcert) override;
    // The same as another concert's load, for a change another instance
    // made: the rows are read again first (the place found by name), and
    // the sound left playing is not kept out of the concert's Save: an
    // edit of it makes that Save refused and told.
    void ConcertChangedElsewhere() override;
    // Reads the older playlist layout.
    bool ParseFromFileLegacy(SPlaylists& playlists, const std::string& path);
    // What became of the older playlist file: taken over (or none there, or
    // one that does not read, which stays), it held no playlist (it goes),
    // or it is kept for a later start because nothing of it could be stored
    // now (the user is told when the list is shown).
    enum class ELegacyImport
    {
        kDone,
        kEmpty,
        kKept
    };
    // Takes over the older playlist file once: its playlists replace the
    // stored ones as a new concert, whole or not at all, and the file goes
    // only once all of them are stored.
    ELegacyImport ImportLegacyPlaylistFile();

    // Loads an entry row (making it the current entry), only shows a
    // playlist row; -1 selects nothing. False, with nothing changed, while a
    // selection runs and for rows outside -1 .. rows - 1.
    bool SelectPreset(int32_t row);
    // Selects the first row with the path inside the named playlist, -1 when
    // none (or either text is empty).
    void ReselectEntry(const std::string& playlist, const std::string& path);
    // The entry number entry of the playlist at position: its slot, path and
    // name; 0 and two empty texts when there is none.
    PlaylistEntry GetEntry(int32_t position, int32_t entry) const;

    const std::vector<SPlaylistRow>& GetRowModel() const { return mRows; }
    const std::vector<SPlaylistInfo>& GetPlaylists() const { return mPlaylists; }
    int32_t GetCurrentEntry() const { return mCurrentEntry; }
    // The selected row (-1 none); the setter only moves the mark, as the
    // live view's arrow keys do over playlist rows.
    int32_t GetSelectedRow() const { return mSelectedRow; }
    void SetSelectedRow(int32_t row) { mSelectedRow = row; }

    // A notice kept for a list view is offered to it when it is set.
    void SetListView(IPlaylistListView* view);
    // Offers the kept notice to the list view; kept until it was shown.
    void DeliverPendingNotice();
    IPlaylistListView* GetListView() const { return mListView; }
    void SetLivePanel(ILivePanelView* panel) { mLivePanel = panel; }
    ILivePanelView* GetLivePanel() const { return mLivePanel; }
    void SetPresetSaver(IPlaylistPresetSaver* saver) { mPresetSaver = saver; }
    IPlaylistPresetSaver* GetPresetSaver() const { return mPresetSaver; }
    // Editing. Names must pass IsAllowedPlaylistName; folders are acted on
    // only when they are real folders inside the playlist folder.
    // The playlist's own folder, created when missing (empty when refused).
    virtual std::string GetPlaylistFolder(const std::string& name);
    // Creates the playlist at idx with its 128 slots and folder, or renames
    // the playlist that has idx, moving its folder. A number held by a
    // playlist the rows do not show stays its own: the new playlist takes
    // the first free number. A change that fails is undone whole (rows,
    // folders, the concert file) and returned.
    virtual PlaylistFailures CreateOrRenamePlaylist(const std::string& name, int32_t idx, bool refresh);
    // Deletes the playlist numbered idx, its slots and its folder; its
    // copies' rows stay. A folder that cannot be removed keeps the playlist.
    virtual PlaylistFailures DeletePlaylist(int32_t idx, bool refresh);
    // The list's requests name a playlist by its position in the rows as
    // they were shown. Each acts only while the catalogue still holds that
    // playlist under the number and the name shown; otherwise nothing
    // changes, the user is told once that the playlists were changed
    // elsewhere, and the rows are read again.
    // True when the playlist was deleted; what failed in failures.
    bool DeleteShownPlaylist(int32_t position, PlaylistFailures& failures);
    PlaylistFailures RenameShownPlaylist(int32_t position, const std::string& name);
    // The stored number of the playlist at position in the rows; -1 for none.
    int32_t GetPlaylistNumber(int32_t position) const;
    // The position in the rows of the playlist of that name; -1 for none.
    int32_t GetPlaylistPosition(const std::string& name) const;
    // The number for a playlist the list creates: the count of the shown
    // playlists, or with gaps in their numbers the first one none holds.
    int32_t GetNewPlaylistNumber() const;
    // Copies the presets into the playlist after its last entry, as many as
    // free slots remain. A copy that fails leaves no file and no row.
    PlaylistFailures AppendPresetsToPlaylist(const std::vector<std::string>& paths, int32_t idx,
                                             bool refresh);
    virtual void AppendPresetToPlaylist(const std::string& path, int32_t idx, bool refresh)
    {
        AppendPresetsToPlaylist({path}, idx, refresh);
    }
    // Copies the presets into the playlist that holds the row, at the row
    // (below the playlist's own row), as many as free slots remain.
    PlaylistFailures InsertPresetsAtRow(const std::vector<std::string>& paths, int32_t row, bool refresh);
    virtual void InsertPresetAtRow(const std::string& path, int32_t row, bool refresh)
    {
        InsertPresetsAtRow({path}, row, refresh);
    }
    // Makes consecutive slots from firstSlot refer to existing presets. Paths
    // that would reach past the last slot place nothing (logged): a playlist
    // is never cut.
    void PlacePresetsInSlots(const std::vector<std::string>& paths, int32_t idx, int32_t firstSlot,
                             bool refresh);
    virtual void PlacePresetInSlot(const std::string& path, int32_t idx, int32_t slot, bool refresh)
    {
        PlacePresetsInSlots({path}, idx, slot, refresh);
    }
    // Empties the slots of the playlist numbered idx that refer to the
    // preset; a playlist copy's row and folder go too. The rows, the folder
    // and the concert file change together or not at all.
    virtual PlaylistFailures RemovePresetFromPlaylist(const std::string& path, int32_t idx);
    // The statement's result.
    int RenumberPlaylist(const std::string& name, int32_t oldIdx, int32_t newIdx, bool refresh);
    // Numbers the playlists 0, 1, ... in their order and writes their
    // entries and the concert file. Not one transaction: on a failure the
    // playlists renumbered before it keep their new numbers (mNotUndone
    // then set), the rest keep theirs.
    PlaylistFailures NormalizePlaylistIndices();
    // Writes the playlist's 128 slots from the row model, entries packed. A
    // playlist of more entries is not written (logged) and the row model is
    // read back from the tables. Without writeConcert the concert file is
    // left to the change's next rewrite (one that moves an entry between
    // two playlists writes it once, with both).
    PlaylistFailures RewritePlaylistEntries(int32_t position, bool writeConcert = true);
    // Whether a playlist of that many entries fits the slots; when not, the
    // user is told (a logged error naming the playlist and the count) that
    // the operation was refused.
    bool FitsInSlots(const std::string& playlist, std::size_t entries, const char* operation) const;
    // Writes and registers a playlist copy; its path relative to the
    // playlist's folder, empty on failure (nothing left; what failed in
    // failure, when given; leftOver set when the copy could not be taken
    // back, which failure then names).
    std::string CopyPresetIntoPlaylist(const std::string& source, int32_t position,
                                       std::string* failure = nullptr, bool* leftOver = nullptr);
    // Tells the user once what a change could not do, listed under the
    // title: in the list view once it is free, logged only without one.
    void ReportFailures(const std::string& title, const PlaylistFailures& failures);
    // Stores parsed playlists; with resolvePaths each entry path is taken
    // below its playlist's folder and must stay inside the allowed folders.
    bool LoadFromFileIntoDB(const std::vector<SPlaylistInfo>& playlists, bool resolvePaths, bool refresh);
    // Deletes every playlist of this instrument (folders stay).
    void DeleteAllPlaylists();
    // The playlist of a row: the nearest playlist row at or before it; -1
    // before any, the playlist count at or past the end.
    int32_t GetPlaylistOfRow(int32_t row) const;

    // Moves the entry of row source before the entry at row target, into
    // another playlist with its copy's folder.
    PlaylistFailures MoveEntryRow(int32_t source, int32_t target);
    // Gives the playlist numbered oldIdx the number newIdx and shifts those
    // in between: all of them with the concert file, or none.
    PlaylistFailures MovePlaylist(const std::string& name, int32_t oldIdx, int32_t newIdx, bool refresh);
    // Renames the entry number slot of the playlist at position: the concert
    // file's element, a new preset file beside the old one and its row; the
    // old file is removed by a cleanup task. The name must be 1 to 32
    // characters of the name set and a safe file name.
    // False with nothing changed when it is refused or fails; what failed,
    // when the change was tried, in failures.
    bool RenamePreset(int32_t position, int32_t slot, const std::string& newName,
                      PlaylistFailures* failures = nullptr);
    // The selected entry: its number in its playlist, file and name; 0 and
    // two empty texts when no entry row is selected.
    SPlaylistEntry GetSelectedEntry() const;
    // Removes the selected entry from its playlist; what failed.
    PlaylistFailures RemoveSelectedEntry();
    // Renames the selected entry; false when none is selected (a line in
    // failures says so) or it failed (what failed in failures, as
    // RenamePreset).
    bool RenameSelectedEntry(const std::string& name, PlaylistFailures* failures = nullptr);
    // Settles what an interrupted change left in the playlist folder: the
    // folders it set aside (".removed-...") go back under their name while
    // the catalogue still holds their rows, and are removed once it does
    // not. Never over an existing file or folder; what cannot be settled is
    // logged with its path. Run at start, before the concert file is read.
    void SettleSetAsideFolders();
    // Test hook: waits for the cleanup task of the last rename.
    void WaitForRenameCleanup() { mRenameCleanup.Wait(); }

    // Import. Gives the bundle's playlists free numbers and renames bundle
    // presets that clash with stored ones (their entries follow); false, with
    // both lists emptied, when too few numbers are free.
    bool PrepareImportedPlaylists(std::vector<PresetData>& presets, std::vector<SPlaylistInfo>& playlists);
    // The file of a stored preset with the identity's name, instrument,
    // origin and pack; empty when none.
    std::string FindStoredPresetPath(const PresetDataId& id);
    // The older playlists into a new concert in place of the stored ones:
    // each created with its number and its presets copied in; the number of
    // playlists processed. Whole or not at all: when a step fails the tables,
    // the folders and copies made and the concert file are as before, 0 is
    // returned and failure (when given) says why.
    int32_t ImportLegacyPlaylists(const std::vector<SPlaylistInfo>& playlists,
                                  std::string* failure = nullptr);
    void SetConcertPanel(IConcertPanel* panel) { mConcertPanel = panel; }
    // Playlist archives (".svplaylist"): the playlist folder zipped under one
    // top folder named after the archive's file, links left out, written to
    // a temporary file beside the target and renamed over it; false (logged)
    // when nothing was written, an existing target then stays.
    bool ExportPlaylists(const std::string& archivePath);
    // Adds an archive's playlists after the stored ones, renaming those whose
    // name is taken ("_0", "_1", ...). The archive, its names and presets are
    // all checked before the playlist folder changes; false (logged) with
    // nothing changed when any check or step fails.
    bool ImportPlaylists(const std::string& archivePath);
    // Why the last archive import failed, in the system's words; empty after
    // one that worked.
    const std::string& GetLastArchiveFailure() const { return mLastArchiveFailure; }

    // Forgets the views: the editor calls it before its views go.
    void DetachViews()
    {
        SetListView(nullptr);
        mLivePanel = nullptr;
        mConcertPanel = nullptr;
        mPresetSaver = nullptr;
    }

    // Live mode: the steps (every load goes through SelectPreset), the
    // browsed entry of the hardware (highlighted, nothing loaded) and the
    // texts of both.
    // Scrolls both views to the row; -1 is the current entry (nothing when
    // none).
    void ScrollToRow(int32_t row);
    void SelectNextEntry();
    void SelectPreviousEntry();
    void SelectNextPlaylist();
    void SelectPreviousPlaylist();
    bool SelectPlaylist(int32_t playlist);
    bool SelectEntryOfCurrentPlaylist(int32_t entry);
    bool SelectNthEntryOfCurrentPlaylist(int32_t entry);
    void SetBrowsedEntry(int32_t row, bool stepOffPlaylistRows);
    void BrowseNextEntry();
    void BrowsePreviousEntry();
    void BrowseNextPlaylist(bool stepOntoEntry);
    void BrowsePreviousPlaylist(bool stepOntoEntry);
    void LoadBrowsedEntry();
    std::string GetBrowsedPlaylistName() const;
    std::string GetHighlightedRowText() const;
    std::pair<std::string, std::string> GetCurrentEntryTexts() const;
    std::pair<std::string, std::string> GetCurrentPlaylistTexts() const;
    int32_t GetBrowsedEntry() const { return mBrowsedEntry; }
    // The playlist bank select (or the editor) chose, by its position; -1.
    int32_t GetCurrentPlaylist() const { return mCurrentPlaylist; }
    bool IsBrowsedEntryPlaylistRow() const;
    // The catalogue key of the entry selected in the list; -1 for none or a
    // playlist row.
    int64_t GetSelectedPresetKey() const;

    // Test hooks: rows as the playlist model would build them; a reader of
    // the older playlist layout in place of ParseFromFileLegacy.
    void SetRowsForTesting(std::vector<SPlaylistRow> rows);
    void SetLegacyParserForTesting(std::function<bool(SPlaylists&, const std::string&)> parser)
    {
        mLegacyParser = std::move(parser);
    }
    // Runs when a write of the concert file holds the catalogue's write lock
    // and the folder lock, before it reads the file.
    void SetConcertWriteObserverForTesting(std::function<void()> observer)
    {
        mConcertWriteObserver = std::move(observer);
    }
    // Runs when a rename of a playlist has made its checks, before it waits
    // for the catalogue's write lock.
    void SetRenameObserverForTesting(std::function<void()> observer)
    {
        mRenameObserver = std::move(observer);
    }
    // Runs when a load of the concert file has emptied the tables, before
    // it fills them again.
    void SetLoadObserverForTesting(std::function<void()> observer) { mLoadObserver = std::move(observer); }
    // How long a change waits for another instance's write lock.
    void SetBusyTimeoutForTesting(int32_t milliseconds) { mDatabase.SetBusyTimeout(milliseconds); }

private:
    // Where the player is: the live entry and the hardware's browsed row by
    // their playlist's name and file (a playlist row by its name alone), and
    // the current playlist by its name.
    struct SPlace
    {
        std::string mPlaylist;
        std::string mPath;
        std::string mBrowsedPlaylist;
        std::string mBrowsedPath;
        std::string mCurrentPlaylist;
    };
    SPlace PlaceOfRows() const;
    // While a change has the rows in hand (emptied, reordered, filled from
    // tables it may roll back), every refresh finds the player's place by
    // what it was when the change began: a change refused or rolled back
    // leaves the same entry live and selected, and the entry buttons go on
    // from where they were. A change that moves the entry releases the hold
    // before its last refresh.
    class LiveEntryHold
    {
    public:
        explicit LiveEntryHold(PlaylistController& playlists) : mPlaylists(playlists)
        {
            if (!mPlaylists.mHeldPlace)
            {
                mPlaylists.mHeldPlace = mPlaylists.PlaceOfRows();
                mOwn = true;
            }
        }
        ~LiveEntryHold() { Release(); }
        LiveEntryHold(const LiveEntryHold&) = delete;
        LiveEntryHold& operator=(const LiveEntryHold&) = delete;
        void Release()
        {
            if (mOwn)
            {
                mPlaylists.mHeldPlace.reset();
                mOwn = false;
            }
        }

    private:
        PlaylistController& mPlaylists;
        bool mOwn = false;
    };
    uint32_t InstrumentId() const;
    bool WriteConcert(bool storeCurrentIndex);
    // "" when the file's playlists were loaded, else why not.
    std::string LoadConcert(bool resolvePaths, bool projectReload);
    void NotLoaded(bool projectReload);
    void AddConcertCopyRows(bool resolvePaths);
    int64_t RowOfPlaylistFile(const std::string& path, const std::string& presetRoot);
    // The playlists of the tables with their entries; false when the
    // catalogue is known damaged or a read failed.
    bool ReadTablePlaylists(std::vector<SPlaylistInfo>& playlists);
    // Sets a concert file that does not parse aside and writes the restored
    // one, under the folder's lock; false when it stays as it was.
    bool RestoreDamagedConcert(bool projectReload);
    // Kept until a list view on screen has shown it.
    void NoticeInListView(const std::string& title, const std::string& text);
    // ImportPlaylists(archivePath) without its catch-all.
    bool ImportPlaylistArchive(const std::string& archivePath);
    // Takes an import back: the playlists created, the folders placed and
    // their copies' rows, the concert file when it was written since writes.
    PlaylistFailures TakeBackImport(const std::vector<std::string>& created,
                                    const std::vector<std::filesystem::path>& placed, int64_t writes);
    std::string mLastArchiveFailure;
    // Places the pending imported entries: with no stored presets, those
    // that name presets already in the catalogue; with them, those that name
    // the bundle's own presets.
    void PlaceImportedEntries(const std::vector<PresetData>* stored);
    int64_t PlaylistKey(int32_t idx);
    // The key of the stored playlist with that number and name; -1 for none.
    int64_t PlaylistKeyOf(int32_t idx, const std::string& name);
    // The key of the playlist the rows show at position, while the catalogue
    // holds it under the number and name shown; else -1, the user told once
    // and the rows read again.
    int64_t ShownPlaylistKey(int32_t position);
    // The same for the shown playlist numbered idx (any stored playlist of
    // that number while the rows show none).
    int64_t ShownPlaylistKeyOfNumber(int32_t idx);
    // True while the catalogue holds the entries the rows show for the
    // playlist at position, in their order (read in the caller's
    // transaction).
    bool ShownEntriesStored(int32_t position);
    void TellPlaylistsChangedElsewhere();
    bool IsNumberShown(int32_t idx) const;
    // Refuses a name not allowed or taken, with the list's message; true
    // when it is refused.
    bool RefusePlaylistName(const std::string& name);
    // Under the write lock of a rename: the playlist still holds its old
    // name and no playlist the new one. Another window may have renamed it,
    // or taken the name, since the list was read: two renames of one
    // playlist, or two playlists of one name, would share one folder.
    bool IsStillNamed(int64_t key, const std::string& oldName, const std::string& name);
    // DeletePlaylist on the resolved playlist.
    PlaylistFailures DeleteStoredPlaylist(int64_t key, const std::string& name, bool refresh);
    // The stored name of the playlist numbered idx; empty when none.
    std::string PlaylistNameOf(int32_t idx);
    int64_t PresetKeyOfPath(const std::string& path);
    // Whether the file is the preset of an entry of any playlist.
    bool IsPlaylistEntryFile(const std::string& path);
    // The stored key of a row's preset: exact path, then its resolved form,
    // then a unique "/"-suffix match.
    int64_t FindPresetKeyForEntry(const std::string& path);
    int32_t PlaylistRowIndex(int32_t position) const;
    // Whether the rows show the playlist numbered idx under that name.
    bool IsShownPlaylist(int32_t idx, const std::string& name) const;
    bool IsRow(int64_t row) const;
    bool IsPresetRow(int64_t row) const;
    // The playlist row of the playlist that holds the row; -1 for none.
    int32_t PlaylistRowOf(int32_t row) const;
    int32_t LastPlaylistRow() const;
    // Before a step from the hardware or the entry buttons: the concert
    // another instance made current since is followed (the preset manager
    // asks the project manager), so the step acts on its rows.
    void FollowConcert();
    // The live entry goes and the loaded copy is no longer its file's
    // preset; the chosen playlist and the browsed entry stay.
    void LeaveConcertBefore();
    // The list view's and the live panel's highlight follow the browsed entry.
    void ShowBrowsedEntry();
    // Browses the playlist row (or the entry after it), -1 for none.
    void BrowseToPlaylistRow(int32_t row, bool stepOntoEntry);
    void ShowListMessage(const std::string& title, const std::string& text);
    // SelectPreset's steps; a refresh re-marks its entry without loading it.
    bool ApplySelection(int32_t row, bool load);
    // The entry row whose file the loaded preset came from, preferred when
    // it is one of them; -1 when none is.
    int32_t EntryOfLoadedPreset(int32_t preferred) const;
    // The row of the entry with the path inside the named playlist, -1.
    int32_t FindEntryRow(const std::string& playlist, const std::string& path) const;
    // The statement's result.
    int WriteSlots(int64_t playlistKey, const std::vector<int64_t>& presetKeys);
    // Copies the presets into the playlist at position idx, entry rows from
    // the insertion row on, and rewrites its slots; the number inserted in
    // inserted. When the slots cannot be written the copies go again.
    PlaylistFailures InsertCopies(const std::vector<std::string>& paths, int32_t idx, int32_t insertion,
                                  int32_t& inserted);
    // The steps of CreateOrRenamePlaylist on the tables and the folders.
    PlaylistFailures CreateStoredPlaylist(const std::string& name, int32_t idx, bool needsFolder);
    // With needsFolder (writeConcert) the user's own change: the concert file
    // is written before the rows are kept, and both are undone together.
    PlaylistFailures RenameStoredPlaylist(int64_t key, const std::string& oldName, const std::string& name,
                                          bool writeConcert);
    // The rows and the playlists follow a rename to the new name and folder
    // (from and to empty when no folder moved); with loaded, once the
    // rename was kept, the loaded preset's file too.
    void FollowRenamedPlaylist(const std::string& oldName, const std::string& name, const std::string& from,
                               const std::string& to, bool loaded);
    // Removes a playlist created here again: its rows and its folder.
    PlaylistFailures UndoCreatedPlaylist(const std::string& name, int32_t idx);
    // The failure line of a concert file that the last write left as it
    // was (a disk that refused it or a refusal of the writer), empty when
    // the last write succeeded.
    std::string ConcertWriteFailure(const std::string& change);
    // After a change was rolled back: when the concert file was written
    // since writes (a count of mConcertWrites), it is written again from
    // the tables; a line naming the file when that fails.
    void RestoreConcertAfterRollback(int64_t writes, PlaylistFailures& failures);
    // The concert file written from the rows as they are now; its failure
    // line for change added to failures.
    void WriteConcertFor(const std::string& change, PlaylistFailures& failures);
    // With writeConcert the concert file written from the change not yet
    // kept, then the change kept: both hold it, or failures says which did
    // not. Nothing is done once failures holds a line.
    void SaveConcertThenCommit(CatalogueChange& stored, const std::string& change, bool writeConcert,
                               PlaylistFailures& failures);
    // After a failure: the change rolled back, the rows read again when
    // they were shown, and the concert file as it was before writes.
    void RollBackWithConcert(CatalogueChange& stored, bool refresh, int64_t writes,
                             PlaylistFailures& failures);
    // Removes a copy and its row that no slot refers to; false (reason set)
    // when its folder stays.
    bool DiscardCopy(const std::string& path, std::string* reason = nullptr);

    Database mDatabase;
    PresetBrowserController* mOwner;
    std::vector<SPlaylistInfo> mPlaylists;
    std::vector<SPlaylistRow> mRows;
    int32_t mCurrentEntry = -1;
    // The entry row whose load was refused last, where the steps go on
    // from; -1 when the last selection took.
    int32_t mTriedEntry = -1;
    int32_t mBrowsedEntry = -1;
    int32_t mSelectedRow = -1;
    int32_t mCurrentPlaylist = -1;
    bool mSelecting = false;
    std::optional<SPlace> mHeldPlace;
    // The identity of a playlist copy left playing when this instance
    // loaded another concert or started a new one: the concert's Save
    // stores the concert without its edit. Gone once an entry is live.
    std::optional<PresetDataId> mKeptOutSound;
    // Whether the tables were read from the concert file or changed here;
    // the file's bytes and playlist names as this instance last read or
    // wrote them.
    bool mTablesTrusted = false;
    // Why the last concert write left the file as it was (empty when it
    // was written); the number of writes that succeeded.
    std::string mConcertFailure;
    int64_t mConcertWrites = 0;
    // Kept in order until a list view on screen has shown them.
    std::vector<std::pair<std::string, std::string>> mPendingNotices;
    std::string mSyncedBytes;
    std::set<std::string> mSyncedNames;
    // The playlists of the bundle being imported, and the paths by which
    // their entries name the bundle's own presets (one per preset, in the
    // bundle's order); those entries wait until the presets are stored.
    std::vector<SPlaylistInfo> mImportedPlaylists;
    std::vector<std::string> mImportedPresetPaths;
    std::vector<std::string> mImportedPlaylistFailures;
    IPlaylistListView* mListView = nullptr;
    ILivePanelView* mLivePanel = nullptr;
    IConcertPanel* mConcertPanel = nullptr;
    IPlaylistPresetSaver* mPresetSaver = nullptr;
    std::function<bool(SPlaylists&, const std::string&)> mLegacyParser;
    std::function<void()> mConcertWriteObserver;
    std::function<void()> mLoadObserver;
    std::function<void()> mRenameObserver;
    // Last member: destroyed first, it waits for a running cleanup task.
    PresetRenameCleanup mRenameCleanup;
};

} // namespace Vantrel::JuceVantrelLib
