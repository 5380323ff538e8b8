/*
 * Packs presets, their additional files and playlists into a ZIP bundle and unpacks them again. A
 * preset's entry holds the preset archive, followed by a second archive when there are additional
 * files. Import takes the entries one at a time: it parses the preset, checks its names, reads the
 * files behind it, lets the handler set destinations, writes the files and then accepts the
 * preset. An entry that fails is logged and reported, and the remaining entries are still
 * imported.
 */
#include "jucevantrellib/Preset/PresetBundle.h"

#include "Preset/PresetLog.h"
#include "jucevantrellib/Preset/PresetFileSteps.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/TextArchive.h"

#include "ziptool/ZipFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Vantrel::JuceVantrelLib
{

namespace
{
const char kUnit[] = "PresetData";
// Cannot clash with a preset entry written by Export, because those names contain a slash between
// pack and name.
const char kPlaylistEntry[] = "PLAYLIST";

bool HasDotDotComponent(const std::string& path)
{
    // Compares whole path components, so "a/../b" is caught while "a..b/c" passes.
    for (const fs::path& part : fs::path(path))
    {
        if (part == "..")
        {
            return true;
        }
    }
    return false;
}

void TrimTrailingSpaces(std::string& text)
{
    // For "Bass  " the last other character is at 3, so erasing starts at 4. Text made only of
    // spaces gives npos and is erased from 0, leaving it empty. Tabs are not trimmed.
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

bool LeavesItsFolder(const std::string& part)
{
    // Pack and preset names must each be a single path component, so a slash anywhere is refused,
    // as are the names "." and "..". A name such as "a..b" passes, and so does an empty one.
    return part.find('/') != std::string::npos || part == "." || part == "..";
}

// A ZIP file starts with a local header, or with the end record when it
// holds no entry.
bool StartsLikeAZip(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char start[4] = {};
    // A file shorter than four bytes fails this read and is not taken for a ZIP.
    if (!file.read(start, sizeof(start)))
    {
        return false;
    }
    const std::string magic(start, sizeof(start));
    return magic == std::string("PK\x03\x04", 4) || magic == std::string("PK\x05\x06", 4);
}

void Report(SImportReport* report, const std::string& entry, const std::string& reason)
{
    // The report is optional; without one the reason is dropped here, and callers log the problem
    // themselves.
    if (report != nullptr)
    {
        report->mFailures.push_back(entry + ": " + reason);
    }
}

// What one entry's file writes did, so that an entry whose files are not all
// in place can take back what it placed.
struct SPlacedFiles
{
    // Within it, mWritten names each file put in place, mCreated only those that did not exist
    // before, and mFolders the folders made, parents ahead of their children.
    SPlacedSamples mSamples;
    std::string mFailure; // "; "-joined, empty when all were placed
};

void AddFailure(std::string& failure, const std::string& text)
{
    failure += (failure.empty() ? "" : "; ") + text;
}

// Creates the folder and its missing ancestors, recording each one made.
bool CreateFolders(const fs::path& folder, SPlacedFiles& placed, std::string& reason)
{
    std::vector<fs::path> missing;
    std::error_code error;
    // Walks up until a step exists: for /a/b/c with only /a present, missing becomes /a/b/c, /a/b.
    // Because symlink_status looks at the link itself, a dangling link counts as existing and ends
    // the walk.
    for (fs::path step = folder; !step.empty() && !fs::exists(fs::symlink_status(step, error));
         step = step.parent_path())
    {
        missing.push_back(step);
        // The root is its own parent, so without this stop the walk would not end if the root
        // could not be found.
        if (step == step.parent_path())
        {
            break;
        }
    }
    // Goes backwards because create_directory makes a single level and needs the parent to be
    // there already.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    {
        if (!fs::create_directory(*it, error) && error)
        {
            reason = error.message();
            return false;
        }
        // Recorded at once, so that if a deeper level fails the caller can still remove the
        // folders made so far.
        placed.mSamples.mFolders.push_back(it->string());
    }
    // Catches a path that exists but is a file. Links are followed here, so a link to a folder is
    // accepted.
    if (!fs::is_directory(folder, error))
    {
        reason = "not a folder";
        return false;
    }
    return true;
}

// Writes the files the handler gave an absolute destination; a file that
// cannot be written is named in mFailure with the system's reason.
SPlacedFiles WriteAdditionalFiles(const std::vector<FileToImport>& files)
{
    SPlacedFiles placed;
    for (const FileToImport& file : files)
    {
        // Only destinations the handler made absolute are written, so
        // nothing lands relative to the host's current folder.
        if (file.mPath.empty() || file.mPath.front() != '/' || HasDotDotComponent(file.mPath))
        {
            // Only logged and not added to mFailure, so a refused destination does not reject the
            // preset. Folder and write errors further down do.
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import additional file: ", file.mPath);
            continue;
        }
        const fs::path destination(file.mPath);
        const fs::path parent = destination.parent_path();
        if (parent.empty())
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Additional file: ", file.mPath,
                      " has an empty parent directory");
            continue;
        }
        std::string reason;
        if (!CreateFolders(parent, placed, reason))
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import additional file: ", file.mPath,
                      " with error : ", reason);
            AddFailure(placed.mFailure, "the sample " + file.mPath + " could not be written: " + reason);
            continue;
        }
        // Nothing is written through a link, and a failed write leaves no
        // half-written file: a temporary file is renamed.
        std::error_code error;
        // Taken before the write, because afterwards the file exists either way and a new file
        // could no longer be told from a replaced one.
        const fs::file_status status = fs::symlink_status(destination, error);
        if (fs::is_symlink(status))
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import additional file: ", file.mPath,
                      " (a link)");
            continue;
        }
        try
        {
            WriteFileAtomically(file.mPath, file.mContent);
            placed.mSamples.mWritten.push_back(file.mPath);
            // A file that replaced an older one appears only in mWritten, so TakeBackSamples will
            // not delete it.
            if (!fs::exists(status))
            {
                placed.mSamples.mCreated.push_back(file.mPath);
            }
        }
        catch (const std::exception& failure)
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import additional file: ", file.mPath,
                      " with error : ", failure.what());
            AddFailure(placed.mFailure,
                       "the sample " + file.mPath + " could not be written: " + failure.what());
        }
    }
    return placed;
}

} // namespace

