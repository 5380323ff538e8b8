#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"
#include "testsupport/QuietBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// A populated catalogue of a small generated tree with two playlists in it
// and in the concert file, closed.
class StoredPlaylists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = 12;
        options.mSeed = 5;
        for (const auto& entry : Vantrel::Tools::GeneratePresetTree(options).mEntries)
        {
            if (entry.mVisible)
            {
                mPresets.push_back(entry.mPath);
            }
        }
        ASSERT_GE(mPresets.size(), 4u);
        auto controller = Open();
        SPlaylists lists;
        lists.mPlaylists.push_back({0, "Opening Set", {{0, mPresets[0], ""}, {1, mPresets[1], ""}}});
        lists.mPlaylists.push_back({1, "Encore", {{0, mPresets[2], ""}}});
        ASSERT_EQ(CatalogueTest::StorePlaylists(controller->GetPlaylists(), lists), 2);
        ASSERT_TRUE(controller->GetPlaylists().SaveToFile(false));
    }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // A controller as a plug-in instance makes it: the folder scanned, then
    // the end-of-update step that the population posts to the message thread.
    std::unique_ptr<PresetBrowserController> Open()
    {
        auto controller = CatalogueTest::IdleController(mFolders);
        CatalogueTest::PopulateWhilePolling(*controller);
        controller->timerCallback(2);
        return controller;
    }
    // The concert file's playlists: name to entry count.
    static std::map<std::string, std::size_t> OnFile(const std::string& path = "")
    {
        std::vector<SPlaylistInfo> read;
        EXPECT_TRUE(path.empty() ? PlaylistController::ParseFromFile(read, "")
                                 : ParseWholeConcertFile(read, path));
        std::map<std::string, std::size_t> out;
        for (const SPlaylistInfo& playlist : read)
        {
            out[playlist.mName] = playlist.mPresets.size();
        }
        return out;
    }
    // The tables' playlists: name to entry count.
    static std::map<std::string, std::size_t> Listed(PresetBrowserController& controller)
    {
        std::map<std::string, std::size_t> listed;
        for (const PlaylistSummary& summary : controller.GetPlaylists().ListPlaylists())
        {
            listed[summary.mName] = static_cast<std::size_t>(summary.mPresetCount);
        }
        return listed;
    }

    CatalogueTest::Folders mFolders;
    std::vector<std::string> mPresets;
};

// The same, then the catalogue's bytes are damaged.
class DamagedCatalogue : public StoredPlaylists
{
protected:
    void SetUp() override
    {
        StoredPlaylists::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(fs::exists(mFolders.Catalogue() + "-wal"));
        ASSERT_FALSE(CatalogueTest::FlipPageBytes(mFolders.Catalogue()).empty());
        // An earlier instance's scan found the damage.
        ASSERT_FALSE(CatalogueTest::CheckAsTheScanDoes(mFolders.Catalogue()));
    }
};

// The bytes of every "<file>.damaged-*" beside the file, by name.
std::vector<std::string> DamagedCopies(const std::string& file)
{
    std::vector<std::string> names;
    const std::string prefix = fs::path(file).filename().string() + ".damaged-";
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(file).parent_path()))
    {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
        {
            names.push_back(entry.path().string());
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> bytes;
    for (const std::string& name : names)
    {
        bytes.push_back(TempFolder::ReadFile(name));
    }
    return bytes;
}

const std::map<std::string, std::size_t> kStored = {{"Encore", 1}, {"Opening Set", 2}};
} // namespace

// After the rebuild the concert file brings the playlists back into the
// tables, and closing never writes the empty tables over it, whether or not
// a browser view was there.
TEST_F(DamagedCatalogue, PlaylistsComeBackFromTheConcertFile)
{
    for (const bool view : {false, true})
    {
        SCOPED_TRACE(view ? "with a browser view" : "without a view");
        {
            CatalogueTest::LogSink log;
            auto controller = CatalogueTest::IdleController(mFolders);
            EXPECT_TRUE(log.Contains("Damaged catalogue kept as ")) << log.Text();
            CatalogueTest::PopulateWhilePolling(*controller);
            Vantrel::TestSupport::QuietBrowserView window;
            if (view)
            {
                controller->SetBrowserView(&window);
            }
            controller->timerCallback(2);
            std::map<std::string, std::size_t> listed;
            for (const PlaylistSummary& summary : controller->GetPlaylists().ListPlaylists())
            {
                listed[summary.mName] = static_cast<std::size_t>(summary.mPresetCount);
            }
            EXPECT_EQ(listed, kStored);
            controller->SetBrowserView(nullptr);
        }
        EXPECT_EQ(OnFile(), kStored);
        CatalogueTest::FlipPageBytes(mFolders.Catalogue());
        ASSERT_FALSE(CatalogueTest::CheckAsTheScanDoes(mFolders.Catalogue()));
    }
}

