/*
 * Exercises the file-system fault hooks against real files in a temporary folder. A table pairs a
 * call with a check of the disk, and a parameterised test runs it three times: armed for a path
 * that does not match, armed for one that does, and disarmed. Two further tests cover counting up
 * to the nth call and killing the process at it. The fault is armed and disarmed through free
 * functions, so one left armed would reach the calls of later tests.
 */
#include "testsupport/FsFault.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vantrel::TestSupport;
namespace fs = std::filesystem;

namespace
{
// One row of the table. mCall has to pass on the files SetUp makes, and pass again after a failed
// run, since the test does not rebuild the folder in between.
struct FaultCase
{
    const char* mName;
    int mOperation;
    // Runs the call on the folder's files; returns the errno it failed with,
    // 0 when it passed.
    std::function<int(const TempFolder&)> mCall;
    // What is on disk afterwards when the call failed.
    std::function<bool(const TempFolder&)> mUntouched;
};

int ErrorOf(const std::error_code& error)
{
    return error ? error.value() : 0;
}

int WriteThroughDescriptor(const std::string& path)
{
    // Opening already empties the file, so after a failed write its size is 0, which is what the
    // "write" row checks.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const ssize_t written = ::write(fd, "abc", 3);
    // Taken before close, which may set errno again.
    const int error = written < 0 ? errno : 0;
    ::close(fd);
    return error;
}

// The test arms ".target", so the path each row's faulted call works on contains it: as the
// target, the source, or the start of a longer name such as .target-copy.
const FaultCase kCases[] = {
    {"filesystem rename, the target names the part", kFsFaultRename,
     [](const TempFolder& folder)
     {
         std::error_code error;
         fs::rename(folder / "a/File", folder / "a/.target", error);
         return ErrorOf(error);
     },
     [](const TempFolder& folder) { return fs::exists(folder / "a/File"); }},
    {"rename, the source names the part", kFsFaultRename,
     [](const TempFolder& folder)
     { return std::rename((folder / "a/.target").c_str(), (folder / "a/File2").c_str()) == 0 ? 0 : errno; },
     [](const TempFolder& folder) { return fs::exists(folder / "a/.target"); }},
    {"filesystem remove", kFsFaultRemove,
     [](const TempFolder& folder)
     {
         std::error_code error;
         fs::remove(folder / "a/.target", error);
         return ErrorOf(error);
     },
     [](const TempFolder& folder) { return fs::exists(folder / "a/.target"); }},
    {"filesystem remove_all of a folder", kFsFaultRemove,
     [](const TempFolder& folder)
     {
         std::error_code error;
         fs::remove_all(folder / "a/.target-folder", error);
         return ErrorOf(error);
     },
     [](const TempFolder& folder) { return fs::exists(folder / "a/.target-folder/inside"); }},
    {"unlink", kFsFaultRemove,
     [](const TempFolder& folder) { return ::unlink((folder / "a/.target").c_str()) == 0 ? 0 : errno; },
     [](const TempFolder& folder) { return fs::exists(folder / "a/.target"); }},
    {"write", kFsFaultWrite,
     [](const TempFolder& folder) { return WriteThroughDescriptor(folder / "a/.target"); },
     [](const TempFolder& folder) { return fs::file_size(folder / "a/.target") == 0; }},
    {"a stream's write", kFsFaultWrite,
     [](const TempFolder& folder)
     {
         std::ofstream stream(folder / "a/.target", std::ios::binary | std::ios::trunc);
         stream << "abc";
         // The three bytes wait in the stream's buffer. Flushing brings the write about here, so
         // its failure shows in good() and not first in the destructor.
         stream.flush();
         return stream.good() ? 0 : errno;
     },
     [](const TempFolder& folder) { return fs::file_size(folder / "a/.target") == 0; }},
    {"filesystem copy_file", kFsFaultWrite,
     [](const TempFolder& folder)
     {
         // A failed copy may leave its target.
         std::error_code error;
         // copy_file without options refuses an existing target, so a leftover would make the
         // disarmed run fail. Removing is not the operation armed for this row, and the copy
         // overwrites its error.
         fs::remove(folder / "a/.target-copy", error);
         fs::copy_file(folder / "a/File", folder / "a/.target-copy", error);
         return ErrorOf(error);
     },
     [](const TempFolder& folder)
     {
         std::error_code ignored;
         // No target and an empty one both pass. If the size cannot be read, file_size gives the
         // largest uintmax_t value, which is not 0.
         return !fs::exists(folder / "a/.target-copy") ||
                fs::file_size(folder / "a/.target-copy", ignored) == 0;
     }},
};

class FsFaultCase : public ::testing::TestWithParam<FaultCase>
{
protected:
    // Run by the framework and once more by the test body, hence the removal first: a run that
    // passed has moved, deleted or filled the files.
    void SetUp() override
    {
        fs::remove_all(mFolder / "a");
        mFolder.WriteFile("a/File", "content");
        mFolder.WriteFile("a/.target", "");
        mFolder.WriteFile("a/.target-folder/inside", "x");
    }
    void TearDown() override { corvana_fsfault_disarm(); }
    TempFolder mFolder;
};

} // namespace

