/*
 * Pins down the number work behind the sliders with literal inputs and hand-computed results:
 * rounding, modifier parsing, drag steps, ring and bar geometry, thumbs and grid snapping. The
 * calls under test take plain values, so no widget or window is created. ExpectRoundings is shared
 * by two tests, which run the same table under the starting locale and again under a comma locale.
 * That second test alters process-wide state and puts it back at its end; the others keep to local
 * variables.
 */
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib::SliderLogic;
using Vantrel::MappingTools::Mapping;

constexpr float kAngle = 2.6703539f;

// Builds a linear 0..100 mapping whose coarse and fine-tune precisions differ, which the fine-tune
// checks depend on.
Mapping Precisions(int32_t precision, int32_t fine)
{
    Mapping mapping("linear", precision, 0.0f, 100.0f);
    mapping.SetFineTunePrecision(fine);
    return mapping;
}

struct SRoundCase
{
    double mX;
    // With -1 the number of decimals follows the magnitude: 0.12345 keeps three, 5.6789 two, 12.34
    // one and 123.6 none.
    int32_t mPrecision;
    const char* mText;
    float mValue;
};

void ExpectRoundings()
{
    // The -2.5 row asks for halves to go away from zero. A bare printf with "%.0f" gives -2 in the
    // default rounding mode, since it takes ties to even.
    const SRoundCase cases[] = {
        {0.0, -1, "0.00", 0.0f},    {0.12345, -1, "0.123", 0.123f}, {5.6789, -1, "5.68", 5.68f},
        {12.34, -1, "12.3", 12.3f}, {123.6, -1, "124", 124.0f},     {-0.0001, 2, "0.00", 0.0f},
        {12.34, 1, "12.3", 12.3f},  {12.34, 2, "12.34", 12.34f},    {-2.5, 0, "-3", -3.0f},
        {440.0, 0, "440", 440.0f},
    };
    for (const SRoundCase& c : cases)
    {
        EXPECT_EQ(FormatDecimals(c.mX, c.mPrecision), c.mText) << c.mX << " p " << c.mPrecision;
        // Exact equality is intended: the result has to be the very float that the decimal literal
        // denotes, not one close to it.
        EXPECT_EQ(RoundToDecimals(c.mX, c.mPrecision), c.mValue) << c.mX;
    }
    // No negative zero.
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.0001, 2)));
    // The text is cut at 255 characters, as the fixed buffer cuts it.
    EXPECT_EQ(FormatDecimals(1e300, 0).size(), 255u);
    // 1e300 has 301 digits. The 255 that are kept still denote a number near 1e254, far above the
    // float range, so reading it back gives infinity.
    EXPECT_TRUE(std::isinf(RoundToDecimals(1e300, 0)));
    // The offset is the value at fine precision minus the value at coarse precision, here about
    // 0.04.
    EXPECT_EQ(ComputeFineTuneOffset(Precisions(1, 2), 12.34f), 12.34f - 12.3f);
    EXPECT_EQ(ValueText(Precisions(1, 2), 12.34f), "12.34");
    // The extra fine-tune digit appears only when it carries something: 12.34 shows two decimals,
    // while 12.3 stays at the coarse one.
    EXPECT_EQ(ValueText(Precisions(1, 2), 12.3f), "12.3");
}

TEST(SliderRounding, DecimalsPrintedAndReadBackWithoutNegativeZero)
{
    ExpectRoundings();
}

TEST(SliderRounding, ACommaDecimalProcessLocaleChangesNothing)
{
    // A null locale only queries. The name is copied into a string because the next setlocale call
    // may overwrite the returned buffer.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale leaves the locale as it was, so returning from the test here leaves
    // nothing to restore.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the comma_locale fixture compiles de_DE.UTF-8 below the build tree (LOCPATH)";
    // The C++ global locale with a comma too (a facet: a named locale would
    // be built through newlocale, which keeps an allocation of its own).
    struct Comma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet and deletes it with its last user. The combined
    // locale has no name, so installing it leaves the C locale set above in force.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    char check[32];
    std::snprintf(check, sizeof(check), "%.1f", 12.34);
    // Proves that the comma is really active; without this the roundings below could pass under a
    // point locale and show nothing.
    EXPECT_STREQ(check, "12,3");
    ExpectRoundings();
    // A value written with precision 1 and fine-tune precision 2.
    const Mapping mapping = Precisions(1, 2);
    EXPECT_EQ(RoundToDecimals(12.34, mapping.GetFineTunePrecision()), 12.34f);
    EXPECT_EQ(RoundToDecimals(12.34, mapping.GetPrecision()), 12.3f);
    // The order matters: installing a named C++ locale also resets the C locale, so the saved C
    // name has to be applied last.
    std::locale::global(previous);
    std::setlocale(LC_ALL, previousC.c_str());
}