// Two instances open the damaged folder at once; each adds a playlist, and
// the one that closes first had never read the file. Nothing is lost.
TEST_F(DamagedCatalogue, TwoInstancesKeepEveryPlaylist)
{
    auto first = CatalogueTest::IdleController(mFolders);
    auto second = CatalogueTest::IdleController(mFolders);
    CatalogueTest::PopulateWhilePolling(*second);
    second->GetPlaylists().CreateOrRenamePlaylist("Second", 5, true);
    second->GetPlaylists().SaveToFile(false);
    CatalogueTest::PopulateWhilePolling(*first);
    first->timerCallback(2);
    first->GetPlaylists().CreateOrRenamePlaylist("First", 6, true);
    first->GetPlaylists().SaveToFile(false);
    second.reset();
    first.reset();
    std::map<std::string, std::size_t> expected = kStored;
    expected["First"] = 0;
    expected["Second"] = 0;
    EXPECT_EQ(OnFile(), expected);
    auto again = Open();
    EXPECT_EQ(again->GetPlaylists().ListPlaylists().size(), 4u);
}

// A concert file the user wrote by hand is never replaced without its old
// bytes in ".bck"; garbage is set aside byte for byte, never over ".bck".
TEST_F(DamagedCatalogue, AFileTheUserWroteIsBackedUpBeforeItIsReplaced)
{
    const std::string conf = PlaylistController::GetPlaylistConfFile();
    const std::string garbage = "<rootnode><playlist index=\"0\" name=\"Hand";
    std::ofstream(conf, std::ios::binary | std::ios::trunc) << garbage;
    {
        auto controller = Open();
        EXPECT_FALSE(fs::exists(conf + ".bck"));
    }
    EXPECT_EQ(DamagedCopies(conf), std::vector<std::string>{garbage});
    EXPECT_EQ(OnFile(), (std::map<std::string, std::size_t>{})) << "the rebuilt tables held nothing";

    const std::string hand = "<rootnode><playlist index=\"3\" name=\"By Hand\"/></rootnode>";
    std::ofstream(conf, std::ios::binary | std::ios::trunc) << hand;
    fs::remove(conf + ".bck");
    auto controller = Open();
    ASSERT_EQ(controller->GetPlaylists().ListPlaylists().size(), 1u);
    controller->GetPlaylists().CreateOrRenamePlaylist("More", 4, true);
    ASSERT_TRUE(controller->GetPlaylists().SaveToFile(false));
    EXPECT_EQ(TempFolder::ReadFile(conf + ".bck"), hand);
    const std::map<std::string, std::size_t> both = {{"By Hand", 0}, {"More", 0}};
    EXPECT_EQ(OnFile(), both);
}

