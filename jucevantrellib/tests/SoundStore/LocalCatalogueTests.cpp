/*
 * Checks how a pack catalogue in JSON is parsed and how a mirror folder holding one ends up in the
 * store's database. The parser cases work on texts in memory and look at the packs, the skipped
 * entries and the error. The source cases write store.json and a mirror under the user's
 * configuration folder, hand a LocalCatalogueSource to the controller and read the rows back with
 * SQL. The configuration and the first catalogue have to be on disk before the controller is
 * initialized; later changes are picked up through Refresh.
 */
#include "StoreTestSupport.h"

#include "basictools/Resources.h"
#include "jucevantrellib/SoundStore/Local/LocalCatalogueSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace StoreTest;
namespace fs = std::filesystem;

// 64 lowercase hex digits, the length of a SHA-256 digest. Only the form counts here, since the
// parser cases have no archive on disk to compare it with.
const char kHash[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Wraps the entries in a valid version 1 envelope. The caller supplies the commas between packs,
// and an empty string gives a valid catalogue without packs.
std::string Catalogue(const std::string& packs)
{
    return "{\"version\":1,\"packs\":[" + packs + "]}";
}

// Every field of a pack is read; a pack that breaks a rule is skipped on
// its own, with its reason.
TEST(LocalCatalogue, ReadsPacksAndSkipsInvalidOnes)
{
    SLocalCatalogue catalogue;
    std::string error;
    // Related fields get different values, such as price 9 and base price 12, or is_free false and
    // is_currently_free true, so that a mix-up between them shows.
    const std::string full =
        std::string(R"({"product_id":7,"name":"Warm Tines","price":"9","base_price":"12",)") +
        R"("is_free":false,"is_currently_free":true,"discount":"-25%","preset_count":2,)" +
        R"("icons":"icons/7/","baseline":"Soft","offer_label":"Now","parents":[{"id":17,)" +
        R"("name":"Corvana"}],"sound_designer":"Studio","description":"Long text",)" +
        R"("preview_presets":["A"],"preset_names":["A","B"],"archive":"packs/7.zip",)" +
        R"("size":1234,"sha256":")" + kHash + "\"}";
    ASSERT_TRUE(ParseLocalCatalogue(Catalogue(full), "/m/", catalogue, error)) << error;
    ASSERT_EQ(catalogue.mPacks.size(), 1u);
    // Refers into catalogue, which the second parse below fills again, so it must not be used
    // after that call.
    const SLocalCataloguePack& pack = catalogue.mPacks.front();
    EXPECT_EQ(pack.mInfo.productId, 7);
    EXPECT_EQ(pack.mInfo.name, "Warm Tines");
    EXPECT_EQ(pack.mInfo.price, "9");
    EXPECT_EQ(pack.mInfo.basePrice, "12");
    EXPECT_FALSE(pack.mInfo.isFree);
    EXPECT_TRUE(pack.mInfo.isCurrentlyFree);
    EXPECT_EQ(pack.mInfo.discount, "-25%");
    EXPECT_EQ(pack.mInfo.presetCount, 2);
    // Both the mirror "/m/" and the entry "icons/7/" end in a slash, yet the joined path has
    // single slashes and none at the end.
    EXPECT_EQ(pack.mInfo.iconsFolder, "/m/icons/7");
    EXPECT_EQ(pack.mInfo.baseline, "Soft");
    EXPECT_EQ(pack.mInfo.offerLabel, "Now");
    EXPECT_EQ(pack.mInfo.parents, (std::vector<std::pair<int32_t, std::string>>{{17, "Corvana"}}));
    EXPECT_EQ(pack.mInfo.soundDesigner, "Studio");
    EXPECT_EQ(pack.mInfo.description, "Long text");
    EXPECT_EQ(pack.mInfo.previewPresets, std::vector<std::string>{"A"});
    EXPECT_EQ(pack.mInfo.presetNames, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(pack.mArchive, "/m/packs/7.zip");
    EXPECT_EQ(pack.mSize, 1234u);
    EXPECT_EQ(pack.mSha256, kHash);

    const char* const skipped[] = {
        R"({"name":"No id"})",
        R"({"product_id":0,"name":"Zero"})",
        R"({"product_id":100000,"name":"Test"})",
        R"({"product_id":2147483648,"name":"Too big"})",
        R"({"product_id":"x","name":"Text id"})",
        R"({"product_id":3.5,"name":"Fraction"})",
        R"({"product_id":11,"name":".hidden"})",
        R"({"product_id":12,"name":"a/b"})",
        R"({"product_id":13,"name":"ctl\u0001x"})",
        R"({"product_id":14,"name":""})",
        R"({"product_id":15,"name":"..","icons":"icons"})",
        R"({"product_id":16,"name":"Up","icons":"../outside"})",
        R"({"product_id":17,"name":"Abs","icons":"/etc"})",
        R"({"product_id":18,"name":"Mid","icons":"icons/../../x"})",
        R"({"product_id":19,"name":"Back","icons":"icons\\x"})",
        R"({"product_id":20,"name":"NoHash","archive":"packs/20.zip","size":1})",
        R"({"product_id":21,"name":"BadHash","archive":"packs/21.zip","size":1,"sha256":"ABC"})",
        R"({"product_id":22,"name":"NoSize","archive":"packs/22.zip","sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"})",
        R"({"product_id":23,"name":"Outside","archive":"../x.zip","size":1,"sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"})",
        R"({"product_id":24,"name":"Parents","parents":[{"name":"no id"}]})",
        R"({"product_id":25,"name":"Previews","preview_presets":"A"})",
        R"({"product_id":26,"name":{"a":1}})",
        R"({"product_id":7,"name":"Repeated id"})",
    };
    // The full pack comes first so that the last skipped entry repeats an id already accepted. The
    // minimal pack goes at the very end to show that parsing carries on after refused entries.
    std::string packs = full;
    for (const char* entry : skipped)
    {
        packs += ",";
        packs += entry;
    }
    packs += R"(,{"product_id":8,"name":"Minimal"})";
    ASSERT_TRUE(ParseLocalCatalogue(Catalogue(packs), "/m", catalogue, error)) << error;
    // The catalogue object is reused: had the second parse appended to the first, there would be 3
    // packs here instead of 2.
    ASSERT_EQ(catalogue.mPacks.size(), 2u);
    EXPECT_EQ(catalogue.mPacks[1].mInfo.name, "Minimal");
    // A pack without icons keeps an empty folder; it must not turn into the mirror folder itself.
    EXPECT_EQ(catalogue.mPacks[1].mInfo.iconsFolder, "");
    EXPECT_EQ(catalogue.mSkipped.size(), std::size(skipped));
}

// A text that is no catalogue at all is refused as a whole.
TEST(LocalCatalogue, RefusesWhatIsNoCatalogue)
{
    // The entries have distinct ids and names and exceed the limit by exactly one, so that the
    // count is what gets the text refused.
    std::string tooMany;
    for (std::size_t i = 1; i <= kMaxCataloguePacks + 1; ++i)
    {
        tooMany += (i == 1 ? "" : ",");
        tooMany += "{\"product_id\":" + std::to_string(i) + ",\"name\":\"P" + std::to_string(i) + "\"}";
    }
    const std::pair<std::string, const char*> cases[] = {
        {"", "empty"},
        {"{\"version\":1,\"packs\":[", "truncated"},
        {"{\"version\":2,\"packs\":[]}", "version 2"},
        {"{\"packs\":[]}", "no version"},
        {"{\"version\":1}", "no packs"},
        {"{\"version\":1,\"packs\":{\"a\":1}}", "packs object"},
        {Catalogue(tooMany), "too many packs"},
        {std::string(kMaxCatalogueBytes + 1, ' '), "too large"},
    };
    for (const auto& [text, label] : cases)
    {
        // Fresh for each case, so an error left by the previous one cannot satisfy the check
        // below.
        SLocalCatalogue catalogue;
        std::string error;
        EXPECT_FALSE(ParseLocalCatalogue(text, "/m", catalogue, error)) << label;
        EXPECT_FALSE(error.empty()) << label;
        EXPECT_TRUE(catalogue.mPacks.empty()) << label;
    }
    // The counterpart to the refusals: a list that is present but empty is valid, unlike a missing
    // one.
    SLocalCatalogue empty;
    std::string error;
    EXPECT_TRUE(ParseLocalCatalogue("{\"version\":1,\"packs\":[]}", "/m", empty, error));
}

// A mirror named by store.json (relative to the configuration folder):
// its packs are stored, then the others removed; a damaged file changes
// nothing; a changed file is read again; a missing mirror empties the
// catalogue.
class LocalSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mStore = mFixture.MakeStore();
        const std::string config = mFixture.mFolders.mUser.ConfigHome() + "/Vantrel/Corvana";
        fs::create_directories(config);
        std::ofstream(config + "/store.json") << R"({"mirror":"mirror"})";
        mMirror = config + "/mirror";
        fs::create_directories(mMirror + "/icons/7");
        fs::create_directories(mFixture.mFolders.mTemp.MakeFolder("outside"));
        // The entry "icons/link" looks harmless as text and passes the parser's path rules. Only
        // resolving the link on disk shows that it leaves the mirror.
        fs::create_directory_symlink(mFixture.mFolders.mTemp / "outside", mMirror + "/icons/link");
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before anything reads it.
    void WriteCatalogue(const std::string& text) { std::ofstream(mMirror + "/catalogue.json") << text; }
    // One "id:name:icons" string per row of this instrument, ordered by id so that whole vectors
    // can be compared. Joining with a NULL gives NULL in SQL, so "8:Eight:" also shows that the
    // missing folder is stored as an empty text.
    std::vector<std::string> Products()
    {
        SqlText query("SELECT product_id || ':' || name || ':' || icons_folder FROM Purchasable_Packs WHERE "
                      "instrument_id=");
        query.Int(GetThisInstrumentId());
        query << " ORDER BY product_id";
        return Column(mStore->Db(), query);
    }

    // Declared before mStore so that the store, which is made from the fixture, is destroyed
    // first.
    StoreFixture mFixture;
    std::unique_ptr<SoundStoreController> mStore;
    std::string mMirror;
};

