// Two hosts on one user's files: this process and a peer process it starts
// (TwoHostsPeer.cpp) share one catalogue, one preset root and one concert
// file. The peer renames or moves a preset, renames, creates or deletes a
// playlist or renames an entry while this process scans at its start, changes
// a playlist or writes the concert file: lined up at the moment this process
// reads what it decides from (told over pipes), and free running. Nothing of
// either is lost, the concert file names what the catalogue holds, and a
// restart finds the same.
#include "TwoHosts.h"

#include "CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// Handed to posix_spawn so the peer inherits this process's environment, and with it the user
// folders it works on.
extern char** environ;

namespace
{

using namespace TwoHosts;
namespace fs = std::filesystem;

// What this process does meanwhile.
enum class EOther
{
    // Host::Scan: the preset root is read into the catalogue, then the playlists are refreshed.
    kStartScan,
    // Creates the empty playlist kExtra.
    kPlaylistChange,
    kConcertWrite
};

// The names end up in the test names, so they keep to letters and underscores.
const char* OtherName(EOther other)
{
    switch (other)
    {
    case EOther::kStartScan:
        return "start_scan";
    case EOther::kPlaylistChange:
        return "playlist_change";
    case EOther::kConcertWrite:
        return "concert_write";
    }
    return "";
}

struct SCase
{
    EChange mChange;
    EOther mOther;
};

// GoogleTest finds this by argument lookup and shows a failing case as, say, "preset_rename x
// start_scan" instead of its raw bytes.
void PrintTo(const SCase& row, std::ostream* out)
{
    *out << ChangeName(row.mChange) << " x " << OtherName(row.mOther);
}

// Each free trial starts a peer of its own: free runs catch an overlap now
// and then; lined up, the trial makes it certain.
constexpr int kFreeTrials = 20;

// The peer, started on the root with its pipes as descriptors 3 and 4.
class Peer
{
public:
    // A failed pipe or spawn is not reported here: mPid stays or becomes -1, and Ready() then
    // returns false.
    Peer(const std::string& root, EChange change)
    {
        int toPeer[2];
        int fromPeer[2];
        // Close-on-exec keeps this process's own ends out of the peer. If the peer inherited the
        // write end of its own input, it would wait for ever instead of seeing the end of the pipe
        // when this process goes.
        if (::pipe2(toPeer, O_CLOEXEC) != 0 || ::pipe2(fromPeer, O_CLOEXEC) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], 3);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 4);
        // argv takes pointers to mutable characters, so the arguments are copied into local
        // strings that outlive the spawn call.
        std::string program = CORVANA_PRESETBROWSER_PEER;
        std::string rootArg = root;
        std::string changeArg = ChangeName(change);
        char* argv[] = {program.data(), rootArg.data(), changeArg.data(), nullptr};
        // posix_spawn returns an error number and may leave the pid unspecified on failure, hence
        // the reset to -1.
        if (::posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv, environ) != 0)
        {
            mPid = -1;
        }
        // The peer has its copies by now, so this process gives up its copies of the peer's ends.
        // With fromPeer[1] still open here, a read after the peer's death would block; closed, it
        // returns 0 bytes and Receive gives '\0'.
        posix_spawn_file_actions_destroy(&actions);
        ::close(toPeer[0]);
        ::close(fromPeer[1]);
        mTo = toPeer[1];
        mFrom = fromPeer[0];
    }
    // Closing the pipes first ends the input of a peer still waiting for kGo: its Receive gives
    // '\0' and it exits with 3. The child is reaped on every path, so no zombie is left between
    // trials.
    ~Peer()
    {
        ::close(mTo);
        ::close(mFrom);
        if (mPid > 0 && !Answered())
        {
            // A peer that never answered may hang: the test ends now.
            ::kill(mPid, SIGKILL);
        }
        Wait();
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Call before Go(). The peer says kReady once its Host is built, so its start-up load is over
    // before the overlap begins.
    bool Ready() { return mPid > 0 && Receive(mFrom) == kReady; }
    // Tells it to go; true once it is about to change.
    bool Go() { return Send(mTo, kGo) && Receive(mFrom) == kActing; }
    // Its outcome: true when its change was made.
    bool Outcome()
    {
        // Blocks until the peer answers or exits. Read it once: a second read after the answer
        // meets the end of the pipe and overwrites mOutcome with '\0', which is why Trial asks
        // Answered() first.
        mOutcome = Receive(mFrom);
        return mOutcome == kChanged;
    }
    bool Answered() const { return mOutcome == kChanged || mOutcome == kRefused; }
    // Gives the raw waitpid status, not the exit code: 0 is a normal exit with 0, while an exit
    // with 3 reads as 768 on Linux. It stays -1 when no peer was started.
    int Wait()
    {
        if (mPid > 0)
        {
            while (::waitpid(mPid, &mStatus, 0) < 0 && errno == EINTR)
            {
            }
            // A reaped pid may be given to another process. Clearing it makes a later Wait()
            // return the stored status and keeps the destructor from signalling a stranger.
            mPid = -1;
        }
        return mStatus;
    }

private:
    pid_t mPid = -1;
    int mTo = -1;
    int mFrom = -1;
    int mStatus = -1;
    char mOutcome = '\0';
};

