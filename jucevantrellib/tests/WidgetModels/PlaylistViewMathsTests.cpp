#include "WidgetModels/PlaylistViewMaths.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(PlaylistViewMaths, NextFreeIndexAndGaps)
{
    EXPECT_EQ(NextFreePlaylistIndex({}), 0);
    EXPECT_EQ(NextFreePlaylistIndex({0, 3, 1}), 4);
    EXPECT_EQ(NextFreePlaylistIndex({126}), 127);
    EXPECT_EQ(NextFreePlaylistIndex({0, 127}), -1);
    EXPECT_EQ(NextFreePlaylistIndex({200}), -1);
    EXPECT_FALSE(PlaylistIndicesHaveGaps({}));
    EXPECT_FALSE(PlaylistIndicesHaveGaps({0, 1, 2}));
    EXPECT_TRUE(PlaylistIndicesHaveGaps({0, 1, 3}));
    EXPECT_TRUE(PlaylistIndicesHaveGaps({1}));
}

TEST(PlaylistViewMaths, FoldRangesSeparatorsAndRowHeights)
{
    // Playlist rows 0 (two entries), 3 (none) and 4 (three entries, last).
    EXPECT_EQ(PlaylistFoldRange(0, 3, 2), (SRowRange{1, 3}));
    EXPECT_EQ(PlaylistFoldRange(3, 4, 0), (SRowRange{4, 4}));
    EXPECT_EQ(PlaylistFoldRange(4, -1, 3), (SRowRange{5, 8}));
    EXPECT_EQ(SeparatorThickness(0.75f), 1);
    EXPECT_EQ(SeparatorThickness(1.0f), 1);
    EXPECT_EQ(SeparatorThickness(2.0f), 2);
    EXPECT_EQ(PlaylistRowHeight(1.0f, true), 88);
    EXPECT_EQ(PlaylistRowHeight(1.0f, false), 71);
    EXPECT_EQ(PlaylistRowHeight(0.75f, false), 53);
    EXPECT_EQ(PlaylistActionIconSize(1.0f, true), 35);
    EXPECT_EQ(PlaylistActionIconSize(0.75f, false), 21);
}

TEST(PlaylistViewMaths, LiveBlocksRowsAndClicks)
{
    const SLiveLayout layout = LayoutLiveBlocks(400, 1.0f, 60, 50, 0, {3, 2});
    ASSERT_EQ(layout.mBlocks.size(), 2u);
    EXPECT_EQ(layout.mBlocks[0].mH, 60 + 3 * 50);
    EXPECT_EQ(layout.mBlocks[1].mY, 210);
    EXPECT_EQ(layout.mBlocks[1].mH, 60 + 2 * 50);
    EXPECT_EQ(layout.mBlocks[0].mX, 6);
    EXPECT_EQ(layout.mBlocks[0].mW, 388);
    EXPECT_EQ(layout.mTotalHeight, 370);
    const SLiveLayout scaled = LayoutLiveBlocks(400, 2.0f, 60, 50, 5, {1});
    EXPECT_EQ(scaled.mTotalHeight, 220);
    EXPECT_EQ(scaled.mMargin, 10);

    // Rows: 0 header, 1..3 entries, 4 header, 5..6 entries.
    const std::vector<int32_t> counts{3, 2};
    const struct
    {
        int32_t mRow;
        SBlockEntry mExpected;
    } rows[] = {{0, {0, -1}}, {1, {0, 0}}, {3, {0, 2}}, {4, {1, -1}}, {5, {1, 0}}, {6, {1, 1}}, {40, {1, 0}}};
    for (const auto& c : rows)
    {
        EXPECT_EQ(RowToBlockEntry(counts, c.mRow), c.mExpected) << c.mRow;
    }
    EXPECT_EQ(RowToBlockEntry({}, 2).mBlock, -1);
    EXPECT_EQ(LiveEntryRow(counts, 1, 0), 5);
    EXPECT_EQ(LiveEntryRow(counts, 0, 2), 3);
    EXPECT_EQ(LiveEntryRow(counts, 2, 0), -1);
}

TEST(PlaylistViewMaths, LiveArrowKeys)
{
    // P E E P P E: an empty playlist between two.
    const std::vector<bool> kinds{true, false, false, true, true, false};
    const struct
    {
        int32_t mSelected;
        bool mUp;
        SLiveStep mExpected;
    } steps[] = {
        {1, true, {0, -1}},                        // the first entry: only the playlist row above
        {0, true, {0, -1}},                        // row 0: nothing
        {-1, true, {-1, -1}}, {-1, false, {0, 1}}, // no selection: the first entry
        {2, false, {4, 5}},                        // over both playlist rows
        {5, true, {3, 2}},    {5, false, {5, -1}}, // the last row
    };
    for (const auto& c : steps)
    {
        EXPECT_EQ(LiveArrowStep(kinds, c.mSelected, c.mUp), c.mExpected) << c.mSelected << " " << c.mUp;
    }
}

