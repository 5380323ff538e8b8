/*
 * Turns pixel positions in the shape drawer into grid cells and finds what the envelope already
 * has there. MsegCellAt gives a cell's edges in the pixel units MsegCellContent takes, and that in
 * turn asks MsegSegmentHeight for the height where a segment crosses an edge. The rest works out
 * shape heights, tool placement and point picking; nothing is kept between calls.
 */
#include "WidgetModels/MsegCells.h"

#include "WidgetModels/EnvelopeCurve.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

SMsegCell MsegCellAt(float x, int32_t width, int32_t gridSize)
{
    SMsegCell cell;
    if (width <= 0 || gridSize <= 0)
    {
        return cell;
    }
    const double g = static_cast<double>(gridSize);
    const double w = static_cast<double>(width);
    const double position = std::floor(static_cast<double>(x) / w * g);
    // NaN passes through clamp unchanged and has no defined conversion to an integer, so it is
    // caught first and gives cell 0.
    cell.mIndex = std::isnan(position) ? 0 : static_cast<int32_t>(std::clamp(position, 0.0, g - 1.0));
    // Both edges use the same formula, so a cell's right edge is the next cell's left one: width
    // 100 in 3 cells gives 0, 33, 66 and 100.
    cell.mLeft = static_cast<int32_t>(static_cast<double>(cell.mIndex) / g * w);
    cell.mRight = static_cast<int32_t>(static_cast<double>(cell.mIndex + 1) / g * w);
    return cell;
}

float MsegSegmentHeight(float X, SMsegPoint a, SMsegPoint b, float k)
{
    const float ya = static_cast<float>(a.mY);
    const float yb = static_cast<float>(b.mY);
    if (a.mX == b.mX)
    {
        return k == 0.0f ? yb : (ya + yb) / 2.0f;
    }
    const float t = (X - static_cast<float>(a.mX)) / static_cast<float>(b.mX - a.mX);
    if (k == 0.0f)
    {
        return ya + t * (yb - ya);
    }
    return BendCurve(ya, yb, k, t);
}

SMsegCellContent MsegCellContent(const std::vector<SMsegPoint>& centres, const std::vector<float>& bends,
                                 int32_t left, int32_t right)
{
    SMsegCellContent content;
    for (size_t i = 0; i < centres.size(); ++i)
    {
        if (left <= centres[i].mX && centres[i].mX <= right)
        {
            content.mInside.push_back(static_cast<int32_t>(i));
        }
    }
    for (size_t i = 0; i + 1 < centres.size(); ++i)
    {
        const SMsegPoint a = centres[i];
        const SMsegPoint b = centres[i + 1];
        const float k = i < bends.size() ? bends[i] : 0.0f;
        // The strict side differs between the two edge tests: a point exactly on an edge counts as
        // the end of the segment outside the cell, so the height is the one the envelope has on
        // arriving from, or leaving to, the outside. Both tests need a.mX < b.mX, so vertical
        // segments never match.
        if (a.mX < left && left <= b.mX)
        {
            content.mLeftY = MsegSegmentHeight(static_cast<float>(left), a, b, k);
            content.mLeftSegment = static_cast<int32_t>(i);
        }
        if (a.mX <= right && right < b.mX)
        {
            content.mRightY = MsegSegmentHeight(static_cast<float>(right), a, b, k);
        }
    }
    return content;
}

std::pair<int32_t, int32_t> MsegShapeHeights(int32_t shape, int32_t mouseY, int32_t bottom)
{
    switch (shape)
    {
    case 0:
        return {mouseY, mouseY};
    case 1:
        return {mouseY, bottom};
    case 2:
        return {bottom, mouseY};
    default:
        return {bottom, bottom};
    }
}

SMsegPoint MsegToolPlacement(int32_t x, int32_t y, int32_t toolWidth, int32_t toolHeight, int32_t drawerWidth)
{
    int32_t left = std::max(x - 10, 10);
    if (left + toolWidth >= drawerWidth - 10)
    {
        left -= toolWidth;
    }
    int32_t top = y - toolHeight - 10;
    if (top < 10)
    {
        top = y;
    }
    return {left, top};
}

std::vector<int32_t> MsegPointsInRange(const std::vector<SMsegPoint>& centres, int32_t x, int32_t width)
{
    std::vector<int32_t> inside;
    for (size_t i = 0; i < centres.size(); ++i)
    {
        if (centres[i].mX >= x && centres[i].mX <= x + width)
        {
            inside.push_back(static_cast<int32_t>(i));
        }
    }
    return inside;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
