// Real shared libraries that link basictools, loaded with dlopen: each keeps
// its own logger and resource finder, and the resource finder derives its
// folders from the library's own file.
#include "LogTestSupport.h"

#include "basictools/Resources.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <dlfcn.h>
#include <filesystem>

namespace
{

using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

// Owns one dlopen handle for its lifetime. The wrappers call the library's C functions through
// Get, so a test has to check Loaded() before it uses them.
class Probe
{
public:
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call. RTLD_LOCAL keeps this
    // library's symbols from satisfying lookups by libraries loaded after it.
    explicit Probe(const std::string& path) : mHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (mHandle == nullptr)
        {
            ADD_FAILURE() << dlerror();
        }
    }
    ~Probe()
    {
        if (mHandle != nullptr)
        {
            dlclose(mHandle);
        }
    }
    bool Loaded() const { return mHandle != nullptr; }

    // Function is a plain function type such as int(const char*). dlsym gives an untyped address,
    // so the type named by the caller must match the exported signature.
    template <typename Function> Function* Get(const char* name) const
    {
        return reinterpret_cast<Function*>(dlsym(mHandle, name));
    }
    void* Logger() const { return Get<void*()>("probe_logger")(); }
    void* Finder() const { return Get<void*()>("probe_resources")(); }
    void LoadConf(const std::string& path) const { Get<void(const char*)>("probe_load_conf")(path.c_str()); }
    int Threshold(const char* category) const { return Get<int(const char*)>("probe_threshold")(category); }
    std::string ProductName() const { return Get<const char*()>("probe_product_name")(); }
    std::vector<std::string> SearchFolders() const
    {
        std::vector<std::string> folders;
        // The count call has to come first: it refills the list inside the library that the
        // indexed calls then read.
        const int count = Get<int()>("probe_search_folder_count")();
        for (int i = 0; i < count; ++i)
        {
            folders.push_back(Get<const char*(int)>("probe_search_folder")(i));
        }
        return folders;
    }

private:
    void* mHandle;
};

TEST(ProbeLibraries, EachHasItsOwnSingletons)
{
    TempFolder temp;
    Probe a(BASICTOOLS_PROBE_A);
    Probe b(BASICTOOLS_PROBE_B);
    ASSERT_TRUE(a.Loaded() && b.Loaded());
    EXPECT_NE(a.Logger(), b.Logger());
    EXPECT_NE(a.Logger(), static_cast<void*>(CSingleton<CLog>::GetInstance()));
    EXPECT_NE(a.Finder(), b.Finder());
    EXPECT_EQ(a.Logger(), a.Logger());

    testing::internal::CaptureStdout();
    a.LoadConf(temp.WriteFile("log.conf", "gui debug\n"));
    testing::internal::GetCapturedStdout();
    // Only a read the conf file: "gui debug" puts its threshold at 0, while b and the test
    // executable stay at 3.
    EXPECT_EQ(a.Threshold("gui"), 0);
    EXPECT_EQ(b.Threshold("gui"), 3);
    EXPECT_EQ(CSingleton<CLog>::GetInstance()->GetThreshold("gui"), 3);
    DestroyLog();
}

TEST(ProbeLibraries, BundleCopyReportsItsProductAndFolders)
{
    TempFolder temp;
    ScopedUserFolders user(temp.Path());
    const std::string x = temp.MakeFolder("X");
    const std::string binaryFolder = temp.MakeFolder("X/Corvana.vst3/Contents/x86_64-linux");
    const std::string binary = binaryFolder + "/Corvana.so";
    // The probe gets a new name inside a bundle layout, so the product and folders below can only
    // come from the path of the loaded file.
    std::filesystem::copy_file(BASICTOOLS_PROBE_A, binary);

    Probe bundle(binary);
    ASSERT_TRUE(bundle.Loaded());
    EXPECT_EQ(bundle.ProductName(), "Corvana");
    const std::string data = user.DataHome();
    // X is the folder that holds the bundle. The seventh row starts two levels above X, which is
    // the parent of the temp folder. The comparison is textual, so the double slash in the last
    // row counts.
    const std::vector<std::string> expected = {
        binaryFolder + "/",
        binaryFolder + "/resources/",
        x + "/",
        x + "/resources/",
        x + "/Corvana.vst3/Contents/Resources/",
        x + "/Corvana.vst3/Contents/Resources/resources/",
        GetParentFolder(temp.Path()) + "/data/resources/",
        "",
        x + "/Corvana.vst3/data/resources/",
        data + "/Vantrel/Corvana/",
        data + "/Vantrel/Corvana//resources/",
    };
    EXPECT_EQ(bundle.SearchFolders(), expected);
}

} // namespace
