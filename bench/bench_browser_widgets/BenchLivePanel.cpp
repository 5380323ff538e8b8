// Milliseconds of one PlaylistLivePanel::Rebuild (target 30 ms: it runs on
// every layout of the live page) over a concert of 32 playlists of 128
// entries each, read from a real catalogue.
#include "BenchTiming.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/PlaylistLivePanel.h"

#include "testsupport/IdleCatalogue.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

constexpr int kPlaylists = 32;
constexpr int kEntries = 128;

std::vector<std::string> CataloguePresets(PresetBrowserController& controller, const std::string& root)
{
    // Real preset files: a playlist holds copies of its presets' files.
    std::vector<std::string> paths;
    for (int i = 0; i < kEntries; ++i)
    {
        PresetData preset;
        preset.mId =
            PresetDataId("Stage Bank", "Stage Preset " + std::to_string(i), "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, root + "/Corvana");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!WritePresetFile(path, preset))
        {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return {};
        }
        controller.addOrUpdatePreset(preset.mId, path, 100, true);
        paths.push_back(path);
    }
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int calls = quick ? 3 : 20;
    // The set-up copies 4,096 preset files and writes their rows: in memory
    // when it can, so it does not wait on the disk.
    std::optional<Vantrel::TestSupport::ScopedEnvVar> inMemory;
    if (std::filesystem::is_directory("/dev/shm"))
    {
        inMemory.emplace("TMPDIR", std::string("/dev/shm"));
    }
    const Vantrel::TestSupport::CatalogueFolders folders;
    PlaylistController::InitPaths();
    // Another instance holds the population: the catalogue is filled here.
    const auto owned = Vantrel::TestSupport::MakeIdleController(folders.Catalogue(), nullptr);
    PresetBrowserController& controller = *owned;
    const std::vector<std::string> paths = CataloguePresets(controller, folders.mRoot);
    PlaylistController& playlists = controller.GetPlaylists();
    for (int p = 0; p < kPlaylists; ++p)
    {
        playlists.CreateOrRenamePlaylist("Set " + std::to_string(p + 1), p, true);
        playlists.AppendPresetsToPlaylist(paths, p, true);
    }

    PlaylistLivePanel panel("Live Playlist Panel", &playlists);
    panel.setSize(612, 1);
    panel.SetFont(panel.GetFont().withHeight(22.0f));
    panel.Rebuild();
    std::size_t buttons = 0;
    for (const auto& block : panel.GetBlocks())
    {
        buttons += block->GetButtons().size();
    }
    const double rebuildMs = Vantrel::Bench::MicrosecondsPerCall(calls, [&] { panel.Rebuild(); }) / 1000.0;
    std::printf("live panel, %d playlists x %d entries (%zu blocks, %zu entry buttons): rebuild %.3f ms "
                "(target 30 ms)\n",
                kPlaylists, kEntries, panel.GetBlocks().size(), buttons, rebuildMs);
    return 0;
}
