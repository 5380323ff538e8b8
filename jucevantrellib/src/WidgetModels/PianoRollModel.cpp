/*
 * Holds the note grids of a piano roll and turns mouse gestures and incoming blocks into edits of
 * them. A note is a length stored in its first cell; FindNoteStart scans back from a covered cell
 * to reach it, and most edits go through that lookup. A gesture runs as UpdateHover, which picks
 * the mode, Press, which fixes the edited cell, Drag, and Release, each reading what the earlier
 * ones left. Drag only gathers offsets for moves and resizes, which Release writes, while
 * parameter, track length and right-button erase edits reach the data during the drag.
 */
#include "jucevantrellib/WidgetModels/PianoRollModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

std::string SPianoRollReport::StepInfo() const
{
    return "[" + std::to_string(mRow) + "," + std::to_string(mStep) + "]";
}

// Truncates towards zero and saturates, since casting NaN or a double outside int's range is
// undefined.
int TruncToInt(double value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
    {
        return std::numeric_limits<int>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
    {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

namespace
{

// A length in steps as the grid operations count it: truncated, and held
// within twice the largest grid so that no sum of steps overflows (a length
// from a block may be anything).
int StepsOf(double length)
{
    // The fraction is dropped, so a length of 2.9 counts as 2 steps and one of 0.5 as none, which
    // covers no cell.
    return std::clamp(TruncToInt(length), -2 * PianoRollModel::kMaxSteps, 2 * PianoRollModel::kMaxSteps);
}

} // namespace

int RoundHalfAway(double value)
{
    // Shifting by a half before truncating sends 2.5 to 3 and -2.5 to -3.
    return TruncToInt(value < 0.0 ? value - 0.5 : value + 0.5);
}

bool IsBlackKeyRow(int row)
{
    // Pitch falls as the row number rises: row 0 is pitch class 11 and row 1 is 10, a black key.
    // Adding 12 before the second modulo keeps negative rows in range, so row -1 gives class 0.
    const int pitchClass = 11 - ((row % 12) + 12) % 12;
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

uint8_t NoteAlpha(float opacity)
{
    // Written as a negation so that NaN also ends up fully transparent.
    if (!(opacity > 0.0f))
    {
        return 0;
    }
    if (opacity >= 1.0f)
    {
        return 255;
    }
    // A factor just below 256 gives the levels nearly equal shares of the range; an opacity of 0.5
    // becomes 127.998 and so 127.
    return static_cast<uint8_t>(std::min(255, TruncToInt(static_cast<double>(opacity) * 255.996)));
}

int Param1Note(float value)
{
    return std::clamp(RoundHalfAway(static_cast<double>(value) * 127.0), 0, 127);
}

PianoRollModel::PianoRollModel(int rows, int steps, const SPianoRollOptions& options)
    : mRows(std::clamp(rows, 0, kMaxRows)), mSteps(std::clamp(steps, 0, kMaxSteps)), mOptions(options)
{
    // The sizes come from the clamped members, not from the arguments, so negative dimensions give
    // empty grids and the product stays bounded.
    const size_t cells = static_cast<size_t>(mRows) * static_cast<size_t>(mSteps);
    mLength.assign(cells, 0.0f);
    mParam1.assign(cells, 0.0f);
    mParam2.assign(cells, 0.0f);
    // Each row starts with the full grid as its track length and a current step of -1, which lies
    // before the first cell.
    mTrackLength.assign(static_cast<size_t>(mRows), static_cast<float>(mSteps));
    mCurrentStep.assign(static_cast<size_t>(mRows), -1.0f);
    mPositionInStep.assign(static_cast<size_t>(mRows), 0.0f);
}

bool PianoRollModel::Inside(int row, int step) const
{
    return row >= 0 && row < mRows && step >= 0 && step < mSteps;
}

size_t PianoRollModel::Index(int row, int step) const
{
    // Row-major and unchecked: callers must have established Inside first, or the negative or
    // oversized result indexes outside the vectors.
    return static_cast<size_t>(row) * static_cast<size_t>(mSteps) + static_cast<size_t>(step);
}

std::vector<float>& PianoRollModel::GridRef(EPianoRollGrid grid)
{
    switch (grid)
    {
    case EPianoRollGrid::kParam1:
        return mParam1;
    case EPianoRollGrid::kParam2:
        return mParam2;
    case EPianoRollGrid::kLength:
    default:
        return mLength;
    }
}

const std::vector<float>& PianoRollModel::Grid(EPianoRollGrid grid) const
{
    // The cast lets both accessors share one switch; the grid is handed out as const again, so
    // nothing is modified through it.
    return const_cast<PianoRollModel*>(this)->GridRef(grid);
}

bool PianoRollModel::GridBound(EPianoRollGrid grid) const
{
    switch (grid)
    {
    case EPianoRollGrid::kParam1:
        return mOptions.mParam1Bound;
    case EPianoRollGrid::kParam2:
        return mOptions.mParam2Bound;
    case EPianoRollGrid::kLength:
    default:
        return true;
    }
}

float PianoRollModel::Cell(EPianoRollGrid grid, int row, int step) const
{
    return Inside(row, step) ? Grid(grid)[Index(row, step)] : 0.0f;
}

void PianoRollModel::SetCell(EPianoRollGrid grid, int row, int step, float value)
{
    if (Inside(row, step))
    {
        GridRef(grid)[Index(row, step)] = value;
    }
}

void PianoRollModel::SetTrackLengthOfRow(int row, float length)
{
    if (row >= 0 && row < mRows)
    {
        mTrackLength[static_cast<size_t>(row)] = length;
    }
}

// Drops the edited cell and the pending drag amounts. The hovered and selected cells and the mode
// are left alone.
void PianoRollModel::ClearEdited()
{
    mEdited = SPianoRollCell{};
    mStepOffset = 0;
    mLengthChange = 0;
    mRowOffset = 0;
    mLengthAtPress = 0.0f;
    mCurrentLength = 0.0f;
}

// Walks left to the nearest cell whose length reaches over step. A length of 3 at step 4 covers 4
// to 6: from step 6 the distance is 2 and it matches, from step 7 it is 3 and it does not. Zero
// and negative lengths never match. Cells outside the grid give -1, so callers can pass an
// unchecked mouse cell.
int PianoRollModel::FindNoteStart(int row, int step) const
{
    if (!Inside(row, step))
    {
        return -1;
    }
    for (int i = step; i >= 0; --i)
    {
        const int n = StepsOf(mLength[Index(row, i)]);
        if (n != 0 && n > step - i)
        {
            return i;
        }
    }
    return -1;
}

// Both ends are inclusive and are limited to the row, and a range with from above to does nothing.
void PianoRollModel::EmptyCells(int row, int from, int to)
{
    for (int s = std::max(from, 0); s <= to && s < mSteps; ++s)
    {
        const size_t i = Index(row, s);
        mLength[i] = 0.0f;
        if (mOptions.mParam1Bound)
        {
            mParam1[i] = mOptions.mParam1Default;
        }
        if (mOptions.mParam2Bound)
        {
            mParam2[i] = mOptions.mParam2Default;
        }
    }
}

void PianoRollModel::CopyValues(int row, int from, int to)
{
    if (mOptions.mParam1Bound)
    {
        mParam1[Index(row, to)] = mParam1[Index(row, from)];
    }
    if (mOptions.mParam2Bound)
    {
        mParam2[Index(row, to)] = mParam2[Index(row, from)];
    }
}

void PianoRollModel::FollowNote(int newRow, int newStart)
{
    // The comparison must come before mHovered is overwritten, otherwise a selected note would
    // lose its selection when it moves.
    if (mSelected == mHovered)
    {
        mSelected = {newRow, newStart};
    }
    mHovered = {newRow, newStart};
}

// True means that the cell is valid, not that a note was added: a cell already covered by a note
// is left as it is.
bool PianoRollModel::AddNote(int row, int step)
{
    if (!Inside(row, step))
    {
        return false;
    }
    if (FindNoteStart(row, step) >= 0)
    {
        return true;
    }
    const size_t i = Index(row, step);
    mLength[i] = 1.0f;
    if (mOptions.mParam1Bound)
    {
        mParam1[i] = mOptions.mParam1Default;
    }
    if (mOptions.mParam2Bound)
    {
        mParam2[i] = mOptions.mParam2Default;
    }
    mLengthAtPress = 1.0f;
    mCurrentLength = 1.0f;
    return true;
}

// Accepts any cell the note covers, not just its first. With step editing off the note stays, and
// only the bound values of its start cell go back to their defaults.
bool PianoRollModel::DeleteNote(int row, int step)
{
    if (!Inside(row, step))
    {
        return false;
    }
    const int start = FindNoteStart(row, step);
    if (start >= 0)
    {
        const size_t i = Index(row, start);
        if (mOptions.mEnableStepEdit)
        {
            mLength[i] = 0.0f;
        }
        if (mOptions.mParam1Bound)
        {
            mParam1[i] = mOptions.mParam1Default;
        }
        if (mOptions.mParam2Bound)
        {
            mParam2[i] = mOptions.mParam2Default;
        }
    }
    return true;
}

bool PianoRollModel::ToggleNote(int row, int step)
{
    if (!Inside(row, step))
    {
        return false;
    }
    const int start = FindNoteStart(row, step);
    if (start >= 0)
    {
        DeleteNote(row, start);
    }
    else
    {
        AddNote(row, step);
    }
    return true;
}

// False is for invalid cells or a move to the same place. True is also returned when there is no
// note to move or it does not fit, and then nothing changes.
bool PianoRollModel::MoveNote(int row, int start, int newRow, int newStart, bool copy)
{
    if (!Inside(row, start) || !Inside(newRow, newStart) || (newRow == row && newStart == start))
    {
        return false;
    }
    const int covering = FindNoteStart(row, start);
    if (covering < 0)
    {
        return true;
    }
    const int n = StepsOf(mLength[Index(row, covering)]);
    // A note that would pass the end of the row is not moved. With 16 steps, a length of 4 at step
    // 13 would end at 16, past the last index 15.
    if (newStart + n - 1 > mSteps - 1)
    {
        return true;
    }
    const int target = FindNoteStart(newRow, newStart);
    // A note already covering the destination is removed, unless it is the one being moved, as
    // when a note shifts by less than its own length.
    if (target >= 0 && (newRow != row || target != covering))
    {
        mLength[Index(newRow, target)] = 0.0f;
    }
    mLength[Index(newRow, newStart)] = mLength[Index(row, start)];
    if (!copy)
    {
        mLength[Index(row, start)] = 0.0f;
    }
    const float value1 = mParam1[Index(row, start)];
    const float value2 = mParam2[Index(row, start)];
    for (int s = newStart; s < newStart + n && s < mSteps; ++s)
    {
        if (mOptions.mParam1Bound)
        {
            mParam1[Index(newRow, s)] = value1;
        }
        if (mOptions.mParam2Bound)
        {
            mParam2[Index(newRow, s)] = value2;
        }
    }
    // Notes that began under the new span lose their length, so FindNoteStart finds the moved note
    // throughout. Copying a length of 4 from step 4 to step 2 clears steps 3 to 5, and with them
    // the source.
    for (int s = newStart + 1; s < newStart + n && s < mSteps; ++s)
    {
        mLength[Index(newRow, s)] = 0.0f;
    }
    FollowNote(newRow, newStart);
    return true;
}

// Moves the left edge and keeps the right one fixed, so the length changes by the distance moved.
bool PianoRollModel::MoveNoteStart(int row, int start, int newStart)
{
    if (!Inside(row, start) || !Inside(row, newStart) || newStart == start)
    {
        return false;
    }
    if (FindNoteStart(row, start) < 0)
    {
        return false;
    }
    const float n = mLength[Index(row, start)];
    if (newStart < start)
    {
        // Moving a length of 2 from step 6 to step 4 stores 4 at step 4 and empties steps 5 and 6,
        // including notes that began there.
        const int d = start - newStart;
        mLength[Index(row, newStart)] = n + static_cast<float>(d);
        // The values must be copied first, because EmptyCells resets those of the old start cell
        // to the defaults.
        CopyValues(row, start, newStart);
        EmptyCells(row, newStart + 1, start);
    }
    else
    {
        const int d = newStart - start;
        // A start dragged past the end would leave no length, so the note keeps its old extent.
        if (n - static_cast<float>(d) <= 0.0f)
        {
            return true;
        }
        mLength[Index(row, newStart)] = n - static_cast<float>(d);
        CopyValues(row, start, newStart);
        EmptyCells(row, start, newStart - 1);
    }
    FollowNote(row, newStart);
    return true;
}

// newEnd is the last covered step: start 4 and end 6 store a length of 3. Notes that began between
// the two are swallowed, while the start cell keeps its own values.
bool PianoRollModel::SetNoteEnd(int row, int start, int newEnd)
{
    if (!Inside(row, start) || newEnd > mSteps - 1 || newEnd < start)
    {
        return false;
    }
    if (FindNoteStart(row, start) < 0)
    {
        return false;
    }
    EmptyCells(row, start + 1, newEnd);
    mLength[Index(row, start)] = static_cast<float>(newEnd - start + 1);
    return true;
}

bool PianoRollModel::SetTrackLength(int row, int length)
{
    if (row < 0 || row >= mRows || length < 0 || length > mSteps)
    {
        return false;
    }
    // Without polyrhythm the rows share one length, so setting any row sets them all.
    if (mPolyrhythm)
    {
        mTrackLength[static_cast<size_t>(row)] = static_cast<float>(length);
    }
    else
    {
        std::fill(mTrackLength.begin(), mTrackLength.end(), static_cast<float>(length));
    }
    return true;
}

bool PianoRollModel::EditNoteParam(EPianoRollGrid grid, float& dragStart, int row, int start, float delta)
{
    if (!Inside(row, start))
    {
        return false;
    }
    std::vector<float>& cells = GridRef(grid);
    // -1 marks a drag that has not edited yet. The first call stores the value found, and later
    // deltas count from it instead of adding up: from 0.5, deltas of 0.1 and then 0.2 give 0.6 and
    // then 0.7. Release restores the mark.
    if (dragStart == -1.0f)
    {
        dragStart = cells[Index(row, start)];
    }
    const float value = std::clamp(dragStart + delta, 0.0f, 1.0f);
    // A length from a block may reach past the row's end; the row ends there.
    const int n = StepsOf(mLength[Index(row, start)]);
    for (int s = start; s < mSteps && s - start < n; ++s)
    {
        cells[Index(row, s)] = value;
    }
    return true;
}

bool PianoRollModel::EditNoteParam1(int row, int start, float delta)
{
    return EditNoteParam(EPianoRollGrid::kParam1, mParam1DragStart, row, start, delta);
}

bool PianoRollModel::EditNoteParam2(int row, int start, float delta)
{
    return EditNoteParam(EPianoRollGrid::kParam2, mParam2DragStart, row, start, delta);
}

namespace
{

// The size must match exactly, or nothing is copied. A null pointer is accepted only when there is
// nothing to copy. The comparison, if asked for, is on raw bytes.
EPianoRollBlock CopyBlock(std::vector<float>& into, const void* bytes, size_t size, bool compare)
{
    const size_t expected = into.size() * sizeof(float);
    if (size != expected || (expected > 0 && bytes == nullptr))
    {
        return EPianoRollBlock::kWrongSize;
    }
    if (expected == 0 || (compare && std::memcmp(into.data(), bytes, expected) == 0))
    {
        return EPianoRollBlock::kUnchanged;
    }
    std::memcpy(into.data(), bytes, expected);
    return EPianoRollBlock::kApplied;
}

bool FillIfDifferent(std::vector<float>& into, float value)
{
    // An empty vector counts as already filled and reports no change. NaN equals nothing, so
    // filling a non-empty vector with it always reports a change.
    if (std::all_of(into.begin(), into.end(), [value](float held) { return held == value; }))
    {
        return false;
    }
    std::fill(into.begin(), into.end(), value);
    return true;
}

} // namespace

EPianoRollBlock PianoRollModel::ApplyGridBlock(EPianoRollGrid grid, const void* bytes, size_t size)
{
    EPianoRollBlock result = CopyBlock(GridRef(grid), bytes, size, false);
    if (result == EPianoRollBlock::kUnchanged)
    {
        result = EPianoRollBlock::kApplied; // an empty grid
    }
    // New lengths may have removed the note being edited, so the edited cell and the pending
    // offsets are dropped. Parameter blocks leave a running edit alone.
    if (result == EPianoRollBlock::kApplied && grid == EPianoRollGrid::kLength)
    {
        ClearEdited();
    }
    return result;
}

EPianoRollBlock PianoRollModel::ApplyTrackLengthBlock(const void* bytes, size_t size)
{
    const EPianoRollBlock result = CopyBlock(mTrackLength, bytes, size, false);
    return result == EPianoRollBlock::kWrongSize ? result : EPianoRollBlock::kApplied;
}

EPianoRollBlock PianoRollModel::ApplyCurrentStepBlock(const void* bytes, size_t size)
{
    return CopyBlock(mCurrentStep, bytes, size, true);
}

EPianoRollBlock PianoRollModel::ApplyPositionBlock(const void* bytes, size_t size)
{
    return CopyBlock(mPositionInStep, bytes, size, true);
}

bool PianoRollModel::ApplyCurrentStepValue(float value)
{
    // Spreads 0 .. 1 over the step indices without rounding: with 16 steps, 0.5 gives 7.5 and 1
    // gives the last step, 15.
    return FillIfDifferent(mCurrentStep, value * static_cast<float>(mSteps - 1));
}

bool PianoRollModel::ApplyPositionValue(float value)
{
    return FillIfDifferent(mPositionInStep, value);
}

bool PianoRollModel::ApplyTrackLengthIndex(int index)
{
    return FillIfDifferent(mTrackLength, static_cast<float>(index) + 1.0f);
}

void PianoRollModel::ApplyPolyrhythm(bool on)
{
    mPolyrhythm = on;
    // Turning polyrhythm off gives all rows the longest length; turning it on changes none. The
    // empty test matters because max_element would then return the end iterator, which must not be
    // dereferenced.
    if (!on && !mTrackLength.empty())
    {
        const float longest = *std::max_element(mTrackLength.begin(), mTrackLength.end());
        std::fill(mTrackLength.begin(), mTrackLength.end(), longest);
    }
}

// Maps a length of 1 .. mSteps to 0 .. 1, read from the first row: length 4 of 16 steps gives 3 /
// 15 = 0.2. A single step would divide by zero, hence the early return.
float PianoRollModel::TrackLengthValue() const
{
    if (mSteps <= 1 || mTrackLength.empty())
    {
        return 0.0f;
    }
    return (mTrackLength[0] - 1.0f) / static_cast<float>(mSteps - 1);
}

SPianoRollCell PianoRollModel::CurrentNote() const
{
    return mSelected.IsUnset() ? mHovered : mSelected;
}

bool PianoRollModel::SetCurrentNoteValue(EPianoRollGrid grid, float value)
{
    const SPianoRollCell note = CurrentNote();
    if (!Inside(note.mRow, note.mStep))
    {
        return false;
    }
    if (grid == EPianoRollGrid::kLength)
    {
        // The value is a fraction of the whole grid, so 0.25 of 16 steps is a length of 4. The two
        // gesture lengths follow it, so that they agree with the grid.
        const float length = value * static_cast<float>(mSteps);
        mLength[Index(note.mRow, note.mStep)] = length;
        mLengthAtPress = length;
        mCurrentLength = length;
    }
    else if (GridBound(grid))
    {
        // A parameter that is not bound is left unwritten, yet the call still returns true.
        GridRef(grid)[Index(note.mRow, note.mStep)] = value;
    }
    return true;
}

bool PianoRollModel::SetRowValue(int row, float value)
{
    if (!mOptions.mParam1Bound || row < 0 || row >= mRows)
    {
        return false;
    }
    std::fill_n(mParam1.begin() + static_cast<std::ptrdiff_t>(Index(row, 0)), mSteps, value);
    return true;
}

// Describes the edited cell shifted by the pending offsets, reading the grid itself. During a move
// it therefore tells what is stored at the destination before Release writes there.
SPianoRollReport PianoRollModel::Report() const
{
    SPianoRollReport report;
    // The upper limit is applied last, so a grid without rows or steps gives -1, which the next
    // test turns into an empty report.
    const int row = std::min(std::max(mEdited.mRow + mRowOffset, 0), mRows - 1);
    const int step = std::min(std::max(mEdited.mStep + mStepOffset, 0), mSteps - 1);
    if (row < 0 || step < 0)
    {
        return report;
    }
    report.mHasCell = true;
    report.mRow = row;
    report.mStep = step;
    const float length = mLength[Index(row, step)];
    if (!(length > 0.0f))
    {
        return report;
    }
    report.mNoteOn = true;
    report.mLength = static_cast<double>(length) / mSteps;
    report.mHasParam1 = mOptions.mParam1Bound;
    report.mParam1 = mParam1[Index(row, step)];
    report.mHasParam2 = mOptions.mParam2Bound;
    report.mParam2 = mParam2[Index(row, step)];
    return report;
}

// The result can lie one past the last row or step, so callers must check it before indexing. With
// 16 steps in a width of 320, x = 50 gives step 2 and x = 320 gives 16.
SPianoRollCell PianoRollModel::CellAt(double x, double y, int w, int h) const
{
    if (w <= 0 || h <= 0)
    {
        return {};
    }
    // Far outside the grid is just outside it.
    const int row = std::min(TruncToInt(mRows * (y / h)), mRows);
    const int step = std::min(TruncToInt(mSteps * (x / w)), mSteps);
    // The truncation takes -0.5 to 0: a point left of or above the grid is
    // outside it.
    if (row < 0 || step < 0 || x < 0.0 || y < 0.0)
    {
        return {};
    }
    return {row, step};
}

// Shift selects the second parameter if it is bound. Otherwise the first is used when bound, with
// or without shift, and after that the caller's fallback.
EPianoRollEditMode PianoRollModel::ValueMode(bool shift, EPianoRollEditMode otherwise) const
{
    if (mOptions.mParam2Bound && shift)
    {
        return EPianoRollEditMode::kParam2;
    }
    if (mOptions.mParam1Bound)
    {
        return EPianoRollEditMode::kParam1;
    }
    return otherwise;
}

void PianoRollModel::UpdateHover(double x, double y, int w, int h, bool shift)
{
    if (mRows == 0)
    {
        return;
    }
    const SPianoRollCell cell = CellAt(x, y, w, h);
    const int start = FindNoteStart(cell.mRow, cell.mStep);
    // Any cell of a note is reduced to its start, so comparing mHovered with mSelected compares
    // notes, not mouse positions.
    mHovered = start >= 0 ? SPianoRollCell{cell.mRow, start} : cell;
    const double stepW = mSteps > 0 ? static_cast<double>(w) / mSteps : 0.0;
    const double rowH = static_cast<double>(h) / mRows;
    if (mOptions.mTrackLengthBound && cell.mRow >= 0 && cell.mRow < mRows)
    {
        const double t = static_cast<double>(mTrackLength[static_cast<size_t>(cell.mRow)]) * stepW;
        // The track length handle reaches a third of a step to either side of the row's end and
        // wins over a note beneath it. With steps 30 wide and a length of 8, it spans 230 to 250.
        if (t - stepW / 3.0 < x && x < t + stepW / 3.0)
        {
            mMode = EPianoRollEditMode::kTrackLength;
            return;
        }
    }
    if (start < 0)
    {
        mMode = EPianoRollEditMode::kNone;
        return;
    }
    // With step editing off, notes cannot be moved or resized, so only the value modes remain.
    if (!mOptions.mEnableStepEdit)
    {
        mMode = ValueMode(shift, EPianoRollEditMode::kNone);
        return;
    }
    const int n = StepsOf(mLength[Index(cell.mRow, start)]);
    const int last = start + n - 1;
    // The first third of the first cell grabs the start and the last third of the last cell the
    // end, so even a one-step note offers both. Elsewhere the lower three quarters of the row move
    // the note and the top quarter edits a value.
    if (cell.mStep == start && start * stepW < x && x < start * stepW + stepW / 3.0)
    {
        mMode = EPianoRollEditMode::kNoteStart;
    }
    else if (cell.mStep == last && (last + 1) * stepW - stepW / 3.0 < x && x < (last + 1) * stepW)
    {
        mMode = EPianoRollEditMode::kNoteEnd;
    }
    else if (y >= cell.mRow * rowH + rowH * 0.25)
    {
        mMode = EPianoRollEditMode::kMove;
    }
    else
    {
        mMode = ValueMode(shift, EPianoRollEditMode::kMove);
    }
}

// Leaves the mode set by UpdateHover in place. The edited cell snaps to the start of the note
// under the mouse; on an empty cell the length at press is 0.
void PianoRollModel::Press(double x, double y, int w, int h)
{
    ClearEdited();
    const SPianoRollCell cell = CellAt(x, y, w, h);
    const int start = FindNoteStart(cell.mRow, cell.mStep);
    mEdited = start >= 0 ? SPianoRollCell{cell.mRow, start} : cell;
    mLengthAtPress = Cell(EPianoRollGrid::kLength, mEdited.mRow, mEdited.mStep);
    mCurrentLength = mLengthAtPress;
}

SPianoRollDragOutcome PianoRollModel::Drag(double x, double y, double downX, double downY, int w, int h,
                                           const SPianoRollButtons& buttons)
{
    SPianoRollDragOutcome outcome;
    const SPianoRollCell cell = CellAt(x, y, w, h);
    const bool valueMode = mMode == EPianoRollEditMode::kParam1 || mMode == EPianoRollEditMode::kParam2;
    // Value drags use only the vertical distance, so they go on when the pointer leaves the grid;
    // the other modes ignore such points.
    if (cell.IsUnset() && !valueMode)
    {
        return outcome;
    }
    if (!buttons.mLeft)
    {
        // Dragging with the right button erases the notes it passes over, whatever the mode.
        if (buttons.mRight && DeleteNote(cell.mRow, cell.mStep))
        {
            outcome.mRepaint = true;
        }
        return outcome;
    }
    // Dragging anything but the selected note drops the selection.
    if (mSelected != mHovered)
    {
        mSelected = SPianoRollCell{};
    }
    const int lengthAtPress = StepsOf(mLengthAtPress);
    switch (mMode)
    {
    case EPianoRollEditMode::kNoteStart:
    {
        const int d = cell.mStep - mEdited.mStep;
        // At least one step must remain. For a length of 4 dragged 5 steps right, the offset stops
        // at 3 and the current length at 1.
        mStepOffset = mLengthAtPress - static_cast<float>(d) >= 1.0f ? d : lengthAtPress - 1;
        mCurrentLength = std::max(mLengthAtPress - static_cast<float>(d), 1.0f);
        outcome.mReport = outcome.mRepaint = true;
        break;
    }
    case EPianoRollEditMode::kNoteEnd:
        // The second term stops the end at the edge of the grid. A length of 2 at step 10 dragged
        // to step 13 changes by 13 + 1 - 10 - 2 = 2; with 16 steps the most it could change is 4.
        mLengthChange =
            std::min(cell.mStep + 1 - mEdited.mStep - lengthAtPress, mSteps - mEdited.mStep - lengthAtPress);
        mCurrentLength = std::max(mLengthAtPress + static_cast<float>(mLengthChange), 1.0f);
        outcome.mReport = outcome.mRepaint = true;
        break;
    case EPianoRollEditMode::kMove:
    {
        // The offset counts from the pressed cell, not the note's start, so a note grabbed in its
        // middle does not jump.
        const SPianoRollCell down = CellAt(downX, downY, w, h);
        const int lowest = -mEdited.mStep;
        // The step offset keeps the whole note in the grid: a length of 4 at step 10 of 16 may
        // shift by -10 to 2.
        const int highest =
            StepsOf(static_cast<double>(mSteps) - (mEdited.mStep + static_cast<double>(mLengthAtPress)));
        mStepOffset = std::max(lowest, std::min(cell.mStep - down.mStep, highest));
        mRowOffset = cell.mRow - down.mRow;
        outcome.mReport = outcome.mRepaint = true;
        break;
    }
    case EPianoRollEditMode::kTrackLength:
    {
        int length = -1;
        if (mSteps > 0)
        {
            // Adding half a step snaps to the nearest boundary. With 16 steps in 320 pixels, x =
            // 95 gives 16 x 105 / 320 = 5.25, so 5, while x = 89 gives 4.
            const int q = w / mSteps;
            length = TruncToInt(mSteps * (x + q * 0.5) / w);
        }
        if (length < 0 || cell.mRow < 0)
        {
            length = -1;
        }
        outcome.mReport = true;
        // An invalid length was turned into -1, which SetTrackLength refuses, so the old length
        // stays. The row is the pressed one, even if the pointer has wandered to another.
        if (SetTrackLength(mEdited.mRow, length))
        {
            outcome.mRepaint = true;
            outcome.mTrackLengthSet = true;
            outcome.mTrackLengthRow = mEdited.mRow;
            outcome.mTrackLength = length;
        }
        break;
    }
    case EPianoRollEditMode::kParam1:
    case EPianoRollEditMode::kParam2:
    {
        // Both positions are cut to whole pixels before subtracting. Upwards is a negative dy, so
        // the sign is flipped below: 10 pixels up at a sensitivity of 0.01 adds 0.1.
        const int dy = TruncToInt(std::trunc(y) - std::trunc(downY));
        const bool first = mMode == EPianoRollEditMode::kParam1;
        const float sensitivity = first ? mOptions.mParam1Sensitivity : mOptions.mParam2Sensitivity;
        const float delta = -static_cast<float>(dy) * sensitivity;
        const bool edited = first ? EditNoteParam1(mEdited.mRow, mEdited.mStep, delta)
                                  : EditNoteParam2(mEdited.mRow, mEdited.mStep, delta);
        outcome.mReport = true;
        outcome.mRepaint = edited || !mOptions.mEnableStepEdit;
        break;
    }
    case EPianoRollEditMode::kNone:
    default:
        outcome.mReport = true;
        break;
    }
    return outcome;
}

// Writes the pending move or resize, then handles the buttons and resets the gesture. The mode is
// read throughout, so it has to be cleared last.
bool PianoRollModel::Release(const SPianoRollButtons& buttons)
{
    bool changed = false;
    switch (mMode)
    {
    case EPianoRollEditMode::kMove:
        // The target row is capped at the last one, and holding alt copies the note instead of
        // moving it.
        changed = MoveNote(mEdited.mRow, mEdited.mStep, std::min(mEdited.mRow + mRowOffset, mRows - 1),
                           mEdited.mStep + mStepOffset, buttons.mAlt);
        break;
    case EPianoRollEditMode::kNoteEnd:
        // SetNoteEnd takes an inclusive end: a current length of 4 at step 10 ends at 13.
        changed = SetNoteEnd(mEdited.mRow, mEdited.mStep, mEdited.mStep - 1 + StepsOf(mCurrentLength));
        break;
    case EPianoRollEditMode::kNoteStart:
        changed = MoveNoteStart(mEdited.mRow, mEdited.mStep, mEdited.mStep + mStepOffset);
        break;
    default:
        break;
    }
    if (buttons.mLeft)
    {
        // A click that grabbed nothing adds a note in the pressed cell.
        if (mOptions.mEnableStepEdit && mMode == EPianoRollEditMode::kNone)
        {
            changed = AddNote(mEdited.mRow, mEdited.mStep);
        }
        if (mOptions.mEdit)
        {
            // The lookup follows the edits above, so a note just added becomes the selected one.
            const int start = FindNoteStart(mEdited.mRow, mEdited.mStep);
            mSelected = start >= 0 ? SPianoRollCell{mEdited.mRow, start} : SPianoRollCell{};
            changed = true;
        }
    }
    else if (buttons.mRight && mOptions.mEnableStepEdit)
    {
        changed = DeleteNote(mEdited.mRow, mEdited.mStep);
        mSelected = SPianoRollCell{};
        ClearEdited();
    }
    // When the selected step is shown, the edited cell outlives the gesture and Report can still
    // describe it.
    if (!mOptions.mShowSelectedStep)
    {
        ClearEdited();
    }
    mHovered = SPianoRollCell{};
    // Without this reset the next value drag would start from the previous note's value.
    mParam1DragStart = -1.0f;
    mParam2DragStart = -1.0f;
    mMode = EPianoRollEditMode::kNone;
    return changed;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