// Read back after the rebuild, a playlist's copy that does not read whole
// goes byte for byte into "Damaged/" beside it, with no entry; its good
// neighbour and the other playlists load.
TEST_F(DamagedCatalogue, AnUnreadablePlaylistCopyGoesToDamaged)
{
    const std::string good = TempFolder::ReadFile(mPresets[3]);
    ASSERT_GT(good.size(), 80u);
    const std::string pack = PlaylistController::GetPlaylistFolder() + "Copies/00000000a1/User/Copied Pack/";
    fs::create_directories(pack);
    struct SCase
    {
        const char* name;
        std::string bytes;
        bool moved;
    };
    const SCase cases[] = {
        {"Whole", good, false},
        {"Truncated", good.substr(0, good.size() / 2), true},
        {"Header only", good.substr(0, 40), true},
        {"Garbage", std::string("\x01 not a preset \xff", 17), true},
    };
    std::vector<SPlaylistInfo> playlists;
    ASSERT_TRUE(PlaylistController::ParseFromFile(playlists, ""));
    SPlaylistInfo copies{2, "Copies", {}};
    int32_t slot = 0;
    for (const SCase& c : cases)
    {
        std::ofstream(pack + c.name, std::ios::binary) << c.bytes;
        copies.mPresets.push_back({slot++, pack + c.name, c.name});
    }
    playlists.push_back(copies);
    const std::string conf = PlaylistController::GetPlaylistConfFile();
    ASSERT_TRUE(WriteConcertFile(conf, playlists, PlaylistController::GetPlaylistFolder(), -1));

    CatalogueTest::LogSink log;
    auto controller = Open();
    std::map<std::string, std::size_t> listed;
    for (const PlaylistSummary& summary : controller->GetPlaylists().ListPlaylists())
    {
        listed[summary.mName] = static_cast<std::size_t>(summary.mPresetCount);
    }
    std::map<std::string, std::size_t> expected = kStored;
    expected["Copies"] = 1;
    EXPECT_EQ(listed, expected);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string damaged = pack + "Damaged/" + c.name;
        EXPECT_EQ(fs::exists(damaged), c.moved);
        EXPECT_EQ(fs::exists(pack + c.name), !c.moved);
        if (c.moved && fs::exists(damaged))
        {
            EXPECT_EQ(TempFolder::ReadFile(damaged), c.bytes);
        }
    }
    EXPECT_TRUE(log.Contains("[Playlist] Unreadable playlist preset moved unchanged to " + pack + "Damaged/"))
        << log.Text();
    // The concert file that named them keeps its old bytes in ".bck".
    std::vector<SPlaylistInfo> backup;
    ASSERT_TRUE(ParseConcertFile(backup, conf + ".bck"));
    ASSERT_EQ(backup.size(), 3u);
    EXPECT_EQ(backup.back().mPresets.size(), std::size(cases));
}

namespace
{
// The notices the playlist list view is given.
class NoticeView : public IPlaylistListView
{
public:
    void RebuildRows() override {}
    void SetLastActive(int32_t, bool) override {}
    bool IsPlaylistsAreaVisible() const override { return true; }
    void SetPanelVisible(bool) override {}
    void SetPanelToggleState(bool) override {}
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        mNotices.push_back(title + " / " + text);
    }
    bool ShowNotice(const std::string& title, const std::string& text) override
    {
        ++mOffers;
        return mOnScreen && IPlaylistListView::ShowNotice(title, text);
    }
    bool mOnScreen = true;
    int mOffers = 0;
    std::vector<std::string> mNotices;
};

// The stored playlists and a third, "Long", at the tables' 128 entries; the
// concert file written from them; ".bck" an older good copy that also holds
// "Backup Only" and "Long" at 130 entries.
class DamagedConcert : public StoredPlaylists
{
protected:
    void SetUp() override
    {
        StoredPlaylists::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        mConf = PlaylistController::GetPlaylistConfFile();
        {
            auto controller = Open();
            SPlaylists lists;
            SPlaylistInfo longList{0, "Long", {}};
            for (int32_t slot = 0; slot < static_cast<int32_t>(kPlaylistSlots); ++slot)
            {
                longList.mPresets.push_back({slot, mPresets[static_cast<std::size_t>(slot) % 3], ""});
            }
            lists.mPlaylists.push_back(longList);
            ASSERT_EQ(CatalogueTest::StorePlaylists(controller->GetPlaylists(), lists), 1);
            ASSERT_TRUE(controller->GetPlaylists().SaveToFile(false));
        }
        std::vector<SPlaylistInfo> backup;
        ASSERT_TRUE(ParseWholeConcertFile(backup, mConf));
        for (SPlaylistInfo& playlist : backup)
        {
            while (playlist.mName == "Long" && playlist.mPresets.size() < kPlaylistSlots + 2)
            {
                SPresetInfo more = playlist.mPresets.front();
                more.mIndex = static_cast<int32_t>(playlist.mPresets.size());
                playlist.mPresets.push_back(more);
            }
        }
        backup.push_back({3, "Backup Only", {{0, mPresets[3], "Backup Preset"}}});
        ASSERT_TRUE(WriteConcertFile(mConf + ".bck", backup, PlaylistController::GetPlaylistFolder(), -1));
        mGood = TempFolder::ReadFile(mConf);
        mBackup = TempFolder::ReadFile(mConf + ".bck");
        ASSERT_EQ(OnFile(mConf + ".bck"), kRestored);
    }

