#pragma once

#include <string>
#include <utility>

namespace Vantrel
{

// Serialises the writers of the files in one folder, of every instance and
// every process: an advisory lock on the folder itself, so no lock file is
// left beside the files. Within a thread that holds the folder's lock
// already, a further one takes nothing. A folder that cannot be locked is
// logged (under the category and with the text given) and the work goes on
// unlocked.
class FolderLock
{
public:
    explicit FolderLock(const std::string& folder, const char* logCategory = "files",
                        const char* failureText = "The folder cannot be locked");
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Whether this thread holds the folder's lock now (this or an outer one).
    bool IsHeld() const { return mHeld; }

private:
    // The folder as the file system knows it (device and inode), so that
    // two spellings of one path count as one lock.
    std::pair<unsigned long, unsigned long> mIdentity{0, 0};
    bool mCounted = false;
    int mDescriptor = -1;
    bool mHeld = false;
};

// The folder of a file's path: everything before its last "/" ("." when it
// has none).
std::string FolderOfFile(const std::string& path);

} // namespace Vantrel
