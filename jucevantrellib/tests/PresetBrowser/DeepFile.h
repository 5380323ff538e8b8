#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// A file below base whose path is exactly length characters long, in folders
// of long names: a copy into a folder whose path is longer cannot name it,
// whoever runs the test (permissions would not stop root).
inline std::filesystem::path MakeDeepFile(const std::filesystem::path& base, std::size_t length)
{
    std::filesystem::path folder = base;
    while (length - folder.string().size() > 250)
    {
        folder /= std::string(200, 'd');
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / std::string(length - folder.string().size() - 1, 'f');
    std::ofstream(file) << "deep";
    return file;
}
