/*
 * Tests the preset browser's result list, its filter families, its calls to views and the function
 * that creates it. Most tests share a fixture that populates a controller from a small generated
 * tree, adds six presets with awkward names and keeps a map from path to expected identity. A test
 * sets selections, runs a filter call and then reads the rows from the controller's model, or the
 * calls noted by a recording view or button. Views and buttons are locals handed over by pointer,
 * so a test must detach them before it returns, as the controller lives on until TearDown. The
 * last test builds its own controllers and checks both a catalogue that opens and one that cannot.
 */
#include "CatalogueTestSupport.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"

#include "PresetTreeGenerator.h"
#include "jucevantrellib/Preset/IPresetManager.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;

namespace
{
// Drops spaces and lowers ASCII letters in a single pass: "It's Mine" becomes "it'smine". Other
// bytes stay as they are.
std::string Folded(std::string text)
{
    std::string out;
    for (char c : text)
    {
        if (c != ' ')
        {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return out;
}

// Both texts are folded first, so "AB C" becomes "abc" and is found at the end of "alphabc", the
// folded form of "Alpha Bc".
bool Contains(const std::string& haystack, const std::string& needle)
{
    return Folded(haystack).find(Folded(needle)) != std::string::npos;
}

// A populated catalogue of a generated tree, with a few presets whose names
// hold the texts that SQL treats specially.
class ResultList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message manager has to exist before the controller is populated, and making it here
        // ties it to this thread.
        juce::MessageManager::getInstance();
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = 60;
        options.mSeed = 11;
        mTree = Vantrel::Tools::GeneratePresetTree(options);
        mController = CatalogueTest::IdleController(mFolders);
        CatalogueTest::PopulateWhilePolling(*mController);
        mController->TakeDatabaseChanged();

        for (const auto& entry : mTree.mEntries)
        {
            if (entry.mVisible)
            {
                // Keeps visible presets of all instruments, not just the browser's own. Tests that
                // need the listed ones take them from an unfiltered result.
                mByPath[entry.mPath] = entry.mExpected;
            }
        }
        // The lines below read the first entry, which an empty map does not have.
        ASSERT_FALSE(mByPath.empty());
        // A copy, from which the added presets inherit the fields not set below, such as type,
        // instrument and characteristics.
        const PresetDataId model = mByPath.begin()->second;
        const std::string folder = mByPath.begin()->first.substr(0, mByPath.begin()->first.rfind('/'));
        int n = 0;
        // The names come in near pairs. If % and _ worked as LIKE wildcards, "50%" would also find
        // "500 Warm" and "a_b" would also find "axb Keys". "It's Mine" holds the quote that ends
        // an SQL string.
        for (const char* name : {"50% Warm", "500 Warm", "a_b Keys", "axb Keys", "It's Mine", "Alpha Bc"})
        {
            PresetDataId id = model;
            id.mName = name;
            // The inherited comment is replaced so that it cannot match a search by chance. "Alpha
            // Bc" gets a comment with "50%" and becomes the one added preset that this text finds
            // by comment alone.
            id.mComment = n == 5 ? "50% of it" : "";
            if (n == 4)
            {
                // Makes sure that a "Factory" pack exists, which the pack order test needs.
                id.mPack = "Factory";
                id.mFactory = true;
            }
            // The counter goes up here, after the checks on n above, so the paths run from
            // Special0 to Special5 in the order of the names.
            const std::string path = folder + "/Special" + std::to_string(n++);
            mController->addOrUpdatePreset(id, path, 100, true);
            mByPath[path] = id;
        }
        // Runs after the presets are added, so that the families' name lists include the new pack.
        mController->UpdateSmartFilledControllers(false);
    }
    void TearDown() override
    {
        // Fixture members are destroyed after TearDown returns, which would be too late: the
        // controller has to go while the message manager still exists.
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Keeps the list's order and any repeated row, so callers can check both.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& row : mController->GetModel().mResultRows)
        {
            paths.push_back(row.mFilePath);
        }
        return paths;
    }

    // Declared before the controller and therefore destroyed after it.
    Folders mFolders;
    Vantrel::Tools::SPresetTree mTree;
    std::unique_ptr<PresetBrowserController> mController;
    // The expected identity for each path, from the manifest and the added presets.
    std::map<std::string, PresetDataId> mByPath;
};

TEST_F(ResultList, SelectionsAndSearchMatchTheManifest)
{
    LogSink log;
    PresetBrowserController& c = *mController;
    // The unfiltered list is the ground the cases are measured on, so presets of instruments not
    // shown here drop out of every expectation.
    c.filterPresetList("", false, 2, 6, false, 2, false);
    std::set<std::string> baseline;
    for (const std::string& path : Paths())
    {
        ASSERT_EQ(mByPath.count(path), 1u) << path;
        baseline.insert(path);
    }
    ASSERT_GE(baseline.size(), 20u);

    // Pick real names from the catalogue for the selections.
    const PresetDataId& first = mByPath.at(*baseline.begin());
    std::vector<std::string> twoCharacteristics;
    for (const std::string& path : baseline)
    {
        // Both names come from one listed preset, so the case that needs all characteristics has
        // at least one match.
        if (mByPath.at(path).mCharacteristics.size() >= 2)
        {
            twoCharacteristics = {mByPath.at(path).mCharacteristics[0], mByPath.at(path).mCharacteristics[1]};
            break;
        }
    }
    ASSERT_EQ(twoCharacteristics.size(), 2u);

    struct Case
    {
        const char* mLabel;
        std::vector<std::string> mPacks;
        std::vector<std::string> mTypes;
        std::vector<std::string> mCharacteristics;
        std::string mSearch;
    };
    // A name that begins with "War" turns into "W A R ", which matches only if case and spaces are
    // both ignored. The cast to unsigned char is needed because std::toupper is undefined for
    // negative values.
    const std::string word = first.mName.substr(0, std::min<std::size_t>(3, first.mName.size()));
    std::string shouted;
    for (char ch : word)
    {
        shouted += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        shouted += ' ';
    }
    // Each case fills the families it is about and leaves the rest empty. The expectation is
    // computed from the same values, so a new case needs no expected list of its own.
    const std::vector<Case> cases = {
        {"pack", {first.mPack}, {}, {}, ""},
        {"type", {}, {first.mType}, {}, ""},
        {"pack and type", {first.mPack}, {first.mType}, {}, ""},
        {"all characteristics needed", {}, {}, twoCharacteristics, ""},
        {"search ignores spaces and case", {}, {}, {}, shouted},
        {"percent is literal", {}, {}, {}, "50%"},
        {"underscore is literal", {}, {}, {}, "a_b"},
        {"quote", {}, {}, {}, "it's"},
        {"search within a type", {}, {first.mType}, {}, "e"},
        {"unknown pack narrows nothing", {"No Such Pack"}, {}, {}, ""},
        {"hostile text", {}, {}, {}, "x') OR 1=1 --"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mLabel);
        // All three families are set in every case, the empty ones too, so no selection carries
        // over from the case before.
        c.GetPacksController().SetSelectedItems(test.mPacks, false);
        c.GetTypesController().SetSelectedItems(test.mTypes, false);
        c.GetCharacteristicsController().SetSelectedItems(test.mCharacteristics, false);
        c.filterPresetList(test.mSearch, false, 2, 6, false, 2, false);
        std::set<std::string> expected;
        std::set<std::string> expectedPacks;
        for (const std::string& path : baseline)
        {
            const PresetDataId& id = mByPath.at(path);
            // A selected pack that the catalogue does not know adds no condition, so such a case
            // expects every pack to pass rather than an empty list.
            const bool packOk =
                test.mPacks.empty() || test.mPacks[0] == "No Such Pack" ||
                std::find(test.mPacks.begin(), test.mPacks.end(), id.mPack) != test.mPacks.end();
            const bool typeOk = test.mTypes.empty() || std::find(test.mTypes.begin(), test.mTypes.end(),
                                                                 id.mType) != test.mTypes.end();
            // The result needs all selected characteristics; the other
            // families' lists see any of them.
            bool characteristicsOk = true;
            bool anyCharacteristic = test.mCharacteristics.empty();
            for (const std::string& name : test.mCharacteristics)
            {
                const bool has = std::find(id.mCharacteristics.begin(), id.mCharacteristics.end(), name) !=
                                 id.mCharacteristics.end();
                characteristicsOk = characteristicsOk && has;
                anyCharacteristic = anyCharacteristic || has;
            }
            const bool searchOk = test.mSearch.empty() || Contains(id.mName, test.mSearch) ||
                                  Contains(id.mComment, test.mSearch);
            if (packOk && typeOk && characteristicsOk && searchOk)
            {
                expected.insert(path);
            }
            // The pack selection is left out on purpose: a family's matching names follow the
            // other filters, not its own selection. With one pack selected, the other packs still
            // count as matching and can be chosen next.
            if (typeOk && anyCharacteristic && searchOk)
            {
                expectedPacks.insert(id.mPack);
            }
        }
        const std::vector<std::string> paths = Paths();
        EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), expected);
        EXPECT_EQ(paths.size(), expected.size()) << "no row twice";
        EXPECT_EQ(c.GetPacksController().GetMatching(), expectedPacks);
        // Category 0 stays available even when a case lists nothing.
        EXPECT_TRUE(c.IsCategoryAvailable(0));
        if (!test.mSearch.empty())
        {
            // Name matches rank before comment matches.
            bool seenComment = false;
            // Once a row has been found by its comment alone, no later row may match by name.
            for (const std::string& path : paths)
            {
                const bool byName = Contains(mByPath.at(path).mName, test.mSearch);
                EXPECT_FALSE(byName && seenComment) << path;
                seenComment = seenComment || !byName;
            }
        }
    }
    // The text of the last case is kept exactly as given, with no escaping added to it.
    EXPECT_EQ(c.GetResultQuery().mSearchText, "x') OR 1=1 --");
}

