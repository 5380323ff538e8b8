/*
 * Turns stored playlist numbers, entry counts, row indices and mouse heights into rows, boxes and
 * drop targets. No function keeps state, so what links them is a shared numbering and the limit of
 * 128. RowToBlockEntry, LiveEntryRow and LiveArrowStep count header and entry rows in one flat
 * sequence. PlaylistFillCount yields the number that PresetsFitPlaylist and PresetsFlashPlaylist
 * test, where a negative count refuses the drop.
 */
#include "WidgetModels/PlaylistViewMaths.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

int32_t NextFreePlaylistIndex(const std::vector<int32_t>& storedIndices)
{
    // max_element returns end() for an empty list, which must not be dereferenced.
    if (storedIndices.empty())
    {
        return 0;
    }
    const int32_t largest = *std::max_element(storedIndices.begin(), storedIndices.end());
    // Gaps are not filled: {0, 5} gives 6, not 1. Comparing before adding also keeps the sum from
    // overflowing.
    return largest < kPlaylistSlotCount - 1 ? largest + 1 : -1;
}

bool PlaylistIndicesHaveGaps(const std::vector<int32_t>& storedIndices)
{
    for (std::size_t i = 0; i < storedIndices.size(); ++i)
    {
        // Order counts as well as the values: {1, 0} and {0, 0} both report a gap.
        if (storedIndices[i] != static_cast<int32_t>(i))
        {
            return true;
        }
    }
    return false;
}

SRowRange PlaylistFoldRange(int32_t playlistRow, int32_t nextPlaylistRow, int32_t entryCount)
{
    SRowRange range;
    range.mFirst = playlistRow + 1;
    range.mEnd = nextPlaylistRow >= 0 ? nextPlaylistRow : playlistRow + entryCount + 1;
    // Keeps the range empty instead of reversed when the next row or the entry count lies too low.
    // A playlist at row 4 followed by one at row 5 gives [5, 5).
    range.mEnd = std::max(range.mEnd, range.mFirst);
    return range;
}

int32_t SeparatorThickness(float scale)
{
    return std::max(1, static_cast<int32_t>(scale));
}

int32_t PlaylistRowHeight(float scale, bool playlistRow)
{
    return static_cast<int32_t>(scale * (playlistRow ? 88.0f : 71.0f));
}

int32_t PlaylistActionIconSize(float scale, bool playlistRow)
{
    // Works on the height already truncated to whole pixels: at scale 1 a playlist row gives 88 *
    // 2 / 5 = 35 and an entry row 71 * 2 / 5 = 28.
    return PlaylistRowHeight(scale, playlistRow) * 2 / 5;
}

SBlockEntry RowToBlockEntry(const std::vector<int32_t>& blockEntryCounts, int32_t row)
{
    if (blockEntryCounts.empty())
    {
        return {};
    }
    int32_t header = 0;
    for (std::size_t block = 0; block < blockEntryCounts.size(); ++block)
    {
        // The block covers the rows header to last, both included. With counts {2, 3}, row 4
        // passes block 0 (rows 0 to 2) and falls in block 1 (rows 3 to 6), giving entry 4 - 3 - 1
        // = 0; row 3 gives entry -1.
        const int32_t last = header + blockEntryCounts[block];
        if (last >= row)
        {
            return {static_cast<int32_t>(block), row - header - 1};
        }
        header = last + 1;
    }
    return {static_cast<int32_t>(blockEntryCounts.size()) - 1, 0};
}

int32_t LiveEntryRow(const std::vector<int32_t>& blockEntryCounts, int32_t block, int32_t slot)
{
    if (block < 0 || block >= static_cast<int32_t>(blockEntryCounts.size()))
    {
        return -1;
    }
    // Starts at 1 to skip the header of block 0. With counts {2, 3}, slot 0 of block 1 is row 1 +
    // 3 + 0 = 4, the reverse of RowToBlockEntry. The slot is not checked against the block's
    // count.
    int32_t row = 1;
    for (int32_t i = 0; i < block; ++i)
    {
        row += 1 + blockEntryCounts[static_cast<std::size_t>(i)];
    }
    return row + slot;
}

SLiveLayout LayoutLiveBlocks(int32_t panelWidth, float scale, int32_t playlistHeight, int32_t presetHeight,
                             int32_t margin, const std::vector<int32_t>& blockEntryCounts)
{
    SLiveLayout layout;
    // Heights are truncated before they are multiplied by the count, so all entries of a block
    // have the same whole pixel height.
    layout.mHeader = static_cast<int32_t>(static_cast<float>(playlistHeight) * scale);
    layout.mEntry = static_cast<int32_t>(static_cast<float>(presetHeight) * scale);
    layout.mMargin = static_cast<int32_t>(static_cast<float>(margin) * scale);
    const auto inset = static_cast<int32_t>(static_cast<double>(panelWidth) * 0.015);
    int32_t y = 0;
    for (const int32_t count : blockEntryCounts)
    {
        SBox box{inset, y, panelWidth - 2 * inset, layout.mEntry * count + layout.mHeader};
        layout.mBlocks.push_back(box);
        y += box.mH;
    }
    layout.mTotalHeight = y;
    return layout;
}

