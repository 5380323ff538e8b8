/*
 * Checks how a module path is turned into a product name and an ordered list of search folders,
 * and how files are then looked up in that list. With a home folder set the list has eleven rows:
 * nine come from the module path and the last two from the user's data folder and the product
 * name. Row numbers in these tests count from 1 in that order. The fixture points the user folders
 * into a temp folder and gives access to the logged messages, so lookups and reports can be
 * compared exactly. The last test covers the environment variables behind the user folders.
 */
#include "LogTestSupport.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <unistd.h>

namespace
{

using Vantrel::Resources;
using Vantrel::TestSupport::ScopedEnvVar;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;
using Scope = Resources::eSearchScope;

class ResourcesTest : public LoggerTest
{
protected:
    // mTemp must stay declared before mUser, whose initializer uses its path. Members are
    // destroyed in reverse, so the user folders are released before the temp folder.
    TempFolder mTemp;
    ScopedUserFolders mUser{mTemp.Path()};
    std::string Data() const { return mUser.DataHome(); }
};

TEST_F(ResourcesTest, BundleExecutableGivesElevenFolders)
{
    Resources resources("/A/W/Contents/MacOS/Corvana");
    EXPECT_EQ(resources.GetProductName(), "Corvana");
    EXPECT_EQ(resources.GetProgramDataFolder(), Data());
    resources.BuildSearchPaths();
    // Here W is the bundle and /A the folder that holds it. Rows 1, 3, 5 and 10 are each followed
    // by their own resources subfolder. Row 7 climbs two levels above /A, which runs out at the
    // root and leaves /data/resources/. Row 8 is empty and stands for the current directory.
    const std::vector<std::string> expected = {
        "/A/W/Contents/MacOS/",
        "/A/W/Contents/MacOS/resources/",
        "/A/",
        "/A/resources/",
        "/A/W/Contents/Resources/",
        "/A/W/Contents/Resources/resources/",
        "/data/resources/",
        "",
        "/A/W/data/resources/",
        Data() + "/Vantrel/Corvana/",
        Data() + "/Vantrel/Corvana//resources/",
    };
    EXPECT_EQ(resources.GetSearchFolders(), expected);
}

TEST_F(ResourcesTest, ShortAndUnknownModulePaths)
{
    struct SCase
    {
        std::string modulePath;
        std::string product;
        std::vector<std::string> firstNine;
    };
    // Once a path has no parents left, each further parent is the empty string, so the rows
    // collapse to folders directly under the root. A bare file name and an empty path give the
    // same nine rows.
    const std::vector<std::string> allEmpty = {"/",
                                               "/resources/",
                                               "/",
                                               "/resources/",
                                               "/Resources/",
                                               "/Resources/resources/",
                                               "/data/resources/",
                                               "",
                                               "/data/resources/"};
    const std::vector<SCase> cases = {
        {"Corvana", "Corvana", allEmpty},
        {"", "", allEmpty},
        {"/lib/libx.so",
         "libx",
         {"/lib/", "/lib/resources/", "/", "/resources/", "/Resources/", "/Resources/resources/",
          "/data/resources/", "", "/data/resources/"}},
    };
    for (const SCase& c : cases)
    {
        Resources resources(c.modulePath);
        EXPECT_EQ(resources.GetProductName(), c.product);
        resources.BuildSearchPaths();
        std::vector<std::string> folders = resources.GetSearchFolders();
        // This has to be an ASSERT because the lines below index up to 10 and take an iterator
        // range of nine.
        ASSERT_EQ(folders.size(), 11u);
        EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.begin() + 9), c.firstNine)
            << c.modulePath;
        // The last two rows depend on the product name, so they are checked apart from the nine.
        // An empty product leaves two slashes in a row: /Vantrel//.
        EXPECT_EQ(folders[9], Data() + "/Vantrel/" + c.product + "/");
        EXPECT_EQ(folders[10], Data() + "/Vantrel/" + c.product + "//resources/");
    }
}

TEST_F(ResourcesTest, ProductNameIsTheFileNameWithoutItsLastExtension)
{
    // Only the text after the last dot is dropped, so a.b.c gives a.b. In .hidden the only dot is
    // the first character, which leaves an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"/p/libx.dylib", "libx"}, {"/p/a.b.c", "a.b"}, {"/p/abc", "abc"}, {"/p/.hidden", ""}};
    for (const auto& [path, product] : cases)
    {
        EXPECT_EQ(Resources(path).GetProductName(), product) << path;
    }
}

TEST(GetParentFolder, Cases)
{
    // The result has no trailing slash, and a trailing slash in the input does not count as a
    // level: /a/b/ gives /a. A backslash is an ordinary character, so /a/b\c also gives /a.
    // Without a parent the result is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/", "/a"}, {"/a", ""}, {"abc", ""}, {"a\\b\\", ""}, {"/a/b\\c", "/a"}, {"///", ""}, {"", ""}};
    for (const auto& [path, parent] : cases)
    {
        EXPECT_EQ(GetParentFolder(path), parent) << path;
    }
}

