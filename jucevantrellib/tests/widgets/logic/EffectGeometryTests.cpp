/*
 * Checks two small calculations for drawing effects: shadow sizes kept as a fraction of the
 * height, and the corners to round, taken from a set of flags. A shadow size is first turned into
 * a fraction at the height it was given for, then scaled to the height being drawn.
 */
#include "widgets/logic/EffectGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

namespace Geometry = Vantrel::JuceVantrelLib::EffectGeometry;

TEST(EffectGeometry, ShadowScalesWithTheHeight)
{
    // The defaults read at a height of 100, drawn at 100 and at 200.
    const float radius = Geometry::ToHeightFraction(4.0f, 100);
    const float offset = Geometry::ToHeightFraction(2.0f, 100);
    const struct
    {
        int height;
        int radius, offset;
    } rows[] = {{100, 4, 2}, {200, 8, 4}, {150, 6, 3}, {0, 0, 0}};
    // 4 pixels at a height of 100 are kept as 0.04, so 150 gives 6 and 200 gives 8.
    for (const auto& row : rows)
    {
        const Geometry::SShadow shadow = Geometry::ShadowAt(radius, offset, offset, row.height);
        EXPECT_EQ(shadow.mRadius, row.radius) << row.height;
        EXPECT_EQ(shadow.mOffsetX, row.offset) << row.height;
        EXPECT_EQ(shadow.mOffsetY, row.offset) << row.height;
    }
    // Nothing to scale by, or a size beyond reason: no shadow rather than an overflow.
    EXPECT_EQ(Geometry::ToHeightFraction(4.0f, 0), 0.0f);
    // Converting an infinite, NaN or far too large float to int is undefined in C++, so such
    // values must be caught before the conversion.
    EXPECT_EQ(Geometry::ShadowAt(3.0e38f, INFINITY, NAN, 100).mRadius, 0);
    EXPECT_EQ(Geometry::ShadowAt(3.0e38f, INFINITY, NAN, 100).mOffsetX, 0);
}

TEST(EffectGeometry, RoundedCornersFromTheFlags)
{
    const struct
    {
        int flags;
        bool topLeft, topRight, bottomLeft, bottomRight;
    } rows[] = {
        {1, true, true, false, false}, {5, true, true, true, false}, {2, false, false, true, true},
        {8, false, true, false, true}, {15, true, true, true, true}, {0, false, false, false, false},
    };
    // Flag 1 rounds both top corners, 2 both bottom ones and 8 both on the right. Flags add up: 5,
    // which is 1 + 4, has the top pair and the bottom left.
    for (const auto& row : rows)
    {
        const Geometry::SCorners corners = Geometry::RoundedCorners(row.flags);
        EXPECT_EQ(corners.mTopLeft, row.topLeft) << row.flags;
        EXPECT_EQ(corners.mTopRight, row.topRight) << row.flags;
        EXPECT_EQ(corners.mBottomLeft, row.bottomLeft) << row.flags;
        EXPECT_EQ(corners.mBottomRight, row.bottomRight) << row.flags;
    }
}

} // namespace
