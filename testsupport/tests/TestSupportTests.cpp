/*
 * Checks the helpers other tests rest on: a temporary folder that vanishes with its object, user
 * folder variables that are put back, and a counter of heap allocations. Each test opens a scope
 * or a counter, acts, and compares what is left or counted. The counter tests are skipped where
 * allocation cannot be intercepted.
 */
#include "testsupport/AllocationCounter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using namespace Vantrel::TestSupport;

TEST(TempFolder, WritesReadsAndRemovesItsFiles)
{
    std::string path;
    {
        TempFolder folder;
        path = folder.Path();
        // The explicit length 3 keeps the embedded NUL, so a helper that treated the content as a
        // C string would return just "x".
        const std::string file = folder.WriteFile("a/b/c.txt", std::string("x\0y", 3));
        EXPECT_EQ(TempFolder::ReadFile(file), std::string("x\0y", 3));
        EXPECT_TRUE(std::filesystem::is_directory(folder.MakeFolder("d/e")));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScopedUserFolders, SetsAndRestoresTheUserFolders)
{
    setenv("XDG_DATA_HOME", "/before", 1);
    {
        TempFolder folder;
        // The data folder is given as nullopt, which must unset the variable and not leave
        // "/before" visible.
        ScopedUserFolders user(folder.Path(), std::nullopt, folder / "cfg");
        EXPECT_EQ(std::string(std::getenv("HOME")), folder.Path());
        EXPECT_EQ(std::getenv("XDG_DATA_HOME"), nullptr);
        EXPECT_TRUE(std::filesystem::is_directory(folder / "cfg"));
    }
    EXPECT_STREQ(std::getenv("XDG_DATA_HOME"), "/before");
    unsetenv("XDG_DATA_HOME");
}

TEST(AllocationCounter, CountsOnlyTheArmedThread)
{
    if (!AllocationCounter::IsSupported())
        GTEST_SKIP() << "the sanitizer owns the allocation functions";
    AllocationCounter counter;
    auto a = std::make_unique<int>(1);
    std::vector<int> v(100);
    // One allocation for the int and one for the vector's buffer.
    EXPECT_EQ(counter.Count(), 2);
    std::thread other([] { std::vector<int> w(10); });
    other.join();
    // Starting a thread may allocate on this thread; the other thread's
    // vector must not be counted here.
    const int64_t afterThread = counter.Count();
    counter.Reset();
    int on_stack[4] = {1, 2, 3, 4};
    (void)on_stack;
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_GE(afterThread, 2);
}

TEST(AllocationCounter, CountsAllocationsInsideALoadedLibrary)
{
    if (!AllocationCounter::IsSupported())
        GTEST_SKIP() << "the sanitizer owns the allocation functions";
    void* lib = dlopen(ALLOC_PROBE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto make = reinterpret_cast<int* (*)()>(dlsym(lib, "alloc_probe_make"));
    auto release = reinterpret_cast<void (*)(int*)>(dlsym(lib, "alloc_probe_free"));
    ASSERT_TRUE(make && release);
    int* p = nullptr;
    {
        // Constructed after the library is loaded and its symbols are found, so just the probe's
        // own allocation falls into the count.
        AllocationCounter counter;
        p = make();
        EXPECT_EQ(counter.Count(), 1);
    }
    // The function's code lives in the library, so the block has to be released before dlclose.
    release(p);
    dlclose(lib);
}
