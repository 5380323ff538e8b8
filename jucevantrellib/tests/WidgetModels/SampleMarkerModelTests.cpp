/*
 * Checks how the four markers of a sample, its start and end and those of the loop, hold each
 * other in order when one of them moves. A test places the markers, sets the shortest loop,
 * applies one change and compares the returned moves one by one, order included. Two paths apply a
 * change and differ where the rules clash: Drag lets the shortest loop win over the trim,
 * ApplyValue the trim over the loop. The rest covers role lookup, zoom, hovering and the
 * triangular handles.
 */
#include "WidgetModels/SampleMarkerModel.h"

#include <gtest/gtest.h>

using namespace Vantrel::JuceVantrelLib::WidgetModels;
using Moves = std::vector<SampleMarkerModel::SMove>;

namespace
{

// Keeps the order of the moves, which the tables below fix as well, so a pushed marker listed
// after the one that pushed it fails the test.
std::vector<std::pair<int32_t, float>> Flat(const Moves& moves)
{
    std::vector<std::pair<int32_t, float>> out;
    for (const auto& m : moves)
    {
        out.emplace_back(m.mMarker, m.mPosition);
    }
    return out;
}

// Places the markers before the tests set a shortest loop, so a loop from 0.3 to 0.35 can start
// out shorter than the 0.1 demanded afterwards.
SampleMarkerModel Placed(float start, float end, float loopStart, float loopEnd)
{
    SampleMarkerModel model;
    model.SetPosition(kSampleStartMarker, start);
    model.SetPosition(kSampleEndMarker, end);
    model.SetPosition(kLoopStartMarker, loopStart);
    model.SetPosition(kLoopEndMarker, loopEnd);
    return model;
}

} // namespace

// Names must match in full and in case: "sample start" and "Loop" both give -1.
TEST(SampleMarkerModel, RolesByName)
{
    const std::pair<const char*, int32_t> cases[] = {{"Sample Start", kRoleSampleStart},
                                                     {"Sample End", kRoleSampleEnd},
                                                     {"Loop Active", kRoleLoopActive},
                                                     {"Loop Start", kRoleLoopStart},
                                                     {"Loop End", kRoleLoopEnd},
                                                     {"Tune Position", kRoleTunePosition},
                                                     {"Feedback", kRoleFeedback},
                                                     {"sample start", -1},
                                                     {"Loop", -1}};
    for (const auto& [name, role] : cases)
    {
        EXPECT_EQ(SampleMarkerRoleOf(name), role) << name;
    }
    // Marker ids run from 0 to 3, and going to the role and back must return the same id.
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        EXPECT_EQ(MarkerOfRole(RoleOfMarker(marker)), marker);
    }
    EXPECT_EQ(MarkerOfRole(kRoleFeedback), kNoMarker);
}

