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
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <fcntl.h>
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
    // Files in the packs that may move (relative paths, or folders ending
    // in "/"); every other file of the tree stays where it is.
    std::vector<std::string> mMoves = {};
    // The first start puts a user preset in a playlist: each later start
    // finds its entry bound to a file of the current home.
    bool mPlaylist = false;
    // What else holds after the two starts.
    std::function<void(const STree&)> mCheck = nullptr;
    // The catalogue cannot be opened: the plug-in runs without a browser.
    bool mNoBrowser = false;
    // What each later start tells the user: in the toolbar's messages, or
    // without a browser in the reason the editor shows.
    std::function<std::string(const STree&)> mSays = nullptr;
    // HOME, XDG_DATA_HOME or XDG_CONFIG_HOME, unset for the later starts.
    std::vector<std::string> mUnset = {};
    // What each later start's log says.
    std::function<std::string(const STree&)> mLogs = nullptr;
};

constexpr off_t kHugeFile = off_t(2) << 30;

// A sparse file of the given size: nothing is written.
void MakeSparse(const std::string& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

void Touch(const std::string& path)
{
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
}

// Files of a folder whose names begin so.
std::vector<std::string> Named(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (it->path().filename().string().rfind(prefix, 0) == 0)
        {
            found.push_back(it->path().string());
        }
    }
    return found;
}

// The preferences files a start keeps, and copies of them beside the tree.
const char* const kPreferencesFiles[] = {"plugin.pref.xml", "plugin.prefmidi.xml"};

std::string ConfigFolder(const STree& t)
{
    return t.mUserFolder + "/config/Vantrel/Corvana";
}

void CopyPreferences(const STree& t)
{
    for (const char* name : kPreferencesFiles)
    {
        ASSERT_TRUE(fs::exists(ConfigFolder(t) + "/" + name)) << name << " saved by the first start";
        fs::copy_file(ConfigFolder(t) + "/" + name, t.mFolder + "/before-" + name);
    }
}

void ExpectPreferencesKept(const STree& t)
{
    for (const char* name : kPreferencesFiles)
    {
        EXPECT_EQ(TempFolder::ReadFile(ConfigFolder(t) + "/" + name),
                  TempFolder::ReadFile(t.mFolder + "/before-" + name))
            << name;
        EXPECT_EQ(Named(ConfigFolder(t), std::string(name) + ".").size(), 0u) << "no temporary file left";
    }
}