TEST(GetCurrentBinaryPath, NamesThisExecutable)
{
    const std::string path = GetCurrentBinaryPath();
    // The name is looked for anywhere in the path, so the test does not depend on the build
    // folder.
    EXPECT_NE(path.find("basictools_tests"), std::string::npos) << path;
    EXPECT_EQ(path.find("/./"), std::string::npos);
}

TEST_F(ResourcesTest, FindFileOrderAndReports)
{
    const std::string bundle = mTemp.MakeFolder("X/W/Contents/MacOS");
    Resources resources(bundle + "/Corvana");
    mTemp.WriteFile("X/W/Contents/Resources/ui.xml", "<a/>");
    mTemp.WriteFile("X/ui.xml", "<a/>");
    // The marker value shows whether FindFile wrote to its output argument: it must do so on
    // success and leave the argument alone on failure.
    std::string folder = "unchanged";
    ASSERT_TRUE(resources.FindFile("ui.xml", folder, true));
    EXPECT_EQ(folder, mTemp / "X/");      // row 3 comes before row 5
    EXPECT_TRUE(mOutput.Lines().empty()); // found: info only

    // An explicitly set resources folder is tried before the rows, so the copy in row 5 now wins
    // over the one in row 3. The result gets the trailing slash that the given path lacks.
    resources.SetResourcesFolder(mTemp / "X/W/Contents/Resources");
    ASSERT_TRUE(resources.FindFile("ui.xml", folder, true));
    EXPECT_EQ(folder, mTemp / "X/W/Contents/Resources/");

    folder = "unchanged";
    EXPECT_FALSE(resources.FindFile("none.xml", folder, true));
    EXPECT_EQ(folder, "unchanged");
    ASSERT_EQ(mOutput.Messages().size(), 1u);
    const std::string report = mOutput.Messages()[0];
    // rfind with position 0 tests for a prefix. The report is one message that starts with row 1
    // and has one line for each of the eleven rows.
    EXPECT_EQ(report.rfind("[CONF] File not found on " + bundle + "/none.xml\n", 0), 0u) << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 11);
    // Row 8 is the empty folder, so its line is the bare file name.
    EXPECT_NE(report.find("\nnone.xml\n"), std::string::npos);
    EXPECT_NE(report.find("/Vantrel/Corvana//resources/none.xml\n"), std::string::npos);

    // The earlier report must be cleared, or the check for no output would see it.
    mOutput.Clear();
    EXPECT_FALSE(resources.FindFile("none.xml", folder, false));
    EXPECT_TRUE(mOutput.Lines().empty()); // reported at info
}

TEST_F(ResourcesTest, InstalledScopeSkipsCurrentAndWorkingCopyFolders)
{
    // The extra level x puts X two levels below the temp folder, so row 7 falls inside the temp
    // folder and the test can place a file there.
    const std::string bundle = mTemp.MakeFolder("x/X/W/Contents/MacOS");
    Resources resources(bundle + "/Corvana");
    mTemp.WriteFile("x/X/W/data/resources/row9.conf", "");
    mTemp.WriteFile("data/resources/row7.conf", "");
    mTemp.WriteFile("cwd/row8.conf", "");
    char cwd[4096];
    // The working directory belongs to the whole process, so it is saved here and put back at the
    // end of the test.
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir((mTemp / "cwd").c_str()), 0);
    // Row 7 is two levels above X: the temp folder itself here.
    ASSERT_EQ(resources.GetSearchFolders().size(), 0u);
    std::string folder;
    // The list was still empty when read just above, so FindFile has to work out its folders
    // without a BuildSearchPaths call. Each file exists in one row only; kAll finds it and
    // kInstalled does not.
    for (const char* name : {"row7.conf", "row8.conf", "row9.conf"})
    {
        EXPECT_TRUE(resources.FindFile(name, folder, false, Scope::kAll)) << name;
        EXPECT_FALSE(resources.FindFile(name, folder, false, Scope::kInstalled)) << name;
    }
    // Row 11 belongs to the installed scope, so this file is found where the three before it were
    // not.
    mTemp.WriteFile("data/Vantrel/Corvana/resources/log.conf", "");
    EXPECT_TRUE(resources.FindFile("log.conf", folder, false, Scope::kInstalled));
    EXPECT_EQ(folder, Data() + "/Vantrel/Corvana//resources/");
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(ResourcesTest, SetAndAddResourcesFolders)
{
    Resources resources("/A/W/Contents/MacOS/Corvana");
    // A missing trailing slash is added once. Empty stays empty, since a slash added to it would
    // name the root folder.
    const std::pair<const char*, const char*> cases[] = {{"/r", "/r/"}, {"/r/", "/r/"}, {"", ""}};
    for (const auto& [given, stored] : cases)
    {
        resources.SetResourcesFolder(given);
        EXPECT_EQ(resources.GetResourcesFolder(), stored);
    }
    // Adding the same path twice leaves one entry: eleven built rows plus /p/ make twelve. The
    // added path goes to the front and also becomes the resources folder.
    resources.AddNewResourcesPath("/p");
    resources.AddNewResourcesPath("/p");
    std::vector<std::string> folders = resources.GetSearchFolders();
    ASSERT_EQ(folders.size(), 12u);
    EXPECT_EQ(folders[0], "/p/");
    EXPECT_EQ(std::count(folders.begin(), folders.end(), "/p/"), 1);
    EXPECT_EQ(resources.GetResourcesFolder(), "/p/");

    // /A/ is already in the list as row 3, so it moves to the front and the size stays at twelve.
    resources.AddNewResourcesPath("/A/");
    folders = resources.GetSearchFolders();
    EXPECT_EQ(folders.size(), 12u);
    EXPECT_EQ(folders[0], "/A/");
    resources.AddNewResourcesPath("");
    EXPECT_EQ(resources.GetSearchFolders(), folders);

    Resources fresh("/A/W/Contents/MacOS/Corvana");
    // An empty path adds nothing, yet the call still builds the eleven rows on a new object.
    fresh.AddNewResourcesPath("");
    EXPECT_EQ(fresh.GetSearchFolders().size(), 11u);
    EXPECT_EQ(fresh.GetResourcesFolder(), "");
}

