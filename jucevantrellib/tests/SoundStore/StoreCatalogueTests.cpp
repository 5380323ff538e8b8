/*
 * Checks how the store writes its pack catalogue and reads it back: pack rows, preview and preset
 * names, parents text, the test pack, the current pack and the installed marker. The tests call
 * methods of the store controller and then query the catalogue through the small SQL helpers at
 * the top, so they check what reached the tables and not just what the controller reports. Several
 * tests put two controllers on one catalogue, one of them set to instrument 5, to show which rows
 * belong to an instrument and which are shared. Test-pack cases first write a properties file to
 * disk and then ask the store to read it.
 */
#include "StoreTestSupport.h"

#include "jucevantrellib/Preset/IPresetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace
{
using namespace StoreTest;

namespace fs = std::filesystem;

// Joins the columns of one pack into a single text so that a test compares the whole record at
// once. In SQLite, || with a NULL operand yields NULL, so one NULL column would blank the entire
// row; empty columns must hold empty text. The order of the columns here fixes the order of the
// fields in each expected string.
std::string Row(Database& db, int32_t product, int32_t instrument)
{
    SqlText query(
        "SELECT name || '|' || baseline || '|' || description || '|' || price || '|' || base_price || '|' "
        "|| is_free || '|' || is_currently_free || '|' || offer_label || '|' || preset_count || '|' || "
        "icons_folder || '|' || parents || '|' || discount || '|' || sound_designer FROM "
        "Purchasable_Packs WHERE product_id=");
    query.Int(product);
    query << " AND instrument_id=";
    query.Int(instrument);
    return CatalogueTest::Query(db, query);
}

// Gives each preview as name@instrument, which shows whose preview it is. The filter is on the
// product alone, so previews of other instruments would show up too.
std::vector<std::string> Previews(Database& db, int32_t product)
{
    SqlText query("SELECT name || '@' || instrument_id FROM Purchasable_Packs_Preview WHERE product_id=");
    query.Int(product);
    query << " ORDER BY name";
    return Column(db, query);
}

std::vector<std::string> PresetNames(Database& db, int32_t product)
{
    SqlText query("SELECT name FROM Purchasable_Packs_Presets WHERE product_id=");
    query.Int(product);
    query << " ORDER BY name";
    return Column(db, query);
}

std::vector<std::string> Products(Database& db, int32_t instrument)
{
    SqlText query("SELECT product_id FROM Purchasable_Packs WHERE instrument_id=");
    query.Int(instrument);
    query << " ORDER BY product_id";
    return Column(db, query);
}

// Puts the test pack in "Shared/Test Pack" beside the preset root, not inside it. An existing
// properties file is overwritten, which lets a test change the pack between two reads. The stream
// is a temporary, so the file is flushed and closed when the statement ends, before the store
// reads it.
void WriteTestPack(const StoreFixture& fixture, const std::string& properties)
{
    const fs::path folder = fs::path(fixture.mFolders.mRoot).parent_path() / "Shared" / "Test Pack";
    fs::create_directories(folder);
    std::ofstream(folder / "properties.json") << properties;
}

// The registry's creator builds the store only when asked; the product asks
// for none, so its manager has no store.
TEST(StoreCreator, BuildsTheStoreOnlyWithTheStoreFlag)
{
    StoreFixture fixture;
    {
        // The model lives in a scope of its own, so it is gone before a manager creates a
        // controller on the same catalogue.
        PresetBrowserModel model(fixture.mFolders.Catalogue(), {});
        model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
    }
    RegisterPresetBrowserControllerCreator(&CreatePresetBrowserControllerOrNull);
    for (const bool storeFlag : {false, true})
    {
        IPresetManager manager;
        manager.SetPresetBrowserController(
            manager.CreatePresetBrowserController(fixture.mFolders.Catalogue(), {"Corvana"}, 0, storeFlag));
        ASSERT_TRUE(manager.HasPresetBrowserController());
        if (storeFlag)
        {
            auto* store = dynamic_cast<SoundStoreController*>(manager.GetSoundStoreController());
            ASSERT_NE(store, nullptr);
            EXPECT_FALSE(store->IsStoreOpen());
        }
        else
        {
            EXPECT_EQ(manager.GetSoundStoreController(), nullptr);
            EXPECT_FALSE(manager.GetPresetBrowserController().IsSoundStoreController());
        }
        // Both passes use one catalogue, so the controller of the first pass is released before
        // the second pass creates its own.
        manager.ReleasePresetBrowserController();
    }
    // The registration outlives this test's objects, so it is undone here; otherwise later tests
    // in the process would still find this creator.
    RegisterPresetBrowserControllerCreator(nullptr);
}

// Each controller draws a folder of its own below the per-user data folder
// and takes it away with everything in it; without a data folder there is
// none, and nothing is created in the working folder.
TEST(StoreTemporaryFolder, IsPerUserUniqueAndRemoved)
{
    StoreFixture fixture;
    std::string first;
    {
        auto a = fixture.MakeStore();
        auto b = fixture.MakeStore();
        first = a->GetTemporaryFolder();
        const fs::path folder(first);
        EXPECT_TRUE(std::regex_match(folder.filename().string(),
                                     std::regex("[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}")));
        EXPECT_EQ(folder.parent_path(), fs::path(fixture.mFolders.mUser.DataHome()) / "Vantrel/Corvana/tmp");
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_NE(a->GetTemporaryFolder(), b->GetTemporaryFolder());
        // A file in the folder makes the removal prove itself on a folder that is not empty.
        std::ofstream(folder / "left over") << "x";
    }
    EXPECT_FALSE(fs::exists(first));

    CatalogueTest::LogSink log;
    // From here on no user folder is defined, which takes away the base that the temporary path is
    // built on. The log sink is set up first so that it catches the message.
    Vantrel::TestSupport::ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(SoundStoreController::MakeTemporaryFolderPath(), "");
    EXPECT_TRUE(log.Contains("Resources Folder not yet defined"));
}

// Storing a pack again keeps one row with the new values and exactly the new
// preview and preset names; a second instrument adds its own row but, as the
// preview delete goes by product, takes the first instrument's previews.
TEST(StoreCatalogue, StoresPacksPerInstrument)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    Database& db = store->Db();
    const int32_t own = GetThisInstrumentId();

    SoundStorePackInfo pack = Pack(7, "Night 'Keys'");
    pack.baseline = "old";
    // The repeated "A" shows that a duplicate preview name does not stop the record from being
    // stored.
    pack.previewPresets = {"A", "B", "A"};
    pack.presetNames = {"A", "B", "C"};
    store->StorePackRecord(pack);
    pack.baseline = "Tines and bars";
    pack.description = "Warm; \"bright\"";
    pack.price = "9 $";
    pack.basePrice = "12 $";
    pack.isFree = true;
    pack.offerLabel = "Offer";
    pack.presetCount = 12;
    pack.iconsFolder = "/icons/7";
    // The parents are deliberately not in order of id: the column keeps them as given,
    // "17,Corvana;3,Other", whereas parsing the text sorts them.
    pack.parents = {{17, "Corvana"}, {3, "Other"}};
    pack.discount = "-25%";
    pack.soundDesigner = "Someone";
    // Neither list contains all the old names, so anything left from the first call would show: A
    // or B among the previews, A, B or C among the presets.
    pack.previewPresets = {"C", "D"};
    pack.presetNames = {"D"};
    store->StorePackRecord(pack);

    EXPECT_EQ(Products(db, own), std::vector<std::string>{"7"});
    EXPECT_EQ(
        Row(db, 7, own),
        "Night 'Keys'|Tines and bars|Warm; \"bright\"|9 $|12 $|1|0|Offer|12|/icons/7|17,Corvana;3,Other|-25%|"
        "Someone");
    EXPECT_EQ(Previews(db, 7),
              (std::vector<std::string>{"C@" + std::to_string(own), "D@" + std::to_string(own)}));
    EXPECT_EQ(PresetNames(db, 7), std::vector<std::string>{"D"});
    EXPECT_EQ(store->GetPackState(7), 2);

    auto other = fixture.MakeStore();
    // The second controller shares the catalogue but writes as instrument 5, so product 7 gets a
    // second row there instead of replacing the first.
    other->SetOwnInstrumentId(5);
    SoundStorePackInfo second = Pack(7, "Night Keys 5");
    second.previewPresets = {"E"};
    other->StorePackRecord(second);
    EXPECT_EQ(Products(db, own), std::vector<std::string>{"7"});
    EXPECT_EQ(Products(db, 5), std::vector<std::string>{"7"});
    EXPECT_EQ(Previews(db, 7), std::vector<std::string>{"E@5"});
}