TEST_F(ResultList, SpecialSearchTextsFindTheirOwnPresets)
{
    PresetBrowserController& c = *mController;
    // Whole lists are compared, so a preset found by mistake fails the case. "'s m" folds to
    // "'sm", which lies across the space in "It's Mine", and "a_b" must not bring in "axb Keys".
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"50%", {"50% Warm", "Alpha Bc"}},
        {"a_b", {"a_b Keys"}},
        {"'s m", {"It's Mine"}},
        {"AB C", {"Alpha Bc"}},
    };
    for (const auto& [search, names] : cases)
    {
        SCOPED_TRACE(search);
        c.filterPresetList(search, false, 2, 1, false, 2, false);
        std::vector<std::string> found;
        for (const auto& row : c.GetModel().mResultRows)
        {
            found.push_back(row.mId.mName);
        }
        // "Alpha Bc" matches "50%" by its comment only, so it comes last.
        EXPECT_EQ(found, names);
    }
}

TEST_F(ResultList, SortColumns)
{
    PresetBrowserController& c = *mController;
    // Reads the model at the time of the call, so it is called again after each filter call.
    auto names = [&]
    {
        std::vector<std::string> out;
        for (const auto& row : c.GetModel().mResultRows)
        {
            out.push_back(row.mId.mName);
        }
        return out;
    };
    auto asciiLess = [](const std::string& a, const std::string& b)
    {
        // Lowers just ASCII letters, to agree with the ordering the database query uses.
        auto lower = [](std::string s)
        {
            for (char& ch : s)
                if (ch >= 'A' && ch <= 'Z')
                    ch = static_cast<char>(ch - 'A' + 'a');
            return s;
        };
        return lower(a) < lower(b);
    };
    c.filterPresetList("", false, 2, 1, false, 0, false);
    std::vector<std::string> ascending = names();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(), asciiLess));
    // The fifth argument reverses the order. Walking the names backwards must then give an
    // ascending list, and equal names are fine in either direction.
    c.filterPresetList("", false, 2, 1, true, 2, false);
    std::vector<std::string> descending = names();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend(), asciiLess));
    c.filterPresetList("", false, 2, 0, false, 2, false);
    const std::vector<std::string> unordered = names();
    // Nothing is asserted about the order for column 0. The multisets check that no row is gained
    // or lost, and unlike sets they count names that several presets share.
    EXPECT_EQ(std::multiset<std::string>(ascending.begin(), ascending.end()),
              std::multiset<std::string>(unordered.begin(), unordered.end()));
    // Column 6: featured index first, always ascending, then the name.
    c.filterPresetList("", false, 2, 6, true, 2, false);
    bool seenPlain = false;
    for (const auto& row : c.GetModel().mResultRows)
    {
        // Descending order was asked for, yet featured rows must still come before the plain ones.
        EXPECT_FALSE(row.mFeatured && seenPlain) << row.mId.mName;
        seenPlain = seenPlain || !row.mFeatured;
    }
}

