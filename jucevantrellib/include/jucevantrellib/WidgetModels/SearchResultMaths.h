#pragma once

#include <array>
#include <string>

// The search drop-down of the preset browser without a GUI: the filter kinds
// it searches, their groups and limits, the matching rule, the walk of the
// highlight over the groups and the placement of the results. Every tree
// tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The nine filter kinds shared with the browser's filter lists.
enum ESearchFilterKind : int
{
    kSearchCategory = 0,
    kSearchCustom = 1,
    kSearchInstrument = 2,
    kSearchType = 3,
    kSearchStyle = 4,
    kSearchUserBank = 5,
    kSearchBank = 6,
    kSearchStoreBank = 7,
    kSearchStorePreset = 8,
};
constexpr int kSearchFilterKindCount = 9;
// Groups: 0 instruments, 1 types, 2 styles, 3 banks, 4 store; 5 means none.
constexpr int kSearchGroupCount = 5;
constexpr int kNoSearchGroup = 5;

// Throw std::runtime_error "Invalid filter type conversion." / "Invalid
// filter table conversion." for a kind outside 0..8. Kinds 0 and 1 have no
// table (empty text).
std::string SearchFilterDisplayName(int kind);
std::string SearchFilterTable(int kind);
// The group of a kind; kNoSearchGroup for kinds 0, 1 and any other value.
int SearchResultGroup(int kind);
// 3 for groups 0 to 2, 2 for groups 3 and 4.
int SearchGroupColumns(int group);
// How many names a kind keeps: 2 for the bank and store kinds, -1 for all.
int SearchKindLimit(int kind);
bool IsStoreSearchKind(int kind);

// Lower-case (ASCII) with every space removed: both sides of a match.
std::string NormaliseSearchText(const std::string& text);
// The name contains the text once both are normalised.
bool SearchNameMatches(const std::string& name, const std::string& text);

// The number of results in each group, in group order.
using SearchGroupCounts = std::array<int, kSearchGroupCount>;
int SearchResultCount(const SearchGroupCounts& counts);
// The group of a result index; kNoSearchGroup when it is not a result.
int SearchGroupOfResult(const SearchGroupCounts& counts, int index);
// Each answers the new highlight (-1 none). Next result stops at the last
// result; previous result stops at 0; next group goes past the end of the
// highlight's group (possibly past the last result) and from none to 0;
// previous group goes to the first result of the group before, or to none.
int NextSearchResult(const SearchGroupCounts& counts, int highlight);
int PreviousSearchResult(int highlight);
int NextSearchGroup(const SearchGroupCounts& counts, int highlight);
int PreviousSearchGroup(const SearchGroupCounts& counts, int highlight);

struct SSearchItemBox
{
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
    bool operator==(const SSearchItemBox& other) const
    {
        return mX == other.mX && mY == other.mY && mW == other.mW && mH == other.mH;
    }
};

// The bounds of the n-th result (from 1) of a group, in its container of
// width W and height H, with Z the zone height and s the interface scale.
SSearchItemBox SearchItemBounds(int columns, int containerWidth, int containerHeight, int zoneHeight,
                                float scale, int n);
// The dialog's height for that many visible groups.
int SearchDialogHeight(int zoneHeight, int visibleGroups);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
