/*
 * Evaluates and edits the bent segments between envelope points and snaps positions to a grid. The
 * curve functions all go through the Bend template, so float and double callers share its fallback
 * for undefined results. No state is kept between calls.
 */
#include "WidgetModels/EnvelopeCurve.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

template <typename T> T Bend(T ya, T yb, T bend, T t)
{
    const T y = ya + (yb - ya) * std::expm1(bend * t) / std::expm1(bend);
    // Both 0 / 0 at bend 0 and infinity / infinity at a huge bend land here.
    if (std::isnan(y))
    {
        return bend > T(0) ? ya : yb;
    }
    return y;
}

} // namespace

float BendCurve(float ya, float yb, float bend, float t)
{
    return Bend(ya, yb, bend, t);
}

double BendCurve(double ya, double yb, double bend, double t)
{
    return Bend(ya, yb, bend, t);
}

float BendCurveAt(float xa, float ya, float xb, float yb, float bend, float x)
{
    if (xa == xb)
    {
        return yb;
    }
    return Bend(ya, yb, bend, (x - xa) / (xb - xa));
}

float BendToTension(float bend, float maxTension)
{
    if (maxTension == 0.0f)
    {
        return 0.0f;
    }
    return (maxTension + bend) / (2.0f * maxTension);
}

float TensionToBend(float tension, float maxTension)
{
    const float bend = tension * 2.0f * maxTension - maxTension;
    // The absolute value keeps the clamp bounds in order for a negative maxTension.
    return std::clamp(bend, -std::fabs(maxTension), std::fabs(maxTension));
}

float DragBend(float bend, float h, float maxTension)
{
    const float next =
        bend >= 0.0f ? std::expm1(std::log(bend + 1.0f) - h) : -std::expm1(std::log(1.0f - bend) + h);
    const float limit = std::fabs(maxTension);
    if (std::isnan(next))
    {
        return std::clamp(bend, -limit, limit);
    }
    return std::clamp(next, -limit, limit);
}

SSnap SnapToGrid(int32_t x, int32_t width, int32_t gridSize, float magnetism)
{
    SSnap snap;
    if (width <= 0 || gridSize <= 0)
    {
        // Nothing to snap to: the plain fraction, or 0 without a width.
        snap.mValue = width > 0 ? static_cast<double>(x) / width : 0.0;
        snap.mPixel = x;
        return snap;
    }
    double s = static_cast<double>(x) / width * gridSize;
    const double r = std::round(s);
    snap.mPixel = x;
    // With x 26, width 100, 4 divisions and magnetism 0.1, s is 1.04 and snaps to 1: pixel 25,
    // value 0.25.
    if (std::fabs(r - s) < magnetism)
    {
        s = r;
        snap.mPixel = static_cast<int32_t>(width * s / gridSize);
    }
    // An unsnapped position keeps its own pixel: W * s / g could fall just
    // below x in floating point and lose a pixel.
    snap.mValue = s / gridSize;
    return snap;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
