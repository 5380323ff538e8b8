/*
 * Checks how search text is turned into names, how a chosen name becomes a filter, and how the
 * active filters are kept as a list. The fixture fills a catalogue with names that differ in case,
 * spaces, ownership and instrument. FindSearchNames is tested against it, then the records whose
 * actions toggle the controller's selections. SearchFilterState is tested mostly with records that
 * merely log their runs, which shows when an action is run and when an entry changes without it.
 */
#include "jucevantrellib/PresetBrowser/SearchFilters.h"

#include "CatalogueTestSupport.h"
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace WM = Vantrel::JuceVantrelLib::WidgetModels;

// A catalogue with names of every kind the search finds: one installed store
// bank (product 11, linked to a preset) and three that are not.
class SearchFilters : public ::testing::Test
{
protected:
    // Each name is there to be found or to be left out by some case below, so changing one can
    // alter several expected lists.
    void SetUp() override
    {
        // "a_b" and "ab" tell a literal underscore from a wildcard; "warmpad" and "Warm Keys"
        // differ in case and spacing.
        mController->InsertTypes({"warmpad", "Warm Keys", "a_b", "ab"});
        mController->InsertCharacteristics(std::vector<std::string>{"Bright", "Dark", "Dark Bright"});
        mController->InsertPacks({{"Night Drive", false}, {"Night Stock", true}, {"Night Club", false}});
        // One variation belongs to an instrument the model knows and the other to an id 1000
        // higher, so the instrument search should find just the first.
        const int64_t own = mController->GetModel().GetInstrumentIdValues().front();
        AddVariation("Suitcase Mk", own);
        AddVariation("Suitcase Other", own + 1000);
        // "tine" occurs in the name of some banks and only in the description of others, such as
        // 12 and 14, so a search on names alone would miss those.
        for (const auto& [id, name, description] :
             std::vector<std::tuple<int, std::string, std::string>>{{11, "Velvet Tines", "soft tines"},
                                                                    {12, "Glass Room", "bright tines"},
                                                                    {13, "Tine Garden", "plain"},
                                                                    {14, "Iron Keys", "hard tines"}})
        {
            SqlText pack(
                "INSERT INTO Purchasable_Packs (product_id, name, buy_url, baseline, description) VALUES (");
            pack.Int(id) << ", ";
            pack.Text(name) << ", '', '', ";
            pack.Text(description) << ")";
            ASSERT_EQ(mController->Db().execute(pack), 0);
            // The preset's key equals its product id, so "Glass Tine 14" belongs to bank 14, "Iron
            // Keys".
            SqlText preset("INSERT INTO Purchasable_Packs_Presets (key_id, product_id, name) VALUES (");
            preset.Int(id) << ", ";
            preset.Int(id) << ", ";
            preset.Text("Glass Tine " + std::to_string(id)) << ")";
            ASSERT_EQ(mController->Db().execute(preset), 0);
        }
        // This preset carries product id 11, which is what makes that store bank count as
        // installed.
        PresetDataId installed("Night Drive", "Owned Preset", "warmpad", "Someone", 0);
        installed.mInstrumentId = static_cast<uint32_t>(own);
        installed.mProductIds = {11};
        mController->addOrUpdatePreset(installed, mFolders.mRoot + "/Owned Preset", 5, true);
    }

    void AddVariation(const std::string& name, int64_t instrument)
    {
        SqlText insert("INSERT INTO Variations (name, variation_idx, instrument_id) VALUES (");
        insert.Text(name) << ", 0, ";
        insert.Int(instrument) << ")";
        ASSERT_EQ(mController->Db().execute(insert), 0);
    }

    CatalogueTest::Folders mFolders;
    // Declared after mFolders because its initialiser uses them; it is also destroyed first, while
    // the folders still exist.
    std::unique_ptr<PresetBrowserController> mController = CatalogueTest::IdleController(mFolders);
};

using Names = std::vector<std::string>;

