/*
 * Checks the helper functions of a bar display for harmonics: which bars are locked, preset
 * shapes, the mapping between mouse position and bar or value, shifting, and the bar rectangles.
 * They are free functions without shared state, so the checks can run in any order.
 */
#include "WidgetModels/HistogramMaths.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(HistogramMaths, LocksLeaveTheChosenHarmonics)
{
    const auto unlocked = [](int32_t restriction)
    {
        std::vector<int32_t> harmonics;
        // A lock at index i belongs to harmonic i + 1; the lambda returns the harmonics that stay
        // editable.
        const std::vector<bool> locks = HistogramLocks(16, restriction);
        for (size_t i = 0; i < locks.size(); ++i)
        {
            if (!locks[i])
            {
                harmonics.push_back(static_cast<int32_t>(i) + 1);
            }
        }
        return harmonics;
    };
    // Restriction 3 leaves the powers of two and 4 leaves three times a power of two. 0 and the
    // unknown 9 lock nothing.
    EXPECT_EQ(unlocked(3), (std::vector<int32_t>{1, 2, 4, 8, 16}));
    EXPECT_EQ(unlocked(4), (std::vector<int32_t>{3, 6, 12}));
    EXPECT_EQ(unlocked(1).size(), 8u);
    EXPECT_EQ(unlocked(2).front(), 2);
    EXPECT_EQ(unlocked(0).size(), 16u);
    EXPECT_EQ(unlocked(9).size(), 16u);
}

TEST(HistogramMaths, ShapesEaseAndPositions)
{
    const auto near = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        // The assertion ends only this lambda, but it does so before the loop could read past the
        // shorter vector.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_NEAR(a[i], b[i], 1e-6f) << i;
        }
    };
    // Sawtooth falls as 1 / n. Square does the same and triangle falls as 1 / n², both on odd
    // harmonics only, so the fifth is 0.2 and 0.04.
    near(HarmonicShape(EHarmonicShape::kSawtooth, 4), {1.0f, 0.5f, 1.0f / 3.0f, 0.25f});
    near(HarmonicShape(EHarmonicShape::kTriangle, 5), {1.0f, 0.0f, 1.0f / 9.0f, 0.0f, 1.0f / 25.0f});
    near(HarmonicShape(EHarmonicShape::kSquare, 5), {1.0f, 0.0f, 1.0f / 3.0f, 0.0f, 0.2f});
    near(HarmonicShape(EHarmonicShape::kTrianglePhases, 8), {0, 0, 0.5f, 0, 0, 0, 0.5f, 0});
    near(HarmonicShape(EHarmonicShape::kSine, 3), {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(HistogramEase(0), 0.0f);
    EXPECT_FLOAT_EQ(HistogramEase(5), 0.5f);
    EXPECT_FLOAT_EQ(HistogramEase(10), 1.0f);
    EXPECT_EQ(HistogramBarAt(-5.0f, 160, 16), 0);
    // Bars are 160 / 16 = 10 pixels wide, so 15 lies in bar 1. Positions outside the display go to
    // the first or last bar.
    EXPECT_EQ(HistogramBarAt(15.0f, 160, 16), 1);
    EXPECT_EQ(HistogramBarAt(500.0f, 160, 16), 15);
    // Rows count downwards, so row 25 of 100 is 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(HistogramValueAt(25.0f, 100), 0.75f);
    EXPECT_FLOAT_EQ(HistogramValueAt(-3.0f, 100), 1.0f);
}

TEST(HistogramMaths, ShiftAndDiscreteRotation)
{
    EXPECT_NEAR(HistogramShifted(0.2f, 0.5f, false), 0.7f, 1e-6f);
    // The flag decides what a sum of exactly 1 becomes: kept at 1 when true, wrapped to 0 when
    // false.
    EXPECT_FLOAT_EQ(HistogramShifted(0.5f, 0.5f, true), 1.0f);
    EXPECT_FLOAT_EQ(HistogramShifted(0.5f, 0.5f, false), 0.0f);
    // The written value reads back as the index the mouse chose, for even
    // and odd counts.
    for (int32_t n : {2, 3, 4, 5, 8})
    {
        for (int32_t k = 0; k < n; ++k)
        {
            // The middle of cell k out of n equal cells: for n = 4 and k = 1 that is 1.5 / 4 =
            // 0.375.
            const float position = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
            const float written = HistogramDiscreteWrite(position, n);
            const float shown = HistogramDiscreteDisplay(written, n);
            // The display value spans n - 1 steps, so multiplying by n - 1 and rounding recovers
            // the index.
            EXPECT_EQ(static_cast<int32_t>(shown * static_cast<float>(n - 1) + 0.5f), k) << n << " " << k;
        }
    }
    // A single choice leaves n - 1 at zero; the result must still be 0.
    EXPECT_FLOAT_EQ(HistogramDiscreteWrite(0.7f, 1), 0.0f);
}

TEST(HistogramMaths, SignedBarsGrowFromTheMiddle)
{
    const SBarRect up = HistogramBar(0, 4, 0.75f, true, 100, 100);
    // The bar is (0.75 - 0.5) * 100 = 25 high and ends just below row 50, the row where the
    // downward bar starts.
    EXPECT_EQ(up.mTop, 26);
    EXPECT_EQ(up.mHeight, 25);
    const SBarRect down = HistogramBar(0, 4, 0.25f, true, 100, 100);
    EXPECT_EQ(down.mTop, 50);
    EXPECT_EQ(down.mHeight, 25);
    EXPECT_FALSE(down.mUpwards);
    const SBarRect plain = HistogramBar(2, 4, 0.5f, false, 100, 100);
    // Bar 2 has the slot from 50 to 75 and leaves one pixel free on either side: left 51, width
    // 23.
    EXPECT_EQ(plain.mLeft, 51);
    EXPECT_EQ(plain.mWidth, 23);
    EXPECT_EQ(plain.mTop, 50);
    EXPECT_EQ(plain.mHeight, 50);
}
