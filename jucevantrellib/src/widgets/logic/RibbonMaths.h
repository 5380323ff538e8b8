#pragma once

#include <optional>

namespace Vantrel::JuceVantrelLib::Widgets
{

// The arithmetic of the spring-loaded ribbon: the value is 0.5 where the drag
// began and moves by 0.5 over the cursor's whole travel (the ribbon's width
// less the cursor's).
namespace RibbonMaths
{

// The drag start, or the middle of the travel when there is none (-1).
int Start(int dragStartX, int range);
// The value of a drag to mouse x; none without travel (range 0 or less).
std::optional<float> DragValue(int mouseX, int start, int range);
// The cursor's left edge for value v, inside 0 ... range.
int CursorX(float value, int start, int range);

} // namespace RibbonMaths
} // namespace Vantrel::JuceVantrelLib::Widgets
