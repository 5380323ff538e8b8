#pragma once

#include "jucevantrellib/WidgetModels/BrowserWidgetMaths.h"

#include <cstdint>
#include <vector>

// The playlist views' rules without a GUI: the next free playlist number, the
// rows that fold with a playlist, the live view's blocks, rows and arrow
// keys, and where a drag over the playlist list would land. Every tree tests
// them; the views feed them from the playlist controller's rows.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// A playlist holds at most this many entries.
constexpr int32_t kPlaylistSlotCount = 128;

// The largest stored playlist number + 1; 0 with none; -1 once the largest
// number is 127 or more (no further playlist fits).
int32_t NextFreePlaylistIndex(const std::vector<int32_t>& storedIndices);

// True when the stored numbers, in playlist order, are not 0, 1, 2 ...
bool PlaylistIndicesHaveGaps(const std::vector<int32_t>& storedIndices);

// The rows [mFirst, mEnd) shown or hidden with a playlist: those after its
// row up to the next playlist's row (nextRow -1 for the last playlist, then
// its entry count decides).
struct SRowRange
{
    int32_t mFirst = 0;
    int32_t mEnd = 0;
    bool operator==(const SRowRange& other) const { return mFirst == other.mFirst && mEnd == other.mEnd; }
};
SRowRange PlaylistFoldRange(int32_t playlistRow, int32_t nextPlaylistRow, int32_t entryCount);

// A separator line's thickness at a scale: the scale truncated, at least 1.
int32_t SeparatorThickness(float scale);

// The list's row heights: playlist rows 88, entry rows 71 unscaled.
int32_t PlaylistRowHeight(float scale, bool playlistRow);
// The side of a row's delete and edit buttons: two fifths of its height,
// small enough that both sit right of a short name.
int32_t PlaylistActionIconSize(float scale, bool playlistRow);

// The live view. Blocks are the playlists in order; each counts one header
// row and one row per entry.
struct SBlockEntry
{
    int32_t mBlock = -1;
    // -1: the block's header.
    int32_t mEntry = 0;
    bool operator==(const SBlockEntry& other) const
    {
        return mBlock == other.mBlock && mEntry == other.mEntry;
    }
};
// The block and entry of a flat row; past every row the last block's entry
// 0; block -1 without blocks.
SBlockEntry RowToBlockEntry(const std::vector<int32_t>& blockEntryCounts, int32_t row);
// The flat row of entry slot of block; -1 outside the blocks.
int32_t LiveEntryRow(const std::vector<int32_t>& blockEntryCounts, int32_t block, int32_t slot);

struct SLiveLayout
{
    // Header height, entry height and text margin after scaling.
    int32_t mHeader = 0;
    int32_t mEntry = 0;
    int32_t mMargin = 0;
    std::vector<SBox> mBlocks;
    int32_t mTotalHeight = 0;
};
// Blocks stacked from y 0: x = width x 0.015 truncated, width - 2x wide,
// header + entry x count high.
SLiveLayout LayoutLiveBlocks(int32_t panelWidth, float scale, int32_t playlistHeight, int32_t presetHeight,
                             int32_t margin, const std::vector<int32_t>& blockEntryCounts);

// An arrow key in the live view, from the controller's selected row over the
// rows' kinds: playlist rows passed on the way become the selected row, the
// first entry row found is loaded (-1: nothing). Up stops at row 0, down
// before the last row.
struct SLiveStep
{
    int32_t mSelectedRow = -1;
    int32_t mLoadRow = -1;
    bool operator==(const SLiveStep& other) const
    {
        return mSelectedRow == other.mSelectedRow && mLoadRow == other.mLoadRow;
    }
};
SLiveStep LiveArrowStep(const std::vector<bool>& rowIsPlaylist, int32_t selectedRow, bool up);

// Drag and drop over the playlist list.
// One entry of a playlist for the fill count: its slot and whether it has a
// file.
struct SFillEntry
{
    int32_t mSlot = 0;
    bool mHasPath = false;
};
// How full a playlist counts: the 1-based rank of its last entry with a slot
// up to 127 and a file, -1 when that rank is above 127, 0 with none.
int32_t PlaylistFillCount(const std::vector<SFillEntry>& entries);
// Whether dragged presets may drop onto a playlist of that fill count, and
// whether its row flashes when the drag starts (one entry fewer).
bool PresetsFitPlaylist(int32_t fillCount, int32_t dragged);
bool PresetsFlashPlaylist(int32_t fillCount, int32_t dragged);
// The flash's background alpha at a countdown of 10 down to 0.
float DropFlashAlpha(float activeAlpha, int32_t countdown);

// A dragged playlist row over row a: a's stored number (c), the source's
// position (e), the position's y inside a, a's height and the number of
// playlists; aIsPlaylistRow false for entries and the trailing row. The new
// number, -1 for none.
int32_t PlaylistMoveTarget(bool aIsPlaylistRow, int32_t storedNumber, int32_t sourcePosition, int32_t y,
                           int32_t height, int32_t playlistCount);

// A dragged entry row (source row c) over row b; lastEntryRow is the last
// entry row of the source's playlist, y the position inside b and
// draggedHeight the dragged row's height. (b, before) or (-1, true) when the
// entry would stay where it is.
struct SEntryTarget
{
    int32_t mRow = -1;
    bool mBefore = true;
    bool operator==(const SEntryTarget& other) const
    {
        return mRow == other.mRow && mBefore == other.mBefore;
    }
};
SEntryTarget EntryMoveTarget(int32_t targetRow, int32_t sourceRow, int32_t lastEntryRow, int32_t y,
                             int32_t draggedHeight);

// Where dropped presets go on row a of playlist e: the insertion row and
// whether they are appended (a playlist's own row, or the lower half of its
// last row).
struct SPresetDrop
{
    int32_t mRow = -1;
    bool mAppend = false;
    bool operator==(const SPresetDrop& other) const { return mRow == other.mRow && mAppend == other.mAppend; }
};
SPresetDrop PresetDropPlace(int32_t row, bool header, bool upperHalf, bool rowIsLastOfPlaylist);

// True when y inside a row of that height lies in its upper half.
bool InUpperHalf(int32_t y, int32_t height);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
