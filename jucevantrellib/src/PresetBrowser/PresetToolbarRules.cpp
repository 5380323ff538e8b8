/*
 * Settles what a preset toolbar shows and allows, without touching any widget. The caption and the
 * step check only read controller state. The removal works on the file system and reports file
 * errors as false through std::error_code.
 */
#include "PresetBrowser/PresetToolbarRules.h"

#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <filesystem>
#include <system_error>

namespace Vantrel::JuceVantrelLib
{

std::string ToolbarTypeCaption(PresetBrowserController& controller)
{
    const PlaylistController& playlists = controller.GetPlaylists();
    const std::vector<SPlaylistRow>& rows = playlists.GetRowModel();
    const int32_t selected = playlists.GetSelectedRow();
    if (selected >= 0)
    {
        if (static_cast<std::size_t>(selected) >= rows.size())
        {
            return {};
        }
        // Walks up to the nearest playlist row, so a preset row takes the name of the playlist it
        // is listed under. With rows playlist, preset, preset and row 2 selected, the walk ends at
        // row 0. If no playlist row is found, the filter and type captions below decide.
        for (int32_t row = selected; row >= 0; --row)
        {
            const SPlaylistRow& candidate = rows[static_cast<std::size_t>(row)];
            if (candidate.mIsPlaylist)
            {
                const std::vector<SPlaylistInfo>& summaries = playlists.GetPlaylists();
                const int32_t position = candidate.mPlaylistIndex;
                return position >= 0 && static_cast<std::size_t>(position) < summaries.size()
                           ? summaries[static_cast<std::size_t>(position)].mName
                           : std::string();
            }
        }
    }
    if (controller.IsFilterActive())
    {
        return "FILTER";
    }
    const std::set<std::string>& types = controller.GetTypesController().GetSelected();
    return types.size() == 1 ? *types.begin() : "ALL TYPES";
}

bool IsToolbarStepBlocked(const PresetBrowserController& controller, bool next, bool storeOpen,
                          bool midiAssign)
{
    return controller.GetControllerButtonState(1) || controller.GetControllerButtonState(2) ||
           (next ? controller.IsNextPressed() : controller.IsPreviousPressed()) || storeOpen || midiAssign;
}

bool RemovePartCopyFile(const std::string& path, const std::string& presetsRoot)
{
    namespace fs = std::filesystem;
    if (path.empty() || presetsRoot.empty())
    {
        return false;
    }
    std::error_code error;
    // Links in the root are resolved here and in the parent below, so both sides compare equal
    // however the root is reached.
    const fs::path folder = fs::weakly_canonical(fs::path(presetsRoot) / "tmp", error);
    if (error)
    {
        return false;
    }
    // The link itself is judged, not what it points to.
    const fs::path file = fs::path(path).lexically_normal();
    // Normalising came first, so a path such as "tmp/x/../a" is judged by the parent "tmp".
    const fs::path parent = fs::weakly_canonical(file.parent_path(), error);
    if (error || parent != folder || !fs::is_regular_file(fs::symlink_status(file, error)))
    {
        return false;
    }
    return fs::remove(file, error) && !error;
}

} // namespace Vantrel::JuceVantrelLib
