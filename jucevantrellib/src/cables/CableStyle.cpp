/*
 * Draws a cable as several strokes of one path, from a wide dark one to a narrow light one. mDrawn
 * holds the rounded points of the last rebuild: HasMoved compares new points with it, and
 * RebuildPath replaces it, fits the component's bounds, rebuilds the path and asks for a repaint.
 * SetColour prepares the shades that GetStrokes picks from when DrawContent paints.
 */
#include "jucevantrellib/cables/CableStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

namespace
{

// 2.4 gives 2 and 2.5 gives 3. Values beyond the int32_t range stop at its limits; the negated
// comparisons also catch NaN, which returns the smallest value.
int32_t RoundHalfUp(double v)
{
    const double r = std::trunc(v + 0.5);
    if (!(r > -2147483648.0) || !(r < 2147483647.0))
    {
        return r > 0.0 ? 2147483647 : -2147483647 - 1;
    }
    return static_cast<int32_t>(r);
}

} // namespace

CableStyle::CableStyle(const std::string& name, int thickness, unsigned pointCount)
    : SmartComponent(name), mThickness(thickness), mPointCount(pointCount), mDrawn(pointCount, {0, 0})
{
    mTable.fill(juce::Colour());
    // Mouse clicks pass through the cable to whatever lies beneath it.
    setInterceptsMouseClicks(false, false);
}

CableStyle::~CableStyle() = default;

void CableStyle::SetWidth(int thickness)
{
    mThickness = thickness;
}

// Fills the table from the dark shade at 0 to the light one at 255. For a channel with light 200
// and dark 100, entry 204 has w = 0.2 and holds 180.
void CableStyle::SetColour(juce::Colour colour)
{
    const juce::Colour dark = colour.withMultipliedBrightness(0.5f);
    const juce::Colour light = colour.withMultipliedBrightness(2.0f).withMultipliedSaturation(0.5f);
    for (int k = 0; k < 256; ++k)
    {
        const float w = static_cast<float>(255 - k) / 255.0f;
        auto channel = [w](int l, int d) { return static_cast<uint8_t>(l - static_cast<int>((l - d) * w)); };
        mTable[static_cast<size_t>(k)] =
            juce::Colour(channel(light.getRed(), dark.getRed()), channel(light.getGreen(), dark.getGreen()),
                         channel(light.getBlue(), dark.getBlue()), light.getAlpha());
    }
}

bool CableStyle::HasMoved(const std::vector<CablePoint>& points) const
{
    int64_t sum = 0;
    for (size_t i = 0; i < points.size() && i < mDrawn.size(); ++i)
    {
        const double dx = std::abs(static_cast<double>(RoundHalfUp(points[i].mX)) - mDrawn[i].first);
        const double dy = std::abs(static_cast<double>(RoundHalfUp(points[i].mY)) - mDrawn[i].second);
        // Each point adds the truncated root of its x and y shifts. A shift of 4 and 5 adds 3, so
        // four such points reach 12 and trigger a rebuild. Slow drift is not lost, since mDrawn
        // stays unchanged until then.
        sum += static_cast<int64_t>(std::sqrt(dx + dy));
        if (sum > 10)
        {
            return true;
        }
    }
    return false;
}

// Joins the boxes around the segments, each grown by the thickness on all sides. Points (10, 10)
// and (30, 20) with thickness 5 and origin (0, 0) give a box at (5, 5), 30 wide and 20 high.
juce::Rectangle<int> CableStyle::SegmentArea(juce::Point<int> origin) const
{
    juce::Rectangle<int> area;
    const int t = mThickness;
    for (size_t i = 1; i < mDrawn.size(); ++i)
    {
        const auto [ax, ay] = mDrawn[i - 1];
        const auto [bx, by] = mDrawn[i];
        const juce::Rectangle<int> r(std::min(ax, bx) - origin.x - t, std::min(ay, by) - origin.y - t,
                                     std::abs(ax - bx) + 2 * t, std::abs(ay - by) + 2 * t);
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
        {
            continue;
        }
        area = area.isEmpty() ? r : area.getUnion(r);
    }
    return area;
}

