/*
 * Checks the catalogue scan and the featured numbering against real preset files and a real
 * database. Each test fills a temporary folder, from the tree generator or by hand, and drives an
 * idle PresetBrowserController on the calling thread, so every result is there when a call
 * returns. It then compares rows, files and log text with what the generator or a case table
 * expects. Statement and read observers show how much work a scan did, so they are set only after
 * the preparing passes. The map of known files is read from the catalogue before a scan and passed
 * through the scans of all instrument folders.
 */
#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "testsupport/DamagedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;
using CatalogueTest::Query;
using Vantrel::Tools::GeneratePresetTree;
using Vantrel::Tools::SPresetTree;
using Vantrel::Tools::SPresetTreeOptions;

namespace
{
// The population's catalogue steps, in its order, on the calling thread.
void Populate(PresetBrowserController& controller, const SPresetTree& tree)
{
    // The map of known files is read after the removal step and shared by all folders. Scans take
    // out the entries they meet, so reading it again for each folder would bring back entries
    // already dealt with.
    controller.removeMissingPresets();
    controller.RegisterInstrumentVariations();
    KnownPresetFiles known = controller.ReadKnownPresetFiles();
    for (const std::string& folder : tree.mInstrumentFolders)
    {
        controller.processPresetsFiles(ResolvePath(folder), true, known, "", true, false);
        // The answer is dropped: the call is made after each folder because it is one of the
        // population's steps.
        controller.TakeDatabaseChanged();
    }
    controller.PopulateFeatured();
    controller.PopulateVariations();
}

bool IsWrite(const std::string& text)
{
    // rfind with position 0 is a prefix test. "INSERT OR REPLACE ..." counts as a write, while
    // "BEGIN", "COMMIT" and "SELECT ..." do not. The test is case-sensitive and allows no leading
    // blank.
    return text.rfind("INSERT", 0) == 0 || text.rfind("UPDATE", 0) == 0 || text.rfind("DELETE", 0) == 0;
}

std::vector<std::string> Sorted(std::vector<std::string> list)
{
    // The list is taken by value, so sorting leaves the caller's order alone.
    std::sort(list.begin(), list.end());
    return list;
}

// The default seed is fixed, so tests that pass the same count and hostile flag ask the generator
// for the same tree.
SPresetTree MakeTree(const Folders& folders, int count, bool hostile, uint64_t seed = 7)
{
    SPresetTreeOptions options;
    options.mRoot = folders.mRoot;
    options.mCount = count;
    options.mSeed = seed;
    options.mHostile = hostile;
    return GeneratePresetTree(options);
}
} // namespace

// Every catalogued identity equals what the generator wrote; a second scan
// writes nothing.
TEST(CatalogueScan, OracleOfAGeneratedTree)
{
    Folders folders;
    const SPresetTree tree = MakeTree(folders, 1000, false);
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Populate(controller, tree);
    for (const auto& entry : tree.mEntries)
    {
        SCOPED_TRACE(entry.mPath);
        const PresetDataId id = controller.GetPresetIdByPath(entry.mPath);
        const PresetDataId& expected = entry.mExpected;
        // A wrong name ends the test at this entry, as comparing the other fields of a wrong or
        // empty identity would only add noise. The remaining fields are expected one by one, so
        // all differences of one entry show together.
        ASSERT_EQ(id.mName, expected.mName);
        EXPECT_EQ(id.mPack, expected.mPack);
        EXPECT_EQ(id.mFactory, expected.mFactory);
        EXPECT_EQ(id.mInstrumentId, expected.mInstrumentId);
        EXPECT_EQ(id.mType, expected.mType);
        EXPECT_EQ(id.mSoundDesigner, expected.mSoundDesigner);
        EXPECT_EQ(id.mComment, expected.mComment);
        // Characteristics are compared as sorted lists because their order is not part of the
        // identity.
        EXPECT_EQ(Sorted(id.mCharacteristics), Sorted(expected.mCharacteristics));
        EXPECT_EQ(id.mMetadata, expected.mMetadata);
        EXPECT_EQ(id.mFavorite, expected.mFavorite);
        EXPECT_EQ(id.mMode, expected.mMode);
        EXPECT_EQ(id.mVariation, expected.mVariation);
    }
    Database& db = controller.Db();
    // The loop above shows that every generated entry has its row; the equal count shows that
    // there are no further rows.
    EXPECT_EQ(db.executeToInteger("SELECT COUNT(*) FROM Preset_Id"), tree.mEntries.size());
    for (std::size_t i = 0; i < tree.mFeatured.size(); ++i)
    {
        // Featured numbers start at 1 and follow the list's order, so mFeatured[0] must have 1.
        // Rows hold resolved paths, hence ResolvePath before the comparison.
        SqlText featured("SELECT featured_idx FROM Preset_Id WHERE file_path = ");
        featured.Text(ResolvePath(tree.mFeatured[i]));
        ASSERT_EQ(db.executeToInteger(featured), i + 1);
    }

    int writes = 0;
    // Set after the first population, so only the statements of the second scan are counted.
    db.SetStatementObserver([&writes](const std::string& text) { writes += IsWrite(text) ? 1 : 0; });
    KnownPresetFiles known = controller.ReadKnownPresetFiles();
    for (const std::string& folder : tree.mInstrumentFolders)
    {
        controller.processPresetsFiles(ResolvePath(folder), true, known, "", true, false);
    }
    EXPECT_EQ(writes, 0);
    // Each scan removes the files it finds from the map. An entry left over would be a row whose
    // file no folder's scan came across.
    EXPECT_TRUE(known.empty());
    // The observer refers to the local counter, which is destroyed before the controller, so it is
    // taken off here.
    db.SetStatementObserver(nullptr);
}

