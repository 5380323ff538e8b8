/*
 * Exercises the piano roll model without a user interface, through direct edits, stored blocks and
 * simulated mouse gestures. The model holds three grids of floats with one cell per row and step;
 * a note is a length above 0 at its start step, and its parameter values lie in the other two
 * grids. Put fills the grids, and Lengths and Row read them back for comparison. In a gesture
 * UpdateHover chooses the mode, Press fixes the starting point, Drag follows the pointer and
 * Release ends it. Note edits show up in the grids after Release, while value and track length
 * drags are already visible after Drag.
 */
#include "jucevantrellib/WidgetModels/PianoRollModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

using Grid = EPianoRollGrid;
using Mode = EPianoRollEditMode;

// 4 rows of 16 steps over 160 x 40 pixels: cells of 10 x 10.
constexpr int kW = 160;
constexpr int kH = 40;

// The defaults 0.25 and 0.75 differ from the 0.5 and 0.6 that Put writes unless told otherwise, so
// a test can tell a cell that was reset from one that still carries a note's value.
SPianoRollOptions BoundOptions()
{
    SPianoRollOptions options;
    options.mParam1Bound = true;
    options.mParam2Bound = true;
    options.mParam1Default = 0.25f;
    options.mParam2Default = 0.75f;
    return options;
}

// A note of that length at (row, start) with its two values on every step.
void Put(PianoRollModel& model, int row, int start, int length, float v1 = 0.5f, float v2 = 0.6f)
{
    // The length goes into the start cell alone; the note's other steps keep their old length
    // value. Put does not look for overlaps, so callers must place notes on free steps.
    model.SetCell(Grid::kLength, row, start, static_cast<float>(length));
    for (int s = start; s < start + length; ++s)
    {
        model.SetCell(Grid::kParam1, row, s, v1);
        model.SetCell(Grid::kParam2, row, s, v2);
    }
}

std::vector<float> Row(const PianoRollModel& model, Grid grid, int row)
{
    const auto& cells = model.Grid(grid);
    // The grid is stored row by row, so row r begins at r * Steps(). The row has to lie inside the
    // grid, because the iterators are not checked.
    return std::vector<float>(cells.begin() + row * model.Steps(), cells.begin() + (row + 1) * model.Steps());
}

// The length row as text: "." for 0, the length at a start (10 and up as a, b, ...).
std::string Lengths(const PianoRollModel& model, int row)
{
    std::string text;
    for (float v : Row(model, Grid::kLength, row))
    {
        const int n = static_cast<int>(v);
        // One character per step keeps text positions equal to step numbers: a 12-step note at
        // step 4 reads "....c...........". Letters last up to length 35.
        text += n == 0 ? '.' : n < 10 ? static_cast<char>('0' + n) : static_cast<char>('a' + n - 10);
    }
    return text;
}

SPianoRollButtons Left(bool alt = false)
{
    return {true, false, alt};
}
SPianoRollButtons Right()
{
    return {false, true, false};
}

// A whole gesture at cell centres: hover, press, drags, release.
bool Gesture(PianoRollModel& model, double x0, double y0, const std::vector<std::pair<double, double>>& path,
             const SPianoRollButtons& buttons, bool shift = false)
{
    // The hover call has to come first, because it sets the mode that the press and the drags then
    // act on.
    model.UpdateHover(x0, y0, kW, kH, shift);
    model.Press(x0, y0, kW, kH);
    for (const auto& [x, y] : path)
    {
        // Drag gets the press point along with the current one, so each call describes the whole
        // movement since the press and not the distance from the previous call.
        model.Drag(x, y, x0, y0, kW, kH, buttons);
    }
    // The result of Release is passed on; the gesture cases compare it with whether the grids were
    // changed.
    return model.Release(buttons);
}

} // namespace