// Removes the files an import created, except those in kept, and then the folders it made that
// have become empty. Returns the paths of files that could not be removed, joined by "; ", or an
// empty string when there are none.
std::string TakeBackSamples(const SPlacedSamples& placed, const std::set<std::string>& kept)
{
    std::string left;
    std::error_code error;
    for (const std::string& file : placed.mCreated)
    {
        // For a file that is already gone, remove returns false without setting an error, so it is
        // not listed as left.
        if (kept.count(file) == 0 && !fs::remove(file, error) && error)
        {
            AddFailure(left, file);
        }
    }
    // Goes backwards so that children come before parents: with /a and /a/b recorded, /a can be
    // empty only once /a/b is gone. A folder that still holds something stays and is not part of
    // the result.
    for (auto it = placed.mFolders.rbegin(); it != placed.mFolders.rend(); ++it)
    {
        if (fs::is_empty(*it, error) && !error)
        {
            fs::remove(*it, error);
        }
    }
    return left;
}

const char kNotAPresetBundle[] = "not a preset bundle";

std::string ReadStreamContent(std::istream& stream)
{
    // The size is found by seeking, so the stream must be seekable, and reading starts at the
    // beginning wherever the caller had left it.
    stream.seekg(0, std::ios_base::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios_base::beg);
    // tellg gives -1 on a failed stream, so that case returns an empty string just as an empty
    // file does.
    if (size <= 0)
    {
        return std::string();
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    constexpr std::streamoff kChunk = 8192;
    std::streamoff done = 0;
    while (stream && done < size)
    {
        // The last chunk is cut to what remains: 10000 bytes are read as 8192 and then 1808.
        const std::streamoff want = std::min(kChunk, size - done);
        stream.read(&content[static_cast<std::size_t>(done)], want);
        // A short read throws, because the rest of content would otherwise keep its zero fill and
        // pass for data.
        if (stream.gcount() != want)
        {
            throw std::runtime_error("Failed to read file.");
        }
        done += want;
    }
    if (done < size)
    {
        throw std::runtime_error("Failed to read file.");
    }
    return content;
}

void AddFilesToStream(std::ostream& stream, const std::vector<FileToExport>& files)
{
    if (files.empty())
    {
        return;
    }
    std::vector<FileToImport> read;
    for (const FileToExport& file : files)
    {
        std::error_code error;
        if (!fs::exists(file.mSourcePath, error))
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't find file to export: ", file.mSourcePath);
        }
        std::ifstream input(file.mSourcePath, std::ios::binary);
        if (!input)
        {
            // A file that cannot be opened is left out, and the others are still exported.
            continue;
        }
        try
        {
            read.push_back(FileToImport{file.mPath, ReadStreamContent(input)});
        }
        catch (const std::runtime_error&)
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to read file for export: ", file.mSourcePath);
        }
    }
    // If no file could be read, nothing is written. The entry then ends with its preset archive,
    // and Import finds no second archive to read.
    if (!read.empty())
    {
        TextOArchive archive(stream);
        Save(archive, read);
        archive.Close();
    }
}

