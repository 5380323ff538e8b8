#pragma once

#include <optional>
#include <string>

namespace Vantrel::TestSupport
{

// Sets (or, with no value, unsets) one environment variable and restores the
// previous state on destruction.
class ScopedEnvVar
{
public:
    ScopedEnvVar(std::string name, std::optional<std::string> value);
    ~ScopedEnvVar();
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// Points HOME, XDG_DATA_HOME and XDG_CONFIG_HOME at folders below root
// ("home", "data", "config"), creating them. Passing std::nullopt for a
// variable unsets it instead.
class ScopedUserFolders
{
public:
    explicit ScopedUserFolders(const std::string& root);
    ScopedUserFolders(std::optional<std::string> home, std::optional<std::string> dataHome,
                      std::optional<std::string> configHome);

    std::string Home() const { return mHome; }
    std::string DataHome() const { return mData; }
    std::string ConfigHome() const { return mConfig; }

private:
    std::string mHome, mData, mConfig;
    ScopedEnvVar mHomeVar, mDataVar, mConfigVar;
};

// Gives the rest of the test process user folders of its own below a
// temporary folder, so plug-ins hosted by a test (and programs it starts)
// never read or write the real user's preferences and data. Idempotent;
// the folders stay until the process exits.
void UsePrivateUserFolders();

// Log configurations in the private user folders for a hosted bundle: the
// bundle's logger writes fileName (no time suffix) into the log folder, with
// the category lines given ("gui info\n..."); the processor library's own
// logger, which reads its resources folder first, writes its file of its own
// ("processor-" and fileName) without a time suffix either.
// Answers the bundle's log file, or an empty text without private folders.
std::string ConfigureBundleLogs(const std::string& fileName, const std::string& categoryLines);

} // namespace Vantrel::TestSupport
