/*
 * Checks the slider helper functions of SliderLogic with fixed inputs and expected numbers,
 * without creating a slider or a window. Most tests walk a table of local structs and stream the
 * input into the failure message, so a failing row can be told from its neighbours. Positions and
 * values are mostly normalised to 0 .. 1, and many tables add rows for NaN, out-of-range or empty
 * input. The drag tests pass the start value and the distance moved, and check both the resulting
 * value and whether the drag must re-anchor. Only the magnetism and feedback tests carry state
 * from call to call, in SMagneticPress and FeedbackHistory, so the order of their statements
 * matters.
 */
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::SliderLogic;
using Vantrel::CException;
using Vantrel::MappingTools::Mapping;

// ---- Strips ----

TEST(SliderStrips, FramePathsCountsAndFrameChoice)
{
    // The frame number goes between the stem and the extension and does not replace the count
    // already there: frame 1 of "knob_64" is "knob_641", frame 64 is "knob_6464".
    EXPECT_EQ(StripFramePath("bitmap/knob_64.png", 1), "bitmap/knob_641.png");
    EXPECT_EQ(StripFramePath("bitmap/knob_64.png", 64), "bitmap/knob_6464.png");
    // A dot before the last "/" is no extension.
    EXPECT_EQ(StripFramePath("skin.v2/knob_4", 3), "skin.v2/knob_43");

    struct SCount
    {
        const char* mPath;
        bool mOk;
        int32_t mCount;
    };
    // The count is the run of digits between the last underscore of the file name and the
    // extension. An underscore in a directory name ("dir_3/knob.png"), no digits at all or a
    // letter among the digits ("6a") makes the call fail.
    const SCount counts[] = {
        {"bitmap/knob_64.png", true, 64}, {"knob_4.png", true, 4},        {"bitmap/knob.png", false, 0},
        {"dir_3/knob.png", false, 0},     {"bitmap/knob_.png", false, 0}, {"bitmap/knob_6a.png", false, 0},
    };
    for (const SCount& c : counts)
    {
        // A start value that no row expects, so a call that returns true without storing a count
        // is noticed. What count holds after a failure is left open.
        int32_t count = -7;
        EXPECT_EQ(StripFrameCount(c.mPath, count), c.mOk) << c.mPath;
        if (c.mOk)
        {
            EXPECT_EQ(count, c.mCount) << c.mPath;
        }
    }

    struct SFrame
    {
        int32_t mFrames;
        float mValue;
        int32_t mFrame;
    };
    // Frames are numbered from 1, so 0.5 of 64 frames gives 33 and 0.49 of 4 gives 2. Values
    // outside 0 .. 1 stop at the first or last frame. NaN gives frame 1, and so does a frame count
    // of 0 or below, which keeps the result a valid number for a path.
    const SFrame frames[] = {
        {64, 0.0f, 1}, {64, 0.5f, 33}, {64, 1.0f, 64}, {64, -0.1f, 1}, {64, 1.5f, 64},
        {4, 0.49f, 2}, {1, 0.7f, 1},   {0, 0.5f, 1},   {-1, 0.5f, 1},  {64, NAN, 1},
    };
    for (const SFrame& c : frames)
    {
        EXPECT_EQ(FrameForValue(c.mFrames, c.mValue), c.mFrame) << c.mFrames << " at " << c.mValue;
    }
}

TEST(SliderStrips, DigitGlyphsAndTheirPlaces)
{
    struct SCase
    {
        const char* mText;
        SGlyphs mGlyphs;
    };
    // The sign glyph is 10 for a text starting with a minus and 11 for any other. A single digit
    // gets 0 as its tens, and of three digits only the first two are used ("128" gives 1 and 2). A
    // text starting with 0 takes the fixed set 11, 10, 11, even "05". A lone minus leaves the
    // units at -1, so code that draws the glyphs has to expect an index without an image.
    const SCase cases[] = {
        {"-12", {10, 1, 2}}, {"0", {11, 10, 11}},  {"7", {11, 0, 7}},   {"42", {11, 4, 2}},
        {"-3", {10, 0, 3}},  {"05", {11, 10, 11}}, {"128", {11, 1, 2}}, {"-", {10, 0, -1}},
    };
    for (const SCase& c : cases)
    {
        SGlyphs g;
        ASSERT_TRUE(ChooseGlyphs(c.mText, g)) << c.mText;
        EXPECT_EQ(g.mSign, c.mGlyphs.mSign) << c.mText;
        EXPECT_EQ(g.mTens, c.mGlyphs.mTens) << c.mText;
        EXPECT_EQ(g.mUnits, c.mGlyphs.mUnits) << c.mText;
    }
    SGlyphs none;
    EXPECT_FALSE(ChooseGlyphs("", none));

    // 60 x 40, digits half the height, images 10 x 20.
    const SRect sign = GlyphRect(0, 60, 40, 0.5f, 10, 20);
    const SRect tens = GlyphRect(1, 60, 40, 0.5f, 10, 20);
    const SRect units = GlyphRect(2, 60, 40, 0.5f, 10, 20);
    EXPECT_EQ(sign.mX, 4.0f);
    EXPECT_EQ(tens.mX, 24.0f);
    EXPECT_EQ(units.mX, 45.0f);
    for (const SRect& r : {sign, tens, units})
    {
        // The height is 40 * 0.5 = 20, the width follows from the image's proportions as 20 * 10 /
        // 20 = 10, and the glyph is centred vertically at (40 - 20) / 2 = 10.
        EXPECT_EQ(r.mY, 10.0f);
        EXPECT_EQ(r.mW, 10.0f);
        EXPECT_EQ(r.mH, 20.0f);
    }
    // An image without height draws at no width instead of dividing by 0.
    EXPECT_EQ(GlyphRect(1, 60, 40, 1.0f, 10, 0).mW, 0.0f);
}

// ---- Text slider ----

