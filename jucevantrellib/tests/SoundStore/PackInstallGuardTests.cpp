/*
 * Runs pack installs on real folder trees and checks that a pack changes nothing but its own
 * entries. InstallFixture lays out a user's data folders, a downloaded pack and a folder outside;
 * the tests fill them, call InstallDownloadedPack and compare what is on disk. Snapshot turns a
 * tree into a map from relative path to kind and content, so two maps reveal an addition, a loss
 * or a change. The snapshot to compare with has to be taken after the tree is filled and before
 * the install.
 */
#include "jucevantrellib/SoundStore/PackInstallGuard.h"

#include "TestLog.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// Every entry below a folder with its kind and, for files, contents; links
// are listed by their target, never followed.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    // A recursive iterator over a missing root would throw, so a missing root counts as empty.
    if (!fs::exists(root))
    {
        return entries;
    }
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        // symlink_status describes the link itself, where status would describe its target. The
        // iterator does not descend into linked folders by default either, so what lies behind a
        // link stays out of the map.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
        {
            entries[relative] = "link:" + fs::read_symlink(it->path()).string();
        }
        else if (fs::is_directory(status))
        {
            entries[relative] = "folder";
        }
        else
        {
            // The prefixes keep the kinds apart: a file that contains the word folder does not
            // equal a folder.
            entries[relative] = "file:" + TempFolder::ReadFile(it->path().string());
        }
    }
    return entries;
}

// The folders of a user: preset root with its database, "Shared" beside it,
// samples; a downloaded pack in the temporary folder; an outside folder.
struct InstallFixture
{
    // Has to stay the first member: the initialisers below use it, and members are built in the
    // order they are declared.
    TempFolder folder;
    std::string root = folder.MakeFolder("data/Presets");
    // Only a path is formed here and no folder is made, so an install can meet a missing shared
    // root.
    std::string shared = folder / "data/Shared";
    std::string samples = folder.MakeFolder("data/Samples");
    std::string outside = folder.MakeFolder("outside");
    std::string pack = folder.MakeFolder("tmp/Warm Keys");

    SPackInstallTargets Targets() const { return {root, shared, samples}; }
    void Pack(const std::string& relative, const std::string& content) const
    {
        folder.WriteFile("tmp/Warm Keys/" + relative, content);
    }
};

} // namespace

TEST(PackInstallGuard, NamesThatCanBeInstalled)
{
    // 255 characters pass and 256 do not. The backslash is refused along with the slash, and 0x7F
    // counts as a control character although it lies above the printable ASCII range. A leading
    // dot is enough for a refusal, which covers both dot names too.
    const std::map<std::string, bool> cases = {{"Warm Keys", true},
                                               {"Pack-2 (mk II)", true},
                                               {"", false},
                                               {".", false},
                                               {"..", false},
                                               {".hidden", false},
                                               {"a/b", false},
                                               {"a\\b", false},
                                               {"tab\there", false},
                                               {"bell\x7f", false},
                                               {std::string(256, 'x'), false},
                                               {std::string(255, 'x'), true}};
    for (const auto& [name, expected] : cases)
    {
        EXPECT_EQ(IsInstallablePackName(name), expected) << name;
    }
}

