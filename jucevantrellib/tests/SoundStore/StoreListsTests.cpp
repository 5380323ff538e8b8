/*
 * Exercises what the store shows: the latest, collection, library and promotion lists, the search,
 * the presets of a selected pack, the visibility of hidden presets, and the delayed closing. The
 * tests store packs or presets, drive the controller, and then compare the list names, the SQL
 * conditions and what the fake view recorded. The order of calls matters, since opening the store,
 * selecting a pack and letting the close timer fire each change the conditions that later queries
 * use. A separate strict SQLite connection runs the promotion query again, to show that it does
 * not depend on a lenient setting.
 */
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <dlfcn.h>

#include <filesystem>
#include <tuple>

namespace
{
using namespace StoreTest;
namespace fs = std::filesystem;

// A connection of the system's SQLite with the double-quoted string fallback
// switched off, so that "" can only be an identifier.
class StrictConnection
{
public:
    // Loads the library at run time and calls it through pointers, so these calls do not bind to
    // any SQLite linked into the program; RTLD_LOCAL also keeps its symbols from serving other
    // lookups. If the library or the catalogue cannot be opened, mDb stays null and IsOpen()
    // returns false, which a caller must check before Run().
    explicit StrictConnection(const std::string& path)
    {
        mLibrary = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (mLibrary == nullptr)
        {
            return;
        }
        Load(mOpen, "sqlite3_open_v2");
        Load(mClose, "sqlite3_close");
        Load(mConfig, "sqlite3_db_config");
        Load(mPrepare, "sqlite3_prepare_v2");
        Load(mBindInt, "sqlite3_bind_int64");
        Load(mBindText, "sqlite3_bind_text");
        Load(mStep, "sqlite3_step");
        Load(mColumn, "sqlite3_column_text");
        Load(mFinalize, "sqlite3_finalize");
        if (mOpen(path.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        {
            mDb = nullptr;
            return;
        }
        // One switch covers queries and data changes, the other schema statements; 0 turns the
        // fallback off. Both arguments are variadic and get no conversion from a prototype, so the
        // null is spelled as the int* that SQLite reads. It means that the resulting setting is
        // not reported back.
        mConfig(mDb, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
        mConfig(mDb, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
    }
    // The connection must be closed before the library is unloaded, because mClose points into
    // that library.
    ~StrictConnection()
    {
        if (mDb != nullptr)
        {
            mClose(mDb);
        }
        if (mLibrary != nullptr)
        {
            dlclose(mLibrary);
        }
    }
    bool IsOpen() const { return mDb != nullptr; }

    // The first column of every row; false when the statement does not
    // prepare.
    bool Run(const SqlText& statement, std::vector<std::string>& values)
    {
        // Values are appended, so the caller passes an empty vector to get just this statement's
        // rows. Nothing is appended when preparing fails.
        sqlite3_stmt* prepared = nullptr;
        if (mPrepare(mDb, statement.GetText().c_str(), -1, &prepared, nullptr) != SQLITE_OK)
        {
            return false;
        }
        // SQLite numbers its parameters from 1, and the values are bound in the order in which the
        // statement holds them.
        int index = 1;
        for (const SqlValue& value : statement.GetValues())
        {
            if (value.mKind == SqlValue::eKind::kInt)
                mBindInt(prepared, index, value.mInt);
            else
                mBindText(prepared, index, value.mText.data(), static_cast<int>(value.mText.size()),
                          SQLITE_TRANSIENT);
            ++index;
        }
        while (mStep(prepared) == SQLITE_ROW)
        {
            // The returned pointer is valid only until the next step or the finalize, so the text
            // is copied at once. The selected column must not be NULL, since SQLite returns a null
            // pointer for that.
            values.emplace_back(reinterpret_cast<const char*>(mColumn(prepared, 0)));
        }
        // An unfinalized statement would keep the connection from closing in the destructor.
        mFinalize(prepared);
        return true;
    }

private:
    // The pointer type is deduced from the member, so the cast always agrees with the member's
    // declaration. That declaration must match the function in sqlite3.h, as nothing checks it
    // when the symbol is looked up.
    template <typename F> void Load(F& function, const char* name)
    {
        function = reinterpret_cast<F>(dlsym(mLibrary, name));
    }

    void* mLibrary = nullptr;
    sqlite3* mDb = nullptr;
    int (*mOpen)(const char*, sqlite3**, int, const char*) = nullptr;
    int (*mClose)(sqlite3*) = nullptr;
    int (*mConfig)(sqlite3*, int, ...) = nullptr;
    int (*mPrepare)(sqlite3*, const char*, int, sqlite3_stmt**, const char**) = nullptr;
    int (*mBindInt)(sqlite3_stmt*, int, sqlite3_int64) = nullptr;
    int (*mBindText)(sqlite3_stmt*, int, const char*, int, void (*)(void*)) = nullptr;
    int (*mStep)(sqlite3_stmt*) = nullptr;
    const unsigned char* (*mColumn)(sqlite3_stmt*, int) = nullptr;
    int (*mFinalize)(sqlite3_stmt*) = nullptr;
};

std::vector<std::string> Names(const PurchasablePacksController& list)
{
    return list.GetNames();
}

// Seven packs: the five newest are "latest", the rest the collection; the
// library holds all, newest first.
TEST(StoreLists, LatestAndCollectionSplitByProductId)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    for (int32_t id = 1; id <= 7; ++id)
    {
        store->StorePackRecord(Pack(id, "P" + std::to_string(id)));
    }
    auto other = fixture.MakeStore();
    other->SetOwnInstrumentId(5);
    // With its id of 50 this pack would head every list if the lists were not limited to the
    // store's own instrument.
    other->StorePackRecord(Pack(50, "Elsewhere"));
    fixture.Open(*store);
    store->RefreshPackLists();
    EXPECT_EQ(Names(store->GetLatestList()), (std::vector<std::string>{"P7", "P6", "P5", "P4", "P3"}));
    EXPECT_EQ(Names(store->GetBanksList()), (std::vector<std::string>{"P2", "P1"}));
    EXPECT_EQ(Names(store->GetLibraryList()),
              (std::vector<std::string>{"P7", "P6", "P5", "P4", "P3", "P2", "P1"}));
    EXPECT_TRUE(Names(store->GetPromosList()).empty());
    EXPECT_EQ(fixture.mView.mSignals["ShowPromos"], 0);
    EXPECT_EQ(fixture.mView.mSignals["ShowLatest"], 1);
    EXPECT_EQ(fixture.mView.mSignals["ShowCollection"], 1);
    EXPECT_EQ(fixture.mView.mTexts["CollectionTitle"], "COLLECTION");
    // This flag keeps the five packs of the latest list out of the collection, so no pack shows in
    // both.
    EXPECT_EQ(store->GetBanksList().GetListFlags(), PurchasablePacksController::kSkipLatestFive);
}

// A search ranks name over baseline, sound designer, description and
// parents; case and spaces do not count, and "%" and "_" match only
// themselves.
TEST(StoreLists, SearchRanksMatchesAndTakesWildcardsLiterally)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    // Each of the first five packs has "velvet" in a different field. Their ids are chosen so that
    // newest first would give Delta, Gamma, Vel Vet Keys, Beta, Alpha, which differs from the
    // order by rank expected below.
    SoundStorePackInfo byDescription = Pack(1, "Alpha");
    byDescription.description = "a velvet tone";
    SoundStorePackInfo byParents = Pack(2, "Beta");
    byParents.parents = {{3, "Velvet Host"}};
    SoundStorePackInfo byName = Pack(3, "Vel Vet Keys");
    SoundStorePackInfo byDesigner = Pack(4, "Gamma");
    byDesigner.soundDesigner = "VELVET studio";
    SoundStorePackInfo byBaseline = Pack(5, "Delta");
    byBaseline.baseline = "Velvet";
    // These four form two pairs. "a_b" as a LIKE pattern would also match "axb", and "%" as a
    // pattern would match any text, so each lookalike exposes a wildcard that was not taken
    // literally.
    SoundStorePackInfo underscore = Pack(6, "a_b");
    SoundStorePackInfo lookalike = Pack(7, "axb");
    SoundStorePackInfo percent = Pack(8, "100% tines");
    SoundStorePackInfo noPercent = Pack(9, "100 tines");
    for (const SoundStorePackInfo& pack : {byDescription, byParents, byName, byDesigner, byBaseline,
                                           underscore, lookalike, percent, noPercent})
    {
        store->StorePackRecord(pack);
    }
    fixture.Open(*store);

    store->SetSearchText("velVET");
    EXPECT_EQ(Names(store->GetBanksList()),
              (std::vector<std::string>{"Vel Vet Keys", "Delta", "Gamma", "Alpha", "Beta"}));
    EXPECT_EQ(Names(store->GetLibraryList()), Names(store->GetBanksList()));
    EXPECT_EQ(store->GetBanksList().GetListFlags(), 0);
    // A better match has a lower rank, so the search sorts in ascending order. The flag that skips
    // the latest five is off meanwhile, as a search must reach every pack.
    EXPECT_EQ(store->GetBanksList().GetExtraOrder(), " search_found ASC");
    EXPECT_EQ(fixture.mView.mSignals["ShowPromos"], 0);
    EXPECT_EQ(fixture.mView.mSignals["ShowLatest"], 0);
    EXPECT_EQ(fixture.mView.mTexts["CollectionTitle"], "SEARCH RESULTS");

    // "0 T" becomes "0t" once spaces and case are dropped. It is found in "100tines" but not in
    // "100%tines", where the percent sign stands between the two characters. The search without a
    // result still shows the collection section.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"_", {"a_b"}},         {"a_b", {"a_b"}},     {"%", {"100% tines"}},
        {"0 T", {"100 tines"}}, {"ALPHA", {"Alpha"}}, {"nothing at all", {}},
    };
    for (const auto& [text, expected] : cases)
    {
        store->SetSearchText(text);
        EXPECT_EQ(Names(store->GetBanksList()), expected) << text;
        EXPECT_EQ(fixture.mView.mSignals["ShowCollection"], 1) << text;
    }

    // Clearing the text must undo everything that the search changed: the list flag, the extra
    // order and the title.
    store->SetSearchText("");
    EXPECT_EQ(store->GetBanksList().GetListFlags(), PurchasablePacksController::kSkipLatestFive);
    EXPECT_EQ(store->GetBanksList().GetExtraOrder(), "");
    EXPECT_EQ(fixture.mView.mTexts["CollectionTitle"], "COLLECTION");
}

// Promotions: free for now, any discount text, or a price other than the
// base price; the condition holds without SQLite's "" fallback.
TEST(StoreLists, PromotionsWithoutDoubleQuotedStrings)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    struct Case
    {
        const char* mName;
        bool mCurrentlyFree;
        const char* mDiscount;
        const char* mPrice;
        const char* mBasePrice;
    };
    // "Plain" is the counterexample that must stay out. The single space in "Space discount"
    // counts as discount text, so the value is not trimmed.
    const Case cases[] = {
        {"Plain", false, "", "5", "5"},          {"Free now", true, "", "5", "5"},
        {"Discounted", false, "-10%", "5", "5"}, {"Space discount", false, " ", "5", "5"},
        {"Cheaper", false, "", "4", "5"},
    };
    int32_t id = 1;
    for (const Case& c : cases)
    {
        SoundStorePackInfo pack = Pack(id++, c.mName);
        pack.isCurrentlyFree = c.mCurrentlyFree;
        pack.discount = c.mDiscount;
        pack.price = c.mPrice;
        pack.basePrice = c.mBasePrice;
        store->StorePackRecord(pack);
    }
    store->RefreshPackLists();
    // The ids run from 1 to 5 in the order of the cases, so newest first starts with "Cheaper" and
    // ends with "Free now".
    const std::vector<std::string> expected{"Cheaper", "Space discount", "Discounted", "Free now"};
    EXPECT_EQ(Names(store->GetPromosList()), expected);