// Assembles the whole ZIP in memory and writes it in one step at the end, so a failure while
// packing leaves path untouched. Presets are converted in place, so the caller's list can change.
// On failure the reason goes to failure, if given.
bool Export(const std::string& path, std::vector<PresetData>& presets, const SPlaylists& playlists,
            const ExportGatherer& gatherer, std::string* failure)
{
    const auto fail = [failure](const std::string& reason)
    {
        if (failure != nullptr)
        {
            *failure = reason;
        }
        return false;
    };
    try
    {
        std::error_code error;
        if (fs::exists(fs::symlink_status(path, error)))
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit),
                      "This file is already existing, delete it before exporting: ", path);
        }
        ZipFile zip;
        for (PresetData& preset : presets)
        {
            // Pack "Keys" and name "Soft" give "Keys/Soft". The name is formed before the
            // conversion and the gatherer, so it reflects the ID as the caller passed it.
            const std::string entryName = preset.mId.mPack + "/" + preset.mId.mName;
            if (preset.mId.mInstrumentId == 1 && preset.mId.mMode == 0)
            {
                preset.ConvertSonvistaSlotToPluginSingle(1);
            }
            std::vector<FileToExport> files;
            if (gatherer)
            {
                gatherer(preset, files);
            }
            // The first preset with a given pack and name wins, and later ones are skipped. By
            // then a skipped preset has already been converted and shown to the gatherer.
            if (zip.GetData().count(entryName) != 0)
            {
                continue;
            }
            std::stringstream entry;
            WritePresetArchive(entry, preset);
            // Must come after the preset archive in the same stream, since Import parses the
            // preset first and treats what follows it as the files.
            AddFilesToStream(entry, files);
            if (!zip.AddFile(entryName, entry))
            {
                return fail("the preset " + entryName + " could not be packed");
            }
        }
        if (!playlists.mPlaylists.empty())
        {
            std::stringstream entry;
            TextOArchive archive(entry);
            Save(archive, playlists);
            archive.Close();
            if (!zip.AddFile(kPlaylistEntry, entry))
            {
                return fail("the playlists could not be packed");
            }
        }
        std::ostringstream bytes;
        zip.WriteTo(bytes);
        // Stream write errors set a state instead of throwing by default, so they have to be
        // checked before the bytes are used.
        if (!bytes)
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to export to ", path);
            return fail("the bundle could not be assembled");
        }
        WriteFileAtomically(path, bytes.str());
        return true;
    }
    catch (const std::exception& error)
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Failed to export to ", path,
                  " with error : ", error.what());
        return fail(error.what());
    }
}

