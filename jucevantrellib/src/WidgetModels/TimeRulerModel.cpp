/*
 * Keeps the zoom and scroll position of a time ruler and works out its ticks and label texts. Zoom
 * changes go through ApplyZoom, which sets the content width and then places the left edge from
 * the anchor, a fraction of the content tied to a pixel of the window. Press, scrolling and
 * resizing update that anchor so that a later zoom holds the same point. ChildrenLoaded must run
 * first, because the content width is a multiple of the visible width it sets. The tick and label
 * functions are independent of the model's state.
 */
#include "WidgetModels/TimeRulerModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

// Content widths stay far below the toolkit's coordinate limits whatever
// zoom limit a description asks for.
constexpr double kLargestContentWidth = 1 << 28;

int32_t TruncatedInt(double value)
{
    // Only NaN differs from itself. It becomes 0 and other values are clamped, since converting an
    // out-of-range double to int32_t is undefined.
    if (!(value == value))
    {
        return 0;
    }
    value = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                       static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(std::trunc(value));
}

int32_t ZoomLimitFor(float maxTime, float interval)
{
    // The limit lets the window shrink to about one interval: 60 units at an interval of 0.5 allow
    // a zoom of 120.
    return std::max(1, TruncatedInt(static_cast<double>(maxTime / interval)));
}

constexpr double kSteps[] = {0.125, 0.25, 0.5, 1, 5, 10, 20, 100, 500, 1000};

} // namespace

TimeRulerModel::TimeRulerModel(float maxTime, int32_t rulerHeight, float defaultZoom)
    : mMaxTime(maxTime), mRulerHeight(rulerHeight), mDefaultZoom(std::max(1.0f, defaultZoom))
{
}

void TimeRulerModel::SetGeometry(int32_t x, int32_t width)
{
    mX = x;
    mWidth = width;
}

int32_t TimeRulerModel::ClampedLeft(int64_t x) const
{
    // At this position the content's right edge meets the window's. The 64-bit sums keep large
    // scroll deltas from overflowing before the clamp.
    const int64_t lowest = static_cast<int64_t>(mVisibleWidth) - mWidth;
    return static_cast<int32_t>(std::max(lowest, std::min<int64_t>(0, x)));
}

void TimeRulerModel::ApplyZoom(float z)
{
    // A NaN request keeps the lower limit.
    // A zoom limit below 1 (a description's "0") keeps the content visible.
    mZoom = std::min(static_cast<float>(std::max(1, mMaxZoom)), std::max(1.0f, z));
    const float width = static_cast<float>(mVisibleWidth) * mZoom;
    mWidth = TruncatedInt(std::min(static_cast<double>(width), kLargestContentWidth));
    // With 400 visible pixels, zoom 2 and the anchor at fraction 0.5 and pixel 200, the width is
    // 800, anchored is 200 and the left edge goes to -200, so the middle stays at pixel 200.
    const float anchored = static_cast<float>(mWidth) * mAnchorFraction - static_cast<float>(mAnchorPixel);
    const int32_t x = std::min(0, -TruncatedInt(anchored));
    mX = std::max(mVisibleWidth - mWidth, x);
}

void TimeRulerModel::ResetWindow()
{
    mX = 0;
    mAnchorFraction = 0.0f;
    mAnchorPixel = 0;
}

void TimeRulerModel::SetZoom(float z)
{
    ApplyZoom(z <= 0.0f ? mDefaultZoom : z);
    // Must follow ApplyZoom, which would otherwise move the left edge by the old anchor again.
    ResetWindow();
}

void TimeRulerModel::ZoomBy(float factor)
{
    ApplyZoom(mZoom * factor);
}

void TimeRulerModel::SetVisibleWindow(double visible, double start)
{
    ApplyZoom(static_cast<float>(1.0 / visible));
    ResetWindow();
    // The width already includes the new zoom. For visible 0.25 and start 0.5 in a 400 pixel
    // window it is 1600, so d is -800. With the anchor fraction at 0, adding d to the anchor pixel
    // makes a later zoom keep this left edge.
    const int32_t d = -TruncatedInt(static_cast<double>(mWidth) * start);
    mX = ClampedLeft(d);
    mAnchorPixel += d;
}

void TimeRulerModel::AutoZoom(double span)
{
    // The span gets 5 % extra room. A zero span would give an infinite zoom, so it is tested
    // separately; negative and NaN spans fail the comparison, and these cases use the default
    // zoom.
    float z = 1.0f / static_cast<float>(span * 1.05);
    if (span == 0.0 || !(z > 0.0f))
    {
        z = mDefaultZoom;
    }
    ApplyZoom(z);
    ResetWindow();
}

