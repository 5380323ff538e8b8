#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"
#include "jucevantrellib/PresetBrowser/PlaylistFiles.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserViews.h"

#include "CatalogueTestSupport.h"
#include "testsupport/FsFault.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::ScopedFsFault;
namespace fs = std::filesystem;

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
    std::vector<std::string> mMessages;
};

// Everything a playlist change touches, as text: the rows shown, every file
// of the playlist folder but the concert file, the concert file's playlists
// and the catalogue's.
struct SState
{
    std::vector<std::string> mRows;
    std::map<std::string, uintmax_t> mFiles;
    std::string mConcert;
    std::string mCatalogue;
    bool operator==(const SState& other) const
    {
        return mRows == other.mRows && mFiles == other.mFiles && mConcert == other.mConcert &&
               mCatalogue == other.mCatalogue;
    }
};

std::ostream& operator<<(std::ostream& out, const SState& state)
{
    out << "rows:";
    for (const std::string& row : state.mRows)
    {
        out << " [" << row << "]";
    }
    out << "\nfiles:";
    for (const auto& [file, size] : state.mFiles)
    {
        out << " " << file << "=" << size;
    }
    return out << "\nconcert: " << state.mConcert << "\ncatalogue: " << state.mCatalogue << "\n";
}

std::string Relative(const std::string& path)
{
    const std::string folder = PlaylistController::GetPlaylistFolder();
    return path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
}

SState StateOf(PlaylistController& playlists, const std::string& catalogue)
{
    SState state;
    for (const SPlaylistRow& row : playlists.GetRowModel())
    {
        state.mRows.push_back(row.mIsPlaylist ? row.mName : Relative(row.mFilePath));
    }
    const std::string folder = PlaylistController::GetPlaylistFolder();
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        const std::string name = fs::relative(it->path(), folder).string();
        if (name != "plugin.concert.xml")
        {
            state.mFiles[name] = it->is_regular_file() ? it->file_size() : 0;
        }
    }
    std::vector<SPlaylistInfo> onFile;
    ParseConcertFile(onFile, PlaylistController::GetPlaylistConfFile());
    for (const SPlaylistInfo& playlist : onFile)
    {
        state.mConcert += playlist.mName + "#" + std::to_string(playlist.mIndex) + ":";
        for (const SPresetInfo& preset : playlist.mPresets)
        {
            state.mConcert += " " + preset.mName + "=" + Relative(preset.mPath);
        }
        state.mConcert += "; ";
    }
    Database other(catalogue, 1000);
    other.executeRows(
        SqlText("SELECT pl.name, pl.idx, pp.idx, pi.name, pi.file_path FROM Playlists pl LEFT JOIN "
                "Preset_Playlists pp ON pp.playlist_key = pl.key_id AND pp.preset_key <> -1 LEFT "
                "JOIN Preset_Id pi ON pi.key_id = pp.preset_key ORDER BY pl.idx, pp.idx"),
        [&](const SqlRow& row)
        {
            state.mCatalogue += row.String(0) + "#" + row.String(1) + "/" + row.String(2) + " " +
                                row.String(3) + "=" + Relative(row.String(4)) + "; ";
            return 0;
        });
    other.executeRows(
        SqlText("SELECT name, file_path FROM Preset_Id WHERE hide_in_browser = 1 ORDER BY file_path"),
        [&](const SqlRow& row)
        {
            state.mCatalogue += "copy " + row.String(0) + "=" + Relative(row.String(1)) + "; ";
            return 0;
        });
    return state;
}

