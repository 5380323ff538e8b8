#pragma once

#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The arithmetic of the image and text slider views and of the slider
// features (magnetic zones, feedback history, modulation amount), without
// any GUI module so that every tree builds and tests it.
namespace Vantrel::JuceVantrelLib::SliderLogic
{

// ---- Film strips and digit strips ----

// Frame k of a strip: the path's stem, the number k and the extension.
std::string StripFramePath(const std::string& path, int32_t frame);
// The frame count written after the last "_" of the path's stem; false when
// that text is not a whole number.
bool StripFrameCount(const std::string& path, int32_t& count);
// The frame (1..n) shown for a display value over n frames.
int32_t FrameForValue(int32_t nbFrames, float value);

// The three glyphs of an item name (frame numbers of a digit strip, where
// 10 is the minus sign and 11 a blank); false when the name is empty.
struct SGlyphs
{
    int32_t mSign = 11;
    int32_t mTens = 0;
    int32_t mUnits = 0;
};
bool ChooseGlyphs(const std::string& text, SGlyphs& glyphs);
// Where glyph 0 (sign), 1 (tens) or 2 (units) of image size iw x ih goes
// in a slider of w x h.
SRect GlyphRect(int32_t slot, int32_t width, int32_t height, float digitHeightRatio, int32_t imageWidth,
                int32_t imageHeight);

// ---- Text slider ----

// The longest leading decimal number of a text, 0 when there is none; read
// the same in every locale.
double LeadingNumber(const std::string& text);
// Only characters a typed value may hold.
constexpr const char* kTypedCharacters = "-0.123456789";
constexpr int32_t kTypedMaxLength = 6;
bool IsNumericName(const std::string& name);

enum class EItemOrder : int32_t
{
    kUnordered = 0,
    kAscending = 1,
    kDescending = 2,
};
// The order of the numbers of a numeric item list.
EItemOrder NumericItemOrder(const std::vector<double>& numbers);
// The item a typed number selects in a numeric list, -1 when none does.
int32_t CommitItemIndex(const std::vector<double>& numbers, EItemOrder order, double typed);
// The item a typed number selects when the names are not numbers: the
// number is the index, negative ones taken as 0.
int32_t CommitIndexFromNumber(double typed);
// The display value of item k of n (0 when n is 1 or less).
float ItemDisplayValue(int32_t index, int32_t nbItems);
// A value printed with a fixed number of decimals in the C locale.
std::string FixedText(double value, int32_t decimals);

// ---- Magnetism ----

struct SMagneticZone
{
    float mFrom = 0.0f;
    float mTo = 0.0f;
    float mValFrom = 0.0f;
    float mValTo = 0.0f;
    bool mSkipAtDragStart = false;
    std::string mTooltip;
};
// "val" -100 means absent.
constexpr float kMagneticValAbsent = -100.0f;
constexpr const char* kFeaturesLocation = "jucevantrellib/src/widgets/sliders/SliderFeatures";

// Throws CException with the zone's message when its values contradict.
void CheckMagneticZone(const SMagneticZone& zone, const std::string& componentName);
// Sorts by "from" then "to"; throws when there is no zone.
void SortMagneticZones(std::vector<SMagneticZone>& zones, const std::string& componentName);
// The zone of a value: the one that holds it, else the nearest (a tie goes
// below). The zones must not be empty.
const SMagneticZone& ZoneOfValue(const std::vector<SMagneticZone>& zones, float value);

// The press state of a magnetic slider, fed by the pick before each step.
struct SMagneticPress
{
    bool mUnchangedSincePress = false;
    bool mFirstChange = false;
    float mPressValue = -1.0f;

    // kind 0 press, 2 drag; value is the shown parameter's before the step.
    void OnPick(int32_t kind, float value);
    void OnOtherParameter() { mPressValue = -1.0f; }
};
// The value a drag reaches through the zones, with its re-anchor flag.
SDragged MagneticDraggedValue(const std::vector<SMagneticZone>& zones, const SMagneticPress& press,
                              float start, float delta, bool valueWrap);
// "zval": where a value lies in its zone's values (1 for a single value).
float ZoneRelativeValue(const SMagneticZone& zone, float value);
// "mval" of a discrete parameter of n items.
float MagneticItemValue(int32_t nbItems, float value, int32_t discreteValueOffset);
// The template with every {expression[:precision]} replaced by its value;
// false when an expression cannot be evaluated.
bool ExpandZoneTooltip(const std::string& tooltip, float nval, float zval, float mval, std::string& text);

// ---- Feedback history ----

enum class EFeedbackData : int32_t
{
    kFloat = 0,
    kByte = 1,
};

struct SFeedbackSummary
{
    float mMin = -1.0f;
    float mMax = -1.0f;
    float mMean = -1.0f;
    float mMinPos = 0.0f;
    float mMaxPos = 0.0f;

    bool operator==(const SFeedbackSummary& o) const
    {
        return mMin == o.mMin && mMax == o.mMax && mMean == o.mMean && mMinPos == o.mMinPos &&
               mMaxPos == o.mMaxPos;
    }
    bool operator!=(const SFeedbackSummary& o) const { return !(*this == o); }
};

// A ring of the newest samples a data parameter reported.
class FeedbackHistory
{
public:
    // Keeps at most capacity samples; allocates here only.
    void SetCapacity(size_t capacity);
    size_t GetCapacity() const { return mSamples.size(); }
    size_t GetSize() const { return mSize; }
    void Clear()
    {
        mSize = 0;
        mStart = 0;
    }
    // Appends the samples of the block's [offset, offset + size) (or of the
    // whole block when it is shorter), oldest dropped first.
    void Append(const uint8_t* data, size_t length, size_t offset, size_t size, EFeedbackData type);
    // Sample i, 0 the oldest.
    float At(size_t i) const { return mSamples[(mStart + i) % mSamples.size()]; }
    SFeedbackSummary Summarise(size_t smoothWindow, bool reverse) const;

private:
    void Push(float sample);

