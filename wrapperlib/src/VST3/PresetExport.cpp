/*
 * Exports chosen presets to the Desktop as a folder, a .sonvx bundle and a .zip of that folder.
 * Each preset is read from its file and checked, then copied below "presets", with its permitted
 * samples below "samples", both sorted by instrument identifier. A preset that fails is noted in
 * the error list and skipped while the others go on. The header reader tells which preset files
 * must be rewritten before they are copied.
 */
#include "wrapperlib/VST3/PresetManager.h"
#include "ziptool/FolderArchive.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::PresetData;
using JuceVantrelLib::PresetDataId;

namespace
{

constexpr char kHeaderReference[] = "22 serialization::archive 10 0 5";
// The reference has 32 characters; the comparison stops after 31, just before the final digit,
// because that digit is the version and may differ.
constexpr std::size_t kHeaderCompared = 31;

bool IsInside(const fs::path& path, const std::string& folder)
{
    if (folder.empty())
    {
        return false;
    }
    std::error_code error;
    // The folder is resolved like the path the caller passes in, since the comparison below works
    // on the text of the paths alone.
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error)
    {
        return false;
    }
    // With root "/a/b", "/a/b/c.wav" gives "c.wav" and is inside, while "/a/bc/d.wav" gives
    // "../bc/d.wav" and is not. The comparison goes by whole path components, so a shared prefix
    // is not enough.
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

// A sample goes into an export only from the product's own folders, and
// only as a regular file: a link could carry any file of the user's.
bool IsAllowedSample(const std::string& source)
{
    std::error_code error;
    // symlink_status looks at the link itself instead of its target. Links among the parent
    // folders are resolved by weakly_canonical below.
    if (!fs::is_regular_file(fs::symlink_status(source, error)))
    {
        return false;
    }
    const fs::path resolved = fs::weakly_canonical(source, error);
    if (error)
    {
        return false;
    }
    const std::string data = UserFolders::GetProgramDataFolder();
    // Without a program data folder this stays empty, and IsInside refuses an empty folder.
    const std::string product = data.empty() ? std::string() : data + UserFolders::kMakerFolder + "/Corvana";
    return IsInside(resolved, JuceVantrelLib::GetPresetsRootFolder()) || IsInside(resolved, product) ||
           IsInside(resolved, Resources::GetInstance()->GetResourcesFolder());
}

} // namespace

int32_t ReadPresetFileHeaderVersion(std::vector<std::string>& errors, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file)
    {
        errors.push_back("Invalid file " + path);
    }
    else
    {
        // Room for 32 characters and the terminating zero: just enough to reach the version digit
        // at index 31, however long the line is.
        char buffer[33] = {};
        file.getline(buffer, sizeof(buffer));
        line.assign(buffer, static_cast<std::size_t>(std::char_traits<char>::length(buffer)));
    }
    const bool matches = line.compare(0, kHeaderCompared, kHeaderReference, kHeaderCompared) == 0;
    // A line too short for a version digit has none to read.
    const bool hasDigit = line.size() >= 32 && std::isdigit(static_cast<unsigned char>(line[31])) != 0;
    if (!matches || !hasDigit)
    {
        errors.push_back("Invalid Header Boost for file " + path + " : " + line);
    }
    // The digit is returned even when the text before it does not match, so a wrong header shows
    // in the error list and not in this value. A final "9" gives 9.
    return hasDigit ? line[31] - '0' : -1;
}

