/*
 * Checks the functions behind the search results: what a kind of filter maps to, how names match,
 * how the highlight moves and where results are drawn. Results share one running index across five
 * groups, and the group counts alone tell where a group starts. An index of -1 stands for no
 * result, so the walking functions accept and return it.
 */
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(SearchResultMaths, KindTableGivesNamesTablesGroupsAndLimits)
{
    struct SCase
    {
        int mKind;
        const char* mName;
        const char* mTable;
        // Kinds can share a group: 5 and 6 both go to group 3, 7 and 8 to group 4.
        int mGroup;
        int mLimit;
    };
    const SCase cases[] = {
        {0, "Category", "", kNoSearchGroup, -1},
        {1, "Custom", "", kNoSearchGroup, -1},
        {2, "Instrument", "Variations", 0, -1},
        {3, "Type", "Types", 1, -1},
        {4, "Style", "Characteristics", 2, -1},
        {5, "User Bank", "Packs", 3, -1},
        {6, "Bank", "Purchasable_Packs", 3, 2},
        {7, "Store (Bank)", "Purchasable_Packs", 4, 2},
        {8, "Store (Preset)", "Purchasable_Packs_Presets", 4, 2},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(SearchFilterDisplayName(c.mKind), c.mName);
        EXPECT_EQ(SearchFilterTable(c.mKind), c.mTable);
        EXPECT_EQ(SearchResultGroup(c.mKind), c.mGroup) << c.mKind;
        EXPECT_EQ(SearchKindLimit(c.mKind), c.mLimit) << c.mKind;
        EXPECT_EQ(IsStoreSearchKind(c.mKind), c.mKind == 7 || c.mKind == 8);
    }
    // Just outside the valid 0 to 8 on both sides, and far beyond. The two text lookups throw for
    // these, while the group lookup returns kNoSearchGroup.
    for (const int bad : {-1, 9, 100})
    {
        try
        {
            SearchFilterDisplayName(bad);
            // Reached only if the call did not throw.
            ADD_FAILURE() << bad;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "Invalid filter type conversion.");
        }
        try
        {
            SearchFilterTable(bad);
            ADD_FAILURE() << bad;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "Invalid filter table conversion.");
        }
        EXPECT_EQ(SearchResultGroup(bad), kNoSearchGroup);
    }
    EXPECT_EQ(SearchGroupColumns(0), 3);
    EXPECT_EQ(SearchGroupColumns(2), 3);
    EXPECT_EQ(SearchGroupColumns(3), 2);
    EXPECT_EQ(SearchGroupColumns(4), 2);
}

TEST(SearchResultMaths, MatchingIgnoresCaseAndSpacesOnBothSides)
{
    EXPECT_EQ(NormaliseSearchText("Warm Pad "), "warmpad");
    EXPECT_TRUE(SearchNameMatches("warmpad", "Warm Pad"));
    // The name has to contain the search text, not the reverse: "Warm" does not match "warmpad"
    // below.
    EXPECT_TRUE(SearchNameMatches("Big Warm Pads", "warmpad"));
    // An underscore is an ordinary character here, not a wildcard as in SQL LIKE.
    EXPECT_TRUE(SearchNameMatches("a_b", "_"));
    EXPECT_FALSE(SearchNameMatches("ab", "_"));
    EXPECT_FALSE(SearchNameMatches("Warm", "warmpad"));
    // An empty search text matches any name.
    EXPECT_TRUE(SearchNameMatches("anything", ""));
}

