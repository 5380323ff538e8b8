/*
 * Maps a drag on the ribbon to a value and that value back to a cursor position, both relative to
 * the same start.
 */
#include "widgets/logic/RibbonMaths.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::Widgets::RibbonMaths
{

int Start(int dragStartX, int range)
{
    return dragStartX >= 0 ? dragStartX : range / 2;
}

std::optional<float> DragValue(int mouseX, int start, int range)
{
    if (range <= 0)
    {
        return std::nullopt;
    }
    const int mx = std::max(std::min(mouseX, range), 0);
    // With start 30 and range 100, mouse 80 gives 150 / 200 = 0.75, and CursorX turns 0.75 back
    // into 80.
    const float value = static_cast<float>(range - start + mx) / static_cast<float>(2 * range);
    return std::max(std::min(value, 1.0f), 0.0f);
}

int CursorX(float value, int start, int range)
{
    const float x =
        static_cast<float>(start) + value * 2.0f * static_cast<float>(range) - static_cast<float>(range);
    const int clamped = static_cast<int>(std::max(std::min(x, static_cast<float>(range)), 0.0f));
    return std::max(std::min(clamped, range), 0);
}

} // namespace Vantrel::JuceVantrelLib::Widgets::RibbonMaths
