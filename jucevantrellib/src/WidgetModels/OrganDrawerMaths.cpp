/*
 * Converts between slider values, pixel positions and mouse points for a row of sliders.
 * DrawerPlacedX and DrawerNearestSlider widen the resting positions with the same 0.015 factor, so
 * the hit test follows the spread of the drawn sliders. Nothing is stored here: the one state
 * carried between calls is the held index, which the caller owns and DrawerChooseSlider updates.
 */
#include "WidgetModels/OrganDrawerMaths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

int Trunc(double value)
{
    // Casting a double outside int's range is undefined, so both ends saturate. The negated test
    // also catches NaN, which becomes 0.
    if (!(value > static_cast<double>(std::numeric_limits<int>::min())))
    {
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    }
    return value >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                         : static_cast<int>(value);
}

} // namespace

int DrawerRestingX(int width, int index, int count)
{
    if (count <= 0)
    {
        return 0;
    }
    // A width of 400 with 4 sliders gives 0, 98, 196 and 294.
    return static_cast<int>(std::lround(static_cast<double>(width) * 0.98 * index / count));
}

int DrawerPlacedX(int restingX, float value)
{
    return Trunc((1.0 + 0.015 * (1.0 - static_cast<double>(value))) * restingX);
}

int DrawerPlacedY(float value, int height, float scale, int childHeight)
{
    if (!(scale > 0.0f))
    {
        return 0;
    }
    return Trunc((1.0 - static_cast<double>(value)) *
                 (static_cast<double>(height) / static_cast<double>(scale) - childHeight));
}

int DrawerNearestSlider(const std::vector<int>& restingX, double x, double y, int height, float scale)
{
    if (restingX.empty())
    {
        return 0;
    }
    const double spread = height > 0 ? 1.0 + 0.015 * y / height : 1.0;
    const double f = scale > 0.0f ? x / static_cast<double>(scale) : x;
    int nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < restingX.size(); ++i)
    {
        // A NaN distance fails the comparison below, so the index stays at the last valid match,
        // or 0.
        const double distance = std::fabs(f - Trunc(restingX[i] * spread));
        if (distance < best)
        {
            best = distance;
            nearest = static_cast<int>(i);
        }
    }
    return std::clamp(nearest, 0, static_cast<int>(restingX.size()) - 1);
}

float DrawerValueAt(double y, int height)
{
    if (height <= 0)
    {
        return 1.0f;
    }
    return 1.0f - static_cast<float>(std::clamp(y / height, 0.0, 1.0));
}

int DrawerChooseSlider(int& held, int count, int nearest, bool commandDown)
{
    if (held >= 0 && held < count)
    {
        if (commandDown)
        {
            return held;
        }
        // Without the command key the hold ends, and later drags follow the mouse again.
        held = -1;
        return nearest;
    }
    if (commandDown)
    {
        held = nearest;
    }
    return nearest;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
