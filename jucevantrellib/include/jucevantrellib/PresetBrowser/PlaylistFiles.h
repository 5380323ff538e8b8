#pragma once

#include "jucevantrellib/Preset/PlaylistRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The concert file "plugin.concert.xml" and the older "plugin.playlist.xml":
// readers and the writer of the XML. Files are refused above this size.
constexpr std::size_t kMaxPlaylistFileSize = 16u * 1024u * 1024u;
// Both readers keep at most this many playlists, and entries per playlist.
constexpr std::size_t kMaxPlaylists = 128;
constexpr std::size_t kPlaylistSlots = 128;

// Old instrument numbers in stored preset paths and their replacement:
// (instrument-table index, old number, new number).
struct SPlaylistPathRename
{
    uint32_t mInstrument;
    int32_t mOldNumber;
    int32_t mNewNumber;
};
extern const std::vector<SPlaylistPathRename> kPlaylistPathRenames;
std::string ApplyPlaylistPathRenames(std::string path);

// Reads a concert file: true when it was read (an empty list included). A
// missing required attribute or another error copies the default concert
// file to its backup (backupSource) and gives false with the playlists that
// were complete before it. Playlists with an index outside 0..127 or an
// index already read are skipped.
bool ParseConcertFile(std::vector<SPlaylistInfo>& playlists, const std::string& path,
                      const std::string& backupSource);
// The older layout ("idx" and "item"); no backup is made.
bool ParseLegacyPlaylistFile(std::vector<SPlaylistInfo>& playlists, const std::string& path);
// The playlists of a concert file that hold more entries than a playlist
// keeps (program changes reach 128), with their entry counts. The readers
// keep the first 128 of them; a file that has such a playlist is never
// rewritten from the tables, which would cut it.
std::vector<std::pair<std::string, std::size_t>> FindOverlongPlaylists(const std::string& path);
// The "current_index" an existing concert file carries; -1 without one.
int32_t ReadConcertCurrentIndex(const std::string& path);

// Writes the playlists to path through a temporary file beside it: entries
// with an empty name or path are left out, absolute paths are written
// relative to "<playlistFolder><playlist name>". False (logged) when the
// file cannot be written; the old file then stays.
bool WriteConcertFile(const std::string& path, const std::vector<SPlaylistInfo>& playlists,
                      const std::string& playlistFolder, int32_t currentIndex);
// Copies the concert file to "<file>.bck"; a failure is logged.
void BackupConcertFile(const std::string& concertFile);

// The stored path of a concert entry made a file to load: the path under
// "<playlistFolder><playlist>/", accepted only when it is an existing
// regular file below the preset root or the playlist folder, with no link
// leading out. Nothing otherwise.
std::optional<std::string> ResolveConcertPresetPath(const std::string& playlistFolder,
                                                    const std::string& playlist,
                                                    const std::string& storedPath,
                                                    const std::string& presetRoot);

// A playlist name that can be its folder's name: a safe path component
// without control characters.
bool IsAllowedPlaylistName(const std::string& name);
// True for a real folder (not a link) strictly inside base, also once both
// are resolved.
bool IsFolderInside(const std::string& folder, const std::string& base);
// True for an existing regular file below one of the folders, lexically and
// once links are resolved.
bool IsAcceptedPresetFile(const std::string& path, const std::string& playlistFolder,
                          const std::string& presetRoot);

} // namespace Vantrel::JuceVantrelLib