TEST_F(LocalSource, StoresTheMirrorsCatalogue)
{
    WriteCatalogue(Catalogue(R"({"product_id":7,"name":"Seven","icons":"icons/7"},)"
                             R"({"product_id":8,"name":"Eight","icons":"icons/link"},)"
                             R"({"product_id":9,"name":".bad"})"));
    // Already stored but absent from the mirror, so the first load has to remove it.
    mStore->StorePackRecord(Pack(3, "Gone"));
    auto source = std::make_unique<LocalCatalogueSource>();
    // Ownership moves to the store in the next statement; the raw pointer serves as long as the
    // store keeps the source.
    LocalCatalogueSource* raw = source.get();
    mStore->SetCatalogueSource(std::move(source));
    CatalogueTest::LogSink log;
    mStore->OnControllerInitialized();
    // The stored folder has its links resolved, so the expected path must be resolved too, or a
    // temporary folder reached through a link would not match.
    const std::string icons = fs::canonical(mMirror + "/icons/7").string();
    EXPECT_EQ(Products(), (std::vector<std::string>{"7:Seven:" + icons, "8:Eight:"}));
    // The number is the entry's position counted from 0, not its product id: the third entry, with
    // id 9, is pack 2.
    EXPECT_TRUE(log.Contains("[SoundStore] Skipped catalogue pack 2: unsafe pack name"));
    EXPECT_TRUE(log.Contains("Icons folder outside the mirror left out for pack 8"));
    EXPECT_EQ(raw->GetMirrorFolder(), fs::path(mMirror).lexically_normal().string());
    ASSERT_NE(raw->FindPack(7), nullptr);
    EXPECT_EQ(raw->FindPack(3), nullptr);

    // Damaged: logged with the file and the reason, nothing changes.
    log.Clear();
    WriteCatalogue("{\"version\":1,\"packs\":[{\"product_id\":7,");
    raw->Refresh();
    EXPECT_TRUE(log.Contains("Failed to read " + raw->GetMirrorFolder() + "/catalogue.json: "));
    EXPECT_EQ(Products().size(), 2u);
    // The packs held in memory survive the failed read as well as the database rows do.
    ASSERT_NE(raw->FindPack(8), nullptr);

    WriteCatalogue(Catalogue(R"({"product_id":8,"name":"Eight again"})"));
    raw->Refresh();
    // Pack 7 is gone from the new text and so from the table, while pack 8 is updated under the
    // same id.
    EXPECT_EQ(Products(), std::vector<std::string>{"8:Eight again:"});

    // No mirror: an empty catalogue, and the store stops waiting.
    fs::remove_all(mMirror);
    mFixture.Open(*mStore);
    raw->Refresh();
    EXPECT_TRUE(Products().empty());
    EXPECT_EQ(mFixture.mView.mSignals["StoreInitializing"], 1);
    EXPECT_EQ(raw->FindPack(8), nullptr);
}

