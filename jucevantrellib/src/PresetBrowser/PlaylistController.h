#pragma once

// INTERIM playlist controller. The playlist model with its playlist and
// concert files ("Preset loader, playlist model, concert files and bank
// checks") replaces the storage, file and view parts of this class; the
// members that the browser controller itself relies on (ImportLegacyPlaylistFile,
// SetLivePanel, SelectPreset and the live-playlist stepping added beside them)
// stay on the class.

#include "PresetBrowser/Database.h"
#include "Preset/IPresetBrowserController.h"
#include "Preset/PlaylistRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;
class IPlaylistListView;
class ILivePanelView;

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
    // Copies the default concert file to "<file>.bck".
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

    // Rebuilds the rows from this instrument's playlists in the catalogue,
    // in playlist order, and tells the list view.
    void Refresh();
    // This instrument's playlists in number order, and the occupied slots of
    // one of them in slot order.
    std::vector<PlaylistSummary> ListPlaylists();
    std::vector<PlaylistEntry> GetPlaylistEntries(int32_t index);
    // Writes every playlist of the catalogue to the default concert file,
    // with the current entry (storeCurrentIndex) or the one the file had.
    bool SaveToFile(bool storeCurrentIndex);
    // Makes sure the playlist folder exists and rebuilds the rows.
    void LoadPlaylistFile(bool insidePlaylistFolder);
    // Reads the older playlist layout.
    bool ParseFromFileLegacy(SPlaylists& playlists, const std::string& path);
    // Deletes this instrument's playlists (entries first) in one transaction.
    void DeleteInstrumentPlaylists();
    // Adds each playlist after the existing ones, with its entries; the
    // number added (0 without a catalogue).
    int32_t AddPlaylists(const SPlaylists& playlists);
    // Takes over the older playlist file once: true unless the file held no
    // playlist.
    bool ImportLegacyPlaylistFile();

    // Loads an entry row (making it the current entry), only highlights a
    // playlist row; -1 selects nothing. Ignored while it runs and for rows
    // outside -1 .. rows - 1.
    void SelectPreset(int32_t row);

    const std::vector<SPlaylistRow>& GetRowModel() const { return mRows; }
    const std::vector<SPlaylistInfo>& GetPlaylists() const { return mPlaylists; }
    int32_t GetCurrentEntry() const { return mCurrentEntry; }

    void SetListView(IPlaylistListView* view) { mListView = view; }
    IPlaylistListView* GetListView() const { return mListView; }
    void SetLivePanel(ILivePanelView* panel) { mLivePanel = panel; }
    ILivePanelView* GetLivePanel() const { return mLivePanel; }
    // Forgets both views: the editor calls it before its views go.
    void DetachViews()
    {
        mListView = nullptr;
        mLivePanel = nullptr;
    }

    // Test hooks: rows as the playlist model would build them; a reader of
    // the older playlist layout in place of ParseFromFileLegacy.
    void SetRowsForTesting(std::vector<SPlaylistRow> rows);
    void SetLegacyParserForTesting(std::function<bool(SPlaylists&, const std::string&)> parser)
    {
        mLegacyParser = std::move(parser);
    }

private:
    uint32_t InstrumentId() const;

    Database mDatabase;
    PresetBrowserController* mOwner;
    std::vector<SPlaylistInfo> mPlaylists;
    std::vector<SPlaylistRow> mRows;
    int32_t mCurrentEntry = -1;
    int32_t mBrowsedEntry = -1;
    int32_t mCurrentPlaylist = -1;
    bool mSelecting = false;
    IPlaylistListView* mListView = nullptr;
    ILivePanelView* mLivePanel = nullptr;
    std::function<bool(SPlaylists&, const std::string&)> mLegacyParser;
};

} // namespace Vantrel::JuceVantrelLib
