/*
 * Checks the copying of a chosen sample into the folder where a sample was expected, and the test
 * for a file's size limit. Each copy test builds a temporary tree with a samples root and a chosen
 * file outside it, then compares the returned path, the error text and what is on disk. Folder
 * entries are counted as well, since a stray or duplicate file would not show in the returned
 * path.
 */
#include "dialogs/SampleFileCopy.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using Vantrel::JuceVantrelLib::CopySampleIntoExpectedFolder;
using Vantrel::JuceVantrelLib::IsFileWithinSize;
using Vantrel::TestSupport::TempFolder;

namespace fs = std::filesystem;

namespace
{

// The order of the members matters: temp is initialised first because the other two create their
// folder and file through it.
struct Fixture
{
    TempFolder temp;
    std::string root = temp.MakeFolder("samples");
    std::string chosen = temp.WriteFile("elsewhere/Tine.wav", "new bytes");
};

// Counts files and folders directly inside the folder, without descending into subfolders.
size_t CountEntries(const std::string& folder)
{
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        (void)entry;
        ++n;
    }
    return n;
}

} // namespace

TEST(SampleFileCopy, CopiesIntoAFolderInsideTheRootCreatingIt)
{
    Fixture f;
    std::string error;
    // The expected path supplies the folder and the chosen file supplies the name: Old.wav is
    // asked for, but Tine.wav is what appears in user/bank.
    const std::string placed =
        CopySampleIntoExpectedFolder(f.chosen, f.root + "/user/bank/Old.wav", f.root, error);
    // The result is a resolved path, so the root is made canonical before comparing; the temporary
    // folder may itself be reached through a link.
    EXPECT_EQ(placed, fs::canonical(f.root).string() + "/user/bank/Tine.wav") << error;
    EXPECT_EQ(TempFolder::ReadFile(placed), "new bytes");
    // Only the sample, no temporary file left behind.
    EXPECT_EQ(CountEntries(f.root + "/user/bank"), 1u);
}

TEST(SampleFileCopy, NeverReplacesAnExistingFile)
{
    Fixture f;
    std::string error;
    // Same name and same bytes: the existing file is returned and no second copy is made.
    const std::string same = f.temp.WriteFile("samples/a/Tine.wav", "new bytes");
    EXPECT_EQ(CopySampleIntoExpectedFolder(f.chosen, f.root + "/a/x.wav", f.root, error),
              fs::canonical(same).string());
    EXPECT_EQ(CountEntries(f.root + "/a"), 1u);

    // Both names are taken by files with other contents, so the copy moves on to the next free
    // number, Tine_2.wav, and leaves the two files as they were.
    f.temp.WriteFile("samples/b/Tine.wav", "other bytes");
    f.temp.WriteFile("samples/b/Tine_1.wav", "still other");
    const std::string placed = CopySampleIntoExpectedFolder(f.chosen, f.root + "/b/x.wav", f.root, error);
    EXPECT_EQ(fs::path(placed).filename(), "Tine_2.wav") << error;
    EXPECT_EQ(TempFolder::ReadFile(placed), "new bytes");
    EXPECT_EQ(TempFolder::ReadFile(f.root + "/b/Tine.wav"), "other bytes");
    EXPECT_EQ(TempFolder::ReadFile(f.root + "/b/Tine_1.wav"), "still other");
    EXPECT_EQ(CountEntries(f.root + "/b"), 3u);

    // The chosen file already is the expected one.
    EXPECT_EQ(CopySampleIntoExpectedFolder(placed, placed, f.root, error), placed);
}

TEST(SampleFileCopy, RefusesFoldersOutsideTheRoot)
{
    Fixture f;
    const std::string outside = f.temp.MakeFolder("outside");
    // A link inside the root that leads out of it: paths through it begin with the root's text but
    // resolve elsewhere, so comparing prefixes would not be enough.
    ASSERT_EQ(::symlink(outside.c_str(), (f.root + "/link").c_str()), 0);
    const std::string cases[] = {
        outside + "/x.wav",     f.root + "/../outside/x.wav",
        f.root + "/link/x.wav", f.root + "/link/new/x.wav",
        "relative/x.wav",       "",
    };
    for (const std::string& expected : cases)
    {
        std::string error;
        EXPECT_EQ(CopySampleIntoExpectedFolder(f.chosen, expected, f.root, error), "") << expected;
        EXPECT_FALSE(error.empty()) << expected;
    }
    // A refusal must come before any folder is created; otherwise the link/new case would have
    // left a folder in outside.
    EXPECT_EQ(CountEntries(outside), 0u);
    EXPECT_FALSE(fs::exists(outside + "/new"));

    std::string error;
    // A root that does not exist is refused, and so is a chosen file that does not exist, even
    // though the expected folder is then valid.
    EXPECT_EQ(CopySampleIntoExpectedFolder(f.chosen, f.root + "/x.wav", f.temp / "no-root", error), "");
    EXPECT_EQ(CopySampleIntoExpectedFolder(f.temp / "missing.wav", f.root + "/x.wav", f.root, error), "");
}

TEST(SampleFileCopy, FileSizeLimit)
{
    TempFolder temp;
    const std::string file = temp.WriteFile("f.xml", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
    EXPECT_TRUE(IsFileWithinSize(file, 100));
    EXPECT_FALSE(IsFileWithinSize(file, 99));
    EXPECT_FALSE(IsFileWithinSize(temp / "missing", 100));
    // A folder does not count as a file, however large the limit.
    EXPECT_FALSE(IsFileWithinSize(temp.Path(), 1u << 30));
}