TEST(SampleMarkerModel, DragsKeepTheOrder)
{
    const struct
    {
        const char* what;
        float positions[4];
        // Fraction of the sample, turned into frames below: 0.1 becomes 100 of 1000 frames.
        float minimumLoop;
        int32_t marker;
        float to;
        // Pushed markers come before the dragged one, and markers that stay put are not listed.
        // With sample end at 0.5 and the loop at 0.6 and 0.7, dragging sample start to 0.9 yields
        // one move, to 0.5.
        std::vector<std::pair<int32_t, float>> moves;
    } cases[] = {
        {"sample start past both loops pushes them",
         {0.0f, 1.0f, 0.2f, 0.4f},
         0.0f,
         kSampleStartMarker,
         0.6f,
         {{kLoopStartMarker, 0.6f}, {kLoopEndMarker, 0.6f}, {kSampleStartMarker, 0.6f}}},
        {"sample start stops at sample end",
         {0.0f, 0.5f, 0.6f, 0.7f},
         0.0f,
         kSampleStartMarker,
         0.9f,
         {{kSampleStartMarker, 0.5f}}},
        {"sample end before both loops pushes them",
         {0.0f, 1.0f, 0.5f, 0.8f},
         0.0f,
         kSampleEndMarker,
         0.3f,
         {{kLoopStartMarker, 0.3f}, {kLoopEndMarker, 0.3f}, {kSampleEndMarker, 0.3f}}},
        {"loop end keeps the minimum loop length",
         {0.0f, 1.0f, 0.2f, 0.9f},
         0.1f,
         kLoopEndMarker,
         0.25f,
         {{kLoopEndMarker, 0.3f}}},
        {"loop end stops at sample end",
         {0.0f, 0.8f, 0.2f, 0.5f},
         0.0f,
         kLoopEndMarker,
         0.95f,
         {{kLoopEndMarker, 0.8f}}},
        // The loop length has the last word in a drag: below the sample start.
        {"loop start below the trim for the loop length",
         {0.3f, 1.0f, 0.3f, 0.35f},
         0.1f,
         kLoopStartMarker,
         0.3f,
         {{kLoopStartMarker, 0.25f}}},
        {"nothing hovered", {0.0f, 1.0f, 0.0f, 1.0f}, 0.0f, kNoMarker, 0.5f, {}},
    };
    for (const auto& c : cases)
    {
        SampleMarkerModel model = Placed(c.positions[0], c.positions[1], c.positions[2], c.positions[3]);
        // Divided by the 1000 frames set next, this is the table's fraction again. With loop start
        // at 0.2 and a shortest loop of 0.1, a loop end dragged to 0.25 stops at 0.2 + 0.1 = 0.3.
        model.SetMinimumLoopFrames(static_cast<int32_t>(c.minimumLoop * 1000.0f));
        model.SetSampleLength(1000);
        const auto moves = Flat(model.Drag(c.marker, c.to));
        // Has to end the test on a different count, because the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(moves.size(), c.moves.size()) << c.what;
        for (size_t i = 0; i < moves.size(); ++i)
        {
            EXPECT_EQ(moves[i].first, c.moves[i].first) << c.what;
            // Limits come from float arithmetic such as 0.35 - 0.1, so an exact comparison could
            // fail on rounding.
            EXPECT_NEAR(moves[i].second, c.moves[i].second, 1e-6) << c.what;
            EXPECT_NEAR(model.GetPosition(moves[i].first), model.GetPosition(c.moves[i].first), 1e-6);
        }
    }
}

// The markers 0.3, 1.0, 0.3 and 0.35 with loop start set to 0.3 show the difference from a drag:
// Drag goes back to 0.25 to keep the loop 0.1 long, while here loop start stays on the sample
// start and the loop is only 0.05 long.
TEST(SampleMarkerModel, ValuesAreCorrectedWithTheTrimLast)
{
    const struct
    {
        const char* what;
        float positions[4];
        int32_t marker;
        float value;
        // The order differs from a drag too: a sample end set to 0.4 moves loop end before loop
        // start, where Drag lists loop start first.
        std::vector<std::pair<int32_t, float>> moves;
    } cases[] = {
        {"loop start below sample start",
         {0.3f, 1.0f, 0.3f, 0.9f},
         kLoopStartMarker,
         0.1f,
         {{kLoopStartMarker, 0.3f}}},
        // Unlike a drag, the trim wins over the loop length.
        {"loop start within the loop length of a close loop end",
         {0.3f, 1.0f, 0.3f, 0.35f},
         kLoopStartMarker,
         0.3f,
         {{kLoopStartMarker, 0.3f}}},
        {"sample start pushes the loops",
         {0.0f, 1.0f, 0.1f, 0.2f},
         kSampleStartMarker,
         0.5f,
         {{kLoopStartMarker, 0.5f}, {kLoopEndMarker, 0.5f}, {kSampleStartMarker, 0.5f}}},
        {"sample end pulls loop end first",
         {0.0f, 1.0f, 0.6f, 0.9f},
         kSampleEndMarker,
         0.4f,
         {{kLoopEndMarker, 0.4f}, {kLoopStartMarker, 0.4f}, {kSampleEndMarker, 0.4f}}},
        {"loop end above sample end",
         {0.0f, 0.7f, 0.1f, 0.5f},
         kLoopEndMarker,
         0.9f,
         {{kLoopEndMarker, 0.7f}}},
        {"a value within the rules stays",
         {0.0f, 1.0f, 0.1f, 0.5f},
         kLoopEndMarker,
         0.6f,
         {{kLoopEndMarker, 0.6f}}},
    };
    for (const auto& c : cases)
    {
        SampleMarkerModel model = Placed(c.positions[0], c.positions[1], c.positions[2], c.positions[3]);
        // The shortest loop of 0.1 holds for all cases, yet a sample start set to 0.5 puts both
        // loop markers on 0.5: a push by the trim may close the loop.
        model.SetMinimumLoopFrames(100);
        model.SetSampleLength(1000);
        const auto moves = Flat(model.ApplyValue(c.marker, c.value));
        ASSERT_EQ(moves.size(), c.moves.size()) << c.what;
        for (size_t i = 0; i < moves.size(); ++i)
        {
            EXPECT_EQ(moves[i].first, c.moves[i].first) << c.what;
            EXPECT_NEAR(moves[i].second, c.moves[i].second, 1e-6) << c.what;
        }
    }
}