TEST(SearchResultMaths, HighlightWalksResultsAndGroups)
{
    // 2 instruments, no types, 4 styles, 1 bank, 2 store results.
    const SearchGroupCounts counts = {2, 0, 4, 1, 2};
    EXPECT_EQ(SearchResultCount(counts), 9);
    // The groups start at 0, 2, 2, 6 and 7; the empty type group shares its start with the styles
    // and owns no index.
    const int groups[] = {0, 0, 2, 2, 2, 2, 3, 4, 4};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(SearchGroupOfResult(counts, i), groups[i]) << i;
    }
    EXPECT_EQ(SearchGroupOfResult(counts, -1), kNoSearchGroup);
    EXPECT_EQ(SearchGroupOfResult(counts, 9), kNoSearchGroup);

    struct SCase
    {
        int mFrom;
        int mNext;
        int mPrevious;
        // First result of the next group that has any: from 2, a style, to 6, the bank.
        int mNextGroup;
        // First result of the group before, not of the current one: 5 goes to 0, skipping both the
        // start of the styles at 2 and the empty types.
        int mPreviousGroup;
    };
    const SCase cases[] = {
        {-1, 0, -1, 0, -1}, {0, 1, 0, 2, -1}, {1, 2, 0, 2, -1}, {2, 3, 1, 6, 0}, // past the empty type group
        {5, 6, 4, 6, 0},    {6, 7, 5, 7, 2},  {7, 8, 6, 7, 6}, // the last group keeps its place
        {8, 8, 7, 8, 6},    {9, 8, 8, 9, -1},                  // past the last result: no group
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(NextSearchResult(counts, c.mFrom), c.mNext) << c.mFrom;
        // Needs no counts: it steps back by one and stops at -1.
        EXPECT_EQ(PreviousSearchResult(c.mFrom), c.mPrevious) << c.mFrom;
        EXPECT_EQ(NextSearchGroup(counts, c.mFrom), c.mNextGroup) << c.mFrom;
        EXPECT_EQ(PreviousSearchGroup(counts, c.mFrom), c.mPreviousGroup) << c.mFrom;
    }
    // Only the bank group: down leaves it past the end, up from it is none.
    const SearchGroupCounts banks = {0, 0, 0, 3, 0};
    // The store group after it is empty, so the search for a next group runs out at 3, the total
    // count. Only the last of the five groups returns its own index.
    EXPECT_EQ(NextSearchGroup(banks, 1), 3);
    EXPECT_EQ(PreviousSearchGroup(banks, 1), -1);
    const SearchGroupCounts none = {0, 0, 0, 0, 0};
    EXPECT_EQ(NextSearchGroup(none, -1), -1);
    // Moving on is limited to the last index, which is -1 when there are no results.
    EXPECT_EQ(NextSearchResult(none, -1), -1);
}

// Columns count from 1. Three columns in 600 pixels leave 20 at both sides and 10 between: 20 + 3
// * 180 + 2 * 10 + 20 = 600, so column 2 starts at 20 + 190 = 210.
TEST(SearchResultMaths, ResultsSitInColumnsOfTheirGroup)
{
    // 600 x 60 containers, zones 80 high, scale 1.
    EXPECT_EQ(SearchItemBounds(3, 600, 60, 80, 1.0f, 1), (SSearchItemBox{20, 10, 180, 20}));
    EXPECT_EQ(SearchItemBounds(3, 600, 60, 80, 1.0f, 2), (SSearchItemBox{210, 10, 180, 20}));
    EXPECT_EQ(SearchItemBounds(3, 600, 60, 80, 1.0f, 4),
              (SSearchItemBox{590, 10, 180, 20})); // beyond the row
    // Two columns use narrower margins: 305 + 290 leaves 5 pixels at the right edge.
    EXPECT_EQ(SearchItemBounds(2, 600, 60, 80, 1.0f, 2), (SSearchItemBox{305, 10, 290, 20}));
    // Scale 2 widens the gaps and margins.
    EXPECT_EQ(SearchItemBounds(3, 600, 100, 120, 2.0f, 1), (SSearchItemBox{50, 10, 160, 20}));
    // One row more than asked for, 60 * (3 + 1), but nothing at all for 0 rows.
    EXPECT_EQ(SearchDialogHeight(60, 3), 240);
    EXPECT_EQ(SearchDialogHeight(60, 0), 0);
}

} // namespace
