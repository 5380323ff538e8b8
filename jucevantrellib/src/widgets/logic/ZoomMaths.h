#pragma once

namespace Vantrel::JuceVantrelLib::Widgets
{

// The arithmetic of the zoomable component: how its attached component
// stretches and moves inside the view. Sizes are the toolkit's integer
// pixels; the attached component never becomes smaller than the view.
namespace ZoomMaths
{

struct SSpan
{
    int mPos = 0;
    int mSize = 0;
    bool operator==(const SSpan& other) const { return mPos == other.mPos && mSize == other.mSize; }
};

// A zoom step by factor around point (the zoom buttons and Zoom): the point
// keeps its place, the span grows or shrinks, never below viewSize.
SSpan StepZoom(SSpan attached, int viewSize, int point, float factor);

// A horizontal zoom drag: dy pixels of vertical pointer travel over the view
// height stretch the attached width around the press position downX.
SSpan DragZoomHorizontal(SSpan attached, int viewWidth, int viewHeight, float dy, int downX);

// A vertical zoom drag: the attached height grows by dy over its own height
// and stays centred in the view.
SSpan DragZoomVertical(SSpan attached, int viewHeight, float dy);

// The attached position moved by delta, kept inside [viewSize - size, 0].
int ScrollBy(SSpan attached, int viewSize, int delta);

// The attached height that keeps the aspect ratio at width w; within 2 px of
// the view height it snaps to the view height.
int StretchHeight(int w, double aspectRatio, int viewHeight);

// A proportion of the scroll range, clamped to [0, 1].
double ClampProportion(double value);

} // namespace ZoomMaths
} // namespace Vantrel::JuceVantrelLib::Widgets
