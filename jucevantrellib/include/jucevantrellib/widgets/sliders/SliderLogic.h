#pragma once

#include "basictools/math/mapping/Mapping.h"

#include <cstdint>
#include <string>

// The arithmetic of the sliders without any GUI module: rounding to display
// decimals, modifier texts, drag sensitivity and steps, ring, bar and thumb
// geometry and the discretization grid. Every tree builds and tests it.
namespace Vantrel::JuceVantrelLib::SliderLogic
{

// Modifier flags as the toolkit reports them.
enum EModifier : int32_t
{
    kShift = 1,
    kCtrl = 2,
    kAlt = 4,
    kCmd = 8,
    kLeftButton = 16,
    kRightButton = 32,
    kMiddleButton = 64,
    // Ctrl or the right button: the fine-drag modifier.
    kFineMask = kCtrl | kRightButton,
};

// A slider's own value mapping: a parameter's mapping whose precision the
// slider's attributes may replace.
class SliderMapping : public MappingTools::Mapping
{
public:
    SliderMapping() = default;
    SliderMapping(const MappingTools::Mapping& mapping) : Mapping(mapping) {}
    using Mapping::Mapping;
    void SetPrecision(int32_t precision) { mPrecision = precision; }
};

constexpr float kDefaultSensitivity = 0.004f;
constexpr float kFineSensitivity = 0.00025f;
constexpr float kPixelsPerItem = 50.0f;
constexpr float kPixelsPerItemFine = 200.0f;
// A sensitivity hook's "not mine"; its negation asks for the default reversed.
constexpr float kSensitivityNotMine = 1000.0f;
// A dragged-value hook's "not mine".
constexpr float kDraggedValueNotMine = -1.0f;
constexpr float kWheelPixels = -20.0f;
constexpr int32_t kReferenceThumb = 8;

// Decimals chosen for a value when the precision is automatic (-1).
int32_t AutomaticPrecision(double x);
// x rounded to p decimals (automatic when -1), printed in the C locale with
// p decimals (cut at 255 characters) and read back as a float; never -0.
float RoundToDecimals(double x, int32_t precision);
// The text RoundToDecimals reads back.
std::string FormatDecimals(double x, int32_t precision);
// Fine minus coarse rounding of x under the mapping's two precisions.
float ComputeFineTuneOffset(const MappingTools::Mapping& mapping, float x);
// The display text of a continuous value: fine-tune decimals when the two
// roundings differ, else the precision's.
std::string ValueText(const MappingTools::Mapping& precisions, float scaled);

// Tokens joined by "+": shift 1, ctrl 2, alt 4, cmd 8, left 16, right 32,
// middle 64; "any" clears what came before. Empty gives defaultFlags; an
// unknown token throws CException "unknown mouse modifier '<token>'".
int32_t ParseModifierKeys(const std::string& text, int32_t defaultFlags, const char* location, int line);
// A required mask as the toolkit's flags on this platform: the command key
// is ctrl here, so its bit is tested as ctrl.
int32_t PlatformModifierMask(int32_t flags);

// Item index of a display value over n items (write rule): trunc(v n)
// limited to 0..n-1, and the value that index stands for.
struct SItemSnap
{
    int32_t mIndex = 0;
    float mValue = 0.0f;
};
SItemSnap SnapToItems(float value, int32_t nbItems);
// Item index of a value text: trunc(n v) limited to 0..n-1.
int32_t ItemIndexForText(float value, int32_t nbItems);

struct SSensitivityQuery
{
    bool mFollowMouse = false;
    bool mFineTune = true;
    int32_t mModifiers = 0;
    bool mDiscrete = false;
    int32_t mNbItems = 0;
    // The slider's length along its axis, in pixels.
    int32_t mLength = 0;
};
// The default sensitivity of a drag (the hook said "not mine").
float DefaultDragSensitivity(const SSensitivityQuery& query);

// The dragged value limited to 0..1, or wrapped into it.
float WrapOrClamp(float value, bool wrap);

// The automatic reset: its number of writes and the value of each write.
int32_t ResetSteps(int32_t delayMs);
float ResetValue(float start, float target, int32_t remainingSteps, int32_t delayMs);
// The interval before the next write; 0 or less means the next tick.
int32_t ResetNextInterval(int32_t delayMs, int32_t remainingSteps);

// The slider's place in its parent for a normalised value.
int32_t MoveInParentPosition(int32_t parentLength, int32_t length, float value, bool vertical);

// A division by the reference height that never divides by 0.
float HeightScale(int32_t height, int32_t referenceHeight);

// Ring geometry of a component W x H.
struct SRing
{
    float mR0 = 0.0f;
    float mR = 0.0f;
    float mCx = 0.0f;
    float mCy = 0.0f;
    float mA = 0.0f;
};
SRing RingGeometry(int32_t width, int32_t height, float radius, float angle);
// Angle of a value, clockwise from 12 o'clock: 2 v A - A.
float RingAngle(float value, float halfSpan);
float ClampAngle(float angle, float halfSpan);
// The point at angle theta and radius r around the centre.
void RingPoint(const SRing& ring, float theta, float r, float& x, float& y);

// Ring thickness and centre size after the attribute rules.
struct SRingSizes
{
    float mRingThickness = 0.4f;
    float mCentreSize = 0.54f;
};
SRingSizes DeriveRingSizes(float ringThickness, float centreSize);

// The angles of one ring segment: nothing to draw when mDraw is false.
// mExtra holds the part wrapped to the other end of a partial span.
struct SSegment
{
    bool mDraw = false;
    float mA1 = 0.0f;
    float mA2 = 0.0f;
    bool mExtra = false;
    float mExtraStart = 0.0f;
    float mExtraLength = 0.0f;
};
SSegment RingSegment(float start, float length, float halfSpan, bool clamp, bool valueWrap);

// Bar: the stored inner size from its two attributes (0 when neither), or
// false when both are given.
bool StoreInnerSize(int32_t inner, int32_t margin, float& stored);
// The stored size converted once after the build: margins become W - m,
// pixels become a proportion.
float ConvertInnerSize(float stored, int32_t length);

struct SRect
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mW = 0.0f;
    float mH = 0.0f;
};
struct SBarArea
{
    float mX0 = 0.0f;
    float mY0 = 0.0f;
    float mBw = 0.0f;
    float mBh = 0.0f;
};
SBarArea BarArea(int32_t width, int32_t height, float innerWidth, float innerHeight);
// The value bar of a plain or bipolar bar.
SRect BarValueRect(int32_t width, int32_t height, const SBarArea& area, float value, bool vertical,
                   bool bipolar);
// A span from start over length, across a thickness share of the bar.
SRect BarSpanRect(int32_t width, int32_t height, float innerWidth, float innerHeight, float spanThickness,
                  float start, float length, bool vertical);

// Sliding knob: where the thumb of share t starts for a value (0 standard,
// 1 centered, 2 left, 3 right).
float ThumbStart(int32_t position, float value, float share);

// Fader thumb: the square on a ring knob, or the band on a linear slider.
SRect FaderThumbOnRing(int32_t width, int32_t height, float radius, float halfSpan, float value,
                       int32_t side);
SRect FaderThumbLinear(int32_t width, int32_t height, float value, int32_t side, bool vertical);
bool ContainsHalfOpen(const SRect& rect, float x, float y);

// The discretization: the value a drag reaches snapped to the steps of the
// display range, with its re-anchor flag.
struct SDragged
{
    float mValue = 0.0f;
    bool mReanchor = false;
};
SDragged Discretize(int32_t nbSteps, float start, float delta, const MappingTools::Mapping& mapping);

} // namespace Vantrel::JuceVantrelLib::SliderLogic
