/*
 * Supplies the arithmetic behind slider widgets as free functions: value text, modifier parsing,
 * item snapping, drag and reset steps, and ring, bar and thumb geometry. Nothing here keeps state
 * between calls, so the caller holds the current value, the count of remaining reset steps and the
 * stored inner sizes, and passes them back in. Slider values are mostly normalised to 0..1, and a
 * Mapping brings in display units and precisions where these matter. Decimal rounding runs through
 * text: a value is rounded, printed and read back, so that a rounded float agrees with what the
 * user sees.
 */
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace Vantrel::JuceVantrelLib::SliderLogic
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
// The printed text is cut here, as a 256-character buffer would cut it.
constexpr size_t kMaxTextLength = 255;
// More decimals than a float can tell apart change nothing.
constexpr int32_t kMaxDecimals = 40;

int32_t EffectivePrecision(double x, int32_t precision)
{
    // Only -1 asks for a choice by magnitude; any other negative precision is clamped to 0
    // decimals.
    if (precision == -1)
    {
        return AutomaticPrecision(x);
    }
    return std::clamp(precision, 0, kMaxDecimals);
}

double RoundedValue(double x, int32_t p)
{
    // Halves round away from zero: 1.25 with one decimal becomes 12.5, then 13, then 1.3.
    const double scale = std::pow(10.0, p);
    double r = std::round(x * scale) / scale;
    // Also turns a negative zero into a plain one. Without this, -0.001 at two decimals would
    // print as "-0.00".
    if (std::fabs(r) < std::ldexp(1.0, -52))
    {
        r = 0.0;
    }
    return r;
}

// Fixed notation in the C locale whatever the process locale says.
std::string PrintFixed(double r, int32_t p)
{
    if (!std::isfinite(r))
    {
        return std::isnan(r) ? "nan" : (r < 0 ? "-inf" : "inf");
    }
    // The largest double has 309 digits before the point; with sign, point and p decimals that is
    // 311 + p characters, so the 316 + p allocated here hold any finite value and the conversion
    // cannot run out of room.
    std::vector<char> buffer(static_cast<size_t>(std::numeric_limits<double>::max_exponent10 + 8 + p));
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), r, std::chars_format::fixed, p);
    std::string text(buffer.data(), result.ptr);
    // The cut can remove integer digits of huge values, but at least 254 digits remain, so
    // ReadFloat still sees a number beyond the float range.
    if (text.size() > kMaxTextLength)
    {
        text.resize(kMaxTextLength);
    }
    return text;
}

float ReadFloat(const std::string& text)
{
    float value = 0.0f;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    // For text made by FormatDecimals only overflow leads here, because RoundedValue has already
    // zeroed anything below 2^-52.
    if (result.ec == std::errc::result_out_of_range)
    {
        // A text beyond the float range reads as an infinity, as strtof gives.
        return text.front() == '-' ? -std::numeric_limits<float>::infinity()
                                   : std::numeric_limits<float>::infinity();
    }
    if (result.ec != std::errc())
    {
        return text == "inf" ? std::numeric_limits<float>::infinity()
                             : (text == "-inf" ? -std::numeric_limits<float>::infinity()
                                               : std::numeric_limits<float>::quiet_NaN());
    }
    return value;
}

} // namespace

// Keeps about three significant digits: 0.5 gets three decimals, 5.25 two, 42 one and 150 none.
// The choice is made before rounding, so 9.999 still gets two decimals and prints as "10.00". NaN
// fails every comparison and gets 0.
int32_t AutomaticPrecision(double x)
{
    if (x == 0.0)
    {
        return 2;
    }
    const double a = std::fabs(x);
    if (a < 1.0)
    {
        return 3;
    }
    if (a < 10.0)
    {
        return 2;
    }
    if (a < 100.0)
    {
        return 1;
    }
    return 0;
}

std::string FormatDecimals(double x, int32_t precision)
{
    // Resolved once so that rounding and printing share the same count. Rounding first also
    // settles ties: 0.125 at two decimals gives "0.13", where printing it directly would give
    // "0.12".
    const int32_t p = EffectivePrecision(x, precision);
    return PrintFixed(RoundedValue(x, p), p);
}

float RoundToDecimals(double x, int32_t precision)
{
    return ReadFloat(FormatDecimals(x, precision));
}

