#include "widgets/logic/TabbedGroupLogic.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::TabbedGroupLogic
{

int PageOfValue(float value, int count)
{
    if (count <= 0 || !(std::isfinite(value)))
    {
        return 0;
    }
    const float product = value * static_cast<float>(count);
    if (product <= 0.0f)
    {
        return 0;
    }
    if (product >= static_cast<float>(count - 1))
    {
        return count - 1;
    }
    return static_cast<int>(product);
}

float ValueOfPage(int page, int count)
{
    if (count <= 1)
    {
        return 0.0f;
    }
    return static_cast<float>(page) / static_cast<float>(count - 1);
}

bool SlidesFromLeft(int current, int target, int count, bool circular)
{
    if (circular && count > 0)
    {
        const int d = ((target - current) % count + count) % count;
        return d > count - d;
    }
    return current > target;
}

SSlidePlacement SlidePlacement(bool fromLeft, bool horizontal, int width, int height, float progress)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const int ix = static_cast<int>(fromLeft ? w * progress : w - w * progress);
    const int iy = static_cast<int>(fromLeft ? h * progress : h - h * progress);
    SSlidePlacement placement;
    if (horizontal)
    {
        placement.mFromX = fromLeft ? ix : ix - width;
        placement.mToX = fromLeft ? ix - width : ix;
    }
    else
    {
        placement.mFromY = fromLeft ? iy : iy - height;
        placement.mToY = fromLeft ? iy - height : iy;
    }
    return placement;
}

float SlideBlurAmount(float speed, int axisLength)
{
    return 0.04f * speed * static_cast<float>(axisLength);
}

} // namespace Vantrel::JuceVantrelLib::TabbedGroupLogic
