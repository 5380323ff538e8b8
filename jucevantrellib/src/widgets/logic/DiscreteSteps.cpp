/*
 * Converts between normalised values and indices among count steps; CircularStepValue chains the
 * clamp, the index, the move and the way back.
 */
#include "widgets/logic/DiscreteSteps.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::Widgets
{

int DiscreteIndexOf(double value, int count)
{
    if (count < 1 || !(value == value))
    {
        return 0;
    }
    // Bounded before the cast, since converting a double beyond the int range is undefined.
    const double scaled = std::clamp(value * static_cast<double>(count), -1.0, static_cast<double>(count));
    return std::max(0, std::min(count - 1, static_cast<int>(scaled)));
}

float DiscreteValueOf(int index, int count)
{
    return count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1);
}

float CircularStepValue(double value, int count, int step)
{
    if (count < 1)
    {
        return 0.0f;
    }
    const int index = DiscreteIndexOf(ClampUnit(value), count);
    // In 64 bits: index + step cannot overflow for any step.
    long long next = (static_cast<long long>(index) + step) % count;
    // The remainder is negative when moving below 0: index 0, step -1 and count 4 give -1, then 3,
    // which is written back as 1.0.
    if (next < 0)
    {
        next += count;
    }
    return DiscreteValueOf(static_cast<int>(next), count);
}

float ClampUnit(double value)
{
    if (!(value == value))
    {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace Vantrel::JuceVantrelLib::Widgets