TEST_F(ResultList, RandomOrderKeepsTheRows)
{
    PresetBrowserController& c = *mController;
    c.filterPresetList("", false, 2, 1, false, 2, false);
    const std::vector<std::string> sorted = Paths();
    // The setting shows in the list once the filter has run again, with the same arguments as
    // before.
    c.SetRandomOrder(true);
    c.filterPresetList("", false, 2, 1, false, 2, false);
    const std::vector<std::string> shuffled = Paths();
    EXPECT_EQ(std::set<std::string>(sorted.begin(), sorted.end()),
              std::set<std::string>(shuffled.begin(), shuffled.end()));
    // An even shuffle could return the sorted order, but for 20 rows the chance is one in 20
    // factorial, about 1 in 2.4 quintillion.
    EXPECT_NE(sorted, shuffled);
}

TEST_F(ResultList, TargetedSlotHidesMulti)
{
    PresetBrowserController& c = *mController;
    // The query starts in multi mode 2. Targeting a slot moves it to 0, and rows with instrument
    // id 1 must then be gone.
    c.SetSearchText("warm");
    c.filterResultList(true, true);
    EXPECT_EQ(c.GetResultQuery().mMultiMode, 2);
    // Setting the slot comes first and Refilter second, since the query is checked after the list
    // has been built anew.
    c.SetHotswapSlotValue(1);
    c.Refilter();
    EXPECT_EQ(c.GetResultQuery().mMultiMode, 0);
    for (const auto& row : c.GetModel().mResultRows)
    {
        EXPECT_NE(row.mId.mInstrumentId, 1);
    }
}

