// A playlist change that fails keeps the player's place and files: the
// older playlist file taken over whole or kept for a later start, refused
// drags that leave the live entry the one that plays, playlist copies never
// listed in the browser, and two windows renaming one playlist at once.
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "CatalogueTestSupport.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;
using Vantrel::TestSupport::ScopedTmpfs;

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
        mMessages.push_back(title + "\n" + text);
    }
    bool Told(const std::string& part) const
    {
        return std::any_of(mMessages.begin(), mMessages.end(),
                           [&](const std::string& message)
                           { return message.find(part) != std::string::npos; });
    }
    std::vector<std::string> mMessages;
};

// Keeps the preferences it is given, as the plug-in's do between starts.
class PreferenceManager : public IPresetManager
{
public:
    bool GetPreferenceValue(const std::string& name, float& value) override
    {
        const auto found = mPreferences.find(name);
        if (found == mPreferences.end())
        {
            return false;
        }
        value = found->second;
        return true;
    }
    float SetPreferenceValue(const std::string& name, float value) override
    {
        mPreferences[name] = value;
        return value;
    }
    std::map<std::string, float> mPreferences;
};

// How the step is refused: not at all, the playlist folder full or
// read-only, or the catalogue's write lock held by another window.
enum class EDisk
{
    kFree,
    kFull,
    kReadOnly,
    kHeld
};

const char* DiskName(EDisk disk)
{
    switch (disk)
    {
    case EDisk::kFree:
        return "the catalogue free";
    case EDisk::kFull:
        return "a full disk";
    case EDisk::kReadOnly:
        return "a read-only folder";
    case EDisk::kHeld:
        return "the catalogue held by another window";
    }
    return "";
}

std::string Relative(const std::string& path)
{
    const std::string folder = PlaylistController::GetPlaylistFolder();
    return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
}

