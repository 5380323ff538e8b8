#include "basictools/PathTools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(PathTools, InsideMeansEveryComponentOfTheRootBeginsThePath)
{
    struct Case
    {
        const char* mPath;
        const char* mRoot;
        bool mInside;
    };
    for (const Case& c : {Case{"/a/b/c", "/a/b", true}, Case{"/a/b", "/a/b", true},
                          Case{"/a/b/c", "/a/b/", true}, Case{"/a/bc", "/a/b", false},
                          Case{"/a", "/a/b", false}, Case{"a/b", "/a", false}, Case{"", "/a", false}})
    {
        EXPECT_EQ(Vantrel::IsPathInside(c.mPath, c.mRoot), c.mInside) << c.mPath << " in " << c.mRoot;
    }
}

TEST(PathTools, StrictlyInsideLeavesOutTheRootItself)
{
    struct Case
    {
        const char* mPath;
        const char* mRoot;
        bool mInside;
    };
    for (const Case& c :
         {Case{"/a/b/c", "/a/b", true}, Case{"/a/b/c", "/a/b/", true}, Case{"/a/b", "/a/b", false},
          Case{"/a/b/", "/a/b", false}, Case{"/a/b", "/a/b/", false}, Case{"/a/bc", "/a/b", false},
          Case{"a", "", true}, Case{"", "", false}})
    {
        EXPECT_EQ(Vantrel::IsPathStrictlyInside(c.mPath, c.mRoot), c.mInside) << c.mPath << " in " << c.mRoot;
    }
}

TEST(PathTools, RandomSuffixesAreTwelveHexDigitsAndDiffer)
{
    const std::string first = Vantrel::MakeRandomSuffix();
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    EXPECT_NE(Vantrel::MakeRandomSuffix(), first);
}

// A damaged file is renamed beside itself with its UTC time, byte for byte;
// a second one in the same second takes the next free name, and a file that
// is not there is reported, not made.
TEST(PathTools, DamagedFilesAreKeptAsideUnderADatedName)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("corvana-aside-" + Vantrel::MakeRandomSuffix());
    fs::create_directories(folder);
    const std::string path = (folder / "plugin.pref.xml").string();
    std::vector<std::string> asides;
    for (const char* bytes : {"<rootnode><param na", ""})
    {
        std::ofstream(path, std::ios::binary) << bytes;
        std::string reason;
        asides.push_back(Vantrel::KeepDamagedFileAside(path, reason));
        ASSERT_FALSE(asides.back().empty()) << reason;
        EXPECT_FALSE(fs::exists(path));
        std::ifstream in(asides.back(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), bytes);
    }
    const std::string prefix = path + ".damaged-";
    ASSERT_EQ(asides[0].compare(0, prefix.size(), prefix), 0) << asides[0];
    // "YYYYMMDDTHHMMSSZ"
    EXPECT_EQ(asides[0].size(), prefix.size() + 16) << asides[0];
    EXPECT_NE(asides[1], asides[0]);
    EXPECT_EQ(asides[1].compare(0, prefix.size(), prefix), 0) << asides[1];

    for (const std::string& aside : asides)
    {
        EXPECT_TRUE(Vantrel::IsDamagedFileAsideName(fs::path(aside).filename().string())) << aside;
    }

    std::string reason;
    EXPECT_EQ(Vantrel::KeepDamagedFileAside(path, reason), "");
    EXPECT_FALSE(reason.empty());
    fs::remove_all(folder);
}

TEST(PathTools, NamesOfFilesKeptAsideAreToldFromOthers)
{
    const struct
    {
        const char* name;
        bool aside;
    } cases[] = {
        {"Init.damaged-20261229T130500Z", true},
        {"db.db3.damaged-20261229T130500Z-12", true},
        {"a.damaged-20261229T130500Z.damaged-20261230T000000Z", true},
        {".damaged-20261229T130500Z", false},
        {"Init.damaged-20261229T130500", false},
        {"Init.damaged-20261229X130500Z", false},
        {"Init.damaged-2026122aT130500Z", false},
        {"Init.damaged-20261229T130500Z-", false},
        {"Init.damaged-20261229T130500Z-1a", false},
        {"Init.damaged-20261229T130500Z copy", false},
        {"Init", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Vantrel::IsDamagedFileAsideName(c.name), c.aside) << c.name;
    }
}
