// Costs of the playlist model on a real catalogue: (a) a refresh of the rows
// with 32 playlists of 128 entries, which runs on the message thread after
// every edit, and (b) copies per second when 128 presets are appended to a
// playlist. Each figure is printed with its target and the ratio.
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using Clock = std::chrono::steady_clock;

namespace
{
double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    int playlistCount = 32;
    // Stops one short of the end because the value is read from argv[i + 1]; a flag given last
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--playlists") == 0)
        {
            // Text that is not a number reads as 0 and becomes 1, and 500 becomes 127. The count
            // also serves below as the index of one more playlist, which therefore is at most 127.
            playlistCount = std::max(1, std::min(127, std::atoi(argv[i + 1])));
        }
    }
    juce::MessageManager::getInstance();
    int status = 0;
    {
        // Objects of this scope are destroyed in reverse order: the controller first, then the
        // user folder override, then the temporary folder. All of them are gone before JUCE is
        // shut down below.
        Vantrel::TestSupport::TempFolder temp;
        Vantrel::TestSupport::ScopedUserFolders folders(temp.Path());
        const std::string root = temp.MakeFolder("presets");
        {
            PresetBrowserModel model(root + "/db.db3", {});
            // Marks a population as already under way, so that the controller opened next does not
            // start a scan of its own. The model closes at the end of this scope, before the
            // controller opens the same file.
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        PlaylistController::InitPaths();
        PresetBrowserController controller(root + "/db.db3", nullptr, {"Corvana"});
        std::vector<std::string> paths;
        for (int i = 0; i < 128; ++i)
        {
            PresetData preset;
            preset.mId = PresetDataId("Bench Pack", "Preset " + std::to_string(i), "Standard", "Someone", 0);
            preset.mId.mInstrumentId = GetThisInstrumentId();
            const std::string path = GetPresetFilePath(preset.mId, root + "/Corvana");
            // Each preset's folder has to exist before its file can be written; the call does
            // nothing when it is already there.
            fs::create_directories(fs::path(path).parent_path());
            WritePresetFile(path, preset);
            // No scan fills the catalogue here, so each row is entered by hand for the file just
            // written.
            controller.addOrUpdatePreset(preset.mId, path, 100, true);
            paths.push_back(path);
        }
        PlaylistController& playlists = controller.GetPlaylists();
        for (int p = 0; p < playlistCount; ++p)
        {
            playlists.CreateOrRenamePlaylist("Playlist " + std::to_string(p), p, false);
            // Every playlist gets the same 128 files from slot 0 on, so only the number of
            // playlists changes the load.
            playlists.PlacePresetsInSlots(paths, p, 0, false);
        }
        const int rounds = 5;
        auto start = Clock::now();
        for (int i = 0; i < rounds; ++i)
        {
            playlists.Refresh();
        }
        // Mean of the five refreshes; the first is not singled out.
        const double refreshMs = MillisecondsSince(start) / rounds;
        std::printf("rows: %zu\n", playlists.GetRowModel().size());
        // Each playlist accounts for its 128 entries and one further row: 32 playlists give 32 *
        // 129 = 4,128. A mismatch sets the exit code, but the timings are still printed.
        if (playlists.GetRowModel().size() != static_cast<std::size_t>(playlistCount) * 129)
        {
            std::printf("unexpected row count\n");
            status = 1;
        }
        std::printf("Refresh, %d playlists x 128 entries: %.3f ms (target 50 ms, ratio %.3f)\n",
                    playlistCount, refreshMs, refreshMs / 50.0);

        // Playlists 0 to playlistCount - 1 are taken, so playlistCount is the next index. It is
        // created before the clock restarts and is not part of the copy figure.
        playlists.CreateOrRenamePlaylist("Copies", playlistCount, true);
        start = Clock::now();
        playlists.AppendPresetsToPlaylist(paths, playlistCount, true);
        // 128 copies times 1,000 ms per second, divided by the elapsed milliseconds: 640 ms gives
        // 200 copies/s.
        std::printf("Append 128 presets as copies: %.1f copies/s\n", 128000.0 / MillisecondsSince(start));
    }
    // Must follow the scope above, so that no controller is alive when the JUCE objects and then
    // the message manager are deleted.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return status;
}