bool PresetManager::ExportToInAppFormat(const std::string& name, const std::vector<PresetDataId>& presets,
                                        std::vector<std::string>& errors)
{
    // Without an absolute home there is no Desktop, only a "~" folder below
    // the host's working folder.
    const std::string desktop = UserFolders::GetDesktopFolder();
    if (desktop.empty())
    {
        errors.push_back("Invalid file ExportInApp_" + name + " - no home folder");
        return false;
    }
    // The name becomes part of the folder, bundle and archive paths, so it is checked before any
    // of them is built.
    if (!JuceVantrelLib::IsSafeName(name))
    {
        errors.push_back("Invalid Preset Data for file " + name + " - unsafe name");
        return false;
    }
    const std::string folder = desktop + "ExportInApp_" + name;
    std::error_code error;
    // A folder left by an earlier export is no error: it is used again, and what it holds goes
    // into the archive too.
    fs::create_directories(folder, error);
    if (error)
    {
        errors.push_back("Invalid file " + folder + " - " + error.message());
        return false;
    }

    std::vector<PresetData> exported;
    for (const PresetDataId& id : presets)
    {
        const std::string relative = JuceVantrelLib::GetPresetFilePath(id, std::string());
        const std::string path = HasPresetBrowserController()
                                     ? GetPresetBrowserController().GetFilePathOfPreset(id)
                                     : std::string();
        PresetData preset;
        if (path.empty() || !JuceVantrelLib::ReadPresetFile(path, preset, false, false))
        {
            errors.push_back("Invalid Preset Data for file " + relative);
            continue;
        }
        // This name comes from the content of the file, not from the requested id, and is used as
        // a file name below.
        if (!JuceVantrelLib::IsSafeName(preset.mId.mName))
        {
            errors.push_back("Invalid Preset Data for file " + relative + " - unsafe name");
            continue;
        }
        // Converted before the possible rewrite, so that a rewritten file and the bundle both
        // receive the converted preset.
        if (preset.mId.mInstrumentId == static_cast<int32_t>(JuceVantrelLib::kPresetHostInstrumentId) &&
            preset.mId.mMode == 0)
        {
            preset.ConvertSonvistaSlotToPluginSingle(1);
        }
        const int32_t version = ReadPresetFileHeaderVersion(errors, path);
        // Files with header version 8 or 9 are rewritten in place, at their original path. This
        // has to come before the copy below, which takes the file as it then stands.
        if ((version == 8 || version == 9) && !JuceVantrelLib::WritePresetFile(path, preset))
        {
            errors.push_back("Invalid Preset Data for file " + relative + " - write failed");
            continue;
        }
        exported.push_back(preset);

        const std::string identifier =
            JuceVantrelLib::GetInstrumentIdentifier(static_cast<uint32_t>(preset.mId.mInstrumentId));
        const fs::path presetFolder = fs::path(folder) / "presets" / identifier;
        fs::create_directories(presetFolder, error);
        const fs::path copy = presetFolder / preset.mId.mName;
        // A file already there is kept, and symlink_status makes a dangling link count as present
        // as well.
        if (!error && !fs::exists(fs::symlink_status(copy, error)))
        {
            fs::copy_file(path, copy, error);
        }

        std::vector<JuceVantrelLib::FileToExport> files;
        CollectFilesToExport(preset, files);
        for (const JuceVantrelLib::FileToExport& file : files)
        {
            const std::string fileName = fs::path(file.mSourcePath).filename().string();
            // These two are left out without an error, so the test comes before the one that
            // reports samples.
            if (fileName == "Sine.wav" || fileName == "Square.wav")
            {
                continue;
            }
            // Only the last path component is used for the target, while the full source path must
            // lie in a permitted folder.
            if (!JuceVantrelLib::IsSafeName(fileName) || !IsAllowedSample(file.mSourcePath))
            {
                errors.push_back("Sample not allowed: " + file.mSourcePath);
                continue;
            }
            const fs::path sampleFolder = fs::path(folder) / "samples" / identifier;
            fs::create_directories(sampleFolder, error);
            const fs::path target = sampleFolder / fileName;
            if (!error && !fs::exists(fs::symlink_status(target, error)))
            {
                fs::copy_file(file.mSourcePath, target, error);
            }
        }
    }

    // An existing bundle is kept and counts as refused.
    const std::string bundle = folder + ".sonvx";
    bool written = false;
    if (fs::exists(fs::symlink_status(bundle, error)))
    {
        CLog::GetInstance()->Log("preset", 3, "Export bundle already exists, not replaced: ", bundle);
    }
    else
    {
        // The presets are moved out here, as this is their last use; the playlists are passed
        // empty.
        written = Export(bundle, std::move(exported), JuceVantrelLib::SPlaylists());
    }

    std::string zipError;
    // Written last, when the copies are in the folder. The bundle lies beside the folder, so the
    // archive does not contain it. A failure here is only logged and does not change the result.
    if (!WriteFolderArchive(folder + ".zip", folder, std::string(), zipError))
    {
        CLog::GetInstance()->Log("preset", 3, "Export archive not written: ", zipError);
    }
    // Entries the caller had in the list before the call count too, so it should arrive empty.
    return written && errors.empty();
}

} // namespace Vantrel::WrapperLib
