#pragma once

#include <cstdint>

// The arithmetic of the widget family's own knob and fader (widgets/Slider
// and its variants) without any GUI module: value quantising, drag
// sensitivity and steps, the fader jump, pointer placement, cursor and bar
// geometry, the automatic reset ticks and the OpenGL knob's angles. It shares
// nothing with the composed slider views of widgets/sliders.
namespace Vantrel::JuceVantrelLib::KnobFader
{

// The looks of the "style" attribute.
enum EStyle : int32_t
{
    kRotaryKnob = 0,
    kVerticalFader = 1,
    kVerticalBar = 2,
    kVerticalFaderAndBar = 3,
    kHorizontalFader = 4,
    kHorizontalBar = 5,
    kHorizontalFaderAndBar = 6,
    kDraggableText = 7,
    kDraggableIcon = 8,
};

// The style of a "style" text; false (and kRotaryKnob) for any other text.
bool StyleFromText(const char* text, int32_t& style);
bool IsVerticalStyle(int32_t style);
bool IsHorizontalStyle(int32_t style);

// A value quantised to a count of steps and reversed is
// Widgets::SteppedParamValue (ParameterControlMaths.h).
// The 1-based strip frame of a value over count frames.
int32_t FrameOf(float value, int32_t count);

// Modifier bits as the toolkit reports them: Ctrl and the right button.
constexpr int32_t kCtrlModifier = 0x02;
constexpr int32_t kRightButtonModifier = 0x20;
constexpr int32_t kFineModifiers = kCtrlModifier | kRightButtonModifier;
constexpr float kNormalPixels = 250.0f;
constexpr float kFinePixels = 4000.0f;

struct SSensitivityQuery
{
    int32_t mStyle = kRotaryKnob;
    bool mFollowMouse = false;
    bool mFineTuneAllowed = true;
    int32_t mModifiers = 0;
    int32_t mDiscreteCount = -1;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};
struct SSensitivity
{
    float mPixels = kNormalPixels;
    bool mFine = false;
};
// Pixels per full range, first rule that matches.
SSensitivity DragSensitivity(const SSensitivityQuery& query);

// One drag event: the candidate value from the value the drag stands on,
// the pixel delta and the sensitivity; steps is the slider's discretisation
// (-1 none). mMove is false when a discretised step is too small to count.
struct SDragResult
{
    bool mMove = true;
    float mValue = 0.0f;
    float mStep = 0.0f;
};
SDragResult DragTo(float oldValue, float pixelDelta, float sensitivity, int32_t steps, bool circular);

// Whether a press at (x, y) on a fader or bar with a cursor of cursorSize
// pixels at the reference height jumps; the value it jumps to in target.
bool FaderJump(int32_t style, int32_t cursorSize, int32_t referenceHeight, int32_t width, int32_t height,
               float x, float y, float displayed, float& target);

struct SRect
{
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mW = 0;
    int32_t mH = 0;
    bool operator==(const SRect& other) const
    {
        return mX == other.mX && mY == other.mY && mW == other.mW && mH == other.mH;
    }
};

// Where a single cursor image of imageW x imageH sits at value v.
struct SCursorQuery
{
    int32_t mStyle = kVerticalFader;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mImageWidth = 0;
    int32_t mImageHeight = 0;
    int32_t mShift = 0;
    int32_t mReferenceHeight = 0;
    int32_t mCroppingMin = 0;
    int32_t mCroppingMax = 0;
};
SRect CursorBounds(const SCursorQuery& query, float value);

// Where the pointer goes back after an unbounded drag, in component
// coordinates; cursorCentre is used when hasCursor (a single cursor image).
struct SPoint
{
    int32_t mX = 0;
    int32_t mY = 0;
};
SPoint PointerPlacement(int32_t style, int32_t width, int32_t height, int32_t cursorSize, float value,
                        bool hasCursor, SPoint cursorCentre);

// Bars: the background band and the filled value part.
struct SBarRects
{
    SRect mBackground;
    SRect mValue;
    // Width <= 0 or height <= 0: no ghost.
    SRect mGhost;
};
// Vertical bar (styles 2, 3); ghost < 0 or equal to the value: none.
SBarRects VerticalBar(int32_t width, int32_t height, float innerWidth, float value, float ghost);
// Horizontal bar (styles 5, 6) filled from the origin.
SBarRects HorizontalBar(int32_t width, int32_t height, float innerWidth, float value, float origin,
                        float ghost);
// The origin-to-value span that a knob without image draws.
SRect KnobSpan(int32_t width, int32_t height, float value, float origin);
// The icon style's value band.
SRect IconBand(int32_t width, int32_t height, float innerWidth, float value, float origin);

// The automatic reset: ticks of 10 ms from the released position back to the
// default. Start returns false when nothing runs.
class ResetTicks
{
public:
    // N: the number of ticks of a duration (0 for none).
    static int32_t TickCount(int32_t durationMs);

    // startPosition: the slider's value quantised to its steps and reversed.
    void Start(int32_t durationMs, float startPosition);
    // The first interval after Start (0 or less: no timer).
    int32_t FirstInterval() const;
    // One tick: the position to set, whether to run again and after what.
    struct STick
    {
        float mPosition = 0.0f;
        bool mAgain = false;
        int32_t mIntervalMs = 0;
    };
    STick Tick(float defaultValue);
    int32_t StepsLeft() const { return mStepsLeft; }

private:
    int32_t mDurationMs = 0;
    int32_t mStepsLeft = 0;
    float mStart = 0.0f;
};

// The OpenGL knob, in its own frame (origin lower left, angles in radians
// counter-clockwise).
float KnobAngle(float value);
struct SSector
{
    bool mDraw = false;
    float mFrom = 0.0f;
    float mTo = 0.0f;
};
SSector KnobBand(float value, bool bipolar);
SSector KnobPointer(float value);

} // namespace Vantrel::JuceVantrelLib::KnobFader
