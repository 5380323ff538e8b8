/*
 * Checks the helpers that store a folder path in a fixed-size block, step through sibling entries,
 * and decide which paths are accepted. The first test works on memory only; the second builds a
 * temporary folder with files, subfolders and a named pipe. Mode 0 stands for files and mode 1 for
 * folders, and mode 2 yields nothing.
 */
#include "widgets/logic/NavigatorFiles.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(NavigatorFiles, FolderBlock)
{
    const auto block = NavigatorFolderBlock("/home/u/Samples");
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 256u);
    // The path is 15 bytes long, so index 15 holds the terminating zero.
    EXPECT_EQ((*block)[15], 0);
    EXPECT_EQ(NavigatorFolderFromBlock(block->data(), block->size()), "/home/u/Samples");
    // 255 bytes and the zero fit; 256 would be cut and name another folder.
    EXPECT_TRUE(NavigatorFolderBlock("/" + std::string(254, 'a')).has_value());
    EXPECT_FALSE(NavigatorFolderBlock("/" + std::string(255, 'a')).has_value());
    // A block without a zero is read within its length.
    const std::vector<uint8_t> full(256, 'b');
    EXPECT_EQ(NavigatorFolderFromBlock(full.data(), full.size()), std::string(256, 'b'));
    EXPECT_EQ(NavigatorFolderFromBlock(full.data(), 3), "bbb");
    EXPECT_EQ(NavigatorFolderFromBlock(nullptr, 8), "");

    struct Step
    {
        long position;
        int step;
        size_t count;
        size_t next;
    };
    // Steps wrap around at both ends. A position of -1 goes through the same arithmetic: one step
    // forward gives 0, and one step back among three gives (-1 - 1 + 3) % 3 = 1, not the last
    // index.
    for (const Step& s : std::vector<Step>{{2, 1, 3, 0},
                                           {0, -1, 3, 2},
                                           {1, 1, 3, 2},
                                           {-1, 1, 3, 0},
                                           {-1, -1, 3, 1},
                                           {-1, -1, 1, 0},
                                           {0, 1, 1, 0}})
    {
        EXPECT_EQ(NavigatorStep(s.position, s.step, s.count), s.next) << s.position << " " << s.step;
    }
}

TEST(NavigatorFiles, StepsAndAcceptsOverARealFolder)
{
    Vantrel::TestSupport::TempFolder temp;
    // Made out of name order: stepping follows the names.
    for (const char* name : {"c.wav", "a.aif", "LOUD.WAV", "b.wav", "readme.txt", "plain"})
    {
        std::ofstream(temp / name) << "x";
    }
    temp.MakeFolder("zeta");
    temp.MakeFolder("alpha");
    ::mkfifo((temp / "pipe").c_str(), 0600);

    // Starts as true so that the check below proves the call wrote false.
    bool failed = true;
    // The result lists the siblings of the given path. LOUD.WAV is missing because the pattern
    // match respects case, while pipe and plain pass without an extension. The pipe also shows
    // that mode 0 takes entries that are not regular files.
    const std::vector<std::string> wavs = NavigatorEntries(0, temp / "b.wav", "*.wav;*.aif", failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(wavs, (std::vector<std::string>{temp / "a.aif", temp / "b.wav", temp / "c.wav", temp / "pipe",
                                              temp / "plain"}));
    // The default "*" keeps only names without an extension.
    EXPECT_EQ(NavigatorEntries(0, temp / "b.wav", "*", failed),
              (std::vector<std::string>{temp / "pipe", temp / "plain"}));
    // Mode 1 lists the folders beside the given one, again in name order.
    EXPECT_EQ(NavigatorEntries(1, temp / "zeta", "*", failed),
              (std::vector<std::string>{temp / "alpha", temp / "zeta"}));
    EXPECT_TRUE(NavigatorEntries(0, "", "*", failed).empty());
    EXPECT_TRUE(NavigatorEntries(2, temp / "b.wav", "*", failed).empty());
    EXPECT_TRUE(NavigatorEntries(0, temp / "gone/x.wav", "*", failed).empty());

    struct Accept
    {
        int mode;
        std::string path;
        bool accepted;
    };
    // The path must exist and be of the kind the mode asks for; a missing or empty path is
    // refused.
    const std::vector<Accept> accepts = {
        {0, temp / "b.wav", true},
        {0, temp / "alpha", false},
        {1, temp / "alpha", true},
        {1, temp / "b.wav", false},
        {0, temp / "gone", false},
        {2, temp / "b.wav", false},
        {0, "", false},
    };
    for (const Accept& a : accepts)
    {
        EXPECT_EQ(NavigatorAccepts(a.mode, a.path), a.accepted) << a.mode << " " << a.path;
    }

    // Both temp / "alpha" and the temporary folder exist, so the order of the candidates decides.
    EXPECT_EQ(FirstExistingPath({temp / "gone", "alpha", temp / "alpha", temp.Path()}), temp / "alpha");
    EXPECT_FALSE(FirstExistingPath({"", "relative", temp / "gone"}).has_value());
}

} // namespace