TEST(PianoRollModel, HelpersTruncRoundAlphaAndKeyRows)
{
    EXPECT_EQ(TruncToInt(15.5), 15);
    EXPECT_EQ(TruncToInt(-2.7), -2);
    // Converting a NaN or an out-of-range double to int is undefined in C++, so the helper has to
    // catch these inputs before the cast: NaN becomes 0 and huge values stop at the int limits.
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(TruncToInt(-1e30), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    struct SAlpha
    {
        float mOpacity;
        int mAlpha;
    };
    // 0.5 gives 127, yet 0.999 must already give 255. Truncating 0.999 * 255 = 254.7 would give
    // 254, so the helper cannot be replaced by that simple product.
    for (const SAlpha& c : {SAlpha{-1.0f, 0}, SAlpha{0.0f, 0}, SAlpha{0.5f, 127}, SAlpha{0.999f, 255},
                            SAlpha{1.0f, 255}, SAlpha{7.0f, 255}, SAlpha{std::nanf(""), 0}})
    {
        EXPECT_EQ(NoteAlpha(c.mOpacity), c.mAlpha) << c.mOpacity;
    }
    // Notes shown for parameter 1: half away from zero, outside 0..1 clamped to 0..127.
    EXPECT_EQ(Param1Note(60.0f / 127.0f), 60);
    EXPECT_EQ(Param1Note(-3.0f), 0);
    EXPECT_EQ(Param1Note(9.0f), 127);
    // Row 0 is a B; rows 1 (A#), 3 (G#), 5 (F#), 8 (D#) and 10 (C#) are black, and so on each octave.
    std::string rows;
    // Two octaves are checked, so the 12-row pattern "wbwbwbwwbwbw" must repeat from row 12 on.
    for (int r = 0; r < 24; ++r)
    {
        rows += IsBlackKeyRow(r) ? 'b' : 'w';
    }
    EXPECT_EQ(rows, "wbwbwbwwbwbwwbwbwbwwbwbw");
}

TEST(PianoRollModel, FindAddDeleteAndToggle)
{
    PianoRollModel model(4, 16, BoundOptions());
    Put(model, 1, 2, 3);
    Put(model, 1, 8, 1);
    struct SFind
    {
        int mRow, mStep, mStart;
    };
    // The notes cover steps 2 to 4 and step 8 of row 1. A covered step leads back to the start, so
    // step 4 gives 2, while step 5 just behind the note gives -1, as do cells outside the grid.
    for (const SFind& c :
         {SFind{1, 2, 2}, SFind{1, 4, 2}, SFind{1, 5, -1}, SFind{1, 8, 8}, SFind{1, 9, -1}, SFind{0, 3, -1},
          SFind{-1, 3, -1}, SFind{1, -1, -1}, SFind{4, 0, -1}, SFind{1, 16, -1}})
    {
        EXPECT_EQ(model.FindNoteStart(c.mRow, c.mStep), c.mStart) << c.mRow << "," << c.mStep;
    }

    // A new note takes the defaults; a covered cell or a cell outside changes nothing.
    EXPECT_TRUE(model.AddNote(1, 12));
    EXPECT_EQ(model.Cell(Grid::kParam1, 1, 12), 0.25f);
    EXPECT_EQ(model.Cell(Grid::kParam2, 1, 12), 0.75f);
    EXPECT_EQ(model.mCurrentLength, 1.0f);
    // Step 3 is covered by the note at 2, so nothing is added, but the call still returns true.
    // The result tells whether the cell lies in the grid, not whether a note was made.
    EXPECT_TRUE(model.AddNote(1, 3));
    EXPECT_FALSE(model.AddNote(1, 16));
    EXPECT_FALSE(model.AddNote(-1, 0));
    EXPECT_EQ(Lengths(model, 1), "..3.....1...1...");

    // Deleting inside a note deletes it at its start; an empty cell is handled too.
    EXPECT_TRUE(model.DeleteNote(1, 4));
    EXPECT_EQ(model.Cell(Grid::kParam1, 1, 2), 0.25f);
    EXPECT_TRUE(model.DeleteNote(0, 0));
    EXPECT_FALSE(model.DeleteNote(0, 16));
    // Toggling the note at 8 removes it, and toggling the free step 0 adds one. Together with the
    // note added at 12 that leaves starts at 0 and 12.
    EXPECT_TRUE(model.ToggleNote(1, 8));
    EXPECT_TRUE(model.ToggleNote(1, 0));
    EXPECT_FALSE(model.ToggleNote(4, 0));
    EXPECT_EQ(Lengths(model, 1), "1...........1...");

    // Without step editing a delete only resets the note's values.
    model.Options().mEnableStepEdit = false;
    model.SetCell(Grid::kParam1, 1, 12, 0.9f);
    EXPECT_TRUE(model.DeleteNote(1, 12));
    EXPECT_EQ(Lengths(model, 1), "1...........1...");
    EXPECT_EQ(model.Cell(Grid::kParam1, 1, 12), 0.25f);
}

TEST(PianoRollModel, MovesCopiesAndSwallows)
{
    struct SCase
    {
        const char* mName;
        int mRow, mStart, mNewRow, mNewStart;
        bool mCopy;
        // True also covers requests inside the grid that change nothing, such as a move that would
        // end past the last step or a move from an empty cell. False stands for a target outside
        // the grid or equal to the source.
        bool mResult;
        const char* mRow0;
        const char* mRow1;
    };
    // Row 0 holds a 4-step note at 4 and a 3-step note at 10; row 1 a 2-step note at 0.
    const SCase cases[] = {
        {"to another step", 0, 4, 0, 6, false, true, "......4...3.....", "2..............."},
        {"would end past the grid", 0, 4, 0, 13, false, true, "....4.....3.....", "2..............."},
        {"onto the middle of another", 0, 4, 0, 11, false, true, "...........4....", "2..............."},
        {"copy", 0, 4, 1, 4, true, true, "....4.....3.....", "2...4..........."},
        {"swallows notes inside", 1, 0, 0, 9, false, true, "....4....2......", "................"},
        {"onto itself", 0, 4, 0, 4, false, false, "....4.....3.....", "2..............."},
        {"outside", 0, 4, 4, 4, false, false, "....4.....3.....", "2..............."},
        {"no note there", 0, 0, 1, 5, false, true, "....4.....3.....", "2..............."},
    };
    for (const SCase& c : cases)
    {
        PianoRollModel model(4, 16, BoundOptions());
        Put(model, 0, 4, 4, 0.1f, 0.2f);
        Put(model, 0, 10, 3);
        Put(model, 1, 0, 2, 0.3f, 0.4f);
        // A note that is hit anywhere disappears as a whole. Moving the 4-step note to 11 covers
        // 11 to 14, which touches steps 11 and 12 of the note at 10, so that note goes. At 13 the
        // note would need steps 13 to 16, one more than the grid has, so it stays where it was.
        EXPECT_EQ(model.MoveNote(c.mRow, c.mStart, c.mNewRow, c.mNewStart, c.mCopy), c.mResult) << c.mName;
        EXPECT_EQ(Lengths(model, 0), c.mRow0) << c.mName;
        EXPECT_EQ(Lengths(model, 1), c.mRow1) << c.mName;
    }

    // The moved note's values cover its new steps; the hovered cell follows, and the selection with it.
    PianoRollModel model(4, 16, BoundOptions());
    Put(model, 0, 4, 4, 0.1f, 0.2f);
    model.mHovered = model.mSelected = {0, 4};
    ASSERT_TRUE(model.MoveNote(0, 4, 2, 9, false));
    for (int s = 9; s < 13; ++s)
    {
        EXPECT_EQ(model.Cell(Grid::kParam1, 2, s), 0.1f) << s;
        EXPECT_EQ(model.Cell(Grid::kParam2, 2, s), 0.2f) << s;
    }
    EXPECT_EQ(model.mHovered, (SPianoRollCell{2, 9}));
    EXPECT_EQ(model.mSelected, (SPianoRollCell{2, 9}));
}

TEST(PianoRollModel, StartAndEndMoves)
{
    struct SCase
    {
        const char* mName;
        // The length decides the case: the last step is 4 + mLength - 1, and it stays fixed while
        // the start moves.
        int mLength, mNewStart;
        bool mResult;
        const char* mLengths;
    };
    // A note at step 4 with values 0.5 / 0.6; the defaults are 0.25 / 0.75.
    const SCase starts[] = {
        {"earlier: longer", 3, 1, true, ".6.............."},
        {"later: shorter", 4, 6, true, "......2........."},
        {"later past the end: refused", 2, 6, true, "....2..........."},
        {"to the last step", 2, 5, true, ".....1.........."},
        {"same start", 3, 4, false, "....3..........."},
        {"outside", 3, 16, false, "....3..........."},
    };
    for (const SCase& c : starts)
    {
        PianoRollModel model(4, 16, BoundOptions());
        Put(model, 0, 4, c.mLength);
        // With 3 steps the note ends at 6, so a start at 1 gives 6 - 1 + 1 = 6 steps. With 2 steps
        // it ends at 5: a start at 5 leaves one step, and a start at 6 changes nothing but still
        // returns true.
        EXPECT_EQ(model.MoveNoteStart(0, 4, c.mNewStart), c.mResult) << c.mName;
        EXPECT_EQ(Lengths(model, 0), c.mLengths) << c.mName;
    }
    // Moving the start from 4 to 1: the values go along, cells 2..4 are emptied with the defaults.
    PianoRollModel model(4, 16, BoundOptions());
    Put(model, 0, 4, 3);
    model.mHovered = {0, 4};
    ASSERT_TRUE(model.MoveNoteStart(0, 4, 1));
    EXPECT_EQ(Row(model, Grid::kParam1, 0)[1], 0.5f);
    for (int s = 2; s <= 4; ++s)
    {
        // These steps lie inside the lengthened note, which now covers 1 to 6, yet they hold the
        // defaults. After a start move the steps of one note can therefore differ, and its value
        // has to be read at the start cell.
        EXPECT_EQ(model.Cell(Grid::kParam1, 0, s), 0.25f) << s;
        EXPECT_EQ(model.Cell(Grid::kParam2, 0, s), 0.75f) << s;
    }
    EXPECT_EQ(model.Cell(Grid::kParam1, 0, 5), 0.5f);
    EXPECT_EQ(model.mHovered, (SPianoRollCell{0, 1}));
    EXPECT_FALSE(model.MoveNoteStart(0, 8, 7)); // no note

    // The end: swallows notes inside, stays on the grid and after the start.
    PianoRollModel ends(4, 16, BoundOptions());
    Put(ends, 0, 2, 2);
    Put(ends, 0, 6, 2);
    // The end is the last covered step, not the one after it: from 2 to 9 makes 9 - 2 + 1 = 8
    // steps. The note at 6 is swallowed and its values return to the defaults.
    EXPECT_TRUE(ends.SetNoteEnd(0, 2, 9));
    EXPECT_EQ(Lengths(ends, 0), "..8.............");
    EXPECT_EQ(ends.Cell(Grid::kParam1, 0, 6), 0.25f);
    // Step 16 is off the grid, step 1 lies before the start, and step 12 holds no note, so all
    // three calls are refused. An end equal to the start is allowed and gives one step.
    EXPECT_FALSE(ends.SetNoteEnd(0, 2, 16));
    EXPECT_FALSE(ends.SetNoteEnd(0, 2, 1));
    EXPECT_FALSE(ends.SetNoteEnd(0, 12, 13));
    EXPECT_TRUE(ends.SetNoteEnd(0, 2, 2));
    EXPECT_EQ(Lengths(ends, 0), "..1.............");
}

TEST(PianoRollModel, TrackLengthsPositionsAndBlocks)
{
    PianoRollModel model(4, 32, BoundOptions());
    EXPECT_EQ(model.TrackLengths(), std::vector<float>(4, 32.0f));
    // A fresh model plays all 32 steps of each row, and -1 stands for no current step, since 0
    // would be the first one.
    EXPECT_EQ(model.CurrentSteps(), std::vector<float>(4, -1.0f));

    // Without polyrhythm every row moves; with it only the row. Lengths 0..steps.
    EXPECT_TRUE(model.SetTrackLength(2, 12));
    EXPECT_EQ(model.TrackLengths(), std::vector<float>(4, 12.0f));
    model.ApplyPolyrhythm(true);
    // Both limits are valid lengths: 32 is the full row and 0 an empty one. The refused calls
    // below lie just outside, at 33 and -1, and row 4 does not exist.
    EXPECT_TRUE(model.SetTrackLength(1, 32));
    EXPECT_TRUE(model.SetTrackLength(3, 0));
    EXPECT_EQ(model.TrackLengths(), (std::vector<float>{12.0f, 32.0f, 12.0f, 0.0f}));
    EXPECT_FALSE(model.SetTrackLength(1, 33));
    EXPECT_FALSE(model.SetTrackLength(1, -1));
    EXPECT_FALSE(model.SetTrackLength(4, 3));

    // Polyrhythm off with 16, 12, 16, 8 makes every row 16.
    const std::vector<float> poly = {16.0f, 12.0f, 16.0f, 8.0f};
    // Block sizes are in bytes: one float for each of the 4 rows makes 16.
    ASSERT_EQ(model.ApplyTrackLengthBlock(poly.data(), 16), EPianoRollBlock::kApplied);
    model.ApplyPolyrhythm(false);
    EXPECT_EQ(model.TrackLengths(), std::vector<float>(4, 16.0f));

    // A discrete track length: index 7 is 8 steps, written back as 7 / 31.
    EXPECT_TRUE(model.ApplyTrackLengthIndex(7));
    // The same index a second time reports no change, because the rows already have 8 steps.
    EXPECT_FALSE(model.ApplyTrackLengthIndex(7));
    EXPECT_EQ(model.TrackLengths(), std::vector<float>(4, 8.0f));
    EXPECT_FLOAT_EQ(model.TrackLengthValue(), 7.0f / 31.0f);
    // The value is index / (steps - 1), which would divide by zero for a single step; that grid
    // has to give 0.
    EXPECT_EQ(PianoRollModel(1, 1).TrackLengthValue(), 0.0f);

    // A value-type current step: 0.5 of 32 steps is 15.5 on every row; the same value again is no change.
    EXPECT_TRUE(model.ApplyCurrentStepValue(0.5f));
    // The value spans the first to the last step, so 0.5 * 31 = 15.5. The fraction is kept in the
    // model, and TruncToInt brings it down to step 15.
    EXPECT_EQ(model.CurrentSteps(), std::vector<float>(4, 15.5f));
    EXPECT_EQ(TruncToInt(model.CurrentSteps()[0]), 15);
    EXPECT_FALSE(model.ApplyCurrentStepValue(0.5f));
    EXPECT_TRUE(model.ApplyPositionValue(0.25f));
    EXPECT_FALSE(model.ApplyPositionValue(0.25f));

    // Per-row blocks are compared first; blocks of another size are refused and change nothing.
    const std::vector<float> steps = {1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(model.ApplyCurrentStepBlock(steps.data(), 16), EPianoRollBlock::kApplied);
    EXPECT_EQ(model.ApplyCurrentStepBlock(steps.data(), 16), EPianoRollBlock::kUnchanged);
    EXPECT_EQ(model.CurrentSteps(), steps);
    EXPECT_EQ(model.ApplyPositionBlock(steps.data(), 16), EPianoRollBlock::kApplied);
    // Five floats are needed so that the 20-byte case below still points at 20 readable bytes. The
    // sizes are one float too short, one too long and empty.
    const std::vector<float> longer(5, 9.0f);
    for (size_t size : {size_t{12}, size_t{20}, size_t{0}})
    {
        EXPECT_EQ(model.ApplyCurrentStepBlock(longer.data(), size), EPianoRollBlock::kWrongSize) << size;
        EXPECT_EQ(model.ApplyPositionBlock(longer.data(), size), EPianoRollBlock::kWrongSize) << size;
        EXPECT_EQ(model.ApplyTrackLengthBlock(longer.data(), size), EPianoRollBlock::kWrongSize) << size;
    }
    EXPECT_EQ(model.CurrentSteps(), steps);
    EXPECT_EQ(model.TrackLengths(), std::vector<float>(4, 8.0f));

    // Grid blocks: the length grid clears the edit state; m - 4 and m + 4 bytes are refused.
    std::vector<float> grid(4 * 32, 0.0f);
    // Index 5 in the flat block is row 0, step 5, the cell that mEdited names below.
    grid[5] = 2.0f;
    model.mEdited = {0, 5};
    model.mStepOffset = 3;
    model.mCurrentLength = 2.0f;
    for (Grid g : {Grid::kLength, Grid::kParam1, Grid::kParam2})
    {
        const std::vector<float> before = model.Grid(g);
        EXPECT_EQ(model.ApplyGridBlock(g, grid.data(), grid.size() * 4 - 4), EPianoRollBlock::kWrongSize);
        // The extra float makes the vector really as long as the size that is passed; it is
        // removed again so that the next grid starts from the exact size.
        grid.push_back(1.0f);
        EXPECT_EQ(model.ApplyGridBlock(g, grid.data(), grid.size() * 4), EPianoRollBlock::kWrongSize);
        grid.pop_back();
        EXPECT_EQ(model.Grid(g), before);
    }
    // The refused length block must leave the edit state alone too; it is cleared only once a
    // block of the right size is applied.
    EXPECT_EQ(model.mStepOffset, 3);
    EXPECT_EQ(model.ApplyGridBlock(Grid::kLength, grid.data(), grid.size() * 4), EPianoRollBlock::kApplied);
    EXPECT_EQ(model.Grid(Grid::kLength), grid);
    EXPECT_TRUE(model.mEdited.IsUnset());
    EXPECT_EQ(model.mStepOffset, 0);
    EXPECT_EQ(model.mCurrentLength, 0.0f);
}

TEST(PianoRollModel, ReportsAndEditSlots)
{
    PianoRollModel model(4, 16, BoundOptions());
    // No edited cell reports row 0, step 0, with no note there.
    SPianoRollReport report = model.Report();
    EXPECT_TRUE(report.mHasCell);
    EXPECT_EQ(report.StepInfo(), "[0,0]");
    EXPECT_FALSE(report.mNoteOn);

    Put(model, 2, 6, 4, 0.5f, 0.6f);
    model.mEdited = {2, 6};
    report = model.Report();
    EXPECT_EQ(report.StepInfo(), "[2,6]");
    EXPECT_TRUE(report.mNoteOn);
    // The length is reported as a share of the row: 4 of 16 steps is 0.25. SetCurrentNoteValue
    // uses the same scale in the other direction.
    EXPECT_DOUBLE_EQ(report.mLength, 0.25);
    EXPECT_TRUE(report.mHasParam1 && report.mHasParam2);
    EXPECT_FLOAT_EQ(static_cast<float>(report.mParam1), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(report.mParam2), 0.6f);
    // Offsets of a gesture in progress are clamped into the grid.
    model.mStepOffset = 40;
    model.mRowOffset = -9;
    // The offsets are added to the edited cell before clamping: row 2 - 9 becomes 0, and step 6 +
    // 40 becomes 15.
    EXPECT_EQ(model.Report().StepInfo(), "[0,15]");
    model.ClearEdited();

    // The slots need a current note: the selection, else the hovered cell.
    EXPECT_FALSE(model.SetCurrentNoteValue(Grid::kLength, 0.25f));
    model.mHovered = {1, 3};
    // Hovering an empty cell is enough: 0.25 * 16 steps writes a length of 4 at (1, 3), which
    // creates a note there.
    EXPECT_TRUE(model.SetCurrentNoteValue(Grid::kLength, 0.25f));
    EXPECT_EQ(model.Cell(Grid::kLength, 1, 3), 4.0f);
    EXPECT_EQ(model.mCurrentLength, 4.0f);
    model.mSelected = {2, 6};
    EXPECT_TRUE(model.SetCurrentNoteValue(Grid::kParam2, 0.9f));
    // The selection at (2, 6) goes before the cell that is still hovered at (1, 3). Only the start
    // cell takes the new value, so step 7 keeps 0.6.
    EXPECT_EQ(model.Cell(Grid::kParam2, 2, 6), 0.9f);
    EXPECT_EQ(model.Cell(Grid::kParam2, 2, 7), 0.6f);
    model.mSelected = {2, 16};
    // The selected step 16 is off the grid. The call is refused and does not fall back to the
    // hovered cell, although that one is valid.
    EXPECT_FALSE(model.SetCurrentNoteValue(Grid::kParam1, 0.1f));

    // A whole row of parameter 1; rows outside the grid are ignored.
    EXPECT_TRUE(model.SetRowValue(3, 0.125f));
    EXPECT_EQ(Row(model, Grid::kParam1, 3), std::vector<float>(16, 0.125f));
    for (int row : {-1, 4})
    {
        const std::vector<float> before = model.Grid(Grid::kParam1);
        EXPECT_FALSE(model.SetRowValue(row, 0.5f)) << row;
        EXPECT_EQ(model.Grid(Grid::kParam1), before) << row;
    }
    model.Options().mParam1Bound = false;
    // Row 0 is valid, so it is the missing binding of parameter 1 that refuses the call.
    EXPECT_FALSE(model.SetRowValue(0, 0.5f));

    // Empty grids report "no note" alone and take only empty blocks.
    for (const auto& [rows, steps] : {std::pair<int, int>{0, 16}, std::pair<int, int>{4, 0}})
    {
        PianoRollModel empty(rows, steps, BoundOptions());
        EXPECT_FALSE(empty.Report().mHasCell);
        EXPECT_FALSE(empty.Report().mNoteOn);
        EXPECT_EQ(empty.GridBytes(), 0u);
        // A grid without cells takes 0 bytes, so an empty block has the right size and is applied
        // even with a null pointer.
        EXPECT_EQ(empty.ApplyGridBlock(Grid::kLength, nullptr, 0), EPianoRollBlock::kApplied);
        EXPECT_FALSE(empty.AddNote(0, 0));
        // With no rows or no steps there is no cell size to divide by, so the hover has to end in
        // kNone without working out a cell.
        empty.UpdateHover(5, 5, kW, kH, false);
        EXPECT_EQ(empty.mMode, Mode::kNone);
        EXPECT_EQ(empty.FindNoteStart(0, 0), -1);
    }
}

TEST(PianoRollModel, HoverChoosesTheGesture)
{
    struct SCase
    {
        const char* mName;
        double mX, mY;
        bool mStepEdit, mParam1, mParam2, mTrackLength, mShift;
        Mode mMode;
        // Over a note the hovered cell is the note's start, not the step under the pointer: x 60
        // is step 6 but gives (1, 4). Left of the grid the cell is unset, while below it row 4 is
        // kept although the grid ends at row 3.
        SPianoRollCell mHovered;
    };
    // A 4-step note at (1, 4): x 40..80, y 10..20. The track end at 12 steps lies at x = 120.
    const SCase cases[] = {
        {"empty cell", 15, 15, true, true, true, false, false, Mode::kNone, {1, 1}},
        {"start edge", 41, 15, true, true, true, false, false, Mode::kNoteStart, {1, 4}},
        {"end edge", 78, 15, true, true, true, false, false, Mode::kNoteEnd, {1, 4}},
        {"body", 60, 15, true, true, true, false, false, Mode::kMove, {1, 4}},
        {"top quarter", 60, 11, true, true, true, false, false, Mode::kParam1, {1, 4}},
        {"top quarter, shift", 60, 11, true, true, true, false, true, Mode::kParam2, {1, 4}},
        {"top quarter, nothing bound", 60, 11, true, false, false, false, true, Mode::kMove, {1, 4}},
        {"top quarter, parameter 2 without shift",
         60,
         11,
         true,
         false,
         true,
         false,
         false,
         Mode::kMove,
         {1, 4}},
        {"no step edit", 60, 15, false, true, true, false, false, Mode::kParam1, {1, 4}},
        {"no step edit, shift", 41, 15, false, true, true, false, true, Mode::kParam2, {1, 4}},
        {"no step edit, nothing bound", 60, 15, false, false, false, false, false, Mode::kNone, {1, 4}},
        {"track end wins", 119, 15, true, true, true, true, false, Mode::kTrackLength, {1, 11}},
        {"track end unbound", 119, 15, true, true, true, false, false, Mode::kNone, {1, 11}},
        {"left of the grid", -3, 15, true, true, true, false, false, Mode::kNone, {}},
        {"below the grid", 60, 45, true, true, true, true, false, Mode::kNone, {4, 6}},
    };
    for (const SCase& c : cases)
    {
        SPianoRollOptions options;
        options.mEnableStepEdit = c.mStepEdit;
        options.mParam1Bound = c.mParam1;
        options.mParam2Bound = c.mParam2;
        options.mTrackLengthBound = c.mTrackLength;
        PianoRollModel model(4, 16, options);
        // Polyrhythm has not been switched on here, so setting row 0 shortens row 1 as well. That
        // puts the track end at 12 * 10 = 120 pixels in the row where the cases hover.
        model.SetTrackLength(0, 12);
        Put(model, 1, 4, 4);
        // A leftover mode is planted first, so the kNone cases prove that UpdateHover resets the
        // mode and does not merely leave it alone.
        model.mMode = Mode::kParam2;
        model.UpdateHover(c.mX, c.mY, kW, kH, c.mShift);
        EXPECT_EQ(model.mMode, c.mMode) << c.mName;
        EXPECT_EQ(model.mHovered, c.mHovered) << c.mName;
    }
}

TEST(PianoRollModel, GesturesCommitAtRelease)
{
    // A click on an empty cell adds a one-step note with the defaults and keeps it outlined.
    {
        PianoRollModel model(4, 16, BoundOptions());
        // At 10 pixels per cell, (25, 15) is row 1, step 2. An empty path makes the gesture a
        // click.
        EXPECT_TRUE(Gesture(model, 25, 15, {}, Left()));
        EXPECT_EQ(Lengths(model, 1), "..1.............");
        EXPECT_EQ(model.Cell(Grid::kParam1, 1, 2), 0.25f);
        EXPECT_EQ(model.mEdited, (SPianoRollCell{1, 2}));
        EXPECT_EQ(model.mCurrentLength, 1.0f);
        EXPECT_EQ(model.mMode, Mode::kNone);
        // Release drops both the mode and the hovered cell, so a further gesture needs a new
        // UpdateHover before its press.
        EXPECT_TRUE(model.mHovered.IsUnset());
        // Without "show-selected-step" the edit state is cleared; with "edit" the note is selected.
        model.Options().mShowSelectedStep = false;
        model.Options().mEdit = true;
        EXPECT_TRUE(Gesture(model, 95, 25, {}, Left()));
        EXPECT_TRUE(model.mEdited.IsUnset());
        EXPECT_EQ(model.mSelected, (SPianoRollCell{2, 9}));
    }
    struct SCase
    {
        const char* mName;
        double mX0, mY0;
        // Pointer positions after the press, in pixels. A move keeps the grip inside the note:
        // pressed at step 5 and dragged to x 85, which is step 8, the start goes from 4 to 4 + 3 =
        // 7.
        std::vector<std::pair<double, double>> mPath;
        SPianoRollButtons mButtons;
        bool mChanged;
        // Several cases are clamped. A move to x 155 would start at 14, but the last start that
        // fits 4 steps is 12, where the one-step note is swallowed. An end dragged off the right
        // border stops at step 15 and gives 12 steps, written c. A start dragged to step 9 stops
        // at the note's last step, 7.
        const char* mRows; // rows 1, 2 and 3
    };
    // A 4-step note at (1, 4), pressed inside at x 55 (step 5); a 1-step note at (1, 12).
    const std::vector<SCase> cases = {
        {"move three steps right",
         55,
         15,
         {{70, 15}, {85, 15}},
         Left(),
         true,
         ".......4....1...|................|................"},
        {"move with alt copies",
         55,
         15,
         {{85, 15}},
         Left(true),
         true,
         "....4..4....1...|................|................"},
        {"move down a row",
         55,
         15,
         {{55, 25}},
         Left(),
         true,
         "............1...|....4...........|................"},
        {"move below the grid lands on the last row",
         55,
         15,
         {{55, 45}},
         Left(),
         true,
         "............1...|................|....4..........."},
        {"move past the end is clamped",
         55,
         15,
         {{155, 15}},
         Left(),
         true,
         "............4...|................|................"},
        {"move above the grid does nothing",
         55,
         15,
         {{55, -5}},
         Left(),
         false,
         "....4.......1...|................|................"},
        {"end past the right border",
         78,
         15,
         {{150, 15}, {400, 15}},
         Left(),
         true,
         "....c...........|................|................"},
        {"end back onto the start",
         78,
         15,
         {{20, 15}},
         Left(),
         true,
         "....1.......1...|................|................"},
        {"start right beyond the end",
         41,
         15,
         {{95, 15}},
         Left(),
         true,
         ".......1....1...|................|................"},
        {"start left",
         41,
         15,
         {{12, 15}},
         Left(),
         true,
         ".7..........1...|................|................"},
        {"right drag erases",
         15,
         15,
         {{55, 15}, {125, 15}},
         Right(),
         true,
         "................|................|................"},
        {"right click deletes",
         55,
         15,
         {},
         Right(),
         true,
         "............1...|................|................"},
    };
    for (const SCase& c : cases)
    {
        PianoRollModel model(4, 16, BoundOptions());
        Put(model, 1, 4, 4);
        Put(model, 1, 12, 1);
        // The only case expected to return false is the drag above the grid. Dragging below it
        // still counts, since the row is clamped to the last one.
        EXPECT_EQ(Gesture(model, c.mX0, c.mY0, c.mPath, c.mButtons), c.mChanged) << c.mName;
        EXPECT_EQ(Lengths(model, 1) + "|" + Lengths(model, 2) + "|" + Lengths(model, 3), c.mRows) << c.mName;
        EXPECT_EQ(model.mMode, Mode::kNone) << c.mName;
    }

    // Without step editing a right drag only resets the values of the notes under it.
    PianoRollModel values(4, 16, BoundOptions());
    values.Options().mEnableStepEdit = false;
    Put(values, 1, 4, 4);
    Gesture(values, 15, 15, {{55, 15}}, Right());
    EXPECT_EQ(Lengths(values, 1), "....4...........");
    EXPECT_EQ(values.Cell(Grid::kParam1, 1, 4), 0.25f);
    // The reset reaches the start cell only; step 5 keeps the 0.5 that Put wrote.
    EXPECT_EQ(values.Cell(Grid::kParam1, 1, 5), 0.5f);
}

TEST(PianoRollModel, ValueAndTrackLengthDrags)
{
    // Dragging up 125 pixels raises parameter 1 by 0.5 on every step of the note, captured once.
    PianoRollModel model(4, 16, BoundOptions());
    // The length is 3 but parameter 1 is set at the start step alone, so steps 5 and 6 begin at 0.
    // They can only end at 0.7 if the drag spreads the start's value over the whole note.
    model.SetCell(Grid::kLength, 1, 4, 3.0f);
    model.SetCell(Grid::kParam1, 1, 4, 0.2f);
    model.UpdateHover(55, 11, kW, kH, false);
    ASSERT_EQ(model.mMode, Mode::kParam1);
    model.Press(55, 11, kW, kH);
    const SPianoRollDragOutcome first = model.Drag(55, -39, 55, 11, kW, kH, Left());
    EXPECT_TRUE(first.mRepaint && first.mReport);
    EXPECT_FLOAT_EQ(model.mParam1DragStart, 0.2f);
    // From y 11 to -114 is 125 pixels, or +0.5, added to the captured 0.2. The first drag of 50
    // pixels had already raised the cell to 0.4; reading the cell again would give 0.9 instead of
    // 0.7.
    model.Drag(55, -114, 55, 11, kW, kH, Left());
    EXPECT_EQ(Row(model, Grid::kParam1, 1)[3], 0.0f);
    for (int s = 4; s < 7; ++s)
    {
        EXPECT_FLOAT_EQ(model.Cell(Grid::kParam1, 1, s), 0.7f) << s;
    }
    EXPECT_EQ(model.Cell(Grid::kParam1, 1, 7), 0.0f);
    // Further up is clamped to 1; the release forgets the captured value.
    model.Drag(55, -400, 55, 11, kW, kH, Left());
    EXPECT_FLOAT_EQ(model.Cell(Grid::kParam1, 1, 5), 1.0f);
    // Release returns false although the values did change, because Drag had already written them.
    // A caller that needs to know about value changes has to look at the drag outcome.
    EXPECT_FALSE(model.Release(Left()));
    // -1 means that nothing is captured. It lies outside the value range of 0 to 1, so it cannot
    // be mistaken for a captured value.
    EXPECT_EQ(model.mParam1DragStart, -1.0f);

    // Parameter 2 with Shift, downwards, clamped at 0.
    model.UpdateHover(55, 11, kW, kH, true);
    ASSERT_EQ(model.mMode, Mode::kParam2);
    model.Press(55, 11, kW, kH);
    model.Drag(55, 200, 55, 11, kW, kH, Left());
    EXPECT_EQ(model.Cell(Grid::kParam2, 1, 6), 0.0f);
    model.Release(Left());

    // The track end follows the pointer to the nearest step boundary, every row without polyrhythm.
    SPianoRollOptions options;
    options.mTrackLengthBound = true;
    PianoRollModel tracks(4, 16, options);
    // All rows start with 16 steps, so the track end is at x 160 and a pointer at 159 is close
    // enough to take hold of it.
    tracks.UpdateHover(159, 25, kW, kH, false);
    ASSERT_EQ(tracks.mMode, Mode::kTrackLength);
    tracks.Press(159, 25, kW, kH);
    const SPianoRollDragOutcome moved = tracks.Drag(84, 25, 159, 25, kW, kH, Left());
    EXPECT_TRUE(moved.mTrackLengthSet);
    EXPECT_EQ(moved.mTrackLengthRow, 2);
    // 84 pixels are 8.4 steps, which rounds to 8. The reported row 2 comes from y 25, even though
    // all rows change while polyrhythm is off.
    EXPECT_EQ(moved.mTrackLength, 8);
    EXPECT_EQ(tracks.TrackLengths(), std::vector<float>(4, 8.0f));
    // A pointer far to the right sets nothing, and the rows keep their 8 steps, as the comparison
    // after the next drag shows.
    EXPECT_FALSE(tracks.Drag(400, 25, 159, 25, kW, kH, Left()).mTrackLengthSet);
    tracks.ApplyPolyrhythm(true);
    // With polyrhythm on the same drag reaches row 2 alone: 36 pixels are 3.6 steps, rounded up to
    // 4.
    tracks.Drag(36, 25, 159, 25, kW, kH, Left());
    EXPECT_EQ(tracks.TrackLengths(), (std::vector<float>{8.0f, 8.0f, 4.0f, 8.0f}));
    tracks.Release(Left());
}
