#include "basictools/Resources.h"

#include "basictools/UserFolders.h"
#include "basictools/logger/LogHandler.h"

#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>

std::string GetCurrentBinaryPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&GetCurrentBinaryPath), &info) == 0 || info.dli_fname == nullptr)
    {
        std::fputs("dladdr failed\n", stderr);
        return {};
    }
    std::string path = info.dli_fname;
    for (size_t pos = path.find("/./"); pos != std::string::npos; pos = path.find("/./", pos + 1))
    {
        path.replace(pos, 3, "/");
    }
    return path;
}

std::string GetParentFolder(const std::string& path)
{
    const size_t last = path.find_last_not_of("/\\");
    if (last == std::string::npos)
    {
        return {};
    }
    const size_t slash = path.rfind('/', last);
    if (slash == std::string::npos)
    {
        return {};
    }
    return path.substr(0, slash);
}

namespace Vantrel
{
namespace
{

constexpr const char* kCategory = "description";

bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string StripTrailingSlashes(std::string folder)
{
    const size_t last = folder.find_last_not_of("/\\");
    folder.erase(last == std::string::npos ? 0 : last + 1);
    return folder;
}

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
    {
        folder += '/';
    }
    return folder;
}

} // namespace

Resources::Resources() : Resources(GetCurrentBinaryPath()) {}

Resources::Resources(const std::string& modulePath) : mModulePath(modulePath)
{
    const std::string programData = UserFolders::GetProgramDataFolder();
    LogInfo(kCategory, "[CONF] ProgramData Path : " + programData);
    mProgramDataFolder = StripTrailingSlashes(programData);

    LogNotice(kCategory, "[CONF] GetDyLibFullPath filename:" + mModulePath);
    if (mModulePath.empty())
    {
        LogNotice(kCategory, "[CONF] DyLibFullPath not found - Path : " + mModulePath);
        return;
    }
    const size_t slash = mModulePath.rfind('/');
    const std::string fileName = slash == std::string::npos ? mModulePath : mModulePath.substr(slash + 1);
    mProductName = fileName.substr(0, fileName.rfind('.'));
    if (mProductName == "Sonvista 3")
    {
        mProductName = "Sonvista 4";
    }
    LogNotice(kCategory, "[CONF] productname:" + mProductName);
}

Resources::~Resources() = default;

void Resources::BuildSearchPaths()
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSearchFolders.empty())
    {
        BuildSearchPathsLocked();
    }
}

void Resources::BuildSearchPathsLocked()
{
    std::string parents[7];
    parents[0] = mModulePath;
    for (int n = 1; n < 7; ++n)
    {
        parents[n] = GetParentFolder(parents[n - 1]);
    }
    auto add = [this](const std::string& folder, bool installed, const char* logText)
    {
        mSearchFolders.push_back({folder, installed});
        if (logText != nullptr)
        {
            LogNotice(kCategory, logText + folder);
        }
    };
    add(parents[1] + "/", true, "[CONF] Get Current Binary Folder absolute path:");
    add(parents[1] + "/" + "resources" + "/", true, nullptr);
    add(parents[4] + "/", true, "[CONF] Get Current Bundle absolute path:");
    add(parents[4] + "/" + "resources" + "/", true, nullptr);
    const std::string bundleResources = parents[2] + "/" + "Resources" + "/";
    add(bundleResources, true, "[CONF] Get Current Bundle Resources path:");
    add(bundleResources + "resources" + "/", true, nullptr);
    add(parents[6] + "/" + "data" + "/" + "resources" + "/", false,
        "[CONF] Get Working copy resources folder:");
    add("", false, nullptr);
    add(parents[3] + "/" + "data" + "/" + "resources" + "/", false,
        "[CONF] Get Working copy resources folder:");
    if (mProgramDataFolder.empty())
    {
        // Without HOME there is no program-data folder: searching "/Vantrel/..."
        // instead would read whatever lies there.
        LogNotice(kCategory, "[CONF] No Program Data folder (HOME not set)");
        return;
    }
    const std::string productData =
        mProgramDataFolder + "/" + UserFolders::kMakerFolder + "/" + mProductName + "/";
    add(productData, true, "[CONF] Get Program Data Product Absolute path:");
    add(productData + "/" + "resources" + "/", true, nullptr);
}

bool Resources::FindFile(const std::string& name, std::string& folderOut, bool warnIfMissing,
                         eSearchScope scope)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSearchFolders.empty())
    {
        BuildSearchPathsLocked();
    }
    const bool installedOnly = scope == eSearchScope::kInstalled;
    // An empty resources folder would make the bare name relative to the
    // current folder, which the installed scope never searches.
    if (!(installedOnly && mResourcesFolder.empty()))
    {
        const std::string candidate = mResourcesFolder + name;
        if (Exists(candidate))
        {
            folderOut = mResourcesFolder;
            LogInfo(kCategory, "[CONF] File found on " + candidate);
            return true;
        }
    }
    std::string tried;
    for (const SSearchFolder& folder : mSearchFolders)
    {
        if (installedOnly && !folder.installed)
        {
            continue;
        }
        const std::string candidate = folder.path + name;
        if (Exists(candidate))
        {
            folderOut = folder.path;
            LogInfo(kCategory, "[CONF] File found on " + candidate);
            return true;
        }
        tried += candidate;
        tried += '\n';
    }
    const std::string report = "[CONF] File not found on " + tried;
    if (warnIfMissing)
    {
        LogWarning(kCategory, report);
    }
    else
    {
        LogInfo(kCategory, report);
    }
    return false;
}

void Resources::SetResourcesFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mResourcesFolder = WithSlash(folder);
}

void Resources::AddNewResourcesPath(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mMutex);
    LogInfo(kCategory, "AddNewResourcesPath : " + folder);
    if (mSearchFolders.empty())
    {
        BuildSearchPathsLocked();
    }
    if (folder.empty())
    {
        return;
    }
    const std::string path = WithSlash(folder);
    for (auto it = mSearchFolders.begin(); it != mSearchFolders.end(); ++it)
    {
        if (it->path == path)
        {
            mSearchFolders.erase(it);
            break;
        }
    }
    mSearchFolders.insert(mSearchFolders.begin(), SSearchFolder{path, true});
    mResourcesFolder = path;
}

std::string Resources::GetResourcesFolder() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResourcesFolder;
}

std::vector<std::string> Resources::GetSearchFolders() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<std::string> folders;
    for (const SSearchFolder& folder : mSearchFolders)
    {
        folders.push_back(folder.path);
    }
    return folders;
}

} // namespace Vantrel
