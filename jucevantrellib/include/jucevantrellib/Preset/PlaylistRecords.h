#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class TextIArchive;
class TextOArchive;

// One entry of a playlist.
struct SPresetInfo
{
    static constexpr unsigned kClassVersion = 1;
    int32_t mIndex = 0;
    std::string mPath;
    std::string mName;
};

struct SPlaylistInfo
{
    static constexpr unsigned kClassVersion = 1;
    int32_t mIndex = 0;
    std::string mName;
    std::vector<SPresetInfo> mPresets;
};

// The playlists of a concert, as a bundle's "PLAYLIST" entry carries them.
struct SPlaylists
{
    static constexpr unsigned kClassVersion = 1;
    std::vector<SPlaylistInfo> mPlaylists;
};

// An additional file of a bundle entry, as carried and as written on import.
struct FileToImport
{
    static constexpr unsigned kClassVersion = 1;
    std::string mPath;
    std::string mContent;
};

// A file to put into a bundle: where it is on disk and its name inside.
struct FileToExport
{
    std::string mSourcePath;
    std::string mPath;
};

void Save(TextOArchive& archive, const SPlaylists& playlists);
void Load(TextIArchive& archive, SPlaylists& playlists);
void Save(TextOArchive& archive, const std::vector<FileToImport>& files);
void Load(TextIArchive& archive, std::vector<FileToImport>& files);

} // namespace Vantrel::JuceVantrelLib