// The playlists with their entries' files, "name: file, file" a line, in
// the catalogue's order.
using Lists = std::map<std::string, std::vector<std::string>>;

// The map sorts playlists by name, so two texts match whatever order the playlists were read in;
// the order of entries within a playlist does count.
std::string Describe(const Lists& lists)
{
    std::ostringstream out;
    for (const auto& [name, entries] : lists)
    {
        out << name << ":";
        for (const std::string& entry : entries)
        {
            out << " " << entry;
        }
        out << "\n";
    }
    return out.str();
}

// Builds the files once per test and keeps a copy beside them, so each further trial starts from
// identical folders without building them again.
class TwoHostsTest : public ::testing::TestWithParam<SCase>
{
protected:
    // The user folders and the preset root both lie under "live", so one copy of that folder holds
    // the whole state. mTemp is declared first because the other two are initialised from it.
    TwoHostsTest() : mUser(mTemp.Path() + "/live"), mRoot(mTemp.MakeFolder("live/presets"))
    {
        juce::MessageManager::getInstance();
        PlaylistController::InitPaths();
        mPlaylistFolder = PlaylistController::GetPlaylistFolder();
        {
            // Alpha and Omega, "Set" holding copies of both, "Old" of Omega.
            Host host(mRoot);
            host.Controller().InsertOrReplaceInstrument(static_cast<uint32_t>(GetThisInstrumentId()));
            for (const char* name : {"Alpha", "Omega"})
            {
                PresetData preset;
                preset.mId = PresetIdOf(name);
                const std::string path = PresetPath(mRoot, name);
                fs::create_directories(fs::path(path).parent_path());
                EXPECT_TRUE(WritePresetFile(path, preset));
                host.Controller().addOrUpdatePreset(preset.mId, path, 100, true);
            }
            PlaylistController& playlists = host.Playlists();
            EXPECT_TRUE(playlists.CreateOrRenamePlaylist(kSet, 0, true).empty());
            EXPECT_TRUE(playlists
                            .AppendPresetsToPlaylist({PresetPath(mRoot, "Alpha"), PresetPath(mRoot, "Omega")},
                                                     playlists.GetPlaylistPosition(kSet), true)
                            .empty());
            EXPECT_TRUE(playlists.CreateOrRenamePlaylist(kOld, 1, true).empty());
            EXPECT_TRUE(playlists
                            .AppendPresetsToPlaylist({PresetPath(mRoot, "Omega")},
                                                     playlists.GetPlaylistPosition(kOld), true)
                            .empty());
            // The keys are taken before any change: a rename or move alters the path, and the
            // checks then look for the same row by its key.
            mAlphaKey = host.KeyOf(PresetPath(mRoot, "Alpha"));
            mOmegaKey = host.KeyOf(PresetPath(mRoot, "Omega"));
        }
        // The Host's scope has ended, so its destructor has run before its files are copied.
        fs::copy(mTemp.Path() + "/live", mTemp.Path() + "/kept", fs::copy_options::recursive);
    }
    ~TwoHostsTest() override
    {
        // JUCE's shutdown objects go before the message manager they may still use.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // The folders as the set-up left them.
    void Reset()
    {
        // Removed whole rather than copied over, so playlists a trial added do not survive into
        // the next. No Host or peer may be running on the folder; Trial ends both before it
        // returns.
        fs::remove_all(mTemp.Path() + "/live");
        fs::copy(mTemp.Path() + "/kept", mTemp.Path() + "/live", fs::copy_options::recursive);
    }

    // Reads through a connection of its own, so it sees what is stored and not what a Host
    // remembers. The test on -1 sits in the join: in a WHERE clause it would drop playlists
    // without entries.
    Lists CatalogueLists()
    {
        Lists lists;
        Database database(mRoot + "/db.db3", 1000);
        database.executeRows(
            SqlText(
                "SELECT pl.name, pp.preset_key, pi.file_path FROM Playlists pl LEFT JOIN Preset_Playlists "
                "pp ON pp.playlist_key = pl.key_id AND pp.preset_key <> -1 LEFT JOIN Preset_Id pi ON "
                "pi.key_id = pp.preset_key ORDER BY pl.idx, pl.key_id, pp.idx"),
            [&](const SqlRow& row)
            {
                // Looked up before the null test, so an empty playlist still gets its line: Extra
                // comes as one row with a null preset_key and becomes an empty list.
                std::vector<std::string>& entries = lists[row.String(0)];
                if (!row.IsNull(1))
                {
                    // An entry whose preset row is gone shows as "(no row)", which then fails the
                    // file check.
                    entries.push_back(row.IsNull(2) ? "(no row)" : row.String(2));
                }
                return 0;
            });
        return lists;
    }

    Lists ConcertLists()
    {
        std::vector<SPlaylistInfo> parsed;
        Lists lists;
        if (!PlaylistController::ParseFromFile(parsed, PlaylistController::GetPlaylistConfFile()))
        {
            // The lookup alone adds the marker, so an unreadable file cannot pass for an empty one
            // and the failure text says why.
            lists["(concert file does not read)"];
            return lists;
        }
        for (const SPlaylistInfo& playlist : parsed)
        {
            std::vector<std::string>& entries = lists[playlist.mName];
            for (const SPresetInfo& preset : playlist.mPresets)
            {
                // A relative path counts from the playlist's own folder: "Alpha" in playlist Set
                // becomes mPlaylistFolder/Set/Alpha. Normalising works on the text alone, so it
                // compares with the catalogue's path even when the file is missing.
                const fs::path path = fs::path(preset.mPath).is_absolute()
                                          ? fs::path(preset.mPath)
                                          : fs::path(mPlaylistFolder) / playlist.mName / preset.mPath;
                entries.push_back(path.lexically_normal().string());
            }
        }
        return lists;
    }

    // Gives "path 'comment'", or an empty string when the key has no row, which matches no
    // expected text.
    std::string RowOf(const std::string& key)
    {
        Database database(mRoot + "/db.db3", 1000);
        std::string row;
        database.executeRows(SqlText("SELECT file_path, comment FROM Preset_Id WHERE key_id = ").Text(key),
                             [&](const SqlRow& found)
                             {
                                 row = found.String(0) + " '" + found.String(1) + "'";
                                 return 0;
                             });
        return row;
    }

    // Every playlist and entry the changes made leave, each entry's file
    // there, both presets' rows with their comments, and the concert file
    // naming what the catalogue holds.
    void ExpectEverythingKept(EChange change, bool changed, EOther other, bool otherChanged)
    {
        const Lists stored = CatalogueLists();
        SCOPED_TRACE("catalogue:\n" + Describe(stored));
        EXPECT_EQ(Describe(ConcertLists()), Describe(stored)) << "the concert file names the catalogue's";
        const std::string set = changed && change == EChange::kPlaylistRename ? kRenamedSet : kSet;
        // Starts from the set-up's counts and applies both changes. A created playlist on each
        // side gives Set 2, Old 1, Fresh 1 and Extra 0.
        std::map<std::string, std::size_t> expected = {{set, 2}, {kOld, 1}};
        if (changed && change == EChange::kPlaylistDelete)
        {
            expected.erase(kOld);
        }
        if (changed && change == EChange::kPlaylistCreate)
        {
            expected[kFresh] = 1;
        }
        if (otherChanged && other == EOther::kPlaylistChange)
        {
            expected[kExtra] = 0;
        }
        std::map<std::string, std::size_t> found;
        for (const auto& [name, entries] : stored)
        {
            found[name] = entries.size();
            for (const std::string& entry : entries)
            {
                EXPECT_TRUE(fs::is_regular_file(entry)) << entry;
            }
        }
        // Equality both ways: a lost playlist fails, and so does a leftover one, such as Set still
        // there beside Encore.
        EXPECT_EQ(found, expected);
        if (stored.count(set) != 0 && !stored.at(set).empty())
        {
            // The peer renames entry 0, so the first entry bears the new name exactly when that
            // change was made.
            const bool entryRenamed = changed && change == EChange::kEntryRename;
            EXPECT_EQ(fs::path(stored.at(set).front()).filename() == kRenamedEntry, entryRenamed);
        }
        std::string alpha = PresetPath(mRoot, "Alpha");
        if (changed && change == EChange::kPresetRename)
        {
            alpha = PresetPath(mRoot, kRenamedPreset);
        }
        if (changed && change == EChange::kPresetMove)
        {
            alpha = PresetPath(mRoot, "Alpha", kOtherPack);
        }
        // The peer's edit fills in just a name or a pack, so the comment shows whether the rest of
        // the row survived it.
        EXPECT_EQ(RowOf(mAlphaKey), alpha + " '" + kComment + "'");
        EXPECT_EQ(RowOf(mOmegaKey), PresetPath(mRoot, "Omega") + " '" + kComment + "'");
    }

    // One trial; lined up, this process stops where it has read what it
    // decides from and the peer changes then.
    void Trial(const SCase& row, bool linedUp)
    {
        // Stays true for the start scan, which reports no outcome.
        bool otherChanged = true;
        bool changed = false;
        {
            // The peer is declared after the host and so destroyed first, also when the assertion
            // below returns early.
            Host host(mRoot);
            Peer peer(mRoot, row.mChange);
            ASSERT_TRUE(peer.Ready());
            bool let = false;
            // Acts once however often the observers call it. In the other two cases it returns as
            // soon as the peer is about to change, so the peer's change and this process's step
            // run against each other.
            const auto letGo = [&]
            {
                if (!let)
                {
                    let = true;
                    EXPECT_TRUE(peer.Go());
                    if (linedUp && row.mOther == EOther::kStartScan)
                    {
                        // The scan has read the rows: the whole change comes
                        // in before it goes on.
                        changed = peer.Outcome();
                    }
                }
            };
            if (linedUp)
            {
                host.Controller().SetMissingRowsObserverForTesting(letGo);
                host.Playlists().SetConcertWriteObserverForTesting(letGo);
            }
            else
            {
                letGo();
            }
            switch (row.mOther)
            {
            case EOther::kStartScan:
                host.Scan();
                break;
            case EOther::kPlaylistChange:
                otherChanged =
                    host.Playlists()
                        .CreateOrRenamePlaylist(kExtra, host.Playlists().GetNewPlaylistNumber(), true)
                        .empty();
                break;
            case EOther::kConcertWrite:
                otherChanged = host.Playlists().SaveToFile(false);
                break;
            }
            // Free running, this holds already. Lined up, it fails when no observer was called;
            // the call after it still releases the peer, which would otherwise wait for kGo while
            // this process waits for its outcome.
            EXPECT_TRUE(let) << "this process never reached the point to line up at";
            letGo();
            // letGo refers to let and peer, which are destroyed before host, so the observers are
            // taken off first.
            host.Controller().SetMissingRowsObserverForTesting(nullptr);
            host.Playlists().SetConcertWriteObserverForTesting(nullptr);
            // A lined-up start scan has already read the outcome inside letGo.
            if (!peer.Answered())
            {
                changed = peer.Outcome();
            }
            EXPECT_TRUE(peer.Answered());
            // The peer exits with 0 only after its outcome was sent.
            EXPECT_EQ(peer.Wait(), 0);
        }
        EXPECT_TRUE(changed) << "the peer's change was refused";
        EXPECT_TRUE(otherChanged) << "this process's change was refused";
        {
            SCOPED_TRACE("before a restart");
            ExpectEverythingKept(row.mChange, changed, row.mOther, otherChanged);
        }
        // Taken before the restart, whose constructor settles folders and loads the concert file:
        // neither that nor the scan may alter the catalogue.
        const std::string before = Describe(CatalogueLists());
        {
            Host restarted(mRoot);
            restarted.Scan();
        }
        SCOPED_TRACE("after a restart");
        EXPECT_EQ(Describe(CatalogueLists()), before);
        ExpectEverythingKept(row.mChange, changed, row.mOther, otherChanged);
    }

    Vantrel::TestSupport::TempFolder mTemp;
    Vantrel::TestSupport::ScopedUserFolders mUser;
    std::string mRoot;
    std::string mPlaylistFolder;
    std::string mAlphaKey;
    std::string mOmegaKey;
};

TEST_P(TwoHostsTest, NothingOfEitherIsLost)
{
    {
        SCOPED_TRACE("lined up");
        Trial(GetParam(), true);
    }
    // The first trial uses the folders fresh from the constructor, later ones need Reset. The loop
    // stops at the first failure, so the trace names the trial that broke.
    for (int trial = 0; trial < kFreeTrials && !HasFailure(); ++trial)
    {
        SCOPED_TRACE("free running, trial " + std::to_string(trial));
        Reset();
        Trial(GetParam(), false);
    }
}

// Six changes by three activities make 18 cases.
std::vector<SCase> AllCases()
{
    std::vector<SCase> cases;
    for (EChange change : {EChange::kPresetRename, EChange::kPresetMove, EChange::kPlaylistRename,
                           EChange::kEntryRename, EChange::kPlaylistCreate, EChange::kPlaylistDelete})
    {
        for (EOther other : {EOther::kStartScan, EOther::kPlaylistChange, EOther::kConcertWrite})
        {
            cases.push_back({change, other});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TwoInstances, TwoHostsTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                             // Joined with "_x_" because GoogleTest takes only letters, digits and
                             // underscores here, and names must be unique:
                             // preset_rename_x_start_scan.
                             return std::string(ChangeName(info.param.mChange)) + "_x_" +
                                    OtherName(info.param.mOther);
                         });

} // namespace
