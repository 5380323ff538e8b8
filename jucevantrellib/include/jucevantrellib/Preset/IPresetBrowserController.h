#pragma once

#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;

// The playlist entry being edited: its number, the preset-file path under
// which a playlist preset is saved, and its name (both empty when none).
struct SPlaylistEntry
{
    int32_t mNumber = 0;
    std::string mPath;
    std::string mName;
};

// What the preset manager asks of the playlist model.
class IPlaylistController
{
public:
    virtual ~IPlaylistController() = default;
    virtual SPlaylistEntry GetEditedPlaylistEntry() const = 0;
    virtual void ImportPlaylists(std::vector<PresetData>& presets, const SPlaylists& playlists) = 0;
    // Called by the import once the bundle's presets are stored (with their
    // final names and pack, in the order ImportPlaylists saw them): only now
    // can the imported entries that name them be placed.
    virtual void PlaceImportedPresets(const std::vector<PresetData>& /*stored*/) {}
    // The bundle's playlists the last ImportPlaylists could not create, one
    // "playlist: reason" each.
    virtual std::vector<std::string> GetImportedPlaylistFailures() const { return {}; }
    // What a concert asks of the playlists: the edited live preset saved in
    // place, the playlist file written (with the live position), the model
    // emptied and read again from the playlist folder, everything cleared.
    // The save of the edited live preset answers why it stored nothing of
    // an edit ("" when stored or unedited); a false SaveToFile leaves its
    // reason in GetConcertFailure.
    virtual std::string SaveEditedLivePreset() { return std::string(); }
    virtual bool SaveToFile(bool /*storeCurrentIndex*/) { return true; }
    virtual std::string GetConcertFailure() const { return std::string(); }
    virtual void ClearModel() {}
    virtual void LoadPlaylistFile(bool /*insidePlaylistFolder*/) {}
    // Whether the playlists can be replaced now: "" when they can, else why
    // not (another window holding the catalogue), before any file is moved.
    virtual std::string CheckPlaylistsReplaceable() { return std::string(); }
    // After a concert's playlist folder was copied into place: "" when its
    // playlists were loaded, else why not; the playlists shown and stored
    // are then still the ones before.
    virtual std::string ReloadProjectPlaylistFile()
    {
        ClearModel();
        LoadPlaylistFile(true);
        return std::string();
    }
    // An empty concert: "" when the playlists were removed, else why not;
    // they then all stay.
    virtual std::string ClearAll() { return std::string(); }
    // Once a concert's playlist folder stays in place of the one before (a
    // load or reload that was not put back), or after New concert:
    // sameConcert for a reload of the concert that was current. A reload
    // leaves the player's place where that concert has it; another concert
    // keeps the chosen playlist and the browsed entry where it has them by
    // name, but no entry of it is live, since the sound is the concert
    // before's.
    virtual void ConcertReplaced(bool sameConcert) { (void)sameConcert; }
    // Another instance made another concert current (a load, New concert):
    // the rows are read again, and the live copy is the concert before's.
    virtual void ConcertChangedElsewhere() {}
};

// What a hardware controller's display shows of a filter item: the value on
// the second line under its title, with "*" when the item is selected.
struct SHardwareDisplayRecord
{
    std::string mValue;
    std::string mTitle;
    bool mMarked = false;
};

// Two display lines: the title and ":" (a title of 15 bytes or more is cut to
// 16 instead), a line break, the marker ("*" or a blank) and the value cut to
// 15 bytes when marked, 16 otherwise. Cuts never split a UTF-8 sequence.
std::string FormatDisplayRecord(const SHardwareDisplayRecord& record);
// The same two lines without a marker; the value is cut to 16 bytes.
std::string FormatDisplayLines(const std::string& title, const std::string& value);
// The text cut to at most maxBytes bytes, backing off to the start of a
// UTF-8 sequence that the cut would split.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);

// What the preset manager, the mapping manager and the edit controller ask of
// the preset browser controller and its database. The preset database
// provides the real one; the defaults answer as a browser with nothing to
// select.
class IPresetBrowserController
{
public:
    using DisplayLines = std::pair<std::string, std::string>;

