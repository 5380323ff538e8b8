/*
 * Holds the arithmetic behind knobs, faders and bars: turning drags and clicks into values, and
 * values into frames, rectangles and angles. Apart from ResetTicks, which carries a timed return
 * to the default from tick to tick, the functions work from their arguments alone. In vertical
 * layouts value 0 lies at the bottom while pixel rows count from the top, hence the many 1 - value
 * terms. DragSensitivity supplies the pixel distance that DragTo divides by.
 */
#include "widgets/logic/KnobFaderLogic.h"

#include "widgets/logic/DiscreteSteps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::JuceVantrelLib::KnobFader
{

namespace
{

constexpr float kPi = 3.14159265358979323846f;

// Also turns NaN into 0, so the pixel casts that follow it start from a real number.
float Clamp01(float value)
{
    return Widgets::ClampUnit(value);
}

int32_t Trunc(double value)
{
    return static_cast<int32_t>(value);
}

} // namespace

bool StyleFromText(const char* text, int32_t& style)
{
    // The index in this table is the style number written out, so the order of the names matters.
    // Entry 0 is null and the loop starts at 1, since strcmp must not be given a null pointer.
    static const char* const kNames[] = {nullptr,
                                         "kVerticalFader",
                                         "kVerticalBar",
                                         "kVerticalFaderAndBar",
                                         "kHorizontalFader",
                                         "kHorizontalBar",
                                         "kHorizontalFaderAndBar",
                                         "kDraggableText",
                                         "kDraggableIcon"};
    for (int32_t i = 1; i < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])); ++i)
    {
        if (text != nullptr && std::strcmp(text, kNames[i]) == 0)
        {
            style = i;
            return true;
        }
    }
    // Null or unknown text still writes a usable style; the return value tells the caller that it
    // is the fallback.
    style = kRotaryKnob;
    return false;
}

// The draggable icon counts as vertical. The rotary knob and the draggable text are neither
// vertical nor horizontal.
bool IsVerticalStyle(int32_t style)
{
    return style == kVerticalFader || style == kVerticalBar || style == kVerticalFaderAndBar ||
           style == kDraggableIcon;
}

bool IsHorizontalStyle(int32_t style)
{
    return style == kHorizontalFader || style == kHorizontalBar || style == kHorizontalFaderAndBar;
}

// Frames count from 1. With 10 frames, 0.5 gives frame 6, and 1.0 would give 11 but is held at 10.
int32_t FrameOf(float value, int32_t count)
{
    if (count < 1)
    {
        return 1;
    }
    const double scaled = static_cast<double>(count) * value;
    // NaN and negatives give the first frame.
    if (!(scaled >= 0.0))
    {
        return 1;
    }
    return std::min<int32_t>(count - 1, Trunc(std::min(scaled, static_cast<double>(count)))) + 1;
}

// The first field is the number of pixels that covers the whole value range, so a larger one makes
// the drag slower; the second says whether fine tuning applies. The order of the tests is the
// priority: following the mouse beats the fine modifiers, because there the track itself must span
// the range.
SSensitivity DragSensitivity(const SSensitivityQuery& query)
{
    if (query.mFollowMouse && query.mStyle != kDraggableText && query.mStyle != kDraggableIcon)
    {
        return {static_cast<float>(IsHorizontalStyle(query.mStyle) ? query.mWidth : query.mHeight), false};
    }
    if (query.mFineTuneAllowed && (query.mModifiers & kFineModifiers) != 0)
    {
        return {kFinePixels, true};
    }
    if (query.mDiscreteCount > 0 && query.mStyle == kVerticalFader)
    {
        return {2.0f * static_cast<float>(query.mHeight), false};
    }
    return {kNormalPixels, false};
}