// Both terms take the same path through text, so when the fine digits add nothing ("0.50" and
// "0.500") they read back as the same float and the difference is exactly zero. ValueText depends
// on that. With precisions 2 and 3, 0.537 gives 0.537 - 0.54, about -0.003.
float ComputeFineTuneOffset(const MappingTools::Mapping& mapping, float x)
{
    return RoundToDecimals(x, mapping.GetFineTunePrecision()) - RoundToDecimals(x, mapping.GetPrecision());
}

std::string ValueText(const MappingTools::Mapping& precisions, float scaled)
{
    // An infinite value makes the offset NaN, which counts as non-zero; the fine precision is then
    // chosen, but the text is "inf" or "-inf" either way.
    const int32_t decimals = ComputeFineTuneOffset(precisions, scaled) != 0.0f
                                 ? precisions.GetFineTunePrecision()
                                 : precisions.GetPrecision();
    return FormatDecimals(scaled, decimals);
}

// Tokens are split at '+' and must match exactly, with no trimming or case folding. Empty text
// yields the defaults, while an unknown token throws with the caller's location and line.
int32_t ParseModifierKeys(const std::string& text, int32_t defaultFlags, const char* location, int line)
{
    if (text.empty())
    {
        return defaultFlags;
    }
    int32_t flags = 0;
    size_t begin = 0;
    // The last token sets begin to size + 1, which ends the loop. Equality must still enter, as
    // after a trailing '+', where it yields an empty token that is skipped.
    while (begin <= text.size())
    {
        size_t end = text.find('+', begin);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const std::string token = text.substr(begin, end - begin);
        begin = end + 1;
        if (token.empty())
        {
            continue;
        }
        if (token == "shift")
        {
            flags |= kShift;
        }
        else if (token == "ctrl")
        {
            flags |= kCtrl;
        }
        else if (token == "alt")
        {
            flags |= kAlt;
        }
        else if (token == "cmd")
        {
            flags |= kCmd;
        }
        else if (token == "left")
        {
            flags |= kLeftButton;
        }
        else if (token == "right")
        {
            flags |= kRightButton;
        }
        else if (token == "middle")
        {
            flags |= kMiddleButton;
        }
        else if (token == "any")
        {
            // Clears only what was collected so far; tokens after it still add their flags.
            flags = 0;
        }
        else
        {
            throw CException("unknown mouse modifier '" + token + "'", location, line);
        }
    }
    return flags;
}

int32_t PlatformModifierMask(int32_t flags)
{
    // The kCmd bit is replaced by kCtrl, so a combination of both collapses to kCtrl alone.
    return (flags & kCmd) != 0 ? ((flags & ~kCmd) | kCtrl) : flags;
}

int32_t ItemIndexForText(float value, int32_t nbItems)
{
    if (nbItems < 1)
    {
        return 0;
    }
    // Splits 0..1 into nbItems equal bins: with 4 items, 0.5 gives index 2, and 1.0 gives 4, which
    // the final minimum brings back to 3.
    const double scaled = std::trunc(static_cast<double>(value) * nbItems);
    // Written as a negation so that NaN is caught along with negative values.
    if (!(scaled >= 0.0))
    {
        return 0;
    }
    // The limit is applied while still in double, since casting an infinite or huge value to
    // int32_t would be undefined.
    return static_cast<int32_t>(std::min(scaled, static_cast<double>(nbItems - 1)));
}

SItemSnap SnapToItems(float value, int32_t nbItems)
{
    SItemSnap snap;
    snap.mIndex = ItemIndexForText(value, nbItems);
    // The index comes from nbItems bins but the value is spread over nbItems - 1 gaps, so the
    // first and last items land on 0 and 1. With 4 items, 0.5 becomes 2/3, which snaps to index 2
    // again. A single item would divide by zero, hence the fixed 0.
    snap.mValue = nbItems <= 1 ? 0.0f : static_cast<float>(snap.mIndex) / static_cast<float>(nbItems - 1);
    return snap;
}

float DefaultDragSensitivity(const SSensitivityQuery& query)
{
    if (query.mFollowMouse)
    {
        // Spreads the full 0..1 range over mLength, so the value keeps pace with the pointer.
        return 1.0f / static_cast<float>(std::max(query.mLength, 1));
    }
    const bool items = query.mDiscrete && query.mNbItems >= 2;
    // Used as a divisor only when items is true, which guarantees at least 1.
    const auto steps = static_cast<float>(query.mNbItems - 1);
    if (query.mFineTune && (query.mModifiers & kFineMask) != 0)
    {
        return items ? std::max(kFineSensitivity, 1.0f / (steps * kPixelsPerItemFine)) : kFineSensitivity;
    }
    // The constant is a lower bound: few items raise the sensitivity so that one item takes
    // kPixelsPerItem, while many items fall back to the default.
    return items ? std::max(kDefaultSensitivity, 1.0f / (steps * kPixelsPerItem)) : kDefaultSensitivity;
}

