#include "basictools/FolderLock.h"

#include "basictools/logger/CLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace Vantrel
{

namespace
{
// The folders this thread holds: a nested lock of the same folder takes
// nothing more, where a second descriptor would wait for the first forever.
thread_local std::map<std::string, int> tHeldFolders;
} // namespace

std::string FolderOfFile(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

FolderLock::FolderLock(const std::string& folder) : mFolder(folder)
{
    if (folder.empty())
    {
        return;
    }
    if (tHeldFolders[folder]++ > 0)
    {
        return;
    }
    mDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Each open has a lock of its own, so two instances of one process
    // exclude each other as two processes do.
    int error = mDescriptor < 0 ? errno : 0;
    while (mDescriptor >= 0 && ::flock(mDescriptor, LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            error = errno;
            ::close(mDescriptor);
            mDescriptor = -1;
        }
    }
    if (mDescriptor < 0)
    {
        CLog::GetInstance()->Log("files", 3, "The folder cannot be locked (", std::strerror(error),
                                 "): ", folder);
    }
}

FolderLock::~FolderLock()
{
    if (mFolder.empty())
    {
        return;
    }
    const auto held = tHeldFolders.find(mFolder);
    if (held != tHeldFolders.end() && --held->second <= 0)
    {
        tHeldFolders.erase(held);
    }
    if (mDescriptor >= 0)
    {
        ::flock(mDescriptor, LOCK_UN);
        ::close(mDescriptor);
    }
}

} // namespace Vantrel
