#include "jucevantrellib/WidgetModels/ScopeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

TEST(ScopeGeometry, FlatSignalBandAndSegments)
{
    SScopeGeometry g;
    const std::vector<float> flat(300, 0.0f);
    BuildScopeGeometry(flat, 300, 101, 1.0f, ScopeHalfThickness(3.4f, 1.0f), g);
    ASSERT_EQ(g.mTrace.size(), 299u);
    for (const SPoint2& p : g.mTrace)
    {
        EXPECT_FLOAT_EQ(p.y, 50.0f);
    }
    EXPECT_NEAR(g.mLineUpper[10].y - g.mLineLower[10].y, 6.8f, 1e-5f);
    EXPECT_FLOAT_EQ(g.mEnvelopeTop.front().y, 65.0f);
    EXPECT_FLOAT_EQ(g.mEnvelopeBottom.back().y, 35.0f);
    // Band points at 0, 9, 29, ..., 269 and 299.
    std::vector<float> xs;
    for (const SPoint2& p : g.mEnvelopeCentre)
    {
        xs.push_back(p.x);
    }
    std::vector<float> expected = {0.0f};
    for (float x = 9.0f; x <= 269.0f; x += 20.0f)
    {
        expected.push_back(x);
    }
    expected.push_back(299.0f);
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(g.mEnvelopeTop.size(), g.mEnvelopeCentre.size());
}

TEST(ScopeGeometry, ThicknessNormalsAndNarrowWidths)
{
    EXPECT_FLOAT_EQ(ScopeHalfThickness(3.4f, 1.0f), 3.4f);
    EXPECT_FLOAT_EQ(ScopeHalfThickness(3.4f * 0.4f, 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(ScopeHalfThickness(6.8f, 2.0f), 3.4f);

    // A rising ramp: the edges are offset along the normal.
    SScopeGeometry g;
    std::vector<float> ramp(20);
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        ramp[i] = static_cast<float>(i) / 50.0f; // one pixel per column at c = 50
    }
    BuildScopeGeometry(ramp, 20, 100, 1.0f, 2.0f, g);
    const float u = 1.0f / std::sqrt(2.0f);
    EXPECT_NEAR(g.mLineUpper[5].x, 5.0f - u * 2.0f, 1e-4f);
    EXPECT_NEAR(g.mLineUpper[5].y, 55.0f + u * 2.0f, 1e-4f);

    // Width 10: one band point per column, no division by zero.
    BuildScopeGeometry(std::vector<float>(10, 0.0f), 10, 40, 1.0f, 1.5f, g);
    EXPECT_EQ(g.mEnvelopeCentre.size(), 1u + 8u + 1u);
    EXPECT_EQ(g.mTrace.size(), 9u);
    // Width 2: only the band and a one-point trace.
    BuildScopeGeometry(std::vector<float>(2, 0.0f), 2, 40, 1.0f, 1.5f, g);
    EXPECT_EQ(g.mTrace.size(), 1u);
    EXPECT_EQ(g.mEnvelopeTop.size(), 2u);
    EXPECT_FLOAT_EQ(g.mEnvelopeTop.back().x, 1.0f);
    // Fewer points than columns count as 0.
    BuildScopeGeometry({}, 30, 40, 1.0f, 1.5f, g);
    EXPECT_FLOAT_EQ(g.mTrace.back().y, 20.0f);
}
