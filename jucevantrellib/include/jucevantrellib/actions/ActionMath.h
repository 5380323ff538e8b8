#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The arithmetic of the actions that needs no component: the slices of a
// data block, the fractions and rules of the positioners. Plain functions, no GUI.
namespace Vantrel::JuceVantrelLib::ActionMath
{

// One slice of a data dispatcher's main block: a parameter (size 4 a float,
// 1 a byte scaled to 0..1, other sizes a data block) or skipped bytes.
struct SDataSlice
{
    static constexpr uint32_t kSkip = 0xFFFFFFFFu;
    uint32_t mParamId = kSkip;
    int mSize = 4;
};

// What one slice reads from the main block.
struct SSliceValue
{
    size_t mSlice = 0;
    // Size 4: the float at the offset; size 1: the byte / 255.
    float mValue = 0.0f;
    // Other sizes: the slice's bytes inside the main block.
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
};

// The slices that fit in the main block, in order, skips left out; false
// when a slice did not fit in the bytes left (the walk stops there).
// Floats are read byte-wise, so any offset is safe.
bool ReadDataSlices(const uint8_t* data, size_t size, const std::vector<SDataSlice>& slices,
                    std::vector<SSliceValue>& out);

// What a slice's parameter holds when the main block is rebuilt: its value
// (float and byte slices) or its data block.
struct SSliceSource
{
    float mValue = 0.0f;
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
};

// Writes the slices back into the block (a copy of the main parameter's
// bytes) laid out as ReadDataSlices reads them: a float byte-wise, a byte as
// value x 255 rounded and clamped, a data block at most its slice and the
// bytes left; skips only advance. sources has one entry per slice (ignored
// for skips). False when a slice did not fit (nothing written for it and the
// walk stops).
bool WriteDataSlices(std::vector<uint8_t>& block, const std::vector<SDataSlice>& slices,
                     const std::vector<SSliceSource>& sources);

// A position as a fraction of its parent's size; 0 (and a warning in the
// "gui" log) for a parent without size.
float PositionFraction(double position, int parentSize);
// The position of a fraction in a parent: the product in float, truncated
// toward zero; 0 when it is not finite or outside the int range.
int PositionFromFraction(int parentSize, float fraction);

// A rectangle in its parent's coordinates.
struct SRect
{
    int mX = 0;
    int mY = 0;
    int mW = 0;
    int mH = 0;
    bool operator==(const SRect& other) const
    {
        return mX == other.mX && mY == other.mY && mW == other.mW && mH == other.mH;
    }
};

enum ERelativeDirection : int
{
    kTop = 0,
    kBottom = 1,
    kLeft = 2,
    kRight = 3,
    kReplaceLast = 4,
};

// The bounds of a component placed against a reference (top, bottom, left
// or right): the offset is the rounded fraction of its own height (top,
// bottom) or width (left, right); adaptSize takes the reference's x and
// width (or y and height). Another direction leaves the bounds unchanged.
SRect RelativeBounds(int direction, const SRect& component, const SRect& reference, float offset,
                     bool adaptSize);

} // namespace Vantrel::JuceVantrelLib::ActionMath
