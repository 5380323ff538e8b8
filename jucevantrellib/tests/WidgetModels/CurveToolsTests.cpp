// The curve views' arithmetic: steps, rows, the tracking ages (with readers
// outside the curve), the drawing tools and the bounded undo history.
#include "WidgetModels/CurveTools.h"
#include "WidgetModels/EnvelopeEditorMaths.h"
#include "WidgetModels/StepSequencerMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

// Covers the conversions that the drawing code relies on for valid indexes: setting to step count,
// step count to width, value to pixel row and position to sample.
TEST(CurveTools, StepsRowsAndSamples)
{
    // Settings 1 to 7 choose ever coarser grids; both ends of the range, and anything below it,
    // mean no steps.
    const int expected[] = {0, 16, 12, 8, 6, 4, 3, 2, 0};
    for (int index = 0; index <= 8; ++index)
    {
        EXPECT_EQ(CurveStepCount(index), expected[index]) << index;
    }
    EXPECT_EQ(CurveStepCount(-1), 0);
    EXPECT_EQ(CurveStepWidth(16), 3);
    // No steps gives a width of 1 rather than a division by zero, and quantising with 1 leaves
    // each sample where it is.
    EXPECT_EQ(CurveStepWidth(0), 1);
    // 16 steps of 3 samples over 48.
    for (int i = 0; i < 48; ++i)
    {
        // Each sample falls back to the start of its step: sample 5 with width 3 becomes 3.
        EXPECT_EQ(QuantisedSample(i, 3), (i / 3) * 3);
        EXPECT_EQ(QuantisedSample(i, 1), i);
    }
    EXPECT_EQ(CurveValueToRow(1.0f, 100), 0);
    EXPECT_EQ(CurveValueToRow(0.0f, 100), 50);
    // The row equals the height at -1, one more than the last index of a 100-row image. Values
    // past the range are held at the edge.
    EXPECT_EQ(CurveValueToRow(-1.0f, 100), 100);
    EXPECT_EQ(CurveValueToRow(-3.0f, 100), 100);
    // NaN must end in a fixed row, since converting it to an int is undefined.
    EXPECT_EQ(CurveValueToRow(std::nanf(""), 100), 0);
    // Samples are (position + 1) x 23.5, which spreads -1 to 1 over the indexes 0 to 47.
    EXPECT_EQ(CurvePositionToSample(-1.0f, 23.5f), 0);
    EXPECT_EQ(CurvePositionToSample(1.0f, 23.5f), 47);
    EXPECT_EQ(CurvePositionToSample(0.0f, 23.5f), 24); // 23.5 rounds away from zero
}

