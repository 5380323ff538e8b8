#include "basictools/PathTools.h"

#include <gtest/gtest.h>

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
