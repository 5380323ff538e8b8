/*
 * Checks how LoadProcessorFactory and DynamicLibrary report each way a processor library can fail
 * to load, using a temporary folder and the stub libraries. The loader opens the library into a
 * holder owned by the caller, looks up the exported factory function and returns the factory, or
 * null with the reason in the log. The holder has to outlive the factory, whose code it keeps
 * loaded. The later tests use the holder directly for its rules on error text, closing and
 * reloading.
 */
#include "BridgeFixture.h"

#include "wrapperlib/VantrelProcessor/ProcessorFactoryLoader.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace BridgeTest;
using Vantrel::TestSupport::ScopedEnvVar;
using Vantrel::TestSupport::TempFolder;

namespace
{

// One way of loading and what it should leave behind. mFactory says whether a factory is expected,
// and mLines holds pieces of text that must appear in the log. mLoaderTextAfter marks the cases
// where the system loader itself failed, so its message must be kept in the holder too.
struct SLoaderCase
{
    const char* mLabel;
    std::string mPath;
    const char* mMode;
    bool mFactory;
    std::vector<std::string> mLines;
    bool mLoaderTextAfter;
};

} // namespace

TEST(ProcessorLibraryLoading, OutcomesAndLogLines)
{
    TempFolder folder;
    folder.WriteFile("libbroken.so", "this is a text file, not a library\n");
    // Each case gets one stage further than the one before: no file, a file that will not load, a
    // library without the export, an export that returns null, and a working factory. The null
    // factory is no loader failure, so no loader text is expected for it.
    const std::vector<SLoaderCase> cases = {
        {"missing file",
         folder.Path() + "/libnothere.so",
         "",
         false,
         {"Loading PlugIn ", "Library not found - Path = " + folder.Path() + "/libnothere.so"},
         false},
        {"not a library",
         folder.Path() + "/libbroken.so",
         "",
         false,
         {"Library not loaded - Path = " + folder.Path() + "/libbroken.so Error : "},
         true},
        {"no export",
         std::string(BRIDGE_STUB_FOLDER) + "/libbridgenoexport.so",
         "",
         false,
         {"Loaded.", "Factory Create Error : "},
         true},
        {"null factory",
         StubLibraryPath(),
         "nullfactory",
         false,
         {"Factory Create Ptr found.", "ERROR : Factory could not be created"},
         false},
        {"factory",
         StubLibraryPath(),
         "",
         true,
         {"Factory loaded", " -- Version : 0.0.1", " -- Vendor  : Test Maker", " -- Name    : StubEngine"},
         false},
    };
    for (const SLoaderCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        ScopedEnvVar mode("BRIDGE_STUB_MODE", c.mMode);
        LogLines log;
        DynamicLibrary library;
        std::unique_ptr<Vantrel::Processor::IProcessorFactory> factory(
            LoadProcessorFactory(library, c.mPath));
        EXPECT_EQ(factory != nullptr, c.mFactory);
        for (const std::string& line : c.mLines)
        {
            EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.All();
        }
        if (c.mLoaderTextAfter)
        {
            EXPECT_FALSE(library.GetLastError().empty());
            // The log must repeat the loader's own message in full, not just the fixed text in
            // front of it.
            EXPECT_TRUE(log.Contains(library.GetLastError()));
        }
        factory.reset();
    }
}

TEST(ProcessorLibraryLoading, FactoryExceptionIsCaught)
{
    ScopedEnvVar throws("BRIDGE_STUB_FACTORY_THROWS", "1");
    LogLines log;
    DynamicLibrary library;
    // An exception thrown while the factory is created must end inside the loader, so the caller
    // has null as its one sign of failure.
    EXPECT_EQ(LoadProcessorFactory(library, StubLibraryPath()), nullptr);
    EXPECT_TRUE(log.Contains("ERROR : exception caught"));
}

TEST(ProcessorLibraryLoading, LastErrorRules)
{
    DynamicLibrary library;
    // An empty holder answers nothing and keeps its text.
    EXPECT_FALSE(library.GetFunction<int()>("BridgeStubNothing", true));
    EXPECT_TRUE(library.GetLastError().empty());

    ASSERT_TRUE(
        library.LoadLibrary((std::string(BRIDGE_STUB_FOLDER) + "/libbridgenoexport.so").c_str(), false));
    EXPECT_FALSE(library.GetFunction<void*()>("GetProcessorFactory", true));
    const std::string missing = library.GetLastError();
    EXPECT_NE(missing.find("GetProcessorFactory"), std::string::npos);
    auto found = library.GetFunction<int()>("BridgeStubNothing", true);
    ASSERT_TRUE(found);
    // The function is called before Close, since its code may be gone once the library is
    // unloaded.
    EXPECT_EQ(found(), 0);
    // Old text can therefore outlive later successes. Judge a lookup by the function it returns,
    // and read the text after a failure.
    EXPECT_EQ(library.GetLastError(), missing); // a success never clears it
    library.Close();
    EXPECT_FALSE(library.IsLoaded());

    LogLines log;
    // The second argument asks for a bundle. It is refused with its own log line, whatever the
    // path.
    EXPECT_FALSE(library.LoadLibrary("/any/bundle", true));
    EXPECT_TRUE(log.Contains("bundles are not supported"));
}

TEST(ProcessorLibraryLoading, ReloadClosesTheFirstLibrary)
{
    DynamicLibrary library;
    std::unique_ptr<Vantrel::Processor::IProcessorFactory> first(
        LoadProcessorFactory(library, StubLibraryPath()));
    ASSERT_TRUE(first);
    // The factory must be released before the holder is used again, because the next load closes
    // the library its code comes from.
    first.reset();
    const std::string other = std::string(BRIDGE_STUB_FOLDER) + "/libbridgenoexport.so";
    // Returns null since this library has no factory export, yet the library itself stays open in
    // the holder. A null factory does not mean that nothing is loaded.
    EXPECT_EQ(LoadProcessorFactory(library, other), nullptr);
    // The holder now holds only the second library.
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_TRUE(library.GetFunction<int()>("BridgeStubNothing", true));
    // This symbol belongs to the first library, so failing to find it shows that lookups no longer
    // reach the library that was replaced.
    EXPECT_FALSE(library.GetFunction<void*()>("BridgeStubRecord", true));
}
