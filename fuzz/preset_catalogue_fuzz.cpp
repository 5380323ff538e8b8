// Opens a catalogue file of any content, as a controller does with the
// shared db.db3 that another program may have written, then runs the
// lookups, name lists, result list and the removal of missing presets over
// it: nothing may crash, throw or leave an attached file.
#include "FuzzSupport.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Vantrel::Fuzz::ScratchFolder();
    for (const char* suffix : {"-wal", "-shm", "-journal"})
    {
        std::error_code error;
        std::filesystem::remove(folder + "/db.db3" + suffix, error);
    }
    const std::string path = Vantrel::Fuzz::WriteInput("db.db3", data, size);
    try
    {
        PresetBrowserController controller(path, nullptr, {"Corvana"});
        controller.GetPresetIdByKey(1);
        controller.GetPresetIdByPath(folder + "/Corvana/User/P/N");
        controller.GetPackNames(2);
        std::vector<std::string> names;
        controller.GetTypeNames(names, 0);
        controller.GetCharacteristicNames(names, 2);
        controller.GetTagNames(names, 0);
        controller.GetAllPresets(2, 45);
        controller.GetProductIds();
        // The result list over the file's own names: one of each family
        // selected, a search with quote and wildcards, odd sort columns.
        for (SmartFilledController* family :
             {static_cast<SmartFilledController*>(&controller.GetPacksController()),
              &controller.GetTypesController(),
              static_cast<SmartFilledController*>(&controller.GetCharacteristicsController()),
              &controller.GetVariationsController()})
        {
            if (!family->GetNames().empty())
            {
                family->SetSelectedItems({family->GetNames().front()}, false);
            }
        }
        controller.filterPresetList("a'%_", true, 0, 1, true, 3, false);
        // The header and list events, the pack lists and the playlists of
        // the file's own rows.
        controller.OnColumnTypeChanged(1, 2);
        controller.OnColumnSortChanged(0, 1, false);
        controller.OnColumnTypeChanged(0, 9);
        SBrowserRow marked;
        marked.mFavorite = true;
        controller.OnResultFavoriteToggled(0, marked);
        controller.OnFavoritesFirstChanged(true);
        controller.GetPresetsOfPack(2, "P'", 1, "T", 45);
        controller.ReserveResultRows();
        PlaylistController& playlists = controller.GetPlaylists();
        playlists.Refresh();
        playlists.SelectPreset(static_cast<int32_t>(playlists.GetRowModel().size()) - 1);
        playlists.DeleteAllPlaylists();
        controller.SetInstrumentCategory(2);
        controller.ClearAllFilters(true);
        controller.removeMissingPresets();
        KnownPresetFiles known = controller.ReadKnownPresetFiles();
        (void)known;
    }
    catch (const DatabaseError&)
    {
        // A file that cannot be opened at all: reported to the creator.
    }
    return 0;
}