float WrapOrClamp(float value, bool wrap)
{
    if (std::isnan(value))
    {
        return 0.0f;
    }
    // Infinities skip the wrap, because fmod would turn them into NaN, and are clamped to an end
    // instead.
    if (wrap && std::isfinite(value))
    {
        value = std::fmod(value, 1.0f);
        // fmod keeps the sign of its input: -0.25 stays -0.25 and needs the added 1 to become
        // 0.75. When wrapping, 1.0 becomes 0.
        if (value < 0.0f)
        {
            value += 1.0f;
        }
    }
    return std::clamp(value, 0.0f, 1.0f);
}

int32_t ResetSteps(int32_t delayMs)
{
    // A started 10 ms slice counts as a whole step, so 25 ms gives 3. Dividing by an integer 10
    // would drop the remainder before ceil sees it.
    return static_cast<int32_t>(std::ceil(delayMs / 10.0));
}

// Linear run from start to target, driven by a count the caller lowers from ResetSteps to 1. Over
// 25 ms from 1 to 0, counts 3, 2 and 1 give 2/3, 1/3 and 0. The step total must be rounded as in
// ResetSteps, or the run would begin with a jump.
float ResetValue(float start, float target, int32_t remainingSteps, int32_t delayMs)
{
    const double steps = std::ceil(delayMs / 10.0);
    if (steps <= 0.0)
    {
        return target;
    }
    return static_cast<float>((start - target) * static_cast<double>(remainingSteps - 1) / steps + target);
}

int32_t ResetNextInterval(int32_t delayMs, int32_t remainingSteps)
{
    // The short slice of an uneven delay shows up here: for 25 ms, two remaining steps give 5 and
    // one gives the full 10.
    return std::min(delayMs - 10 * remainingSteps, 10);
}

int32_t MoveInParentPosition(int32_t parentLength, int32_t length, float value, bool vertical)
{
    // Screen y grows downwards, so a vertical value is flipped to put 1 at the top. Only the free
    // length is travelled: parent 100, length 20 and value 0.25 give 60 when vertical.
    const float share = vertical ? 1.0f - value : value;
    return static_cast<int32_t>(static_cast<float>(parentLength - length) * share);
}

float HeightScale(int32_t height, int32_t referenceHeight)
{
    return static_cast<float>(height) / static_cast<float>(std::max(referenceHeight, 1));
}

SRing RingGeometry(int32_t width, int32_t height, float radius, float angle)
{
    SRing ring;
    // Integer halves: a width of 101 allows a radius of 50, while the centre below stays at 50.5.
    ring.mR0 = static_cast<float>(std::min(width / 2, height / 2));
    ring.mR = ring.mR0 * radius;
    ring.mCx = static_cast<float>(width) * 0.5f;
    ring.mCy = static_cast<float>(height) * 0.5f;
    ring.mA = angle;
    return ring;
}

float RingAngle(float value, float halfSpan)
{
    // Maps 0 to -halfSpan, 0.5 to 0 and 1 to +halfSpan.
    return 2.0f * value * halfSpan - halfSpan;
}

float ClampAngle(float angle, float halfSpan)
{
    // The absolute values keep the lower bound below the upper one for a negative halfSpan, as
    // std::clamp requires.
    return std::clamp(angle, -std::fabs(halfSpan), std::fabs(halfSpan));
}

void RingPoint(const SRing& ring, float theta, float r, float& x, float& y)
{
    // Angle 0 points straight up and positive angles turn clockwise on screen, hence sine for x
    // and a subtracted cosine for y.
    x = ring.mCx + r * std::sin(theta);
    y = ring.mCy - r * std::cos(theta);
}

SRingSizes DeriveRingSizes(float ringThickness, float centreSize)
{
    SRingSizes sizes{ringThickness, centreSize};
    // Zero stands for "not given". A missing size is derived so that both add up to 0.94; with
    // neither given the result is 0.4 and 0.54. Two given sizes are kept as they are.
    if (centreSize == 0.0f)
    {
        if (sizes.mRingThickness == 0.0f)
        {
            sizes.mRingThickness = 0.4f;
        }
        sizes.mCentreSize = 0.94f - sizes.mRingThickness;
    }
    else if (sizes.mRingThickness == 0.0f)
    {
        sizes.mRingThickness = 0.94f - centreSize;
    }
    return sizes;
}

