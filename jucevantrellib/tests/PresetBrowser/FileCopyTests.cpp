/*
 * Runs the recursive copy functions and the rename cleanup against real files in a temporary
 * folder, then checks both the resulting tree and the captured log. The log matters because a copy
 * may return true although an entry failed, and the cleanup's result is read from its warnings.
 * Each test creates its log capture before the calls it examines, so their messages are caught.
 * The cleanup tests also depend on order: a second start waits for the first task, which makes the
 * first task's warnings countable without a separate wait.
 */
#include "../TestLog.h"

#include "DeepFile.h"
#include "PresetBrowser/FileCopy.h"
#include "jucevantrellib/PresetBrowser/PresetRenameCleanupTask.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;
using Vantrel::TestSupport::TempFolder;

namespace
{
std::string Read(const fs::path& path)
{
    return TempFolder::ReadFile(path.string());
}

std::size_t CountLines(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one character after a hit, so overlapping hits count too: "aa" is found
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}
} // namespace

TEST(FileCopy, MergesReplacesAndNeverFollowsLinks)
{
    LogCapture log;
    TempFolder temp;
    temp.WriteFile("src/Pack/a", "new a");
    temp.WriteFile("src/Pack/sub/b", "new b");
    // The two trees clash on purpose: "asfile" is a folder here and a file in the target, and
    // "asfolder" is the reverse.
    temp.WriteFile("src/Pack/asfile/c", "folder replaces file");
    temp.WriteFile("src/Pack/asfolder", "file replaces folder");
    temp.WriteFile("outside/secret", "outside");
    fs::create_directory_symlink(temp / "outside", temp / "src/Pack/linked");
    temp.WriteFile("dst/Pack/a", "old a");
    temp.WriteFile("dst/Pack/only", "kept");
    temp.WriteFile("dst/Pack/asfile", "old file");
    temp.WriteFile("dst/Pack/asfolder/x", "old folder");
    // A link planted at the target is replaced, not written through.
    fs::create_directory(temp / "dst/Pack/sub-target");
    // If the copy followed this link, "sub/b" would land in "outside/b", which is checked further
    // down.
    fs::create_directory_symlink(temp / "outside", temp / "dst/Pack/sub");
    ::chmod((temp / "src/Pack/sub").c_str(), 0750);

    ASSERT_TRUE(CopyPathRecursively(temp / "src/Pack", temp / "dst"));
    EXPECT_EQ(Read(temp / "dst/Pack/a"), "new a");
    EXPECT_EQ(Read(temp / "dst/Pack/only"), "kept");
    EXPECT_FALSE(fs::is_symlink(temp / "dst/Pack/sub"));
    EXPECT_EQ(Read(temp / "dst/Pack/sub/b"), "new b");
    // 0750 differs from the 0755 a new folder gets under the common umask 022, so a mode that was
    // not carried over shows. The mask drops the set-ID and sticky bits.
    EXPECT_EQ(fs::status(temp / "dst/Pack/sub").permissions() & fs::perms::all, static_cast<fs::perms>(0750));
    EXPECT_EQ(Read(temp / "dst/Pack/asfile/c"), "folder replaces file");
    EXPECT_EQ(Read(temp / "dst/Pack/asfolder"), "file replaces folder");
    // symlink_status looks at the entry itself, so even a dangling link would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "dst/Pack/linked")));
    EXPECT_TRUE(log.Contains("Copy skips an entry that is not a file or a folder: "));
    // Nothing outside changed.
    EXPECT_FALSE(fs::exists(temp / "outside/b"));
    EXPECT_EQ(Read(temp / "outside/secret"), "outside");

    // Folder contents: every entry, the folder itself not.
    fs::create_directory(temp / "flat");
    ASSERT_TRUE(CopyFolderContents(temp / "src/Pack", temp / "flat"));
    EXPECT_EQ(Read(temp / "flat/sub/b"), "new b");
    EXPECT_FALSE(CopyFolderContents(temp / "src/Pack/a", temp / "flat"));
    EXPECT_FALSE(CopyFolderContents(temp / "src/linked-nowhere", temp / "flat"));
    EXPECT_FALSE(CopyPathRecursively(temp / "src/missing", temp / "flat"));
    EXPECT_TRUE(log.Contains("Error when copying file:"));
}

