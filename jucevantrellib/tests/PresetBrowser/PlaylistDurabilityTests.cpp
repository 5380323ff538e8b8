#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
class QuietView : public IPresetBrowserView
{
public:
    void UpdateCategoryCombobox() override {}
    void RefreshResultCount() override {}
    void SelectResultRow(int32_t, bool) override {}
    void RefreshResultList(bool) override {}
    void ClearSearchFields() override {}
    void SetHintText(const std::string&) override {}
    void SetHintVisible(bool) override {}
    std::string GetBrowserInstallHint() const override { return {}; }
    void EmitCategorySignal(int32_t) override {}
    void ScrollResultListToRow(int32_t) override {}
    IPresetManager* GetPresetManager() const override { return nullptr; }
};

// A populated catalogue of a small generated tree with two playlists in it
// and in the concert file, closed; then the catalogue's bytes are damaged.
class DamagedCatalogue : public ::testing::Test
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
        {
            auto controller = Open();
            SPlaylists lists;
            lists.mPlaylists.push_back({0, "Opening Set", {{0, mPresets[0], ""}, {1, mPresets[1], ""}}});
            lists.mPlaylists.push_back({1, "Encore", {{0, mPresets[2], ""}}});
            ASSERT_EQ(CatalogueTest::StorePlaylists(controller->GetPlaylists(), lists), 2);
            ASSERT_TRUE(controller->GetPlaylists().SaveToFile(false));
        }
        ASSERT_FALSE(fs::exists(mFolders.Catalogue() + "-wal"));
        ASSERT_FALSE(CatalogueTest::FlipPageBytes(mFolders.Catalogue()).empty());
        // An earlier instance's scan found the damage.
        ASSERT_FALSE(CatalogueTest::CheckAsTheScanDoes(mFolders.Catalogue()));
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
    static std::map<std::string, std::size_t> OnFile()
    {
        std::vector<SPlaylistInfo> read;
        EXPECT_TRUE(PlaylistController::ParseFromFile(read, ""));
        std::map<std::string, std::size_t> out;
        for (const SPlaylistInfo& playlist : read)
        {
            out[playlist.mName] = playlist.mPresets.size();
        }
        return out;
    }

    CatalogueTest::Folders mFolders;
    std::vector<std::string> mPresets;
};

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
            QuietView window;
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

// A concert file the user wrote by hand (or garbage) is never replaced
// without its old bytes in ".bck"; garbage is not overwritten on close.
TEST_F(DamagedCatalogue, AFileTheUserWroteIsBackedUpBeforeItIsReplaced)
{
    const std::string conf = PlaylistController::GetPlaylistConfFile();
    const std::string garbage = "<rootnode><playlist index=\"0\" name=\"Hand";
    std::ofstream(conf, std::ios::binary | std::ios::trunc) << garbage;
    {
        auto controller = Open();
        EXPECT_EQ(TempFolder::ReadFile(conf + ".bck"), garbage);
    }
    EXPECT_EQ(TempFolder::ReadFile(conf), garbage) << "closing wrote over a file it could not read";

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
    ASSERT_TRUE(ParseConcertFile(backup, conf + ".bck", std::string()));
    ASSERT_EQ(backup.size(), 3u);
    EXPECT_EQ(backup.back().mPresets.size(), std::size(cases));
}
