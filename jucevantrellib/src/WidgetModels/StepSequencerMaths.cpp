/*
 * Turns normalised values into step counts and indices, and mouse positions into steps and slider
 * values. StepUnderMouse and StepValueAt give the step and value at a mouse position, and StepLine
 * fills in the steps between two such points. Nothing is kept between calls.
 */
#include "WidgetModels/StepSequencerMaths.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

int ActiveStepCount(float value, int steps, int minimum)
{
    const double count = std::round(static_cast<double>(steps - minimum) * value + minimum);
    // A NaN would pass through the clamp, and converting it to int is undefined.
    if (!std::isfinite(count))
    {
        return std::clamp(minimum, 0, std::max(steps, 0));
    }
    return static_cast<int>(std::clamp(count, 0.0, static_cast<double>(std::max(steps, 0))));
}

int CurrentStep(float value, int steps)
{
    if (steps < 1)
    {
        return 0;
    }
    // A value of 1 gives an index equal to steps, which the clamp brings back to the last step.
    const double index = std::trunc(static_cast<double>(value) * steps);
    return std::isfinite(index) ? static_cast<int>(std::clamp(index, 0.0, static_cast<double>(steps - 1)))
                                : 0;
}

int StepUnderMouse(const std::vector<int>& leftEdges, int x)
{
    int step = 0;
    for (size_t i = 1; i < leftEdges.size(); ++i)
    {
        // The scan keeps the last match, so it relies on edges in ascending order.
        if (leftEdges[i] <= x)
        {
            step = static_cast<int>(i);
        }
    }
    return step;
}

float StepValueAt(int y, int height)
{
    if (height <= 0)
    {
        return 0.0f;
    }
    // y grows downwards, so the top row gives 1.
    return std::clamp(static_cast<float>(height - y) / static_cast<float>(height), 0.0f, 1.0f);
}

std::vector<std::pair<int, float>> StepLine(int start, float startValue, int mouse, float mouseValue)
{
    if (start == mouse)
    {
        return {{mouse, mouseValue}};
    }
    const int a = std::min(start, mouse);
    const int b = std::max(start, mouse);
    // The values are swapped along with the ends. From step 5 at 0 to step 2 at 0.6, steps 2 to 5
    // get 0.6, 0.4, 0.2 and 0.
    const float va = start < mouse ? startValue : mouseValue;
    const float vb = start < mouse ? mouseValue : startValue;
    std::vector<std::pair<int, float>> line;
    for (int k = a; k <= b; ++k)
    {
        line.emplace_back(
            k,
            std::clamp(static_cast<float>(k - a) * (vb - va) / static_cast<float>(b - a) + va, 0.0f, 1.0f));
    }
    return line;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
