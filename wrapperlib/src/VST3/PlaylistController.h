#pragma once

#include <string>

namespace Vantrel::WrapperLib
{

// Interim playlist controller of the audio component: records the playlist
// folder and file paths under the resources folder and touches no file. The
// playlists and concerts replace it.
class PlaylistController
{
public:
    static void InitPaths();
    static std::string GetPlaylistFolder();
    static std::string GetConcertFilePath();
    static std::string GetPresetsFolder();
};

} // namespace Vantrel::WrapperLib
