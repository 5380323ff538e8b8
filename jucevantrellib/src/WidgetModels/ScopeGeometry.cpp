/*
 * Converts one value per column into the polylines that draw a scope curve: the trace, a line and
 * a glow on both sides of it, and a coarser envelope band. BuildScopeGeometry refills the caller's
 * SScopeGeometry in one pass over the columns, and ScopeHalfThickness supplies a suitable half
 * width for the line.
 */
#include "jucevantrellib/WidgetModels/ScopeGeometry.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

float ScopeHalfThickness(float strokeWidth, float displayScale)
{
    // A scale of 0 or less leaves the width undivided. A stroke of 4 at scale 2 gives 2, while a
    // stroke of 2 gives 1 and is raised to 1.5.
    const float width = displayScale > 0.0f ? strokeWidth / displayScale : strokeWidth;
    return std::max(1.5f, width);
}

void BuildScopeGeometry(const std::vector<float>& points, int32_t width, int32_t height, float zoom,
                        float halfThickness, SScopeGeometry& g)
{
    for (std::vector<SPoint2>* line : {&g.mEnvelopeTop, &g.mEnvelopeBottom, &g.mEnvelopeCentre, &g.mLineUpper,
                                       &g.mLineLower, &g.mGlowUpper, &g.mGlowLower, &g.mTrace})
    {
        // Clearing keeps the capacity, so refilling the same geometry at the same width needs no
        // new memory.
        line->clear();
    }
    const auto c = static_cast<float>(height / 2);
    const float d = halfThickness;
    const float band = 0.3f * c;
    const float glow = 0.1f * c;
    const size_t columns = static_cast<size_t>(std::max(1, width));
    for (std::vector<SPoint2>* line : {&g.mLineUpper, &g.mLineLower, &g.mGlowUpper, &g.mGlowLower, &g.mTrace})
    {
        line->reserve(columns);
    }
    g.mEnvelopeTop.push_back({0.0f, c + band});
    g.mEnvelopeBottom.push_back({0.0f, c - band});
    g.mEnvelopeCentre.push_back({0.0f, c});
    g.mLineUpper.push_back({0.0f, c + d});
    g.mLineLower.push_back({0.0f, c - d});
    g.mGlowUpper.push_back({0.0f, c + glow});
    g.mGlowLower.push_back({0.0f, c - glow});
    g.mTrace.push_back({0.0f, c});

    const auto at = [&](int32_t i)
    {
        // Columns without a point lie on the centre line, so at(i + 1) may read past a short list.
        // With c = 50 and zoom 1, a value of 0.5 gives y 75.
        return i >= 0 && static_cast<size_t>(i) < points.size()
                   ? points[static_cast<size_t>(i)] * c * zoom + c
                   : c;
    };
    // At least one column per segment: narrow components get a band point
    // at every column instead of a division by zero.
    const int32_t segment = std::max(1, width / 15);
    // At width 300 a segment is 20 columns and half is 10: the extremes of columns 1 to 19 are
    // placed at x 9, near the segment's middle.
    const int32_t half = width / 30;
    float minimum = c;
    float maximum = c;
    for (int32_t i = 1; i <= width - 2; ++i)
    {
        const float y = at(i);
        const auto x = static_cast<float>(i);
        g.mGlowUpper.push_back({x, y + glow});
        g.mGlowLower.push_back({x, y - glow});
        g.mTrace.push_back({x, y});
        // s is the slope to the next column and (-s * u, u) the unit normal, so the line keeps its
        // thickness on steep parts. For s = 0.75, u is 0.8 and the upper point moves by (-0.6 d,
        // 0.8 d).
        const float s = at(i + 1) - y;
        const float u = 1.0f / std::sqrt(s * s + 1.0f);
        g.mLineUpper.push_back({x - s * u * d, y + u * d});
        g.mLineLower.push_back({x + s * u * d, y - u * d});
        if (y < minimum)
        {
            minimum = y;
        }
        else if (y > maximum)
        {
            maximum = y;
        }
        if (i % segment == segment - 1)
        {
            const auto bx = static_cast<float>(i - half);
            g.mEnvelopeTop.push_back({bx, maximum + band});
            g.mEnvelopeBottom.push_back({bx, minimum - band});
            g.mEnvelopeCentre.push_back({bx, at(i - half)});
            // The next segment starts from this column's y, not from the centre, so the band
            // follows a curve that stays away from the centre.
            minimum = y;
            maximum = y;
        }
    }
    // Only the envelope reaches the last column; it closes with the extremes gathered since the
    // last full segment.
    const auto last = static_cast<float>(width - 1);
    g.mEnvelopeTop.push_back({last, maximum + band});
    g.mEnvelopeBottom.push_back({last, minimum - band});
    g.mEnvelopeCentre.push_back({last, (maximum + minimum) / 2.0f});
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