    // The concert file damaged as a crash, a full disk or a sync tool leaves
    // it; the bytes now in it.
    std::string Damage(const std::string& how) const
    {
        std::string bytes = mGood;
        if (how == "half")
        {
            bytes.resize(bytes.size() / 2);
        }
        else if (how == "empty")
        {
            bytes.clear();
        }
        else
        {
            uint32_t state = 12345;
            for (char& c : bytes)
            {
                state = state * 1103515245u + 12345u;
                c = static_cast<char>(state >> 24);
            }
        }
        std::ofstream(mConf, std::ios::binary | std::ios::trunc) << bytes;
        return bytes;
    }

    // Back to the state of SetUp.
    void Reset()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(mConf).parent_path()))
        {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            {
                fs::remove(entry.path());
            }
        }
        std::ofstream(mConf, std::ios::binary | std::ios::trunc) << mGood;
        Open().reset();
        std::ofstream(mConf + ".bck", std::ios::binary | std::ios::trunc) << mBackup;
    }

    const std::map<std::string, std::size_t> kRestored = {
        {"Backup Only", 1}, {"Encore", 1}, {"Long", kPlaylistSlots + 2}, {"Opening Set", 2}};
    const std::map<std::string, std::size_t> kListed = {
        {"Backup Only", 1}, {"Encore", 1}, {"Long", kPlaylistSlots}, {"Opening Set", 2}};
    std::string mConf;
    std::string mGood;
    std::string mBackup;
};
} // namespace

// Each damaged concert file is set aside byte for byte and the playlists
// come back from what remains, once, with one notice; the next start finds
// nothing to mend. A start takes the tables and ".bck"; a concert's reload
// never takes the tables (they hold the concert before it), only the
// concert's own ".bck", or restores nothing and says so.
TEST_F(DamagedConcert, PlaylistsComeBackAndTheDamagedFileIsKept)
{
    struct SRow
    {
        const char* mDamage;
        bool mReload;
        bool mBackupKept;
        std::map<std::string, std::size_t> mFile;
        std::map<std::string, std::size_t> mListed;
        const char* mNotice;
    };
    const std::map<std::string, std::size_t> none;
    const SRow rows[] = {
        {"half", false, true, kRestored, kListed,
         "4 playlists were restored from the catalogue and the backup."},
        {"empty", false, true, kRestored, kListed,
         "4 playlists were restored from the catalogue and the backup."},
        {"junk", false, true, kRestored, kListed,
         "4 playlists were restored from the catalogue and the backup."},
        {"junk", true, true, kRestored, kListed, "4 playlists were restored from the concert's backup."},
        {"half", true, false, none, none,
         "This concert has no backup of its playlists: none could be restored."},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(std::string(row.mDamage) + (row.mReload ? ", concert reload" : ", start") +
                     (row.mBackupKept ? "" : ", no backup"));
        Reset();
        CatalogueTest::LogSink log;
        std::string damaged;
        NoticeView view;
        NoticeView hidden;
        hidden.mOnScreen = false;
        {
            std::unique_ptr<PresetBrowserController> controller;
            if (row.mReload)
            {
                // The concert before this one holds a playlist of its own.
                controller = Open();
                controller->GetPlaylists().CreateOrRenamePlaylist("Previous Concert", 3, true);
                // The concert's folder put in place: its damaged file, and
                // its own ".bck" or none.
                damaged = Damage(row.mDamage);
                fs::remove(mConf + ".bck");
                if (row.mBackupKept)
                {
                    std::ofstream(mConf + ".bck", std::ios::binary) << mBackup;
                }
                controller->GetPlaylists().ClearModel();
                controller->GetPlaylists().ReloadProjectPlaylistFile();
            }
            else
            {
                damaged = Damage(row.mDamage);
                controller = Open();
            }
            EXPECT_EQ(Listed(*controller), row.mListed);
            // An editor closed before its list was on screen leaves the
            // notice for the next one.
            controller->SetPlaylistViews(&hidden, nullptr);
            controller->SetPlaylistViews(nullptr, nullptr);
            controller->SetPlaylistViews(&view, nullptr);
            controller->SetPlaylistViews(nullptr, nullptr);
            controller->SetPlaylistViews(&view, nullptr);
            controller->SetPlaylistViews(nullptr, nullptr);
        }
        EXPECT_EQ(hidden.mOffers, 1);
        EXPECT_TRUE(hidden.mNotices.empty());
        EXPECT_TRUE(DamagedCopies(mConf) == std::vector<std::string>{damaged}) << DamagedCopies(mConf).size();
        EXPECT_EQ(OnFile(mConf), row.mFile);
        EXPECT_EQ(fs::exists(mConf + ".bck"), row.mBackupKept);
        if (row.mBackupKept)
        {
            EXPECT_TRUE(TempFolder::ReadFile(mConf + ".bck") == mBackup) << "the last good copy was replaced";
        }
        ASSERT_EQ(view.mNotices.size(), 1u) << log.Text();
        EXPECT_NE(view.mNotices[0].find("It was kept as " + mConf + ".damaged-"), std::string::npos)
            << view.mNotices[0];
        EXPECT_NE(view.mNotices[0].find(row.mNotice), std::string::npos) << view.mNotices[0];
        EXPECT_TRUE(log.Contains("[Playlist] The concert file does not read: kept as " + mConf + ".damaged-"))
            << log.Text();

        NoticeView again;
        {
            auto controller = Open();
            controller->SetPlaylistViews(&again, nullptr);
            EXPECT_EQ(Listed(*controller), row.mListed);
            controller->SetPlaylistViews(nullptr, nullptr);
        }
        EXPECT_TRUE(again.mNotices.empty());
        EXPECT_EQ(DamagedCopies(mConf).size(), 1u);
        EXPECT_EQ(OnFile(mConf), row.mFile);
    }
}

