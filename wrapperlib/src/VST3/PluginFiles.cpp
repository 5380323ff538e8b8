/*
 * Finds and reads the optional controllers file, turning each failure into an empty result, so
 * that callers need no error handling of their own.
 */
#include "VST3/PluginFiles.h"

#include "wrapperlib/Midi/OutputMidiManager.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "basictools/logger/CLog.h"

#include <exception>
#include <fstream>

namespace Vantrel::WrapperLib::PluginFiles
{

bool CanOpenForReading(const std::string& path)
{
    if (path.empty())
    {
        return false;
    }
    // The stream closes on return, so the answer holds only for this moment and a later open can
    // still fail.
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

std::string UserConfigurationFolder()
{
    return UserFolders::GetPreferencesFolder("Corvana");
}

std::string FindControllersFile(const std::string& contentDescription)
{
    if (contentDescription.empty())
    {
        return std::string();
    }
    const std::string folder = GetParentFolder(contentDescription) + "/controllers/";
    for (const char* name : {"controllers.prefmidi.xml", "controllers-common.prefmidi.xml"})
    {
        if (CanOpenForReading(folder + name))
        {
            return folder + name;
        }
    }
    return std::string();
}

std::vector<std::string> ReadControllerNames(const std::string& path)
{
    // FindControllersFile returns an empty path when it finds nothing, which is no error and so is
    // not logged.
    if (path.empty())
    {
        return {};
    }
    try
    {
        return OutputMidiManager::ParseControllerNames(path);
    }
    catch (const std::exception& error)
    {
        CLog::GetInstance()->Log("midi", 4, "Error when parsing xml file: ", error.what());
    }
    catch (...)
    {
        // An exception of another type has no text to show, so the path is logged instead.
        CLog::GetInstance()->Log("midi", 4, "Error when parsing xml file: ", path);
    }
    return {};
}

} // namespace Vantrel::WrapperLib::PluginFiles
