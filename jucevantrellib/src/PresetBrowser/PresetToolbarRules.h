#pragma once

#include <string>

namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;

// The preset toolbar's decisions that need no toolkit. Message thread only.

// The Type button's caption: the name of the playlist at or above the
// playlists' selected row (empty when that row lies beyond the rows or the
// playlist is not listed), else "FILTER" while a filter beyond one type is
// on, the one selected type, or "ALL TYPES".
std::string ToolbarTypeCaption(PresetBrowserController& controller);

// Whether a step that a hardware or bound button sends ("GetNext" or
// "GetPrevious") is ignored: while the second or third controller tab is
// held, the same step is pressed on the controller, the sound store is open
// or MIDI assignment is on.
bool IsToolbarStepBlocked(const PresetBrowserController& controller, bool next, bool storeOpen,
                          bool midiAssign);

// Removes the file of a part copy when it is a regular file directly inside
// the preset root's "tmp" folder (which also holds files of others); true
// when it was removed. Links, folders and anything elsewhere stay.
bool RemovePartCopyFile(const std::string& path, const std::string& presetsRoot);

} // namespace Vantrel::JuceVantrelLib