SLiveStep LiveArrowStep(const std::vector<bool>& rowIsPlaylist, int32_t selectedRow, bool up)
{
    const auto rows = static_cast<int32_t>(rowIsPlaylist.size());
    SLiveStep step{selectedRow, -1};
    if (up)
    {
        // Taking the smaller value lets a selection past the end start from the last row. With
        // header, entry, header, entry and row 3 selected, up passes header 2 and loads row 1, so
        // the result is {2, 1}.
        for (int32_t row = std::min(selectedRow, rows) - 1; row >= 0 && selectedRow > 0; --row)
        {
            if (!rowIsPlaylist[static_cast<std::size_t>(row)])
            {
                step.mLoadRow = row;
                return step;
            }
            step.mSelectedRow = row;
        }
        return step;
    }
    // Any negative selection starts the search at row 0. If only headers follow, the last of them
    // ends up selected and nothing is loaded.
    for (int32_t row = std::max(selectedRow, -1) + 1; row < rows; ++row)
    {
        if (!rowIsPlaylist[static_cast<std::size_t>(row)])
        {
            step.mLoadRow = row;
            return step;
        }
        step.mSelectedRow = row;
    }
    return step;
}

int32_t PlaylistFillCount(const std::vector<SFillEntry>& entries)
{
    // The index is unsigned, so it is tested before it is decremented; the body sees size - 1 down
    // to 0.
    for (std::size_t i = entries.size(); i-- > 0;)
    {
        if (entries[i].mSlot <= kPlaylistSlotCount - 1 && entries[i].mHasPath)
        {
            const auto rank = static_cast<int32_t>(i) + 1;
            // Entries without a file before the last filled one count too: files at ranks 1 and 3
            // give 3. A file at rank 128 gives -1, which both drop checks refuse.
            return rank <= kPlaylistSlotCount - 1 ? rank : -1;
        }
    }
    return 0;
}

bool PresetsFitPlaylist(int32_t fillCount, int32_t dragged)
{
    return fillCount >= 0 && dragged + fillCount <= kPlaylistSlotCount;
}

bool PresetsFlashPlaylist(int32_t fillCount, int32_t dragged)
{
    return fillCount >= 0 && dragged + fillCount <= kPlaylistSlotCount - 1;
}

float DropFlashAlpha(float activeAlpha, int32_t countdown)
{
    return activeAlpha * static_cast<float>(countdown) / 10.0f;
}

int32_t PlaylistMoveTarget(bool aIsPlaylistRow, int32_t storedNumber, int32_t sourcePosition, int32_t y,
                           int32_t height, int32_t playlistCount)
{
    if (!aIsPlaylistRow || storedNumber < 0 || sourcePosition < 0)
    {
        return -1;
    }
    const int32_t c = storedNumber;
    if (y < height / 3)
    {
        // A negative d means the source comes from above. Over number 3, source 0 gives 2, because
        // the rows close up once the source has left; source 2 already sits there and gives -1;
        // source 5 gives 3.
        const int32_t d = sourcePosition - c;
        if (d < -1)
        {
            return c - 1;
        }
        return d > 0 ? c : -1;
    }
    // Only the last playlist accepts a drop in its lower third, and not from itself. The middle
    // third gives no target.
    if (playlistCount == c + 1 && c != sourcePosition && y > 2 * height / 3)
    {
        return c + 1;
    }
    return -1;
}

SEntryTarget EntryMoveTarget(int32_t targetRow, int32_t sourceRow, int32_t lastEntryRow, int32_t y,
                             int32_t draggedHeight)
{
    if (targetRow < 0)
    {
        return {};
    }
    // Only the last entry row of the source's playlist can take an entry behind it; other rows
    // mean before.
    const bool before = targetRow != lastEntryRow || y <= draggedHeight / 2;
    // The distance tells whether the entry would really move. Source 3 before row 4 gives 0 and
    // source 3 before itself gives 1, both refused; source 5 before row 3 gives 3 and is accepted.
    const int32_t g = std::abs(sourceRow + (before ? 1 : 0) - targetRow);
    const bool valid = sourceRow >= targetRow ? ((before && g > 1) || (!before && g > 0)) : g > 0;
    return valid ? SEntryTarget{targetRow, before} : SEntryTarget{};
}

SPresetDrop PresetDropPlace(int32_t row, bool header, bool upperHalf, bool rowIsLastOfPlaylist)
{
    if (upperHalf)
    {
        return {row, header};
    }
    return {row + 1, header || rowIsLastOfPlaylist};
}

bool InUpperHalf(int32_t y, int32_t height)
{
    // The middle pixel counts as upper: at height 71 the limit is 35.
    return y <= height / 2;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