SDragResult DragTo(float oldValue, float pixelDelta, float sensitivity, int32_t steps, bool circular)
{
    SDragResult result;
    // A zero-sized track (follow-mouse on a collapsed control) moves nothing.
    result.mStep = sensitivity != 0.0f ? pixelDelta / sensitivity : 0.0f;
    float candidate = oldValue + result.mStep;
    if (steps > 0)
    {
        // A discrete control waits for a tenth of the range before it moves. Until then mMove is
        // false and the value stays, but mStep still reports the distance.
        if (std::fabs(result.mStep) < 0.1f)
        {
            result.mMove = false;
            result.mValue = oldValue;
            return result;
        }
        const int32_t index = std::max(0, std::min(steps - 1, Trunc(static_cast<double>(steps) * oldValue)));
        // One index per call, however long the drag: with 5 steps, 0.5 is index 2, and any upward
        // move gives 3 / 4 = 0.75.
        const int32_t next = index + (result.mStep > 0.0f ? 1 : -1);
        candidate = steps == 1 ? 0.0f : Clamp01(static_cast<float>(next) / static_cast<float>(steps - 1));
    }
    if (circular)
    {
        // Wraps by the fractional part: 1.25 becomes 0.25 and -0.25 becomes 0.75. Exactly 0 and 1
        // stay, so both ends can be reached.
        if (candidate > 1.0f)
        {
            candidate = candidate - std::floor(candidate);
        }
        else if (candidate < 0.0f)
        {
            const float magnitude = -candidate;
            candidate = 1.0f - (magnitude - std::floor(magnitude));
        }
    }
    else
    {
        candidate = Clamp01(candidate);
    }
    result.mValue = candidate;
    return result;
}

// Tells whether a click lies off the cursor and so should move it there. target is written only
// when the result is true.
bool FaderJump(int32_t style, int32_t cursorSize, int32_t referenceHeight, int32_t width, int32_t height,
               float x, float y, float displayed, float& target)
{
    const bool vertical = IsVerticalStyle(style);
    if (cursorSize <= 0 || (!vertical && !IsHorizontalStyle(style)) || width <= 0 || height <= 0)
    {
        return false;
    }
    const float reference =
        referenceHeight > 0 ? static_cast<float>(referenceHeight) : static_cast<float>(height);
    const float scaledCursor = static_cast<float>(cursorSize) * static_cast<float>(height) / reference;
    const float track = static_cast<float>(vertical ? height : width);
    const float p =
        vertical ? Clamp01(1.0f - y / static_cast<float>(height)) : Clamp01(x / static_cast<float>(width));
    // Half the cursor as a share of the track. Cursor 20 at reference height 100 is 40 at height
    // 200, so the margin is 0.1: a click at y 50 is 0.75 and jumps from 0.5, while one at 0.55
    // does not.
    if (std::fabs(p - displayed) > scaledCursor * 0.5f / track)
    {
        target = p;
        return true;
    }
    return false;
}

SRect CursorBounds(const SCursorQuery& q, float value)
{
    SRect rect;
    // An image without size returns the default rectangle, which also keeps the divisions below
    // from dividing by zero.
    if (q.mImageWidth <= 0 || q.mImageHeight <= 0)
    {
        return rect;
    }
    const float v = Clamp01(value);
    const float reference = q.mReferenceHeight > 0 ? static_cast<float>(q.mReferenceHeight)
                                                   : static_cast<float>(std::max(q.mHeight, 1));
    if (IsHorizontalStyle(q.mStyle))
    {
        // The image fills the height and keeps its proportions; the width left over is the travel.
        const int32_t cw = Trunc(static_cast<double>(q.mImageWidth) * q.mHeight / q.mImageHeight);
        rect.mX = Trunc(static_cast<float>(q.mWidth - cw) * v);
        rect.mY = 0;
        rect.mW = cw;
        rect.mH = q.mHeight;
        return rect;
    }
    const int32_t ch = Trunc(static_cast<double>(q.mWidth) * q.mImageHeight / q.mImageWidth);
    const float travel = static_cast<float>(q.mHeight - ch);
    float y = static_cast<float>(Trunc((1.0f - v) * travel));
    rect.mW = q.mWidth;
    if (q.mShift != 0)
    {
        const int32_t p =
            std::abs(Trunc(static_cast<float>(q.mHeight) * static_cast<float>(q.mShift) / reference));
        // The cursor drifts sideways by p pixels over the range, to the right as the value rises
        // for a positive shift and to the left for a negative one.
        rect.mX = q.mShift > 0 ? Trunc(static_cast<float>(p) * v) : Trunc(static_cast<float>(p) * (1.0f - v));
        rect.mW = q.mWidth - p;
    }
    if ((q.mCroppingMin != 0 || q.mCroppingMax != 0) && travel != 0.0f)
    {
        const float scale = static_cast<float>(q.mHeight) / reference;
        const float cropMin = static_cast<float>(q.mCroppingMin) * scale;
        const float cropMax = static_cast<float>(q.mCroppingMax) * scale;
        // Stretches the path from 0..travel to -cropMin..travel + cropMax. Travel 100 with crops
        // 10 and 15 runs from -10 to 115. A travel of 0 is excluded above because it is the
        // divisor.
        y = static_cast<float>(Trunc(y * ((cropMax + cropMin) / travel + 1.0f) - cropMin));
    }
    rect.mY = static_cast<int32_t>(y);
    rect.mH = ch;
    return rect;
}

