// Playlist archives that users exchange: checked, extracted and taken into
// the playlists. Whatever the archive holds, nothing is written outside the
// playlist folder and the catalogue, no link is made, and the extraction
// folder never stays.

#include "FuzzSupport.h"

#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "ziptool/FolderArchive.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;

namespace
{
struct SSetup
{
    std::string mData;
    std::string mCatalogue;
    std::unique_ptr<PresetBrowserController> mController;
};

SSetup& Setup()
{
    static SSetup setup = []
    {
        SSetup made;
        made.mData = Vantrel::Fuzz::ScratchFolder() + "/data";
        setenv("XDG_DATA_HOME", made.mData.c_str(), 1);
        if (std::getenv("HOME") == nullptr)
        {
            setenv("HOME", Vantrel::Fuzz::ScratchFolder().c_str(), 1);
        }
        Vantrel::WrapperLib::SArchiveLimits limits;
        limits.mMaxEntries = 64;
        limits.mMaxEntryBytes = 1 << 20;
        limits.mMaxTotalBytes = 2 << 20;
        Vantrel::WrapperLib::SetArchiveLimits(limits);
        PlaylistController::InitPaths();
        const std::string root = Vantrel::Fuzz::ScratchFolder() + "/presets";
        fs::create_directories(root);
        made.mCatalogue = root + "/db.db3";
        {
            // Another instance holds the population lock: no scan runs.
            PresetBrowserModel model(made.mCatalogue, {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        made.mController = std::make_unique<PresetBrowserController>(made.mCatalogue, nullptr,
                                                                     std::vector<std::string>{"Corvana"});
        return made;
    }();
    return setup;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SSetup& setup = Setup();
    PlaylistController& playlists = setup.mController->GetPlaylists();
    const std::string folder = PlaylistController::GetPlaylistFolder();
    const std::string archive = Vantrel::Fuzz::WriteInput("input.svplaylist", data, size);
    playlists.ImportPlaylists(archive);

    const fs::path scratch(Vantrel::Fuzz::ScratchFolder());
    const fs::path playlistFolder = fs::path(folder).lexically_normal().parent_path();
    for (auto it = fs::recursive_directory_iterator(scratch); it != fs::recursive_directory_iterator(); ++it)
    {
        CORVANA_FUZZ_CHECK(!it->is_symlink());
        const std::string path = it->path().lexically_normal().string();
        const auto below = [&path](const std::string& base) { return path.rfind(base + "/", 0) == 0; };
        // The playlist folder's content, its own ancestors, the catalogue and the input.
        const bool allowed = below(playlistFolder.string()) ||
                             (playlistFolder.string() + "/").rfind(path + "/", 0) == 0 ||
                             below((scratch / "presets").string()) ||
                             path == (scratch / "presets").string() || path == archive;
        CORVANA_FUZZ_CHECK(allowed);
    }
    std::error_code error;
    CORVANA_FUZZ_CHECK(!fs::exists(playlistFolder / "tmp", error));

    // The next input starts from no playlists.
    playlists.DeleteAllPlaylists();
    for (const auto& entry : fs::directory_iterator(playlistFolder, error))
    {
        fs::remove_all(entry.path(), error);
    }
    playlists.Refresh();
    return 0;
}
