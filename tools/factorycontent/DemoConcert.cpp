// Writes the demo concert "Demo Concert.svconcert": one playlist "Demo"
// holding a copy of every shipped factory preset, packed as a concert is
// (top folder "Demo Concert.svconcert", then "Playlist"). Entries come in
// path order with one fixed time, so the archive is the same byte for byte.
#include "ziptool/FolderArchive.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: corvana-democoncert <factory presets folder> <Demo Concert.svconcert>\n";
        return 2;
    }
    const fs::path presets(argv[1]);
    const fs::path archive(argv[2]);
    const fs::path gathering = archive.parent_path() / "demo-concert.gather";
    try
    {
        fs::remove_all(gathering);
        const fs::path playlist = gathering / "Playlist" / "Demo";
        fs::create_directories(playlist);
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(presets))
        {
            // Preset files have no extension; the featured list is no preset.
            if (entry.is_regular_file() && !entry.path().has_extension())
            {
                files.push_back(entry.path());
            }
        }
        for (const fs::path& file : files)
        {
            fs::copy_file(file, playlist / file.filename(), fs::copy_options::overwrite_existing);
        }
        std::string error;
        // 2020-01-01 00:00 UTC.
        if (!Vantrel::WrapperLib::WriteFolderArchive(archive.string(), gathering.string(),
                                                     "Demo Concert.svconcert", error, 1577836800))
        {
            std::cerr << "corvana-democoncert: " << error << "\n";
            return 1;
        }
        fs::remove_all(gathering);
    }
    catch (const std::exception& error)
    {
        std::cerr << "corvana-democoncert: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