SSegment RingSegment(float start, float length, float halfSpan, bool clamp, bool valueWrap)
{
    SSegment segment;
    // A negative length is turned into the same span read forwards, so the code below can rely on
    // start being the lower end.
    if (length < 0.0f)
    {
        start += length;
        length = -length;
    }
    float a1 = RingAngle(start, halfSpan);
    float a2 = RingAngle(start + length, halfSpan);
    if (clamp)
    {
        a1 = ClampAngle(a1, halfSpan);
        a2 = ClampAngle(a2, halfSpan);
    }
    // After clamping, a span wholly outside the ring has two equal angles and ends here undrawn.
    if (a1 == a2 || std::isnan(a1) || std::isnan(a2))
    {
        return segment;
    }
    const bool fullCircle = std::fabs(halfSpan - static_cast<float>(kPi)) < 0.001f;
    // On a full circle, angles past the seam simply continue round, so the unclamped angles are
    // restored and no second piece is needed.
    if (valueWrap && fullCircle)
    {
        a1 = RingAngle(start, halfSpan);
        a2 = RingAngle(start + length, halfSpan);
    }
    segment.mDraw = true;
    segment.mA1 = a1;
    segment.mA2 = a2;
    // A partial ring has a gap, so the part beyond one end reappears at the other as a second
    // piece, in value units rather than angles. Start 0.9 with length 0.3 adds 0 to 0.2; start
    // -0.1 adds 0.9 to 1.
    if (valueWrap && !fullCircle)
    {
        if (start < 0.0f)
        {
            segment.mExtra = true;
            segment.mExtraStart = start + 1.0f;
            segment.mExtraLength = -start;
        }
        else if (start + length > 1.0f)
        {
            segment.mExtra = true;
            segment.mExtraStart = 0.0f;
            segment.mExtraLength = start + length - 1.0f;
        }
    }
    return segment;
}

// Packs two alternatives into one float for ConvertInnerSize: a size is stored as it is, a margin
// negated. Giving both is refused, giving neither succeeds, and in both cases stored keeps its
// value.
bool StoreInnerSize(int32_t inner, int32_t margin, float& stored)
{
    if (inner != 0 && margin != 0)
    {
        return false;
    }
    if (inner != 0)
    {
        stored = static_cast<float>(inner);
    }
    else if (margin != 0)
    {
        stored = -static_cast<float>(margin);
    }
    return true;
}

float ConvertInnerSize(float stored, int32_t length)
{
    // The margin must become a pixel size before the division below: -20 with length 100 becomes
    // 80, then 0.8. The margin is the total for both sides. Values from 0 to 1 pass through as
    // shares.
    if (stored < 0.0f)
    {
        stored += static_cast<float>(length);
    }
    if (stored > 1.0f)
    {
        stored /= static_cast<float>(std::max(length, 1));
    }
    return stored;
}

SBarArea BarArea(int32_t width, int32_t height, float innerWidth, float innerHeight)
{
    SBarArea area;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    area.mBw = innerWidth * w;
    area.mBh = innerHeight * h;
    area.mX0 = innerWidth == 1.0f ? 0.0f : (w - area.mBw) / 2.0f;
    area.mY0 = innerHeight == 1.0f ? 0.0f : (h - area.mBh) / 2.0f;
    return area;
}

SRect BarValueRect(int32_t width, int32_t height, const SBarArea& area, float v, bool vertical, bool bipolar)
{
    if (vertical)
    {
        const float cy = static_cast<float>(height) * 0.5f;
        // Bipolar bars grow from the middle: at height 100 with a full area, 0.75 fills from y 25
        // to 50 and 0.25 from 50 to 75.
        if (bipolar)
        {
            const float h = std::fabs(v - 0.5f) * area.mBh;
            return {area.mX0, v <= 0.5f ? cy : cy - h, area.mBw, h};
        }
        return {area.mX0, area.mY0 + area.mBh - v * area.mBh, area.mBw, v * area.mBh};
    }
    const float cx = static_cast<float>(width) * 0.5f;
    if (bipolar)
    {
        const float w = std::fabs(v - 0.5f) * area.mBw;
        return {v <= 0.5f ? cx - w : cx, area.mY0, w, area.mBh};
    }
    return {area.mX0, area.mY0, v * area.mBw, area.mBh};
}

