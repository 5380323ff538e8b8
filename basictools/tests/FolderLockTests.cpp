#include "basictools/FolderLock.h"
#include "basictools/PathTools.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Whether another open of the folder (as another instance or process has)
// could take its lock now.
bool OthersCouldLock(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return false;
    }
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return locked;
}
} // namespace

// A writer that locks a folder its caller holds already, under another
// spelling of its path, goes on (a second lock would wait for the first
// forever), and its end leaves the caller's lock in place.
TEST(FolderLock, ANestedLockOfOneFolderUnderAnotherSpellingTakesNothingMore)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("corvana-lock-" + Vantrel::MakeRandomSuffix());
    fs::create_directories(folder);
    const std::string path = folder.string();
    {
        const Vantrel::FolderLock outer(path);
        EXPECT_FALSE(OthersCouldLock(path));
        {
            const Vantrel::FolderLock inner(path + "/./");
            EXPECT_FALSE(OthersCouldLock(path));
        }
        EXPECT_FALSE(OthersCouldLock(path));
    }
    EXPECT_TRUE(OthersCouldLock(path));
    fs::remove_all(folder);
}
