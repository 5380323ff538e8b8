#pragma once

#include "jucevantrellib/Preset/PlaylistRecords.h"
#include "jucevantrellib/Preset/PresetData.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Gathers the files a preset refers to (and may rewrite the preset's
// references to their bundle names).
using ExportGatherer = std::function<void(PresetData&, std::vector<FileToExport>&)>;
// Points an imported preset at its files and sets each file's destination.
using ImportHandler = std::function<void(PresetData&, std::vector<FileToImport>&)>;

// Writes a bundle: one entry per preset (pack "/" name; the first of a name
// wins) with its additional files, and "PLAYLIST" when there are playlists.
// The container goes to a temporary file beside path that replaces path only
// once complete; false on any failure, the old file then stays, and failure
// (when given) receives the system's reason.
bool Export(const std::string& path, std::vector<PresetData>& presets, const SPlaylists& playlists,
            const ExportGatherer& gatherer, std::string* failure = nullptr);
// Appends the archive of the files that could be read, if any.
void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files);
// The whole content of a stream; throws "Failed to read file." on a short read.
std::string ReadStreamContent(std::istream& stream);

// What an import wrote for one preset: the files written where nothing was,
// the folders made for them (parents first) and every file written.
struct SPlacedSamples
{
    std::vector<std::string> mCreated;
    std::vector<std::string> mFolders;
    std::vector<std::string> mWritten;
};

// Removes what was placed for a preset left out: its created files (except
// those in kept, which a preset that stays also wrote), then its folders
// that are empty. Names the files that could not be removed, or "".
std::string TakeBackSamples(const SPlacedSamples& placed, const std::set<std::string>& kept);

// What an import could not take, for the message the user sees.
struct SImportReport
{
    // Why nothing was read, when Import answers false.
    std::string mError;
    // One "<entry>: <why>" line per preset entry left out.
    std::vector<std::string> mFailures;
    // The preset entries of the bundle, read or not.
    std::size_t mPresetEntries = 0;
    // What was placed for each preset of the list Import returns, in its
    // order (nothing for the presets it was given).
    std::vector<SPlacedSamples> mPlaced;
};

// The reason given for a file that is no bundle at all.
extern const char kNotAPresetBundle[];

// Reads a bundle, appends its presets (in entry-name order) to presets, fills
// playlists from "PLAYLIST" and writes the additional files the handler gives
// an absolute destination; a preset whose files cannot all be written is left
// out and the files it placed are removed. False when path is not a regular
// file or not a bundle; the ZIP reader's CException propagates. report (when
// given) says what was left out.
bool Import(const std::string& path, std::vector<PresetData>& presets, SPlaylists& playlists,
            const ImportHandler& handler, SImportReport* report = nullptr);

} // namespace Vantrel::JuceVantrelLib
