#pragma once

#include <cstdint>
#include <string>

// The small sums of the parameter controls, without a GUI: the parameter
// label's text, the spinner's turn, the custom drop-down panel's placement
// and the stepped value that the click-and-drag selector reads of a slider.
namespace Vantrel::JuceVantrelLib::Widgets
{

// v on the scale minimum .. maximum (float sums, truncated toward zero),
// then a blank and the unit: "50 dB".
std::string ParamLabelText(float value, int32_t minimum, int32_t maximum, const std::string& unit);
// Whether the text is a whole decimal integer (an optional sign, digits, no
// blanks or other characters).
bool IsWholeInteger(const std::string& text);

// Radians per 20 ms tick for one turn in period seconds, and the angle after
// one tick (wrapped into 0 .. 2 pi).
float SpinnerStep(float period);
float SpinnerPeriod(float step);
float SpinnerNextAngle(float angle, float step);

// The placement code of a custom drop-down panel ("BO", "LOTO", "C", "0" for
// none = kNoPlacement). Throws CException on a bad text.
constexpr int32_t kNoPlacement = 128;
int32_t ParsePlacement(const std::string& text);
struct SPanelPlacement
{
    float mX = 0.0f;
    float mY = 0.0f;
};
// The panel's top-left corner for a code, from the combo box's corner (px,
// py) and size (w, h), the panel's size (cw, ch), its parent's size (pw,
// ph) and the padding d, clamped into the parent.
SPanelPlacement ComputePlacement(int32_t code, float px, float py, float w, float h, float cw, float ch,
                                 float pw, float ph, float d);

// A slider's value for the selector: quantised to steps positions of the
// parameter's count items (steps below 1: as read), then reversed.
float SteppedParamValue(float value, int32_t steps, int32_t count, bool reversed);

} // namespace Vantrel::JuceVantrelLib::Widgets