TEST(SliderTextCommit, NumericNamesOrderAndTheSearch)
{
    // This looks at the characters only and does not parse: digits, minus and dot pass in any
    // arrangement, so the empty name and "--" count as numeric while LeadingNumber reads both as
    // 0.
    EXPECT_TRUE(IsNumericName("-12.5"));
    EXPECT_TRUE(IsNumericName(""));
    EXPECT_TRUE(IsNumericName("--"));
    EXPECT_FALSE(IsNumericName("1k"));
    EXPECT_FALSE(IsNumericName("Off"));

    struct SNumber
    {
        const char* mText;
        double mValue;
    };
    // The longest valid number at the start counts and the rest is ignored. Leading blanks are
    // skipped, an exponent without digits is dropped ("1e" is 1), and a text that starts with no
    // number gives 0, not an error.
    const SNumber numbers[] = {{"450", 450.0}, {"-", 0.0},  {"", 0.0},       {"12.5Hz", 12.5},
                               {"-3", -3.0},   {".5", 0.5}, {"1e3", 1000.0}, {"1e", 1.0},
                               {"abc", 0.0},   {" 7", 7.0}, {"--2", 0.0}};
    for (const SNumber& c : numbers)
    {
        EXPECT_EQ(LeadingNumber(c.mText), c.mValue) << c.mText;
    }

    // The order must be strict: two equal neighbours make the list unordered, which switches
    // CommitItemIndex from the nearest-step search to exact matching. A single item counts as
    // ascending.
    EXPECT_EQ(NumericItemOrder({1, 2, 4, 8}), EItemOrder::kAscending);
    EXPECT_EQ(NumericItemOrder({8, 4, 2, 1}), EItemOrder::kDescending);
    EXPECT_EQ(NumericItemOrder({1, 4, 2}), EItemOrder::kUnordered);
    EXPECT_EQ(NumericItemOrder({1, 1, 2}), EItemOrder::kUnordered);
    EXPECT_EQ(NumericItemOrder({5}), EItemOrder::kAscending);

    struct SCommit
    {
        std::vector<double> mNumbers;
        double mTyped;
        int32_t mIndex;
    };
    // In an ascending list the first item not below the typed number is taken: 3 in {1, 2, 4, 8}
    // picks 4 at index 2. In a descending list it is the first item not above it: 3 in {8, 4, 2,
    // 1} picks 2, also at index 2. Numbers past the last item pick the last one. An unordered list
    // accepts only an exact match and otherwise gives -1, as an empty list does.
    const SCommit commits[] = {
        {{1, 2, 4, 8}, 3, 2}, {{1, 2, 4, 8}, 9, 3}, {{1, 2, 4, 8}, -5, 0}, {{1, 2, 4, 8}, 4, 2},
        {{8, 4, 2, 1}, 3, 2}, {{8, 4, 2, 1}, 0, 3}, {{8, 4, 2, 1}, 9, 0},  {{1, 4, 2}, 2, 2},
        {{1, 4, 2}, 3, -1},   {{}, 3, -1},
    };
    for (const SCommit& c : commits)
    {
        EXPECT_EQ(CommitItemIndex(c.mNumbers, NumericItemOrder(c.mNumbers), c.mTyped), c.mIndex) << c.mTyped;
    }

    // Words: the typed number is an index, snapped by the value write.
    EXPECT_EQ(CommitIndexFromNumber(1.0), 1);
    // The fraction is cut off, not rounded. NaN needs its own branch, since converting it to an
    // integer is undefined in C++.
    EXPECT_EQ(CommitIndexFromNumber(7.9), 7);
    EXPECT_EQ(CommitIndexFromNumber(-1.0), 0);
    EXPECT_EQ(CommitIndexFromNumber(NAN), 0);
    EXPECT_EQ(ItemDisplayValue(1, 3), 0.5f);
    // Index 7 of 3 items is brought back to the last item, index 2, only by the snapping step, so
    // an index taken from typed text must go through both calls.
    EXPECT_EQ(SnapToItems(ItemDisplayValue(7, 3), 3).mIndex, 2);
    // With one item the divisor, item count minus 1, would be 0; the result is 0 instead.
    EXPECT_EQ(ItemDisplayValue(0, 1), 0.0f);

    // A continuous slider of 20 .. 20000 hertz.
    const Mapping hertz("linear", 0, 20.0f, 20000.0f);
    // Typed text is not range-checked before the mapping. 20010 ends at the upper limit, and "-"
    // reads as 0, which is below 20 and ends at the lower one.
    EXPECT_EQ(hertz.ValueToNormalised(static_cast<float>(LeadingNumber("20010"))), 1.0f);
    EXPECT_EQ(hertz.ValueToNormalised(static_cast<float>(LeadingNumber("-"))), 0.0f);

    EXPECT_EQ(FixedText(0.25, 3), "0.250");
    // A half rounds away from zero, while printf with "%.0f" normally rounds 0.5 to the even "0".
    EXPECT_EQ(FixedText(0.5, 0), "1");
}

// ---- Magnetism ----

SMagneticZone Zone(float from, float to, float valFrom, float valTo, bool skip = false)
{
    SMagneticZone zone;
    zone.mFrom = from;
    zone.mTo = to;
    zone.mValFrom = valFrom;
    zone.mValTo = valTo;
    zone.mSkipAtDragStart = skip;
    return zone;
}

std::vector<SMagneticZone> Detent(bool skip)
{
    // Given out of order: the sort puts them by "from".
    std::vector<SMagneticZone> zones{Zone(0.55f, 1.0f, 0.5f, 1.0f), Zone(0.45f, 0.55f, 0.5f, 0.5f, skip),
                                     Zone(0.0f, 0.45f, 0.0f, 0.5f)};
    SortMagneticZones(zones, "eq");
    return zones;
}

