/*
 * Checks the arithmetic behind three two-axis controls: a joystick drawn from numbered frames, a
 * draggable pin and a round pad. Each is tested in both directions where it has them, from values
 * to pixels or frames and from a pointer position or drag back to values. Values run from 0 to 1
 * with y growing upwards, while pixels grow downwards, so many expected numbers are flipped on y.
 */
#include "widgets/logic/XYControlLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;

TEST(JoystickLogic, FrameGridAndFileNames)
{
    struct Case
    {
        int frames;
        float x;
        float y;
        bool rotated;
        int frame;
    };
    // Frames count from 1, row by row from the top: 49 frames make 7 rows of 7, so x 0, y 0 is the
    // bottom left, 6 * 7 + 1 = 43, and the centre is 3 * 7 + 3 + 1 = 25. Counts of 0 and 3 fall
    // back to frame 1.
    const std::vector<Case> cases = {
        {49, 0.0f, 0.0f, false, 43},
        {49, 1.0f, 1.0f, false, 7},
        {49, 0.5f, 0.5f, false, 25},
        {49, 0.0f, 1.0f, false, 1},
        {49, 1.0f, 0.0f, false, 49},
        {0, 0.7f, 0.2f, false, 1},
        {3, 0.9f, 0.9f, false, 1},
        {49, 0.5f, 0.5f, true, 25},
        // Turned back by the inverse: the diamond's tips fall inside the grid.
        {49, 0.0f, 0.5f, true, 37},
        {49, 0.5f, 1.0f, true, 41},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(JoystickFrameIndex(c.frames, c.x, c.y, c.rotated), c.frame)
            << c.frames << " " << c.x << " " << c.y << " " << c.rotated;
    }
    // 50 frames are a 7 x 7 grid: the last frame never shows.
    for (float x = 0.0f; x <= 1.0f; x += 0.05f)
    {
        for (float y = 0.0f; y <= 1.0f; y += 0.05f)
        {
            EXPECT_LE(JoystickFrameIndex(50, x, y, false), 49);
            EXPECT_LE(JoystickFrameIndex(50, x, y, true), 49);
        }
    }

    // Digits after the underscore are read up to the first other character, so "49x" still gives
    // 49. A folder name counts too, as "a_3.d/joy" shows, and a path with no underscore gives -1.
    const std::vector<std::pair<std::string, int>> names = {
        {"img/joy_49.png", 49}, {"img/joy_49x.png", 49}, {"img/joy.png", -1},
        {"joy_16", 16},         {"a_3.d/joy", 3},        {"a.b/joy_9", 9},
    };
    for (const auto& [path, count] : names)
    {
        EXPECT_EQ(FrameCountFromPath(path), count) << path;
    }
}

TEST(JoystickLogic, DragDeltasAreVectors)
{
    // An unmoved drag moves nothing, with or without the diamond.
    for (bool rotated : {false, true})
    {
        const SXYDelta still = JoystickDragDelta(0.0f, 0.0f, rotated);
        EXPECT_EQ(still.mX, 0.0f);
        EXPECT_EQ(still.mY, 0.0f);
    }
    // Without the diamond x passes through and only the sign of y changes: 40 pixels up is +40.
    const SXYDelta up = JoystickDragDelta(125.0f, -40.0f, false);
    EXPECT_EQ(up.mX, 125.0f);
    EXPECT_EQ(up.mY, 40.0f);
    // The diamond turns by about 45 degrees and scales by sqrt 2.
    const SXYDelta turned = JoystickDragDelta(100.0f, 0.0f, true);
    // A purely horizontal drag of 100 splits evenly over both axes, with length 141.4, which is
    // 100 times sqrt 2.
    EXPECT_NEAR(turned.mX, 100.0f, 0.01f);
    EXPECT_NEAR(turned.mY, 100.0f, 0.01f);
    EXPECT_EQ(JoystickSensitivity(false), 250.0f);
    EXPECT_EQ(JoystickSensitivity(true), 4000.0f);
    // The two transforms undo each other.
    float x = 0.3f;
    float y = 0.8f;
    JoystickForward(x, y);
    JoystickInverse(x, y);
    EXPECT_NEAR(x, 0.3f, 1e-5f);
    EXPECT_NEAR(y, 0.8f, 1e-5f);
}

