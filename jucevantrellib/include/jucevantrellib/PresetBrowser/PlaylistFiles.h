#pragma once

#include "jucevantrellib/Preset/PlaylistRecords.h"

#include "basictools/FolderLock.h"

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
// missing required attribute or another error gives false with the
// playlists that were complete before it; the file is left as it is.
// Playlists with an index outside 0..127 or an index already read are
// skipped, and each keeps its first kPlaylistSlots entries.
bool ParseConcertFile(std::vector<SPlaylistInfo>& playlists, const std::string& path);
// The same with every entry of each playlist, and without the log line for
// a longer one.
bool ParseWholeConcertFile(std::vector<SPlaylistInfo>& playlists, const std::string& path);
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
// Copies the concert file to "<file>.bck" through a temporary file, only
// when it parses: the backup always holds the last good copy. False
// (logged) when it was not copied.
bool BackupConcertFile(const std::string& concertFile);

// Renames a file that does not read aside, byte for byte, as
// "<path>.damaged-<UTC time>" (with "-<n>" when that name is taken); the
// new path, or empty (logged) when it stays.
std::string SetDamagedFileAside(const std::string& path);

// The playlists rebuilt for a concert file that does not parse, from the
// sources that remain, in this order: the tables' playlists; the playlists
// only the backup holds (its copy of a playlist over kPlaylistSlots entries
// replaces the tables' shorter one); then the playlist folders no source
// names, each with the preset copies found in it, in path order, as their
// own order is not kept anywhere else. Numbers already taken move to the
// first free one; past kMaxPlaylists a playlist is left out (logged).
struct SConcertSources
{
    std::vector<SPlaylistInfo> mPlaylists;
    std::size_t mFromTables = 0;
    std::size_t mFromBackup = 0;
    std::size_t mFromFolders = 0;
};
SConcertSources MergeConcertSources(const std::vector<SPlaylistInfo>& tables, const std::string& backupPath,
                                    const std::string& playlistFolder);

// Serialises the instances of every process that read, repair or rewrite
// the concert file of one playlist folder (an advisory lock on the folder).
// Within a thread that holds it already, a further one takes nothing.
class ConcertFileLock
{
public:
    explicit ConcertFileLock(const std::string& playlistFolder);
    ~ConcertFileLock();
    ConcertFileLock(const ConcertFileLock&) = delete;
    ConcertFileLock& operator=(const ConcertFileLock&) = delete;

private:
    FolderLock mLock;
};

// The stored path of a concert entry made a file to load: the path under
// "<playlistFolder><playlist>/", accepted only when it is an existing
// regular file below the preset root or the playlist folder, with no link
// leading out. Nothing otherwise.
std::optional<std::string> ResolveConcertPresetPath(const std::string& playlistFolder,
                                                    const std::string& playlist,
                                                    const std::string& storedPath,
                                                    const std::string& presetRoot);

// The name of a folder the playlists make for one copy or set aside: ten
// lower-case hexadecimal digits.
bool IsCopyFolderName(const std::string& name);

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
