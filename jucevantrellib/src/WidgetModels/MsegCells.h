#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The shape drawer's cell arithmetic, without JUCE: the drawer's width is cut
// into g cells, and each drawn cell is four points shaped by the chosen shape.

struct SMsegCell
{
    int32_t mIndex = 0;
    int32_t mLeft = 0;
    int32_t mRight = 0;
};
// The cell under x, clamped into [0, g - 1], with its pixel edges.
SMsegCell MsegCellAt(float x, int32_t width, int32_t gridSize);

struct SMsegPoint
{
    int32_t mX = 0;
    int32_t mY = 0;
};

// What a cell already holds: the indexes of the points inside [left, right]
// and the envelope's height at both edges (0 where no segment crosses it),
// with the index of the point that starts the segment crossing the left
// edge (0 when none). bends[i] is segment i's bend (0 is straight).
struct SMsegCellContent
{
    std::vector<int32_t> mInside;
    float mLeftY = 0.0f;
    float mRightY = 0.0f;
    int32_t mLeftSegment = 0;
};
SMsegCellContent MsegCellContent(const std::vector<SMsegPoint>& centres, const std::vector<float>& bends,
                                 int32_t left, int32_t right);

// The height at column X of the segment from a to b with bend k: linear for
// k == 0, the mid height of a vertical bent segment, else the bend curve.
float MsegSegmentHeight(float X, SMsegPoint a, SMsegPoint b, float k);

// The two inner heights of a shape at the mouse height: 0 a plateau, 1 a ramp
// down to the bottom, 2 a ramp up from it; any other shape: both at the bottom.
std::pair<int32_t, int32_t> MsegShapeHeights(int32_t shape, int32_t mouseY, int32_t bottom);

// Top-left of the shape tool opened at the mouse: 10 px right of it (at least
// 10 from the left), flipped to its left near the right edge; above it, or at
// its height near the top edge.
SMsegPoint MsegToolPlacement(int32_t x, int32_t y, int32_t toolWidth, int32_t toolHeight,
                             int32_t drawerWidth);

// The indexes of the centres whose x lies in [x, x + width], ascending.
std::vector<int32_t> MsegPointsInRange(const std::vector<SMsegPoint>& centres, int32_t x, int32_t width);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
