#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The piano roll's grid and its editing, without a GUI: the three grids of
// rows x steps floats (note lengths at their start cells, and two values per
// note), the per-row track length and playback position, the edit state of a
// gesture, every grid operation, the hover test and the commit of a gesture.
// The widget maps parameters to these and paints; every tree tests this.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// A cell of the grid; (-1, -1) is unset.
struct SPianoRollCell
{
    int mRow = -1;
    int mStep = -1;

    bool IsUnset() const { return mRow < 0 || mStep < 0; }
    bool operator==(const SPianoRollCell& other) const { return mRow == other.mRow && mStep == other.mStep; }
    bool operator!=(const SPianoRollCell& other) const { return !(*this == other); }
};

enum class EPianoRollGrid
{
    kLength,
    kParam1,
    kParam2,
};

// The gesture a press starts, chosen by the hover test.
enum class EPianoRollEditMode
{
    kNone = 0,
    kNoteStart = 1,
    kNoteEnd = 2,
    kMove = 3,
    kTrackLength = 4,
    kParam1 = 5,
    kParam2 = 6,
};

struct SPianoRollOptions
{
    // "edit": a click selects the note under it for the edit slots.
    bool mEdit = false;
    bool mEnableStepEdit = true;
    bool mShowParamInStep = false;
    bool mShowSelectedStep = true;
    bool mShowParam1AsNote = false;
    bool mShowParam2AsVelocity = false;
    bool mColorKeyRows = false;
    float mParam1Default = 0.0f;
    float mParam2Default = 0.0f;
    float mParam1Sensitivity = 0.004f;
    float mParam2Sensitivity = 0.004f;
    // Which optional parameters the description binds.
    bool mParam1Bound = false;
    bool mParam2Bound = false;
    bool mTrackLengthBound = false;
};

// What a data block from a parameter did.
enum class EPianoRollBlock
{
    kApplied,
    kUnchanged,
    // Another size than the array's: refused, nothing changed.
    kWrongSize,
};

// The edited-note report of the widget's signals.
struct SPianoRollReport
{
    // False for an empty grid: only "note on" 0 is reported.
    bool mHasCell = false;
    int mRow = 0;
    int mStep = 0;
    bool mNoteOn = false;
    double mLength = 0.0; // length / steps
    bool mHasParam1 = false;
    double mParam1 = 0.0;
    bool mHasParam2 = false;
    double mParam2 = 0.0;

    // "[row,step]".
    std::string StepInfo() const;
};

// What a drag step asks of the widget.
struct SPianoRollDragOutcome
{
    bool mReport = false;
    bool mRepaint = false;
    // A track-length drag moved the track end of this row to this length.
    bool mTrackLengthSet = false;
    int mTrackLengthRow = -1;
    int mTrackLength = -1;
};

// The buttons and keys of a mouse event.
struct SPianoRollButtons
{
    bool mLeft = false;
    bool mRight = false;
    bool mAlt = false;
};

// A float as the grid reads it, truncated towards zero; NaN is 0 and values
// beyond the int range saturate.
int TruncToInt(double value);

// Row r shows a black key (row 0 is the B of an octave, row 11 its C).
bool IsBlackKeyRow(int row);

// The alpha of a note drawn at that opacity: 0 at or below 0, 255 at or
// above 1, trunc (opacity x 255.996) between.
uint8_t NoteAlpha(float opacity);

// The note shown for a parameter-1 value: v x 127 rounded half away from
// zero, clamped to 0..127.
int Param1Note(float value);

// Round half away from zero, as an int (saturating, NaN 0).
int RoundHalfAway(double value);

class PianoRollModel
{
public:
    static constexpr int kMaxRows = 128;
    static constexpr int kMaxSteps = 1024;

    // Sizes outside 0..kMaxRows and 0..kMaxSteps are the builder's to refuse;
    // here they are clamped into that range.
    PianoRollModel(int rows, int steps, const SPianoRollOptions& options = {});

    int Rows() const { return mRows; }
    int Steps() const { return mSteps; }
    SPianoRollOptions& Options() { return mOptions; }
    const SPianoRollOptions& Options() const { return mOptions; }

    bool Inside(int row, int step) const;
    const std::vector<float>& Grid(EPianoRollGrid grid) const;
    float Cell(EPianoRollGrid grid, int row, int step) const;
    void SetCell(EPianoRollGrid grid, int row, int step, float value);
    // The grid's bytes (rows x steps x 4).
    size_t GridBytes() const
    {
        return static_cast<size_t>(mRows) * static_cast<size_t>(mSteps) * sizeof(float);
    }
    size_t RowBytes() const { return static_cast<size_t>(mRows) * sizeof(float); }