TEST_F(ResultList, FamilyNameListsAndPackOrder)
{
    PresetBrowserController& c = *mController;
    // The lists hold what this browser's instruments list, as the
    // unfiltered result does.
    c.filterPresetList("", false, 2, 6, false, 2, false);
    // The sets are built from the listed rows rather than from mByPath, which also holds presets
    // of other instruments.
    std::set<std::string> packs;
    std::set<std::string> types;
    for (const std::string& path : Paths())
    {
        packs.insert(mByPath.at(path).mPack);
        types.insert(mByPath.at(path).mType);
    }
    const auto& packNames = c.GetPacksController().GetNames();
    EXPECT_EQ(std::set<std::string>(packNames.begin(), packNames.end()), packs);
    const auto& typeNames = c.GetTypesController().GetNames();
    EXPECT_EQ(std::set<std::string>(typeNames.begin(), typeNames.end()), types);
    // Without the fixture's factory preset, the check on the first name could not hold.
    ASSERT_EQ(packs.count("Factory"), 1u);
    EXPECT_EQ(packNames.front(), "Factory");
    // A selection that no longer exists leaves it on the next refill.
    c.GetTypesController().SetSelectedItems({typeNames.front(), "Gone"}, false);
    // The selection may hold a name that is not in the list until this refill, which drops "Gone"
    // and keeps the real type.
    c.UpdateSmartFilledControllers(false);
    EXPECT_EQ(c.GetTypesController().GetSelectedItems(), std::vector<std::string>{typeNames.front()});
}

// A view that records what the family asks of it.
class RecordingView : public IFilterFamilyView
{
public:
    // Notes the number of names, not the names, which is enough to see that a refill came after a
    // name was added.
    void FillWithNames(const std::vector<std::string>& names, bool, bool) override
    {
        mCalls.push_back("fill " + std::to_string(names.size()));
    }
    void RefreshItem(int32_t index) override { mCalls.push_back("refresh " + std::to_string(index)); }
    void UpdateLayout() override { mCalls.push_back("layout"); }
    void UpdateItems() override { mCalls.push_back("items"); }
    void SetShowSelectedOnly(bool only) override { mCalls.push_back(only ? "selected-only" : "all"); }
    // Fixed at 2, whatever the number of names. The test of SetActive relies on this when it
    // expects exactly "refresh 0" and "refresh 1".
    int32_t GetItemCount() const override { return 2; }
    bool IsEnabled() const override { return mEnabled; }
    void Open() override { mCalls.push_back("open"); }
    void Close() override { mCalls.push_back("close"); }
    void SetVisible(bool visible) override { mCalls.push_back(visible ? "show" : "hide"); }
    bool IsVisible() const override { return true; }
    bool HasSection() const override { return false; }
    void SetSectionVisible(bool) override {}
    void Repaint() override { mCalls.push_back("repaint"); }
    // The calls in the order they came. Tests clear it before a step to look at that step alone.
    std::vector<std::string> mCalls;
    bool mEnabled = true;
};

TEST_F(ResultList, FilterFamilyOperations)
{
    PresetBrowserController& c = *mController;
    SmartFilledController& types = c.GetTypesController();
    const std::vector<std::string> names = types.GetNames();
    ASSERT_GE(names.size(), 2u);
    // The selection rules must give the same results with and without a view, so all steps run
    // once each way.
    for (const bool withView : {false, true})
    {
        SCOPED_TRACE(withView ? "view" : "no view");
        RecordingView view;
        types.SetComponent(withView ? &view : nullptr);
        types.ClearSelection(false);

        types.AddOrRemoveName(names[0], false, false, false);
        types.AddOrRemoveName(names[1], false, false, false);
        EXPECT_EQ(types.GetSelectedItems(), std::vector<std::string>{names[1]})
            << "single selection replaces";
        types.AddOrRemoveName(names[0], true, false, false);
        EXPECT_EQ(types.GetSelected().size(), 2u) << "kept with the command key";
        // A click on an unselected name replaces the selection, but names[0] is already selected
        // here. It is taken out and names[1] stays.
        types.AddOrRemoveName(names[0], false, false, false);
        EXPECT_EQ(types.GetSelectedItems(), std::vector<std::string>{names[1]}) << "a click removes";

        // Repeats are dropped and the result is in order. Names missing from the family's list are
        // accepted too.
        types.SetSelectedItems({"b", "a", "b"}, false);
        EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{"a", "b"}));

        // One index before the list and one past its end: toggling either must leave the selection
        // alone.
        types.SetHighlightedIndex(-1);
        types.ToggleHighlightedName();
        types.SetHighlightedIndex(static_cast<int32_t>(names.size()));
        types.ToggleHighlightedName();
        EXPECT_EQ(types.GetSelectedItems(), (std::vector<std::string>{"a", "b"}));
        types.SetHighlightedIndex(0);
        types.ToggleHighlightedName();
        EXPECT_EQ(types.GetSelectedItems(), std::vector<std::string>{names[0]});

        // While the family is active, a row can be browsed if its name is selected, as names[0]
        // is, or matching, as names[1] is. Once inactive, only the selected row 0 remains.
        types.SetMatchingNames({names[1]});
        EXPECT_EQ(types.GetBrowsableIndices(), (std::vector<int32_t>{0, 1}));
        view.mCalls.clear();
        types.SetActive(false);
        EXPECT_EQ(types.GetBrowsableIndices(), std::vector<int32_t>{0});
        if (withView)
        {
            // The order is part of the check. An inactive family with a selection stays visible
            // and shows just its selected names.
            EXPECT_EQ(view.mCalls, (std::vector<std::string>{"close", "show", "selected-only", "refresh 0",
                                                             "refresh 1", "layout", "repaint"}));
        }
        types.ClearSelection(false);
        view.mCalls.clear();
        types.SetActive(false);
        // With nothing selected, an inactive family has no rows left to browse, so its view is
        // hidden instead of shown.
        EXPECT_TRUE(types.GetBrowsableIndices().empty());
        if (withView)
        {
            EXPECT_EQ(view.mCalls[1], "hide");
            view.mEnabled = false;
            view.mCalls.clear();
            types.SetActive(true);
            EXPECT_TRUE(view.mCalls.empty()) << "a disabled view is left alone";
        }
        types.SetActive(true);
        // The view is destroyed at the end of this round, so the family must not keep its pointer.
        types.SetComponent(nullptr);
    }

    // A name typed into the list joins the family once, matching and
    // selected, and the view is refilled.
    RecordingView view;
    types.SetComponent(&view);
    const std::size_t before = types.GetNames().size();
    types.AddName("Typed Name");
    types.AddName("Typed Name");
    EXPECT_EQ(types.GetNames().size(), before + 1);
    EXPECT_EQ(types.GetNames().back(), "Typed Name");
    EXPECT_TRUE(types.IsSelected("Typed Name"));
    EXPECT_EQ(types.GetMatching().count("Typed Name"), 1u);
    // The second AddName adds no name, yet the view is filled and updated again.
    EXPECT_EQ(view.mCalls, (std::vector<std::string>{"fill " + std::to_string(before + 1), "items",
                                                     "fill " + std::to_string(before + 1), "items"}));
    types.SetComponent(nullptr);
}