    virtual ~IPresetBrowserController() = default;
    virtual std::string GetStoredPresetFilePath(const PresetDataId& id) = 0;
    // The catalogued file of an identity; empty when none.
    virtual std::string GetFilePathOfPreset(const PresetDataId& id) { return GetStoredPresetFilePath(id); }
    // After every load into the slot (0 the whole preset).
    virtual void OnPresetLoaded(int32_t /*slot*/) {}
    virtual bool PackNameExists(const std::string& name) = 0;
    virtual bool PresetNameExists(const std::string& name) = 0;
    virtual void UpdatePresetEntry(const PresetDataId& id, const std::string& path, bool flag1,
                                   bool flag2) = 0;
    // The catalogue's rows of a preset file just saved, all or none: what
    // failed, empty when they were written.
    virtual std::string WritePresetEntry(const PresetDataId& id, const std::string& path)
    {
        UpdatePresetEntry(id, path, false, true);
        return {};
    }
    virtual void UpdateSmartFilledControllers(bool refilter) = 0;
    // Null when the controller has no playlist model.
    virtual IPlaylistController* GetPlaylistController() = 0;
    // The browser's part selection from a hardware button; false when refused.
    virtual bool SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text) = 0;
    // 1 or 2 while a part of a multi is selected.
    virtual int32_t GetSelectedPart() const = 0;
    // True for the controller of the sound store.
    virtual bool IsSoundStoreController() const { return false; }
    // Whether the browser's views are attached to the controller; false also
    // makes it forget them (before the interface that holds them is rebuilt).
    virtual void SetViewAttached(bool /*attached*/) {}
    // The browser's instrument ids as decimal texts.
    virtual std::vector<std::string> GetInstrumentList() const { return {}; }
    // What the preset loader's post-load step asks: the manager behind the
    // browser, the hot-swap slot (0: none), and the refresh of the window's
    // current preset and of the toolbar's part-2 state.
    virtual IPresetManager* GetPresetManager() const { return nullptr; }
    // The names the browser's selectors offer: packs of a mode (0 factory,
    // 1 user, 2 all), the type names of an instrument category (0 every one),
    // and whether the pack selectors offer every pack.
    virtual std::vector<std::string> ListPackNames(int32_t /*mode*/) { return {}; }
    virtual std::vector<std::string> ListTypeNames(int32_t /*category*/) { return {}; }
    virtual bool GetShowAllPacks() const { return false; }
    virtual int32_t GetHotswapSlot() const { return 0; }
    virtual void RefreshBrowserCurrentPreset() {}
    virtual void UpdateToolbarPart2Active() {}

    // MIDI bank select and program change: false when nothing was selected.
    virtual bool SelectPlaylist(int32_t /*playlist*/) { return false; }
    virtual bool SelectPlaylistPresetViaCC(int32_t /*entry*/) { return false; }

    // Hardware controller browsing; the texts go to its display.
    virtual void RequestPresetLoad(int32_t /*step*/, bool /*fast*/) {}
    virtual DisplayLines BrowsePreset(int32_t /*step*/) { return {}; }
    virtual void LoadBrowsedPreset() {}
    virtual SHardwareDisplayRecord BrowseFilter(int32_t /*step*/) { return {}; }
    virtual SHardwareDisplayRecord ValidateFilter(bool /*pressed*/) { return {}; }
    virtual bool SelectHardwareCategory(int32_t /*button*/) { return false; }
    virtual bool SelectMultiFilter(bool /*on*/) { return true; }
    virtual bool IsFilterMode() const { return false; }
    virtual bool IsLiveMode() const { return false; }
    virtual DisplayLines ActivatePresetMode() { return {}; }
    virtual SHardwareDisplayRecord ActivateFilterMode() { return {}; }
    virtual void SetControllerButtonState(int32_t /*index*/, bool /*pressed*/) {}
    virtual void LoadPreviousPreset(bool /*pressed*/, bool /*stepPresets*/) {}
    virtual void LoadNextPreset(bool /*pressed*/, bool /*stepPresets*/) {}
    virtual void ClearAllFilters(bool /*refilter*/) {}
    virtual std::string GetDisplayTitle(const std::string& text) const { return text; }
    virtual std::string GetHardwareDisplayText(int32_t /*slot*/) { return {}; }
    virtual std::string GetBrowseDisplayText(const std::string& /*first*/, const std::string& /*second*/)
    {
        return {};
    }
    virtual std::string GetCurrentDisplayText() { return {}; }
};

using PresetBrowserControllerCreator = std::function<std::unique_ptr<IPresetBrowserController>(
    const std::string& databasePath, IPresetManager& manager, const std::vector<std::string>& instruments,
    bool isDefault, int32_t value, bool soundStore)>;

// Installs the creator that CreatePresetBrowserController calls. Until the
// preset database registers one, there is none and the manager has no
// browser (every caller handles that).
void RegisterPresetBrowserControllerCreator(PresetBrowserControllerCreator creator);
const PresetBrowserControllerCreator& GetPresetBrowserControllerCreator();

} // namespace Vantrel::JuceVantrelLib
