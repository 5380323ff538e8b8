// The piano roll's data blocks as presets and hosts hand them over (any size,
// any floats: NaN, infinities, lengths far past the row), followed by a run
// of hover, press, drag, release and slot calls driven by the same input.
// Nothing reads or writes outside the arrays, the arrays keep their sizes and
// the edited-note report stays inside the grid.
#include "jucevantrellib/WidgetModels/PianoRollModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// Hands out the input front to back. Past the end Byte() gives 0, so a short input still sets up a
// model and needs no length checks.
struct SReader
{
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;

    bool More() const { return mAt < mSize; }
    uint8_t Byte() { return mAt < mSize ? mData[mAt++] : 0; }
    // A block of n bytes, fewer when the input ends first.
    std::vector<uint8_t> Block(size_t n)
    {
        // Neither reader moves mAt past mSize, so this subtraction cannot wrap around.
        const size_t take = std::min(n, mSize - mAt);
        std::vector<uint8_t> block(mData + mAt, mData + mAt + take);
        mAt += take;
        return block;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SReader in{data, size};
    // Grids run from 0 to 8 rows and 0 to 32 steps, so a model without any cells is tried as well.
    const int rows = in.Byte() % 9;
    const int steps = in.Byte() % 33;
    // Bits 0 to 5 set the options, and bit 6 is kept for the polyrhythm call after the model is
    // built.
    const uint8_t flags = in.Byte();
    SPianoRollOptions options;
    options.mEdit = (flags & 1) != 0;
    options.mEnableStepEdit = (flags & 2) != 0;
    options.mShowSelectedStep = (flags & 4) != 0;
    options.mParam1Bound = (flags & 8) != 0;
    options.mParam2Bound = (flags & 16) != 0;
    options.mTrackLengthBound = (flags & 32) != 0;
    PianoRollModel model(rows, steps, options);
    model.ApplyPolyrhythm((flags & 64) != 0);

    // Blocks: one size byte each (the exact size when it is 0).
    const EPianoRollGrid grids[] = {EPianoRollGrid::kLength, EPianoRollGrid::kParam1,
                                    EPianoRollGrid::kParam2};
    for (EPianoRollGrid grid : grids)
    {
        const uint8_t sizeByte = in.Byte();
        // A size other than 0 is taken as it stands, from 1 to 255 bytes, so a block can be
        // shorter or longer than the grid or end inside a float. Once the input is used up the
        // block is empty and its pointer may be null.
        const std::vector<uint8_t> block = in.Block(sizeByte == 0 ? model.GridBytes() : sizeByte);
        model.ApplyGridBlock(grid, block.data(), block.size());
    }
    for (int i = 0; i < 3; ++i)
    {
        const uint8_t sizeByte = in.Byte();
        const std::vector<uint8_t> block = in.Block(sizeByte == 0 ? model.RowBytes() : sizeByte);
        if (i == 0)
        {
            model.ApplyTrackLengthBlock(block.data(), block.size());
        }
        else if (i == 1)
        {
            model.ApplyCurrentStepBlock(block.data(), block.size());
        }
        else
        {
            model.ApplyPositionBlock(block.data(), block.size());
        }
    }

    // The odd pixels keep the size above zero without rows or steps and make cells uneven: 16
    // steps give a width of 131, about 8.2 pixels a step.
    const int w = 8 * steps + 3;
    const int h = 6 * rows + 2;
    // Maps a byte to a range 20 pixels wider than the view on each side. For an extent of 131,
    // byte 0 gives -20 and 255 gives 151.
    const auto coordinate = [&in](int extent)
    { return static_cast<double>(in.Byte()) * (extent + 40) / 255.0 - 20.0; };
    // The last press position, handed to each later drag. A drag before any press uses 0, 0, and a
    // release does not clear it.
    double downX = 0.0, downY = 0.0;
    while (in.More())
    {
        // One byte holds both the operation and its switches: 0x52 is a drag (82 % 8 is 2) with
        // the first and third button flags set. Each pass takes at least this byte, so the loop
        // ends with the input.
        const uint8_t op = in.Byte();
        const SPianoRollButtons buttons{(op & 16) != 0, (op & 32) != 0, (op & 64) != 0};
        switch (op % 8)
        {
        case 0:
            model.UpdateHover(coordinate(w), coordinate(h), w, h, (op & 128) != 0);
            break;
        case 1:
            downX = coordinate(w);
            downY = coordinate(h);
            model.Press(downX, downY, w, h);
            break;
        case 2:
        {
            // Read into a variable first, because the order in which arguments are evaluated is
            // not fixed; x thus takes the earlier byte.
            const double x = coordinate(w);
            model.Drag(x, coordinate(h), downX, downY, w, h, buttons);
            break;
        }
        case 3:
            model.Release(buttons);
            break;
        case 4:
        {
            float value = 0.0f;
            const std::vector<uint8_t> bytes = in.Block(4);
            if (!bytes.empty())
            {
                // Copies only the bytes that were left; the others keep the zeros of 0.0f. Any bit
                // pattern can result, NaN included.
                std::memcpy(&value, bytes.data(), bytes.size());
            }
            model.SetCurrentNoteValue(grids[(op >> 4) % 3], value);
            break;
        }
        case 5:
            // Rows from -4 to 251, mostly far outside the grid.
            model.SetRowValue(static_cast<int>(in.Byte()) - 4, 0.5f);
            break;
        case 6:
            model.ApplyPolyrhythm((op & 16) != 0);
            model.ApplyTrackLengthIndex(static_cast<int>(in.Byte()) - 4);
            break;
        default:
        {
            // Rows from -2 to 9 and steps from -4 to 35 pass both ends of even the largest grid.
            // Row + 1 below adds a move across the last row.
            const int row = static_cast<int>(in.Byte() % 12) - 2;
            const int step = static_cast<int>(in.Byte() % 40) - 4;
            const int other = static_cast<int>(in.Byte() % 40) - 4;
            model.ToggleNote(row, step);
            model.MoveNote(row, step, row + 1, other, (op & 16) != 0);
            // This and the next two calls still name the old cell, so they also meet a cell that
            // the move may have emptied.
            model.MoveNoteStart(row, step, other);
            model.SetNoteEnd(row, step, other);
            model.EditNoteParam1(row, step, 0.1f);
            break;
        }
        }
        // Checked after every operation, so a failure stops at the call that caused it.
        const size_t cells = static_cast<size_t>(model.Rows()) * static_cast<size_t>(model.Steps());
        for (EPianoRollGrid grid : grids)
        {
            if (model.Grid(grid).size() != cells)
            {
                std::abort();
            }
        }
        if (model.TrackLengths().size() != static_cast<size_t>(model.Rows()))
        {
            std::abort();
        }
        const SPianoRollReport report = model.Report();
        // The row and step are tested only when the report says it has a cell.
        if (report.mHasCell && !model.Inside(report.mRow, report.mStep))
        {
            std::abort();
        }
    }
    return 0;
}