TEST(SliderModifiers, TokensFlagsAndTheCommandKey)
{
    // The flags add up: ctrl is 2 and left is 16.
    EXPECT_EQ(ParseModifierKeys("ctrl+left", 0, "here", 1), 18);
    // "any" drops what was collected before it, so the 1 from shift is gone and only the 8 from
    // cmd remains.
    EXPECT_EQ(ParseModifierKeys("shift+any+cmd", 0, "here", 1), 8);
    EXPECT_EQ(ParseModifierKeys("", 0x21, "here", 1), 0x21);
    EXPECT_EQ(ParseModifierKeys("shift+alt+right+middle", 0, "here", 1), 1 + 4 + 32 + 64);
    try
    {
        // The last two arguments are the caller's location, which ends up in the exception text.
        ParseModifierKeys("ctrl+hyper", 0, "jucevantrellib/src/widgets/sliders/ISlider", 7);
        FAIL() << "no error";
    }
    catch (const Vantrel::CException& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "unknown mouse modifier 'hyper'(jucevantrellib/src/widgets/sliders/ISlider::Line 7)");
    }
    // The command key is ctrl on this platform.
    EXPECT_EQ(PlatformModifierMask(8), 2);
    // Only bit 8 is translated, to 2; the shift bit 1 passes through, giving 3.
    EXPECT_EQ(PlatformModifierMask(8 | 1), 3);
    EXPECT_EQ(PlatformModifierMask(16), 16);
}

TEST(SliderValues, ItemSnapsSensitivitiesWrapsAndPlacement)
{
    // The expected index is the value times the item count, rounded down and capped at the last
    // item: 0.99 * 5 = 4.95 gives 4, and 1.0 gives 5, capped to 4. The snapped value is the index
    // over count minus one, so 4 / 4 = 1. A single item and NaN both yield 0.
    struct
    {
        float mValue;
        int32_t mItems;
        int32_t mIndex;
        float mSnapped;
    } const snaps[] = {
        {0.99f, 5, 4, 1.0f}, {0.19f, 5, 0, 0.0f}, {1.0f, 5, 4, 1.0f}, {0.5f, 1, 0, 0.0f}, {NAN, 5, 0, 0.0f}};
    for (const auto& c : snaps)
    {
        const SItemSnap snap = SnapToItems(c.mValue, c.mItems);
        EXPECT_EQ(snap.mIndex, c.mIndex) << c.mValue;
        EXPECT_EQ(snap.mValue, c.mSnapped) << c.mValue;
    }

    // The base step is 1 / 250, and ctrl or the right button makes it 16 times finer, but only
    // while the second member is true. With the fourth member true, a count of 2 gives the coarser
    // 1 / 50 and 1 / 200, while 101 falls back to the base steps. With the first member true the
    // last one is the divisor, and a 0 there yields 1.
    struct
    {
        SSensitivityQuery mQuery;
        float mExpected;
    } const sensitivities[] = {
        {{false, true, 0, false, 0, 250}, 0.004f},
        {{false, true, kCtrl, false, 0, 250}, 0.00025f},
        {{false, true, kRightButton, false, 0, 250}, 0.00025f},
        {{false, false, kCtrl, false, 0, 250}, 0.004f},
        {{false, true, 0, true, 2, 250}, 1.0f / 50.0f},
        {{false, true, kCtrl, true, 2, 250}, 1.0f / 200.0f},
        {{false, true, 0, true, 101, 250}, 0.004f},
        {{false, true, kCtrl, true, 101, 250}, 0.00025f},
        {{true, true, 0, false, 0, 200}, 0.005f},
        {{true, true, 0, false, 0, 0}, 1.0f},
    };
    for (const auto& c : sensitivities)
    {
        EXPECT_FLOAT_EQ(DefaultDragSensitivity(c.mQuery), c.mExpected);
    }

    // Bringing 1.2 down to 0.2 keeps the rounding error of the larger number, hence a tolerance
    // instead of a comparison in units of the small result.
    EXPECT_NEAR(WrapOrClamp(1.2f, true), 0.2f, 1e-6f);
    EXPECT_NEAR(WrapOrClamp(-0.1f, true), 0.9f, 1e-6f);
    EXPECT_EQ(WrapOrClamp(1.2f, false), 1.0f);
    EXPECT_EQ(WrapOrClamp(NAN, false), 0.0f);

    // A slider 20 high in a parent 120 high.
    EXPECT_EQ(MoveInParentPosition(120, 20, 1.0f, true), 0);
    // The travel is 120 - 20 = 100. The vertical case is flipped, with value 1 at the top; the
    // horizontal one is not, so 0.25 gives 25.
    EXPECT_EQ(MoveInParentPosition(120, 20, 0.0f, true), 100);
    EXPECT_EQ(MoveInParentPosition(120, 20, 0.5f, true), 50);
    EXPECT_EQ(MoveInParentPosition(120, 20, 0.25f, false), 25);
    // A slider whose build hook never ran divides by 1, not by 0.
    EXPECT_EQ(HeightScale(30, 0), 30.0f);
    EXPECT_EQ(HeightScale(30, 20), 1.5f);
}