void TimeRulerModel::ScrollBy(int32_t delta)
{
    mX = ClampedLeft(static_cast<int64_t>(mX) + delta);
    mAnchorPixel += delta;
}

int32_t TimeRulerModel::ClampScrollDelta(int32_t position, int32_t margin) const
{
    // q is the position in window pixels. With 400 visible, left edge -100, position 600 and
    // margin 20, q is 500 and d is -120, which brings the position to pixel 380.
    const int64_t q = static_cast<int64_t>(position) + mX;
    int64_t d = 0;
    if (q < margin)
    {
        d = margin - q;
    }
    else
    {
        const int64_t e = static_cast<int64_t>(mVisibleWidth) - margin - q;
        d = e < 0 ? e : 0;
    }
    // A larger move would pull the content's left edge past the window's start.
    if (d > -static_cast<int64_t>(mX))
    {
        return -mX;
    }
    if (static_cast<int64_t>(mVisibleWidth) - mX - d <= mWidth)
    {
        return static_cast<int32_t>(d);
    }
    // Stops where the right edges meet.
    return mVisibleWidth - mX - mWidth;
}

bool TimeRulerModel::SetMaxTime(float t)
{
    mMaxTime = t;
    if (mMinTimeInterval > 0.0f)
    {
        mMaxZoom = ZoomLimitFor(t, mMinTimeInterval);
        // A higher limit leaves the zoom alone; only a zoom now above the limit is applied again.
        if (mZoom > static_cast<float>(mMaxZoom))
        {
            ApplyZoom(mZoom);
            return true;
        }
    }
    return false;
}

void TimeRulerModel::SetMaxZoomFactor(int32_t n)
{
    mMaxZoom = n;
    // Dropping the interval stops a later SetMaxTime from replacing this fixed limit. The current
    // zoom is not clamped until the next ApplyZoom.
    mMinTimeInterval = -1.0f;
}

void TimeRulerModel::SetMinTimeInterval(float t)
{
    mMinTimeInterval = t;
    if (t > 0.0f)
    {
        mMaxZoom = ZoomLimitFor(mMaxTime, t);
    }
}

int32_t TimeRulerModel::BandHeight(int32_t height) const
{
    // The band scales with the component: a ratio fixed at 50 of 200 gives 100 at height 400.
    return TruncatedInt(static_cast<double>(static_cast<float>(height) * mHeightRatio));
}

bool TimeRulerModel::Press(int32_t px, int32_t py, int32_t screenX, int32_t height)
{
    if (py >= BandHeight(height))
    {
        return false;
    }
    mDragging = true;
    // Ties the pressed content point to its window pixel, so a vertical drag zooms around it. A
    // press at 300 in a width of 1200 with left edge -100 anchors fraction 0.25 at pixel 200.
    mAnchorFraction = mWidth > 0 ? static_cast<float>(px) / static_cast<float>(mWidth) : 0.0f;
    mAnchorPixel = px + mX;
    mLastScreenX = screenX;
    mLastY = py;
    return true;
}

bool TimeRulerModel::Drag(int32_t screenX, int32_t y, int32_t height)
{
    if (!mDragging)
    {
        return false;
    }
    // Horizontal movement is measured on the screen because scrolling shifts the component under
    // the mouse.
    const int32_t dx = screenX - mLastScreenX;
    int32_t dy = y - mLastY;
    mLastScreenX = screenX;
    if (std::abs(dx) > std::abs(dy))
    {
        mX = ClampedLeft(static_cast<int64_t>(mX) + dx);
        mAnchorPixel += dx;
    }
    else
    {
        if (!mDragStarted)
        {
            // The dead zone is measured from the press.
            if (std::abs(dy) < BandHeight(height) / 2)
            {
                return true;
            }
            // The first zoom step has factor 1, so leaving the dead zone causes no jump. Later, 10
            // pixels down multiply the zoom by 1.1.
            dy = 0;
        }
        ApplyZoom((static_cast<float>(dy) / 100.0f + 1.0f) * mZoom);
    }
    // Skipped inside the dead zone, so small vertical moves add up from the press.
    mLastY = y;
    mDragStarted = true;
    return true;
}

void TimeRulerModel::Release()
{
    mDragging = false;
    mDragStarted = false;
}