TEST(CurveTools, TrackingValuesAndAges)
{
    struct SCase
    {
        float mValue;
        int mDirection;
        float mPosition;
    };
    // One float carries two things: an offset of +100 or -100 gives the direction and the
    // remainder the position. Without an offset the direction is 0.
    for (const SCase& c : {SCase{100.5f, 1, 0.5f}, SCase{-100.5f, -1, -0.5f}, SCase{0.5f, 0, 0.5f}})
    {
        const STrackingPosition p = DecodeTracking(c.mValue);
        EXPECT_EQ(p.mDirection, c.mDirection) << c.mValue;
        EXPECT_FLOAT_EQ(p.mPosition, c.mPosition) << c.mValue;
    }

    // An age counts the updates since the reader last passed a sample. Each call adds one to all
    // samples except the ones just passed, which go to 0.
    std::vector<int32_t> ages(48, 50);
    int32_t last = 10;
    // Forward from 10 to round(1.5 × 23.5) = 35: 10..35 lit, the rest older.
    AdvanceTrackingAges(ages, last, 100.5f);
    EXPECT_EQ(last, 35);
    for (int i = 0; i < 48; ++i)
    {
        EXPECT_EQ(ages[static_cast<size_t>(i)], i >= 10 && i <= 35 ? 0 : 51) << i;
    }
    // Wrapping forward to the start (p = -1 → 0): 35..47 lit, 0..-1 none.
    AdvanceTrackingAges(ages, last, 99.0f);
    // Only the part up to the end of the curve is lit on this wrap. Sample 0 is where the reader
    // now stands, but it ages from 51 to 52.
    EXPECT_EQ(last, 0);
    EXPECT_EQ(ages[47], 0);
    EXPECT_EQ(ages[35], 0);
    EXPECT_EQ(ages[34], 1);
    EXPECT_EQ(ages[0], 52);
    // Wrapping forward from 40 to 5: both ends lit, the middle not.
    last = 40;
    AdvanceTrackingAges(ages, last, 100.0f - 0.8f);
    // Position -0.8 gives 0.2 x 23.5 = 4.7, rounded to 5.
    EXPECT_EQ(last, 5);
    EXPECT_EQ(ages[40], 0);
    EXPECT_EQ(ages[47], 0);
    EXPECT_EQ(ages[0], 0);
    EXPECT_EQ(ages[4], 0);
    // The sample reached after a wrap is not lit yet: 5 has aged through 51 and 52 to 53, while 0
    // to 4 are at 0.
    EXPECT_EQ(ages[5], 53);
    EXPECT_EQ(ages[39], 1);
    // Backward from 5 to 2; standing still lights everything.
    AdvanceTrackingAges(ages, last, -100.0f - 0.9f);
    // Position -0.9 gives 2.35, so 2. Backward without a wrap, both ends are lit: samples 2 to 5.
    EXPECT_EQ(last, 2);
    EXPECT_EQ(ages[1], 1);
    EXPECT_EQ(ages[2], 0);
    EXPECT_EQ(ages[5], 0);
    EXPECT_EQ(ages[6], 54);
    AdvanceTrackingAges(ages, last, 0.5f);
    for (const int32_t age : ages)
    {
        EXPECT_EQ(age, 0);
    }
    // Readers beyond the curve are clamped into it; ages stop at 100.
    for (const float outside : {100.0f + 7.0f, -100.0f - 9.0f, 1e30f, std::nanf("")})
    {
        // The last position is used as an index on the next call, so it has to stay within 0 to 47
        // even for infinite-looking or NaN input.
        AdvanceTrackingAges(ages, last, outside);
        EXPECT_GE(last, 0);
        EXPECT_LE(last, 47);
    }
    std::vector<int32_t> old(4, 100);
    int32_t none = 0;
    AdvanceTrackingAges(old, none, 99.0f);
    // Already at the limit of 100, this sample is not passed and must not grow to 101.
    EXPECT_EQ(old[1], 100);
}