const STreeCase kCases[] = {
    {"plain_tree", [](STree&) {}},
    {"fifo_named_like_a_preset",
     [](STree& t) { ASSERT_EQ(::mkfifo((t / "Corvana/User/Gig/Pipe").c_str(), 0644), 0); }},
    {"broken_link", [](STree& t) { Link("nowhere", t / "Corvana/User/Gig/Gone"); }},
    {"fifo_named_like_the_concert_file",
     [](STree& t)
     {
         const std::string concert = t.mUserFolder + "/data/Vantrel/Corvana/User/Playlist/plugin.concert.xml";
         fs::remove(concert);
         ASSERT_EQ(::mkfifo(concert.c_str(), 0644), 0);
     }},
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
     "Corvana/User/Junk/Damaged",
     false,
     {"Corvana/User/Junk/"}},
    {"unreadable_user_pack",
     [](STree& t) { fs::permissions(t / "Corvana/User/Jazz", fs::perms::none); },
     {"Corvana/User/Jazz/Smoky"},
     {},
     "Corvana/User/Jazz",
     true},
    {"unreadable_user_pack_catalogued",
     [](STree& t) { fs::permissions(t / "Corvana/User/Jazz", fs::perms::none); },
     {},
     {},
     "Corvana/User/Jazz"},
    {"unreadable_user_preset",
     [](STree& t)
     {
         Touch(t / "Corvana/User/Gig/Ballad");
         fs::permissions(t / "Corvana/User/Gig/Ballad", fs::perms::none);
     },
     {},
     {},
     "Corvana/User/Gig/Ballad"},
    {"unreadable_user_preset_fresh",
     [](STree& t) { fs::permissions(t / "Corvana/User/Gig/Ballad", fs::perms::none); },
     {"Corvana/User/Gig/Ballad"},
     {},
     "Corvana/User/Gig/Ballad",
     true},
    {"unreadable_factory_file",
     [](STree& t)
     {
         WritePreset(t / "Corvana/Factory/Stage/Locked", true);
         fs::permissions(t / "Corvana/Factory/Stage/Locked", fs::perms::none);
     },
     {},
     {},
     "Corvana/Factory/Stage/Locked"},
    // Seeding writes the shipped file again, the unreadable one kept aside.
    {"unreadable_shipped_preset",
     [](STree& t) { fs::permissions(t / "Corvana/Factory/Factory/Warm", fs::perms::none); },
     {},
     {},
     nullptr,
     false,
     {"Corvana/Factory/Factory/Warm"},
     false,
     [](const STree& t)
     { EXPECT_EQ(Named(t / "Corvana/Factory/Factory", "Warm.damaged-").size(), 1u) << "kept aside once"; }},
    {"links_that_loop",
     [](STree& t)
     {
         Link("Loop", t / "Corvana/User/Gig/Loop");
         Link("Pong", t / "Corvana/User/Gig/Ping");
         Link("Ping", t / "Corvana/User/Gig/Pong");
         Link("Round", t / "Corvana/User/Round");
     },
     {},
     {},
     "Corvana/User/Gig/Loop"},
    {"pack_linked_up_the_tree",
     [](STree& t) { Link("../..", t / "Corvana/User/Up"); },
     {},
     {},
     "Corvana/User/Up"},
    {"folders_linked_in_the_tree",
     [](STree& t)
     {
         Link(".", t / "Self");
         Link("..", t / "Corvana/Up");
     },
     {},
     {},
     "Self"},
    {"pack_linked_to_a_pack",
     [](STree& t) { Link("Gig", t / "Corvana/User/Alias"); },
     {},
     {},
     "Corvana/User/Alias"},
    {"huge_user_file",
     [](STree& t) { MakeSparse(t / "Corvana/User/Gig/Huge", kHugeFile); },
     {},
     {},
     "Corvana/User/Gig/Damaged",
     false,
     {"Corvana/User/Gig/Huge"},
     false,
     [](const STree& t)
     {
         std::error_code error;
         EXPECT_EQ(fs::file_size(t / "Corvana/User/Gig/Damaged/Huge", error), uintmax_t(kHugeFile))
             << "moved unread";
     }},
    {"huge_factory_file",
     [](STree& t) { MakeSparse(t / "Corvana/Factory/Stage/Huge", kHugeFile); },
     {},
     {},
     "Corvana/Factory/Stage/Huge"},
    {"huge_file_in_place_of_a_shipped_preset",
     [](STree& t) { ASSERT_EQ(::truncate((t / "Corvana/Factory/Factory/Init").c_str(), kHugeFile), 0); },
     {},
     {},
     nullptr,
     false,
     {"Corvana/Factory/Factory/Init"},
     false,
     [](const STree& t)
     {
         const std::vector<std::string> aside = Named(t / "Corvana/Factory/Factory", "Init.damaged-");
         ASSERT_EQ(aside.size(), 1u) << "kept aside once";
         EXPECT_EQ(fs::file_size(aside[0]), uintmax_t(kHugeFile));
         EXPECT_EQ(TempFolder::ReadFile(t / "Corvana/Factory/Factory/Init"),
                   TempFolder::ReadFile(t.mFolder + "/Resources/presets/Corvana/Factory/Factory/Init"));
     }},
    {"home_copied_elsewhere",
     [](STree& t)
     {
         const std::string moved = t.mFolder + "/moved";
         fs::copy(t.mUserFolder, moved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
         t.mUserFolder = moved;
     },
     {},
     {},
     nullptr,
     false,
     {},
     true},
    // A FIFO, a folder or a file where the catalogue or its folder belongs:
    // nothing is opened there, the start is prompt and says why.
    {"fifo_named_like_the_catalogue",
     [](STree& t)
     {
         for (const char* suffix : {"", "-wal", "-shm"})
         {
             fs::remove(t / (std::string("db.db3") + suffix));
         }
         ASSERT_EQ(::mkfifo((t / "db.db3").c_str(), 0644), 0);
     },
     {},
     {},
     nullptr,
     false,
     {},
     false,
     [](const STree& t)
     {
         struct stat info
         {
         };
         EXPECT_TRUE(::lstat((t / "db.db3").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
     },
     true,
     [](const STree& t) { return t / "db.db3" + " is a named pipe (FIFO), not a file"; }},
    {"folder_named_like_the_catalogue",
     [](STree& t)
     {
         for (const char* suffix : {"", "-wal", "-shm"})
         {
             fs::remove(t / (std::string("db.db3") + suffix));
         }
         fs::create_directory(t / "db.db3");
     },
     {},
     {},
     nullptr,
     false,
     {},
     false,
     [](const STree& t) { EXPECT_TRUE(fs::is_directory(t / "db.db3") && fs::is_empty(t / "db.db3")); },
     true,
     [](const STree& t) { return t / "db.db3" + " is a folder, not a file"; }},
    {"data_folder_that_is_a_file",
     [](STree& t)
     {
         const std::string other = t.mFolder + "/other-home";
         fs::create_directories(other);
         std::ofstream(other + "/data") << "a file named like the data folder\n";
         t.mUserFolder = other;
     },
     {},
     {},
     nullptr,
     false,
     {},
     false,
     [](const STree& t)
     {
         EXPECT_EQ(TempFolder::ReadFile(t.mUserFolder + "/data"), "a file named like the data folder\n")
             << "nothing written into it";
     },
     true,
     [](const STree& t) { return t.mUserFolder + "/data is a file, not a folder"; }},
    // The whole preset folder read-only: its catalogue is read as it is.
    {"read_only_preset_folder",
     [](STree& t)
     {
         const auto readOnly = [](const fs::path& path)
         {
             std::error_code ignored;
             fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove, ignored);
         };
         readOnly(t.Root());
         for (fs::recursive_directory_iterator it(t.Root()), end; it != end; ++it)
         {
             if (!it->is_symlink())
             {
                 readOnly(it->path());
             }
         }
     },
     {},
     {},
     nullptr,
     false,
     {},
     false,
     nullptr,
     false,
     [](const STree& t)
     { return "Presets read-only | The preset folder " + t.Root() + " cannot be written"; }},
    // Without HOME the XDG folders serve; without a configuration folder
    // too, nothing of the preferences is read or written.
    {"home_unset", [](STree&) {}, {}, {}, nullptr, false, {}, false, nullptr, false, nullptr, {"HOME"}},
    {"home_and_config_home_unset",
     CopyPreferences,
     {},
     {},
     nullptr,
     false,
     {},
     false,
     ExpectPreferencesKept,
     false,
     nullptr,
     {"HOME", "XDG_CONFIG_HOME"},
     [](const STree&) { return "preferences will not be saved"; }},
    // The preferences cannot be saved: the files there are kept as they are.
    // A start that changes nothing writes nothing, so no save fails.
    {"read_only_config_folder",
     [](STree& t)
     {
         // A mark a rewrite would lose.
         std::ofstream(ConfigFolder(t) + "/plugin.pref.xml", std::ios::app) << "\n";
         CopyPreferences(t);
         for (const std::string& path :
              {ConfigFolder(t), t.mUserFolder + "/config/Vantrel", t.mUserFolder + "/config"})
         {
             fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                             fs::perm_options::remove);
         }
     },
     {},
     {},
     nullptr,
     false,
     {},
     false,
     ExpectPreferencesKept,
     false,
     nullptr,
     {},
     nullptr},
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

    StartReport Start(bool playlist = false, bool browser = true, const std::vector<std::string>& unset = {})
    {
        SStartOptions options;
        options.mUnset = unset;
        options.mFolder = mTree.mFolder;
        options.mUserFolder = mTree.mUserFolder;
        if (playlist)
        {
            options.mPlaylist.push_back(mTree / kUserPresets[0]);
        }
        StartReport report = RunPresetTreeStart(options);
        EXPECT_TRUE(report.mRan) << "exit " << report.mExit;
        if (::geteuid() == 0)
        {
            EXPECT_EQ(report.Value("uid"), std::to_string(kUnprivilegedId)) << "permissions bite";
        }
        EXPECT_EQ(report.Value("browser"), browser ? "1" : "0") << report.Log();
        if (browser)
        {
            EXPECT_EQ(report.Value("idle"), "1") << "the scan ends";
            EXPECT_EQ(report.Value("integrity"), "ok") << report.Log();
        }
        return report;
    }

    // The visible rows' files, relative to the root.
    std::multiset<std::string> Listed(const StartReport& report) const
    {
        std::multiset<std::string> listed;
        for (const auto& row : report.All("row"))
        {
            EXPECT_EQ(row.size(), 3u);
            EXPECT_EQ(row[1].rfind(mTree.mUserFolder + "/", 0), 0u) << row[1] << " lies in this home";
            if (row.size() == 3 && row[0] == "1" && row[1].rfind(mTree.Root() + "/", 0) == 0)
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
        const StartReport first = Start(tree.mPlaylist);
        ASSERT_EQ(Listed(first), expected) << first.Log();
    }
    struct stat info
    {
    };
    ino_t catalogue = ::lstat((mTree / "db.db3").c_str(), &info) == 0 ? info.st_ino : 0;
    tree.mMake(mTree);
    ASSERT_FALSE(HasFatalFailure());
    if (catalogue != 0 && !tree.mNoBrowser)
    {
        // A home copied elsewhere holds a catalogue of its own.
        ASSERT_EQ(::lstat((mTree / "db.db3").c_str(), &info), 0);
        catalogue = info.st_ino;
    }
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
        const StartReport report = Start(false, !tree.mNoBrowser, tree.mUnset);
        if (tree.mLogs)
        {
            EXPECT_NE(report.Log().find(tree.mLogs(mTree)), std::string::npos) << report.Log();
        }
        std::string lowerLog = report.Log();
        std::transform(lowerLog.begin(), lowerLog.end(), lowerLog.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_EQ(lowerLog.find("crash"), std::string::npos) << "nothing logged as a crash";
        if (tree.mSays)
        {
            const std::string said = tree.mNoBrowser ? report.Value("unavailable") : report.Messages();
            EXPECT_NE(said.find(tree.mSays(mTree)), std::string::npos) << said;
            EXPECT_EQ(report.Log().find("readonly database"), std::string::npos) << report.Log();
        }
        if (tree.mNoBrowser)
        {
            EXPECT_EQ(report.All("row").size(), 0u);
            EXPECT_NE(report.Log().find("Preset browser disabled: "), std::string::npos) << report.Log();
            continue;
        }
        EXPECT_EQ(report.Value("root"), mTree.Root());
        EXPECT_EQ(Listed(report), expected) << report.Log();
        const long readBytes = std::stol("0" + report.Value("read_bytes"));
        EXPECT_GT(readBytes, 0);
        EXPECT_LT(readBytes, 256L << 20) << "no huge file is read";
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
        for (const auto& [path, inode] : ListFiles(mTree.mUserFolder))
        {
            if (fs::path(path).filename().string().rfind("db.db3", 0) == 0)
            {
                EXPECT_EQ(fs::path(path).parent_path().string(), mTree.Root()) << path;
            }
        }
        for (const auto& entry : report.All("entry"))
        {
            ASSERT_EQ(entry.size(), 3u);
            EXPECT_NE(entry[1], "-1") << entry[2] << " is bound";
            EXPECT_EQ(entry[2].rfind(mTree.mUserFolder + "/", 0), 0u) << entry[2] << " lies in this home";
        }
        EXPECT_EQ(report.All("entry").size(), tree.mPlaylist ? 1u : 0u);
        if (tree.mTold != nullptr && start == 1)
        {
            const std::string named = mTree / tree.mTold;
            EXPECT_NE(report.Messages().find(named), std::string::npos) << report.Messages();
            EXPECT_NE(report.Log().find(named), std::string::npos) << report.Log();
        }
    }
    // Every file stays where it was but those the case moves.
    const std::map<std::string, ino_t> after = ListFiles(mTree.mFolder);
    for (const auto& [path, inode] : before)
    {
        const std::string relative = fs::path(path).lexically_relative(mTree.Root()).string();
        const bool moves = std::any_of(tree.mMoves.begin(), tree.mMoves.end(),
                                       [&](const std::string& moved) {
                                           return relative == moved ||
                                                  (moved.back() == '/' && relative.rfind(moved, 0) == 0);
                                       });
        if (!moves && fs::path(path).filename().string().rfind("db.db3", 0) != 0 &&
            path.find("/start-report.txt") == std::string::npos)
        {
            EXPECT_EQ(after.count(path), 1u) << path << " stays";
        }
    }
    if (tree.mCheck)
    {
        tree.mCheck(mTree);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, PresetTreeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<STreeCase>& info)
                         { return std::string(info.param.mName); });

} // namespace
