/*
 * Describes the search dialog's filter kinds and does the index and layout sums for its grouped
 * results. A kind looks up its name, table and result group in one constant table. Results share
 * one flat index that runs through the groups in order, and the per-group counts passed in are
 * enough to turn an index into a group or a group into its first index. The keyboard moves build
 * on those two conversions. Nothing is stored between calls, so the caller keeps the highlight and
 * passes it in again.
 */
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

struct SKindRow
{
    const char* mDisplayName;
    const char* mTable;
    int mGroup;
};

// Rows are looked up by kind value, so their order must follow the kind constants. A kind without
// a row would get null names, from which no std::string can be built. Bank kinds share group 3 and
// store kinds group 4, so two kinds can feed one result group.
constexpr std::array<SKindRow, kSearchFilterKindCount> kKinds = {{
    {"Category", "", kNoSearchGroup},
    {"Custom", "", kNoSearchGroup},
    {"Instrument", "Variations", 0},
    {"Type", "Types", 1},
    {"Style", "Characteristics", 2},
    {"User Bank", "Packs", 3},
    {"Bank", "Purchasable_Packs", 3},
    {"Store (Bank)", "Purchasable_Packs", 4},
    {"Store (Preset)", "Purchasable_Packs_Presets", 4},
}};

bool ValidKind(int kind)
{
    return kind >= 0 && kind < kSearchFilterKindCount;
}

// The index of the first result of a group.
int GroupStart(const SearchGroupCounts& counts, int group)
{
    // Passing kSearchGroupCount as the group adds up the whole array, which is how
    // SearchResultCount gets its total.
    int start = 0;
    for (int g = 0; g < group; ++g)
    {
        start += counts[static_cast<std::size_t>(g)];
    }
    return start;
}

} // namespace

std::string SearchFilterDisplayName(int kind)
{
    if (!ValidKind(kind))
    {
        throw std::runtime_error("Invalid filter type conversion.");
    }
    return kKinds[static_cast<std::size_t>(kind)].mDisplayName;
}

std::string SearchFilterTable(int kind)
{
    if (!ValidKind(kind))
    {
        throw std::runtime_error("Invalid filter table conversion.");
    }
    return kKinds[static_cast<std::size_t>(kind)].mTable;
}

int SearchResultGroup(int kind)
{
    // An unknown kind gets kNoSearchGroup here, while the name and table lookups throw for it.
    return ValidKind(kind) ? kKinds[static_cast<std::size_t>(kind)].mGroup : kNoSearchGroup;
}

int SearchGroupColumns(int group)
{
    return group < 3 ? 3 : 2;
}

int SearchKindLimit(int kind)
{
    // This is a range test, so it depends on the order of the kind constants: a kind inserted
    // between these two ends would get 2 as well.
    return kind >= kSearchBank && kind <= kSearchStorePreset ? 2 : -1;
}

bool IsStoreSearchKind(int kind)
{
    return kind == kSearchStoreBank || kind == kSearchStorePreset;
}

std::string NormaliseSearchText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        // Only the space character is dropped; tabs stay. Bytes outside A to Z pass unchanged,
        // which keeps UTF-8 sequences whole.
        if (c == ' ')
        {
            continue;
        }
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

bool SearchNameMatches(const std::string& name, const std::string& text)
{
    // Spaces vanish on both sides, so "gb" matches "Big Bass" through "bigbass". An empty or blank
    // text matches every name.
    return NormaliseSearchText(name).find(NormaliseSearchText(text)) != std::string::npos;
}

int SearchResultCount(const SearchGroupCounts& counts)
{
    return GroupStart(counts, kSearchGroupCount);
}

int SearchGroupOfResult(const SearchGroupCounts& counts, int index)
{
    if (index < 0)
    {
        return kNoSearchGroup;
    }
    int end = 0;
    for (int g = 0; g < kSearchGroupCount; ++g)
    {
        end += counts[static_cast<std::size_t>(g)];
        // An empty group leaves end unchanged and so can't claim an index. With counts starting 3,
        // 0, 2, index 3 fails against 3 and 3 and lands in group 2.
        if (index < end)
        {
            return g;
        }
    }
    return kNoSearchGroup;
}

int NextSearchResult(const SearchGroupCounts& counts, int highlight)
{
    const int count = SearchResultCount(counts);
    // A highlight of -1 moves to 0, and the last result stays where it is.
    return count == 0 ? highlight : std::min(highlight + 1, count - 1);
}

int PreviousSearchResult(int highlight)
{
    return highlight > 0 ? highlight - 1 : highlight;
}

int NextSearchGroup(const SearchGroupCounts& counts, int highlight)
{
    if (highlight < 0)
    {
        return SearchResultCount(counts) > 0 ? 0 : highlight;
    }
    const int group = SearchGroupOfResult(counts, highlight);
    if (group < kSearchGroupCount - 1)
    {
        return GroupStart(counts, group + 1);
    }
    return highlight;
}

int PreviousSearchGroup(const SearchGroupCounts& counts, int highlight)
{
    const int group = SearchGroupOfResult(counts, highlight);
    if (group == 0 || group == kNoSearchGroup)
    {
        return -1;
    }
    const int start = GroupStart(counts, group);
    // A start of 0 means that the groups before this one are empty, so there is none to go back
    // to.
    if (start == 0)
    {
        return -1;
    }
    // The result just before this group belongs to the nearest earlier group that has results, so
    // empty groups are passed over. With counts 3, 0, 2 and highlight 4, start is 3, result 2 lies
    // in group 0, and 0 is returned.
    return GroupStart(counts, SearchGroupOfResult(counts, start - 1));
}

SSearchItemBox SearchItemBounds(int columns, int containerWidth, int containerHeight, int zoneHeight,
                                float scale, int n)
{
    const float gap = 10.0f * scale;
    const float margin = 20.0f * scale;
    const float width = static_cast<float>(containerWidth);
    SSearchItemBox box;
    if (columns == 3)
    {
        box.mW = static_cast<int>(width / 3.0f - 2.0f * gap);
    }
    else
    {
        box.mW = static_cast<int>(width / 2.0f - gap);
    }
    box.mH = static_cast<int>(static_cast<float>(containerHeight) - 2.0f * margin);
    // The pixels left over after the boxes and the 10 pixel spaces are split between both sides.
    // At scale 1, three columns in 320 pixels give boxes of 86, free is 42, and x is 21, 117 and
    // 213 for n = 1, 2 and 3; n counts from 1.
    const int free = columns == 3 ? containerWidth - 3 * box.mW - 20 : containerWidth - 2 * box.mW - 10;
    box.mX = free / 2 + (n - 1) * (box.mW + 10);
    box.mY =
        static_cast<int>(static_cast<float>(zoneHeight) / 2.0f - static_cast<float>(box.mH) / 2.0f - margin);
    return box;
}

int SearchDialogHeight(int zoneHeight, int visibleGroups)
{
    return (20 + zoneHeight) * visibleGroups;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