// Two instances start at once on one damaged concert file: it is set aside
// once, and both show the restored playlists.
TEST_F(DamagedConcert, TwoInstancesSetTheFileAsideOnce)
{
    auto first = CatalogueTest::IdleController(mFolders);
    auto second = CatalogueTest::IdleController(mFolders);
    CatalogueTest::PopulateWhilePolling(*first);
    CatalogueTest::PopulateWhilePolling(*second);
    // Their scans took the good file; ".bck" is the older copy again.
    std::ofstream(mConf + ".bck", std::ios::binary | std::ios::trunc) << mBackup;
    const std::string damaged = Damage("junk");
    std::atomic<int> ready{0};
    const auto start = [&](PresetBrowserController& controller)
    {
        ++ready;
        while (ready.load() < 2)
        {
        }
        controller.GetPlaylists().LoadPlaylistFile(true);
    };
    std::thread one(start, std::ref(*first));
    std::thread two(start, std::ref(*second));
    one.join();
    two.join();
    EXPECT_TRUE(DamagedCopies(mConf) == std::vector<std::string>{damaged}) << DamagedCopies(mConf).size();
    EXPECT_EQ(Listed(*first), kListed);
    EXPECT_EQ(Listed(*second), kListed);
    first.reset();
    second.reset();
    EXPECT_EQ(OnFile(mConf), kRestored);
    EXPECT_TRUE(TempFolder::ReadFile(mConf + ".bck") == mBackup) << "the last good copy was replaced";
}

// A concert is loaded on a damaged catalogue, and the editor closed: the
// concert file is the concert's, byte for byte, afterwards, though every
// write of its playlists into the tables failed.
TEST_F(StoredPlaylists, AConcertLoadedOnADamagedCatalogueKeepsItsFile)
{
    // Another connection of the process has the file open, so it is not
    // rebuilt under the instance: cut short, as a crash during a copy leaves it.
    Database other(mFolders.Catalogue(), 1000, Database::eOpenCheck::kCatalogue);
    ASSERT_TRUE(other.IsLoaded());
    fs::resize_file(mFolders.Catalogue(), fs::file_size(mFolders.Catalogue()) / 2);
    auto controller = CatalogueTest::IdleController(mFolders);
    const std::string conf = PlaylistController::GetPlaylistConfFile();
    SPlaylistInfo gig{0, "Gig", {{0, mPresets[3], "Gig Preset"}}};
    ASSERT_TRUE(WriteConcertFile(conf, {gig}, PlaylistController::GetPlaylistFolder(), -1));
    const std::string concert = TempFolder::ReadFile(conf);
    CatalogueTest::LogSink log;
    controller->GetPlaylists().ClearModel();
    controller->GetPlaylists().ReloadProjectPlaylistFile();
    controller.reset();
    EXPECT_EQ(TempFolder::ReadFile(conf), concert) << log.Text();
}