TEST(SampleMarkerModel, LoopLengthZoomAndHover)
{
    SampleMarkerModel model;
    model.SetMinimumLoopFrames(4410);
    model.SetSampleLength(44100);
    EXPECT_FLOAT_EQ(model.GetMinimumLoopLength(), 0.1f);
    model.SetSampleLength(0);
    // A sample length of 0 must not divide by zero; the frame count comes back as if the length
    // were 1.
    EXPECT_FLOAT_EQ(model.GetMinimumLoopLength(), 4410.0f);

    // Shows half of the sample from 0.25 on: position p appears at (p - 0.25) / 0.5, and column
    // 200 of 400 maps back to 0.25 + 0.5 * 0.5 = 0.5.
    model.SetZoom(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(model.Displayed(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(model.PositionAtColumn(200.0f, 400.0f), 0.5f);
    EXPECT_FLOAT_EQ(model.Displayed(0.25f), 0.0f);

    // Between two markers the one nearer on screen wins; far from all, none.
    model = Placed(0.1f, 0.9f, 0.3f, 0.6f);
    // The second argument is not the reach itself: 0.42 is only 0.12 away from loop start and
    // still finds nothing, while 0.36, at 0.06, does.
    EXPECT_EQ(model.NearestMarker(0.42f, 0.15f), kNoMarker);
    EXPECT_EQ(model.NearestMarker(0.36f, 0.15f), kLoopStartMarker);
    EXPECT_EQ(model.NearestMarker(0.55f, 0.15f), kLoopEndMarker);
    // The sort reorders the records; lookups stay by id.
    EXPECT_FLOAT_EQ(model.GetPosition(kSampleEndMarker), 0.9f);
    // Depends on the hover at 0.55 being the last one, since loop end at 0.6 is the marker nearest
    // to it.
    EXPECT_EQ(model.GetRecords().front().mMarker, kLoopEndMarker);
    EXPECT_FLOAT_EQ(model.GetPosition(kNoMarker), 0.0f);
}

TEST(SampleMarkerModel, HandlesAndTheirHitTest)
{
    // 100 x 200 pixels, ratio 0.15: handles 30 pixels high.
    const SMarkerTriangle start = MarkerHandle(kSampleStartMarker, 10.0f, 200.0f, 0.15f);
    // The tip lies as far from the marker as the handle is high, 10 + 30, and at half that height.
    EXPECT_FLOAT_EQ(start.bx, 40.0f);
    EXPECT_FLOAT_EQ(start.by, 15.0f);
    EXPECT_TRUE(TriangleContains(start, 12.0f, 15.0f));
    EXPECT_FALSE(TriangleContains(start, 8.0f, 15.0f));
    const SMarkerTriangle end = MarkerHandle(kSampleEndMarker, 90.0f, 200.0f, 0.15f);
    // End handles point left, so the hit side is mirrored: 85 is inside, 95 beyond the marker.
    EXPECT_TRUE(TriangleContains(end, 85.0f, 15.0f));
    EXPECT_FALSE(TriangleContains(end, 95.0f, 15.0f));
    const SMarkerTriangle loopStart = MarkerHandle(kLoopStartMarker, 20.0f, 200.0f, 0.15f);
    // Loop handles sit at the bottom edge, which keeps them apart from the trim handles at the top
    // even when the markers share a position.
    EXPECT_TRUE(TriangleContains(loopStart, 25.0f, 195.0f));
    EXPECT_FALSE(TriangleContains(loopStart, 25.0f, 5.0f));
    const SMarkerTriangle loopEnd = MarkerHandle(kLoopEndMarker, 80.0f, 200.0f, 0.15f);
    EXPECT_FLOAT_EQ(loopEnd.cx, 50.0f);
    EXPECT_TRUE(TriangleContains(loopEnd, 75.0f, 199.0f));
    // At height 0 the handle shrinks to a point, and even that point must not count as a hit.
    EXPECT_FALSE(TriangleContains(MarkerHandle(kLoopEndMarker, 80.0f, 0.0f, 0.15f), 80.0f, 0.0f));
}