TEST_F(ResultList, FamilyConditions)
{
    PresetBrowserController& c = *mController;
    SmartFilledController& types = c.GetTypesController();
    // The same two objects go through all calls. GetCondition has to replace their content, or the
    // empty results expected further down would still hold the text of an earlier call.
    SqlText condition;
    SqlText joins;
    types.ClearSelection(false);
    types.GetCondition(" OR ", condition, joins);
    EXPECT_TRUE(condition.IsEmpty()) << "no selection, no query";

    const std::vector<std::string> names = types.GetNames();
    types.SetSelectedItems({names[0], names[1]}, false);
    types.GetCondition(" OR ", condition, joins);
    // The text holds a placeholder for each selected name. The names themselves travel as bound
    // values.
    EXPECT_EQ(condition.GetText(), "(type=? OR type=?)");
    EXPECT_TRUE(joins.IsEmpty());

    types.SetSelectedItems({"Nobody's"}, false);
    types.GetCondition(" OR ", condition, joins);
    EXPECT_TRUE(condition.IsEmpty()) << "an unknown name adds no condition";

    FilterCharacteristicsController& characteristics = c.GetCharacteristicsController();
    characteristics.SetSelectedItems({"c'3", "a", "b"}, false);
    characteristics.GetCondition(" OR ", condition, joins);
    // The selected names come out in order, a, b, c'3, so the quoted one is value 2 and reaches
    // the query unchanged. Characteristics live in a table of their own, which is why this
    // condition needs a join and the types' condition does not.
    EXPECT_EQ(condition.GetText(), "c0.name IN ( ? , ? , ? )");
    ASSERT_EQ(condition.GetValues().size(), 3u);
    EXPECT_EQ(condition.GetValues()[2].mText, "c'3");
    EXPECT_NE(joins.GetText().find("JOIN Characteristics c0"), std::string::npos);

    // A record naming something the catalogue lacks leaves the family inert.
    LogSink log;
    SmartFilledController broken;
    // SQL parameters can stand for values but not for column names, so a column name goes into the
    // text itself. This one is refused, and the family then yields neither a names query nor a
    // condition, even with a selection.
    broken.Configure({"Types", "type; DROP TABLE Types", "Broken", "", "", 0, true, false}, &c);
    EXPECT_FALSE(broken.IsConfigured());
    EXPECT_TRUE(broken.GetNamesQuery(SqlText(), SqlText(), "t", SqlText()).IsEmpty());
    broken.SetSelectedItems({names[0]}, false);
    broken.GetCondition(" OR ", condition, joins);
    EXPECT_TRUE(condition.IsEmpty());
}

// A browser window that records the controller's calls; its refresh asks
// for another refilter, as a view's slot may.
class RecordingBrowser : public IPresetBrowserView
{
public:
    // Keeps a reference, so the controller must outlive the window.
    explicit RecordingBrowser(PresetBrowserController& controller) : mController(controller) {}
    void UpdateCategoryCombobox() override { mCalls.push_back("combobox"); }
    // Leaves no entry, and neither does ScrollResultListToRow, so tests that compare whole call
    // lists do not depend on them.
    void RefreshResultCount() override {}
    void SelectResultRow(int32_t row, bool) override { mCalls.push_back("select " + std::to_string(row)); }
    void RefreshResultList(bool) override
    {
        mCalls.push_back("refresh");
        // Calls back into the controller in the middle of its own refresh. Unless the controller
        // ignored this nested call, the two would call each other without end.
        mController.filterResultList(true, true);
    }
    void ClearSearchFields() override { mCalls.push_back("clear"); }
    void SetHintText(const std::string& text) override { mCalls.push_back("hint " + text); }
    void SetHintVisible(bool visible) override { mCalls.push_back(visible ? "hint shown" : "hint hidden"); }
    std::string GetBrowserInstallHint() const override { return ""; }
    void EmitCategorySignal(int32_t category) override
    {
        mCalls.push_back("category " + std::to_string(category));
    }
    void ScrollResultListToRow(int32_t) override {}
    IPresetManager* GetPresetManager() const override { return nullptr; }
    PresetBrowserController& mController;
    std::vector<std::string> mCalls;
};