// One user's folders with the playlist folder on a small disk of its own:
// presets Alpha and Beta, playlist Gig holding copies of both and Set a
// copy of Alpha.
class Stage
{
public:
    Stage()
    {
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mDisk = std::make_unique<ScopedTmpfs>(PlaylistController::GetPlaylistFolder(), "8m");
    }
    ~Stage()
    {
        Free();
        if (mPlaylists != nullptr)
        {
            mPlaylists->DetachViews();
        }
        mController.reset();
        mDisk.reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool Mounted() const { return mDisk->mMounted; }

    std::string AddPreset(const std::string& root, const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, root + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        mController->addOrUpdatePreset(preset.mId, path, 100, true);
        return path;
    }

    void Build(bool playlists = true)
    {
        Start();
        mAlpha = AddPreset(mFolders.mRoot, "Alpha");
        mBeta = AddPreset(mFolders.mRoot, "Beta");
        if (!playlists)
        {
            return;
        }
        ASSERT_TRUE(mPlaylists->CreateOrRenamePlaylist("Gig", 0, true).empty());
        ASSERT_TRUE(mPlaylists->CreateOrRenamePlaylist("Set", 1, true).empty());
        ASSERT_TRUE(mPlaylists->AppendPresetsToPlaylist({mAlpha, mBeta}, 0, true).empty());
        ASSERT_TRUE(mPlaylists->AppendPresetsToPlaylist({mAlpha}, 1, true).empty());
        ASSERT_EQ(mPlaylists->GetRowModel().size(), 5u);
    }

    // An editor's start on the same folders.
    void Start(IPresetManager* manager = nullptr)
    {
        if (mPlaylists != nullptr)
        {
            mPlaylists->DetachViews();
        }
        mController.reset();
        mController = Vantrel::TestSupport::MakeIdleController(mFolders.Catalogue(), manager);
        mPlaylists = &mController->GetPlaylists();
        mController->GetModel().GetDatabase().SetBusyTimeout(100);
        mPlaylists->SetBusyTimeoutForTesting(100);
    }

    // The scan another instance ran has ended; at its next poll this start
    // goes on as after its own (the older playlist file, then the concert
    // file).
    void EndOtherScan()
    {
        mController->GetModel().SetStatus(mController->GetModel().GetDatabase(), "DBUpdate", "0");
    }
    void FinishStart() { mController->timerCallback(0); }

    void Refuse(EDisk disk)
    {
        switch (disk)
        {
        case EDisk::kFree:
            break;
        case EDisk::kFull:
        {
            std::ofstream filler(PlaylistController::GetPlaylistFolder() + ".filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size()))
            {
            }
            break;
        }
        case EDisk::kReadOnly:
            ASSERT_TRUE(mDisk->SetReadOnly(true));
            break;
        case EDisk::kHeld:
            mOther = std::make_unique<Database>(mFolders.Catalogue(), 1000);
            ASSERT_EQ(mOther->execute(SqlText("BEGIN IMMEDIATE")), DatabaseResult::kOk);
            break;
        }
    }

    // Room, a writable folder and a free catalogue again.
    void Free()
    {
        if (mOther != nullptr)
        {
            mOther->execute(SqlText("ROLLBACK"));
            mOther.reset();
        }
        if (mDisk->mMounted)
        {
            mDisk->SetReadOnly(false);
            std::error_code error;
            fs::remove(PlaylistController::GetPlaylistFolder() + ".filler", error);
        }
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (const SPlaylistRow& row : mPlaylists->GetRowModel())
        {
            rows.push_back(row.mIsPlaylist ? row.mName : Relative(row.mFilePath));
        }
        return rows;
    }

    std::string LivePath() const
    {
        const auto& rows = mPlaylists->GetRowModel();
        const int32_t live = mPlaylists->GetCurrentEntry();
        return live >= 0 && live < static_cast<int32_t>(rows.size())
                   ? rows[static_cast<std::size_t>(live)].mFilePath
                   : std::string();
    }

    std::string Query(const SqlText& sql)
    {
        Database database(mFolders.Catalogue(), 1000);
        return CatalogueTest::Query(database, sql);
    }
    // The number of rows of playlist copies whose file begins with the text.
    std::string CountCopies(const std::string& begin, bool hiddenOnly, bool shownOnly = false)
    {
        SqlText count("SELECT COUNT(*) FROM Preset_Id WHERE instr(file_path, ");
        count.Text(PlaylistController::GetPlaylistFolder() + begin) << ") = 1";
        if (hiddenOnly || shownOnly)
        {
            count << " AND hide_in_browser = ";
            count.Int(hiddenOnly ? 1 : 0);
        }
        return Query(count);
    }

    CatalogueTest::Folders mFolders;
    std::unique_ptr<ScopedTmpfs> mDisk;
    std::unique_ptr<Database> mOther;
    std::unique_ptr<PresetBrowserController> mController;
    PlaylistController* mPlaylists = nullptr;
    std::string mAlpha;
    std::string mBeta;
};

// The older playlist file met at a start with the catalogue free, held by
// another window, on a full disk and on a read-only playlist folder: taken
// over once and whole, or kept with its playlists not taken, nothing of the
// import left, the preference unset and the player told; the next start
// with room takes it over, once.
TEST(PlaylistKeptPlace, TheOlderPlaylistFileIsTakenOverOnceAndWholeOrKept)
{
    for (const EDisk disk : {EDisk::kFree, EDisk::kHeld, EDisk::kFull, EDisk::kReadOnly})
    {
        SCOPED_TRACE(DiskName(disk));
        CatalogueTest::LogSink log;
        Stage stage;
        if (!stage.Mounted())
        {
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no disk refuses a change";
        }
        PreferenceManager manager;
        stage.Build(false);
        ASSERT_TRUE(stage.mPlaylists->CreateOrRenamePlaylist("Before", 0, true).empty());
        ASSERT_TRUE(stage.mPlaylists->AppendPresetsToPlaylist({stage.mAlpha}, 0, true).empty());
        // The older file names presets below the preset root.
        const std::string root = GetPresetsRootFolder();
        const std::string one = stage.AddPreset(root, "Old One");
        const std::string two = stage.AddPreset(root, "Old Two");
        const std::string legacy = PlaylistController::GetLegacyPlaylistFilePath();
        std::ofstream(legacy) << "<rootnode><playlist idx=\"0\" name=\"Old Gig\"><item idx=\"0\" path=\""
                              << one.substr(root.size()) << "\"/><item idx=\"1\" path=\""
                              << two.substr(root.size())
                              << "\"/></playlist><playlist idx=\"1\" name=\"Old Set\">"
                              << "<item idx=\"0\" path=\"" << two.substr(root.size())
                              << "\"/></playlist></rootnode>";
        const std::vector<std::string> rowsBefore = stage.Rows();
        const std::string beforeCopy = stage.mPlaylists->GetRowModel()[1].mFilePath;
        stage.Start(&manager);
        const std::string catalogueBefore =
            stage.Query("SELECT group_concat(name || '=' || file_path, ';') FROM Preset_Id");
        const std::string concertBefore = []
        {
            std::ifstream in(PlaylistController::GetPlaylistConfFile(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }();
        stage.EndOtherScan();
        if (disk == EDisk::kHeld)
        {
            // Taken just as the import begins: the start's own writes before
            // it went through.
            stage.mPlaylists->SetLegacyParserForTesting(
                [&stage](SPlaylists& out, const std::string& path)
                {
                    stage.Refuse(EDisk::kHeld);
                    return ParseLegacyPlaylistFile(out.mPlaylists, path);
                });
        }
        else
        {
            stage.Refuse(disk);
        }
        stage.FinishStart();
        NoticeView view;
        stage.mPlaylists->SetListView(&view);
        const bool taken = disk == EDisk::kFree;
        EXPECT_EQ(manager.mPreferences.count("LegacyPlaylistAlreadyLoaded"), taken ? 1u : 0u) << log.Text();
        EXPECT_EQ(fs::exists(legacy), !taken);
        if (!taken)
        {
            EXPECT_TRUE(view.Told("could not be taken over")) << ::testing::PrintToString(view.mMessages);
            EXPECT_EQ(stage.Rows(), rowsBefore);
            EXPECT_TRUE(fs::is_regular_file(beforeCopy)) << beforeCopy;
            EXPECT_FALSE(fs::exists(PlaylistController::GetPlaylistFolder() + "Old Gig"));
            EXPECT_FALSE(fs::exists(PlaylistController::GetPlaylistFolder() + "Old Set"));
            EXPECT_EQ(stage.Query("SELECT group_concat(name || '=' || file_path, ';') FROM Preset_Id"),
                      catalogueBefore);
            std::ifstream in(PlaylistController::GetPlaylistConfFile(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      concertBefore);
            stage.Free();
            // The next start, with room.
            stage.Start(&manager);
            stage.EndOtherScan();
            stage.FinishStart();
            EXPECT_EQ(manager.mPreferences.count("LegacyPlaylistAlreadyLoaded"), 1u);
            EXPECT_FALSE(fs::exists(legacy));
        }
        // And once more: nothing is taken twice.
        stage.Start(&manager);
        stage.EndOtherScan();
        stage.FinishStart();
        // The older playlists once each, whole; the concert file's own one
        // (which this start had not read before the import) is not lost.
        const std::vector<std::string> rows = stage.Rows();
        ASSERT_EQ(rows.size(), 7u) << ::testing::PrintToString(rows);
        EXPECT_EQ(rows[0], "Old Gig");
        EXPECT_EQ(rows[3], "Old Set");
        EXPECT_EQ(rows[5], "Before");
        for (const char* playlist : {"Old Gig", "Old Set"})
        {
            const std::string folder = PlaylistController::GetPlaylistFolder() + playlist;
            const auto copies = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
            EXPECT_EQ(copies, std::string(playlist) == "Old Gig" ? 2 : 1) << folder;
        }
        EXPECT_EQ(stage.CountCopies("Old ", true), "3");
        EXPECT_EQ(stage.Query("SELECT COUNT(*) FROM Playlists"), "3");
    }
}

// Gig holds Alpha and Beta, Set holds Alpha; each drag and playlist move
// refused on a full disk, a read-only folder and a held catalogue leaves the
// rows, the live entry, the selection, the browsed entry and the current
// playlist (what the entry buttons go by) as they were.
TEST(PlaylistKeptPlace, ARefusedDragKeepsTheLiveEntry)
{
    struct SDrag
    {
        const char* mLabel;
        int32_t mLive;
        std::function<PlaylistFailures(PlaylistController&)> mDrag;
    };
    const std::vector<SDrag> drags = {
        {"Beta above Alpha", 1, [](PlaylistController& p) { return p.MoveEntryRow(2, 1); }},
        {"Alpha below Beta", 2, [](PlaylistController& p) { return p.MoveEntryRow(1, 3); }},
        {"Alpha into Set, Beta live", 2, [](PlaylistController& p) { return p.MoveEntryRow(1, 5); }},
        {"Beta into Set, Alpha live", 1, [](PlaylistController& p) { return p.MoveEntryRow(2, 5); }},
        {"Gig below Set", 1, [](PlaylistController& p) { return p.MovePlaylist("Gig", 0, 1, true); }},
    };
    for (const EDisk disk : {EDisk::kFull, EDisk::kReadOnly, EDisk::kHeld})
    {
        for (const SDrag& drag : drags)
        {
            SCOPED_TRACE(std::string(drag.mLabel) + ", " + DiskName(disk));
            Stage stage;
            if (!stage.Mounted())
            {
                GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no disk refuses a change";
            }
            stage.Build();
            PlaylistController& playlists = *stage.mPlaylists;
            ASSERT_TRUE(playlists.SelectPreset(drag.mLive));
            // The hardware's place: Set chosen, its entry browsed.
            ASSERT_TRUE(playlists.SelectPlaylist(1));
            playlists.SetBrowsedEntry(4, false);
            const std::vector<std::string> rows = stage.Rows();
            const std::string live = stage.LivePath();
            stage.Refuse(disk);
            const PlaylistFailures failures = drag.mDrag(playlists);
            stage.Free();
            EXPECT_FALSE(failures.empty()) << "done on " << DiskName(disk);
            EXPECT_EQ(stage.Rows(), rows);
            EXPECT_EQ(playlists.GetCurrentEntry(), drag.mLive);
            EXPECT_EQ(playlists.GetSelectedRow(), drag.mLive);
            EXPECT_EQ(stage.LivePath(), live);
            EXPECT_EQ(playlists.GetSelectedEntry().mPath, live);
            EXPECT_EQ(playlists.GetBrowsedEntry(), 4);
            // The next entry button steps on from the live entry, and an
            // entry button of the chosen playlist still picks from Set.
            playlists.SelectNextEntry();
            EXPECT_EQ(playlists.GetCurrentEntry(), drag.mLive == 1 ? 2 : 4);
            EXPECT_TRUE(playlists.SelectEntryOfCurrentPlaylist(0));
            EXPECT_EQ(playlists.GetCurrentEntry(), 4);
        }
    }
}

// A copy that the catalogue has no row for, or a shown one, when the
// concert file names it: a catalogue rebuilt since, a concert brought from
// another machine, a row an earlier version left shown. Loaded, the copy's
// row is hidden: the browser lists each preset once.
TEST(PlaylistKeptPlace, APlaylistCopyIsNeverListedInTheBrowser)
{
    const char* cases[] = {"the catalogue rebuilt", "a concert from another machine", "a shown copy row"};
    for (const std::string c : cases)
    {
        SCOPED_TRACE(c);
        Stage stage;
        stage.Build();
        const std::string copy = stage.mPlaylists->GetRowModel()[1].mFilePath;
        // Closed first: the catalogue changes under no running instance.
        stage.mPlaylists->DetachViews();
        stage.mController.reset();
        stage.mPlaylists = nullptr;
        if (c == "the catalogue rebuilt")
        {
            fs::remove(stage.mFolders.Catalogue());
            stage.Start();
            stage.AddPreset(stage.mFolders.mRoot, "Alpha");
            stage.AddPreset(stage.mFolders.mRoot, "Beta");
            // Closed as it was found: its tables never held the concert.
            stage.mPlaylists->DetachViews();
            stage.mController.reset();
            stage.mPlaylists = nullptr;
        }
        else if (c == "a concert from another machine")
        {
            stage.Query("DELETE FROM Preset_Id WHERE hide_in_browser = 1");
        }
        else
        {
            stage.Query("UPDATE Preset_Id SET hide_in_browser = 0");
        }
        stage.Start();
        stage.mPlaylists->LoadPlaylistFile(true);
        ASSERT_EQ(stage.mPlaylists->GetRowModel().size(), 5u) << ::testing::PrintToString(stage.Rows());
        EXPECT_EQ(stage.mPlaylists->GetRowModel()[1].mFilePath, copy);
        EXPECT_EQ(stage.CountCopies("", false), "3");
        EXPECT_EQ(stage.CountCopies("", false, true), "0");
        // The sources stay listed.
        EXPECT_EQ(stage.Query("SELECT COUNT(*) FROM Preset_Id WHERE hide_in_browser = 0"), "2");
    }
}

// Two windows (two connections) rename Gig at once, one to Show, the other
// to Encore, the second lined up at the catalogue's lock behind the first:
// Show wins, Encore is refused as changed elsewhere and told, and one
// playlist stays on one folder, at this start and the next.
TEST(PlaylistKeptPlace, TwoWindowsRenamingOnePlaylistLeaveOnePlaylist)
{
    Stage stage;
    stage.Build();
    PlaylistController other(stage.mFolders.Catalogue(), nullptr);
    other.SetBusyTimeoutForTesting(120000);
    NoticeView otherView;
    other.SetListView(&otherView);
    other.Refresh();
    ASSERT_EQ(other.GetRowModel().size(), 5u);

    std::mutex mutex;
    std::condition_variable atLock;
    bool waiting = false;
    other.SetRenameObserverForTesting(
        [&]
        {
            std::lock_guard<std::mutex> lock(mutex);
            waiting = true;
            atLock.notify_all();
        });
    std::thread second;
    PlaylistFailures secondFailures;
    stage.mPlaylists->SetConcertWriteObserverForTesting(
        [&]
        {
            if (second.joinable())
            {
                return;
            }
            // The first holds the lock: the second checks what it saw and
            // waits for it.
            second = std::thread([&] { secondFailures = other.RenameShownPlaylist(0, "Encore"); });
            std::unique_lock<std::mutex> lock(mutex);
            EXPECT_TRUE(atLock.wait_for(lock, std::chrono::minutes(2), [&] { return waiting; }))
                << "the second rename never reached the lock";
        });
    const PlaylistFailures first = stage.mPlaylists->RenameShownPlaylist(0, "Show");
    stage.mPlaylists->SetConcertWriteObserverForTesting(nullptr);
    ASSERT_TRUE(second.joinable());
    second.join();
    EXPECT_TRUE(first.empty()) << ::testing::PrintToString(first);
    EXPECT_TRUE(secondFailures.empty()) << ::testing::PrintToString(secondFailures);
    EXPECT_TRUE(otherView.Told("changed elsewhere")) << ::testing::PrintToString(otherView.mMessages);
    ASSERT_EQ(other.GetRowModel().size(), 5u);
    EXPECT_EQ(other.GetRowModel()[0].mName, "Show");

    const std::string folder = PlaylistController::GetPlaylistFolder();
    EXPECT_EQ(stage.Query("SELECT group_concat(name, ',') FROM (SELECT name FROM Playlists ORDER BY idx)"),
              "Show,Set");
    EXPECT_FALSE(fs::exists(folder + "Encore"));
    EXPECT_FALSE(fs::exists(folder + "Gig"));
    stage.Start();
    stage.mPlaylists->LoadPlaylistFile(true);
    EXPECT_EQ(stage.Rows().size(), 5u);
    std::vector<SPlaylistInfo> onFile;
    ASSERT_TRUE(PlaylistController::ParseFromFile(onFile, ""));
    ASSERT_EQ(onFile.size(), 2u);
    EXPECT_EQ(onFile[0].mName, "Show");
    EXPECT_EQ(onFile[1].mName, "Set");
    // Every copy file is one entry's.
    EXPECT_EQ(stage.Query("SELECT COUNT(DISTINCT file_path) FROM Preset_Id pi INNER JOIN Preset_Playlists pp "
                          "ON pp.preset_key = pi.key_id"),
              "3");
}

} // namespace