    std::vector<float> mSamples;
    size_t mStart = 0;
    size_t mSize = 0;
};
// The last sample of a block read as the update reads it; false when the
// block holds none.
bool LastFeedbackSample(const uint8_t* data, size_t length, size_t offset, size_t size, EFeedbackData type,
                        float& sample);

// ---- Modulation amount ----

constexpr float kModAmountSensitivity = 1.0f / 375.0f;
// The amount dragged from start by delta with sticky points at no amount and
// where base plus amount reaches the ends; not mine when the dead zone is 0.
SDragged ModAmountDraggedValue(float start, float delta, float base, float deadZone);
// The value text of a reversed amount: "-" removed, or put before a
// positive number.
std::string ReversedAmountText(const std::string& text);

enum class EModArcColour : int32_t
{
    kNone = 0,
    kInactive,
    kHover,
    kNoAmount,
    kModulation,
};
// Which colour the amount arc takes, kNone when nothing is drawn.
EModArcColour ModArcColour(float amount, bool showEmptyAmount, bool activated, bool hoverSet, bool mouseOver);

// ---- Knob switch ----

// What one step of a switch knob's drag or wheel does.
enum class ESwitchStep : int32_t
{
    kNothing = 0, // nothing changes (a wheel step is then left to the slider)
    kTurnOn = 1,  // the on value goes to the switch; the knob stays
    kTurnOff = 2, // the off value goes to the switch; the knob stays
    kWrite = 3,   // the knob takes the value
};
struct SSwitchStep
{
    ESwitchStep mStep = ESwitchStep::kNothing;
    float mValue = 0.0f;
    // The drag goes on from the current pointer position.
    bool mReanchor = false;
};
// The value that turns the switch off: 0 for an on value of exactly 1, else 1.
float SwitchOffValue(float onValue);
// The end of the travel that engages the switch.
float SwitchEnd(bool onMin);
// A drag step: t the knob's display value, d the travel in value units, the
// candidate what the dragged-value hooks made of t + d.
SSwitchStep SwitchDragStep(bool isOn, bool onMin, float threshold, float t, float d, float candidate);
// A wheel step: h its travel (up or right positive), v the knob's display
// value. kNothing leaves the step to the slider.
SSwitchStep SwitchWheelStep(bool isOn, bool onMin, float h, float v);
// A switch value as the knob reads it: within 0..1, 0 when not finite.
float SwitchReadValue(float value);

// ---- Highlighted region ----

// A stretch of a knob's travel, its ends as display positions; (-1, -1) is
// no region.
struct SRegion
{
    float mLower = -1.0f;
    float mUpper = -1.0f;
    bool operator==(const SRegion& o) const { return mLower == o.mLower && mUpper == o.mUpper; }
    bool operator!=(const SRegion& o) const { return !(*this == o); }
};
bool IsNoRegion(const SRegion& region);
// The region an 8-byte block holds (two floats in machine order): a block of
// another size or a pair with a non-finite end is no region, ends outside
// 0..1 are clamped.
SRegion RegionFromBytes(const void* bytes, size_t size);
// The region a knob shows around its value when asked to.
SRegion DefaultRegion(float value);
// The region a double click puts around the knob's value.
SRegion DoubleClickRegion(float value);
// One end moved to value; the other keeps at least 0.05 from it.
SRegion MoveRegionEnd(const SRegion& region, bool lowerEnd, float value);
// The switches of a region, read from optional parameters (absent: not given).
struct SRegionSwitches
{
    bool mHasOn = false;
    float mOn = 0.0f;
    bool mHasEdit = false;
    float mEdit = 0.0f;
    bool mHasHover = false;
    float mHover = 0.0f;
};
bool RegionShown(const SRegionSwitches& switches);
bool RegionEditable(const SRegionSwitches& switches);
bool RegionHovered(const SRegionSwitches& switches);

// ---- Mapped sensitivity ----

// Where a knob stands for its sensitivity curve (0..1): its display position,
// or in bipolar mode on a resetable parameter the distance of its value from
// the default (0 there, 1 at either end; 0 when the default leaves no room).
float MappedSensitivityPosition(float position, float value, float defaultValue, bool bipolar,
                                bool resetable);
// A fine drag (Ctrl or the right button) takes one sixteenth of the rate.
constexpr float kMappedFineFactor = 0.0625f;

// ---- Varying colour ----

// The alpha at a knob position: from the minimum at the origin to the
// maximum a range away. A range of 0 (minimum, maximum and origin equal)
// gives the minimum.
float VaryingAlpha(float position, float origin, float minimum, float maximum, float range);

// ---- Parameter constrainer ----

// A dragged position kept between two limits; when they cross, the lower
// limit wins.
float ConstrainedPosition(float position, float upperLimit, float lowerLimit);

// ---- Custom reset value ----

// The position a double click writes: the description's value within 0..1
// (the middle when it is not a number).
float CustomResetPosition(float value);

} // namespace Vantrel::JuceVantrelLib::SliderLogic
