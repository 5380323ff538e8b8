// The restore of a concert file that does not read, from a backup a user may
// have edited or a disk damaged and from the playlist folders: whatever the
// backup's bytes, the merge never throws, crashes or hangs, gives each
// playlist one name and one number within range, and what it writes reads
// back with the same playlists.

#include "FuzzSupport.h"

#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"

#include <filesystem>
#include <fstream>
#include <set>

using namespace Vantrel::JuceVantrelLib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    const std::string folder = Vantrel::Fuzz::ScratchFolder() + "/Playlist/";
    static const bool made = []
    {
        // One playlist only its folder names, with one preset copy.
        const std::string copy =
            Vantrel::Fuzz::ScratchFolder() + "/Playlist/Folder Only/0a1b2c3d4e/User/Pack";
        fs::create_directories(copy);
        std::ofstream(copy + "/Copied") << "22 serialization::archive 10";
        return true;
    }();
    (void)made;
    const std::string backup = Vantrel::Fuzz::WriteInput("Playlist/plugin.concert.xml.bck", data, size);
    const std::vector<SPlaylistInfo> tables = {{0, "From Tables", {{0, folder + "x", "x"}}}};
    const SConcertSources sources = MergeConcertSources(tables, backup, folder);
    CORVANA_FUZZ_CHECK(sources.mPlaylists.size() <= kMaxPlaylists);
    CORVANA_FUZZ_CHECK(sources.mFromTables == 1);
    CORVANA_FUZZ_CHECK(sources.mFromTables + sources.mFromBackup + sources.mFromFolders ==
                       sources.mPlaylists.size());
    std::set<std::string> names;
    std::set<int32_t> numbers;
    for (const SPlaylistInfo& playlist : sources.mPlaylists)
    {
        CORVANA_FUZZ_CHECK(names.insert(playlist.mName).second);
        CORVANA_FUZZ_CHECK(numbers.insert(playlist.mIndex).second);
        CORVANA_FUZZ_CHECK(playlist.mIndex >= 0 && playlist.mIndex < static_cast<int32_t>(kMaxPlaylists));
    }
    const std::string written = Vantrel::Fuzz::ScratchFolder() + "/restored.xml";
    if (WriteConcertFile(written, sources.mPlaylists, folder, -1))
    {
        std::vector<SPlaylistInfo> again;
        CORVANA_FUZZ_CHECK(ParseWholeConcertFile(again, written));
        CORVANA_FUZZ_CHECK(again.size() == sources.mPlaylists.size());
    }
    return 0;
}