TEST(XYPinLogic, PlacementGlideLimitsAndDrags)
{
    struct Place
    {
        int pw, ph, w, h;
        float x, y;
        int left, top;
    };
    // The value is spread over the free room, parent minus pin, here 180 by 80. For x 0.5 and y 1
    // that is 0.5 * 180 = 90 from the left and 0 from the top; y 0 puts the pin at 80.
    const std::vector<Place> places = {
        {200, 100, 20, 20, 0.5f, 1.0f, 90, 0},
        {200, 100, 20, 20, 0.0f, 0.0f, 0, 80},
        {200, 100, 20, 20, 1.0f, 0.5f, 180, 40},
        // No free room: the pin sits at 0 on that axis.
        {20, 100, 20, 20, 0.7f, 0.0f, 0, 80},
        {200, 10, 20, 20, 0.5f, 0.5f, 90, 0},
    };
    for (const Place& p : places)
    {
        const SPinPlace at = PinPosition(p.pw, p.ph, p.w, p.h, p.x, p.y);
        EXPECT_EQ(at.mX, p.left) << p.pw << "x" << p.ph << " " << p.x;
        EXPECT_EQ(at.mY, p.top) << p.pw << "x" << p.ph << " " << p.y;
    }

    bool done = false;
    const SPinPlace from{0, 80};
    const SPinPlace to{90, 0};
    // 100 of 200 is half the glide, so both axes are midway; done turns true once the full time is
    // reached, and the pin is then exactly on the target.
    const SPinPlace half = PinGlideStep(from, to, 100, 200, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(half.mX, 45);
    EXPECT_EQ(half.mY, 40);
    const SPinPlace end = PinGlideStep(from, to, 200, 200, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(end.mX, 90);
    EXPECT_EQ(end.mY, 0);

    // The range includes its upper end: 200 of 200 is kept, 201 becomes -1.
    EXPECT_EQ(PinLimit(-3, 200), -1);
    EXPECT_EQ(PinLimit(201, 200), -1);
    EXPECT_EQ(PinLimit(200, 200), 200);

    struct Drag
    {
        int left, top;
        SPinLimits limits;
        float x, y;
    };
    // Limits are pixels in the order minimum x, maximum x, minimum y, maximum y, applied before
    // the division. In the fourth row left 10 becomes 36, and 36 / 180 = 0.2; top 70 becomes 60,
    // and 1 - 60 / 80 = 0.25.
    const std::vector<Drag> drags = {
        {90, 40, {}, 0.5f, 0.5f},
        {500, -50, {}, 1.0f, 1.0f}, // beyond the right edge and the top
        {-20, 300, {}, 0.0f, 0.0f},
        {10, 70, {36, 144, 8, 60}, 0.2f, 0.25f}, // lifted to the minimum x, held at the maximum y
        {170, 4, {36, 144, 8, 60}, 0.8f, 0.9f},
    };
    for (const Drag& d : drags)
    {
        // -1 is outside the result range, so a value that was not written shows up.
        float x = -1.0f;
        float y = -1.0f;
        ASSERT_TRUE(PinDragValues(d.left, d.top, d.limits, 200, 100, 20, 20, x, y));
        EXPECT_FLOAT_EQ(x, d.x) << d.left;
        EXPECT_FLOAT_EQ(y, d.y) << d.top;
    }
    float x = 0.25f;
    float y = 0.75f;
    // One axis without free room rejects the whole drag, and neither output changes.
    EXPECT_FALSE(PinDragValues(5, 5, {}, 20, 100, 20, 20, x, y));
    EXPECT_FALSE(PinDragValues(5, 5, {}, 200, 20, 20, 20, x, y));
    EXPECT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0.75f);
}

TEST(RoundPadLogic, CircleLimitAndClampedWrites)
{
    struct Case
    {
        float mx, my, w, h;
        float px, py, vx, vy;
    };
    const float d = 0.85355339f; // 0.5 + 0.5 / sqrt 2
    // Positions are fractions of the pad, and the values are the same point with y flipped and
    // clamped to 0 to 1. In the second row the corner lies 70.7 from the centre and is pulled back
    // to the radius 50, which is 35.36 on each axis, so x is 0.5 + 0.3536.
    const std::vector<Case> cases = {
        {100, 50, 100, 100, 1.0f, 0.5f, 1.0f, 0.5f},
        {100, 0, 100, 100, d, 1.0f - d, d, d},
        {50, 50, 100, 100, 0.5f, 0.5f, 0.5f, 0.5f},
        // Wider than tall: the circle of radius sqrt (50 x 100) reaches past the sides.
        {200, 100, 100, 200, 1.2071068f, 0.5f, 1.0f, 0.5f},
        {-100, 100, 100, 200, -0.2071068f, 0.5f, 0.0f, 0.5f},
        {100, 100, 100, 200, 1.0f, 0.5f, 1.0f, 0.5f},
        {50, 0, 100, 200, 0.5f, 0.1464466f, 0.5f, 0.8535534f},
    };
    for (const Case& c : cases)
    {
        const SPadPoint p = RoundPadPoint(c.mx, c.my, c.w, c.h);
        EXPECT_NEAR(p.mX, c.px, 1e-5f) << c.mx << "," << c.my;
        EXPECT_NEAR(p.mY, c.py, 1e-5f) << c.mx << "," << c.my;
        EXPECT_NEAR(p.mValueX, c.vx, 1e-5f) << c.mx << "," << c.my;
        EXPECT_NEAR(p.mValueY, c.vy, 1e-5f) << c.mx << "," << c.my;
    }
    EXPECT_EQ(RoundPadScale(200, 100), 2.0f);
    // A height of zero gives a neutral scale instead of a division by zero.
    EXPECT_EQ(RoundPadScale(200, 0), 1.0f);
}

} // namespace