// Finds the point on the control that stands for the value. Faders with a known cursor use its
// centre, bars and the draggable icon compute a point along the track, and the remaining styles
// use the middle of the component.
SPoint PointerPlacement(int32_t style, int32_t width, int32_t height, int32_t cursorSize, float value,
                        bool hasCursor, SPoint cursorCentre)
{
    const float v = Clamp01(value);
    const SPoint centre{width / 2, height / 2};
    const float half = static_cast<float>(cursorSize) * 0.5f;
    switch (style)
    {
    case kVerticalFader:
    case kVerticalFaderAndBar:
    case kVerticalBar:
    case kDraggableIcon:
    {
        if (hasCursor && (style == kVerticalFader || style == kVerticalFaderAndBar))
        {
            return cursorCentre;
        }
        const float m = (style == kVerticalBar || style == kDraggableIcon)
                            ? static_cast<float>(Trunc(static_cast<float>(height) * 0.05f))
                            : std::max(half, static_cast<float>(height) * 0.05f);
        // The margin m applies at both ends. A vertical bar of height 200 has m = 10, so value 0
        // lies at 190, 0.5 at 100 and 1 at 10.
        const float y = static_cast<float>(height) - m -
                        static_cast<float>(Trunc(v * (static_cast<float>(height) - 2.0f * m)));
        return {centre.mX, static_cast<int32_t>(y)};
    }
    case kHorizontalFader:
    case kHorizontalFaderAndBar:
    case kHorizontalBar:
    {
        if (hasCursor && style != kHorizontalBar)
        {
            return cursorCentre;
        }
        const float m = style == kHorizontalBar ? static_cast<float>(Trunc(static_cast<float>(width) * 0.05f))
                                                : std::max(half, static_cast<float>(width) * 0.05f);
        const float x = m + static_cast<float>(Trunc(v * (static_cast<float>(width) - 2.0f * m)));
        return {static_cast<int32_t>(x), centre.mY};
    }
    default:
        return centre;
    }
}

namespace
{

// Rounded up, so a small positive fraction still leaves one pixel; 1 or more means the full
// length.
int32_t InnerSize(int32_t length, float inner)
{
    return inner < 1.0f ? static_cast<int32_t>(std::ceil(static_cast<float>(length) * inner)) : length;
}

// A negative ghost means that there is none, and one equal to the value would add nothing.
bool ShowsGhost(float ghost, float value)
{
    return ghost >= 0.0f && ghost != value;
}

} // namespace

SBarRects VerticalBar(int32_t width, int32_t height, float innerWidth, float value, float ghost)
{
    SBarRects bar;
    const int32_t bw = InnerSize(width, innerWidth);
    const int32_t x0 = (width - bw) / 2;
    bar.mBackground = {x0, 0, bw, height};
    const float v = Clamp01(value);
    const int32_t t = Trunc(static_cast<float>(height) * v);
    bar.mValue = {x0, height - t, bw, t};
    if (ShowsGhost(ghost, value))
    {
        const int32_t b = Trunc(static_cast<float>(height) * Clamp01(ghost));
        // A ghost above the value covers just the part beyond it; one below is drawn from the
        // bottom over the value bar. At height 100, value 0.25 and ghost 0.75 give a ghost from
        // row 25, 50 high.
        bar.mGhost = {x0, height - b, bw, v < ghost ? b - t : b};
    }
    return bar;
}

SBarRects HorizontalBar(int32_t width, int32_t height, float innerWidth, float value, float origin,
                        float ghost)
{
    SBarRects bar;
    const int32_t bh = InnerSize(height, innerWidth);
    const int32_t y0 = (height - bh) / 2;
    bar.mBackground = {0, y0, width, bh};
    const int32_t t = Trunc(static_cast<float>(width) * Clamp01(value));
    const int32_t u = Trunc(static_cast<float>(width) * origin);
    // The bar spans from origin to value on whichever side the value lies: at width 100, origin
    // 0.5 and value 0.25 give x 25 and width 25. The origin is used unclamped.
    bar.mValue = {std::min(u, t), y0, std::abs(t - u), bh};
    if (ShowsGhost(ghost, value))
    {
        const int32_t d = Trunc(static_cast<float>(width) * Clamp01(ghost));
        const int32_t c = std::abs(t - u);
        bar.mGhost = d < c ? SRect{0, y0, d, bh} : SRect{c, y0, d - c, bh};
    }
    return bar;
}

