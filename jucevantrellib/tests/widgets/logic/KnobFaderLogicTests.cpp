/*
 * Checks the arithmetic behind knobs and faders without creating a widget: styles, drag
 * sensitivity, stepping, cursor and bar rectangles, the animated reset and the angles of a drawn
 * knob. Values run from 0 to 1, and vertical controls put 1 at the top, so a value rises as y
 * falls. Most tests are tables of inputs and exact results. A change in rounding or in the order
 * of the rules shows up as a different pixel or step.
 */
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"
#include "widgets/logic/KnobFaderLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::KnobFader;

constexpr float kPi = 3.14159265358979323846f;

// Tests of the widget family's own knob and fader (not the composed views).
TEST(KnobFaderLogic, StylesQuantisingAndFrames)
{
    // Starts at a value that is no style, so the later checks show that the function wrote it.
    // Unknown text writes 0 as well as returning false.
    int32_t style = -1;
    EXPECT_TRUE(StyleFromText("kHorizontalFaderAndBar", style));
    EXPECT_EQ(style, kHorizontalFaderAndBar);
    // "kRotaryKnob" is not in the list: the caller warns, the style is 0.
    EXPECT_FALSE(StyleFromText("kRotaryKnob", style));
    EXPECT_EQ(style, kRotaryKnob);
    EXPECT_FALSE(StyleFromText(nullptr, style));
    for (int32_t s : {1, 2, 3, 8})
    {
        EXPECT_TRUE(IsVerticalStyle(s)) << s;
        EXPECT_FALSE(IsHorizontalStyle(s)) << s;
    }
    for (int32_t s : {4, 5, 6})
    {
        EXPECT_TRUE(IsHorizontalStyle(s)) << s;
    }

    struct SCase
    {
        float mValue;
        int32_t mCount;
        int32_t mValues;
        bool mReverse;
        float mExpected;
    };
    // A count of -1 leaves the value continuous. Five steps sit at 0, 0.25, 0.5, 0.75 and 1, so
    // 0.3 falls on 0.25, and reversed on 0.75. A single step, or no values at all, gives 0 instead
    // of a division by zero.
    const SCase cases[] = {
        {0.3f, -1, 0, false, 0.3f}, {0.3f, -1, 0, true, 0.7f}, {0.5f, 5, 5, false, 0.5f},
        {0.99f, 5, 5, false, 1.0f}, {1.0f, 5, 5, false, 1.0f}, {0.3f, 5, 5, true, 0.75f},
        {0.7f, 1, 1, false, 0.0f},  {0.7f, 3, 0, false, 0.0f}, {-0.2f, 4, 4, false, 0.0f},
    };
    for (const SCase& c : cases)
    {
        EXPECT_FLOAT_EQ(
            Vantrel::JuceVantrelLib::Widgets::SteppedParamValue(c.mValue, c.mCount, c.mValues, c.mReverse),
            c.mExpected)
            << c.mValue << " over " << c.mCount;
    }
    // Frames are numbered from 1, so 64 frames give 1 to 64. A value below the range, NaN or an
    // empty strip falls back to frame 1.
    EXPECT_EQ(FrameOf(0.0f, 64), 1);
    EXPECT_EQ(FrameOf(0.5f, 64), 33);
    EXPECT_EQ(FrameOf(1.0f, 64), 64);
    EXPECT_EQ(FrameOf(-1.0f, 64), 1);
    EXPECT_EQ(FrameOf(std::nanf(""), 64), 1);
    EXPECT_EQ(FrameOf(0.7f, 0), 1);
}