// Returns false only when path is not a regular file or does not start like a ZIP. Trouble with
// single entries goes to the report, and the result is still true.
bool Import(const std::string& path, std::vector<PresetData>& presets, SPlaylists& playlists,
            const ImportHandler& handler, SImportReport* report)
{
    const auto refuse = [report](const std::string& reason)
    {
        if (report != nullptr)
        {
            report->mError = reason;
        }
        return false;
    };
    std::error_code error;
    if (!fs::is_regular_file(path, error))
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "can only import regular files : ", path);
        return refuse("not a regular file");
    }
    if (!StartsLikeAZip(path))
    {
        LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import file: ", path, " is ", kNotAPresetBundle);
        return refuse(kNotAPresetBundle);
    }
    ZipFile zip;
    {
        // The inner scope closes the bundle once it is in memory, before any additional file is
        // written.
        std::ifstream file(path, std::ios::binary);
        zip.ReadFrom(file);
    }
    const auto countEntry = [report]
    {
        if (report != nullptr)
        {
            ++report->mPresetEntries;
        }
    };
    // Begins with the caller's presets, so imported ones are added after them. The caller's vector
    // is replaced only after the last entry.
    std::vector<PresetData> result = presets;
    for (const auto& item : zip.GetData())
    {
        const std::string& entryName = item.first;
        const std::string& bytes = item.second;
        try
        {
            if (entryName == kPlaylistEntry)
            {
                std::istringstream stream(bytes);
                TextIArchive archive(stream);
                // Replaces the caller's playlists. If loading throws, they stay as they were and
                // the outer handler reports the entry.
                Load(archive, playlists);
                continue;
            }
            std::istringstream stream(bytes);
            PresetData preset;
            try
            {
                ReadPresetArchive(preset, stream);
            }
            catch (const std::exception& failure)
            {
                LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import file: ", entryName,
                          " with error : ", failure.what());
                Report(report, entryName, std::string("not a readable preset (") + failure.what() + ")");
                // Unreadable entries count too, so mPresetEntries covers failed presets as well as
                // accepted ones. The playlist entry and nameless presets are not counted.
                countEntry();
                continue;
            }
            preset.mId.mPlaylistPreset = 0;
            TrimTrailingSpaces(preset.mId.mPack);
            TrimTrailingSpaces(preset.mId.mName);
            // Tested after trimming, so names made only of spaces count as empty. A preset that
            // lacks just one of the two goes on.
            if (preset.mId.mPack.empty() && preset.mId.mName.empty())
            {
                continue;
            }
            countEntry();
            if (LeavesItsFolder(preset.mId.mPack) || LeavesItsFolder(preset.mId.mName))
            {
                LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import file: ", entryName);
                Report(report, entryName, "its name is not a file name");
                continue;
            }
            std::vector<FileToImport> files;
            const std::streamoff position = stream.good() ? static_cast<std::streamoff>(stream.tellg()) : -1;
            // A second archive is tried only when more than one byte remains. With 100 bytes,
            // position 98 goes on to read it and position 99 does not, so a single trailing byte
            // is not taken for an archive.
            if (position >= 0 && static_cast<std::size_t>(position) + 1 < bytes.size())
            {
                try
                {
                    TextIArchive archive(stream);
                    Load(archive, files);
                }
                catch (const std::exception& failure)
                {
                    // Only logged: the preset itself has been read and still goes on to be
                    // imported.
                    LogPreset(
                        4, VANTREL_PRESET_WHERE(kUnit),
                        "Failed to read additional files in imported archive. With error : ", failure.what());
                }
            }
            // Paths in a bundle must be relative and free of "..": "kit/kick.wav" stays, while
            // "/kick.wav" and "../kick.wav" are dropped. WriteAdditionalFiles asks for the
            // opposite, an absolute path, so files are written only if the handler has given them
            // one.
            for (auto it = files.begin(); it != files.end();)
            {
                if (it->mPath.empty() || it->mPath.front() == '/' || HasDotDotComponent(it->mPath))
                {
                    LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import additional file: ", it->mPath);
                    it = files.erase(it);
                }
                else
                {
                    ++it;
                }
            }
            if (handler)
            {
                handler(preset, files);
            }
            const SPlacedFiles placed = WriteAdditionalFiles(files);
            if (!placed.mFailure.empty())
            {
                // A preset comes only with its samples.
                const std::string left = TakeBackSamples(placed.mSamples, {});
                // The mark and the list of leftover files are added only when some created file
                // could not be removed.
                Report(report, entryName,
                       placed.mFailure + (left.empty() ? "" : kNotUndoneMark + left + " left"));
                continue;
            }
            result.push_back(std::move(preset));
            if (report != nullptr)
            {
                // Keeps mPlaced parallel to result. If the caller had 3 presets, the first import
                // makes result 4 long, the resize gives 3 and the push puts its samples at index
                // 3.
                report->mPlaced.resize(result.size() - 1);
                report->mPlaced.push_back(placed.mSamples);
            }
        }
        catch (const std::exception& failure)
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import file: ", entryName,
                      " with error : ", failure.what());
            // An exception from the handler also ends up here and costs only its own entry.
            Report(report, entryName, std::string("not imported (") + failure.what() + ")");
        }
        catch (...)
        {
            LogPreset(4, VANTREL_PRESET_WHERE(kUnit), "Couldn't import file: ", entryName);
            Report(report, entryName, "not imported");
        }
    }
    presets = std::move(result);
    if (report != nullptr)
    {
        // Covers the case where no preset was accepted: 3 earlier presets then still get 3
        // entries, so the two lists can be indexed together.
        report->mPlaced.resize(presets.size());
    }
    return true;
}

} // namespace Vantrel::JuceVantrelLib
