#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <cstdint>
#include <set>
#include <string>

namespace Vantrel::JuceVantrelLib
{

// A name that can be one path component under the preset root: not empty,
// not "." or "..", no "/", "\" or NUL, at most 255 bytes.
bool IsSafeName(const std::string& name);

// The file-system library's append: one "/" between two parts unless one
// already stands there; an empty part adds nothing.
std::string AppendPath(const std::string& left, const std::string& right);

// <program data>/Vantrel/Presets, created with its ancestors when missing and
// seeded from the factory tree "presets/" of the resources folder once per
// process (SeedFactoryFiles). Empty (logged) when there is no user data
// folder.
std::string GetPresetsRootFolder();
// The next GetPresetsRootFolder of every root seeds again, as the first one
// of a new process does (tests that start the plug-in twice in one process).
void ForgetSeededRoots();

// The seed manifest in the presets root: the paths, relative to the root, of
// the factory files seeding has written there.
constexpr const char kSeedManifestName[] = ".seeded-factory-files";
// Its lines that name a file below the root (plain components, no "." or
// ".."); nothing for a text without its header line or above 4 MiB.
std::set<std::string> ParseSeedManifest(const std::string& text);
std::string FormatSeedManifest(const std::set<std::string>& paths);

// Copies each shipped file into root through a checked temporary file and
// records it in the manifest: a file not yet seeded is copied when absent;
// one seeded before is copied again when empty or unreadable (or no longer a
// preset or an XML document where the shipped file is one), and stays away
// when the user removed it. The number of files that could not be written (logged).
int SeedFactoryFiles(const std::string& shipped, const std::string& root);

// Copies source over target through a temporary file beside it that is
// read back and compared before the rename. False (logged) on any failure,
// the old target then stays.
bool CopyFileAtomically(const std::string& source, const std::string& target);
// The same without a log line: the reason of a failure goes to reason.
bool CopyFileAtomically(const std::string& source, const std::string& target, std::string& reason);

// root / "Factory" or "User" / pack / name.
std::string GetPresetFilePath(const PresetDataId& id, const std::string& root);

// Writes the preset to a temporary file beside path, reads it back and
// compares, then renames it over path: a failed write or check keeps the old
// file. True only when the re-read preset equals the given one.
bool WritePresetFile(const std::string& path, const PresetData& preset);
// The same; the reason of a failure goes to reason.
bool WritePresetFile(const std::string& path, const PresetData& preset, std::string& reason);
bool SaveToFile(const PresetData& preset, const std::string& root);
bool SaveToFileFromFullPath(const PresetData& preset, const std::string& path);
// The same; the reason of a failure goes to reason.
bool SaveToFile(const PresetData& preset, const std::string& root, std::string& reason);
bool SaveToFileFromFullPath(const PresetData& preset, const std::string& path, std::string& reason);

// Every preset file is read through ReadPresetFileBytes. The product writes
// presets of a few kilobytes (the largest factory preset is 7.5 KiB); a file
// above this size is not a preset, whatever it holds, and is judged by its
// size alone, never opened.
constexpr std::uint64_t kMaxPresetFileBytes = 4u << 20;
enum class EPresetFileRead
{
    // bytes hold the whole file.
    kRead,
    // No file there (or a link to nothing).
    kMissing,
    // A folder, FIFO, socket or device: never opened.
    kNotAFile,
    // Above kMaxPresetFileBytes: not read.
    kTooLarge,
    // The file is there and cannot be opened or read (permissions, an I/O
    // error, a link loop).
    kUnreadable,
};
// Reads a preset file whole, checking its kind and size before it opens it.
// reason, when given, tells why a file was not read.
EPresetFileRead ReadPresetFileBytes(const std::string& path, std::string& bytes,
                                    std::string* reason = nullptr);

// What a file that a scan or a playlist meets is.
enum class EPresetFileCheck
{
    // Read whole as a preset archive.
    kWhole,
    // Read whole and not a preset, or too large to be one: damaged.
    kDamaged,
    // There and not readable: it stays as it is, and so does its row.
    kUnreadable,
    // Gone, or not a regular file.
    kAbsent,
};
// Reads only, never rewrites (the identity read below may); reason says why
// a file is not whole.
EPresetFileCheck CheckPresetFile(const std::string& path, std::string* reason = nullptr);

bool ReadPresetFile(const std::string& path, PresetData& preset, bool checkAgainstFileSystem,
                    bool applyCompatibilityFixes);
// Whether a preset file that does not read was written by a newer plug-in
// (a well-formed archive of a version this one does not read) rather than
// damaged.
bool IsPresetFileTooNew(const std::string& path);
// Makes the identity's name and pack those of the file and its folder,
// rewriting the file (temporary file and rename) when they disagree. Throws
// when the file cannot be read or rewritten.
void CheckPresetDataAgainstFileSystem(const std::string& path, PresetDataId& id);
// What a factory preset's favourite side file held: none, a favourite flag,
// or bytes that are there and cannot be read as one.
enum class ESideFile
{
    kAbsent,
    kRead,
    kDamaged,
};
// Reads the identity; for a factory preset also its side file, whose state
// goes to sideFile when given (left as it is for a user preset).
// fileRead, when given, says how the file itself read.
bool ReadPresetIdFromFile(const std::string& path, PresetDataId& id, ESideFile* sideFile = nullptr,
                          EPresetFileRead* fileRead = nullptr);
// Whether the file reads whole as a preset archive; reads only, never
// rewrites (the identity read above may).
bool IsWholePresetFile(const std::string& path);
// Moves a file, unchanged, into "Damaged/" in its own folder (".1", ".2", ...
// appended when the name is taken there), where neither the scan nor a
// playlist looks. The new path, or empty with reason set.
std::string MoveToDamagedFolder(const std::string& path, std::string& reason);

// Path of the favourite side file of a preset file.
std::string GetPresetFactoryModifiedFilePath(const std::string& presetPath);
// Writes the preset's favourite into its side file through a temporary file
// (the old file stays on a failure, whose reason goes to reason).
bool WritePresetFactoryModifiedFile(const std::string& path, const PresetDataId& id);
bool WritePresetFactoryModifiedFile(const std::string& path, const PresetDataId& id, std::string& reason);
// Sets the identity's favourite flag from the side file when it reads whole
// (the flag is left as it is otherwise).
ESideFile ReadFavoriteSideFile(const std::string& path, PresetDataId& id);
// True when the side file was read.
bool ReadPresetFactoryModifiedFile(const std::string& path, PresetDataId& id);

// True for the name of a temporary file that a write keeps beside its
// destination until the rename; such a file is never a preset.
bool IsTemporaryPresetFileName(const std::string& fileName);

// Writes an archive to a temporary file in the folder of path and renames it
// over path. Throws on any failure; the old file then stays.
void WriteFileAtomically(const std::string& path, const std::string& content);

} // namespace Vantrel::JuceVantrelLib