TEST(SliderMagnetism, ADetentHoldsItsValueAndSkipsAtDragStart)
{
    // The value 0.01 of travel beyond the detent's upper edge. The upper zone spreads 0.5 of value
    // over 0.45 of travel, so this is 0.5 + 0.5 * 0.01 / 0.45, about 0.511.
    const float past = 0.5f + 0.5f * 0.01f / 0.45f;
    SMagneticPress idle;
    const std::vector<SMagneticZone> zones = Detent(false);
    EXPECT_EQ(zones[0].mFrom, 0.0f);
    EXPECT_EQ(zones[2].mFrom, 0.55f);
    // The value 0.5 belongs to all three zones, and the drag starts from the middle of the detent,
    // travel 0.5. Moving 0.04 either way stays within 0.45 .. 0.55 and keeps 0.5; moving 0.06
    // reaches 0.56 and gives "past".
    EXPECT_EQ(MagneticDraggedValue(zones, idle, 0.5f, 0.04f, false).mValue, 0.5f);
    EXPECT_EQ(MagneticDraggedValue(zones, idle, 0.5f, -0.04f, false).mValue, 0.5f);
    EXPECT_NEAR(MagneticDraggedValue(zones, idle, 0.5f, 0.06f, false).mValue, past, 1e-6);
    // Exactly 1.0 lies in no zone ("to" is exclusive): the position itself.
    EXPECT_EQ(MagneticDraggedValue(zones, idle, 0.5f, 0.5f, false).mValue, 1.0f);
    EXPECT_EQ(MagneticDraggedValue(zones, idle, 1.0f, 0.0f, false).mValue, 1.0f);
    // Outside the detent a zone stretches: 0.2 of value over 0.18 of travel.
    EXPECT_NEAR(MagneticDraggedValue(zones, idle, 0.2f, 0.09f, false).mValue, 0.3f, 1e-6);

    // Skip at drag start: a fresh press leaves the detent at once; the step
    // that first changes the value re-anchors.
    const std::vector<SMagneticZone> skipping = Detent(true);
    SMagneticPress press;
    // The first argument is 0 for the press itself and 2 for the later steps of the same drag. The
    // press stores the value that those steps are compared with.
    press.OnPick(0, 0.5f);
    // With skipping, the travel starts at the detent's edge in the direction of the drag instead
    // of its middle, so 0.01 is enough to reach "past". The press has not seen a change yet, so no
    // re-anchor is asked for.
    const SDragged first = MagneticDraggedValue(skipping, press, 0.5f, 0.01f, false);
    EXPECT_NEAR(first.mValue, past, 1e-6);
    EXPECT_FALSE(first.mReanchor);
    EXPECT_NEAR(MagneticDraggedValue(skipping, press, 0.5f, -0.01f, false).mValue,
                0.5f - 0.5f * 0.01f / 0.45f, 1e-6);
    // A step that reports the pressed value again leaves the press in its unchanged state, so the
    // detent can still be skipped.
    press.OnPick(2, 0.5f);
    EXPECT_TRUE(press.mUnchangedSincePress);
    EXPECT_FALSE(press.mFirstChange);
    press.OnPick(2, past);
    EXPECT_TRUE(press.mFirstChange);
    EXPECT_FALSE(press.mUnchangedSincePress);
    // The re-anchor request depends on mFirstChange, which holds for a single step: the next
    // OnPick clears it even though the value has changed again.
    EXPECT_TRUE(MagneticDraggedValue(skipping, press, 0.5f, 0.01f, false).mReanchor);
    press.OnPick(2, past + 0.01f);
    EXPECT_FALSE(press.mFirstChange);
    // Back on the detent after the change: it holds again.
    EXPECT_EQ(MagneticDraggedValue(skipping, press, 0.5f, 0.04f, false).mValue, 0.5f);
    press.OnOtherParameter();
    // -1 lies outside 0 .. 1, so no real value can equal the stored press value after another
    // parameter was touched.
    EXPECT_EQ(press.mPressValue, -1.0f);

    // One zone over the whole travel is no magnetism.
    const std::vector<SMagneticZone> plain{Zone(0.0f, 1.0f, 0.0f, 1.0f)};
    EXPECT_NEAR(MagneticDraggedValue(plain, idle, 0.3f, 0.25f, false).mValue, 0.55f, 1e-6);
}

