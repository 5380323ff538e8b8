// The names the playlist component's rows and its drag and drop share: the
// new-playlist row's title and the description a dragged playlist row
// carries. Internal to the component's files.
#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib::PlaylistNames
{
inline const std::string kNewPlaylist = "New playlist";
inline const std::string kDragPlaylist = "DRAG_PLAYLIST";
} // namespace Vantrel::JuceVantrelLib::PlaylistNames