// The chosen call fails with the chosen errno and changes nothing; the same
// call passes when the path does not match, and when disarmed.
TEST_P(FsFaultCase, FailsTheChosenCallOnlyOnAMatchingPath)
{
    const FaultCase& row = GetParam();
    corvana_fsfault_arm(row.mOperation, "no-such-part", 0, EIO);
    EXPECT_EQ(row.mCall(mFolder), 0) << row.mName;
    EXPECT_EQ(corvana_fsfault_hits(), 0);
    SetUp();

    corvana_fsfault_arm(row.mOperation, ".target", 0, ENOSPC);
    EXPECT_EQ(row.mCall(mFolder), ENOSPC) << row.mName;
    // A lower bound, as one library call may reach the operation more than once.
    EXPECT_GE(corvana_fsfault_hits(), 1) << row.mName;
    EXPECT_TRUE(row.mUntouched(mFolder)) << row.mName;

    corvana_fsfault_disarm();
    EXPECT_EQ(row.mCall(mFolder), 0) << row.mName;
}

// ValuesIn copies the rows and makes one test of each, so a new case needs just another row in
// kCases.
INSTANTIATE_TEST_SUITE_P(Operations, FsFaultCase, ::testing::ValuesIn(kCases));

// Only the nth matching call fails; the counts say what was seen.
TEST(FsFault, CountsMatchingCallsAndFailsOnlyTheNth)
{
    TempFolder folder;
    const std::string one = folder.WriteFile("one", "1");
    const std::string two = folder.WriteFile("two", "2");
    const std::string other = folder.WriteFile("other", "3");
    {
        // The three sources lie in this folder, so its path matches each rename: the first passes,
        // the second fails with EACCES, the third passes. That gives 3 calls and 1 hit.
        ScopedFsFault fault(kFsFaultRename, folder.Path().c_str(), 2, EACCES);
        EXPECT_EQ(std::rename(one.c_str(), (folder / "one.b").c_str()), 0);
        EXPECT_EQ(std::rename(two.c_str(), (folder / "two.b").c_str()), -1);
        EXPECT_EQ(errno, EACCES);
        EXPECT_EQ(std::rename(other.c_str(), (folder / "other.b").c_str()), 0);
        // A remove is another operation.
        EXPECT_EQ(std::remove((folder / "one.b").c_str()), 0);
        EXPECT_EQ(fault.Calls(), 3);
        EXPECT_EQ(fault.Hits(), 1);
    }
    // The failed rename left the file in place, so it can be moved now. The hit count can still be
    // read after the scope and stays 1, as the fault is no longer armed.
    EXPECT_EQ(std::rename(two.c_str(), (folder / "two.b").c_str()), 0);
    EXPECT_EQ(corvana_fsfault_hits(), 1);
}

// Armed to kill, the nth matching call stops the process before it is made:
// the renames before it are done, it and those after are not.
TEST(FsFault, TheNthMatchingCallCanStopTheProcess)
{
    TempFolder folder;
    const std::string one = folder.WriteFile("one", "1");
    const std::string two = folder.WriteFile("two", "2");
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Armed after the fork, so the parent's own copy of the state is not touched.
        corvana_fsfault_arm_kill(kFsFaultRename, folder.Path().c_str(), 2);
        std::rename(one.c_str(), (folder / "one.b").c_str());
        // Not expected to return. If it does, _exit ends the child without running destructors, so
        // its copy of TempFolder cannot delete the folder the parent still inspects, and the
        // parent fails on the normal exit.
        std::rename(two.c_str(), (folder / "two.b").c_str());
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(fs::exists(folder / "one.b"));
    EXPECT_TRUE(fs::exists(two));
}