TEST(PackInstallGuard, CraftedPackChangesOnlyItsOwnFolders)
{
    InstallFixture f;
    // The user's catalogue, another pack's files and the user's own folders.
    {
        // The inner block destroys this Database before the snapshot and the install; the one
        // opened at the end reads anew from disk.
        Database db(f.root + "/db.db3", 1000);
        ASSERT_TRUE(db.IsLoaded());
        ASSERT_EQ(db.execute(SqlText("CREATE TABLE t(x INTEGER)")), 0);
        ASSERT_EQ(db.execute(SqlText("INSERT INTO t VALUES (42)")), 0);
    }
    f.folder.WriteFile("data/Presets/Other Pack.json", "other marker");
    f.folder.WriteFile("data/Presets/X/Factory/Other Pack/a", "other preset");
    f.folder.WriteFile("data/Presets/Corvana/Factory/Factory/Init", "factory preset");
    f.folder.WriteFile("data/Presets/Corvana2/Factory/Warm Keys/Kept", "kept");
    f.folder.MakeFolder("data/Presets/Corvana2/Factory/Warm Keys/Sub");
    f.folder.MakeFolder("data/Presets/Z/Factory/Warm Keys");
    f.folder.WriteFile("data/Shared/Other Pack/lib", "other shared");
    f.folder.MakeFolder("data/Samples/Piano");
    f.folder.WriteFile("outside/keep", "outside");
    // Links at the targets, to a folder outside every root.
    fs::create_directory_symlink(f.outside, f.root + "/Z/Factory/Warm Keys/Linked");
    // Followed, this link would turn Presets/L/Factory/Warm Keys/evil into a write below the
    // outside folder.
    fs::create_directory_symlink(f.outside, f.root + "/L");

    // The crafted pack.
    f.Pack("Presets/db.db3", "not a database");
    f.Pack("Presets/Other Pack.json", "fake marker");
    f.Pack("Presets/X/Factory/Other Pack/a", "fake preset");
    f.Pack("Presets/Corvana/Factory", "a file where the root has a folder");
    f.Pack("Presets/Y/Factory/Warm Keys/One", "one");
    f.Pack("Presets/Y/Factory/Warm Keys/Deep/Two", "two");
    f.Pack("Presets/Y/.Factory/Warm Keys/Hidden", "hidden");
    fs::create_directory_symlink(f.outside, f.pack + "/Presets/Y/Factory/Warm Keys/ToOutside");
    // This entry clashes in kind with its target, so it alone is skipped while its neighbour Kept
    // is replaced.
    f.Pack("Presets/Corvana2/Factory/Warm Keys/Sub", "a file where the target has a folder");
    f.Pack("Presets/Corvana2/Factory/Warm Keys/Kept", "replaced");
    f.Pack("Presets/Z/Factory/Warm Keys/Linked/evil", "through a link");
    f.Pack("Presets/L/Factory/Warm Keys/evil", "through a link");
    f.Pack("Presets/Warm Keys.json", "marker");
    f.Pack("Shared/libsqlite.so", "library");
    f.Pack("Shared/Warm Keys/impulse.wav", "ir");
    f.Pack("Samples/Piano", "a file where the samples have a folder");
    // Samples need not lie in a folder named after the pack, whereas the library placed directly
    // in Shared is skipped and Shared/Warm Keys is accepted.
    f.Pack("Samples/Rhodes/C3.wav", "c3");
    fs::create_symlink(f.outside + "/keep", f.pack + "/Samples/keep-link");

    // Not const: the expected additions are written into it later, which turns it into the full
    // expected state.
    std::map<std::string, std::string> before = Snapshot(f.folder.Path() + "/data");
    const std::map<std::string, std::string> outsideBefore = Snapshot(f.outside);

    LogCapture log;
    const SPackInstallResult result = InstallDownloadedPack(f.pack, "Warm Keys", f.Targets());
    EXPECT_TRUE(result.mPresetsInstalled);
    // Counted where the refusal falls: Presets/X/Factory/Other Pack counts once, and the file
    // inside it is not counted again. The twelve are listed by name below.
    EXPECT_EQ(result.mSkipped, 12);

    std::map<std::string, std::string> after = Snapshot(f.folder.Path() + "/data");
    // Exactly the pack's own entries were added or replaced.
    const std::map<std::string, std::string> added = {
        {"Presets/Warm Keys.json", "file:marker"},
        {"Presets/Y", "folder"},
        {"Presets/Y/Factory", "folder"},
        {"Presets/Y/Factory/Warm Keys", "folder"},
        {"Presets/Y/Factory/Warm Keys/One", "file:one"},
        {"Presets/Y/Factory/Warm Keys/Deep", "folder"},
        {"Presets/Y/Factory/Warm Keys/Deep/Two", "file:two"},
        {"Presets/Corvana2/Factory/Warm Keys/Kept", "file:replaced"},
        {"Shared", "folder"},
        {"Shared/Warm Keys", "folder"},
        {"Shared/Warm Keys/impulse.wav", "file:ir"},
        {"Samples/Rhodes", "folder"},
        {"Samples/Rhodes/C3.wav", "file:c3"}};
    for (const auto& [path, value] : added)
    {
        // For a missing path the operator inserts an empty value, which matches no expected one,
        // so the comparison of the whole maps below fails as well.
        EXPECT_EQ(after[path], value) << path;
        before[path] = value;
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(Snapshot(f.outside), outsideBefore);

    for (const char* skipped :
         {"Presets/db.db3", "Presets/Other Pack.json", "Presets/X/Factory/Other Pack",
          "Presets/Corvana/Factory", "Presets/Y/.Factory", "Presets/Y/Factory/Warm Keys/ToOutside",
          "Presets/Corvana2/Factory/Warm Keys/Sub", "Presets/Z/Factory/Warm Keys/Linked", "Presets/L",
          "Shared/libsqlite.so", "Samples/Piano", "Samples/keep-link"})
    {
        EXPECT_TRUE(log.Contains(std::string("[SoundStore] Skipped pack entry: ") + skipped)) << skipped;
    }

    Database db(f.root + "/db.db3", 1000);
    ASSERT_TRUE(db.IsLoaded());
    EXPECT_EQ(db.executeToInteger(SqlText("SELECT x FROM t")), 42u);
    // The copied parts are gone from the download; no staging folder stays.
    EXPECT_FALSE(fs::exists(f.pack + "/Presets"));
    // Shared still held the refused library, and Samples a refused file and link; skipped entries
    // go with the rest of their part.
    EXPECT_FALSE(fs::exists(f.pack + "/Shared"));
    EXPECT_FALSE(fs::exists(f.pack + "/Samples"));
    for (const auto& [path, value] : after)
    {
        EXPECT_EQ(path.find(".install-"), std::string::npos) << path;
    }
}

// Packs that must not be installed: the marker stays away and the download
// keeps its presets for another try.
TEST(PackInstallGuard, IncompletePacksStayNotInstalled)
{
    struct Case
    {
        const char* name;
        std::string packName;
        std::function<void(const InstallFixture&)> make;
    };
    // The unsafe name comes with a marker of that very name, so a missing marker is not what stops
    // it. The last case has a complete marker too, but a folder occupies the place it must go to.
    const std::vector<Case> cases = {
        {"no Presets", "Warm Keys", [](const InstallFixture& f) { f.Pack("Samples/a.wav", "a"); }},
        {"no marker", "Warm Keys",
         [](const InstallFixture& f) { f.Pack("Presets/C/Factory/Warm Keys/a", "a"); }},
        {"unsafe name", ".Warm Keys",
         [](const InstallFixture& f) { f.Pack("Presets/.Warm Keys.json", "m"); }},
        {"marker target is a folder", "Warm Keys",
         [](const InstallFixture& f)
         {
             f.Pack("Presets/Warm Keys.json", "m");
             f.folder.MakeFolder("data/Presets/Warm Keys.json");
         }},
    };
    for (const Case& c : cases)
    {
        InstallFixture f;
        c.make(f);
        const std::map<std::string, std::string> packBefore = Snapshot(f.pack);
        const SPackInstallResult result = InstallDownloadedPack(f.pack, c.packName, f.Targets());
        EXPECT_FALSE(result.mPresetsInstalled) << c.name;
        // Asks for a regular file because in the last case a folder of that name is there by
        // design.
        EXPECT_FALSE(fs::is_regular_file(f.root + "/" + c.packName + ".json")) << c.name;
        // Compares the whole download, so the sample of the first case must not have been moved
        // before the refusal either.
        EXPECT_EQ(Snapshot(f.pack), packBefore) << c.name;
    }
}

TEST(PackInstallGuard, PackWithoutSharedOrSamplesInstalls)
{
    InstallFixture f;
    f.Pack("Presets/Corvana/Factory/Warm Keys/Bright", "bright");
    f.Pack("Presets/Warm Keys.json", "marker");
    const SPackInstallResult result = InstallDownloadedPack(f.pack, "Warm Keys", f.Targets());
    EXPECT_TRUE(result.mPresetsInstalled);
    // A part that the pack does not have is not a skipped entry.
    EXPECT_EQ(result.mSkipped, 0);
    EXPECT_EQ(TempFolder::ReadFile(f.root + "/Corvana/Factory/Warm Keys/Bright"), "bright");
    EXPECT_TRUE(fs::is_regular_file(f.root + "/Warm Keys.json"));
    EXPECT_FALSE(fs::exists(f.pack + "/Presets"));
}