class RecordingButton : public ICategoryButton
{
public:
    bool GetToggleState() const override { return mOn; }
    // The six colours differ, so a test can tell from the stored value which state the controller
    // applied.
    uint32_t GetOnBackgroundColour() const override { return 0xFF000001; }
    uint32_t GetOffBackgroundColour() const override { return 0xFF000002; }
    uint32_t GetOnTextColour() const override { return 0xFF000003; }
    uint32_t GetOffTextColour() const override { return 0xFF000004; }
    uint32_t GetDisabledBackgroundColour() const override { return 0xFF000005; }
    uint32_t GetDisabledTextColour() const override { return 0xFF000006; }
    void SetBackgroundColour(uint32_t colour) override { mBackground = colour; }
    void SetTextColour(uint32_t colour) override { mText = colour; }
    void Repaint() override { ++mRepaints; }
    bool mOn = false;
    // None of the six colours is 0, so 0 means that no colour has been set yet.
    uint32_t mBackground = 0;
    uint32_t mText = 0;
    int mRepaints = 0;
};

TEST_F(ResultList, RefreshWithAView)
{
    PresetBrowserController& c = *mController;
    RecordingBrowser browser(c);
    c.SetBrowserView(&browser);

    c.filterResultList(true, true);
    EXPECT_EQ(browser.mCalls, std::vector<std::string>{"refresh"}) << "the nested refilter is dropped";

    // Categories: entry 0 "All Sounds", the others by name; outside the
    // multi-instrument entry only "All" is offered.
    EXPECT_EQ(c.GetCategoryEntry(0).mValue, "All Sounds");
    EXPECT_EQ(c.GetCategoryEntry(2).mTitle, "Categories");
    EXPECT_EQ(c.GetCategoryEntry(2).mValue, GetInstrumentCategoryName(2));
    // One button is switched on and belongs to an available category, the other to an unavailable
    // one. This covers the "on" and the "disabled" colours in one update.
    RecordingButton available;
    available.mOn = true;
    RecordingButton unavailable;
    c.SetCategoryButton(0, &available);
    c.SetCategoryButton(3, &unavailable);
    c.UpdateFilterAvailability();
    EXPECT_TRUE(c.IsCategoryAvailable(0));
    for (std::size_t k = 1; k <= 4; ++k)
    {
        EXPECT_FALSE(c.IsCategoryAvailable(k)) << k;
    }
    EXPECT_EQ(available.mBackground, 0xFF000001u);
    EXPECT_EQ(available.mText, 0xFF000003u);
    EXPECT_EQ(unavailable.mBackground, 0xFF000005u);
    EXPECT_EQ(unavailable.mText, 0xFF000006u);
    available.mOn = false;
    // Picks between the on and off colours from the button's toggle state. A null button is
    // accepted, as the call further down shows.
    ApplyToggleColours(&available);
    EXPECT_EQ(available.mBackground, 0xFF000002u);
    EXPECT_EQ(available.mText, 0xFF000004u);
    ApplyToggleColours(nullptr);

    // The Instruments section follows the instrument's variation entry.
    struct SectionView : RecordingView
    {
        bool HasSection() const override { return true; }
        void SetSectionVisible(bool visible) override { mShown = visible; }
        // Starts at -1, neither shown nor hidden, so a missing call fails whichever state is
        // expected.
        int mShown = -1;
    } section;
    c.GetVariationsController().SetComponent(&section);
    // The sequence shown, hidden, shown makes the section change in both directions, so a value
    // left from the step before cannot pass.
    for (const auto& [instrument, shown] :
         std::vector<std::pair<uint32_t, bool>>{{17, true}, {26, false}, {1, true}})
    {
        c.SetOwnInstrumentId(instrument);
        c.UpdateFilterAvailability();
        EXPECT_EQ(section.mShown, shown ? 1 : 0) << instrument;
        EXPECT_EQ(c.GetVariationsController().IsEnabled(), shown) << instrument;
    }
    // The section, the buttons and the browser are locals of this test. They are detached here
    // because TearDown destroys the controller after they are gone.
    c.GetVariationsController().SetComponent(nullptr);
    c.SetOwnInstrumentId(static_cast<uint32_t>(GetThisInstrumentId()));
    c.SetCategoryButton(0, nullptr);
    c.SetCategoryButton(3, nullptr);
    c.SetBrowserView(nullptr);
}