void CableStyle::RebuildPath(const std::vector<CablePoint>& points)
{
    // The old area must be taken before mDrawn is overwritten below, or the place the cable leaves
    // would be unknown.
    juce::Rectangle<int> area = SegmentArea(getPosition());
    int32_t minX = 2147483647, minY = 2147483647, maxX = 0, maxY = 0;
    for (size_t i = 0; i < mDrawn.size() && i < points.size(); ++i)
    {
        mDrawn[i] = {RoundHalfUp(points[i].mX), RoundHalfUp(points[i].mY)};
        minX = std::min(minX, mDrawn[i].first);
        minY = std::min(minY, mDrawn[i].second);
        maxX = std::max(maxX, mDrawn[i].first);
        maxY = std::max(maxY, mDrawn[i].second);
    }
    if (mDrawn.empty() || points.empty())
    {
        // Without points minX and minY still hold their start value, which is no use as bounds.
        return;
    }
    const bool close = std::abs(minX - getX()) <= 5 && std::abs(minY - getY()) <= 5 &&
                       std::abs(maxX - getWidth() - getX()) <= 5 &&
                       std::abs(maxY - getHeight() - getY()) <= 5;
    if (!close)
    {
        // The margin of 10 on each side leaves room for the stroke width and the rounded ends.
        setBounds(minX - 10, minY - 10, maxX - minX + 20, maxY - minY + 20);
    }
    mPath.clear();
    // Read after setBounds, because the path is in coordinates local to the new position.
    const juce::Point<int> origin = getPosition();
    for (size_t i = 0; i < mDrawn.size(); ++i)
    {
        const float x = static_cast<float>(mDrawn[i].first - origin.x);
        const float y = static_cast<float>(mDrawn[i].second - origin.y);
        if (i == 0)
        {
            mPath.startNewSubPath(x, y);
        }
        else
        {
            mPath.lineTo(x, y);
        }
    }
    const juce::Rectangle<int> fresh = SegmentArea(origin);
    area = area.isEmpty() ? fresh : (fresh.isEmpty() ? area : area.getUnion(fresh));
    if (isVisible())
    {
        repaint(area.getIntersection(getLocalBounds()));
    }
}

// Thickness 5 gives three strokes: widths of about 3.3, 2.3 and 1.3 with table entries 0, 170 and
// 255. The first is half transparent. The loop ends once k reaches half the thickness, which keeps
// each width above zero.
std::vector<CableStyle::SStroke> CableStyle::GetStrokes() const
{
    std::vector<SStroke> strokes;
    const float t = static_cast<float>(mThickness);
    if (0.5f * t <= 0.0f)
    {
        return strokes;
    }
    for (int k = 1;; ++k)
    {
        const float quotient = static_cast<float>((k - 1) * 512) / (t - 2.0f);
        // Used when the quotient is not finite, as with thickness 2, where it is 0 / 0.
        size_t index = 255;
        if (std::isfinite(quotient) && quotient < 9.2233720e18f)
        {
            index = quotient <= 0.0f ? 0 : std::min<size_t>(255, static_cast<size_t>(quotient));
        }
        const juce::Colour colour = k == 1 ? mTable[index].withAlpha(0.5f) : mTable[index];
        strokes.push_back({t / 1.5f - static_cast<float>(k - 1), colour});
        if (0.5f * t <= static_cast<float>(k))
        {
            break;
        }
    }
    return strokes;
}

// The order matters: each narrower, lighter stroke must land on top of the wider ones.
void CableStyle::DrawContent(juce::Graphics& g)
{
    for (const SStroke& stroke : GetStrokes())
    {
        g.setColour(stroke.mColour);
        g.strokePath(mPath, juce::PathStrokeType(stroke.mWidth, juce::PathStrokeType::beveled,
                                                 juce::PathStrokeType::rounded));
    }
}

} // namespace Vantrel::JuceVantrelLib