TEST(CurveTools, GradientStopsMarkFallingAndRisingAges)
{
    // Forward: lit 0..3, old from 4: a stop where the ages start rising
    // (3 → 4 in walk order is a rise of the age).
    const std::vector<int32_t> ages = {0, 0, 0, 0, 100, 100, 100, 100};
    // A stop pairs a place, index / size, with a strength: 1 for age 0 and 0 for age 100. The
    // sharp edge takes two stops, at 3/8 and 4/8, so the gradient does not smear over it.
    const auto forward = TrackingGradientStops(ages, 1);
    ASSERT_EQ(forward.size(), 2u);
    EXPECT_FLOAT_EQ(forward[0].first, 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(forward[0].second, 1.0f);
    EXPECT_FLOAT_EQ(forward[1].first, 4.0f / 8.0f);
    EXPECT_FLOAT_EQ(forward[1].second, 0.0f);
    // Backward over the same ages: a fall from 4 to 3 in walk order.
    const auto backward = TrackingGradientStops(ages, -1);
    ASSERT_EQ(backward.size(), 1u);
    EXPECT_FLOAT_EQ(backward[0].first, 4.0f / 8.0f);
    EXPECT_FLOAT_EQ(backward[0].second, 0.0f);
    // Without a direction there is no trail to draw.
    EXPECT_TRUE(TrackingGradientStops(ages, 0).empty());
    // A long fade gets an extra stop every 12 samples.
    std::vector<int32_t> fade(30);
    for (size_t i = 0; i < fade.size(); ++i)
    {
        // Ages run from 60 down to 31 in even steps, with no jump like the one above.
        fade[i] = 60 - static_cast<int32_t>(i);
    }
    EXPECT_EQ(TrackingGradientStops(fade, 1).size(), 3u);
}

TEST(CurveTools, ToolsWriteTheirShapes)
{
    // Half of the last index, 47 / 2, as the tools expect for a curve of 48 samples.
    const float half = 23.5f;
    // 9 lies outside anything the tools draw, so a sample left out would be noticed.
    std::vector<float> buffer(48, 9.0f);
    // A ramp from the left edge at -1 to the right edge at 1.
    WriteLineTool(buffer, {-1.0f, 1.0f, -1.0f, 1.0f}, half);
    for (int i = 0; i < 48; ++i)
    {
        EXPECT_NEAR(buffer[static_cast<size_t>(i)], -1.0f + static_cast<float>(i) / half, 1e-5f) << i;
    }
    std::vector<float> untouched(48, 9.0f);
    // Both x positions are equal. A line without width has no slope to compute, so nothing is
    // written.
    WriteLineTool(untouched, {0.5f, 0.5f, -1.0f, 1.0f}, half);
    EXPECT_EQ(untouched, std::vector<float>(48, 9.0f));

    WriteExponentialTool(buffer, 4, 14, 0.8f);
    for (int i = 4; i <= 14; ++i)
    {
        // t runs from 0 to 1 over the stretch. Dividing by 1 - exp(-1) makes the curve end exactly
        // on the given height, which sample 14 confirms.
        const double t = (i - 4) / 10.0;
        EXPECT_FLOAT_EQ(buffer[static_cast<size_t>(i)],
                        static_cast<float>((1.0 - std::exp(-t)) / (1.0 - std::exp(-1.0)) * 0.8));
    }
    EXPECT_FLOAT_EQ(buffer[14], 0.8f);

    // One full period over the stretch: the peak is a quarter in, at 2, and the trough three
    // quarters in, at 6.
    WriteSineTool(buffer, 0, 8, 0.5f);
    EXPECT_NEAR(buffer[0], 0.0f, 1e-6f);
    EXPECT_NEAR(buffer[2], 0.5f, 1e-6f);
    EXPECT_NEAR(buffer[6], -0.5f, 1e-6f);
    EXPECT_NEAR(buffer[8], 0.0f, 1e-5f);

    // Samples below the middle take the negated height and those above it the height itself; both
    // ends are written.
    WriteSquareTool(buffer, 10, 19, 0.25f); // middle at 14.5
    EXPECT_EQ(buffer[10], -0.25f);
    EXPECT_EQ(buffer[14], -0.25f);
    EXPECT_EQ(buffer[15], 0.25f);
    EXPECT_EQ(buffer[19], 0.25f);

    // Noise: state × 1e-10 × y added to the curve, the generator carried on.
    const std::vector<float> curve(48, 0.1f);
    int32_t state = WriteNoiseTool(buffer, curve, 0, 2, 1.0f, 0);
    // The state is used before it is advanced, so a start at 0 adds no noise to the first sample.
    EXPECT_FLOAT_EQ(buffer[0], 0.1f);
    EXPECT_FLOAT_EQ(buffer[1], 907633515.0f * 1e-10f + 0.1f);
    // Follows the generator by hand. It must be unsigned, because the product overflows and only
    // unsigned overflow is defined to wrap; the cast back to int32_t then gives noise of both
    // signs.
    uint32_t s = 907633515u;
    s = s * 196314165u + 907633515u;
    EXPECT_FLOAT_EQ(buffer[2], static_cast<float>(static_cast<int32_t>(s)) * 1e-10f + 0.1f);
    // Three samples advance the state three times, so the returned one has not been used yet.
    // Passing it to the next call continues the sequence instead of repeating it.
    s = s * 196314165u + 907633515u;
    EXPECT_EQ(state, static_cast<int32_t>(s));

    // Freehand and flatten write the curve between two positions.
    std::vector<float> drawn(48, 0.5f);
    // Drawn from right to left, which has to fill the same samples as the other direction.
    WriteStraightStretch(drawn, 1.0f, 1.0f, -1.0f, -1.0f, half);
    EXPECT_FLOAT_EQ(drawn[0], -1.0f);
    EXPECT_NEAR(drawn[47], 1.0f, 1e-5f);
    // Position 0 is sample 24 after rounding, so 0 to 24 become flat and 25 keeps its slope value
    // of about 0.06.
    FlattenStretch(drawn, 0.0f, -1.0f, half);
    for (int i = 0; i <= 24; ++i)
    {
        EXPECT_EQ(drawn[static_cast<size_t>(i)], 0.0f);
    }
    EXPECT_NE(drawn[25], 0.0f);
    // Stretches past the buffer and a one-sample curve stay inside and finite.
    std::vector<float> one(1, 0.3f);
    // With one sample the half width is 0 and both ends fall on sample 0. The value of the start
    // stays, and no division by zero gets into the curve.
    WriteStraightStretch(one, -1.0f, 0.2f, 1.0f, 0.4f, 0.0f);
    EXPECT_FLOAT_EQ(one[0], 0.2f);
    // The end at 60 is far past the vector; the tool must stop at its last sample and not resize
    // it.
    WriteSquareTool(one, 0, 60, 1.0f);
    EXPECT_EQ(one.size(), 1u);
}

TEST(CurveTools, HistoryKeepsTheLastHundredSnapshots)
{
    CurveHistory history;
    EXPECT_TRUE(history.Record({0.0f}));
    // Skipping an unchanged curve keeps a click without movement from costing an undo step.
    EXPECT_FALSE(history.Record({0.0f})); // equal to the last one
    EXPECT_EQ(history.Undo(), nullptr);   // one entry: nothing to go back to
    for (int stroke = 1; stroke <= 150; ++stroke)
    {
        EXPECT_TRUE(history.Record({static_cast<float>(stroke)}));
    }
    // 151 snapshots were recorded, 0 to 150. Only the newest 100 remain, 51 to 150.
    EXPECT_EQ(history.HistorySize(), kCurveHistoryLimit);
    const std::vector<float>* restored = nullptr;
    // 99 steps lead from 150 back to 51. The current curve is itself an entry, so 100 entries
    // allow 99 undos.
    for (int undo = 0; undo < 99; ++undo)
    {
        restored = history.Undo();
        ASSERT_NE(restored, nullptr);
    }
    EXPECT_EQ(*restored, std::vector<float>{51.0f}); // the oldest kept snapshot
    EXPECT_EQ(history.Undo(), nullptr);
    EXPECT_EQ(*history.Redo(), std::vector<float>{52.0f});
    EXPECT_EQ(*history.Redo(), std::vector<float>{53.0f});
    // 99 undone minus 2 redone.
    EXPECT_EQ(history.RedoSize(), 97u);
    // A new stroke after an undo starts another future, so the old redo entries have to go.
    EXPECT_TRUE(history.Record({-1.0f}));
    EXPECT_EQ(history.RedoSize(), 0u);
    EXPECT_EQ(history.Redo(), nullptr);
}

TEST(EnvelopeEditorMaths, TimesPixelsAndHandles)
{
    SFiveHandleEnvelope e;
    e.mLevels = {0.0f, 1.0f, 0.6f, 0.4f, 0.0f};
    e.mTimes = {0.5f, 0.25f, 1.0f, 0.75f};
    // Handle times are running sums: 0, 0.5, 0.75, 1.75. The last handle comes after a fixed
    // plateau of 0.2 and the final time, at 2.7.
    const auto times = EnvelopeHandleTimes(e);
    EXPECT_FLOAT_EQ(times[3], 1.75f);
    EXPECT_FLOAT_EQ(times[4], 1.75f + 0.2f + 0.75f);
    // All times 0: four handles on one line, the last at the plateau's end.
    SFiveHandleEnvelope zero;
    EXPECT_EQ(EnvelopeHandleTimes(zero), (std::array<float, 5>{0.0f, 0.0f, 0.0f, 0.0f, 0.2f}));

    // The view spans -0.05 to 4.24 in time and 1.03 down to -0.03 in level, 0.01 per pixel at this
    // size. The margins keep handles at the limits inside the view.
    EXPECT_EQ(EnvelopeTimeToPixel(-0.05f, 430), 0);
    EXPECT_EQ(EnvelopeTimeToPixel(4.24f, 430), 429);
    EXPECT_EQ(EnvelopeLevelToPixel(1.03f, 107), 0);
    EXPECT_EQ(EnvelopeLevelToPixel(-0.03f, 107), 106);
    // This direction divides by the size it is given, while the other scales to size - 1. A round
    // trip therefore passes 429 here for a width of 430.
    EXPECT_FLOAT_EQ(EnvelopePixelToTime(0, 429), -0.05f);
    EXPECT_FLOAT_EQ(EnvelopePixelToTime(429, 429), 4.24f); // divided by W, not W - 1
    EXPECT_NEAR(EnvelopePixelToLevel(106, 106), -0.03f, 1e-6f);

    struct SCase
    {
        float mTime;
        float mLevel;
        int mHandle;
    };
    // Handles are numbered from 1, and -1 means none is near. (0.55, 0.95) is 0.05 off handle 2 on
    // both axes and hits; 0.11 above handle 1 is already too far.
    for (const SCase& c : {SCase{0.0f, 0.0f, 1}, SCase{0.55f, 0.95f, 2}, SCase{2.7f, 0.05f, 5},
                           SCase{0.0f, 0.11f, -1}, SCase{3.5f, 0.5f, -1}})
    {
        EXPECT_EQ(EnvelopeHitHandle(e, c.mTime, c.mLevel), c.mHandle) << c.mTime << " " << c.mLevel;
    }
    // Handles at one place: the lower one.
    e.mTimes[1] = 0.0f;
    e.mLevels[2] = 1.0f;
    EXPECT_EQ(EnvelopeHitHandle(e, 0.5f, 1.0f), 2);

    // The drag adds the pointer's movement to the start value: 0.5 + 0.7 - 0.2 = 1. With -5 only a
    // fifth of the movement counts: 0.5 + 0.5 / 5 = 0.6.
    EXPECT_FLOAT_EQ(EnvelopeDragValue(0.5f, 0.7f, 0.2f, -1), 1.0f);
    EXPECT_FLOAT_EQ(EnvelopeDragValue(0.5f, 0.7f, 0.2f, -5), 0.6f);
    // The result is held at 0 from below.
    EXPECT_FLOAT_EQ(EnvelopeDragValue(0.5f, -9.0f, 0.0f, -1), 0.0f);
}

TEST(EnvelopeMixerMaths, DiamondWeightsHitsAndHighlight)
{
    // The square's corners land on the diamond's vertices.
    struct SCorner
    {
        SMixerPoint mSquare;
        SMixerPoint mScreen;
    };
    // The square is turned by 45 degrees: x becomes (x + y) / 2 and y becomes (1 - x + y) / 2, so
    // (1, 0) lands on (0.5, 0).
    for (const SCorner& c : {SCorner{{0, 0}, {0, 0.5f}}, SCorner{{1, 0}, {0.5f, 0}},
                             SCorner{{1, 1}, {1, 0.5f}}, SCorner{{0, 1}, {0.5f, 1}}})
    {
        const SMixerPoint r = MixerSquareToScreen(c.mSquare);
        EXPECT_NEAR(r.mX, c.mScreen.mX, 1e-4f);
        EXPECT_NEAR(r.mY, c.mScreen.mY, 1e-4f);
        // The inverse has to return to the start, or a dragged point would jump when picked up.
        const SMixerPoint back = MixerScreenToSquare(r);
        EXPECT_NEAR(back.mX, c.mSquare.mX, 1e-4f);
        EXPECT_NEAR(back.mY, c.mSquare.mY, 1e-4f);
    }
    const SMixerPoint centre = MixerSquareToPixel({0.5f, 0.5f}, 117, 117);
    // The centre is 0.5 x 116, the last pixel index, and not half of 117.
    EXPECT_EQ(centre.mX, 58.0f);
    const SMixerPoint there = MixerPixelToSquare(58, 58, 116, 116);
    EXPECT_NEAR(there.mX, 0.5f, 1e-3f);
    EXPECT_NEAR(there.mY, 0.5f, 1e-3f);

    for (const float w : MixerCornerWeights({0.5f, 0.5f}))
    {
        EXPECT_FLOAT_EQ(w, 0.25f);
    }
    // On a corner the whole weight goes to that corner; at the centre the four share equally.
    EXPECT_EQ(MixerCornerWeights({1.0f, 0.0f}), (std::array<float, 4>{0.0f, 1.0f, 0.0f, 0.0f}));

    const std::array<SMixerPoint, 5> points = {SMixerPoint{0, 0}, SMixerPoint{0.5f, 0.5f},
                                               SMixerPoint{0.5f, 0.5f}, SMixerPoint{1, 1}, SMixerPoint{1, 0}};
    EXPECT_EQ(MixerHitPoint(points, {0.55f, 0.5f}), 2); // tie with 3: the lower
    // Squared distances are compared: 0.01 + 0.0025 = 0.0125 is just within 0.013.
    EXPECT_EQ(MixerHitPoint(points, {0.1f, 0.05f}), 1);
    EXPECT_EQ(MixerHitPoint(points, {0.0f, 0.12f}), -1); // 0.0144 > 0.013
    EXPECT_EQ(MixerHitPoint(points, {0.0f, 0.11f}), 1);

    EXPECT_EQ(MixerHighlightedSegment({false, false, true, false}), 3);
    // The first flag that is set wins, counted from 1; 0 means no segment.
    EXPECT_EQ(MixerHighlightedSegment({true, false, true, false}), 1);
    EXPECT_EQ(MixerHighlightedSegment({}), 0);
}

TEST(ModulationCurveMaths, PixelsAndHits)
{
    // The view reaches a little past 0 to 1 on both axes, at 0.01 per pixel: x from -0.055 to
    // 1.045, y from 1.1 at the top to -0.1.
    EXPECT_EQ(ModulationToPixel({-0.055f, 1.1f}, 111, 121).mX, 0.0f);
    EXPECT_EQ(ModulationToPixel({-0.055f, 1.1f}, 111, 121).mY, 0.0f);
    EXPECT_EQ(ModulationToPixel({1.045f, -0.1f}, 111, 121).mX, 110.0f);
    EXPECT_EQ(ModulationToPixel({1.045f, -0.1f}, 111, 121).mY, 120.0f);
    // 55 x 0.01 - 0.055 = 0.495 and 1.1 - 60 x 0.01 = 0.5, again with size - 1 passed in.
    const SMixerPoint m = ModulationPixelToModel(55, 60, 110, 120);
    EXPECT_NEAR(m.mX, 0.495f, 1e-6f);
    EXPECT_NEAR(m.mY, 0.5f, 1e-6f);
    // The four numbers describe three points: (0, 0.2), (0.5, 0.9) and (1, 0.8). The outer two
    // have a fixed x.
    const std::array<float, 4> values = {0.2f, 0.5f, 0.9f, 0.8f};
    struct SCase
    {
        SMixerPoint mAt;
        int mPoint;
    };
    // A distance of 0.14 from point 1 still hits, 0.15 no longer does.
    for (const SCase& c : {SCase{{0.05f, 0.25f}, 1}, SCase{{0.45f, 0.95f}, 2}, SCase{{1.0f, 0.7f}, 3},
                           SCase{{0.0f, 0.34f}, 1}, SCase{{0.0f, 0.35f}, -1}, SCase{{0.5f, 0.4f}, -1}})
    {
        EXPECT_EQ(ModulationHitPoint(values, c.mAt), c.mPoint) << c.mAt.mX << " " << c.mAt.mY;
    }
}

TEST(StepSequencerMaths, CountsStepsAndLines)
{
    // N = 16, minimum 1: 0.5 gives 8.5, taken away from zero to 9.
    EXPECT_EQ(ActiveStepCount(0.5f, 16, 1), 9);
    // The count is minimum + value x (N - minimum), so 0 gives the minimum and 1 gives all steps.
    EXPECT_EQ(ActiveStepCount(0.0f, 16, 1), 1);
    EXPECT_EQ(ActiveStepCount(1.0f, 16, 1), 16);
    // Values from outside stay within 0..N.
    EXPECT_EQ(ActiveStepCount(7.0f, 16, 1), 16);
    // The result is limited to 0 and not to the minimum, so a value far below the range can switch
    // every step off.
    EXPECT_EQ(ActiveStepCount(-7.0f, 16, 1), 0);
    EXPECT_EQ(ActiveStepCount(std::nanf(""), 16, 1), 1);
    // 1.0 x 16 would be step 16, one past the end, and is held at 15. Fractions are cut off: 7.84
    // is step 7.
    EXPECT_EQ(CurrentStep(1.0f, 16), 15);
    EXPECT_EQ(CurrentStep(0.49f, 16), 7);
    EXPECT_EQ(CurrentStep(-1.0f, 16), 0);
    // Without steps the result is 0, so callers still need their own check before indexing.
    EXPECT_EQ(CurrentStep(0.5f, 0), 0);

    const std::vector<int> lefts = {0, 20, 40, 60};
    EXPECT_EQ(StepUnderMouse(lefts, 5), 0);
    EXPECT_EQ(StepUnderMouse(lefts, 20), 1);
    // The step is the last one whose left edge is not past the mouse, so everything right of 60
    // belongs to step 3.
    EXPECT_EQ(StepUnderMouse(lefts, 500), 3);
    EXPECT_EQ(StepValueAt(0, 100), 1.0f);
    EXPECT_EQ(StepValueAt(150, 100), 0.0f);

    // From step 2 at the top to step 6 at the bottom: 1, 0.75, 0.5, 0.25, 0;
    // dragging back to step 4 changes steps 2..4 only.
    const auto line = StepLine(2, 1.0f, 6, 0.0f);
    // Checked first because the loop indexes expected by the line's size.
    ASSERT_EQ(line.size(), 5u);
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    for (size_t i = 0; i < line.size(); ++i)
    {
        EXPECT_EQ(line[i].first, static_cast<int>(i) + 2);
        EXPECT_FLOAT_EQ(line[i].second, expected[i]);
    }
    const auto back = StepLine(2, 1.0f, 4, 0.5f);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.back().first, 4);
    // Start and end on one step: the newest value, 0.9, wins, and there is no span to divide by.
    EXPECT_EQ(StepLine(3, 0.2f, 3, 0.9f), (std::vector<std::pair<int, float>>{{3, 0.9f}}));
}