// Without store.json the mirror is "store-mirror" beside the resources; an
// absolute setting is taken as it is.
TEST_F(LocalSource, MirrorSetting)
{
    const std::string config = mFixture.mFolders.mUser.ConfigHome() + "/Vantrel/Corvana";
    std::ofstream(config + "/store.json") << R"({"mirror":"/somewhere/else/"})";
    // The setting comes back unchanged, trailing slash included, although no such folder was
    // created.
    EXPECT_EQ(LocalCatalogueSource::FindMirrorFolder(), "/somewhere/else/");
    CatalogueTest::LogSink log;
    std::ofstream(config + "/store.json") << "{broken";
    const std::string resources = Vantrel::Resources::GetInstance()->GetResourcesFolder();
    // Without a resources folder there is nothing to put the mirror beside, and the result is an
    // empty string. An unreadable store.json leads to the same fallback as a missing one, but is
    // logged.
    const std::string fallback =
        resources.empty() ? "" : (fs::path(resources) / "store-mirror").lexically_normal().string();
    EXPECT_EQ(LocalCatalogueSource::FindMirrorFolder(), fallback);
    EXPECT_TRUE(log.Contains("Failed to read " + config + "/store.json: "));
    fs::remove(config + "/store.json");
    EXPECT_EQ(LocalCatalogueSource::FindMirrorFolder(), fallback);
}

} // namespace