TEST(SliderReset, TenWritesEndingExactlyOnTheDefault)
{
    const int32_t delay = 100;
    int32_t remaining = ResetSteps(delay);
    // Must hold before the loop, which counts this number down to find its end.
    ASSERT_EQ(remaining, 10);
    const float start = 0.9f;
    const float target = 0.3f;
    float last = start;
    int writes = 0;
    while (true)
    {
        // The first write already has to leave the start value, and the one with a single step
        // remaining has to hit the target exactly, without interpolation residue.
        const float value = ResetValue(start, target, remaining, delay);
        EXPECT_LT(value, last);
        last = value;
        ++writes;
        if (remaining < 2)
        {
            break;
        }
        EXPECT_LE(ResetNextInterval(delay, remaining), 10);
        --remaining;
    }
    EXPECT_EQ(writes, 10);
    EXPECT_EQ(last, target);
    EXPECT_EQ(ResetSteps(0), 0);
}

TEST(SliderRing, SizesAnglesAndSegments)
{
    const SRingSizes defaults = DeriveRingSizes(0.4f, 0.0f);
    EXPECT_FLOAT_EQ(defaults.mRingThickness, 0.4f);
    EXPECT_FLOAT_EQ(defaults.mCentreSize, 0.54f);
    // A size of 0 counts as not given and is derived from the other one, or from defaults when
    // both are 0. A thickness that is given, such as 0.2, is kept.
    EXPECT_FLOAT_EQ(DeriveRingSizes(0.0f, 0.3f).mRingThickness, 0.64f);
    EXPECT_FLOAT_EQ(DeriveRingSizes(0.0f, 0.0f).mCentreSize, 0.54f);
    EXPECT_FLOAT_EQ(DeriveRingSizes(0.2f, 0.3f).mRingThickness, 0.2f);

    // The outer radius is half the shorter side, 60 / 2 = 30, and 0.9 of it is 27. The centre
    // stays at a half pixel for the odd width.
    const SRing ring = RingGeometry(101, 60, 0.9f, kAngle);
    EXPECT_EQ(ring.mR0, 30.0f);
    EXPECT_FLOAT_EQ(ring.mR, 27.0f);
    EXPECT_FLOAT_EQ(ring.mCx, 50.5f);
    EXPECT_FLOAT_EQ(RingAngle(0.5f, kAngle), 0.0f);
    EXPECT_FLOAT_EQ(RingAngle(0.0f, kAngle), -kAngle);

    // Bipolar at 0.5: an empty arc.
    EXPECT_FALSE(RingSegment(0.5f, 0.0f, kAngle, true, false).mDraw);
    // A negative length runs backwards.
    const SSegment back = RingSegment(0.5f, -0.25f, kAngle, true, false);
    // The ends come out in ascending order: 0.5 - 0.25 = 0.25 is the start and 0.5 the end.
    EXPECT_FLOAT_EQ(back.mA1, RingAngle(0.25f, kAngle));
    EXPECT_FLOAT_EQ(back.mA2, 0.0f);
    // A full circle wraps in one continuous arc.
    const float pi = 3.14159265f;
    const SSegment circle = RingSegment(0.9f, 0.3f, pi, true, true);
    EXPECT_TRUE(circle.mDraw);
    EXPECT_FALSE(circle.mExtra);
    // The end angle runs past pi, as value 1.2 maps to 1.4 * pi.
    EXPECT_FLOAT_EQ(circle.mA2, RingAngle(1.2f, pi));
    // A partial span is clamped at its end and continues at its start.
    const SSegment span = RingSegment(0.9f, 0.3f, kAngle, true, true);
    EXPECT_FLOAT_EQ(span.mA2, kAngle);
    EXPECT_TRUE(span.mExtra);
    // The continuation is given in slider values, not angles: 0.9 + 0.3 passes 1 by 0.2, which
    // restarts at value 0.
    EXPECT_FLOAT_EQ(span.mExtraStart, 0.0f);
    EXPECT_NEAR(span.mExtraLength, 0.2f, 1e-6f);
    // Without wrap nothing continues.
    EXPECT_FALSE(RingSegment(0.9f, 0.3f, kAngle, true, false).mExtra);
}