TEST_F(ResultList, InstrumentCategoryAndClearing)
{
    PresetBrowserController& c = *mController;
    RecordingBrowser browser(c);
    // Fills the result rows, since a preset's key is taken from row 0 below.
    c.filterPresetList("", false, 2, 1, false, 2, false);
    c.InsertTags({"Live"});
    c.LinkPresetToTags({"Live"}, c.GetModel().mResultRows.at(0).mKey, true);
    // The tag family lists "Live" once its names are refilled, after the tag has been inserted and
    // linked.
    c.UpdateSmartFilledControllers(false);
    ASSERT_EQ(c.GetTagsController().GetNames(), std::vector<std::string>{"Live"});
    // A category of 5 is not accepted, and the current one stays at 0.
    c.SetInstrumentCategory(5);
    EXPECT_EQ(c.GetCurrentInstrumentCategory(), 0);

    for (const bool withView : {false, true})
    {
        SCOPED_TRACE(withView ? "view" : "no view");
        c.SetBrowserView(withView ? &browser : nullptr);
        // All three families start each round inactive. Choosing category 2 then activates the
        // variations, but only when a view is attached, and leaves the types inactive.
        c.GetTypesController().SetActive(false);
        c.GetVariationsController().SetActive(false);
        c.GetCharacteristicsController().SetActive(false);
        c.SetInstrumentCategory(2);
        EXPECT_EQ(c.GetCurrentInstrumentCategory(), 2);
        EXPECT_EQ(c.GetVariationsController().IsActive(), withView);
        EXPECT_FALSE(c.GetTypesController().IsActive());

        const std::string tag = "Live";
        c.GetTagsController().SetSelectedItems({tag}, false);
        c.GetTypesController().SetSelectedItems({c.GetTypesController().GetNames()[0]}, false);
        c.SetSearchText("warm");
        // Drops the calls made while the filters were set up, so that "clear" and "select -1" are
        // the first and last calls of ClearAllFilters itself.
        browser.mCalls.clear();
        c.ClearAllFilters(true);
        EXPECT_EQ(c.GetCurrentInstrumentCategory(), 0);
        EXPECT_TRUE(c.GetResultQuery().mSearchText.empty());
        EXPECT_FALSE(c.GetTypesController().HasSelection());
        EXPECT_EQ(c.GetTagsController().GetSelectedItems(), std::vector<std::string>{tag}) << "tags stay";
        if (withView)
        {
            EXPECT_EQ(browser.mCalls.front(), "clear");
            EXPECT_EQ(browser.mCalls.back(), "select -1");
        }
        // Undoes the deactivation from the start of the round.
        c.GetTypesController().SetActive(true);
        c.GetCharacteristicsController().SetActive(true);
    }
    c.SetBrowserView(nullptr);
}

// One selected type (or a tag) still counts as no filter; anything more does.
TEST_F(ResultList, FilterIsActiveBeyondOneType)
{
    PresetBrowserController& c = *mController;
    const std::vector<std::string> types = c.GetTypesController().GetNames();
    const std::vector<std::string> packs = c.GetPacksController().GetNames();
    ASSERT_GE(types.size(), 2U);
    ASSERT_FALSE(packs.empty());
    struct SCase
    {
        const char* mWhat;
        std::vector<std::string> mTypes;
        std::vector<std::string> mPacks;
        std::vector<std::string> mVariations;
        std::string mSearch;
        bool mActive;
    };
    // "one type" and "two types" mark the boundary: {types[0]} alone is not an active filter, a
    // second type makes it one, and so does a search text beside a single type.
    for (const SCase& row :
         {SCase{"nothing", {}, {}, {}, "", false}, SCase{"one type", {types[0]}, {}, {}, "", false},
          SCase{"two types", {types[0], types[1]}, {}, {}, "", true},
          SCase{"a pack", {}, {packs[0]}, {}, "", true}, SCase{"a variation", {}, {}, {"Any"}, "", true},
          SCase{"a search text", {types[0]}, {}, {}, "warm", true}})
    {
        SCOPED_TRACE(row.mWhat);
        c.GetTypesController().SetSelectedItems(row.mTypes, false);
        c.GetPacksController().SetSelectedItems(row.mPacks, false);
        c.GetVariationsController().SetSelectedItems(row.mVariations, false);
        c.SetSearchText(row.mSearch);
        EXPECT_EQ(c.IsFilterActive(), row.mActive);
    }
    // The loop's last case leaves a type and a search text behind. They are cleared so that the
    // characteristic alone has to make the filter active.
    c.ClearAllFilters(false);
    c.GetCharacteristicsController().SetSelectedItems({"Bright"}, false);
    EXPECT_TRUE(c.IsFilterActive()) << "a characteristic";
    c.ClearAllFilters(false);
    EXPECT_FALSE(c.IsFilterActive());
}

