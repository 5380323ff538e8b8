/*
 * Derives three paths from the resources folder and hands out copies of them under a mutex; until
 * InitPaths has run, the getters return empty strings.
 */
#include "VST3/PlaylistController.h"

#include "basictools/Resources.h"

#include <mutex>

namespace Vantrel::WrapperLib
{

namespace
{
std::mutex gPathsMutex;
std::string gPlaylistFolder;
std::string gConcertFile;
std::string gPresetsFolder;
} // namespace

void PlaylistController::InitPaths()
{
    const std::string resources = Resources::GetInstance()->GetResourcesFolder();
    std::lock_guard<std::mutex> lock(gPathsMutex);
    // Joined without a separator, so the resources folder must end with "/": "/res/" gives
    // "/res/playlist/" and "/res/playlist/plugin.concert.xml".
    gPlaylistFolder = resources + "playlist/";
    gConcertFile = gPlaylistFolder + "plugin.concert.xml";
    gPresetsFolder = resources + "presets/";
}

std::string PlaylistController::GetPlaylistFolder()
{
    std::lock_guard<std::mutex> lock(gPathsMutex);
    return gPlaylistFolder;
}

std::string PlaylistController::GetConcertFilePath()
{
    std::lock_guard<std::mutex> lock(gPathsMutex);
    return gConcertFile;
}

std::string PlaylistController::GetPresetsFolder()
{
    std::lock_guard<std::mutex> lock(gPathsMutex);
    return gPresetsFolder;
}

} // namespace Vantrel::WrapperLib