TEST(SliderMagnetism, NearestZonesWrapAndZoneErrors)
{
    // Values 0 .. 0.25 and 0.75 .. 1: halfway lies below.
    const std::vector<SMagneticZone> gap{Zone(0.0f, 0.25f, 0.0f, 0.25f), Zone(0.75f, 1.0f, 0.75f, 1.0f)};
    // Addresses are compared because ZoneOfValue returns a reference to an element of the vector,
    // not a copy; the vector has to outlive it. At 0.5 both zones are 0.25 away and the earlier
    // one wins, while 0.625 is 0.125 from the second and 0.375 from the first.
    EXPECT_EQ(&ZoneOfValue(gap, 0.5f), &gap[0]);
    EXPECT_EQ(&ZoneOfValue(gap, 0.625f), &gap[1]);
    EXPECT_EQ(&ZoneOfValue(gap, 0.375f), &gap[0]);
    EXPECT_EQ(&ZoneOfValue(gap, -1.0f), &gap[0]);
    EXPECT_EQ(&ZoneOfValue(gap, 2.0f), &gap[1]);
    EXPECT_EQ(&ZoneOfValue(gap, 0.75f), &gap[1]);

    // Wrap over the last zone's end.
    const std::vector<SMagneticZone> ring{Zone(0.0f, 1.0f, 0.0f, 1.0f)};
    SMagneticPress idle;
    // 0.9 + 0.2 = 1.1 comes back as 0.1, and 0.1 - 0.2 = -0.1 comes back as 0.9.
    EXPECT_NEAR(MagneticDraggedValue(ring, idle, 0.9f, 0.2f, true).mValue, 0.1f, 1e-6);
    EXPECT_NEAR(MagneticDraggedValue(ring, idle, 0.1f, -0.2f, true).mValue, 0.9f, 1e-6);
    // A last zone ending at 0 gives nothing to wrap over, and no NaN.
    const std::vector<SMagneticZone> empty{Zone(-1.0f, 0.0f, 0.5f, 0.5f)};
    const SDragged d = MagneticDraggedValue(empty, idle, 0.5f, 0.1f, true);
    EXPECT_TRUE(std::isfinite(d.mValue));
    EXPECT_EQ(d.mValue, 0.5f);

    struct SBad
    {
        SMagneticZone mZone;
        const char* mMessage;
    };
    // A zone with from equal to to has no travel to spread two values over, so it needs a single
    // value. The third row has a valid range and fails only because of its skip flag.
    const SBad bad[] = {
        {Zone(0.5f, 0.5f, 0.1f, 0.2f),
         "(eq) WithMagnetism: punctual zone can't have a val-from and a val-to"},
        {Zone(0.6f, 0.5f, 0.1f, 0.1f),
         "(eq) WithMagnetism: zone attribute 'to' must be greater than attribute 'from'."},
        {Zone(0.1f, 0.5f, 0.1f, 0.2f, true),
         "(eq) WithMagnetism: skip-at-drag-start is only for zones with a single 'val'."},
    };
    for (const SBad& c : bad)
    {
        try
        {
            CheckMagneticZone(c.mZone, "eq");
            ADD_FAILURE() << c.mMessage;
        }
        catch (const CException& e)
        {
            // rfind with position 0 can match only at the very start, so this is a prefix test;
            // the exception may add text after the message.
            EXPECT_EQ(std::string(e.what()).rfind(c.mMessage, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("SliderFeatures"), std::string::npos);
        }
    }
    EXPECT_NO_THROW(CheckMagneticZone(Zone(0.5f, 0.5f, 0.3f, 0.3f, true), "eq"));
    std::vector<SMagneticZone> none;
    try
    {
        // An empty list is rejected here, so code that runs after a successful sort can rely on at
        // least one zone.
        SortMagneticZones(none, "eq");
        ADD_FAILURE();
    }
    catch (const CException& e)
    {
        EXPECT_NE(std::string(e.what()).find("(eq) WithMagnetism: need at least one <zone>."),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("1004"), std::string::npos);
    }
}

// Shared by two tests, so the same texts are required under the default locale and under one with
// a decimal comma.
void ExpectTooltips()
{
    struct SCase
    {
        const char* mTemplate;
        float mNval;
        float mZval;
        float mMval;
        const char* mText;
    };
    // A number after the colon sets the decimals. Without a usable one they depend on the size of
    // the value: 0.25 gives "0.250", 3 gives "3.00", 150 gives "150", and 0 gives "0.00". Halves
    // round away from zero, so -6.25 becomes "-6.3". Text without a closed pair of braces is
    // copied as it stands.
    const SCase cases[] = {
        {"{nval*100:1} %", 0.25f, 0.0f, 0.0f, "25.0 %"},
        {"{mval}", 0.5f, 0.0f, MagneticItemValue(5, 0.5f, 1), "3.00"},
        {"{mval:1} dB", 0.5f, 0.0f, -6.25f, "-6.3 dB"},
        {"{nval:x}", 0.25f, 0.0f, 0.0f, "0.250"},
        {"{zval} of {nval}", 0.25f, 1.0f, 0.0f, "1.00 of 0.250"},
        {"{0}", 0.0f, 0.0f, 0.0f, "0.00"},
        {"{150}", 0.0f, 0.0f, 0.0f, "150"},
        {"no braces", 0.0f, 0.0f, 0.0f, "no braces"},
        {"open { only", 0.0f, 0.0f, 0.0f, "open { only"},
    };
    for (const SCase& c : cases)
    {
        std::string text;
        // A failing ASSERT returns from this helper only, not from the calling test, and compiles
        // only because the helper returns void.
        ASSERT_TRUE(ExpandZoneTooltip(c.mTemplate, c.mNval, c.mZval, c.mMval, text)) << c.mTemplate;
        EXPECT_EQ(text, c.mText) << c.mTemplate;
    }
    std::string text;
    // An unknown name and an operator without its operand make the expansion fail as a whole.
    EXPECT_FALSE(ExpandZoneTooltip("{level*2}", 0.5f, 0.0f, 0.0f, text));
    EXPECT_FALSE(ExpandZoneTooltip("{nval*}", 0.5f, 0.0f, 0.0f, text));
}

TEST(SliderMagnetism, TooltipsExpandTheirPlaceholders)
{
    // The position is scaled by the item count minus 1 and the last argument is added: 0.5 * 4 + 1
    // = 3. Positions below 0 give the first item.
    EXPECT_EQ(MagneticItemValue(5, 0.5f, 1), 3.0f);
    EXPECT_EQ(MagneticItemValue(5, 1.0f, 0), 4.0f);
    EXPECT_EQ(MagneticItemValue(5, -0.5f, 0), 0.0f);
    // The share of the zone's value range: (0.375 - 0.25) / (0.75 - 0.25) = 0.25. A zone with a
    // single value has no range to divide by and gives 1.
    EXPECT_EQ(ZoneRelativeValue(Zone(0.0f, 1.0f, 0.25f, 0.75f), 0.375f), 0.25f);
    EXPECT_EQ(ZoneRelativeValue(Zone(0.4f, 0.6f, 0.5f, 0.5f), 0.9f), 1.0f);
    ExpectTooltips();
}

TEST(SliderMagnetism, TooltipsUnderACommaDecimalLocale)
{
    // Copied into a string because the pointer returned by setlocale may be invalidated by the
    // next call to it.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the comma_locale fixture compiles de_DE.UTF-8 below the build tree (LOCPATH)";
    // Covers code that formats through C++ streams. The C locale set above covers functions such
    // as printf and strtod; the two are separate settings.
    struct Comma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale takes ownership of the facet and deletes it, so there is no matching delete
    // here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    ExpectTooltips();
    EXPECT_EQ(LeadingNumber("12.5"), 12.5);
    // The C++ locale is restored first because setting a named one also changes the C locale. The
    // setlocale call after it then has the last word.
    std::locale::global(previous);
    std::setlocale(LC_ALL, previousC.c_str());
}

// ---- Feedback ----

TEST(SliderFeedback, HistoryKeepsTheNewestSamples)
{
    FeedbackHistory history;
    history.SetCapacity(8);
    // Twelve bytes for eight places, so the first four are pushed out. At(0) is the oldest sample
    // kept, here 204, and At(7) the newest. Bytes are divided by 255.
    const uint8_t updates[3][4] = {{0, 51, 102, 153}, {204, 255, 0, 51}, {102, 153, 204, 255}};
    for (const auto& update : updates)
    {
        history.Append(update, 4, 0, 4, EFeedbackData::kByte);
    }
    ASSERT_EQ(history.GetSize(), 8u);
    EXPECT_EQ(history.At(0), 204.0f / 255.0f);
    EXPECT_EQ(history.At(7), 1.0f);

    // Twelve unaligned floats into a history of eight: the newest eight.
    std::vector<uint8_t> block(1 + 12 * sizeof(float));
    for (int i = 0; i < 12; ++i)
    {
        const float sample = 0.05f * static_cast<float>(i);
        // Copied with memcpy because the samples start at an odd offset, where access through a
        // float pointer would be undefined.
        std::memcpy(block.data() + 1 + i * sizeof(float), &sample, sizeof(sample));
    }
    history.Clear();
    history.Append(block.data(), block.size(), 1, 12 * sizeof(float), EFeedbackData::kFloat);
    ASSERT_EQ(history.GetSize(), 8u);
    // Samples 0 .. 3 have dropped out, so the oldest is number 4 and the newest number 11.
    EXPECT_EQ(history.At(0), 0.05f * 4.0f);
    EXPECT_EQ(history.At(7), 0.05f * 11.0f);
    float last = 0.0f;
    ASSERT_TRUE(
        LastFeedbackSample(block.data(), block.size(), 1, 12 * sizeof(float), EFeedbackData::kFloat, last));
    EXPECT_EQ(last, 0.05f * 11.0f);

    // A block shorter than offset + size is read whole from its start.
    const uint8_t shortBlock[3] = {255, 0, 51};
    history.Clear();
    // Offset 2 plus size 4 exceeds the 3 bytes, so all 3 are read from the start. They do not fill
    // one 4-byte float, so nothing is added; read as bytes they give three samples.
    history.Append(shortBlock, 3, 2, 4, EFeedbackData::kFloat);
    EXPECT_EQ(history.GetSize(), 0u);
    EXPECT_FALSE(LastFeedbackSample(shortBlock, 3, 2, 4, EFeedbackData::kFloat, last));
    history.Append(shortBlock, 3, 2, 4, EFeedbackData::kByte);
    EXPECT_EQ(history.GetSize(), 3u);
    EXPECT_EQ(history.At(0), 1.0f);
    // Offsets past the end too.
    history.Append(shortBlock, 3, 1000, 1, EFeedbackData::kByte);
    EXPECT_EQ(history.GetSize(), 6u);
    // Without SetCapacity the history has no room, and appending to it leaves it empty.
    FeedbackHistory none;
    none.Append(shortBlock, 3, 0, 3, EFeedbackData::kByte);
    EXPECT_EQ(none.GetSize(), 0u);
}

TEST(SliderFeedback, SummariesOfTheHistory)
{
    FeedbackHistory history;
    history.SetCapacity(10);
    const SFeedbackSummary empty = history.Summarise(0, false);
    EXPECT_EQ(empty, (SFeedbackSummary{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    // The second argument replaces results by 1 minus themselves, so even an empty history reports
    // a mean of 1 instead of 0.
    EXPECT_EQ(history.Summarise(0, true).mMean, 1.0f);

    // One sample: minimum = maximum = the sample, both at the newest place.
    const uint8_t one = 51;
    // 51 / 255 = 0.2.
    history.Append(&one, 1, 0, 1, EFeedbackData::kByte);
    const SFeedbackSummary single = history.Summarise(0, false);
    EXPECT_EQ(single.mMin, 0.2f);
    EXPECT_EQ(single.mMax, 0.2f);
    EXPECT_EQ(single.mMean, 0.2f);
    EXPECT_EQ(single.mMinPos, 1.0f);
    EXPECT_EQ(single.mMaxPos, 1.0f);

    // Ten samples 0.1 .. 1.0 with a smooth window of 4.
    std::vector<float> samples;
    for (int i = 1; i <= 10; ++i)
    {
        samples.push_back(0.1f * static_cast<float>(i));
    }
    history.Clear();
    history.Append(reinterpret_cast<const uint8_t*>(samples.data()), samples.size() * sizeof(float), 0,
                   samples.size() * sizeof(float), EFeedbackData::kFloat);
    // The window of 4 limits only the mean, to 0.7 .. 1.0; minimum and maximum cover the whole
    // history. Places count from the oldest, so the first of ten samples is at 1 / 10 = 0.1 and
    // the newest at 1.0.
    const SFeedbackSummary ten = history.Summarise(4, false);
    EXPECT_NEAR(ten.mMean, (0.7f + 0.8f + 0.9f + 1.0f) / 4.0f, 1e-6);
    EXPECT_EQ(ten.mMin, 0.1f);
    EXPECT_EQ(ten.mMax, 1.0f);
    EXPECT_EQ(ten.mMinPos, 0.1f);
    EXPECT_EQ(ten.mMaxPos, 1.0f);
    // Reversing is applied to the finished results and does not swap them: mMin is 1 - 0.1 = 0.9,
    // and mMaxPos still points to the sample that was largest before.
    const SFeedbackSummary reversed = history.Summarise(4, true);
    EXPECT_NEAR(reversed.mMin, 0.9f, 1e-6);
    EXPECT_EQ(reversed.mMaxPos, 1.0f);

    // Three samples, window 4: all three; equal values: the newest wins.
    history.Clear();
    const uint8_t three[3] = {51, 51, 102};
    history.Append(three, 3, 0, 3, EFeedbackData::kByte);
    const SFeedbackSummary s = history.Summarise(4, false);
    EXPECT_NEAR(s.mMean, (0.2f + 0.2f + 0.4f) / 3.0f, 1e-6);
    // Samples are aligned to the newest end of the capacity: three of ten take places 8, 9 and 10.
    // The two lowest are equal and the newer one counts, at place 9, which gives 0.9.
    EXPECT_EQ(s.mMinPos, (10.0f - 3.0f + 1.0f + 1.0f) / 10.0f);
    EXPECT_EQ(s.mMaxPos, 1.0f);
}

// ---- Modulation amount ----

TEST(SliderModulation, StickyAmountsTextsAndArcColours)
{
    // Down from 0.6 by 0.15 with dead zone 0.075 and base 0.5: sticks at 0.5.
    const SDragged stuck = ModAmountDraggedValue(0.6f, -0.15f, 0.5f, 0.075f);
    // 0.6 - 0.15 = 0.45 is less than the dead zone of 0.075 away from 0.5. An amount of 0.5 stands
    // for no modulation.
    EXPECT_EQ(stuck.mValue, 0.5f);
    EXPECT_FALSE(stuck.mReanchor);
    // Further: leaves 0.49 .. 0.51 and re-anchors.
    const SDragged past = ModAmountDraggedValue(0.6f, -0.2f, 0.5f, 0.075f);
    // The dead zone is taken off the travel once it is passed: 0.6 - 0.2 = 0.4, plus 0.075 gives
    // 0.475, so the value continues from the centre without a jump.
    EXPECT_NEAR(past.mValue, 0.475f, 1e-6);
    EXPECT_TRUE(past.mReanchor);
    // From no amount the drag re-anchors once it moved 0.01.
    EXPECT_FALSE(ModAmountDraggedValue(0.5f, 0.005f, 0.5f, 0.075f).mReanchor);
    EXPECT_TRUE(ModAmountDraggedValue(0.5f, 0.02f, 0.5f, 0.075f).mReanchor);
    // Base 0.9: the amount stops where the end point reaches 1.
    const SDragged top = ModAmountDraggedValue(0.52f, 0.05f, 0.9f, 0.075f);
    // The end point is the base plus twice the distance of the amount from 0.5: 0.9 + 2 * 0.05 = 1
    // at 0.55. The raw 0.57 is held there, while 0.67 in the next case is past the dead zone and
    // gives 0.67 - 0.075 = 0.595.
    EXPECT_NEAR(top.mValue, 0.55f, 1e-6);
    EXPECT_FALSE(top.mReanchor);
    const SDragged beyond = ModAmountDraggedValue(0.52f, 0.15f, 0.9f, 0.075f);
    EXPECT_NEAR(beyond.mValue, 0.595f, 1e-6);
    EXPECT_TRUE(beyond.mReanchor);
    // Base 0.1: down to where the end point reaches 0.
    EXPECT_NEAR(ModAmountDraggedValue(0.48f, -0.05f, 0.1f, 0.075f).mValue, 0.45f, 1e-6);
    // Extreme bases skip the end checks in a centre case.
    EXPECT_EQ(ModAmountDraggedValue(0.6f, -0.15f, 0.01f, 0.075f).mValue, 0.5f);
    // Dead zone 0: not mine.
    EXPECT_EQ(ModAmountDraggedValue(0.6f, -0.15f, 0.5f, 0.0f).mValue, kDraggedValueNotMine);

    // The sign is changed in the text itself, so the unit and the number of decimals stay. A text
    // whose number is zero gets no minus.
    EXPECT_EQ(ReversedAmountText("0.25"), "-0.25");
    EXPECT_EQ(ReversedAmountText("-0.25"), "0.25");
    EXPECT_EQ(ReversedAmountText("0"), "0");
    EXPECT_EQ(ReversedAmountText("0.00 %"), "0.00 %");
    EXPECT_EQ(ReversedAmountText("12 st"), "-12 st");

    struct SColour
    {
        float mAmount;
        bool mShowEmpty;
        bool mActivated;
        bool mHoverSet;
        bool mOver;
        EModArcColour mColour;
    };
    // The rows fix the precedence: an amount of 0 gives no colour unless empty arcs are shown, an
    // inactive modulation beats hovering, and hovering beats both the no-amount and the normal
    // colour. Hovering counts only if a hover colour is set.
    const SColour colours[] = {
        {0.0f, false, true, true, true, EModArcColour::kNone},
        {0.0f, true, true, false, false, EModArcColour::kNoAmount},
        {0.3f, false, false, true, true, EModArcColour::kInactive},
        {0.3f, false, true, true, true, EModArcColour::kHover},
        {0.3f, false, true, false, true, EModArcColour::kModulation},
        {-0.3f, false, true, true, false, EModArcColour::kModulation},
        {0.0f, true, true, true, true, EModArcColour::kHover},
    };
    for (const SColour& c : colours)
    {
        EXPECT_EQ(ModArcColour(c.mAmount, c.mShowEmpty, c.mActivated, c.mHoverSet, c.mOver), c.mColour)
            << c.mAmount;
    }
    EXPECT_FLOAT_EQ(kModAmountSensitivity, 0.0026666667f);
}

} // namespace

namespace
{

TEST(SliderSwitchLogic, DragStepsEngageOnlyBeyondTheEndAndPullBack)
{
    struct SCase
    {
        const char* mWhat;
        bool mIsOn;
        bool mOnMin;
        float mT;
        float mD;
        // The value the drag would give before it is limited, so it may lie outside 0 .. 1 or be
        // NaN.
        float mCandidate;
        ESwitchStep mStep;
        float mValue;
        bool mReanchor;
    };
    const float k = 0.15f;
    // While off, a move that changes the knob is written, limited to 0 .. 1, and re-anchors, so
    // the push beyond the end is measured from the end itself. If the written value is the old
    // one, there is no re-anchor and the distance keeps adding up. Turning on or off needs more
    // than the threshold of 0.15: -0.148 does nothing, -0.152 turns on.
    const SCase cases[] = {
        {"off, moves the knob", false, true, 0.5f, -0.1f, 0.4f, ESwitchStep::kWrite, 0.4f, true},
        {"off, reaches the end", false, true, 0.05f, -0.1f, -0.05f, ESwitchStep::kWrite, 0.0f, true},
        {"off, at the end, short push", false, true, 0.0f, -0.148f, -0.148f, ESwitchStep::kNothing, 0.0f,
         false},
        {"off, at the end, 37.5 px", false, true, 0.0f, -0.152f, -0.152f, ESwitchStep::kTurnOn, 0.0f, true},
        {"off, at the max end", false, false, 1.0f, 0.2f, 1.2f, ESwitchStep::kTurnOn, 0.0f, true},
        {"off, pushing the min end of a max switch", false, false, 0.0f, -0.2f, -0.2f, ESwitchStep::kWrite,
         0.0f, false},
        {"off, a magnetic detent holds the value", false, true, 0.3f, 0.05f, 0.3f, ESwitchStep::kWrite, 0.3f,
         false},
        {"on, pushing further", true, true, 0.0f, -0.5f, -0.5f, ESwitchStep::kNothing, 0.0f, false},
        {"on, short pull back", true, true, 0.0f, 0.1f, 0.1f, ESwitchStep::kNothing, 0.0f, false},
        {"on, pull back", true, true, 0.0f, 0.16f, 0.16f, ESwitchStep::kTurnOff, 0.0f, true},
        {"on, pull back from the max", true, false, 1.0f, -0.16f, 0.84f, ESwitchStep::kTurnOff, 0.0f, true},
        {"off, not a number", false, true, 0.5f, 0.1f, std::nanf(""), ESwitchStep::kNothing, 0.0f, false},
    };
    for (const SCase& c : cases)
    {
        const SSwitchStep step = SwitchDragStep(c.mIsOn, c.mOnMin, k, c.mT, c.mD, c.mCandidate);
        EXPECT_EQ(step.mStep, c.mStep) << c.mWhat;
        EXPECT_EQ(step.mReanchor, c.mReanchor) << c.mWhat;
        // The value has a meaning only for a write, so it is not compared for the other steps.
        if (c.mStep == ESwitchStep::kWrite)
        {
            EXPECT_EQ(step.mValue, c.mValue) << c.mWhat;
        }
    }
    // The default threshold is 37.5 pixels at the continuous default of 0.004 per pixel.
    EXPECT_EQ(SwitchDragStep(false, true, k, 0.0f, -37.0f * 0.004f, -1.0f).mStep, ESwitchStep::kNothing);
    EXPECT_EQ(SwitchDragStep(false, true, k, 0.0f, -38.0f * 0.004f, -1.0f).mStep, ESwitchStep::kTurnOn);
}

TEST(SliderSwitchLogic, WheelStepsOffValuesAndClampedReads)
{
    struct SCase
    {
        bool mIsOn;
        bool mOnMin;
        float mH;
        float mV;
        ESwitchStep mStep;
    };
    // The two ends differ at a wheel movement of 0: it turns a switch on at the minimum end but
    // not at the maximum end. Turning off also needs the value to have left the switch's end, as
    // 0.04 has; at exactly 0 or 1 nothing happens.
    const SCase cases[] = {
        {false, true, -10.0f, 0.0f, ESwitchStep::kTurnOn},
        {false, true, 0.0f, 0.0f, ESwitchStep::kTurnOn},
        {false, true, 10.0f, 0.0f, ESwitchStep::kNothing},
        {false, true, -10.0f, 0.3f, ESwitchStep::kNothing},
        {false, false, 10.0f, 1.0f, ESwitchStep::kTurnOn},
        {false, false, 0.0f, 1.0f, ESwitchStep::kNothing},
        {true, true, 10.0f, 0.0f, ESwitchStep::kNothing},
        {true, true, 10.0f, 0.04f, ESwitchStep::kTurnOff},
        {true, false, -10.0f, 0.9f, ESwitchStep::kTurnOff},
        {true, false, -10.0f, 1.0f, ESwitchStep::kNothing},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(SwitchWheelStep(c.mIsOn, c.mOnMin, c.mH, c.mV).mStep, c.mStep)
            << c.mIsOn << c.mOnMin << " h " << c.mH << " v " << c.mV;
    }
    // Only 1 gives 0; any other tested value, 0.5 included, gives 1, so the result always differs
    // from the value passed in.
    EXPECT_EQ(SwitchOffValue(1.0f), 0.0f);
    EXPECT_EQ(SwitchOffValue(0.5f), 1.0f);
    EXPECT_EQ(SwitchOffValue(0.0f), 1.0f);
    EXPECT_EQ(SwitchReadValue(1.5f), 1.0f);
    EXPECT_EQ(SwitchReadValue(-0.5f), 0.0f);
    EXPECT_EQ(SwitchReadValue(std::nanf("")), 0.0f);
    // Infinity is treated like NaN and gives 0; it is not limited to 1 as 1.5 is.
    EXPECT_EQ(SwitchReadValue(INFINITY), 0.0f);
}

} // namespace

namespace
{

TEST(SliderRegionLogic, EndsKeepTheirGapAndDefaultsFollowTheValue)
{
    struct SMove
    {
        SRegion mFrom;
        bool mLower;
        float mTo;
        SRegion mExpected;
    };
    // The ends stay at least 0.05 apart, and the moved end pushes the other: the upper end at 0.52
    // moves the lower one to 0.47. At the end of the travel the moved end gives way instead: 0.03
    // becomes 0.05, with the lower end at 0.
    const SMove moves[] = {
        {{0.5f, 0.6f}, false, 0.52f, {0.47f, 0.52f}}, {{0.5f, 0.6f}, false, 0.03f, {0.0f, 0.05f}},
        {{0.5f, 0.6f}, true, 0.98f, {0.95f, 1.0f}},   {{0.5f, 0.6f}, true, 0.3f, {0.3f, 0.6f}},
        {{0.5f, 0.6f}, false, 0.8f, {0.5f, 0.8f}},    {{0.2f, 0.4f}, true, 0.37f, {0.37f, 0.42f}},
    };
    for (const SMove& m : moves)
    {
        const SRegion r = MoveRegionEnd(m.mFrom, m.mLower, m.mTo);
        EXPECT_NEAR(r.mLower, m.mExpected.mLower, 1e-6f) << m.mTo;
        EXPECT_NEAR(r.mUpper, m.mExpected.mUpper, 1e-6f) << m.mTo;
    }
    // The region starts at the value and is 0.25 wide, cut off at 1. The start is held at 0.95 at
    // most, so 0.97 still leaves the gap of 0.05.
    const std::pair<float, SRegion> defaults[] = {
        {0.3f, {0.3f, 0.55f}}, {0.8f, {0.8f, 1.0f}}, {0.97f, {0.95f, 1.0f}}, {0.7f, {0.7f, 0.95f}}};
    for (const auto& [v, expected] : defaults)
    {
        const SRegion r = DefaultRegion(v);
        EXPECT_NEAR(r.mLower, expected.mLower, 1e-6f) << v;
        EXPECT_NEAR(r.mUpper, expected.mUpper, 1e-6f) << v;
    }
    // A double click between 0.75 and 0.95 gives (0.95, 1.0), unlike the default.
    EXPECT_EQ(DoubleClickRegion(0.8f), (SRegion{0.95f, 1.0f}));
    EXPECT_EQ(DefaultRegion(0.8f), (SRegion{0.8f, 1.0f}));
    EXPECT_NEAR(DoubleClickRegion(0.3f).mUpper, 0.55f, 1e-6f);
}

TEST(SliderRegionLogic, StoredBlocksAndSwitches)
{
    auto block = [](float a, float b)
    {
        std::vector<uint8_t> bytes(8);
        std::memcpy(bytes.data(), &a, 4);
        std::memcpy(bytes.data() + 4, &b, 4);
        return bytes;
    };
    struct SCase
    {
        std::vector<uint8_t> mBytes;
        SRegion mExpected;
    };
    // Only a block of exactly 8 bytes with two finite floats is used; anything else gives a
    // default SRegion. The pair -1, -1 passes through unlimited, other values are limited to 0 ..
    // 1, and the order of the ends is not corrected, so callers can meet 0.6, 0.4.
    const SCase cases[] = {
        {block(0.2f, 0.4f), {0.2f, 0.4f}},  {block(-1.0f, -1.0f), {-1.0f, -1.0f}},
        {block(std::nanf(""), 0.4f), {}},   {block(0.2f, INFINITY), {}},
        {block(-0.5f, 1.5f), {0.0f, 1.0f}}, {std::vector<uint8_t>(4, 0), {}},
        {std::vector<uint8_t>(12, 0), {}},  {block(0.6f, 0.4f), {0.6f, 0.4f}},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(RegionFromBytes(c.mBytes.data(), c.mBytes.size()), c.mExpected) << c.mBytes.size();
    }
    EXPECT_TRUE(IsNoRegion(RegionFromBytes(nullptr, 8)));

    SRegionSwitches none;
    EXPECT_TRUE(RegionShown(none));
    EXPECT_FALSE(RegionEditable(none)); // no edit parameter: never edited
    SRegionSwitches hoverOnly{true, 0.0f, true, 1.0f, true, 0.7f};
    EXPECT_TRUE(RegionShown(hoverOnly));
    EXPECT_TRUE(RegionEditable(hoverOnly));
    EXPECT_TRUE(RegionHovered(hoverOnly));
    // Differs from hoverOnly only in the last number. 0.3 still counts as hovered but is too low
    // to show the region, and a region that is not shown cannot be edited either.
    SRegionSwitches faint{true, 0.0f, true, 1.0f, true, 0.3f};
    EXPECT_FALSE(RegionShown(faint));
    EXPECT_FALSE(RegionEditable(faint));
    EXPECT_TRUE(RegionHovered(faint));
}

} // namespace

namespace
{

TEST(SliderMappedSensitivityLogic, PositionsPlainAndBipolar)
{
    struct SCase
    {
        float mPosition;
        float mValue;
        float mDefault;
        bool mBipolar;
        bool mResetable;
        float mT;
    };
    // A bipolar row gives the distance from the default divided by the room on that side: 0.625
    // gives 0.375 / 0.75 = 0.5, and 0.125 gives 0.125 / 0.25 = 0.5. It uses the value, not the
    // position, as the reversed row shows: (0.7 - 0.5) / 0.5 = 0.4. Plain rows use the position,
    // limited to 0 .. 1, with NaN giving 0.
    const SCase cases[] = {
        {0.0f, 0.0f, 0.25f, false, true, 0.0f},
        {0.5f, 0.5f, 0.25f, false, true, 0.5f},
        {1.0f, 1.0f, 0.25f, false, true, 1.0f},
        {0.25f, 0.25f, 0.25f, true, true, 0.0f},
        {0.625f, 0.625f, 0.25f, true, true, 0.5f},
        {0.125f, 0.125f, 0.25f, true, true, 0.5f},
        {0.0f, 0.0f, 0.25f, true, true, 1.0f},
        {1.0f, 1.0f, 0.25f, true, true, 1.0f},
        {0.625f, 0.625f, 0.25f, true, false, 0.625f}, // not resetable: not bipolar
        {1.0f, 1.0f, 1.0f, true, true, 0.0f},         // a default of 1 at 1: the minimum
        {0.0f, 0.0f, 0.0f, true, true, 0.0f},
        {0.3f, 0.7f, 0.5f, true, true, 0.4f}, // reversed: own value
        {1.5f, 1.5f, 0.25f, false, true, 1.0f},
        {std::nanf(""), 0.0f, 0.25f, false, true, 0.0f},
    };
    for (const SCase& c : cases)
    {
        EXPECT_NEAR(MappedSensitivityPosition(c.mPosition, c.mValue, c.mDefault, c.mBipolar, c.mResetable),
                    c.mT, 1e-6f)
            << c.mPosition << " " << c.mValue << " " << c.mDefault << " " << c.mBipolar << c.mResetable;
    }
}

} // namespace

namespace
{

TEST(SliderVaryingAlphaLogic, AlphaOverTheRangeAndARangeOfZero)
{
    // min, max, origin, range, position -> alpha
    const float cases[][6] = {
        {0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f},   {0.5f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f},
        {0.5f, 1.0f, 0.5f, 0.5f, 0.75f, 0.75f}, {0.2f, 0.8f, 0.0f, 0.8f, 0.4f, 0.5f},
        {0.2f, 0.8f, 0.0f, 0.8f, 0.9f, 0.8f},   {0.6f, 0.6f, 0.6f, 0.0f, 0.6f, 0.6f},
        {0.6f, 0.6f, 0.6f, 0.0f, 0.9f, 0.6f},   {0.5f, 1.0f, 0.5f, 0.5f, std::nanf(""), 0.5f},
    };
    for (const auto& c : cases)
    {
        // The arguments come in another order than the columns. Alpha runs from min to max with
        // the distance from the origin in either direction: 0.4 / 0.8 is half way from 0.2 to 0.8,
        // so 0.5. Beyond the range it stays at max, and a NaN position gives min.
        EXPECT_NEAR(VaryingAlpha(c[4], c[2], c[0], c[1], c[3]), c[5], 1e-6f) << c[4];
        EXPECT_FALSE(std::isnan(VaryingAlpha(c[4], c[2], c[0], c[1], c[3])));
    }
}

} // namespace

namespace
{

TEST(SliderCustomResetLogic, PositionsWithinTheTravel)
{
    // NaN resets to the middle of the travel, unlike the switch and sensitivity helpers, which
    // turn it into 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                                             {-0.5f, 0.0f},  {3.0f, 1.0f}, {std::nanf(""), 0.5f}};
    for (const auto& [value, position] : cases)
    {
        EXPECT_EQ(CustomResetPosition(value), position) << value;
    }
}

} // namespace

namespace
{

TEST(SliderConstrainerLogic, PositionsBetweenTheLimits)
{
    struct SCase
    {
        float mPosition, mUpper, mLower, mExpected;
    };
    // The crossed rows fit applying the upper limit first and the lower one last: 0.9 drops to 0.3
    // and then rises to 0.5. std::clamp could not stand in here, as its behaviour is undefined
    // when the lower limit is above the upper.
    const SCase cases[] = {
        {0.8f, 1.0f, 0.0f, 0.8f}, // no limit known yet
        {1.3f, 1.0f, 0.0f, 1.0f}, // the free limits are the travel's ends
        {0.8f, 0.5f, 0.0f, 0.5f}, // upper bound 0.6 with margin 0.1
        {0.1f, 0.5f, 0.0f, 0.1f}, // free downwards
        {0.9f, 0.7f, 0.2f, 0.7f}, {0.05f, 0.7f, 0.2f, 0.2f}, {0.4f, 0.7f, 0.2f, 0.4f},
        {0.1f, 0.3f, 0.5f, 0.5f}, // crossed: the lower limit wins
        {0.9f, 0.3f, 0.5f, 0.5f}, {0.9f, 0.4f, 0.4f, 0.4f},  {0.0f, 0.4f, 0.4f, 0.4f},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ConstrainedPosition(c.mPosition, c.mUpper, c.mLower), c.mExpected)
            << c.mPosition << " " << c.mUpper << " " << c.mLower;
    }
}

} // namespace
