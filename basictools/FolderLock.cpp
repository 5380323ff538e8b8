#include "basictools/FolderLock.h"

#include "basictools/logger/CLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vantrel
{

namespace
{
// The folders this thread holds: a nested lock of the same folder takes
// nothing more, where a second descriptor would wait for the first forever.
thread_local std::map<std::pair<unsigned long, unsigned long>, int> tHeldFolders;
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

FolderLock::FolderLock(const std::string& folder, const char* logCategory, const char* failureText)
{
    if (folder.empty())
    {
        return;
    }
    mDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = mDescriptor < 0 ? errno : 0;
    struct stat info
    {
    };
    if (mDescriptor >= 0 && ::fstat(mDescriptor, &info) == 0)
    {
        mIdentity = {static_cast<unsigned long>(info.st_dev), static_cast<unsigned long>(info.st_ino)};
        mCounted = true;
        if (tHeldFolders[mIdentity]++ > 0)
        {
            ::close(mDescriptor);
            mDescriptor = -1;
            mHeld = true;
            return;
        }
    }
    // Each open has a lock of its own, so two instances of one process
    // exclude each other as two processes do.
    while (mDescriptor >= 0 && ::flock(mDescriptor, LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            error = errno;
            ::close(mDescriptor);
            mDescriptor = -1;
        }
    }
    mHeld = mDescriptor >= 0;
    if (!mHeld && mCounted)
    {
        // A nested lock must not count on a lock that was never taken.
        const auto held = tHeldFolders.find(mIdentity);
        if (held != tHeldFolders.end() && --held->second <= 0)
        {
            tHeldFolders.erase(held);
        }
        mCounted = false;
    }
    if (mDescriptor < 0)
    {
        CLog::GetInstance()->Log(logCategory, 3, failureText, " (", std::strerror(error), "): ", folder);
    }
}

FolderLock::~FolderLock()
{
    if (mCounted)
    {
        const auto held = tHeldFolders.find(mIdentity);
        if (held != tHeldFolders.end() && --held->second <= 0)
        {
            tHeldFolders.erase(held);
        }
    }
    if (mDescriptor >= 0)
    {
        ::flock(mDescriptor, LOCK_UN);
        ::close(mDescriptor);
    }
}

} // namespace Vantrel