TEST(SliderBar, InnerSizesValueBarsAndSpans)
{
    float stored = 1.0f;
    // Inner size and margin exclude each other, with 0 meaning not given, so passing both is
    // refused.
    EXPECT_FALSE(StoreInnerSize(20, 5, stored));
    ASSERT_TRUE(StoreInnerSize(20, 0, stored));
    EXPECT_FLOAT_EQ(ConvertInnerSize(stored, 40), 0.5f);
    ASSERT_TRUE(StoreInnerSize(0, 5, stored));
    // Conversion waits for the real width: a total margin of 5 in 40 leaves 35 / 40 = 0.875, split
    // into 2.5 on each side.
    const float margin = ConvertInnerSize(stored, 40);
    const SBarArea area = BarArea(40, 100, margin, 1.0f);
    EXPECT_FLOAT_EQ(area.mBw, 35.0f);
    EXPECT_FLOAT_EQ(area.mX0, 2.5f);
    stored = 1.0f;
    ASSERT_TRUE(StoreInnerSize(1, 0, stored));
    // A stored 1 means the full width, not one pixel, so it is not divided by 40.
    EXPECT_EQ(ConvertInnerSize(stored, 40), 1.0f);
    EXPECT_EQ(ConvertInnerSize(30.0f, 0), 30.0f);

    const SBarArea full = BarArea(20, 100, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(BarValueRect(20, 100, full, 0.5f, true, true).mH, 0.0f);
    // Vertical positions count from the top: 0.75 lies at 25 and the middle at 50, so the bar
    // fills the 25 between them.
    const SRect quarter = BarValueRect(20, 100, full, 0.75f, true, true);
    EXPECT_FLOAT_EQ(quarter.mY, 25.0f);
    EXPECT_FLOAT_EQ(quarter.mH, 25.0f);
    const SRect plain = BarValueRect(20, 100, full, 0.3f, true, false);
    EXPECT_FLOAT_EQ(plain.mY, 70.0f);
    EXPECT_FLOAT_EQ(plain.mH, 30.0f);
    const SRect left = BarValueRect(100, 20, BarArea(100, 20, 1.0f, 1.0f), 0.25f, false, true);
    EXPECT_FLOAT_EQ(left.mX, 25.0f);
    EXPECT_FLOAT_EQ(left.mW, 25.0f);

    // A two-sided span of 0.2 from 0.5: 0.5..0.7 at full thickness, its
    // mirror 0.3..0.5 at half.
    const SRect main = BarSpanRect(20, 100, 1.0f, 1.0f, 1.0f, 0.5f, 0.2f, true);
    EXPECT_FLOAT_EQ(main.mY, 30.0f);
    EXPECT_FLOAT_EQ(main.mH, 20.0f);
    EXPECT_FLOAT_EQ(main.mW, 20.0f);
    const SRect mirror = BarSpanRect(20, 100, 1.0f, 1.0f, 0.5f, 0.5f - 0.2f, 0.2f, true);
    EXPECT_FLOAT_EQ(mirror.mY, 50.0f);
    EXPECT_FLOAT_EQ(mirror.mH, 20.0f);
    EXPECT_FLOAT_EQ(mirror.mW, 10.0f);
    // Half of the width 20 is 10, centred by an inset of 5.
    EXPECT_FLOAT_EQ(mirror.mX, 5.0f);
}

TEST(SliderThumbs, SlidingAndFaderThumbs)
{
    // Turns the thumb's arc into a share of the whole sweep, 2 * kAngle, so that it can be added
    // to slider values.
    const float t = 0.15707964f / (2.0f * kAngle);
    EXPECT_NEAR(t, 1.0f / 34.0f, 1e-6f);
    EXPECT_EQ(ThumbStart(0, 0.0f, t), 0.0f);
    // Mode 0 keeps the thumb inside the track: at value 1 its end, not its start, reaches 1. Mode
    // 1 centres it on the value and mode 2 lets it end there.
    EXPECT_FLOAT_EQ(ThumbStart(0, 1.0f, t) + t, 1.0f);
    EXPECT_FLOAT_EQ(ThumbStart(1, 0.0f, t), -0.5f * t);
    EXPECT_FLOAT_EQ(ThumbStart(2, 0.5f, t), 0.5f - t);
    EXPECT_EQ(ThumbStart(3, 1.0f, t), 1.0f);

    // The fader thumb on a ring: straight up at 0.5, at -A at 0.
    const SRect up = FaderThumbOnRing(100, 100, 1.0f, kAngle, 0.5f, 10);
    EXPECT_FLOAT_EQ(up.mX, 45.0f);
    EXPECT_FLOAT_EQ(up.mY, 50.0f - 40.0f - 5.0f);
    const SRect low = FaderThumbOnRing(100, 100, 1.0f, kAngle, 0.0f, 10);
    // Adding half the thumb size turns the corner into the centre, which runs at radius 40. Angles
    // start at the top, so x takes the sine and y the negated cosine.
    EXPECT_NEAR(low.mX + 5.0f, 50.0f + 40.0f * std::sin(-kAngle), 1e-4f);
    EXPECT_NEAR(low.mY + 5.0f, 50.0f - 40.0f * std::cos(-kAngle), 1e-4f);
    const SRect band = FaderThumbLinear(20, 100, 0.75f, 10, true);
    // The thumb travels 100 - 10 = 90, and (1 - 0.75) * 90 = 22.5.
    EXPECT_FLOAT_EQ(band.mY, 22.5f);
    EXPECT_TRUE(ContainsHalfOpen(band, 0.0f, 22.5f));
    // Top and left edges belong to the thumb, bottom (22.5 + 10) and right (20) do not.
    EXPECT_FALSE(ContainsHalfOpen(band, 0.0f, 32.5f));
    EXPECT_FALSE(ContainsHalfOpen(band, 20.0f, 25.0f));
}

TEST(SliderDiscretization, GridSnapsAndDegenerateRanges)
{
    const Mapping unit;
    EXPECT_EQ(Discretize(2, 0.0f, 0.3f, unit).mValue, 0.0f);
    EXPECT_EQ(Discretize(2, 0.0f, 0.6f, unit).mValue, 1.0f);
    // Reanchoring is reported when the snapped value has left the start; a drag of 0.3 falls back
    // to 0 and reports none.
    EXPECT_TRUE(Discretize(2, 0.0f, 0.6f, unit).mReanchor);
    EXPECT_FALSE(Discretize(2, 0.0f, 0.3f, unit).mReanchor);

    const Mapping percent("linear", -1, 0.0f, 100.0f);
    // Five steps over 0..100 lie 25 apart: 30 snaps to 25 and 40 to 50.
    EXPECT_FLOAT_EQ(Discretize(5, 0.0f, 0.3f, percent).mValue, 0.25f);
    EXPECT_FLOAT_EQ(Discretize(5, 0.0f, 0.4f, percent).mValue, 0.5f);

    // 10..90 in 5 steps: the multiples of 20.
    const Mapping offset("linear", -1, 10.0f, 90.0f);
    for (float target : {0.2f, 0.45f, 0.7f, 0.9f})
    {
        const float snapped = offset.NormalisedToValue(Discretize(5, 0.0f, target, offset).mValue);
        EXPECT_NEAR(std::fmod(snapped, 20.0f), 0.0f, 1e-3f) << target;
    }
    // 0.01 maps to 10.8, whose nearest multiple of 20 is 20.
    EXPECT_FLOAT_EQ(offset.NormalisedToValue(Discretize(5, 0.0f, 0.01f, offset).mValue), 20.0f);
    // The upper end stays reachable although 90 is no multiple of 20.
    EXPECT_EQ(Discretize(5, 0.0f, 1.0f, offset).mValue, 1.0f);

    // Off, zero delta and an empty range pass the drag through.
    EXPECT_FLOAT_EQ(Discretize(1, 0.1f, 0.33f, percent).mValue, 0.43f);
    EXPECT_FLOAT_EQ(Discretize(-1, 0.1f, 0.33f, percent).mValue, 0.43f);
    // Without movement the value stays at 0.13, even though that is off the grid.
    EXPECT_EQ(Discretize(5, 0.13f, 0.0f, percent).mValue, 0.13f);
    // Equal ends would make the grid spacing 0, so the plain sum 0.2 + 0.1 is expected.
    const Mapping empty("linear", -1, 5.0f, 5.0f);
    const SDragged flat = Discretize(5, 0.2f, 0.1f, empty);
    EXPECT_FLOAT_EQ(flat.mValue, 0.3f);
    EXPECT_FALSE(flat.mReanchor);
}

} // namespace