TEST(PlaylistViewMaths, FillCountsAndDropLimits)
{
    EXPECT_EQ(PlaylistFillCount({}), 0);
    EXPECT_EQ(PlaylistFillCount({{0, true}, {1, true}, {2, false}}), 2);
    EXPECT_EQ(PlaylistFillCount({{0, false}}), 0);
    std::vector<SFillEntry> full;
    for (int32_t slot = 0; slot < 128; ++slot)
    {
        full.push_back({slot, true});
    }
    EXPECT_EQ(PlaylistFillCount(full), -1);
    full.pop_back();
    EXPECT_EQ(PlaylistFillCount(full), 127);
    // 125 entries: three more still drop (128) but no longer flash (127).
    EXPECT_TRUE(PresetsFitPlaylist(125, 3));
    EXPECT_FALSE(PresetsFlashPlaylist(125, 3));
    EXPECT_TRUE(PresetsFlashPlaylist(124, 3));
    EXPECT_FALSE(PresetsFitPlaylist(126, 3));
    EXPECT_FALSE(PresetsFitPlaylist(-1, 1));
    EXPECT_FLOAT_EQ(DropFlashAlpha(0.8f, 10), 0.8f);
    EXPECT_FLOAT_EQ(DropFlashAlpha(0.8f, 5), 0.4f);
    EXPECT_FLOAT_EQ(DropFlashAlpha(0.8f, 0), 0.0f);
}

TEST(PlaylistViewMaths, PlaylistMoveThirds)
{
    // Three playlists, rows 90 high: thirds end at 30 and 60.
    const struct
    {
        int32_t mTarget, mSource, mY;
        int32_t mExpected;
    } cases[] = {
        {2, 0, 10, 1},  // upper third, source two above: lands before it
        {0, 2, 10, 0},  // source below
        {1, 0, 10, -1}, // the playlist just above
        {1, 1, 10, -1}, // itself
        {1, 0, 45, -1}, // middle third
        {2, 0, 70, 3},  // lower third of the last playlist
        {2, 2, 70, -1}, // the last playlist onto itself
        {1, 0, 70, -1}, // lower third of a playlist that is not last
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PlaylistMoveTarget(true, c.mTarget, c.mSource, c.mY, 90, 3), c.mExpected)
            << c.mTarget << " " << c.mSource << " " << c.mY;
    }
    EXPECT_EQ(PlaylistMoveTarget(false, 1, 0, 10, 90, 3), -1);
}

TEST(PlaylistViewMaths, EntryMoveHalves)
{
    // Playlist row 0, entries 1..3 (last 3), rows 70 high; the source row 2.
    const struct
    {
        int32_t mTarget, mY;
        SEntryTarget mExpected;
    } cases[] = {
        {2, 10, {}},         // its own row
        {3, 10, {}},         // upper half of the row just below
        {1, 10, {1, true}},  // before the row above
        {3, 50, {3, false}}, // lower half of the last entry: after it
        {4, 10, {4, true}},  // the next playlist's row: end of this one
        {-1, 10, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(EntryMoveTarget(c.mTarget, 2, 3, c.mY, 70), c.mExpected) << c.mTarget << " " << c.mY;
    }
    EXPECT_EQ(EntryMoveTarget(2, 3, 3, 10, 70), (SEntryTarget{2, true})); // the last entry up one
    EXPECT_EQ(EntryMoveTarget(3, 3, 3, 50, 70), SEntryTarget{});          // the last entry after itself
}

TEST(PlaylistViewMaths, PresetDropPlaces)
{
    EXPECT_TRUE(InUpperHalf(35, 71));
    EXPECT_FALSE(InUpperHalf(36, 71));
    const struct
    {
        int32_t mRow;
        bool mHeader, mUpper, mLast;
        SPresetDrop mExpected;
    } cases[] = {
        {0, true, true, false, {0, true}}, // a playlist's own row: append
        {0, true, false, false, {1, true}},
        {3, false, true, true, {3, false}}, // upper half of the last entry: before it
        {3, false, false, true, {4, true}}, // lower half of the last entry: append
        {2, false, false, false, {3, false}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PresetDropPlace(c.mRow, c.mHeader, c.mUpper, c.mLast), c.mExpected) << c.mRow;
    }
}