// The hostile tree: skipped entries, links, unreadable files, the pack
// filter, unchanged files not read and a touched one rewritten.
TEST(CatalogueScan, HostileTree)
{
    Folders folders;
    LogSink log;
    const SPresetTree tree = MakeTree(folders, 60, true);
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    const std::string own = ResolvePath(folders.mRoot + "/Corvana");
    // This file lies beside the preset root, not below it. Its bytes are read before any scan so
    // that a write through a link would show at the end.
    const std::string outside = fs::path(folders.mRoot).parent_path().string() + "/outside-preset";
    const std::string outsideBefore = Vantrel::TestSupport::TempFolder::ReadFile(outside);

    KnownPresetFiles none;
    // With an empty map every file counts as new. The filter is given in lower case and has to let
    // through both "Pack 01" and "PACK 01", so it must ignore case.
    controller.processPresetsFiles(own, true, none, "pack 01", true, false);
    Database& db = controller.Db();
    std::vector<std::string> packs;
    db.executeToStrings("SELECT DISTINCT p.name FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = pi.pack",
                        packs);
    for (const std::string& pack : packs)
    {
        EXPECT_TRUE(pack == "Pack 01" || pack == "PACK 01") << pack;
    }

    // Populate registers the variations once more, so this step has to bear being repeated. The
    // unfiltered population then adds the packs that the filter held back.
    controller.RegisterInstrumentVariations();
    Populate(controller, tree);
    for (const auto& entry : tree.mEntries)
    {
        SCOPED_TRACE(entry.mKind + " " + entry.mPath);
        SqlText row("SELECT COUNT(*) FROM Preset_Id WHERE file_path = ");
        row.Text(entry.mPath);
        // A catalogued entry has exactly one row even though the tree has been scanned twice by
        // now; any other entry has none.
        EXPECT_EQ(db.executeToInteger(row), entry.mCatalogued ? 1u : 0u);
        // An entry can have a row without being visible, so the identity is compared only for the
        // visible ones, while the row count above covers all.
        if (entry.mVisible)
        {
            const PresetDataId id = controller.GetPresetIdByPath(entry.mPath);
            EXPECT_EQ(id.mName, entry.mExpected.mName);
            EXPECT_EQ(id.mPack, entry.mExpected.mPack);
        }
    }
    EXPECT_TRUE(log.Contains("[SCAN] Skipping link outside preset root: ")) << log.Text();
    EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(outside), outsideBefore);
    EXPECT_EQ(Query(db, "PRAGMA integrity_check"), "ok");

    // Unchanged files are not read again; a touched one is rewritten under
    // its key.
    const auto preset = std::find_if(tree.mEntries.begin(), tree.mEntries.end(),
                                     [](const auto& e) { return e.mKind == "preset"; });
    ASSERT_NE(preset, tree.mEntries.end());
    const std::string touched = ResolvePath(preset->mPath);
    SqlText keyOf("SELECT key_id FROM Preset_Id WHERE file_path = ");
    keyOf.Text(touched);
    // Kept from before the touch. The same statement runs again after the last scan and must give
    // the same key, which shows that the row was updated in place and not replaced.
    const int64_t key = db.executeToKey(keyOf);
    ASSERT_GT(key, 0);
    // Files whose identity the first reads corrected were rewritten then;
    // one more pass takes their new times.
    KnownPresetFiles settle = controller.ReadKnownPresetFiles();
    for (const std::string& folder : tree.mInstrumentFolders)
    {
        controller.processPresetsFiles(ResolvePath(folder), true, settle, "", true, false);
    }
    // The catalogue's time is compared with st_mtime below, which counts whole seconds. The step
    // must therefore be at least a second, or the file would still look unchanged.
    fs::last_write_time(touched, fs::last_write_time(touched) + std::chrono::seconds(5));
    std::vector<std::string> reads;
    // Set after the settling pass, so the list holds only the reads of the final one.
    controller.SetScanReadObserver([&reads](const std::string& path) { reads.push_back(path); });
    KnownPresetFiles known = controller.ReadKnownPresetFiles();
    for (const std::string& folder : tree.mInstrumentFolders)
    {
        controller.processPresetsFiles(ResolvePath(folder), true, known, "", true, false);
    }
    // The unreadable files are read again only when they change, so only
    // the touched file is read.
    EXPECT_EQ(reads, std::vector<std::string>{touched});
    EXPECT_EQ(db.executeToKey(keyOf), key);
    SqlText time("SELECT time_last_save FROM Preset_Id WHERE key_id = ");
    time.Int(key);
    struct stat info
    {
    };
    ::stat(touched.c_str(), &info);
    // The file's time is asked for after the scan, so the row is compared with what is on disk
    // now.
    EXPECT_EQ(Query(db, time), std::to_string(info.st_mtime));
}