TEST(FileCopy, CompleteCopyFailsWhenAnyEntryOfTheTreeFails)
{
    LogCapture log;
    TempFolder temp;
    temp.WriteFile("src/ok", "copied");
    // Linux paths hold at most 4095 bytes. Under "t" the 4090-character path shrinks by two to
    // 4088 and fits; under the 32-character target name it grows by 29 to 4119 and cannot be
    // created.
    const fs::path deep = MakeDeepFile(temp / "src", 4090);
    ASSERT_TRUE(fs::is_regular_file(deep));
    const fs::path shortTarget = temp / "t";
    const fs::path longTarget = temp / "target-folder-with-a-longer-name";
    fs::create_directory(shortTarget);
    fs::create_directory(longTarget);

    EXPECT_TRUE(CopyFolderContentsCompletely(temp / "src", shortTarget));
    EXPECT_EQ(Read(shortTarget / "ok"), "copied");
    // The lenient copy goes on past the failed entry and says so only in the log.
    EXPECT_TRUE(CopyFolderContents(temp / "src", longTarget));
    EXPECT_TRUE(log.Contains("Error when copying file:"));
    // Emptied so that "ok" can only come from the complete copy, which still copies what it can
    // before returning false.
    fs::remove_all(longTarget);
    fs::create_directory(longTarget);
    EXPECT_FALSE(CopyFolderContentsCompletely(temp / "src", longTarget));
    EXPECT_EQ(Read(longTarget / "ok"), "copied");
    // Skipped links are no failure.
    temp.WriteFile("src2/a", "a");
    fs::create_symlink("/etc/passwd", temp / "src2/link");
    fs::create_directory(temp / "t2");
    EXPECT_TRUE(CopyFolderContentsCompletely(temp / "src2", temp / "t2"));
    EXPECT_FALSE(CopyFolderContentsCompletely(temp / "src2/a", temp / "t2"));
}

TEST(PresetRenameCleanup, RemovesAtOnceOrRetriesTenTimes)
{
    LogCapture log;
    TempFolder temp;
    const std::string file = temp.WriteFile("Old", "x");
    PresetRenameCleanupTask(file);
    EXPECT_FALSE(fs::exists(file));
    // A path that is already gone counts as done and logs no failure.
    PresetRenameCleanupTask(temp / "gone");
    EXPECT_FALSE(log.Contains("Failed to rename"));

    // A folder that is not empty cannot be removed: ten warnings, 250 ms apart.
    temp.WriteFile("Busy/inside", "x");
    PresetRenameCleanup cleanup;
    cleanup.Start(temp / "Busy");
    const std::string second = temp.WriteFile("Second", "x");
    cleanup.Start(second); // waits for the first task before it starts
    // No wait is needed before counting, since the second start returned only after the first task
    // had used up its tries.
    EXPECT_EQ(CountLines(log.Text(), "Failed to rename preset artefacts of the renamed preset:"), 10u);
    EXPECT_TRUE(log.Contains("Failed to rename preset artefacts of the renamed preset:Directory not empty"));
    cleanup.Wait();
    EXPECT_FALSE(cleanup.HasTask());
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(temp / "Busy/inside"));
}

TEST(PresetRenameCleanup, AFailedStatusIsLoggedByTheNextStart)
{
    // Root could look inside a folder of mode 0, so the status call would not fail.
    if (::geteuid() == 0)
    {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    LogCapture log;
    TempFolder temp;
    temp.WriteFile("Closed/file", "x");
    ::chmod((temp / "Closed").c_str(), 0);
    PresetRenameCleanup cleanup;
    cleanup.Start(temp / "Closed/file");
    cleanup.Start(temp / "none");
    cleanup.Wait();
    ::chmod((temp / "Closed").c_str(), 0700);
    // One warning, not ten: a failed status is not retried as a failed removal is.
    EXPECT_EQ(CountLines(log.Text(), "Failed to rename preset artefacts of the renamed preset:"), 1u);
    // Needs the folder's mode restored first, as the file cannot be looked up at mode 0.
    EXPECT_TRUE(fs::exists(temp / "Closed/file"));
}