TEST_F(SearchFilters, EachKindFindsItsNamesIgnoringCaseAndSpaces)
{
    // The store cases below depend on 11 being the one installed product, so the test stops here
    // if that fails.
    ASSERT_EQ(mController->GetProductIds(), (std::set<int32_t>{11}));
    struct SCase
    {
        int mKind;
        const char* mText;
        Names mNames;
    };
    // Banks 12, 13 and 14 all match "tine", but the limit of two leaves out "Iron Keys". Installed
    // product 11 is absent from both store kinds, even when its preset is asked for by its full
    // name. Unknown kind 9 finds nothing and does not throw.
    const SCase cases[] = {
        {WM::kSearchType, "Warm Pad", {"warmpad"}},
        {WM::kSearchType, "WARM", {"Warm Keys", "warmpad"}},
        // The wildcards match only themselves.
        {WM::kSearchType, "_", {"a_b"}},
        {WM::kSearchType, "%", {}},
        {WM::kSearchStyle, "bright", {"Bright", "Dark Bright"}},
        {WM::kSearchStyle, "darkbr", {"Dark Bright"}},
        // Only the user banks, every one of them.
        {WM::kSearchUserBank, "night", {"Night Club", "Night Drive"}},
        {WM::kSearchInstrument, "suitcase", {"Suitcase Mk"}},
        // Installed store banks match on name, baseline or description.
        {WM::kSearchBank, "tines", {"Velvet Tines"}},
        // The others keep the first two.
        {WM::kSearchStoreBank, "tine", {"Glass Room", "Tine Garden"}},
        {WM::kSearchStorePreset, "glasstine", {"Glass Tine 12", "Glass Tine 13"}},
        {WM::kSearchStorePreset, "Glass Tine 11", {}},
        {WM::kSearchCategory, "a", {}},
        {9, "a", {}},
    };
    for (const SCase& c : cases)
    {
        Names found = FindSearchNames(*mController, c.mKind, c.mText);
        // A negative limit means the kind is not cut short, and its order is not part of the test.
        // Sorting puts capitals first, hence "Warm Keys" before "warmpad". Limited kinds are
        // compared in the order returned.
        if (WM::SearchKindLimit(c.mKind) < 0)
        {
            std::sort(found.begin(), found.end());
        }
        EXPECT_EQ(found, c.mNames) << c.mKind << " " << c.mText;
    }
    // The look-up is not bound by the search limit: bank 14 is found although the search above
    // leaves it out. An unknown preset gives an empty name.
    EXPECT_EQ(FindStoreBankOfPreset(*mController, "Glass Tine 14"), "Iron Keys");
    EXPECT_EQ(FindStoreBankOfPreset(*mController, "Glass Tine 99"), "");
    EXPECT_EQ(FindStoreBankOfPreset(*mController, "' OR 1=1 --"), "");
}

TEST_F(SearchFilters, RecordsToggleTheirFamilyAndRefuseUnknownKinds)
{
    // The same record is run twice: the first run selects the type, the second deselects it.
    SSearchResultRecord type = MakeSearchResultRecord(WM::kSearchType, "warmpad", mController.get(), nullptr);
    RunSearchResultAction(type);
    EXPECT_TRUE(mController->GetTypesController().IsSelected("warmpad"));
    RunSearchResultAction(MakeSearchResultRecord(WM::kSearchType, "Warm Keys", mController.get(), nullptr));
    EXPECT_EQ(mController->GetTypesController().GetSelectedCount(), 2u); // the others are kept
    RunSearchResultAction(type);
    EXPECT_FALSE(mController->GetTypesController().IsSelected("warmpad"));

    RunSearchResultAction(
        MakeSearchResultRecord(WM::kSearchUserBank, "Night Club", mController.get(), nullptr));
    EXPECT_TRUE(mController->GetPacksController().IsSelected("Night Club"));
    RunSearchResultAction(MakeSearchResultRecord(WM::kSearchStyle, "Dark", mController.get(), nullptr));
    EXPECT_TRUE(mController->GetCharacteristicsController().IsSelected("Dark"));

    // Store kinds without a store do nothing.
    RunSearchResultAction(
        MakeSearchResultRecord(WM::kSearchStorePreset, "Glass Tine 12", mController.get(), nullptr));
    RunSearchResultAction(
        MakeSearchResultRecord(WM::kSearchStoreBank, "Glass Room", mController.get(), nullptr));

    // An unknown alias is logged, nothing else.
    CatalogueTest::LogSink log;
    RunSearchResultAction(MakeSearchResultRecord(WM::kSearchCategory, "Nothing", mController.get(), nullptr));
    EXPECT_NE(log.Text().find("[SearchResultDialog] unknown search alias Nothing"), std::string::npos)
        << log.Text();

    // An unknown kind is refused when the record is made, before there is an action to run.
    try
    {
        MakeSearchResultRecord(9, "x", mController.get(), nullptr);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "Filter callback not found");
    }
    // A default record holds an empty std::function, and calling that throws.
    SSearchResultRecord empty;
    EXPECT_THROW(RunSearchResultAction(empty), std::bad_function_call);
}

// Makes a record whose action notes the value it is given and ignores both controllers. It holds a
// reference to runs, so that vector must outlive the record and its copies; the tests declare it
// before the state.
SSearchResultRecord Counting(int kind, const std::string& name, std::vector<std::string>& runs)
{
    SSearchResultRecord record;
    record.mKind = kind;
    record.mName = name;
    record.mAction = [&runs](const std::string& value, PresetBrowserController*, SoundStoreController*)
    { runs.push_back(value); };
    return record;
}

