#pragma once

#include <string>

namespace Vantrel
{

// Serialises the writers of the files in one folder, of every instance and
// every process: an advisory lock on the folder itself, so no lock file is
// left beside the files. Within a thread that holds the folder's lock
// already, a further one takes nothing. A folder that cannot be locked is
// logged and the work goes on unlocked.
class FolderLock
{
public:
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool IsLocked() const { return mDescriptor >= 0; }

private:
    std::string mFolder;
    int mDescriptor = -1;
};

// The folder of a file's path: everything before its last "/" ("." when it
// has none).
std::string FolderOfFile(const std::string& path);

} // namespace Vantrel
