/*
 * Supplies a tabbed group's page index and slide geometry without keeping any state. The direction
 * is chosen from the page numbers, then handed in for the placement at a given progress.
 */
#include "widgets/logic/TabbedGroupLogic.h"

#include "widgets/logic/DiscreteSteps.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::TabbedGroupLogic
{

int PageOfValue(float value, int count)
{
    // An infinite value is no page choice at all.
    return std::isfinite(value) ? Widgets::DiscreteIndexOf(value, count) : 0;
}

float ValueOfPage(int page, int count)
{
    return Widgets::DiscreteValueOf(page, count);
}

bool SlidesFromLeft(int current, int target, int count, bool circular)
{
    if (circular && count > 0)
    {
        // d counts the forward steps; adding count repairs a negative remainder. From page 4 of 5
        // to page 0, d is 1 and the slide goes forward; from 0 to 4, d is 4 against 1 backward.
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
        // Both pages derive from the same truncated ix, so they stay exactly one width apart. At
        // width 400 and progress 0.25, from the left they stand at 100 and -300, from the right at
        // -100 and 300.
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