TEST(SearchFilterStateRules, ToggleFlipAndRemove)
{
    std::vector<std::string> runs;
    // Null controllers will do because the counting actions do not use them.
    SearchFilterState state(nullptr, nullptr);
    // Entries are told apart by kind and name together, so the two records called "A" become two
    // entries. Neither store kind is added.
    state.Toggle(Counting(WM::kSearchType, "A", runs));
    state.Toggle(Counting(WM::kSearchStyle, "A", runs));
    state.Toggle(Counting(WM::kSearchStoreBank, "S", runs)); // ignored
    state.Toggle(Counting(WM::kSearchStorePreset, "P", runs));
    ASSERT_EQ(state.GetEntries().size(), 2u);
    EXPECT_TRUE(state.IsActive(WM::kSearchType, "A"));
    EXPECT_TRUE(state.IsActive(WM::kSearchStyle, "A"));
    EXPECT_FALSE(state.IsActive(WM::kSearchType, "B"));

    state.Toggle(Counting(WM::kSearchType, "A", runs)); // flips, appends nothing
    EXPECT_EQ(state.GetEntries().size(), 2u);
    EXPECT_FALSE(state.IsActive(WM::kSearchType, "A"));
    // Bits are addressed by position. With two entries 0 and 1 are valid, so 2 throws.
    state.FlipBit(0);
    EXPECT_TRUE(state.IsActive(WM::kSearchType, "A"));
    EXPECT_THROW(state.FlipBit(2), std::out_of_range);

    // "B" is added active at position 2 and then flipped off, ready for the removal below.
    state.Toggle(Counting(WM::kSearchType, "B", runs));
    state.FlipBit(2);
    // An inactive entry goes without its action; an active one runs it first.
    state.RemoveEntry(2, true);
    EXPECT_TRUE(runs.empty());
    state.RemoveEntry(7, true); // nothing there
    // Entry 0 is active, but false as the second argument removes it without running its action.
    // The style entry then moves to position 0, so the next removal runs its "A".
    state.RemoveEntry(0, false);
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(state.GetEntries().size(), 1u);
    EXPECT_EQ(state.GetEntries()[0].mKind, WM::kSearchStyle);
    state.RemoveEntry(0, true);
    EXPECT_EQ(runs, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(state.GetEntries().empty());
    EXPECT_TRUE(state.GetBits().empty());

    state.Toggle(Counting(WM::kSearchType, "C", runs));
    state.Clear();
    EXPECT_TRUE(state.GetEntries().empty());
}

// A list whose answers are set by hand. The selected names and the per-item selection are
// separate, so a test can make them disagree, as it does for "new one".
struct FakeList : ISearchFilterList
{
    Names mNames;
    Names mSelected;
    std::set<std::string> mItemSelected;
    std::set<std::string> mDisabled;
    Names GetNames() const override { return mNames; }
    Names GetSelectedNames() const override { return mSelected; }
    bool IsItemSelected(const std::string& name) const override { return mItemSelected.count(name) != 0; }
    bool IsItemDisabled(const std::string& name) const override { return mDisabled.count(name) != 0; }
};

TEST_F(SearchFilters, SyncRunsDropsAndAddsEntriesOfOneKind)
{
    std::vector<std::string> runs;
    SearchFilterState state(mController.get(), nullptr);
    // Toggling adds these as active entries without running their actions, so runs is still empty
    // when Sync starts.
    for (const char* name : {"shown", "disabled", "deselected", "gone", "elsewhere"})
    {
        state.Toggle(Counting(WM::kSearchType, name, runs));
    }
    // This entry has a name from the list but another kind, so a Sync of types must leave it
    // alone.
    state.Toggle(Counting(WM::kSearchStyle, "shown", runs));
    FakeList list;
    list.mNames = {"shown", "disabled", "deselected", "new one", "elsewhere"};
    list.mItemSelected = {"shown", "disabled"};
    list.mDisabled = {"disabled"};
    list.mSelected = {"shown", "disabled", "new one"};
    state.Sync(list, WM::kSearchType);
    // The disabled selected item runs its action; the deselected one is
    // dropped, as is "elsewhere"; "gone" is not in the list and stays.
    EXPECT_EQ(runs, (Names{"disabled"}));
    Names kept;
    for (const SSearchResultRecord& entry : state.GetEntries())
    {
        kept.push_back(std::to_string(entry.mKind) + ":" + entry.mName);
    }
    // Entries that stay keep their order and the new one goes to the end, after the style entry.
    // The number before each name is its kind.
    EXPECT_EQ(kept, (Names{"3:shown", "3:disabled", "3:gone", "4:shown", "3:new one"}));
    EXPECT_TRUE(state.IsActive(WM::kSearchType, "new one"));
    EXPECT_EQ(state.GetBits().size(), kept.size());

    // After a category change a deselected entry runs its action and stays.
    state.Update(&list, nullptr, nullptr, 0);
    // Emptied so that the next check sees just the runs of the second Sync.
    runs.clear();
    mController->SetInstrumentCategory(2);
    // No item is selected any more, which in the first Sync would have dropped "shown" and
    // "disabled". "gone" is still not in the list, so its action does not run.
    list.mItemSelected.clear();
    list.mSelected.clear();
    state.Sync(list, WM::kSearchType);
    EXPECT_EQ(runs, (Names{"shown", "disabled"}));
    // The added entry carries the real action of its kind.
    EXPECT_TRUE(mController->GetTypesController().IsSelected("new one"));
    EXPECT_EQ(state.GetEntries().size(), kept.size());
    // After this Update the remembered category is the controller's current one.
    state.Update(&list, &list, &list, 1);
    EXPECT_EQ(state.GetRememberedCategory(), mController->GetCurrentInstrumentCategory());
}

} // namespace
