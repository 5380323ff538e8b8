#pragma once

#include "Preset/PlaylistRecords.h"
#include "Preset/PresetData.h"

#include <functional>
#include <memory>
#include <string>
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
};

// What the preset manager and the mapping manager ask of the preset browser
// controller and its database. The preset database provides the real one.
class IPresetBrowserController
{
public:
    virtual ~IPresetBrowserController() = default;
    virtual std::string GetStoredPresetFilePath(const PresetDataId& id) = 0;
    virtual bool PackNameExists(const std::string& name) = 0;
    virtual bool PresetNameExists(const std::string& name) = 0;
    virtual void UpdatePresetEntry(const PresetDataId& id, const std::string& path, bool flag1,
                                   bool flag2) = 0;
    virtual void UpdateSmartFilledControllers(bool refilter) = 0;
    // Null when the controller has no playlist model.
    virtual IPlaylistController* GetPlaylistController() = 0;
    // The browser's part selection from a hardware button; false when refused.
    virtual bool SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text) = 0;
    // 1 or 2 while a part of a multi is selected.
    virtual int32_t GetSelectedPart() const = 0;
    // True for the controller of the sound store.
    virtual bool IsSoundStoreController() const { return false; }
    // The browser's instrument ids as decimal texts.
    virtual std::vector<std::string> GetInstrumentList() const { return {}; }
    // What the preset loader's post-load step asks: the manager behind the
    // browser, the hot-swap slot (0: none), and the refresh of the window's
    // current preset and of the toolbar's part-2 state.
    virtual IPresetManager* GetPresetManager() const { return nullptr; }
    virtual int32_t GetHotswapSlot() const { return 0; }
    virtual void RefreshBrowserCurrentPreset() {}
    virtual void UpdateToolbarPart2Active() {}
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