    const std::vector<float>& TrackLengths() const { return mTrackLength; }
    const std::vector<float>& CurrentSteps() const { return mCurrentStep; }
    const std::vector<float>& PositionsInStep() const { return mPositionInStep; }
    void SetTrackLengthOfRow(int row, float length);

    bool IsRunning() const { return mRunning; }
    bool IsOn() const { return mOn; }
    bool IsPolyrhythm() const { return mPolyrhythm; }
    void SetRunning(bool on) { mRunning = on; }
    void SetOn(bool on) { mOn = on; }

    // Grid operations; each says whether it handled the cell.
    int FindNoteStart(int row, int step) const;
    bool AddNote(int row, int step);
    bool DeleteNote(int row, int step);
    bool ToggleNote(int row, int step);
    bool MoveNote(int row, int start, int newRow, int newStart, bool copy);
    bool MoveNoteStart(int row, int start, int newStart);
    bool SetNoteEnd(int row, int start, int newEnd);
    bool SetTrackLength(int row, int length);
    bool EditNoteParam1(int row, int start, float delta);
    bool EditNoteParam2(int row, int start, float delta);

    // Parameters in. Blocks are little-endian floats of the array's size.
    EPianoRollBlock ApplyGridBlock(EPianoRollGrid grid, const void* bytes, size_t size);
    EPianoRollBlock ApplyTrackLengthBlock(const void* bytes, size_t size);
    EPianoRollBlock ApplyCurrentStepBlock(const void* bytes, size_t size);
    EPianoRollBlock ApplyPositionBlock(const void* bytes, size_t size);
    // Value parameters: the current step is value x (steps - 1), the position
    // the value itself, the track length the discrete index + 1. False when
    // every row already held it.
    bool ApplyCurrentStepValue(float value);
    bool ApplyPositionValue(float value);
    bool ApplyTrackLengthIndex(int index);
    // Off makes every row's track length the largest one.
    void ApplyPolyrhythm(bool on);
    // The track length as a value parameter: (row 0's length - 1) / (steps - 1),
    // 0 with one step.
    float TrackLengthValue() const;

    // The edit slots: the current note is the selected cell, else the
    // hovered one. False when there is none (nothing changed).
    bool SetCurrentNoteValue(EPianoRollGrid grid, float value);
    // Every step of the row in the parameter-1 grid; false for a row outside
    // the grid or an unbound parameter 1.
    bool SetRowValue(int row, float value);
    SPianoRollCell CurrentNote() const;

    SPianoRollReport Report() const;

    // The view's geometry over a component of w x h pixels.
    SPianoRollCell CellAt(double x, double y, int w, int h) const;
    // The hit test of a pointer move; shift is the live Shift key.
    void UpdateHover(double x, double y, int w, int h, bool shift);
    void Press(double x, double y, int w, int h);
    SPianoRollDragOutcome Drag(double x, double y, double downX, double downY, int w, int h,
                               const SPianoRollButtons& buttons);
    // Commits the gesture; true when the grid changed. The caller sends the
    // grids afterwards.
    bool Release(const SPianoRollButtons& buttons);

    // The edit state.
    SPianoRollCell mEdited;
    int mStepOffset = 0;
    int mLengthChange = 0;
    int mRowOffset = 0;
    float mLengthAtPress = 0.0f;
    float mCurrentLength = 0.0f;
    SPianoRollCell mHovered;
    SPianoRollCell mSelected;
    float mParam1DragStart = -1.0f;
    float mParam2DragStart = -1.0f;
    EPianoRollEditMode mMode = EPianoRollEditMode::kNone;

    void ClearEdited();

private:
    size_t Index(int row, int step) const;
    std::vector<float>& GridRef(EPianoRollGrid grid);
    bool GridBound(EPianoRollGrid grid) const;
    // The cells become empty: length 0 and the default values of the bound grids.
    void EmptyCells(int row, int from, int to);
    void CopyValues(int row, int from, int to);
    void FollowNote(int newRow, int newStart);
    bool EditNoteParam(EPianoRollGrid grid, float& dragStart, int row, int start, float delta);
    EPianoRollEditMode ValueMode(bool shift, EPianoRollEditMode otherwise) const;

    int mRows;
    int mSteps;
    SPianoRollOptions mOptions;
    std::vector<float> mLength;
    std::vector<float> mParam1;
    std::vector<float> mParam2;
    std::vector<float> mTrackLength;
    std::vector<float> mCurrentStep;
    std::vector<float> mPositionInStep;
    bool mRunning = false;
    bool mOn = true;
    bool mPolyrhythm = false;
};

} // namespace Vantrel::JuceVantrelLib::WidgetModels
