#pragma once

#include "basictools/CSingleton.h"

#include <mutex>
#include <string>
#include <vector>

namespace Vantrel
{

// Knows where the product's files are: the product name (the module file's
// name without extension), the program-data folder, the resources folder set
// by the host-facing components, and the ordered search folders derived from
// the module file's location. Every operation takes the object's own mutex.
class Resources : public CSingleton<Resources>
{
public:
    enum class eSearchScope
    {
        // The resources folder and every search folder.
        kAll,
        // Only folders of an installed product: the resources folder (when
        // set), the folders beside and inside the module's bundle, the
        // program-data folders and folders added by AddNewResourcesPath;
        // never the current folder or a working copy.
        kInstalled,
    };

    // Built for the module file at modulePath instead of the running one.
    explicit Resources(const std::string& modulePath);
    ~Resources() override;

    // Looks name up in the resources folder, then in each search folder in
    // order. On success folderOut receives the folder; otherwise it is left
    // unchanged and the tried paths are logged (at warning when warnIfMissing).
    bool FindFile(const std::string& name, std::string& folderOut, bool warnIfMissing,
                  eSearchScope scope = eSearchScope::kAll);

    void SetResourcesFolder(const std::string& folder);
    // Makes the folder the resources folder and the first search folder.
    void AddNewResourcesPath(const std::string& folder);

    std::string GetResourcesFolder() const;
    const std::string& GetProductName() const { return mProductName; }
    // Without its trailing slash; empty when no user data folder is known.
    const std::string& GetProgramDataFolder() const { return mProgramDataFolder; }

    void BuildSearchPaths();
    std::vector<std::string> GetSearchFolders() const;

private:
    friend class CSingleton<Resources>;
    Resources();

    struct SSearchFolder
    {
        std::string path;
        bool installed;
    };

    void BuildSearchPathsLocked();

    std::string mProgramDataFolder;
    std::string mProductName;
    std::vector<SSearchFolder> mSearchFolders;
    std::string mResourcesFolder;
    std::string mModulePath;
    mutable std::mutex mMutex;
};

} // namespace Vantrel

// Absolute path of the module file that holds this code (dladdr), with every
// "/./" reduced to "/"; empty when the loader cannot tell.
std::string GetCurrentBinaryPath();

// The path without its last component (trailing '/' and '\' removed first);
// empty when no '/' is left.
std::string GetParentFolder(const std::string& path);