    StrictConnection strict(fixture.mFolders.Catalogue());
    ASSERT_TRUE(strict.IsOpen());
    std::vector<std::string> names;
    // The query is taken from the list itself, so the strict connection tests the very condition
    // that the store uses, with its bound values.
    ASSERT_TRUE(strict.Run(store->GetPromosList().GetNamesQuery({}, {}), names));
    EXPECT_EQ(names, expected);
    // The form that relied on the fallback does not even prepare here.
    std::vector<std::string> ignored;
    // With the fallback off, the empty quotes name a column that does not exist, and preparing
    // fails. This also proves that the strict setting took effect, without which the check above
    // would mean little.
    EXPECT_FALSE(strict.Run("SELECT name FROM Purchasable_Packs WHERE NOT discount=\"\"", ignored));
}

// The store's preset condition: "1=0" for an open store without a selected
// pack, nothing with the store closed, the product ids of the selection
// otherwise; the store result list reads the presets of those products.
TEST(StoreLists, ResultListOfTheSelectedPack)
{
    StoreFixture fixture;
    IPresetManager manager;
    auto store = fixture.MakeStore(&manager);
    // Before any selection the result consists of one disabled row with an empty name, not of an
    // empty list.
    EXPECT_EQ(store->GetResultRows().size(), 1u);
    EXPECT_EQ(store->GetResultRows().front().mPresetName, "");
    EXPECT_FALSE(store->GetResultRows().front().mEnabled);

    SqlText condition;
    SqlText joins;
    // The same condition object serves both calls. That works because the closed store adds
    // nothing to it; any text left here would also break the comparison with "1=0".
    store->GetBanksList().GetCondition(" OR ", condition, joins);
    EXPECT_TRUE(condition.IsEmpty());
    fixture.Open(*store);
    store->GetBanksList().GetCondition(" OR ", condition, joins);
    EXPECT_EQ(condition.GetText(), "1=0");

    store->StorePackRecord(Pack(11, "Tines"));
    store->StorePackRecord(Pack(12, "Reeds"));
    store->RegisterInstrumentVariations();
    const int32_t own = GetThisInstrumentId();
    int count = 0;
    // The three presets carry the pack name "Tines", but "Other" belongs to product 12. Its
    // absence from the result shows that the filter goes by product id and not by the pack name.
    for (const auto& [product, name, type] : std::vector<std::tuple<int32_t, std::string, std::string>>{
             {11, "Zeta", "Standard"}, {11, "Alpha", "Processed"}, {12, "Other", "Standard"}})
    {
        PresetDataId id("Tines", name, type, "Designer", 0);
        id.mInstrumentId = own;
        id.mFactory = true;
        id.mProductIds = {product};
        // The running number keeps the preset paths distinct: Zeta0, Alpha1, Other2.
        AddPreset(*store, id,
                  fixture.mFolders.mRoot + "/Corvana/Factory/Tines/" + name + std::to_string(count++), false);
    }
    store->GetBanksList().UpdateNames(store->GetBanksList().GetNamesQuery({}, {}));
    store->GetBanksList().SetSelectedItems({"Tines"}, false);
    // The presets were added with Zeta first, so Alpha in the first row comes from the sort and
    // not from the order of insertion.
    store->SetSort(0, true);
    ASSERT_EQ(fixture.mView.mRows.size(), 2u);
    EXPECT_EQ(fixture.mView.mRows[0].mPresetName, "Alpha");
    EXPECT_EQ(fixture.mView.mRows[1].mPresetName, "Zeta");
    EXPECT_EQ(fixture.mView.mRows[0].mPackName, "Tines");
    EXPECT_EQ(fixture.mView.mRows[0].mTypeName, "Processed");
    EXPECT_EQ(fixture.mView.mRows[0].mSoundDesigner, "Designer");
    EXPECT_EQ(fixture.mView.mRows[0].mInstrumentName, GetInstrumentDisplayName(static_cast<uint32_t>(own)));
    EXPECT_TRUE(fixture.mView.mRows[0].mEnabled);
    EXPECT_NE(fixture.mView.mRows[0].mPresetKey, 0);
    // Column 3 is the type name; in descending order "Standard" comes before "Processed", which
    // turns the two rows round.
    store->SetSort(3, false);
    ASSERT_EQ(fixture.mView.mRows.size(), 2u);
    EXPECT_EQ(fixture.mView.mRows[0].mTypeName, "Standard");
    EXPECT_STREQ(SoundStoreController::GetSortColumnName(3), "t.name");
    // An index without a column gives an empty name and not a null pointer.
    EXPECT_STREQ(SoundStoreController::GetSortColumnName(9), "");

    store->GetBanksList().ClearSelection(false);
    store->RefreshResultList();
    EXPECT_TRUE(fixture.mView.mRows.empty());
    // The store is declared after the manager and so is destroyed before it; the manager's
    // controller is released while both still exist.
    manager.ReleasePresetBrowserController();
}

// While the store is open, presets hidden in its temporary folder show in
// its queries, and only those: the folder's path (here with "'" and "_") is
// compared as text, not as a LIKE pattern.
TEST(StoreVisibility, TemporaryFolderPresetsOnlyWhileOpen)
{
    Vantrel::TestSupport::TempFolder temp;
    const std::string data = temp.MakeFolder("da'ta_x");
    StoreFixture fixture;
    // The data folder must be replaced before the store is made, because the store's temporary
    // folder lies below it. The assertion on the folder's prefix confirms that the odd characters
    // really are in the path.
    Vantrel::TestSupport::ScopedUserFolders same(fixture.mFolders.mUser.Home(), data,
                                                 fixture.mFolders.mUser.ConfigHome());
    auto store = fixture.MakeStore();
    const std::string folder = store->GetTemporaryFolder();
    ASSERT_EQ(folder.rfind(data, 0), 0u);
    std::string lookalike = folder;
    // In a LIKE pattern the underscore stands for any one character, so a path with Y in its place
    // would match if the folder were used as a pattern.
    lookalike[lookalike.find('_')] = 'Y';

    // "Sibling" lies in a folder whose name merely continues that of the temporary folder, so a
    // prefix comparison without the separator would wrongly let it in. "Hidden" is an ordinary
    // hidden preset outside the folder and must stay hidden throughout.
    const std::pair<std::string, bool> presets[] = {
        {folder + "/Test Pack/Presets/Corvana/Factory/Test Pack/In", true},
        {lookalike + "/Presets/Corvana/Factory/P/Lookalike", true},
        {folder + "x/Presets/Corvana/Factory/P/Sibling", true},
        {fixture.mFolders.mRoot + "/Corvana/User/P/Visible", false},
        {fixture.mFolders.mRoot + "/Corvana/User/P/Hidden", true},
    };
    for (const auto& [path, hidden] : presets)
    {
        PresetDataId id("P", fs::path(path).filename().string(), "Standard", "Someone", 0);
        id.mInstrumentId = GetThisInstrumentId();
        AddPreset(*store, id, path, hidden);
    }
    auto visible = [&store](bool baseOnly)
    {
        // The alias pi is required, since the condition names its columns through it.
        SqlText query("SELECT name FROM Preset_Id pi WHERE ");
        query.Append(store->GetVisibilityCondition(baseOnly));
        query << " ORDER BY name";
        return Column(store->Db(), query);
    };
    EXPECT_EQ(store->GetVisibilityCondition(false).GetText(), "(pi.hide_in_browser = 0)");
    EXPECT_EQ(visible(false), std::vector<std::string>{"Visible"});

    fixture.Open(*store);
    EXPECT_EQ(visible(false), (std::vector<std::string>{"In", "Visible"}));
    // The base condition ignores the temporary folder even while the store is open.
    EXPECT_EQ(visible(true), std::vector<std::string>{"Visible"});

    // The store is still open here, so the extra part of the condition also depends on whether the
    // folder exists when the condition is built.
    fs::remove_all(folder);
    EXPECT_EQ(store->GetVisibilityCondition(false).GetText(), "(pi.hide_in_browser = 0)");
}

} // namespace

