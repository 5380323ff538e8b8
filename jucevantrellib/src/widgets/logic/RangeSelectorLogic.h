#pragma once

// The range selector's handles, without a GUI: where a value puts a handle
// over the child, which handle a press grabs, the value a drag reaches and
// when the drag passes to the other handle.
namespace Vantrel::JuceVantrelLib::Widgets
{

enum ERangeHandle
{
    kNoHandle = 0,
    kStartHandle = 1,
    kStopHandle = 2,
};

// value x (child width - 1) + child x.
float RangeHandleX(float value, int childX, int childWidth);

// The handle within tolerance of x, pressed in the top 10 pixels; the start
// handle first.
ERangeHandle RangeGrab(int x, int y, float startX, float stopX, float tolerance);

// (x - child x) / (child width - 1), clamped to 0 .. 1; 0 for a child of one
// pixel or less.
float RangeDragValue(float x, int childX, int childWidth);

// The handle a drag to value moves: the start dragged past the stop takes
// the stop, and the other way round.
ERangeHandle RangeHandover(ERangeHandle dragged, float start, float stop, float value);

} // namespace Vantrel::JuceVantrelLib::Widgets