// Two plug-ins of two instruments (this one and instrument 5) on one
// catalogue.
class TwoInstruments : public ::testing::Test
{
protected:
    // Members are initialised in declaration order before this body runs, so other already exists
    // here. The fixture must stay first because both stores are made from it, and db must follow
    // store, whose database it refers to. Destruction runs the other way and drops both stores
    // before the fixture.
    TwoInstruments() { other->SetOwnInstrumentId(5); }

    StoreFixture fixture;
    std::unique_ptr<SoundStoreController> store = fixture.MakeStore();
    std::unique_ptr<SoundStoreController> other = fixture.MakeStore();
    Database& db = store->Db();
    const int32_t own = GetThisInstrumentId();
};

// The removal keeps the listed products and the other instrument's rows, binds
// the ids as numbers, and re-reads the test pack afterwards.
TEST_F(TwoInstruments, RemovePacksNotListedAndReaddsTheTestPack)
{
    for (int32_t id : {1, 2, 3})
    {
        store->StorePackRecord(Pack(id, "Pack " + std::to_string(id)));
        other->StorePackRecord(Pack(id, "Other " + std::to_string(id)));
    }
    std::vector<std::string> statements;
    // The observer holds a reference to the local vector, so it is taken off again right after the
    // call it watches.
    db.SetStatementObserver([&statements](const std::string& text) { statements.push_back(text); });
    // The ids are out of order on purpose. Two ids give two placeholders after the one for the
    // instrument, and product 2 is the one removed. No test pack is on disk yet, so no row for it
    // appears.
    store->RemovePacksNotIn({3, 1});
    db.SetStatementObserver(nullptr);
    ASSERT_FALSE(statements.empty());
    EXPECT_EQ(statements.front(),
              "DELETE FROM `Purchasable_Packs` WHERE instrument_id = ? AND product_id NOT IN (?,?)");
    EXPECT_EQ(Products(db, own), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Products(db, 5), (std::vector<std::string>{"1", "2", "3"}));

    // An empty object is valid: every field takes its default, and the name and the folder do not
    // come from the file.
    WriteTestPack(fixture, "{}");
    // An empty list keeps nothing, so products 1 and 3 go as well; the row 100000 that remains is
    // the test pack, added after the removal.
    store->RemovePacksNotIn({});
    EXPECT_EQ(Products(db, own), std::vector<std::string>{"100000"});
    EXPECT_EQ(Row(db, 100000, own), "Test Pack|||||0|0||0|" + store->GetTestPackFolder() + "|||");
    EXPECT_TRUE(fs::is_directory(fs::path(store->GetTemporaryFolder()) / "Test Pack"));
    EXPECT_EQ(Products(db, 5), (std::vector<std::string>{"1", "2", "3"}));
}