namespace
{
// Closing runs on timer 3: an opening before it fires cancels it; when it
// fires the search, the selection and the current pack are cleared and the
// browser's own conditions are back.
TEST(StoreClosing, ClosesOnTimerThree)
{
    StoreFixture fixture;
    auto store = fixture.MakeStore();
    store->StorePackRecord(Pack(5, "Five"));
    fixture.Open(*store);
    store->SetSearchText("fi");
    store->GetBanksList().SetSelectedItems({"Five"}, false);
    store->InitCurrentPresetPackInfo();
    // The state set on the current pack is separate from the one read by product id, which remains
    // 2. Being nonzero, it also lets the check after closing show a real reset to 0.
    store->SetCurrentPackState(1);
    EXPECT_EQ(store->GetPackState(5), 2);

    // The request alone does not close the store. The test calls the timer callback directly and
    // so does not have to wait for the timer.
    store->SetStoreOpen(false);
    EXPECT_TRUE(store->IsStoreOpen());
    store->SetStoreOpen(true);
    // A callback that arrives after the reopening must do nothing; the search text is checked as
    // well, because closing would have cleared it.
    store->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_TRUE(store->IsStoreOpen());
    EXPECT_EQ(store->GetSearchText(), "fi");
    store->SetStoreOpen(false);
    store->timerCallback(SoundStoreController::kCloseTimer);
    EXPECT_FALSE(store->IsStoreOpen());
    EXPECT_EQ(store->GetSearchText(), "");
    EXPECT_FALSE(store->GetBanksList().HasSelection());
    EXPECT_EQ(store->GetCurrentProductId(), 0);
    EXPECT_EQ(store->GetCurrentPackState(), 0);
    EXPECT_EQ(store->GetVisibilityCondition(false).GetText(), "(pi.hide_in_browser = 0)");

    // Views gone: nothing reaches the old view or the old pack page.
    FakePackPage page;
    store->SetPackInfoViewer(&page);
    // Unbinding drops both pointers. The page is a local declared after the store and is destroyed
    // first, so a pointer kept by the store would dangle.
    store->SetViewsBound(false);
    EXPECT_EQ(store->GetStoreView(), nullptr);
    EXPECT_EQ(store->GetPackInfoViewer(), nullptr);
    // Earlier steps have already left signals in the view, so they are cleared to make the final
    // check concern this refresh alone.
    fixture.mView.mSignals.clear();
    store->RefreshPackLists();
    EXPECT_TRUE(fixture.mView.mSignals.empty());
}
} // namespace
