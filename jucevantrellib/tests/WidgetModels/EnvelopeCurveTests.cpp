// The bend curve, the tension mapping, the handle drag and the grid snapping
// of the envelope editors.
#include "WidgetModels/EnvelopeCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(EnvelopeCurve, BendCurveFollowsExpm1AndFallsBackOnNaN)
{
    struct SCase
    {
        float mBend;
        float mT;
        float mExpected;
    };
    // From 10 to 110: positive bends lag, negative ones lead.
    const SCase cases[] = {
        {2.0f, 0.0f, 10.0f},
        {2.0f, 1.0f, 110.0f},
        {2.0f, 0.5f, 10.0f + 100.0f * std::expm1(1.0f) / std::expm1(2.0f)},
        {-2.0f, 0.5f, 10.0f + 100.0f * std::expm1(-1.0f) / std::expm1(-2.0f)},
        {0.0001f, 0.5f, 10.0f + 100.0f * std::expm1(0.00005f) / std::expm1(0.0001f)},
    };
    for (const SCase& c : cases)
    {
        EXPECT_NEAR(BendCurve(10.0f, 110.0f, c.mBend, c.mT), c.mExpected, 1e-3f) << c.mBend << " " << c.mT;
    }
    EXPECT_LT(BendCurve(10.0f, 110.0f, 2.0f, 0.5f), 60.0f);
    EXPECT_GT(BendCurve(10.0f, 110.0f, -2.0f, 0.5f), 60.0f);

    // 0 / 0 and inf / inf are not numbers: the left value for a positive bend,
    // the right one otherwise.
    EXPECT_EQ(BendCurve(10.0f, 110.0f, 0.0f, 0.5f), 110.0f);
    EXPECT_EQ(BendCurve(10.0f, 110.0f, 1000.0f, 1.0f), 10.0f);
    EXPECT_EQ(BendCurve(10.0, 110.0, 0.0, 0.5), 110.0);
    EXPECT_EQ(BendCurve(10.0, 110.0, 1000.0, 1.0), 10.0);
    EXPECT_EQ(BendCurveAt(50.0f, 10.0f, 50.0f, 110.0f, 3.0f, 50.0f), 110.0f);
    EXPECT_NEAR(BendCurveAt(0.0f, 10.0f, 200.0f, 110.0f, 2.0f, 100.0f), BendCurve(10.0f, 110.0f, 2.0f, 0.5f),
                1e-4f);

    // The double evaluation agrees with the float one to float precision.
    for (int i = 0; i <= 127; ++i)
    {
        const double t = i / 127.0;
        EXPECT_NEAR(BendCurve(0.2, 0.9, -4.5, t), BendCurve(0.2f, 0.9f, -4.5f, static_cast<float>(t)), 1e-5)
            << i;
    }
}

TEST(EnvelopeCurve, TensionAndBendRoundTrip)
{
    EXPECT_EQ(BendToTension(0.0f, 10.0f), 0.5f);
    EXPECT_EQ(BendToTension(10.0f, 10.0f), 1.0f);
    EXPECT_EQ(BendToTension(-10.0f, 10.0f), 0.0f);
    EXPECT_EQ(BendToTension(3.0f, 0.0f), 0.0f);
    EXPECT_EQ(TensionToBend(0.5f, 10.0f), 0.0f);
    EXPECT_EQ(TensionToBend(1.7f, 10.0f), 10.0f);
    EXPECT_EQ(TensionToBend(-0.3f, 10.0f), -10.0f);
    for (float bend : {-10.0f, -7.25f, -0.5f, 0.0f, 0.001f, 4.0f, 10.0f})
    {
        EXPECT_NEAR(TensionToBend(BendToTension(bend, 10.0f), 10.0f), bend, 1e-5f) << bend;
    }
}

TEST(EnvelopeCurve, HandleDragBendsExponentiallyWithinTheLimits)
{
    // 100 px upwards on a rising segment from straight.
    EXPECT_NEAR(DragBend(0.0f, 100 * kBendSensitivity, 10.0f), std::expm1(-2.0f), 1e-6f);
    EXPECT_NEAR(DragBend(0.0f, 100 * kFineBendSensitivity, 10.0f), std::expm1(-0.2f), 1e-6f);
    EXPECT_NEAR(DragBend(0.0f, -100 * kBendSensitivity, 10.0f), std::expm1(2.0f), 1e-5f);
    // Both branches, and the way back lands where it started.
    EXPECT_NEAR(DragBend(3.0f, 0.5f, 10.0f), 4.0f * std::exp(-0.5f) - 1.0f, 1e-5f);
    EXPECT_NEAR(DragBend(-3.0f, 0.5f, 10.0f), 1.0f - 4.0f * std::exp(0.5f), 1e-5f);
    EXPECT_NEAR(DragBend(DragBend(-3.0f, 0.5f, 10.0f), -0.5f, 10.0f), -3.0f, 1e-5f);
    // One event from a positive bend reaches at most -1; further events go on,
    // clamped however far the mouse travels.
    EXPECT_NEAR(DragBend(0.0f, 50.0f, 10.0f), -1.0f, 1e-6f);
    EXPECT_EQ(DragBend(-1.0f, 50.0f, 10.0f), -10.0f);
    EXPECT_EQ(DragBend(0.0f, -50.0f, 10.0f), 10.0f);
    EXPECT_EQ(DragBend(5.0f, 1.0f, 0.0f), 0.0f);
}

TEST(EnvelopeCurve, SnapsToTheGridWithinTheMagnetism)
{
    struct SCase
    {
        int32_t mX;
        int32_t mGrid;
        float mMagnetism;
        double mValue;
        int32_t mPixel;
    };
    const SCase cases[] = {
        {195, 4, 0.2f, 0.5, 200},       // s = 1.95 snaps to 2
        {170, 4, 0.2f, 0.425, 170},     // s = 1.7 stays
        {230, 4, 0.2f, 0.575, 230},     // s = 2.3 is 0.3 away
        {260, 3, 0.2f, 2.0 / 3.0, 266}, // s = 1.95 snaps to 2 of 3
        {0, 4, 0.2f, 0.0, 0},           {400, 4, 0.2f, 1.0, 400},
        {390, 4, 0.0f, 0.975, 390}, // no magnetism: never snaps
    };
    for (const SCase& c : cases)
    {
        const SSnap snap = SnapToGrid(c.mX, 400, c.mGrid, c.mMagnetism);
        EXPECT_NEAR(snap.mValue, c.mValue, 1e-12) << c.mX;
        EXPECT_EQ(snap.mPixel, c.mPixel) << c.mX;
    }
    // No grid or no width: the plain fraction, never a division by zero.
    EXPECT_NEAR(SnapToGrid(100, 400, 0, 0.2f).mValue, 0.25, 1e-12);
    EXPECT_EQ(SnapToGrid(100, 0, 4, 0.2f).mValue, 0.0);
}