// Two plug-ins of two instruments on one catalogue: each keeps its own
// test-pack row when the test pack is read again.
TEST_F(TwoInstruments, TestPackRowStaysPerInstrument)
{

    // The parents are listed as 2 then 1, yet the stored text is expected as "1,A;2,B", so reading
    // the properties sorts them by id.
    WriteTestPack(
        fixture,
        R"({"baseline":"first","preset_count":3,"is_free":true,"parents":[{"id":2,"name":"B"},{"id":1,"name":"A"}]})");
    store->UpdateTestPack();
    other->UpdateTestPack();
    // The second file leaves out preset_count, is_free and parents. Their columns must fall back
    // to 0, 0 and empty text, so a new read replaces the row and does not merge with it. The
    // number 1 is accepted as a true flag, and the unknown key is ignored.
    WriteTestPack(fixture, R"({"baseline":"second","is_currently_free":1,"price":"1","unknown":5})");
    store->UpdateTestPack();

    EXPECT_EQ(Products(db, own), std::vector<std::string>{"100000"});
    EXPECT_EQ(Products(db, 5), std::vector<std::string>{"100000"});
    EXPECT_EQ(Row(db, 100000, own), "Test Pack|second||1||0|1||0|" + store->GetTestPackFolder() + "|||");
    EXPECT_EQ(Row(db, 100000, 5), "Test Pack|first||||1|0||3|" + store->GetTestPackFolder() + "|1,A;2,B||");
}

// A properties file that is not valid JSON, or whose parents lack a field,
// is logged and changes nothing.
TEST(StoreCatalogue, MalformedTestPackWritesNothing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"{\"baseline\": ", "malformed"},
        {R"({"parents":[{"name":"no id"}]})", "parents without id"},
        {R"({"parents":[{"id":"x","name":"A"}]})", "id not an integer"},
        {R"({"parents":[{"id":1}]})", "parents without name"},
        {"[1,2", "truncated array"},
    };
    for (const auto& [text, label] : cases)
    {
        // Each case gets a new fixture and store, so a row or folder left by one case cannot
        // affect the next.
        StoreFixture fixture;
        auto store = fixture.MakeStore();
        WriteTestPack(fixture, text);
        CatalogueTest::LogSink log;
        store->UpdateTestPack();
        EXPECT_TRUE(log.Contains("Failed to read " + store->GetTestPackFolder() + "/properties.json: "))
            << label;
        EXPECT_TRUE(Products(store->Db(), GetThisInstrumentId()).empty()) << label;
        // A valid test pack gets a folder here, so its absence shows that reading stopped before
        // anything was placed in the temporary folder.
        EXPECT_FALSE(fs::exists(fs::path(store->GetTemporaryFolder()) / "Test Pack")) << label;
    }
}