SRect BarSpanRect(int32_t width, int32_t height, float innerWidth, float innerHeight, float spanThickness,
                  float start, float length, bool vertical)
{
    const float s = length < 0.0f ? start + length : start;
    const float l = std::fabs(length);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // spanThickness narrows only the side across the bar; the side along it keeps the full inner
    // size.
    const float areaW = vertical ? innerWidth * w * spanThickness : innerWidth * w;
    const float areaH = vertical ? innerHeight * h : innerHeight * h * spanThickness;
    const float x = (w - areaW) / 2.0f;
    const float y = (h - areaH) / 2.0f;
    if (vertical)
    {
        // Both edges are clamped, not the length, so a span that sticks out is cut and one wholly
        // outside gets zero size. Horizontally, start 0.8 and length 0.4 on 100 pixels run from 80
        // to 100.
        const float top = std::clamp((1.0f - s - l) * areaH, 0.0f, areaH);
        const float bottom = std::clamp((1.0f - s) * areaH, 0.0f, areaH);
        return {x, y + top, areaW, bottom - top};
    }
    const float left = std::clamp(s * areaW, 0.0f, areaW);
    const float right = std::clamp((s + l) * areaW, 0.0f, areaW);
    return {x + left, y, right - left, areaH};
}

float ThumbStart(int32_t position, float value, float share)
{
    // Positions 1, 2 and 3 put the thumb's centre, end or start at the value, so it may pass the
    // track's ends. The default scales the travel instead: share 0.2 at value 1 starts at 0.8 and
    // ends exactly at 1.
    switch (position)
    {
    case 1:
        return value - 0.5f * share;
    case 2:
        return value - share;
    case 3:
        return value;
    default:
        return value * (1.0f - share);
    }
}

SRect FaderThumbOnRing(int32_t width, int32_t height, float radius, float halfSpan, float value, int32_t side)
{
    const float m = static_cast<float>(std::min(width / 2, height / 2)) * radius * 0.8f;
    // Same mapping as RingAngle, with the value clamped first so the thumb cannot leave the span.
    const float angle = (2.0f * std::clamp(value, 0.0f, 1.0f) - 1.0f) * halfSpan;
    const float cx = static_cast<float>(width) / 2.0f + m * std::sin(angle);
    const float cy = static_cast<float>(height) / 2.0f - m * std::cos(angle);
    const auto half = static_cast<float>(side / 2);
    return {cx - half, cy - half, static_cast<float>(side), static_cast<float>(side)};
}

SRect FaderThumbLinear(int32_t width, int32_t height, float value, int32_t side, bool vertical)
{
    const auto s = static_cast<float>(side);
    if (vertical)
    {
        return {0.0f, (static_cast<float>(height) - s) * (1.0f - value), static_cast<float>(width), s};
    }
    return {value * (static_cast<float>(width) - s), 0.0f, s, static_cast<float>(height)};
}

bool ContainsHalfOpen(const SRect& rect, float x, float y)
{
    // The right and bottom edges are excluded, so a point on the border of two adjoining
    // rectangles belongs to one of them, and an empty rectangle contains nothing.
    return x >= rect.mX && x < rect.mX + rect.mW && y >= rect.mY && y < rect.mY + rect.mH;
}

// Snaps a drag on a grid in display units, so steps stay even there when the mapping is curved.
// The flag reports a snapped value that differs from start. With a linear 0..10 range and 11
// steps, 0.3 plus 0.06 shows 3.6, rounds to 4 and returns 0.4.
SDragged Discretize(int32_t nbSteps, float start, float delta, const MappingTools::Mapping& mapping)
{
    if (delta == 0.0f)
    {
        return {start, false};
    }
    if (nbSteps <= 1)
    {
        return {start + delta, false};
    }
    const float step =
        (mapping.NormalisedToValue(1.0f) - mapping.NormalisedToValue(0.0f)) / static_cast<float>(nbSteps - 1);
    // Computed before the test on purpose: a step too small to invert gives an infinite k, which
    // the check catches along with zero.
    const float k = 1.0f / step;
    // An empty display range has no grid: the drag goes on as if unsnapped.
    if (step == 0.0f || !std::isfinite(k))
    {
        return {start + delta, false};
    }
    const float m = mapping.NormalisedToValue(start + delta);
    const float q = std::round(m * k) / k;
    const float value = mapping.ValueToNormalised(q);
    return {value, value != start};
}

} // namespace Vantrel::JuceVantrelLib::SliderLogic