TEST_F(ResultList, LookupsAndCounts)
{
    PresetBrowserController& c = *mController;
    c.filterPresetList("", false, 2, 1, false, 2, false);
    // A copy, so the rows stay comparable while later calls work on the model.
    const auto rows = c.GetModel().mResultRows;
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(c.GetInstrumentPresetCount(), rows.size());
    // The total may be larger than the list, because it can include presets that this browser does
    // not show.
    EXPECT_GE(c.GetPresetCount(), rows.size());

    const PresetDataId id = rows[2].mId;
    const int32_t last = static_cast<int32_t>(rows.size());
    // The hint is a row to try first. Too low, past the end, wrong or right, it must not change
    // the answer, which is row 2.
    for (const int32_t hint : {-1, last, 0, 2})
    {
        EXPECT_EQ(c.FindPresetInResults(id, hint), 2) << hint;
    }
    // Differs from row 2 in its name alone. With 2 as the hint, this shows that the hinted row is
    // compared and not taken on faith.
    PresetDataId absent = id;
    absent.mName = "Not Listed";
    EXPECT_EQ(c.FindPresetInResults(absent, 2), -1);

    EXPECT_FALSE(c.SelectResultByName("Not Listed"));
    ASSERT_TRUE(c.SelectResultByName(rows[1].mId.mName));
    EXPECT_EQ(c.GetModel().mCurrentFilePath, rows[1].mFilePath);
    EXPECT_EQ(c.GetModel().mSelectedRow, c.FindPresetInResults(rows[1].mId, 1));

    // A controller on a fresh folder that has never been populated: the count is 0 and a lookup
    // with hint 0 finds no row instead of reading past an empty list.
    Folders empty;
    const auto fresh = CatalogueTest::IdleController(empty);
    EXPECT_EQ(fresh->GetPresetCount(), 0u);
    EXPECT_EQ(fresh->FindPresetInResults(id, 0), -1);
}

} // namespace

namespace
{
// The registry's creator: a browser that answers the preset manager, or
// none at all when its catalogue cannot open.
TEST(PresetBrowserCreator, AnswersTheSeamOrDisablesTheBrowser)
{
    juce::MessageManager::getInstance();
    {
        Folders folders;
        IPresetManager manager;
        {
            // Creates the catalogue with a status entry and closes it at the end of this scope,
            // before the creator opens the same path.
            Vantrel::JuceVantrelLib::PresetBrowserModel model(folders.Catalogue(), {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        std::unique_ptr<IPresetBrowserController> browser =
            CreatePresetBrowserControllerOrNull(folders.Catalogue(), manager, {"Corvana"}, true, 0, false);
        ASSERT_NE(browser, nullptr);
        EXPECT_FALSE(browser->IsSoundStoreController());
        EXPECT_EQ(browser->GetSelectedPart(), 0);
        EXPECT_NE(browser->GetPlaylistController(), nullptr);
        EXPECT_EQ(browser->GetInstrumentList(),
                  std::vector<std::string>{std::to_string(GetThisInstrumentId())});

        PresetDataId id("Seam Pack", "Seam Preset", "Standard", "Someone", 0);
        id.mInstrumentId = GetThisInstrumentId();
        const std::string path = folders.mRoot + "/Corvana/User/Seam Pack/Seam Preset";
        // The lookups below must see the new entry straight away, with no refill or populate call
        // in between.
        browser->UpdatePresetEntry(id, path, false, true);
        EXPECT_EQ(browser->GetStoredPresetFilePath(id), path);
        EXPECT_TRUE(browser->PackNameExists("Seam Pack"));
        EXPECT_TRUE(browser->PresetNameExists("Seam Preset"));
        EXPECT_FALSE(browser->PackNameExists("Other Pack"));

        // Only a store controller is the manager's store, and its page is
        // closed.
        manager.SetPresetBrowserController(std::move(browser));
        EXPECT_EQ(manager.GetSoundStoreController(), nullptr);
        auto store = std::make_unique<SoundStoreController>(folders.Catalogue(), &manager,
                                                            std::vector<std::string>{"Corvana"});
        EXPECT_FALSE(store->IsStoreOpen());
        // Taken before the move, which leaves store empty, so that the manager's answer can be
        // compared with it.
        const SoundStoreController* raw = store.get();
        manager.SetPresetBrowserController(std::move(store));
        EXPECT_EQ(manager.GetSoundStoreController(), raw);
        // The store was given a pointer to the manager and the path of the catalogue, so it is let
        // go while both still exist.
        manager.ReleasePresetBrowserController();
    }
    {
        Folders folders;
        IPresetManager manager;
        // Puts a directory where the database file belongs. SQLite cannot open a directory, so
        // this forces the failure.
        std::filesystem::create_directories(folders.Catalogue());
        // Set up before the creator runs, because the message is logged during that call.
        LogSink log("init debug\ndatabase debug\n");
        EXPECT_EQ(
            CreatePresetBrowserControllerOrNull(folders.Catalogue(), manager, {"Corvana"}, true, 0, false),
            nullptr);
        EXPECT_TRUE(log.Contains("Preset browser disabled: ")) << log.Text();
    }
    // Both controllers' scopes have ended by now, so nothing in this test still needs the message
    // manager.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
} // namespace