SRect KnobSpan(int32_t width, int32_t height, float value, float origin)
{
    // Both ends in component rows: value 0 and origin 0 lie at the bottom.
    const int32_t e = Trunc((1.0f - Clamp01(value)) * static_cast<float>(height));
    const int32_t f = Trunc(static_cast<float>(height) * (1.0f - origin));
    // At least one row high, so a value on its origin still shows as a line. Height 100, value
    // 0.75 and origin 0.5 give rows 25 to 50.
    return {0, std::min(e, f), width, std::max(std::abs(e - f), 1)};
}

// The span of KnobSpan, narrowed to the inner width and centred.
SRect IconBand(int32_t width, int32_t height, float innerWidth, float value, float origin)
{
    const int32_t bw = InnerSize(width, innerWidth);
    const int32_t x0 = (width - bw) / 2;
    const int32_t originY = Trunc(static_cast<float>(height) * (1.0f - origin));
    const int32_t valueY = Trunc((1.0f - Clamp01(value)) * static_cast<float>(height));
    return {x0, std::min(originY, valueY), bw, std::max(std::abs(originY - valueY), 1)};
}

int32_t ResetTicks::TickCount(int32_t durationMs)
{
    // A started 10 ms counts as a whole tick: 95 ms gives 10.
    return durationMs > 0 ? static_cast<int32_t>(std::ceil(static_cast<double>(durationMs) / 10.0)) : 0;
}

void ResetTicks::Start(int32_t durationMs, float startPosition)
{
    mDurationMs = durationMs;
    mStepsLeft = TickCount(durationMs);
    mStart = startPosition;
}

int32_t ResetTicks::FirstInterval() const
{
    return mDurationMs > 0 ? std::min(mDurationMs, 10) : 0;
}

ResetTicks::STick ResetTicks::Tick(float defaultValue)
{
    STick tick;
    const int32_t n = TickCount(mDurationMs);
    const int32_t k = mStepsLeft;
    // With no duration or no steps left, the position goes straight to the default.
    if (n <= 0 || k <= 0)
    {
        tick.mPosition = defaultValue;
        mStepsLeft = 0;
        return tick;
    }
    // A straight line from mStart that lands exactly on the default at the last step, where k - 1
    // is 0. For 30 ms from 1 to 0.25 the ticks give 0.75, 0.5 and 0.25.
    tick.mPosition =
        defaultValue + static_cast<float>(k - 1) * (mStart - defaultValue) / static_cast<float>(n);
    if (k >= 2)
    {
        mStepsLeft = k - 1;
        const int32_t rest = mDurationMs - 10 * k;
        tick.mAgain = true;
        tick.mIntervalMs = rest < 11 ? rest : 10;
    }
    else
    {
        mStepsLeft = 0;
    }
    return tick;
}

// Sweeps 300 degrees, from 120 at value 0 to 420 at value 1. Value 0.5 gives 270 degrees, the
// centre that KnobBand uses.
float KnobAngle(float value)
{
    return value * 5.0f * kPi / 3.0f + 2.0f * kPi / 3.0f;
}

// The first field is false when the band has no extent. A bipolar band runs between the centre and
// the value, with the smaller angle first on either side.
SSector KnobBand(float value, bool bipolar)
{
    const float a = KnobAngle(value);
    if (!bipolar)
    {
        return {a > 2.0f * kPi / 3.0f, 2.0f * kPi / 3.0f, a};
    }
    const float centre = 1.5f * kPi;
    if (value < 0.5f)
    {
        return {true, a, centre};
    }
    if (value > 0.5f)
    {
        return {true, centre, a};
    }
    return {false, centre, centre};
}

SSector KnobPointer(float value)
{
    const float a = KnobAngle(value);
    const float width = 0.04f * kPi;
    // The pointer slides across its own angle, starting there at value 0, centred at 0.5 and
    // ending there at 1, so it stays within the sweep.
    return {true, a - value * width, a + (1.0f - value) * width};
}

} // namespace Vantrel::JuceVantrelLib::KnobFader
