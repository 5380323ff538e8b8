/*
 * Reads an init preset from disk into a record, and dumps a record as an archive into the log
 * folder. Both report failure by returning false, and standard exceptions from parsing or writing
 * the archive stop here.
 */
#include "jucevantrellib/Preset/InitPreset.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <fstream>
#include <sstream>

namespace Vantrel::JuceVantrelLib
{

bool ReadInitPresetFile(const std::string& initPresetPath, const std::string& presetsRoot, PresetData& record)
{
    const std::string path = presetsRoot.empty() ? initPresetPath : presetsRoot + "/" + initPresetPath;
    std::string bytes;
    // The test is on initPresetPath because path is not empty once a root has been put in front of
    // an empty name.
    if (initPresetPath.empty() || ReadPresetFileBytes(path, bytes) != EPresetFileRead::kRead)
    {
        CLog::GetInstance()->Log("init", 4, "Load preset failed [File not found] ", "\n", "[LOG] ## ",
                                 "initPresetPath", " = ", initPresetPath, "\n", "[LOG] ## ", "path", " = ",
                                 path);
        return false;
    }
    try
    {
        std::istringstream file(bytes);
        ReadPresetArchive(record, file);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("init", 4, "Read preset failed : ", error.what(), " ", "\n", "[LOG] ## ",
                                 "initPresetPath", " = ", initPresetPath, "\n", "[LOG] ## ", "path", " = ",
                                 path);
        return false;
    }
    // Reached only after the whole archive has parsed, and run before the test of mFactory, which
    // therefore sees the fixed record.
    record.ApplyCompatibilityFixes();
    if (record.mId.mFactory)
    {
        // A factory preset's favourite lives in its side file, as for every
        // other read of the preset.
        ReadFavoriteSideFile(path, record.mId);
    }
    return true;
}

bool DumpStateToFile(const PresetData& record, const std::string& fileName)
{
    // A "state" threshold above 0 turns the dump off before any folder is created.
    if (CLog::GetInstance()->GetThreshold("state") > 0)
    {
        return false;
    }
    const std::string folder = UserFolders::GetLogFolder();
    if (folder.empty() || !UserFolders::CreateFolders(folder))
    {
        CLog::GetInstance()->Log("description", 4, "Resources Folder not yet defined");
        return false;
    }
    try
    {
        // The archive is completed in memory first, so an exception while building it leaves the
        // file untouched.
        std::ostringstream archive;
        WritePresetArchive(archive, record);
        WriteFileAtomically(folder + fileName, archive.str());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

} // namespace Vantrel::JuceVantrelLib
