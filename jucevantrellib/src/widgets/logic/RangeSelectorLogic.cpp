/*
 * Converts between normalised values and pixels for a two-handled range, and decides which handle
 * a press or drag moves.
 */
#include "widgets/logic/RangeSelectorLogic.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::Widgets
{

namespace
{

constexpr int kGrabHeight = 10;

} // namespace

float RangeHandleX(float value, int childX, int childWidth)
{
    return value * static_cast<float>(childWidth - 1) + static_cast<float>(childX);
}

// The tolerance is exclusive, so a distance equal to it misses. Where both handles are in reach,
// the start handle wins.
ERangeHandle RangeGrab(int x, int y, float startX, float stopX, float tolerance)
{
    if (y > kGrabHeight)
    {
        return kNoHandle;
    }
    if (std::fabs(static_cast<float>(x) - startX) < tolerance)
    {
        return kStartHandle;
    }
    if (std::fabs(static_cast<float>(x) - stopX) < tolerance)
    {
        return kStopHandle;
    }
    return kNoHandle;
}

float RangeDragValue(float x, int childX, int childWidth)
{
    if (childWidth <= 1)
    {
        return 0.0f;
    }
    return std::clamp((x - static_cast<float>(childX)) / static_cast<float>(childWidth - 1), 0.0f, 1.0f);
}

// The comparisons are strict, so a drag that exactly meets the other handle keeps its own.
ERangeHandle RangeHandover(ERangeHandle dragged, float start, float stop, float value)
{
    if (dragged == kStartHandle && stop < value)
    {
        return kStopHandle;
    }
    if (dragged == kStopHandle && start > value)
    {
        return kStartHandle;
    }
    return dragged;
}

} // namespace Vantrel::JuceVantrelLib::Widgets