TimeRulerModel::EDoubleClick TimeRulerModel::DoubleClick()
{
    if (!mZoomReset)
    {
        return EDoubleClick::kNothing;
    }
    if (mAutoZoomReset)
    {
        // The model is unchanged here; the caller has to act on the result.
        return EDoubleClick::kAutoZoomReset;
    }
    ApplyZoom(mDefaultZoom);
    ResetWindow();
    return EDoubleClick::kReset;
}

void TimeRulerModel::ChildrenLoaded(int32_t width, int32_t height)
{
    mHeightRatio = height > 0 ? static_cast<float>(mRulerHeight) / static_cast<float>(height) : 1.0f;
    mVisibleWidth = width;
    mLastWidth = width;
    mLastHeight = height;
    mWidth = width;
    ApplyZoom(mDefaultZoom);
    ResetWindow();
}

bool TimeRulerModel::Layout(int32_t width, int32_t height, bool zooming)
{
    // While zooming, a width change at the same height comes from the zoom itself, so it is just
    // remembered.
    if (height == mLastHeight && (zooming || width == mLastWidth))
    {
        mLastWidth = width;
        return false;
    }
    // Needs the old visible width, so it comes before the assignments below. An anchor at pixel
    // 200 of 400 moves to 300 of 600.
    mAnchorPixel =
        mVisibleWidth < 1 ? 0 : TruncatedInt(static_cast<double>(width) * mAnchorPixel / mVisibleWidth);
    mLastHeight = height;
    mLastWidth = width;
    mVisibleWidth = width;
    mWidth = width;
    ApplyZoom(mZoom);
    return true;
}

SRulerSteps ChooseRulerSteps(double pixelsPerUnit, double labelWidth)
{
    constexpr size_t count = sizeof(kSteps) / sizeof(kSteps[0]);
    for (size_t i = 0; i < count; ++i)
    {
        // Two minor steps must be wider than a label. At 10 pixels per unit and a label of 30,
        // step 1 gives 20 and fails, so minor is 5 and major 10. At the table's end both are 1000.
        if (pixelsPerUnit * kSteps[i] * 2.0 > labelWidth)
        {
            return {kSteps[i], kSteps[std::min(i + 1, count - 1)]};
        }
    }
    return {};
}

void ForEachRulerTick(int32_t width, float maxTime, double labelWidth, int32_t bandHeight, int32_t clipX,
                      int32_t clipWidth, const std::function<void(const SRulerTick&)>& visit)
{
    if (maxTime == 0.0f || width <= 0 || !std::isfinite(maxTime))
    {
        return;
    }
    const double ppu = static_cast<double>(width) / maxTime;
    if (!(ppu > 0.0))
    {
        // A negative maxTime ends here.
        return;
    }
    const SRulerSteps steps = ChooseRulerSteps(ppu, labelWidth);
    const int32_t tick = bandHeight / 4;
    double start = (clipX - labelWidth) / ppu;
    // Starting on a multiple of the major step keeps the ticks at the same values whatever the
    // clip range.
    start = std::max(0.0, start - std::fmod(start, steps.mMajor));
    double end = (clipX - labelWidth + std::max(0.0, 2.0 * labelWidth + clipWidth)) / ppu;
    end = std::min(static_cast<double>(maxTime), end + steps.mMajor - std::fmod(end, steps.mMajor));
    if (end < start)
    {
        return;
    }
    const bool sparseLabels = labelWidth > ppu * steps.mMinor;
    for (double v = start; v <= end; v += steps.mMinor)
    {
        SRulerTick t;
        t.mValue = v;
        t.mX = TruncatedInt(ppu * v);
        // The table's steps are exact in binary, so the running sum doesn't drift at ordinary
        // ruler values and the remainder can be compared with 0.
        t.mLabel = !sparseLabels || std::fmod(v, steps.mMajor) == 0.0;
        t.mLength = t.mLabel ? tick : TruncatedInt(tick * 0.6);
        visit(t);
    }
}

std::string FormatRulerLabel(double value)
{
    char text[16];
    const char* format = "%.3f";
    if (value == std::trunc(value))
    {
        format = "%.f";
    }
    else if (std::fmod(value, 0.25) == 0.0)
    {
        format = "%.2f";
    }
    // The output is cut to fit the buffer rather than overrunning it.
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string RulerLabelWidthText(float maxTime)
{
    char text[64];
    // A float has at most 39 digits before the point, so the text fits. The result for 60 is
    // "60.250000".
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(maxTime) + 0.25);
    return text;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
