#pragma once

#include <utility>
#include <vector>

// The step sequencer's counts and drawing tools ("step-sequencer"): N step
// sliders painted with the mouse. No JUCE.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The active steps of a value in 0..1: (N - min) × v + min rounded half away
// from zero, kept within 0..N (the processor's value is not trusted).
int ActiveStepCount(float value, int steps, int minimum);
// The current step of a value: v × N truncated, within 0..N - 1 (0 when N < 1).
int CurrentStep(float value, int steps);
// The step under x: the last step, from the second on, whose left edge is at
// or left of x (the first when x is left of the second), at most N - 1.
int StepUnderMouse(const std::vector<int>& leftEdges, int x);
// The slider value of a mouse row in a widget of that height, within 0..1.
float StepValueAt(int y, int height);
// The line tool between (start step, value) and (mouse step, value): the
// steps from the lower to the higher with their interpolated values.
std::vector<std::pair<int, float>> StepLine(int start, float startValue, int mouse, float mouseValue);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
