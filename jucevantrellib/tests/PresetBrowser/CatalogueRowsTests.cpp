/*
 * Exercises the preset catalogue's row writers, lookups, name lists, info-field merging and
 * per-thread connections against a SQLite database in a temporary folder. Each catalogue test gets
 * its own folders and an idle controller, which starts no task, so rows change only when the test
 * calls a writer or runs SQL itself. The usual path is to build an identity with MakeId, store it
 * through the controller, then read it back through a lookup or a direct query on controller.Db().
 * Where the statement matters more than its result, an observer on the database records or counts
 * the SQL that ran. Case tables inside one test share a catalogue and run in order, so some
 * expected counts rest on the cases before them.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;
using CatalogueTest::Query;

namespace
{
// Compares whole strings including their length, so a text with a NUL inside matches only if the
// part after the NUL survived too.
bool Holds(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Takes the name first, while the PresetDataId constructor takes the pack first; both are strings,
// so a swap would compile unnoticed. Tags, characteristics, metadata and product ids are not
// filled in, and tests add the links they need.
PresetDataId MakeId(const std::string& name, const std::string& pack)
{
    PresetDataId id(pack, name, "Standard", "Someone", 0);
    id.mInstrumentId = 17;
    id.mVariation = 0;
    return id;
}

// Meant for statements that yield one number; the cast gives the signed 64-bit type that the
// expected values are compared in.
int64_t Count(Database& db, const SqlText& sql)
{
    return static_cast<int64_t>(db.executeToInteger(sql));
}
} // namespace

// Hostile texts go through every writer and lookup unchanged, and leave the
// catalogue whole.
TEST(CatalogueHostileTexts, RoundTripThroughWritersAndLookups)
{
    // Every value must be distinct, because the totals after the loop expect one new row per
    // value. The NUL text passes its length, 3 + 1 + 6 = 10, since a plain literal would end at
    // the NUL and store just "nul".
    const std::vector<std::string> values = {
        "'",
        "''",
        "\"",
        "\\",
        "'; DROP TABLE Preset_Id; --",
        "x' OR '1'='1",
        "%",
        "_",
        "a%b_c",
        std::string("nul\0inside", 10),
        "Éléphant ☃",
        std::string(1000, 'L'),
    };
    Folders folders;
    LogSink log;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Database& db = controller.Db();
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const std::string& value = values[i];
        SCOPED_TRACE("case " + std::to_string(i));
        // Names and packs are file names: the NUL case keeps its NUL in the
        // catalogue-only fields.
        const bool fileSafe = value.find('\0') == std::string::npos;
        // A path cannot carry a NUL, so this case uses plain names here while type, designer,
        // comment, characteristic, metadata and tag still get the raw value.
        const std::string name = fileSafe ? value : "nul case";
        const std::string pack = fileSafe ? value + " pack" : "nul pack";
        PresetDataId id = MakeId(name, pack);
        id.mType = value + " type";
        id.mSoundDesigner = value;
        id.mComment = value;
        id.mCharacteristics = {value};
        id.mMetadata = {{value, value}};
        // The loop index gives each case a folder of its own. No file is created at the path,
        // which is why a 1000-character name does no harm here.
        const std::string path = folders.mRoot + "/Corvana/User/" + std::to_string(i) + "/" + name;

        // Asked before the row exists, so a match can only come from an earlier case. If "%" were
        // compared as a pattern, it would match the six names stored before it and this would
        // fail.
        EXPECT_FALSE(controller.PackExists(pack));
        EXPECT_FALSE(controller.PresetNameExists(name));
        // The save time 1234 is given explicitly, because 0 would make the writer look at the
        // file's time.
        const int64_t key = controller.addOrUpdatePreset(id, path, 1234, true);
        ASSERT_GT(key, 0);
        // Tags do not travel with the identity here: the tag row is inserted first and then linked
        // to the key.
        controller.InsertTags({value});
        controller.LinkPresetToTags({value}, key, true);

        EXPECT_TRUE(controller.PackExists(pack));
        EXPECT_TRUE(controller.PresetNameExists(name));
        EXPECT_EQ(controller.GetFilePathOfPreset(id), path);
        const PresetDataId back = controller.GetPresetIdByPath(path);
        EXPECT_EQ(back.mName, name);
        EXPECT_EQ(back.mPack, pack);
        EXPECT_EQ(back.mType, value + " type");
        EXPECT_EQ(back.mSoundDesigner, value);
        EXPECT_EQ(back.mComment, value);
        EXPECT_EQ(back.mCharacteristics, std::vector<std::string>{value});
        EXPECT_EQ(back.mTags, std::vector<std::string>{value});
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        EXPECT_EQ(back.mMetadata, (std::map<std::string, std::string>{{value, value}}));

        // The stored identity already carried this characteristic, so this links it a second time;
        // the list read back must still hold it once.
        controller.linkPresetToCharacteristics({value}, key, true);
        std::vector<std::string> names;
        controller.GetPresetCharacteristicNames(key, names);
        EXPECT_EQ(names, std::vector<std::string>{value});

        EXPECT_TRUE(Holds(controller.GetPackNames(2), pack));
        std::vector<std::string> types, characteristics, tags;
        controller.GetTypeNames(types, 0);
        controller.GetCharacteristicNames(characteristics, 0);
        controller.GetTagNames(tags, 0);
        EXPECT_TRUE(Holds(types, value + " type"));
        EXPECT_TRUE(Holds(characteristics, value));
        EXPECT_TRUE(Holds(tags, value));
    }
    // Each of the 12 values adds one row to each of these tables. A higher count would mean a text
    // was stored twice under different spellings, a lower one that two texts were taken for the
    // same.
    const auto n = static_cast<int64_t>(values.size());
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Id"), n);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Tags"), n);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Characteristics"), n);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Metadata"), n);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Tags"), n);
    // Counts the tables of the whole schema, so a DROP from one of the values would lower it.
    // Adding or removing a table means changing this number here and in TamperedValuesStayValues.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 21);
    EXPECT_EQ(Query(db, "PRAGMA integrity_check"), "ok");
}

// Keys and names read back from a tampered file are never pasted into a
// later statement.
TEST(CatalogueHostileTexts, TamperedValuesStayValues)
{
    Folders folders;
    LogSink log;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Database& db = controller.Db();
    const std::string path = folders.mRoot + "/Corvana/User/P/Tampered";
    const int64_t key = controller.addOrUpdatePreset(MakeId("Tampered", "P"), path, 5, true);
    ASSERT_GT(key, 0);
    // Puts text into two columns that normally hold keys of other tables, as a damaged or edited
    // file might. The texts go in through Text() as values, so this statement itself does not run
    // them.
    SqlText tamper("UPDATE Preset_Id SET sound_designer = ");
    tamper.Text("1; DROP TABLE Status") << ", type = ";
    tamper.Text("2) OR 1=1 --") << " WHERE key_id = ";
    tamper.Int(key);
    // execute answers 0 on success; without the altered row the rest of the test would prove
    // nothing.
    ASSERT_EQ(db.execute(tamper), 0);

    std::vector<std::string> names;
    // These calls take the key as text. Pasted between quotes, this one would close the literal
    // and add a condition that is true for every row.
    controller.GetPresetCharacteristicNames("24' OR '1'='1", names);
    controller.GetPresetTagNames("24' OR '1'='1", names);
    controller.LinkPresetToTags({"t"}, "1; DROP TABLE Status", true);
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(log.Contains("not a catalogue key")) << log.Text();

    // The results are not compared. What counts is that reading and removing, starting from the
    // altered row, leaves all 21 tables in place.
    KnownPresetFiles known = controller.ReadKnownPresetFiles();
    controller.removeMissingPresets();
    controller.GetPresetIdByPath(path);
    controller.GetAllPresets(2, 45);
    controller.GetProductIds();
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 21);
    // Status is the table named in the stored text, so it is looked up by name as well as being
    // part of the total.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'Status'"), 1);
    EXPECT_EQ(Query(db, "PRAGMA integrity_check"), "ok");
}

// Saving a preset a second time keeps its key and everything that hangs off
// it; a removed preset leaves nothing for the next one to inherit.
TEST(CatalogueRows, UpsertKeepsKeyAndLinksAndRemovalCleansThem)
{
    Folders folders;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Database& db = controller.Db();
    const std::string folder = folders.mTemp.MakeFolder("presets/Corvana/User/P");
    const std::string first = folder + "/First";
    const std::string second = folder + "/Second";
    controller.GetOrAddPack("P", false);
    controller.GetOrAddSoundDesigner("Someone");
    controller.GetOrAddType("Standard");
    // Real files are needed in this test because removeMissingPresets decides by what is on disk.
    std::ofstream(first) << "x";
    std::ofstream(second) << "x";
    const int64_t keyA = controller.addPresetFromFile(MakeId("First", "P"), first, 10, true, false);
    controller.InsertTags({"tag"});
    controller.LinkPresetToTags({"tag"}, keyA, true);
    // The playlist link is written directly to the table, with fixed playlist key 1, since only
    // its tie to the preset key matters here.
    SqlText playlist("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (");
    playlist.Int(keyA) << ", 1, 0)";
    db.execute(playlist);

    // Both writers must update the row in place. Deleting and inserting it again could give it a
    // new key and leave the tag and playlist links behind.
    EXPECT_EQ(controller.addPresetFromFile(MakeId("First", "P"), first, 11, true, false), keyA);
    EXPECT_EQ(controller.addOrUpdatePreset(MakeId("First", "P"), first, 12, true), keyA);
    EXPECT_EQ(controller.GetPresetIdByKey(keyA).mTags, std::vector<std::string>{"tag"});
    // First is the only preset so far, so the highest key is keyA. Had a save made a new row, the
    // highest key would be that row's, with no playlist link, and the count would be 0.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key = (SELECT MAX(key_id) FROM "
                        "Preset_Id)"),
              1);

    // Second gets every kind of link: metadata, product id and characteristic through the
    // identity, then a tag and a playlist entry by key.
    PresetDataId linked = MakeId("Second", "P");
    linked.mMetadata = {{"m", "v"}};
    linked.mProductIds = {7};
    linked.mCharacteristics = {"Dark"};
    controller.InsertCharacteristics(linked.mCharacteristics);
    const int64_t keyB = controller.addPresetFromFile(linked, second, 10, true, false);
    controller.LinkPresetToTags({"tag"}, keyB, true);
    // The reuse below needs keyB to be the highest key. SQLite normally gives a new row the
    // highest key plus one, so with keys 1 and 2, removing 2 makes the next insert 2 again.
    ASSERT_GT(keyB, keyA);
    SqlText playlistB("INSERT INTO Preset_Playlists (preset_key, playlist_key, idx) VALUES (");
    playlistB.Int(keyB) << ", 1, 1)";
    db.execute(playlistB);

    // The order matters: the file must be gone when removeMissingPresets runs, and back before the
    // preset is added again. Recreating it earlier would keep the old row and its links.
    fs::remove(second);
    controller.removeMissingPresets();
    std::ofstream(second) << "x";
    // This identity carries no links of its own, so any link found under the reused key was left
    // behind by the removed preset.
    const int64_t reused = controller.addPresetFromFile(MakeId("Second", "P"), second, 20, true, false);
    EXPECT_EQ(reused, keyB);
    const PresetDataId fresh = controller.GetPresetIdByKey(reused);
    EXPECT_TRUE(fresh.mTags.empty());
    EXPECT_TRUE(fresh.mMetadata.empty());
    EXPECT_TRUE(fresh.mCharacteristics.empty());
    SqlText playlistOfKey("SELECT COUNT(*) FROM Preset_Playlists WHERE preset_key = ");
    playlistOfKey.Int(reused);
    EXPECT_EQ(Count(db, playlistOfKey), 0);
    SqlText products("SELECT COUNT(*) FROM Preset_ProductIds WHERE preset_key = ");
    products.Int(reused);
    EXPECT_EQ(Count(db, products), 0);
}

// The row writers' edge cases.
TEST(CatalogueRows, WriterEdgeCases)
{
    Folders folders;
    LogSink log;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Database& db = controller.Db();
    const std::string folder = folders.mTemp.MakeFolder("presets/Corvana/User/P");
    const std::string file = folder + "/Timed";
    std::ofstream(file) << "x";
    // Setting the file two days back keeps its time well apart from the current time, so the
    // save-time case can tell the two sources apart.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(48));
    struct stat info
    {
    };
    ::stat(file.c_str(), &info);

    struct SCase
    {
        const char* label;
        std::function<void()> run;
    };
    // The cases share one catalogue and use different preset names. The first one counts all of
    // Preset_ProductIds, so a case that leaves product ids behind must not be put before it.
    const SCase cases[] = {
        {"a new file is not hidden; an update keeps key, hidden flag, instrument and product ids",
         [&]
         {
             PresetDataId id = MakeId("Kept", "P");
             id.mProductIds = {3};
             const std::string path = folder + "/Kept";
             const int64_t key = controller.addOrUpdatePreset(id, path, 5, true);
             EXPECT_EQ(Query(db, "SELECT hide_in_browser FROM Preset_Id WHERE name = 'Kept'"), "0");
             // Sets values the writer would not choose itself: the identity still says instrument
             // 17, so finding 16 after the update shows the stored instrument was kept.
             db.execute("UPDATE Preset_Id SET hide_in_browser = 1, instrument_key = 16 WHERE name = 'Kept'");
             // An empty product list in an update keeps the stored ids, so one row remains below.
             // Removing them takes a direct LinkPresetToProductIds call with an empty list, as the
             // last case does.
             id.mProductIds = {};
             id.mComment = "new comment";
             id.mType = "Processed";
             EXPECT_EQ(controller.addOrUpdatePreset(id, path, 6, true), key);
             std::map<std::string, std::string> row;
             db.executeToMap(
                 "SELECT hide_in_browser, instrument_key, comment, time_last_save FROM Preset_Id WHERE "
                 "name = 'Kept'",
                 row);
             EXPECT_EQ(row["hide_in_browser"], "1");
             EXPECT_EQ(row["instrument_key"], "16");
             EXPECT_EQ(row["comment"], "new comment");
             EXPECT_EQ(row["time_last_save"], "6");
             EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM Preset_ProductIds"), "1");
         }},
        {"save time 0 takes the file's time, or now for a missing file",
         [&]
         {
             controller.addOrUpdatePreset(MakeId("Timed", "P"), file, 0, true);
             EXPECT_EQ(Query(db, "SELECT time_last_save FROM Preset_Id WHERE name = 'Timed'"),
                       std::to_string(info.st_mtime));
             // Taken before the call so that the stored time cannot be earlier, even when both
             // fall in the same second.
             const int64_t before = Database::GetTimestamp();
             controller.addOrUpdatePreset(MakeId("Missing", "P"), folder + "/Missing", 0, true);
             const int64_t stored =
                 std::stoll(Query(db, "SELECT time_last_save FROM Preset_Id WHERE name = 'Missing'"));
             EXPECT_GE(stored, before);
         }},
        {"empty pack, designer and type give key 0; instrument 0 writes no instrument row",
         [&]
         {
             PresetDataId id = MakeId("Empty", "");
             id.mSoundDesigner.clear();
             id.mType.clear();
             id.mInstrumentId = 0;
             const int64_t packs = Count(db, "SELECT COUNT(*) FROM Packs");
             const int64_t instruments = Count(db, "SELECT COUNT(*) FROM Instruments");
             controller.addOrUpdatePreset(id, folder + "/Empty", 5, true);
             // In SQL, joining with NULL gives NULL, so "0,0,0" also proves that none of the three
             // columns was left NULL.
             EXPECT_EQ(
                 Query(db, "SELECT pack || ',' || sound_designer || ',' || type FROM Preset_Id WHERE name = "
                           "'Empty'"),
                 "0,0,0");
             EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Packs"), packs);
             EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Instruments"), instruments);
         }},
        {"a repeated characteristic leaves the links as they were",
         [&]
         {
             PresetDataId id = MakeId("Twice", "P");
             id.mCharacteristics = {"Dark"};
             const int64_t key = controller.addOrUpdatePreset(id, folder + "/Twice", 5, true);
             // Drops lines logged while the preset was stored, so the message checked next comes
             // from the link call.
             log.Clear();
             // Two names are asked for but just one row is called Dark, and the writer reports
             // this as a missing characteristic. A list with a repeat is refused as a whole, so
             // callers must pass each name once.
             controller.linkPresetToCharacteristics({"Dark", "Dark"}, key, true);
             EXPECT_TRUE(log.Contains("Some characteristics are missing in the database")) << log.Text();
             std::vector<std::string> names;
             controller.GetPresetCharacteristicNames(key, names);
             EXPECT_EQ(names, std::vector<std::string>{"Dark"});
         }},
        {"empty lists remove every link",
         [&]
         {
             PresetDataId id = MakeId("Cleared", "P");
             id.mCharacteristics = {"Dark"};
             id.mProductIds = {4, 5};
             id.mMetadata = {{"k", "v"}};
             const int64_t key = controller.addOrUpdatePreset(id, folder + "/Cleared", 5, true);
             controller.InsertTags({"t"});
             controller.LinkPresetToTags({"t"}, key, true);
             controller.linkPresetToCharacteristics(std::vector<std::string>{}, key, true);
             controller.LinkPresetToTags({}, key, true);
             controller.LinkPresetToProductIds(key, {});
             controller.LinkPresetToMetadata(key, {});
             const PresetDataId back = controller.GetPresetIdByKey(key);
             EXPECT_TRUE(back.mCharacteristics.empty());
             EXPECT_TRUE(back.mTags.empty());
             EXPECT_TRUE(back.mMetadata.empty());
             SqlText products("SELECT COUNT(*) FROM Preset_ProductIds WHERE preset_key = ");
             products.Int(key);
             EXPECT_EQ(Count(db, products), 0);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        c.run();
    }
}

// The lookups' edge cases.
TEST(CatalogueLookups, EdgeCases)
{
    Folders folders;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Database& db = controller.Db();
    PresetDataId visible = MakeId("Both", "P");
    controller.addOrUpdatePreset(visible, folders.mRoot + "/Corvana/User/P/Both", 5, true);
    // The identity is the same as the first one and only the path differs, so this makes a second
    // row instead of updating the first.
    const int64_t hiddenKey =
        controller.addOrUpdatePreset(visible, folders.mRoot + "/Hidden/User/P/Both", 5, true);
    SqlText hide("UPDATE Preset_Id SET hide_in_browser = 1 WHERE key_id = ");
    hide.Int(hiddenKey);
    db.execute(hide);

    int statements = 0;
    db.SetStatementObserver([&statements](const std::string&) { ++statements; });
    struct SCase
    {
        const char* label;
        std::function<void()> run;
    };
    const SCase cases[] = {
        {"a playlist copy finds only the hidden row",
         [&]
         {
             PresetDataId copy = visible;
             // A non-zero playlist number turns the lookup to hidden rows, while the unchanged
             // identity finds the visible one; name and pack alone could not separate them.
             copy.mPlaylistPreset = 3;
             EXPECT_EQ(controller.GetFilePathOfPreset(copy), folders.mRoot + "/Hidden/User/P/Both");
             EXPECT_EQ(controller.GetFilePathOfPreset(visible), folders.mRoot + "/Corvana/User/P/Both");
         }},
        {"an unknown key gives the default identity with variation 0 and no link query",
         [&]
         {
             // The observer has been counting since before the first case, so the count restarts
             // here.
             statements = 0;
             const PresetDataId id = controller.GetPresetIdByKey(999);
             EXPECT_EQ(id.mName, "");
             EXPECT_EQ(id.mType, "Unknown");
             EXPECT_EQ(id.mVariation, 0);
             EXPECT_EQ(statements, 2);
         }},
        {"ensuring a new variation inserts it and answers 0, then its key",
         [&]
         {
             // A caller that needs the key must ask again after the insert: the first answer is 0
             // even though the row now exists.
             EXPECT_EQ(controller.GetVariationKey(1, 17, true), 0);
             EXPECT_NE(controller.GetVariationKey(1, 17, false), 0);
             EXPECT_EQ(controller.GetVariationIndex(controller.GetVariationKey(1, 17, false)), 1);
         }},
        {"an index outside the instrument's list gives 1 and changes nothing",
         [&]
         {
             // Counted inside the case, because the case before has just added a variation.
             const auto before = Count(db, "SELECT COUNT(*) FROM Variations");
             EXPECT_EQ(controller.GetVariationKey(2, 17, true), 1);
             EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Variations"), before);
         }},
        {"an unknown variation key has index 0", [&] { EXPECT_EQ(controller.GetVariationIndex(4242), 0); }},
        {"instrument conditions",
         [&]
         {
             // No instruments means no restriction, written as a condition that is always true so
             // it can still stand in a WHERE clause.
             EXPECT_EQ(BuildInstrumentCondition({}, false, false).GetText(), "(0=0)");
             const SqlText two = BuildInstrumentCondition({24, 26}, false, false);
             // Instrument 26 also requires mode 1, in line with PresetModeForInstrument(26) below.
             // The mode is written into the text, so there are two bound values, one per
             // instrument.
             EXPECT_EQ(two.GetText(), "((pi.instrument_key=?) OR (pi.instrument_key=? AND pi.mode=1))");
             EXPECT_EQ(two.GetValues().size(), 2u);
             EXPECT_EQ(controller.GetInstrumentExclusionCondition(28, false).GetText(),
                       "(pi.instrument_key!=?)");
             // Here no condition is an empty text rather than "(0=0)", so a caller must not put
             // AND in front of it unchecked.
             EXPECT_EQ(controller.GetInstrumentExclusionCondition(28, true).GetText(), "");
             EXPECT_EQ(
                 controller.GetInstrumentExclusionCondition(1, false).GetText(),
                 "((pi.instrument_key!=? AND pi.instrument_key!=?) OR (p.factory=1 AND p.name!='Factory' "
                 "AND p.name!='Templates'))");
             EXPECT_EQ(PresetModeForInstrument(26), 1);
             EXPECT_EQ(PresetModeForInstrument(17), 2);
             // A path that cannot be resolved comes back unchanged instead of empty.
             EXPECT_EQ(ResolvePath("/no/such/path"), "/no/such/path");
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        c.run();
    }
    // The observer refers to a local that is destroyed before the controller, so it is removed
    // while that local still exists.
    db.SetStatementObserver(nullptr);
}

// The name lists' conditions and their default names.
TEST(CatalogueNameLists, ConditionsAndDefaults)
{
    Folders folders;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    Database& db = controller.Db();
    // A factory pack without presets, to be listed all the same; Voices below has one preset, on
    // instrument 26, and must be left out of the list.
    controller.GetOrAddPack("Empty Factory", true);
    PresetDataId multiOnly = MakeId("Voice", "Voices");
    multiOnly.mInstrumentId = 26;
    multiOnly.mFactory = true;
    controller.addOrUpdatePreset(multiOnly, folders.mRoot + "/x/Factory/Voices/Voice", 5, true);
    PresetDataId own = MakeId("Own", "Mine");
    own.mType = "Processed";
    own.mCharacteristics = {"Amp", kVintageFactoryCharacteristic};
    controller.addOrUpdatePreset(own, folders.mRoot + "/Corvana/User/Mine/Own", 5, true);

    std::vector<std::string> texts;
    db.SetStatementObserver([&texts](const std::string& text) { texts.push_back(text); });
    // Gives the latest statement, so the checks rely on the list query being the last one each
    // call runs.
    auto last = [&texts]() { return texts.empty() ? std::string() : texts.back(); };

    EXPECT_EQ(controller.GetPackNames(1), std::vector<std::string>{"Mine"});
    EXPECT_NE(last().find(" WHERE  p.factory = 0 ORDER BY"), std::string::npos) << last();
    const auto factory = controller.GetPackNames(0);
    EXPECT_TRUE(Holds(factory, "Empty Factory"));
    EXPECT_FALSE(Holds(factory, "Voices"));
    controller.GetPackNames(2);
    // The IS NULL branch lets through a pack that has no instrument row to join, such as one
    // without presets.
    EXPECT_NE(last().find(" WHERE  (pi.instrument_key IS NULL"), std::string::npos) << last();
    controller.GetPackNamesByMode(2, 2, 45);
    EXPECT_EQ(last().find("Instruments"), std::string::npos) << last();
    EXPECT_EQ(last().find("WHERE"), std::string::npos) << last();

    struct SCase
    {
        int32_t category;
        bool expectWhere;
        std::vector<std::string> expected;
    };
    // Names are compared in order. Standard was stored first, yet Processed leads, so stored names
    // are sorted. Experimental belongs to no preset and comes last, out of alphabetical order, so
    // it is added after the stored names.
    const SCase typeCases[] = {
        {0, false, {"Processed", "Standard"}},
        {5, false, {"Processed", "Standard"}},
        {2, true, {"Processed", "Standard", "Experimental"}},
    };
    for (const SCase& c : typeCases)
    {
        SCOPED_TRACE(c.category);
        std::vector<std::string> names;
        controller.GetTypeNames(names, c.category);
        EXPECT_EQ(names, c.expected);
        EXPECT_EQ(last().find(" WHERE ") != std::string::npos, c.expectWhere) << last();
    }
    std::vector<std::string> characteristics;
    controller.GetCharacteristicNames(characteristics, 2);
    ASSERT_GE(characteristics.size(), 2u);
    // The preset names Amp first, but the vintage factory entry leads the list whatever the stored
    // order. Amp must appear once, even if the default names hold it too.
    EXPECT_EQ(characteristics[0], kVintageFactoryCharacteristic);
    EXPECT_EQ(characteristics[1], "Amp");
    EXPECT_EQ(std::count(characteristics.begin(), characteristics.end(), "Amp"), 1);
    std::vector<std::string> synths;
    controller.GetCharacteristicNames(synths, 1);
    ASSERT_FALSE(synths.empty());
    EXPECT_EQ(synths[0], kVintageFactoryCharacteristic);
    std::vector<std::string> tags;
    controller.GetTagNames(tags, 0);
    EXPECT_TRUE(tags.empty());

    const auto all = controller.GetAllPresets(2, 45);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].mName, "Own");
    // Voice is the one factory preset and its instrument is 26; Own is neither.
    EXPECT_EQ(controller.GetAllPresets(0, 26).size(), 1u);
    db.SetStatementObserver(nullptr);
}

// The information record's merge rule.
TEST(CatalogueInfoFields, MergeRule)
{
    // The merges are applied in order to a cleared record, then the field at index is read;
    // differs is the expected state of that field's bit in the mask.
    struct SCase
    {
        const char* label;
        std::vector<std::pair<unsigned, std::string>> merges;
        unsigned index;
        std::string expected;
        bool differs;
    };
    // With A then B the text is emptied and the bit set; a further A finds the bit set and cannot
    // bring the text back. Order matters for empty texts: empty then "c" gives "c", but "c" then
    // empty counts as a difference.
    const SCase cases[] = {
        {"one preset", {{0, "A"}}, 0, "A", false},
        {"two names differ", {{0, "A"}, {0, "B"}}, 0, "", true},
        {"a third name does not come back", {{0, "A"}, {0, "B"}, {0, "A"}}, 0, "", true},
        {"shared pack", {{4, "P"}, {4, "P"}}, 4, "P", false},
        {"empty then a comment", {{9, ""}, {9, "c"}}, 9, "c", false},
        {"a comment then empty", {{9, "c"}, {9, ""}}, 9, "", true},
        {"index 10 is the empty text", {{10, "x"}}, 10, "", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        PresetInfoFields fields;
        // 0xFC00 sets bits 10 to 15, which belong to no field, and clearing must leave them as
        // they are.
        fields.mDiffersMask = 0xFC00;
        ClearPresetInfoFields(fields);
        EXPECT_EQ(fields.mDiffersMask, 0xFC00);
        for (const auto& [index, value] : c.merges)
        {
            MergePresetInfoField(fields, index, value);
        }
        EXPECT_EQ(GetPresetInfoField(fields, c.index), c.expected);
        // Only indexes 0 to 9 have a bit of their own. Bit 10 is already set by the starting mask,
        // so checking it for the index 10 case would fail.
        if (c.index <= 9)
        {
            EXPECT_EQ((fields.mDiffersMask & (1u << c.index)) != 0, c.differs);
        }
    }
}

// A connection installed for a thread carries that thread's statements; other
// threads keep the model's.
TEST(CatalogueConnections, InstalledConnectionServesItsThreadOnly)
{
    Folders folders;
    auto idle = CatalogueTest::IdleController(folders);
    PresetBrowserController& controller = *idle;
    // A second connection to the same catalogue file, with its own observer, so the two counters
    // show which connection ran a statement.
    Database own(folders.Catalogue(), 1000);
    int ownRuns = 0;
    int modelRuns = 0;
    own.SetStatementObserver([&ownRuns](const std::string&) { ++ownRuns; });
    controller.GetModel().GetDatabase().SetStatementObserver([&modelRuns](const std::string&)
                                                             { ++modelRuns; });
    {
        ScopedCatalogueConnection installed(controller, own);
        EXPECT_EQ(&controller.Db(), &own);
        controller.PackExists("x");
        std::thread other([&controller] { controller.PresetNameExists("y"); });
        // Joined inside the block, so the other thread asks while the connection is still
        // installed here. The join also makes its write to the plain int modelRuns visible to the
        // check below.
        other.join();
    }
    // Each lookup runs exactly one statement, so a lookup that starts to need two would change
    // these numbers.
    EXPECT_EQ(ownRuns, 1);
    EXPECT_EQ(modelRuns, 1);
    EXPECT_EQ(&controller.Db(), &controller.GetModel().GetDatabase());
    controller.GetModel().GetDatabase().SetStatementObserver(nullptr);

    // The callback form hands over texts and names; NULL is a null pointer.
    struct SSeen
    {
        std::vector<std::string> values;
        bool sawNull = false;
    } seen;
    const int result = own.execute(
        "SELECT 'a' AS first, NULL AS second",
        [](void* context, int count, char** values, char** names)
        {
            auto* s = static_cast<SSeen*>(context);
            for (int i = 0; i < count; ++i)
            {
                // Must be tested first, because joining a null pointer to a std::string is
                // undefined.
                if (values[i] == nullptr)
                {
                    s->sawNull = true;
                }
                else
                {
                    s->values.push_back(std::string(names[i]) + "=" + values[i]);
                }
            }
            return 0;
        },
        &seen);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.values, std::vector<std::string>{"first=a"});
    EXPECT_TRUE(seen.sawNull);
}
