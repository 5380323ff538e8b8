// Preset trees as users keep them: each case makes one odd folder, file or
// link in a small tree after a first start, then the plug-in starts twice in
// processes of their own as an unprivileged user (corvana_preset_tree_start).
// Each start lists every readable preset once, moves no file that lies
// outside the packs, keeps the catalogue in place and whole, reads no huge
// file, and tells the user where something was skipped.
#include "PresetTreeStart.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace ControllerTest;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;
namespace jvl = Vantrel::JuceVantrelLib;

namespace
{

// The folders of one case; mUserFolder is where the next starts run.
struct STree
{
    std::string mFolder;
    std::string mUserFolder;
    std::string Root() const { return mUserFolder + "/data/Vantrel/Presets"; }
    std::string operator/(const std::string& relative) const { return Root() + "/" + relative; }
};

const char kShippedList[] =
    "<rootnode version=\"1\"><item path=\"/Corvana/Factory/Factory/Init\"/></rootnode>";

// The presets of every tree, relative to the preset root: the shipped ones
// are seeded by the first start.
const char* const kShippedPresets[] = {"Corvana/Factory/Factory/Init", "Corvana/Factory/Factory/Warm",
                                       "Corvana/Factory/Stage/Bright"};
const char* const kUserPresets[] = {"Corvana/User/Gig/My Tines", "Corvana/User/Gig/Ballad",
                                    "Corvana/User/Jazz/Smoky"};

// Writes a preset whose name and pack are those of its path.
void WritePreset(const std::string& path, bool factory)
{
    const fs::path file(path);
    jvl::PresetData preset;
    preset.mId =
        jvl::PresetDataId(file.parent_path().filename().string(), file.filename().string(), "Keys", "", 0);
    preset.mId.mInstrumentId = static_cast<int32_t>(Vantrel::WrapperLib::GetThisInstrumentId());
    preset.mId.mFactory = factory;
    preset.mParamValues["Tuning"] = 0.5f;
    ASSERT_TRUE(jvl::WritePresetFile(path, preset)) << path;
}

void Link(const std::string& target, const std::string& link)
{
    fs::create_directories(fs::path(link).parent_path());
    fs::create_symlink(target, link);
}

struct STreeCase
{
    const char* mName;
    // The odd thing, made after the first start.
    std::function<void(STree&)> mMake;
    // Presets of the tree that are not listed after it, and files listed
    // besides the tree's presets (relative to the preset root).
    std::vector<std::string> mGone = {};
    std::vector<std::string> mAlso = {};
    // What the next start names in its message and its log (relative to the
    // preset root), or null where nothing is skipped.
    const char* mTold = nullptr;
    // The catalogue goes with the odd thing: the next start scans afresh.
    bool mFresh = false;
};

const STreeCase kCases[] = {
    {"plain_tree", [](STree&) {}},
    {"fifo_named_like_a_preset",
     [](STree& t) { ASSERT_EQ(::mkfifo((t / "Corvana/User/Gig/Pipe").c_str(), 0644), 0); }},
    {"broken_link", [](STree& t) { Link("nowhere", t / "Corvana/User/Gig/Gone"); }},
    {"odd_names",
     [](STree& t)
     {
         for (const std::string& name :
              std::vector<std::string>{"Line\nBreak", "Bad \xff\xfe bytes", std::string(255, 'n')})
         {
             WritePreset(t / ("Corvana/User/Odd/" + name), false);
         }
     },
     {},
     {"Corvana/User/Odd/Line\nBreak", "Corvana/User/Odd/Bad \xff\xfe bytes",
      "Corvana/User/Odd/" + std::string(255, 'n')},
     nullptr,
     true},
    {"odd_timestamps",
     [](STree& t)
     {
         const auto epoch = std::chrono::system_clock::from_time_t(0);
         const std::pair<const char*, int64_t> times[] = {{"Corvana/User/Gig/My Tines", -2145916800},
                                                          {"Corvana/User/Gig/Ballad", 0},
                                                          {"Corvana/User/Jazz/Smoky", 4102444800}};
         for (const auto& [path, seconds] : times)
         {
             const auto when = epoch + std::chrono::seconds(seconds);
             fs::last_write_time(t / path, fs::file_time_type::clock::now() +
                                               (when - std::chrono::system_clock::now()));
         }
     }},
    {"thousands_of_junk_files",
     [](STree& t)
     {
         fs::create_directories(t / "Corvana/User/Junk");
         for (int i = 0; i < 5000; ++i)
         {
             std::ofstream(t / ("Corvana/User/Junk/junk" + std::to_string(i))) << "not a preset " << i;
         }
     },
     {},
     {},
     "Corvana/User/Junk/Damaged"},
};

void PrintTo(const STreeCase& tree, std::ostream* out)
{
    *out << tree.mName;
}

// Every path below the folder (links not followed), with its inode.
std::map<std::string, ino_t> ListFiles(const std::string& folder)
{
    std::map<std::string, ino_t> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error))
    {
        struct stat info
        {
        };
        if (::lstat(it->path().c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        {
            files[it->path().string()] = info.st_ino;
        }
    }
    return files;
}

// Inside a pack: at least four components below the root.
bool InsideAPack(const std::string& path, const std::string& root)
{
    const fs::path relative = fs::path(path).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
    {
        return false;
    }
    return std::distance(relative.begin(), relative.end()) >= 4;
}

// Modes back to what a folder the test can remove has.
void RestoreModes(const std::string& folder)
{
    std::error_code error;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code ignored;
        if (!it->is_symlink(ignored))
        {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
}

class PresetTreeTest : public ::testing::TestWithParam<STreeCase>
{
protected:
    void SetUp() override
    {
        mTree.mFolder = mFolder.Path();
        mTree.mUserFolder = mFolder / "user";
        mFolder.WriteFile("Resources/presets/Corvana/presets.featured.xml", kShippedList);
        for (const char* preset : kShippedPresets)
        {
            WritePreset(mFolder / (std::string("Resources/presets/") + preset), true);
        }
        for (const char* preset : kUserPresets)
        {
            WritePreset(mTree / preset, false);
        }
    }
    void TearDown() override { RestoreModes(mFolder.Path()); }

    StartReport Start()
    {
        SStartOptions options;
        options.mFolder = mTree.mFolder;
        options.mUserFolder = mTree.mUserFolder;
        StartReport report = RunPresetTreeStart(options);
        EXPECT_TRUE(report.mRan) << "exit " << report.mExit;
        if (::geteuid() == 0)
        {
            EXPECT_EQ(report.Value("uid"), std::to_string(kUnprivilegedId)) << "permissions bite";
        }
        EXPECT_EQ(report.Value("browser"), "1") << report.Log();
        EXPECT_EQ(report.Value("idle"), "1") << "the scan ends";
        EXPECT_EQ(report.Value("integrity"), "ok") << report.Log();
        return report;
    }

    // The visible rows' files, relative to the root.
    std::multiset<std::string> Listed(const StartReport& report) const
    {
        std::multiset<std::string> listed;
        for (const auto& row : report.All("row"))
        {
            if (row.size() == 3 && row[0] == "1")
            {
                listed.insert(fs::path(row[1]).lexically_relative(mTree.Root()).string());
            }
        }
        return listed;
    }

    TempFolder mFolder;
    STree mTree;
};

TEST_P(PresetTreeTest, TwoStartsListEveryReadablePresetOnce)
{
    const STreeCase& tree = GetParam();
    std::multiset<std::string> expected;
    for (const char* const* list : {kShippedPresets, kUserPresets})
    {
        expected.insert(list, list + 3);
    }
    {
        SCOPED_TRACE("first start");
        const StartReport first = Start();
        ASSERT_EQ(Listed(first), expected) << first.Log();
    }
    struct stat info
    {
    };
    ino_t catalogue = ::lstat((mTree / "db.db3").c_str(), &info) == 0 ? info.st_ino : 0;
    tree.mMake(mTree);
    ASSERT_FALSE(HasFatalFailure());
    if (tree.mFresh)
    {
        for (const char* suffix : {"", "-wal", "-shm"})
        {
            fs::remove(mTree / (std::string("db.db3") + suffix));
        }
        catalogue = 0;
    }
    for (const std::string& gone : tree.mGone)
    {
        expected.erase(gone);
    }
    expected.insert(tree.mAlso.begin(), tree.mAlso.end());
    const std::map<std::string, ino_t> before = ListFiles(mTree.mFolder);
    for (int start = 1; start <= 2; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        const StartReport report = Start();
        EXPECT_EQ(report.Value("root"), mTree.Root());
        EXPECT_EQ(Listed(report), expected) << report.Log();
        EXPECT_LT(std::stol("0" + report.Value("read_bytes")), 256L << 20) << "no huge file is read";
        RecordProperty("init_ms_" + std::to_string(start), report.Value("init_ms"));
        RecordProperty("scan_ms_" + std::to_string(start), report.Value("scan_ms"));
        // The catalogue stays where it is: no start sets it aside.
        ASSERT_EQ(::lstat((mTree / "db.db3").c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        if (catalogue != 0)
        {
            EXPECT_EQ(info.st_ino, catalogue) << "the same catalogue file";
        }
        catalogue = info.st_ino;
        for (const auto& [path, inode] : ListFiles(mTree.mFolder))
        {
            if (fs::path(path).filename().string().rfind("db.db3", 0) == 0)
            {
                EXPECT_EQ(fs::path(path).parent_path().string(), mTree.Root()) << path;
            }
        }
        if (tree.mTold != nullptr && start == 1)
        {
            const std::string named = mTree / tree.mTold;
            EXPECT_NE(report.Messages().find(named), std::string::npos) << report.Messages();
            EXPECT_NE(report.Log().find(named), std::string::npos) << report.Log();
        }
    }
    // What lies outside the packs stays where it was.
    const std::map<std::string, ino_t> after = ListFiles(mTree.mFolder);
    for (const auto& [path, inode] : before)
    {
        if (!InsideAPack(path, mTree.Root()) && fs::path(path).filename().string().rfind("db.db3", 0) != 0 &&
            path.find("/start-report.txt") == std::string::npos)
        {
            EXPECT_EQ(after.count(path), 1u) << path << " stays";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, PresetTreeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<STreeCase>& info)
                         { return std::string(info.param.mName); });

} // namespace
