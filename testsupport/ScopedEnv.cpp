/*
 * Sets environment variables, and through them the user's home, data and config folders, for the
 * life of an object and restores the earlier values afterwards. The environment is shared by the
 * process, so overlapping scopes on one variable have to end in reverse order, and no other thread
 * may use it during a change.
 */
#include "testsupport/ScopedEnv.h"

#include "testsupport/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Vantrel::TestSupport
{

ScopedEnvVar::ScopedEnvVar(std::string name, std::optional<std::string> value) : mName(std::move(name))
{
    // Copied, as a later setenv may invalidate the pointer. No value stays distinct from an empty
    // one, so the destructor can unset the variable again.
    if (const char* old = std::getenv(mName.c_str()))
        mOld = old;
    if (value)
        setenv(mName.c_str(), value->c_str(), 1);
    else
        unsetenv(mName.c_str());
}

ScopedEnvVar::~ScopedEnvVar()
{
    if (mOld)
        setenv(mName.c_str(), mOld->c_str(), 1);
    else
        unsetenv(mName.c_str());
}

namespace
{
std::optional<std::string> Made(const std::optional<std::string>& path)
{
    // A test may put a file where a folder belongs: it is left as it is.
    std::error_code kept;
    if (path && !path->empty())
        std::filesystem::create_directories(*path, kept);
    return path;
}
} // namespace

ScopedUserFolders::ScopedUserFolders(const std::string& root)
    : ScopedUserFolders(root + "/home", root + "/data", root + "/config")
{
}

// A missing path unsets its variable; an empty one sets it to empty and makes no folder.
ScopedUserFolders::ScopedUserFolders(std::optional<std::string> home, std::optional<std::string> dataHome,
                                     std::optional<std::string> configHome)
    : mHome(home.value_or("")), mData(dataHome.value_or("")), mConfig(configHome.value_or("")),
      mHomeVar("HOME", Made(home)), mDataVar("XDG_DATA_HOME", Made(dataHome)),
      mConfigVar("XDG_CONFIG_HOME", Made(configHome))
{
}

void UsePrivateUserFolders()
{
    // Made on the first call and kept until exit. Statics die in reverse order, so the variables
    // are restored before the folder is deleted.
    static TempFolder root;
    static ScopedUserFolders folders(root.Path());
}

std::string ConfigureBundleLogs(const std::string& fileName, const std::string& categoryLines)
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // Without an absolute data folder nothing is written and the result is empty.
    if (data == nullptr || data[0] != '/')
        return {};
    const std::filesystem::path product = std::filesystem::path(data) / "Vantrel" / "Corvana";
    const auto write = [](const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::trunc) << text;
    };
    write(product / "log.conf", "OutputFile " + fileName + "\nExtendedFilename 0\n" + categoryLines);
    write(product / "resources" / "log.conf", "OutputFile " + fileName + "\nExtendedFilename 0\n");
    return (std::filesystem::path(data) / "Vantrel" / "logs" / fileName).string();
}

} // namespace Vantrel::TestSupport