// The result is the number of pixels that cover the whole range, so a larger number means a slower
// drag. The rows depend on which rule is asked first: following the mouse, for instance, wins over
// the Ctrl key.
TEST(KnobFaderLogic, SensitivityRulesInOrder)
{
    struct SCase
    {
        SSensitivityQuery mQuery;
        float mPixels;
        bool mFine;
    };
    SSensitivityQuery plain;
    plain.mWidth = 40;
    plain.mHeight = 120;
    // Changes a copy, so no row inherits a setting from another.
    auto with = [&](auto change)
    {
        SSensitivityQuery q = plain;
        change(q);
        return q;
    };
    // Fine tuning takes 4000 pixels instead of 250, sixteen times slower. Following the mouse uses
    // the control's own length, its height of 120 or, for a horizontal style, its width of 40;
    // draggable text has no track to follow and keeps 250.
    const SCase cases[] = {
        {plain, 250.0f, false},
        {with([](SSensitivityQuery& q) { q.mModifiers = kCtrlModifier; }), 4000.0f, true},
        {with([](SSensitivityQuery& q) { q.mModifiers = kRightButtonModifier; }), 4000.0f, true},
        {with([](SSensitivityQuery& q) { q.mModifiers = 0x01; }), 250.0f, false},
        {with(
             [](SSensitivityQuery& q)
             {
                 q.mModifiers = kCtrlModifier;
                 q.mFineTuneAllowed = false;
             }),
         250.0f, false},
        {with(
             [](SSensitivityQuery& q)
             {
                 q.mFollowMouse = true;
                 q.mModifiers = kCtrlModifier;
             }),
         120.0f, false},
        {with(
             [](SSensitivityQuery& q)
             {
                 q.mFollowMouse = true;
                 q.mStyle = kHorizontalFader;
             }),
         40.0f, false},
        {with(
             [](SSensitivityQuery& q)
             {
                 q.mFollowMouse = true;
                 q.mStyle = kDraggableText;
             }),
         250.0f, false},
        {with(
             [](SSensitivityQuery& q)
             {
                 q.mDiscreteCount = 4;
                 q.mStyle = kVerticalFader;
             }),
         240.0f, false},
        {with(
             [](SSensitivityQuery& q)
             {
                 q.mDiscreteCount = 4;
                 q.mStyle = kVerticalBar;
             }),
         250.0f, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const SSensitivity s = DragSensitivity(cases[i].mQuery);
        EXPECT_FLOAT_EQ(s.mPixels, cases[i].mPixels) << "case " << i;
        EXPECT_EQ(s.mFine, cases[i].mFine) << "case " << i;
    }
}

TEST(KnobFaderLogic, DragStepsWrapAndDiscretisation)
{
    // 250 pixels take a continuous knob over the whole range.
    EXPECT_FLOAT_EQ(DragTo(0.0f, 250.0f, 250.0f, -1, false).mValue, 1.0f);
    EXPECT_FLOAT_EQ(DragTo(0.0f, 125.0f, 250.0f, -1, false).mValue, 0.5f);
    EXPECT_FLOAT_EQ(DragTo(0.9f, 50.0f, 250.0f, -1, false).mValue, 1.0f);
    EXPECT_FLOAT_EQ(DragTo(0.1f, -50.0f, 250.0f, -1, false).mValue, 0.0f);
    // Circular: past 1 continues from 0, below 0 from 1.
    EXPECT_NEAR(DragTo(0.9f, 50.0f, 250.0f, -1, true).mValue, 0.1f, 1e-5f);
    EXPECT_NEAR(DragTo(0.1f, -50.0f, 250.0f, -1, true).mValue, 0.9f, 1e-5f);
    // Five steps: a step below 0.1 keeps the value, a larger one moves exactly one step.
    const SDragResult small = DragTo(0.5f, 20.0f, 250.0f, 5, false);
    EXPECT_FALSE(small.mMove);
    EXPECT_FLOAT_EQ(small.mValue, 0.5f);
    EXPECT_FLOAT_EQ(DragTo(0.5f, 30.0f, 250.0f, 5, false).mValue, 0.75f);
    EXPECT_FLOAT_EQ(DragTo(0.5f, -200.0f, 250.0f, 5, false).mValue, 0.25f);
    EXPECT_FLOAT_EQ(DragTo(1.0f, 100.0f, 250.0f, 5, false).mValue, 1.0f);
    EXPECT_FLOAT_EQ(DragTo(0.0f, 100.0f, 250.0f, 1, false).mValue, 0.0f);
    // A collapsed track never divides by zero.
    EXPECT_FLOAT_EQ(DragTo(0.4f, 10.0f, 0.0f, -1, false).mValue, 0.4f);
}

TEST(KnobFaderLogic, FaderJumpsOnlyOutsideTheCursor)
{
    float target = -1.0f;
    // Vertical fader 40 x 200, cursor 20 px at the reference height 200, value 0.5:
    // the cursor covers 0.45 .. 0.55.
    EXPECT_FALSE(FaderJump(kVerticalFader, 20, 200, 40, 200, 20.0f, 95.0f, 0.5f, target));
    EXPECT_TRUE(FaderJump(kVerticalFader, 20, 200, 40, 200, 20.0f, 150.0f, 0.5f, target));
    EXPECT_FLOAT_EQ(target, 0.25f);
    EXPECT_TRUE(FaderJump(kHorizontalBar, 10, 20, 200, 20, 180.0f, 10.0f, 0.5f, target));
    EXPECT_FLOAT_EQ(target, 0.9f);
    // Rotary and text styles and faders without a cursor size never jump.
    EXPECT_FALSE(FaderJump(kRotaryKnob, 20, 200, 40, 200, 20.0f, 190.0f, 0.5f, target));
    EXPECT_FALSE(FaderJump(kDraggableText, 20, 200, 40, 200, 20.0f, 190.0f, 0.5f, target));
    EXPECT_FALSE(FaderJump(kVerticalFader, 0, 200, 40, 200, 20.0f, 190.0f, 0.5f, target));
    // The cursor scales with the height: at twice the reference height it is 40 px.
    EXPECT_FALSE(FaderJump(kVerticalFader, 20, 200, 40, 400, 20.0f, 181.0f, 0.5f, target));
}

TEST(KnobFaderLogic, CursorBoundsAndPointerPlacement)
{
    SCursorQuery q;
    q.mWidth = 40;
    q.mHeight = 200;
    q.mImageWidth = 20;
    q.mImageHeight = 10;
    q.mReferenceHeight = 200;
    // Cursor 40 x 20 sliding over a travel of 180.
    EXPECT_EQ(CursorBounds(q, 1.0f), (SRect{0, 0, 40, 20}));
    EXPECT_EQ(CursorBounds(q, 0.0f), (SRect{0, 180, 40, 20}));
    EXPECT_EQ(CursorBounds(q, 0.5f), (SRect{0, 90, 40, 20}));
    q.mShift = 10;
    // A shift of either sign takes its size off the width, 40 - 10 = 30. A positive one centres
    // the cursor, x = 5; a negative one puts the whole gap on the left, x = 10.
    EXPECT_EQ(CursorBounds(q, 0.5f), (SRect{5, 90, 30, 20}));
    q.mShift = -10;
    EXPECT_EQ(CursorBounds(q, 0.0f), (SRect{10, 180, 30, 20}));
    q.mShift = 0;
    q.mCroppingMin = 10;
    q.mCroppingMax = 8;
    // y = trunc (y x ((8 + 10) / 180 + 1) - 10)
    EXPECT_EQ(CursorBounds(q, 0.0f).mY, 188);
    EXPECT_EQ(CursorBounds(q, 1.0f).mY, -10);
    SCursorQuery h;
    h.mStyle = kHorizontalFader;
    h.mWidth = 200;
    h.mHeight = 20;
    h.mImageWidth = 10;
    h.mImageHeight = 20;
    // Across, the travel is 200 - 10 = 190 and value 0 is on the left, so half way is 95.
    EXPECT_EQ(CursorBounds(h, 0.5f), (SRect{95, 0, 10, 20}));

    struct SCase
    {
        int32_t mStyle;
        int32_t mCursor;
        float mValue;
        bool mHasCursor;
        SPoint mExpected;
    };
    // A 40 x 200 vertical and a 200 x 40 horizontal control.
    const SCase cases[] = {
        {kRotaryKnob, 0, 0.3f, false, {20, 100}},        {kDraggableText, 0, 0.3f, false, {20, 100}},
        {kVerticalFader, 0, 0.5f, false, {20, 100}},  // m = 10
        {kVerticalFader, 30, 0.0f, false, {20, 185}}, // m = 15
        {kVerticalFader, 30, 0.3f, true, {7, 9}},     // the cursor's centre
        {kVerticalBar, 30, 1.0f, false, {20, 10}},    // m = trunc (10)
        {kDraggableIcon, 0, 0.0f, false, {20, 190}},     {kHorizontalFader, 0, 0.5f, false, {100, 20}},
        {kHorizontalFaderAndBar, 0, 0.5f, true, {7, 9}}, {kHorizontalBar, 0, 1.0f, true, {190, 20}},
    };
    for (const SCase& c : cases)
    {
        // Styles that are not horizontal, the rotary knob and the text included, are measured on
        // the 40 x 200 control.
        const bool vertical = !IsHorizontalStyle(c.mStyle);
        const SPoint p = PointerPlacement(c.mStyle, vertical ? 40 : 200, vertical ? 200 : 40, c.mCursor,
                                          c.mValue, c.mHasCursor, SPoint{7, 9});
        EXPECT_EQ(p.mX, c.mExpected.mX) << "style " << c.mStyle << " at " << c.mValue;
        EXPECT_EQ(p.mY, c.mExpected.mY) << "style " << c.mStyle << " at " << c.mValue;
    }
}

TEST(KnobFaderLogic, BarsSpansAndGhosts)
{
    // The inner width of 0.5 takes half of 40 and centres it, x = 10. The ghost of -1 means that
    // there is none, which shows as a height of zero or less.
    const SBarRects v = VerticalBar(40, 100, 0.5f, 0.5f, -1.0f);
    EXPECT_EQ(v.mBackground, (SRect{10, 0, 20, 100}));
    EXPECT_EQ(v.mValue, (SRect{10, 50, 20, 50}));
    EXPECT_LE(v.mGhost.mH, 0);
    // An inner width of 1 (or the corrected values) takes the whole width.
    EXPECT_EQ(VerticalBar(40, 100, 1.0f, 0.25f, -1.0f).mValue, (SRect{0, 75, 40, 25}));
    // Ghost above the value: from the ghost down to the value; below: inside it.
    EXPECT_EQ(VerticalBar(40, 100, 1.0f, 0.25f, 0.75f).mGhost, (SRect{0, 25, 40, 50}));
    EXPECT_EQ(VerticalBar(40, 100, 1.0f, 0.75f, 0.25f).mGhost, (SRect{0, 75, 40, 25}));
    // A ghost equal to the value has nothing to show and must come out empty.
    EXPECT_LE(VerticalBar(40, 100, 1.0f, 0.5f, 0.5f).mGhost.mH, 0);

    // The bar spans from its origin to the value, whichever is smaller first: value 0.25 with
    // origin 0.5 covers x from 25 to 50.
    const SBarRects h = HorizontalBar(100, 20, 1.0f, 0.25f, 0.5f, -1.0f);
    EXPECT_EQ(h.mValue, (SRect{25, 0, 25, 20}));
    EXPECT_EQ(HorizontalBar(100, 20, 0.5f, 0.6f, 0.0f, -1.0f).mValue, (SRect{0, 5, 60, 10}));
    EXPECT_EQ(HorizontalBar(100, 20, 1.0f, 0.6f, 0.0f, 0.3f).mGhost, (SRect{0, 0, 30, 20}));
    EXPECT_EQ(HorizontalBar(100, 20, 1.0f, 0.2f, 0.0f, 0.7f).mGhost, (SRect{20, 0, 50, 20}));

    // A knob without image fills from its origin (0: the bottom) to the value.
    EXPECT_EQ(KnobSpan(50, 100, 0.25f, 0.0f), (SRect{0, 75, 50, 25}));
    // A value on the origin still gets a height of 1, so the span is never empty.
    EXPECT_EQ(KnobSpan(50, 100, 0.0f, 0.0f), (SRect{0, 100, 50, 1}));
    EXPECT_EQ(KnobSpan(50, 100, 0.75f, 0.5f), (SRect{0, 25, 50, 25}));
    // Half of the width, centred, gives x = 10 and 20 wide; the value 0.75 fills the lower 75
    // pixels.
    EXPECT_EQ(IconBand(40, 100, 0.5f, 0.75f, 0.0f), (SRect{10, 25, 20, 75}));
}

TEST(KnobFaderLogic, ResetTicksRunBackToTheDefault)
{
    struct SCase
    {
        int32_t mDuration;
        int32_t mTicks;
        int32_t mFirst;
    };
    // Ticks come every 10 ms and a started one counts as whole, so 25 ms takes 3. A duration under
    // 10 ms is its own first interval, and zero or less gives no ticks.
    const SCase counts[] = {{100, 10, 10}, {5, 1, 5}, {25, 3, 10}, {0, 0, 0}, {-1, 0, 0}};
    for (const SCase& c : counts)
    {
        EXPECT_EQ(ResetTicks::TickCount(c.mDuration), c.mTicks) << c.mDuration;
        ResetTicks ticks;
        ticks.Start(c.mDuration, 0.8f);
        EXPECT_EQ(ticks.FirstInterval(), c.mFirst) << c.mDuration;
    }

    // 100 ms from 0.8 to 0.3: ten ticks, the second at once, the last on the default.
    ResetTicks ticks;
    ticks.Start(100, 0.8f);
    std::vector<ResetTicks::STick> run;
    for (int i = 0; i < 10; ++i)
    {
        run.push_back(ticks.Tick(0.3f));
    }
    // After the first of ten ticks nine tenths of the way from 0.8 to 0.3 remain: 0.3 + 0.9 x 0.5
    // = 0.75.
    EXPECT_NEAR(run[0].mPosition, 0.3f + 0.9f * 0.5f, 1e-6f);
    EXPECT_TRUE(run[0].mAgain);
    EXPECT_LE(run[0].mIntervalMs, 0);
    for (int i = 1; i < 9; ++i)
    {
        EXPECT_TRUE(run[i].mAgain) << i;
        EXPECT_EQ(run[i].mIntervalMs, 10) << i;
        EXPECT_LT(run[i].mPosition, run[i - 1].mPosition) << i;
    }
    // Compared without a tolerance: the last tick must return the default itself, not a sum close
    // to it.
    EXPECT_EQ(run[9].mPosition, 0.3f);
    EXPECT_FALSE(run[9].mAgain);

    ResetTicks once;
    once.Start(5, 0.9f);
    const ResetTicks::STick tick = once.Tick(0.1f);
    EXPECT_EQ(tick.mPosition, 0.1f);
    EXPECT_FALSE(tick.mAgain);
}

TEST(KnobFaderLogic, OpenGLKnobAnglesAndSectors)
{
    // The knob turns through 5/3 pi, 300 degrees, from 2/3 pi at value 0 to 7/3 pi at 1. The
    // middle lies at 3/2 pi, straight up when angles run clockwise from the right.
    EXPECT_NEAR(KnobAngle(0.0f), 2.0f * kPi / 3.0f, 1e-5f);
    EXPECT_NEAR(KnobAngle(0.5f), 1.5f * kPi, 1e-5f);
    EXPECT_NEAR(KnobAngle(1.0f), 7.0f * kPi / 3.0f, 1e-5f);

    EXPECT_FALSE(KnobBand(0.0f, false).mDraw);
    const SSector full = KnobBand(1.0f, false);
    EXPECT_TRUE(full.mDraw);
    EXPECT_NEAR(full.mFrom, 2.0f * kPi / 3.0f, 1e-5f);
    EXPECT_NEAR(full.mTo, 7.0f * kPi / 3.0f, 1e-5f);
    EXPECT_FALSE(KnobBand(0.5f, true).mDraw);
    // With the flag set the band starts from the middle instead of the lower end. For 0.25 the
    // value's angle, 2/3 + 5/12 = 13/12 pi, comes before the middle, so the two swap places and
    // mFrom stays the smaller.
    const SSector low = KnobBand(0.25f, true);
    EXPECT_TRUE(low.mDraw);
    EXPECT_NEAR(low.mFrom, 13.0f * kPi / 12.0f, 1e-5f);
    EXPECT_NEAR(low.mTo, 1.5f * kPi, 1e-5f);
    const SSector high = KnobBand(0.75f, true);
    EXPECT_NEAR(high.mFrom, 1.5f * kPi, 1e-5f);
    EXPECT_NEAR(high.mTo, KnobAngle(0.75f), 1e-5f);

    // The pointer is always 0.04 pi wide here and stays inside the knob's sweep: at value 0 it
    // begins at the lower end, and at 1 it finishes at the upper one.
    const SSector start = KnobPointer(0.0f);
    EXPECT_NEAR(start.mFrom, 2.0f * kPi / 3.0f, 1e-5f);
    EXPECT_NEAR(start.mTo, 2.0f * kPi / 3.0f + 0.04f * kPi, 1e-5f);
    const SSector end = KnobPointer(1.0f);
    EXPECT_NEAR(end.mTo, 7.0f * kPi / 3.0f, 1e-5f);
    EXPECT_NEAR(end.mTo - end.mFrom, 0.04f * kPi, 1e-5f);
}

} // namespace