// The catalogue's SQLite with statements that fail on demand: the library
// the catalogue's connections load from beside the preset folder.
struct SqliteFaults
{
    explicit SqliteFaults(const std::string& shared)
    {
        fs::create_directories(shared);
        fs::copy_file(CORVANA_SQLITE_BEGIN_SHIM, shared + "/libsqlite.so");
        mLibrary = dlopen((shared + "/libsqlite.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (mLibrary != nullptr)
        {
            *reinterpret_cast<void**>(&mFail) = dlsym(mLibrary, "corvana_shim_fail_statement");
            *reinterpret_cast<void**>(&mFailed) = dlsym(mLibrary, "corvana_shim_statements_failed");
            *reinterpret_cast<void**>(&mFailNth) = dlsym(mLibrary, "corvana_shim_fail_nth_statement");
        }
    }
    ~SqliteFaults()
    {
        if (mFail != nullptr)
        {
            mFail("", 0);
        }
        if (mLibrary != nullptr)
        {
            dlclose(mLibrary);
        }
    }
    void* mLibrary = nullptr;
    void (*mFail)(const char*, int) = nullptr;
    int (*mFailed)() = nullptr;
    void (*mFailNth)(const char*, int, int) = nullptr;
};

// Two playlists on a real catalogue, read back by a second start: "Set A"
// with a playlist copy of Alpha and Beta from the library, "Set B" with a
// copy of Alpha; an archive of both.
class Scene
{
public:
    Scene()
    {
        PlaylistController::InitPaths();
        mSqlite = std::make_unique<SqliteFaults>(mFolders.mTemp.Path() + "/Shared");
    }
    ~Scene()
    {
        if (mPlaylists != nullptr)
        {
            mPlaylists->DetachViews();
        }
        mController.reset();
        mTmpfs.reset();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The playlist folder on a tmpfs of its own; false when none mounts.
    bool MountPlaylistFolder(const std::string& size)
    {
        mTmpfs = std::make_unique<Vantrel::TestSupport::ScopedTmpfs>(PlaylistController::GetPlaylistFolder(),
                                                                     size);
        return mTmpfs->mMounted;
    }
    void Fill()
    {
        std::ofstream filler(PlaylistController::GetPlaylistFolder() + ".filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
        {
        }
    }
    void Build()
    {
        ASSERT_NE(mSqlite->mFail, nullptr) << "the SQLite shim does not load";
        {
            auto controller = CatalogueTest::IdleController(mFolders);
            const std::string alpha = AddPreset(*controller, "Alpha");
            const std::string beta = AddPreset(*controller, "Beta");
            PlaylistController& playlists = controller->GetPlaylists();
            EXPECT_TRUE(playlists.CreateOrRenamePlaylist("Set A", 0, true).empty());
            EXPECT_TRUE(playlists.CreateOrRenamePlaylist("Set B", 1, true).empty());
            EXPECT_TRUE(playlists.AppendPresetsToPlaylist({alpha}, 0, true).empty());
            EXPECT_TRUE(playlists.AppendPresetsToPlaylist({alpha}, 1, true).empty());
            // An archive carries playlist copies only.
            mArchive = mFolders.mTemp.Path() + "/sets.svplaylist";
            EXPECT_TRUE(playlists.ExportPlaylists(mArchive));
            playlists.PlacePresetsInSlots({beta}, 0, 1, true);
        }
        Restart();
        ASSERT_EQ(mPlaylists->GetRowModel().size(), 5u);
    }
    // A second start on the same folders: what was left is settled and the
    // concert file read, as an editor's start does.
    void Restart()
    {
        if (mPlaylists != nullptr)
        {
            mPlaylists->DetachViews();
        }
        mController.reset();
        mController = CatalogueTest::IdleController(mFolders);
        mPlaylists = &mController->GetPlaylists();
        // As ImportLegacyPlaylistOnce does once the catalogue is populated.
        mPlaylists->SettleSetAsideFolders();
        if (mController->GetModel().GetDatabase().IsReadOnly())
        {
            mPlaylists->Refresh();
        }
        else
        {
            mPlaylists->LoadPlaylistFile(true);
        }
        mView.mMessages.clear();
        mPlaylists->SetListView(&mView);
    }
    SState State() { return StateOf(*mPlaylists, mFolders.Catalogue()); }

    CatalogueTest::Folders mFolders;
    std::unique_ptr<SqliteFaults> mSqlite;
    std::unique_ptr<Vantrel::TestSupport::ScopedTmpfs> mTmpfs;
    std::unique_ptr<PresetBrowserController> mController;
    PlaylistController* mPlaylists = nullptr;
    NoticeView mView;
    std::string mArchive;

private:
    std::string AddPreset(PresetBrowserController& controller, const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId("Live Pack", name, "Standard", "Someone", 0);
        preset.mId.mInstrumentId = GetThisInstrumentId();
        const std::string path = GetPresetFilePath(preset.mId, mFolders.mRoot + "/Corvana");
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        controller.addOrUpdatePreset(preset.mId, path, 100, true);
        return path;
    }
};

// One user action as the views run it; its failures are told once through
// the shared popup under the view's title (an archive's through the
// toolbar's import message, which names the archive's failure).
struct SAction
{
    const char* mName;
    const char* mTitle;
    std::function<PlaylistFailures(PlaylistController&, const std::string& archive)> mRun;
};

const std::vector<SAction>& Actions()
{
    static const std::vector<SAction> actions = {
        {"create", "Playlist not created",
         [](PlaylistController& p, const std::string&)
         { return p.CreateOrRenamePlaylist("Encore", 2, true); }},
        {"rename", "Playlist not renamed",
         [](PlaylistController& p, const std::string&)
         { return p.CreateOrRenamePlaylist("Set Z", 0, true); }},
        {"delete", "Playlist not deleted",
         [](PlaylistController& p, const std::string&)
         {
             // As the list does after a delete: the numbers closed up.
             const PlaylistFailures failures = p.DeletePlaylist(0, true);
             if (failures.empty())
             {
                 p.NormalizePlaylistIndices();
             }
             return failures;
         }},
        {"move playlist", "Playlist not moved",
         [](PlaylistController& p, const std::string&) { return p.MovePlaylist("Set A", 0, 1, true); }},
        {"add entry", "Presets not added",
         [](PlaylistController& p, const std::string&)
         { return p.AppendPresetsToPlaylist({p.GetRowModel()[2].mFilePath}, 1, true); }},
        {"move entry", "Preset not moved",
         [](PlaylistController& p, const std::string&) { return p.MoveEntryRow(1, 5); }},
        {"remove copy", "Preset not removed",
         [](PlaylistController& p, const std::string&)
         { return p.RemovePresetFromPlaylist(p.GetRowModel()[1].mFilePath, 0); }},
        {"remove library entry", "Preset not removed",
         [](PlaylistController& p, const std::string&)
         { return p.RemovePresetFromPlaylist(p.GetRowModel()[2].mFilePath, 0); }},
        {"rename entry", "Preset not renamed",
         [](PlaylistController& p, const std::string&)
         {
             PlaylistFailures failures;
             const bool renamed = p.RenamePreset(0, 0, "Gamma", &failures);
             EXPECT_EQ(renamed, failures.empty());
             p.WaitForRenameCleanup();
             return failures;
         }},
        // The information panel's delete and rename of the live entry.
        {"panel's remove", "Preset not removed",
         [](PlaylistController& p, const std::string&)
         {
             EXPECT_TRUE(p.SelectPreset(1));
             return p.RemoveSelectedEntry();
         }},
        {"panel's rename", "Preset not renamed",
         [](PlaylistController& p, const std::string&)
         {
             EXPECT_TRUE(p.SelectPreset(1));
             PlaylistFailures failures;
             const bool renamed = p.RenameSelectedEntry("Gamma", &failures);
             EXPECT_EQ(renamed, failures.empty());
             p.WaitForRenameCleanup();
             return failures;
         }},
        {"archive import", "Playlists not imported",
         [](PlaylistController& p, const std::string& archive)
         {
             if (p.ImportPlaylists(archive))
             {
                 return PlaylistFailures{};
             }
             PlaylistFailures failures{p.GetLastArchiveFailure()};
             failures.mNotUndone = failures.front().find(" stays") != std::string::npos ||
                                   failures.front().find("still holds") != std::string::npos;
             return failures;
         }},
    };
    return actions;
}

using Armed = std::shared_ptr<void>;

// A fault armed while the returned value lives.
Armed Disarming(std::function<void()> disarm)
{
    return Armed(nullptr, [disarm](void*) { disarm(); });
}

Armed CommitFails(SqliteFaults& sqlite)
{
    sqlite.mFail("COMMIT", 13);
    return Disarming([&sqlite] { sqlite.mFail("", 0); });
}

// A playlist of 129 entries that another instance wrote into the file.
void AddOverlongPlaylist()
{
    const std::string path = PlaylistController::GetPlaylistConfFile();
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string entries;
    for (int i = 0; i < 129; ++i)
    {
        entries +=
            "<preset name=\"X\" path=\"x/" + std::to_string(i) + "\" index=\"" + std::to_string(i) + "\"/>";
    }
    text.insert(text.rfind("</rootnode>"), "<playlist name=\"Long\" index=\"9\">" + entries + "</playlist>");
    std::ofstream(path) << text;
}

struct SFault
{
    const char* mName;
    std::function<Armed(SqliteFaults&)> mArm;
    // A text the message holds (the reason).
    const char* mReason;
    // The action that does not meet the fault: an entry's rename edits its
    // own element of the file and keeps every other as it is.
    const char* mNotMet = "";
    const char* mNotMetToo = "";
};

// The backup copy a start makes of the file it reads is not the change's.
SState WithoutBackup(SState state)
{
    state.mFiles.erase("plugin.concert.xml.bck");
    return state;
}

// A change done: in the catalogue, in the file and on disk alike, after a
// second start too.
void CheckDone(Scene& scene, const SState& before, const PlaylistFailures& failures)
{
    EXPECT_TRUE(failures.empty()) << failures.front();
    const SState after = scene.State();
    EXPECT_FALSE(after == before) << after;
    EXPECT_TRUE(scene.mView.mMessages.empty());
    scene.Restart();
    EXPECT_EQ(WithoutBackup(scene.State()), WithoutBackup(after));
}

// Runs the action in the scene and checks the result, the one message and
// the state after it and after a second start. undone: whether the change
// is left as it was (else an undo failed, and the message says where).
void CheckRefused(Scene& scene, const SAction& action, const SState& before, const PlaylistFailures& failures,
                  const std::string& reason, bool undone)
{
    scene.mPlaylists->ReportFailures(action.mTitle, failures);
    const SState after = scene.State();
    ASSERT_FALSE(failures.empty()) << after;
    ASSERT_EQ(scene.mView.mMessages.size(), 1u);
    const std::string& message = scene.mView.mMessages.front();
    EXPECT_EQ(message.rfind(action.mTitle, 0), 0u) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
    EXPECT_EQ(message.find("left as it was") != std::string::npos, undone) << message;
    EXPECT_EQ(failures.mNotUndone, !undone) << message;
    if (undone)
    {
        EXPECT_EQ(after, before);
    }
    scene.Restart();
    if (undone)
    {
        EXPECT_EQ(WithoutBackup(scene.State()), WithoutBackup(before));
    }
}

// Each table below runs for one action.
class PlaylistChangeFaults : public ::testing::TestWithParam<std::size_t>
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};

std::string ActionName(const ::testing::TestParamInfo<std::size_t>& info)
{
    std::string name = Actions()[info.param].mName;
    for (char& c : name)
    {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EachAction, PlaylistChangeFaults, ::testing::Range<std::size_t>(0, Actions().size()),
                         ActionName);

// A fault at each step of each playlist change, on a real catalogue with the
// real controller: the result and the one message match what is on disk, in
// the concert file and in the catalogue, after the change and after a
// second start. The concert file's refusals count as failures of the change.
TEST_P(PlaylistChangeFaults, EachStepThatFailsTakesTheWholeChangeBackAndSaysSo)
{
    const std::vector<SFault> faults = {
        {"the concert file's write",
         [](SqliteFaults&)
         { return std::make_shared<ScopedFsFault>(kFsFaultRename, "plugin.concert.xml", 1, EIO); },
         "could not be written"},
        {"the rows after the files", [](SqliteFaults& s) { return CommitFails(s); }, "the disk is full"},
        {"no concert file",
         [](SqliteFaults&)
         {
             const std::string path = PlaylistController::sPlaylistConfFile;
             PlaylistController::sPlaylistConfFile.clear();
             return Disarming([path] { PlaylistController::sPlaylistConfFile = path; });
         },
         "no per-user folder"},
        {"playlists that do not read",
         [](SqliteFaults& s)
         {
             s.mFail("SELECT pp.idx, pi.name, pi.file_path", 1);
             return Disarming([&s] { s.mFail("", 0); });
         },
         "do not read from the catalogue", "rename entry", "panel's rename"},
        {"a damaged concert file that cannot be set aside",
         [](SqliteFaults&)
         {
             std::ofstream(PlaylistController::GetPlaylistConfFile()) << "<rootnode><playl";
             return std::make_shared<ScopedFsFault>(kFsFaultRename, ".damaged-", 0, EACCES);
         },
         "could not be restored"},
        {"an overlong playlist in the file", nullptr, "more than 128", "rename entry", "panel's rename"},
    };
    {
        const SAction& action = Actions()[GetParam()];
        {
            SCOPED_TRACE(std::string(action.mName) + " / no fault");
            Scene scene;
            scene.Build();
            const SState before = scene.State();
            CheckDone(scene, before, action.mRun(*scene.mPlaylists, scene.mArchive));
        }
        for (const SFault& fault : faults)
        {
            SCOPED_TRACE(std::string(action.mName) + " / " + fault.mName);
            Scene scene;
            scene.Build();
            if (fault.mArm == nullptr)
            {
                // Another instance's, read at the start: it stays.
                AddOverlongPlaylist();
                scene.Restart();
            }
            const SState before = scene.State();
            Armed armed = fault.mArm != nullptr ? fault.mArm(*scene.mSqlite) : nullptr;
            const PlaylistFailures failures = action.mRun(*scene.mPlaylists, scene.mArchive);
            armed.reset();
            if (std::string(fault.mNotMet) == action.mName || std::string(fault.mNotMetToo) == action.mName)
            {
                CheckDone(scene, before, failures);
                continue;
            }
            if (std::string(fault.mName) == "a damaged concert file that cannot be set aside")
            {
                // The damaged file stays as the user left it; the next start
                // sets it aside and restores it from the catalogue.
                scene.mPlaylists->ReportFailures(action.mTitle, failures);
                ASSERT_FALSE(failures.empty());
                EXPECT_EQ(scene.State().mCatalogue, before.mCatalogue);
                scene.Restart();
                EXPECT_EQ(scene.State().mCatalogue, before.mCatalogue);
                continue;
            }
            CheckRefused(scene, action, before, failures, fault.mReason, true);
        }
    }
}

// The undo itself failing: the change's last step (the catalogue's commit)
// fails, and then the step of the undo named (the concert file written back,
// a folder put back, a copy or a placed folder removed). The message says
// the change is not left as it was and names what is where; the next start
// puts a folder set aside back, and reads the concert file that kept the
// change.
TEST_P(PlaylistChangeFaults, AnUndoThatFailsIsToldWithWhatIsWhere)
{
    const struct
    {
        const char* mName;
        int mOperation;
        const char* mPath;
        const char* mTold;
        // Whether the next start finds everything as it was before.
        bool mSettled;
        // The one action whose undo takes that step (empty: any that does).
        const char* mOnly;
    } undos[] = {
        // Closing writes the file again from the catalogue, which never
        // held the change.
        {"the concert file written back", kFsFaultRename, "plugin.concert.xml",
         "The concert file still holds the change", true, ""},
        {"a folder put back", kFsFaultRename, ".removed-", "could not be put back: it is kept as", true, ""},
        {"a copy moved back", kFsFaultRemove, "/User/Live Pack/Alpha", "stays (", false, "move entry"},
        {"a new copy removed", kFsFaultRemove, "/User/Live Pack/Beta", "stays (", false, "add entry"},
        {"a placed folder removed", kFsFaultRemove, "_0", "stays (", false, "archive import"},
    };
    std::set<std::string> covered;
    for (const auto& undo : undos)
    {
        {
            const SAction& action = Actions()[GetParam()];
            SCOPED_TRACE(std::string(action.mName) + " / " + undo.mName);
            if (*undo.mOnly != '\0' && std::string(undo.mOnly) != action.mName)
            {
                continue;
            }
            // How many such calls the change and its undo make: the undo's is
            // the last.
            int calls = 0;
            {
                Scene scene;
                scene.Build();
                Armed commit = CommitFails(*scene.mSqlite);
                ScopedFsFault counting(undo.mOperation, undo.mPath, 1000000, EIO);
                action.mRun(*scene.mPlaylists, scene.mArchive);
                calls = counting.Calls();
            }
            // A first step the undo repeats is not an undo.
            const bool undoes = std::string(undo.mPath) == ".removed-" ? calls >= 2 : calls >= 1;
            if (!undoes)
            {
                continue;
            }
            Scene scene;
            scene.Build();
            const SState before = scene.State();
            PlaylistFailures failures;
            {
                Armed commit = CommitFails(*scene.mSqlite);
                ScopedFsFault fault(undo.mOperation, undo.mPath, calls, EIO);
                failures = action.mRun(*scene.mPlaylists, scene.mArchive);
                if (fault.Hits() == 0)
                {
                    continue;
                }
            }
            covered.insert(action.mName);
            scene.mPlaylists->ReportFailures(action.mTitle, failures);
            ASSERT_EQ(scene.mView.mMessages.size(), 1u);
            const std::string& message = scene.mView.mMessages.front();
            EXPECT_EQ(message.find("left as it was"), std::string::npos) << message;
            EXPECT_NE(message.find(undo.mTold), std::string::npos) << message;
            EXPECT_TRUE(failures.mNotUndone) << message;
            const SState after = scene.State();
            EXPECT_EQ(after.mCatalogue, before.mCatalogue);
            scene.Restart();
            const SState again = scene.State();
            if (undo.mSettled)
            {
                EXPECT_EQ(WithoutBackup(again), WithoutBackup(before));
            }
            else
            {
                EXPECT_EQ(again.mCatalogue, before.mCatalogue);
            }
        }
    }
    // Every action's undo is reached by at least one row.
    EXPECT_FALSE(covered.empty());
}

// The disks of the issue's table and a catalogue another instance holds:
// every change is refused whole with the system's reason, and the next start
// finds what was there before. A removed entry that names a library preset
// is among them (the playlist folder read-only, the catalogue writable).
TEST_P(PlaylistChangeFaults, RefusingDisksAndALockedCatalogueLeaveEverythingAsItWas)
{
    enum class eDisk
    {
        kReadOnly,
        kFull,
        kLocked,
    };
    const struct
    {
        const char* mName;
        eDisk mDisk;
        const char* mReason;
    } disks[] = {
        // First: it needs no mount.
        {"catalogue held by another instance", eDisk::kLocked, "another instance is writing it"},
        {"read-only playlist folder", eDisk::kReadOnly, "Read-only file system"},
        {"full playlist folder", eDisk::kFull, "No space left on device"},
    };
    for (const auto& disk : disks)
    {
        {
            const SAction& action = Actions()[GetParam()];
            SCOPED_TRACE(std::string(action.mName) + " / " + disk.mName);
            Scene scene;
            if (disk.mDisk != eDisk::kLocked && !scene.MountPlaylistFolder("1m"))
            {
                GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no disk refuses a change";
            }
            scene.Build();
            std::unique_ptr<Database> other;
            if (disk.mDisk == eDisk::kReadOnly)
            {
                ASSERT_TRUE(scene.mTmpfs->SetReadOnly(true));
            }
            else if (disk.mDisk == eDisk::kFull)
            {
                scene.Fill();
            }
            else
            {
                other = std::make_unique<Database>(scene.mFolders.Catalogue(), 1000);
                ASSERT_EQ(other->execute("BEGIN IMMEDIATE"), DatabaseResult::kOk);
            }
            const SState before = scene.State();
            const PlaylistFailures failures = action.mRun(*scene.mPlaylists, scene.mArchive);
            if (other != nullptr)
            {
                other->execute("ROLLBACK");
            }
            CheckRefused(scene, action, before, failures, disk.mReason, true);
        }
    }
}

// What an interrupted change left aside is settled at the next start by
// what the catalogue holds: back under its name while its row is there,
// removed once it is not, never over what took its place, and logged with
// its path when it cannot be settled.
TEST(PlaylistLeftovers, FoldersLeftAsideAreSettledAtTheNextStart)
{
    juce::MessageManager::getInstance();
    enum class eEnd
    {
        kBack,
        kRemoved,
        kStays,
    };
    struct SCase
    {
        const char* mName;
        // Sets the folder aside as an interrupted change would; its path.
        std::function<std::string(Scene&)> mLeave;
        eEnd mEnd;
    };
    const auto folderOf = [](Scene& scene, int row)
    { return fs::path(scene.mPlaylists->GetRowModel()[static_cast<std::size_t>(row)].mFilePath); };
    const auto aside = [](const fs::path& folder, const std::string& name)
    {
        const fs::path target = folder.parent_path() / name;
        fs::rename(folder, target);
        return target.string();
    };
    const std::string base = ".removed-0123456789";
    const std::vector<SCase> cases = {
        {"a playlist's folder, its row there",
         [&](Scene&) { return aside(PlaylistController::GetPlaylistFolder() + "Set A", base + "-Set A"); },
         eEnd::kBack},
        {"a playlist's folder, its row gone",
         [&](Scene& s)
         {
             EXPECT_TRUE(s.mPlaylists->DeletePlaylist(0, true).empty());
             const std::string folder = PlaylistController::GetPlaylistFolder() + base + "-Set A";
             fs::create_directories(folder + "/0a0a0a0a0a/User/Live Pack");
             std::ofstream(folder + "/0a0a0a0a0a/User/Live Pack/Alpha") << "x";
             return folder;
         },
         eEnd::kRemoved},
        {"a copy's folder without its name, its row there",
         [&](Scene& s)
         { return aside(folderOf(s, 1).parent_path().parent_path().parent_path(), ".removed-abcdefabcd"); },
         eEnd::kBack},
        {"a copy's folder, its row gone",
         [&](Scene& s)
         {
             const fs::path copy = folderOf(s, 1).parent_path().parent_path().parent_path();
             fs::copy(copy, copy.parent_path() / "keep", fs::copy_options::recursive);
             EXPECT_TRUE(s.mPlaylists->RemovePresetFromPlaylist(folderOf(s, 1).string(), 0).empty());
             return aside(copy.parent_path() / "keep", base + "-" + copy.filename().string());
         },
         eEnd::kRemoved},
        {"a folder whose name was taken again",
         [&](Scene&)
         {
             const std::string folder = PlaylistController::GetPlaylistFolder() + base + "-Set B";
             fs::create_directories(folder);
             return folder;
         },
         eEnd::kStays},
        {"a catalogue another instance holds",
         [&](Scene&) { return aside(PlaylistController::GetPlaylistFolder() + "Set A", base + "-Set A"); },
         eEnd::kStays},
        {"a read-only playlist folder",
         [&](Scene&) { return aside(PlaylistController::GetPlaylistFolder() + "Set A", base + "-Set A"); },
         eEnd::kStays},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Scene scene;
        const bool readOnly = std::string(c.mName) == "a read-only playlist folder";
        if (readOnly && !scene.MountPlaylistFolder("1m"))
        {
            std::cout << "[  SKIPPED ] " << c.mName << ": no tmpfs can be mounted here (needs root)\n";
            continue;
        }
        scene.Build();
        const SState before = scene.State();
        const std::string left = c.mLeave(scene);
        const SState leftState = scene.State();
        std::unique_ptr<Database> other;
        if (std::string(c.mName) == "a catalogue another instance holds")
        {
            other = std::make_unique<Database>(scene.mFolders.Catalogue(), 1000);
            ASSERT_EQ(other->execute("BEGIN IMMEDIATE"), DatabaseResult::kOk);
        }
        if (readOnly)
        {
            ASSERT_TRUE(scene.mTmpfs->SetReadOnly(true));
        }
        CatalogueTest::LogSink log;
        scene.mPlaylists->SettleSetAsideFolders();
        other.reset();
        std::error_code error;
        EXPECT_EQ(fs::exists(left, error), c.mEnd == eEnd::kStays);
        if (c.mEnd == eEnd::kStays)
        {
            EXPECT_TRUE(log.Contains(left)) << log.Text();
        }
        if (readOnly)
        {
            ASSERT_TRUE(scene.mTmpfs->SetReadOnly(false));
        }
        scene.Restart();
        if (c.mEnd == eEnd::kBack)
        {
            EXPECT_EQ(WithoutBackup(scene.State()), WithoutBackup(before));
        }
        else if (c.mEnd == eEnd::kRemoved)
        {
            SState expected = leftState;
            for (auto it = expected.mFiles.begin(); it != expected.mFiles.end();)
            {
                it = it->first.find(".removed-") != std::string::npos ? expected.mFiles.erase(it)
                                                                      : std::next(it);
            }
            EXPECT_EQ(WithoutBackup(scene.State()).mFiles, WithoutBackup(expected).mFiles);
        }
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}

// The numbers closed up after a delete, as the list does, with a step of it
// failing: each number is kept by itself, so the message says "left as it
// was" only when no playlist took a new one, and a number refused stops
// the rest (they would take numbers still held). The catalogue and the file
// hold what the message says, and the next start numbers them again.
TEST(PlaylistRenumbering, AFailureAfterADeleteIsToldAsWhatIsKept)
{
    juce::MessageManager::getInstance();
    const auto failing = [](const char* start, int nth)
    {
        return [start, nth](SqliteFaults& s)
        {
            s.mFailNth(start, 13, nth);
            return Disarming([&s] { s.mFail("", 0); });
        };
    };
    const struct
    {
        const char* mName;
        std::function<Armed(SqliteFaults&)> mArm;
        // A text the message holds; empty: no message.
        const char* mReason;
        // The numbers the catalogue holds after it.
        std::vector<int> mNumbers;
        // Whether the concert file holds them too (else the delete's).
        bool mInFile;
    } cases[] = {
        {"no fault", [](SqliteFaults&) { return Armed(); }, "", {0, 1, 2}, true},
        {"the first number refused",
         failing("UPDATE Playlists SET idx", 1),
         "Playlist Set B not renumbered: the catalogue",
         {1, 2, 3},
         true},
        {"the second number refused",
         failing("UPDATE Playlists SET idx", 2),
         "Playlist Set C not renumbered: the catalogue",
         {0, 2, 3},
         true},
        {"the entries refused after the numbers",
         failing("INSERT OR REPLACE INTO Preset_Playlists", 0),
         "Entries of playlist Set B not saved: the catalogue",
         {0, 1, 2},
         false},
        {"the concert file after the numbers",
         [](SqliteFaults&)
         { return std::make_shared<ScopedFsFault>(kFsFaultRename, "plugin.concert.xml", 0, EIO); },
         "could not be written",
         {0, 1, 2},
         false},
    };
    const std::vector<std::string> names = {"Set B", "Set C", "Set D"};
    const auto holds = [&names](const SState& state, const std::vector<int>& numbers)
    {
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const std::string number = "#" + std::to_string(numbers[i]);
            if (state.mCatalogue.find(names[i] + number + "/") == std::string::npos)
            {
                return std::string("catalogue");
            }
            if (state.mConcert.find(names[i] + number + ":") == std::string::npos)
            {
                return std::string("concert file");
            }
        }
        return std::string("both");
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        Scene scene;
        scene.Build();
        ASSERT_NE(scene.mSqlite->mFailNth, nullptr);
        ASSERT_TRUE(scene.mPlaylists->CreateOrRenamePlaylist("Set C", 2, true).empty());
        ASSERT_TRUE(scene.mPlaylists->CreateOrRenamePlaylist("Set D", 3, true).empty());
        ASSERT_TRUE(scene.mPlaylists->DeletePlaylist(0, true).empty());
        const SState deleted = scene.State();
        ASSERT_EQ(holds(deleted, {1, 2, 3}), "both") << deleted;
        PlaylistFailures failures;
        {
            Armed armed = c.mArm(*scene.mSqlite);
            failures = scene.mPlaylists->NormalizePlaylistIndices();
        }
        scene.mPlaylists->ReportFailures("Playlists not renumbered", failures);
        const SState after = scene.State();
        EXPECT_EQ(holds(after, c.mNumbers), c.mInFile ? "both" : "concert file") << after;
        if (!c.mInFile)
        {
            EXPECT_EQ(after.mConcert, deleted.mConcert);
        }
        if (*c.mReason == '\0')
        {
            EXPECT_TRUE(failures.empty()) << failures.front();
            EXPECT_TRUE(scene.mView.mMessages.empty());
        }
        else
        {
            const bool undone = c.mNumbers == std::vector<int>{1, 2, 3};
            ASSERT_EQ(scene.mView.mMessages.size(), 1u);
            const std::string& message = scene.mView.mMessages.front();
            EXPECT_EQ(message.rfind("Playlists not renumbered\n", 0), 0u) << message;
            EXPECT_NE(message.find(c.mReason), std::string::npos) << message;
            EXPECT_EQ(message.find("left as it was") != std::string::npos, undone) << message;
            EXPECT_EQ(failures.mNotUndone, !undone) << message;
            if (undone)
            {
                EXPECT_EQ(after, deleted);
            }
        }
        scene.Restart();
        const SState again = scene.State();
        EXPECT_EQ(again.mRows, after.mRows);
        EXPECT_EQ(holds(again, {0, 1, 2}), "both") << again;
        EXPECT_EQ(again.mCatalogue.find("Set A#"), std::string::npos) << again;
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