TEST_F(ResourcesTest, WithoutHomeNoProgramDataFolderIsSearched)
{
    // Overrides the fixture's user folders until the end of this test.
    ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    Resources resources("/A/W/Contents/MacOS/Corvana");
    EXPECT_EQ(resources.GetProgramDataFolder(), "");
    resources.BuildSearchPaths();
    const std::vector<std::string> folders = resources.GetSearchFolders();
    // Eleven rows less the two for program data leave nine. The loop makes sure that no Vantrel
    // folder was built from an empty base, which would lie directly under the root.
    ASSERT_EQ(folders.size(), 9u);
    for (const std::string& folder : folders)
    {
        EXPECT_EQ(folder.find("Vantrel"), std::string::npos);
    }
}

TEST(UserFolders, XdgVariablesAndFallbacks)
{
    namespace UF = Vantrel::UserFolders;
    struct SCase
    {
        // nullopt stands for an unset variable and "" for one that is set but empty. Both lead to
        // the fallback under home, and so does a relative path.
        std::optional<std::string> home, data, config;
        std::string expectedData, expectedConfig;
    };
    const std::vector<SCase> cases = {
        {"/h", "/d", "/c", "/d/", "/c/"},
        {"/h", std::nullopt, std::nullopt, "/h/.local/share/", "/h/.config/"},
        {"/h/", "", "", "/h/.local/share/", "/h/.config/"},
        {"/h", "relative/d", "relative/c", "/h/.local/share/", "/h/.config/"},
        {std::nullopt, "/d/", std::nullopt, "/d/", ""},
        {std::nullopt, std::nullopt, std::nullopt, "", ""},
        {"relative", std::nullopt, std::nullopt, "", ""},
    };
    for (const SCase& c : cases)
    {
        // Declared inside the loop so that each row's environment is undone before the next row
        // sets its own.
        ScopedEnvVar home("HOME", c.home);
        ScopedEnvVar data("XDG_DATA_HOME", c.data);
        ScopedEnvVar config("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(UF::GetProgramDataFolder(), c.expectedData);
        EXPECT_EQ(UF::GetConfigFolder(), c.expectedConfig);
        // An empty base must give an empty result. Appending to it would yield a relative path
        // such as Vantrel/logs/.
        EXPECT_EQ(UF::GetLogFolder(), c.expectedData.empty() ? "" : c.expectedData + "Vantrel/logs/");
        EXPECT_EQ(UF::GetProcessorResourcesFolder(),
                  c.expectedData.empty() ? "" : c.expectedData + "Vantrel/Corvana/resources/");
        EXPECT_EQ(UF::GetPreferencesFolder("Corvana"),
                  c.expectedConfig.empty() ? "" : c.expectedConfig + "Vantrel/Corvana/");
        // The desktop folder depends on home alone, so its expected value is worked out here: both
        // /h and /h/ give /h/Desktop/, and a relative or unset home gives an empty string.
        const bool absoluteHome = c.home && !c.home->empty() && c.home->front() == '/';
        EXPECT_EQ(UF::GetDesktopFolder(),
                  absoluteHome ? (c.home->back() == '/' ? *c.home : *c.home + "/") + "Desktop/" : "");
    }
}

} // namespace