// Commits every 31 files across the changed and the new ones, each batch
// with the names its files bring.
TEST(CatalogueScan, BatchCommits)
{
    struct SCase
    {
        const char* label;
        int changed;
        int added;
        std::vector<int> commitAfter; // files written before each commit
    };
    // 62 is twice 31, giving commits after 31 and 62 files. In the second case 10 + 25 = 35 files
    // give one full batch of 31 and a rest of 4, committed at 35. Counted apart, neither 10 nor 25
    // would reach 31, so this case shows that both groups share one counter.
    const SCase cases[] = {
        {"62 new files", 0, 62, {31, 62}},
        {"10 changed and 25 new files", 10, 25, {31, 35}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case gets its own folder and catalogue, so rows of the case before cannot turn new
        // files into known ones.
        Folders folders;
        const std::string folder = folders.mRoot + "/Corvana/User/Batch";
        fs::create_directories(folder);
        auto idle = CatalogueTest::IdleController(folders);
        PresetBrowserController& controller = *idle;
        // The assertion inside leaves only this lambda when it fails; the test itself goes on. The
        // index makes the file name and the preset name agree.
        auto write = [&](int index)
        {
            PresetData preset;
            preset.mId = PresetDataId("Batch", "File " + std::to_string(index), "Standard", "D", 0);
            preset.mId.mInstrumentId = 17;
            ASSERT_TRUE(WritePresetFile(folder + "/File " + std::to_string(index), preset));
        };
        for (int i = 0; i < c.changed; ++i)
        {
            write(i);
        }
        // The first scan catalogues the files that are to count as changed later. In the case
        // without any it runs over an empty folder.
        KnownPresetFiles known;
        controller.processPresetsFiles(ResolvePath(folders.mRoot + "/Corvana"), true, known, "", true, false);
        for (int i = 0; i < c.changed; ++i)
        {
            const std::string path = ResolvePath(folder + "/File " + std::to_string(i));
            // Ten seconds forward makes the next scan see these files as changed, although their
            // bytes are the same.
            fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
        }
        // Numbering goes on where the changed files stopped, so the second case adds "File 10" to
        // "File 34".
        for (int i = c.changed; i < c.changed + c.added; ++i)
        {
            write(i);
        }
        int files = 0;
        std::vector<int> commits;
        bool batching = false;
        Database& db = controller.Db();
        db.SetStatementObserver(
            [&](const std::string& text)
            {
                // A changed file shows as this UPDATE and a new one as this INSERT, one statement
                // for each file, so the counter runs over both kinds.
                if (text.rfind("UPDATE Preset_Id SET time_last_save", 0) == 0 ||
                    text.rfind("INSERT INTO Preset_Id", 0) == 0)
                {
                    ++files;
                    batching = true;
                }
                // Commits before the first file are left out. From then on each one is noted with
                // the running total, so a needless extra commit would repeat a number and fail the
                // comparison.
                if (text == "COMMIT" && batching)
                {
                    commits.push_back(files);
                }
            });
        // Read again, because the map used above knew nothing of the files catalogued by the first
        // scan.
        known = controller.ReadKnownPresetFiles();
        controller.processPresetsFiles(ResolvePath(folders.mRoot + "/Corvana"), true, known, "", true, false);
        db.SetStatementObserver(nullptr);
        EXPECT_EQ(commits, c.commitAfter);
        EXPECT_EQ(files, c.changed + c.added);
    }
}

// Featured numbers over three runs, the warning threshold and the failures.
TEST(CatalogueFeatured, NumbersAndFailures)
{
    Folders folders;
    LogSink log;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    const std::string root = ResolvePath(folders.mRoot);
    for (const char* name : {"A", "B", "C"})
    {
        PresetDataId id(std::string("P"), name, "Standard", "D", 0);
        id.mInstrumentId = 17;
        // The rows are put in directly and the test writes no preset files for them: the numbering
        // is checked on rows alone.
        controller.addOrUpdatePreset(id, root + "/Corvana/User/P/" + name, 5, true);
    }
    // Replaces the whole featured list on disk. Item paths are given relative to the preset root
    // and start with a slash.
    auto list = [&](const std::vector<std::string>& items)
    {
        std::string xml = "<rootnode>";
        for (const std::string& item : items)
        {
            xml += "<item path=\"" + item + "\"/>";
        }
        xml += "</rootnode>";
        folders.mTemp.WriteFile("presets/presets.featured.xml", xml);
    };
    // Gives the numbers of A, B and C in that order, each followed by a blank, as in "1 2 3 ".
    auto numbers = [&]()
    {
        std::string text;
        for (const char* name : {"A", "B", "C"})
        {
            SqlText sql("SELECT featured_idx FROM Preset_Id WHERE name = ");
            sql.Text(name);
            text += Query(controller.Db(), sql) + " ";
        }
        return text;
    };
    list({"/Corvana/User/P/A", "/Corvana/User/P/B", "/Corvana/User/P/C"});
    controller.PopulateFeatured();
    EXPECT_EQ(numbers(), "1 2 3 ");
    list({"/Corvana/User/P/B", "/Corvana/User/P/C"});
    controller.PopulateFeatured();
    // A has left the list and gets 10000. C moves from 3 to 2 at once, but B, now first, is at
    // 10000 after this run and gets its 1 only in the next.
    EXPECT_EQ(numbers(), "10000 10000 2 ");
    controller.PopulateFeatured();
    EXPECT_EQ(numbers(), "10000 1 2 ");
    int writes = 0;
    controller.Db().SetStatementObserver([&writes](const std::string& t) { writes += IsWrite(t) ? 1 : 0; });
    controller.PopulateFeatured();
    // Once the numbers agree with the list, a further run must not write at all.
    EXPECT_EQ(writes, 0);
    controller.Db().SetStatementObserver(nullptr);

    // Without the leading slash the item does not match A, which stays at 10000. B loses its 1 in
    // this run, while C still has its 2.
    list({"Corvana/User/P/A"});
    controller.PopulateFeatured();
    EXPECT_EQ(numbers(), "10000 10000 2 ");

    for (int count : {9998, 9999})
    {
        SCOPED_TRACE(count);
        // Cleared for each count, so a warning from one round cannot answer for the other. 9998
        // items must pass quietly and 9999 must warn; "/nowhere" matches no row, so only the
        // number of items matters.
        log.Clear();
        list(std::vector<std::string>(static_cast<std::size_t>(count), "/nowhere"));
        controller.PopulateFeatured();
        EXPECT_EQ(log.Contains("Too many featured presets defined"), count == 9999);
    }

    list({"/Corvana/User/P/A", "/Corvana/User/P/B"});
    folders.mTemp.WriteFile("presets/presets.featured.xml",
                            "<rootnode><item path=\"/Corvana/User/P/A\"/><item/></rootnode>");
    const std::string before = numbers();
    // The second item has no path, which throws. The first item is a good one, so equal numbers
    // afterwards show that nothing of a failed run stays.
    EXPECT_ANY_THROW(controller.PopulateFeatured());
    EXPECT_EQ(numbers(), before);

    folders.mTemp.WriteFile("presets/presets.featured.xml", "<rootnode><item path=");
    // A list that is not well-formed XML is handled differently from an item without a path: no
    // exception, and the numbers stay.
    EXPECT_NO_THROW(controller.PopulateFeatured());
    EXPECT_EQ(numbers(), before);
}

// A user's preset the scan cannot read goes byte for byte into "Damaged/"
// beside it, with no row; a factory one stays where it is, unchanged. A new
// file and a catalogued one that is damaged later go the same way.
TEST(CatalogueScan, UnreadableUserPresetsGoToDamaged)
{
    Folders folders;
    const SPresetTree tree = MakeTree(folders, 8, false);
    const auto model = std::find_if(tree.mEntries.begin(), tree.mEntries.end(),
                                    [](const auto& e) { return e.mKind == "preset"; });
    ASSERT_NE(model, tree.mEntries.end());
    // Bytes of a readable generated preset, from which the cases cut their truncated files.
    const std::string good = Vantrel::TestSupport::TempFolder::ReadFile(model->mPath);
    ASSERT_FALSE(tree.mInstrumentFolders.empty());
    const std::string own = tree.mInstrumentFolders.front();
    struct SCase
    {
        const char* label;
        const char* level;
        std::string bytes;
        bool catalogueFirst;
        bool moved;
    };
    // The garbage is 16 characters, and the length 17 takes in the literal's closing zero byte as
    // well. The moved flag follows the level: both truncated files hold the same bytes, but only
    // the one under "User" may move.
    const SCase cases[] = {
        {"truncated user preset", "User", good.substr(0, good.size() / 2), false, true},
        {"garbage user preset", "User", std::string("\x01 not a preset \xff", 17), false, true},
        {"user preset damaged after it was catalogued", "User", good.substr(0, 40), true, true},
        {"truncated factory preset", "Factory", good.substr(0, good.size() / 2), false, false},
    };
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    int n = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        LogSink log;
        // The number gives each case its own pack folder, so files and rows of earlier cases stay
        // out of its checks.
        const std::string folder = own + "/" + c.level + "/Damage Pack " + std::to_string(n);
        const std::string path = folder + "/Victim";
        fs::create_directories(folder);
        if (c.catalogueFirst)
        {
            // The temporary stream is closed at the end of this statement, so the bytes are on
            // disk before the population reads them.
            std::ofstream(path, std::ios::binary) << good;
            Populate(controller, tree);
            ASSERT_FALSE(controller.GetPresetIdByPath(ResolvePath(path)).mName.empty());
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        if (c.catalogueFirst)
        {
            // The damaged bytes may be written within the same second as the good ones. Without
            // the later time the scan could take the file for unchanged and not read it.
            fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
        }
        Populate(controller, tree);
        const std::string damaged = folder + "/Damaged/Victim";
        EXPECT_EQ(fs::exists(damaged), c.moved);
        EXPECT_EQ(fs::exists(path), !c.moved);
        EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(c.moved ? damaged : path), c.bytes);
        EXPECT_EQ(log.Contains("[SCAN] Unreadable user preset moved unchanged to "), c.moved) << log.Text();
        SqlText row("SELECT COUNT(*) FROM Preset_Id WHERE file_path LIKE ");
        // The pattern also covers the "Damaged" folder inside the pack, so a count of 0 shows that
        // the moved file was not catalogued from its new place either. The factory file keeps one
        // row.
        row.Text("%/Damage Pack " + std::to_string(n) + "/%");
        // A catalogued one leaves the list in the scan that moves it.
        EXPECT_EQ(controller.Db().executeToInteger(row), c.moved ? 0u : 1u);
        ++n;
    }
}

