#include "basictools/UserFolders.h"

#include "basictools/logger/CLog.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace Vantrel::UserFolders
{
namespace
{

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
    {
        return {};
    }
    return value;
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}

// $<variable>/ when absolute, else $HOME/<fallback>/, else empty.
std::string XdgFolder(const char* variable, const char* fallback)
{
    std::string folder = AbsoluteEnv(variable);
    if (!folder.empty())
    {
        return WithSlash(folder);
    }
    std::string home = AbsoluteEnv("HOME");
    if (home.empty())
    {
        return {};
    }
    return WithSlash(home) + fallback + "/";
}

} // namespace

std::string GetProgramDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string GetConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string GetPreferencesFolder(const std::string& productName)
{
    std::string config = GetConfigFolder();
    if (config.empty())
    {
        return {};
    }
    return config + kMakerFolder + "/" + productName + "/";
}

std::string GetDesktopFolder()
{
    const std::string home = AbsoluteEnv("HOME");
    return home.empty() ? std::string() : WithSlash(home) + "Desktop/";
}

std::string GetLogFolder()
{
    std::string data = GetProgramDataFolder();
    if (data.empty())
    {
        return {};
    }
    return data + kMakerFolder + "/logs/";
}

std::string GetProcessorResourcesFolder()
{
    std::string data = GetProgramDataFolder();
    if (data.empty())
    {
        return {};
    }
    return data + kMakerFolder + "/Corvana/resources/";
}

std::string GetSamplesFolder(const std::string& sub)
{
    const std::string data = GetProgramDataFolder();
    if (data.empty())
    {
        throw std::runtime_error("No program data folder for the samples (HOME is not an absolute folder)");
    }
    const std::string folder = data + kMakerFolder + "/Samples" + (sub.empty() ? std::string() : "/" + sub);
    if (!CreateFolders(folder))
    {
        throw std::runtime_error("Could not create the samples folder " + folder);
    }
    CLog::GetInstance()->Log("description", 1, "[CONF] Samples located on ", folder);
    return folder;
}

bool CreateFolders(const std::string& folder)
{
    if (folder.empty())
    {
        return false;
    }
    for (size_t pos = folder.find('/', 1);; pos = folder.find('/', pos + 1))
    {
        const std::string part = folder.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
        {
            return false;
        }
        if (pos == std::string::npos)
        {
            break;
        }
    }
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Vantrel::UserFolders