// Covers how the parents text is read and written. The result is sorted by id and then by name:
// "2,B;2,A" gives A before B, and both entries with the same id stay.
TEST(StoreCatalogue, ParentsTextTable)
{
    using Parents = std::vector<std::pair<int32_t, std::string>>;
    // Incomplete text is tolerated. Empty entries between semicolons are skipped, "5" gives id 5
    // with an empty name, a third part as in "4,X,extra" is dropped, and an id that is not a
    // number, as in "x,Name", becomes 0.
    const std::pair<const char*, Parents> cases[] = {
        {"", {}},
        {"3,C;1,A", {{1, "A"}, {3, "C"}}},
        {"2,B;;1,A;", {{1, "A"}, {2, "B"}}},
        {"5", {{5, ""}}},
        {"4,X,extra", {{4, "X"}}},
        {"x,Name", {{0, "Name"}}},
        {"2,B;2,A", {{2, "A"}, {2, "B"}}},
    };
    for (const auto& [text, expected] : cases)
    {
        Parents parsed;
        ParseParentsText(text, parsed);
        EXPECT_EQ(parsed, expected) << text;
    }
    EXPECT_EQ(ComposeParentsText({{1, "A"}, {22, "B b"}}), "1,A;22,B b");
}

// With no selection nothing is read; a selected pack loads its record for
// this instrument and gets state 0 the first time.
TEST(StoreCatalogue, CurrentPackInfoReadsTheSelection)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    SoundStorePackInfo pack = Pack(42, "Glass");
    pack.description = "d";
    pack.isCurrentlyFree = true;
    pack.presetCount = 8;
    pack.parents = {{9, "Z"}, {1, "A"}};
    pack.previewPresets = {"P1", "P2"};
    pack.soundDesigner = "SD";
    store->StorePackRecord(pack);

    int statements = 0;
    // Counting statements proves that the call without a selection does not touch the database at
    // all, which the product id of 0 alone would not show.
    store->Db().SetStatementObserver([&statements](const std::string&) { ++statements; });
    store->InitCurrentPresetPackInfo();
    store->Db().SetStatementObserver(nullptr);
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(store->GetCurrentProductId(), 0);

    store->GetBanksList().SetSelectedItems({"Glass"}, false);
    store->InitCurrentPresetPackInfo();
    const SoundStorePackInfo& current = store->GetCurrentPackInfo();
    EXPECT_EQ(current.productId, 42);
    EXPECT_EQ(current.name, "Glass");
    EXPECT_EQ(current.description, "d");
    EXPECT_TRUE(current.isCurrentlyFree);
    EXPECT_FALSE(current.isFree);
    EXPECT_EQ(current.presetCount, 8);
    EXPECT_EQ(current.soundDesigner, "SD");
    EXPECT_EQ(current.parents, (std::vector<std::pair<int32_t, std::string>>{{1, "A"}, {9, "Z"}}));
    EXPECT_EQ(current.previewPresets, (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(current.state, 2);

    const SoundStorePackInfo info = store->GetPackInfo("Glass");
    EXPECT_EQ(info.productId, 42);
    EXPECT_EQ(store->GetProductId("Glass"), 42);
    EXPECT_EQ(store->GetProductId("Nothing"), 0);
    EXPECT_EQ(store->GetPackName(42), "Glass");
    EXPECT_EQ(store->GetPackInfo("Nothing").productId, 0);
}

// The installed marker is any entry named after the pack in the preset
// root; a name that could not be a file name never counts.
TEST(StoreCatalogue, InstalledMarkerTable)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    // The hex escape in "ctl\x01name" ends at the n, which is not a hex digit; a letter from a to
    // f in that place would become part of the escape.
    const std::pair<const char*, bool> names[] = {
        {"Plain", true}, {"Folder Marker", true}, {".hidden", false}, {"ctl\x01name", false}, {"none", false},
    };
    int32_t id = 1;
    for (const auto& [name, installed] : names)
    {
        store->StorePackRecord(Pack(id, name));
        // The name is a plain character pointer, so it is turned into a string to compare the text
        // and not the address. This case makes a folder called "Folder Marker.json"; the others,
        // apart from "none", get a file, even those whose name must not count.
        if (std::string(name) == "Folder Marker")
        {
            fs::create_directories(fs::path(fixture.mFolders.mRoot) / "Folder Marker.json");
        }
        else if (std::string(name) != "none")
        {
            std::ofstream(fs::path(fixture.mFolders.mRoot) / (std::string(name) + ".json")) << "{}";
        }
        EXPECT_EQ(store->IsPackInstalled(id), installed) << name;
        // The list's download status has to agree with the marker: 3 when the pack is installed, 1
        // when it is not.
        EXPECT_EQ(store->GetBanksList().GetDownloadStatus(name), installed ? 3 : 1) << name;
        ++id;
    }
    EXPECT_FALSE(store->IsPackInstalled(999));
}

} // namespace
