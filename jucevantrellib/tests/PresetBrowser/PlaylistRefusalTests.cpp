/*
 * Runs six playlist changes against two read-only disks, twelve runs, each in fresh folders with
 * its own tmpfs. In each run a first controller stores one preset and one playlist while the disk
 * is writable and is then destroyed. The disk turns read-only, a second controller loads the same
 * rows, and one change is tried on it. StateOf snapshots taken before and after that change must
 * be equal.
 */
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PlaylistController.h"

#include "CatalogueTestSupport.h"
#include "testsupport/ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

// The rows and every file of the playlist folder with its size.
std::pair<std::vector<std::string>, std::map<std::string, uintmax_t>> StateOf(PlaylistController& playlists)
{
    std::vector<std::string> rows;
    for (const SPlaylistRow& row : playlists.GetRowModel())
    {
        rows.push_back(row.mIsPlaylist ? row.mName : row.mFilePath);
    }
    std::map<std::string, uintmax_t> files;
    const std::string folder = PlaylistController::GetPlaylistFolder();
    std::error_code error;
    // The error_code overloads do not throw: on an error the iterator becomes the end iterator, so
    // a folder that cannot be opened gives an empty map. Subfolders are entered with size 0, so a
    // stray empty one also shows as a difference.
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
    {
        files[fs::relative(it->path(), folder).string()] = it->is_regular_file() ? it->file_size() : 0;
    }
    return {rows, files};
}

// The controller's own changes on a disk that refuses them, without a
// window: each returns what failed, naming the change and the reason, and
// leaves the rows, the catalogue and the playlist folder as they were.
TEST(PlaylistRefusals, EachChangeReturnsWhatFailedAndLeavesNothing)
{
    juce::MessageManager::getInstance();
    const struct
    {
        const char* mName;
        bool mPresets; // the preset folder read-only, else the playlist folder
        const char* mReason;
    } disks[] = {{"read-only catalogue", true, "read-only"},
                 {"read-only playlists", false, "Read-only file system"}};
    using Change = std::function<PlaylistFailures(PlaylistController&)>;
    // The indexes rely on the setup below: row 0 is the playlist "Set A" at position 0 and row 1
    // its only entry. Position 1 is therefore still free for "create", while position 0 makes the
    // same call a rename.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"create", [](PlaylistController& p) { return p.CreateOrRenamePlaylist("Encore", 1, true); }},
        {"rename", [](PlaylistController& p) { return p.CreateOrRenamePlaylist("Set Z", 0, true); }},
        {"delete", [](PlaylistController& p) { return p.DeletePlaylist(0, true); }},
        {"remove",
         [](PlaylistController& p) { return p.RemovePresetFromPlaylist(p.GetRowModel()[1].mFilePath, 0); }},
        {"move", [](PlaylistController& p) { return p.MoveEntryRow(1, 3); }},
        {"move playlist", [](PlaylistController& p) { return p.MovePlaylist("Set A", 0, 1, true); }},
    };
    for (const auto& disk : disks)
    {
        for (const auto& [name, change] : changes)
        {
            SCOPED_TRACE(std::string(disk.mName) + " / " + name);
            CatalogueTest::Folders folders;
            PlaylistController::InitPaths();
            Vantrel::TestSupport::ScopedTmpfs tmpfs(
                disk.mPresets ? folders.mRoot : PlaylistController::GetPlaylistFolder(), "8m");
            if (!tmpfs.mMounted)
            {
                // The skip returns from the whole test, so the remaining pairs are not tried
                // either.
                GTEST_SKIP() << "no tmpfs can be mounted here (needs root): no disk refuses a change";
            }
            std::string alpha;
            {
                auto controller = CatalogueTest::IdleController(folders);
                PresetData preset;
                preset.mId = PresetDataId("Live Pack", "Alpha", "Standard", "Someone", 0);
                // Set before the path is built and the file written, as both take this id.
                preset.mId.mInstrumentId = GetThisInstrumentId();
                alpha = GetPresetFilePath(preset.mId, folders.mRoot + "/Corvana");
                fs::create_directories(fs::path(alpha).parent_path());
                ASSERT_TRUE(WritePresetFile(alpha, preset));
                controller->addOrUpdatePreset(preset.mId, alpha, 100, true);
                PlaylistController& playlists = controller->GetPlaylists();
                playlists.CreateOrRenamePlaylist("Set A", 0, true);
                ASSERT_TRUE(playlists.AppendPresetsToPlaylist({alpha}, 0, true).empty());
                ASSERT_EQ(playlists.GetRowModel().size(), 2u);
            }
            ASSERT_TRUE(tmpfs.SetReadOnly(true));
            auto controller = CatalogueTest::IdleController(folders);
            PlaylistController& playlists = controller->GetPlaylists();
            // How the rows get loaded depends on whether the database opened read-only. Either way
            // the same two rows must be there, or the changes would have nothing to act on.
            if (controller->GetModel().GetDatabase().IsReadOnly())
            {
                controller->ImportLegacyPlaylistOnce();
            }
            else
            {
                playlists.LoadPlaylistFile(true);
            }
            ASSERT_EQ(playlists.GetRowModel().size(), 2u);
            // Taken after loading, so that only effects of the change itself can make a
            // difference.
            const auto before = StateOf(playlists);
            const PlaylistFailures failures = change(playlists);
            // Stops here on an empty list, since failures[0] is read next.
            ASSERT_EQ(failures.size(), 1u);
            EXPECT_NE(failures[0].find(disk.mReason), std::string::npos) << failures[0];
            // A refused rename must name the playlist as it still is, "Set A", not the wanted "Set
            // Z". The std::string makes this compare text instead of pointers.
            EXPECT_NE(failures[0].find(std::string(name) == "create" ? "Encore" : "Set A"), std::string::npos)
                << failures[0];
            EXPECT_EQ(StateOf(playlists), before);
            // The controller is still alive here, so its destructor runs on a writable disk.
            ASSERT_TRUE(tmpfs.SetReadOnly(false));
        }
    }
}

} // namespace
