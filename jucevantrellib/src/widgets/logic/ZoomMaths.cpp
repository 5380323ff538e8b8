/*
 * Computes the position and size of a component that is zoomed and scrolled inside a view. The
 * zoom functions take the current span and return a new one without storing it, and ScrollBy
 * returns just a position. Positions are relative to the view, so content that starts left of or
 * above it has a negative position.
 */
#include "widgets/logic/ZoomMaths.h"

#include <algorithm>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::Widgets::ZoomMaths
{

SSpan StepZoom(SSpan attached, int viewSize, int point, float factor)
{
    // The 32-bit float of (1 - factor) keeps the buttons' steps exact to the
    // pixel for every zoom level.
    const float shrink = 1.0f - factor;
    SSpan result;
    // From position -100 with point 50 and factor 2, shrink is -1 and the new position -250. The
    // point was 150 px into the span and is now 300 px in, still at 50.
    result.mPos = static_cast<int>(static_cast<float>(attached.mPos) +
                                   static_cast<float>(point - attached.mPos) * shrink);
    result.mSize = std::max(static_cast<int>(static_cast<double>(attached.mSize) * factor), viewSize);
    return result;
}

SSpan DragZoomHorizontal(SSpan attached, int viewWidth, int viewHeight, float dy, int downX)
{
    if (viewHeight <= 0)
    {
        return attached;
    }
    const double f = 1.0 + static_cast<double>(dy) / viewHeight;
    SSpan result;
    // A drag of half the view height gives f = 1.5; position -100 with downX 50 moves to -175.
    result.mPos = static_cast<int>(attached.mPos - (f - 1.0) * (downX - attached.mPos));
    result.mSize = std::max(static_cast<int>(attached.mSize * f), viewWidth);
    return result;
}

SSpan DragZoomVertical(SSpan attached, int viewHeight, float dy)
{
    if (attached.mSize <= 0)
    {
        return attached;
    }
    const double f = 1.0 + static_cast<double>(dy) / attached.mSize;
    SSpan result;
    result.mSize = std::max(static_cast<int>(attached.mSize * f), viewHeight);
    // The size is at least viewHeight here, so the position is zero or negative.
    result.mPos = (viewHeight - result.mSize) / 2;
    return result;
}

int ScrollBy(SSpan attached, int viewSize, int delta)
{
    // The outer min keeps low at or below 0, as clamp requires, when the span is smaller than the
    // view. A view of 200 and a size of 500 allow -300 to 0.
    const int low = std::min(viewSize - attached.mSize, 0);
    return std::clamp(attached.mPos + delta, low, 0);
}

int StretchHeight(int w, double aspectRatio, int viewHeight)
{
    if (!(aspectRatio > 0.0))
    {
        return viewHeight;
    }
    const int h = static_cast<int>(w / aspectRatio);
    // At ratio 2 a width of 201 gives 100, which snaps to a view height of 102.
    return std::abs(h - viewHeight) <= 2 ? viewHeight : h;
}

double ClampProportion(double value)
{
    // A NaN from a connection scrolls to the start rather than nowhere.
    return value > 0.0 ? std::min(value, 1.0) : 0.0;
}

} // namespace Vantrel::JuceVantrelLib::Widgets::ZoomMaths