// A factory preset's favourite side file that is there and cannot be read:
// the scan that reads the preset's row again writes it anew while the row is
// a favourite, and keeps it aside under its dated name otherwise (a new row,
// or one that is no favourite); the row's favourite stays what it was.
TEST(CatalogueScan, AnUnreadableFavouriteFileIsMendedFromItsRowOrKeptAside)
{
    Folders folders;
    const SPresetTree tree = MakeTree(folders, 4, false);
    ASSERT_FALSE(tree.mInstrumentFolders.empty());
    const std::string own = tree.mInstrumentFolders.front();
    struct SCase
    {
        const char* label;
        bool catalogueFirst;
        int rowFavorite;
        bool mended;
    };
    // In the second and third case the side file said favourite before it was damaged, but no row
    // confirms that, so it is kept aside and not written anew.
    const SCase cases[] = {
        {"a favourite row", true, 1, true},
        {"a row that is no favourite", true, 0, false},
        {"no row yet", false, 0, false},
    };
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    int n = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string path = own + "/Factory/Favourite Pack " + std::to_string(n++) + "/Loved";
        PresetData preset;
        preset.mId.mName = "Loved";
        preset.mId.mPack = fs::path(path).parent_path().filename().string();
        preset.mId.mFactory = true;
        ASSERT_TRUE(WritePresetFile(path, preset));
        // The favourite is the side file's alone.
        preset.mId.mFavorite = true;
        ASSERT_TRUE(WritePresetFactoryModifiedFile(path, preset.mId));
        // One statement for the whole case: it checks the preparation and, after the damage, that
        // the row still holds the same value.
        SqlText favorite("SELECT favorite FROM Preset_Id WHERE file_path = ");
        favorite.Text(ResolvePath(path));
        if (c.catalogueFirst)
        {
            Populate(controller, tree);
            SqlText mark("UPDATE Preset_Id SET favorite = ");
            // Set straight in the row, so the side file is not touched and the two can disagree,
            // as they do for the row that is no favourite.
            mark.Int(c.rowFavorite) << " WHERE file_path = ";
            mark.Text(ResolvePath(path));
            controller.Db().execute(mark);
            ASSERT_EQ(controller.Db().executeToInteger(favorite), static_cast<uint64_t>(c.rowFavorite));
            // A factory update writes the preset again.
            fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(10));
        }
        const std::string side = GetPresetFactoryModifiedFilePath(path);
        // Returns the damaged bytes, which the file kept aside must still hold in the end.
        const std::string damaged =
            Vantrel::TestSupport::DamageFile(side, Vantrel::TestSupport::EDamage::kJunk);
        // Created after the preparing population, so only messages of the scan under test are
        // searched.
        LogSink log;
        Populate(controller, tree);
        EXPECT_EQ(controller.Db().executeToInteger(favorite), static_cast<uint64_t>(c.rowFavorite));
        PresetDataId read;
        // After mending, the side file reads again and says favourite. Otherwise nothing is left
        // under its own name, as it now lies under the dated one.
        EXPECT_EQ(ReadFavoriteSideFile(path, read), c.mended ? ESideFile::kRead : ESideFile::kAbsent);
        EXPECT_EQ(read.mFavorite, c.mended);
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(fs::path(side).parent_path()))
        {
            // The date in the name is not known here, so the kept file is found by what comes
            // before it. A mended case must have no such file, the others exactly one.
            if (entry.path().string().rfind(side + ".damaged-", 0) == 0)
            {
                kept.push_back(Vantrel::TestSupport::TempFolder::ReadFile(entry.path().string()));
            }
        }
        EXPECT_EQ(kept, c.mended ? std::vector<std::string>{} : std::vector<std::string>{damaged});
        EXPECT_TRUE(log.Contains(c.mended
                                     ? "[SCAN] Unreadable favourite file written again from the catalogue: "
                                     : "[SCAN] Unreadable favourite file kept as "))
            << log.Text();
    }
}
